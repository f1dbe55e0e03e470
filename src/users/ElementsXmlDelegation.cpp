/*
 * Joins and splits blank-separated texts, and builds, loads and queries small XML documents.
 */
#include "ElementsXmlDelegation.h"

String JoindreParBlancs(const std::vector<String>& ATextes) {
  String r;
  for (const String& t : ATextes) {
    // The test is on the result, so {"", "a"} gives "a", while {"a", "", "b"} keeps two blanks.
    if (!r.empty()) r += u' ';
    r += t;
  }
  return r;
}

std::vector<String> DecouperParBlancs(StringView ATexte) {
  std::vector<String> r;
  size_t p = 0;
  while (p < ATexte.size()) {
    size_t f = ATexte.find(u' ', p);
    if (f == StringView::npos) f = ATexte.size();
    // With two blanks between a and b, the second search finds f == p == 2 and adds nothing.
    if (f > p) r.emplace_back(ATexte.substr(p, f - p));
    p = f + 1;
  }
  return r;
}

String DocumentRacineEnChaine(StringView ARacine, const std::function<void(const TNoeudXml&)>& ARemplir) {
  TDocumentXml LDocument = TXMLUtils::NouveauDocumentAvecRacine(ARacine);
  ARemplir(LDocument.Racine());
  return TXMLUtils::DocumentEnChaine(LDocument, false);
}

TNoeudXml RacineDepuisChaine(StringView ATexte) { return TDocumentXml::Charger(ATexte).Racine(); }

std::vector<String> TextesSelectionnes(const TNoeudXml& ANoeud, StringView AXPath) {
  std::vector<String> r;
  for (const TNoeudXml& n : TXMLUtils::SelectionnerNoeuds(ANoeud, AXPath)) r.push_back(n.ValeurNoeud());
  return r;
}
