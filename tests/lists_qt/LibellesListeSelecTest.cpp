// The captions of the list's panel alone: automatic until a supplier takes a
// caption over (the screen's, the content's, the check count by default), the
// check count noted only on a caption taken over, and a new content making
// them automatic again.
#include "lists_qt/LibellesListeSelec.h"

#include <gtest/gtest.h>

#include "SupportListeSelec.h"
#include "base/PetitsUtilitaires.h"

using namespace liste_selec_essai;

namespace {

TEST(LibellesListeSelec, FournisseursDansLOrdre) {
  struct TCas {
    const char* Nom;
    bool ContenuSelection, ContenuExtraction, ParDefaut;
    const char16_t* Selection;
    bool SelectionAutomatique;
    const char16_t* Extraction;
  };
  const TCas LCas[] = {
      {"tout automatique", false, false, false, u"", true, u""},
      {"le compte des coches par defaut", false, false, true, u"3 cochées", false, u""},
      {"le contenu avant le defaut", true, true, true, u"du contenu", false, u"extraits"},
  };
  for (const TCas& c : LCas) {
    TRef<TContenuEssai> LContenu = NouveauRef<TContenuEssai>();
    if (c.ContenuSelection) LContenu->LibelleSelection = [] { return u"du contenu"_s; };
    if (c.ContenuExtraction) LContenu->LibelleExtraction = [] { return u"extraits"_s; };
    TLibellesListeSelec l;
    TypeFournisseurLibelle LDefaut;
    if (c.ParDefaut) LDefaut = [] { return u"3 cochées"_s; };
    l.Calculer(LContenu.Get(), LDefaut, true);
    EXPECT_EQ(l.Valeurs().Selection, c.Selection) << c.Nom;
    EXPECT_EQ(l.Valeurs().SelectionAutomatique, c.SelectionAutomatique) << c.Nom;
    EXPECT_EQ(l.Valeurs().Extraction, c.Extraction) << c.Nom;
    EXPECT_EQ(l.Valeurs().ExtractionAutomatique, !c.ContenuExtraction) << c.Nom;
    EXPECT_TRUE(l.Valeurs().SelectionGrisee) << c.Nom;
  }
}

TEST(LibellesListeSelec, LesFournisseursDeLEcranEtLeCompteDesCoches) {
  TLibellesListeSelec l;
  EXPECT_FALSE(l.NoterNombreCoches(4, false));  // automatic: the panel's own
  l.FournisseurZoneLibre = [] { return u"libre"_s; };
  l.FournisseurHintExtraction = [] { return u"aide"_s; };
  int LAppels = 0;
  l.FournisseurLibelleSelection = [&] { return u"appel " + String(1, char16_t(u'0' + ++LAppels)); };
  l.Calculer(nullptr, {}, false);
  EXPECT_EQ(l.Valeurs().ZoneLibre, u"libre");
  EXPECT_EQ(l.Valeurs().HintExtraction, u"aide");
  EXPECT_EQ(l.Valeurs().Selection, u"appel 1");
  l.Calculer(nullptr, {}, false);
  EXPECT_EQ(l.Valeurs().Selection, u"appel 2");  // asked at each refresh
  EXPECT_TRUE(l.NoterNombreCoches(1498, true));
  EXPECT_EQ(l.Valeurs().Selection, EntierAvecSeparateurMilliers(1498));
  EXPECT_TRUE(l.Valeurs().SelectionGrisee);
  // Another content: automatic again; the screen's own suppliers of the hint and the free zone stay.
  l.Reinitialiser();
  EXPECT_TRUE(l.Valeurs().SelectionAutomatique);
  EXPECT_FALSE(l.FournisseurLibelleSelection);
  EXPECT_TRUE(static_cast<bool>(l.FournisseurZoneLibre));
}

}  // namespace
