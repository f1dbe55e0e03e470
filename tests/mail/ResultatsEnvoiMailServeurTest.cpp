// What a server says about its mail: message texts, the HTML summary, and the
// binary and XML forms read back equal (the XML never holds an address in clear).
#include <gtest/gtest.h>

#include "base/Exceptions.h"
#include "base/Flux.h"
#include "mail/EnregistrementStockageMessagerie.h"
#include "mail/ResultatsEnvoiMailServeur.h"
#include "serialization/FormateurBinaire.h"
#include "serialization/MetaInfo.h"
#include "serialization/SerialisationXml.h"
#include "serialization/Xml.h"

namespace {

IResultat* EnResultat(TResultatEnvoiMailServeur* r) { return r; }
// The cast through IResultatEnvoiCourrierServeur names the path by which this class reaches
// IResultat. With one overload for either class, the templates below can pass both kinds of result
// in the same way.
IResultat* EnResultat(TResultatEnvoiCourrier* r) { return static_cast<IResultatEnvoiCourrierServeur*>(r); }
// An error for a result's sub-results (the result takes its own count).
TRef<IErreur> NouvelleErreur(const String& AMessage) { return NouveauRef<TErreur>(true, AMessage); }

// Builds a result by writing its public fields directly, with no sending involved. The counts and
// the address list are independent here, so a case can claim three failures and name one address.
template <class T>
TRef<T> Resultat(int32_t S, int32_t F, std::initializer_list<const char16_t*> ADestinataires) {
  TRef<T> r = NouveauRef<T>();
  r->FNombreSucces = S;
  r->FNombreEchecs = F;
  // Addresses go in as given, unsorted and with duplicates. The order and the single mention
  // expected in the messages must therefore come from the result class, not from this helper.
  for (auto d : ADestinataires) r->FDestinatairesEnEchec.Add(d);
  return r;
}

TEST(ResultatsEnvoiMailServeur, MessagesDuServeur) {
  struct Cas {
    int32_t s, f;
    std::initializer_list<const char16_t*> dest;
    const char16_t* attendu;
  };
  // The total in the sentences is successes plus failures: 3 and 2 give "3 sur 5" and "2 sur 5".
  // One failure alone has its own wording without a ratio, while 0 and 3 give "(0/3)". One named
  // address is put in the sentence; the last case passes z, a, z and expects a then z on separate
  // lines, z once.
  const Cas LCas[] = {
      {0, 0, {}, u"Aucun e-mail n'a été envoyé"},
      {1, 0, {}, u"Le courrier électronique a été envoyé au serveur avec succès."},
      {4, 0, {}, u"Les 4 courriers électroniques ont été envoyés au serveur avec succès."},
      {0, 1, {}, u"L'e-mail n'a pas pu être envoyé.\r\nLes destinataires concernés sont :"},
      {0, 3, {u"b@x.fr"}, u"Aucun e-mail n'a été envoyé (0/3).\r\nLe destinataire concerné est b@x.fr."},
      {1,
       1,
       {u"b@x.fr"},
       u"Un courrier électronique sur 2 a été envoyé au serveur avec succès.\r\n"
       u"Un courrier électronique sur 2 n'a pas pu être envoyé.\r\nLe destinataire concerné est b@x.fr."},
      {3,
       2,
       {u"z@x.fr", u"a@x.fr", u"z@x.fr"},
       u"3 courriers électroniques sur 5 ont été envoyés au serveur avec succès.\r\n"
       u"2 courriers électroniques sur 5 n'ont pas pu être envoyés.\r\nLes destinataires concernés sont :"
       u"\r\n\ta@x.fr\r\n\tz@x.fr"},
  };
  for (const auto& c : LCas) {
    auto r = Resultat<TResultatEnvoiMailServeur>(c.s, c.f, c.dest);
    EXPECT_EQ(r->GetMessage(), c.attendu) << c.s << "/" << c.f;
    // A partial success counts as an error, since one failure is enough. The 0/0 case is not an
    // error, although its text says that nothing was sent.
    EXPECT_EQ(r->EstErreur(), c.f != 0);
  }
}

// Compares the three renderings of one mail result: the summary without addresses, the message
// that adds them, and the HTML form. A null message in the table means that it must equal the
// summary.
TEST(ResultatsEnvoiMailServeur, EntreeDuJournal) {
  struct Cas {
    int32_t s, f;
    std::initializer_list<const char16_t*> dest;
    const char16_t* resume;
    const char16_t* message;
    const char16_t* html;
  };
  // The HTML title and colour follow the outcome: both empty for 0/0, black for full success, red
  // as soon as something failed. For 3 and 2 the HTML keeps just the failure sentence, although
  // the plain summary also gives the successes.
  const Cas LCas[] = {
      {0,
       0,
       {},
       u"Aucun e-mail n'a été envoyé",
       u"Aucun e-mail n'a été envoyé",
       u"<p><span style=\"font-size: 24px;font-weight: bold;\"></span><br/><span style=\"color: ;\">Aucun e-mail "
       u"n'a été envoyé</span></p>"},
      {1,
       0,
       {},
       u"Le courrier électronique a été envoyé avec succès.",
       nullptr,
       u"<p><span style=\"font-size: 24px;font-weight: bold;\">L'envoi est terminé</span><br/><span style=\"color: "
       u"#000000;\">Le courrier électronique a été envoyé avec succès.</span></p>"},
      {3,
       2,
       {u"b@x.fr", u"a@x.fr"},
       u"3 courriers électroniques sur 5 ont été envoyés avec succès.\r\nCertains e-mails n'ont pas été envoyés : 2/5.",
       u"3 courriers électroniques sur 5 ont été envoyés avec succès.\r\nCertains e-mails n'ont pas été envoyés : 2/5."
       u"\r\nLes destinataires concernés sont :\r\n\ta@x.fr\r\n\tb@x.fr",
       u"<p><span style=\"font-size: 24px;font-weight: bold;\">L'envoi a échoué</span><br/><span style=\"color: "
       u"#FF0000;\">Certains e-mails n'ont pas été envoyés : 2/5.</span></p>"},
      {0,
       2,
       {u"a@x.fr"},
       u"Aucun e-mail n'a été envoyé (0/2).",
       u"Aucun e-mail n'a été envoyé (0/2).\r\nLe destinataire concerné est a@x.fr.",
       u"<p><span style=\"font-size: 24px;font-weight: bold;\">L'envoi a échoué</span><br/><span style=\"color: "
       u"#FF0000;\">Aucun e-mail n'a été envoyé (0/2).</span></p>"},
  };
  for (const auto& c : LCas) {
    auto r = Resultat<TResultatEnvoiCourrier>(c.s, c.f, c.dest);
    EXPECT_EQ(r->GetResume(), c.resume);
    EXPECT_EQ(r->GetMessage(), c.message ? c.message : c.resume);
    EXPECT_EQ(r->GetResumeHtml(), c.html);
    // The interface is asked for through IResultat, as code that holds just a result would do. The
    // assertion stops the test before a null reference is used.
    TRef<IEvenementEnvoiCourrier> e = Supports<IEvenementEnvoiCourrier>(EnResultat(r.Get()));
    ASSERT_TRUE(e);
    EXPECT_EQ(e->GetTexteEvenement(), c.message ? c.message : c.resume);
  }
  // As a plain journal event: the result formatted with its errors.
  auto r = Resultat<TResultatEnvoiCourrier>(0, 1, {u"a@x.fr"});
  r->AjouterSousResultat(NouvelleErreur(u"550 inconnu").Get());
  // The same object answers the same method name differently depending on the interface. Through
  // IEvenementJournal the text ends with the "Détail" section made from the sub-results; through
  // IEvenementEnvoiCourrier, checked below, it stops after the addresses. Merging the two
  // implementations would break one of these expectations.
  TRef<IEvenementJournal> j = Supports<IEvenementJournal>(EnResultat(r.Get()));
  ASSERT_TRUE(j);
  EXPECT_EQ(
      j->GetTexteEvenement(),
      u"L'e-mail n'a pas pu être envoyé.\r\nLe destinataire concerné est a@x.fr.\r\n\r\nDétail :\r\n\r\n550 inconnu");
  EXPECT_EQ(Supports<IEvenementEnvoiCourrier>(EnResultat(r.Get()))->GetTexteEvenement(),
            u"L'e-mail n'a pas pu être envoyé.\r\nLe destinataire concerné est a@x.fr.");
}

// Writes the result through its interface into the formatter's own stream, then reads a new object
// back from it. If the object read is of another class, the dynamic_cast yields null, which is why
// callers assert on the reference first.
template <class T>
TRef<T> AllerRetourBinaire(T* AResultat) {
  const TPossede<TBinaryFormatter> f = NouveauPossede<TBinaryFormatter>();
  f->EcrireInterface(EnResultat(AResultat), &TFSTout);
  // Writing leaves the position after the last byte, so without this rewind the read would start
  // at the end of the data.
  static_cast<TMemoryStream*>(f->GetFlux())->SetPosition(0);
  TRef<IResultat> lu = Supports<IResultat>(f->LireInterface(&TFSTout, IResultat::IID));
  // The returned reference is built before the local one is released, so the object stays alive
  // across the return.
  return TRef<T>(dynamic_cast<T*>(lu.Get()));
}

TEST(ResultatsEnvoiMailServeur, FormeBinaire) {
  auto a = Resultat<TResultatEnvoiMailServeur>(3, 2, {u"zoé@x.fr", u"a@x.fr"});
  a->AjouterSousResultat(NouvelleErreur(u"refus").Get());
  TRef<TResultatEnvoiMailServeur> b = AllerRetourBinaire(a.Get());
  ASSERT_TRUE(b);
  EXPECT_EQ(b->FNombreSucces, 3);
  EXPECT_EQ(b->FNombreEchecs, 2);
  // The message contains both counts and the addresses, so its equality also covers the recipient
  // list, accented letter included.
  EXPECT_EQ(b->GetMessage(), a->GetMessage());
  ASSERT_EQ(b->NombreSousResultats(), 1);
  EXPECT_EQ(b->GetSousResultats()[0]->GetMessage(), u"refus");

  auto c = Resultat<TResultatEnvoiCourrier>(1, 1, {u"b@x.fr"});
  // Non-zero values are set on purpose: reading 0 back then shows that the fields were left out,
  // not that they happened to match.
  c->FGenreUtilisateur = 4;
  c->FIdentUtilisateur = 77;
  TRef<TResultatEnvoiCourrier> d = AllerRetourBinaire(c.Get());
  ASSERT_TRUE(d);
  EXPECT_EQ(d->GetMessage(), c->GetMessage());
  EXPECT_EQ(d->FGenreUtilisateur, 0);  // the user is not part of the binary form
  EXPECT_EQ(d->FIdentUtilisateur, 0);
}

TEST(ResultatsEnvoiMailServeur, FormeXml) {
  auto a = Resultat<TResultatEnvoiCourrier>(3, 2, {u"zoé@x.fr", u"alice@x.fr"});
  a->FGenreUtilisateur = 2;
  a->FIdentUtilisateur = 4021;
  a->AjouterSousResultat(NouvelleErreur(u"550 5.1.1 inconnu").Get());
  // An error with an empty message is attached as well, but no element is written for it. Two
  // sub-results go in and one comes back.
  a->AjouterSousResultat(NouvelleErreur(u"").Get());
  TDocumentXml LDoc = TXMLUtils::NouveauDocumentAvecRacine(u"Journal");
  TNoeudXml n = TXMLUtils::AjouterNoeudFils(LDoc.Racine(), u"EVENT");
  TFSSerialisationXml::SerialiserDansXml(n, EnResultat(a.Get()));
  const String LTexte = TXMLUtils::DocumentEnChaine(LDoc, false);
  EXPECT_EQ(LTexte.find(u"alice"), String::npos) << ChaineVersUtf8(LTexte);
  // Searching for the two letters before the accent finds the address however the accented letter
  // is written in the XML.
  EXPECT_EQ(LTexte.find(u"zo"), String::npos);
  EXPECT_NE(LTexte.find(u"genreUtilisateur=\"2\""), String::npos);
  // The searched text spans several elements, so it also fixes their order and the absence of
  // white space between them.
  EXPECT_NE(LTexte.find(u"<NbSucces>3</NbSucces><NbEchec>2</NbEchec><Destinataires><Destinataire>"), String::npos);
  EXPECT_NE(LTexte.find(u"01000000</Destinataire>"), String::npos);  // enciphered logins
  EXPECT_NE(LTexte.find(u"<Erreurs><Erreur>550 5.1.1 inconnu</Erreur></Erreurs>"), String::npos);

  TRef<IFSSerialisableXml> lu = TFSSerialisationXml::DeserialiserDepuisXml(n);
  ASSERT_TRUE(lu);
  auto* b = dynamic_cast<TResultatEnvoiCourrier*>(lu.Get());
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->FGenreUtilisateur, 2);
  EXPECT_EQ(b->FIdentUtilisateur, 4021);
  // Equal messages mean that the enciphered addresses were deciphered again on reading, since the
  // text names them in clear.
  EXPECT_EQ(b->GetMessage(), a->GetMessage());
  ASSERT_EQ(b->NombreSousResultats(), 1);
  EXPECT_EQ(b->GetSousResultats()[0]->GetMessage(), u"550 5.1.1 inconnu");

  // A count that is not a decimal integer makes the reading raise; unknown children are ignored.
  struct Cas {
    const char16_t* xml;
    bool leve;
  };
  // The rule holds for attributes as well as elements: "x", "$10" and an empty attribute raise,
  // while "-2" is a valid integer. In the last row the unknown element holds "x" and does no harm,
  // and the count after it is still read.
  const Cas LCas[] = {
      {u"<E genreUtilisateur=\"1\" identUtilisateur=\"2\"><NbSucces>x</NbSucces></E>", true},
      {u"<E genreUtilisateur=\"1\" identUtilisateur=\"$10\"/>", true},
      {u"<E genreUtilisateur=\"\" identUtilisateur=\"2\"/>", true},
      {u"<E genreUtilisateur=\"1\" identUtilisateur=\"-2\"><Autre>x</Autre><NbEchec>4</NbEchec></E>", false},
  };
  for (const auto& c : LCas) {
    TDocumentXml d = TDocumentXml::Charger(c.xml);
    // A new object for each row keeps values from a reading that raised out of the next one.
    TRef<TResultatEnvoiCourrier> r = NouveauRef<TResultatEnvoiCourrier>();
    if (c.leve) {
      EXPECT_THROW(r->LireDepuisXml(d.Racine()), EConvertError) << ChaineVersUtf8(c.xml);
    } else {
      r->LireDepuisXml(d.Racine());
      // These constants belong to the single row that does not raise. Another such row would need
      // its expected values in the table.
      EXPECT_EQ(r->FNombreEchecs, 4);
      EXPECT_EQ(r->FIdentUtilisateur, -2);
    }
  }
}

}  // namespace

// The console's start-up declares both results, so that a server's can be rebuilt by class name.
TEST(DeclarationsResultatsMessagerie, ConnusParLeurNomApresLesServicesDeMessagerie) {
  DeclarerServicesMessagerie();
  for (const char16_t* n : {u"TResultatEnvoiMailServeur", u"TResultatEnvoiCourrier"})
    EXPECT_TRUE(TSingletonMetaInfo::GetMetaInfoParNom(n)) << ChaineVersUtf8(n);
}
