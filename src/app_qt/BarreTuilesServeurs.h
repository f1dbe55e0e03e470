// The server tiles bar of the main window (the column at its left): one tile
// per server of the manager of administered servers, sorted by name without
// case in the user's locale, and above them, when the manager holds an entity
// of its own (the remote-servers list), that entity's tile. A tile shows the
// entity's icon and name and, for a server, a state diode with its state
// caption; three looks: normal (white regular text on the bar's colour),
// hovered (black bold text) and selected (black bold text on the selection
// colour). Exactly one tile is selected while the bar holds one.
//
// Clicking a tile makes its entity the active one: every subscriber of the
// manager is told (SurChangementServeurActif, with the login offered at once).
// A server tile's context menu has "Modifier les libellés ..." and
// "Supprimer" (a deferred removal that the manager confirms); a local
// server's removal is marked with a shield when its system service is
// installed and the console does not run as an administrator.
//
// When the tiles do not fit, two arrows scroll the column one tile at a time.
// The bar follows the manager (servers added, removed, the active one
// changed) and each tile follows its server (state, labels, announcements).
//
// GUI thread only. The main window makes it through its factory
// (TFormePrincipaleAdminServeur::TypeServices::CreerBarreServeurs).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "application/GestionTraitementDiffere.h"
#include "base/ChaineRessource.h"
#include "console_qt/BarreServeurs.h"
#include "controls/ListeActions.h"
#include "servers/GestionServeursAdministres.h"

class TBarreTuilesServeurs;
class TControleServeurAdministrable;
class TCustomAction;
class TGestionServeurAdministre;
class TKVFlatBoutonImage;
class TKVLabel;
class TKVPngImage;
class TKVPopupMenu;

inline constexpr TChaineRessource SActionModifierLibelles{u"Modifier les libellés ..."};
inline constexpr TChaineRessource SActionSupprimerServeur{u"Supprimer"};

// One tile: the icon, the name, and for a server the state line.
class TCustomControleServeurAdministrable : public TCustomPanel {
 public:
  explicit TCustomControleServeurAdministrable(TBarreTuilesServeurs* AOwner);
  void Initialiser(TBarreTuilesServeurs* ABarre, TEntiteAdministrable* AEntite, const TJeuxCouleurs& AJeuxCouleurs,
                   TColor ACouleurSelection);
  void SetSelectionne(bool AValeur);
  bool GetSelectionne() const { return FSelectionne; }
  void MettreEnValeur(bool AValeur);
  bool EnValeur() const { return FEnValeur; }
  void AppliquerCouleurFond(bool ASelectionne);
  // The tile's own layout (width of its parent, height from its parts).
  void Disposer();
  TEntiteAdministrable* GetEntite() const { return FEntite; }
  TKVLabel* LabelNom() const { return FLabelNom; }
  TKVLabel* LabelEtat() const { return FLabelEtat; }
  const TRect& RectImage() const { return FRectImage; }
  const TRect& RectDiode() const { return FRectDiode; }

 protected:
  void Paint() override;
  void Click() override;
  void SourisEntree() override;
  void SourisSortie() override;

  TBarreTuilesServeurs* FBarre;
  TEntiteAdministrable* FEntite = nullptr;  // the manager's
  TKVLabel* FLabelNom;
  TKVLabel* FLabelEtat;
  TJeuxCouleurs FJeuxCouleurs;
  TColor FCouleurSelection = clNone;
  bool FAvecEtat = false;
  bool FSelectionne = false;
  bool FEnValeur = false;
  // The icon (the named-image cache's, else a drawn server) and the state diode.
  String FNomImage;
  String FNomImageEtat;
  TRect FRectImage;
  TRect FRectDiode;
};

// The tile of the manager's own entity (no state line, name on several lines, no hint).
class TControleInstanciateurServeur : public TCustomControleServeurAdministrable {
 public:
  using TCustomControleServeurAdministrable::TCustomControleServeurAdministrable;
  void InitialiserInstanciateur(TBarreTuilesServeurs* ABarre, TEntiteAdministrable* AEntite,
                                const TJeuxCouleurs& AJeuxCouleurs, TColor ACouleurSelection);
};

// A server's tile: follows its server, carries the context menu.
class TControleServeurAdministrable : public TCustomControleServeurAdministrable {
 public:
  explicit TControleServeurAdministrable(TBarreTuilesServeurs* AOwner);
  ~TControleServeurAdministrable() override;
  void InitialiserServeur(TBarreTuilesServeurs* ABarre, TEntiteAdministrable* AEntite,
                          const TJeuxCouleurs& AJeuxCouleurs, TColor ACouleurSelection,
                          bool AMasquerModificationLibelles, bool ASelectionne);
  void ActualiserLibelles();
  void ActualiserEtat();
  TGestionServeurAdministre* GetServeur() const { return FServeur; }
  TCustomAction* ActionModifierLibelles() const { return FActionModifierLibelles; }
  TCustomAction* ActionSupprimer() const { return FActionSupprimer; }
  // Rebuilds and shows the context menu at that point of the screen.
  void MontrerMenu(TPoint APositionEcran);
  TKVPopupMenu* Menu() const { return FPopupMenu; }

 protected:
  void contextMenuEvent(QContextMenuEvent* AEvenement) override;

 private:
  class TAbonnement;
  TGestionServeurAdministre* FServeur = nullptr;
  TKVPopupMenu* FPopupMenu;
  TActionList* FListeActions;
  TCustomAction* FActionModifierLibelles;
  TCustomAction* FActionSupprimer;
  bool FMasquerModificationLibelles = false;
  TRef<TAbonnement> FAbonnement;
};

// The order of the server tiles: their names, ignoring case, in the user's locale.
class TComparateurControleServeurAdministrable {
 public:
  // Negative, zero or positive.
  static int32_t Compare(const TControleServeurAdministrable* A, const TControleServeurAdministrable* B);
};

class TBarreTuilesServeurs : public TBarreServeursAdministrables {
 public:
  explicit TBarreTuilesServeurs(TComponent* AOwner);
  ~TBarreTuilesServeurs() override;

  // Once (later calls only take new colours): the colours, the manager, the deferred
  // treatments, whether label editing is hidden and the top of the entity tile.
  void InitialiserTuiles(const TJeuxCouleurs& AJeuxCouleurs, TColor ACouleurSelection,
                         IGestionServeursAdministres* AGestionServeurs,
                         IGestionTraitementDiffere* AGestionTraitementDiffere, bool AMasquerModificationLibelles,
                         int32_t AHautInstanciateur);

  // What the main window calls (console_qt/BarreServeurs.h); the tiles are made when the bar first
  // shows (the manager has loaded its servers by then).
  void Initialiser(const TJeuxCouleurs& AJeuxCouleurs, IGestionServeursAdministres* AGestion) override;
  void Actualiser() override;
  void SetEntiteActive(TEntiteAdministrable* AEntite) override;
  std::vector<TEntiteAdministrable*> Entites() const override;
  void CliquerTuile(int32_t AIndex) override;

  void AjouterTuile(TGestionServeurAdministreSignale* AServeur, bool ASelectionner);
  // A tile for each server, in the order given, none selected.
  void AjouterTuiles(const std::vector<TEntiteAdministrable*>& AServeurs);
  void AjouterTuileInstanciateur(bool ASelectionner);
  void ActualiserTuile(const String& ACle);
  void SelectionnerTuile(TCustomControleServeurAdministrable* ATuile, bool ANotifier);
  void Disposer();
  void DemanderSuppression(TGestionServeurAdministre* AServeur);
  void SurClicFleche(bool AHaut);

  // The parts, for the tests.
  TControleInstanciateurServeur* TuileInstanciateur() const { return FTuileInstanciateur; }
  TControleServeurAdministrable* Tuile(const String& ACle) const;
  // The server tiles sorted by name.
  std::vector<TControleServeurAdministrable*> TuilesTriees() const;
  TKVFlatBoutonImage* BoutonHaut() const { return FBoutonHaut; }
  TKVFlatBoutonImage* BoutonBas() const { return FBoutonBas; }
  int32_t PremierVisible() const { return FPremierVisible; }
  // The index of the shield in the actions' images; -1 when the console runs as an administrator.
  int32_t IndexImageBouclier() const { return FIndexImageBouclier; }
  TCustomImageList* ImagesActions() const { return FImagesActions; }
  IGestionServeursAdministres* GetGestionServeurs() const { return FGestionServeurs.Get(); }
  TColor GetCouleurSelection() const { return FCouleurSelection; }

 protected:
  void Paint() override;
  void MouseDown(TMouseButton, TShiftState, int32_t, int32_t) override {}
  void Resize() override;
  void showEvent(QShowEvent* AEvenement) override;

 private:
  TRef<IGestionServeursAdministres> FGestionAttendue;  // until the first show
  class TAbonnement;
  TControleInstanciateurServeur* FTuileInstanciateur = nullptr;
  std::map<String, TControleServeurAdministrable*> FTuiles;  // owned (Qt children of the bar)
  TJeuxCouleurs FJeuxCouleurs;
  TColor FCouleurSelection = clNone;
  TRef<IGestionServeursAdministres> FGestionServeurs;
  TRef<IGestionTraitementDiffere> FGestionTraitementDiffere;
  int32_t FHautInstanciateur = 0;
  bool FMasquerModificationLibelles = false;
  TKVFlatBoutonImage* FBoutonHaut;
  TKVFlatBoutonImage* FBoutonBas;
  int32_t FPremierVisible = 0;
  TCustomImageList* FImagesActions = nullptr;
  int32_t FIndexImageBouclier = -1;
  TRef<TAbonnement> FAbonnement;
  bool FEnDisposition = false;
};

// The shield our console draws on the commands that ask for the administrators' rights.
void DessinerBouclier(TCanvas& ACanvas, const TRect& ARect);
