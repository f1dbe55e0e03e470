// The page-range dialog of the print preview ("Pages à imprimer"): which
// pages to print (all, the page shown, or a range) and how many copies, then
// print at once or close. The caller fills the dialog's document (number of
// pages, page shown, copies), shows it modally and reads back the range, the
// copies and whether the user asked to print; it prints on that flag,
// whatever the modal result. Closing with "Fermer" still hands back the
// copies typed.
//
// A page or copies edit whose text is not a whole number is refused like a
// value out of range: the edit shows the document's value again.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "base/ChaineRessource.h"
#include "controls/SkinForm.h"

class TKVButton;
class TKVEdit;
class TKVGroupBox;
class TKVLabel;
class TKVRadioButton;
class TKVSkinPanel;

inline constexpr TChaineRessource SPagesAImprimer{u"Pages à imprimer"};
inline constexpr TChaineRessource SSelectionDePages{u"Sélection de pages"};
inline constexpr TChaineRessource SToutes{u"Toutes"};
inline constexpr TChaineRessource SPageCourante{u"Page courante"};
inline constexpr TChaineRessource SNumero{u"n°"};
inline constexpr TChaineRessource SPages{u"Pages"};
inline constexpr TChaineRessource SDe{u"de"};
inline constexpr TChaineRessource SA{u"à"};
inline constexpr TChaineRessource SNbDeCopies{u"Nb. de copies"};
inline constexpr TChaineRessource SFermerPagesAImprimer{u"Fermer"};
inline constexpr TChaineRessource SImprimerPagesAImprimer{u"Imprimer"};

// What the dialog works on: filled by the caller, read back after.
class TDocumentImprime {
 public:
  int32_t GetNombrePage() const { return FNombrePage; }
  void SetNombrePage(int32_t AValeur) { FNombrePage = AValeur; }
  int32_t GetPremierePage() const { return FPremierePage; }
  int32_t GetDernierePage() const { return FDernierePage; }
  int32_t GetPageCourante() const { return FPageCourante; }
  void SetPageCourante(int32_t AValeur) { FPageCourante = AValeur; }
  int32_t GetNombreCopie() const { return FNombreCopie; }
  void SetNombreCopie(int32_t AValeur) { FNombreCopie = AValeur; }
  bool GetImprimerDepuisConfig() const { return FImprimerDepuisConfig; }
  void SetImprimerDepuisConfig(bool AValeur) { FImprimerDepuisConfig = AValeur; }

 private:
  friend class TFicheApercuImpConfiguration;
  int32_t FNombrePage = 0;
  int32_t FPremierePage = 0;
  int32_t FDernierePage = 0;
  int32_t FPageCourante = 0;
  int32_t FNombreCopie = 0;
  bool FImprimerDepuisConfig = false;
};

class TFicheApercuImpConfiguration : public TKVSkinForm {
 public:
  explicit TFicheApercuImpConfiguration(TComponent* AOwner);

  TDocumentImprime& Document() { return *FDocument; }
  // Called with the dialog once it shows (tests drive it from there).
  static inline std::function<void(TFicheApercuImpConfiguration*)> SurAffichage;

  // The handlers, public for the tests that drive the dialog.
  void FormShow();
  void ToutesLesPagesClick();
  void PageEnCoursClick();
  void PagesChoisiesClick();
  void PremierePageExit();
  void DernierePageExit();
  void NombreCopiesExit();

  TKVGroupBox* GroupBoxSelectionPage = nullptr;
  TKVRadioButton* RadioBoutonToutesLesPages = nullptr;
  TKVRadioButton* RadioBoutonPageEnCours = nullptr;
  TKVRadioButton* RadioBoutonPagesChoisies = nullptr;
  TKVEdit* EditPremierePageImp = nullptr;
  TKVLabel* LabelA = nullptr;
  TKVEdit* EditDernierePageImp = nullptr;
  TKVLabel* LabelNombreCopies = nullptr;
  TKVEdit* EditNombreCopies = nullptr;
  TKVSkinPanel* PanelBoutons = nullptr;
  TKVButton* BoutonFermer = nullptr;
  TKVSkinPanel* PanelSeparation2 = nullptr;
  TKVButton* BoutonImprimer = nullptr;

 protected:
  void DoShow() override;

 private:
  std::unique_ptr<TDocumentImprime> FDocument = std::make_unique<TDocumentImprime>();
};
