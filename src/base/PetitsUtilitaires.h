// Small utilities that other parts call in one or two places: finding a byte
// pattern, a new GUID as text, describing a code address for error reports,
// digits grouped by thousands, the sheet-count test of a printed mailing, the
// ICU failure test, transfer requests and the contexts handed over when a
// client session is activated or deactivated.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Chaine.h"
#include "ClasseFinalisable.h"

// The offset from 0 of the first place where the pattern's bytes occur in the
// buffer; -1 when they do not (also when the pattern is longer); 0 for an empty pattern.
int64_t ChercherOctets(const void* AMotif, size_t ALongueurMotif, const void* ATampon, size_t ALongueurTampon);

class TKVFactoryGUID : public TClasseNonInstanciable {
 public:
  // A new GUID as "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" (upper case); the
  // system's random source failing raises its operating-system error.
  static String CreateGUID();
};

// 16 upper-case hexadecimal digits.
String AdresseEnHexa(uint64_t AValeur);
// For an address inside a loaded module with a name: the module's file name
// without folder, "+", the offset from the module's base in upper-case
// hexadecimal without leading zeros. Otherwise an empty text, or with ANu set
// AdresseEnHexa of the address.
String AdresseEnChaine(const void* AAdresse, bool ANu);
// AdresseEnChaine of the place the exception being handled was raised from, bare (platform/AdresseException.h).
String AdresseExceptionEnChaine();

// Decimal digits in groups of three from the right, joined by the locale's
// thousands separator; a negative value is "-" and the text of its magnitude
// (the smallest value too: "-9 223 372 036 854 775 808").
String EntierAvecSeparateurMilliers(int64_t AValeur);

// Sheets of a printed mailing: the page count, halved and rounded up when
// two-sided; one sheet more when they exceed 5 or with the extra-sheet flag;
// true when the final count exceeds 5.
bool PliDepasseCinqFeuilles(int32_t ANombrePages, bool ARectoVerso, bool AFeuilleSupplementaire);

// ICU's failure test on a status code (UErrorCode): above 0.
constexpr bool EchecIcu(int32_t AStatut) { return AStatut > 0; }

// Kinds of transfer between two lists.
enum class TypeRequete : uint8_t { SelecVersOrig, SelecVersDest, ToutVersOrig, ToutVersDest };
using enum TypeRequete;
// True for the kinds that move only the selection.
constexpr bool EstRequeteSurSelection(TypeRequete ARequete) {
  return ARequete == SelecVersOrig || ARequete == SelecVersDest;
}

// Reasons given to a server for disconnecting a client (one byte; 3 is not used).
enum class TypeModeDeconnexionApplicatif : uint8_t {
  MDA_Aucun = 0,
  MDA_Silencieux = 1,
  MDA_DeconnexionParAdministrateur = 2,
  MDA_NonUtilise = 3,
  MDA_ArretFonctionServeur = 4,
  MDA_AdresseIpInterditeACeTypeDeClient = 5,
  MDA_AdresseIpBlacklistee = 6,
  MDA_DeconnexionParAdministrateurAvantRedemarrage = 7,
};
using enum TypeModeDeconnexionApplicatif;

// What a server checks when it is asked to go into service; the first flag is always true.
struct TypeContexteActivation {
  bool Activation = true;
  bool VerifierEmplacementBase = false;
  bool VerifierArchiveSauvegarde = false;
  static TypeContexteActivation Create(bool AVerifierEmplacementBase, bool AVerifierArchiveSauvegarde) {
    return {true, AVerifierEmplacementBase, AVerifierArchiveSauvegarde};
  }
};

// Why a client session is deactivated, and whether the server checks its clients first.
struct TypeContexteDesactivation {
  TypeModeDeconnexionApplicatif Motif = MDA_Aucun;
  bool VerifierClients = false;
  static TypeContexteDesactivation Create(TypeModeDeconnexionApplicatif AMotif, bool AVerifierClients) {
    return {AMotif, AVerifierClients};
  }
};
