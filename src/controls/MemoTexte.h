// The multi-line text input of the program, as the libraries below the
// spell-checking edit see it: a control holding a plain-text edit, with its
// text, maximum length and key-down event. The spell-checking edit derives
// from it; the graphical application installs it at start-up through
// DefinirFabriqueMemoTexte, so that CreerMemoTexte (the memo dialog, the
// assistance question form) gets the spell-checking edit, and a plain one
// before that (tests of the lower libraries, headless tools).
//
// The inner QTextEdit fills RectTexte(); its key, paste, context-menu, focus
// and mouse events reach the virtual methods below first. GUI thread only.
#pragma once

#include <QTextEdit>
#include <functional>

#include "base/Chaine.h"
#include "drawing/Controles.h"

class QKeyEvent;
class QMimeData;
class QContextMenuEvent;

using TToucheMemoEvent = std::function<void(TComponent* ASender, QKeyEvent* AEvenement, bool& ATraite)>;

class TKVCustomMemoTexte : public TWinControl {
 public:
  explicit TKVCustomMemoTexte(TComponent* AOwner);

  QTextEdit* Editeur() const;
  // The text, line breaks as "\n".
  virtual String GetTexte() const;
  virtual void SetTexte(StringView ATexte);
  int32_t GetMaxLength() const { return FMaxLength; }
  virtual void SetMaxLength(int32_t AValeur) { FMaxLength = AValeur; }
  bool GetWantReturns() const { return FWantReturns; }
  void SetWantReturns(bool AValeur) { FWantReturns = AValeur; }
  bool GetReadOnly() const;
  virtual void SetReadOnly(bool AValeur);
  bool GetShowCharCount() const { return FShowCharCount; }
  virtual void SetShowCharCount(bool AValeur) { FShowCharCount = AValeur; }
  int32_t GetSelStart() const;
  void SetSelStart(int32_t AValeur);
  int32_t GetSelLength() const;
  void SetSelLength(int32_t AValeur);

  // A key before the edit handles it; ATraite true keeps it from the edit.
  TToucheMemoEvent OnKeyDown;
  TNotifyEvent OnChange;

 protected:
  // The rectangle of the text area (the whole control by default).
  virtual TRect RectTexte() const { return GetClientRect(); }
  void PlacerEditeur();
  void Resize() override;
  // A key pressed in the edit; true when handled (the edit does not see it).
  virtual bool ToucheEnfoncee(QKeyEvent* AEvenement);
  virtual void ToucheRelachee(QKeyEvent* /*AEvenement*/) {}
  // Pasted data; true when handled here (the edit then inserts nothing itself).
  virtual bool InsererDonnees(const QMimeData* /*ADonnees*/) { return false; }
  // The context menu asked at APosition (in the edit's viewport; (-1, -1) from the keyboard);
  // true when shown here.
  virtual bool MenuContextuelTexte(TPoint /*APosition*/) { return false; }
  virtual void FocusPerdu() {}
  virtual void FocusRecu() {}
  virtual void SourisRelachee(QMouseEvent* /*AEvenement*/) {}
  virtual void TexteModifie();

 private:
  class TEdition;
  friend class TEdition;
  TEdition* FEditeur;
  int32_t FMaxLength = 0;
  bool FWantReturns = true;
  bool FShowCharCount = true;
};

using TFabriqueMemoTexte = std::function<TKVCustomMemoTexte*(TComponent* AOwner)>;
// The maker of the program's multi-line inputs (nil: the plain one).
void DefinirFabriqueMemoTexte(TFabriqueMemoTexte AFabrique);
TKVCustomMemoTexte* CreerMemoTexte(TComponent* AOwner);
