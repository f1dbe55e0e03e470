/*
 * Keeps three things in step: the masked text, the date in FDate and the rules in FRegles that say
 * which days may be chosen. Typed text arrives in Change, which parses it, checks it, consults
 * OnDateChanging and writes the accepted date back through SetDate; refused text leaves FDate
 * alone and yields a message. FMiseAJour marks the writes made during that work, so that the
 * Change they cause stops early. The drop-down calendar is built anew at each opening, receives
 * the same rules, and hands its date back through CloseUp.
 */
#include "EditionDateCalendrier.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QPointer>
#include <QScreen>
#include <QTimer>

#include "base/DateFormat.h"
#include "base/DatesCiviles.h"
#include "base/Format.h"
#include "base/FormatSettings.h"
#include "base/LectureEntier.h"
#include "base/SortieDePortee.h"
#include "controls/RoutinesFiches.h"
#include "drawing/UtilitairesControles.h"
#include "drawing/ZoneDessin.h"

namespace {

constexpr char16_t CGlypheCalendrier[] = u"\uF073";

}  // namespace

TKVEditDateCalendar::TKVEditDateCalendar(TComponent* AOwner) : TKVCustomMaskEdit(AOwner) {
  String LMasque;
  DateSaisieSelonFormatCourt(FFormatAffichage, LMasque, FMasqueVide);
  FRegles.DateMin = EncoderDate(1900, 12, 31);
  FRegles.DateMax = EncoderDate(2100, 12, 31);
  SetZoneTexte(CGlypheCalendrier, clNone);
  // The bounds are set before the mask and the first date because both can run Change, which
  // checks against them.
  SetEditMask(LMasque);
  OnValiderSaisie = [this](TComponent*, bool& ATraite) { ValiderMasque(ATraite); };
  SetDate(Aujourdhui());
}

// With the flag cleared, a CloseUp arriving while the calendar is being freed returns at its first
// test.
TKVEditDateCalendar::~TKVEditDateCalendar() {
  // The drop-down calls back into the edit while it goes: free it while the edit is whole.
  FDropDownAffiche = false;
  LibererComposantsPossedes();
}

HRESULT TKVEditDateCalendar::QueryInterface(const TGUID& AIID, void** AObjet) {
  if (AIID == IGestionCalendrier::IID || AIID == IInterface::IID) {
    *AObjet = static_cast<IGestionCalendrier*>(this);
    return S_OK;
  }
  *AObjet = nullptr;
  return E_NOINTERFACE;
}

// Answers for its own interface first and leaves other identifiers to the base class.
bool TKVEditDateCalendar::ChercherInterface(const TGUID& AIID, void** AObjet) {
  if (AIID == IGestionCalendrier::IID) return QueryInterface(AIID, AObjet) == S_OK;
  return TKVCustomMaskEdit::ChercherInterface(AIID, AObjet);
}

void TKVEditDateCalendar::InterdireDates(const std::vector<TDateTime>& ADates) {
  for (TDateTime d : ADates) FRegles.InterdireDate(d);
}

void TKVEditDateCalendar::InterdireJour(TbsDaysOfWeek AJour) {
  if (TbsDaysOfWeeks::EstMembreValide(static_cast<int>(AJour))) FRegles.JoursInterdits.Include(AJour);
}

// ---------------------------------------------------------------------------
// Allowed days

bool TKVEditDateCalendar::JourAutorise(TDateTime ADate) const {
  const TypeDateCivile d = DecoderDate(ADate);
  return DateValide(d.Annee, d.Mois, d.Jour) && !FRegles.JourDesactive(ADate);
}

// The tests run in a fixed order and the first failure gives the reason: bounds, day of the week,
// single date. A bound of 0 means no bound, and the casts drop the time of day, so both end days
// are allowed. Out of bounds yields the nearer bound: with the initial minimum, 1 January 1900
// becomes 31 December 1900. A forbidden day yields the present FDate instead.
TDateTime TKVEditDateCalendar::Correction(TDateTime ADate, TypeRaisonRefusDate& ARaison) const {
  const auto LJour = static_cast<int64_t>(ADate);
  ARaison = rrAucune;
  if (FRegles.DateMin != 0 && LJour < static_cast<int64_t>(FRegles.DateMin)) {
    ARaison = rrBornes;
    return FRegles.DateMin;
  }
  if (FRegles.DateMax != 0 && LJour > static_cast<int64_t>(FRegles.DateMax)) {
    ARaison = rrBornes;
    return FRegles.DateMax;
  }
  if (FRegles.JoursInterdits.Contains(static_cast<TbsDaysOfWeek>(DecoderDate(ADate).JourSemaine))) {
    ARaison = rrJour;
    return FDate;
  }
  if (FRegles.DatesInterdites.contains(LJour)) {
    ARaison = rrDate;
    return FDate;
  }
  return ADate;
}

// ---------------------------------------------------------------------------
// Date and text

void TKVEditDateCalendar::EcrireTexte(StringView ATexte) {
  // Compares with the displayed text, so writing the same date again causes no Change and no
  // events.
  if (GetEditText() != ATexte) SetText(ATexte);
}

void TKVEditDateCalendar::SetDate(TDateTime ADate) {
  if (ADate == 0) {
    Vider();
    return;
  }
  TypeRaisonRefusDate LRaison;
  if (!JourAutorise(ADate)) ADate = Correction(ADate, LRaison);
  FDate = ADate;
  // Outside an update this write runs Change, and the date events are raised there; SetDate itself
  // raises none. Called from Change, it finds FMiseAJour set and the nested Change stops.
  EcrireTexte(FormaterDate(FFormatAffichage, ADate));
}

// The flag stays set until the method ends, so neither the text written here nor text written by
// an OnDateChange handler is parsed again. OnDateChanging receives 0 and may put a date in its
// place, which is then shown and stored.
void TKVEditDateCalendar::Vider() {
  FMiseAJour = true;
  const auto LFin = SurSortie([&] { FMiseAJour = false; });
  TDateTime LNouvelle = 0;
  if (OnDateChanging) OnDateChanging(this, FDate, LNouvelle);
  if (LNouvelle == 0)
    SetText(u"");
  else
    EcrireTexte(FormaterDate(FFormatAffichage, LNouvelle));
  FDate = LNouvelle;
  if (OnDateChange) OnDateChange(this);
}

bool TKVEditDateCalendar::TexteVide(StringView ATexte) const {
  if (ATexte.empty() || ATexte == FMasqueVide) return true;
  // The mask applied to an empty text: separators and blanks only.
  const char16_t s = FormatSettings().DateSeparator;
  // Zeros count as blanks: with "/" as separator, "00/00/0000" is empty while "10/00/0000" is not.
  for (char16_t c : ATexte)
    if (c != s && c != u' ' && c != u'0') return false;
  return true;
}

void TKVEditDateCalendar::Change() {
  TKVCustomMaskEdit::Change();
  if (FMiseAJour) return;
  const String LTexte = GetEditText();
  TDateTime LLue = 0;
  const bool LLisible = EssayerLireDate(LTexte, LLue);
  if (LLisible && JourAutorise(LLue)) {
    AfficherInfo(u"");
    // The year is complete when the four characters at the format's year read as 1900 or more.
    const size_t LPosAnnee = FFormatAffichage.find(u'y');
    // For a format such as dd/mm/yyyy the year starts at 6, so the text needs at least 10
    // characters. A year that still reads as 202 returns here, with FDate unchanged and no event
    // raised.
    int64_t LAnnee = 0;
    if (LPosAnnee == String::npos || LPosAnnee + 4 > LTexte.size() ||
        !TryTexteEnEntier64(StringView(LTexte).substr(LPosAnnee, 4), LAnnee) || LAnnee < 1900)
      return;
    TDateTime LNouvelle = LLue;
    // The handler may put another date in LNouvelle; handing back the old one restores it, since
    // SetDate below rewrites the text from that value.
    if (OnDateChanging) OnDateChanging(this, FDate, LNouvelle);
    // Set before SetDate, whose write would otherwise bring control back to this branch. It still
    // holds during OnDateChange.
    FMiseAJour = true;
    const auto LFin = SurSortie([&] { FMiseAJour = false; });
    FDate = LNouvelle;
    SetDate(LNouvelle);
    if (OnDateChange) OnDateChange(this);
    return;
  }
  if (TexteVide(LTexte)) {
    Vider();
    return;
  }
  String LMessage;
  // rrFormat stands for unreadable text; for a readable date Correction is called only for its
  // reason, and the date it returns is ignored.
  TypeRaisonRefusDate LRaison = rrFormat;
  if (LLisible) Correction(LLue, LRaison);
  switch (LRaison) {
    case rrBornes:
      LMessage = Format(ChargerRessource(SDateHorsBornes), {FormaterDate(FFormatAffichage, FRegles.DateMin),
                                                            FormaterDate(FFormatAffichage, FRegles.DateMax)});
      break;
    case rrJour:
      LMessage = Format(ChargerRessource(SJourSemaineInterdit),
                        {FormatSettings().LongDayNames[static_cast<size_t>(DecoderDate(LLue).JourSemaine)]});
      break;
    case rrDate:
      LMessage = ChargerRessource(SDateInterdite);
      break;
    default:
      LMessage = ChargerRessource(SDateFormatInvalide);
      break;
  }
  AfficherInfo(LMessage);
}

// Installed as OnValiderSaisie, so ValidateEdit calls it when the edit is left. Setting ATraite
// keeps ValidateEdit from throwing, because bad text is repaired here: the last accepted date is
// written back, or the edit is cleared when there is none.
void TKVEditDateCalendar::ValiderMasque(bool& ATraite) {
  ATraite = true;
  TDateTime LLue = 0;
  if (EssayerLireDate(GetEditText(), LLue) && JourAutorise(LLue)) return;
  if (FDate != 0)
    SetDate(FDate);
  else
    Vider();
}

void TKVEditDateCalendar::SetTodayDefault(bool AValeur) {
  FTodayDefault = AValeur;
  // Turning the option off only stores the flag; the present date stays.
  if (!AValeur) return;
  TypeRaisonRefusDate LRaison;
  const TDateTime LAujourdhui = Aujourdhui();
  SetDate(JourAutorise(LAujourdhui) ? LAujourdhui : Correction(LAujourdhui, LRaison));
}

void TKVEditDateCalendar::SetDateMin(TDateTime ADate) {
  FRegles.DateMin = JourDe(ADate);
  // The bound just set wins and pulls the other one along: a minimum in 2021 over a maximum in
  // 2020 moves the maximum to that minimum.
  if (FRegles.DateMax != 0 && FRegles.DateMin > FRegles.DateMax) FRegles.DateMax = FRegles.DateMin;
  if (FDate == 0 || FRegles.DateMin == 0 || FDate >= FRegles.DateMin) return;
  TNotifyEvent LEvenement = std::move(OnDateChange);
  // A move leaves a std::function in an unspecified state, so it is emptied explicitly.
  // OnDateChange is set aside because this shift comes from the bound; OnDateChanging stays in
  // place. The guard puts the handler back on exit.
  OnDateChange = nullptr;
  const auto LRetablir = SurSortie([&] { OnDateChange = std::move(LEvenement); });
  SetDate(FRegles.DateMin);
}

void TKVEditDateCalendar::SetDateMax(TDateTime ADate) {
  FRegles.DateMax = JourDe(ADate);
  if (FRegles.DateMin != 0 && FRegles.DateMax != 0 && FRegles.DateMax < FRegles.DateMin)
    FRegles.DateMin = FRegles.DateMax;
  // Mirrors SetDateMin: a date past the new maximum is brought down to it without OnDateChange.
  if (FDate == 0 || FRegles.DateMax == 0 || FDate <= FRegles.DateMax) return;
  TNotifyEvent LEvenement = std::move(OnDateChange);
  OnDateChange = nullptr;
  const auto LRetablir = SurSortie([&] { OnDateChange = std::move(LEvenement); });
  SetDate(FRegles.DateMax);
}

// ---------------------------------------------------------------------------
// Drop-down

void TKVEditDateCalendar::KeyDown(uint16_t& AKey, TShiftState AShift) {
  // While the calendar is open, a key that reaches the edit is consumed and closes it without
  // taking a date.
  if (FDropDownAffiche) {
    AKey = 0;
    Cancel();
    return;
  }
  TKVCustomMaskEdit::KeyDown(AKey, AShift);
}

void TKVEditDateCalendar::BoutonEnfonce() {
  TKVCustomMaskEdit::BoutonEnfonce();
  if (!FDropDownAffiche) DropDown();
}

void TKVEditDateCalendar::DropDown() {
  if (FDropDownAffiche) return;
  FDropDownAffiche = true;
  // Its pending timer then finds the QPointer null and does nothing.
  delete FCalendrier;  // one closed a moment ago, before its posted freeing came
  FCalendrier = Creer<TKVPopupMonthCalendar>(this);
  FCalendrier->OnNumberClick = [this](TComponent*) { CloseUp(true); };
  TDateTime LDate = FDate;
  // Without the today option, an absent or refused date makes the calendar open on today, brought
  // inside the bounds: with a maximum already past, it opens on that maximum.
  if (!FTodayDefault && (LDate == 0 || !JourAutorise(LDate))) {
    LDate = Aujourdhui();
    if (FRegles.DateMin != 0 && LDate < FRegles.DateMin) LDate = FRegles.DateMin;
    if (FRegles.DateMax != 0 && LDate > FRegles.DateMax) LDate = FRegles.DateMax;
  }
  FCalendrier->SetBornesEtDate(FRegles.DateMin, FRegles.DateMax, LDate);
  FCalendrier->SetJoursInterdits(FRegles.JoursInterdits);
  FCalendrier->SetDatesInterdites(FRegles.DatesInterdites);
  FCalendrier->SetModeAffichageMois(FModeAffichageMois);
  FCalendrier->SetFirstDayOfWeek(FPremierJour);
  FCalendrier->Font().SetSize(Font().GetSize());
  FCalendrier->PoliceModifiee();
  FCalendrier->SetTodayDefault(FTodayDefault);
  FCalendrier->HandleNeeded();
  FCalendrier->Disposer();
  // Comes after the font and Disposer because the placement reads the calendar's width and height.
  PlacerCalendrier();
  FCalendrier->show();
  FCalendrier->Zone()->Repaint();
  // Shown without activation; the focus in a window Qt has not activated stays
  // in that window's memory only, so the drop-down is activated for its month
  // list to take the keys (arrows, Enter, Escape) at once.
  FCalendrier->activateWindow();
  DonnerFocusSiPossible(FCalendrier->ListeMois());
}

void TKVEditDateCalendar::PlacerCalendrier() {
  QPoint P = mapToGlobal(QPoint(0, 0));
  if (GetBordure()) P -= QPoint(2, 2);
  QScreen* LEcran = QGuiApplication::screenAt(P);
  // screenAt gives null for a point on no screen, as when the edit's corner is dragged outside;
  // the widget's own screen serves then.
  if (LEcran == nullptr) LEcran = screen();
  const QRect LTravail = LEcran->availableGeometry();
  const int32_t W = FCalendrier->GetWidth(), H = FCalendrier->GetHeight();
  int32_t x = P.x(), y = P.y() + GetHeight();
  // QRect::right() is the last pixel inside, hence the + 1. On a screen 1920 wide, an edit at 1800
  // and 120 wide with a 250 wide calendar gives 2050, so the right edges are aligned instead: 1800
  // + 120 - 250 = 1670. Likewise a calendar too tall for the space below goes above the edit.
  if (x + W > LTravail.right() + 1) x = P.x() + GetWidth() - W;
  if (y + H > LTravail.bottom() + 1) y = P.y() - H;
  FCalendrier->move(x, y);
}

void TKVEditDateCalendar::CloseUp(bool APrendreDate) {
  if (!FDropDownAffiche || FCalendrier == nullptr) return;
  // Cleared before anything else, so hiding or a handler that calls CloseUp again does not close
  // twice.
  FDropDownAffiche = false;
  FCalendrier->hide();
  if (OnCloseUp) OnCloseUp(this);
  // OnCloseUp has already run, so its handler still sees the previous date.
  if (APrendreDate) SetDate(FCalendrier->GetDate());
  // Freed once the events being handled are done, never inside its own handling.
  QTimer::singleShot(0, this, [this, LCalendrier = QPointer<TKVPopupMonthCalendar>(FCalendrier)] {
    // Skipped when the calendar is already gone, has been replaced, or is open again. With the
    // edit as context object, the timer does not fire once the edit is destroyed.
    if (LCalendrier.isNull() || LCalendrier.data() != FCalendrier || FDropDownAffiche) return;
    // Emptied before the delete, so a call back into CloseUp during destruction finds no calendar.
    FCalendrier = nullptr;
    delete LCalendrier.data();
  });
  DonnerFocusSiPossible(this);
}

void TKVEditDateCalendar::Cancel() {
  // OnCancel comes before the OnCloseUp raised by CloseUp, and FDate is left as it is.
  if (OnCancel) OnCancel(this);
  CloseUp(false);
}
