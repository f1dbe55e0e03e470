// The screen of the remote-servers list entity (tab "Liste des serveurs"):
// the servers the console administers remotely, one line each with its name,
// domain name (host name or IP address), TCP port and description, sorted by
// name without case in the user's locale; the creation line "Administrer un
// nouveau serveur" (a new server starts on the entity's default port), a
// removal after confirmation, and "Administrer", which makes the selected
// server the active one (its tile selected).
//
// - TTableAffServeurADistance: the display records, a copy of the remote-server
//   list that every change goes through first (Configurer reloads it);
// - TContenuServeursADistance: the selection list's content over that table:
//   titles, texts, the checks of an edited cell (name and domain name never
//   empty, a port neither 0 nor one of the list's forbidden ports, texts
//   stripped of their outer blanks), creation, change and removal;
// - TFrameASListeServeursADistance: the screen, and its factory.
//
// GUI thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "lists_qt/ListeSelec.h"
#include "servers/OngletsAS.h"

class TEntiteAdministrableListeServeursADistance;
class TKVButton;
class TKVPanelTitre;
class TKVPopupMenu;
class TKVSkinPanel;
struct IListeServeursAdministresADistance;

inline constexpr TChaineRessource STitreColonneNom{u"Nom"};
inline constexpr TChaineRessource STitreColonneNomDomaine{u"Nom domaine"};
inline constexpr TChaineRessource STitreColonnePort{u"Port"};
inline constexpr TChaineRessource STitreColonneDescription{u"Description"};
inline constexpr TChaineRessource SBoutonAdministrer{u"Administrer"};
inline constexpr TChaineRessource SMenuSupprimerAdministrationADistance{u"Supprimer l'administration à distance"};
inline constexpr TChaineRessource SPortNonAutorise{u"Le port %d n'est pas autorisé dans ce contexte"};

// The list's columns.
inline constexpr int32_t CColonneNomServeur = 1;
inline constexpr int32_t CColonneNomDomaine = 2;
inline constexpr int32_t CColonnePortServeur = 3;
inline constexpr int32_t CColonneDescriptionServeur = 4;

struct TypeAffServeurADistance {
  int32_t FValeurTri = 0;
  String Nom;
  String NomDomaine;
  uint16_t Port = 0;
  String Description;
  String IdentifiantUnique;
};

class TTableAffServeurADistance {
 public:
  explicit TTableAffServeurADistance(TEntiteAdministrableListeServeursADistance* AEntite);
  // Reloads from the remote-server list, sorted by name.
  void Configurer();
  // Writes over the record of that article (from 1), else adds it and gives its article.
  void AjouterOuModifierServeurADistance(const TypeAffServeurADistance& AAff, int32_t& ANumeroArticle);
  int32_t Nombre() const { return static_cast<int32_t>(FRangs.size()); }
  // The record of a line (sorted order, from 0); nil out of range.
  const TypeAffServeurADistance* Ligne(int32_t ALigne) const;
  int32_t ArticleDeLigne(int32_t ALigne) const;
  String GetTexteChampStd(const TypeAffServeurADistance& AAff, int32_t ACol) const;
  IListeServeursAdministresADistance* GetListeServeurs() const { return FListeServeurs.Get(); }

 private:
  void Trier();
  TEntiteAdministrableListeServeursADistance* FEntite;  // not counted
  TRef<IListeServeursAdministresADistance> FListeServeurs;
  std::vector<TypeAffServeurADistance> FArticles;  // article n at n - 1
  std::vector<int32_t> FRangs;                     // the articles in name order
};

class TContenuServeursADistance : public TContenuSelec {
 public:
  TContenuServeursADistance(TTableAffServeurADistance* ATable, TEntiteAdministrableListeServeursADistance* AEntite,
                            uint16_t APortParDefaut);
  TTableAffServeurADistance* GetTableAff() const { return FTable; }

  bool Valider(TNoyauListeSelec&, const std::vector<int32_t>&, const std::vector<int32_t>&) override { return true; }
  bool Charger(TNoyauListeSelec& AListe, std::vector<int32_t>& ACochees, std::vector<int32_t>& ADecochees,
               int32_t& ANombre, bool AConserver) override;
  void GetTexteCellule(String& ATexte, TNoyauListeSelec& AListe, int32_t AColonne, int32_t ALigne) override;
  void GetTitre(String& ATexte, TNoyauListeSelec& AListe, int32_t AColonne, int32_t ALigneTitre) override;
  bool GererException(int32_t, const Exception&) override { return false; }
  bool AutoriserSuppression(TNoyauListeSelec& AListe, const std::vector<int32_t>& ALignes, String& AMessage) override;
  bool Supprimer(TNoyauListeSelec& AListe, const std::vector<int32_t>& ALignes) override;
  // In place: the list's text editor (the port's for the port), over the cell; a new line is added
  // once validated.
  bool EditerCelluleContenu(TNoyauListeSelec& AListe, TypeModeEditionSelec AMode, int32_t AColonne,
                            int32_t& ALigne) override;
  void ValiderCreation(TNoyauListeSelec& AListe, TypeEtatValidation AEtat) override;

  // The record of a new line: empty texts, the default port.
  void InitialiserNouveau(TypeAffServeurADistance& AContenu) const;
  // Checks and cleans the value typed in a cell; false when refused (AMessage: why, may be empty).
  bool AccepterValeur(int32_t ACol, const String& ATexte, TypeAffServeurADistance& AContenu, String& AMessage) const;
  // Adds the server of a validated new line; its article.
  int32_t Ajouter(const TypeAffServeurADistance& AContenu);
  // Writes one accepted field of an existing line back to the remote-server list and the table.
  void ModifierChamp(int32_t ANumeroArticle, const TypeAffServeurADistance& AContenu, int32_t ACol);
  // Removes the server of the line after the question; always false (the content refreshed the list).
  bool SupprimerLigne(int32_t ALigne, TNoyauListeSelec* AListe);
  // Asks the entity's subscribers to switch to the server of the line.
  void Administrer(int32_t ALigne);
  // The question of the removal (tests answer it).
  std::function<bool(const String& AQuestion)> Confirmer;

 private:
  TTableAffServeurADistance* FTable;
  TEntiteAdministrableListeServeursADistance* FEntite;
  TRef<IListeServeursAdministresADistance> FListeServeurs;
  uint16_t FPortParDefaut;
  TypeAffServeurADistance FNouveau;
  bool FNouveauCommence = false;
};

// The narrowest the description column gets when it takes the rest of the list's width.
inline constexpr int32_t CLargeurMinDescription = 80;

class TFrameASListeServeursADistance : public TKVSkinFrame {
 public:
  TFrameASListeServeursADistance(TComponent* AOwner, TEntiteAdministrableListeServeursADistance* AEntite,
                                 uint16_t APortParDefaut, const String& ATitreListe, const String& ALibelleCreation);
  ~TFrameASListeServeursADistance() override;
  void AfterConstruction() override;
  bool Charger();
  void BtnAdministrerClick();

  // The list's selection changed: "Administrer" only for exactly one line.
  void SurChangementSelection();
  // The list's context menu, each time it opens: "Administrer" and "Supprimer l'administration à distance"
  // for exactly one line whose server is known; empty otherwise.
  void InitialiserPopupMenuListeServeurs(TKVPopupMenu* AMenu, TNoyauListeSelec& AListe,
                                         const std::vector<int32_t>& ASelection);

  // The names of the lines shown, in order (tests).
  std::vector<String> Noms() const;
  TListeSelec* Liste() const { return FListeSelec; }
  TContenuServeursADistance* Contenu() const { return FContenu.Get(); }
  // The list's height bounds follow the room its panel gives it (the list fills the panel by alignment), and its
  // description column takes the width the other columns leave.
  void PanelPrincipalResize();
  TKVSkinPanel* PanelPrincipal = nullptr;
  TKVPanelTitre* PanelTitreListe = nullptr;
  TKVSkinPanel* PanelBouton = nullptr;
  TKVButton* BtnAdministrer = nullptr;
  TKVSkinPanel* PanelListe = nullptr;

 private:
  class TConteneur;
  TEntiteAdministrableListeServeursADistance* FEntite;
  TRef<TConteneur> FConteneur;
  TListeSelec* FListeSelec = nullptr;
  std::unique_ptr<TTableAffServeurADistance> FTable;
  TRef<TContenuServeursADistance> FContenu;
  uint16_t FPortParDefaut;
  String FLibelleCreation;
};

// The screen's factory for the entity's tab (nil for another entity).
TRef<IInstanciateurFrameAS> InstanciateurFrameASListeServeursADistance(TEntiteAdministrable* AEntite);
