// The look of Qt's own widgets: one theme layer in place of the
// VCL's styles. The application gets Qt's Fusion style with a light or a
// dark palette and the style sheet of the theme resource ("THEME_KV" or
// "THEME_KVSOMBRE", type "VCLSTYLE"), or of a file. Skinned controls paint
// themselves with the colour sets and are not restyled. Registrations of the
// VCL's style hooks have no counterpart here.
#pragma once

#include "base/Chaine.h"

inline constexpr char16_t CTypeRessourceStyle[] = u"VCLSTYLE";
inline constexpr char16_t CThemeClair[] = u"THEME_KV";
inline constexpr char16_t CThemeSombre[] = u"THEME_KVSOMBRE";

// Applies the theme of the resource (needs a QApplication; nothing without one).
void AppliquerThemeRessource(StringView ANomRessource, bool ASombre);
// Applies the style sheet of a file over the light palette: a theme from a
// file is the whole look, the dark-mode option plays no part in it. Raises
// EFOpenError when the file cannot be read.
void AppliquerThemeFichier(StringView AFichier);
// The name of the theme last applied (empty before any).
String ThemeActif();
