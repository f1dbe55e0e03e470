// String collation: locale-aware comparison by ICU's collators, one collator
// per locale and strength for the whole process.
//
//   TRef<IGestionIcu> LIcu = NouveauRef<TGestionIcu>(true);
//   TRef<IComparateurChaines> c = LIcu->GetComparateurParLocale(CForceSecondaire, u"fr-FR");
//   c->Comparer(u"élan", u"Elan");   // -1, 0 or 1
//
// Strengths are ICU's: 0 primary (neither accents nor case count), 1 secondary
// (accents count, case does not), 15 identical. Comparers are cached by locale
// and strength: asking twice gives the same object, and a collator is never
// opened per comparison. ICU's collators are shared by the threads that
// compare (ICU's comparison is const and thread-safe); the cache is locked.
//
// The comparison hook: while a TGestionIcu with ICU lives, it installs an
// interceptor in the process-wide slot (InterceptionComparaison.h) and every
// locale comparison of the base library (ComparerTexteLocale) goes through it:
// case-sensitive at identical strength, case-insensitive at secondary strength,
// ignoring non-spacing marks at primary strength (case then ignored too).
// Without ICU (option ComparaisonsParIcu off), the factories give native
// comparers: the C library's collation of the locale, case folded and marks
// removed as the flags ask.
//
// Locale names are BCP 47 tags as the C library's locale names are written
// ("fr-FR", "sv-SE"); the empty name is the invariant locale (ICU's root).
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <utility>

#include "ChaineRessource.h"
#include "Exceptions.h"
#include "InterceptionComparaison.h"
#include "Interfaces.h"
#include "ObjetInterfacable.h"
#include "ObjetInterfacableAtomique.h"

struct UCollator;

inline constexpr TChaineRessource SExceptionIcu{u"Erreur dans le composant ICU (%1:s, code %0:d)"};

inline constexpr int32_t CForcePrimaire = 0;
inline constexpr int32_t CForceSecondaire = 1;
inline constexpr int32_t CForceTertiaire = 2;
inline constexpr int32_t CForceIdentique = 15;

struct IComparateurChaines : IInterface {
  ORVIK_INTERFACE(IComparateurChaines, IInterface, "{4CBA2F67-38AF-48BC-BA80-7499D9F4C46D}")
  // -1, 0 or +1 (the native comparer answers -2 when the system fails).
  virtual int32_t Comparer(StringView A, StringView B) = 0;
  // The same on two buffers with their lengths in UTF-16 units.
  virtual int32_t ComparerTampons(const char16_t* P1, int32_t N1, const char16_t* P2, int32_t N2) = 0;
};

struct IGestionIcu : IInterface {
  ORVIK_INTERFACE(IGestionIcu, IInterface, "{44B5EEF8-E09E-4EC9-BEFB-D4F22BDC7FA6}")
  virtual bool IcuChargee() = 0;
  virtual TRef<IComparateurChaines> GetComparateurParLcid(int32_t AForce, uint32_t ALcid) = 0;
  virtual TRef<IComparateurChaines> GetComparateurParLocale(int32_t AForce, StringView ALocale) = 0;
};

// The locale name of a Windows locale identifier ("fr-FR" for 1036); 127 (invariant) gives "",
// 0x400 and 0x800 the user's locale. An identifier no locale has raises SErreurInterneWindows
// naming "LCIDToLocaleName".
String LocaleDeLcid(uint32_t ALcid);
// The identifier of a locale name (1036 for "fr-FR" or "fr_FR"); 0 when it has none.
uint32_t LcidDeLocale(StringView ALocale);
// The user's locale name, from the environment (LC_ALL, LC_COLLATE, LANG): "" for C and POSIX.
String LocaleUtilisateurCollation();

// The system's own comparison (the C library's collation of the locale).
class TComparateurChainesNatif final : public TImplemente<TObjetInterfacableAtomique, IComparateurChaines> {
 public:
  // Strength 0: case and marks ignored; 1: case ignored; other values: nothing ignored.
  TComparateurChainesNatif(int32_t AForce, StringView ALocale);
  ~TComparateurChainesNatif() override;
  int32_t Comparer(StringView A, StringView B) override;
  int32_t ComparerTampons(const char16_t* P1, int32_t N1, const char16_t* P2, int32_t N2) override;
  uint32_t Options() const { return FOptions; }

 private:
  String FLocale;
  uint32_t FOptions;
  void* FLocaleC = nullptr;  // locale_t of the C library; nil when the system has no such locale
};

// ICU's comparison at one strength: equal at that strength but of different lengths, the texts are
// ordered by the native comparer of the same strength (none at identical strength).
class TComparateurChainesIcu final : public TImplemente<TObjetInterfacableAtomique, IComparateurChaines> {
 public:
  // Raises the ICU exception naming "ucol_open" or "ucol_setAttribute".
  TComparateurChainesIcu(int32_t AForce, StringView ALocale);
  ~TComparateurChainesIcu() override;
  int32_t Comparer(StringView A, StringView B) override;
  int32_t ComparerTampons(const char16_t* P1, int32_t N1, const char16_t* P2, int32_t N2) override;
  // The collator, for those that build sort keys with it (not owned by the caller).
  const UCollator* Collationneur() const { return FCollationneur; }

 private:
  UCollator* FCollationneur = nullptr;
  TRef<IComparateurChaines> FComparateurNatif;
};

// The three comparers the hook uses for one locale.
class TJeuComparateursChaines {
 public:
  TJeuComparateursChaines(IGestionIcu* AGestionIcu, StringView ALocale);
  // NORM_IGNORENONSPACE (2): primary; else NORM_IGNORECASE (1): secondary; else identical.
  IComparateurChaines* GetComparateur(uint32_t AOptions) const;

 private:
  TRef<IComparateurChaines> FComparateurPrimaire;
  TRef<IComparateurChaines> FComparateurSecondaire;
  TRef<IComparateurChaines> FComparateurIdentique;
};

class TIntercepteurCompareStringIcu final : public TImplemente<TObjetInterfacableAtomique, IIntercepteurCompareString> {
 public:
  // The user's locale as it is now, and the invariant locale.
  explicit TIntercepteurCompareStringIcu(IGestionIcu* AGestionIcu);
  int32_t CompareStringLcid(uint32_t ALcid, uint32_t AFlags, const char16_t* S1, int32_t N1, const char16_t* S2,
                            int32_t N2) override;
  int32_t CompareStringLocale(const char16_t* ALocale, uint32_t AFlags, const char16_t* S1, int32_t N1,
                              const char16_t* S2, int32_t N2) override;
  const String& LocaleUtilisateur() const { return FLocaleUtilisateur; }

 private:
  static int32_t Comparer(const TJeuComparateursChaines& AJeu, uint32_t AFlags, const char16_t* S1, int32_t N1,
                          const char16_t* S2, int32_t N2);
  uint32_t FIdLocaleUtilisateur;
  String FLocaleUtilisateur;
  TJeuComparateursChaines FJeuComparateursUtilisateur;
  TJeuComparateursChaines FJeuComparateursInvariant;
};

// The collation service. With ICU (AUtiliserIcu, the library option ComparaisonsParIcu by default)
// it installs the comparison hook for its lifetime; created and destroyed on the main thread while
// no other thread compares.
class TGestionIcu final : public TImplemente<TObjetInterfacable, IGestionIcu> {
 public:
  explicit TGestionIcu(bool AAutoLiberation);
  TGestionIcu(bool AAutoLiberation, bool AUtiliserIcu);
  ~TGestionIcu() override;
  bool IcuChargee() override { return FIcuChargee; }
  TRef<IComparateurChaines> GetComparateurParLcid(int32_t AForce, uint32_t ALcid) override;
  TRef<IComparateurChaines> GetComparateurParLocale(int32_t AForce, StringView ALocale) override;
  // Comparers made so far (one per locale and strength).
  size_t NombreComparateurs();

 private:
  bool FIcuChargee = false;
  bool FCrochetInstalle = false;
  std::mutex FVerrou;
  std::map<std::pair<String, int32_t>, TRef<IComparateurChaines>> FComparateurs;
};
