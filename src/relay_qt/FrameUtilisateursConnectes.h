// The screen "Utilisateurs connectés" of a relay: a title and one list of the
// users and peers connected to the server (TableUtilisateursConnectes.h),
// refreshed by the server's periodic refresher, with column hints, a grouping
// by connection mode (the families button), the disconnection of one or
// several connections after a confirmation, and a request for information on
// the selected clients.
//
// - TFrameUtilisateurConnecte: the reusable list frame (list, columns, menu);
// - IActionAffichageUtilisateurConnecte: what it asks of a server, carried out
//   by TActionUtilisateursConnectesAS through the server's information service;
// - TFrameUtilisateursConnectesAS: the console screen of one administered
//   server, made by TInstanciateurUtilisateurConnectesAS.
//
// The console's own session cannot be disconnected. Session identifiers go to
// the server only: nothing writes them to a trace. GUI thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "application/ServiceOrvikActualisation.h"
#include "base/ChaineRessource.h"
#include "base/PetitsUtilitaires.h"
#include "console_qt/MoteurAffichage.h"
#include "drawing/Frames.h"
#include "grid/UtilitaireAffichageColonne.h"
#include "grid_qt/SkinListe.h"
#include "relay_qt/TableUtilisateursConnectes.h"

class TGestionServeurAdministre;
class TKVPanelTitre;
class TKVPopupMenu;
class TFrameUtilisateurConnecte;

inline constexpr TChaineRessource SListeUtilisateursConnectes{u"Liste des utilisateurs connectés"};
inline constexpr TChaineRessource SOrdonnerParMode{u"Ordonner par mode de connexion"};
inline constexpr TChaineRessource SDeconnecterLe{u"Déconnecter le %s"};
inline constexpr TChaineRessource SDeconnecterServeur{u"Déconnecter %s"};
inline constexpr TChaineRessource SDeconnecterUtilisateur{u"Déconnecter l'utilisateur %s"};
inline constexpr TChaineRessource SDeconnecterSelection{u"Déconnecter les utilisateurs sélectionnés"};
inline constexpr TChaineRessource SDemanderInfosClients{u"Demander infos clients sélectionnés"};
inline constexpr TChaineRessource SConfirmerDeconnexionUtilisateur{u"Voulez-vous vraiment déconnecter l'utilisateur"};
inline constexpr TChaineRessource SConfirmerDeconnexionRelais{u"Voulez-vous vraiment déconnecter le Relais ?"};
inline constexpr TChaineRessource SConfirmerDeconnexionServeurHttp{
    u"Voulez-vous vraiment déconnecter le Serveur HTTP ?"};
inline constexpr TChaineRessource SConfirmerDeconnexionServiceWeb{u"Voulez-vous vraiment déconnecter le Service Web ?"};
inline constexpr TChaineRessource SConfirmerDeconnexionEchangeData{
    u"Voulez-vous vraiment déconnecter le ZELTORAMINQUE.data ?"};
inline constexpr TChaineRessource SConfirmerDeconnexionSelection{
    u"Voulez-vous vraiment déconnecter les utilisateurs sélectionnés ?"};
inline constexpr TChaineRessource SHintModeExclusif{u"Ce client est en mode usage exclusif"};
inline constexpr TChaineRessource SHintModeExclusifVerrouille{
    u"L'état de la connexion de ce client empêche le passage en mode usage exclusif"};

struct IActionAffichageUtilisateurConnecte : IInterface {
  ORVIK_INTERFACE(IActionAffichageUtilisateurConnecte, IInterface, "{A24FFF76-A2C1-48A6-94BB-39C43F5F3654}")
  virtual void Deconnecter(const TGUID& AIdSession, TypeModeDeconnexionApplicatif AMode) = 0;
  // The object refreshed after an action (nil: none).
  virtual void SetAbonne(IActualisable* AAbonne) = 0;
  // The console's own session on the server, which cannot be disconnected.
  virtual TGUID GetIdSessionPropre() = 0;
  virtual void DemanderInfos(const std::vector<TypeSessionClient>& ASessions) = 0;
};

// The workstation's name in an information request: the text before " :" when the colon stands at
// position 3 or later (from 1), else the whole text.
String NomPosteSession(const String& APoste);

class TFrameUtilisateurConnecte : public TKVSkinFrame {
 public:
  // AService: the server's information service, nil when the server is not connected.
  TFrameUtilisateurConnecte(TComponent* AOwner, IServiceInfosServeur* AService);
  ~TFrameUtilisateurConnecte() override;

  void SetActions(IActionAffichageUtilisateurConnecte* AActions);
  // With a manager, the application column shows (its versions when the manager says so).
  void SetAvecColonneApplication(bool AAvec, bool AAvecVersion);
  // The application column's manager (nil: no column): initialised, its answer gives the versions; its
  // pictures name the connected applications'.
  void SetGestionColonneApplication(IGestionColonneApplication* AGestion);
  IGestionColonneApplication* GetGestionColonneApplication() const { return FGestionColonneApplication.Get(); }
  // Refills the table from the service and shows its lines.
  void Actualiser();
  void ConfigurerColonnes();
  // The sort cursors changed: the table reads them again.
  void ListeConnectionsSurTrierColonnes();
  // The families button: grouped by mode while it is down.
  void ListeConnectionsBoutonFamillesClick();
  void SetParMode(bool AParMode);
  // Rebuilds the context menu for the selection.
  void ConstruireMenu();
  // Disconnects the selected lines after the confirmation (also the list's deletion request).
  void ListeConnectionsSurSuppression();
  // Asks the server about the selected clients.
  void ListeConnectionsSurDemanderInfosClients();
  bool PeutDeconnecter(const TypeAffUtilisateurConnecte& ALigne) const;
  String HintCellule(TypeColonneUtilisateurConnecte AColonne, const TypeAffUtilisateurConnecte& ALigne) const;
  // The hint of a data line's cell (ALigne from 1), by column name; shown when the text does not fit
  // unless ListeConnectionsSurForcerHint forces it (the exclusive-use state, the application).
  String ListeConnectionsSurAccederHint(TObjetControle* ASender, int32_t AColonne, int32_t ALigne,
                                        const String& ANomCol, int32_t& ALargeurSup);
  bool ListeConnectionsSurForcerHint(TObjetControle* ASender, int32_t ANumLigne, const String& ANomCol);
  // The text of a dragged title: the user of the first selected line, "???" without one.
  String ListeConnectionsSurAccederInfoFantome(TObjetControle* ASender, int32_t ACol, int32_t ARow);
  // The widths of the sharing columns after a resize.
  void RepartirLargeurs();

  // The lines of the selected rows, first to last.
  std::vector<uint32_t> RangsSelectionnes() const;
  const TypeAffUtilisateurConnecte* LigneDuRangGrille(int32_t ARow) const;
  TAffichageListeUtilisateurConnecte* Table() const { return FTable.Get(); }
  const TGUID& GetIdSessionPropre() const { return FIdSessionPropre; }
  bool GetAvecColonneApplication() const { return FAvecColonneApplication; }

  TKVSkinListe* ListeConnections = nullptr;
  TKVPopupMenu* MenuListe = nullptr;

 protected:
  void Resize() override;

 private:
  TPossede<TAffichageListeUtilisateurConnecte> FTable;
  TRef<IServiceInfosServeur> FService;
  TRef<IActionAffichageUtilisateurConnecte> FActions;
  TRef<IActualisable> FAbonnement;
  TGUID FIdSessionPropre{};
  bool FAvecColonneApplication = false;
  TRef<IGestionColonneApplication> FGestionColonneApplication;
};

// The actions through the information service of the entity's server (nothing when it cannot be had).
class TActionUtilisateursConnectesAS : public TImplemente<TObjetInterfacable, IActionAffichageUtilisateurConnecte> {
 public:
  explicit TActionUtilisateursConnectesAS(TGestionServeurAdministre* AServeur)
      : TImplemente(true), FServeur(AServeur) {}
  void Deconnecter(const TGUID& AIdSession, TypeModeDeconnexionApplicatif AMode) override;
  void SetAbonne(IActualisable* AAbonne) override { FAbonne = TRef(AAbonne); }
  TGUID GetIdSessionPropre() override;
  void DemanderInfos(const std::vector<TypeSessionClient>& ASessions) override;

 private:
  TRef<IServiceInfosServeur> Service();
  TGestionServeurAdministre* FServeur;  // not counted: the entity outlives its screens
  TRef<IActualisable> FAbonne;
};

class TFrameUtilisateursConnectesAS : public TKVSkinFrame {
 public:
  TFrameUtilisateursConnectesAS(TComponent* AOwner, TGestionServeurAdministre* AServeur, bool AColonneApplication);
  ~TFrameUtilisateursConnectesAS() override;
  void Actualiser();

  TKVPanelTitre* PanelTitreConnections = nullptr;
  TFrameUtilisateurConnecte* FrameListe = nullptr;

 private:
  TGestionServeurAdministre* FServeur;
  TRef<IActualisable> FAbonnement;
};

class TInstanciateurUtilisateurConnectesAS : public TInstanciateurFrameAS {
 public:
  using TInstanciateurFrameAS::TInstanciateurFrameAS;
  TControl* InstancierFrame(TComponent* AOwner) override;
};
