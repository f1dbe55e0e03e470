// The numeric edit: integers, decimal numbers, durations in hours and minutes
// (hours without limit, minutes 0 to 59) and times of day (00:00 to 23:59).
// Hours and minutes are coded in one number: 1.30 is 1 hour 30 minutes.
//
// While the user types, the edit keeps its text in a canonical form (no
// leading zeros, the minus sign first, one separator, a limited number of
// integer and decimal digits), repairs what it can and says what it refused in
// the base edit's tip. The separator is the locale's decimal separator for
// decimal numbers and its time separator for hours and times
// (FormatSettings()), unless a custom one is set. Up, Down, Page Up, Page Down
// and the wheel step the value (by a hundredth of the increment when the caret
// stands after the separator). An optional unit text shows inside the right
// end of the edit, and the edit can size itself to its widest content.
//
// Bounds: MinValue and MaxValue both 0 mean no bounds; a MaxValue of 0 beside
// another MinValue means no upper bound, in the value read, the stepping, the
// range check and the display alike.
#pragma once

#include <cstdint>
#include <functional>

#include "base/ChaineRessource.h"
#include "base/SetOf.h"
#include "controls/Edition.h"

class TBitmap;

enum class TypeValueType : uint8_t { vtInteger, vtFloat, vtHours, vtTime };
using enum TypeValueType;

inline constexpr TChaineRessource SNumIntegerCharMinus{u"Seuls les chiffres et le signe - sont autorisés"};
inline constexpr TChaineRessource SNumIntegerChar{u"Seuls les chiffres sont autorisés"};
inline constexpr TChaineRessource SNumNumbersAndChars{u"Seuls les chiffres et les caractères \"%s\" sont autorisés"};
inline constexpr TChaineRessource SNumHoursValue{u"Les valeurs saisies ne doivent pas dépasser %d%s%d"};
inline constexpr TChaineRessource SNumBadRangeValue{u"Les valeurs saisies doivent être comprises entre %s et %s"};
inline constexpr TChaineRessource SNumTimePrecision{u"Le nombre de minutes est limité à 59"};
inline constexpr TChaineRessource SNumValuePrecision{u"La partie fractionnaire est limitée à %d chiffres"};

// The numeric edit's input errors (TKVNumericEdit::TInputError).
enum class TypeErreurSaisieNumerique : uint8_t { ieBadChar, ieBadRange, ieDoublePrecision };
ORVIK_BORNES_ENSEMBLE(TypeErreurSaisieNumerique, TypeErreurSaisieNumerique::ieBadChar,
                      TypeErreurSaisieNumerique::ieDoublePrecision)

class TKVNumericEdit : public TKVCustomEdit {
 public:
  using TInputError = TypeErreurSaisieNumerique;
  using enum TypeErreurSaisieNumerique;
  using TInputErrors = TypeSetOf<TInputError>;
  using TInputErrorsProc = std::function<void(TKVNumericEdit* ASender, TInputErrors AErreurs, String& ATexteErreurs)>;

  static constexpr double CValeurLimite = 999999999.0;

  explicit TKVNumericEdit(TComponent* AOwner);
  ~TKVNumericEdit() override;

  double GetMinValue() const { return FMinValue; }
  void SetMinValue(double AValeur);
  double GetMaxValue() const { return FMaxValue; }
  void SetMaxValue(double AValeur);
  double GetValue() const;
  void SetValue(double AValeur);
  // SetValue without OnChange.
  void SetValueSansChange(double AValeur);
  int32_t GetHours() const;
  void SetHours(int32_t AHeures);
  int32_t GetMinutes() const;
  void SetMinutes(int32_t AMinutes);
  char16_t GetCustomSeparator() const { return FCustomSeparator; }
  void SetCustomSeparator(char16_t ASeparateur);
  TypeValueType GetValueType() const { return FValueType; }
  void SetValueType(TypeValueType AType);
  int32_t GetDecimal() const { return FDecimal; }
  void SetDecimal(int32_t ADecimal);
  bool GetShowDigits() const { return FShowDigits; }
  void SetShowDigits(bool AValeur);
  bool GetSupportUpDownKeys() const { return FSupportUpDownKeys; }
  void SetSupportUpDownKeys(bool AValeur) { FSupportUpDownKeys = AValeur; }
  bool GetSupportUpDownWheel() const { return FSupportUpDownWheel; }
  void SetSupportUpDownWheel(bool AValeur) { FSupportUpDownWheel = AValeur; }
  double GetIncrement() const { return FIncrement; }
  void SetIncrement(double AValeur) { FIncrement = AValeur; }
  double GetLargeIncrement() const { return FLargeIncrement; }
  void SetLargeIncrement(double AValeur) { FLargeIncrement = AValeur; }
  const String& GetUnitText() const { return FUnitText; }
  void SetUnitText(StringView ATexte);
  bool GetAutoSize() const { return FAutoSize; }
  void SetAutoSize(bool AValeur);

  // No value (an empty or zero-time text).
  bool EstIndefini() const;
  // The separator in use (0 for none).
  char16_t Separateur() const;
  // The text of a value as the edit shows it.
  String Formater(double AValeur) const;
  // The most integer digits the user may type.
  int32_t NbChiffresEntiers() const { return FNbChiffresEntiers; }
  bool SansBornes() const { return FMinValue == 0 && FMaxValue == 0; }
  bool NegatifsAutorises() const { return SansBornes() || FMinValue < 0; }
  // The step Up and Down apply at the caret.
  double PasCourant() const;
  // A text of the edit as a number (its separator read as a decimal point).
  bool ConvertirTexte(StringView ATexte, double& AValeur) const;
  // The message of a set of errors, before OnInputErrors.
  String TexteErreurs(TInputErrors AErreurs) const;
  void PoliceModifiee() override;

  TInputErrorsProc OnInputErrors;
  TNotifyEvent OnValueUp;
  TNotifyEvent OnValueDown;

 protected:
  void KeyDown(uint16_t& AKey, TShiftState AShift) override;
  void KeyPress(char16_t& AKey) override;
  void Change() override;
  void DoExit() override;
  bool EvenementLigne(QEvent* AEvenement) override;

 private:
  void SetValeurInterne(double AValeur);
  void EcrireTexte(StringView ATexte);
  void TraiterChangement();
  void SignalerErreurs(TInputErrors AErreurs);
  int32_t CalculerNbChiffres() const;
  bool EstSeparateur(char16_t c) const;
  void Incrementer(double AValeur, double APas);
  void AppliquerPas(double AValeur);
  bool Pas(int32_t ANombre);
  void AjusterLargeur();
  void Reafficher();
  double BorneHaute() const { return FMaxValue != 0 ? FMaxValue : CValeurLimite; }

  double FMinValue = 0;
  double FMaxValue = 0;
  double FValeurInterne = 0;
  int32_t FNbChiffresEntiers = 9;
  bool FEnMiseAJour = false;
  char16_t FCustomSeparator = 0;
  TypeValueType FValueType = vtInteger;
  int32_t FDecimal = 2;
  bool FShowDigits = false;
  bool FSupportUpDownKeys = true;
  bool FSupportUpDownWheel = true;
  double FIncrement = 1.0;
  double FLargeIncrement = 10.0;
  String FUnitText;
  bool FAutoSize = false;
  TBitmap* FUnite = nullptr;
};
