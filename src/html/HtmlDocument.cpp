/*
 * Holds the life cycle of the HTML root: storing the text, parsing it into an owned tree, adding
 * to that tree, saving the text and choosing colours. SetHTMLString only resets and stores;
 * PrepareDocument empties the old tree and hands the document to a TAnalyseurHtml, which fills it.
 * The children lists own the nodes, while the flat list holds plain pointers to the same nodes, so
 * both have to change together. Modifie raises a generation number that outdates the last
 * remembered measure.
 */
#include "HtmlDocument.h"

#include <QChar>

#include <cmath>

#include "AnalyseurHtml.h"
#include "HtmlInLine.h"
#include "TableManager.h"
#include "base/EntitesSgml.h"
#include "base/Exceptions.h"
#include "base/Format.h"
#include "base/KVTickCount.h"
#include "base/TexteHtml.h"
#include "base/TexteLocale.h"
#include "drawing/EnvironnementGraphique.h"
#include "drawing/Graphiques.h"
#include "platform/FichierAtomique.h"

using namespace vocabulaire_html;

namespace {

// Ticks are divided by the milliseconds in a day, so 43 200 000 gives 0.5; PrepareDocument
// subtracts two such readings.
double MaintenantEnJours() { return static_cast<double>(TickCountCourant()) / 86'400'000.0; }

}  // namespace

// --- The document ---

THtmlDocument::THtmlDocument() : THtmlBlock(nullptr, nullptr, hbDiv) {
  // The base was built with a null document because the root is its own; this is set before the
  // calls below.
  FDocument = this;
  FEntitesHtml = &GetEntitesHtml();
  FJeuCouleur = JeuxCouleursStandard()[CIndexJeuNeutre];
  SetDrawFunc();
  Reset();
}

THtmlDocument::~THtmlDocument() {
  // The handler runs before anything is cleared, so it can still walk the tree.
  SansLever("~THtmlDocument", [&] {
    if (OnDestroy) OnDestroy(this);
  });
  FFlatChildNodes.clear();
  FPagesHeights.clear();
  FHauteurCoupes = 0;
  FSuggestedCuts.clear();
  // FChildNodes belongs to a base class and would otherwise be destroyed after this class's own
  // members; clearing it here lets the nodes go while the document is still whole.
  FChildNodes.clear();
}

void THtmlDocument::ViderArbre() {
  // These two counters measure use against Limites, so they restart with the tree.
  FCaracteresLus = 0;
  FPixelsImages = 0;
  FFlatChildNodes.clear();
  FChildNodes.clear();
  // These pointers refer to nodes just destroyed and would dangle.
  FCurrContent = nullptr;
  FCurrInline = nullptr;
  FLastBlock = nullptr;
  FCurrentUlOl = nullptr;
}

// Zoom, margin, line spacing and Limites keep their values.
void THtmlDocument::Reset() {
  Modifie();
  FPrepareTime = 0;
  FDrawingTime = 0;
  FLoaded = false;
  FTxtOverflowAttribute = toaEllipsis;
  FWhiteSpace = whsNormal;
  SetDefaultFont(u"Arial", 8, {});
  FHTMLString.clear();
  SetColorFont(clWindowText);
  FPagesHeights.clear();
  FHauteurCoupes = 0;
  FPageIndex = 0;
  ViderArbre();
  FVClEnabled = true;
  FOverrideFtClr = 0;
}

void THtmlDocument::SetHTMLString(StringView AValeur) {
  // A copy first: the value may be a view of the text that Reset clears (SetHTMLString(GetHTMLString())).
  String LTexte(AValeur);
  Reset();
  FHTMLString = std::move(LTexte);
}

void THtmlDocument::SetCouleursAuto(bool AValeur) {
  FCouleursAuto = AValeur;
  Reset();
}

void THtmlDocument::SetDefaultFont(StringView ANom, int32_t ATaille, TFontStyles AStyles) {
  Modifie();
  FftName = ANom;
  FftSize = ATaille;
  FFtUnit = puPt;
  FftStyles = AStyles;
}

void THtmlDocument::SetZoomFactor(float AValeur) {
  // Written as a negated range test so that NaN, which fails both comparisons, is refused too.
  if (!(AValeur >= 0.25f && AValeur <= 8.0f)) return;
  const float LEntier = std::round(AValeur);
  // 1.95 becomes 2 and 1.25 stays. The lowest value, 0.25, is too far from 0 to be rounded down to
  // it.
  FZoomFactor = std::fabs(AValeur - LEntier) < 0.1f ? LEntier : AValeur;
  Modifie();
}

// -1 means that no margin was set and gives 3 before scaling; an explicit 0 stays 0.
int32_t THtmlDocument::GetDocMargin() const { return RealDPISize(FDocMargin == -1 ? 3 : FDocMargin); }

bool THtmlDocument::TestBlockType(THtmlContent* ANode, TypeHtmlsBlock ATypes) {
  THtmlBlock* b = ANode ? ANode->CommeBloc() : nullptr;
  return b && ATypes.Contains(b->FBlockType);
}

bool THtmlDocument::TestInLineType(THtmlContent* ANode, TypeHtmlsInLine ATypes) {
  THtmlInLine* e = ANode ? ANode->CommeEnLigne() : nullptr;
  return e && ATypes.Contains(e->FInLineType);
}

int32_t THtmlDocument::TailleEspacement() const { return std::max(1, FLineSpacingPx); }

void THtmlDocument::RecalculerRatioPolice() {
  // Print mode without a canvas falls back to the screen's density; 120 pixels per inch gives
  // 1.25.
  if (FDrawOptions.Contains(doPrintMode) && FCanvas)
    FCnvsFontRatio = static_cast<float>(FCanvas->Font().GetPixelsPerInch()) / 96.0f;
  else
    FCnvsFontRatio = static_cast<float>(PPILogique()) / 96.0f;
}

// --- Parsing ---

bool THtmlDocument::PrepareDocument() {
  Modifie();
  FPrepareTime = 0;
  FDrawingTime = 0;
  ViderArbre();
  FWordsSelected = false;
  // Must precede the parse, since ParseLength scales pt and px values by this ratio.
  RecalculerRatioPolice();
  // An empty text fails only after the old tree has gone, so no earlier content remains.
  if (FHTMLString.empty()) return false;
  if (OnBackgroundReady) SetColorBack(clNone);
  const double LDebut = MaintenantEnJours();
  FDocument = this;
  // Fermer closed the root at the end of any previous parse, and a closed node takes no children.
  FState = TypeBlockState::opened;
  TAnalyseurHtml(*this).Analyser();
  Fermer();
  FPrepareTime = MaintenantEnJours() - LDebut;
  return !FFlatChildNodes.empty();
}

// --- The flat list ---

void THtmlDocument::RetirerNoeudDeLaListe(THtmlContent* ANoeud) {
  std::vector<THtmlContent*> LARetirer;
  // The lambda receives itself as an argument in order to recurse. It reads the children, so the
  // node must still be alive and hold its descendants.
  auto LCollecter = [&](auto&& ASoi, THtmlContent* n) -> void {
    LARetirer.push_back(n);
    for (const auto& e : n->FChildNodes) ASoi(ASoi, e.get());
  };
  LCollecter(LCollecter, ANoeud);
  if (LARetirer.size() == 1) {
    auto it = std::find(FFlatChildNodes.begin(), FFlatChildNodes.end(), ANoeud);
    if (it != FFlatChildNodes.end()) FFlatChildNodes.erase(it);
    return;
  }
  // Sorting the pointers allows a binary search, so one pass over the flat list removes a whole
  // subtree and keeps the order of the rest.
  std::sort(LARetirer.begin(), LARetirer.end());
  std::erase_if(FFlatChildNodes,
                [&](THtmlContent* n) { return std::binary_search(LARetirer.begin(), LARetirer.end(), n); });
}

bool THtmlDocument::AppendDocument(StringView ASource) {
  Modifie();
  if (FChildNodes.empty()) {
    FHTMLString = ASource;
    return PrepareDocument();
  }
  // The part parsed counts with this document's own against its bounds.
  if (FCaracteresLus >= Limites.Caracteres || FFlatChildNodes.size() >= Limites.Noeuds) return false;
  THtmlDocument LTemporaire;
  // The test above keeps these unsigned subtractions from wrapping. With a bound of 100 characters
  // and 60 read, the new part gets 40 and is cut there.
  LTemporaire.Limites = {Limites.Caracteres - FCaracteresLus, Limites.Noeuds - FFlatChildNodes.size(),
                         std::max<int64_t>(0, Limites.PixelsImages - FPixelsImages)};
  LTemporaire.SetHTMLString(ASource.substr(0, LTemporaire.Limites.Caracteres));
  const bool LResultat = LTemporaire.PrepareDocument();
  // Counted even when the parse made no node, because the reading and decoding were done.
  FCaracteresLus += LTemporaire.FCaracteresLus;
  FPixelsImages += LTemporaire.FPixelsImages;
  if (LResultat) {
    for (auto& e : LTemporaire.FChildNodes) FChildNodes.push_back(std::move(e));
    LTemporaire.FChildNodes.clear();
    for (THtmlContent* n : LTemporaire.FFlatChildNodes) {
      // The nodes outlive the temporary document, so each is pointed at this one and its drawing
      // routine bound again.
      n->FDocument = this;
      n->SetDrawFunc();
      // Only top-level nodes had the temporary root as parent; deeper ones keep theirs, which
      // moved with them.
      if (n->FParent == &LTemporaire) {
        n->FParent = this;
      }
      FFlatChildNodes.push_back(n);
    }
    LTemporaire.FFlatChildNodes.clear();
    // Only the part given to the parser is kept, so the text matches the tree.
    FHTMLString += ASource.substr(0, LTemporaire.Limites.Caracteres);
    FPrepareTime += LTemporaire.FPrepareTime;
  }
  return LResultat;
}

void THtmlDocument::SaveToFile(StringView ANomFichier) const {
  // One line per line of the text, each ended by CR LF, in UTF-8.
  String LTexte;
  size_t i = 0;
  while (i < FHTMLString.size()) {
    const size_t LFin = FHTMLString.find_first_of(u"\r\n", i);
    LTexte.append(StringView(FHTMLString).substr(i, LFin == String::npos ? String::npos : LFin - i));
    LTexte += u"\r\n";
    if (LFin == String::npos) break;
    i = LFin + 1;
    // CR LF counts as one break. A final break adds no empty line: "a" and "a" followed by LF both
    // write one line.
    if (FHTMLString[LFin] == u'\r' && i < FHTMLString.size() && FHTMLString[i] == u'\n') ++i;
  }
  if (!EcrireFichierAtomique(ChaineVersUtf8(ANomFichier), ChaineVersUtf8(LTexte)))
    throw EFOpenError(Format(u"Impossible de créer le fichier \"%s\".", ANomFichier));
}

// --- Colours ---

TColor THtmlDocument::CouleurFondDefaut() const { return FCouleursAuto ? CouleurFondFenetre() : clWhite; }

TColor THtmlDocument::CouleurCrayonDesactive() const { return FCouleursAuto ? CouleurFondPanneau() : clGray; }

TColor THtmlDocument::CouleurTexteDesactive() const {
  return FCouleursAuto ? CouleurTexteSelonEtat(false) : clGrayText;
}

TColor THtmlDocument::CouleurTexteFenetreDoc() const { return FCouleursAuto ? CouleurTexteFenetre() : clBlack; }

TColor THtmlDocument::CouleurCadrePuceSurvol() const {
  return FCouleursAuto ? (EstModeSombre() ? clSilver : clGray) : clGray;
}

TColor THtmlDocument::CouleurPuce() const { return FCouleursAuto ? (EstModeSombre() ? clGray : clSilver) : clSilver; }

// The order matters: red, lime and blue keep their own selected variants, then any other selected
// colour becomes the selection text. The tests below that point see unselected nodes only.
TColor THtmlDocument::MapperCouleur(TColor ACouleur, bool ASelectionne) const {
  if (!FCouleursAuto) return ACouleur;
  if (ACouleur == clRed) return CouleurRougeErreur(ASelectionne);
  if (ACouleur == clLime) return CouleurVerte(ASelectionne);
  if (ACouleur == clBlue) return CouleurBleue(ASelectionne);
  if (ASelectionne) return CouleurTexteSelection();
  if (ACouleur == clBlack || ACouleur == clNone || ACouleur == clWindowText) return CouleurTexteSelonEtat(true);
  if (ACouleur == CCouleurLien) return CouleurLien();
  if (ACouleur == clGrayText) return CouleurFondPanneau();
  return ACouleur;
}

// --- Shapes ---

void THtmlDocument::Rectangle(const TRect& R) {
  if (FCanvas) FCanvas->Rectangle(R);
}

void THtmlDocument::RoundRectangle(const TRect& R, int32_t ARayon) {
  // The radius is doubled because the canvas takes the full width and height of the corner
  // ellipse: 4 gives 8.
  if (FCanvas) FCanvas->RoundRect(R.Left, R.Top, R.Right, R.Bottom, 2 * ARayon, 2 * ARayon);
}

void THtmlDocument::Line(TPoint APt1, TPoint APt2) {
  if (!FCanvas) return;
  FCanvas->MoveTo(APt1.X, APt1.Y);
  FCanvas->LineTo(APt2.X, APt2.Y);
}

void THtmlDocument::Ellipse(const TRect& R, uint8_t) {
  if (FCanvas) FCanvas->Ellipse(R);
}
