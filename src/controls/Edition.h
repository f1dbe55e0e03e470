// The library's single-line edit (TKVCustomEdit, published as TKVEdit) over
// the VCL's edit of EditionBase.h:
// - a fixed height, 20 pixels at 96 DPI scaled to the control's DPI, whatever
//   height is asked; bold Arial 8 in the skin's text colour; the background of
//   its state (read-only or not), read at every paint;
// - a grey italic placeholder (TexteVide) while the text is empty;
// - an information tip (TInfoTipWindow) right of the edit that tells why input
//   was refused; it goes after 5 seconds, when the edit moves or hides, when the
//   edit loses the focus, or with an empty message;
// - a zone at the right end of the edit, a button inside the edit's frame that
//   shows glyph-font characters or a small picture, with press and release
//   events; a press ends when the button is released, when the mouse moves
//   further than the double-click distance from where it was pressed, or after
//   5 seconds;
// - a focus frame in CouleurCadre;
// - the Enter protocol: OnModalResult may turn the Enter key's mrOk into
//   mrNone, which stops the key; with mrOk the edit's OnExit runs before the
//   key goes on (a dialog's default button);
// - triple-click selection (Qt's line edit selects the whole text);
// - the messages of a read-only edit and of a paste cut by the maximum length.
//
// The tip's and the zone's timer ticks every 100 ms on a control timer
// (MinuterieControle.h), so tests move it by hand.
#pragma once

#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>

#include "base/ChaineRessource.h"
#include "controls/EditionBase.h"
#include "controls/ResultatModal.h"

class TGraphic;
class TMinuterieControle;
class TKVCustomEdit;

inline constexpr TChaineRessource SEditionLectureSeule{u"Ce champ ne peut pas être modifié"};
inline constexpr TChaineRessource SEditionCollageLimite{
    u"Le nombre de caractères étant limité, seuls les %d premiers ont été pris en compte"};

using TModalResultProc = std::function<void(TComponent* ASender, TModalResult& AResultat)>;
using TZoneButtonEvent = std::function<void(TComponent* ASender, int32_t X, int32_t Y)>;

// The edits' height: 20 pixels at 96 DPI scaled to the control's DPI (truncated).
int32_t HauteurEditionDPI(const TControl* AControle);

// The tip of an edit: plain text on white, at most 250 pixels wide (scaled).
class TInfoTipWindow : public QWidget {
 public:
  explicit TInfoTipWindow(TKVCustomEdit* AEdition);
  // Shows the text with its top-left corner at the screen position, kept within the monitor bounds.
  void DisplayHint(StringView ATexte, const QRect& AMoniteur, QPoint APosition);
  const String& Texte() const { return FTexte; }
  TKVCustomEdit* Edition() const { return FEdition; }

 protected:
  void paintEvent(QPaintEvent* AEvenement) override;

 private:
  TKVCustomEdit* FEdition;
  String FTexte;
  TRect FRectTexte;
};

class TKVCustomEdit : public TCustomEdit {
 public:
  explicit TKVCustomEdit(TComponent* AOwner);
  ~TKVCustomEdit() override;

  void SetBounds(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight) override;
  void SetReadOnly(bool AValeur) override;
  void ChangeScale(int32_t M, int32_t D) override;

  const String& GetTexteVide() const { return FTexteVide; }
  void SetTexteVide(StringView ATexte);
  TColor GetCouleurCadre() const { return FCouleurCadre; }
  void SetCouleurCadre(TColor ACouleur);
  bool GetBordure() const { return FBordure; }
  void SetBordure(bool AValeur);

  // The zone: glyph-font characters in a colour (clNone: the text colour), or a
  // picture the edit owns.
  void SetZoneTexte(StringView ACaracteres, TColor ACouleur);
  void SetZoneGraphique(std::unique_ptr<TGraphic> AGraphique);
  // The picture, kept by the edit, after it changed (the numeric edit's unit).
  void ZoneGraphiqueModifiee();
  void SupprimerZone();
  const String& GetZoneTexte() const { return FZoneTexte; }
  TColor GetZoneCouleur() const { return FZoneCouleur; }
  TGraphic* GetZoneGraphique() const { return FZoneGraphique.get(); }
  bool AvecZone() const;
  // The zone's rectangle in the edit (empty without a zone).
  TRect RectZone() const;
  TRect RectLigne() const override;
  // The button inside the zone (tests).
  QWidget* BoutonZone() const;
  bool BoutonZoneEnfonce() const { return (FEtat & CBitBouton) != 0; }

  // Shows the message in the tip, or hides the tip for an empty one.
  virtual void AfficherInfo(StringView AMessage);
  bool InfoAffichee() const { return (FEtat & CBitInfo) != 0; }
  // The tip while it shows (nil otherwise).
  TInfoTipWindow* FenetreInfo() const { return FInfo.get(); }
  bool EnSaisie() const { return FEnSaisie; }
  // Once: read-only, without border, on the skin background, moved 3 pixels down.
  void AfficherCommeLibelle();
  bool GetAffichageLibelle() const { return FAffichageLibelle; }

  TModalResultProc OnModalResult;
  TZoneButtonEvent OnButtonDown;
  TZoneButtonEvent OnButtonUp;
  // Called when the edit loses the focus (the window's focus, not only the form's).
  TNotifyEvent OnPerteFocus;

  // The zone button pressed and released (the deferred messages of the zone).
  void EnfoncerBouton(QPoint APoint);
  void RelacherBouton();

 protected:
  virtual void BoutonEnfonce();
  virtual void BoutonRelache();
  // Whether the zone's content is drawn.
  virtual bool ZoneActive();
  // Enter validated with mrOk: the edit's OnExit runs before the key goes on.
  virtual void SortieParEntree();
  void KeyDown(uint16_t& AKey, TShiftState AShift) override;
  void KeyPress(char16_t& AKey) override;
  void KeyUp(uint16_t& AKey, TShiftState AShift) override;
  void DoEnter() override;
  void DoExit() override;
  void ApresPeintureLigne() override;
  void CreateWnd() override;
  void Paint() override;
  void Resize() override;
  void moveEvent(QMoveEvent* AEvenement) override;
  void hideEvent(QHideEvent* AEvenement) override;
  // The inset of the frame: 2 with a border, else 0.
  int32_t Retrait() const { return FBordure ? 2 : 0; }
  // Where the tip goes, in screen coordinates (the mask edit places it its own way).
  virtual QPoint PositionInfo(StringView AMessage);
  // The key messages of KeyPress: read-only, a paste cut by the maximum length.
  virtual String MessagesTouche(char16_t AKey);
  void ZoneModifiee();

  static constexpr uint8_t CBitInfo = 1;
  static constexpr uint8_t CBitBouton = 2;

 private:
  class TBouton;
  void ActiverEtat(uint8_t ABit);
  void RelacherEtat(uint8_t ABit);
  void TopMinuterie();

  String FTexteVide;
  TColor FCouleurCadre = clHighlight;
  bool FBordure = true;
  String FZoneTexte;
  TColor FZoneCouleur = clNone;
  std::unique_ptr<TGraphic> FZoneGraphique;
  TBouton* FBouton = nullptr;
  std::unique_ptr<TInfoTipWindow> FInfo;
  QPoint FDecalageInfo;
  QPoint FPointPression;
  uint8_t FEtat = 0;
  std::unique_ptr<TMinuterieControle> FMinuterie;
  int32_t FEcoule = 0;
  bool FEnSaisie = false;
  bool FAffichageLibelle = false;
  bool FDestruction = false;
};

class TKVEdit : public TKVCustomEdit {
 public:
  using TKVCustomEdit::TKVCustomEdit;
};
