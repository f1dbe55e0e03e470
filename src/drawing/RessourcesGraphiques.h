// Named pictures and data of the program: PNG, JPEG, bitmaps, the glyph font
// and HTML pages, found by name and type.
//
// Naming scheme. The program's own resources are Qt resource files compiled in,
// each at ":/orvik/<type>/<name>", type in lower case ("png", "jpeg", "bitmap",
// "rcdata", "html"), the name exactly as the code asks for it (case counts):
// ":/orvik/png/CocheVerte", ":/orvik/rcdata/TessFont". Resources registered at
// run time in the base library's registry (base/Ressources.h, names and types
// compared without ASCII case) are looked up first, so tests and modules can
// add or replace pictures.
#pragma once

#include <memory>

#include "base/Chaine.h"

inline constexpr char16_t CTypeRessourcePng[] = u"PNG";
inline constexpr char16_t CTypeRessourceJpeg[] = u"JPEG";
inline constexpr char16_t CTypeRessourceBitmap[] = u"BITMAP";
inline constexpr char16_t CTypeRessourceHtml[] = u"HTML";

// The bytes of a resource; raises EResNotFound "Ressource %s introuvable" when
// neither the registry nor the compiled-in resources hold it.
std::shared_ptr<const TBytes> OctetsRessourceGraphique(StringView ANom, StringView AType);
// The same, nil when neither holds it.
std::shared_ptr<const TBytes> ChercherRessourceGraphique(StringView ANom, StringView AType);
bool ExisteRessourceGraphique(StringView ANom, StringView AType);
