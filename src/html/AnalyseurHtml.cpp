/*
 * Turns HTML text into the document's tree in one forward pass: declarations are cut out, the text
 * is split at tags, and each tag or run of text goes to a handler that adds or closes nodes.
 * Stacks of open nodes decide where the next one goes: blocks hang under the last open block,
 * inline nodes and text under the last open container. A flag raised while building tells whether
 * a second pass must take stray nodes out of tables, which happens once the stacks are emptied.
 */
#include "AnalyseurHtml.h"

#include <QChar>

#include <algorithm>
#include <utility>

#include "HtmlDocument.h"
#include "HtmlInLine.h"
#include "base/EntitesSgml.h"
#include "base/Exceptions.h"
#include "base/TexteHtml.h"
#include "base/TexteLocale.h"

using namespace vocabulaire_html;

namespace {

// Raised inside the scan when the node budget is spent; ends it like any refusal.
struct TFinAnalyse {};

// A valid surrogate pair is joined before the test, so a letter outside the basic plane counts as
// one; a lone surrogate is tested as it stands.
bool EstLettreEn(StringView ATexte, size_t i) {
  const char16_t c = ATexte[i];
  if (c >= 0xD800 && c <= 0xDBFF && i + 1 < ATexte.size() && ATexte[i + 1] >= 0xDC00 && ATexte[i + 1] <= 0xDFFF)
    return QChar::isLetter(QChar::surrogateToUcs4(c, ATexte[i + 1]));
  return QChar::isLetter(static_cast<char32_t>(c));
}

// Removes every "<!" up to the first ">" after it; stops at a "<!" without ">".
String SansDeclarations(StringView ATexte) {
  String LSortie;
  LSortie.reserve(ATexte.size());
  size_t i = 0;
  while (i < ATexte.size()) {
    size_t LDebutRecherche = StringView::npos;
    if (ATexte[i] == u'!' && !LSortie.empty() && LSortie.back() == u'<')
      LDebutRecherche = i + 1;  // a "<!" formed across a removal
    else if (ATexte[i] == u'<' && i + 1 < ATexte.size() && ATexte[i + 1] == u'!')
      LDebutRecherche = i + 2;
    if (LDebutRecherche != StringView::npos) {
      const size_t LFin = ATexte.find(u'>', LDebutRecherche);
      if (LFin == StringView::npos) {
        // The rest is kept unchanged. When the "<" came from before a removal it is already in the
        // output, so copying from the "!" completes it.
        LSortie.append(ATexte.substr(i));
        return LSortie;
      }
      // The "<" already copied belongs to the declaration being removed. In "<<!a>!b>x", cutting
      // "<!a>" leaves "<" facing "!b>", and only "x" remains.
      if (ATexte[i] == u'!') LSortie.pop_back();
      i = LFin + 1;
      continue;
    }
    LSortie.push_back(ATexte[i++]);
  }
  return LSortie;
}

}  // namespace

// --- Attribute scanning ---

namespace {

// A tag, attribute or CSS property name lower-cased (A to Z only) in a buffer of its own: the
// names of the vocabulary are short, and a parse looks up one or more per tag. A longer name
// (which names nothing) is lowered into a string.
class TNomMinuscule {
 public:
  explicit TNomMinuscule(StringView ANom) {
    if (ANom.size() > FCourt.size()) {
      FLong = MinusculesNomHtml(ANom);
      FVue = FLong;
      return;
    }
    for (size_t i = 0; i < ANom.size(); ++i) {
      const char16_t c = ANom[i];
      FCourt[i] = c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + (u'a' - u'A')) : c;
    }
    FVue = StringView(FCourt.data(), ANom.size());
  }
  // FVue points into this object's own buffer or string, so a copied view would still read the
  // first object.
  TNomMinuscule(const TNomMinuscule&) = delete;
  TNomMinuscule& operator=(const TNomMinuscule&) = delete;
  StringView Vue() const { return FVue; }

 private:
  // Not initialised: FVue covers only the characters the constructor wrote.
  std::array<char16_t, 40> FCourt;
  String FLong;
  StringView FVue;
};

// Characters up to U+0020 removed from both ends.
StringView SansBlancsAutour(StringView ATexte) {
  size_t d = 0, f = ATexte.size();
  while (d < f && ATexte[d] <= u' ') ++d;
  while (f > d && ATexte[f - 1] <= u' ') --f;
  return ATexte.substr(d, f - d);
}

// A style value is cut into properties, each applied by its own call; another attribute is applied
// once, without its leading spaces. "color:red;width: 5px" gives color with "red", then width with
// "5px".
void ScanAttributeValue(THtmlContent* ANode, int32_t AAttribut, StringView AValeur) {
  if (AAttribut != attStyle) {
    size_t i = 0;
    while (i < AValeur.size() && AValeur[i] == u' ') ++i;
    ANode->ApplyAttribute(u"", AAttribut, AValeur.substr(i));
    return;
  }
  size_t i = 0;
  for (;;) {
    while (i < AValeur.size() && AValeur[i] == u' ') ++i;
    const size_t LDeuxPoints = AValeur.find(u':', i);
    if (LDeuxPoints == StringView::npos) {
      // A remainder without a colon, such as the empty one after a final ";", is applied as an
      // empty property with an empty value.
      ANode->ApplyAttribute(u"", AAttribut, u"");
      return;
    }
    const TNomMinuscule LPropriete(SansBlancsAutour(AValeur.substr(i, LDeuxPoints - i)));
    i = LDeuxPoints + 1;
    while (i < AValeur.size() && AValeur[i] == u' ') ++i;
    size_t LFin = AValeur.find(u';', i);
    const bool LDerniere = LFin == StringView::npos;
    if (LDerniere) LFin = AValeur.size();
    ANode->ApplyAttribute(LPropriete.Vue(), AAttribut, AValeur.substr(i, LFin - i));
    if (LDerniere) return;
    i = LFin + 1;
  }
}

}  // namespace

String MinusculesNomHtml(StringView ANom) {
  String LNom(ANom);
  for (char16_t& c : LNom)
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + (u'a' - u'A'));
  return LNom;
}

namespace {

bool EstFinNom(char16_t c) { return c == u' ' || c == u'/' || c == u'=' || c == u'>'; }

}  // namespace

// Reads the text after the tag name, one name per turn. Values are applied in the order written,
// and a name absent from CAttributs applies nothing.
void ScanAttributes(THtmlContent* ANode, StringView AAttributs) {
  const size_t n = AAttributs.size();
  size_t i = 0;
  while (i < n) {
    while (i < n && AAttributs[i] == u' ') ++i;
    const size_t LDebut = i;
    while (i < n && !EstFinNom(AAttributs[i])) ++i;
    // An empty name gives -1 like an unknown one. The lowered copy lives until the end of this
    // expression, long enough for the lookup.
    const int32_t k =
        i > LDebut ? PositionDans(CAttributs, TNomMinuscule(AAttributs.substr(LDebut, i - LDebut)).Vue()) : -1;
    if (k >= 0 && i < n) {
      const char16_t c = AAttributs[i];
      if (c == u'=') {
        // Only a double-quoted value is read; anything else ends the list.
        if (i + 1 >= n || AAttributs[i + 1] != u'"') return;
        const size_t LDebutValeur = i + 2;
        const size_t LGuillemet = AAttributs.find(u'"', LDebutValeur);
        if (LGuillemet == StringView::npos) return;
        // An empty value ("") is passed over without being applied.
        if (LGuillemet > LDebutValeur)
          ScanAttributeValue(ANode, k, AAttributs.substr(LDebutValeur, LGuillemet - LDebutValeur));
        // Stops on the closing quote; the increment at the end of the loop steps past it.
        i = LGuillemet;
      } else if (c == u' ' || c == u'>' || (c == u'/' && i + 1 < n && AAttributs[i + 1] == u'>')) {
        // Only these attributes mean something without a value; other known names standing alone
        // are ignored.
        if (k == attChecked || k == attDisabled || k == attReadOnly || k == attHidden || k == attOverrideFtSize)
          ANode->ApplyAttribute(u"", k, u"");
      }
    }
    // Also guarantees progress when no name was read, for example on a stray "=".
    ++i;
  }
}

// --- The scan ---

void TAnalyseurHtml::Analyser() {
  // Most texts hold no declaration: they are not copied.
  if (FDoc.FHTMLString.find(u"<!") != String::npos) FDoc.FHTMLString = SansDeclarations(FDoc.FHTMLString);
  // Reset here so that a second call on the same object does not start with the state of the
  // first.
  FEspaceEnAttente = nullptr;
  FEgaresDeplaces = 0;
  try {
    Balayer();
  } catch (const TFinAnalyse&) {
  } catch (const Exception&) {
  } catch (const std::exception&) {
  }
  // These stacks hold plain pointers to nodes, and the table repair may destroy some of them, so
  // they are emptied first.
  FPileConteneurs.clear();
  FPileBlocs.clear();
  for (auto& p : FOuvertsParType) p.clear();
  // Most documents have no stray node in a table: their nodes are not walked again.
  if (std::exchange(FEgaresDansTables, false)) ReparerTables();
  FTamponTexte = String();
  FEspaceEnAttente = nullptr;
}

void TAnalyseurHtml::Balayer() {
  // The sizes are unsigned, so the comparison keeps an exhausted budget at 0 instead of wrapping.
  // With a limit of 1000 and 900 already read, 100 characters remain.
  const size_t LReste =
      FDoc.Limites.Caracteres > FDoc.FCaracteresLus ? FDoc.Limites.Caracteres - FDoc.FCaracteresLus : 0;
  const StringView s = StringView(FDoc.FHTMLString).substr(0, std::min(FDoc.FHTMLString.size(), LReste));
  FDoc.FCaracteresLus += s.size();
  const size_t n = s.size();
  size_t LDebutTexte = 0;
  size_t c = 0;
  while (c < n) {
    // The next "<" that opens a tag: followed by "/" or a letter.
    for (;;) {
      // A "<" that opens no tag stays in the current run of text, since LDebutTexte does not move:
      // "a < b" is delivered whole.
      c = s.find(u'<', c);
      if (c == StringView::npos) {
        c = n;
        break;
      }
      if (c + 1 < n && (s[c + 1] == u'/' || EstLettreEn(s, c + 1))) break;
      ++c;
    }
    if (c > LDebutTexte) AjouterTexte(s.substr(LDebutTexte, c - LDebutTexte));
    if (c >= n) break;
    ++c;
    // Reading s[c] stays within bounds because the search above accepted the "<" only with a
    // character after it.
    if (s[c] == u'/') {
      ++c;
      // A closing tag cut off before a space or ">" yields an empty name, which FermerBalise
      // ignores.
      const size_t LFinNom = s.find_first_of(u" >", c);
      const StringView LNom = LFinNom == StringView::npos ? StringView() : s.substr(c, LFinNom - c);
      FermerBalise(LNom);
      const size_t LChevron = s.find(u'>', c);
      c = LChevron == StringView::npos ? n : LChevron + 1;
      LDebutTexte = c;
    } else {
      const size_t LFinNom = s.find_first_of(u" />", c);
      const StringView LNom = LFinNom == StringView::npos ? StringView() : s.substr(c, LFinNom - c);
      const size_t LApresNom = LFinNom == StringView::npos ? n : LFinNom;
      const size_t LChevron = s.find(u'>', LApresNom);
      const size_t LFinBalise = LChevron == StringView::npos ? n : LChevron + 1;
      THtmlContent* LNoeud = OuvrirBalise(LNom);
      // The slice includes the ">" because a lone attribute needs a character after it to be
      // recognised: in "<input checked>", checked is applied on seeing ">".
      if (LNoeud) ScanAttributes(LNoeud, s.substr(LApresNom, LFinBalise - LApresNom));
      c = LFinBalise;
      LDebutTexte = c;
    }
  }
}

// The document has depth 0 and its direct children depth 1.
int32_t TAnalyseurHtml::Profondeur(const THtmlContent* ANoeud) const {
  int32_t p = 0;
  for (const THtmlContent* n = ANoeud; n && n != &FDoc; n = n->FParent) ++p;
  return p;
}

// Closed nodes are dropped only once they reach the top; one lying under a node still open waits
// there harmlessly until uncovered.
THtmlContent* TAnalyseurHtml::ConteneurCourant() {
  while (!FPileConteneurs.empty()) {
    THtmlContent* LHaut = FPileConteneurs.back();
    if (LHaut->FState == TypeBlockState::opened) return LHaut;
    FPileConteneurs.pop_back();
  }
  return &FDoc;
}

THtmlBlock* TAnalyseurHtml::DernierBlocOuvert() {
  while (!FPileBlocs.empty()) {
    THtmlBlock* LHaut = FPileBlocs.back();
    if (LHaut->FState == TypeBlockState::opened) return LHaut;
    FPileBlocs.pop_back();
  }
  return &FDoc;
}

// A node that is already closed once made enters no stack, so nothing can be placed in it. The
// others go on the stack of their tag, and on the container and block stacks where they qualify.
void TAnalyseurHtml::Enregistrer(THtmlContent* ANoeud, size_t ATypeIndex) {
  if (ANoeud->FState != TypeBlockState::opened) return;
  if (ANoeud->CanAddChild(TypeNoeudHtml::tnEnLigne)) FPileConteneurs.push_back(ANoeud);
  if (THtmlBlock* b = ANoeud->CommeBloc()) FPileBlocs.push_back(b);
  FOuvertsParType[ATypeIndex].push_back(ANoeud);
}

THtmlContent* TAnalyseurHtml::OuvrirBalise(StringView ANom) {
  if (ANom.empty()) return nullptr;
  // Ends the whole scan: Analyser catches this and keeps the nodes already made.
  if (FDoc.FFlatChildNodes.size() >= FDoc.Limites.Noeuds) throw TFinAnalyse{};
  const TNomMinuscule LNom(ANom);
  TypeHtmlBlock LBloc;
  TypeHtmlInLine LEnLigne;
  if (BlockTypeFromName(LNom.Vue(), LBloc)) {
    FEspaceEnAttente = nullptr;
    // A block ignores open inline nodes: in "<p><b><div>", the parent sought for the div is the p,
    // not the b.
    THtmlBlock* LParent = DernierBlocOuvert();
    // At the depth limit the tag makes no node and its attributes are not read, but the scan goes
    // on, and what follows lands in a container already open.
    if (Profondeur(LParent) >= CMaxProfondeurHtml) return nullptr;
    THtmlBlock* LNoeud = LParent->AddBlockChild(LBloc);
    NoterEgare(LParent, LNoeud);
    Enregistrer(LNoeud, static_cast<size_t>(LBloc));
    return LNoeud;
  }
  if (InLineTypeFromName(LNom.Vue(), LEnLigne)) {
    THtmlContent* LConteneur = ConteneurCourant();
    if (Profondeur(LConteneur) >= CMaxProfondeurHtml) return nullptr;
    // The waiting space is placed before the new node so that it sits between the two neighbours;
    // a br or hr drops it instead.
    PlacerEspaceEnAttente(LConteneur, LEnLigne != hiBr && LEnLigne != hiHr);
    THtmlInLine* LNoeud = LConteneur->AddInlineChild(LEnLigne);
    if (LNoeud) {
      NoterEgare(LConteneur, LNoeud);
      // Inline types come after the block types in FOuvertsParType, so the same numeric value in
      // both enumerations does not share a stack.
      Enregistrer(LNoeud, CBalisesBloc.size() + static_cast<size_t>(LEnLigne));
    }
    return LNoeud;
  }
  return nullptr;
}

void TAnalyseurHtml::FermerBalise(StringView ANom) {
  if (ANom.empty() || FDoc.FFlatChildNodes.empty()) return;
  const TNomMinuscule LNom(ANom);
  TypeHtmlBlock LBloc;
  TypeHtmlInLine LEnLigne;
  size_t LIndex;
  if (BlockTypeFromName(LNom.Vue(), LBloc))
    LIndex = static_cast<size_t>(LBloc);
  else if (InLineTypeFromName(LNom.Vue(), LEnLigne))
    LIndex = CBalisesBloc.size() + static_cast<size_t>(LEnLigne);
  else
    return;
  // Closes the most recent node of this tag that is still open, whatever other tags were opened
  // since. Entries closed by other means are discarded on the way, and a closing tag with no match
  // does nothing.
  auto& LPile = FOuvertsParType[LIndex];
  while (!LPile.empty()) {
    THtmlContent* LNoeud = LPile.back();
    LPile.pop_back();
    if (LNoeud->FState == TypeBlockState::opened) {
      LNoeud->Fermer();
      return;
    }
  }
}

// Text goes to the current container, cleaned according to that container's type. Blank text
// outside input, textarea and pre makes no node; it only decides whether a space is waiting.
void TAnalyseurHtml::AjouterTexte(StringView ATexte) {
  THtmlContent* LConteneur = ConteneurCourant();
  THtmlInLine* LEnLigne = LConteneur->CommeEnLigne();
  const TypeHtmlInLine LType = LEnLigne ? LEnLigne->FInLineType : hiSpan;
  if (!LEnLigne || (LType != hiInput && LType != hiTextArea && LType != hiPre)) {
    if (std::all_of(ATexte.begin(), ATexte.end(), [](char16_t c) { return c <= u' '; })) {
      // Blanks after inline content separate it from what may follow; elsewhere they are nothing.
      const TListeNoeudsHtml& LFreres = LConteneur->ChildNodes();
      const THtmlInLine* LAvant = LFreres.empty() ? nullptr : LFreres.back()->CommeEnLigne();
      FEspaceEnAttente = LAvant && LAvant->FInLineType != hiBr && LAvant->FInLineType != hiHr ? LConteneur : nullptr;
      return;
    }
    PlacerEspaceEnAttente(LConteneur, true);
  }
  // One buffer for every text of the parse: cleaning a text allocates nothing.
  String& LTexte = FTamponTexte;
  LTexte.assign(ATexte);
  // Line ends written CR LF or LF alone are the same break: a CR, which the layout reads as a new line.
  if (LEnLigne && LType == hiInput) {
    ::SupprimerCaracteres(LTexte, u"\t\n");
  } else if (LEnLigne && LType == hiTextArea) {
    // Line ends are converted before tabs are removed, so the breaks of a textarea survive the
    // cleaning.
    FinsDeLigneEnCr(LTexte);
    ::SupprimerCaracteres(LTexte, u"\t");
  } else if (LEnLigne && LType == hiPre) {
    FinsDeLigneEnCr(LTexte);
  } else {
    SupprimerCaracteres(LTexte, u"\t\n\r", false);
  }
  if (LTexte.empty()) return;
  // Entities are decoded only where there is one.
  const TChaineHtml LClair = LTexte.find(u'&') == String::npos
                                 ? TChaineHtml(LTexte)
                                 : TChaineHtml(DecoderEntitesNommees(LTexte, *FDoc.FEntitesHtml, false));
  if (LEnLigne && LType == hiOption) {
    // An option holds its text itself instead of in a child node, so this uses none of the node
    // budget; a later piece of text replaces the earlier one.
    LEnLigne->FClearText = LClair;
    return;
  }
  if (FDoc.FFlatChildNodes.size() >= FDoc.Limites.Noeuds) throw TFinAnalyse{};
  if (THtmlInLine* LNoeud = LConteneur->AddInlineChild(hiText)) {
    LNoeud->FClearText = LClair;
    NoterEgare(LConteneur, LNoeud);
  }
}

void TAnalyseurHtml::PlacerEspaceEnAttente(THtmlContent* AConteneur, bool AAjouter) {
  // The waiting mark is cleared whatever the outcome, so a space is placed at most once and never
  // in a container other than the one where it was noted.
  const bool LIci = std::exchange(FEspaceEnAttente, nullptr) == AConteneur;
  // A spent budget merely loses the space here; the exception is left to the caller's own check.
  if (!LIci || !AAjouter || FDoc.FFlatChildNodes.size() >= FDoc.Limites.Noeuds) return;
  if (THtmlInLine* LNoeud = AConteneur->AddInlineChild(hiText)) {
    LNoeud->FClearText = TChaineHtml(String(u" "));
    NoterEgare(AConteneur, LNoeud);
  }
}

// Only raises a flag, since moving nodes during the scan would disturb the tree being built. Text
// directly in a table or row counts as stray, because it is not a block.
void TAnalyseurHtml::NoterEgare(THtmlContent* AParent, THtmlContent* ANoeud) {
  const THtmlBlock* p = AParent->CommeBloc();
  if (!p || p == &FDoc || (p->FBlockType != hbTable && p->FBlockType != hbTr)) return;
  const THtmlBlock* b = ANoeud->CommeBloc();
  if (p->FBlockType == hbTable)
    FEgaresDansTables |= !(b && (b->FBlockType == hbTr || b->FBlockType == hbCaption));
  else
    FEgaresDansTables |= !(b && (b->FBlockType == hbTd || b->FBlockType == hbTh));
}

bool TAnalyseurHtml::EjecterNoeudDeTable(THtmlContent* ANode) {
  THtmlContent* LAncienParent = ANode->FParent;
  if (!LAncienParent) return false;
  // From here LNoeud owns the node, so each return before it is handed over destroys it with its
  // subtree.
  std::unique_ptr<THtmlContent> LNoeud = LAncienParent->RetirerEnfant(ANode);
  if (!LNoeud) return false;
  auto it = std::find(FDoc.FFlatChildNodes.begin(), FDoc.FFlatChildNodes.end(), ANode);
  if (it != FDoc.FFlatChildNodes.end()) FDoc.FFlatChildNodes.erase(it);
  ANode->FParent = nullptr;
  THtmlBlock* LTable = nullptr;
  // The search starts above the old parent: a stray in a row finds the row's table, while one
  // directly in a table is moved only if another table surrounds that one.
  for (THtmlContent* a = LAncienParent->FParent; a; a = a->FParent)
    if (THtmlBlock* b = a->CommeBloc(); b && b != &FDoc && b->FBlockType == hbTable) {
      LTable = b;
      break;
    }
  if (!LTable) {
    // Done while LNoeud still keeps the node alive; it is destroyed on return.
    FDoc.RetirerNoeudDeLaListe(ANode);
    return false;
  }
  THtmlContent* LParentTable = LTable->FParent;
  LParentTable->InsererEnfant(static_cast<size_t>(LParentTable->IndiceEnfant(LTable)), std::move(LNoeud));
  auto LPosTable = std::find(FDoc.FFlatChildNodes.begin(), FDoc.FFlatChildNodes.end(), LTable);
  // The flat list gets the same order as the tree, with the node just ahead of the table.
  FDoc.FFlatChildNodes.insert(LPosTable, ANode);
  ANode->FParent = LParentTable;
  return true;
}

void TAnalyseurHtml::ReparerTables() {
  size_t i = 0;
  while (i < FDoc.FFlatChildNodes.size()) {
    THtmlContent* LNoeud = FDoc.FFlatChildNodes[i];
    THtmlBlock* LParent = LNoeud->FParent ? LNoeud->FParent->CommeBloc() : nullptr;
    THtmlBlock* LBloc = LNoeud->CommeBloc();
    // The rules of NoterEgare are tested again for each node, because the flag tells only that a
    // stray exists, not which one.
    bool LEgare = false;
    if (LParent && LParent != &FDoc && LParent->FBlockType == hbTable)
      LEgare = !(LBloc && (LBloc->FBlockType == hbTr || LBloc->FBlockType == hbCaption));
    else if (LParent && LParent != &FDoc && LParent->FBlockType == hbTr)
      LEgare = !(LBloc && (LBloc->FBlockType == hbTd || LBloc->FBlockType == hbTh));
    if (!LEgare) {
      ++i;
      continue;
    }
    ++FEgaresDeplaces;
    // A moved node is reinserted earlier in the list, so the next one to visit is at i + 1:
    // [table, tr, div, td] with i = 2 becomes [div, table, tr, td], and td is at 3. After a
    // destruction the following node has slid into position i, so i stays.
    if (EjecterNoeudDeTable(LNoeud)) ++i;
  }
}
