#include "translation/ChainesTraduction.h"

#include "base/Exceptions.h"
#include "base/Format.h"
#include "base/Utilitaires.h"

namespace {

constexpr StringView CNumero = u"numero=\"";
constexpr StringView CCle = u"cle=\"";
constexpr StringView CFin = u"</chaine>";

String Rogner(StringView ATexte) {
  size_t d = 0, f = ATexte.size();
  while (d < f && ATexte[d] <= u' ') ++d;
  while (f > d && ATexte[f - 1] <= u' ') --f;
  return String(ATexte.substr(d, f - d));
}

}  // namespace

String DecoderEntitesTraduction(StringView ATexte, StringView AContexte) {
  if (ATexte.find(u'&') == StringView::npos) return String(ATexte);
  struct TEntite {
    StringView Nom;
    char16_t Caractere;
  };
  static constexpr TEntite CEntites[] = {
      {u"amp", u'&'}, {u"lt", u'<'}, {u"gt", u'>'}, {u"quot", u'"'}, {u"apos", u'\''}};
  String LResultat;
  LResultat.reserve(ATexte.size());
  size_t i = 0;
  while (i < ATexte.size()) {
    const char16_t c = ATexte[i];
    if (c != u'&') {
      LResultat.push_back(c);
      ++i;
      continue;
    }
    const size_t LFin = ATexte.find(u';', i + 1);
    const StringView LNom = LFin == StringView::npos ? StringView() : ATexte.substr(i + 1, LFin - i - 1);
    const TEntite* LTrouvee = nullptr;
    for (const auto& e : CEntites)
      if (e.Nom == LNom) LTrouvee = &e;
    if (LTrouvee == nullptr)
      throw EConvertError(
          Format(ChargerRessource(SEntiteTraductionInvalide),
                 {String(AContexte), String(ATexte.substr(i, std::min<size_t>(12, ATexte.size() - i)))}));
    LResultat.push_back(LTrouvee->Caractere);
    i = LFin + 1;
  }
  return LResultat;
}

String NettoyerTexteTraduction(StringView ATexte) { return Rogner(AjusterFinsDeLigne(ATexte, tlbsCRLF)); }

std::vector<TypeElementChaines> ScannerChaines(StringView ATexte) {
  std::vector<TypeElementChaines> LElements;
  size_t LPosition = 0;
  for (;;) {
    const size_t LCle = ATexte.find(CCle, LPosition);
    if (LCle == StringView::npos) break;
    TypeElementChaines e;
    // The number of this element: before its key, not a later element's.
    const size_t LNumero = ATexte.find(CNumero, LPosition);
    if (LNumero != StringView::npos && LNumero < LCle) {
      const size_t d = LNumero + CNumero.size();
      const size_t f = ATexte.find(u'"', d);
      if (f != StringView::npos && f < LCle) e.Prefixe = String(ATexte.substr(d, f - d)) + u" ";
    }
    const size_t LDebutCle = LCle + CCle.size();
    const size_t LFinCle = ATexte.find(u'"', LDebutCle);
    if (LFinCle == StringView::npos) break;
    const StringView LCleBrute = ATexte.substr(LDebutCle, LFinCle - LDebutCle);
    e.Cle = DecoderEntitesTraduction(LCleBrute, LCleBrute);
    if (LFinCle + 1 < ATexte.size() && ATexte[LFinCle + 1] == u'/') {
      LPosition = LFinCle + 2;
    } else {
      const size_t LDebutTexte = std::min(LFinCle + 2, ATexte.size());
      size_t LFinTexte = ATexte.find(CFin, LDebutTexte);
      if (LFinTexte == StringView::npos) LFinTexte = ATexte.size();
      e.Texte = Rogner(DecoderEntitesTraduction(
          AjusterFinsDeLigne(ATexte.substr(LDebutTexte, LFinTexte - LDebutTexte), tlbsCRLF), e.Cle));
      LPosition = std::min(LFinTexte + CFin.size(), ATexte.size());
    }
    LElements.push_back(std::move(e));
  }
  return LElements;
}
