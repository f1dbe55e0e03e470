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
class TKVSkinPanel;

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

// The pictures an About box shows, chosen by the form that implements it.
struct IAProposDe : IInterface {
  ORVIK_INTERFACE(IAProposDe, IInterface, "{BD022741-9915-4E45-895D-0E91470C68DE}")
  // The banner's JPEG resource; empty for none.
  virtual String GetNomImageBandeau(IInformationApplication* AInformation) = 0;
  // The icon's PNG resource; empty for none.
  virtual String GetNomIcone(IInformationApplication* AInformation) = 0;
};

class TFicheAProposDe : public TKVSkinForm {
 public:
  explicit TFicheAProposDe(TComponent* AOwner);
  // Fills the window for that application (the pictures from the form's IAProposDe, none without it).
  void Executer(IInformationApplication* AInformation);
  // The links: the web site's address opened, a mail to the address, the credits' legal notices (components
  // of selection 1 for PKV_RQT, 3 otherwise).
  static void LabelWebClick(TKVLabel* ALabel);
  static void LabelMailClick(TKVLabel* ALabel);
  static void LabelWebMLClick(IInformationApplication* AInformation);
  // The name centred in the window, the icon 5 pixels left of it.
  void PanelCopyRightPostResize();

  // The banner, the flag and the icon; nil when not shown.
  TControleImageVerrouillage* Image1 = nullptr;
  TControleImageConsole* ImageFlagPays = nullptr;
  TControleImageConsole* ImageIconeProduit = nullptr;

  // The icon, the name and the copyright line.
  TKVSkinPanel* PanelCopyRight = nullptr;
  TKVLabel* LabelNomApplication = nullptr;
  TKVLabel* Copyright = nullptr;
  // The contact block: PanelPropos > PanelInformationsOrvik > PanelInfosOrvik.
  TKVSkinPanel* PanelPropos = nullptr;
  TKVSkinPanel* PanelInformationsOrvik = nullptr;
  TKVSkinPanel* PanelInfosOrvik = nullptr;
  TKVLabel* Commentaires = nullptr;
  TKVLabel* Societe = nullptr;
  TKVLabel* LabelAdresse1 = nullptr;
  TKVLabel* LabelAdresse2 = nullptr;
  TKVLabel* LabelTelephone = nullptr;
  TKVLabel* LabelNoTelephone = nullptr;
  TKVLabel* LabelFax = nullptr;
  TKVLabel* LabelNoFax = nullptr;
  TKVLabel* LabelMail = nullptr;
  TKVLabel* LabelEMail = nullptr;
  TKVLabel* LabelSiteWeb = nullptr;
  TKVLabel* LabelWeb = nullptr;
  TKVLabel* LabelSiteWebML = nullptr;
  TKVLabel* LabelWebML = nullptr;
  TKVSkinPanel* PanelFermer = nullptr;
  TKVButton* BtnFermer = nullptr;

 protected:
  // The application described.
  TRef<IInformationApplication> FInformation;
};

class TFicheAProposDeMarbex : public TFicheAProposDe, public IAProposDe {
 public:
  using TFicheAProposDe::TFicheAProposDe;
  String GetNomImageBandeau(IInformationApplication* AInformation) override {
    return NomImageBandeauAPropos(AInformation);
  }
  String GetNomIcone(IInformationApplication* AInformation) override { return NomIconeAPropos(AInformation); }
  HRESULT QueryInterface(const TGUID& AIID, void** AObjet) override;
  int32_t _AddRef() override { return -1; }
  int32_t _Release() override { return -1; }
  bool ChercherInterface(const TGUID& AIID, void** AObjet) override;
};

// Shows the About box of that application modally, then frees it.
void AfficherAProposDe(IInformationApplication* AInformation);
