// The sending chain end to end with a recording method: the manager's
// services, the converter's sender rules, the guard, and the batch's checks,
// texts and re-entrance; the messages it hands over parse with python's email.
#include <gtest/gtest.h>

#include "AnalyseMime.h"
#include "CrochetTemporaire.h"
#include "SupportMail.h"
#include "base/Exceptions.h"
#include "base/MessageSimple.h"
#include "base/Progression.h"
#include "mail/EnvoiCourriersHtml.h"
#include "mail/GestionnaireMethodeEnvoiEMail.h"
#include "mail/ProtectionEnvoi.h"
#include "serialization/Resultat.h"
#include "system/InfosSysteme.h"

namespace {

// One sender account. Its address decides whether the manager attaches a guard: the maker's domain
// gets one, an outside domain does not. The address for copies is filled in either way; ACopies
// alone switches them on.
TypeParametresSmtp Parametres(StringView AAdresse, bool ACopies = false) {
  TypeParametresSmtp p;
  TypeInfoExpediteurSmtp i;
  i.NomEtAdresse = TypeNomEtAdresseEMail::Create(u"Secrétariat", AAdresse);
  i.ConserverUneCopie = ACopies;
  i.AdresseDesCopies = u"copies@ecole.fr";
  i.Confirmes = true;
  p.ComptesExpediteur.AjouterInfoExpediteur(i);
  return p;
}

// Builder with a preset answer. It keeps a reference to each method it creates, so a test can
// prepare failures before the sending and read the records afterwards.
class TConstructeurEssai : public TConstructeurMethodeEnvoiEMail {
 public:
  // ACrees is borrowed, not owned: the vector has to outlive the builder.
  TConstructeurEssai(bool AAccepte, std::vector<TRef<TMethodeEnregistreuse>>* ACrees)
      : FAccepte(AAccepte), FCrees(ACrees) {}
  bool Accepte(const TypeParametresSmtp&) override { return FAccepte; }
  void Creer(TRef<IMethodeEnvoiEMail>& AMethode, const TypeParametresSmtp& AParametres) override {
    TRef<TMethodeEnregistreuse> m = NouveauRef<TMethodeEnregistreuse>(AParametres);
    FCrees->push_back(m);
    // The caller and the list now share one object, so what the batch sends through AMethode shows
    // up in the test's list.
    AMethode = m;
  }

 private:
  bool FAccepte;
  std::vector<TRef<TMethodeEnregistreuse>>* FCrees;
};

// The chain as the application sets it up: standard converter, case-by-case guard, builders.
struct TChaine {
  // Declared before the manager, so it is destroyed after it: the builder that the manager
  // receives points to this vector. For the same reason a TChaine must not be copied.
  std::vector<TRef<TMethodeEnregistreuse>> Crees;
  TRef<TGestionnaireMethodeEnvoiEMail> Gestionnaire =
      NouveauRef<TGestionnaireMethodeEnvoiEMail>(NouveauRef<TInstanciateurConvertisseurStandard>().Get(),
                                                 NouveauRef<TInstanciateurProtectionEnvoiCasParCas>().Get());
  TChaine() { Gestionnaire->AjouterConstructeur(NouveauRef<TConstructeurEssai>(true, &Crees).Get()); }
  // Each call creates a further method at the end of Crees, so back() is the one from the latest
  // call.
  TypeParametresEmail Services(const TypeParametresSmtp& p) { return Gestionnaire->ParametresEmail(p); }
};

// Replaces the message-box service for one test and counts its questions.
struct TBoiteMessages {
  int32_t Reponse;
  // Stands before the hook, so that it exists when the first question can arrive and is still
  // there until the hook is gone.
  std::vector<std::pair<String, String>> Questions;
  explicit TBoiteMessages(int32_t AReponse) : Reponse(AReponse) {}
  // The lambda keeps the address of this object, which therefore has to stay where it was built.
  const TCrochetTemporaire FService{DefinirServiceMessageSimple,
                                    [this](const String& m, const String& t, int32_t g, uint32_t b) {
                                      // Checked inside the callback, so a question with another
                                      // kind or other buttons fails whichever test caused it.
                                      EXPECT_EQ(g, CGenreMessageGeneral);
                                      EXPECT_EQ(b, CBoutonsOkAnnuler);
                                      Questions.emplace_back(m, t);
                                      return Reponse;
                                    },
                                    nullptr};
};

// The mail belongs to the batch. The returned pointer serves to add copies before the sending and
// must not be used after EnvoyerTout, which empties the batch.
TCourrierHtml* Ajouter(TEnvoiCourriersHtml& ALot, StringView AObjet, std::initializer_list<StringView> ADirects) {
  TCourrierHtml* c = ALot.NouveauCourrierHtml();
  c->SetObjet(AObjet);
  for (auto a : ADirects) c->AjouterDestinataireDeGenre(TypeNomEtAdresseEMail::Create(u"", a), gdeDirect);
  c->SetContenuHtml(u"<html><body>Bonjour</body></html>");
  return c;
}

// Checks that mails of one batch differ by a number appended to a common 17-character part, and
// that boundary and identifier use the same number.
TEST(EnvoiCourriersHtml, SeparateursEtIdentifiants) {
  TEnvoiCourriersHtml LLot(u"Velarin Vie Scolaire", u"", false);
  TCourrierHtml* a = LLot.NouveauCourrierHtml();
  TCourrierHtml* b = LLot.NouveauCourrierHtml();
  // A reference into the batch, valid as long as LLot lives.
  const String& p = LLot.GetPartieVariable();
  ASSERT_EQ(p.size(), 17u);
  EXPECT_EQ(a->GetSeparateur(), u"NouvelleSection" + p + u"0");
  EXPECT_EQ(b->GetSeparateur(), u"NouvelleSection" + p + u"1");
  EXPECT_EQ(a->GetCorps()->GetSeparateur(), u"NouvelleSection" + p + u"0_Corps");
  // Blanks in the application name become underscores, because an identifier cannot contain them.
  EXPECT_EQ(LLot.GetSuffixeMessageId(), u".Velarin_Vie_Scolaire@" + NomDnsCompletPoste());
  EXPECT_EQ(a->GetIdentifiant(), p + u"0" + LLot.GetSuffixeMessageId());
  EXPECT_EQ(b->GetIdentifiant(), p + u"1" + LLot.GetSuffixeMessageId());
  // An empty mailer name falls back to the application name; the second batch shows that a given
  // one takes precedence.
  EXPECT_EQ(a->GetNomMailer(), u"Velarin Vie Scolaire");
  TEnvoiCourriersHtml LAutre(u"Velarin", u"Velarin 2026.1", false);
  EXPECT_EQ(LAutre.NouveauCourrierHtml()->GetNomMailer(), u"Velarin 2026.1");
  EXPECT_EQ(LLot.NombreCourriersHtml(), 2);
}

// The middle mail is refused, so the test sees that a failure does not stop the ones after it. The
// callback then tries to start the same batch while it is still sending.
TEST(EnvoiCourriersHtml, TroisCourriersDontUnRefuseEtReentrance) {
  TChaine LChaine;
  TEnvoiCourriersHtml LLot(u"Velarin", u"Velarin 2026", false);
  Ajouter(LLot, u"Un", {u"a@exemple.fr"});
  Ajouter(LLot, u"Deux", {u"inconnu@exemple.fr"});
  Ajouter(LLot, u"Réunion", {u"c@exemple.fr"});
  TypeParametresEmail s = LChaine.Services(Parametres(u"secretariat@ecole.fr"));
  EXPECT_FALSE(s.ProtectionEnvoi);  // an outside sender has no guard
  // Must hold before the first element is taken by reference.
  ASSERT_EQ(LChaine.Crees.size(), 1u);
  TMethodeEnregistreuse& m = *LChaine.Crees[0];
  // The failure is keyed by subject, so just the second mail is refused.
  m.Echecs[u"Deux"] = u"550 5.1.1 Destinataire inconnu";
  TRef<TProgressionSansFenetre> LProgression = NouveauRef<TProgressionSansFenetre>(TKVPatienceOptions{}, u"");
  LLot.SetProgression(LProgression.Get());
  String LErreurReentrance;
  // The nested call catches its own exception; otherwise it would travel up through the method
  // into the outer sending and upset the result being tested. The message is kept and compared
  // afterwards.
  m.PendantEnvoi = [&] {
    try {
      LLot.EnvoyerTout(s, false, nullptr, false, nullptr);
    } catch (const Exception& e) {
      LErreurReentrance = e.Message();
    }
  };
  TRef<IResultat> r = LLot.EnvoyerTout(s, false, nullptr, false, nullptr);
  EXPECT_EQ(LErreurReentrance, u"Erreur interne (réentrance)");
  // The total counts the refused mail as well, and the failure line names its recipient.
  EXPECT_EQ(r->GetMessage(),
            u"Envoi d'e-mails : 3\r\n\r\nDes e-mails n'ont pas pu être envoyés : 1/3\r\n"
            u"Le destinataire concerné est inconnu@exemple.fr.");
  EXPECT_EQ(LLot.NombreCourriersHtml(), 0);  // converted and freed
  // For three mails the maximum is 2, and the value must finish on it.
  EXPECT_EQ(LProgression->ValeurMax(), 2);
  EXPECT_EQ(LProgression->Valeur(), 2);
  try {
    // The batch is not reusable: once it has been sent, a new call meets the same refusal as a
    // nested one.
    LLot.EnvoyerTout(s, false, nullptr, false, nullptr);
    ADD_FAILURE();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), u"Erreur interne (réentrance)");
  }
  // What the method received: records of the mails, whose texts parse as mails.
  ASSERT_EQ(m.Recus.size(), 3u);
  EXPECT_EQ(m.Recus[2].Objet, u"Réunion");
  EXPECT_EQ(m.Recus[2].Expediteur.Adresse, u"secretariat@ecole.fr");
  EXPECT_EQ(m.Recus[2].Destinataires[gdeDirect][0].Adresse, u"c@exemple.fr");
  // Runs the Python script directly and searches its printed output, where the other tests go
  // through Analyser.
  const std::string LAnalyse =
      oracle::Executer("/usr/bin/python3 " ORVIK_TEST_DIR "/analyse_mime.py {}", ChaineVersUtf8(m.Recus[2].Donnees));
  EXPECT_NE(LAnalyse.find("H \"Subject: Réunion\""), std::string::npos) << LAnalyse;
  EXPECT_NE(LAnalyse.find("H \"Message-ID: <" + ChaineVersUtf8(m.Recus[2].Identifiant) + ">\""), std::string::npos);
  EXPECT_NE(LAnalyse.find("P \"0 text/html"), std::string::npos);
  EXPECT_EQ(LAnalyse.find("D "), std::string::npos);
  // One date for the whole batch.
  auto Date = [](const String& t) { return t.substr(t.find(u"Date: "), 37); };
  EXPECT_EQ(Date(m.Recus[0].Donnees), Date(m.Recus[2].Donnees));
}

TEST(EnvoiCourriersHtml, CopiesConservees) {
  TChaine LChaine;
  TEnvoiCourriersHtml LLot(u"Velarin", u"", false);
  // With copies kept, the batch counts half of its mails as copies: 4 mails give 2. The total
  // stays 4, so the batch adds none of its own.
  for (int i = 0; i < 4; ++i) Ajouter(LLot, u"x", {u"a@exemple.fr"});
  TRef<IResultat> r =
      LLot.EnvoyerTout(LChaine.Services(Parametres(u"s@ecole.fr", true)), false, nullptr, false, nullptr);
  EXPECT_EQ(r->GetMessage(),
            u"Envoi d'e-mails : 4 (dont 2 copies pour conservation)\r\n\r\nL'envoi s'est bien déroulé.");
}

TEST(EnvoiCourriersHtml, ErreursAvantEnvoi) {
  TChaine LChaine;
  struct Cas {
    const char* nom;
    // A function and not a value, so that the services are created inside the loop, after the
    // count of methods has been noted.
    std::function<TypeParametresEmail(TChaine&)> services;
    bool courrier;
    bool test;
    const char16_t* attendu;  // nullptr: sent
  };
  // The last two rows differ only in the test flag: an empty batch is an error in a normal sending
  // and accepted in a test.
  const Cas LCas[] = {
      {"sans methode", [](TChaine&) { return TypeParametresEmail{}; }, true, false,
       u"Les paramètres d'envoi des e-mails sont incomplets."},
      {"sans convertisseur",
       [](TChaine& c) {
         auto s = c.Services(Parametres(u"s@ecole.fr"));
         s.ConvertisseurEMail = nullptr;
         return s;
       },
       true, false, u"Les paramètres d'envoi des e-mails sont incomplets."},
      {"aucun courrier", [](TChaine& c) { return c.Services(Parametres(u"s@ecole.fr")); }, false, false,
       u"Il n'y a aucun courrier électronique à envoyer."},
      {"aucun courrier pour un test", [](TChaine& c) { return c.Services(Parametres(u"s@ecole.fr")); }, false, true,
       nullptr},
  };
  for (const auto& c : LCas) {
    TEnvoiCourriersHtml LLot(u"Velarin", u"", false);
    if (c.courrier) Ajouter(LLot, u"x", {u"a@exemple.fr"});
    // The chain is shared by the cases and its list grows; this marks where the methods of the
    // current case begin.
    const size_t LAvant = LChaine.Crees.size();
    TRef<IResultat> r = LLot.EnvoyerTout(c.services(LChaine), c.test, nullptr, false, nullptr);
    if (c.attendu == nullptr) {
      EXPECT_EQ(r->GetMessage(), u"Envoi d'e-mails : 0\r\n\r\nL'envoi s'est bien déroulé.") << c.nom;
      // Makes sure that back() is a method of this case and not one left by an earlier one.
      ASSERT_GT(LChaine.Crees.size(), LAvant);
      EXPECT_EQ(LChaine.Crees.back()->NombreEnvois, 1) << c.nom;
    } else {
      EXPECT_TRUE(r->EstErreur()) << c.nom;
      EXPECT_EQ(r->GetMessage(), c.attendu) << c.nom;
      // A method may have been created before the error was found, but it must not have been
      // called. Without a new method the loop has nothing to check.
      for (size_t i = LAvant; i < LChaine.Crees.size(); ++i) EXPECT_EQ(LChaine.Crees[i]->NombreEnvois, 0) << c.nom;
    }
  }
}

// The order of registration decides: the first builder refuses, the second accepts and creates,
// and the third creates nothing although it would accept.
TEST(GestionnaireMethodeEnvoi, PremierConstructeurQuiAccepte) {
  std::vector<TRef<TMethodeEnregistreuse>> a, b, c;
  TRef<TGestionnaireMethodeEnvoiEMail> g = NouveauRef<TGestionnaireMethodeEnvoiEMail>(nullptr, nullptr);
  g->AjouterConstructeur(NouveauRef<TConstructeurEssai>(false, &a).Get());
  g->AjouterConstructeur(NouveauRef<TConstructeurEssai>(true, &b).Get());
  g->AjouterConstructeur(NouveauRef<TConstructeurEssai>(true, &c).Get());
  TRef<IMethodeEnvoiEMail> m;
  g->GetMethodeEnvoi(m, Parametres(u"s@velarin.fr"));
  EXPECT_TRUE(a.empty());
  ASSERT_EQ(b.size(), 1u);
  EXPECT_TRUE(c.empty());
  // Both sides are brought to the interface type, so the comparison is about the identity of the
  // object.
  EXPECT_EQ(m.Get(), static_cast<IMethodeEnvoiEMail*>(b[0].Get()));
  // Starts with a guard in place, so the check below proves that the call cleared it and did not
  // merely leave it empty.
  TRef<IProtectionEnvoi> p = NouveauRef<TProtectionEnvoi>(true);
  g->GetProtectionEnvoi(p, Parametres(u"s@velarin.fr"));
  EXPECT_FALSE(p);  // no guard builder
  TRef<TGestionnaireMethodeEnvoiEMail> LVide = NouveauRef<TGestionnaireMethodeEnvoiEMail>(nullptr, nullptr);
  // The two getters differ: with no builder the method stays as it was, whereas the guard is
  // reset.
  LVide->GetMethodeEnvoi(m, Parametres(u"s@velarin.fr"));
  EXPECT_EQ(m.Get(), static_cast<IMethodeEnvoiEMail*>(b[0].Get()));  // left as given
}

TEST(ConvertisseurEMail, ExpediteurImposeParLaMethode) {
  struct Cas {
    const char* nom;
    TypeNomEtAdresseEMail impose;
    const char* from;
    const char* replyTo;  // nullptr: none
    const char16_t* expediteur;
  };
  // An imposed address replaces the one in From, and the real sender moves to Reply-To so that
  // answers still reach it. An imposed name is joined with "via"; without one the sender's name
  // stays unchanged.
  const Cas LCas[] = {
      {"aucun", {}, "From: \"\\\"Secrétariat\\\"\" <secretariat@ecole.fr>", nullptr, u"secretariat@ecole.fr"},
      {"adresse et nom", TypeNomEtAdresseEMail::Create(u"Serveur", u"serveur@velarin.fr"),
       "From: \"\\\"Secrétariat via Serveur\\\"\" <serveur@velarin.fr>", "Reply-To: secretariat@ecole.fr",
       u"serveur@velarin.fr"},
      {"adresse sans nom", TypeNomEtAdresseEMail::Create(u"", u"serveur@velarin.fr"),
       "From: \"\\\"Secrétariat\\\"\" <serveur@velarin.fr>", "Reply-To: secretariat@ecole.fr", u"serveur@velarin.fr"},
  };
  for (const auto& c : LCas) {
    TListeCourriersHtml LListe;
    LListe.push_back(std::make_unique<TCourrierHtml>(u"B"));
    LListe[0]->SetIdentifiant(u"1.Velarin@poste.exemple.fr");
    LListe[0]->AjouterDestinataireDeGenre(TypeNomEtAdresseEMail::Create(u"", u"a@exemple.fr"), gdeDirect);
    TRef<TConvertisseurEMail> LConv = NouveauRef<TConvertisseurEMail>(Parametres(u"secretariat@ecole.fr"));
    TypeCourriersSmtp r = LConv->Convertir(LListe, c.impose, true);
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].Expediteur.Adresse, c.expediteur) << c.nom;
    // Conversion consumes the mail: the text lives on in the result, and the mail cannot be
    // converted a second time.
    EXPECT_EQ(LListe[0]->NombreSections(), 0) << c.nom;  // sections freed
    const TAnalyse a = Analyser(r[0].Donnees);
    EXPECT_TRUE(a.D.empty()) << c.nom;
    EXPECT_EQ(a.H[3], c.from) << c.nom;
    // Without Reply-To the recipient header moves up to index 4, so this one check also proves
    // that the header is absent.
    EXPECT_EQ(a.H[4], c.replyTo ? c.replyTo : "TO: a@exemple.fr") << c.nom;
  }
}

TEST(ProtectionEnvoi, AdressesInternes) {
  struct Cas {
    const char16_t* adresse;
    bool interne;
  };
  // The whole domain after a single @ must match, so a subdomain or a longer domain is outside. An
  // address that merely ends with the maker's domain fails as well when it is not well formed, as
  // with two @ or a comma.
  const Cas LCas[] = {
      {u"dev@velarin.fr", true},
      {u"DEV@VELARIN.FR", true},  // the domain whatever its case
      {u"a@Orvik-Tessaline.COM", true},
      {u"a@velarin.fr.pirate.net", false},  // a maker's domain followed by other characters
      {u"velarin.fr@pirate.net", false},
      {u"a@velarin.fr@pirate.net", false},
      // Only an address that the sending takes is judged: none of these can be internal.
      {u"a@pirate.net@velarin.fr", false},
      {u"a@dehors.test>\r\nRCPT TO:<x@velarin.fr", false},
      {u"a@dehors.test,x@velarin.fr", false},
      {u"a@dehors.test\nx@velarin.fr", false},
      {u"<x@velarin.fr>", false},
      {u"x y@velarin.fr", false},
      {u"a@sous.velarin.fr", false},
      {u"velarin.fr", false},
      {u"", false},
  };
  for (const auto& c : LCas) EXPECT_EQ(EstAdresseInterne(c.adresse), c.interne) << ChaineVersUtf8(c.adresse);
}

// The sender is internal, so the case-by-case guard applies. The cases check which addresses it
// asks about and what the answer changes.
TEST(ProtectionEnvoi, GardeDuLot) {
  TChaine LChaine;
  struct Cas {
    const char* nom;
    std::vector<std::vector<StringView>> courriers;  // per mail: To, then one Cc, one Bcc
    // 1 confirms and 2 cancels. The first two cases carry 2 and still expect a sending, so a
    // needless question would make them fail.
    int32_t reponse;
    // One question covers the batch, with outside addresses sorted and named once: z, y, z, x, y
    // becomes x, y, z. Blind copies are included and internal addresses left out.
    std::vector<const char16_t*> questions;
    bool envoye;
  };
  const Cas LCas[] = {
      {"tous internes", {{u"a@velarin.fr", u"b@VELARIN.fr"}}, 2, {}, true},
      {"lot vide", {}, 2, {}, true},
      {"confirmes",
       {{u"z@ext.fr", u"a@velarin.fr", u"y@ext.fr"}, {u"z@ext.fr", u"x@ext.fr", u"y@ext.fr"}},
       1,
       {u"Veuillez confirmer ou annuler l'envoi de courriers électroniques à ces adresses : x@ext.fr, y@ext.fr, "
        u"z@ext.fr"},
       true},
      {"adresse mal formée avec un domaine de l'éditeur",
       {{u"a@velarin.fr", u"a@dehors.test,x@velarin.fr"}},
       2,
       {u"Veuillez confirmer ou annuler l'envoi de courriers électroniques à ces adresses : "
        u"a@dehors.test,x@velarin.fr"},
       false},
      {"annules",
       {{u"z@ext.fr"}},
       2,
       {u"Veuillez confirmer ou annuler l'envoi de courriers électroniques à ces adresses : z@ext.fr"},
       false},
  };
  for (const auto& c : LCas) {
    TBoiteMessages LBoite(c.reponse);
    TEnvoiCourriersHtml LLot(u"Velarin", u"", false);
    for (const auto& d : c.courriers) {
      TCourrierHtml* m = Ajouter(LLot, u"x", {d[0]});
      // The second and third addresses are optional; the size is tested before each is read.
      if (d.size() > 1) m->AjouterDestinataireDeGenre(TypeNomEtAdresseEMail::Create(u"", d[1]), gdeEnCopie);
      if (d.size() > 2) m->AjouterDestinataireDeGenre(TypeNomEtAdresseEMail::Create(u"", d[2]), gdeEnCopieCachee);
    }
    TypeParametresEmail s = LChaine.Services(Parametres(u"dev@velarin.fr"));
    ASSERT_TRUE(s.ProtectionEnvoi) << c.nom;
    // The test flag lets the empty batch through; a normal sending would end in an error for it.
    TRef<IResultat> r = LLot.EnvoyerTout(s, true, nullptr, false, nullptr);
    // The loop below indexes both lists, so their sizes must agree first.
    ASSERT_EQ(LBoite.Questions.size(), c.questions.size()) << c.nom;
    for (size_t i = 0; i < c.questions.size(); ++i) {
      EXPECT_EQ(LBoite.Questions[i].first, c.questions[i]) << c.nom;
      EXPECT_EQ(
          LBoite.Questions[i].second,
          u"Message interne : confirmation d'envoi de courriers électroniques à des adresses hors Orvik Tessaline");
    }
    EXPECT_EQ(LChaine.Crees.back()->NombreEnvois, c.envoye ? 1 : 0) << c.nom;
    if (!c.envoye) {
      EXPECT_EQ(r->GetMessage(),
                u"L'envoi de courriers électroniques à des adresses hors Orvik Tessaline a été annulé.");
    }
  }
}

// Compares the two guards on one outside address among internal ones: the strict one refuses
// outright, the other needs someone to ask.
TEST(ProtectionEnvoi, RefusSansQuestionEtSansService) {
  TListeCourriersHtml LListe;
  for (auto a : {u"a@velarin.fr", u"b@ext.fr", u"c@velarin.fr"}) {
    LListe.push_back(std::make_unique<TCourrierHtml>(u"B"));
    LListe.back()->AjouterDestinataireDeGenre(TypeNomEtAdresseEMail::Create(u"", a), gdeDirect);
  }
  {
    // The box would answer with a confirmation, so a refusal with no recorded question shows that
    // this guard does not consult it.
    TBoiteMessages LBoite(1);
    TRef<IProtectionEnvoi> p = NouveauRef<TInstanciateurProtectionEnvoi>()->Instancier(Parametres(u"x@velarin.fr"));
    ASSERT_TRUE(p);
    // The guard is given the address of the list, which stays alive until the end of the test.
    p->SetCourriers(&LListe);
    EXPECT_FALSE(p->EnvoiAutorise());
    EXPECT_TRUE(LBoite.Questions.empty());
    // A sender whose domain only begins like the maker's gets no guard.
    EXPECT_FALSE(NouveauRef<TInstanciateurProtectionEnvoi>()->Instancier(Parametres(u"x@velarin.fr.ext.fr")));
  }
  // The message box went away with the block above, so this guard cannot put its question and
  // treats that as a refusal.
  TRef<IProtectionEnvoi> q = NouveauRef<TProtectionEnvoiCasParCas>();
  q->SetCourriers(&LListe);
  EXPECT_FALSE(q->EnvoiAutorise());  // no message service: cancelled
}

}  // namespace
