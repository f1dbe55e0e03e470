// The password rules a server gives (a minimum length and the kinds of
// characters required), the check of a typed password against them, and the
// HTML table that lists the rules, ticking each rule met and crossing each
// rule missed (the rules viewer of the first super-administrator's dialog
// shows it).
//
//   TypesPwdChar LManquants;
//   bool LCourt, LRepetitions, LChaines;
//   if (!TUtilitaireMotDePasse::VerifContrainte(8, LOptions, LMotDePasse, {}, false, false, LManquants, LCourt,
//                                               LRepetitions, LChaines)) ...
//
// The texts of the table are our own resource strings, escaped as HTML all
// the same (a translation is outside text).
#pragma once

#include <cstdint>
#include <map>

#include "base/Codage.h"
#include "users/Authentification.gen.h"

// The lines of the rules table, in display order.
enum class TLigneAAfficher : uint8_t { Taille, Chiffre, Lettre, Special, MajMin, Login, NouveauMDP };
// The lines shown, each with whether its rule is met; a line absent is not shown.
using TLignesAAfficher = std::map<TLigneAAfficher, bool>;

struct TypeParametresSaisieMotsDePasse {
  int32_t TailleMin = 0;
  TypeOptionsGenerationMotDePasse CaracteresObligatoires;
};

class TUtilitaireMotDePasse : public TClasseNonInstanciable {
 public:
  // The character kinds the options require.
  static TypesPwdChar TypesObligatoires(TypeOptionsGenerationMotDePasse AOptions);
  // The check (no repetition rule, so AErrRepetitions is always false): true when the password is
  // long enough, has every required kind, equals none of the forbidden strings (compared lower-cased
  // in the user's language) and, when AInterdireMDPIdentique, is not the current password.
  static bool VerifContrainte(int32_t ATailleMinMotDePasse, TypeOptionsGenerationMotDePasse AOptions,
                              StringView AMotDePasse, const TStringDynArray& AChainesInterdites,
                              bool AInterdireMDPIdentique, bool AMotDePasseIdentique, TypesPwdChar& AErrTypesManquants,
                              bool& AErrTropCourt, bool& AErrRepetitions, bool& AErrChaines);
  // The lines before any check, none met: the length when the minimum is above 0, one line per
  // required kind, the forbidden strings' and the current password's lines when asked.
  static TLignesAAfficher LignesSansCoches(int32_t ATailleMinMotDePasse, TypeOptionsGenerationMotDePasse AOptions,
                                           bool AChaineInterditesPresente, bool AInterdireMDPIdentique);
  // The check, and the lines it met or missed (ALignes); its result.
  static bool VerifierLignes(int32_t ATailleMinMotDePasse, TypeOptionsGenerationMotDePasse AOptions,
                             StringView AMotDePasse, const TStringDynArray& AChainesInterdites,
                             bool AInterdireMDPIdentique, bool AMotDePasseIdentique, TLignesAAfficher& ALignes);
  // The HTML of the rules table: an introduction, then one row per line shown, with a green tick or
  // a red cross when ACoches, else an empty cell of the ticks' width.
  static String HtmlContraintes(int32_t ATailleMinMotDePasse, const TLignesAAfficher& ALignes, bool ACoches);
};
