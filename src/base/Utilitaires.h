// Small utilities of the base library: reinterpretation between object
// references, pointers and integers; dynamic arrays; line breaks and wrapping;
// dotted addresses; the name of a duplicate file; an enumeration from its name.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <vector>

#include "Chaine.h"
#include "ObjetInterfacable.h"

// --- Reinterpretation (integers kept in the object slot of lists and message parameters)
template <class T>
intptr_t ObjetVersEntierNatif(T* AObjet) {
  return reinterpret_cast<intptr_t>(AObjet);
}
template <class T = void>
T* EntierNatifVersObjet(intptr_t AValeur) {
  return reinterpret_cast<T*>(AValeur);
}
// Widened with sign.
template <class T = void>
T* EntierVersObjet(int32_t AValeur) {
  return reinterpret_cast<T*>(static_cast<intptr_t>(AValeur));
}
// The low 32 bits.
template <class T>
int32_t ObjetVersEntier(T* AObjet) {
  return static_cast<int32_t>(reinterpret_cast<intptr_t>(AObjet));
}
template <class T>
T* PointeurVersObjet(void* APointeur) {
  return static_cast<T*>(APointeur);
}
template <class T>
void* ObjetVersPointeur(T* AObjet) {
  return static_cast<void*>(AObjet);
}

// --- Dynamic arrays
inline std::vector<uint32_t> TableauCardinaux(std::initializer_list<uint32_t> AValeurs) { return AValeurs; }
inline std::vector<int32_t> TableauEntiers(std::initializer_list<int32_t> AValeurs) { return AValeurs; }
inline TStringDynArray TableauChaines(std::initializer_list<String> AValeurs) { return AValeurs; }
// A copy in which no string shares storage with the source (every copy of a
// std::u16string has its own storage: this is a plain copy).
inline TStringDynArray CopieIndependanteTableauChaines(const TStringDynArray& ATableau) { return ATableau; }
// The reference count of a dynamic array: 0 for an empty one; a std::vector is
// never shared, so a non-empty one counts 1 (callers then never need a copy).
template <class T>
int32_t NbReferencesTableauDynamique(const std::vector<T>& ATableau) {
  return ATableau.empty() ? 0 : 1;
}

// --- Line breaks
enum class TTextLineBreakStyle : uint8_t { tlbsLF, tlbsCRLF };
using enum TTextLineBreakStyle;
// Windows' default style (CR LF).
inline constexpr TTextLineBreakStyle CStyleFinDeLigneParDefaut = tlbsCRLF;

StringView SeparateurLigne(TTextLineBreakStyle AStyle);
// Every CR, LF or CR LF becomes the style's break.
String AjusterFinsDeLigne(StringView ATexte, TTextLineBreakStyle AStyle);
String AjusterFinsDeLigneParDefaut(StringView ATexte);
// Wraps the text at AMaximum characters: existing separators are kept and each
// line is wrapped on its own; a line breaks after its last space at or before
// the width (the space stays at its end), or at the width without a space.
String DecouperEnLignes(StringView ATexte, StringView ASeparateur, int32_t AMaximum);
String DecouperEnLignesSelonStyle(StringView ATexte, TTextLineBreakStyle AStyle, int32_t AMaximum);
String DecouperEnLignesParDefaut(StringView ATexte, int32_t AMaximum);

// --- Addresses and file names
class TFabriqueurAdresseCollection : public TClasseNonInstanciable {
 public:
  // The parts of a dotted address in order; none (nil) for an empty address.
  static std::optional<TStringDynArray> SplitAdresse(StringView AAdresse);
};
// "_dupl" before the last "." (the extension), or at the end without one.
String AjouterSuffixeDoublon(StringView ANom);

// --- Enumeration from a name: the ordinal of the value named ANom (names in
// value order, compared without case as Win32's look-up does), as an
// unsigned byte: 255 (the byte of -1) when no value has that name; 0 when the
// enumeration's storage is not a standard integer size.
template <class E>
uint8_t EnumerationDepuisNom(StringView ANom, std::span<const StringView> ANoms) {
  if constexpr (sizeof(E) != 1 && sizeof(E) != 2 && sizeof(E) != 4 && sizeof(E) != 8) {
    return 0;
  } else {
    for (size_t i = 0; i < ANoms.size(); ++i) {
      if (ANoms[i].size() != ANom.size()) continue;
      bool egal = true;
      for (size_t k = 0; k < ANom.size() && egal; ++k) {
        char16_t a = ANom[k], b = ANoms[i][k];
        if (a >= u'a' && a <= u'z') a = static_cast<char16_t>(a - 32);
        if (b >= u'a' && b <= u'z') b = static_cast<char16_t>(b - 32);
        egal = a == b;
      }
      if (egal) return static_cast<uint8_t>(i);
    }
    return 255;
  }
}
