/*
 * Builds, captions and lays out the panel of a print dialog, and gives the form that hosts it its
 * height. The constructor creates the whole control tree and sets what shows at first; Loaded then
 * fills the fonts, sizes and copies, writes the captions and sets FCharge, which turns on the
 * measured heights. Visibility has no fields of its own except the tab flags in FOngletsVisibles,
 * so the setters change the controls and then call MettreEnPage, which stacks what is visible. On
 * its first show the form initialises its controls, asks the panel for HauteurPreferee, sizes
 * itself and lets the panel fill it.
 */
#include "SkinImprimanteListeDesign.h"

#include <QFontDatabase>
#include <QPainter>
#include <QPainterPath>
#include <QPrinter>
#include <QTabBar>
#include <algorithm>

#include "SkinListeParametrable.h"
#include "base/Format.h"
#include "base/SortieDePortee.h"
#include "controls/CasesHtml.h"
#include "controls/ComboBox.h"
#include "controls/ControlesStandard.h"
#include "controls/Edition.h"
#include "controls/EditionNumerique.h"
#include "controls/FlatBoutonImage.h"
#include "controls/GroupBox.h"
#include "controls/Label.h"
#include "controls/PanelTitre.h"
#include "controls/RoutinesFiches.h"
#include "drawing/CouleursControles.h"
#include "drawing/FamillesPolices.h"
#include "drawing/PontQt.h"
#include "grid_qt/TransfertListes.h"
#include "print/UtilitaireGestionImprimante.h"

// These texts reach the controls through ChargerRessource, in AppliquerLibelles. Being inline and
// outside the unnamed namespace they have external linkage, so a constant of the same name in
// another source file must have the very same definition.
inline constexpr TChaineRessource SDonneesAImprimer{u"Données à imprimer"};
inline constexpr TChaineRessource SSelection{u"Sélection"};
inline constexpr TChaineRessource SExtraction{u"Extraction"};
inline constexpr TChaineRessource STout{u"Tout"};
inline constexpr TChaineRessource SDetail{u"Détail :"};
inline constexpr TChaineRessource STypeDeSortie{u"Type de sortie :"};
inline constexpr TChaineRessource SImprimante{u"Imprimante"};
inline constexpr TChaineRessource SEmail{u"E-mail"};
inline constexpr TChaineRessource SPDF{u"PDF"};
inline constexpr TChaineRessource SIcal{u"iCal"};
inline constexpr TChaineRessource SMaileva{u"Maileva"};
inline constexpr TChaineRessource SNomImprimante{u"Nom :"};
inline constexpr TChaineRessource SFormat{u"Format :"};
inline constexpr TChaineRessource SNbCopies{u"Nb. de copies :"};
inline constexpr TChaineRessource SCopiesTriees{u"Copies triées"};
inline constexpr TChaineRessource SNoirEtBlanc{u"Impression en noir et blanc"};
inline constexpr TChaineRessource SAmeliorerLisibilite{u"Améliorer la lisibilité"};
inline constexpr TChaineRessource SUnDocumentParRessource{u"Un document par ressource"};
inline constexpr TChaineRessource SJoindre{u"Joindre"};
inline constexpr TChaineRessource SProtege{u"Protégé"};
inline constexpr TChaineRessource SHintProtege{u"Empêche toutes modifications du *.pdf"};
inline constexpr TChaineRessource SImprimable{u"Imprimable"};
inline constexpr TChaineRessource SHintImprimable{u"Empêche l'impression du *.pdf"};
inline constexpr TChaineRessource SApercuCorpsMail{u"Aperçu (*.png) dans le corps du mail"};
inline constexpr TChaineRessource SAjusterEditeur{u"Ajuster dans l'éditeur de mail du destinataire s'il le permet"};
inline constexpr TChaineRessource SAvecIcal{u"*.ics (iCal)"};
inline constexpr TChaineRessource SPersonnalise{u"Personnalisé"};
inline constexpr TChaineRessource SFuseauSysteme{u"Utiliser le fuseau horaire des paramètres système"};
inline constexpr TChaineRessource SSansFuseau{u"Ne pas se référer au fuseau horaire"};
inline constexpr TChaineRessource SUnPdfParRessource{u"Un document *.pdf par ressource"};
inline constexpr TChaineRessource SOuvrirDossier{u"Ouvrir le dossier à l'issue de la génération"};
inline constexpr TChaineRessource SDateDansNom{u"Ajouter la date au nom du fichier"};
inline constexpr TChaineRessource SMiseEnPage{u"Mise en page"};
inline constexpr TChaineRessource SContenu{u"Contenu"};
inline constexpr TChaineRessource SParametresEmail{u"Paramètres e-mail"};
inline constexpr TChaineRessource SPolice{u"Police"};
inline constexpr TChaineRessource STailleStandard{u"Taille standard"};
inline constexpr TChaineRessource SOrientation{u"Orientation"};
inline constexpr TChaineRessource SPortrait{u"Portrait"};
inline constexpr TChaineRessource SPaysage{u"Paysage"};
inline constexpr TChaineRessource SMargesCm{u"Marges (cm)"};
inline constexpr TChaineRessource SHaut{u"Haut :"};
inline constexpr TChaineRessource SBas{u"Bas :"};
inline constexpr TChaineRessource SGauche{u"Gauche :"};
inline constexpr TChaineRessource SDroite{u"Droite :"};
inline constexpr TChaineRessource SEnteteEtPied{u"En-tête et pied de page"};
inline constexpr TChaineRessource SEntete{u"En-tête"};
inline constexpr TChaineRessource SDateEtHeure{u"Date et heure"};
inline constexpr TChaineRessource SNumeroDePage{u"Numéro de page"};
inline constexpr TChaineRessource SNomDeBase{u"Nom de base"};
inline constexpr TChaineRessource SNomEtablissement{u"Nom de l'établissement"};
inline constexpr TChaineRessource STitreDePage{u"Titre de page :"};
inline constexpr TChaineRessource SChoixEntete{u"Choix en-tête"};
inline constexpr TChaineRessource SPiedDePage{u"Pied de page :"};
inline constexpr TChaineRessource SChoixPied{u"Choix pied de page"};
inline constexpr TChaineRessource SPersonnalisationColonnes{u"Personnalisation des colonnes"};
inline constexpr TChaineRessource SImprimer{u"Imprimer"};
inline constexpr TChaineRessource SApercu{u"Aperçu"};
inline constexpr TChaineRessource SFermer{u"Fermer"};
inline constexpr TChaineRessource SGestionParametres{u"Gestion des paramètres d'impression"};

namespace {

constexpr TypeCodeChar CGlypheOptionsAvancees = 61489;
constexpr TypeCodeChar CGlypheParametresImprimante = 61459;
// Below a group box's caption.
constexpr int32_t CSousTitre = 17;

// A bare container without border or caption, used for rows, spacers and pages. The Top of 5000 is
// given before the alignment so that a new alTop panel sorts below the siblings already stacked;
// with alNone nothing moves it from there, and the caller has to give real bounds. AHauteur
// matters for alTop and alBottom, while alClient replaces it.
TKVSkinPanel* Panneau(TWinControl* AParent, const char16_t* ANom, TAlign AAlign, int32_t AHauteur) {
  auto* P = Creer<TKVSkinPanel>(AParent);
  P->SetName(ANom);
  P->SetShowCaption(false);
  P->SetBevelOuter(bvNone);
  P->SetBevelInner(bvNone);
  P->SetCouleurDynamique(CouleurFondSkin);
  P->SetParent(AParent);
  P->SetBounds(0, 5000, 200, AHauteur);
  P->SetAlign(AAlign);
  return P;
}

// The values go left, top, right, bottom. Margins count in the layout only with the
// align-with-margins flag, so both are set together here; the three spacer panels set their
// margins directly instead, and leave the flag to SetHauteurEspaceur.
void Marges(TControl* C, int32_t G, int32_t H, int32_t D, int32_t B) {
  C->SetMargins(TMargins{G, H, D, B});
  C->SetAlignWithMargins(true);
}

// ATaille is given as both width and height, so one number serves whatever the alignment: 45 is
// the height of GBRessAImprimer, aligned to the top, and 185 the width of GBPolice, aligned to the
// left. The other dimension is then taken over by the alignment.
TKVGroupBox* Groupe(TWinControl* AParent, const char16_t* ANom, TAlign AAlign, int32_t ATaille) {
  auto* G = Creer<TKVGroupBox>(AParent);
  G->SetName(ANom);
  G->SetParent(AParent);
  G->SetBounds(0, 5000, ATaille, ATaille);
  if (AAlign == alTop || AAlign == alBottom) G->SetHeight(ATaille);
  G->SetAlign(AAlign);
  return G;
}

// For a control at a fixed place in its parent's coordinates. T must be constructible from the
// owner alone, which is why the TImageOrientation pictures, whose constructor also wants the
// orientation, are created by hand in ConstruireOnglets.
template <class T>
T* Place(TWinControl* AParent, const char16_t* ANom, int32_t X, int32_t Y, int32_t L, int32_t H) {
  T* C = Creer<T>(AParent);
  C->SetName(ANom);
  C->SetParent(AParent);
  C->SetBounds(X, Y, L, H);
  return C;
}

// Without L the label starts 60 wide and keeps its default sizing. With L it gets that exact width
// and stops sizing itself, which the columns need: the right-aligned margin labels, for instance,
// all end at the same X whatever their text.
TKVLabel* Libelle(TWinControl* AParent, const char16_t* ANom, int32_t X, int32_t Y, int32_t L = 0) {
  auto* E = Place<TKVLabel>(AParent, ANom, X, Y, L > 0 ? L : 60, 16);
  if (L > 0) E->SetAutoSize(false);
  return E;
}

// Automatic sizing is turned off before the glyph is set, so the button keeps its 18 by 18 square
// beside the 18-pixel check boxes.
TKVFlatBoutonImage* BoutonPlat(TWinControl* AParent, const char16_t* ANom, int32_t X, int32_t Y, TypeCodeChar AGlyphe) {
  auto* B = Place<TKVFlatBoutonImage>(AParent, ANom, X, Y, 18, 18);
  B->SetAutosize(false);
  B->SetCaractereGlyphe(AGlyphe, clNone);
  return B;
}

// Hidden controls stay out of the stacks of AlignerControlesSelonOrdre.
std::vector<TControl*> Visibles(std::initializer_list<TControl*> AControles) {
  // Null entries are dropped as well: no column list may have been set, and the first layouts can
  // come before the buttons exist.
  std::vector<TControl*> r;
  for (TControl* C : AControles)
    if (C != nullptr && C->GetVisible()) r.push_back(C);
  return r;
}

// The height a control takes in a stack. Margins count only while their flag is on:
// GBRessAImprimer at 45 with a bottom margin of 8 takes 53, and a spacer closed to 0 takes 0
// although its margins are still stored.
int32_t HauteurAvecMarges(const TControl* C) {
  return C->GetHeight() + (C->GetAlignWithMargins() ? C->GetMargins().Top + C->GetMargins().Bottom : 0);
}

// Used when no ImprimanteCourante hook is set. An empty optional means there is no current
// printer; callers then leave the font list empty and show the "no printer" text in place of a
// name.
std::optional<String> ImprimanteSysteme() {
  QPrinter* P = TImprimanteCourante::Imprimante();
  if (P == nullptr) return std::nullopt;
  return Utf8VersChaine(P->printerName().toStdString());
}

// Used when no PolicesImprimante hook is set: the families Qt knows, in Qt's order. Loaded does
// the sorting.
std::vector<String> PolicesSysteme() {
  std::vector<String> r;
  for (const QString& f : QFontDatabase::families()) r.push_back(f.toStdU16String());
  return r;
}

}  // namespace

// The four building steps come before the visibility setters because those setters dereference the
// controls. SetBounds above them may already cause a Resize; MettreEnPage then finds PanelBoutons
// still null and returns.
TKVSkinImprimanteListeDesign::TKVSkinImprimanteListeDesign(TComponent* AOwner) : TKVCustomSkinPanel(AOwner) {
  SetName(u"ImprimanteListeDesign");
  SetShowCaption(false);
  SetBevelOuter(bvNone);
  SetBevelInner(bvNone);
  SetCouleurDynamique(CouleurFondSkin);
  SetPadding(TMargins{3, 3, 3, 3});
  SetBounds(0, 0, 560, 500);
  ConstruireDonnees();
  ConstruireSortie();
  ConstruireOnglets();
  ConstruireBoutons();
  SetAffichageUnDocumentParRessource(false);
  SetAffichagePDFUnDocumentParRessource(false);
  SetAffichageEmailApercuDansLeCorpsDuMail(true);
  SetAffichageAdapterLisibiliteNoirEtBlanc(false);
  SetAvecChoixDonnees(true);
  MettreEnPage();
}

// Marks the panel as being destroyed first, so that a resize or a visibility change while the
// controls are being torn down does not make MettreEnPage touch them.
TKVSkinImprimanteListeDesign::~TKVSkinImprimanteListeDesign() { InclureEtat(csDestroying); }

void TKVSkinImprimanteListeDesign::ConstruireDonnees() {
  // The spacers' margins are on only while they have a height.
  PanelSurChoixDonnees = Panneau(this, u"PanelSurChoixDonnees", alTop, 0);
  PanelSurChoixDonnees->SetMargins(TMargins{0, 0, 0, 3});
  GBRessAImprimer = Groupe(this, u"GBRessAImprimer", alTop, 45);
  Marges(GBRessAImprimer, 0, 0, 0, 8);
  PanelRessAImprimer = Panneau(GBRessAImprimer, u"PanelRessAImprimer", alTop, 26);
  // Each button starts at X 1000 before it is aligned to the left, so it lands to the right of
  // those already there. The creation order below is therefore the order on screen.
  auto Radio = [this](const char16_t* ANom) {
    auto* R = Place<TKVRadioButton>(PanelRessAImprimer, ANom, 1000, 0, 90, 18);
    Marges(R, 5, 0, 5, 5);
    R->SetAlign(alLeft);
    return R;
  };
  RBSelection = Radio(u"RBSelection");
  RBExtraction = Radio(u"RBExtraction");
  RBTout = Radio(u"RBTout");
  // The detail line stays hidden until SetB_DetailRessources(true). That setter goes through
  // MettreEnPage, which, once the panel is loaded, adjusts the height of the group box to its
  // contents.
  PanelDetailRessAImprimer = Panneau(GBRessAImprimer, u"PanelDetailRessAImprimer", alBottom, 16);
  Marges(PanelDetailRessAImprimer, 0, 4, 0, 0);
  PanelDetailRessAImprimer->SetVisible(false);
  LabelTitreDetailRessources = Libelle(PanelDetailRessAImprimer, u"LabelTitreDetailRessources", 0, 0);
  LabelDetailRessources = Libelle(PanelDetailRessAImprimer, u"LabelDetailRessources", 100, 0);
  // The starting X, 0 then 100, keeps the title before the detail once both are aligned to the
  // left; the detail then follows the title's real width.
  for (TKVLabel* E : {LabelTitreDetailRessources, LabelDetailRessources}) {
    Marges(E, 5, 0, 0, 0);
    E->SetAlign(alLeft);
  }
  PanelSousChoixDonnees = Panneau(this, u"PanelSousChoixDonnees", alTop, 0);
  PanelSousChoixDonnees->SetMargins(TMargins{0, 0, 0, 8});
}

// The output box: a row of radio buttons, then one settings panel per kind of output. The panels
// are all alClient in the same area, so exactly one should be visible at a time; whoever changes
// the output has to hide the old panel as well as show the new one.
void TKVSkinImprimanteListeDesign::ConstruireSortie() {
  GBSortieImpression = Groupe(this, u"GBSortieImpression", alTop, 120);
  Marges(GBSortieImpression, 0, 0, 0, 8);
  GBSortieImpression->SetPadding(TMargins{3, 3, 3, 3});
  PanelTypeSortie = Creer<TKVPanelTitre>(GBSortieImpression);
  PanelTypeSortie->SetName(u"PanelTypeSortie");
  PanelTypeSortie->SetParent(GBSortieImpression);
  PanelTypeSortie->SetHeight(24);
  PanelTypeSortie->SetAlign(alTop);
  // The buttons start at 100 to leave the left of the row to its caption, then advance by 85 for a
  // width of 80: 100, 185, 270, 355 and 440. The last two are hidden, and being at the end they
  // leave no hole in the row.
  int32_t LGauche = 100;
  auto Radio = [&](const char16_t* ANom) {
    auto* R = Place<TKVRadioButton>(PanelTypeSortie, ANom, LGauche, 3, 80, 18);
    LGauche += 85;
    return R;
  };
  RBSortieImprimante = Radio(u"RBSortieImprimante");
  RBSortieEmail = Radio(u"RBSortieEmail");
  RBSortiePDF = Radio(u"RBSortiePDF");
  RBSortieIcal = Radio(u"RBSortieIcal");
  RBSortieMaileva = Radio(u"RBSortieMaileva");
  RBSortieIcal->SetVisible(false);
  RBSortieMaileva->SetVisible(false);
  ConstruireImprimante();
  ConstruireEmail();
  ConstruirePDF();
  PanelIcal = Panneau(GBSortieImpression, u"PanelIcal", alClient, 60);
  IcalCBAvecDateDansNomFichier = Place<TKVCheckBox>(PanelIcal, u"IcalCBAvecDateDansNomFichier", 6, 6, 320, 18);
  IcalCBOuvertureDossier = Place<TKVCheckBox>(PanelIcal, u"IcalCBOuvertureDossier", 6, 28, 320, 18);
  PanelMaileva = Panneau(GBSortieImpression, u"PanelMaileva", alClient, 60);
  // PanelImprimante is not in this list: the printer's settings are what shows at first.
  for (TKVSkinPanel* P : {PanelEmail, PanelPDF, PanelIcal, PanelMaileva}) P->SetVisible(false);
  PanelSousChoixCible = Panneau(this, u"PanelSousChoixCible", alTop, 0);
  PanelSousChoixCible->SetMargins(TMargins{0, 0, 0, 8});
}

// The places of LabelImp2's right edge and of BoutonImprimante are only starting values, since
// MettreEnPage recomputes them from the real width. The label has a hint because a long printer
// name can be cut by the button.
void TKVSkinImprimanteListeDesign::ConstruireImprimante() {
  PanelImprimante = Panneau(GBSortieImpression, u"PanelImprimante", alClient, 80);
  LabelImp1 = Libelle(PanelImprimante, u"LabelImp1", 6, 6);
  LabelImp2 = Libelle(PanelImprimante, u"LabelImp2", 60, 6, 300);
  LabelImp2->SetShowHint(true);
  BoutonImprimante = BoutonPlat(PanelImprimante, u"BoutonImprimante", 400, 3, CGlypheParametresImprimante);
  BoutonImprimante->SetShowHint(true);
  LabelFormat = Libelle(PanelImprimante, u"LabelFormat", 6, 31);
  ELabelFormat = Place<TKVComboBox>(PanelImprimante, u"ELabelFormat", 60, 28, 185, 21);
  LabelCopies = Libelle(PanelImprimante, u"LabelCopies", 258, 31);
  ELabelCopies = Place<TKVComboBox>(PanelImprimante, u"ELabelCopies", 352, 28, 50, 21);
  // The item at index i - 1 reads i, so the number of copies is the selected index plus one, and
  // index 0 means a single copy. Loaded empties and refills this list in the same way, and a
  // change of the range must be made in both places.
  for (int32_t i = 1; i <= 50; ++i) ELabelCopies->AddItem(Format(u"%d", i));
  ELabelCopies->SetItemIndex(0);
  CopiesTriees = Place<TKVCheckBox>(PanelImprimante, u"CopiesTriees", 410, 30, 120, 18);
  ImpressionNoirEtBlanc = Place<TKVCheckBox>(PanelImprimante, u"ImpressionNoirEtBlanc", 6, 56, 200, 18);
  AdapterLisibiliteNoirEtBlanc = Place<TKVCheckBox>(PanelImprimante, u"AdapterLisibiliteNoirEtBlanc", 212, 56, 160, 18);
  CBUnDocumentParRessource = Place<TKVCheckBox>(PanelImprimante, u"CBUnDocumentParRessource", 380, 56, 180, 18);
}

// The settings for sending by e-mail, at fixed coordinates: what to attach on the first line, the
// preview in the message body, then its size. The controls that depend on an option start hidden.
void TKVSkinImprimanteListeDesign::ConstruireEmail() {
  PanelEmail = Panneau(GBSortieImpression, u"PanelEmail", alClient, 80);
  EmailLabelJoindre = Libelle(PanelEmail, u"EmailLabelJoindre", 6, 6);
  EmailCBAvecPDF = Place<TKVCheckBox>(PanelEmail, u"EmailCBAvecPDF", 60, 5, 60, 18);
  EmailCBProtegerPDF = Place<TKVCheckBox>(PanelEmail, u"EmailCBProtegerPDF", 122, 5, 70, 18);
  EmailBtnPDFProtegerAvance = BoutonPlat(PanelEmail, u"EmailBtnPDFProtegerAvance", 194, 5, CGlypheOptionsAvancees);
  EmailCBPDFImprimable = Place<TKVCheckBox>(PanelEmail, u"EmailCBPDFImprimable", 216, 5, 90, 18);
  EmailCBAvecMhtml = Place<TKVCheckBox>(PanelEmail, u"EmailCBAvecMhtml", 308, 5, 80, 18);
  EmailBtnPDFOptionsAvancees = BoutonPlat(PanelEmail, u"EmailBtnPDFOptionsAvancees", 390, 5, CGlypheOptionsAvancees);
  // A non-zero group index makes the button stay down when clicked, as on a VCL speed button, and
  // AllowAllUp lets a second click release it. The matching button of the PDF panel has its own
  // group, 8.
  EmailBtnPDFOptionsAvancees->SetGroupIndex(7);
  EmailBtnPDFOptionsAvancees->SetAllowAllUp(true);
  EmailCBAvecIcal = Place<TKVCheckBox>(PanelEmail, u"EmailCBAvecIcal", 412, 5, 110, 18);
  EmailCBAvecIcal->SetVisible(false);
  EmailCBApercu = Place<TKVCheckBox>(PanelEmail, u"EmailCBApercu", 6, 27, 260, 18);
  EmailCBAjusterDansEditeur = Place<TKVCheckBox>(PanelEmail, u"EmailCBAjusterDansEditeur", 22, 47, 420, 18);
  EmailLabelFormat = Libelle(PanelEmail, u"EmailLabelFormat", 280, 28);
  EmailPanelTailleFormat = Panneau(PanelEmail, u"EmailPanelTailleFormat", alNone, 22);
  // The panel is not aligned, so the Top of 5000 given by Panneau would leave it out of sight.
  EmailPanelTailleFormat->SetBounds(6, 68, 520, 22);
  // Radio buttons exclude each other within one parent. The paper sizes therefore sit in this
  // panel and the time zone choices in EmailPanelIcal; placed straight on PanelEmail, choosing a
  // size would clear the time zone choice.
  EmailRBA5 = Place<TKVRadioButton>(EmailPanelTailleFormat, u"EmailRBA5", 0, 2, 40, 18);
  EmailRBA4 = Place<TKVRadioButton>(EmailPanelTailleFormat, u"EmailRBA4", 44, 2, 40, 18);
  EmailRBA3 = Place<TKVRadioButton>(EmailPanelTailleFormat, u"EmailRBA3", 88, 2, 40, 18);
  EmailRBPersonnalise = Place<TKVRadioButton>(EmailPanelTailleFormat, u"EmailRBPersonnalise", 132, 2, 100, 18);
  EmailLabelL = Libelle(EmailPanelTailleFormat, u"EmailLabelL", 236, 3);
  EmailEditL = Place<TKVEdit>(EmailPanelTailleFormat, u"EmailEditL", 256, 0, 44, 20);
  EmailComboL = Place<TKVComboBox>(EmailPanelTailleFormat, u"EmailComboL", 302, 0, 44, 20);
  EmailLabelH = Libelle(EmailPanelTailleFormat, u"EmailLabelH", 352, 3);
  EmailEditH = Place<TKVEdit>(EmailPanelTailleFormat, u"EmailEditH", 372, 0, 44, 20);
  EmailComboH = Place<TKVComboBox>(EmailPanelTailleFormat, u"EmailComboH", 418, 0, 44, 20);
  EmailPanelSeparateur = Panneau(EmailPanelTailleFormat, u"EmailPanelSeparateur", alNone, 1);
  EmailPanelSeparateur->SetVisible(false);
  // Hidden, and still at the Top of 5000 that Panneau gives: showing this panel also takes a
  // SetBounds.
  EmailPanelIcal = Panneau(PanelEmail, u"EmailPanelIcal", alNone, 40);
  EmailPanelIcal->SetVisible(false);
  EmailRBIcalAvecFuseauHoraire = Place<TKVRadioButton>(EmailPanelIcal, u"EmailRBIcalAvecFuseauHoraire", 0, 0, 360, 18);
  EmailRBIcalSansFuseauHoraire = Place<TKVRadioButton>(EmailPanelIcal, u"EmailRBIcalSansFuseauHoraire", 0, 20, 360, 18);
}

// The PDF settings: the paper size in a column of 200 on the right, the options in the space left
// beside it. The format column is created first, so that the alClient panel gets what remains.
void TKVSkinImprimanteListeDesign::ConstruirePDF() {
  PanelPDF = Panneau(GBSortieImpression, u"PanelPDF", alClient, 80);
  PDFPanelFormat = Panneau(PanelPDF, u"PDFPanelFormat", alRight, 80);
  PDFPanelFormat->SetWidth(200);
  PDFLabelFormat = Libelle(PDFPanelFormat, u"PDFLabelFormat", 0, 6);
  PDFRBA5 = Place<TKVRadioButton>(PDFPanelFormat, u"PDFRBA5", 0, 26, 40, 18);
  PDFRBA4 = Place<TKVRadioButton>(PDFPanelFormat, u"PDFRBA4", 44, 26, 40, 18);
  PDFRBA3 = Place<TKVRadioButton>(PDFPanelFormat, u"PDFRBA3", 88, 26, 40, 18);
  PDFRBPersonnalise = Place<TKVRadioButton>(PDFPanelFormat, u"PDFRBPersonnalise", 0, 46, 100, 18);
  PDFLabelL = Libelle(PDFPanelFormat, u"PDFLabelL", 104, 47);
  PDFEditL = Place<TKVEdit>(PDFPanelFormat, u"PDFEditL", 122, 44, 36, 20);
  PDFComboL = Place<TKVComboBox>(PDFPanelFormat, u"PDFComboL", 160, 44, 40, 20);
  PDFLabelH = Libelle(PDFPanelFormat, u"PDFLabelH", 104, 69);
  PDFEditH = Place<TKVEdit>(PDFPanelFormat, u"PDFEditH", 122, 66, 36, 20);
  PDFComboH = Place<TKVComboBox>(PDFPanelFormat, u"PDFComboH", 160, 66, 40, 20);
  PDFPanelOptions = Panneau(PanelPDF, u"PDFPanelOptions", alClient, 80);
  Marges(PDFPanelOptions, 0, 6, 0, 0);
  // Each line of options has its own alTop panel, so hiding one makes the next lines move up.
  // SetAffichagePDFUnDocumentParRessource uses this to remove the first line without moving
  // anything by hand.
  PDFPanelDocParRess = Panneau(PDFPanelOptions, u"PDFPanelDocParRess", alTop, 18);
  PDFCBUnDocumentParRessource = Place<TKVCheckBox>(PDFPanelDocParRess, u"PDFCBUnDocumentParRessource", 6, 0, 300, 18);
  PDFPanelProtectionsPDF = Panneau(PDFPanelOptions, u"PDFPanelProtectionsPDF", alTop, 19);
  PDFCBProtegerPDF = Place<TKVCheckBox>(PDFPanelProtectionsPDF, u"PDFCBProtegerPDF", 6, 0, 70, 18);
  PDFBtnProtegerAvance = BoutonPlat(PDFPanelProtectionsPDF, u"PDFBtnProtegerAvance", 78, 0, CGlypheOptionsAvancees);
  PDFCBPDFImprimable = Place<TKVCheckBox>(PDFPanelProtectionsPDF, u"PDFCBPDFImprimable", 100, 0, 90, 18);
  PDFBtnOptionsPDFAvancees =
      BoutonPlat(PDFPanelProtectionsPDF, u"PDFBtnOptionsPDFAvancees", 192, 0, CGlypheOptionsAvancees);
  PDFBtnOptionsPDFAvancees->SetGroupIndex(8);
  PDFBtnOptionsPDFAvancees->SetAllowAllUp(true);
  PDFPanelDossier = Panneau(PDFPanelOptions, u"PDFPanelDossier", alTop, 18);
  PDFCBOuvertureDossier = Place<TKVCheckBox>(PDFPanelDossier, u"PDFCBOuvertureDossier", 6, 0, 320, 18);
  // Fixes the order of the three lines explicitly; 2 is the index of the last one. A line added to
  // the list needs this number raised as well, where the calls of MettreEnPage compute it from the
  // list's size.
  AlignerControlesSelonOrdre({PDFPanelDocParRess, PDFPanelProtectionsPDF, PDFPanelDossier}, 2);
}

void TKVSkinImprimanteListeDesign::ConstruireOnglets() {
  PageControle = Creer<TPageControlHacked>(this);
  PageControle->SetName(u"PageControle");
  PageControle->SetParent(this);
  PageControle->SetBounds(0, 5000, 500, 220);
  PageControle->SetAlign(alClient);
  // The order of these calls is a rule: FOngletsVisibles is indexed by page position, 0 for the
  // page set-up, 1 for the contents, 2 and 3 for the options and 4 for the e-mail. The
  // Set..._Affichage setters and AppliquerOnglets use these numbers, so a page inserted in the
  // middle would shift them all. The captions are provisional until AppliquerLibelles.
  TabMiseEnPage = PageControle->AjouterPage(u"Mise en page");
  TabContenu = PageControle->AjouterPage(u"Contenu");
  TabOptions = PageControle->AjouterPage(u"Options");
  TabAutresOptions = PageControle->AjouterPage(u"Autres options");
  TabParametreEmail = PageControle->AjouterPage(u"Paramètres e-mail");
  TabMiseEnPage->SetName(u"TabMiseEnPage");
  TabContenu->SetName(u"TabContenu");
  TabOptions->SetName(u"TabOptions");
  TabAutresOptions->SetName(u"TabAutresOptions");
  TabParametreEmail->SetName(u"TabParametreEmail");

  // One panel holds the three boxes that stand side by side: font on the left, margins on the
  // right, orientation in what remains. HauteurPreferee adds up the heights of a page's direct
  // children, so boxes placed straight on the page would be counted as if stacked.
  CadreMMP = Panneau(TabMiseEnPage, u"CadreMMP", alTop, 65);
  GBPolice = Groupe(CadreMMP, u"GBPolice", alLeft, 185);
  Marges(GBPolice, 0, 0, 5, 0);
  EFont = Place<TKVComboBox>(GBPolice, u"EFont", 8, CSousTitre + 2, 160, 21);
  TailleFont = Libelle(GBPolice, u"TailleFont", 8, CSousTitre + 27);
  ETailleFont = Place<TKVComboBox>(GBPolice, u"ETailleFont", 123, CSousTitre + 24, 45, 21);
  GBMarges = Groupe(CadreMMP, u"GBMarges", alRight, 200);
  Marges(GBMarges, 5, 0, 0, 0);
  // One margin, in centimetres from 0 to 99 with two decimals. The label takes 52 pixels, the
  // field starts at X + 55 and is 40 wide: the second column, at X 98, ends at 98 + 55 + 40 = 193
  // in a box of 200. The label sits 3 lower so that its text lines up with the field's.
  auto Marge = [this](const char16_t* ANomLibelle, const char16_t* ANomEdit, int32_t X, int32_t Y, TKVLabel*& ALibelle,
                      TKVNumericEdit*& AEdit) {
    ALibelle = Libelle(GBMarges, ANomLibelle, X, CSousTitre + Y + 3, 52);
    ALibelle->SetAlignment(taRightJustify);
    AEdit = Place<TKVNumericEdit>(GBMarges, ANomEdit, X + 55, CSousTitre + Y, 40, 20);
    AEdit->SetValueType(vtFloat);
    AEdit->SetMinValue(0);
    AEdit->SetMaxValue(99);
    AEdit->SetDecimal(2);
    AEdit->SetShowDigits(true);
  };
  Marge(u"Haut", u"EHaut", 0, 0, Haut, EHaut);
  Marge(u"Bas", u"EBas", 0, 23, Bas, EBas);
  Marge(u"Gauche", u"EGauche", 98, 0, Gauche, EGauche);
  Marge(u"Droite", u"EDroite", 98, 23, Droite, EDroite);
  GBOrientation = Groupe(CadreMMP, u"GBOrientation", alClient, 100);
  Portrait = Place<TKVRadioButton>(GBOrientation, u"Portrait", 8, CSousTitre + 2, 80, 18);
  Paysage = Place<TKVRadioButton>(GBOrientation, u"Paysage", 8, CSousTitre + 24, 80, 18);
  ImagePortrait = Creer<TImageOrientation>(GBOrientation, false);
  ImagePortrait->SetName(u"ImagePortrait");
  ImagePortrait->SetParent(GBOrientation);
  ImagePortrait->SetBounds(92, CSousTitre + 1, 16, 20);
  // The two pictures swap width and height but keep the same axis: 92 + 16 / 2 and 90 + 20 / 2
  // both give 100. Each is also centred vertically on its radio button, at CSousTitre + 11 and
  // CSousTitre + 33.
  ImagePaysage = Creer<TImageOrientation>(GBOrientation, true);
  ImagePaysage->SetName(u"ImagePaysage");
  ImagePaysage->SetParent(GBOrientation);
  ImagePaysage->SetBounds(90, CSousTitre + 25, 20, 16);

  GBTitrePage = Groupe(TabMiseEnPage, u"GBTitrePage", alTop, 104);
  Marges(GBTitrePage, 0, 5, 0, 0);
  PanelEntete = Panneau(GBTitrePage, u"PanelEntete", alTop, 23);
  ImpressionEntete = Libelle(PanelEntete, u"ImpressionEntete", 8, 4, 90);
  ImpressionDateEtHeure = Place<TKVCheckBox>(PanelEntete, u"ImpressionDateEtHeure", 100, 2, 100, 18);
  ImpressionNumeroPage = Place<TKVCheckBox>(PanelEntete, u"ImpressionNumeroPage", 202, 2, 120, 18);
  AvecNomBase = Place<TKVCheckBox>(PanelEntete, u"AvecNomBase", 324, 2, 100, 18);
  ImpressionNomEtablissement = Place<TKVCheckBox>(PanelEntete, u"ImpressionNomEtablissement", 426, 2, 170, 18);
  // The page title and the footer are the same row built twice: label, check box, text and a
  // choice list with its label. The pointers are passed by reference because the lambda fills the
  // members themselves. MettreEnPageEntetePied recomputes the horizontal places, so the
  // coordinates here only have to be plausible.
  auto Ligne = [this](TKVSkinPanel*& APanneau, const char16_t* ANom, TKVLabel*& ALibelle, const char16_t* ANomLibelle,
                      TKVCheckBox*& ACase, const char16_t* ANomCase, TKVEdit*& AEdit, const char16_t* ANomEdit,
                      TKVComboBox*& AChoix, const char16_t* ANomChoix, TKVLabel*& ALibelleChoix,
                      const char16_t* ANomLibelleChoix) {
    APanneau = Panneau(GBTitrePage, ANom, alTop, 23);
    ALibelle = Libelle(APanneau, ANomLibelle, 8, 4, 90);
    ACase = Place<TKVCheckBox>(APanneau, ANomCase, 100, 2, 20, 18);
    AEdit = Place<TKVEdit>(APanneau, ANomEdit, 122, 1, 200, 20);
    AEdit->SetMaxLength(250);
    AChoix = Place<TKVComboBox>(APanneau, ANomChoix, 400, 1, 90, 20);
    ALibelleChoix = Libelle(APanneau, ANomLibelleChoix, 300, 4);
  };
  Ligne(PanelTitrePage, u"PanelTitrePage", ImpressionTitreDePage, u"ImpressionTitreDePage", ChkTitre, u"ChkTitre",
        ETitre, u"ETitre", ChoixEnteteEtablissement, u"ChoixEnteteEtablissement", FLblChoixEnteteEtab,
        u"FLblChoixEnteteEtab");
  Ligne(PanelPiedDePage, u"PanelPiedDePage", ImpressionPiedDePage, u"ImpressionPiedDePage", ChkPied, u"ChkPied", EPied,
        u"EPied", ChoixPiedDePagePersonnalise, u"ChoixPiedDePagePersonnalise", FLblChoixPied, u"FLblChoixPied");

  GBContenu = Groupe(TabContenu, u"GBContenu", alTop, 190);
  PanelSelection = Panneau(GBContenu, u"PanelSelection", alClient, 150);
  Marges(PanelSelection, 6, 0, 6, 0);
  VazSelection = Creer<TKVSkinTransfert>(PanelSelection);
  VazSelection->SetName(u"VazSelection");
  VazSelection->SetParent(PanelSelection);
  VazSelection->SetAlign(alClient);
  // The transfer list's events are passed on to the panel's own hooks, with the panel as sender.
  // The hooks are read when the event comes, so they may be assigned after construction or changed
  // later.
  VazSelection->OnListeChange = [this](TComponent*) {
    if (OnVazSelectionListeChange) OnVazSelectionListeChange(this, VazSelection);
  };
  // A hook that is not set means yes: without one, every element may pass and both buttons stay
  // allowed. The request type is not passed on to the hook.
  VazSelection->SurRequetePassage = [this](TComponent*, uint32_t AElement, TypeRequete) {
    return !OnVazSelectionSurRequetePassage || OnVazSelectionSurRequetePassage(this, VazSelection, AElement);
  };
  VazSelection->SurAutoriserBoutonBas = [this](TComponent*) {
    return !OnVazSelectionSurAutoriserBoutonBas || OnVazSelectionSurAutoriserBoutonBas(this, VazSelection);
  };
  VazSelection->SurAutoriserBoutonHaut = [this](TComponent*) {
    return !OnVazSelectionSurAutoriserBoutonHaut || OnVazSelectionSurAutoriserBoutonHaut(this, VazSelection);
  };

  // These two panels are empty here and wait for the host's own controls. Once the panel is
  // loaded, MettreEnPage measures their contents and hides them while there is nothing in them.
  PanelSousOnglet = Panneau(this, u"PanelSousOnglet", alBottom, 0);
  Marges(PanelSousOnglet, 0, 5, 0, 0);
  PanelSousListe = Panneau(this, u"PanelSousListe", alBottom, 0);
  Marges(PanelSousListe, 0, 5, 0, 0);
}

// The button bar is the last block built, and MettreEnPage relies on it: a non-null PanelBoutons
// tells it that the other blocks exist. A block added after this one could be missing during the
// first layouts.
void TKVSkinImprimanteListeDesign::ConstruireBoutons() {
  PanelBoutons = Panneau(this, u"PanelBoutons", alBottom, 30);
  // Automatic sizing is off so that the captions, which come later, leave the 90 by 24 size alone.
  // The order of the buttons on the right does not depend on their creation: MettreEnPage fixes
  // it.
  auto Bouton = [this](const char16_t* ANom, TAlign AAlign) {
    auto* B = Place<TKVButton>(PanelBoutons, ANom, AAlign == alRight ? 1000 : 0, 0, 90, 24);
    B->SetAutoSize(false);
    Marges(B, 2, 3, 0, 0);
    B->SetAlign(AAlign);
    return B;
  };
  BoutonQuitter = Bouton(u"BoutonQuitter", alRight);
  BoutonPreview = Bouton(u"BoutonPreview", alRight);
  BoutonPrint = Bouton(u"BoutonPrint", alRight);
  BoutonFormatImpression = Bouton(u"BoutonFormatImpression", alLeft);
  BoutonFormatImpression->SetWidth(230);
  BoutonFormatImpression->SetVisible(false);
}

// --- Loading and captions

void TKVSkinImprimanteListeDesign::ParentChange() {
  // Runs at each change of parent, so the unit lists are emptied before being filled, or a second
  // parent would double their entries. Index 0 is mm and index 1 is px. Moving the panel also
  // brings it back to its first tab. With a null parent, when the panel is taken out, nothing is
  // done.
  TKVCustomSkinPanel::ParentChange();
  if (GetParent() == nullptr) return;
  for (TKVComboBox* C : {EmailComboL, EmailComboH, PDFComboL, PDFComboH}) {
    C->ClearItems();
    C->AddItem(u"mm");
    C->AddItem(u"px");
  }
  AppliquerOnglets();
  PageControle->SetActivePageIndex(0);
}

// Brings the tab bar in line with FOngletsVisibles. The first tab is forced on and the e-mail tab
// forced off at each call, so setting either flag elsewhere has no effect. The array needs an
// entry for each page.
void TKVSkinImprimanteListeDesign::AppliquerOnglets() {
  FOngletsVisibles[0] = true;
  FOngletsVisibles[4] = false;
  for (int32_t i = 0; i < PageControle->PageCount(); ++i)
    PageControle->OngletsQt()->setTabVisible(i, FOngletsVisibles[size_t(i)]);
  GBContenu->SetVisible(FOngletsVisibles[1]);
}

// Answers from the flags, not from the tab bar, and gives false for a sheet that does not belong
// to PageControle.
bool TKVSkinImprimanteListeDesign::OngletVisible(const TKVTabSheet* AOnglet) const {
  for (int32_t i = 0; i < PageControle->PageCount(); ++i)
    if (PageControle->Pages(i) == AOnglet) return FOngletsVisibles[size_t(i)];
  return false;
}

// The second stage, after construction: it needs the hooks and the font size limits, which the
// host sets in between. FCharge goes first, so that the layouts started from here already use
// measured heights.
void TKVSkinImprimanteListeDesign::Loaded() {
  FCharge = true;
  EFont->ClearItems();
  const std::optional<String> LImprimante = ImprimanteCourante ? ImprimanteCourante() : ImprimanteSysteme();
  // Without a printer the font list stays empty and nothing is selected in it.
  if (LImprimante) {
    std::vector<String> LPolices = PolicesImprimante ? PolicesImprimante() : PolicesSysteme();
    std::sort(LPolices.begin(), LPolices.end());
    EFont->SetItems(LPolices);
    // Arial, else the installed family that stands for it (Liberation Sans on Linux).
    int32_t LArial = EFont->IndexOf(u"Arial");
    if (LArial < 0) LArial = EFont->IndexOf(FamillePoliceInstallee(u"Arial"));
    // When neither family is found the first font is taken, and -1 leaves the box without a
    // selection if the list is empty.
    EFont->SetItemIndex(LArial >= 0 ? LArial : (EFont->ItemCount() > 0 ? 0 : -1));
  }
  RemplirTailles();
  ELabelCopies->ClearItems();
  for (int32_t i = 1; i <= 50; ++i) ELabelCopies->AddItem(Format(u"%d", i));
  ELabelCopies->SetItemIndex(0);
  // The host fills the transfer list here, before the captions and the final layout.
  if (OnDefinirContenuListe) OnDefinirContenuListe(this, VazSelection);
  AppliquerLibelles();
  // Sorting copies has a meaning from two copies on, that is from index 1. With the index just put
  // back to 0, the box starts disabled.
  CopiesTriees->SetEnabled(ELabelCopies->GetItemIndex() > 0);
  // Offered only where it is shown and the black and white printing is checked.
  // SetAffichageAdapterLisibiliteNoirEtBlanc applies the same condition, and the two must stay
  // alike.
  AdapterLisibiliteNoirEtBlanc->SetEnabled(AdapterLisibiliteNoirEtBlanc->GetVisible() &&
                                           ImpressionNoirEtBlanc->GetChecked());
  MettreEnPage();
}

// Both limits are included, and 8 is selected if it is among them. With limits 10 and 12 the list
// reads 10, 11, 12 and the first, 10, is selected.
void TKVSkinImprimanteListeDesign::RemplirTailles() {
  ETailleFont->ClearItems();
  for (int32_t t = FTailleFontMin; t <= FTailleFontMax; ++t) ETailleFont->AddItem(Format(u"%d", t));
  const int32_t LHuit = ETailleFont->IndexOf(u"8");
  ETailleFont->SetItemIndex(LHuit >= 0 ? LHuit : (ETailleFont->ItemCount() > 0 ? 0 : -1));
}

// SConfiguration serves as a probe: if it loads as an empty text, the method leaves at once and
// the controls keep the captions they have, rather than all becoming blank.
void TKVSkinImprimanteListeDesign::AppliquerLibelles() {
  if (ChargerRessource(SConfiguration).empty()) return;
  auto Titre = [](TChaineRessource ARessource) { return u" " + ChargerRessource(ARessource) + u" "; };
  GBRessAImprimer->SetCaption(Titre(SDonneesAImprimer));
  RBSelection->SetCaption(ChargerRessource(SSelection));
  RBExtraction->SetCaption(ChargerRessource(SExtraction));
  RBTout->SetCaption(ChargerRessource(STout));
  LabelTitreDetailRessources->SetCaption(ChargerRessource(SDetail));
  PanelTypeSortie->SetCaption(ChargerRessource(STypeDeSortie));
  RBSortieImprimante->SetCaption(ChargerRessource(SImprimante));
  RBSortieEmail->SetCaption(ChargerRessource(SEmail));
  RBSortiePDF->SetCaption(ChargerRessource(SPDF));
  RBSortieIcal->SetCaption(ChargerRessource(SIcal));
  RBSortieMaileva->SetCaption(ChargerRessource(SMaileva));
  LabelImp1->SetCaption(ChargerRessource(SNomImprimante));
  // The same choice of source as in Loaded, hook first, so the name shown and the font list speak
  // of the same printer. The hint repeats the caption to give the full name when the label is too
  // narrow for it.
  const std::optional<String> LImprimante = ImprimanteCourante ? ImprimanteCourante() : ImprimanteSysteme();
  LabelImp2->SetCaption(LImprimante ? *LImprimante : ChargerRessource(SAucuneImprimante));
  LabelImp2->SetHint(LabelImp2->GetCaption());
  BoutonImprimante->SetHint(ChargerRessource(SConfiguration));
  LabelFormat->SetCaption(ChargerRessource(SFormat));
  LabelCopies->SetCaption(ChargerRessource(SNbCopies));
  CopiesTriees->SetCaption(ChargerRessource(SCopiesTriees));
  ImpressionNoirEtBlanc->SetCaption(ChargerRessource(SNoirEtBlanc));
  AdapterLisibiliteNoirEtBlanc->SetCaption(ChargerRessource(SAmeliorerLisibilite));
  CBUnDocumentParRessource->SetCaption(ChargerRessource(SUnDocumentParRessource));
  EmailLabelJoindre->SetCaption(ChargerRessource(SJoindre));
  EmailCBAvecPDF->SetCaption(u"*.pdf");
  for (TKVCheckBox* C : {EmailCBProtegerPDF, PDFCBProtegerPDF}) {
    C->SetCaption(ChargerRessource(SProtege));
    C->SetHint(ChargerRessource(SHintProtege));
  }
  for (TKVCheckBox* C : {EmailCBPDFImprimable, PDFCBPDFImprimable}) {
    C->SetCaption(ChargerRessource(SImprimable));
    C->SetHint(ChargerRessource(SHintImprimable));
  }
  EmailCBAvecMhtml->SetCaption(u"*.mhtml");
  EmailCBApercu->SetCaption(ChargerRessource(SApercuCorpsMail));
  EmailCBAjusterDansEditeur->SetCaption(ChargerRessource(SAjusterEditeur));
  EmailCBAvecIcal->SetCaption(ChargerRessource(SAvecIcal));
  for (TKVLabel* E : {EmailLabelFormat, PDFLabelFormat}) E->SetCaption(ChargerRessource(SFormat));
  for (TKVRadioButton* R : {EmailRBA5, PDFRBA5}) R->SetCaption(u"A5");
  for (TKVRadioButton* R : {EmailRBA4, PDFRBA4}) R->SetCaption(u"A4");
  for (TKVRadioButton* R : {EmailRBA3, PDFRBA3}) R->SetCaption(u"A3");
  for (TKVRadioButton* R : {EmailRBPersonnalise, PDFRBPersonnalise}) R->SetCaption(ChargerRessource(SPersonnalise));
  for (TKVLabel* E : {EmailLabelL, PDFLabelL}) E->SetCaption(u"L :");
  for (TKVLabel* E : {EmailLabelH, PDFLabelH}) E->SetCaption(u"H :");
  EmailRBIcalAvecFuseauHoraire->SetCaption(ChargerRessource(SFuseauSysteme));
  EmailRBIcalSansFuseauHoraire->SetCaption(ChargerRessource(SSansFuseau));
  PDFCBUnDocumentParRessource->SetCaption(ChargerRessource(SUnPdfParRessource));
  for (TKVCheckBox* C : {PDFCBOuvertureDossier, IcalCBOuvertureDossier})
    C->SetCaption(ChargerRessource(SOuvrirDossier));
  IcalCBAvecDateDansNomFichier->SetCaption(ChargerRessource(SDateDansNom));
  TabMiseEnPage->SetCaption(ChargerRessource(SMiseEnPage));
  TabContenu->SetCaption(ChargerRessource(SContenu));
  TabOptions->SetCaption(ChargerRessource(SOngletOptions));
  TabAutresOptions->SetCaption(ChargerRessource(SOngletAutresOptions));
  TabParametreEmail->SetCaption(ChargerRessource(SParametresEmail));
  GBPolice->SetCaption(Titre(SPolice));
  TailleFont->SetCaption(ChargerRessource(STailleStandard));
  GBOrientation->SetCaption(Titre(SOrientation));
  Portrait->SetCaption(ChargerRessource(SPortrait));
  Paysage->SetCaption(ChargerRessource(SPaysage));
  GBMarges->SetCaption(Titre(SMargesCm));
  Haut->SetCaption(ChargerRessource(SHaut));
  Bas->SetCaption(ChargerRessource(SBas));
  Gauche->SetCaption(ChargerRessource(SGauche));
  Droite->SetCaption(ChargerRessource(SDroite));
  GBTitrePage->SetCaption(Titre(SEnteteEtPied));
  ImpressionEntete->SetCaption(ChargerRessource(SEntete) + u" :");
  ImpressionDateEtHeure->SetCaption(ChargerRessource(SDateEtHeure));
  ImpressionNumeroPage->SetCaption(ChargerRessource(SNumeroDePage));
  AvecNomBase->SetCaption(ChargerRessource(SNomDeBase));
  ImpressionNomEtablissement->SetCaption(ChargerRessource(SNomEtablissement));
  ImpressionTitreDePage->SetCaption(ChargerRessource(STitreDePage));
  FLblChoixEnteteEtab->SetCaption(ChargerRessource(SChoixEntete));
  ImpressionPiedDePage->SetCaption(ChargerRessource(SPiedDePage));
  FLblChoixPied->SetCaption(ChargerRessource(SChoixPied));
  GBContenu->SetCaption(Titre(SPersonnalisationColonnes));
  BoutonPrint->SetCaption(ChargerRessource(SImprimer));
  BoutonPreview->SetCaption(ChargerRessource(SApercu));
  BoutonQuitter->SetCaption(ChargerRessource(SFermer));
  BoutonFormatImpression->SetCaption(ChargerRessource(SGestionParametres));
  // The header and footer rows are placed from the widths of their labels, which the captions
  // above may just have changed.
  MettreEnPageEntetePied();
}

// --- Layout

void TKVSkinImprimanteListeDesign::Resize() {
  TKVCustomSkinPanel::Resize();
  MettreEnPage();
}

// Places everything that depends on the panel's size or on what is visible. Changing the controls
// can resize the panel and lead back here, so FMiseEnPage makes the inner call return; the other
// two tests cover destruction and the time before all the blocks exist.
void TKVSkinImprimanteListeDesign::MettreEnPage() {
  if (FMiseEnPage || GetComponentState().Contains(csDestroying) || PanelBoutons == nullptr) return;
  FMiseEnPage = true;
  // Clears the flag on every way out, an exception included; left set, it would block all later
  // layouts.
  const auto LFin = SurSortie([this] { FMiseEnPage = false; });
  // The button is held 4 pixels from the right edge and the printer's name gets the space up to
  // it. In a panel 540 wide the button goes to 540 - 18 - 4 = 518 and the label, starting at 60,
  // gets 458. The floor of 0 covers a panel too narrow for both.
  BoutonImprimante->SetLeft(PanelImprimante->GetWidth() - BoutonImprimante->GetWidth() - 4);
  LabelImp2->SetWidth(std::max(0, BoutonImprimante->GetLeft() - LabelImp2->GetLeft()));
  // The box goes away with its last row; otherwise an empty frame would stay on the page.
  GBTitrePage->SetVisible(PanelEntete->GetVisible() || PanelTitrePage->GetVisible() || PanelPiedDePage->GetVisible());
  // Heights are measured only after Loaded, once captions and contents are in place.
  if (FCharge) {
    GBTitrePage->AjusterHauteur();
    GBRessAImprimer->AjusterHauteur();
    for (TKVSkinPanel* P : {PanelSousOnglet, PanelSousListe}) {
      // An empty panel measures 0 and is hidden, which also drops it, with its margin, from the
      // bottom stack below.
      const int32_t H = CalculerTailleMinimale(P, true).cy;
      P->SetHeight(H);
      P->SetVisible(H > 0);
    }
  }
  // The lists give the order of each stack, and the second argument is the index of the last
  // control. It has to come from the filtered list: with one block hidden out of five it is 3, and
  // with all of them hidden it is -1.
  const std::vector<TControl*> LHaut =
      Visibles({PanelSurChoixDonnees, GBRessAImprimer, PanelSousChoixDonnees, GBSortieImpression, PanelSousChoixCible});
  AlignerControlesSelonOrdre(LHaut, int32_t(LHaut.size()) - 1);
  const std::vector<TControl*> LBas = Visibles({PanelBoutons, PanelSousListe, FListeParametrable, PanelSousOnglet});
  AlignerControlesSelonOrdre(LBas, int32_t(LBas.size()) - 1);
  const std::vector<TControl*> LBoutons = Visibles({BoutonPrint, BoutonPreview, BoutonQuitter});
  AlignerControlesSelonOrdre(LBoutons, int32_t(LBoutons.size()) - 1);
}

// Lays out the title and footer rows from both ends: the choice list and its label from the right,
// the title and check box from the left, and the text takes what is between them. In a row 500
// wide with a label of 60, the list goes to 406, its label to 341, and the text runs from 122 for
// 341 - 122 - 8 = 211. It never goes under 40.
void TKVSkinImprimanteListeDesign::MettreEnPageEntetePied() {
  for (TKVSkinPanel* P : {PanelTitrePage, PanelPiedDePage}) {
    TKVComboBox* LChoix = P == PanelTitrePage ? ChoixEnteteEtablissement : ChoixPiedDePagePersonnalise;
    TKVLabel* LLibelle = P == PanelTitrePage ? FLblChoixEnteteEtab : FLblChoixPied;
    LChoix->SetLeft(P->GetWidth() - LChoix->GetWidth() - 4);
    LLibelle->SetLeft(LChoix->GetLeft() - LLibelle->GetWidth() - 5);
    TKVLabel* LTitre = P == PanelTitrePage ? ImpressionTitreDePage : ImpressionPiedDePage;
    TKVCheckBox* LCase = P == PanelTitrePage ? ChkTitre : ChkPied;
    TKVEdit* LEdit = P == PanelTitrePage ? ETitre : EPied;
    LTitre->SetLeft(8);
    LCase->SetLeft(LTitre->GetLeft() + LTitre->GetWidth() + 2);
    LEdit->SetLeft(LCase->GetLeft() + LCase->GetWidth() + 2);
    LEdit->SetWidth(std::max(40, LLibelle->GetLeft() - LEdit->GetLeft() - 8));
  }
  const std::vector<TControl*> LLignes = Visibles({PanelEntete, PanelTitrePage, PanelPiedDePage});
  AlignerControlesSelonOrdre(LLignes, int32_t(LLignes.size()) - 1);
}

// The height at which the tallest shown tab fits without being cut. F is what surrounds the tabs;
// each shown tab then adds the frame of the page control and its own visible controls, and the
// largest sum wins. With F at 300, a frame of 30 and tabs of 174 and 190, the result is 520. The
// panel's current height does not enter into it.
int32_t TKVSkinImprimanteListeDesign::HauteurPreferee() {
  const int32_t LPropres =
      (GetAlignWithMargins() ? GetMargins().Top + GetMargins().Bottom : 0) + GetPadding().Top + GetPadding().Bottom;
  int32_t F = LPropres;
  for (TControl* C :
       std::initializer_list<TControl*>{PanelSurChoixDonnees, PanelSousChoixDonnees, PanelSousOnglet, PanelSousListe})
    F += HauteurAvecMarges(C);
  for (TControl* C : std::initializer_list<TControl*>{GBRessAImprimer, GBSortieImpression, PanelBoutons})
    if (C->GetVisible()) F += HauteurAvecMarges(C);
  int32_t r = 0;
  if (PageControle->GetVisible()) {
    // The tab strip and the borders: the control's height less that of its display area. The
    // difference stays valid whatever height the page control has at this moment.
    const int32_t LCadre =
        PageControle->GetHeight() - PageControle->ZoneAffichage().Height() +
        (PageControle->GetAlignWithMargins() ? PageControle->GetMargins().Top + PageControle->GetMargins().Bottom : 0);
    for (int32_t i = 0; i < PageControle->PageCount(); ++i) {
      TKVTabSheet* O = PageControle->Pages(i);
      // A hidden tab must not count, or the form would open with room for contents the user cannot
      // reach.
      if (!FOngletsVisibles[size_t(i)]) continue;
      int32_t h = F + LCadre;
      for (TControl* C : O->ListeControles())
        if (C->GetVisible()) h += HauteurAvecMarges(C);
      if (O->GetAlignWithMargins()) h += O->GetMargins().Top + O->GetMargins().Bottom;
      r = std::max(r, h);
    }
  }
  // No tab counted, so the height is that of the surrounding blocks alone.
  if (r == 0) r = F;
  if (r > 0) {
    // The panel's own margins, counted in F, come off again because InitialisationDifferee adds
    // them itself: the top one through GetTop, the bottom one explicitly. The column list comes
    // last since it stands outside the tabs and is needed once, whichever tab is the tallest.
    if (GetAlignWithMargins()) r -= GetMargins().Top + GetMargins().Bottom;
    if (FListeParametrable != nullptr && FListeParametrable->GetVisible()) r += HauteurAvecMarges(FListeParametrable);
  }
  return r;
}

// --- Properties

void TKVSkinImprimanteListeDesign::SetListeParametrable(TKVSkinListeParametrable* AListe) {
  FListeParametrable = AListe;
  if (AListe == nullptr) return;
  AListe->SetParent(this);
  if (AListe->GetVisible()) {
    AListe->SetAlign(alBottom);
    // The printed width is given again, unchanged, and the column widths are applied now that the
    // list has its new parent and alignment.
    AListe->SetLargeurZoneImprimee(AListe->GetLargeurZoneImprimee());
    AListe->AppliquerLargeurs();
  }
  MettreEnPage();
}

// Defines a getter and a setter that use the control's own visibility, so there is no second flag
// to keep in step. Each setter lays the panel out again, since the blocks below must move up or
// down.
#define ORVIK_VISIBILITE(NOM, CONTROLE)                                                  \
  bool TKVSkinImprimanteListeDesign::Get##NOM() const { return CONTROLE->GetVisible(); } \
  void TKVSkinImprimanteListeDesign::Set##NOM(bool AValeur) {                            \
    CONTROLE->SetVisible(AValeur);                                                       \
    MettreEnPage();                                                                      \
  }
ORVIK_VISIBILITE(AvecChoixDonnees, GBRessAImprimer)
ORVIK_VISIBILITE(AvecChoixCible, GBSortieImpression)
ORVIK_VISIBILITE(AvecOnglets, PageControle)
ORVIK_VISIBILITE(AffichageUnDocumentParRessource, CBUnDocumentParRessource)
ORVIK_VISIBILITE(B_DetailRessources, PanelDetailRessAImprimer)
#undef ORVIK_VISIBILITE

bool TKVSkinImprimanteListeDesign::GetAvecChoixOrientation() const { return GBOrientation->GetVisible(); }
// CadreMMP is shown while at least one of its three boxes is, otherwise a blank band of 65 pixels
// would stay at the top of the page. The margins and font setters apply the same rule, each
// testing the other two boxes.
void TKVSkinImprimanteListeDesign::SetAvecChoixOrientation(bool AValeur) {
  GBOrientation->SetVisible(AValeur);
  CadreMMP->SetVisible(AValeur || GBMarges->GetVisible() || GBPolice->GetVisible());
  MettreEnPage();
}
bool TKVSkinImprimanteListeDesign::GetAvecChoixMarges() const { return GBMarges->GetVisible(); }
void TKVSkinImprimanteListeDesign::SetAvecChoixMarges(bool AValeur) {
  GBMarges->SetVisible(AValeur);
  CadreMMP->SetVisible(AValeur || GBOrientation->GetVisible() || GBPolice->GetVisible());
  MettreEnPage();
}
bool TKVSkinImprimanteListeDesign::GetAvecChoixPolice() const { return GBPolice->GetVisible(); }
void TKVSkinImprimanteListeDesign::SetAvecChoixPolice(bool AValeur) {
  GBPolice->SetVisible(AValeur);
  // Without the font box, the orientation box loses its left margin.
  Marges(GBOrientation, AValeur ? 5 : 0, 0, 0, 0);
  CadreMMP->SetVisible(AValeur || GBOrientation->GetVisible() || GBMarges->GetVisible());
  MettreEnPage();
}
bool TKVSkinImprimanteListeDesign::GetAvecChoixInfosPageEntete() const { return PanelEntete->GetVisible(); }
// The order counts: the rows are first stacked again inside the box, then MettreEnPage adjusts the
// box's height, or hides it if no row is left. The title and footer setters do the same.
void TKVSkinImprimanteListeDesign::SetAvecChoixInfosPageEntete(bool AValeur) {
  PanelEntete->SetVisible(AValeur);
  MettreEnPageEntetePied();
  MettreEnPage();
}
bool TKVSkinImprimanteListeDesign::GetAvecChoixInfosPageTitreDePage() const { return PanelTitrePage->GetVisible(); }
void TKVSkinImprimanteListeDesign::SetAvecChoixInfosPageTitreDePage(bool AValeur) {
  PanelTitrePage->SetVisible(AValeur);
  MettreEnPageEntetePied();
  MettreEnPage();
}
bool TKVSkinImprimanteListeDesign::GetAvecChoixInfosPagePiedDePage() const { return PanelPiedDePage->GetVisible(); }
void TKVSkinImprimanteListeDesign::SetAvecChoixInfosPagePiedDePage(bool AValeur) {
  PanelPiedDePage->SetVisible(AValeur);
  MettreEnPageEntetePied();
  MettreEnPage();
}

// Replaces the whole set: a button absent from ABoutons is hidden. With an empty set the bar goes
// too, and its margins are turned off so that it takes no height.
void TKVSkinImprimanteListeDesign::SetBoutonsVisible(TypeBoutons ABoutons) {
  FBoutonsVisible = ABoutons;
  BoutonQuitter->SetVisible(ABoutons.Contains(TypeBouton::BoutonFermer));
  BoutonPreview->SetVisible(ABoutons.Contains(TypeBouton::BoutonApercu));
  BoutonPrint->SetVisible(ABoutons.Contains(TypeBouton::BoutonImprimer));
  BoutonFormatImpression->SetVisible(ABoutons.Contains(TypeBouton::BoutonFormatImpression));
  PanelBoutons->SetVisible(!ABoutons.IsEmpty());
  PanelBoutons->SetAlignWithMargins(!ABoutons.IsEmpty());
  MettreEnPage();
}

bool TKVSkinImprimanteListeDesign::GetAffichagePDFUnDocumentParRessource() const {
  return PDFPanelDocParRess->GetVisible();
}
// No layout call is needed: the line is inside PanelPDF, whose size does not change, and the alTop
// lines below close the gap.
void TKVSkinImprimanteListeDesign::SetAffichagePDFUnDocumentParRessource(bool AValeur) {
  PDFPanelDocParRess->SetVisible(AValeur);
  PDFCBUnDocumentParRessource->SetVisible(AValeur);
}
bool TKVSkinImprimanteListeDesign::GetAffichageEmailApercuDansLeCorpsDuMail() const {
  return EmailCBApercu->GetVisible();
}
// The second box refines the first, so they show and hide together.
void TKVSkinImprimanteListeDesign::SetAffichageEmailApercuDansLeCorpsDuMail(bool AValeur) {
  EmailCBApercu->SetVisible(AValeur);
  EmailCBAjusterDansEditeur->SetVisible(AValeur);
}
bool TKVSkinImprimanteListeDesign::GetAffichageAdapterLisibiliteNoirEtBlanc() const {
  return AdapterLisibiliteNoirEtBlanc->GetVisible();
}
// The enabled state is computed again here because it depends on the visibility just changed.
void TKVSkinImprimanteListeDesign::SetAffichageAdapterLisibiliteNoirEtBlanc(bool AValeur) {
  AdapterLisibiliteNoirEtBlanc->SetVisible(AValeur);
  AdapterLisibiliteNoirEtBlanc->SetEnabled(AValeur && ImpressionNoirEtBlanc->GetChecked());
}

// The flag must be written before AppliquerOnglets, which reads it to show the tab and, for this
// page, its group box. The next two setters do the same for pages 2 and 3.
void TKVSkinImprimanteListeDesign::SetContenu_Affichage(bool AValeur) {
  FOngletsVisibles[1] = AValeur;
  AppliquerOnglets();
  MettreEnPage();
}
void TKVSkinImprimanteListeDesign::SetOptions_Affichage(bool AValeur) {
  FOngletsVisibles[2] = AValeur;
  AppliquerOnglets();
  MettreEnPage();
}
void TKVSkinImprimanteListeDesign::SetOptions2_Affichage(bool AValeur) {
  FOngletsVisibles[3] = AValeur;
  AppliquerOnglets();
  MettreEnPage();
}

// A spacer's margins follow its height: PanelSousChoixDonnees at 20 takes 28 with its bottom
// margin of 8, and at 0 it takes nothing, so an unused spacer leaves no gap.
void TKVSkinImprimanteListeDesign::SetHauteurEspaceur(TKVSkinPanel* APanneau, int32_t AValeur) {
  APanneau->SetHeight(AValeur);
  APanneau->SetAlignWithMargins(AValeur != 0);
  MettreEnPage();
}
int32_t TKVSkinImprimanteListeDesign::GetHauteurPanelSurChoixDonnees() const {
  return PanelSurChoixDonnees->GetHeight();
}
void TKVSkinImprimanteListeDesign::SetHauteurPanelSurChoixDonnees(int32_t AValeur) {
  SetHauteurEspaceur(PanelSurChoixDonnees, AValeur);
}
int32_t TKVSkinImprimanteListeDesign::GetHauteurPanelSousChoixDonnees() const {
  return PanelSousChoixDonnees->GetHeight();
}
void TKVSkinImprimanteListeDesign::SetHauteurPanelSousChoixDonnees(int32_t AValeur) {
  SetHauteurEspaceur(PanelSousChoixDonnees, AValeur);
}
int32_t TKVSkinImprimanteListeDesign::GetHauteurPanelSousChoixCible() const { return PanelSousChoixCible->GetHeight(); }
void TKVSkinImprimanteListeDesign::SetHauteurPanelSousChoixCible(int32_t AValeur) {
  SetHauteurEspaceur(PanelSousChoixCible, AValeur);
}
// Not a spacer like the three above: once the panel is loaded, MettreEnPage takes this height from
// the panel's contents.
int32_t TKVSkinImprimanteListeDesign::GetHauteurPanelSousOnglet() const { return PanelSousOnglet->GetHeight(); }

// Accepts 1 to 39 and ignores anything else; a value above the maximum is brought down to it. To
// go from 8-12 to 14-18 the maximum must be set first, since asking for 14 while the maximum is 12
// gives 12. The list itself is built in RemplirTailles, so the limits have to be set before
// Loaded.
void TKVSkinImprimanteListeDesign::SetTailleFontMin(int32_t AValeur) {
  if (!(AValeur > 0 && AValeur < 40)) return;
  FTailleFontMin = std::min(AValeur, FTailleFontMax);
}

// The mirror of the minimum: a value below the minimum is raised to it, so to lower both limits
// the minimum goes first. Together the two setters keep the minimum at or below the maximum.
void TKVSkinImprimanteListeDesign::SetTailleFontMax(int32_t AValeur) {
  if (!(AValeur > 0 && AValeur < 40)) return;
  FTailleFontMax = std::max(AValeur, FTailleFontMin);
}

// --- The base form

TKVSkinFormImpression::TKVSkinFormImpression(TComponent* AOwner, StringView ATexte,
                                             IFournisseurOptionsFicheImpression* AFournisseur)
    : TKVSkinForm(AOwner, 1), FTexte(ATexte), FFournisseur(AFournisseur) {}

// Searches the form's direct children and gives the first panel found, or null; a panel nested in
// another container is not seen.
TKVSkinImprimanteListeDesign* TKVSkinFormImpression::PanneauImpression() const {
  for (TControl* C : ListeControles())
    if (auto* P = dynamic_cast<TKVSkinImprimanteListeDesign*>(C)) return P;
  return nullptr;
}

// The controls are initialised first because the height depends on their contents. A form without
// a print panel keeps its size.
void TKVSkinFormImpression::InitialisationDifferee() {
  InitialiserControles();
  TKVSkinImprimanteListeDesign* P = PanneauImpression();
  if (P == nullptr) return;
  // Scrolling shifts the controls, so the form goes back to the top before GetTop is read.
  VertScrollBar().SetPosition(0);
  SetClientHeight(P->GetTop() + P->HauteurPreferee() + (P->GetAlignWithMargins() ? P->GetMargins().Bottom : 0));
  // Aligned last: until here the form takes its height from the panel, and from now on the panel
  // follows the form.
  P->SetAlign(alClient);
}

// The set-up is done once, before the base class shows the form, so a later show keeps the size
// the user gave it. The flag is set before the call so that a show started from inside does not
// run it again.
void TKVSkinFormImpression::DoShow() {
  if (!FInitialise) {
    FInitialise = true;
    InitialisationDifferee();
  }
  TKVSkinForm::DoShow();
}

// ---------------------------------------------------------------------------

TImageOrientation::TImageOrientation(TComponent* AOwner, bool APaysage) : TControl(AOwner), FPaysage(APaysage) {}

// Draws the little sheet with Qt's painter, scaled to the control, so one routine serves both
// orientations. Without a painter nothing is drawn.
void TImageOrientation::Paint() {
  QPainter* p = Canvas().Peintre();
  if (p == nullptr) return;
  p->setRenderHint(QPainter::Antialiasing);
  // The sheet, its top right corner folded, and four lines of text.
  const QRectF f = QRectF(0, 0, GetWidth(), GetHeight()).adjusted(1.5, 1.5, -1.5, -1.5);
  // The fold is a third of the shorter side. The sheet is inset by 1.5 on each side so that its
  // outline is not cut: a 16 by 20 control gives a sheet of 13 by 17 and a fold of about 4.33.
  const qreal LPli = std::min(f.width(), f.height()) / 3;
  QPainterPath LFeuille;
  LFeuille.moveTo(f.topLeft());
  LFeuille.lineTo(f.right() - LPli, f.top());
  LFeuille.lineTo(f.right(), f.top() + LPli);
  LFeuille.lineTo(f.bottomRight());
  LFeuille.lineTo(f.bottomLeft());
  LFeuille.closeSubpath();
  // White paper in both themes, as in the preview, with grey ink.
  p->setPen(QPen(QColor(0x50, 0x50, 0x50), 1));
  p->setBrush(Qt::white);
  p->drawPath(LFeuille);
  // The two inner edges of the fold; the slanted one is already part of the sheet's outline.
  p->drawPolyline(QPolygonF{QPointF(f.right() - LPli, f.top()), QPointF(f.right() - LPli, f.top() + LPli),
                            QPointF(f.right(), f.top() + LPli)});
  p->setPen(QPen(QColor(0x90, 0x90, 0x90), 1));
  // The lines share the height under the fold, less 2 of clearance, and each is drawn in the
  // middle of its share. For the sheet of 13 by 17 the step is (17 - 4.33 - 2) / 4, about 2.67,
  // which puts the lines at about 8.2, 10.8, 13.5 and 16.2, above the bottom edge at 18.5.
  const qreal LPas = (f.height() - LPli - 2) / 4;
  for (int i = 0; i < 4; ++i) {
    const qreal y = f.top() + LPli + 1 + LPas * (i + 0.5);
    // The fourth line is shorter by a third of the sheet's width, like the end of a paragraph.
    p->drawLine(QPointF(f.left() + 2.5, y), QPointF(f.right() - 2.5 - (i == 3 ? f.width() / 3 : 0), y));
  }
}
