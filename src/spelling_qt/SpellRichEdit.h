// The spell-checking edit, the program's multi-line text input.
//
// Presentation: an optional caption strip above the text, a footer with the
// character counter and the dictionary settings button (shown when
// ShowCharCount is on and the control is more than three text lines high), an
// optional one-pixel border, an automatic height in lines (AutoSize,
// MaxVisibleLines), MaxLength enforced on typing, on paste and on any change,
// with an information tip ("Le nombre de caractères est limité à %d") by the
// caret, an overwrite mode (Insert), and OnEndEdit once when the user leaves
// the control after changing its text.
//
// Checking: 500 ms after the last change the whole text goes through the
// current checker (spelling/CorrecteurOrthographe.h); doubtful words get a red
// wavy underline, repeated words a magenta dotted one. The marks are extra
// selections of the view: they change neither the text, nor its formats, nor
// the undo history. The context menu offers the suggestions of the word under
// it, "Ajouter au dictionnaire", "Effacer mot dupliqué", the edit commands and
// "Afficher le correcteur avancé" (the dialog of FormSpellRichEdit.h, reached
// through the instantiator the application installs). The settings menu (the
// footer's button, or the context menu's "Paramètres des dictionnaires" when
// there is no footer) edits the personal word lists and picks the active
// dictionary; its items that would open the desktop's settings pages are kept
// hidden, there being no such pages to open here.
//
// GUI thread only; three timers (tip 100 ms, height 50 ms, check 500 ms).
#pragma once

#include <QPointer>
#include <cstdint>
#include <functional>
#include <vector>

#include "base/ChaineRessource.h"
#include "controls/EditionBase.h"
#include "controls/MemoTexte.h"
#include "controls/PopupMenu.h"
#include "spelling/CorrecteurOrthographe.h"
#include "spelling/DictionnairesUtilisateur.h"

class QLabel;
class QTimer;
class TKVSpellRichEdit;

inline constexpr TChaineRessource KVSpellRichEdit_RS_AjouterDico{u"Ajouter au dictionnaire"};
inline constexpr TChaineRessource KVSpellRichEdit_RS_EffacerDoublon{u"Effacer mot dupliqué"};
inline constexpr TChaineRessource KVSpellRichEdit_RS_ParametresDico{u"Paramètres des dictionnaires"};
inline constexpr TChaineRessource KVSpellRichEdit_RS_ShowCorrectionModal{u"Afficher le correcteur avancé"};
inline constexpr TChaineRessource KVSpellRichEdit_RS_EditDictionaries{u"Dictionnaires personnalisés"};
inline constexpr TChaineRessource KVSpellRichEdit_RS_OpenTypingSettings{u"Paramètres de Saisie"};
inline constexpr TChaineRessource KVSpellRichEdit_RS_OpenLanguageSettings{u"Paramètres de Langues"};
inline constexpr TChaineRessource KVSpellRichEdit_RS_SubLanguageItem{u"Dictionnaire actif"};
inline constexpr TChaineRessource KVSpellRichEdit_RS_MaxLength{u"Le nombre de caractères est limité à %d"};
inline constexpr TChaineRessource KVSpellRichEdit_RS_ShiftEntree{u"Saut de ligne : Maj+Entrée"};
inline constexpr TChaineRessource KVSpellRichEdit_RS_ReplaceMode{u"Remplacement"};
inline constexpr TChaineRessource KVSpellRichEdit_RS_Annuler{u"Annuler"};
inline constexpr TChaineRessource KVSpellRichEdit_RS_Couper{u"Couper"};
inline constexpr TChaineRessource KVSpellRichEdit_RS_Copier{u"Copier"};
inline constexpr TChaineRessource KVSpellRichEdit_RS_Coller{u"Coller"};
inline constexpr TChaineRessource KVSpellRichEdit_RS_Supprimer{u"Supprimer"};
inline constexpr TChaineRessource KVSpellRichEdit_RS_SelectionnerTout{u"Sélectionner tout"};
inline constexpr TChaineRessource I_SpellRichEditDialog_RS_SpellCheckerNotSupported_l1{
    u"Le chargement du correcteur pour la langue « %s » a échoué."};
inline constexpr TChaineRessource I_SpellRichEditDialog_RS_SpellCheckerNotSupported_l2{
    u"Soit la langue a été installée sans son module de correcteur orthographique soit des mises à jour sont en "
    u"attente."};

// Glyphs of our glyph font.
inline constexpr char16_t CGlypheParametresDico = 0xF013;
inline constexpr char16_t CGlypheDictionnaires = 0xE919;
inline constexpr char16_t CGlypheParametresSaisie = 0xF040;
inline constexpr char16_t CGlypheParametresLangues = 0xF0AC;

enum class TypeMemoFontColor : uint8_t { mfcDefault, mfcRed, mfcGreen, mfcBlue, mfcOrange, mfcGrayed };
using enum TypeMemoFontColor;

struct TCountCharInfo {
  int32_t FTxtLength = 0;
  String FCaption;
  TypeMemoFontColor FCaptionClr = mfcDefault;
};
using TOnCountCharProc = std::function<void(TComponent* ASender, StringView ATexte, TCountCharInfo& AInfo)>;

// The HTML message shown when no checker can be made for a language (its display name).
String SpellCheckerNotSupported(StringView ALangue);

// The height the automatic height gives (see the header): the border (4 with ShowBorder), the
// line height times the larger of 3 and the lines (at most AMaxVisibleLines when positive), a
// strip for the footer with ShowCharCount, one for a caption that is not empty.
struct TypeParametresHauteurAuto {
  int32_t Lignes = 1;
  bool AjoutLigne = false;  // Return being typed
  int32_t MaxVisibleLines = 0;
  bool ShowBorder = true;
  bool ShowCharCount = true;
  bool AvecCaption = false;
  int32_t HauteurLigne = 13;
  int32_t HauteurBande = 15;
};
int32_t CalculerHauteurAutomatique(const TypeParametresHauteurAuto& AParametres);

// The dialog the edit's context menu opens (FormSpellRichEdit.h).
struct ISpellRichEditDialog : IInterface {
  ORVIK_INTERFACE(ISpellRichEditDialog, IInterface, "{24D2F7A6-5561-45EC-B997-638061354ECD}")
  virtual void SetTexteDialogue(StringView ATexte) = 0;
  virtual String GetTexteDialogue() = 0;
  virtual bool EstModifie() = 0;
  virtual void SetLongueurConseillee(int32_t ALongueur) = 0;
};

// Closing check and error notification of the dialog.
using TVerificationFermetureDialogue = std::function<bool(ISpellRichEditDialog* ADialogue)>;
using TNotificationErreurDialogue = std::function<void(ISpellRichEditDialog* ADialogue)>;

// Placement options (RectAligne): 0 left/top, 1 centre, 2 right/bottom of the placement rectangle.
struct IInstanciateurSpellRichEditDialog : IInterface {
  ORVIK_INTERFACE(IInstanciateurSpellRichEditDialog, IInterface, "{D6064EDB-CD6C-4F17-9C0A-56AEFBDE0985}")
  virtual bool AfficherDialogue(TControl* AControle, int32_t ALongueurLimite, const TRect& ARectPlacement,
                                uint8_t AOptionH, uint8_t AOptionV, StringView ATexte, String& ATexteSortie,
                                TOnCountCharProc ACompteur, TVerificationFermetureDialogue AVerification,
                                TNotificationErreurDialogue ANotification, uint8_t AModeAffichage) = 0;
  virtual bool EchangerTexte(StringView ANouveau, String& AAncien) = 0;
};
// The process-wide instantiator (the graphical application sets it; nil: no advanced dialog).
void DefinirInstanciateurSpellRichEditDialog(IInstanciateurSpellRichEditDialog* AInstanciateur);
TRef<IInstanciateurSpellRichEditDialog> InstanciateurSpellRichEditDialog();

// Edits the personal word lists (FicheEditCustomDicts.h sets it; nil: nothing).
void DefinirEditionDictionnaires(std::function<void(TComponent* AOwner)> AEdition);

class TKVSpellRichEdit : public TKVCustomMemoTexte {
 public:
  explicit TKVSpellRichEdit(TComponent* AOwner);
  ~TKVSpellRichEdit() override;

  // --- Presentation.
  const String& GetCaption() const { return FCaption; }
  void SetCaption(StringView AValeur);
  bool GetShowCaption() const { return FShowCaption; }
  void SetShowCaption(bool AValeur);
  void SetShowCharCount(bool AValeur) override;
  bool GetShowBorder() const { return FShowBorder; }
  void SetShowBorder(bool AValeur);
  int32_t GetMaxVisibleLines() const { return FMaxVisibleLines; }
  void SetMaxVisibleLines(int32_t AValeur);
  bool GetAutoTrim() const { return FAutoTrim; }
  void SetAutoTrim(bool AValeur);
  bool GetAutoSize() const { return FAutoSize; }
  void SetAutoSize(bool AValeur);
  bool GetSpellCheckingOrvik() const { return FSpellCheckingOrvik; }
  void SetSpellCheckingOrvik(bool AValeur);
  int32_t GetLongueurConseillee() const { return FLongueurConseillee; }
  void SetLongueurConseillee(int32_t AValeur);
  // Web and mail addresses written in full are shown as links (underlined, the address as hint when
  // ShowURLHint) and a click opens them (OuvrirLien); words inside them are not checked.
  bool GetEnableURLs() const { return FEnableURLs; }
  void SetEnableURLs(bool AValeur);
  bool GetShowURLHint() const { return FShowURLHint; }
  void SetShowURLHint(bool AValeur) { FShowURLHint = AValeur; }
  // Tab is typed in the text (and counts against MaxLength) instead of moving the focus.
  bool GetWantTabs() const { return FWantTabs; }
  void SetWantTabs(bool AValeur);
  void SetAvecCorrecteurAvance(bool AValeur) { FAvecCorrecteurAvance = AValeur; }
  void SetReadOnly(bool AValeur) override;

  String GetTexte() const override;
  void SetTexte(StringView ATexte) override;
  // The text as the edit holds it (not trimmed): positions of the marks count in it.
  String GetTexteBrut() const { return TexteBrut(); }
  // The text cut to the advisory limit (line breaks counting one).
  String TexteTronqueALimiteConseillee() const;
  // The text is longer than the counter's limit (MaxLength, else the advisory limit).
  bool TexteTropLong() const;
  int32_t NombreCaracteres() const;
  int32_t LimiteCompteur() const { return GetMaxLength() > 0 ? GetMaxLength() : FLongueurConseillee; }
  // The counter as the footer shows it (after OnCountChar), and whether OnCountChar changed the count.
  TCountCharInfo InfoCompteur(bool* ACompteModifie = nullptr) const;
  TColor CouleurCompteur(TypeMemoFontColor ACouleur) const;

  int32_t HauteurLigneTexte() const;
  int32_t HauteurBande() const;
  bool PiedVisible() const;
  TRect RectPied() const;
  TRect RectLegende() const;
  TRect RectBoutonParametres() const;
  // The automatic height for the current text, and taking it now.
  int32_t HauteurAutomatique(bool AAjoutLigne = false) const;
  void AjusterHauteur(bool AAjoutLigne = false);

  bool ModeRemplacement() const;
  // 0 untouched since set by program, 1 modified, 2 end of edit reported.
  int32_t EtatModification() const { return FEtatModification; }
  bool BulleInfoVisible() const;
  String TexteBulleInfo() const;
  void MasquerBulleInfo();

  TOnCountCharProc OnCountChar;
  TNotifyEvent OnKillFocus;
  TNotifyEvent OnEndEdit;
  // A key released in the text. Mouse buttons pressed and released in the text fire OnMouseDown (ssDouble
  // on the second press of a double click) and OnMouseUp, with the control's coordinates.
  TKeyEvent OnKeyUp;

  // --- Checking.
  bool InitialiserCorrecteur();
  bool ChoisirDictionnaire(TFileDicObj* ADictionnaire, String& AMessage);
  bool VerifierOrthographe();
  void RelancerVerification();
  bool Suggestions(StringView AMot, std::vector<String>& ASuggestions);
  bool ErreurSuivante(TSpellingErrorRec& AErreur);
  bool SuggestionsSelection(std::vector<String>& ASuggestions, TypeActionCorrective& AAction);
  void RemplacerSelection(StringView ATexte, bool AGarderCurseur);
  void IgnorerMots(const std::vector<String>& AMots);
  void AjouterAuDictionnaire(StringView AMot);
  void EditerDictionnairesPersonnalises();
  void OuvrirParametresLangues();
  void AfficherCorrecteurAvance();

  // The links of the text, and the address of the link at a point of the control ("" when none).
  struct TypeLien {
    int32_t Debut;
    int32_t Longueur;
    String Adresse;
  };
  const std::vector<TypeLien>& Liens() const { return FLiens; }
  String LienA(TPoint APosition) const;

  ICorrecteurOrthographe* Correcteur() const { return FCorrecteur.Get(); }
  const std::vector<TSpellingErrorRec>& Erreurs() const { return FErreurs; }
  const String& NomDictionnaire() const { return FNomDictionnaire; }
  const TListeFileDicObj& Dictionnaires() const { return FDictionnaires; }
  // The marks drawn: start, length and whether dotted (a repeated word).
  struct TypeMarque {
    int32_t Debut;
    int32_t Longueur;
    bool Pointillee;
  };
  std::vector<TypeMarque> Marques() const;

  // --- Menus.
  TKVPopupMenu* MenuContextuel() const { return FMenu; }
  TKVPopupMenu* MenuParametres() const { return FMenuParametres; }
  TMenuItem* ItemAjouter() const { return FItemAjouter; }
  TMenuItem* ItemEffacerDoublon() const { return FItemDoublon; }
  TMenuItem* ItemParametresDico() const { return FItemParametresDico; }
  TMenuItem* ItemCorrecteurAvance() const { return FItemAvance; }
  TMenuItem* ItemDictionnaireActif() const { return FItemDicoActif; }
  TMenuItem* ItemDictionnairesPersonnalises() const { return FItemDicos; }
  TMenuItem* ItemParametresSaisie() const { return FItemSaisie; }
  TMenuItem* ItemParametresLangues() const { return FItemLangues; }
  const std::vector<TMenuItem*>& ItemsSuggestions() const { return FTemporaires; }
  // Prepares the context menu for a point of the text area ((-1, -1): from the keyboard); false
  // when Qt's own edit menu applies (read-only or disabled control).
  bool PreparerMenuContextuel(TPoint APosition);
  const String& MotSousMenu() const { return FMotMenu; }
  // Prepares the settings menu (its items moved back from the context menu when there is a footer).
  void PreparerMenuParametres();
  // Tests replace the showing of the menus (the menu, its screen point).
  std::function<void(TKVPopupMenu* AMenu, TPoint APoint)> AfficheurMenu;

 protected:
  TRect RectTexte() const override;
  bool ToucheEnfoncee(QKeyEvent* AEvenement) override;
  void ToucheRelachee(QKeyEvent* AEvenement) override;
  bool InsererDonnees(const QMimeData* ADonnees) override;
  bool MenuContextuelTexte(TPoint APosition) override;
  void FocusPerdu() override;
  void TexteModifie() override;
  void Paint() override;
  void Resize() override;
  void MouseDown(TMouseButton AButton, TShiftState AShift, int32_t X, int32_t Y) override;
  void MouseMove(TShiftState AShift, int32_t X, int32_t Y) override;
  void VisibiliteChangee() override;
  void ApparenceChangee() override;
  bool DonnerBulle(TPoint APosition, String& ABulle, TypeParametresBulle& AParametres) override;
  void moveEvent(QMoveEvent* AEvenement) override;

 private:
  // A mouse button pressed or released in the text area (OnMouseDown, OnMouseUp).
  void SourisDansTexte(QMouseEvent* AEvenement);
  void ConstruireMenus();
  void ConstruireMenuParametres();
  void RemplirDictionnaireActif();
  void PlacerItemsParametres(bool ADansMenuContextuel);
  void MettreAJourEditionMenu();
  void SupprimerTemporaires();
  void AfficherMenu(TKVPopupMenu* AMenu, TPoint APoint);
  void AfficherBulleInfo(const String& ATexte);
  void AfficherBulleLimite();
  void AppliquerMarques();
  void ChercherLiens();
  void AppliquerCouleurFond();
  void CouperALaLongueurMax();
  void MiseEnPage();
  void DemarrerHauteur();
  // Selects [ADebut, AFin).
  void Selectionner(int32_t ADebut, int32_t AFin);
  String TexteBrut() const;

  String FCaption;
  bool FShowCaption = false;
  bool FShowBorder = true;
  int32_t FMaxVisibleLines = 0;
  bool FAutoTrim = true;
  bool FAutoSize = false;
  bool FSpellCheckingOrvik = true;
  bool FAvecCorrecteurAvance = true;
  bool FEnableURLs = true;
  bool FShowURLHint = true;
  bool FWantTabs = false;
  std::vector<TypeLien> FLiens;
  String FLienPresse;
  int32_t FLongueurConseillee = 0;
  int32_t FEtatModification = 0;
  bool FParProgramme = false;
  bool FCoupureEnCours = false;
  bool FHauteurEnCours = false;
  bool FBoutonSurvole = false;

  QLabel* FBulle = nullptr;
  QTimer* FMinuterieBulle;
  QTimer* FMinuterieHauteur;
  QTimer* FMinuterieVerification;
  int64_t FFinBulle = 0;

  TRef<IFabriqueCorrecteurs> FFabrique;
  TRef<ICorrecteurOrthographe> FCorrecteur;
  bool FInitialise = false;
  TListeFileDicObj FDictionnaires;
  std::vector<TSpellingErrorRec> FErreurs;
  String FNomDictionnaire;
  std::vector<String> FMotsAIgnorer;
  String FMotMenu;
  int32_t FDebutMotMenu = -1;
  int32_t FFinMotMenu = -1;
  bool FVerificationEnCours = false;

  TKVPopupMenu* FMenu;
  TKVPopupMenu* FMenuParametres;
  TMenuItem* FItemAjouter = nullptr;
  TMenuItem* FItemDoublon = nullptr;
  TMenuItem* FItemParametresDico = nullptr;
  TMenuItem* FItemAvance = nullptr;
  TMenuItem* FItemDicos = nullptr;
  TMenuItem* FItemSaisie = nullptr;
  TMenuItem* FItemLangues = nullptr;
  TMenuItem* FItemDicoActif = nullptr;
  std::vector<TMenuItem*> FItemsEdition;  // undo, cut, copy, paste, delete, select all
  std::vector<TMenuItem*> FTemporaires;
};
