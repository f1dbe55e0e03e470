/*
 * Splits text into words, checks them through Enchant and keeps the process-wide spelling state.
 * CreerFabriqueCorrecteurs yields a factory, whose CreerCorrecteur opens a dictionary and wraps it
 * in a checker; VerificationComplete feeds a checker the words MotsDuTexte finds and gathers the
 * doubtful ones. An Enchant factory and its checkers hold counted references to one broker, which
 * therefore outlives the dictionaries requested from it. The factory maker, the flags and the
 * chosen language live in function-local statics, built at first use.
 */
#include "CorrecteurOrthographe.h"

#include <enchant.h>
#include <unicode/uchar.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <filesystem>
#include <string>

#include "DictionnairesUtilisateur.h"
#include "base/BibliothequeDifferee.h"
#include "base/TexteLocale.h"
#include "platform/MagasinReglages.h"

namespace {

// Enchant, loaded with the first checker (base/BibliothequeDifferee.h).
// clang-format off
#define ORVIK_FONCTIONS_ENCHANT(X) \
  X(enchant_broker_dict_exists) \
  X(enchant_broker_free) \
  X(enchant_broker_free_dict) \
  X(enchant_broker_init) \
  X(enchant_broker_request_dict) \
  X(enchant_dict_add) \
  X(enchant_dict_add_to_session) \
  X(enchant_dict_check) \
  X(enchant_dict_free_string_list) \
  X(enchant_dict_suggest)
// clang-format on
ORVIK_TABLE_DIFFEREE(TApiEnchant, ApiEnchant, ORVIK_SONAME, ORVIK_FONCTIONS_ENCHANT)

// A code point of the text at I (surrogate pairs read whole); I moves past it.
UChar32 PointDeCode(StringView ATexte, int32_t& I) {
  UChar32 c = 0;
  U16_NEXT(ATexte.data(), I, static_cast<int32_t>(ATexte.size()), c);
  return c;
}

// Combining marks count, so an accent stored as a separate code point (e followed by U+0301) does
// not cut the word in two.
bool EstCaractereDeMot(UChar32 c) {
  return u_hasBinaryProperty(c, UCHAR_ALPHABETIC) != 0 || u_isdigit(c) != 0 || (U_GET_GC_MASK(c) & U_GC_M_MASK) != 0;
}

bool EstJointure(char16_t c) { return c == u'\'' || c == u'\u2019' || c == u'-'; }

bool ContientChiffre(StringView AMot) {
  for (int32_t i = 0; i < static_cast<int32_t>(AMot.size());)
    if (u_isdigit(PointDeCode(AMot, i)) != 0) return true;
  return false;
}

TFabriqueFabriquesCorrecteurs& FabriqueInstallee() {
  static TFabriqueFabriquesCorrecteurs LFabrique;
  return LFabrique;
}

struct TypeEtatOrthographe {
  bool Active = false;
  bool Indisponible = false;
  String LangueChoisie;
};
TypeEtatOrthographe& EtatOrthographe() {
  static TypeEtatOrthographe LEtat;
  return LEtat;
}

// 0 means no override: TailleMaxListeMotsCorrecteur then falls back to the machine setting or the
// default.
std::atomic<uint64_t> GTailleMaxListeMots{0};

// Enchant's broker, shared by the factory and the checkers it made.
class TCourtierEnchant : public TObjetInterfacable {
  // Runs in the constructor's initializer list, so a throw here leaves no object and the
  // destructor never frees a null broker.
  static EnchantBroker* CreerCourtier() {
    if (!ApiEnchant().Erreur.empty()) throw ECorrecteurIndisponible(Utf8VersChaine(ApiEnchant().Erreur));
    EnchantBroker* b = ApiEnchant().enchant_broker_init();
    if (b == nullptr) throw ECorrecteurIndisponible(u"enchant_broker_init");
    return b;
  }

 public:
  explicit TCourtierEnchant(bool AAutoLiberation) : TObjetInterfacable(AAutoLiberation), FCourtier(CreerCourtier()) {}
  ~TCourtierEnchant() override { ApiEnchant().enchant_broker_free(FCourtier); }
  TCourtierEnchant(const TCourtierEnchant&) = delete;
  TCourtierEnchant& operator=(const TCourtierEnchant&) = delete;
  EnchantBroker* Courtier() const { return FCourtier; }

 private:
  EnchantBroker* FCourtier;
};

class TCorrecteurEnchant : public TImplemente<TObjetInterfacable, ICorrecteurOrthographe> {
 public:
  TCorrecteurEnchant(bool AAutoLiberation, TRef<TCourtierEnchant> ACourtier, EnchantDict* ADictionnaire, String ALangue)
      : TImplemente(AAutoLiberation),
        FCourtier(std::move(ACourtier)),
        FDictionnaire(ADictionnaire),
        FLangue(std::move(ALangue)) {}
  // The dictionary goes back to the broker that made it. Members are destroyed after this body, so
  // FCourtier still keeps the broker alive here.
  ~TCorrecteurEnchant() override { ApiEnchant().enchant_broker_free_dict(FCourtier->Courtier(), FDictionnaire); }
  TCorrecteurEnchant(const TCorrecteurEnchant&) = delete;
  TCorrecteurEnchant& operator=(const TCorrecteurEnchant&) = delete;

  String GetLangue() override { return FLangue; }
  bool MotCorrect(StringView AMot) override {
    const std::string m = ChaineVersUtf8(AMot);
    // enchant_dict_check returns 0 for a known word, a positive value for an unknown one and a
    // negative value on error, so an error counts as a misspelling. An empty word is accepted
    // without asking Enchant.
    return m.empty() || ApiEnchant().enchant_dict_check(FDictionnaire, m.data(), static_cast<ssize_t>(m.size())) == 0;
  }
  std::vector<String> Suggestions(StringView AMot) override {
    std::vector<String> r;
    const std::string m = ChaineVersUtf8(AMot);
    if (m.empty()) return r;
    size_t n = 0;
    char** LListe = ApiEnchant().enchant_dict_suggest(FDictionnaire, m.data(), static_cast<ssize_t>(m.size()), &n);
    // The array belongs to Enchant: the strings are copied first, then the whole list is released
    // through the same dictionary.
    if (LListe == nullptr) return r;
    for (size_t i = 0; i < n; ++i) r.push_back(Utf8VersChaine(LListe[i]));
    ApiEnchant().enchant_dict_free_string_list(FDictionnaire, LListe);
    return r;
  }
  void Ajouter(StringView AMot) override {
    const std::string m = ChaineVersUtf8(AMot);
    if (!m.empty()) ApiEnchant().enchant_dict_add(FDictionnaire, m.data(), static_cast<ssize_t>(m.size()));
  }
  void Ignorer(StringView AMot) override {
    const std::string m = ChaineVersUtf8(AMot);
    if (!m.empty()) ApiEnchant().enchant_dict_add_to_session(FDictionnaire, m.data(), static_cast<ssize_t>(m.size()));
  }

 private:
  TRef<TCourtierEnchant> FCourtier;
  EnchantDict* FDictionnaire;
  String FLangue;
};

class TFabriqueCorrecteursEnchant : public TImplemente<TObjetInterfacable, IFabriqueCorrecteurs> {
 public:
  explicit TFabriqueCorrecteursEnchant(bool AAutoLiberation)
      : TImplemente(AAutoLiberation), FCourtier(NouveauRef<TCourtierEnchant>(true)) {}

  bool EstSupportee(StringView ALangue) override {
    const std::string t = ChaineVersUtf8(ALangue);
    return !t.empty() && ApiEnchant().enchant_broker_dict_exists(FCourtier->Courtier(), t.c_str()) != 0;
  }
  TRef<ICorrecteurOrthographe> CreerCorrecteur(StringView ALangue) override {
    const std::string t = ChaineVersUtf8(ALangue);
    if (!t.empty()) {
      const String LListe = DossierDictionnairesSysteme() + EtiquetteEnchant(ALangue) + u".dic";
      std::error_code e;
      // The size is tested before the dictionary is requested, since that request is what loads
      // the list. A missing list sets e and passes; without the test on e, the error value of
      // file_size, the largest uintmax_t, would look like an oversized file.
      const uintmax_t LTaille = std::filesystem::file_size(ChaineVersUtf8(LListe), e);
      const uint64_t LMax = TailleMaxListeMotsCorrecteur();
      // The message gives the limit in whole Mio, at least 1: a limit of 500000 bytes shifts down
      // to 0 and is shown as 1.
      if (!e && LTaille > LMax)
        throw ECorrecteurIndisponible(ChargerRessource(SListeMotsTropGrandePourCorrecteur),
                                      {LListe, static_cast<int32_t>(std::max<uint64_t>(LMax >> 20, 1))});
    }
    EnchantDict* d = t.empty() ? nullptr : ApiEnchant().enchant_broker_request_dict(FCourtier->Courtier(), t.c_str());
    if (d == nullptr) throw ECorrecteurIndisponible(ChargerRessource(SCorrecteurIndisponible), {String(ALangue)});
    // The checker takes ownership of d and frees it in its destructor; the shared FCourtier
    // reference lets it outlive this factory.
    return NouveauRef<TCorrecteurEnchant>(true, FCourtier, d, String(ALangue));
  }

 private:
  TRef<TCourtierEnchant> FCourtier;
};

}  // namespace

// The override is read on every call, but the machine setting only once, at the first call without
// an override; a later change to the setting has no effect in this process.
uint64_t TailleMaxListeMotsCorrecteur() {
  if (const uint64_t d = GTailleMaxListeMots.load(); d > 0) return d;
  static const uint64_t LReglage = [] {
    TMagasinReglages LMagasin(TypePorteeReglages::prMachine);
    std::string LTexte;
    if (LMagasin.Lire(CCleReglagesOrthographe, CValeurTailleMaxListeMots, LTexte) != TypeResultatReglage::rrOk)
      return CTailleMaxListeMotsCorrecteur;
    uint64_t v = 0;
    auto [p, e] = std::from_chars(LTexte.data(), LTexte.data() + LTexte.size(), v);
    // The whole text must be a positive decimal number: "4096" gives 4096, while "4096k", "0", an
    // empty text or an overflowing number gives the default.
    return e == std::errc() && p == LTexte.data() + LTexte.size() && v > 0 ? v : CTailleMaxListeMotsCorrecteur;
  }();
  return LReglage;
}

void DefinirTailleMaxListeMotsCorrecteur(uint64_t AOctets) { GTailleMaxListeMots = AOctets; }

// Judges a single UTF-16 unit, so either half of a surrogate pair counts as a separator, its
// category being among the C ones. Apostrophes and hyphens are separators here too, although
// MotsDuTexte keeps them inside a word.
bool EstSeparateurMot(char16_t ACaractere) {
  if (ACaractere <= u' ') return true;
  const int32_t LMasque = U_GET_GC_MASK(ACaractere);
  return (LMasque & (U_GC_P_MASK | U_GC_Z_MASK | U_GC_S_MASK | U_GC_C_MASK)) != 0;
}

// Positions and lengths are in UTF-16 units, and the words come in text order without overlap. In
// "porte- monnaie" the hyphen is followed by a blank, so the result is {0, 5} and {7, 7}.
std::vector<TypeMotTexte> MotsDuTexte(StringView ATexte) {
  std::vector<TypeMotTexte> r;
  const auto n = static_cast<int32_t>(ATexte.size());
  int32_t i = 0;
  while (i < n) {
    int32_t LSuivant = i;
    if (!EstCaractereDeMot(PointDeCode(ATexte, LSuivant))) {
      i = LSuivant;
      continue;
    }
    const int32_t LDebut = i;
    i = LSuivant;
    while (i < n) {
      int32_t j = i;
      if (EstCaractereDeMot(PointDeCode(ATexte, j))) {
        i = j;
        continue;
      }
      // An apostrophe or a hyphen joins two runs of letters.
      if (EstJointure(ATexte[static_cast<size_t>(i)]) && i + 1 < n) {
        // The joiner is kept only if a word character follows directly, so a trailing apostrophe
        // or a double hyphen ends the word. On success i moves past both the joiner and that
        // character.
        int32_t k = i + 1;
        if (EstCaractereDeMot(PointDeCode(ATexte, k))) {
          i = k;
          continue;
        }
      }
      break;
    }
    r.push_back({LDebut, i - LDebut});
  }
  return r;
}

// In "le le chat" the second word starts at 3, just after a blank, and equals the first in lower
// case, which gives {3, 2, caSupprimer}. A third "le" would be reported too, since each word is
// compared with its direct predecessor, even one already reported.
std::vector<TSpellingErrorRec> VerificationComplete(ICorrecteurOrthographe& ACorrecteur, StringView ATexte) {
  std::vector<TSpellingErrorRec> r;
  String LPrecedent;
  int32_t LFinPrecedent = -1;
  for (const TypeMotTexte& m : MotsDuTexte(ATexte)) {
    const StringView LMot = ATexte.substr(static_cast<size_t>(m.Debut), static_cast<size_t>(m.Longueur));
    String LMinuscules = MinusculesLocale(LMot);
    // -1 marks the first word, which has nothing to repeat. Otherwise the units between the two
    // words must all be blanks, so the comma in "le, le" prevents a deletion.
    bool LBlancsSeulement = LFinPrecedent >= 0;
    for (int32_t i = LFinPrecedent; LBlancsSeulement && i < m.Debut; ++i) {
      const char16_t c = ATexte[static_cast<size_t>(i)];
      LBlancsSeulement = c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\u00A0';
    }
    // Repetition is tested before spelling, so a repeated misspelt word is offered for deletion
    // and not sent to the checker again.
    if (LBlancsSeulement && LMinuscules == LPrecedent) {
      r.push_back({m.Debut, m.Longueur, caSupprimer, LMinuscules});
    } else if (!ContientChiffre(LMot) && !ACorrecteur.MotCorrect(LMot)) {
      r.push_back({m.Debut, m.Longueur, caSuggestions, LMinuscules});
    }
    LPrecedent = std::move(LMinuscules);
    LFinPrecedent = m.Debut + m.Longueur;
  }
  return r;
}

TRef<IFabriqueCorrecteurs> CreerFabriqueCorrecteursEnchant() { return NouveauRef<TFabriqueCorrecteursEnchant>(true); }

// An empty function brings the Enchant factory back, as CreerFabriqueCorrecteurs tests the
// function before calling it.
void DefinirFabriqueCorrecteurs(TFabriqueFabriquesCorrecteurs AFabrique) { FabriqueInstallee() = std::move(AFabrique); }

TRef<IFabriqueCorrecteurs> CreerFabriqueCorrecteurs() {
  if (FabriqueInstallee()) return FabriqueInstallee()();
  return CreerFabriqueCorrecteursEnchant();
}

bool VerificationOrthographeActive() { return EtatOrthographe().Active; }
void ChangerVerificationOrthographeActive(bool AValeur) { EtatOrthographe().Active = AValeur; }
bool VerificationOrthographeIndisponible() { return EtatOrthographe().Indisponible; }
void ChangerVerificationOrthographeIndisponible(bool AValeur) { EtatOrthographe().Indisponible = AValeur; }

// A failure is not retried, and a success never clears the mark. No language is requested, so the
// probe says nothing about which dictionaries exist.
void SonderVerificationOrthographe() {
  if (VerificationOrthographeIndisponible()) return;
  try {
    (void)CreerFabriqueCorrecteurs();
  } catch (const Exception&) {
    ChangerVerificationOrthographeIndisponible(true);
  }
}

// The reference is to the shared state itself, so a later change of language shows through it.
const String& LangueDictionnaireChoisie() { return EtatOrthographe().LangueChoisie; }
void ChangerLangueDictionnaireChoisie(StringView ALangue) { EtatOrthographe().LangueChoisie = ALangue; }
