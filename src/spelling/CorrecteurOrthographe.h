// Spell checkers and the comprehensive check of a text.
//
// A checker (ICorrecteurOrthographe) answers for one language whether a word
// is spelt right, the suggestions for a word, and keeps the words added to the
// user's personal word list (for good) or ignored (for the checker's life). A
// factory (IFabriqueCorrecteurs) makes checkers by language tag ("fr_FR" or
// "fr-FR"). The program's checkers are Enchant-2's, over the Hunspell
// dictionaries the system installs; the personal word lists are Enchant's
// ("<tag>.dic" in the folder of DictionnairesUtilisateur.h).
//
// VerificationComplete runs over a whole text: every word the checker refuses
// is an error to correct with suggestions (caSuggestions), and a word that
// repeats the word just before it, with only blanks between (case ignored), is
// an error to delete (caSupprimer). Positions count UTF-16 units from 0, a line
// break counting one.
//
// Process-wide state (main thread only): whether the application allowed
// spell checking (VerificationOrthographeActive, set by the graphical
// application at start-up), whether spell checking proved unavailable (the
// start-up probe), and the factory maker, which tests replace by a fake.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "base/Chaine.h"
#include "base/ChaineRessource.h"
#include "base/Exceptions.h"
#include "base/ObjetInterfacable.h"

ORVIK_EXCEPTION(ECorrecteurIndisponible, Exception)

inline constexpr TChaineRessource SCorrecteurIndisponible{u"Aucun correcteur pour la langue « %s »"};

// The corrective action of a doubtful word.
enum class TypeActionCorrective : uint8_t { caAucune = 0, caSuggestions = 1, caRemplacer = 2, caSupprimer = 3 };
using enum TypeActionCorrective;

// One doubtful word of a checked text.
struct TSpellingErrorRec {
  int32_t Start = 0;
  int32_t Length = 0;
  TypeActionCorrective CorrectiveAction = caAucune;
  String Word;  // lower-cased with the user's locale
  friend bool operator==(const TSpellingErrorRec&, const TSpellingErrorRec&) = default;
};

struct ICorrecteurOrthographe : IInterface {
  ORVIK_INTERFACE(ICorrecteurOrthographe, IInterface, "{5C0D3B55-52C4-4D8C-9A4F-0E7E3C1B9A21}")
  // The language tag the checker was made for.
  virtual String GetLangue() = 0;
  virtual bool MotCorrect(StringView AMot) = 0;
  // The suggestions, best first; empty when there are none.
  virtual std::vector<String> Suggestions(StringView AMot) = 0;
  // Adds the word to the user's personal word list of the language.
  virtual void Ajouter(StringView AMot) = 0;
  // Accepts the word for the checker's life.
  virtual void Ignorer(StringView AMot) = 0;
};

struct IFabriqueCorrecteurs : IInterface {
  ORVIK_INTERFACE(IFabriqueCorrecteurs, IInterface, "{1F6B0A3E-7D42-4C51-B8E9-2A4D6C8E0F13}")
  virtual bool EstSupportee(StringView ALangue) = 0;
  // Raises ECorrecteurIndisponible when no checker can be made.
  virtual TRef<ICorrecteurOrthographe> CreerCorrecteur(StringView ALangue) = 0;
};

// One word of a text: [Debut, Debut + Longueur).
struct TypeMotTexte {
  int32_t Debut = 0;
  int32_t Longueur = 0;
  friend bool operator==(const TypeMotTexte&, const TypeMotTexte&) = default;
};
// The words of a text: runs of letters, marks and digits, with apostrophes (' ’) and hyphens
// inside a run kept in it ("l'école", "porte-monnaie").
std::vector<TypeMotTexte> MotsDuTexte(StringView ATexte);
// A character that ends a word when it is at its edge: blanks, control characters,
// punctuation and separators.
bool EstSeparateurMot(char16_t ACaractere);

// The comprehensive check (see above). Words holding a digit are not checked.
std::vector<TSpellingErrorRec> VerificationComplete(ICorrecteurOrthographe& ACorrecteur, StringView ATexte);

// The factory over Enchant-2; raises ECorrecteurIndisponible when Enchant cannot start. Enchant reads
// the language's personal word list whole into memory when it makes a checker: a list larger than
// TailleMaxListeMotsCorrecteur() makes no checker (ECorrecteurIndisponible, SListeMotsTropGrandePourCorrecteur).
TRef<IFabriqueCorrecteurs> CreerFabriqueCorrecteursEnchant();

inline constexpr TChaineRessource SListeMotsTropGrandePourCorrecteur{
    u"La liste de mots personnelle « %s » dépasse %d Mio : le correcteur ne la charge pas."};
// The largest personal word list a checker loads: the machine setting CValeurTailleMaxListeMots (bytes)
// under CCleReglagesOrthographe when set, else CTailleMaxListeMotsCorrecteur.
inline constexpr char CCleReglagesOrthographe[] = "SOFTWARE\\Orvik Tessaline\\Orthographe";
inline constexpr char CValeurTailleMaxListeMots[] = "TailleMaxListeMotsPersonnelle";
inline constexpr uint64_t CTailleMaxListeMotsCorrecteur = uint64_t{16} << 20;
uint64_t TailleMaxListeMotsCorrecteur();
// Tests; 0 gives the setting or the default back.
void DefinirTailleMaxListeMotsCorrecteur(uint64_t AOctets);

// The factory the spell-checking edits use: the maker installed (tests install a fake), else
// Enchant's. Raises as the maker does.
using TFabriqueFabriquesCorrecteurs = std::function<TRef<IFabriqueCorrecteurs>()>;
void DefinirFabriqueCorrecteurs(TFabriqueFabriquesCorrecteurs AFabrique);
TRef<IFabriqueCorrecteurs> CreerFabriqueCorrecteurs();

// The application allows spell checking (false until the graphical application says so).
bool VerificationOrthographeActive();
void ChangerVerificationOrthographeActive(bool AValeur);
// Spell checking proved unavailable in this process (the probe, or a factory that failed).
bool VerificationOrthographeIndisponible();
void ChangerVerificationOrthographeIndisponible(bool AValeur);
// A probe: makes a factory and drops it; a failure marks spell checking unavailable. The console does not
// probe at start-up: its first spell-checking edit marks it the same way when its factory fails.
void SonderVerificationOrthographe();

// The language chosen last in a spell-checking edit, shared by all of them ("" at start).
const String& LangueDictionnaireChoisie();
void ChangerLangueDictionnaireChoisie(StringView ALangue);
