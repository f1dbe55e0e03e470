// The SMTP sending method's frame: the callback of a sending, the batch's result and its text.
#include <gtest/gtest.h>

#include <functional>

#include "SupportMail.h"
#include "base/Progression.h"
#include "mail/ResultatEnvoiCourriersHtml.h"
#include "system/Trace.h"

namespace {

// The addresses go into recipient list 0 without a display name. ComplErreur names the mail, so an
// error text shows which one it came from: the mail "deux" gives " (courrier deux)".
TypeCourrierSmtp CourrierMethode(StringView AObjet, std::initializer_list<StringView> ADirects) {
  TypeCourrierSmtp c;
  c.Objet = String(AObjet);
  c.Expediteur = TypeNomEtAdresseEMail::Create(u"Moi", u"moi@exemple.fr");
  for (auto a : ADirects) c.Destinataires[0].push_back(TypeNomEtAdresseEMail::Create(u"", a));
  c.ComplErreur = u" (courrier " + String(AObjet) + u")";
  return c;
}

// The single account carries the same address as the sender set in CourrierMethode.
// AdresseDesCopies is filled in whatever ACopies says, since that flag sets ConserverUneCopie
// alone.
TypeParametresSmtp ParametresMethode(bool ACopies) {
  TypeParametresSmtp p;
  TypeInfoExpediteurSmtp i;
  i.NomEtAdresse = TypeNomEtAdresseEMail::Create(u"Moi", u"moi@exemple.fr");
  i.ConserverUneCopie = ACopies;
  i.AdresseDesCopies = u"copies@exemple.fr";
  i.Confirmes = true;
  p.ComptesExpediteur.AjouterInfoExpediteur(i);
  return p;
}

// Keeps what the callback received, so that a test can look at it after EnvoyerCourriers has
// returned. Appels tells one call from none or several.
struct TFinEnvoi : TImplemente<TObjetInterfacable, ICallbackEMail> {
  TFinEnvoi() : TImplemente(true) {}
  void SurFinEnvoi(IResultat* AResultat, const String& ATrace) override {
    Resultat = TRef(AResultat);
    Trace = ATrace;
    ++Appels;
  }
  TRef<IResultat> Resultat;
  String Trace;
  int Appels = 0;
};

TEST(MethodeEnvoi, TroisCourriersDontUnEnEchec) {
  TRef<TMethodeEnregistreuse> m = NouveauRef<TMethodeEnregistreuse>(ParametresMethode(false));
  // The key is the subject of the mail that must fail, here the second of the three.
  m->Echecs[u"deux"] = u"550 Utilisateur inconnu";
  TCustomTraceur LTraceur(u"");
  m->SetTraceur(&LTraceur);
  TRef<TProgressionSansFenetre> LProgression = NouveauRef<TProgressionSansFenetre>(TKVPatienceOptions{}, u"");
  m->SetProgression(LProgression.Get());
  TRef<TFinEnvoi> LFin = NouveauRef<TFinEnvoi>();
  TRef<IResultat> r =
      m->EnvoyerCourriers({CourrierMethode(u"un", {u"a@exemple.fr"}), CourrierMethode(u"deux", {u"b@exemple.fr"}),
                           CourrierMethode(u"trois", {u"c@exemple.fr"})},
                          LFin.Get(), false);
  // The total counts failures too: 2 sent and 1 failed give 3, and "1/3" is failures over total. A
  // single address is named within the sentence; several would be listed one per line.
  EXPECT_EQ(r->GetMessage(),
            u"Envoi d'e-mails : 3\r\n\r\nDes e-mails n'ont pas pu être envoyés : 1/3\r\n"
            u"Le destinataire concerné est b@exemple.fr.");
  EXPECT_TRUE(r->EstErreur());
  ASSERT_EQ(r->NombreSousResultats(), 1);
  // The text is the error set above followed by the ComplErreur of the failed mail.
  EXPECT_EQ(r->GetSousResultats()[0]->GetMessage(), u"550 Utilisateur inconnu (courrier deux)");
  EXPECT_EQ(LFin->Appels, 1);
  // Compares pointers: the callback must get the very object that is returned, not an equal one.
  EXPECT_EQ(LFin->Resultat.Get(), r.Get());
  EXPECT_EQ(LFin->Trace, u"");
  EXPECT_EQ(LProgression->Valeur(), 2);
  EXPECT_EQ(m->Recus.size(), 3u);  // the mails were supplied once
  TRef<IResultatEnvoiCourriersHtml> LDetail = Supports<IResultatEnvoiCourriersHtml>(r);
  ASSERT_TRUE(LDetail);
  EXPECT_EQ(LDetail->NombreEnvois(), 2);
  EXPECT_EQ(LDetail->NombreEchecs(), 1);
}

// Feeds the result object directly, without any sending, to check its counts and wording.
TEST(MethodeEnvoi, TextesDuResultat) {
  // An entry of echecs stands for one failed mail: its error text, then its recipients. An empty
  // error text means a cancelled mail.
  struct Cas {
    const char* nom;
    bool copies;
    int succes;
    std::vector<std::pair<String, std::vector<String>>> echecs;
    String attendu;
  };
  // With copies, half of the mails sent count as copies: 4 gives 2, 2 gives 1 in the singular, and
  // 1 gives none, so the parenthesis disappears. Failures are counted per mail but listed per
  // address, hence "2/2" above three addresses.
  const Cas LCas[] = {
      {"tout envoye", false, 2, {}, u"Envoi d'e-mails : 2\r\n\r\nL'envoi s'est bien déroulé."},
      {"quatre avec copies",
       true,
       4,
       {},
       u"Envoi d'e-mails : 4 (dont 2 copies pour conservation)\r\n\r\nL'envoi s'est bien déroulé."},
      {"deux avec copies",
       true,
       2,
       {},
       u"Envoi d'e-mails : 2 (dont 1 copie pour conservation)\r\n\r\nL'envoi s'est bien déroulé."},
      {"un avec copies", true, 1, {}, u"Envoi d'e-mails : 1\r\n\r\nL'envoi s'est bien déroulé."},
      {"annule et echoue",
       false,
       0,
       {{u"", {u"a@x.fr", u"\"B\" <b@x.fr>"}}, {u"refus", {u"c@x.fr"}}},
       u"Envoi d'e-mails : 2\r\n\r\nDes e-mails n'ont pas pu être envoyés : 2/2\r\nLes destinataires concernés sont :"
       u"\r\n\ta@x.fr\r\n\t\"B\" <b@x.fr>\r\n\tc@x.fr"},
      {"echec sans destinataire",
       false,
       0,
       {{u"refus", {}}},
       u"Envoi d'e-mails : 1\r\n\r\nDes e-mails n'ont pas pu être envoyés : 1/1\r\nLes destinataires concernés sont :"},
  };
  for (const auto& c : LCas) {
    TRef<TResultatEnvoiCourriersHtml> r = NouveauRef<TResultatEnvoiCourriersHtml>();
    r->SetAvecCopies(c.copies);
    for (int i = 0; i < c.succes; ++i) r->CompterEnvoi();
    int LErreurs = 0;
    // Counts the failures that have an error text, which is the number of sub-results expected
    // below.
    for (const auto& [e, d] : c.echecs) {
      r->CompterEchec(e, d);
      LErreurs += e.empty() ? 0 : 1;
    }
    EXPECT_EQ(r->GetMessage(), c.attendu) << c.nom;
    EXPECT_EQ(r->EstErreur(), !c.echecs.empty()) << c.nom;
    EXPECT_EQ(r->NombreSousResultats(), LErreurs) << c.nom;  // a cancelled mail adds no error
  }
}

// An error of the dialogue is not a failed mail: it appears as a sub-result and in the trace,
// while the result itself is not an error.
TEST(MethodeEnvoi, ErreurDuDialogueEtTrace) {
  TRef<TMethodeEnregistreuse> m = NouveauRef<TMethodeEnregistreuse>(ParametresMethode(false));
  m->ErreurDialogue = u"Connexion refusée";
  TCustomTraceur LTraceur(u"");
  String LLignes;
  // The separator keeps successive trace texts apart in the joined string.
  LTraceur.SetOnTraceChangeEvent([&](TCustomTraceur*, const String& s) { LLignes += s + u"|"; });
  m->SetTraceur(&LTraceur);
  // No callback is given here; the result is still returned.
  TRef<IResultat> r = m->EnvoyerCourriers({CourrierMethode(u"un", {u"a@exemple.fr"})}, nullptr, false);
  EXPECT_FALSE(r->EstErreur());  // the mail itself was sent
  ASSERT_EQ(r->NombreSousResultats(), 1);
  EXPECT_EQ(r->GetSousResultats()[0]->GetMessage(), u"Connexion refusée");
  EXPECT_NE(LLignes.find(u"MAIL FROM:<moi@exemple.fr>"), String::npos);
  EXPECT_NE(LLignes.find(u"Connexion refusée"), String::npos);
}

TEST(MethodeEnvoi, AdressesDestinataires) {
  TypeCourrierSmtp c = CourrierMethode(u"x", {u"b@x.fr", u"a@x.fr"});
  c.Destinataires[gdeEnCopie].push_back(TypeNomEtAdresseEMail::Create(u"N", u"a@x.fr"));
  c.Destinataires[gdeEnCopieCachee].push_back(TypeNomEtAdresseEMail::Create(u"", u"A@x.fr"));
  EXPECT_EQ(c.AdressesDestinataires(), (std::vector<String>{u"A@x.fr", u"a@x.fr", u"b@x.fr"}));
  TypeCourrierSmtp LVide;
  try {
    LVide.AdressesDestinataires();
    // Reached when no exception was thrown: a mail without recipients must raise one, not return
    // an empty list.
    ADD_FAILURE();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), u"Impossible d'envoyer un courrier électronique sans destinataire.");
  }
  TypeCourrierSmtp d = c.Dupliquer();
  EXPECT_EQ(d.Destinataires, c.Destinataires);
  // Compares the addresses of the characters, not the text: the duplicate's subject must have its
  // own storage.
  EXPECT_NE(d.Objet.data(), c.Objet.data());
}

}  // namespace
