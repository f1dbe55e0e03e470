// The month calendar: a month list and a year field above a grid of 42 days
// (6 weeks from the first day of the week on or before the 1st). The grid is
// not painted cell by cell: the calendar writes the month as a small HTML
// table, one cell per day with its colours and styles (EcrireMois), and our
// HTML engine lays it out, paints it and hit-tests it (a cell's id is its day
// number). The calendar keeps a date range, forbidden days of the week and
// forbidden dates; a personalisation object may forbid more and mark days.
//
// Day and month names come from FormatSettings() (the user's locale, French by
// default); the first day of the week is a property (Monday at creation).
//
// Properties (Get/Set pairs): Date; TodayDefault (the date becomes now when set
// and at the first display); FirstDayOfWeek; BoldDays (kept, the grid does not
// depend on it); JoursInterdits; DateMin and DateMax (0: no bound);
// ModeAffichageMois (the months of the date's year, or every month between the
// bounds with its year and no year field); PersonnalisationCalendrier (attached
// at once, then asked for its display settings and, at each date, for the
// marks of the visible days).
//
// TKVPopupMonthCalendar is the same calendar in a borderless tool window: the
// drop-down of the date edit (EditionDateCalendrier.h), which it tells when
// Enter or Escape is typed in it, when a key reaches it or when it loses the
// activation.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "base/KVTickCount.h"
#include "base/ObjetInterfacable.h"
#include "base/SetOf.h"
#include "controls/ComboBox.h"
#include "controls/SkinPanel.h"
#include "controls/SpinEdit.h"

class THtmlDocument;
class TKVDrawingZone;
class TKVCustomMonthCalendar;
class TKVEditDateCalendar;

enum class TbsDaysOfWeek : uint8_t { Sun, Mon, Tue, Wed, Thu, Fri, Sat };
ORVIK_BORNES_ENSEMBLE(TbsDaysOfWeek, TbsDaysOfWeek::Sun, TbsDaysOfWeek::Sat)
using TbsDaysOfWeeks = TypeSetOf<TbsDaysOfWeek>;

enum class TypeModeAffichageMois : uint8_t {
  MAM_AnneeCivile,       // the months of the shown date's year, within the bounds
  MAM_TousEntreMinEtMax  // every month from DateMin to DateMax, with its year; no year field
};
using enum TypeModeAffichageMois;

// The look of a marked day.
struct TypeStyleDateMarquees {
  TFontStyles FontStyles;
  TColor FontCouleur = clNone;
  TColor CouleurBordure = clNone;
  uint16_t LargeurBordure = 0;
};
using TDicoDatesMarquees = std::map<int64_t, TypeStyleDateMarquees>;

// Answered by the calendar and by the date edit.
struct IGestionCalendrier : IInterface {
  ORVIK_INTERFACE(IGestionCalendrier, IInterface, "{8ED1C7BE-EA83-47CD-B60F-952B7C235967}")
  // Whether the day was new to the forbidden dates.
  virtual bool InterdireDate(TDateTime ADate) = 0;
  // Every day from the first (its day) to the last.
  virtual void InterdirePeriode(TDateTime APremier, TDateTime ADernier) = 0;
  virtual void InterdireDates(const std::vector<TDateTime>& ADates) = 0;
  virtual void SetDateMin(TDateTime ADate) = 0;
  virtual void SetDateMax(TDateTime ADate) = 0;
  virtual void SetModeAffichageMois(TypeModeAffichageMois AMode) = 0;
  // A value above 7 is ignored.
  virtual void InterdireJour(TbsDaysOfWeek AJour) = 0;
};

// Supplied by the calendar's user to forbid dates and mark days.
struct IPersonnalisationCalendrier : IInterface {
  ORVIK_INTERFACE(IPersonnalisationCalendrier, IInterface, "{1FA92DA2-BDFF-4448-9CE2-A1A3DE819E3C}")
  virtual void Attacher(IGestionCalendrier* ACalendrier) = 0;
  // Fills the marked days (day number → style) among the 42 visible ones.
  virtual void MarquerDates(TDateTime APremier, TDateTime ADernier, TDicoDatesMarquees& ADates,
                            const TypeStyleDateMarquees& AStyleDefaut) = 0;
  virtual void ParametrerAffichage(double& ARatioLargeur, bool& ACadrerJours, bool& AGriserPasses) = 0;
};

// The forbidden days and dates and the bounds (0: none), shared by the calendar and the date edit.
struct TReglesCalendrier {
  TbsDaysOfWeeks JoursInterdits;
  std::set<int64_t> DatesInterdites;
  TDateTime DateMin = 0;
  TDateTime DateMax = 0;

  bool InterdireDate(TDateTime ADate) { return DatesInterdites.insert(static_cast<int64_t>(ADate)).second; }
  void InterdirePeriode(TDateTime APremier, TDateTime ADernier);
  // Outside the bounds, on a forbidden day of the week, or a forbidden date.
  bool JourDesactive(TDateTime ADate) const;
};

// The calendar's month list and year field: they route Tab, Enter and Escape.
class TComboCalendar : public TKVComboBox {
 public:
  TComboCalendar(TKVCustomMonthCalendar* ACalendrier, TKVEditDateCalendar* AEdition);
  TKVCustomMonthCalendar* Calendrier() const { return FCalendrier; }
  TKVEditDateCalendar* Edition() const { return FEdition; }

 private:
  TKVCustomMonthCalendar* FCalendrier;
  TKVEditDateCalendar* FEdition;
};

class TSpinEditCalendar : public TKVSpinEdit {
 public:
  TSpinEditCalendar(TKVCustomMonthCalendar* ACalendrier, TKVEditDateCalendar* AEdition);
  TKVCustomMonthCalendar* Calendrier() const { return FCalendrier; }
  TKVEditDateCalendar* Edition() const { return FEdition; }

 private:
  TKVCustomMonthCalendar* FCalendrier;
  TKVEditDateCalendar* FEdition;
};

class TKVCustomMonthCalendar : public TKVCustomSkinPanel, public IGestionCalendrier {
 public:
  // With a date edit as owner, the month list and the year field route their keys to it.
  explicit TKVCustomMonthCalendar(TComponent* AOwner);
  ~TKVCustomMonthCalendar() override;

  TDateTime GetDate() const { return FDate; }
  // Brought within the bounds; the time of day is kept.
  void SetDate(TDateTime ADate);
  bool GetTodayDefault() const { return FTodayDefault; }
  void SetTodayDefault(bool AValeur);
  TbsDaysOfWeek GetFirstDayOfWeek() const { return FFirstDayOfWeek; }
  void SetFirstDayOfWeek(TbsDaysOfWeek AJour);
  bool GetBoldDays() const { return FBoldDays; }
  void SetBoldDays(bool AValeur);
  TbsDaysOfWeeks GetJoursInterdits() const { return FRegles.JoursInterdits; }
  void SetJoursInterdits(TbsDaysOfWeeks AJours);
  TDateTime GetDateMin() const { return FRegles.DateMin; }
  TDateTime GetDateMax() const { return FRegles.DateMax; }
  TypeModeAffichageMois GetModeAffichageMois() const { return FModeAffichageMois; }
  const std::set<int64_t>& DatesInterdites() const { return FRegles.DatesInterdites; }
  void SetDatesInterdites(const std::set<int64_t>& ADates);
  // Both bounds (the smaller is the minimum) and a date at once.
  void SetBornesEtDate(TDateTime ABorne1, TDateTime ABorne2, TDateTime ADate);
  TRef<IPersonnalisationCalendrier> GetPersonnalisationCalendrier() const { return FPersonnalisation; }
  void SetPersonnalisationCalendrier(IPersonnalisationCalendrier* APersonnalisation);
  bool JourDesactive(TDateTime ADate) const { return FRegles.JourDesactive(ADate); }

  // IGestionCalendrier (not counted: the calendar belongs to its owner).
  HRESULT QueryInterface(const TGUID& AIID, void** AObjet) override;
  int32_t _AddRef() override { return -1; }
  int32_t _Release() override { return -1; }
  bool ChercherInterface(const TGUID& AIID, void** AObjet) override;
  bool InterdireDate(TDateTime ADate) override;
  void InterdirePeriode(TDateTime APremier, TDateTime ADernier) override;
  void InterdireDates(const std::vector<TDateTime>& ADates) override;
  void SetDateMin(TDateTime ADate) override;
  void SetDateMax(TDateTime ADate) override;
  void SetModeAffichageMois(TypeModeAffichageMois AMode) override;
  void InterdireJour(TbsDaysOfWeek AJour) override;

  // The day shown at grid position 0..41 of the shown month.
  TDateTime JourPosition(int32_t APosition) const;
  // The month as the HTML table the engine draws.
  String EcrireMois() const;
  // The month list's items, and the first day of each month it lists.
  const std::vector<TDateTime>& DebutsMois() const { return FDebutsMois; }
  TComboCalendar* ListeMois() const { return FListeMois; }
  TSpinEditCalendar* ChampAnnee() const { return FChampAnnee; }
  TKVDrawingZone* Zone() const { return FZone; }
  THtmlDocument& Document() const { return *FDocument; }
  // The day number of the enabled cell at a point of the zone, or -1.
  int64_t JourSous(int32_t X, int32_t Y);
  // The layout: the panel's size from the table's, the month list and the year field placed.
  void Disposer();
  // Moves the shown date by years and months (the bounds applied).
  void DeplacerDate(int32_t AAnnees, int32_t AMois);

  TNotifyEvent OnNumberClick;

 protected:
  void PremiereInitialisationFenetre() override;
  void ChangeScale(int32_t M, int32_t D) override;
  void Rafraichir();
  // The month list's items from the date and the mode; whether they changed.
  bool ConstruireListeMois();

 private:
  void ChoixMois();
  void ChangementAnnee();
  void PeindreZone(TCanvas& ACanvas);
  void SurvolZone(int32_t X, int32_t Y);
  void ClicZone(int32_t X, int32_t Y);
  String CelluleJour(TDateTime AJour, TDateTime AMaintenant, int32_t AMoisAffiche) const;
  int32_t HauteurEnTete() const;

  double FRatioLargeur = 1.5;
  bool FTodayDefault = true;
  TDateTime FDate;
  TbsDaysOfWeek FFirstDayOfWeek = TbsDaysOfWeek::Mon;
  bool FBoldDays = false;
  TComboCalendar* FListeMois;
  TSpinEditCalendar* FChampAnnee;
  std::unique_ptr<THtmlDocument> FDocument;
  TKVDrawingZone* FZone;
  TReglesCalendrier FRegles;
  TDicoDatesMarquees FDatesMarquees;
  std::vector<TDateTime> FDebutsMois;
  bool FCadrerJours = false;
  bool FGriserPasses = false;
  TypeModeAffichageMois FModeAffichageMois = MAM_AnneeCivile;
  TRef<IPersonnalisationCalendrier> FPersonnalisation;
  bool FEnChoixMois = false;
};

class TKVMonthCalendar : public TKVCustomMonthCalendar {
 public:
  using TKVCustomMonthCalendar::TKVCustomMonthCalendar;
};

// The drop-down of a date edit: a borderless tool window over the others.
class TKVPopupMonthCalendar : public TKVMonthCalendar {
 public:
  explicit TKVPopupMonthCalendar(TKVEditDateCalendar* AEdition);
  TKVEditDateCalendar* Edition() const { return FEdition; }

 protected:
  bool event(QEvent* AEvenement) override;
  void keyPressEvent(QKeyEvent* AEvenement) override;
  void contextMenuEvent(QContextMenuEvent* AEvenement) override;

 private:
  TKVEditDateCalendar* FEdition;
};
