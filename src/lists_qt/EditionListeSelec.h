// TEditionListeSelec, the user's actions on a selection list (a part of
// TNoyauListeSelec, NoyauListeSelec.h, which Edition() reaches): editing of
// cells, lines and new items, deletion, moves by the arrows and by drag and
// drop, the mouse, the keys, the context menu and the double click that
// validates. The list never changes data itself: the part asks the content,
// has the list reload and tells the container (SurEdition brackets every
// edit, also after an exception; SurModification reports each change). What
// it needs of the frame it asks through the list's hooks, so that it is
// tested on a list without window.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "lists_qt/ContenuSelec.h"

class TKVPopupMenu;
class TNoyauListeSelec;

class TEditionListeSelec {
 public:
  explicit TEditionListeSelec(TNoyauListeSelec& AListe) noexcept : FListe(AListe) {}
  TEditionListeSelec(const TEditionListeSelec&) = delete;
  TEditionListeSelec& operator=(const TEditionListeSelec&) = delete;

  // --- Editing
  // Not disabled, not read-only, the content lets write it, editing options, a modifiable column.
  bool EstCelluleEditable(int32_t AColonne, int32_t ALigne);
  // One cell; ARect is the cell's, for the content's editor. True when the content edited it.
  bool EditerCellule(int32_t& ALigne, int32_t AColonne, const TRect& ARect, bool ATerminer);
  // The modifiable columns of a line in turn.
  bool EditerLigne(int32_t& ALigne);
  // The creation columns of a new item.
  bool CreerNouveau();
  // The pencil button and F2: the selected lines in turn.
  void BoutonCrayonClick();
  // The trash button: deletes the selection.
  void BoutonPoubelleClick() { SupprimerSelection(); }
  // The trash button, the Delete key, the panel's deletion.
  void SupprimerSelection();
  // The arrows: ATag <= 0 up (previous line), else down.
  void BoutonFlecheClick(int32_t ATag);
  // Whether the arrows may move the selected line down (first) and up (second).
  void EtatBoutonsFleches(bool& ASuivante, bool& APrecedente);
  // Enables the pencil and the trash from the selection (the list's MajBoutons).
  void MajBoutons();
  // The pencil and the trash enabled, as MajBoutons left them.
  bool CrayonActif() const noexcept { return FCrayonActif; }
  bool PoubelleActive() const noexcept { return FPoubelleActive; }

  // --- Keys and mouse
  // A key on the grid: Delete, F2, then the content.
  void ListeChoixKeyDown(uint16_t& ATouche, TShiftState AShift);
  // A mouse button pressed on a cell of the list: ALigne, the content column
  // (-1: the check column), ATitre a negative title index on a title row (else 0).
  void ClicCellule(TMouseButton ABouton, TShiftState AShift, int32_t ALigne, int32_t AColonne, int32_t ATitre,
                   TPoint APoint);
  // The anchor of Shift+click ranges of checks (CocherPlage): the line of the last click without
  // Shift (-1: none).
  int32_t GetAncre() const noexcept { return FAncre; }
  void SetAncre(int32_t ALigne) noexcept { FAncre = ALigne; }
  // A right click on a data or new-item cell (never a check toggle).
  std::function<void(TNoyauListeSelec& AListe, int32_t ALigne, int32_t AColonne)> SurClicDroitCellule;

  // --- The panel's requests and events (ListeChoix, ListeSelec.h), in content coordinates
  bool ListeChoixSurRequeteSuppression();
  bool ListeChoixSurRequeteCreation();
  // AColonne -1 outside the shown columns (the check column): allowed.
  bool ListeChoixSurRequeteModification(int32_t AColonne, int32_t ALigne);
  // May the list select this cell (ALigne, content column, -1 for the check column, -2 past the
  // shown columns); AShift: a Shift extension.
  bool ListeChoixSurRequeteSelection(int32_t ALigne, int32_t AColonne, bool AShift);
  void ListeChoixSurTerminerEdition();
  // The list deletes its selection (SupprimerSelection).
  void ListeChoixSurSuppression() { SupprimerSelection(); }

  // --- Drag and drop of lines (content coordinates). In reordering mode the drag is an edit of the
  // container's from its start to its drop, or to the mouse's release when nothing was dropped.
  bool ListeChoixDragCreate(TShiftState AShift, int32_t ALigne);
  // Whether the drop is accepted; in reordering mode the insertion look (1) and line (1 below, 2 above).
  bool ListeChoixDragInfos(TDragControlOrvik* AInfos, TDragState AEtat, int32_t AOrigine, int32_t ADestination,
                           int32_t& ALook, int32_t& AOverlay);
  void ListeChoixOnDropInfos(TDragControlOrvik* AInfos, TDropTargetInfo ACible, int32_t AOrigine, int32_t ADestination);
  String ListeChoixDragTitle(int32_t ALigne);
  // The mouse released over the list: a reordering drag that no drop ended ends its edit.
  void ListeChoixMouseUp();
  bool ReordonnancementParDrag() const noexcept;

  // --- The context menu: the screen's procedure fills the panel's menu before it shows.
  using TPopupMenuProc =
      std::function<void(TKVPopupMenu* AMenu, TNoyauListeSelec& AListe, const std::vector<int32_t>& ALignes)>;
  void SetPopupMenuProc(TPopupMenuProc AProc);
  bool AvecMenuContextuel() const noexcept { return static_cast<bool>(FProcMenuContextuel); }
  void MenuContextuel(TKVPopupMenu* AMenu);

  // --- Double click that validates: true when it validated the list (ValiderListe).
  // On a check list: the first click checked the first line of an unchanged list,
  // only that line changed, within the double-click time, and the list may validate.
  bool ValiderParDoubleClicCoche();
  // Without the check column: the line under the mouse is the selected one, no
  // edit started with the first click, Shift and Ctrl are up.
  bool ListeChoixDblClick(int32_t ALigne, TShiftState AShift);
  // The last in-cell edit moved on to the next line (or the list selects nothing): no double-click validation.
  void SetDoubleClicBloque(bool AValeur) noexcept { FDoubleClicBloque = AValeur; }
  int64_t TempsDernierClic() const noexcept { return FTempsDernierClic; }
  bool PremiereCoche() const noexcept { return FPremiereCoche; }

 private:
  TNoyauListeSelec& FListe;
  bool FCrayonActif = false, FPoubelleActive = false;
  int32_t FAncre = -1;
  // Double-click validation: the tick count of the last simple click on a line
  // (0: none), whether that click checked the first line of an unchanged list,
  // the start of the last cell edit (0: none, consumed by the next double click).
  int64_t FTempsDernierClic = 0;
  bool FPremiereCoche = false;
  int64_t FDebutEdition = 0;
  bool FDoubleClicBloque = false;
  String FMessageSuppression;
  TPopupMenuProc FProcMenuContextuel;
  // A reordering drag started and no drop ended it yet.
  bool FDragEnCours = false;

  void NotifierModification(TypeModificationSelec AGenre, int32_t ALigne);
  void NotifierEdition(bool AEnCours);
  int32_t EditerColonnes(TypeModeEditionSelec AMode, int32_t ALigne, const std::vector<int32_t>& AColonnes);
  // ALigne and AAutre exchange their membership of the list's Coches and Decoches.
  void EchangerCoches(int32_t ALigne, int32_t AAutre);
};
