#include "CollationIcu.h"

#include <unicode/uchar.h>
#include <unicode/uclean.h>
#include <unicode/ucol.h>
#include <unicode/uloc.h>
#include <unicode/unorm2.h>
#include <unicode/ustring.h>
#include <unicode/utf16.h>

#include <clocale>
#include <cstring>
#include <cwchar>
#include <string>

#include "Chaine.h"
#include "Format.h"
#include "KVWinError.h"
#include "OptionsLibrairies.h"

namespace {

Exception ExceptionIcu(UErrorCode AStatut, StringView AFonction) {
  return Exception(Format(ChargerRessource(SExceptionIcu), {static_cast<int32_t>(AStatut), String(AFonction)}));
}

int32_t Signe(int64_t AValeur) { return AValeur < 0 ? -1 : AValeur > 0 ? 1 : 0; }

int32_t LongueurZero(const char16_t* ATexte) {
  int32_t n = 0;
  if (ATexte != nullptr)
    while (ATexte[n] != 0) ++n;
  return n;
}

// "fr-FR" or "fr_FR" as the C library names it: "fr_FR.UTF-8"; "" is "C.UTF-8".
std::string NomLocaleC(StringView ALocale) {
  if (ALocale.empty()) return "C.UTF-8";
  std::string LNom = ChaineVersUtf8(ALocale);
  for (char& c : LNom)
    if (c == '-') c = '_';
  return LNom + ".UTF-8";
}

// The text as the C library's wide characters, case folded and marks removed as AOptions ask.
std::wstring PreparerNatif(const char16_t* P, int32_t N, uint32_t AOptions) {
  String LTexte(P, static_cast<size_t>(N));
  UErrorCode s = U_ZERO_ERROR;
  if (AOptions & NORM_IGNORENONSPACE) {
    const UNormalizer2* LNfd = unorm2_getNFDInstance(&s);
    String LDecompose(LTexte.size() * 3 + 8, u'\0');
    s = U_ZERO_ERROR;
    int32_t n = unorm2_normalize(LNfd, LTexte.data(), static_cast<int32_t>(LTexte.size()), LDecompose.data(),
                                 static_cast<int32_t>(LDecompose.size()), &s);
    if (U_SUCCESS(s)) {
      LDecompose.resize(static_cast<size_t>(n));
      String LSansMarques;
      LSansMarques.reserve(LDecompose.size());
      int32_t i = 0;
      while (i < n) {
        int32_t d = i;
        UChar32 c;
        U16_NEXT(LDecompose.data(), i, n, c);
        if (u_charType(c) != U_NON_SPACING_MARK)
          LSansMarques.append(LDecompose, static_cast<size_t>(d), static_cast<size_t>(i - d));
      }
      LTexte = std::move(LSansMarques);
    }
  }
  if (AOptions & NORM_IGNORECASE) {
    String LReplie(LTexte.size() * 3 + 8, u'\0');
    s = U_ZERO_ERROR;
    int32_t n = u_strFoldCase(LReplie.data(), static_cast<int32_t>(LReplie.size()), LTexte.data(),
                              static_cast<int32_t>(LTexte.size()), U_FOLD_CASE_DEFAULT, &s);
    if (U_SUCCESS(s)) {
      LReplie.resize(static_cast<size_t>(n));
      LTexte = std::move(LReplie);
    }
  }
  std::wstring LLarge;
  LLarge.reserve(LTexte.size());
  const int32_t n = static_cast<int32_t>(LTexte.size());
  int32_t i = 0;
  while (i < n) {
    UChar32 c;
    U16_NEXT(LTexte.data(), i, n, c);
    LLarge.push_back(static_cast<wchar_t>(c));
  }
  return LLarge;
}

uint32_t OptionsDeForce(int32_t AForce) {
  switch (AForce) {
    case CForcePrimaire:
      return NORM_IGNORECASE | NORM_IGNORENONSPACE;
    case CForceSecondaire:
      return NORM_IGNORECASE;
    default:
      return 0;
  }
}

}  // namespace

String LocaleUtilisateurCollation() {
  const char* LLocale = uloc_getDefault();
  // The POSIX locale has a collation of its own (code-point order of ASCII); a user without a
  // language setting gets the invariant locale instead.
  if (LLocale == nullptr || std::strncmp(LLocale, "en_US_POSIX", 11) == 0 || std::strcmp(LLocale, "c") == 0)
    return String();
  char LTag[ULOC_FULLNAME_CAPACITY];
  UErrorCode s = U_ZERO_ERROR;
  int32_t n = uloc_toLanguageTag(LLocale, LTag, sizeof LTag, false, &s);
  if (U_FAILURE(s) || n <= 0) return String();
  return Utf8VersChaine(std::string_view(LTag, static_cast<size_t>(n)));
}

String LocaleDeLcid(uint32_t ALcid) {
  if (ALcid == LOCALE_INVARIANT) return String();
  if (ALcid == LOCALE_USER_DEFAULT || ALcid == LOCALE_SYSTEM_DEFAULT) return LocaleUtilisateurCollation();
  char LNom[ULOC_FULLNAME_CAPACITY];
  UErrorCode s = U_ZERO_ERROR;
  int32_t n = uloc_getLocaleForLCID(ALcid, LNom, sizeof LNom - 1, &s);
  if (U_FAILURE(s) || n <= 0) throw CreerExceptionErreurWindowsRes(SErreurInterneWindows, 87, u"LCIDToLocaleName");
  LNom[n] = 0;
  char LTag[ULOC_FULLNAME_CAPACITY];
  s = U_ZERO_ERROR;
  n = uloc_toLanguageTag(LNom, LTag, sizeof LTag, false, &s);
  if (U_FAILURE(s) || n <= 0) throw CreerExceptionErreurWindowsRes(SErreurInterneWindows, 87, u"LCIDToLocaleName");
  return Utf8VersChaine(std::string_view(LTag, static_cast<size_t>(n)));
}

uint32_t LcidDeLocale(StringView ALocale) {
  if (ALocale.empty()) return LOCALE_INVARIANT;
  std::string LNom = ChaineVersUtf8(ALocale);
  for (char& c : LNom)
    if (c == '_') c = '-';
  char LIcu[ULOC_FULLNAME_CAPACITY];
  UErrorCode s = U_ZERO_ERROR;
  int32_t n = uloc_forLanguageTag(LNom.c_str(), LIcu, sizeof LIcu - 1, nullptr, &s);
  if (U_FAILURE(s) || n <= 0) return 0;
  LIcu[n] = 0;
  return uloc_getLCID(LIcu);
}

// ---- TComparateurChainesNatif

TComparateurChainesNatif::TComparateurChainesNatif(int32_t AForce, StringView ALocale)
    : TImplemente(), FLocale(ALocale), FOptions(OptionsDeForce(AForce)) {
  FLocaleC = newlocale(LC_COLLATE_MASK, NomLocaleC(ALocale).c_str(), static_cast<locale_t>(nullptr));
}

TComparateurChainesNatif::~TComparateurChainesNatif() {
  if (FLocaleC != nullptr) freelocale(static_cast<locale_t>(FLocaleC));
}

int32_t TComparateurChainesNatif::Comparer(StringView A, StringView B) {
  return ComparerTampons(A.data(), static_cast<int32_t>(A.size()), B.data(), static_cast<int32_t>(B.size()));
}

int32_t TComparateurChainesNatif::ComparerTampons(const char16_t* P1, int32_t N1, const char16_t* P2, int32_t N2) {
  // A locale the C library does not have is a failure (-2).
  if (FLocaleC == nullptr || N1 < 0 || N2 < 0) return -2;
  const std::wstring A = PreparerNatif(P1, N1, FOptions), B = PreparerNatif(P2, N2, FOptions);
  return Signe(wcscoll_l(A.c_str(), B.c_str(), static_cast<locale_t>(FLocaleC)));
}

// ---- TComparateurChainesIcu

TComparateurChainesIcu::TComparateurChainesIcu(int32_t AForce, StringView ALocale) : TImplemente() {
  const std::string LNom = ChaineVersUtf8(ALocale);
  UErrorCode s = U_ZERO_ERROR;
  FCollationneur = ucol_open(LNom.c_str(), &s);
  if (U_FAILURE(s)) {
    if (FCollationneur != nullptr) ucol_close(FCollationneur);
    FCollationneur = nullptr;
    throw ExceptionIcu(s, u"ucol_open");
  }
  s = U_ZERO_ERROR;
  ucol_setAttribute(FCollationneur, UCOL_STRENGTH, static_cast<UColAttributeValue>(AForce), &s);
  if (U_FAILURE(s)) {
    ucol_close(FCollationneur);
    FCollationneur = nullptr;
    throw ExceptionIcu(s, u"ucol_setAttribute");
  }
  if (AForce != CForceIdentique) FComparateurNatif = NouveauRef<TComparateurChainesNatif>(AForce, ALocale);
}

TComparateurChainesIcu::~TComparateurChainesIcu() {
  if (FCollationneur != nullptr) ucol_close(FCollationneur);
}

int32_t TComparateurChainesIcu::Comparer(StringView A, StringView B) {
  return ComparerTampons(A.data(), static_cast<int32_t>(A.size()), B.data(), static_cast<int32_t>(B.size()));
}

int32_t TComparateurChainesIcu::ComparerTampons(const char16_t* P1, int32_t N1, const char16_t* P2, int32_t N2) {
  if (N1 == 0 || N2 == 0 || P1 == P2) return Signe(static_cast<int64_t>(N1) - N2);
  const int32_t r = ucol_strcoll(FCollationneur, P1, N1, P2, N2);
  if (r != 0) return r;
  if (FComparateurNatif && N1 != N2) {
    // A system without the locale cannot order them: equal, rather than a failure.
    const int32_t n = FComparateurNatif->ComparerTampons(P1, N1, P2, N2);
    return n == -2 ? 0 : n;
  }
  return 0;
}

// ---- TJeuComparateursChaines

TJeuComparateursChaines::TJeuComparateursChaines(IGestionIcu* AGestionIcu, StringView ALocale)
    : FComparateurPrimaire(AGestionIcu->GetComparateurParLocale(CForcePrimaire, ALocale)),
      FComparateurSecondaire(AGestionIcu->GetComparateurParLocale(CForceSecondaire, ALocale)),
      FComparateurIdentique(AGestionIcu->GetComparateurParLocale(CForceIdentique, ALocale)) {}

IComparateurChaines* TJeuComparateursChaines::GetComparateur(uint32_t AOptions) const {
  if (AOptions & NORM_IGNORENONSPACE) return FComparateurPrimaire.Get();
  if (AOptions & NORM_IGNORECASE) return FComparateurSecondaire.Get();
  return FComparateurIdentique.Get();
}

// ---- TIntercepteurCompareStringIcu

TIntercepteurCompareStringIcu::TIntercepteurCompareStringIcu(IGestionIcu* AGestionIcu)
    : TImplemente(),
      FIdLocaleUtilisateur(LcidDeLocale(LocaleUtilisateurCollation())),
      FLocaleUtilisateur(LocaleUtilisateurCollation()),
      FJeuComparateursUtilisateur(AGestionIcu, FLocaleUtilisateur),
      FJeuComparateursInvariant(AGestionIcu, u"") {}

int32_t TIntercepteurCompareStringIcu::Comparer(const TJeuComparateursChaines& AJeu, uint32_t AFlags,
                                                const char16_t* S1, int32_t N1, const char16_t* S2, int32_t N2) {
  if (N1 < 0) N1 = LongueurZero(S1);
  if (N2 < 0) N2 = LongueurZero(S2);
  if (N1 == 0 || N2 == 0 || S1 == S2) return Signe(static_cast<int64_t>(N1) - N2) + 2;
  return AJeu.GetComparateur(AFlags)->ComparerTampons(S1, N1, S2, N2) + 2;
}

int32_t TIntercepteurCompareStringIcu::CompareStringLcid(uint32_t ALcid, uint32_t AFlags, const char16_t* S1,
                                                         int32_t N1, const char16_t* S2, int32_t N2) {
  return Comparer(ALcid == LOCALE_INVARIANT ? FJeuComparateursInvariant : FJeuComparateursUtilisateur, AFlags, S1, N1,
                  S2, N2);
}

int32_t TIntercepteurCompareStringIcu::CompareStringLocale(const char16_t* ALocale, uint32_t AFlags, const char16_t* S1,
                                                           int32_t N1, const char16_t* S2, int32_t N2) {
  const bool LInvariant = ALocale != nullptr && *ALocale == 0;
  return Comparer(LInvariant ? FJeuComparateursInvariant : FJeuComparateursUtilisateur, AFlags, S1, N1, S2, N2);
}

// ---- TGestionIcu

TGestionIcu::TGestionIcu(bool AAutoLiberation) : TGestionIcu(AAutoLiberation, OptionsLibrairies().ComparaisonsParIcu) {}

TGestionIcu::TGestionIcu(bool AAutoLiberation, bool AUtiliserIcu) : TImplemente(AAutoLiberation) {
  if (!AUtiliserIcu) return;
  // ICU is linked with the program and shared with its other uses (casing, normalisation):
  // its memory is the C library's and it is never cleaned up before the process ends.
  UErrorCode s = U_ZERO_ERROR;
  u_init(&s);
  if (U_FAILURE(s)) throw ExceptionIcu(s, u"u_init");
  FIcuChargee = true;
  TRef<IIntercepteurCompareString> LIntercepteur = NouveauRef<TIntercepteurCompareStringIcu>(this);
  DefinirIntercepteurCompareString(LIntercepteur.Get());
  FCrochetInstalle = true;
}

TGestionIcu::~TGestionIcu() {
  if (FCrochetInstalle) DefinirIntercepteurCompareString(nullptr);
}

TRef<IComparateurChaines> TGestionIcu::GetComparateurParLcid(int32_t AForce, uint32_t ALcid) {
  return GetComparateurParLocale(AForce, LocaleDeLcid(ALcid));
}

TRef<IComparateurChaines> TGestionIcu::GetComparateurParLocale(int32_t AForce, StringView ALocale) {
  std::lock_guard<std::mutex> LVerrou(FVerrou);
  TRef<IComparateurChaines>& LComparateur = FComparateurs[{String(ALocale), AForce}];
  if (!LComparateur) {
    if (FIcuChargee)
      LComparateur = NouveauRef<TComparateurChainesIcu>(AForce, ALocale);
    else
      LComparateur = NouveauRef<TComparateurChainesNatif>(AForce, ALocale);
  }
  return LComparateur;
}

size_t TGestionIcu::NombreComparateurs() {
  std::lock_guard<std::mutex> LVerrou(FVerrou);
  return FComparateurs.size();
}
