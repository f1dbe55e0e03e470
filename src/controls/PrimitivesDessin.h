// Windowless primitives: buttons, images and clickable zones that a host
// control (a list, a rich editor) draws inside its own client area, hundreds at
// a time, without a window each. A primitive knows its position (in the host's
// coordinates), size, caption, hint, enabled and visible flags, hot and pressed
// states; it paints on the canvas its host hands it and answers the mouse
// calls the host forwards to the one under the cursor.
//
// Model. The host owns its primitives (counted: TRef<TDrawControl>), paints
// them from its paint (DessinerDansHote) and forwards MouseDown, MouseMove,
// MouseUp and Click; it asks GetHintEn and GetCursorEn for its hint and cursor.
// A primitive that must show a change outside the host's paint (hot on a mouse
// move, pressed on a press) paints at once when its canvas is bound to a
// painter, else asks its host to repaint its rectangle: Qt paints widgets only
// in their paint event, where the host then draws it with its current state.
//
//   TRef<TDrawButton> B = NouveauRef<TDrawButton>(this, &Canvas(), &Canvas(), false, CurseurClic);
//   B->SetCaption(u"Ajouter");
//   B->SetBoundsRect(TRect(4, 4, 84, 24));
//   B->SetVisible(true);
//   B->OnClick = [](TDrawControl*) { ... };
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "base/InfoChar.h"
#include "base/ObjetInterfacable.h"
#include "base/TypesDessin.h"
#include "controls/ActionCommande.h"
#include "controls/Curseurs.h"
#include "drawing/Controles.h"
#include "drawing/ImagePng.h"

class TDrawControl;

using TEvenementPrimitive = std::function<void(TDrawControl* ASender)>;
using TPermissionPrimitive = std::function<bool(TDrawControl* ASender)>;
using TFacteurZoomPrimitive = std::function<double(TDrawControl* ASender)>;
using TPolicePrimitive = std::function<void(TDrawControl* ASender, TCanvas& ACanvas)>;

// The operations every primitive answers (a counted object).
class TAbstractDrawControl : public TImplemente<TObjetInterfacable, IActionCmd> {
 public:
  using TImplemente::TImplemente;
  virtual TPoint GetPosition() = 0;
  virtual const String& GetIdentifiant() = 0;
  virtual const String& GetCaption() = 0;
  virtual const String& GetHint() = 0;
  virtual bool GetEnabled() = 0;
  virtual bool GetVisible() = 0;
  virtual int32_t GetValeurHote1() = 0;
  virtual intptr_t GetDonneeHote() = 0;
  virtual int32_t GetValeurHote2() = 0;
  virtual int32_t GetWidth() = 0;
  virtual int32_t GetHeight() = 0;
  virtual TRect GetBoundsRect() = 0;
  virtual uint8_t GetMarqueur() = 0;
  virtual void SetMarqueur(uint8_t AValeur) = 0;
  virtual void SetPosition(TPoint APosition) = 0;
  virtual void SetCaption(StringView ACaption) = 0;
  virtual void SetHint(StringView AHint) = 0;
  virtual void SetEnabled(bool AValeur) = 0;
  virtual void SetVisible(bool AValeur) = 0;
  virtual void SetWidth(int32_t AValeur) = 0;
  virtual void SetHeight(int32_t AValeur) = 0;
  virtual void SetBoundsRect(const TRect& R) = 0;
};

class TDrawControl : public TAbstractDrawControl {
 public:
  // The host, its paint canvas and a direct canvas (either may be nil), the
  // direct mode (always draw on the direct canvas) and the cursor over the
  // primitive (the hosts give the click cursor).
  TDrawControl(TWinControl* AHote, TCanvas* ACanvasDessin, TCanvas* ACanvasDirect, bool AModeDirect, TCursor ACurseur);

  TPoint GetPosition() override { return FPosition; }
  const String& GetIdentifiant() override { return FIdentifiant; }
  void SetIdentifiant(StringView AValeur) { FIdentifiant = AValeur; }
  const String& GetCaption() override { return FCaption; }
  const String& GetHint() override { return FHint; }
  bool GetEnabled() override { return FEnabled; }
  bool GetVisible() override { return FVisible; }
  int32_t GetValeurHote1() override { return FValeurHote1; }
  intptr_t GetDonneeHote() override { return FDonneeHote; }
  int32_t GetValeurHote2() override { return FValeurHote2; }
  void SetValeursHote(int32_t AValeur1, intptr_t ADonnee, int32_t AValeur2);
  int32_t GetWidth() override { return FWidth; }
  int32_t GetHeight() override { return FHeight; }
  TRect GetBoundsRect() override;
  uint8_t GetMarqueur() override { return FMarqueur; }
  void SetMarqueur(uint8_t AValeur) override { FMarqueur = AValeur; }
  void SetPosition(TPoint APosition) override;
  void SetCaption(StringView ACaption) override;
  void SetHint(StringView AHint) override { FHint = AHint; }
  void SetEnabled(bool AValeur) override;
  void SetVisible(bool AValeur) override;
  void SetWidth(int32_t AValeur) override { FWidth = AValeur; }
  void SetHeight(int32_t AValeur) override { FHeight = AValeur; }
  void SetBoundsRect(const TRect& R) override;

  virtual TCursor GetCursor();
  virtual TColor GetCouleurFond();
  virtual void Paint() = 0;
  virtual void DessinerFond();
  virtual void Dessiner();
  virtual void InitialiserApresCreation() {}
  virtual void MouseDown(int32_t X, int32_t Y);
  virtual void MouseMove(int32_t X, int32_t Y);
  // Whether the primitive was pressed.
  virtual bool MouseUp(int32_t X, int32_t Y);
  virtual String GetHintEn(int32_t X, int32_t Y);
  virtual TCursor GetCursorEn(int32_t X, int32_t Y);
  virtual void Click();

  void SetCanvas(TCanvas* ACanvasDessin, TCanvas* ACanvasDirect);
  TCanvas* GetCanvasDessin();
  bool EstCanvas(const TCanvas* ACanvas) const { return ACanvas == FCanvasDessin; }
  bool ContientPoint(TPoint P);
  void SetSurvole(bool ASurvole, TPoint APoint);
  bool EstSurvole() const { return FSurvole; }
  bool EstPresse() const { return FPresse; }
  bool CommandeEnCours() const { return FCommandeEnCours; }
  void DessinerA(TPoint APoint, bool ASurvole);
  void SetDecalage(TPoint ADecalage) { FDecalage = ADecalage; }
  TPoint PositionHote() const { return TPoint{FPosition.X + FDecalage.X, FPosition.Y + FDecalage.Y}; }
  void SetCouleurs(const TCtrlColors& ACouleurs);
  void PreparerCanvas();
  TColor CouleurTexte(bool AActif) const;
  int32_t Zoom(int32_t n);
  // The text extent of "0" measured at creation.
  TSize TailleCaractere() const { return FTailleCar; }
  TWinControl* Hote() const { return FHote; }
  // Called by the host's paint: the calm painting, then the hot one over it
  // while the mouse is over the primitive (what direct painting leaves on screen).
  void DessinerDansHote();

  // IActionCmd.
  void SetCmdEnabled(bool AValeur) override { SetEnabled(AValeur); }
  void SetCmdVisible(bool AValeur) override { SetVisible(AValeur); }
  void SetCmdOnClick(TEvenementCmd AEvenement) override;
  void SetCmdHint(StringView AHint) override { SetHint(AHint); }
  void SetCmdShowHint(bool) override {}
  void SetCmdOnDestruction(TEvenementCmd AEvenement) override;
  void DebutExecutionCmd() override;
  void FinExecutionCmd() override;
  TRect GetCmdRectEcran() override;
  TPoint GetCmdPointSous() override;

  TEvenementPrimitive OnClick;
  TPermissionPrimitive OnPeutDessiner;
  TPermissionPrimitive OnPeutDeplacer;
  TEvenementPrimitive OnApresDessin;
  TFacteurZoomPrimitive OnFacteurZoom;
  TPolicePrimitive OnPolice;
  TEvenementPrimitive OnDestruction;

  void AfterConstruction() override;
  void BeforeDestruction() override;

 protected:
  // The canvas to paint on now: bound to a painter, else nil after asking the host to repaint.
  TCanvas* CanvasPourPeindre();
  void Relacher();
  TColor CouleurPolice() const { return FCouleurPolice; }
  TColor CouleurPinceau() const { return FCouleurPinceau; }
  bool PinceauImpose() const { return FPinceauImpose; }
  TPoint DernierPoint() const { return FPointSouris; }
  TPoint PointBas() const { return FPointBas; }
  void SetPresse(bool AValeur) { FPresse = AValeur; }
  bool EnDessinHote() const { return FEnDessinHote; }

 private:
  TWinControl* FHote;
  TCanvas* FCanvasDessin;
  TCanvas* FCanvasDirect;
  bool FSurvole = false;
  bool FModeDirect;
  TPoint FPosition;
  TPoint FDecalage;
  uint8_t FMarqueur = 0;
  TSize FTailleCar;
  TPoint FPointSouris{-1, -1};
  String FCaption;
  String FIdentifiant;
  String FHint;
  bool FEnabled = true;
  bool FVisible = false;
  int32_t FWidth = 0;
  int32_t FHeight = 0;
  TCursor FCurseur;
  bool FPresse = false;
  TPoint FPointBas{-1, -1};
  bool FCommandeEnCours = false;
  TColor FCouleurPolice = clNone;
  TColor FCouleurPinceau = clNone;
  TColor FCouleurCrayon = clNone;
  bool FPinceauImpose = false;
  int32_t FValeurHote1 = 0;
  intptr_t FDonneeHote = 0;
  int32_t FValeurHote2 = 0;
  bool FEnDessinHote = false;
};

// A primitive with a picture: a PNG or glyph-font characters.
class TDrawPictoClass : public TDrawControl {
 public:
  using TDrawControl::TDrawControl;
  void SetTailleImage(int32_t AHauteur, int32_t ALargeur);
  void SetCaractereGlyphe(TypeCodeChar ACode, int32_t AHauteur, int32_t ALargeur);
  void AffecterInfosCaracteres(const TypeInfoChar& ANormal, const TypeInfoChar& AAlternatif);
  // A missing resource gives the 16-pixel error picture.
  void ChargerImageRessource(StringView ANom);
  TKVPngImage* Image() const { return FPng.get(); }
  const TypeInfoChar& InfoNormal() const { return FInfoNormal; }
  const TypeInfoChar& InfoAlternatif() const { return FInfoAlternatif; }

 protected:
  std::unique_ptr<TKVPngImage> FPng;
  TypeInfoChar FInfoNormal;
  TypeInfoChar FInfoAlternatif;
};

class TDrawImage : public TDrawPictoClass {
 public:
  using TDrawPictoClass::TDrawPictoClass;
  int32_t GetWidth() override;
  int32_t GetHeight() override;
  void Paint() override;
};

class TDrawButton : public TDrawPictoClass {
 public:
  using TDrawPictoClass::TDrawPictoClass;
  void SetCaption(StringView ACaption) override;
  int32_t GetWidth() override;
  int32_t GetHeight() override;
  EnumFBITypeImage Etat();
  void Paint() override;
  void Click() override;
  // Shows PopupMenu at the point (descendants; nothing here).
  virtual void AfficherMenu(int32_t X, int32_t Y);
  // Where the last painting put the caption (empty without caption).
  const TRect& RectTexte() const { return FRectTexte; }

  bool Enfonce = false;
  bool Encadre = false;
  TComponent* PopupMenu = nullptr;
  int32_t Espacement = 2;
  int32_t ImageAvantTexte = 1;
  bool TroisPoints = false;

 private:
  TGraphicsEtats FEtats;
  TRect FRectTexte;
};

// An invisible clickable zone.
class TTransparentZoneClick : public TDrawControl {
 public:
  using TDrawControl::TDrawControl;
  void Paint() override {}
  void Dessiner() override {}
  // Visible, with these bounds, in one call.
  void Placer(const TRect& R);
};
