// The dialog box of the library: a skinned form that embeds one control (a
// frame, a form, a viewer...) above a bar of standard buttons (BoutonsDialogue.h),
// sizes itself around the control, centres itself on its owner and answers the
// modal result of the button that closed it. Several buttons share a result, so
// BoutonClique() tells which one it was. Message boxes derive from it; other
// code shows a control of its own as a modal dialog through
// TKVBoiteDeDialogueGenerale.
//
// The bar stands at the bottom: its buttons right-aligned, 6 pixels apart, in
// the enumeration's order from left to right ("&Oui" left of "&Non"), and in
// that order for the Tab key. A click closes the box, except KVBInfo whose
// handler runs while the box stays open. Escape closes it with Cancel when
// shown, else "No to all", else No, else Fermer (even when not shown).
#pragma once

#include <array>

#include "controls/BoutonsDialogue.h"
#include "controls/SkinForm.h"

class TKVButton;
class TKVSkinPanel;

class TKVCustomBoiteDeDialogue : public TKVSkinForm {
 public:
  // The control is the caller's; it is a child of the box while embedded.
  TKVCustomBoiteDeDialogue(TComponent* AOwner, TKVBDBoutons ABoutons, StringView ATitre, TControl* AControle);
  void AfterConstruction() override;

  // Sizes the box around the control (with AvecMinimum, at least 450 × 80 at 96 DPI).
  void AjusterTaille(bool AvecMinimum);
  // Gives the control a fixed size (its content no longer sets it).
  void DefinirTailleControle(int32_t ALargeur, int32_t AHauteur);
  // Rebuilds the bar with these buttons (KVBAucun ignored); an empty set hides it.
  void SetBoutons(TKVBDBoutons ABoutons);
  TKVBDBoutons GetBoutons() const { return FBoutons; }
  // The handler a button runs when clicked (before the box closes); ignored for KVBAucun.
  void SetOnClicBouton(TKVBDBouton ABouton, TNotifyEvent AEvenement);
  // Focuses the button (or the bar when it is not shown); false when it cannot take the focus.
  bool DonnerFocusBouton(TKVBDBouton ABouton);
  // Shows the box modally, centred on its owner when that is a form, and
  // answers the result of the button that closed it (0 when none did, or when
  // the box was freed while it waited).
  TModalResult ShowModal();
  // Shows the box (modally here; message boxes may free themselves, ALiberer).
  virtual TModalResult Afficher(bool ALiberer);
  virtual void SetTitre(StringView ATitre);

  // The button that closed the box (KVBAucun until one did).
  TKVBDBouton BoutonClique() const { return FBoutonClique; }
  // The created button of a value, nil when it is not shown.
  TKVButton* Bouton(TKVBDBouton ABouton) const { return FBoutonsCrees[Indice(ABouton)]; }
  TKVSkinPanel* BarreBoutons() const { return FBarreBoutons; }
  TControl* Controle() const { return FControle; }
  TSize TailleControle() const { return FTaille; }
  bool LargeurAutomatique() const { return FLargeurAutomatique; }
  // The spacing message boxes use as border width; follows the DPI.
  int32_t Espacement() const { return FEspacement; }
  void SetEspacement(int32_t AValeur) { FEspacement = AValeur; }

  // The first dialog box that encloses a control (walking up its parents), nil when none.
  static TKVCustomBoiteDeDialogue* BoiteDeDialogueDe(TControl* AControle);

  void ChangeScale(int32_t M, int32_t D) override;

 protected:
  // Called during creation before the title is set (message boxes make their title panel).
  virtual void CreerEntete() {}
  // The height above the control (message boxes: their title panel's).
  virtual int32_t HauteurEntete() { return 0; }
  void ApresCreation() override;
  void AvantAffichage() override;
  void keyPressEvent(QKeyEvent* AEvenement) override;
  void keyReleaseEvent(QKeyEvent* AEvenement) override;

 private:
  static size_t Indice(TKVBDBouton ABouton) { return static_cast<size_t>(ABouton); }
  void CreerBoutons();
  void PlacerBoutons();
  void CalculerLargeurMinimale();
  void ClicBouton(TComponent* ASender);
  void Echappement();

  TControl* FControle;
  TKVBDBoutons FBoutons;
  TKVSkinPanel* FBarreBoutons = nullptr;
  std::array<TKVButton*, CNombreBoutonsDialogue> FBoutonsCrees{};
  std::array<int32_t, CNombreBoutonsDialogue> FLargeurs{};
  std::array<TNotifyEvent, CNombreBoutonsDialogue> FClics{};
  std::array<bool, CNombreBoutonsDialogue> FActifs{};
  std::array<String, CNombreBoutonsDialogue> FCaptions;
  TSize FTaille;
  bool FLargeurAutomatique = true;
  TKVBDBouton FBoutonClique = KVBAucun;
  int32_t FEspacement = 3;
  TKVBDBoutons FBoutonsInitiaux;
  String FTitreInitial;
};

// The dialog box other code uses to show a control of its own.
class TKVBoiteDeDialogueGenerale : public TKVCustomBoiteDeDialogue {
 public:
  using TKVCustomBoiteDeDialogue::TKVCustomBoiteDeDialogue;

 protected:
  // Without a border, a one-pixel frame in the skin frame colour.
  void Paint() override;
};
