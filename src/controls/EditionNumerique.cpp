/*
 * Keeps a number and its text in step both ways, for integers, decimals, hours and times of day. A
 * value set by code goes through SetValeurInterne, which bounds it, stores it in FValeurInterne
 * and writes its text; a typed text passes KeyPress, then Change and TraiterChangement, which
 * correct it and read the value back. EcrireTexte raises FEnMiseAJour so that the edit's own
 * writes are not corrected again. Hours and minutes share one double, the minutes in the first two
 * decimals (14:30 is 14.3), and NaN stands for no value. DoExit applies the bounds that typing
 * only reports.
 */
#include "EditionNumerique.h"

#include <QLineEdit>
#include <QWheelEvent>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include "base/Format.h"
#include "base/FormatSettings.h"
#include "base/SortieDePortee.h"
#include "drawing/CouleursControles.h"
#include "drawing/EnvironnementGraphique.h"
#include "drawing/Graphiques.h"
#include "drawing/MoteurTexte.h"
#include "drawing/OutilsCanevas.h"

namespace {

constexpr double CNaN = std::numeric_limits<double>::quiet_NaN();

// Truncation goes towards zero, so both parts keep the sign: -2.7 gives -2 and -0.7.
double PartieEntiere(double x) { return std::trunc(x); }
double PartieFractionnaire(double x) { return x - std::trunc(x); }
double Puissance10(int32_t n) { return std::pow(10.0, n); }
double Arrondir(double x, int32_t ADecimales) {
  const double p = Puissance10(std::clamp(ADecimales, 0, 15));
  return std::round(x * p) / p;
}
String TexteEntier(double x) { return Format(u"%d", static_cast<long long>(PartieEntiere(x))); }
// The sign is not counted and the fraction is cut first: -100 gives 3, 23.59 gives 2, 0.5 gives 1.
int32_t NombreChiffres(double x) { return static_cast<int32_t>(TexteEntier(std::fabs(x)).size()); }
bool ChiffreNumerique(char16_t c) { return c >= u'0' && c <= u'9'; }

}  // namespace

TKVNumericEdit::TKVNumericEdit(TComponent* AOwner) : TKVCustomEdit(AOwner) {
  auto LUnite = std::make_unique<TBitmap>();
  // The zone takes ownership of the bitmap and FUnite only borrows it, so the pointer is read
  // before the move.
  FUnite = LUnite.get();
  SetZoneGraphique(std::move(LUnite));
  FNbChiffresEntiers = CalculerNbChiffres();
}

TKVNumericEdit::~TKVNumericEdit() { FUnite = nullptr; }

// ---------------------------------------------------------------------------
// Properties

char16_t TKVNumericEdit::Separateur() const {
  // A result of 0 means no separator, the case of an integer without a custom one.
  if (FCustomSeparator != 0) return FCustomSeparator;
  switch (FValueType) {
    case vtFloat:
      return FormatSettings().DecimalSeparator;
    case vtHours:
    case vtTime:
      return FormatSettings().TimeSeparator;
    default:
      return 0;
  }
}

bool TKVNumericEdit::EstSeparateur(char16_t c) const {
  // These three are taken for the separator whatever the locale; outside integers, KeyPress and
  // TraiterChangement then put Separateur() in their place.
  if (c == u',' || c == u'.' || c == u';') return true;
  if (c != 0 && (c == Separateur() || c == FormatSettings().DecimalSeparator)) return true;
  if (FValueType == vtHours || FValueType == vtTime) {
    const char16_t t = FormatSettings().TimeSeparator;
    // A letter used as the time separator matches in either case, 'h' or 'H'. The test stops at
    // 128 because std::tolower is undefined for values beyond an unsigned char.
    return c == t || (c < 128 && t < 128 && std::tolower(c) == std::tolower(t));
  }
  return false;
}

void TKVNumericEdit::SetMinValue(double AValeur) {
  FMinValue = std::max(AValeur, -CValeurLimite);
  Reafficher();
}

void TKVNumericEdit::SetMaxValue(double AValeur) {
  FMaxValue = std::min(AValeur, CValeurLimite);
  Reafficher();
}

void TKVNumericEdit::SetDecimal(int32_t ADecimal) {
  FDecimal = std::clamp(ADecimal, 0, 15);
  Reafficher();
}

void TKVNumericEdit::SetShowDigits(bool AValeur) {
  if (AValeur == FShowDigits) return;
  FShowDigits = AValeur;
  SetValeurInterne(FValeurInterne);
}

void TKVNumericEdit::SetCustomSeparator(char16_t ASeparateur) {
  // These characters already act as separators or digits, so the call is ignored for them; 0
  // passes and removes the custom separator.
  if (ASeparateur == u',' || ASeparateur == u'.' || ASeparateur == u';' || ChiffreNumerique(ASeparateur) ||
      ASeparateur == FormatSettings().DecimalSeparator)
    return;
  FCustomSeparator = ASeparateur;
  SetValeurInterne(FValeurInterne);
}

void TKVNumericEdit::SetValueType(TypeValueType AType) {
  FValueType = AType;
  if (AType == vtFloat) FCustomSeparator = 0;
  if (AType == vtHours || AType == vtTime) {
    FCustomSeparator = FormatSettings().TimeSeparator;
    FShowDigits = true;
    FDecimal = 2;
    // 23.59 stands for 23:59. A maximum of 0 is treated as no maximum, so hours start without one.
    FMaxValue = AType == vtTime ? 23.59 : 0;
  }
  Reafficher();
}

void TKVNumericEdit::Reafficher() {
  // The width is measured from the digit count, so AjusterLargeur has to come after
  // CalculerNbChiffres.
  SetValeurInterne(FValeurInterne);
  FNbChiffresEntiers = CalculerNbChiffres();
  AjusterLargeur();
}

void TKVNumericEdit::SetAutoSize(bool AValeur) {
  FAutoSize = AValeur;
  AjusterLargeur();
}

void TKVNumericEdit::PoliceModifiee() {
  TKVCustomEdit::PoliceModifiee();
  FNbChiffresEntiers = CalculerNbChiffres();
  AjusterLargeur();
}

int32_t TKVNumericEdit::CalculerNbChiffres() const {
  if (SansBornes()) return 9;
  // Bounds of -100 and 50 give 3 digits. The minus sign is not counted: TraiterChangement allows
  // one more character for it.
  int32_t n = FMinValue != 0 ? NombreChiffres(FMinValue) : 0;
  if (FValueType == vtTime) return 2;
  // Without an upper bound, as many digits as without bounds.
  return std::max(n, FMaxValue != 0 ? NombreChiffres(FMaxValue) : 9);
}

double TKVNumericEdit::GetValue() const {
  // The bounds apply on reading too, because TraiterChangement stores what is typed even when it
  // is out of range: with a minimum of 10, a typed 5 is stored as 5 and read as 10.
  if (std::isnan(FValeurInterne)) return FValueType == vtHours || FValueType == vtTime ? 0 : FMinValue;
  if (SansBornes()) return FValeurInterne;
  if (FMinValue > FValeurInterne) return FMinValue;
  if (FValeurInterne > BorneHaute()) return BorneHaute();
  return FValeurInterne;
}

void TKVNumericEdit::SetValue(double AValeur) { SetValeurInterne(AValeur); }

void TKVNumericEdit::SetValueSansChange(double AValeur) {
  // The inherited Change still runs but finds no handler; LRemettre puts the handler back when the
  // scope ends.
  TNotifyEvent LChange = std::move(OnChange);
  OnChange = nullptr;
  auto LRemettre = SurSortie([&] { OnChange = std::move(LChange); });
  SetValeurInterne(AValeur);
}

bool TKVNumericEdit::EstIndefini() const { return std::isnan(FValeurInterne); }

int32_t TKVNumericEdit::GetHours() const {
  if ((FValueType != vtHours && FValueType != vtTime) || std::isnan(FValeurInterne)) return 0;
  return static_cast<int32_t>(PartieEntiere(FValeurInterne));
}

int32_t TKVNumericEdit::GetMinutes() const {
  if ((FValueType != vtHours && FValueType != vtTime) || std::isnan(FValeurInterne)) return 0;
  // Rounded rather than truncated: 0.29 * 100 comes out as 28.999999999999996, which would lose a
  // minute.
  return static_cast<int32_t>(std::lround(PartieFractionnaire(FValeurInterne) * 100));
}

void TKVNumericEdit::SetHours(int32_t AHeures) {
  if (FValueType != vtHours && FValueType != vtTime) return;
  // GetValue gives a number even when nothing is defined, where the stored NaN would spread to the
  // sum. Setting 9 hours on 14:30 gives 9:30.
  SetValeurInterne(AHeures + PartieFractionnaire(GetValue()));
}

void TKVNumericEdit::SetMinutes(int32_t AMinutes) {
  if (FValueType != vtHours && FValueType != vtTime) return;
  // Minutes need both decimals: 5 minutes are 0.05, which a single decimal could not show.
  FDecimal = 2;
  SetValeurInterne(PartieEntiere(GetValue()) + std::clamp(AMinutes, 0, 59) / 100.0);
}

// ---------------------------------------------------------------------------
// Text

String TKVNumericEdit::Formater(double x) const {
  if (FValueType == vtInteger || std::isnan(x)) return std::isnan(x) ? String() : TexteEntier(x);
  const char16_t s = Separateur();
  String r;
  if (FShowDigits || PartieFractionnaire(x) != 0) {
    // The inner Format builds the pattern: with FDecimal at 2 it gives "%.2f", which then formats
    // x.
    r = Format(Format(u"%%.%df", FDecimal), {x});
    const char16_t d = FormatSettings().DecimalSeparator;
    for (char16_t& c : r)
      if (c == d) c = s;
    if (!FShowDigits) {
      while (!r.empty() && r.back() == u'0') r.pop_back();
      // A value that rounds to a whole number shows no separator.
      if (!r.empty() && r.back() == s) r.pop_back();
    }
  } else {
    r = TexteEntier(x);
  }
  // The time form ignores x and reads FValeurInterne through GetHours and GetMinutes, so the value
  // must be stored before Formater is called.
  if (FValueType == vtTime) r = Format(u"%.2d%s%.2d", GetHours(), String(1, s), GetMinutes());
  return r;
}

bool TKVNumericEdit::ConvertirTexte(StringView T, double& AValeur) const {
  // The text is rebuilt with '.' because std::from_chars ignores the locale: "12,5" becomes
  // "12.5". At most one separator is taken, and a minus only in front; on false AValeur is left
  // untouched.
  std::string a;
  bool LChiffre = false;
  bool LSeparateur = false;
  for (size_t i = 0; i < T.size(); ++i) {
    const char16_t c = T[i];
    if (ChiffreNumerique(c)) {
      a += static_cast<char>(c);
      LChiffre = true;
    } else if (c == u'-' && i == 0) {
      a += '-';
    } else if (!LSeparateur && (c == Separateur() || c == FormatSettings().DecimalSeparator || c == u'.')) {
      a += '.';
      LSeparateur = true;
    } else {
      return false;
    }
  }
  if (!LChiffre) return false;
  double v = 0;
  const auto r = std::from_chars(a.data(), a.data() + a.size(), v);
  if (r.ec != std::errc() || r.ptr != a.data() + a.size()) return false;
  AValeur = v;
  return true;
}

void TKVNumericEdit::EcrireTexte(StringView ATexte) {
  // While the flag is up, Change skips TraiterChangement but still runs its inherited part, so a
  // write from code is notified as well.
  FEnMiseAJour = true;
  auto LFin = SurSortie([this] { FEnMiseAJour = false; });
  SetText(ATexte);
}

void TKVNumericEdit::SetValeurInterne(double x) {
  const String s(Separateur() != 0 ? 1 : 0, Separateur());
  // No value shows as "00:00" for a time, as zeros for hours and as an empty text for numbers.
  if (std::isnan(x)) {
    String t;
    if (FValueType == vtTime)
      t = u"00" + s + u"00";
    else if (FValueType == vtHours)
      t = FShowDigits ? u"0" + s + u"00" : u"0" + s + u"0";
    FValeurInterne = CNaN;
    EcrireTexte(t);
    AfficherInfo(u"");
    return;
  }
  if (FValueType == vtHours || FValueType == vtTime) {
    const int32_t n = std::min(FDecimal, 2);
    // With two decimals, 14.75 gives 75, which is over 59: x becomes 14.59 and ieBadRange is
    // reported.
    if (std::lround(PartieFractionnaire(x) * Puissance10(n)) > 59) {
      x = PartieEntiere(x) + 0.59;
      SignalerErreurs({ieBadRange});
    }
    // Only the hour is brought down and the minutes stay: with a maximum of 23.59, 25.30 becomes
    // 23.30, while 23.45 passes because 23 is below 23.59.
    if (FMaxValue != 0 && PartieEntiere(x) >= FMaxValue) x = PartieEntiere(FMaxValue) + PartieFractionnaire(x);
  } else if (SansBornes()) {
    x = std::clamp(x, -CValeurLimite, CValeurLimite);
  } else {
    // A minimum of 0 holds as well, turning negatives into 0. The upper bound comes last, so it
    // wins if the two cross.
    if (FMinValue != 0 && x < FMinValue) x = FMinValue;
    if (x < 0 && FMinValue == 0) x = 0;
    x = std::min(x, BorneHaute());
  }
  FValeurInterne = x;
  EcrireTexte(Formater(x));
}

String TKVNumericEdit::TexteErreurs(TInputErrors E) const {
  const bool LHeures = FValueType == vtHours || FValueType == vtTime;
  String r;
  if (E.Contains(ieBadChar)) {
    if (FValueType == vtInteger) {
      r += ChargerRessource(NegatifsAutorises() ? SNumIntegerCharMinus : SNumIntegerChar);
    } else {
      // Each separator is listed once: when ':' is both the current and the locale's separator,
      // the loop adds it a single time.
      String LListe = NegatifsAutorises() ? u", ; . -" : u", ; . ";
      if (LHeures)
        for (const char16_t c : {Separateur(), FormatSettings().TimeSeparator, u':'})
          if (c != 0 && LListe.find(c) == String::npos) LListe += String(u" ") + c;
      r += Format(ChargerRessource(SNumNumbersAndChars), {LListe});
    }
    r += u"\r\n";
  }
  if (E.Contains(ieBadRange)) {
    if (FValueType == vtTime)
      r += Format(ChargerRessource(SNumHoursValue), {23, String(1, Separateur()), 59});
    else if (!SansBornes())
      r += Format(ChargerRessource(SNumBadRangeValue), {Formater(FMinValue), Formater(BorneHaute())});
    r += u"\r\n";
  }
  if (E.Contains(ieDoublePrecision)) {
    r += LHeures ? ChargerRessource(SNumTimePrecision) : Format(ChargerRessource(SNumValuePrecision), {FDecimal});
    r += u"\r\n";
  }
  return r;
}

void TKVNumericEdit::SignalerErreurs(TInputErrors E) {
  // An empty set removes the message of an earlier error, which is how a corrected entry clears
  // the tip.
  if (E.IsEmpty()) {
    AfficherInfo(u"");
    return;
  }
  String LTexte = TexteErreurs(E);
  if (OnInputErrors) OnInputErrors(this, E, LTexte);
  AfficherInfo(Trim(LTexte));
}

// The canonical form of the text the user changed (ours are skipped).
void TKVNumericEdit::TraiterChangement() {
  // The corrections work on the copy T, with P as its caret and E as the errors found; the
  // corrected text is written back at the end.
  String T = GetText();
  auto P = static_cast<int32_t>(GetSelStart());
  TInputErrors E;
  bool LUnSelectionne = false;
  if (T.empty()) {
    // The text is left empty so that the user can go on typing; DoExit brings back the zeros of
    // hours and times.
    FValeurInterne = CNaN;
    SignalerErreurs(E);
    return;
  }
  const bool LHeures = FValueType == vtHours || FValueType == vtTime;
  // P counts the characters left of the caret, so it moves only when the one removed was among
  // them.
  auto Retirer = [&](size_t i) {
    T.erase(i, 1);
    if (P > static_cast<int32_t>(i)) --P;
  };
  // Leading zeros.
  if (FValueType != vtTime) {
    size_t n = 0;
    while (n < T.size() && T[n] == u'0') ++n;
    // "007" with the caret at 3 becomes "7" with the caret at 1. "0,5" loses its zero here and
    // regains it below, where a leading separator gets one.
    if (n > 0) {
      T.erase(0, n);
      if (T.empty()) {
        T = u"0";
        P = 1;
      } else {
        P = std::max(0, P - static_cast<int32_t>(n));
      }
    }
  }
  // Minus signs out of place.
  for (size_t i = T.size(); i-- > 0;)
    if (T[i] == u'-' && (i != 0 || !NegatifsAutorises() || T.size() == 1)) {
      // Going from the end keeps the indexes still to visit valid after a removal. A lone minus is
      // removed too.
      Retirer(i);
      E.Include(ieBadRange);
    }
  const int32_t N = FNbChiffresEntiers;
  if (FValueType == vtInteger) {
    for (size_t i = T.size(); i-- > 0;)
      if (!ChiffreNumerique(T[i]) && T[i] != u'-') {
        Retirer(i);
        E.Include(ieBadChar);
      }
    if (N > 0) {
      const bool LNegatif = !T.empty() && T[0] == u'-';
      // The sign comes on top of the digits: with N at 3, "12345" is cut to "123" and "-12345" to
      // "-123".
      const auto LMax = static_cast<size_t>(LNegatif ? N + 1 : N);
      if (T.size() > LMax) {
        T.resize(LMax);
        E.Include(ieBadRange);
      }
    }
  } else {
    const char16_t s = Separateur();
    bool LGarde = false;
    for (size_t i = T.size(); i-- > 0;) {
      if (EstSeparateur(T[i])) {
        // The scan starts at the end, so the last separator is the one kept: with ',' as
        // separator, "1.2.3" becomes "12,3".
        if (!LGarde) {
          T[i] = s;
          LGarde = true;
        } else {
          Retirer(i);
        }
      } else if (!ChiffreNumerique(T[i]) && T[i] != u'-') {
        Retirer(i);
        E.Include(ieBadChar);
      }
    }
    // S: the position of the separator counted from 1 (0: none).
    auto S = static_cast<int32_t>(LGarde ? T.find(s) + 1 : 0);
    auto L = [&] { return static_cast<int32_t>(T.size()); };
    if (S == 1) {
      T = u"0" + T;
      S = 2;
      P = 2;
    }
    if (S > 0 && S == L()) {
      // "12," becomes "12,0" with the caret before the added 0, which ends up selected so that the
      // next digit replaces it.
      T += u"0";
      S = L() - 1;
      P = L() - 1;
      LUnSelectionne = true;
    }
    if (S > 0) {
      const int32_t LApres = L() - S;
      // Minutes over 59 are reported but left in the text: "14:75" stays until DoExit, where
      // SetValeurInterne makes it 14:59.
      if (LHeures && LApres >= 2) {
        if (LApres > 2) T.resize(static_cast<size_t>(S + 2));
        const String m = T.substr(static_cast<size_t>(S), 2);
        if (!ChiffreNumerique(m[0]) || !ChiffreNumerique(m[1]) || (m[0] - u'0') * 10 + (m[1] - u'0') > 59)
          E.Include(ieDoublePrecision);
      } else if (LApres > FDecimal) {
        T.resize(static_cast<size_t>(S + FDecimal));
        P = L();
        E.Include(ieDoublePrecision);
      }
      if (N > 0) {
        // The minus is included in this count, hence N + 1 below: with N at 3, "-1234,5" becomes
        // "-123,5".
        const int32_t LEntiers = S - 1;
        if (T[0] == u'-') {
          if (LEntiers > N + 1) {
            T.erase(static_cast<size_t>(N + 1), static_cast<size_t>(LEntiers - (N + 1)));
            S = N + 2;
            P = std::min(P, S - 1);
            E.Include(ieBadRange);
          }
        } else if (LEntiers > N) {
          // With N at 3, typing 9 after the 3 of "123,45" gives "1239,45" and P at 4. The 9 then
          // replaces the 4, for "123,95" with the caret after the 9.
          if (P == N + 1) {
            // A digit typed right after the last integer digit goes to the first decimal place.
            const char16_t LDeplace = T[static_cast<size_t>(N)];
            String LDecimales = T.substr(static_cast<size_t>(S));
            if (LDecimales.empty())
              LDecimales = String(1, LDeplace);
            else
              LDecimales[0] = LDeplace;
            T = T.substr(0, static_cast<size_t>(N)) + String(1, s) + LDecimales;
            S = N + 1;
            P = N + 2;
          } else {
            T.erase(static_cast<size_t>(N), static_cast<size_t>(LEntiers - N));
            P = std::min(P, N);
            // Surplus hour digits are cut without a message.
            if (!LHeures) {
              S = N + 1;
              E.Include(ieBadRange);
            }
          }
        }
      }
    } else if (N > 0 && !T.empty()) {
      if (T[0] == u'-') {
        if (L() > N + 1) {
          T.resize(static_cast<size_t>(N + 1));
          E.Include(ieBadRange);
        }
      } else if (L() > N) {
        // The first digit too many opens the decimals: with N at 3, "1234" becomes "123,4".
        // Anything after that digit is dropped.
        T = T.substr(0, static_cast<size_t>(N)) + String(1, s) + T[static_cast<size_t>(N)];
        P = L();
      }
    }
  }
  double v = 0;
  // A value out of range is only reported at this point: with a minimum of 10, the 1 of a 15 being
  // typed has to be let through.
  if (!E.Contains(ieBadRange) && !SansBornes() && ConvertirTexte(T, v) && (v < FMinValue || v > BorneHaute()))
    E.Include(ieBadRange);
  SignalerErreurs(E);
  // The value is stored directly, since SetValeurInterne would bound it and reformat the text
  // under the user's caret.
  if (ConvertirTexte(T, v))
    FValeurInterne = v;
  else
    SetValeurInterne(CNaN);
  // An unchanged text is not written again, so the caret and the selection stay where the user has
  // them.
  if (T != GetText()) {
    EcrireTexte(T);
    P = std::clamp(P, 0, static_cast<int32_t>(T.size()));
    SetSelStart(P);
    SetSelLength(LUnSelectionne && P < static_cast<int32_t>(T.size()) ? 1 : 0);
  }
}

void TKVNumericEdit::Change() {
  // The correction comes first, so that whatever the inherited Change notifies finds the corrected
  // text and value.
  if (!FEnMiseAJour) TraiterChangement();
  TKVCustomEdit::Change();
}

// ---------------------------------------------------------------------------
// Keys

void TKVNumericEdit::KeyPress(char16_t& c) {
  TKVCustomEdit::KeyPress(c);
  // Digits and the control characters (Enter, Escape, Tab, the clipboard's and undo's) pass; a read-only edit
  // keeps its text.
  if (c == 0 || ChiffreNumerique(c) || (c < 32 && c != 8) || GetReadOnly()) return;
  const String T = GetText();
  if (c == 8) {
    if (T.empty()) return;
    // Backspace is tried on a copy: if it would leave a separator at the end, that goes too, since
    // TraiterChangement would add a 0 after it. Deleting the 5 of "12,5" thus gives "12".
    String LCopie = T;
    const auto i = static_cast<size_t>(std::max(GetSelStart(), 1) - 1);
    if (i < LCopie.size()) LCopie.erase(i, 1);
    if (!LCopie.empty() && EstSeparateur(LCopie.back())) {
      LCopie.pop_back();
      SetText(LCopie);
      SetSelStart(static_cast<int32_t>(GetText().size()));
      c = 0;
    }
    return;
  }
  // The minus key toggles the sign wherever the caret is: "5" becomes "-5", then "5" again. The
  // text is set here, so the key itself is swallowed by the 0.
  if (c == u'-') {
    c = 0;
    if (!NegatifsAutorises()) {
      SignalerErreurs({ieBadRange});
      return;
    }
    const int32_t p = GetSelStart();
    String LNouveau;
    if (!T.empty() && T[0] == u'-')
      LNouveau = T.substr(1);
    else if (T.find(u'-') != String::npos)
      return;
    else
      LNouveau = u"-" + T;
    SetText(LNouveau);
    SetSelStart(std::min(p + 1, static_cast<int32_t>(GetText().size())));
    return;
  }
  if (EstSeparateur(c)) {
    if (FValueType == vtInteger) {
      SignalerErreurs({ieBadChar});
      c = 0;
      return;
    }
    // A second separator is never inserted: in "12,0", typing one just moves the caret to 3, after
    // the existing one.
    const size_t LDernier = T.rfind(Separateur());
    if (LDernier != String::npos) {
      SetSelStart(static_cast<int32_t>(LDernier + 1));
      c = 0;
    } else {
      c = Separateur();
    }
    return;
  }
  SignalerErreurs({ieBadChar});
  c = 0;
}

void TKVNumericEdit::KeyDown(uint16_t& AKey, TShiftState AShift) {
  const bool LHeures = FValueType == vtHours || FValueType == vtTime;
  const auto LLongueur = static_cast<int32_t>(GetText().size());
  if (LHeures && AShift.IsEmpty() && (AKey == VK_END || AKey == VK_HOME)) {
    if (LLongueur > 0) {
      // The first or last character is selected so that a typed digit replaces it instead of
      // lengthening the text.
      SetSelStart(AKey == VK_END ? LLongueur - 1 : 0);
      SetSelLength(1);
    }
    AKey = 0;
    return;
  }
  if (!GetReadOnly() && (AKey == VK_LEFT || AKey == VK_RIGHT) && !AShift.Contains(TShiftStateItem::ssShift)) {
    // One character stays selected after the caret, so that the next one typed replaces it.
    int32_t p = GetSelStart();
    // From a longer selection, the right arrow counts from the selection's end.
    if (GetSelLength() > 1 && AKey == VK_RIGHT) p += GetSelLength();
    p = std::clamp(p + (AKey == VK_LEFT ? -1 : 1), 0, LLongueur);
    SetSelStart(p);
    SetSelLength(p < LLongueur ? 1 : 0);
    AKey = 0;
    return;
  }
  if (!GetReadOnly() && FSupportUpDownKeys &&
      (AKey == VK_UP || AKey == VK_DOWN || AKey == VK_PRIOR || AKey == VK_NEXT)) {
    // The sign gives the direction: the arrows make one step, the page keys ten.
    Pas(AKey == VK_UP ? 1 : AKey == VK_DOWN ? -1 : AKey == VK_PRIOR ? 10 : -10);
    AKey = 0;
    return;
  }
  TKVCustomEdit::KeyDown(AKey, AShift);
}

// ---------------------------------------------------------------------------
// Stepping

double TKVNumericEdit::PasCourant() const {
  const char16_t s = Separateur();
  const String T = GetText();
  // With the caret past the separator, a step is FIncrement units of the last decimal: at 2
  // decimals and an increment of 1 that is 0.01, one minute for a time. Elsewhere it is FIncrement
  // itself.
  const size_t i = s != 0 ? T.find(s) : String::npos;
  if (i != String::npos && GetSelStart() > static_cast<int32_t>(i))
    return Arrondir(Puissance10(-FDecimal), FDecimal) * FIncrement;
  return FIncrement;
}

bool TKVNumericEdit::Pas(int32_t ANombre) {
  double v = 0;
  // A step starts from the displayed text, so an empty edit does not move.
  if (!ConvertirTexte(GetText(), v)) return false;
  const double d = PasCourant() * std::abs(ANombre);
  if (ANombre > 0)
    Incrementer(v, d);
  else
    AppliquerPas(v - d);
  return true;
}

void TKVNumericEdit::Incrementer(double v, double d) {
  if (d < 1) {
    const double f = PartieFractionnaire(std::isnan(FValeurInterne) ? v : FValeurInterne);
    // 14:59 plus 0.01 gives 60, over 59, so the step goes to the next full hour, 15:00, instead of
    // 14.60.
    if ((FValueType == vtHours || FValueType == vtTime) && std::lround((d + f) * 100) > 59) {
      AppliquerPas(PartieEntiere(v) + 1);
      return;
    }
    // The same carry for decimals: 1.99 plus 0.01 brings the fraction to 1, and the result is 2.
    if (FValueType == vtFloat && Arrondir(d + f, FDecimal) >= 1) {
      AppliquerPas(PartieEntiere(v) + 1);
      return;
    }
  }
  AppliquerPas(v + d);
}

void TKVNumericEdit::AppliquerPas(double x) {
  // Rounding removes the binary residue of the addition, such as 0.1 + 0.2 giving
  // 0.30000000000000004.
  if (FValueType != vtInteger) x = Arrondir(x, FDecimal);
  // std::clamp requires a lower bound no greater than the upper one, hence the std::max with
  // FMinValue.
  if (SansBornes())
    x = std::clamp(x, -CValeurLimite, CValeurLimite);
  else
    x = std::clamp(x, FMinValue, std::max(FMinValue, BorneHaute()));
  const double LAvant = GetValue();
  // The events come before the new value is stored, so a handler calling GetValue still reads the
  // old one. Neither is raised when a bound holds the value in place.
  if (x > LAvant) {
    if (OnValueUp) OnValueUp(this);
  } else if (x < LAvant) {
    if (OnValueDown) OnValueDown(this);
  }
  // The caret is put back after the text is written, so that PasCourant finds it in the same part
  // of the number at the next step.
  const int32_t p = GetSelStart();
  SetValeurInterne(x);
  SetSelStart(std::min(p, static_cast<int32_t>(GetText().size())));
}

bool TKVNumericEdit::EvenementLigne(QEvent* E) {
  if (E->type() == QEvent::Wheel && GetEnabled() && FSupportUpDownWheel) {
    auto* W = static_cast<QWheelEvent*>(E);
    double v = 0;
    if (ConvertirTexte(GetText(), v)) {
      // One wheel event makes one step, however large its delta.
      Pas(W->angleDelta().y() > 0 ? 1 : -1);
      E->accept();
      return true;
    }
  }
  return TKVCustomEdit::EvenementLigne(E);
}

void TKVNumericEdit::DoExit() {
  // An emptied hour or time gets its zeros back here; an emptied number stays empty.
  if (std::isnan(FValeurInterne)) {
    if (FValueType == vtHours || FValueType == vtTime) SetValeurInterne(CNaN);
  } else {
    // The text is read once more and goes through SetValeurInterne, which bounds and reformats it
    // before the inherited exit runs.
    double v = 0;
    if (ConvertirTexte(GetText(), v))
      SetValeurInterne(v);
    else
      SetValeurInterne(FMinValue);
  }
  TKVCustomEdit::DoExit();
}

// ---------------------------------------------------------------------------
// Unit and width

void TKVNumericEdit::SetUnitText(StringView ATexte) {
  FUnitText = ATexte;
  if (FUnite == nullptr) return;
  if (FUnitText.empty()) {
    FUnite->SetSize(0, 0);
  } else {
    TFont LPolice;
    // The text's own colour (bold italic tells it from the value): the disabled colour is too faint on a
    // dark background.
    InitialiserPolice(&LPolice, {fsBold, fsItalic}, Font().GetSize(), CouleurTexteSelonEtat(true));
    // The bitmap takes the size of the measured text, so measuring has to precede drawing.
    const TSize t = TaillePoliceADpi(&LPolice, FUnitText, PPILogique());
    FUnite->SetSize(t.cx, t.cy);
    TCanvas& C = FUnite->Canvas();
    C.Font().Assign(LPolice);
    // On the edit's own background, which the zone takes around it (the unit is no button).
    C.Brush().SetColor(GetColor());
    C.FillRect(TRect(0, 0, t.cx, t.cy));
    C.SetBkMode(TRANSPARENT);
    TRect R(0, 0, t.cx, t.cy);
    C.DrawText(FUnitText, R, DT_SINGLELINE | DT_NOPREFIX);
  }
  SetAlignment(taRightJustify);
  ZoneGraphiqueModifiee();
  // The unit counts in the width, so this follows the change of FUnitText.
  AjusterLargeur();
}

void TKVNumericEdit::AjusterLargeur() {
  if (!FAutoSize) return;
  // The width is that of a model text filled with 9s: with N at 3 and FDecimal at 2, "999,99",
  // plus the unit if there is one.
  const int32_t N = FNbChiffresEntiers;
  const String s(Separateur() != 0 ? 1 : 0, Separateur());
  String LModele;
  switch (FValueType) {
    case vtInteger:
      LModele = String(static_cast<size_t>(N), u'9');
      break;
    case vtFloat:
      LModele = String(static_cast<size_t>(N), u'9') + s + String(static_cast<size_t>(FDecimal), u'9');
      break;
    case vtHours:
      LModele = String(static_cast<size_t>(N), u'9') + s + u"59";
      break;
    case vtTime:
      LModele = u"23" + s + u"59";
      break;
  }
  if (LModele.empty()) LModele = u"999";
  const String LTexte = FUnitText.empty() ? Format(u" %s ", LModele) : Format(u" %s  %s ", LModele, FUnitText);
  const int32_t w = TaillePoliceADpi(&Font(), LTexte, PPILogique()).cx + 2 * Retrait();
  SetBounds(GetLeft(), GetTop(), w, HauteurEditionDPI(this));
}
