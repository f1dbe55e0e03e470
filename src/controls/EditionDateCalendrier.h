// The date edit: a mask edit for one date laid out after the user's short-date
// format (DateSaisieSelonFormatCourt), with a side button that drops a month
// calendar down (TKVPopupMonthCalendar). What is typed is checked against the
// bounds, the forbidden days of the week and the forbidden dates; a refused
// date leaves Date unchanged and says why in the edit's tip, and leaving the
// edit brings the last good text back. OnDateChanging may change or veto a
// new date (it receives 0 when the edit is cleared); OnDateChange follows.
//
// The drop-down lives until a posted event after it closed, so it is never
// freed inside its own event handling.
#pragma once

#include <functional>

#include "base/ChaineRessource.h"
#include "controls/CalendrierMois.h"
#include "controls/EditionMasque.h"

inline constexpr TChaineRessource SDateFormatInvalide{u"Ce format de date n'est pas valide"};
inline constexpr TChaineRessource SDateHorsBornes{u"La date doit être comprise entre %s et %s"};
inline constexpr TChaineRessource SJourSemaineInterdit{u"Ce jour de la semaine (%s) n'est pas autorisé"};
inline constexpr TChaineRessource SDateInterdite{u"Cette date ne fait pas partie des dates autorisées"};

using TOnDateChanging = std::function<void(TComponent* ASender, TDateTime AOldDate, TDateTime& ANewDate)>;

enum class TypeRaisonRefusDate : uint8_t { rrAucune, rrFormat, rrBornes, rrJour, rrDate };
using enum TypeRaisonRefusDate;

class TKVEditDateCalendar : public TKVCustomMaskEdit, public IGestionCalendrier {
 public:
  explicit TKVEditDateCalendar(TComponent* AOwner);
  ~TKVEditDateCalendar() override;

  TDateTime GetDate() const { return FDate; }
  // 0 clears; a refused day becomes its correction.
  void SetDate(TDateTime ADate);
  bool GetTodayDefault() const { return FTodayDefault; }
  void SetTodayDefault(bool AValeur);
  TbsDaysOfWeeks GetJoursInterdits() const { return FRegles.JoursInterdits; }
  void SetJoursInterdits(TbsDaysOfWeeks AJours) { FRegles.JoursInterdits = AJours; }
  TypeModeAffichageMois GetModeAffichageMois() const { return FModeAffichageMois; }
  TDateTime GetDateMin() const { return FRegles.DateMin; }
  TDateTime GetDateMax() const { return FRegles.DateMax; }
  const String& FormatAffichage() const { return FFormatAffichage; }
  const String& MasqueVide() const { return FMasqueVide; }
  // Whether a day may be chosen, and the correction of a refused one with the reason.
  bool JourAutorise(TDateTime ADate) const;
  TDateTime Correction(TDateTime ADate, TypeRaisonRefusDate& ARaison) const;

  // IGestionCalendrier (not counted: the edit belongs to its owner).
  HRESULT QueryInterface(const TGUID& AIID, void** AObjet) override;
  int32_t _AddRef() override { return -1; }
  int32_t _Release() override { return -1; }
  bool ChercherInterface(const TGUID& AIID, void** AObjet) override;
  bool InterdireDate(TDateTime ADate) override { return FRegles.InterdireDate(ADate); }
  void InterdirePeriode(TDateTime APremier, TDateTime ADernier) override {
    FRegles.InterdirePeriode(APremier, ADernier);
  }
  void InterdireDates(const std::vector<TDateTime>& ADates) override;
  void SetDateMin(TDateTime ADate) override;
  void SetDateMax(TDateTime ADate) override;
  void SetModeAffichageMois(TypeModeAffichageMois AMode) override { FModeAffichageMois = AMode; }
  void InterdireJour(TbsDaysOfWeek AJour) override;

  // The drop-down: shown by the side button; closed taking its date or not.
  void DropDown();
  void CloseUp(bool APrendreDate);
  void Cancel();
  bool DropDownAffiche() const { return FDropDownAffiche; }
  TKVPopupMonthCalendar* Calendrier() const { return FCalendrier; }

  TNotifyEvent OnCloseUp;
  TNotifyEvent OnCancel;
  TNotifyEvent OnDateChange;
  TOnDateChanging OnDateChanging;

 protected:
  void Change() override;
  void KeyDown(uint16_t& AKey, TShiftState AShift) override;
  void BoutonEnfonce() override;
  void BoutonRelache() override {}

 private:
  void Vider();
  void EcrireTexte(StringView ATexte);
  bool TexteVide(StringView ATexte) const;
  void ValiderMasque(bool& ATraite);
  void PlacerCalendrier();

  bool FTodayDefault = false;
  String FMasqueVide;
  String FFormatAffichage;
  TKVPopupMonthCalendar* FCalendrier = nullptr;
  TDateTime FDate = 0;
  TbsDaysOfWeek FPremierJour = TbsDaysOfWeek::Mon;
  TReglesCalendrier FRegles;
  TypeModeAffichageMois FModeAffichageMois = MAM_AnneeCivile;
  bool FMiseAJour = false;
  bool FDropDownAffiche = false;
};
