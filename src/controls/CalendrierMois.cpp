/*
 * Shows a month as an HTML table of 42 days under a month list and a year field, and lets the user
 * pick a date in it. FDate and FRegles are the state behind it: the list, the field and a click on
 * a day end in SetDate, which holds the date within the bounds, asks for the marked days and calls
 * Rafraichir. Rafraichir brings the controls back in line with the date and repaints, with guards
 * so that its own updates are not taken for user input. The id of a day's cell is its day number,
 * which is how the mouse code gets from a point back to a date. The drop-down variant also closes
 * its date edit on keys or loss of activation.
 */
#include "CalendrierMois.h"

#include <QComboBox>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <cmath>

#include "base/DatesCiviles.h"
#include "base/Format.h"
#include "base/FormatSettings.h"
#include "base/LectureEntier.h"
#include "base/TexteHtml.h"
#include "controls/EditionDateCalendrier.h"
#include "controls/RoutinesFiches.h"
#include "drawing/CouleursControles.h"
#include "drawing/UtilitairesControles.h"
#include "drawing/ZoneDessin.h"
#include "html/CouleursCss.h"
#include "html/HtmlDocument.h"

namespace {

constexpr TColor CCouleurCalendrier = 0x00776E6B;
// Frames the ordinary days when FCadrerJours is on. The text of a forbidden day takes its colour
// from the function CouleurJourDesactive instead.
constexpr TColor CCouleurJourDesactive = 0x00E2E2E2;
// A forbidden day's text: fainter than a day one may choose, still readable (3:1 on its background), in a
// mid grey on the light theme and a darker one on the dark theme (lighter would read as enabled text there).
constexpr TColor CCouleurTexteJourInterdit = 0x008C8C8C;
constexpr TColor CCouleurTexteJourInterditSombre = 0x00707070;

TColor CouleurJourDesactive() { return EstModeSombre() ? CCouleurTexteJourInterditSombre : CCouleurTexteJourInterdit; }
constexpr TColor CCouleurJourPasse = 0x00F8F8F8;
constexpr TColor CCouleurCadreJour = 0x00C5C5C5;
// Years outside these two limits are ignored when they come from the year field, see
// ChangementAnnee.
constexpr int32_t CAnneeMinChamp = 1761;
constexpr int32_t CAnneeMaxChamp = 9999;

// Drops the time of day, so two moments of the same day give the same number.
int64_t NumeroJour(TDateTime ADate) { return static_cast<int64_t>(ADate); }

// Enter and Escape in the month list go to the drop-down's date edit; Tab moves to the year field.
class TFiltreListeMois : public QObject {
 public:
  TFiltreListeMois(TKVCustomMonthCalendar* ACalendrier, TKVEditDateCalendar* AEdition, QObject* AParent)
      : QObject(AParent), FCalendrier(ACalendrier), FEdition(AEdition) {}

 protected:
  bool eventFilter(QObject* ACible, QEvent* AEvenement) override {
    if (AEvenement->type() != QEvent::KeyPress) return QObject::eventFilter(ACible, AEvenement);
    const int LTouche = static_cast<QKeyEvent*>(AEvenement)->key();
    switch (LTouche) {
      // There are two controls to move between, so Tab and Shift+Tab both lead to the year field.
      // Returning true keeps Qt from applying its own focus change.
      case Qt::Key_Tab:
      case Qt::Key_Backtab:
        DonnerFocusSiPossible(FCalendrier->ChampAnnee());
        return true;
      case Qt::Key_Return:
      case Qt::Key_Enter:
        // Without a date edit, the calendar stands alone and the key is swallowed with no effect.
        if (FEdition != nullptr) FEdition->CloseUp(true);
        return true;
      case Qt::Key_Escape:
        if (FEdition != nullptr) FEdition->CloseUp(false);
        return true;
      default:
        return QObject::eventFilter(ACible, AEvenement);
    }
  }

 private:
  TKVCustomMonthCalendar* FCalendrier;
  TKVEditDateCalendar* FEdition;
};

}  // namespace

// ---------------------------------------------------------------------------
// Rules

void TReglesCalendrier::InterdirePeriode(TDateTime APremier, TDateTime ADernier) {
  // Both ends are included: a period from day 10 to day 12 stores 10, 11 and 12. A first day after
  // the last one stores nothing.
  for (int64_t j = NumeroJour(APremier); j <= NumeroJour(ADernier); ++j) DatesInterdites.insert(j);
}

bool TReglesCalendrier::JourDesactive(TDateTime ADate) const {
  const int64_t j = NumeroJour(ADate);
  // A bound of 0 means no bound. The comparison is on whole days, so the days of DateMin and
  // DateMax themselves can be chosen whatever their time.
  if (DateMin != 0 && j < NumeroJour(DateMin)) return true;
  if (DateMax != 0 && j > NumeroJour(DateMax)) return true;
  if (JoursInterdits.Contains(static_cast<TbsDaysOfWeek>(DecoderDate(ADate).JourSemaine))) return true;
  return DatesInterdites.contains(j);
}

// ---------------------------------------------------------------------------
// Month list and year field

TComboCalendar::TComboCalendar(TKVCustomMonthCalendar* ACalendrier, TKVEditDateCalendar* AEdition)
    : TKVComboBox(ACalendrier), FCalendrier(ACalendrier), FEdition(AEdition) {
  // Owned by the combo box (Qt's parent).
  ComboQt()->installEventFilter(new TFiltreListeMois(ACalendrier, AEdition, this));
}

TSpinEditCalendar::TSpinEditCalendar(TKVCustomMonthCalendar* ACalendrier, TKVEditDateCalendar* AEdition)
    : TKVSpinEdit(ACalendrier), FCalendrier(ACalendrier), FEdition(AEdition) {
  // Setting the key to 0 marks it as handled. Enter and Escape are left alone when there is no
  // date edit to close.
  OnEditKeyDown = [this](TComponent*, uint16_t& AKey, TShiftState) {
    if (AKey == VK_TAB) {
      DonnerFocusSiPossible(FCalendrier->ListeMois());
      AKey = 0;
    } else if ((AKey == VK_RETURN || AKey == VK_ESCAPE) && FEdition != nullptr) {
      // Read before the key is cleared, otherwise Enter would look like a cancel.
      const bool LPrendre = AKey == VK_RETURN;
      AKey = 0;
      FEdition->CloseUp(LPrendre);
    }
  };
}

// ---------------------------------------------------------------------------
// Calendar

TKVCustomMonthCalendar::TKVCustomMonthCalendar(TComponent* AOwner)
    : TKVCustomSkinPanel(AOwner),
      FDate(Maintenant()),
      FListeMois(Creer<TComboCalendar>(this, dynamic_cast<TKVEditDateCalendar*>(AOwner))),
      FChampAnnee(Creer<TSpinEditCalendar>(this, dynamic_cast<TKVEditDateCalendar*>(AOwner))),
      FDocument(std::make_unique<THtmlDocument>()),
      FZone(Creer<TKVDrawingZone>(this)) {
  // Starting bounds, in force until SetDateMin, SetDateMax or SetBornesEtDate replaces them.
  FRegles.DateMin = EncoderDate(1900, 12, 31);
  FRegles.DateMax = EncoderDate(2099, 12, 28);
  SetColor(CCouleurCalendrier);
  FZone->SetParent(this);
  FZone->OnCustomDraw = [this](TComponent*, TCanvas& C, TDrawContexts) { PeindreZone(C); };
  FZone->OnMouseMove = [this](TComponent*, TShiftState, int32_t X, int32_t Y) { SurvolZone(X, Y); };
  FZone->OnMouseUp = [this](TComponent*, TMouseButton, TShiftState, int32_t X, int32_t Y) { ClicZone(X, Y); };
  FZone->setMouseTracking(true);
  FListeMois->SetParent(this);
  FListeMois->OnChange = [this](TComponent*) { ChoixMois(); };
  FChampAnnee->SetParent(this);
  FChampAnnee->SetDecimal(0);
  FChampAnnee->SetMinValue(0);
  FChampAnnee->OnChange = [this](TComponent*) { ChangementAnnee(); };
  setTabOrder(FListeMois, FChampAnnee);
}

// The handlers of the child components capture this calendar and use its members, so the children
// are released in the destructor's body, before the members are destroyed.
TKVCustomMonthCalendar::~TKVCustomMonthCalendar() { LibererComposantsPossedes(); }

HRESULT TKVCustomMonthCalendar::QueryInterface(const TGUID& AIID, void** AObjet) {
  if (AIID == IGestionCalendrier::IID || AIID == IInterface::IID) {
    *AObjet = static_cast<IGestionCalendrier*>(this);
    return S_OK;
  }
  *AObjet = nullptr;
  return E_NOINTERFACE;
}

// Answers here for IGestionCalendrier and leaves other identifiers to the base class, IInterface
// included, although QueryInterface would accept that one.
bool TKVCustomMonthCalendar::ChercherInterface(const TGUID& AIID, void** AObjet) {
  if (AIID == IGestionCalendrier::IID) return QueryInterface(AIID, AObjet) == S_OK;
  return TKVCustomSkinPanel::ChercherInterface(AIID, AObjet);
}

// Repaints without touching FDate: a date that is already selected stays selected when it becomes
// forbidden, but it loses its highlight.
bool TKVCustomMonthCalendar::InterdireDate(TDateTime ADate) {
  const bool r = FRegles.InterdireDate(ADate);
  FZone->Invalidate();
  return r;
}

void TKVCustomMonthCalendar::InterdirePeriode(TDateTime APremier, TDateTime ADernier) {
  FRegles.InterdirePeriode(APremier, ADernier);
  FZone->Invalidate();
}

void TKVCustomMonthCalendar::InterdireDates(const std::vector<TDateTime>& ADates) {
  for (TDateTime d : ADates) FRegles.InterdireDate(d);
  FZone->Invalidate();
}

void TKVCustomMonthCalendar::InterdireJour(TbsDaysOfWeek AJour) {
  // The value is checked before it goes into the set; one outside the days of the week is ignored.
  if (!TbsDaysOfWeeks::EstMembreValide(static_cast<int>(AJour))) return;
  FRegles.JoursInterdits.Include(AJour);
  FZone->Invalidate();
}

void TKVCustomMonthCalendar::SetJoursInterdits(TbsDaysOfWeeks AJours) {
  FRegles.JoursInterdits = AJours;
  FZone->Invalidate();
}

void TKVCustomMonthCalendar::SetDatesInterdites(const std::set<int64_t>& ADates) {
  FRegles.DatesInterdites = ADates;
  FZone->Invalidate();
}

// Holds the date within the bounds but does not look at forbidden days or weekdays; for clicks,
// JourSous does that. The comparison includes the time of day: with DateMax at 20.0, a date of
// 20.5 becomes 20.0.
void TKVCustomMonthCalendar::SetDate(TDateTime ADate) {
  if (FRegles.DateMin != 0 && ADate < FRegles.DateMin) ADate = FRegles.DateMin;
  if (FRegles.DateMax != 0 && ADate > FRegles.DateMax) ADate = FRegles.DateMax;
  FDate = ADate;
  if (FPersonnalisation) {
    // Positions 0 and 41 are the first and last of the 42 cells. They are worked out from FDate,
    // which therefore has to be assigned before this.
    const TDateTime LPremier = JourPosition(0), LDernier = JourPosition(41);
    // Marks are kept for the displayed days alone, so they are emptied and asked for again at each
    // change of date, before the refresh that paints them.
    FDatesMarquees.clear();
    TypeStyleDateMarquees LDefaut;
    LDefaut.FontCouleur = CCouleurCalendrier;
    LDefaut.CouleurBordure = CCouleurCadreJour;
    LDefaut.LargeurBordure = 1;
    FPersonnalisation->MarquerDates(LPremier, LDernier, FDatesMarquees, LDefaut);
  }
  Rafraichir();
}

void TKVCustomMonthCalendar::SetDateMin(TDateTime ADate) {
  if (ADate == FRegles.DateMin) return;
  FRegles.DateMin = ADate;
  // A current date that falls before the new bound is moved onto it. SetDate refreshes by itself,
  // hence the early return.
  if (FRegles.DateMin != 0 && FRegles.DateMin > FDate) {
    SetDate(FRegles.DateMin);
    return;
  }
  Rafraichir();
}

void TKVCustomMonthCalendar::SetDateMax(TDateTime ADate) {
  if (ADate == FRegles.DateMax) return;
  FRegles.DateMax = ADate;
  if (FRegles.DateMax != 0 && FRegles.DateMax < FDate) {
    SetDate(FRegles.DateMax);
    return;
  }
  Rafraichir();
}

void TKVCustomMonthCalendar::SetBornesEtDate(TDateTime ABorne1, TDateTime ABorne2, TDateTime ADate) {
  // The bounds may come in either order. They are written straight to the rules, because going
  // through SetDateMin and SetDateMax could move the date and refresh the display before the final
  // date is known.
  FRegles.DateMin = JourDe(std::min(ABorne1, ABorne2));
  FRegles.DateMax = JourDe(std::max(ABorne1, ABorne2));
  SetDate(ADate);
}

void TKVCustomMonthCalendar::SetModeAffichageMois(TypeModeAffichageMois AMode) {
  if (AMode == FModeAffichageMois) return;
  FModeAffichageMois = AMode;
  // The mode decides whether the year field is shown, so the controls are placed again before
  // Rafraichir rebuilds the month list.
  Disposer();
  Rafraichir();
}

void TKVCustomMonthCalendar::SetFirstDayOfWeek(TbsDaysOfWeek AJour) {
  FFirstDayOfWeek = AJour;
  Rafraichir();
}

void TKVCustomMonthCalendar::SetTodayDefault(bool AValeur) {
  FTodayDefault = AValeur;
  if (AValeur) SetDate(Maintenant());
}

void TKVCustomMonthCalendar::SetBoldDays(bool AValeur) {
  FBoldDays = AValeur;
  Invalidate();
}

void TKVCustomMonthCalendar::SetPersonnalisationCalendrier(IPersonnalisationCalendrier* APersonnalisation) {
  FPersonnalisation = TRef(APersonnalisation);
  if (!FPersonnalisation) return;
  // The customisation is attached first, then receives the three display settings. Marked days are
  // not requested here; SetDate does that.
  FPersonnalisation->Attacher(this);
  FPersonnalisation->ParametrerAffichage(FRatioLargeur, FCadrerJours, FGriserPasses);
}

// ---------------------------------------------------------------------------
// The month as HTML

TDateTime TKVCustomMonthCalendar::JourPosition(int32_t APosition) const {
  // Finds the day shown in a cell, 0 being the top left one. With weeks starting on Monday (F = 1)
  // and a month starting on Wednesday (D = 4), b is 3 and LPremier is -1, so cell 0 is two days
  // before the 1st, a Monday. When b is 0 the 1st belongs in the last column: a month starting on
  // Sunday (D = 1) gives -5, and cell 0 lies six days before it.
  const TypeDateCivile d = DecoderDate(FDate);
  const TDateTime LPremierDuMois = EncoderDate(d.Annee, d.Mois, 1);
  const int32_t D = DecoderDate(LPremierDuMois).JourSemaine + 1;  // Sunday 1 … Saturday 7
  const int32_t F = static_cast<int32_t>(FFirstDayOfWeek);
  const int32_t b = (D - F + 7) % 7;
  const int32_t LPremier = b == 0 ? -5 : 2 - b;
  return LPremierDuMois + (LPremier + APosition - 1);
}

// Builds one cell; the order of the tests sets which look wins. For the text, the selected day
// comes first, then a forbidden day, a marked day and a day of another month. A forbidden day gets
// neither the highlight nor its mark.
String TKVCustomMonthCalendar::CelluleJour(TDateTime AJour, TDateTime AMaintenant, int32_t AMoisAffiche) const {
  TColor LTexte = clNone, LCadre = clNone, LFond = clNone;
  TFontStyles LStyles;
  int32_t LLargeur = 0;
  const int64_t LNumero = NumeroJour(AJour);
  const auto LMarque = FDatesMarquees.find(LNumero);
  const bool LMarquee = LMarque != FDatesMarquees.end();
  const bool LDesactive = FRegles.JourDesactive(AJour);
  const bool LHorsMois = DecoderDate(AJour).Mois != AMoisAffiche;
  if (FGriserPasses && AMaintenant > AJour)
    LFond = CCouleurJourPasse;
  else if (FCadrerJours)
    LCadre = CCouleurJourDesactive;
  if (LMarquee && !LDesactive) {
    LCadre = LMarque->second.CouleurBordure;
    LLargeur = LMarque->second.LargeurBordure;
  }
  if (AJour == FDate && !LDesactive) {
    LTexte = clHighlightText;
    LFond = clHighlight;
  } else if (LDesactive) {
    LTexte = CouleurJourDesactive();
  } else if (LMarquee) {
    LTexte = LMarque->second.FontCouleur;
    LStyles = LMarque->second.FontStyles;
    if (LHorsMois) LStyles.Include(fsItalic);
  } else if (LHorsMois) {
    LStyles.Include(fsItalic);
    // A lighter grey on the dark theme's black, where the calendar's grey does not read (4.5:1).
    LTexte = EstModeSombre() ? CouleursNeutres[6] : CCouleurCalendrier;
  }
  // Comes after the marks, so today's frame colour replaces that of a mark, while the border width
  // of the mark is kept.
  if (!FGriserPasses && LNumero == NumeroJour(AMaintenant)) LCadre = CCouleurCalendrier;
  const String LJour = Format(u"%d", DecoderDate(AJour).Jour);
  const String LContenu = LFond != clNone ? Format(u"<div style=\"margin: 1px; background-color:%s;\">%s</div>",
                                                   CouleurVersHtml(LFond), LJour)
                                          : Format(u"<div style=\"margin: 1px;\">%s</div>", LJour);
  // The day number goes into the id, where JourSous reads it back.
  return Format(u"<td id=\"%d\" border=\"%d\" style=\"%s %s\">%s</td>", LNumero, LLargeur,
                CouleursVersCss(CreerCouleursHtml(clNone, LTexte, LCadre)), StylePoliceVersCss(LStyles), LContenu);
}

String TKVCustomMonthCalendar::EcrireMois() const {
  const TFormatSettings& LReglages = FormatSettings();
  const int32_t F = static_cast<int32_t>(FFirstDayOfWeek);
  String LHtml = u"<table style=\"width: 100%; text-align: center;\"><tr>";
  for (int32_t i = 0; i < 7; ++i) {
    // Names are indexed from Sunday at 0: with weeks starting on Monday (F = 1), column 0 takes
    // name 1 and column 6 takes name 0. These header cells carry no id, and both PeindreZone and
    // JourSous count on that.
    const int32_t j = (i + F) % 7;
    const String& LNom = LReglages.ShortDayNames[static_cast<size_t>(j)];
    if (FRegles.JoursInterdits.Contains(static_cast<TbsDaysOfWeek>(j)))
      LHtml += Format(u"<td style=\"color: %d;\">%s</td>", CouleurJourDesactive(), TexteHtmlEchappe(LNom));
    else
      LHtml += Format(u"<td style=\"color: black;\">%s</td>", TexteHtmlEchappe(LNom));
  }
  LHtml += u"</tr>";
  // Read once, so that the 42 cells are compared with the same moment.
  const TDateTime LMaintenant = Maintenant();
  const int32_t LMois = DecoderDate(FDate).Mois;
  // Six rows are needed at worst: a month of 31 days whose 1st falls in the last column covers 6 +
  // 31 = 37 cells, more than five rows hold. A fixed number also keeps the height from changing
  // between months.
  for (int32_t r = 0; r < 6; ++r) {
    LHtml += u"<tr>";
    for (int32_t c = 0; c < 7; ++c) LHtml += CelluleJour(JourPosition(r * 7 + c), LMaintenant, LMois);
    LHtml += u"</tr>";
  }
  return LHtml + u"</table>";
}

// ---------------------------------------------------------------------------
// Layout and refresh

int32_t TKVCustomMonthCalendar::HauteurEnTete() const {
  // One and a half times the scaled value, fraction dropped: a scaled 25 gives 37.
  return static_cast<int32_t>(1.5 * EchelleDPIPour(20, GetCurrentPPI()));
}

// Sizes the calendar to its content. The table is laid out off screen at a width of seven long day
// names, and the result gives the height and, times FRatioLargeur, the width. The controls are
// then placed within the client area, under a header of HauteurEnTete.
void TKVCustomMonthCalendar::Disposer() {
  FDocument->SetHTMLString(EcrireMois());
  FDocument->SetDefaultFont(Font().GetName(), Font().GetSize(), Font().GetStyle());
  TCanvas LMesure;
  LMesure.Font().Assign(Font());
  const int32_t W = LMesure.TextWidth(FormatSettings().LongDayNames[0]);
  TypeDrawErrors LErreurs;
  const TRect R =
      FDocument->Draw(&LMesure, TRect(0, 0, 7 * W, 65535), TypeDrawOptions{doCalcSize, doDoNotEraseBkg}, LErreurs);
  const int32_t H = HauteurEnTete();
  SetBounds(GetLeft(), GetTop(), static_cast<int32_t>(R.Width() * FRatioLargeur), R.Height() + H);
  const TRect LClient = GetClientRect();
  FZone->SetBounds(LClient.Left, LClient.Top + H, LClient.Width(), LClient.Height() - H);
  // When the list covers the months from DateMin to DateMax its items carry the year, so the field
  // is not needed. If either bound is missing, the field stays even in that mode.
  const bool LAnnee = !(FModeAffichageMois == MAM_TousEntreMinEtMax && FRegles.DateMin != 0 && FRegles.DateMax != 0);
  FChampAnnee->SetVisible(LAnnee);
  const int32_t LR = LClient.Width();
  const int32_t LHaut = LClient.Top + (H - FListeMois->GetHeight()) / 2;
  if (LAnnee) {
    // For a width of 300, the list takes 180, the field 90 and the gap 30 / 4 = 7. The remaining
    // 23 is halved to a side margin of 11, so the list runs from 11 to 191 and the field starts at
    // 199.
    const auto LListe = static_cast<int32_t>(0.6 * LR), LChamp = static_cast<int32_t>(0.3 * LR);
    const auto LEcart = static_cast<int32_t>(0.1 * LR) / 4;
    const int32_t LGauche = (LR - LListe - LChamp - LEcart) / 2;
    FListeMois->SetBounds(LClient.Left + LGauche, LHaut, LListe, FListeMois->GetHeight());
    FChampAnnee->SetBounds(LClient.Left + LR - LGauche - LChamp, LHaut, LChamp, FChampAnnee->GetHeight());
  } else {
    const auto LListe = static_cast<int32_t>(0.8 * LR);
    FListeMois->SetBounds(LClient.Left + (LR - LListe) / 2, LHaut, LListe, FListeMois->GetHeight());
  }
}

void TKVCustomMonthCalendar::PremiereInitialisationFenetre() {
  Disposer();
  // Today replaces a date set before the window was first initialised.
  if (FTodayDefault) FDate = Maintenant();
  if (FListeMois->ItemCount() == 0 && ConstruireListeMois()) Rafraichir();
  Rafraichir();
}

void TKVCustomMonthCalendar::ChangeScale(int32_t M, int32_t D) {
  TKVCustomSkinPanel::ChangeScale(M, D);
  // Before the window exists there is nothing to place again; PremiereInitialisationFenetre will
  // do the layout.
  if (HandleAllocated()) Disposer();
}

// Fills the month list and returns true when it has changed. FDebutsMois runs parallel to the
// items and holds the first day of each month, because an index in the list is not a month number
// once the bounds cut the year or the list spans several years.
bool TKVCustomMonthCalendar::ConstruireListeMois() {
  const TFormatSettings& LReglages = FormatSettings();
  std::vector<TDateTime> LDebuts;
  std::vector<String> LItems;
  if (FModeAffichageMois == MAM_TousEntreMinEtMax && FRegles.DateMin != 0 && FRegles.DateMax != 0) {
    const TypeDateCivile LMin = DecoderDate(FRegles.DateMin), LMax = DecoderDate(FRegles.DateMax);
    // Bounded: the years of our dates are 1..9999, so at most 120 000 months.
    for (int32_t a = LMin.Annee, m = LMin.Mois; a < LMax.Annee || (a == LMax.Annee && m <= LMax.Mois);) {
      LDebuts.push_back(EncoderDate(a, m, 1));
      LItems.push_back(Format(u"%s %d", LReglages.LongMonthNames[static_cast<size_t>(m - 1)], a));
      // After December, goes on with January of the next year: from November 2023 to February 2024
      // the list gets four items.
      if (++m > 12) m = 1, ++a;
    }
  } else {
    const int32_t LAnnee = DecoderDate(FDate).Annee;
    int32_t LPremier = 1, LDernier = 12;
    // A bound cuts the list in its own year alone: with DateMin on 15 March 2024, the list for
    // 2024 starts in March and the one for 2025 in January.
    if (FRegles.DateMin != 0 && DecoderDate(FRegles.DateMin).Annee == LAnnee)
      LPremier = DecoderDate(FRegles.DateMin).Mois;
    if (FRegles.DateMax != 0 && DecoderDate(FRegles.DateMax).Annee == LAnnee)
      LDernier = DecoderDate(FRegles.DateMax).Mois;
    for (int32_t m = LPremier; m <= LDernier; ++m) {
      LDebuts.push_back(EncoderDate(LAnnee, m, 1));
      LItems.push_back(LReglages.LongMonthNames[static_cast<size_t>(m - 1)]);
    }
  }
  // An unchanged list is left alone, which spares the control and tells Rafraichir that there is
  // nothing to follow up. The item count is compared too, in case the control does not hold the
  // items that FDebutsMois describes.
  if (LDebuts == FDebutsMois && static_cast<int32_t>(LItems.size()) == FListeMois->ItemCount()) return false;
  FDebutsMois = std::move(LDebuts);
  // Keeps ChoixMois from treating the new items as a choice by the user. The earlier value is put
  // back rather than false, because this can run inside ChoixMois itself, through DeplacerDate and
  // SetDate.
  const bool LAvant = FEnChoixMois;
  FEnChoixMois = true;
  FListeMois->SetItems(LItems);
  FEnChoixMois = LAvant;
  return true;
}

void TKVCustomMonthCalendar::Rafraichir() {
  // The handler is taken off while the limits and the value change; otherwise ChangementAnnee
  // could see a half-updated field and call SetDate, which leads back here.
  TNotifyEvent LEvenement = std::move(FChampAnnee->OnChange);
  // A moved-from handler is not certain to be empty, so it is cleared explicitly.
  FChampAnnee->OnChange = nullptr;
  FChampAnnee->SetMinValue(FRegles.DateMin != 0 ? DecoderDate(FRegles.DateMin).Annee : 0);
  FChampAnnee->SetMaxValue(FRegles.DateMax != 0 ? DecoderDate(FRegles.DateMax).Annee : CAnneeMaxChamp);
  FChampAnnee->SetValue(DecoderDate(FDate).Annee);
  FChampAnnee->OnChange = std::move(LEvenement);
  const bool LReconstruite = ConstruireListeMois();
  const TypeDateCivile d = DecoderDate(FDate);
  // Looks for the month of FDate by its year and month, since the position in the list depends on
  // the mode and the bounds.
  for (size_t i = 0; i < FDebutsMois.size(); ++i) {
    const TypeDateCivile m = DecoderDate(FDebutsMois[i]);
    if (m.Annee == d.Annee && m.Mois == d.Mois) {
      FEnChoixMois = true;
      FListeMois->SetItemIndex(static_cast<int32_t>(i));
      FEnChoixMois = false;
      break;
    }
  }
  // If the loop above selected the month of FDate, ChoixMois sees no difference and returns at
  // once.
  if (LReconstruite) ChoixMois();
  if (HandleAllocated()) FZone->Repaint();
}

void TKVCustomMonthCalendar::DeplacerDate(int32_t AAnnees, int32_t AMois) {
  // Months and years are added before a single call to SetDate, so the bounds apply to the final
  // date and not to a step on the way.
  SetDate(IncrementerMois(IncrementerMois(FDate, AMois), 12 * AAnnees));
}

void TKVCustomMonthCalendar::ChoixMois() {
  if (FEnChoixMois) return;
  const int32_t i = FListeMois->GetItemIndex();
  if (i < 0 || static_cast<size_t>(i) >= FDebutsMois.size()) return;
  const TypeDateCivile m = DecoderDate(FDebutsMois[static_cast<size_t>(i)]), d = DecoderDate(FDate);
  if (m.Annee == d.Annee && m.Mois == d.Mois) return;
  // The gap is counted in months. From November 2023 to February 2025 it is 24 - 9 = 15, that is 1
  // year and 3 months. In the other direction, -15 gives -1 and -3, as division and remainder both
  // round toward zero, and the parts still add up.
  const int32_t LEcart = (m.Annee - d.Annee) * 12 + (m.Mois - d.Mois);
  FEnChoixMois = true;
  DeplacerDate(LEcart / 12, LEcart % 12);
  FEnChoixMois = false;
  FZone->Invalidate();
}

void TKVCustomMonthCalendar::ChangementAnnee() {
  const auto LAnnee = static_cast<int32_t>(FChampAnnee->GetValue());
  // A year being typed passes through small values: the 2, 20 and 202 on the way to 2024 are
  // ignored and the date does not move.
  if (LAnnee < CAnneeMinChamp || LAnnee > CAnneeMaxChamp) return;
  const int32_t LEcart = LAnnee - DecoderDate(FDate).Annee;
  if (LEcart != 0) DeplacerDate(LEcart, 0);
  FZone->Invalidate();
  FChampAnnee->Invalidate();
}

// ---------------------------------------------------------------------------
// Painting and the mouse

void TKVCustomMonthCalendar::PeindreZone(TCanvas& ACanvas) {
  // The HTML is written again at each paint, so a change of rules needs no more than an
  // Invalidate. The mouse code then tests points against this same document.
  FDocument->SetHTMLString(EcrireMois());
  FDocument->SetDefaultFont(Font().GetName(), Font().GetSize(), Font().GetStyle());
  const TRect R = FZone->GetClientRect();
  TypeDrawErrors LErreurs;
  FDocument->Draw(&ACanvas, R, TypeDrawOptions{}, LErreurs);
  // A line under the day names, across the whole zone.
  for (THtmlContent* n : FDocument->FlatChildNodes()) {
    // The header cells have no id, so the first node with one is a day, and its top edge is where
    // the line goes.
    if (n->GetId().empty()) continue;
    const int32_t y = n->GetZoneRect().Top;
    ACanvas.MoveTo(0, y);
    ACanvas.LineTo(R.Right, y);
    break;
  }
}

// Returns the day number under a point, or -1 for the header, empty space, a forbidden day or a
// document that is not ready.
int64_t TKVCustomMonthCalendar::JourSous(int32_t X, int32_t Y) {
  THtmlContent* LNoeud = nullptr;
  if (!FDocument->DocumentReady() || !FDocument->HitTest(X, Y, LNoeud)) return -1;
  // The node hit may be the text or the inner block, so the search climbs to the nearest ancestor
  // that has an id, the cell.
  for (THtmlContent* n = LNoeud; n != nullptr; n = n->GetParent()) {
    if (n->GetId().empty()) continue;
    int64_t LJour = 0;
    const String LId(n->GetId());
    if (!TryTexteEnEntier64(LId, LJour) || FRegles.JourDesactive(static_cast<double>(LJour))) return -1;
    return LJour;
  }
  return -1;
}

void TKVCustomMonthCalendar::SurvolZone(int32_t X, int32_t Y) {
  // Comes before the early returns, so it also runs when the pointer is no longer over a day that
  // can be chosen.
  FZone->RecopierTampon();
  THtmlContent* LNoeud = nullptr;
  // JourSous gives the number alone; the second hit test fetches the node, whose rectangle is
  // needed for the frame.
  if (JourSous(X, Y) < 0 || !FDocument->HitTest(X, Y, LNoeud)) return;
  while (LNoeud != nullptr && LNoeud->GetId().empty()) LNoeud = LNoeud->GetParent();
  if (LNoeud == nullptr) return;
  TCanvas& C = FZone->GetCanvasDessin();
  C.Brush().SetStyle(bsClear);
  C.Pen().SetColor(clHighlight);
  C.Rectangle(LNoeud->GetZoneRect());
  FZone->update();
}

void TKVCustomMonthCalendar::ClicZone(int32_t X, int32_t Y) {
  const int64_t LJour = JourSous(X, Y);
  if (LJour < 0) return;
  // The date is set before the event, so the handler reads the new one. A day number has no
  // fraction, so the time of the earlier date is lost.
  SetDate(static_cast<double>(LJour));
  if (OnNumberClick) OnNumberClick(this);
}

// ---------------------------------------------------------------------------
// Drop-down

TKVPopupMonthCalendar::TKVPopupMonthCalendar(TKVEditDateCalendar* AEdition)
    : TKVMonthCalendar(AEdition), FEdition(AEdition) {
  setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::NoDropShadowWindowHint);
  // The drop-down appears without taking the activation, which leaves it with the window that
  // opened it.
  setAttribute(Qt::WA_ShowWithoutActivating);
  SetBorderStyle(TBorderStyle::bsSingle);
}

bool TKVPopupMonthCalendar::event(QEvent* AEvenement) {
  // The two visibility tests keep a deactivation that arrives once the drop-down is hidden from
  // closing it again.
  if (AEvenement->type() == QEvent::WindowDeactivate && FEdition != nullptr && FEdition->DropDownAffiche() &&
      isVisible()) {
    // Another window took the activation: the drop-down closes without taking its date.
    const bool r = TKVMonthCalendar::event(AEvenement);
    // The base class handles the event first, and its answer is kept to be returned after the
    // closing.
    FEdition->CloseUp(false);
    return r;
  }
  return TKVMonthCalendar::event(AEvenement);
}

void TKVPopupMonthCalendar::keyPressEvent(QKeyEvent* AEvenement) {
  // A key that reaches the calendar itself closes the drop-down without taking its date. Enter,
  // Escape and Tab typed in the month list are caught earlier by its event filter.
  if (FEdition != nullptr) FEdition->CloseUp(false);
  AEvenement->accept();
}

// Accepting the event keeps Qt from passing it on to the parent widget.
void TKVPopupMonthCalendar::contextMenuEvent(QContextMenuEvent* AEvenement) { AEvenement->accept(); }
