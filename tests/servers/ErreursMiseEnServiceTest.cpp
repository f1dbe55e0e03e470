// The errors of putting a server in service or stopping it: their wire form
// (read back as the class that was sent), and the console's reaction to each
// class with scripted dialogs.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "AideDialogues.h"
#include "CrochetTemporaire.h"
#include "application/InformationApplicationOrvik.h"
#include "base/Flux.h"
#include "serialization/FormateurBinaire.h"
#include "servers/ErreursMiseEnService.gen.h"
#include "servers/ErreursMiseEnService.h"

namespace {

// The formatter is built without a stream and then writes to one of its own. The cast relies on
// that stream being a TMemoryStream, and the bytes are returned by value because the stream goes
// with the formatter.
TBytes Ecrire(const Exception& AErreur) {
  const TPossede<TBinaryFormatter> f = NouveauPossede<TBinaryFormatter>();
  EcrireException(f.Get(), AErreur);
  return static_cast<TMemoryStream*>(f->GetFlux())->Octets();
}

// The stream is declared before the formatter that reads it, so it is destroyed after it. The
// caller owns the exception returned.
std::unique_ptr<EExceptionSerialisable> Lire(const TBytes& AOctets) {
  TFluxLectureMemoire LFlux(AOctets.data(), static_cast<int64_t>(AOctets.size()));
  const TPossede<TBinaryFormatter> l = NouveauPossede<TBinaryFormatter>(&LFlux, false);
  return std::unique_ptr<EExceptionSerialisable>(LireException(l.Get()));
}

// The product name of this process's application information, for the kinds' display names.
struct TInformationProcessus {
  // Adds the information only when none is registered, and FAjoutee remembers it, so the
  // destructor removes nothing that was there before.
  TInformationProcessus() {
    if (TSingletonDictionnaireExtensions::Connait(IInformationApplication::IID)) return;
    TRef<IInformationApplication> i(NouveauRef<TInformationApplication>(u"VELARIN", PKV_VELARIN, GAO_AdminRelais,
                                                                        TypeVersion{2024, 0, 1, 2}, 1, FRANCE, 0));
    TSingletonDictionnaireExtensions::AjouterExtension(IInformationApplication::IID, i.Get());
    FAjoutee = true;
  }
  ~TInformationProcessus() {
    if (FAjoutee) TSingletonDictionnaireExtensions::SupprimerExtension(IInformationApplication::IID);
  }
  bool FAjoutee = false;
};

TEST(ErreursMiseEnService, RefusDArretSurLeFil) {
  DeclarerErreursMiseEnService();
  DeclarerMetaInfoClasse(CLS_EErreurArretMiseEnServiceClientsConnectesMbx);
  // The counts all differ, so two fields swapped on the wire would show. The 99 is the one that
  // must not travel.
  TypeDecompteSessions d{};
  d.NbClientsLourd = 1;
  d.NbServeursHttp = 2;
  d.NbServicesWeb = 3;
  d.NbClientsEchangeData = 99;
  d.NbRelais = 4;
  d.NbServeurs = 5;
  const TBytes o = Ecrire(EErreurArretMiseEnServiceClientsConnectesMbx(u"m"_s, u"T"_s, u"Base"_s, d, GAO_Relais));
  // After the message: title, recoverable, the data server's name, five counts (no data-exchange
  // clients), then the kind as one byte.
  const TBytes LFin = {1, 0, 0, 0, 'T', 1, 4, 0, 0, 0, 'B', 'a', 's', 'e', 1, 0, 0, 0,
                       2, 0, 0, 0, 3,   0, 0, 0, 4, 0, 0,   0,   5,   0,   0, 0, 3};
  // A string is a four-byte little-endian length and then its characters: "Base" gives 4, 0, 0, 0,
  // 'B', 'a', 's', 'e'. The size is checked first because the next line steps back that many bytes
  // from the end.
  ASSERT_GE(o.size(), LFin.size());
  EXPECT_EQ(TBytes(o.end() - static_cast<std::ptrdiff_t>(LFin.size()), o.end()), LFin);

  std::unique_ptr<EExceptionSerialisable> lu = Lire(o);
  auto* e = dynamic_cast<EErreurArretMiseEnServiceClientsConnectesMbx*>(lu.get());
  ASSERT_NE(e, nullptr) << ChaineVersUtf8(lu->ClassName());
  EXPECT_EQ(e->Message(), u"m");
  EXPECT_EQ(e->EErreurActivationDesactivationServeur::GetTitre(), u"T");
  EXPECT_TRUE(e->GetRecuperable());
  EXPECT_EQ(e->GetNomServeurDonnees(), u"Base");
  // The count left out of the wire form comes back as zero, not as 99.
  TypeDecompteSessions LAttendu = d;
  LAttendu.NbClientsEchangeData = 0;
  EXPECT_EQ(e->GetDecompteSessions(), LAttendu);
  EXPECT_EQ(e->GetGenreApplication(), GAO_Relais);
  // Raised as itself.
  EXPECT_THROW(lu->Lever(), EErreurArretMiseEnServiceClientsConnectesMbx);
}

TEST(ErreursMiseEnService, EmplacementDeBaseSurLeFil) {
  DeclarerErreursMiseEnService();
  const TBytes o = Ecrire(EErreurMiseEnServiceEmplacementBaseInaproprie(u"m"_s, u"t"_s, u"Lycée"_s, true));
  std::unique_ptr<EExceptionSerialisable> lu = Lire(o);
  auto* e = dynamic_cast<EErreurMiseEnServiceEmplacementBaseInaproprie*>(lu.get());
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->GetNomBase(), u"Lycée");
  EXPECT_TRUE(e->GetDisqueReseau());
  EXPECT_TRUE(e->GetRecuperable());
  // The last byte is the network-disk flag, given as true above.
  EXPECT_EQ(o.back(), 1);
  // Every declared class comes back as itself.
  for (const auto& [LNom, LErreur] : std::vector<std::pair<const char*, std::function<void()>>>{
           {"lecture seule", [] { throw EErreurMiseEnServiceEmplacementArchivageEnLectureSeule(u"a"_s); }},
           {"delegations", [] { throw EErreurMiseEnServiceParametresDelegationsIncorrects(u"a"_s); }},
           {"mode exclusif", [] { throw EErreurArretMiseEnServiceClientEnModeExclusif(u"a"_s); }},
       }) {
    SCOPED_TRACE(LNom);
    try {
      // The exception is caught by reference, so Ecrire and ClassName work on the class that was
      // thrown and not on a sliced copy.
      LErreur();
    } catch (const EExceptionSerialisable& x) {
      EXPECT_EQ(Lire(Ecrire(x))->ClassName(), x.ClassName());
    }
  }
}

TEST(ErreursMiseEnService, ReactionsALaMiseEnService) {
  struct TCas {
    const char* Nom;
    // A factory rather than a value: the errors are of different classes and must be reached
    // through a base pointer to keep their own reaction.
    std::function<std::unique_ptr<EErreurActivationServeur>()> Erreur;
    size_t Messages;
    // The value GererErreur must return: true asks for another attempt.
    bool Recommencer;
    // The screen expected in LEcran after the reaction.
    const char16_t* Ecran;
    bool VerifierEmplacementBase;
  };
  using U = std::unique_ptr<EErreurActivationServeur>;
  // Only the unsuitable base location leads to a new attempt, and it also clears
  // VerifierEmplacementBase, so that the next attempt does not stop on the same check. The
  // recoverable error without a reaction of its own shows no message at all.
  const std::vector<TCas> LCas = {
      {"non recuperable", [] { return U(new EErreurMiseEnServiceBaseNonChargee(u"m"_s, u"t"_s, false)); }, 1, false,
       u"PARAMETRESCONNEXION", true},
      {"recuperable sans reaction propre",
       [] { return U(new EErreurRecuperableActivationServeur(u"m"_s, u"t"_s, true)); }, 0, false,
       u"PARAMETRESCONNEXION", true},
      {"emplacement de base", [] { return U(new EErreurMiseEnServiceEmplacementBaseInaproprie(u"m"_s, u"t"_s)); }, 1,
       true, u"PARAMETRESCONNEXION", false},
      {"sauvegarde en lecture seule",
       [] { return U(new EErreurMiseEnServiceEmplacementSauvegardeEnLectureSeule(u"m"_s, u"t"_s, false)); }, 1, false,
       u"SAUVEGARDEETARCHIVAGE", true},
      {"delegations", [] { return U(new EErreurMiseEnServiceParametresDelegationsIncorrects(u"m"_s, u"t"_s)); }, 1,
       false, u"DELEGUERAUTHENTIFICATION", true},
  };
  for (const TCas& c : LCas) {
    SCOPED_TRACE(c.Nom);
    // Created anew for each case, so the number of recorded messages starts from zero.
    TDialoguesEnregistres LDialogues;
    // The braces set every flag to false before two are raised, which lets the end of the loop
    // check that VerifierArchiveSauvegarde was left alone.
    TypeContexteActivation LContexte{};
    LContexte.Activation = true;
    LContexte.VerifierEmplacementBase = true;
    // Passed in and out: a reaction that chooses no screen leaves this value, while the backup and
    // delegation errors replace it.
    String LEcran = u"PARAMETRESCONNEXION"_s;
    EXPECT_EQ(c.Erreur()->GererErreur(LContexte, LEcran), c.Recommencer);
    ASSERT_EQ(LDialogues->Messages.size(), c.Messages);
    if (c.Messages) {
      EXPECT_EQ(LDialogues->Messages[0].Genre, u"erreur");
      EXPECT_EQ(LDialogues->Messages[0].Texte, u"m");
      EXPECT_EQ(LDialogues->Messages[0].Titre, u"t");
    }
    EXPECT_EQ(LEcran, c.Ecran);
    EXPECT_EQ(LContexte.VerifierEmplacementBase, c.VerifierEmplacementBase);
    EXPECT_TRUE(LContexte.Activation);
    EXPECT_FALSE(LContexte.VerifierArchiveSauvegarde);
  }
}

TEST(ErreursMiseEnService, MessageQuiSeFermeSousUnServiceSysteme) {
  TDialoguesEnregistres LDialogues;
  TypeContexteDesactivation LContexte = TypeContexteDesactivation::Create(MDA_ArretFonctionServeur, true);
  String LEcran;
  {
    // The hook makes the process look like a system service for this inner block only; the
    // previous answer returns when it is destroyed.
    const TCrochetTemporaire LServiceSysteme(EErreurActivationDesactivationServeur::EstServiceSysteme,
                                             [] { return true; });
    EXPECT_FALSE(EErreurArretMiseEnServiceClientEnModeExclusif(u"m"_s, u"t"_s, false).GererErreur(LContexte, LEcran));
  }
  ASSERT_EQ(LDialogues->Messages.size(), 1u);
  // As a system service the message is of the kind that carries a delay, instead of the "erreur"
  // kind seen in the activation cases.
  EXPECT_EQ(LDialogues->Messages[0].Genre, u"delai");
  EXPECT_EQ(LDialogues->Messages[0].Delai, 10000);
  // This error gives no consent to stop, so the check on clients stays on for a later attempt.
  EXPECT_TRUE(LContexte.VerifierClients);
}

TEST(ErreursMiseEnService, ConfirmationDArretAvecClientsConnectes) {
  // Must exist before the message is built, since the text takes the product name from it.
  TInformationProcessus LInfo;
  TypeDecompteSessions d{};
  d.NbClientsLourd = 1;
  d.NbRelais = 2;
  // Yes returns true and switches VerifierClients off, so the new attempt does not ask again; No
  // returns false and leaves the check on.
  for (const int32_t LReponse : {CResultatOui, CResultatNon}) {
    SCOPED_TRACE(LReponse);
    TDialoguesEnregistres LDialogues;
    LDialogues->Reponses = {LReponse};
    EErreurArretMiseEnServiceClientsConnectesMbx e(u"m"_s, u"t"_s, u"Base"_s, d, GAO_Relais);
    TypeContexteDesactivation LContexte = TypeContexteDesactivation::Create(MDA_ArretFonctionServeur, true);
    String LEcran;
    EXPECT_EQ(e.GererErreur(LContexte, LEcran), LReponse == CResultatOui);
    EXPECT_EQ(LContexte.VerifierClients, LReponse != CResultatOui);
    EXPECT_EQ(LContexte.Motif, MDA_ArretFonctionServeur);
    ASSERT_EQ(LDialogues->Messages.size(), 1u) << "no further message after the answer";
    EXPECT_EQ(LDialogues->Messages[0].Genre, u"question");
    // The text comes from the counts and not from the error's own "m": one heavy client gives "Un
    // utilisateur", two relays give "2 Relais". The title "t" is dropped as well.
    EXPECT_EQ(
        LDialogues->Messages[0].Texte,
        u"Un utilisateur est connecté.\r\n2 Relais VELARIN sont connectés.\r\nConfirmez-vous l'arrêt du relais ?");
    EXPECT_EQ(LDialogues->Messages[0].Titre, u"");
  }
}

TEST(ErreursMiseEnService, LignesDuMessageDArret) {
  TInformationProcessus LInfo;
  struct TCas {
    const char* Nom;
    TypeDecompteSessions Decompte;
    TypeGenreApplicationOrvik Genre;
    const char16_t* Message;
  };
  // The values follow the order of the fields. In {3, 2, 2, 7, 1, 9} the 7 and the 9 leave no line
  // in the message. A single web publication has its own sentence, a zero count gives no line, and
  // the closing question names the server or the relay according to the kind.
  const std::vector<TCas> LCas = {
      {"personne, un serveur", {}, GAO_ServeurDonnees, u"Confirmez-vous l'arrêt du serveur ?"},
      {"plusieurs de chaque",
       {3, 2, 2, 7, 1, 9},
       GAO_Relais,
       u"3 utilisateurs sont connectés.\r\n2 VELARIN.net sont connectés.\r\n2 Service web VELARIN sont connectés.\r\n"
       u"Un Relais VELARIN est connecté.\r\nConfirmez-vous l'arrêt du relais ?"},
      {"une publication de chaque",
       {0, 1, 1, 0, 0, 4},
       GAO_Relais,
       u"La base est publiée sur Internet avec VELARIN.net.\r\nLa base est publiée sur Internet avec Service web "
       u"VELARIN.\r\nConfirmez-vous l'arrêt du relais ?"},
  };
  for (const TCas& c : LCas) {
    SCOPED_TRACE(c.Nom);
    EXPECT_EQ(EErreurArretMiseEnServiceClientsConnectesMbx(u"m"_s, u"t"_s, u""_s, c.Decompte, c.Genre).GetMessage(),
              c.Message);
  }
}

}  // namespace
