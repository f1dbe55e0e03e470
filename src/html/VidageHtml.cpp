/*
 * Walks a node tree recursively to print it in two text forms and to check its structure. Both
 * printers append to one string passed down by reference, writing a node before its children. The
 * check gathers each node it meets in a set, then compares that set with the document's flat list.
 */
#include "VidageHtml.h"

#include "HtmlDocument.h"
#include "HtmlInLine.h"

#include <unordered_set>

namespace {

void VidageNoeud(THtmlContent* ANoeud, int32_t ANiveau, String& ATexte) {
  String LLigne(static_cast<size_t>(2 * ANiveau), u' ');
  LLigne += u"<" + ANoeud->TypeToString() + u">" + ANoeud->DebugLine(false);
  const String LInfos = ANoeud->InfosToString();
  if (!LInfos.empty()) LLigne += u" {" + LInfos + u"}";
  AjouterLigne(ATexte, LLigne);
  for (const auto& e : ANoeud->FChildNodes) VidageNoeud(e.get(), ANiveau + 1, ATexte);
}

void Compact(THtmlContent* ANoeud, String& ATexte) {
  THtmlInLine* e = ANoeud->CommeEnLigne();
  // CommeEnLigne can give null, for a node with no inline form, so e is tested before its type is
  // read.
  if (e && e->FInLineType == hiText) {
    ATexte += u"\"" + e->FClearText + u"\"";
  } else {
    ATexte += ANoeud->TypeToString();
    if (e && (e->FInLineType == hiOption || e->FInLineType == hiSelect) && !e->FClearText.empty())
      ATexte += u"\"" + e->FClearText + u"\"";
  }
  if (ANoeud->FChildNodes.empty()) return;
  ATexte += u"(";
  bool LPremier = true;
  for (const auto& c : ANoeud->FChildNodes) {
    if (!LPremier) ATexte += u" ";
    LPremier = false;
    Compact(c.get(), ATexte);
  }
  ATexte += u")";
}

bool Parcourir(THtmlDocument& ADoc, THtmlContent* ANoeud, int32_t AProfondeur,
               std::unordered_set<THtmlContent*>& AVus) {
  // The document itself is walked at depth 0, so nodes are accepted down to depth
  // CMaxProfondeurHtml + 1.
  if (AProfondeur > CMaxProfondeurHtml + 1) return false;
  for (const auto& e : ANoeud->FChildNodes) {
    THtmlContent* n = e.get();
    if (n->GetParent() != ANoeud || n->Document() != &ADoc || n->FState != TypeBlockState::closed) return false;
    // A node already in the set fails here before its children are walked, so a cycle cannot
    // recurse for ever.
    if (!AVus.insert(n).second || !Parcourir(ADoc, n, AProfondeur + 1, AVus)) return false;
  }
  return true;
}

}  // namespace

bool ArbreHtmlCoherent(THtmlDocument& ADocument) {
  std::unordered_set<THtmlContent*> LVus;
  if (!Parcourir(ADocument, &ADocument, 0, LVus) || LVus.size() != ADocument.FlatChildNodes().size()) return false;
  for (THtmlContent* n : ADocument.FlatChildNodes())
    if (!LVus.count(n)) return false;
  // An empty tree is coherent only if the document reports that it is not ready.
  return ADocument.DocumentReady() == !LVus.empty();
}

String VidageDebugHtml(THtmlDocument& ADocument) {
  String LTexte;
  VidageNoeud(&ADocument, 0, LTexte);
  return LTexte;
}

String ArbreHtmlCompact(THtmlContent& ARacine) {
  String LTexte;
  bool LPremier = true;
  for (const auto& c : ARacine.FChildNodes) {
    if (!LPremier) LTexte += u" ";
    LPremier = false;
    Compact(c.get(), LTexte);
  }
  return LTexte;
}
