// Skin data, the skinnable binding and the skin manager: propagation through
// plain containers, handlers, look-ups in the French-sorted catalogues (against
// "sort" with the French locale), the window colour-set event, and restyling at
// the next paint.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>
#include <sstream>

#include "Oracle.h"
#include "OutilsTestDessin.h"
#include "communication/InvocationMultiple.h"
#include "drawing/Frames.h"
#include "drawing/GestionSkin.h"
#include "drawing/Panneaux.h"
#include "drawing/Skin.h"
#include "drawing/Theme.h"

namespace {

// A skinned container that counts its handler's calls and paints its colour set's light shade.
class TConteneurSkin : public TControleSkinnable<TWinControl> {
 public:
  using TControleSkinnable::TControleSkinnable;
  int Initialisations = 0;

 protected:
  void InitSkinData(TKVSkinData*) override { ++Initialisations; }
  void Paint() override {
    Canvas().Brush().SetColor(JeuCouleursSkin().CouleurClaire);
    Canvas().FillRect(GetClientRect());
    Canvas().Brush().SetColor(CouleurCadreSkin());
    Canvas().FrameRect(GetClientRect());
  }
};

class Skin : public TestDessin {
 protected:
  void SetUp() override {
    TestDessin::SetUp();
    FRacine = Creer<TConteneurSkin>(nullptr);
    FRacine->SetBounds(0, 0, 100, 100);
  }
  void TearDown() override { delete FRacine; }
  template <class T>
  T* Dans(TWinControl* AParent) {
    T* C = Creer<T>(AParent);
    C->SetParent(AParent);
    C->SetBounds(0, 0, 20, 20);
    return C;
  }
  TConteneurSkin* FRacine;
  TKVSkinData FDonnees;
};

TEST_F(Skin, PropagationAuTraversDesConteneursSimples) {
  auto* LSimple = Dans<TWinControl>(FRacine);
  auto* LPetit = Dans<TConteneurSkin>(LSimple);
  auto* LArriere = Dans<TConteneurSkin>(LPetit);
  FRacine->KVSkinInformations().SetKVSkinData(&FDonnees);
  EXPECT_EQ(LPetit->SkinData(), &FDonnees);
  EXPECT_EQ(LArriere->SkinData(), &FDonnees);
  EXPECT_EQ(LPetit->Initialisations, 1);
  // The same data again: no walk, no handler.
  FRacine->KVSkinInformations().SetKVSkinData(&FDonnees);
  EXPECT_EQ(LPetit->Initialisations, 1);
  EXPECT_EQ(FRacine->Initialisations, 1);
  // Reset without the children keeps theirs; with them clears them (no handler for none).
  FRacine->KVSkinInformations().ResetSkinData(false);
  EXPECT_EQ(FRacine->SkinData(), nullptr);
  EXPECT_EQ(LPetit->SkinData(), &FDonnees);
  FRacine->KVSkinInformations().SetKVSkinData(&FDonnees);
  FRacine->KVSkinInformations().ResetSkinData(true);
  EXPECT_EQ(LArriere->SkinData(), nullptr);
  EXPECT_EQ(LPetit->Initialisations, 1);
}

TEST_F(Skin, UnEnfantEnDestructionNEstPasHabille) {
  auto* LMourant = Dans<TConteneurSkin>(FRacine);
  auto* LPetit = Dans<TConteneurSkin>(LMourant);
  LMourant->InclureEtat(csDestroying);
  FRacine->KVSkinInformations().SetKVSkinData(&FDonnees);
  EXPECT_EQ(LMourant->SkinData(), nullptr);
  EXPECT_EQ(LPetit->SkinData(), &FDonnees);  // walked into as if it were not skinned
  LMourant->ExclureEtat(csDestroying);
}

TEST_F(Skin, HeritageALaMiseEnPlaceEtALaPremierePeinture) {
  FRacine->KVSkinInformations().SetKVSkinData(&FDonnees);
  // Parented under an initialised container: initialised at once, before any paint.
  auto* LNouveau = Dans<TConteneurSkin>(FRacine);
  EXPECT_EQ(LNouveau->SkinData(), &FDonnees);
  // Parented while loading: left to the first background erase.
  auto* LCharge = Creer<TConteneurSkin>(FRacine);
  LCharge->InclureEtat(csLoading);
  LCharge->SetParent(FRacine);
  LCharge->ExclureEtat(csLoading);
  EXPECT_EQ(LCharge->SkinData(), nullptr);
  LCharge->SetBounds(0, 0, 10, 10);
  LCharge->grab();
  EXPECT_EQ(LCharge->SkinData(), &FDonnees);
  // In design state a control counts as initialised without data.
  auto* LConception = Creer<TConteneurSkin>(nullptr);
  LConception->InclureEtat(csDesigning);
  EXPECT_TRUE(LConception->KVSkinInformations().IsInitialized());
  delete LConception;
  TKVSkinData* LTrouvee = &FDonnees;
  EXPECT_FALSE(TOutilSkinnable::ChercherSkinDataParent(FRacine, LTrouvee));
  EXPECT_EQ(LTrouvee, nullptr);
}

// ---------------------------------------------------------------------------

class GestionSkin : public TestDessin {
 protected:
  void SetUp() override {
    TestDessin::SetUp();
    OptionsLibrairies().GestionThemesVCL.themeactif = false;
    FGestion = TRef<IGestionSkin>(NouveauRef<TGestionSkin>(true, &FEvenements));
  }
  void TearDown() override {
    FGestion = nullptr;
    OptionsLibrairies().GestionThemesVCL = TypeOptionsGestionThemesVCL();
  }
  TGestionnaireInvocateursMultiples FEvenements{geiAbandonner};
  TRef<IGestionSkin> FGestion;
};

TEST_F(GestionSkin, ListesTrieesCommeSortEnFrancais) {
  ASSERT_EQ(FGestion->NombreJeuxCouleurs(), 14);
  ASSERT_EQ(FGestion->NombreJeuxCouleursContrastes(), 6);
  std::string LNoms, LContrastes;
  for (int i = 0; i < 14; ++i) LNoms += ChaineVersUtf8(FGestion->GetNomJeuCouleurs(i)) + "\n";
  for (int i = 0; i < 6; ++i) LContrastes += ChaineVersUtf8(FGestion->GetNomJeuCouleursContrastes(i)) + "\n";
  EXPECT_EQ(LNoms,
            "Bleu\nBleu canard\nBleu océan\nChocolat\nCitrouille\nEmeraude\nFeuille\nFraise\nFramboise\nLavande\n"
            "Mandarine\nMûre\nPrune\nTaupe\n");
  EXPECT_EQ(LContrastes, "Bleu\nBordeaux\nJaune\nTurquoise\nVert\nViolet\n");
  // The same order as the French locale's sort.
  EXPECT_EQ(oracle::Executer("LC_ALL=fr_FR.UTF-8 sort", LNoms), LNoms);
  EXPECT_EQ(oracle::Executer("LC_ALL=fr_FR.UTF-8 sort", LContrastes), LContrastes);
}

TEST_F(GestionSkin, RecherchesEtBornes) {
  TJeuxCouleurs J;
  EXPECT_TRUE(FGestion->ChercherJeuCouleurs(u"bleu océan", J));
  EXPECT_EQ(J.CouleurFoncee, 0xA68102);
  EXPECT_FALSE(FGestion->ChercherJeuCouleurs(u"Bleu ocean", J));
  EXPECT_TRUE(J.Nom.empty());
  EXPECT_TRUE(FGestion->ChercherJeuCouleursContrastes(u"VERT", J));
  EXPECT_EQ(J.CouleurMoyen, 0x558600);
  EXPECT_EQ(FGestion->GetJeuCouleurs(14).Nom, u"NEUTRE");
  EXPECT_EQ(FGestion->GetJeuCouleursContrastes(6).CouleurClaire, 0xFCE7C7);
  EXPECT_EQ(FGestion->GetNomJeuCouleurs(14), u"");
  EXPECT_THROW(FGestion->GetJeuCouleurs(-1), EListError);
  EXPECT_THROW(FGestion->GetSkinData(2), EListError);
  EXPECT_THROW(FGestion->GetJeuCouleursParCle(7), EListError);
  EXPECT_THROW(FGestion->SetJeuCouleurs(5, J), EListError);
  EXPECT_EQ(FGestion->GetJeuCouleursParCle(5).Nom, J.Nom);  // stored before the error
  EXPECT_EQ(FGestion->GetJeuCouleursFenetre(), (TJeuxCouleurs{0, 0, 0, 0, u""}));
}

TEST_F(GestionSkin, DonneesDeSkinEtEvenementDeLaFenetre) {
  EXPECT_EQ(FGestion->GetJeuCouleursSkinData(0).Nom, u"Citrouille");
  EXPECT_EQ(FGestion->GetJeuCouleursSkinData(1).Nom, u"NEUTRE");
  TJeuxCouleurs LPrune = JeuxCouleursStandard()[8];
  FEvenements.GetInvocateur<TJeuCouleursFenetreChangeEvent>()->Invoquer()(LPrune);
  EXPECT_EQ(FGestion->GetJeuCouleursSkinData(1), LPrune);
  EXPECT_EQ(FGestion->GetJeuCouleursParCle(1).Nom, u"NEUTRE");
  // Attaching skin data to a component that lacks the interface raises.
  TComponent LSimple;
  EXPECT_THROW(FGestion->AppliquerSkinData(&LSimple, 0), EIntfCastError);
  // Released, the manager leaves the event.
  FGestion = nullptr;
  FEvenements.GetInvocateur<TJeuCouleursFenetreChangeEvent>()->Invoquer()(LPrune);
}

TEST_F(GestionSkin, RepeinturesAvecLeNouveauJeuEtLeModeSombre) {
  auto* LPanneau = Creer<TConteneurSkin>(nullptr);
  LPanneau->SetBounds(0, 0, 30, 30);
  FGestion->AppliquerSkinData(LPanneau, 0);
  QImage LAvant = LPanneau->grab().toImage();
  EXPECT_EQ(PixelVersCouleur(LAvant.pixel(10, 10)), 0xCCD7EE);  // Citrouille, light shade
  EXPECT_EQ(PixelVersCouleur(LAvant.pixel(0, 0)), 0xC5C5C5);
  FGestion->SetJeuCouleurs(0, JeuxCouleursStandard()[13]);
  TModeSombreTemporaire LSombre(true);
  QImage LApres = LPanneau->grab().toImage();
  EXPECT_EQ(PixelVersCouleur(LApres.pixel(10, 10)), 0xC8E4DB);  // Feuille
  EXPECT_EQ(PixelVersCouleur(LApres.pixel(0, 0)), 0xFFFFFF);    // the dark frame colour
  delete LPanneau;
}

TEST_F(GestionSkin, ThemesALaCreation) {
  EXPECT_TRUE(ThemeActif().empty() || ThemeActif() == u"THEME_KV");
  OptionsLibrairies().GestionThemesVCL.themeactif = true;
  OptionsLibrairies().GestionThemesVCL.ModeSombre = true;
  TRef<IGestionSkin> LSombre(NouveauRef<TGestionSkin>(true, nullptr));
  EXPECT_EQ(ThemeActif(), u"THEME_KVSOMBRE");
  // From a file: dark mode is ignored; a missing file raises out of the creation.
  OptionsLibrairies().GestionThemesVCL.chargementdepuisfichier = true;
  OptionsLibrairies().GestionThemesVCL.fichier = u"/nonexistent/theme.qss";
  EXPECT_THROW(NouveauRef<TGestionSkin>(true, nullptr), EFOpenError);
  // A readable file gives its style sheet over the light palette, dark mode on or not.
  QTemporaryDir LDossier;
  ASSERT_TRUE(LDossier.isValid());
  const QString LChemin = LDossier.filePath(QStringLiteral("theme.qss"));
  QFile LFichier(LChemin);
  ASSERT_TRUE(LFichier.open(QIODevice::WriteOnly));
  LFichier.write("QLabel { color: #123456; }");
  LFichier.close();
  OptionsLibrairies().GestionThemesVCL.fichier = QStringVersChaine(LChemin);
  {
    TRef<IGestionSkin> LFichierTheme(NouveauRef<TGestionSkin>(true, nullptr));
    EXPECT_EQ(ThemeActif(), QStringVersChaine(LChemin));
    EXPECT_EQ(QColorVersCouleur(QApplication::palette().color(QPalette::Window)), CouleursNeutres[0]);
    EXPECT_EQ(QColorVersCouleur(QApplication::palette().color(QPalette::Base)), 0xFFFFFF);
    EXPECT_EQ(qApp->styleSheet(), QStringLiteral("QLabel { color: #123456; }"));
  }
  OptionsLibrairies().GestionThemesVCL = TypeOptionsGestionThemesVCL();
  OptionsLibrairies().GestionThemesVCL.themeactif = true;
  TRef<IGestionSkin> LClair(NouveauRef<TGestionSkin>(true, nullptr));
  EXPECT_EQ(ThemeActif(), u"THEME_KV");
}

}  // namespace
