// The page "Voir les connexions" of the security screen: the stations that
// connected to the relay lately, as the security cache last read them, with
// the time of their last event, whether the address is suspended now and how
// many times it was. An address seen from exactly one machine shows as that
// machine's row alone; one seen from several keeps its address row above its
// machine rows. The panel talks to no server: its two buttons raise events
// that the security screen handles (refresh, lift every suspension).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "base/ChaineRessource.h"
#include "drawing/Frames.h"
#include "grid/TypesListe.h"
#include "grid_qt/InfoColonne.h"
#include "servers/ServicesSecurite.gen.h"

class TGestionCacheParametresSecurite;
class TGrilleDecouverte;
class TKVButton;
class TKVLabel;
class TKVSkinPanel;

inline constexpr TChaineRessource SRafraichir{u"Rafraîchir"};
inline constexpr TChaineRessource SAdressesIPConnectees{u"Adresses IP connectées"};
inline constexpr TChaineRessource SDebloquerIPSuspendues{u"Débloquer les IP suspendues"};
inline constexpr TChaineRessource SDernieresConnexions60{u"Dernières connexions TCP (60 dernières minutes)"};
inline constexpr TChaineRessource SDernieresConnexions30{u"Dernières connexions TCP (30 dernières minutes)"};
inline constexpr TChaineRessource SDernieresConnexions10{u"Dernières connexions TCP (10 dernières minutes)"};
inline constexpr TChaineRessource SHintEtatSuspendu{
    u"S : Machine dont l'adresse IP est suspendue, elle n'a momentanément pas accès au serveur"};
inline constexpr TChaineRessource SHintNombreSuspensions{u"Nombre de suspensions"};

// The panel's columns: time, address, state, suspensions.
enum TypeColListIPPosteConnecte : uint8_t {
  colPosteconnecteHeure,
  colPosteconnecteIP,
  colPosteconnecteEtat,
  colPosteconnecteNbSusp
};

// The stations kept as the panel shows them: the single-machine addresses folded, and the four orders
// (1 time, 2 address, 3 state, 4 suspensions), each then by address and machine.
class TXiIPPosteConnecte {
 public:
  void Charger(const std::vector<TypeIPPosteConnecte>& AListe);
  int32_t Nombre() const { return static_cast<int32_t>(FPostes.size()); }
  // The order of a criterion (1 to 4): the records' positions in creation order; nil for any other.
  const std::vector<int32_t>* GetTri(int32_t ACritere) const;
  // The record at a position (from 0) of an order; nil outside, or for an unknown criterion.
  const TypeIPPosteConnecte* Poste(int32_t ACritere, int32_t APosition) const;
  // The records with the same address.
  int32_t NombreEnregistremenIPDansListeIPPosteConnecte(const TypeIPPosteConnecte& APoste) const;

 private:
  std::vector<TypeIPPosteConnecte> FPostes;  // in creation order
  std::vector<int32_t> FOrdres[4];
};

// The texts of a station's cells.
String TexteIPPosteConnecte(const TXiIPPosteConnecte& ATable, const TypeIPPosteConnecte& APoste, int32_t ACritere);
String TexteSuspensions(const TypeIPPosteConnecte& APoste, bool ADebug);
// The time of day of a date-time, hours, minutes and seconds ("08:05:09").
String TexteHeureLongue(TDateTime ADate);
// The page title for a security level (empty for an unknown one: the title stays).
String TitreDernieresConnexions(int32_t ANiveau);

// A frame shown for a while only (a page reloaded each time it shows): it answers this interface,
// without counting (InterfaceDe<IAffichageTemporaire>(frame)), and keeps nothing when it is marked.
struct IAffichageTemporaire : IInterface {
  ORVIK_INTERFACE(IAffichageTemporaire, IInterface, "{C5DB9EBB-40FC-469A-9851-109A025BC94D}")
  virtual void MarquerAffichageTemporaire() = 0;
};

class TFrameCP_PanneauControleSecuriteClientServeur;

// A column of the list: its kind names it; its cells are drawn by the panel.
class TInfoColonneRqTSortedStringListIPPosteConnecte : public TInfoColonne {
 public:
  TInfoColonneRqTSortedStringListIPPosteConnecte(TFrameCP_PanneauControleSecuriteClientServeur* AFiche,
                                                 TypeColListIPPosteConnecte AColonne, int32_t ALargeur,
                                                 const String& ADefaultHintCelluleTitre);
  // Creates the column in the list, named by its kind.
  static TInfoColonneRqTSortedStringListIPPosteConnecte* CreateCol(
      TFrameCP_PanneauControleSecuriteClientServeur* AFiche, TGrilleDecouverte* AListe,
      TypeColListIPPosteConnecte AColonne, int32_t ALargeur, const String& ADefaultHintCelluleTitre);
  void DessinerCellule(int32_t ACol, int32_t ARow, TRect& ARect, TListRQTDrawState AEtat) override;
  void DessinerCelluleTitre(int32_t ACol, int32_t ARow, TRect& ARect, TListRQTDrawState AEtat) override;

 private:
  TFrameCP_PanneauControleSecuriteClientServeur* FFiche;
  TypeColListIPPosteConnecte FColonne;
};

class TFrameCP_PanneauControleSecuriteClientServeur : public TKVSkinFrame, public IAffichageTemporaire {
 public:
  explicit TFrameCP_PanneauControleSecuriteClientServeur(TComponent* AOwner);

  // IAffichageTemporaire (not counted): the panel is read again each time its page shows, so the mark
  // changes nothing.
  void MarquerAffichageTemporaire() override {}
  HRESULT QueryInterface(const TGUID& AIID, void** AObjet) override;
  int32_t _AddRef() override { return -1; }
  int32_t _Release() override { return -1; }
  bool ChercherInterface(const TGUID& AIID, void** AObjet) override;

  // The level and the stations of the cache's copy, then the list rebuilt.
  void ChargerDepuisCache(TGestionCacheParametresSecurite* ACache);
  void Charger(const std::vector<TypeIPPosteConnecte>& AListe) { FTable->Charger(AListe); }
  void Afficher();
  // An empty table in place of any previous one.
  void CreerTable();
  const TXiIPPosteConnecte& Table() const { return *FTable; }
  // The order of the rows (1 time, 2 address, 3 state, 4 suspensions).
  int32_t CritereTri() const { return FCritereTri; }
  void SetCritereTri(int32_t ACritere);
  // The texts of a data row (from 1): time, address, state ("S" or empty), suspensions.
  std::vector<String> TextesLigne(int32_t ALigne) const;
  void RqTSpeedButtonRafraichirClick();
  void KVbsSkinButtonViderListeIPSuspendues1Click();
  void DessinerCellule(TypeColListIPPosteConnecte AColonne, int32_t ARow, const TRect& ARect, TListRQTDrawState AEtat);
  // The address column takes the width the other shown columns leave.
  void RqTSortedStringListIPPosteConnecteResize();

  int32_t NiveauSecurite = 0;
  std::function<void()> OnRafraichir;
  std::function<void()> OnViderListeIPSuspendues;
  // The console's clock, for the time column (tests give theirs).
  std::function<int64_t()> TickCount;

  TKVSkinPanel* PanelDerniereConnexion = nullptr;
  TKVSkinPanel* Panel1 = nullptr;
  TKVLabel* LabelDerniereConnexion = nullptr;
  TKVButton* RqTSpeedButtonRafraichir = nullptr;
  TKVLabel* LabelIPPosteConnecte = nullptr;
  TGrilleDecouverte* RqTSortedStringListIPPosteConnecte = nullptr;
  TKVButton* KVbsSkinButtonViderListeIPSuspendues1 = nullptr;

 private:
  std::unique_ptr<TXiIPPosteConnecte> FTable;
  int32_t FCritereTri = 1;
};
