// The modal window "Configuration HTTP" in which the administrator chooses how
// the program reaches the web: the machine's proxy settings, its own proxies, an
// automatic-configuration address or automatic discovery (WPAD); manages the
// proxies whose credentials are stored; allows old TLS versions; tests the
// configuration and searches a better one.
//
// The form works only through IConfigClientsHttp: every click changes the
// configuration through it, and the form draws itself again when the
// configuration announces a change (it is a subscriber from its creation to its
// destruction). Its lists are the dialogs of FicheListeConfigHttp.h.
//
// Left out here: the buttons that run Windows' netsh and compare the two
// registry views of the machine's WinHTTP setting (Windows only), and "copy
// these settings to the machine's" (the elevated configuration mode that would
// do it is not built: the button is made hidden). Main thread only.
#pragma once

#include "base/Attente.h"
#include "controls/Edition.h"
#include "controls/SkinForm.h"
#include "grid_qt/InfoColonneClientGraphique.h"
#include "http/SessionsClientsHttp.h"

class TKVPanelTitre;
class TKVRadioButton;
class TKVCheckBox;
class TKVLabel;
class TKVEdit;
class TKVButton;
class TKVSkinListe;
class TKVSkinPanel;

inline constexpr TChaineRessource STitreConfigClientsHttp{u"Configuration HTTP"};
inline constexpr TChaineRessource SChoixServeurProxy{u"Choix du serveur proxy"};
inline constexpr TChaineRessource SCopierVersConfigSysteme{u"Copier ces paramètres vers ceux par défaut du système"};
inline constexpr TChaineRessource SProxiesAvecAuthentifiants{
    u"Serveurs proxy pour lesquels des authentifiants sont enregistrés"};
inline constexpr TChaineRessource SAucunAuthentifiant{u"Aucun authentifiant n'est enregistré pour l'instant"};
inline constexpr TChaineRessource SSecuriteRequetesHttps{u"Sécurité des requêtes HTTPS"};
inline constexpr TChaineRessource SAnciennesVersionsTLS{u"Autoriser les anciennes versions de TLS (moins sécurisées)"};
inline constexpr TChaineRessource STesterConfiguration{u"Tester la configuration"};
inline constexpr TChaineRessource SFermerConfiguration{u"Fermer"};
inline constexpr TChaineRessource SAdresseADefinir{u"(adresse à définir)"};
inline constexpr TChaineRessource SAucuneMeilleureConfig{u"Aucune meilleure configuration n'a été trouvée."};
inline constexpr TChaineRessource SColonneProxy{u"Proxy"};
inline constexpr TChaineRessource STitreProxiesAvecAuth{u"Serveurs proxy avec authentifiants"};

// The one column of the credential list: its title, and each row's proxy as plain text.
class TInfoColProxyAvecAuth : public TKVInfoColonneClientGraphique {
 public:
  TInfoColProxyAvecAuth(TOrvikListe* AGrille, const String& ANom, int32_t ALargeur);
  void DessinerCelluleTitre(int32_t ACol, int32_t ARow, TRect& ARect, TListRQTDrawState AEtat) override;
  void DessinerCellule(int32_t ACol, int32_t ARow, TRect& ARect, TListRQTDrawState AEtat) override;
  void DessinerCelluleCreation(int32_t, int32_t, TRect&, TListRQTDrawState) override {}
  // The proxies shown, one per row after the fixed rows.
  void SetTabProxiesAvecInfoAuth(const TStringDynArray& ATabProxies) { FTabProxiesAvecInfoAuth = ATabProxies; }
  const TStringDynArray& TabProxiesAvecInfoAuth() const noexcept { return FTabProxiesAvecInfoAuth; }
  // The proxy of a grid row (empty outside the entries).
  String GetProxyALaLigne(int32_t ARow) const;
  // The proxies of the selected rows, in the order of the selection.
  TStringDynArray GetProxiesSelectionnes() const;

 private:
  TStringDynArray FTabProxiesAvecInfoAuth;
};

// A read-only edit of the form: a double-click does what its "..." button does.
class TEditionConfigHttp : public TKVEdit {
 public:
  using TKVEdit::TKVEdit;
  TNotifyEvent OnDblClick;

 protected:
  bool EvenementLigne(QEvent* AEvenement) override;
};

class TFicheConfigClientsHttp : public TKVSkinForm, public IAbonneChangementConfigClientsHttp {
 public:
  TFicheConfigClientsHttp(TComponent* AOwner, IConfigClientsHttp* AConfigHttp, IAttente* AAttente,
                          bool AChercherAuDemarrage);
  ~TFicheConfigClientsHttp() override;

  // Draws every control again from the configuration.
  void Actualiser();
  void ChoisirProxy(bool AHttps);
  // The event handlers.
  void rbConfigSystemeClick();
  void rbConfigOrvikClick();
  void rbUrlConfigProxiesClick();
  void rbWpadClick();
  void btnProxyHttpOrvikClick();
  void btnProxyHttpsOrvikClick();
  void btnTabExceptionsProxiesOrvikClick();
  void btnUrlConfigProxiesClick();
  void lstProxiesAvecInfoAuthSurSuppression();
  void cbAnciennesVersionsTLSClick();
  void btnTesterClick();
  void btnFermerClick();
  // The search of a better configuration the form starts once shown when asked (and not closed meanwhile).
  void ChercherAuDemarrage();

  // The proxies of the credential list's selected rows, in their order.
  TStringDynArray GetProxiesSelectionnes() const;

  // IAbonneChangementConfigClientsHttp (not counted: the form's life is its owner's).
  void SurChangementConfig() override { Actualiser(); }
  HRESULT QueryInterface(const TGUID& AIID, void** AObjet) override;
  int32_t _AddRef() override { return -1; }
  int32_t _Release() override { return -1; }
  bool ChercherInterface(const TGUID& AIID, void** AObjet) override;

  TKVPanelTitre* ptChoixProxy = nullptr;
  TKVRadioButton* rbConfigSysteme = nullptr;
  TKVEdit* edProxyHttpSysteme = nullptr;
  TKVEdit* edProxyHttpsSysteme = nullptr;
  TKVEdit* edTabExceptionsProxiesSysteme = nullptr;
  TKVRadioButton* rbConfigOrvik = nullptr;
  TEditionConfigHttp* edProxyHttpOrvik = nullptr;
  TKVButton* btnProxyHttpOrvik = nullptr;
  TEditionConfigHttp* edProxyHttpsOrvik = nullptr;
  TKVButton* btnProxyHttpsOrvik = nullptr;
  TEditionConfigHttp* edTabExceptionsProxiesOrvik = nullptr;
  TKVButton* btnTabExceptionsProxiesOrvik = nullptr;
  TKVButton* btnCopierConfigOrvikVersConfigSysteme = nullptr;
  TKVRadioButton* rbUrlConfigProxies = nullptr;
  TEditionConfigHttp* edUrlConfigProxies = nullptr;
  TKVButton* btnUrlConfigProxies = nullptr;
  TKVRadioButton* rbWpad = nullptr;
  TKVPanelTitre* ptAuthentification = nullptr;
  TKVSkinListe* lstProxiesAvecInfoAuth = nullptr;
  TInfoColProxyAvecAuth* ColProxyAvecAuth = nullptr;
  TKVLabel* lbAucunAuthentifiant = nullptr;
  TKVButton* btnSupprimerInfoAuth = nullptr;
  TKVPanelTitre* ptAnciennesVersionsTLS = nullptr;
  TKVCheckBox* cbAnciennesVersionsTLS = nullptr;
  TKVButton* btnTester = nullptr;
  TKVButton* btnFermer = nullptr;

 protected:
  void DoShow() override;

 private:
  TKVSkinPanel* LigneEdition(TWinControl* AParent, const char* ANom, const TChaineRessource& ALibelle, TKVEdit* AEdit,
                             TKVButton* ABouton);
  void ColorerEdit(TKVEdit* AEdit, bool AActif);

  TRef<IConfigClientsHttp> FConfigHttp;
  TRef<IAttente> FAttente;
  bool FChercherAuDemarrage;
  bool FAbonne = false;
};
