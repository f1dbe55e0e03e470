/*
 * Asks fontconfig which installed face serves a font family name and returns that face's family.
 * The request is converted to UTF-8, matched, and the answer converted back; a failure reported by
 * fontconfig returns the requested name unchanged.
 */
#include "FamillesPolices.h"

#include <fontconfig/fontconfig.h>

#include <memory>
#include <string>

#include "base/ChaineUtf8.h"

namespace {
struct TFinMotif {
  void operator()(FcPattern* p) const noexcept { FcPatternDestroy(p); }
};
using TMotif = std::unique_ptr<FcPattern, TFinMotif>;
}  // namespace

// Fontconfig's match of the family alone (its substitutions applied): the first family of the face it picks.
String FamillePoliceInstallee(StringView AFamille) {
  String LFamille(AFamille);
  if (LFamille.empty()) return LFamille;
  const std::string LUtf8 = ChaineVersUtf8(LFamille);
  TMotif LMotif(FcPatternCreate());
  if (!LMotif || !FcPatternAddString(LMotif.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(LUtf8.c_str())))
    return LFamille;
  if (!FcConfigSubstitute(nullptr, LMotif.get(), FcMatchPattern)) return LFamille;
  FcDefaultSubstitute(LMotif.get());
  FcResult LResultat = FcResultNoMatch;
  TMotif LTrouve(FcFontMatch(nullptr, LMotif.get(), &LResultat));
  FcChar8* LNom = nullptr;
  if (!LTrouve || LResultat != FcResultMatch ||
      FcPatternGetString(LTrouve.get(), FC_FAMILY, 0, &LNom) != FcResultMatch || LNom == nullptr)
    return LFamille;
  // LNom points into the pattern held by LTrouve, so it is converted before that pattern is
  // destroyed on return.
  return Utf8VersChaine(reinterpret_cast<const char*>(LNom));
}
