// The program's own string cipher, for logins and passwords kept in settings,
// in memory and in remote-call parameters.
//
// It takes no key: a 4-byte random header seeds a keystream of our own (its
// constants are in base/ConstantesProtocole.h) that is XORed over the clear
// bytes and their padding. It hides values from a casual look; it is
// obfuscation, not encryption: anyone with this program can read the values.
// Files that hold them are therefore kept private (mode 0600).
//
// Enciphered value: bytes 0-3 header (little-endian), then a body whose length
// is a positive multiple of 16: the clear bytes and 1 to 16 bytes of padding,
// each holding the padding length.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/Chaine.h"
#include "base/ChaineRessource.h"
#include "base/TexteSecret.h"

inline constexpr TChaineRessource SErreurDechiffrement{u"Erreur de déchiffrement."};
inline constexpr TChaineRessource STamponChiffrementImpair{
    u"La mémoire tampon de chiffrement doit être de taille paire"};

// XORs ALongueur bytes (even) of ASource into ADestination, 16-bit little-endian
// word i with keystream word i, the keystream seeded by the header bytes.
// ASource and ADestination may be the same buffer. Odd length: ERangeError.
void AppliquerFluxChiffrement(const void* ASource, void* ADestination, size_t ALongueur, const void* AEntete,
                              size_t ALongueurEntete);

// A new header: 32 bits from the kernel's random source.
uint32_t EnteteAleatoire();

TBytes ChiffrerOctets(const TBytes& AClair);
bool EssayerDechiffrerOctets(const TBytes& AChiffre, TBytes& AClair);
TBytes DechiffrerOctets(const TBytes& AChiffre);  // raises "Erreur de déchiffrement."

TBytes ChiffrerChaine(StringView ATexte);
bool EssayerDechiffrerChaine(const TBytes& AChiffre, String& ATexte);
String DechiffrerChaine(const TBytes& AChiffre);  // raises "Erreur de déchiffrement."
// The same into a secret text: no clear copy on the way (passwords, keys).
TTexteSecret DechiffrerTexteSecret(const TBytes& AChiffre);

// -1, 0 or 1: byte-equal values are equal; otherwise both clear texts are
// compared in the user's locale, ignoring case (coIgnoreCase) and non-spacing
// marks (coIgnoreNonSpace) as the options say; other options do not count.
int ComparerValeursChiffrees(const TBytes& AGauche, const TBytes& ADroite, TCompareOptions AOptions);

// The earlier fixed form: header then UTF-16 code units XORed with the
// keystream, no padding, NUL after the text.
void DechiffrerTampon(const void* ATampon, size_t ALongueurTampon, char16_t* ADestination, size_t ANombre);
String ChaineDepuisTamponDechiffre(const void* ATampon, size_t ALongueurTampon);

// The 2-bit comparison code of the hexadecimal form: 1 ignore case, 2 ignore non-spacing marks.
uint32_t CodeModeComparaison(TCompareOptions AOptions);
TCompareOptions ModeComparaisonDepuisCode(uint32_t ACode);
