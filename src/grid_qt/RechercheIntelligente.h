// The smart search box: a one-line edit that searches a list of items (a text
// and the owner's tag) as the user types and shows the best matches, ranked
// (grid/ClassementRecherche.h), in a drop-down under the box, the matched
// characters highlighted; it reports the item taken.
//
// Typing queues one search (a burst of keys ends in one search of the latest
// text); Down opens the drop-down when it holds lines, Up, PageUp, PageDown
// move the highlight, Enter or a click validates, Escape and a loss of focus
// close without validating. In AutoComplete mode the box is a word-by-word
// entry: validating appends a blank instead of replacing the text. The reset
// button inside the box clears the text.
//
// The owner fills the items through IAccesSmartSearch or Elements(), and may
// refill them in OnUpdateValueNeeded before each search. The drop-down is a
// window of its own that never takes the activation from the box.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "base/ChaineRessource.h"
#include "base/InfoChar.h"
#include "base/ObjetInterfacable.h"
#include "controls/DessinElement.h"
#include "controls/Edition.h"
#include "controls/SkinPanel.h"
#include "grid/ClassementRecherche.h"

class TKVListBox;
class TKVSmartSearch;

// The items of a box, seen by their owner.
struct IAccesSmartSearch : IInterface {
  ORVIK_INTERFACE(IAccesSmartSearch, IInterface, "{6C1E39B2-0B1A-4F5E-9D3C-2A5E6F7B8C91}")
  virtual void DebutMiseAJourElements() = 0;
  virtual void EffacerElements() = 0;
  virtual void FinMiseAJourElements() = 0;
  virtual void AjouterElementRecherche(StringView AText, TObjetRecherche AObject) = 0;
  virtual void RelancerRecherche() = 0;
};

using TUpdateValueEvent = std::function<void(TComponent* ASender, const String& AText)>;
// The highlighted line changed: the preview control gets its content; APreviewHeight
// comes in as the list's height and goes out as the height the preview needs.
using TDropDownChangeEvent =
    std::function<void(TComponent* ASender, const String& AItemString, TObjetRecherche AItemObject,
                       TControl* APreviewer, int32_t& APreviewHeight)>;
// Custom drawing of a line: a picture or a glyph to show before the text, or
// the whole line (ADefaultDrawing false).
using TDropDownDrawItemEvent =
    std::function<void(TComponent* ASender, TCanvas& ACnvs, int32_t AItemIndex, const String& AItemString,
                       TObjetRecherche AItemObject, const TRect& ATxtRect, TOwnerDrawState AState,
                       const TGraphic*& AItemGraphic, TypeInfoChar& ATessFontInfo, bool& ADefaultDrawing)>;
using TAddNewEntryEvent = std::function<bool(TComponent* ASender, const String& ANewEntry)>;
using TSearchDoneEvent =
    std::function<void(TComponent* ASender, const String& AText, const TSearchResults& ASearchResults)>;

// The drop-down of a box: a list of result lines and an optional preview panel.
class TKVListBoxForm : public TKVSkinPanel {
 public:
  explicit TKVListBoxForm(TKVSmartSearch* ABox);
  ~TKVListBoxForm() override;

  // One line of the list: a result (its index in the results) or, for a list
  // filled without ranking, an item (-1).
  struct TLigne {
    String Texte;
    TObjetRecherche Objet = 0;
    int32_t Resultat = -1;
  };
  TElementsRecherche& Elements() noexcept { return FElements; }
  const TSearchResults& Resultats() const noexcept { return FResultats; }
  const std::vector<TLigne>& Lignes() const noexcept { return FLignes; }
  const String& TexteRecherche() const noexcept { return FTexteRecherche; }
  int32_t Surligne() const noexcept { return FSurligne; }
  TKVListBox* Liste() const noexcept { return FListe; }
  TKVSkinPanel* Preview() const noexcept { return FPreview; }
  // A mouse press in the list is under way (the box's focus check leaves it open).
  bool EnClic() const noexcept { return FEnClic; }

 protected:
  void Resize() override;

 private:
  friend class TKVSmartSearch;
  // The highlight request: AClavier from the keyboard or the program; ALigne -1 none, -2 after emptying.
  void DemanderSurlignage(int32_t ALigne, bool AClavier);
  void ViderLignes();
  void SynchroniserListe();
  bool EvenementListe(QObject* ACible, QEvent* AEvenement);

  TKVSmartSearch* FBox;
  TKVListBox* FListe;
  TKVSkinPanel* FPreview;
  TElementsRecherche FElements;
  TSearchResults FResultats;
  std::vector<TLigne> FLignes;
  String FTexteRecherche;
  int32_t FSurligne = -1;
  bool FListeAJour = false;
  bool FEnClic = false;
  bool FSurvolSurligne = false;
  class TFiltre;
  TFiltre* FFiltre = nullptr;
};

class TKVSmartSearch : public TKVEdit, public IAccesSmartSearch {
 public:
  explicit TKVSmartSearch(TComponent* AOwner);
  ~TKVSmartSearch() override;

  // Not counted: the box belongs to its owner.
  HRESULT QueryInterface(const TGUID& AIID, void** AObjet) override;
  int32_t _AddRef() override { return -1; }
  int32_t _Release() override { return -1; }
  bool ChercherInterface(const TGUID& AIID, void** AObjet) override;

  // IAccesSmartSearch
  void DebutMiseAJourElements() override;
  void EffacerElements() override;
  void FinMiseAJourElements() override;
  void AjouterElementRecherche(StringView AText, TObjetRecherche AObject) override;
  void RelancerRecherche() override;
  TElementsRecherche& Elements() noexcept { return FListe->Elements(); }

  int32_t GetDropDownItemHeight() const noexcept { return FDropDownItemHeight; }
  void SetDropDownItemHeight(int32_t AValeur) noexcept { FDropDownItemHeight = std::max(16, AValeur); }
  int32_t GetMaxResults() const noexcept { return FMaxResults; }
  void SetMaxResults(int32_t AValeur) noexcept { FMaxResults = AValeur; }
  bool GetAutosizeListWidth() const noexcept { return FAutosizeListWidth; }
  void SetAutosizeListWidth(bool AValeur) noexcept { FAutosizeListWidth = AValeur; }
  TypeSearchDepth GetSearchDepth() const noexcept { return FSearchDepth; }
  void SetSearchDepth(TypeSearchDepth AValeur) noexcept { FSearchDepth = AValeur; }
  bool GetAcceptDropDown() const noexcept { return FAcceptDropDown; }
  void SetAcceptDropDown(bool AValeur) noexcept { FAcceptDropDown = AValeur; }
  bool GetAutoComplete() const noexcept { return FAutoComplete; }
  void SetAutoComplete(bool AValeur) noexcept { FAutoComplete = AValeur; }
  bool GetShowResetButton() const noexcept { return FShowResetButton; }
  void SetShowResetButton(bool AValeur);
  bool GetHighLightWords() const noexcept { return FHighLightWords; }
  void SetHighLightWords(bool AValeur) noexcept { FHighLightWords = AValeur; }
  int32_t GetMinSearchLength() const noexcept { return FMinSearchLength; }
  void SetMinSearchLength(int32_t AValeur) noexcept { FMinSearchLength = AValeur; }
  bool GetAlwaysShowButton() const noexcept { return FAlwaysShowButton; }
  void SetAlwaysShowButton(bool AValeur);

  TUpdateValueEvent OnUpdateValueNeeded;
  TNotifyEvent OnItemSelected;
  TDropDownChangeEvent OnDropDownChange;
  TDropDownDrawItemEvent OnDropDownDrawItem;
  // Declared for the owners that set it; this box never offers a new entry.
  TAddNewEntryEvent OnAddNewEntry;
  TSearchDoneEvent OnSearchDone;
  TNotifyEvent OnKillFocus;

  const String& TexteSelectionne() const noexcept { return FTexteSelectionne; }
  TObjetRecherche ObjetSelectionne() const noexcept { return FObjetSelectionne; }
  const String& DerniereRecherche() const noexcept { return FDerniereRecherche; }
  TKVListBoxForm* ListeDeroulante() const noexcept { return FListe; }
  bool ListeOuverte() const;
  // A search request is queued (it runs from the event loop).
  bool RechercheEnAttente() const noexcept { return FRechercheEnAttente; }
  // Attaches a control shown beside the lines while one is highlighted (nil: none).
  void SetPrevisualiseur(TControl* AControle);

  // The search on a text, now (the queued request runs it on the box's text).
  void Rechercher(const String& AText);
  void FermerListe(bool AValider);
  void MasquerListe();
  void AfficherListe();
  void ValiderSelection();
  void SelectionnerElement();
  void PlacerListe();
  // The reset button's work: empties the box and, with OnSearchDone, the results.
  virtual void Reinitialiser();
  // One result line, on the list's canvas.
  void DessinerElement(TCanvas& ACanvas, int32_t AIndex, const TRect& R, TOwnerDrawState AEtat);

 protected:
  void Change() override;
  void KeyDown(uint16_t& AKey, TShiftState AShift) override;
  void BoutonEnfonce() override;
  void DoExit() override;

 private:
  friend class TKVListBoxForm;
  void PosterRecherche();
  void TraiterRecherche();
  void MettreAJourBouton();
  // The drop-down's report of a new highlight.
  void SurlignageSignale(int32_t ALigne, bool AClavier);
  void EcrireTexte(const String& ATexte);
  void ClicLigne(int32_t ALigne);
  void VerifierFocus();

  TKVListBoxForm* FListe;
  TControl* FPrevisualiseur = nullptr;
  int32_t FDropDownItemHeight = 16;
  int32_t FMaxResults = 8;
  bool FAutosizeListWidth = true;
  TypeSearchDepth FSearchDepth = sdPosIndependant;
  bool FAcceptDropDown = true;
  bool FAutoComplete = false;
  bool FShowResetButton = true;
  bool FHighLightWords = true;
  int32_t FMinSearchLength = 2;
  bool FAlwaysShowButton = false;
  String FTexteSelectionne;
  TObjetRecherche FObjetSelectionne = 0;
  String FDerniereRecherche;
  bool FEcritureProgramme = false;
  bool FRechercheEnAttente = false;
  bool FDestruction = false;
};

// The highlight colour of the matched characters (light blue).
inline constexpr TColor CCouleurSurlignageRecherche = 0xE6D8AD;
