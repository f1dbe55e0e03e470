// The title panel: the bar that heads a screen, a group of settings or a
// message box. A strip of fixed height (set by its level) with a caption, an
// optional glyph at the left, up to eight small command buttons at the right,
// and other controls docked into three groups (left, right, centre).
//
// Layout is lazy: setters mark the panel, and the next paint (or Reorganiser)
// lays it out once: the buttons from the right edge, the glyph and the caption
// from the left, then the docked controls, shrunk in proportion when the bar
// is too narrow for their natural widths (the caption then gets no room, and
// shows in full as the panel's hint). Separators hide where they would stand
// first, last or beside another separator.
//
// GUI thread only.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "base/InfoChar.h"
#include "controls/FlatBoutonImage.h"
#include "controls/SkinPanel.h"

class TKVTessFontImage;

enum class TypeTitre : uint8_t {
  TT_Principal,
  TT_Secondaire,
  TT_SecondaireSkin,
  TT_PiedDePage,
  TT_CommandesApplication
};
using enum TypeTitre;

// A button of the bar: a flat image button that remembers whether it showed at the last layout.
class TKVBoutonTitre : public TKVFlatBoutonImage {
 public:
  using TKVFlatBoutonImage::TKVFlatBoutonImage;
  bool DerniereVisibilite = false;
};

// A separator between docked controls: a thin bar in neutral grey 5.
class TTitleSep : public TGraphicControl {
 public:
  using TGraphicControl::TGraphicControl;

 protected:
  void Paint() override;
};

// The number of standard buttons; buttons are numbered 1 to 8.
inline constexpr int32_t CNombreBoutonsTitre = 8;
inline constexpr int32_t CGroupeGauche = 0, CGroupeDroite = 1, CGroupeCentre = 2;

class TKVCustomPanelTitre : public TKVCustomSkinPanel {
 public:
  // One docked control.
  struct TCtrlRef {
    int32_t FCtrlRefSpace = 0;  // the space wanted before it, at 96 DPI
    std::vector<std::unique_ptr<TCtrlRef>>* FCtrlsList = nullptr;
    int32_t FDefaultWidth = 0;
    int32_t FLastWidth = 0;
    bool FLastVisible = false;
    TControl* FCtrl = nullptr;
    bool TitleSep = false;
    // The space before the control, at its DPI (see the layout).
    int32_t CtrlSpace() const;
  };
  using TListeCtrlRef = std::vector<std::unique_ptr<TCtrlRef>>;

  explicit TKVCustomPanelTitre(TComponent* AOwner);
  ~TKVCustomPanelTitre() override;

  TypeTitre GetNiveauTitre() const { return FNiveau; }
  virtual void SetNiveauTitre(TypeTitre ANiveau);
  int32_t HauteurNiveau() const { return FHauteurNiveau; }
  int32_t Espacement() const { return FEspacement; }

  void SetCaption(StringView ACaption) override;
  TFontStyles GetStyleLibelle() const { return FStyleLibelle; }
  void SetStyleLibelle(TFontStyles AStyle);
  TColor GetCouleurLibelle() const { return FCouleurLibelle; }
  void SetCouleurLibelle(TColor ACouleur);
  // The caption's rectangle at the last layout (empty when it got no room).
  const TRect& RectLibelleTitre() const { return FRectLibelle; }
  // The caption is drawn: not empty and not the component's name.
  bool LibelleAffiche() const;

  // The glyph at the left of the caption (made on first use).
  void SetGlyphTitre(const TypeInfoChar& AInfo);
  TKVTessFontImage* ImageGlyphe() const { return FImageGlyphe; }

  // The standard buttons (1 to 8): True makes the button, False frees it.
  bool GetBouton(int32_t ANumero) const { return BoutonStandard(ANumero) != nullptr; }
  void SetBouton(int32_t ANumero, bool AValeur);
  TKVBoutonTitre* BoutonStandard(int32_t ANumero) const;
  void SetHintBouton(int32_t ANumero, StringView ATexte);
  // The standard buttons by name, in their number order.
  bool GetBoutonBasculeCours() const { return GetBouton(1); }
  void SetBoutonBasculeCours(bool AValeur) { SetBouton(1, AValeur); }
  bool GetBoutonPhoto() const { return GetBouton(2); }
  void SetBoutonPhoto(bool AValeur) { SetBouton(2, AValeur); }
  bool GetBoutonContact() const { return GetBouton(3); }
  void SetBoutonContact(bool AValeur) { SetBouton(3, AValeur); }
  bool GetBoutonAssistant() const { return GetBouton(4); }
  void SetBoutonAssistant(bool AValeur) { SetBouton(4, AValeur); }
  bool GetBoutonAide() const { return GetBouton(5); }
  void SetBoutonAide(bool AValeur) { SetBouton(5, AValeur); }
  bool GetBoutonPunaise() const { return GetBouton(6); }
  void SetBoutonPunaise(bool AValeur) { SetBouton(6, AValeur); }
  bool GetBoutonPleinEcran() const { return GetBouton(7); }
  void SetBoutonPleinEcran(bool AValeur) { SetBouton(7, AValeur); }
  bool GetBoutonConfiguration() const { return GetBouton(8); }
  void SetBoutonConfiguration(bool AValeur) { SetBouton(8, AValeur); }
  bool GetAfficherCoursSelection() const { return FAfficherCoursSelection; }
  void SetAfficherCoursSelection(bool AValeur);
  const String& GetIdentifiantAide() const { return FIdentifiantAide; }
  // The key of the help message the help button shows; a key that the help
  // service knows makes the button, titled with that message's title.
  void SetIdentifiantAide(StringView ACle);

  // Docks a control into group 0 (left), 1 (right) or 2 (centre) after ASpace
  // pixels (at 96 DPI): its position in the group, -1 when refused (none,
  // docked already, or no such group).
  int32_t AjouterControle(TControl* AControle, int32_t AGroupe, int32_t ASpace);
  int32_t AjouterSeparateur(int32_t AGroupe);
  bool ContientControle(TControl* AControle) const;
  const TListeCtrlRef& Groupe(int32_t AGroupe) const { return FGroupes[static_cast<size_t>(AGroupe)]; }

  // Lays out now.
  void Reorganiser();
  void MarquerAReorganiser();
  // The width the bar needs (the docked controls at their natural widths with AUtiliserLargeursDefaut).
  int32_t CalculerLargeurMinimale(bool AUtiliserLargeursDefaut);
  // The caption's natural size.
  TSize CalculerTailleLibelle();

  void ChangeScale(int32_t M, int32_t D) override;
  void SetBounds(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight) override;

  TNotifyEvent OnConfigurationClick, OnAideClick, OnContactClick, OnPhotoClick, OnPunaiseClick, OnAssistantClick,
      OnBasculeCoursClick, OnPleinEcranClick, OnCtrlPosUpdated;

 protected:
  virtual void DisposerElements();
  void Paint() override;
  void DessinerCaptionPanneau() override {}
  void DoPostInitSkinData(TKVSkinData* AKVSkinData) override;
  bool DonnerBulle(TPoint APosition, String& ABulle, TypeParametresBulle& AParametres) override;

 private:
  void AppliquerHauteur();
  TColor CouleurSecondaireSkin() const;
  TKVBoutonTitre* CreerBouton(int32_t ANumero);
  void ClicBouton(int32_t ANumero);
  void VisibiliteSeparateurs(TListeCtrlRef& AGroupe);
  bool ChangementDepuisDerniereDisposition() const;
  void PlacerEntree(TCtrlRef& AEntree, int32_t X, int32_t ALargeur);

  TypeTitre FNiveau = TT_Principal;
  TKVTessFontImage* FImageGlyphe = nullptr;
  int32_t FHauteurNiveau = 0;
  int32_t FEspacement = 5;
  TFontStyles FStyleLibelle{fsBold};
  TColor FCouleurLibelle = clWindowText;
  TRect FRectLibelle;
  bool FAReorganiser = true;
  bool FDispose = false;
  std::array<TKVBoutonTitre*, CNombreBoutonsTitre> FBoutons{};
  bool FAfficherCoursSelection = true;
  std::array<TListeCtrlRef, 3> FGroupes;
  String FIdentifiantAide;
  bool FEnDisposition = false;
};

class TKVPanelTitre : public TKVCustomPanelTitre {
 public:
  using TKVCustomPanelTitre::TKVCustomPanelTitre;
};
