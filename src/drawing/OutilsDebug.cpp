/*
 * Gathers HTML debug texts by kind, joining those of the same kind on separate lines, and formats
 * errors and rectangles as text.
 */
#include "OutilsDebug.h"

#include "base/Format.h"

void TypeDicoDebug::AppendOrSetValueDbg(TypeDebugGenerique AGenre, StringView ATexte) {
  auto LTrouve = FTextes.find(AGenre);
  if (LTrouve == FTextes.end())
    FTextes.emplace(AGenre, String(ATexte));
  else
    LTrouve->second += u"<br>"_s + String(ATexte);
}

void TypeDicoDebug::MergeAndFreeDico(std::unique_ptr<TypeDicoDebug>& ADico) {
  if (!ADico) return;
  // Texts already held here come first; those of ADico follow them.
  for (const auto& [LGenre, LTexte] : ADico->FTextes) AppendOrSetValueDbg(LGenre, LTexte);
  ADico.reset();
}

bool TypeDicoDebug::TryGetValue(TypeDebugGenerique AGenre, String& ATexte) const {
  auto LTrouve = FTextes.find(AGenre);
  // ATexte keeps its former value when the kind is absent.
  if (LTrouve == FTextes.end()) return false;
  ATexte = LTrouve->second;
  return true;
}

String TexteErreurDebug(StringView ATexte) {
  return Format(u"<div style=\"color: red; font-weight: bold;\">%s</div>", ATexte);
}

String RectEnTexte(const TRect& R) { return Format(u"(%d,%d) (%d,%d)", R.Left, R.Top, R.Right, R.Bottom); }
