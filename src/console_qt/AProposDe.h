// The console's modal "A propos" window: the product's banner picture, the
// application's icon, full name and copyright line, and the maker's contact
// block (company, address, telephone, fax, e-mail, web site, the credits of the
// open-source components). TFicheAProposDe holds the behaviour;
// TFicheAProposDeMarbex chooses the pictures by product and kind of
// application. The contact values are the maker's support data
// (assistance/InfosOrvikTessaline.h); an empty line is hidden.
//
//   AfficherAProposDe(LInformation);   // shown modally, then freed
//
// GUI thread only.
#pragma once

#include "base/ChaineRessource.h"
#include "base/InformationApplication.h"
#include "controls/SkinForm.h"

class TControleImageConsole;
class TControleImageVerrouillage;
class TKVButton;
class TKVLabel;

inline constexpr TChaineRessource SAPropos{u"A propos"};
inline constexpr TChaineRessource SFermerAPropos{u"Fermer"};
inline constexpr TChaineRessource SContacterAPropos{u"Pour toute information, veuillez contacter :"};
inline constexpr TChaineRessource STelephoneAPropos{u"Tél :"};
inline constexpr TChaineRessource SFaxAPropos{u"Fax :"};
inline constexpr TChaineRessource SMailAPropos{u"E-mail :"};
inline constexpr TChaineRessource SSiteWebAPropos{u"Site web :"};
inline constexpr TChaineRessource SCreditsAPropos{u"Crédits aux composants Open Source"};

// The pictures of an application: the banner's JPEG resource and the icon's PNG resource (empty: none).
String NomImageBandeauAPropos(IInformationApplication* AInformation);
String NomIconeAPropos(IInformationApplication* AInformation);

class TFicheAProposDe : public TKVSkinForm {
 public:
  explicit TFicheAProposDe(TComponent* AOwner);
  // Fills the window for that application.
  void Executer(IInformationApplication* AInformation);
  // The credits' link: the legal notices (components of selection 1 for PKV_RQT, 3 otherwise).
  static void LabelWebMLClick(IInformationApplication* AInformation);

  // The banner, the flag and the icon; nil when not shown.
  TControleImageVerrouillage* Image1 = nullptr;
  TControleImageConsole* ImageFlagPays = nullptr;
  TControleImageConsole* ImageIconeProduit = nullptr;

  TKVLabel* LabelNomApplication = nullptr;
  TKVLabel* Copyright = nullptr;
  TKVLabel* Societe = nullptr;
  TKVLabel* LabelAdresse1 = nullptr;
  TKVLabel* LabelAdresse2 = nullptr;
  TKVLabel* LabelNoTelephone = nullptr;
  TKVLabel* LabelNoFax = nullptr;
  TKVLabel* LabelEMail = nullptr;
  TKVLabel* LabelWeb = nullptr;
  TKVLabel* LabelWebML = nullptr;
  TKVButton* BtnFermer = nullptr;

 protected:
  // The application described.
  TRef<IInformationApplication> FInformation;
  virtual String GetNomImageBandeau(IInformationApplication*) { return {}; }
  virtual String GetNomIcone(IInformationApplication*) { return {}; }
};

class TFicheAProposDeMarbex : public TFicheAProposDe {
 public:
  using TFicheAProposDe::TFicheAProposDe;

 protected:
  String GetNomImageBandeau(IInformationApplication* AInformation) override {
    return NomImageBandeauAPropos(AInformation);
  }
  String GetNomIcone(IInformationApplication* AInformation) override { return NomIconeAPropos(AInformation); }
};

// Shows the About box of that application modally, then frees it.
void AfficherAProposDe(IInformationApplication* AInformation);
