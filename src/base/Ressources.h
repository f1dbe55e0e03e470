// Resources of the program: named blocks of bytes of a type ("TEXT", "RCDATA"
// …), registered at start-up by the modules that carry them, in place of the
// resources linked into a Windows executable. Names and types are compared
// without ASCII case, as Win32's resource look-up does.
//
//   AjouterRessource(u"AIDE", u"TEXT", LOctets);
//   std::shared_ptr<const TBytes> LBloc = TrouverRessource(u"Aide", u"text");
#pragma once

#include <memory>

#include "Chaine.h"
#include "ChaineRessource.h"

inline constexpr TChaineRessource SRessourceIntrouvable{u"Ressource %s introuvable"};

// The type of raw-data resources.
inline constexpr char16_t CTypeRessourceBrute[] = u"RCDATA";

// Registers (or replaces) a resource; readers of an older block keep it alive.
void AjouterRessource(StringView ANom, StringView AType, const TBytes& AOctets);
// The bytes of a registered resource; a missing one raises EResNotFound "Ressource %s introuvable".
std::shared_ptr<const TBytes> TrouverRessource(StringView ANom, StringView AType);
// The same, nil for a missing one (a look-up that may miss, without an exception).
std::shared_ptr<const TBytes> ChercherRessource(StringView ANom, StringView AType);
