#include "serialization/Resultat.h"

#include <gtest/gtest.h>

#include <memory>

#include "EssaiClasses.h"
#include "FormateurEssai.h"
#include "serialization/FormateurBinaire.h"
#include "serialization/Resultat.gen.h"

namespace {

TRef<IResultat> Erreur(const String& AMessage) { return TRef<IErreur>(NouveauRef<TErreur>(true, AMessage)); }
TRef<IResultat> Annulation(const String& AMessage) {
  return TRef<IErreur>(NouveauRef<TErreurAnnulation>(true, AMessage));
}

TEST(Resultat, ArbreEnProfondeurDAbord) {
  TRef<IResultat> a = Erreur(u"a"), b = Erreur(u"b"), c = Erreur(u"c"), d = Erreur(u"d");
  b->AjouterSousResultat(c.Get());
  a->AjouterSousResultat(b.Get());
  d->AjouterDans(a.Get());
  a->AjouterSousResultat(nullptr);
  EXPECT_EQ(a->NombreSousResultats(), 2);
  IResultats tous = a->GetTousSousResultats();
  ASSERT_EQ(tous.size(), 3u);
  EXPECT_EQ(tous[0]->GetMessage(), u"b");
  EXPECT_EQ(tous[1]->GetMessage(), u"c");
  EXPECT_EQ(tous[2]->GetMessage(), u"d");
}

TEST(Resultat, TextesFormates) {
  TRef<IResultat> m = Erreur(u"M");
  EXPECT_EQ(FormaterResultat(m.Get(), 0), u"M");
  EXPECT_EQ(FormaterResultat(m.Get(), CFormatResultatUneLigne), u"M");
  m->AjouterSousResultat(Erreur(u"A").Get());
  m->AjouterSousResultat(Erreur(u"B").Get());
  EXPECT_EQ(FormaterResultat(m.Get(), CFormatResultatUneLigne), u"M (Détail : A - B)");
  EXPECT_EQ(FormaterResultat(m.Get(), 0), u"M\r\n\r\nDétail :\r\n\r\nA\r\nB");
  EXPECT_EQ(TexteResultatEtSousResultats(m.Get(), true, u" / "), u"M / A / B");
}

TEST(Resultat, GenresEtExceptions) {
  TRef<IResultat> plain = NouveauRef<TResultat>(true);
  EXPECT_FALSE(plain->EstErreur());
  std::unique_ptr<EResultat> e1(plain->CreerException());
  EXPECT_EQ(e1->ClassName(), u"EResultat");
  TRef<IResultat> annul = Annulation(u"stop");
  EXPECT_TRUE(annul->EstErreur());
  EXPECT_TRUE(annul->EstAnnulation());
  std::unique_ptr<EResultat> e2(annul->CreerException());
  EXPECT_EQ(e2->ClassName(), u"EResultatAnnulation");
  EXPECT_EQ(e2->Message(), u"stop");
  EXPECT_EQ(Supports<IInterface>(e2->GetResultat()).Get(), Supports<IInterface>(annul).Get());
}

TEST(Resultat, AjouterDansErreurEtResultatAErreur) {
  TRef<IErreur> cumul;
  AjouterResultatAErreur(nullptr, cumul, u"x");
  EXPECT_FALSE(cumul);
  TRef<IErreur> e = Supports<IErreur>(Erreur(u"e"));
  e->AjouterDansErreur(cumul, u"global");
  ASSERT_TRUE(cumul);
  EXPECT_EQ(cumul->GetMessage(), u"global");
  AjouterResultatAErreur(Erreur(u"f").Get(), cumul, u"ignoré");
  EXPECT_EQ(cumul->NombreSousResultats(), 2);
}

TEST(Resultat, ArbreAllerRetourBinaire) {
  TRef<IResultat> racine = NouveauRef<TResultat>(true);
  TRef<IResultat> e = Erreur(u"é1");
  e->AjouterSousResultat(Annulation(u"a").Get());
  racine->AjouterSousResultat(e.Get());
  Formateur f;
  f->EcrireInterface(racine.Get(), &TFSTout);
  f.Relire();
  // TRESULTAT, 1 sub-result: TERREUR with 1 sub-result (TERREURANNULATION, 0, "a"), then "é1".
  EXPECT_EQ(f->LireString(), u"TRESULTAT");
  EXPECT_EQ(f->LireInteger(), 1);
  EXPECT_EQ(f->LireString(), u"TERREUR");
  f.Relire();
  TRef<IResultat> lu = Supports<IResultat>(f->LireInterface(&TFSTout, IResultat::IID));
  ASSERT_TRUE(lu);
  EXPECT_EQ(f.Flux().Restant(), 0);
  EXPECT_EQ(FormaterResultat(lu.Get(), CFormatResultatUneLigne), u" (Détail : é1 - a)");
  EXPECT_TRUE(lu->GetTousSousResultats()[1]->EstAnnulation());
}

TEST(Resultat, EResultatAllerRetourEtResultatNil) {
  Formateur f;
  EResultat avec(Erreur(u"m").Get());
  EcrireException(f.F, avec);
  EResultat sans(u"seul"_s);
  EcrireException(f.F, sans);
  f.Relire();
  std::unique_ptr<EExceptionSerialisable> a(LireException(f.F));
  auto* ra = dynamic_cast<EResultat*>(a.get());
  ASSERT_NE(ra, nullptr);
  EXPECT_EQ(ra->Message(), u"m");
  ASSERT_TRUE(ra->GetResultat());
  EXPECT_TRUE(Supports<IExceptionAvecResultat>(static_cast<IFSTout*>(ra)));
  std::unique_ptr<EExceptionSerialisable> b(LireException(f.F));
  auto* rb = dynamic_cast<EResultat*>(b.get());
  ASSERT_NE(rb, nullptr);
  EXPECT_EQ(rb->Message(), u"seul");
  EXPECT_FALSE(rb->GetResultat());
}

TEST(ExceptionSerialisable, AbcSurLeFilAvecSonNomDeClasse) {
  Formateur f;
  EExceptionSerialisable e(u"abc"_s);
  EcrireException(f.F, e);
  TBytes attendu{22, 0, 0, 0};
  for (char c : std::string("EEXCEPTIONSERIALISABLE")) attendu.push_back(static_cast<uint8_t>(c));
  attendu += TBytes{3, 0, 0, 0, 'a', 'b', 'c'};
  EXPECT_EQ(f.Flux().Octets(), attendu);
  f.Relire();
  std::unique_ptr<EExceptionSerialisable> lu(LireException(f.F));
  EXPECT_EQ(lu->ClassName(), u"EExceptionSerialisable");
  EXPECT_EQ(lu->Message(), u"abc");
}

TEST(ExceptionSerialisable, DeriveeEtRendueEtTitre) {
  Formateur f;
  EcrireException(f.F, EEssai(u"dérivée"_s));
  EcrireException(f.F, EConvertError(u"pas un nombre"_s));
  EcrireException(f.F, EExceptionSerialisableAvecTitre(u"msg"_s, u"titre"_s));
  f.Relire();
  std::unique_ptr<EExceptionSerialisable> a(LireException(f.F));
  EXPECT_NE(dynamic_cast<EEssai*>(a.get()), nullptr);
  EXPECT_EQ(a->Message(), u"dérivée");
  std::unique_ptr<EExceptionSerialisable> b(LireException(f.F));
  auto* rb = dynamic_cast<EExceptionRendueSerialisable*>(b.get());
  ASSERT_NE(rb, nullptr);
  EXPECT_EQ(rb->Message(), u"pas un nombre");
  EXPECT_EQ(rb->NomClasseExceptionOrigine(), u"EConvertError");
  std::unique_ptr<EExceptionSerialisable> c(LireException(f.F));
  auto* tc = dynamic_cast<EExceptionSerialisableAvecTitre*>(c.get());
  ASSERT_NE(tc, nullptr);
  EXPECT_EQ(tc->Titre(), u"titre");
  // Raised as its own class.
  EXPECT_THROW(a->Lever(), EEssai);
}

TEST(ExceptionSerialisable, ReferencesNonComptees) {
  EExceptionSerialisable e(u"x"_s);
  IFSTout* i = &e;
  EXPECT_EQ(i->_AddRef(), 1);
  EXPECT_EQ(i->_Release(), 1);
  EXPECT_EQ(i->_Release(), 1);  // the last release frees nothing
  void* p = nullptr;
  EXPECT_EQ(i->QueryInterface(IResultat::IID, &p), E_NOINTERFACE);
  EXPECT_TRUE(Supports<IAvecMetaInfoClasse>(i));
}

TEST(ExceptionSerialisable, ClasseNonDeclareeRefusee) {
  Formateur f;
  f->EcrireString(u"EINCONNUE");
  f->EcrireString(u"TRESULTAT");  // a class that is not an exception
  f.Relire();
  try {
    LireException(f.F);
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), u"Les méta-informations de nom \"EINCONNUE\" sont incomplètes ou manquantes.");
  }
  EXPECT_THROW(LireException(f.F), Exception);
}

}  // namespace
