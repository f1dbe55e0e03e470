// The colour dialog: TKVColorDialog asks for a colour in a skinned form of its
// own (TKVPickColorDialog) laid out like the classic colour pickers: a
// honeycomb of 61 basic colours, 16 custom colours and, once opened fully, a
// hue and saturation map, a lightness strip with its arrow and fields for hue,
// saturation, lightness (0..240, CouleursTSL.h), red, green and blue.
//
// Custom colours travel as lines "ColorA=000000FF" … "ColorP=…" (the colour
// as $00BBGGRR in eight upper-case hexadecimal digits); after OK the list holds
// the 16 panels' colours, white ones included.
#pragma once

#include <QImage>
#include <array>
#include <cstdint>
#include <vector>

#include "base/ChaineRessource.h"
#include "base/SetOf.h"
#include "controls/SkinForm.h"
#include "drawing/CouleursTSL.h"

class TKVButton;
class TKVNumericEdit;
class TKVLabel;
class TKVCustomSkinPanel;
class TPastilleCouleur;
class TImageCouleur;

inline constexpr TChaineRessource SChoixCouleur{u"Choix de couleur"};
inline constexpr TChaineRessource SCouleurAncienne{u"Ancienne"};
inline constexpr TChaineRessource SCouleurNouvelle{u"Nouvelle"};
inline constexpr TChaineRessource SCouleurTeinte{u"Teinte"};
inline constexpr TChaineRessource SCouleurSaturation{u"Saturation"};
inline constexpr TChaineRessource SCouleurLuminance{u"Luminance"};
inline constexpr TChaineRessource SCouleurRouge{u"Rouge"};
inline constexpr TChaineRessource SCouleurVert{u"Vert"};
inline constexpr TChaineRessource SCouleurBleu{u"Bleu"};
inline constexpr TChaineRessource SCouleursPersonnalisees{u"Couleurs personnalisées"};
inline constexpr TChaineRessource SCouleurOK{u"OK"};
inline constexpr TChaineRessource SCouleurAnnuler{u"Annuler"};
inline constexpr TChaineRessource SDefinirCouleursPerso{u"Définir les couleurs personnalisées >>"};
inline constexpr TChaineRessource SAjouterCouleursPerso{u"Ajouter aux couleurs personnalisées"};
inline constexpr TChaineRessource SCouleurAide{u"Aide"};

enum class TColorDialogOption : uint8_t { cdFullOpen, cdPreventFullOpen, cdShowHelp, cdSolidColor, cdAnyColor };
using enum TColorDialogOption;
ORVIK_BORNES_ENSEMBLE(TColorDialogOption, TColorDialogOption::cdFullOpen, TColorDialogOption::cdAnyColor)
using TColorDialogOptions = TypeSetOf<TColorDialogOption>;

// The 61 colours of the honeycomb, row by row from the top (rows of 5 to 9 cells).
extern const std::array<TColor, 61> CCouleursAlveoles;

// A honeycomb cell: its octagon in the honeycomb's bitmap coordinates and its colour.
struct TPolygon {
  std::vector<TPoint> FPoints;
  TColor FColor = clNone;
};

class TKVPickColorDialog : public TKVSkinForm {
 public:
  explicit TKVPickColorDialog(TComponent* AOwner);
  ~TKVPickColorDialog() override;

  void SetCouleurDepart(TColor ACouleur);
  TColor NouvelleCouleur() const;
  TColor AncienneCouleur() const;
  // A honeycomb cell, in table order.
  const TPolygon& Alveole(size_t AIndice) const { return FAlveoles.at(AIndice); }
  // The first cell of the colour of the red, green and blue fields (-1 for none).
  int32_t AlveoleMarquee() const;
  // The custom colours' panels, in order.
  TColor CouleurPerso(size_t AIndice) const;
  void SetCouleurPerso(size_t AIndice, TColor ACouleur);
  bool PersoMarquee(size_t AIndice) const;
  const TypeCouleurTSL& TSL() const;

  // The form's controls, each named as here (the developer tools show the names).
  TControl* ImgPolygon() const;
  TControl* ImgMireHSL() const;
  TControl* PanelDegradeL() const;
  TControl* PanelArrow() const;
  // The old and new colours' swatches in their lowered panel.
  TKVCustomSkinPanel* PanelColor() const { return FPanelColor; }
  TControl* LblOldClr() const;
  TControl* LblNewClr() const;
  TKVNumericEdit* Champ(size_t AIndice) const { return FChamps[AIndice]; }  // H, S, L, R, G, B
  // PnlClr1 … PnlClr16 for 0 … 15.
  TControl* PnlClr(size_t AIndice) const;
  TKVLabel* LblPerso() const { return FLblPerso; }
  TKVButton* BtnOK() const { return FBtnOK; }
  TKVButton* BtnCancel() const { return FBtnCancel; }
  TKVButton* BtnOpenPerso() const { return FBtnOpenPerso; }
  TKVButton* BtnAddPerso() const { return FBtnAddPerso; }
  TKVButton* BtnHelp() const { return FBtnHelp; }
  TKVCustomSkinPanel* PanelPerso() const { return FPanelPerso; }

  // Picking: at a point of the honeycomb or the map (bitmap coordinates), at a
  // height of the lightness arrow's panel.
  void ChoisirDansAlveoles(TPoint APoint);
  void ChoisirDansMire(TPoint APoint);
  void ChoisirLuminosite(int32_t Y);
  void ClicPerso(size_t AIndice);
  void AjouterPerso();
  void OuvrirPerso();

 private:
  void CreerControles();
  void DessinerAlveoles();
  void SetNouvelleCouleur(TColor ACouleur);
  // The six fields from the current hue, lightness and saturation (or the red,
  // green and blue fields from the exact colour), without their change handling.
  void RemplirChamps(bool AAvecRVB, TColor ACouleur);
  void Redessiner();
  void ChampTSLModifie();
  void ChampRVBModifie();

  std::vector<TPolygon> FAlveoles;
  QImage FAlveolesPropres;
  QImage FMirePropre;
  QImage FBandeL;
  TypeCouleurTSL FTSL;
  TImageCouleur* FImgPolygon;
  TImageCouleur* FImgMireHSL;
  TImageCouleur* FPanelDegradeL;
  TImageCouleur* FPanelArrow;
  TKVCustomSkinPanel* FPanelColor;
  TPastilleCouleur* FLblOldClr;
  TPastilleCouleur* FLblNewClr;
  std::array<TKVNumericEdit*, 6> FChamps{};
  std::array<TPastilleCouleur*, 16> FPnlClr{};
  TKVCustomSkinPanel* FPanelPerso;
  TKVLabel* FLblPerso;
  TKVButton* FBtnOK;
  TKVButton* FBtnCancel;
  TKVButton* FBtnOpenPerso;
  TKVButton* FBtnAddPerso;
  TKVButton* FBtnHelp;
  bool FRemplissage = false;
};

// The non-visual component that shows the form once per Execute.
class TKVColorDialog : public TComponent {
 public:
  explicit TKVColorDialog(TComponent* AOwner = nullptr) : TComponent(AOwner) {}

  TColor GetColor() const { return FColor; }
  void SetColor(TColor ACouleur) { FColor = ACouleur; }
  TColorDialogOptions Options;
  const std::vector<String>& GetCustomColors() const { return FCustomColors; }
  void SetCustomColors(const std::vector<String>& ALignes) { FCustomColors = ALignes; }
  // Shows the form modally; true when the user chose OK (Color and CustomColors then updated).
  // A custom-colour line whose value is no hexadecimal number raises EConvertError.
  bool Execute();

  // Called with the form once it is prepared, before it shows (tests drive it from there).
  std::function<void(TKVPickColorDialog*)> OnPreparation;

 private:
  TColor FColor = 0x0000FF;
  std::vector<String> FCustomColors;
};
