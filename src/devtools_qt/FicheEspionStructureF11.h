// The structure spy: a developer's window opened with F11 over any window of
// the console while the library option EspionStructureOrvik is set. It shows
// the live tree of controls of the window under the mouse cursor with marks
// for probable layout faults, statistics per branch, the debug texts and
// commands the controls publish, what they draw and how efficiently their
// children are used; its inspector (FicheEspionStructureF11Proprietes.cpp) shows and
// edits the selected controls' properties at once and keeps a log of them with
// warnings; a translucent overlay (TWCtrlFrameRect) frames the selection on
// the screen.
//
// TInstanciateurF11 lives for one modal session: made on F11, it captures the
// control under the cursor and the focused one, shows the spy modally and
// hands the settings back. At most one is alive. GUI thread only.
//
// Qt stands for the members the inspector reads and writes that our controls
// do not carry (a caption, automatic sizing, a tag, a tab order, a popup
// menu): the control's own accessors where it has them, else its Qt property
// of that name.
#pragma once

#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "base/Chaine.h"
#include "controls/SkinForm.h"
#include "drawing/OutilsDebug.h"
#include "grid/TypeTreeNode.h"

class TBitmap;
class TControl;
class TKVButton;
class TKVCheckBox;
class TKVColorDialog;
class TKVComboBox;
class TKVEdit;
class TKVFlatBoutonImage;
class TKVHTMLViewer;
class TKVLabel;
class TKVPopupMenu;
class TKVSkinPanel;
class TKVTreeviewListe;
class TMenuItem;
class TDragControlOrvik;
struct TypeNodeInfo;
class TWinControl;

// The overlay laid over the control selected in the spy.
class TWCtrlFrameRect : public QWidget {
 public:
  enum class TDrawingType : uint8_t { dtControls, dtMargins, dtControl, dtFindFormControls, dtFindTVControls, dtNone };
  using enum TDrawingType;

  TWCtrlFrameRect();
  ~TWCtrlFrameRect() override;
  // Computes the bounds, paints the picture and shows the overlay over the control.
  void AfficherPourControle(TControl* AControle, TDrawingType AType);
  // The spy's tree, for the two search types.
  TKVTreeviewListe* Arbre = nullptr;
  TBitmap& Image() { return *FImage; }
  TColor Couleur() const { return FCouleur; }
  // The bounds given at the last drawing (screen coordinates).
  TRect Limites() const { return FLimites; }

 protected:
  void paintEvent(QPaintEvent* AEvenement) override;

 private:
  std::unique_ptr<TBitmap> FImage;
  TColor FCouleur = 0;
  TRect FLimites;
};

// The spy's settings, kept between two openings.
struct TypeParametresF11 {
  std::array<bool, 5> CheckBoxDebugState{};
  bool ShowEfficiency = false;
  bool ShowPictures = false;
  bool ShowInvisibles = false;
  TWCtrlFrameRect::TDrawingType DrawingType = TWCtrlFrameRect::dtControls;
  void Reset();
};

class TFicheEspionStructureF11 : public TKVSkinForm {
 public:
  TFicheEspionStructureF11(TComponent* AOwner, TypeParametresF11& AParametres, TControl* ACtrlCurseur,
                           TWinControl* ACtrlFocused);
  ~TFicheEspionStructureF11() override;

  // The window's operations.
  void ConstruireArbre();
  void ReconstruireDiffere();
  void RefreshInfosDebug();
  TControl* GetControleSelectionne();
  std::vector<TControl*> GetControlesSelectionnes();
  // The inspector's (FicheEspionStructureF11Proprietes.cpp).
  void RafraichirInfosControle();
  // Selects the node of a control (false when it has none).
  bool SelectionnerControle(TControl* AControle);

  // The components.
  TKVTreeviewListe* TVControls = nullptr;
  TKVPopupMenu* PopupArbre = nullptr;
  TMenuItem *MnuBringToFront = nullptr, *MnuSendToBack = nullptr, *MnuRemoveSizeConstraints = nullptr;
  TMenuItem *MnuExpandChilds = nullptr, *MnuExportChilds = nullptr;
  TMenuItem* CmdDebug = nullptr;
  TKVSkinPanel* PanelBottom = nullptr;
  TKVSkinPanel* PanelRight = nullptr;
  TKVSkinPanel* PanelFiltres = nullptr;
  TKVSkinPanel* PanelTitreInfosDebug = nullptr;
  TKVEdit *EdName = nullptr, *EdUnit = nullptr, *EdClassUnit = nullptr, *EdOwner = nullptr, *EdClassName = nullptr;
  TKVButton *BtnOpenUnit = nullptr, *BtnOpenClassUnit = nullptr, *BtnApplyString = nullptr;
  TKVEdit* EdCaption = nullptr;
  TKVComboBox* CBChangeString = nullptr;
  TKVHTMLViewer* HVLog = nullptr;
  TKVLabel* LblInfos = nullptr;
  TKVCheckBox *CBEnabled = nullptr, *CBVisible = nullptr, *CBShowHint = nullptr;
  TKVEdit *EdFontSize = nullptr, *EdColor = nullptr, *EdFtClr = nullptr;
  TKVComboBox* CBAlign = nullptr;
  TKVEdit *EdLeft = nullptr, *EdTop = nullptr, *EdWidth = nullptr, *EdHeight = nullptr;
  TKVCheckBox* CBAlignWithMargins = nullptr;
  TKVEdit *EdMgLeft = nullptr, *EdMgTop = nullptr, *EdMgRight = nullptr, *EdMgBottom = nullptr;
  TKVEdit *EdPdLeft = nullptr, *EdPdTop = nullptr, *EdPdRight = nullptr, *EdPdBottom = nullptr;
  TKVComboBox* CBCtrlInfos = nullptr;
  TKVCheckBox *CBseBorder = nullptr, *CBseClient = nullptr, *CBseFont = nullptr;
  TKVCheckBox *CBAutosize = nullptr, *CBDoubleBuffered = nullptr, *CBHScroll = nullptr, *CBVScroll = nullptr;
  TKVCheckBox *CBPictures = nullptr, *CBEfficiency = nullptr;
  std::array<TKVCheckBox*, 5> CBInfosDebug{};
  std::array<TKVFlatBoutonImage*, 5> BoutonsArbre{};
  TKVHTMLViewer* HTMLViewer = nullptr;
  std::unique_ptr<TKVColorDialog> KVColorDialog;
  TWCtrlFrameRect* Surimpression() const { return FSurimpression; }
  void SetSurimpression(TWCtrlFrameRect* ASurimpression) { FSurimpression = ASurimpression; }
  // The inspector's log: each line with its warning flag.
  struct TLigneJournal {
    String Texte;
    bool Avertissement = false;
  };
  const std::vector<TLigneJournal>& Journal() const { return FJournal; }
  uint32_t NoeudCurseur() const { return FNoeudCurseur; }
  // Button 2: selects the flagged nodes; false (and the message) when there is none.
  bool SelectionnerAnomalies();
  // Button 3: the deepest node.
  void AllerAuPlusProfond();
  // Dragging a node re-parents its control: any node but the main form's starts a drag; a drop
  // is accepted on a window control, which becomes the dragged control's parent.
  bool TVControlsDragCreate(const TypeNodeInfo& AOrigine, TDragControlOrvik* ADrag);
  static void TVControlsDropInfos(const TypeNodeInfo& AOrigine, TypeNodeInfo& ADestination, TypeDropKind& AGenre,
                                  bool& AAccepter);
  // The popup menu's actions (on the selected controls; nothing without a selection).
  void MnuBringToFrontClick();
  void MnuSendToBackClick();
  void MnuRemoveSizeConstraintsClick();
  void MnuExpandChildsClick();
  // Asks for a file (FichierExportDemande) and writes the selected node's subtree there.
  void MnuExportChildsClick();
  void ExporterFils(StringView AFichier);
  // The box-model edits applied to every selected control.
  void EdBoundsChanged(TKVEdit* AEdit);
  // The inspector's editors, each on every selected control.
  void EdFontSizeChange();
  // EdCaption written into the caption, hint or name chosen in CBChangeString.
  void BtnApplyStringClick();
  // The colour dialog for the colour (double click on EdColor) or the font colour (on EdFtClr).
  void BtnColorClick();
  void PFtClrDblClick();
  // The source file of the unit shown in EdUnit or EdClassUnit, opened (else the resolver's message).
  void BtnOpenUnitClick();
  void BtnOpenClassUnitClick();

  // Over each image of the debug viewer left undrawn for lack of room, "Agrandir pour voir
  // l'image" in the error red inside its parent's zone (the viewer's OnAfterDraw).
  void HTMLViewerAfterDraw();
  // The debug-kind boxes flow left to right in PanelTitreInfosDebug, which takes two rows when
  // one is not wide enough (PanelFiltres' post-resize).
  void PanelFiltresPostResize();

  // The file "Export Childs" writes (the save dialog by default).
  std::function<String()> FichierExportDemande;

  // The private message of the deferred rebuild.
  static constexpr int32_t CMessageReconstruction = 9216;
  static constexpr int32_t CMessageStyleElements = 9217;

 protected:
  void TraiterMessagePrive(int32_t AMessage) override;
  void keyPressEvent(QKeyEvent* AEvenement) override;
  // Whether the key (Qt's code) was the spy's: Escape closes it.
  bool FormKeyDown(int ATouche);

 private:
  void CreerComposants();
  void CreerInspecteur();
  void BrancherInspecteur();
  void PourChaqueSelectionne(const std::function<void(TControl*)>& AAction);
  void AjouterNoeuds(uint32_t APere, TControl* AControle);
  void CalculerStatistiques(uint32_t ANumero);
  void TVControlsNodeChange();
  void TVControlsNodeAccederHint(uint32_t ANumero, String& AHint);
  void CBInfosDebugClick(TKVCheckBox* ACase);
  void RemplirCommandesDebug(TControl* AControle);
  void AjouterJournal(StringView ATexte, bool AAvertissement = false);
  void AjouterPropriete(StringView ALibelle, StringView AValeur);
  void AppliquerStyleElements();
  void ChoisirCouleur(bool APolice);

  TypeParametresF11& FParametres;
  TControl* FCtrlCurseur;
  TWinControl* FCtrlFocused;
  TControl* FCtrlAReselectionner = nullptr;
  uint32_t FNoeudCurseur = 0, FNoeudFocused = 0, FNoeudAReselectionner = 0;
  TWCtrlFrameRect* FSurimpression = nullptr;
  std::vector<TLigneJournal> FJournal;
  bool FRemplissage = false;
  bool FPremierAffichage = true;
  // The debug-kind panel's height on one row.
  int32_t FHauteurTitreInfosDebug = 0;
};

class TInstanciateurF11 {
 public:
  // Copies the settings and captures the control under the cursor (at APositionCurseur,
  // screen coordinates) and the focused control.
  TInstanciateurF11(const TypeParametresF11& AParametres, TPoint APositionCurseur);
  ~TInstanciateurF11();
  // Shows the spy modally for the captured controls (nothing without a control under the cursor).
  void ShowInfos();
  // Makes the spy window and its overlay without showing them (ShowInfos does, and the tests).
  TFicheEspionStructureF11* CreerFiche();
  const TypeParametresF11& Parametres() const { return FParams; }
  TControl* CtrlCurseur() const { return FCtrlCurseur; }
  TFicheEspionStructureF11* Fiche() const { return FFiche; }

 private:
  TypeParametresF11 FParams;
  TControl* FCtrlCurseur = nullptr;
  TWinControl* FCtrlFocused = nullptr;
  TFicheEspionStructureF11* FFiche = nullptr;
  std::unique_ptr<TWCtrlFrameRect> FSurimpression;
};

// The application's settings of the spy (TypeParametresF11::Reset at start-up).
TypeParametresF11& ParametresF11();
// The F11 key's opening of the spy: an application-wide event filter that
// opens it on the release of F11 while EspionStructureOrvik is set and no
// spy is open. Once; removing it is the application's end.
void InstallerEspionStructureF11();
void DesinstallerEspionStructureF11();
// The spy open now (nil when none).
TInstanciateurF11* EspionOuvert();

// --- Pieces of the spy, as texts (tested as tables)

// The efficiency of v visible and i invisible controls: "." for none, else the
// integer percentage of visible ones and "%", marked orange below 50 and red below 30.
String TexteEfficacite(int32_t AVisibles, int32_t AInvisibles);
struct TypeInfoCtrl {
  int32_t Visible = 0;
  int32_t InVisible = 0;
};
// The "Efficience" table of counts by class (empty when no control was counted).
String TableEfficience(const std::vector<std::pair<String, TypeInfoCtrl>>& AClasses);
// The counts by class of the controls below a control (all levels, itself excluded).
std::vector<std::pair<String, TypeInfoCtrl>> CompterEfficience(TControl* AControle);
// The node's caption of a control, without statistics.
String LegendeControle(TControl* AControle);
// A window control whose only child is aligned alClient.
bool ContientSeulementUnAlClient(TControl* AControle);
// The anchors as the log writes them ("akLeft,akTop").
String TexteAncres(TControl* AControle);
// The log of the inspector as its HTML table.
String JournalEnHtml(const std::vector<TFicheEspionStructureF11::TLigneJournal>& ALignes);

// The members read and written through accessors or Qt properties.
String LireCaption(TControl* AControle);
void EcrireCaption(TControl* AControle, StringView ATexte);
bool AutoSizePossible(TControl* AControle);
bool LireAutoSize(TControl* AControle);
void EcrireAutoSize(TControl* AControle, bool AValeur);
// The tab order: the control's Qt property "TabOrder", else its place among its parent's window controls.
int32_t OrdreTabulation(TControl* AControle);
