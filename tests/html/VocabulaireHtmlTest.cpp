// The name tables keep their order (positions are the values the nodes switch on),
// and the small link and border rules.
#include "html/VocabulaireHtml.h"

#include <gtest/gtest.h>

namespace {

using namespace vocabulaire_html;

// Each table must list its names in the order of its enum, since a position is cast straight to an
// enumerator. An entry added to or removed from only one of them, ahead of a name sampled here,
// shifts that name and fails the test.
TEST(VocabulaireHtml, PositionsDesTables) {
  EXPECT_EQ(PositionDans(CBalisesBloc, u"caption"), static_cast<int>(hbCaption));
  EXPECT_EQ(PositionDans(CBalisesBloc, u"fieldset"), static_cast<int>(hbFieldSet));
  EXPECT_EQ(PositionDans(CBalisesEnLigne, u"txt"), static_cast<int>(hiText));
  EXPECT_EQ(PositionDans(CBalisesEnLigne, u"tessfont"), static_cast<int>(hiTessFont));
  // Matching is case-sensitive, and an absent name gives -1, so a result has to be checked before
  // it serves as an index.
  EXPECT_EQ(PositionDans(CBalisesEnLigne, u"TXT"), -1);
  EXPECT_EQ(PositionDans(CAttributs, u"tag"), static_cast<int>(attTag));
  EXPECT_EQ(PositionDans(CAttributs, u"resourceid"), static_cast<int>(attResourceId));
  EXPECT_EQ(PositionDans(CProprietesCss, u"white-space"), static_cast<int>(cssWhiteSpace));
  EXPECT_EQ(PositionDans(CProprietesCss, u"list-style-type"), static_cast<int>(cssListStyleType));
  EXPECT_EQ(PositionDans(CTypesInput, u"toggleswitch"), static_cast<int>(iaToggleSwitch));
  EXPECT_EQ(PositionDans(CTypesUl, u""), static_cast<int>(TypeUlAttribute::ulNone));
  EXPECT_EQ(PositionDans(CTypesOl, u"I"), static_cast<int>(TypeOlAttribute::RomanUpper));
  EXPECT_EQ(PositionDans(CAlignementsV, u"middle"), -1);
  EXPECT_EQ(PositionDans(CUnites, u"%"), static_cast<int>(puPerCent));
  EXPECT_EQ(CSourcesImage[isEmf], u"data:image/x-emf;base64,");
  // The style and pen tables run in parallel: the position of the style name in the first picks
  // the pen in the second, so both must be reordered together.
  EXPECT_EQ(CStylosBordure[static_cast<size_t>(PositionDans(CStylesBordure, u"dotted"))], psDot);
  EXPECT_EQ(CStylosBordure[static_cast<size_t>(PositionDans(CStylesBordure, u"outset"))], psSolid);
  EXPECT_EQ(CStylosBordure[static_cast<size_t>(PositionDans(CStylesBordure, u"hidden"))], psClear);
}

TEST(VocabulaireHtml, LiensEtBordures) {
  EXPECT_EQ(TypeUrlDepuisClasse(u"over"), utRollOver);
  EXPECT_EQ(TypeUrlDepuisClasse(u"default"), utDefault);
  // A class that doesn't match exactly falls back to the default type.
  EXPECT_EQ(TypeUrlDepuisClasse(u"OVER"), utDefault);
  TFontStyles LStyles{fsBold, fsUnderline};
  TColor LCouleur = clRed;
  // Both arguments are changed in place: the underline goes, bold stays and red is replaced.
  AppliquerStyleLien(utRollOver, LStyles, LCouleur);
  EXPECT_EQ(LStyles, (TFontStyles{fsBold}));
  EXPECT_EQ(LCouleur, 0xD25214);
  // Starts from the set left by the rollover call, so the underline has to be added back, not
  // merely kept.
  AppliquerStyleLien(utDefault, LStyles, LCouleur);
  EXPECT_EQ(LStyles, (TFontStyles{fsBold, fsUnderline}));

  const TBorderColors LCouleurs{clRed, clRed, clRed, clRed};
  const TBorderStyles LStylos{psSolid, psSolid, psSolid, psSolid};
  EXPECT_TRUE(BorduresIdentiques({1, 1, 1, 1}, LCouleurs, LStylos));
  // Each failing case alters a single side of one property: a width, then a colour, then a pen.
  EXPECT_FALSE(BorduresIdentiques({1, 1, 2, 1}, LCouleurs, LStylos));
  EXPECT_FALSE(BorduresIdentiques({1, 1, 1, 1}, {clRed, clRed, clRed, clBlue}, LStylos));
  EXPECT_FALSE(BorduresIdentiques({1, 1, 1, 1}, LCouleurs, {psSolid, psDot, psSolid, psSolid}));
  EXPECT_TRUE(BorduresNulles({0, 0, 0, 0}));
  EXPECT_FALSE(BorduresNulles({0, 0, 2, 0}));

  EXPECT_EQ(AlignementVDepuisGlyphe(taAlignBottom), vaAlignBottom);
  EXPECT_EQ(AlignementVDepuisGlyphe(taVerticalCenter), vaAlignCenter);
  EXPECT_EQ(AlignementVDepuisGlyphe(taAlignTop), vaAlignTop);
  // Inherit becomes top, so converting there and back yields vaAlignTop, not vaInherit.
  EXPECT_EQ(AlignementGlypheDepuisV(vaInherit), taAlignTop);
  EXPECT_EQ(AlignementGlypheDepuisV(vaAlignCenter), taVerticalCenter);
  EXPECT_EQ(AlignementGlypheDepuisV(vaAlignBottom), taAlignBottom);
}

}  // namespace
