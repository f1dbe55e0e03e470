/*
 * Masks short values by XOR with a keystream that depends only on fixed constants and the header
 * stored in clear before the body. AppliquerFluxChiffrement is the one path for both directions:
 * it builds a fresh generator from the header and masks word by word, so a second call with the
 * same header undoes the first. The byte functions add and check padding, the text functions put
 * UTF-8 on top of them, and the fixed-buffer functions use neither.
 */
#include "ChiffrementOrvik.h"

#include <sys/random.h>

#include <cerrno>

#include "base/ConstantesProtocole.h"
#include "base/Exceptions.h"
#include "base/KVWinError.h"
#include "base/OrdreOctets.h"
#include "base/TexteLocale.h"
#include "base/TexteSecret.h"

namespace {

namespace cp = ConstantesProtocole;

constexpr uint16_t Rotl(uint32_t AValeur, int ADecalage) {
  // Cutting to 16 bits first keeps a carry from an addition out of the right shift. Rotl(0x8001,
  // 5) gives 0x0030.
  const uint32_t v = AValeur & 0xFFFF;
  return static_cast<uint16_t>((v << ADecalage | v >> (16 - ADecalage)) & 0xFFFF);
}

// The keystream generator: three registers, a table, one step per word.
class TFluxChiffrement {
 public:
  TFluxChiffrement(const uint8_t* AEntete, size_t ALongueurEntete) {
    FA = cp::CRegistresDepartFluxChiffrement[0];
    FB = cp::CRegistresDepartFluxChiffrement[1];
    FC = cp::CRegistresDepartFluxChiffrement[2];
    uint32_t s = cp::CGraineTableFluxChiffrement;
    // The table starts from constants alone; the header enters through the registers below. The
    // order and number of all these steps are part of the stored format: change one and values
    // already written no longer decipher.
    for (int k = 0; k < cp::CTailleTableFluxChiffrement; ++k) {
      s = (s * cp::CMultiplicateurFluxChiffrement + 2 * static_cast<uint32_t>(k) + 1) & 0xFFFF;
      FTable[k] = static_cast<uint16_t>(s ^ (s >> 7));
    }
    for (size_t k = 0; k < ALongueurEntete; ++k) {
      FA = static_cast<uint16_t>(FA ^ AEntete[k]);
      // lint-permis(ordre-octets): the byte mixed into both halves of the state, not an integer read
      FB = static_cast<uint16_t>(FB ^ (AEntete[k] << 8 | AEntete[k]));
      Melanger();
      Melanger();
    }
    for (int k = 0; k < cp::CToursPrechauffageFluxChiffrement; ++k) Melanger();
  }
  ~TFluxChiffrement() { EffacerMemoire(this, sizeof *this); }

  uint16_t Suivant() {
    Melanger();
    return static_cast<uint16_t>(FA ^ FTable[(FB >> 3) % cp::CTailleTableFluxChiffrement]);
  }

 private:
  // The order of updates matters: FB uses the new FA but the old FC, and the table entry read at
  // the start is replaced using the new FB and FC, so the table keeps changing as words are drawn.
  void Melanger() {
    const uint32_t x = FTable[FIndex];
    FA = static_cast<uint16_t>(Rotl(FA ^ x, 5) + FB);
    FB = static_cast<uint16_t>(Rotl(static_cast<uint32_t>(FB) + FC, 11) ^ FA);
    FC = static_cast<uint16_t>(static_cast<uint32_t>(FC) * cp::CMultiplicateurFluxChiffrement + x + 1);
    FTable[FIndex] = static_cast<uint16_t>(x ^ Rotl(FC, 3) ^ FB);
    FIndex = (FIndex + 1) % cp::CTailleTableFluxChiffrement;
  }
  uint16_t FA, FB, FC;
  uint16_t FTable[cp::CTailleTableFluxChiffrement];
  int FIndex = 0;
};

// Clear bytes that must not linger: wiped when the holder goes.
struct TOctetsSensibles {
  TBytes Octets;
  ~TOctetsSensibles() {
    if (!Octets.empty()) EffacerMemoire(Octets.data(), Octets.size());
  }
};

}  // namespace

void AppliquerFluxChiffrement(const void* ASource, void* ADestination, size_t ALongueur, const void* AEntete,
                              size_t ALongueurEntete) {
  if (ALongueur % 2 != 0) throw ERangeError(ChargerRessource(STamponChiffrementImpair));
  TFluxChiffrement LFlux(static_cast<const uint8_t*>(AEntete), ALongueurEntete);
  const uint8_t* s = static_cast<const uint8_t*>(ASource);
  uint8_t* d = static_cast<uint8_t*>(ADestination);
  for (size_t i = 0; i < ALongueur; i += 2) {
    // Each keystream word masks two bytes, low byte first.
    EcrireLE<uint16_t>(d + i, static_cast<uint16_t>(LireLE<uint16_t>(s + i) ^ LFlux.Suivant()));
  }
}

uint32_t EnteteAleatoire() {
  uint32_t LValeur = 0;
  ssize_t n;
  do {
    // A signal can interrupt the call, so EINTR is retried. Any other failure or a short read
    // throws rather than return a partly filled header.
    n = getrandom(&LValeur, sizeof LValeur, 0);
  } while (n < 0 && errno == EINTR);
  if (n != static_cast<ssize_t>(sizeof LValeur))
    throw CreerExceptionDerniereErreurWindowsRes(SErreurInterneWindows, u"getrandom");
  return LValeur;
}

TBytes ChiffrerOctets(const TBytes& AClair) {
  const size_t n = AClair.size();
  // m + 1 is the first multiple of 16 above n: 5 clear bytes give a 16-byte body ending in 11
  // bytes of value 11, and 16 give 32 ending in 16 of value 16. At least one padding byte is thus
  // present for deciphering to read.
  const size_t m = n | 15;
  TBytes LResultat(m + 5, 0);
  EcrireLE<uint32_t>(LResultat.data(), EnteteAleatoire());
  std::copy(AClair.begin(), AClair.end(), LResultat.begin() + 4);
  std::fill(LResultat.begin() + 4 + static_cast<ptrdiff_t>(n), LResultat.end(), static_cast<uint8_t>(m + 1 - n));
  AppliquerFluxChiffrement(LResultat.data() + 4, LResultat.data() + 4, m + 1, LResultat.data(), 4);
  return LResultat;
}

bool EssayerDechiffrerOctets(const TBytes& AChiffre, TBytes& AClair) {
  // Old clear bytes are wiped before the clear, and AClair stays empty on failure. It must not be
  // the same object as AChiffre, which would be emptied here.
  if (!AClair.empty()) EffacerMemoire(AClair.data(), AClair.size());
  AClair.clear();
  if (AChiffre.size() < 4) return false;
  const size_t a = AChiffre.size() - 4;
  if (a == 0 || a % 16 != 0) return false;
  TOctetsSensibles LCorps;
  LCorps.Octets.resize(a);
  AppliquerFluxChiffrement(AChiffre.data() + 4, LCorps.Octets.data(), a, AChiffre.data(), 4);
  // Only the padding tells a wrong body from a good one: the last byte must be 1 to 16, and the
  // last p bytes must all equal it.
  const uint8_t p = LCorps.Octets.back();
  if (p == 0 || p > 16 || p > a) return false;
  for (size_t i = a - p; i < a; ++i)
    if (LCorps.Octets[i] != p) return false;
  AClair.assign(LCorps.Octets.begin(), LCorps.Octets.end() - p);
  return true;
}

TBytes DechiffrerOctets(const TBytes& AChiffre) {
  TBytes LClair;
  if (!EssayerDechiffrerOctets(AChiffre, LClair)) throw Exception(ChargerRessource(SErreurDechiffrement));
  return LClair;
}

TBytes ChiffrerChaine(StringView ATexte) {
  // The UTF-8 made in a wiped buffer of its exact size, then one copy of that size (cleansed below).
  const TOctetsSecrets LUtf8 = Utf8Secret(ATexte);
  TBytes LClair(LUtf8.data(), LUtf8.size());
  TBytes LResultat = ChiffrerOctets(LClair);
  EffacerMemoire(LClair.data(), LClair.size());
  return LResultat;
}

bool EssayerDechiffrerChaine(const TBytes& AChiffre, String& ATexte) {
  ATexte.clear();
  TOctetsSensibles LClair;
  if (!EssayerDechiffrerOctets(AChiffre, LClair.Octets)) return false;
  ATexte = Utf8VersChaine(std::string_view(reinterpret_cast<const char*>(LClair.Octets.data()), LClair.Octets.size()));
  return true;
}

String DechiffrerChaine(const TBytes& AChiffre) {
  String LTexte;
  if (!EssayerDechiffrerChaine(AChiffre, LTexte)) throw Exception(ChargerRessource(SErreurDechiffrement));
  return LTexte;
}

TTexteSecret DechiffrerTexteSecret(const TBytes& AChiffre) {
  TOctetsSensibles LClair;
  if (!EssayerDechiffrerOctets(AChiffre, LClair.Octets)) throw Exception(ChargerRessource(SErreurDechiffrement));
  return TexteSecretDepuisUtf8(
      std::string_view(reinterpret_cast<const char*>(LClair.Octets.data()), LClair.Octets.size()));
}

int ComparerValeursChiffrees(const TBytes& AGauche, const TBytes& ADroite, TCompareOptions AOptions) {
  // Random headers make two encipherings of one text differ, so unequal bytes prove nothing and
  // both sides are deciphered. Equal bytes return 0 without deciphering, which otherwise throws on
  // a malformed value.
  if (&AGauche == &ADroite || AGauche == ADroite) return 0;
  String LGauche = DechiffrerChaine(AGauche);
  String LDroite = DechiffrerChaine(ADroite);
  int r = ComparerTexteLocale(LGauche, LDroite, AOptions.Contains(coIgnoreCase), AOptions.Contains(coIgnoreNonSpace));
  EffacerMemoire(LGauche.data(), LGauche.size() * sizeof(char16_t));
  EffacerMemoire(LDroite.data(), LDroite.size() * sizeof(char16_t));
  return r;
}

void DechiffrerTampon(const void* ATampon, size_t ALongueurTampon, char16_t* ADestination, size_t ANombre) {
  if (ALongueurTampon < 4) return;
  const uint8_t* t = static_cast<const uint8_t*>(ATampon);
  // An odd trailing byte is dropped and the output is capped at ANombre: an 11-byte buffer has 7
  // body bytes, giving 3 units, or 2 if ANombre is 2. No NUL is added after them.
  size_t LCorps = std::min((ALongueurTampon - 4) & ~size_t{1}, ANombre * 2);
  TOctetsSensibles LClair;
  LClair.Octets.resize(LCorps);
  AppliquerFluxChiffrement(t + 4, LClair.Octets.data(), LCorps, t, 4);
  for (size_t i = 0; i < LCorps / 2; ++i)
    ADestination[i] = static_cast<char16_t>(LireLE<uint16_t>(LClair.Octets.data() + 2 * i));
}

String ChaineDepuisTamponDechiffre(const void* ATampon, size_t ALongueurTampon) {
  if (ALongueurTampon < 4) return String();
  String LTexte((ALongueurTampon - 4) / 2, u'\0');
  DechiffrerTampon(ATampon, ALongueurTampon, LTexte.data(), LTexte.size());
  size_t LNul = LTexte.find(u'\0');
  if (LNul != String::npos) {
    // What followed the NUL was deciphered too. It is wiped before the resize, which would shorten
    // the string but leave those units in memory.
    EffacerMemoire(LTexte.data() + LNul, (LTexte.size() - LNul) * sizeof(char16_t));
    LTexte.resize(LNul);
  }
  return LTexte;
}

uint32_t CodeModeComparaison(TCompareOptions AOptions) {
  return (AOptions.Contains(coIgnoreCase) ? 1u : 0u) | (AOptions.Contains(coIgnoreNonSpace) ? 2u : 0u);
}

// Inverse of CodeModeComparaison for the two options it encodes: 3 gives both, 0 gives none, and
// higher bits are ignored.
TCompareOptions ModeComparaisonDepuisCode(uint32_t ACode) {
  TCompareOptions r;
  if (ACode & 1) r.Include(coIgnoreCase);
  if (ACode & 2) r.Include(coIgnoreNonSpace);
  return r;
}
