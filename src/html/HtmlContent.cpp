/*
 * Holds what blocks and inline nodes have in common: node memory, the child tree, CSS value
 * readers, attribute decoding, inheritance, box sizes and borders. Attribute texts pass through
 * the Parse functions into the node's fields, InheritStyles fills fields still unset from the
 * ancestors, and the size functions give layout and painting their pixels. Part of the values sits
 * in a separate record that a node may lack, read through Rare and written through RareEcrit. A
 * child is owned by its parent's FChildNodes, while the document's flat list holds plain pointers.
 */
#include "HtmlContent.h"

#include <sys/mman.h>

#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <mutex>
#include <new>
#include <string>

#include "CouleursCss.h"
#include "HtmlBlock.h"
#include "HtmlDocument.h"
#include "HtmlInLine.h"
#include "base/EchappementSgml.h"
#include "base/Format.h"
#include "base/LectureEntier.h"
#include "base/TexteHtml.h"
#include "base/TexteLocale.h"
#include "drawing/CouleursControles.h"
#include "drawing/Graphiques.h"

using namespace vocabulaire_html;

inline constexpr TChaineRessource SImpossibleAffecterDocument{u"Impossible d'affecter un document !"};
inline constexpr TChaineRessource SAjoutNoeudInterdit{u"Ajout noeud interdit !"};

// Multiplies in 64 bits, then divides with halves rounded away from zero. The work is done on
// absolute values and the sign is put back at the end: MulDiv(-5, 1, 2) computes (5 + 1) / 2 = 3
// and returns -3. A zero divisor gives 0, and a quotient too large for 32 bits stops at the limit.
int32_t MulDiv(int32_t A, int32_t B, int32_t C) {
  if (C == 0) return 0;
  const int64_t p = static_cast<int64_t>(A) * B;
  const bool LNegatif = (p < 0) != (C < 0);
  const uint64_t LAbsP = static_cast<uint64_t>(p < 0 ? -p : p);
  const uint64_t LAbsC = static_cast<uint64_t>(C < 0 ? -static_cast<int64_t>(C) : C);
  const int64_t q = static_cast<int64_t>((LAbsP + LAbsC / 2) / LAbsC);
  return static_cast<int32_t>(std::clamp<int64_t>(LNegatif ? -q : q, INT32_MIN, INT32_MAX));
}

namespace {

// The parts of a text between spaces, empty ones dropped.
std::vector<StringView> Parties(StringView ATexte) {
  // The parts are views into ATexte, so that text must outlive them. ParseBorder keeps its
  // lower-cased copy in a variable for this reason.
  std::vector<StringView> LParties;
  size_t i = 0;
  while (i < ATexte.size()) {
    while (i < ATexte.size() && ATexte[i] == u' ') ++i;
    const size_t LDebut = i;
    while (i < ATexte.size() && ATexte[i] != u' ') ++i;
    if (i > LDebut) LParties.push_back(ATexte.substr(LDebut, i - LDebut));
  }
  return LParties;
}

// Pixel widths are arrays indexed by TypeBorder, percentages are fields of a TRect. This maps one
// index to both, so a loop over the sides can write either.
int32_t& CotePourcent(TRect& R, size_t ACote) {
  switch (static_cast<TypeBorder>(ACote)) {
    case bTop:
      return R.Top;
    case bRight:
      return R.Right;
    case bBottom:
      return R.Bottom;
    case bLeft:
      break;
  }
  return R.Left;
}

bool EstChiffre(char16_t c) { return c >= u'0' && c <= u'9'; }

}  // namespace

// --- The pool of nodes ---

// Under AddressSanitizer a free slot is poisoned: a node used after its deletion
// is reported as the ordinary heap's would be. The sanitizer build runs the pool.
#if defined(__SANITIZE_ADDRESS__)
#define ORVIK_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ORVIK_ASAN 1
#endif
#endif
#if defined(ORVIK_ASAN)
#include <sanitizer/asan_interface.h>
#else
// Without the sanitizer both macros do nothing but still use their arguments, so the calls in the
// pool need no condition.
#define ASAN_POISON_MEMORY_REGION(p, n) ((void)(p), (void)(n))
#define ASAN_UNPOISON_MEMORY_REGION(p, n) ((void)(p), (void)(n))
#endif

namespace {

// The largest slab, 2 MiB, asked for in one huge page where the system has transparent huge pages:
// one page fault instead of 512 the first time its nodes are written (page faults cost tens of
// microseconds in some virtual machines, more than parsing the nodes they hold). A class's slabs
// double from 32 nodes; once it holds 256 KiB, the next are huge pages.
constexpr size_t CTailleGrandeDalle = size_t(2) << 20;
constexpr size_t CSeuilGrandesDalles = size_t(256) << 10;

void* AllouerDalle(size_t ATaille) {
  // Smaller slabs come from the ordinary heap; only the largest size goes through mmap.
  if (ATaille < CTailleGrandeDalle) return ::operator new(ATaille);
  // Mapped twice as large, then cut down to the aligned 2 MiB in it.
  void* p = mmap(nullptr, 2 * CTailleGrandeDalle, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) throw std::bad_alloc();
  const uintptr_t LDebut = reinterpret_cast<uintptr_t>(p);
  // Rounds up to a multiple of 2 MiB, which a huge page needs. A mapping from 5 to 9 MiB is
  // aligned at 6: the first cut returns 5 to 6, the second 8 to 9, and 6 to 8 remains.
  const uintptr_t LAligne = (LDebut + CTailleGrandeDalle - 1) / CTailleGrandeDalle * CTailleGrandeDalle;
  if (LAligne > LDebut) munmap(p, LAligne - LDebut);
  const uintptr_t LFin = LDebut + 2 * CTailleGrandeDalle;
  if (LFin > LAligne + CTailleGrandeDalle)
    munmap(reinterpret_cast<void*>(LAligne + CTailleGrandeDalle), LFin - LAligne - CTailleGrandeDalle);
  // A hint only: without transparent huge pages the slab stays as it is.
  madvise(reinterpret_cast<void*>(LAligne), CTailleGrandeDalle, MADV_HUGEPAGE);
  return reinterpret_cast<void*>(LAligne);
}

// Free slots of one node size, carved as they are asked for from slabs that are kept for reuse.
// The slabs grow from 32 nodes to 2 MiB, so that a tooltip's document takes a few kilobytes and a
// large one is in huge pages.
class TPoolNoeuds {
 public:
  static TPoolNoeuds& Instance() {
    static TPoolNoeuds* LPool = new TPoolNoeuds;  // never freed: nodes may outlive static destruction
    return *LPool;
  }
  void* Allouer(size_t ATaille) {
    // Serves a request from the free list first, then from the uncarved rest of the last slab,
    // then from a new slab. The lock covers the whole choice, because the lists and counters are
    // shared by all threads that create nodes.
    std::lock_guard LVerrou(FVerrou);
    TClasse* c = Classe(ATaille);
    // All classes are taken by other sizes: the ordinary heap serves this one, and Liberer must
    // give it back there.
    if (!c) return ::operator new(ATaille);
    if (TLibre* LLibre = c->Libres) {
      ASAN_UNPOISON_MEMORY_REGION(LLibre, c->Taille);
      c->Libres = LLibre->Suivant;
      return LLibre;
    }
    if (c->Reste == 0) {
      // With slots of 1024 bytes the slabs are 32, 32, 64 and 128 KiB. The total is then 256 KiB,
      // the threshold, and the next slab is 2 MiB.
      const size_t LOctets =
          c->OctetsDalles >= CSeuilGrandesDalles ? CTailleGrandeDalle : std::max(c->Taille * 32, c->OctetsDalles);
      c->Suivant = static_cast<char*>(AllouerDalle(LOctets));
      FDalles.push_back(c->Suivant);
      // Rounded down: a tail shorter than one slot stays unused, so a slot never crosses the end
      // of its slab.
      c->Reste = LOctets / c->Taille;
      c->OctetsDalles += LOctets;
      ASAN_POISON_MEMORY_REGION(c->Suivant, LOctets);
    }
    void* LSlot = c->Suivant;
    c->Suivant += c->Taille;
    --c->Reste;
    ASAN_UNPOISON_MEMORY_REGION(LSlot, c->Taille);
    return LSlot;
  }
  // ATaille must be the size given to Allouer, since it alone tells which class, or the heap, the
  // memory belongs to.
  void Liberer(void* APointeur, size_t ATaille) noexcept {
    std::lock_guard LVerrou(FVerrou);
    TClasse* c = Classe(ATaille);
    if (!c) {
      ::operator delete(APointeur);
      return;
    }
    auto* LLibre = static_cast<TLibre*>(APointeur);
    // The link is written into the freed slot itself, so this must happen before the slot is
    // poisoned. The slot freed last is handed out first.
    LLibre->Suivant = c->Libres;
    c->Libres = LLibre;
    ASAN_POISON_MEMORY_REGION(LLibre, c->Taille);
  }

 private:
  // Overlays a free slot; the memory of a node in use holds no link.
  struct TLibre {
    TLibre* Suivant;
  };
  struct TClasse {
    size_t Taille = 0;
    TLibre* Libres = nullptr;
    // The part of the last slab not carved yet.
    char* Suivant = nullptr;
    size_t Reste = 0;
    size_t OctetsDalles = 0;
  };
  // One class per size asked (inline nodes, blocks, documents); 0 marks an unused class.
  TClasse* Classe(size_t ATaille) {
    // Rounded up to the strictest ordinary alignment, so that each slot carved one after the other
    // is aligned: where that is 16, a size of 200 takes slots of 208.
    const size_t LTaille =
        (ATaille + alignof(std::max_align_t) - 1) / alignof(std::max_align_t) * alignof(std::max_align_t);
    // Classes are claimed in order of first use and never released. A size that found no room when
    // allocating therefore finds none when freeing, and both sides agree on the heap.
    for (TClasse& c : FClasses) {
      if (c.Taille == LTaille) return &c;
      if (c.Taille == 0) {
        c.Taille = LTaille;
        return &c;
      }
    }
    return nullptr;
  }
  std::mutex FVerrou;
  std::array<TClasse, 4> FClasses;
  // Every slab, kept for good (the leak checker sees them held).
  std::vector<char*> FDalles;
};

}  // namespace

void* THtmlContent::operator new(size_t ATaille) { return TPoolNoeuds::Instance().Allouer(ATaille); }

// The destructor is virtual, so deleting through a THtmlContent pointer passes the size of the
// real class. The pool relies on this to put blocks and inline nodes back in their own lists.
void THtmlContent::operator delete(void* APointeur, size_t ATaille) noexcept {
  TPoolNoeuds::Instance().Liberer(APointeur, ATaille);
}

THtmlContent::THtmlContent(THtmlDocument* ADocument, THtmlContent* AParent) : FDocument(ADocument) {
  // Only the link upwards is set here. The node enters the parent's list when AjouterEnfant or
  // InsererEnfant receives it.
  if (AParent) SetParent(AParent);
}

THtmlContent::~THtmlContent() = default;

// --- Properties ---

void THtmlContent::SetParent(THtmlContent* AParent) {
  FParent = AParent;
  if (AParent) {
    // These values are copied at this moment: changing the parent later does not reach the
    // children, and InheritStyles does not look at them again.
    FVAlign = AParent->FVAlign;
    FHAlign = AParent->FHAlign;
    FTextAngle = AParent->FTextAngle;
    FURL = AParent->FURL;
  }
}

THtmlBlock* THtmlContent::GetParentBlock() {
  // Starts above the node, so a block does not get itself; with no block among the ancestors the
  // document is returned.
  for (THtmlContent* p = FParent; p; p = p->FParent)
    if (THtmlBlock* b = p->CommeBloc()) return b;
  return FDocument;
}

TColor THtmlContent::GetColorFont() {
  if (!FDocument) return FColors[static_cast<size_t>(fcsFont)];
  // The order of the tests is the priority: a disabled document wins, then selection, then the
  // document's override colour, then the node's own colour, and the document's colour last. An
  // override of 0 counts as not set.
  if (!FDocument->GetVCLEnabled()) return FDocument->CouleurTexteDesactive();
  TColor LCouleur;
  if (FSelected)
    LCouleur = clHighlightText;
  else if (FDocument->FOverrideFtClr != 0)
    LCouleur = FDocument->FOverrideFtClr;
  else if (FColors[static_cast<size_t>(fcsFont)] != clNone)
    LCouleur = FColors[static_cast<size_t>(fcsFont)];
  else
    LCouleur = FDocument->FColors[static_cast<size_t>(fcsFont)];
  return FDocument->MapperCouleur(LCouleur, FSelected);
}

TColor THtmlContent::GetColorFrame() {
  if (!FDocument) return FColors[static_cast<size_t>(fcsFrame)];
  if (!FDocument->GetVCLEnabled()) return FDocument->CouleurCrayonDesactive();
  const TColor LCouleur = FSelected ? clHighlightText : FColors[static_cast<size_t>(fcsFrame)];
  return FDocument->MapperCouleur(LCouleur, FSelected);
}

// The title is stored in its escaped HTML form and decoded on each reading. SetTitle escapes plain
// text for that, while the title attribute is stored as it was written.
String THtmlContent::GetTitle() const { return DesechapperCaracteresSgml(Rare().FTitle, true); }

void THtmlContent::SetTitle(StringView ATitre) { RareEcrit().FTitle = TexteAttributHtml(ATitre); }

TRect THtmlContent::GetZoneRect() const {
  TRect LZone;
  // A node's own rectangles decide alone; the children are joined only when it has none.
  for (const TRect& r : FRects) LZone = TRect::Union(LZone, r);
  if (!FRects.empty()) return LZone;
  for (const auto& e : FChildNodes) LZone = TRect::Union(LZone, e->GetZoneRect());
  return LZone;
}

// --- Children ---

THtmlContent* THtmlContent::AjouterEnfant(std::unique_ptr<THtmlContent> AEnfant) {
  FChildNodes.push_back(std::move(AEnfant));
  return FChildNodes.back().get();
}

THtmlContent* THtmlContent::InsererEnfant(size_t AIndice, std::unique_ptr<THtmlContent> AEnfant) {
  // An index past the end appends. The child's FParent is not set here, so it has to be right
  // already or be set by the caller.
  if (AIndice > FChildNodes.size()) AIndice = FChildNodes.size();
  return FChildNodes.insert(FChildNodes.begin() + static_cast<ptrdiff_t>(AIndice), std::move(AEnfant))->get();
}

std::unique_ptr<THtmlContent> THtmlContent::RetirerEnfant(THtmlContent* AEnfant) {
  const int32_t i = IndiceEnfant(AEnfant);
  // Returns null when the node is not a direct child. Otherwise ownership passes to the caller,
  // while the node's FParent and its entry in the document's flat list are left as they were.
  if (i < 0) return nullptr;
  std::unique_ptr<THtmlContent> LEnfant = std::move(FChildNodes[static_cast<size_t>(i)]);
  FChildNodes.erase(FChildNodes.begin() + i);
  return LEnfant;
}

int32_t THtmlContent::IndiceEnfant(const THtmlContent* AEnfant) const {
  for (size_t i = 0; i < FChildNodes.size(); ++i)
    if (FChildNodes[i].get() == AEnfant) return static_cast<int32_t>(i);
  return -1;
}

void THtmlContent::Fermer() {
  // The descendants of a closed node are closed: only open subtrees are walked.
  if (FState == TypeBlockState::closed) return;
  // From here on CanAddChild answers false, and adding a child to this node raises the exception.
  FState = TypeBlockState::closed;
  for (auto& e : FChildNodes) e->Fermer();
}

bool THtmlContent::CanAddChild(TypeNoeudHtml) {
  // A node without a document cannot list its children there, so this raises instead of answering
  // false.
  if (!FDocument) throw Exception(ChargerRessource(SImpossibleAffecterDocument));
  return FState == TypeBlockState::opened;
}

THtmlInLine* THtmlContent::AddInlineChild(TypeHtmlInLine AType) {
  if (!CanAddChild(TypeNoeudHtml::tnEnLigne)) throw Exception(ChargerRessource(SAjoutNoeudInterdit));
  // Same order as for blocks: the constructor copies the parent's values, the tag defaults go over
  // them, and the plain pointer is taken before ownership moves.
  auto LNoeud = std::make_unique<THtmlInLine>(FDocument, this, AType);
  THtmlInLine* LEnLigne = LNoeud.get();
  LEnLigne->AppliquerDefautsBalise();
  LEnLigne->SetDrawFunc();
  FDocument->FFlatChildNodes.push_back(LEnLigne);
  AjouterEnfant(std::move(LNoeud));
  return LEnLigne;
}

// --- CSS value readers ---

int32_t LongueurHtml(double AValeur) {
  // The limit is 67,108,864 either way, which leaves room to add several lengths in 32 bits.
  // Not-a-number is caught first, because the clamp would let it through to an undefined
  // conversion. Fractions are cut, not rounded: 21.9 gives 21.
  constexpr double CMax = 1 << 26;
  if (std::isnan(AValeur)) return 0;
  return static_cast<int32_t>(std::trunc(std::clamp(AValeur, -CMax, CMax)));
}

int32_t THtmlContent::ParseInteger(StringView ATexte, int32_t APourcentBase) const {
  int64_t LValeur = 0;
  // The stop position counts from 1, and 0 means the whole text was read. A stop at the first
  // character means there was no number, hence 0.
  const int32_t LArret = LireEntierPlateforme(ATexte, LValeur);
  int32_t LResultat = static_cast<int32_t>(std::clamp<int64_t>(LValeur, -CValeurHtmlMax, CValeurHtmlMax));
  if (LArret == 0) return LResultat;
  if (LArret == 1) return 0;
  // Stopped at a percent sign: "50%" with a base of 200 gives 100, and with a base of 0 it gives
  // 0. Another stop character leaves the number read before it.
  if (static_cast<size_t>(LArret) <= ATexte.size() && ATexte[static_cast<size_t>(LArret) - 1] == u'%')
    LResultat = std::clamp(MulDiv(LResultat, APourcentBase, 100), -CValeurHtmlMax, CValeurHtmlMax);
  if (ATexte.starts_with(u'-')) LResultat = -std::abs(LResultat);
  return LResultat;
}

// The percentage base is 0, so a percentage gives 0 here; callers such as the span attributes get
// plain numbers only.
int32_t THtmlContent::ParseAbsInteger(StringView ATexte) const { return std::abs(ParseInteger(ATexte, 0)); }

TypeParamUnit THtmlContent::ParseUnit(StringView ATexte) {
  // Goes back from the end to the last digit and compares what follows it: "12px" leaves "px". A
  // text ending in a digit has nothing after it, and the earlier digits then yield no unit either,
  // so "12" is puNotDefined.
  for (size_t i = ATexte.size(); i-- > 0;) {
    if (!EstChiffre(ATexte[i])) continue;
    const StringView LReste = ATexte.substr(i + 1);
    if (LReste.empty()) continue;
    const String LUnite = MinusculesInvariant(LReste);
    if (LUnite == u"pt") return puPt;
    if (LUnite == u"px") return puPx;
    if (LUnite == u"%") return puPerCent;
  }
  return puNotDefined;
}

// Writes only the output that matches the unit and leaves the other as the caller had it. With a
// ratio of 1, "12pt" gives 12 * 96 / 72 = 16 pixels. A number without a unit is taken as pixels
// only on request, and is not scaled by the ratio.
TypeParamUnit THtmlContent::ParseLength(StringView ATexte, int32_t& APixels, int32_t& APourcent,
                                        bool ANombreEnPixels) const {
  const TypeParamUnit LUnite = ParseUnit(ATexte);
  // A base of 100 makes a percentage come back as its own number.
  const int32_t LNombre = ParseInteger(ATexte, 100);
  const double LRatio = FDocument ? static_cast<double>(FDocument->GetCanvasFontRatio()) : 1.0;
  switch (LUnite) {
    case puPt:
      APixels = LongueurHtml(LNombre * LRatio * 96.0 / 72.0);
      break;
    case puPx:
      APixels = LongueurHtml(LNombre * LRatio);
      break;
    case puPerCent:
      APourcent = LNombre;
      break;
    case puNotDefined:
      if (ANombreEnPixels) APixels = LNombre;
      break;
  }
  return LUnite;
}

double THtmlContent::ParseFactor(StringView ATexte) {
  // from_chars ignores the locale and wants a point, so a comma is changed into one: "1,5" gives
  // 1.5. It also refuses a leading plus, which is removed first. Characters left over, infinite
  // values and empty text give 0, which GetLineHeight reads as no factor.
  std::string LTexte;
  for (char16_t c : Trim(ATexte)) {
    if (c > 0x7F) return 0;
    LTexte.push_back(c == u',' ? '.' : static_cast<char>(c));
  }
  if (!LTexte.empty() && LTexte[0] == '+') LTexte.erase(0, 1);
  double LValeur = 0;
  auto [p, e] = std::from_chars(LTexte.data(), LTexte.data() + LTexte.size(), LValeur);
  if (e != std::errc() || p != LTexte.data() + LTexte.size() || LTexte.empty() || !std::isfinite(LValeur)) return 0;
  return std::clamp(LValeur, -CFacteurHtmlMax, CFacteurHtmlMax);
}

bool THtmlContent::ParseBorderStyle(StringView ATexte, TPenStyle& AStyle) {
  // An unknown word leaves AStyle unchanged. The two tables run in parallel, so an entry added to
  // one needs its counterpart in the other.
  const int32_t i = PositionDans(CStylesBordure, ATexte);
  if (i < 0) return false;
  AStyle = CStylosBordure[static_cast<size_t>(i)];
  return true;
}

bool THtmlContent::ParseSides(StringView ATexte, TBorderPixels& APixels, TRect& APourcents) const {
  // One part goes to the four sides. Several parts go to the sides in index order, and sides
  // without a part stay at 0. Text with only spaces returns false before anything is reset.
  const std::vector<StringView> LParties = Parties(ATexte);
  if (LParties.empty()) return false;
  APixels.fill(0);
  APourcents = TRect();
  if (LParties.size() == 1) {
    int32_t LPixels = 0;
    int32_t LPourcent = 0;
    ParseLength(LParties[0], LPixels, LPourcent, true);
    APixels.fill(LPixels);
    APourcents = TRect(LPourcent, LPourcent, LPourcent, LPourcent);
    return true;
  }
  for (size_t LCote = 0; LCote < 4 && LCote < LParties.size(); ++LCote)
    ParseLength(LParties[LCote], APixels[LCote], CotePourcent(APourcents, LCote), true);
  return true;
}

bool THtmlContent::ParseBorder(StringView ATexte, std::optional<int32_t>& ALargeur, TPenStyle& AStyle,
                               TColor& ACouleur) const {
  const String LMinuscules = MinusculesInvariant(ATexte);
  std::vector<StringView> LParties = Parties(LMinuscules);
  ALargeur.reset();
  // The width is the first part that starts with a digit and is required: without one the whole
  // text is refused. "1px solid red" gives the width, then the style, and "red" is left for the
  // colour, whatever the order of the parts.
  auto LLargeur = std::find_if(LParties.begin(), LParties.end(), [](StringView p) { return EstChiffre(p[0]); });
  if (LLargeur == LParties.end()) return false;
  int32_t LPixels = 0;
  int32_t LPourcent = 0;
  const TypeParamUnit LUnite = ParseLength(*LLargeur, LPixels, LPourcent, false);
  // Only points and pixels count as a width; otherwise ALargeur stays empty and the callers keep
  // the widths they have.
  if (LUnite == puPt || LUnite == puPx) ALargeur = LPixels;
  LParties.erase(LLargeur);
  AStyle = psSolid;
  for (auto it = LParties.begin(); it != LParties.end(); ++it)
    if (ParseBorderStyle(*it, AStyle)) {
      LParties.erase(it);
      break;
    }
  // The width and the style have been removed from the list, so they cannot be mistaken for a
  // colour. The first part that reads as one wins; without any, the skin's frame colour is used.
  for (StringView p : LParties) {
    TColor LCouleur = clNone;
    if (LireCouleurCss(p, LCouleur, clNone)) {
      ACouleur = LCouleur;
      return true;
    }
  }
  ACouleur = CouleurCadreSkin();
  return true;
}

void THtmlContent::ParseBorderAll(StringView ATexte, TBorderPixels& APixels, TBorderStyles& AStyles,
                                  TBorderColors& ACouleurs) const {
  std::optional<int32_t> LLargeur;
  TPenStyle LStyle = psSolid;
  TColor LCouleur = clNone;
  // A text without a width, such as "none", clears the border on the four sides.
  if (!ParseBorder(ATexte, LLargeur, LStyle, LCouleur)) {
    APixels.fill(0);
    AStyles.fill(psClear);
    ACouleurs.fill(clNone);
    return;
  }
  // A plain number as width gives no value: the sides keep their widths.
  if (LLargeur) APixels.fill(*LLargeur);
  AStyles.fill(LStyle);
  ACouleurs.fill(LCouleur);
}

int32_t THtmlContent::PositionValeur(std::span<const StringView> ATable, StringView AValeur) {
  return PositionDans(ATable, AValeur);
}

bool THtmlContent::ApplyCSSProperty(int32_t APropriete, StringView AValeur) {
  // True means that the property is known, even when its value is empty or unreadable. Only false
  // makes THtmlBlock try the properties of its own.
  if (AValeur.empty()) return true;
  // Turns a property into a position in COrdreCotes: cssMarginRight is 2 after cssMarginLeft,
  // hence bRight. The four constants of each group must stay consecutive and in that order.
  auto LCoteDepuis = [](int32_t ADebut, int32_t APropriete) { return static_cast<size_t>(APropriete - ADebut); };
  // The sides of margin-left/top/right/bottom and padding-*, in that order.
  static constexpr TypeBorder COrdreCotes[4] = {bLeft, bTop, bRight, bBottom};
  switch (APropriete) {
    case cssFontFamily: {
      String LNom(AValeur);
      // "'Arial', sans-serif" becomes "Arial": quotes go, and only the first family is kept.
      std::erase(LNom, u'\'');
      const size_t LVirgule = LNom.find(u',');
      if (LVirgule != String::npos) LNom.erase(LVirgule);
      FftName = LNom;
      return true;
    }
    case cssFontSize: {
      // The ancestors' values must be in place first, because a relative size moves the inherited
      // step: an inherited step of 4 becomes 3 or 5.
      InheritStyles();
      FAttrDecoded = true;
      const int32_t k = PositionValeur(CTaillesPolice, AValeur);
      if (k >= 0 && k <= 6) {
        // The first seven words are absolute steps from -2 to 4, with the third one as the normal
        // size 0.
        FDeltaFtSize = k - 2;
      } else if (k == 7) {
        --FDeltaFtSize;
      } else if (k == 8) {
        ++FDeltaFtSize;
      } else if (k < 0) {
        int32_t LPixels = 0;
        int32_t LPourcent = 0;
        switch (ParseLength(AValeur, LPixels, LPourcent, false)) {
          case puPt:
            // Points are kept as written and the unit is remembered, while pixels are stored
            // already scaled by the canvas ratio.
            FftSize = std::abs(ParseInteger(AValeur, 100));
            FFtUnit = puPt;
            break;
          case puPx:
            FftSize = LPixels;
            FFtUnit = puPx;
            break;
          default:
            FFtUnit = puNotDefined;
        }
      }
      return true;
    }
    case cssFontStyle: {
      const int32_t k = PositionValeur(CStylesPolice, AValeur);
      if (k < 0) return true;
      FFontStyle = static_cast<TypeFontStyle>(k);
      if (FFontStyle == ftsItalic || FFontStyle == ftsOblique)
        FftStyles.Include(fsItalic);
      else if (FFontStyle == ftsNormal || FFontStyle == ftsNone)
        FftStyles.Exclude(fsItalic);
      return true;
    }
    case cssFontWeight: {
      const int32_t k = PositionValeur(CGraisses, AValeur);
      if (k >= 0) {
        FFontWeight = static_cast<TypeFontWeight>(k);
        if (FFontWeight == fwBold || FFontWeight == fwBolder)
          FftStyles.Include(fsBold);
        else if (FFontWeight == fwNormal || FFontWeight == fwLighter)
          FftStyles.Exclude(fsBold);
        return true;
      }
      int64_t LPoids = 0;
      if (!TryTexteEnEntier64(AValeur, LPoids)) return true;
      RareEcrit().FBoldValue = static_cast<int32_t>(std::clamp<int64_t>(LPoids, INT32_MIN, INT32_MAX));
      // Numbers become only two weights: 400 and below is normal, above is bold. The exact number
      // stays in FBoldValue.
      if (LPoids > 400) {
        FFontWeight = fwBold;
        FftStyles.Include(fsBold);
      } else {
        FFontWeight = fwNormal;
        FftStyles.Exclude(fsBold);
      }
      return true;
    }
    case cssTextDecoration: {
      const int32_t k = PositionValeur(CDecorationsTexte, AValeur);
      if (k < 0) return true;
      const auto LValeur = static_cast<TypeTextDecoration>(k);
      if (LValeur == tdInherit) {
        // "inherit" replaces the whole set. Any other word removes it, which stops InheritStyles
        // from adding the ancestors' underline and strike-out.
        FTextDeco = {tdInherit};
        return true;
      }
      if (LValeur == tdUnderline) FftStyles.Include(fsUnderline);
      if (LValeur == tdLineThrough) FftStyles.Include(fsStrikeOut);
      if (LValeur == tdNone) {
        FftStyles.Exclude(fsUnderline);
        FftStyles.Exclude(fsStrikeOut);
      }
      FTextDeco.Exclude(tdInherit);
      FTextDeco.Include(LValeur);
      return true;
    }
    case cssTextAlign: {
      const int32_t k = PositionValeur(CAlignementsH, AValeur);
      if (k >= 0) FHAlign = static_cast<TypeHAlignment>(k);
      return true;
    }
    case cssVerticalAlign: {
      const int32_t k = PositionValeur(CAlignementsV, AValeur);
      if (k >= 0) FVAlign = static_cast<TypeVAlignment>(k);
      return true;
    }
    case cssColor: {
      const TColor LDefaut = FDocument ? FDocument->GetColorFont() : clNone;
      // Starts at the default because a "(" among the first three characters makes LireCouleurCss
      // return without touching it.
      TColor LCouleur = LDefaut;
      LireCouleurCss(AValeur, LCouleur, LDefaut);
      SetColorFont(LCouleur);
      return true;
    }
    case cssBackgroundColor: {
      TColor LCouleur = clNone;
      LireCouleurCss(AValeur, LCouleur, clNone);
      SetColorBack(LCouleur);
      return true;
    }
    case cssWidth:
      ParseLength(AValeur, FWidth, FWidthPerCent, true);
      // The sign is dropped, as GetStyleSize takes only values above 0 as a size.
      FWidth = std::abs(FWidth);
      FWidthPerCent = std::abs(FWidthPerCent);
      return true;
    case cssHeight:
      ParseLength(AValeur, FHeight, FHeightPerCent, true);
      FHeight = std::abs(FHeight);
      FHeightPerCent = std::abs(FHeightPerCent);
      return true;
    case cssBorderWidth: {
      TRect LPourcents;
      ParseSides(AValeur, RareEcrit().FBorderPixels, LPourcents);
      return true;
    }
    case cssBorderStyle: {
      TPenStyle LStyle = psSolid;
      if (ParseBorderStyle(AValeur, LStyle)) RareEcrit().FBorderStyles.fill(LStyle);
      return true;
    }
    case cssBorderColor:
      LireCouleurQuatreCotes(AValeur, RareEcrit().FBorderColors, CouleurCadreSkin());
      return true;
    case cssBorderRadius: {
      int32_t LPixels = Rare().FBorderRadius;
      int32_t LPourcent = 0;
      if (ParseLength(AValeur, LPixels, LPourcent, true) == puPerCent)
        RareEcrit().FBorderRadius = LPourcent;
      else
        RareEcrit().FBorderRadius = LPixels;
      return true;
    }
    case cssOutlineWidth: {
      TRect LPourcents;
      ParseSides(AValeur, RareEcrit().FOutlinePixels, LPourcents);
      return true;
    }
    case cssOutlineStyle:
      // Only the first side is set, and it is the only one that HasOutline and DrawBorders read.
      ParseBorderStyle(AValeur, RareEcrit().FOutlineStyles[0]);
      return true;
    case cssOutlineColor:
      LireCouleurQuatreCotes(AValeur, RareEcrit().FOutlineColors, CouleurCadreSkin());
      return true;
    case cssOutline:
      ParseBorderAll(AValeur, RareEcrit().FOutlinePixels, RareEcrit().FOutlineStyles, RareEcrit().FOutlineColors);
      return true;
    case cssMargin:
      ParseSides(AValeur, RareEcrit().FMarginPixels, RareEcrit().FMarginPerCent);
      return true;
    case cssMarginLeft:
    case cssMarginTop:
    case cssMarginRight:
    case cssMarginBottom: {
      const TypeBorder LCote = COrdreCotes[LCoteDepuis(cssMarginLeft, APropriete)];
      ParseLength(AValeur, RareEcrit().FMarginPixels[static_cast<size_t>(LCote)],
                  CotePourcent(RareEcrit().FMarginPerCent, static_cast<size_t>(LCote)), true);
      return true;
    }
    case cssBorder:
      ParseBorderAll(AValeur, RareEcrit().FBorderPixels, RareEcrit().FBorderStyles, RareEcrit().FBorderColors);
      return true;
    case cssBorderLeft:
    case cssBorderTop:
    case cssBorderRight:
    case cssBorderBottom: {
      const auto LCote = static_cast<size_t>(COrdreCotes[LCoteDepuis(cssBorderLeft, APropriete)]);
      std::optional<int32_t> LLargeur;
      TPenStyle LStyle = psSolid;
      TColor LCouleur = clNone;
      // An unreadable text leaves this side as it was, whereas the border property clears the four
      // sides.
      if (ParseBorder(AValeur, LLargeur, LStyle, LCouleur)) {
        if (LLargeur) RareEcrit().FBorderPixels[LCote] = *LLargeur;
        RareEcrit().FBorderStyles[LCote] = LStyle;
        RareEcrit().FBorderColors[LCote] = LCouleur;
      }
      return true;
    }
    case cssPadding:
      ParseSides(AValeur, RareEcrit().FPaddingPixels, RareEcrit().FPaddingPerCent);
      return true;
    case cssPaddingLeft:
    case cssPaddingTop:
    case cssPaddingRight:
    case cssPaddingBottom: {
      const TypeBorder LCote = COrdreCotes[LCoteDepuis(cssPaddingLeft, APropriete)];
      ParseLength(AValeur, RareEcrit().FPaddingPixels[static_cast<size_t>(LCote)],
                  CotePourcent(RareEcrit().FPaddingPerCent, static_cast<size_t>(LCote)), true);
      return true;
    }
    case cssTextShadow: {
      if (AValeur.find(u"none") != StringView::npos) {
        FShadowText = TypeOnOffNot::SetOff;
        return true;
      }
      FShadowText = TypeOnOffNot::SetOn;
      const std::vector<StringView> LParties = Parties(AValeur);
      // "2px 3px red" gives the offsets 2 and 3 and the colour red. Missing offsets are 0 and a
      // missing colour is black.
      RareEcrit().FShadowSize = {LParties.size() > 0 ? ParseInteger(LParties[0], 0) : 0,
                                 LParties.size() > 1 ? ParseInteger(LParties[1], 0) : 0};
      RareEcrit().FShadowClr = clBlack;
      if (LParties.size() > 2) LireCouleurCss(Trim(LParties[2]), RareEcrit().FShadowClr, clBlack);
      return true;
    }
    case cssOverflow: {
      const int32_t k = PositionValeur(CDebordements, AValeur);
      if (k >= 0) FOverflowAttribute = static_cast<TypeOverflowAttribute>(k);
      return true;
    }
    case cssTextOverflow: {
      const int32_t k = PositionValeur(CDebordementsTexte, AValeur);
      if (k >= 0) FTxtOverflowAttribute = static_cast<TypeTxtOverflowAttr>(k);
      return true;
    }
    case cssWhiteSpace: {
      const int32_t k = PositionValeur(CEspacesBlancs, AValeur);
      if (k >= 0) FWhiteSpace = static_cast<TypeWhiteSpace>(k);
      return true;
    }
    default:
      return false;
  }
}

void THtmlContent::ApplyAttribute(StringView, int32_t AAttribut, StringView AValeur) {
  switch (AAttribut) {
    case attId:
      RareEcrit().FId = AValeur;
      break;
    case attTObject: {
      uint64_t LCle = 0;
      // The key is hexadecimal and must be entirely readable: unlike the CSS values, which are
      // ignored when wrong, this attribute and the tag attribute raise an exception.
      if (!TryTexteEnCardinal64(u"$" + String(AValeur), LCle))
        throw EConvertError(Format(u"'%s' n'est pas une valeur entière correcte", AValeur));
      RareEcrit().FNodeData = LCle;
      break;
    }
    case attBorder: {
      const int32_t n = ParseAbsInteger(AValeur);
      if (n > 0) {
        const double LRatio = FDocument ? static_cast<double>(FDocument->GetCanvasFontRatio()) : 1.0;
        // A border of 2 with a canvas ratio of 1.5 becomes 3 pixels on the four sides. A border of
        // 0 changes nothing, so it does not remove one set elsewhere.
        SetBordersPixels(LongueurHtml(n * LRatio));
        SetBordersStyles(psSolid);
        SetBordersColors(CouleurCadreSkin());
      }
      break;
    }
    case attTitle:
      RareEcrit().FTitle = AValeur;
      break;
    case attClass:
      RareEcrit().FClass = AValeur;
      // The class is stored before the callback runs, so the handler finds it in the node.
      if (FDocument && FDocument->OnDecodeClass) FDocument->OnDecodeClass(Rare().FClass, this);
      break;
    case attOnClick:
      RareEcrit().FOnClick = AValeur;
      break;
    case attOnMouseOver:
      RareEcrit().FOnMouseOver = AValeur;
      break;
    case attOnMouseOut:
      RareEcrit().FOnMouseOut = AValeur;
      break;
    case attHidden:
      FHidden = true;
      break;
    case attOverrideFtSize:
      FOverrideFtSize = true;
      break;
    case attTag: {
      int64_t LTag = 0;
      if (!TryTexteEnEntier64(AValeur, LTag))
        throw EConvertError(Format(u"'%s' n'est pas une valeur entière correcte", AValeur));
      RareEcrit().FNodeTag = LTag;
      break;
    }
    default:
      break;
  }
}

void THtmlContent::InheritStyles() {
  // What a previous run derived is reset first, since the font-size property also calls this
  // function. The record is touched only if it exists, so a node without one does not get it for
  // this.
  if (FRare) FRare->FRelativeHCHeight = nullptr;
  FCumulDeltaFtSize = false;
  FPreStyle = false;
  bool LHauteurAnnulee = false;
  const bool LHeriteCouleur = InheritsFontColor();
  // One walk from the parent to the root. Most fields are taken only while they still hold their
  // unset value, so the nearest ancestor that has set one wins and those further up are ignored.
  for (THtmlContent* a = FParent; a; a = a->FParent) {
    if (FftSize == 0 && a->FftSize > 0) {
      FftSize = a->FftSize;
      FFtUnit = a->FFtUnit;
    }
    if (FDeltaFtSize == 0) FDeltaFtSize = a->FDeltaFtSize;
    // Ancestors can only add bold or italic, and only while the node's own weight or style says
    // inherit: a font-weight of normal in between the node's own properties keeps the bold out.
    if (FFontWeight == fwInherit && a->FftStyles.Contains(fsBold)) FftStyles.Include(fsBold);
    if (FFontStyle == ftsInherit && a->FftStyles.Contains(fsItalic)) FftStyles.Include(fsItalic);
    if (FTextDeco.Contains(tdInherit)) {
      if (a->FftStyles.Contains(fsUnderline)) FftStyles.Include(fsUnderline);
      if (a->FftStyles.Contains(fsStrikeOut)) FftStyles.Include(fsStrikeOut);
    }
    if (FOlAttribute == TypeOlAttribute::Numeric) FOlAttribute = a->FOlAttribute;
    if (FftName.empty()) FftName = a->FftName;
    if (LHeriteCouleur && FColors[static_cast<size_t>(fcsFont)] == clNone)
      FColors[static_cast<size_t>(fcsFont)] = a->FColors[static_cast<size_t>(fcsFont)];
    if (FShadowText == TypeOnOffNot::NotDefined) {
      FShadowText = a->FShadowText;
      // Size and colour are taken from the same ancestor that switched the shadow on, so they
      // belong together.
      if (a->FShadowText == TypeOnOffNot::SetOn) {
        RareEcrit().FShadowSize = a->Rare().FShadowSize;
        RareEcrit().FShadowClr = a->Rare().FShadowClr;
      }
    }
    if (!FOverrideFtSize) FOverrideFtSize = a->FOverrideFtSize;
    if (THtmlInLine* LEnLigne = a->CommeEnLigne()) {
      // Each sub or sup on the way up makes the text one step smaller: a sub inside a sup counts
      // twice.
      if (LEnLigne->FInLineType == hiSub || LEnLigne->FInLineType == hiSup) {
        --FDeltaFtSize;
        FCumulDeltaFtSize = true;
      } else if (LEnLigne->FInLineType == hiPre) {
        FPreStyle = true;
      }
    } else if (THtmlBlock* LBloc = a->CommeBloc()) {
      if (LBloc->FBlockType == hbTh) FftStyles.Include(fsBold);
    }
    if (FOverflowAttribute == oaInherit) FOverflowAttribute = a->FOverflowAttribute;
    if (FTxtOverflowAttribute == toaInherit) FTxtOverflowAttribute = a->FTxtOverflowAttribute;
    if (FWhiteSpace == whsInherit) FWhiteSpace = a->FWhiteSpace;
    // A percentage height refers to the nearest ancestor with a height in pixels. A table met
    // before one ends the search, and a percentage left without reference is set to 0 after the
    // loop.
    if (FHeightPerCent > 0 && !Rare().FRelativeHCHeight && !LHauteurAnnulee) {
      THtmlBlock* LBloc = a->CommeBloc();
      if (LBloc && LBloc->FBlockType == hbTable)
        LHauteurAnnulee = true;
      else if (a->FHeight > 0)
        RareEcrit().FRelativeHCHeight = a;
    }
  }
  if (FHeightPerCent > 0 && !Rare().FRelativeHCHeight) FHeightPerCent = 0;
}

// --- Box model ---

int32_t THtmlContent::RealSize(int32_t APixels) const {
  if (!FDocument) return APixels;
  // Zoom only: 10 pixels at a zoom of 1.5 give 15. RealDPISize also multiplies by the canvas font
  // ratio, for values that were stored without it.
  return LongueurHtml(static_cast<double>(FDocument->GetZoomFactor() * static_cast<float>(APixels)));
}

int32_t THtmlContent::RealDPISize(int32_t APixels) const {
  if (!FDocument) return APixels;
  const float LRatio = FDocument->GetCanvasFontRatio();
  if (LRatio != 1.0f)
    return LongueurHtml(static_cast<double>(static_cast<float>(APixels) * FDocument->GetZoomFactor() * LRatio));
  return RealSize(APixels);
}

int32_t THtmlContent::SideSize(int32_t APixels, int32_t APourcent, int32_t AReference) const {
  if (APixels != 0) return RealSize(APixels);
  // Pixels win over a percentage, which is taken from the reference width: 10 of 200 gives 20. The
  // product is 64-bit because both factors can be large.
  if (APourcent != 0) return static_cast<int32_t>(static_cast<int64_t>(APourcent) * AReference / 100);
  return 0;
}

int32_t THtmlContent::MarginLeft(int32_t AReference) const {
  return SideSize(Rare().FMarginPixels[static_cast<size_t>(bLeft)], Rare().FMarginPerCent.Left, AReference);
}

int32_t THtmlContent::MarginRight(int32_t AReference) const {
  return SideSize(Rare().FMarginPixels[static_cast<size_t>(bRight)], Rare().FMarginPerCent.Right, AReference);
}

int32_t THtmlContent::MarginTop() const { return RealSize(Rare().FMarginPixels[static_cast<size_t>(bTop)]); }

int32_t THtmlContent::MarginBottom() const { return RealSize(Rare().FMarginPixels[static_cast<size_t>(bBottom)]); }

int32_t THtmlContent::PaddingLeft(int32_t AReference) {
  return SideSize(Rare().FPaddingPixels[static_cast<size_t>(bLeft)], Rare().FPaddingPerCent.Left, AReference);
}

int32_t THtmlContent::PaddingRight(int32_t AReference) {
  return SideSize(Rare().FPaddingPixels[static_cast<size_t>(bRight)], Rare().FPaddingPerCent.Right, AReference);
}

int32_t THtmlContent::PaddingTop() { return Rare().FPaddingPixels[static_cast<size_t>(bTop)]; }

int32_t THtmlContent::PaddingBottom() { return Rare().FPaddingPixels[static_cast<size_t>(bBottom)]; }

// The space that lies below the content inside the block's outer box.
int32_t THtmlContent::LostBottom() { return PaddingBottom() + BorderSize() + MarginBottom(); }

int32_t THtmlContent::BorderSize() {
  // The widest of the four sides counts for them all: a single left border of 3 also reserves 3 at
  // the top, right and bottom.
  return RealSize(*std::max_element(Rare().FBorderPixels.begin(), Rare().FBorderPixels.end()));
}

bool THtmlContent::HasBorders() { return !BorduresNulles(Rare().FBorderPixels); }

bool THtmlContent::HasOutline() const {
  // Style, width and colour must all be set, so an outline with only a width is not drawn.
  return Rare().FOutlineStyles[0] != psClear && Rare().FOutlinePixels[0] != 0 && Rare().FOutlineColors[0] != clNone;
}

TSize THtmlContent::GetStyleSize(const TRect& ARect, bool ARemplir) {
  // Pixel sizes are limited to the available rectangle, and 50% of a width of 300 gives 150. With
  // ARemplir a missing size becomes the available one; without it, 0 tells the caller that no size
  // is set.
  TSize LTaille;
  if (FWidth > 0)
    LTaille.cx = std::min(RealSize(FWidth), ARect.Width());
  else if (FWidthPerCent > 0)
    LTaille.cx = LongueurHtml(FWidthPerCent / 100.0 * ARect.Width());
  if (LTaille.cx < 0)
    LTaille.cx = 0;
  else if (LTaille.cx == 0 && ARemplir)
    LTaille.cx = ARect.Width();
  if (FHeight > 0)
    LTaille.cy = std::min(RealSize(FHeight), ARect.Height());
  else if (Rare().FRelativeHCHeight)
    LTaille.cy = LongueurHtml(FHeightPerCent / 100.0 * RealSize(Rare().FRelativeHCHeight->FHeight));
  else if (ARemplir)
    LTaille.cy = ARect.Height();
  return LTaille;
}

int32_t THtmlContent::GetLineHeight(int32_t AHauteurTexte, int32_t AExtra) {
  // Climbs from the node to its nearest block, itself included, and reads the line height there
  // only. For a text of 20 and an extra of 4, 150% gives 30 because it applies to the text alone,
  // while a factor of 1.5 gives 36. With nothing set the result is 24.
  THtmlContent* LBloc = this;
  while (LBloc && !LBloc->CommeBloc()) LBloc = LBloc->FParent;
  if (!LBloc) return AHauteurTexte + AExtra;
  if (LBloc->Rare().FLineHeight != 0) return RealSize(LBloc->Rare().FLineHeight);
  if (LBloc->Rare().FLineHPerCent != 0)
    return static_cast<int32_t>(static_cast<int64_t>(AHauteurTexte) * LBloc->Rare().FLineHPerCent / 100);
  if (LBloc->Rare().FLineHFactor != 0) return LongueurHtml(LBloc->Rare().FLineHFactor * (AHauteurTexte + AExtra));
  return AHauteurTexte + AExtra;
}

bool THtmlContent::ClipsContent() const {
  // Hidden overflow needs a known height to cut at. When printing nothing is cut, so the whole
  // content comes out.
  return FOverflowAttribute == oaHidden && (FHeight > 0 || Rare().FRelativeHCHeight) &&
         !(FDocument && FDocument->EnModeImpression());
}

// --- Borders ---

void THtmlContent::DrawBorders() {
  std::vector<TRect> LRects;
  if (!FDocument || !FDocument->GetCanvas() || !GetBorderRects(LRects)) return;
  TCanvas& LCanvas = *FDocument->GetCanvas();
  LCanvas.Brush().SetStyle(bsClear);
  const bool LActif = FDocument->GetVCLEnabled();
  auto LCouleur = [&](TColor c) { return LActif ? c : FDocument->CouleurCrayonDesactive(); };
  for (const TRect& r : LRects) {
    if (BorduresNulles(Rare().FBorderPixels)) continue;
    // Equal sides are drawn as one shape with the values of side 0. This is the only path that
    // applies the corner radius.
    if (BorduresIdentiques(Rare().FBorderPixels, Rare().FBorderColors, Rare().FBorderStyles)) {
      LCanvas.Pen().SetColor(LCouleur(Rare().FBorderColors[0]));
      LCanvas.Pen().SetStyle(Rare().FBorderStyles[0]);
      LCanvas.Pen().SetWidth(RealSize(Rare().FBorderPixels[0]));
      if (Rare().FBorderRadius != 0)
        FDocument->RoundRectangle(r, Rare().FBorderRadius);
      else
        FDocument->Rectangle(r);
      continue;
    }
    // Right and Bottom lie just outside the rectangle: with Right at 100 the last column is 99.
    const int32_t LDroite = r.Right - 1;
    const int32_t LBas = r.Bottom - 1;
    struct TCoteTrace {
      TypeBorder Cote;
      TPoint De, A;
    };
    const TCoteTrace LCotes[4] = {{bLeft, {r.Left, r.Top}, {r.Left, LBas}},
                                  {bTop, {r.Left, r.Top}, {LDroite, r.Top}},
                                  {bRight, {LDroite, LBas}, {LDroite, r.Top}},
                                  {bBottom, {LDroite, LBas}, {r.Left, LBas}}};
    for (const TCoteTrace& c : LCotes) {
      const auto i = static_cast<size_t>(c.Cote);
      if (Rare().FBorderPixels[i] == 0) continue;
      LCanvas.Pen().SetColor(LCouleur(Rare().FBorderColors[i]));
      LCanvas.Pen().SetStyle(Rare().FBorderStyles[i]);
      LCanvas.Pen().SetWidth(RealSize(Rare().FBorderPixels[i]));
      FDocument->Line(c.De, c.A);
    }
  }
  if (HasOutline()) {
    LCanvas.Pen().SetColor(LCouleur(Rare().FOutlineColors[0]));
    LCanvas.Pen().SetStyle(Rare().FOutlineStyles[0]);
    LCanvas.Pen().SetWidth(RealSize(Rare().FOutlinePixels[0]));
    // The outline is moved outwards by half its width, so a width of 4 grows the rectangle by 2 on
    // each side.
    const int32_t LDemi = Rare().FOutlinePixels[0] / 2;
    for (TRect r : LRects) {
      r.Inflate(LDemi, LDemi);
      FDocument->Rectangle(r);
    }
  }
}

// --- Debug texts ---

String THtmlContent::InfosToString() {
  std::vector<String> LItems;
  if (!FftName.empty() || FftSize > 0) LItems.push_back(Format(u"[%s %d]", FftName, FftSize));
  if (!FftStyles.IsEmpty()) LItems.push_back(StylePoliceVersCss(FftStyles));
  for (TypeFontColorStyle s : {fcsBkg, fcsFrame, fcsFont}) {
    const TColor c = FColors[static_cast<size_t>(s)];
    const TColor LDuDocument = FDocument ? FDocument->FColors[static_cast<size_t>(s)] : clNone;
    // Colours equal to the document's are left out to keep the text short, except on the document
    // itself.
    if (c != clNone && (c != LDuDocument || this == FDocument))
      LItems.push_back(Format(u"%s %s", CEtiquettesCouleurs[static_cast<size_t>(s)], CouleurVersHtml(c)));
  }
  if (FWidth > 0) LItems.push_back(Format(u"width:%d", FWidth));
  if (FWidthPerCent > 0) LItems.push_back(Format(u"width:%d%%", FWidthPerCent));
  auto LGroupe = [&](StringView ANom, const TBorderPixels& p) {
    if (BorduresNulles(p)) return;
    LItems.push_back(Format(u"%s[%d,%d,%d,%d]", ANom, p[static_cast<size_t>(bLeft)], p[static_cast<size_t>(bTop)],
                            p[static_cast<size_t>(bRight)], p[static_cast<size_t>(bBottom)]));
  };
  LGroupe(u"BordPx", Rare().FBorderPixels);
  LGroupe(u"MargPx", Rare().FMarginPixels);
  LGroupe(u"PaddPx", Rare().FPaddingPixels);
  auto LPourcents = [&](StringView ANom, const TRect& r) {
    if (r == TRect()) return;
    LItems.push_back(Format(u"%s[%d,%d,%d,%d]", ANom, r.Left, r.Top, r.Right, r.Bottom));
  };
  LPourcents(u"Marg%", Rare().FMarginPerCent);
  LPourcents(u"Padd%", Rare().FPaddingPerCent);
  if (!FRects.empty()) {
    const TRect& r = FRects[0];
    LItems.push_back(Format(u"DrawRect (%d,%d) (%d,%d)", r.Left, r.Top, r.Right, r.Bottom));
  }
  if (FHAlign != haLeft && FHAlign != haInherit)
    LItems.push_back(u"align: " + String(CAlignementsH[static_cast<size_t>(FHAlign)]));
  String LTexte;
  for (const String& i : LItems) AjouterAvecSeparateur(LTexte, i, u", ");
  return LTexte;
}

String THtmlContent::GetDepth() {
  std::vector<THtmlContent*> LChaine;
  // Collected from the node upwards and printed in reverse, so the root comes first and each level
  // is indented by three more spaces.
  for (THtmlContent* n = this; n; n = n->FParent) LChaine.push_back(n);
  String LTexte;
  int32_t LNiveau = 0;
  for (auto it = LChaine.rbegin(); it != LChaine.rend(); ++it, ++LNiveau)
    AjouterLigne(LTexte, String(static_cast<size_t>(3 * LNiveau), u' ') + Format(u"<%s>", (*it)->TypeToString()));
  return LTexte;
}

String THtmlContent::DebugLine(bool AAvecParents) {
  String LTexte;
  if (AAvecParents) LTexte = GetDepth() + u" ";
  if (!Rare().FId.empty()) LTexte += u" " + Format(u"ID: %s ", Rare().FId);
  if (!FFullyVisible) LTexte += u" OVERFLW!";
  if (FOverflowAttribute == oaHidden) LTexte += u" Overflow: hidden";
  return LTexte;
}
