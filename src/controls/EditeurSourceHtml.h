// The HTML source editor, a developer tool: a plain-text edit (Courier New 9,
// no wrap) that shows an HTML text pretty-printed and coloured (tags blue,
// attribute names red, values purple, unknown tag names bold red with a wavy
// underline), suggests tags, attributes and CSS words of our engine as they
// are typed, completes a start tag with its end tag, and keeps indentation
// (Enter, Home and Backspace know the leading spaces). Its edit is a plain
// QTextEdit, not the spell-checking edit (controls/MemoTexte.h): HTML source is
// no prose, and the spelling marks would clash with the colouring's own wavy
// underline of unknown tags.
//
// TShowSourceForm is the modal window around it: "Apply" hands the edited text
// to the caller; the second button turns the text into a string constant of
// program code. The HTML viewer's developer commands reach it through the
// memo-debugger factory (IInstanciateurMemoDebugger), which the developer
// tools may replace; this unit registers its own until they do.
#pragma once

#include <QTextEdit>
#include <functional>
#include <vector>

#include "base/Chaine.h"
#include "base/ObjetInterfacable.h"
#include "controls/ListBox.h"
#include "controls/SkinForm.h"

class TKVButton;
class TKVHTMLMemoDebug;

using TApplyProc = std::function<void(StringView ATexte)>;

struct IHTMLMemoDebug : IInterface {
  ORVIK_INTERFACE(IHTMLMemoDebug, IInterface, "{9B870640-D837-4F84-99FE-58C6053ABB33}")
  virtual void ApplySuggestion(StringView ATexte) = 0;
  // Shows the text in the editor's window at ARect (centred 800 × 600 when
  // empty); ARect gets the window's last bounds. True when closed with OK. A
  // null AApply shows the text without the apply button.
  virtual bool ShowSource(StringView AHtml, TRect& ARect, TApplyProc AApply) = 0;
};

struct IInstanciateurMemoDebugger : IInterface {
  ORVIK_INTERFACE(IInstanciateurMemoDebugger, IInterface, "{5924B7BC-FC78-4B02-BFE2-5B5CC76D3977}")
  virtual TRef<IHTMLMemoDebug> InstancierMemoDebugger() = 0;
};

// The registered factory (this unit's own until another is registered); nil
// registers this unit's own again.
void EnregistrerInstanciateurMemoDebugger(IInstanciateurMemoDebugger* AInstanciateur);
TRef<IInstanciateurMemoDebugger> InstanciateurMemoDebugger();

// The text pretty-printed: one tag or text per line, indented two spaces per level.
String FormaterSourceHtml(StringView ATexte);
// The word at the caret (column AX of the line, from 0): its bounds [ADebut, AFin)
// in the line; false when there is none.
bool GetCurrentWord(StringView ALigne, int32_t AX, int32_t& ADebut, int32_t& AFin);
// The lines as a string constant of program code.
String TexteEnConstante(const std::vector<String>& ALignes);
// Adds every name of our HTML vocabulary to AListe, in the order of its tables.
void FillSuggestions(std::vector<String>& AListe);
// Those names, filled on first need.
const std::vector<String>& SuggestionsHtml();

class TSuggestListBoxHTMLMemoDebug : public TSuggestListBox {
 public:
  explicit TSuggestListBoxHTMLMemoDebug(TKVHTMLMemoDebug* AEditeur);
  void ValiderSuggestion() override;

 private:
  TKVHTMLMemoDebug* FEditeur;
};

class TKVHTMLMemoDebug : public TWinControl, public IHTMLMemoDebug {
 public:
  explicit TKVHTMLMemoDebug(TComponent* AOwner);

  QTextEdit* EditQt() const;
  String GetTexte() const;
  void SetTexte(StringView ATexte);
  std::vector<String> Lignes() const;
  TSuggestListBoxHTMLMemoDebug* ListeSuggestions() const { return FListe; }
  bool ColorationActive() const { return FColoration; }

  // Pretty-prints the text, colours it when asked; the caret keeps its place.
  void Reformat(bool AColorer);
  void FormatHtml();
  void ColourAll();
  // Colours one block (line) of the text.
  void ColourLine(int32_t ALigne);
  // The suggestion list from the word at the caret.
  void MettreAJourSuggestions();

  // IHTMLMemoDebug (not counted: the editor belongs to its form).
  HRESULT QueryInterface(const TGUID& AIID, void** AObjet) override;
  int32_t _AddRef() override { return -1; }
  int32_t _Release() override { return -1; }
  bool ChercherInterface(const TGUID& AIID, void** AObjet) override;
  void ApplySuggestion(StringView ATexte) override;
  bool ShowSource(StringView AHtml, TRect& ARect, TApplyProc AApply) override;

 protected:
  void Resize() override;

 private:
  class TEdition;
  friend class TEdition;
  // A key the editor handles before the text edit; true when consumed.
  bool AvantTouche(QKeyEvent* AEvenement);
  void ApresTouche(QKeyEvent* AEvenement);
  bool ColourPairs(int32_t ALigne, char16_t AOuvrant, char16_t AFermant, const QColor& ACouleur,
                   const std::vector<std::pair<int32_t, int32_t>>* APlages);

  TEdition* FEdit;
  TSuggestListBoxHTMLMemoDebug* FListe;
  int32_t FDebutMot = 0;
  int32_t FFinMot = 0;
  bool FColoration = false;
  QTimer* FMinuterie;
};

class TShowSourceForm : public TKVSkinForm {
 public:
  TShowSourceForm(TComponent* AOwner, bool AvecAppliquer);
  TKVHTMLMemoDebug* Editeur() const { return FEditeur; }
  TKVButton* BtnApply() const { return FBtnApply; }
  TKVButton* BtnToCodeString() const { return FBtnToCodeString; }
  TApplyProc OnAppliquer;

 protected:
  void AvantAffichage() override;
  void keyPressEvent(QKeyEvent* AEvenement) override;

 private:
  TKVHTMLMemoDebug* FEditeur;
  TKVButton* FBtnApply;
  TKVButton* FBtnToCodeString;
};
