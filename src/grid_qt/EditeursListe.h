// The in-cell editors: a small borderless edit laid over a list cell (or over
// a rectangle of any control) for a text, a whole number, or a duration or
// time of day. Each launcher runs the in-place input protocol of the controls
// (GestionSaisies.h): the editor is registered for the time of the input, a
// local loop runs until the state leaves esInit (a validating key, Escape, a
// click elsewhere, an end asked from outside), and the launcher answers the
// value with the key that ended the entry, so that the caller moves on to the
// next cell. The loop stops too when the editor, its parent or its window
// goes. GUI thread only; one input at a time.
//
//   TypeToucheDeValidation t;
//   String s = u"Dupont";
//   if (SaisirTexteDansCellule(LGrille, 1, 3, 40, true, false, nullptr, t, s)) ...
#pragma once

#include <cstdint>
#include <functional>
#include <span>

#include "base/SaisieHoraire.h"
#include "controls/EditEntier.h"
#include "controls/Edition.h"
#include "controls/GestionSaisies.h"
#include "controls/ToucheValidation.h"

class TOrvikListe;

// Whether a key validates an entry; ATouche then says which. AEnDebut: no
// selection and the caret at the start; AEnFin: at the end.
using TypeFiltreTouche = bool (*)(uint16_t AKey, TShiftState AShift, bool AEnDebut, bool AEnFin,
                                  TypeToucheDeValidation& ATouche);
// A character filter: may replace the character, or set it to 0 to refuse it.
using TypeProcKeyOverride = std::function<void(char16_t& AKey)>;

// The common body of the filters: AKey must be one of AKeys.
bool ToucheDeValidation(std::span<const uint16_t> AKeys, uint16_t AKey, TShiftState AShift, bool AEnDebut, bool AEnFin,
                        TypeToucheDeValidation& ATouche);
// Return.
bool FiltreRetour(uint16_t AKey, TShiftState AShift, bool AEnDebut, bool AEnFin, TypeToucheDeValidation& ATouche);
// Return and Tab (the duration editor's).
bool FiltreRetourTabulation(uint16_t AKey, TShiftState AShift, bool AEnDebut, bool AEnFin,
                            TypeToucheDeValidation& ATouche);
// Return, Tab and Right arrow, always answered as tvRetour (the creation line's).
bool FiltreLigneCreation(uint16_t AKey, TShiftState AShift, bool AEnDebut, bool AEnFin,
                         TypeToucheDeValidation& ATouche);

// The plain text editor.
class TChampsSaisieSimple : public TKVEdit {
 public:
  explicit TChampsSaisieSimple(TComponent* AOwner);
  bool FVideInterdit = false;
  TypeFiltreTouche FFiltreTouche = nullptr;
  TypeProcKeyOverride FFiltreCaracteres;
  TypeToucheDeValidation FToucheFinale = tvAucune;

 protected:
  void KeyDown(uint16_t& AKey, TShiftState AShift) override;
  void KeyPress(char16_t& AKey) override;
  void Change() override;
  void DoExit() override;

 private:
  bool FFiltrage = false;
};

// The whole-number editor.
class TChampsSaisieEntier : public TKVEditEntier {
 public:
  explicit TChampsSaisieEntier(TComponent* AOwner);
  bool FVideInterdit = false;
  TypeFiltreTouche FFiltreTouche = nullptr;
  TypeToucheDeValidation FToucheFinale = tvAucune;

 protected:
  void KeyDown(uint16_t& AKey, TShiftState AShift) override;
  void DoExit() override;
};

// The duration or time-of-day editor (values in days).
class TChampsSaisieDuree : public TKVEdit {
 public:
  TChampsSaisieDuree(TComponent* AOwner, double ADureeMin, double ADureeMax, double ADureeSequence,
                     TypeOptionsSaisieDuree AOptions);
  bool FHeure = false;
  bool FVideAutorise = false;
  double FDureeMax = 0, FDureeMin = 0, FDureeSequence = 0;
  TypeToucheDeValidation FToucheFinale = tvAucune;
  TypeOptionsSaisieDuree FOptions;
  // The message of an error (shown by the message service as an information).
  String MessageErreur(TSaisieHoraire::TypeErreurSaisieHoraire AErreur) const;
  void SignalerErreur(TSaisieHoraire::TypeErreurSaisieHoraire AErreur);

 protected:
  void KeyDown(uint16_t& AKey, TShiftState AShift) override;
  void KeyPress(char16_t& AKey) override;
  void DoExit() override;
};

inline constexpr TChaineRessource SSaisieIncorrecte{u"Saisie incorrecte"};
inline constexpr TChaineRessource SNombreHorsBornes{u"Le nombre saisi doit être compris entre %d et %d."};
inline constexpr TChaineRessource SDureeHorsBornes{u"La durée doit être comprise entre %s et %s."};
inline constexpr TChaineRessource SHeureHorsBornes{u"L'heure doit être comprise entre %s et %s"};
inline constexpr TChaineRessource SFormatInattendu{u"La valeur saisie n'a pas le format attendu"};

// The text editor over a rectangle of AParent (the edit rectangle of the cell
// under its centre when AParent is a grid).
bool SaisirTexte(TWinControl* AParent, const TRect& ARect, int32_t AMaxLength, bool AAutoSelect, bool AVideInterdit,
                 TypeFiltreTouche AFiltre, TypeToucheDeValidation& ATouche, String& AText,
                 const TypeProcKeyOverride& AFiltreCaracteres, bool AAnnulerSiInchange);
bool SaisirTexteDansCellule(TOrvikListe* AListe, int32_t ACol, int32_t ARow, int32_t AMaxLength, bool AAutoSelect,
                            bool AVideInterdit, TypeFiltreTouche AFiltre, TypeToucheDeValidation& ATouche,
                            String& AText, const TypeProcKeyOverride& AFiltreCaracteres = nullptr);
// Over a control that looks like an edit; false (nothing opens) when the call ended another input.
bool SaisirTexteDansControle(TWinControl* AControle, int32_t AMaxLength, bool AAutoSelect, bool AVideInterdit,
                             TypeFiltreTouche AFiltre, TypeToucheDeValidation& ATouche, String& AText,
                             const TypeProcKeyOverride& AFiltreCaracteres = nullptr);
bool SaisirEntierEtendu(TWinControl* AParent, const TRect& ARect, bool AAvecNegatifs, int32_t AMin, int32_t AMax,
                        bool AAutoSelect, bool AVideInterdit, TypeFiltreTouche AFiltre, TypeToucheDeValidation& ATouche,
                        int32_t& AValeur, bool ACommencerSansValeur, const String& AMessageErreur,
                        bool AAnnulerSiInchange, bool& AIndefini, bool AAutoriserIndefini);
bool SaisirEntier(TWinControl* AParent, const TRect& ARect, bool AAvecNegatifs, int32_t AMin, int32_t AMax,
                  bool AAutoSelect, bool AVideInterdit, TypeFiltreTouche AFiltre, TypeToucheDeValidation& ATouche,
                  int32_t& AValeur, bool ACommencerSansValeur, const String& AMessageErreur, bool AAnnulerSiInchange);
bool SaisirDuree(TWinControl* AParent, const TRect& ARect, double ADureeMin, double ADureeMax, double ADureeSequence,
                 TypeToucheDeValidation& ATouche, double& ADuree, TypeOptionsSaisieDuree AOptions);
bool SaisirHeure(TWinControl* AParent, const TRect& ARect, TypeToucheDeValidation& ATouche, double& AHeure,
                 String& AText);
// Over a control that looks like an edit (AText emptied first); false when nothing opened.
bool SaisirHeureDansControle(TWinControl* AControle, TypeToucheDeValidation& ATouche, double& AHeure, String& AText);

// The editor of the running input (tests drive it), nil when none runs.
TCustomEdit* EditeurCelluleEnCours();
