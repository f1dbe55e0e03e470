#include "TexteLocale.h"

#include "InterceptionComparaison.h"

#include <unicode/uchar.h>
#include <unicode/ucol.h>
#include <unicode/uloc.h>
#include <unicode/unorm2.h>
#include <unicode/ustring.h>
#include <unicode/utf16.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <memory>

const char* LocaleUtilisateur() {
  const char* LLocale = uloc_getDefault();
  // The POSIX locale has a collation of its own (code-point order of ASCII); a
  // user without a language setting gets the root collation instead.
  if (LLocale == nullptr || std::strncmp(LLocale, "en_US_POSIX", 11) == 0 || std::strcmp(LLocale, "c") == 0) return "";
  return LLocale;
}

namespace {

// Runs an ICU function that fills a UTF-16 buffer, growing the buffer once when it is too small.
template <typename F>
String AppelIcu(size_t ALongueurEstimee, F AFonction) {
  String LResultat(ALongueurEstimee > 0 ? ALongueurEstimee : 1, u'\0');
  UErrorCode LStatut = U_ZERO_ERROR;
  int32_t n = AFonction(LResultat.data(), static_cast<int32_t>(LResultat.size()), &LStatut);
  if (LStatut == U_BUFFER_OVERFLOW_ERROR) {
    LResultat.assign(static_cast<size_t>(n), u'\0');
    LStatut = U_ZERO_ERROR;
    n = AFonction(LResultat.data(), static_cast<int32_t>(LResultat.size()), &LStatut);
  }
  if (U_FAILURE(LStatut)) return String();
  LResultat.resize(static_cast<size_t>(n));
  return LResultat;
}

// The collators of this thread: [ignore case][ignore non-spacing characters].
struct TCollateursThread {
  UCollator* FCollateurs[2][2] = {};
  ~TCollateursThread() {
    for (auto& ligne : FCollateurs)
      for (UCollator* c : ligne)
        if (c != nullptr) ucol_close(c);
  }
  UCollator* Collateur(bool AIgnorerCasse, bool AIgnorerNonEspacement) {
    UCollator*& c = FCollateurs[AIgnorerCasse][AIgnorerNonEspacement];
    if (c == nullptr) {
      UErrorCode LStatut = U_ZERO_ERROR;
      c = ucol_open(LocaleUtilisateur(), &LStatut);
      if (U_FAILURE(LStatut)) {
        LStatut = U_ZERO_ERROR;
        c = ucol_open("", &LStatut);
      }
      if (c == nullptr) return nullptr;
      LStatut = U_ZERO_ERROR;
      if (AIgnorerNonEspacement) {
        // Primary strength ignores accents and case; case level brings case back when it counts.
        ucol_setStrength(c, UCOL_PRIMARY);
        if (!AIgnorerCasse) ucol_setAttribute(c, UCOL_CASE_LEVEL, UCOL_ON, &LStatut);
      } else {
        ucol_setStrength(c, AIgnorerCasse ? UCOL_SECONDARY : UCOL_TERTIARY);
      }
      ucol_setAttribute(c, UCOL_NORMALIZATION_MODE, UCOL_ON, &LStatut);
    }
    return c;
  }
};

thread_local TCollateursThread GCollateurs;

// ICU's normalisers are process-wide immutable instances; each thread looks them up once.
struct TNormaliseursThread {
  const UNormalizer2* FNfc = nullptr;
  const UNormalizer2* FNfd = nullptr;
  const UNormalizer2* FNfkc = nullptr;
  const UNormalizer2* FNfkd = nullptr;
  TNormaliseursThread() {
    UErrorCode s = U_ZERO_ERROR;
    FNfc = unorm2_getNFCInstance(&s);
    s = U_ZERO_ERROR;
    FNfd = unorm2_getNFDInstance(&s);
    s = U_ZERO_ERROR;
    FNfkc = unorm2_getNFKCInstance(&s);
    s = U_ZERO_ERROR;
    FNfkd = unorm2_getNFKDInstance(&s);
  }
};

thread_local TNormaliseursThread GNormaliseurs;

bool Normaliser(const UNormalizer2* ANormaliseur, String& ATexte) {
  if (ANormaliseur == nullptr) return false;
  if (ATexte.empty()) return true;
  UErrorCode LStatut = U_ZERO_ERROR;
  String LResultat(ATexte.size() * 3 + 8, u'\0');
  int32_t n = unorm2_normalize(ANormaliseur, ATexte.data(), static_cast<int32_t>(ATexte.size()), LResultat.data(),
                               static_cast<int32_t>(LResultat.size()), &LStatut);
  if (LStatut == U_BUFFER_OVERFLOW_ERROR) {
    LResultat.assign(static_cast<size_t>(n), u'\0');
    LStatut = U_ZERO_ERROR;
    n = unorm2_normalize(ANormaliseur, ATexte.data(), static_cast<int32_t>(ATexte.size()), LResultat.data(),
                         static_cast<int32_t>(LResultat.size()), &LStatut);
  }
  if (U_FAILURE(LStatut)) return false;
  LResultat.resize(static_cast<size_t>(n));
  ATexte = std::move(LResultat);
  return true;
}

struct TLigature {
  char16_t FCaractere;
  const char16_t* FLettres;
};
constexpr TLigature CLigatures[] = {
    {u'\u00C6', u"AE"},      {u'\u00E6', u"ae"}, {u'\u0152', u"OE"}, {u'\u0153', u"oe"},      {u'\u00DF', u"ss"},
    {u'\u1E9E', u"SS"},      {u'\u0132', u"IJ"}, {u'\u0133', u"ij"}, {u'\u01C4', u"D\u017D"}, {u'\u01C5', u"D\u017E"},
    {u'\u01C6', u"d\u017E"}, {u'\u01C7', u"LJ"}, {u'\u01C8', u"Lj"}, {u'\u01C9', u"lj"},      {u'\u01CA', u"NJ"},
    {u'\u01CB', u"Nj"},      {u'\u01CC', u"nj"}, {u'\u01F1', u"DZ"}, {u'\u01F2', u"Dz"},      {u'\u01F3', u"dz"},
    {u'\uFB00', u"ff"},      {u'\uFB01', u"fi"}, {u'\uFB02', u"fl"}, {u'\uFB03', u"ffi"},     {u'\uFB04', u"ffl"},
    {u'\uFB05', u"st"},      {u'\uFB06', u"st"},
};

String DevelopperLigaturesTable(StringView ATexte) {
  String LResultat;
  LResultat.reserve(ATexte.size());
  for (char16_t c : ATexte) {
    const TLigature* trouvee = nullptr;
    for (const auto& l : CLigatures)
      if (l.FCaractere == c) {
        trouvee = &l;
        break;
      }
    if (trouvee != nullptr)
      LResultat += trouvee->FLettres;
    else
      LResultat.push_back(c);
  }
  return LResultat;
}

String ReplierChiffres(StringView ATexte) {
  String LResultat;
  LResultat.reserve(ATexte.size());
  int32_t i = 0;
  const int32_t n = static_cast<int32_t>(ATexte.size());
  while (i < n) {
    int32_t debut = i;
    UChar32 c;
    U16_NEXT(ATexte.data(), i, n, c);
    if (u_charType(c) == U_DECIMAL_DIGIT_NUMBER)
      LResultat.push_back(static_cast<char16_t>(u'0' + u_charDigitValue(c)));
    else
      LResultat.append(ATexte.substr(static_cast<size_t>(debut), static_cast<size_t>(i - debut)));
  }
  return LResultat;
}

constexpr uint32_t CFlagsConnus =
    MAP_FOLDCZONE | MAP_PRECOMPOSED | MAP_COMPOSITE | MAP_FOLDDIGITS | MAP_EXPAND_LIGATURES;

}  // namespace

bool ReplierTexte(StringView ATexte, uint32_t AFlags, String& AResultat, int32_t& ACodeErreur) {
  ACodeErreur = 0;
  const bool compose = AFlags & MAP_PRECOMPOSED, decompose = AFlags & MAP_COMPOSITE;
  if (AFlags == 0 || (AFlags & ~CFlagsConnus) != 0 || (compose && decompose) ||
      ((AFlags & MAP_EXPAND_LIGATURES) && (compose || decompose))) {
    ACodeErreur = EINVAL;
    return false;
  }
  String LTexte(ATexte);
  if (AFlags & MAP_EXPAND_LIGATURES) LTexte = DevelopperLigaturesTable(LTexte);
  bool ok = true;
  if (AFlags & MAP_FOLDCZONE)
    ok = Normaliser(decompose ? GNormaliseurs.FNfkd : GNormaliseurs.FNfkc, LTexte);
  else if (decompose)
    ok = Normaliser(GNormaliseurs.FNfd, LTexte);
  else if (compose)
    ok = Normaliser(GNormaliseurs.FNfc, LTexte);
  if (!ok) {
    ACodeErreur = EILSEQ;
    return false;
  }
  if (AFlags & MAP_FOLDDIGITS) LTexte = ReplierChiffres(LTexte);
  AResultat = std::move(LTexte);
  return true;
}

namespace {
// The comparison hook's slot: the installed interceptor, counted by the slot.
std::atomic<IIntercepteurCompareString*> GIntercepteur{nullptr};
}  // namespace

void DefinirIntercepteurCompareString(IIntercepteurCompareString* AIntercepteur) {
  if (AIntercepteur != nullptr) AIntercepteur->_AddRef();
  if (IIntercepteurCompareString* LAncien = GIntercepteur.exchange(AIntercepteur)) LAncien->_Release();
}

IIntercepteurCompareString* IntercepteurCompareString() noexcept { return GIntercepteur.load(); }

int32_t ComparerTexteLocale(StringView A, StringView B, bool AIgnorerCasse, bool AIgnorerNonEspacement) {
  if (IIntercepteurCompareString* LIntercepteur = GIntercepteur.load()) {
    const uint32_t LFlags = (AIgnorerCasse ? NORM_IGNORECASE : 0u) | (AIgnorerNonEspacement ? NORM_IGNORENONSPACE : 0u);
    const int32_t r =
        LIntercepteur->CompareStringLcid(LOCALE_USER_DEFAULT, LFlags, A.data(), static_cast<int32_t>(A.size()),
                                         B.data(), static_cast<int32_t>(B.size()));
    if (r != 0) return r - 2;
  }
  UCollator* c = GCollateurs.Collateur(AIgnorerCasse, AIgnorerNonEspacement);
  if (c == nullptr) return A < B ? -1 : A == B ? 0 : 1;
  switch (ucol_strcoll(c, A.data(), static_cast<int32_t>(A.size()), B.data(), static_cast<int32_t>(B.size()))) {
    case UCOL_LESS:
      return -1;
    case UCOL_EQUAL:
      return 0;
    default:
      return 1;
  }
}

namespace {
String ChangerCasse(StringView ATexte, const char* ALocale, bool AMinuscules) {
  if (ATexte.empty()) return String();
  return AppelIcu(ATexte.size() + 4, [&](char16_t* d, int32_t cap, UErrorCode* s) {
    return AMinuscules ? u_strToLower(d, cap, ATexte.data(), static_cast<int32_t>(ATexte.size()), ALocale, s)
                       : u_strToUpper(d, cap, ATexte.data(), static_cast<int32_t>(ATexte.size()), ALocale, s);
  });
}
}  // namespace

String MinusculesInvariant(StringView ATexte) { return ChangerCasse(ATexte, "", true); }
String MajusculesInvariant(StringView ATexte) { return ChangerCasse(ATexte, "", false); }
String MinusculesLocale(StringView ATexte) { return ChangerCasse(ATexte, LocaleUtilisateur(), true); }
String MajusculesLocale(StringView ATexte) { return ChangerCasse(ATexte, LocaleUtilisateur(), false); }
