// The update service's errors: each class read back from its stored form by its
// name, its text, and the text an EResultat carrying it takes.
#include "updates/ErreursSvcMaj.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "base/Flux.h"
#include "serialization/FormateurBinaire.h"
#include "updates/ErreursSvcMaj.gen.h"
#include "updates/IntfSvcMaj.h"

namespace {

// One error class with its fields filled in and the text expected from it.
struct CasErreurSvcMaj {
  const char* Nom;
  // A function and not a ready object: each test gets a new error, which matters because
  // TransmettreSvcMaj adds a sub-result to the one it is given.
  std::function<TRef<IResultat>()> Creer;
  // The same text is expected three times: before the transfer, after it, and from the exception.
  const char16_t* Texte;
};

// Builds an error of class T from its fields by position. Strings and integers are numbered
// separately, each from 0: {"D:\\"} and {12} set string 0 and integer 0. Fields not given keep
// their initial value, which the row ChampsVides shows as an empty drive and 0 Mo.
template <class T>
TRef<IResultat> ErreurSvcMaj(std::initializer_list<String> AChaines, std::initializer_list<int32_t> AEntiers = {}) {
  TRef<T> e = NouveauRef<T>(true);
  size_t i = 0;
  for (const String& s : AChaines) e->SetChaine(i++, s);
  i = 0;
  for (int32_t n : AEntiers) e->SetEntier(i++, n);
  // The message the service gave never shows: the text is ours.
  return TRef<IResultat>(static_cast<IResultat*>(static_cast<IErreur*>(e.Get())));
}

// Written and read as the pipe carries it (the binary formatter), with a sub-result.
TRef<IErreur> TransmettreSvcMaj(IResultat* AErreur) {
  // Done before any reading, since the reader has to find the class from the name in the stream.
  // It runs at every transfer, so it has to bear being called repeatedly.
  DemarrerSvcMaj();
  TRef<TErreur> LDetail = NouveauRef<TErreur>(true, u"détail"_s);
  // The sub-result is added to the caller's own error, not to a copy. The test then expects
  // exactly one on the error read back.
  AErreur->AjouterSousResultat(static_cast<IErreur*>(LDetail.Get()));
  TPossede<TBinaryFormatter> f = NouveauPossede<TBinaryFormatter>();
  f->EcrireInterface(AErreur, &TFSTout);
  // Writing leaves the position at the end of the stream, so it is put back to 0 before reading.
  // The cast relies on a formatter made without arguments working on a memory stream.
  static_cast<TMemoryStream*>(f->GetFlux())->SetPosition(0);
  // Gives null if what was read is not an IErreur; the callers assert on it before using it.
  return Supports<IErreur>(f->LireInterface(&TFSTout, IErreur::IID));
}

class ErreurSvcMajLue : public ::testing::TestWithParam<CasErreurSvcMaj> {};

// Follows one error through its whole path: built, written, read back, then raised. The text has
// to be the same at each stage, although it is rebuilt from the fields.
TEST_P(ErreurSvcMajLue, TextAfterTheWire) {
  const CasErreurSvcMaj& c = GetParam();
  TRef<IResultat> e = c.Creer();
  EXPECT_EQ(e->GetMessage(), c.Texte);
  TRef<IErreur> lu = TransmettreSvcMaj(e.Get());
  ASSERT_TRUE(lu);
  EXPECT_EQ(lu->GetMessage(), c.Texte);
  EXPECT_EQ(lu->NombreSousResultats(), 1);
  // Both pointers are interfaces, so each is cast back to its object to get the class it really
  // has. Equal names show that the error was rebuilt as its own class and not as a general one.
  EXPECT_EQ(dynamic_cast<TObjet*>(static_cast<IInterface*>(lu.Get()))->ClassType().Nom,
            dynamic_cast<TObjet*>(static_cast<IInterface*>(e.Get()))->ClassType().Nom);
  EResultat x(lu.Get());
  EXPECT_EQ(x.Message(), c.Texte);
}

// Eight classes in the order in which they are declared, then a ninth row that reuses one of them
// with no field set.
const CasErreurSvcMaj CCasErreursSvcMaj[] = {
    {"VersionInexistante", [] { return ErreurSvcMaj<TSvcMajErreurVersionInexistante>({u"2025.1"}); },
     u"La version 2025.1 n'est pas disponible."},
    {"VersionEnCours", [] { return ErreurSvcMaj<TSvcMajErreurVersionEnCours>({u"2025.1"}); },
     u"La version 2025.1 est déjà en cours de téléchargement."},
    {"ConnecWinHttp", [] { return ErreurSvcMaj<TSvcMajErreurConnecWinHttp>({}, {12029}); },
     u"Connexion internet impossible. Erreur http 12029."},
    {"PlaceDisqueInsuffisante", [] { return ErreurSvcMaj<TSvcMajErreurPlaceDisqueInsuffisante>({u"D:\\"}, {12}); },
     u"Le téléchargement a été annulé. La place disponible sur le lecteur D:\\ est insuffisante (12 Mo restants)."},
    {"TypeMimeNonValide",
     [] {
       // The second string is the content of the refused answer. It is set here so that the
       // expected text, which leaves it out, proves that it does not show.
       return ErreurSvcMaj<TSvcMajErreurTypeMimeNonValide>({u"text/html", u"<html>proxy</html>"});
     },
     u"Le Type Mime n'est pas valide : text/html"},
    {"FichierNonSigne", [] { return ErreurSvcMaj<TSvcMajErreurFichierNonSigne>({u"0x800B0100"}); },
     u"Le fichier reçu n'est pas correctement signé. Code Erreur : 0x800B0100"},
    {"Installation", [] { return ErreurSvcMaj<TSvcMajErreurInstallation>({u"velarin (12)"}); },
     u"Au moins un processus en exécution empêche le lancement de l'installation. velarin (12)"},
    {"Signature", [] { return ErreurSvcMaj<TSvcMajErreurSignature>({}); },
     u"Le service de mise à jour ne peut pas vérifier les signatures numériques des exécutables qu'il télécharge "
     u"sur ce poste. Veuillez effectuer les mises à jour Windows."},
    {"ChampsVides", [] { return ErreurSvcMaj<TSvcMajErreurPlaceDisqueInsuffisante>({}); },
     u"Le téléchargement a été annulé. La place disponible sur le lecteur  est insuffisante (0 Mo restants)."},
};

INSTANTIATE_TEST_SUITE_P(Classes, ErreurSvcMajLue, ::testing::ValuesIn(CCasErreursSvcMaj),
                         [](const auto& i) { return std::string(i.param.Nom); });

TEST(ErreursSvcMaj, RefusedAnswerContentOnlyThroughItsInterface) {
  // The error made in the argument lives until the end of this statement, so the pointer passed
  // stays valid for the whole transfer.
  TRef<IErreur> lu =
      TransmettreSvcMaj(ErreurSvcMaj<TSvcMajErreurTypeMimeNonValide>({u"text/html", u"<html>proxy</html>"}).Get());
  TRef<IErreurTypeMimeNonValide> m = Supports<IErreurTypeMimeNonValide>(lu);
  ASSERT_TRUE(m);
  EXPECT_EQ(m->GetContenuReponse(), u"<html>proxy</html>");
  // The content did cross the pipe, as the previous check shows, but the displayed message must
  // not contain it.
  EXPECT_EQ(lu->GetMessage().find(u"proxy"), String::npos);
}

TEST(ErreursSvcMaj, EightClassesDeclaredInOrder) {
  // The count and the two ends of the list are checked: a class added, removed, or moved to or
  // from either end fails here.
  const auto c = ClassesErreursSvcMaj();
  ASSERT_EQ(c.size(), 8u);
  EXPECT_EQ(String(c.front()->Nom), u"TSvcMajErreurVersionInexistante");
  EXPECT_EQ(String(c.back()->Nom), u"TSvcMajErreurSignature");
}

}  // namespace
