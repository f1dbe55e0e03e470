// The phone-number editor: a title "Téléphones" and one row per kind of number
// (home, mobile, office, fax), each with the kind's pictogram, a dialling-code
// field and a number field, plus, on the mobile row when SMS are managed, a
// check box "SMS" (whether the person accepts text messages). The kinds shown
// are a set. Numbers are kept as digits (base/Telephone.h): a number keeps its
// last 12 digits. The editor sizes itself to its visible rows at its next paint.
// Properties (Get/Set pairs): GenreTelephones (the kinds shown: home, mobile and
// office at creation) and GestionSMS (whether the mobile row has its SMS box).
#pragma once

#include <array>
#include <functional>

#include "base/ChaineRessource.h"
#include "base/SetOf.h"
#include "base/Telephone.h"
#include "controls/SkinPanel.h"

class TKVEditMask;
class TKVCheckBox;
class TKVLabel;

inline constexpr TChaineRessource STitreTelephones{u"Téléphones"};
inline constexpr TChaineRessource SCaseSMS{u"SMS"};

ORVIK_BORNES_ENSEMBLE(TypeGenreTelephone, TypeGenreTelephone::TGTFixe, TypeGenreTelephone::TGTFax)
using TypeGenresTelephones = TypeSetOf<TypeGenreTelephone>;

using TProcedureNumeroDuGenreChanged = std::function<void(TypeGenreTelephone AGenre, StringView AValeur)>;
using TProcedureIndicatifDuGenreChanged = std::function<void(TypeGenreTelephone AGenre, StringView AValeur)>;
using TProcedureAccepteSMSChanged = std::function<void(bool AAccepteSMS)>;

// One row: pictogram, dialling code, number, and the SMS box of the mobile row.
class TPanelTelephoneEdition : public TKVCustomSkinPanel {
 public:
  TPanelTelephoneEdition(TComponent* AOwner, TypeGenreTelephone AGenre);

  TypeGenreTelephone Genre() const { return FGenre; }
  const String& Numero() const { return FNumero; }
  const String& Indicatif() const { return FIndicatif; }
  void SetNumero(StringView AValeur);
  void SetIndicatif(StringView AValeur);
  void SetSMSGere(bool AValeur);
  void SetSMSAccepte(bool AValeur);
  bool SMSAccepte() const { return FSMSAccepte; }
  // The width the row needs: the number field's right edge, plus the SMS box when shown.
  int32_t LargeurNecessaire() const;
  TKVEditMask* EditionNumero() const { return FEditionNumero; }
  TKVEditMask* EditionIndicatif() const { return FEditionIndicatif; }
  TKVCheckBox* CaseSMS() const { return FCaseSMS; }

  TNotifyEvent OnNumeroChange;
  TNotifyEvent OnIndicatifChange;
  TNotifyEvent OnSMSChange;

 protected:
  void CreateWnd() override;
  void ChangeScale(int32_t M, int32_t D) override;
  void Paint() override;

 private:
  void DimensionnerChamps();
  void Rafraichir();

  TKVEditMask* FEditionNumero;
  TKVEditMask* FEditionIndicatif;
  TKVCheckBox* FCaseSMS;
  String FNumero;
  String FIndicatif;
  TypeGenreTelephone FGenre;
  bool FSMSGere = false;
  bool FSMSAccepte = false;
  bool FEnRafraichissement = false;
};

class TKVTelephonesEdit : public TKVCustomSkinPanel {
 public:
  explicit TKVTelephonesEdit(TComponent* AOwner);

  // The digits of a kind's number and dialling code (empty for a kind outside 0..3).
  String GetNumero(TypeGenreTelephone AGenre) const;
  String GetIndicatif(TypeGenreTelephone AGenre) const;
  void SetNumero(TypeGenreTelephone AGenre, StringView AValeur);
  void SetIndicatif(TypeGenreTelephone AGenre, StringView AValeur);
  void Vider();
  TypeGenresTelephones GetGenreTelephones() const { return FGenreTelephones; }
  void SetGenreTelephones(TypeGenresTelephones AGenres);
  bool GetGestionSMS() const { return FGestionSMS; }
  void SetGestionSMS(bool AValeur);
  // Read and written directly by the owner.
  bool AccepteSMS = false;
  bool DispositionNecessaire() const { return FDispositionNecessaire; }
  TPanelTelephoneEdition* Ligne(TypeGenreTelephone AGenre) const { return FLignes[Indice(AGenre)]; }
  TKVLabel* Titre() const { return FTitre; }
  // The rows synchronised and the editor sized now (what the next paint does).
  void Disposer();

  TProcedureNumeroDuGenreChanged NumeroDuGenreChanged;
  TProcedureIndicatifDuGenreChanged IndicatifDuGenreChanged;
  TProcedureAccepteSMSChanged AccepteSMSChanged;

 protected:
  void Paint() override;
  void ChangeScale(int32_t M, int32_t D) override;

 private:
  static size_t Indice(TypeGenreTelephone AGenre) { return static_cast<size_t>(AGenre); }
  static bool GenreValide(TypeGenreTelephone AGenre) { return static_cast<uint8_t>(AGenre) <= 3; }
  void MarquerDisposition();
  void SynchroniserLignes();

  bool FGestionSMS = false;
  TKVLabel* FTitre;
  bool FSynchronisation = false;
  std::array<TypeTelephone, 4> FTelephones;
  bool FDispositionNecessaire = true;
  std::array<TPanelTelephoneEdition*, 4> FLignes{};
  TypeGenresTelephones FGenreTelephones{TGTFixe, TGTMobile, TGTBureau};
};
