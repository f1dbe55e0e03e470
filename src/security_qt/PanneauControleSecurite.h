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
#include <vector>

#include "base/ChaineRessource.h"
#include "drawing/Frames.h"
#include "grid/TypesListe.h"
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

// The stations kept as the panel shows them: the single-machine addresses folded, and the four orders
// (1 time, 2 address, 3 state, 4 suspensions), each then by address and machine.
class TTablePostesConnectes {
 public:
  void Charger(const std::vector<TypeIPPosteConnecte>& AListe);
  int32_t Nombre() const { return static_cast<int32_t>(FPostes.size()); }
  // The record at a position (from 0) of an order; nil outside, or for an unknown criterion.
  const TypeIPPosteConnecte* Poste(int32_t ACritere, int32_t APosition) const;
  // The records with the same address.
  int32_t NombreEnregistrementsIP(const TypeIPPosteConnecte& APoste) const;

 private:
  std::vector<TypeIPPosteConnecte> FPostes;  // in creation order
  std::vector<int32_t> FOrdres[4];
};

// The texts of a station's cells.
String TexteIPPosteConnecte(const TTablePostesConnectes& ATable, const TypeIPPosteConnecte& APoste, int32_t ACritere);
String TexteSuspensions(const TypeIPPosteConnecte& APoste, bool ADebug);
// The time of day of a date-time, hours, minutes and seconds ("08:05:09").
String TexteHeureLongue(TDateTime ADate);
// The page title for a security level (empty for an unknown one: the title stays).
String TitreDernieresConnexions(int32_t ANiveau);

class TFrameCP_PanneauControleSecuriteClientServeur : public TKVSkinFrame {
 public:
  explicit TFrameCP_PanneauControleSecuriteClientServeur(TComponent* AOwner);

  // The level and the stations of the cache's copy, then the list rebuilt.
  void ChargerDepuisCache(TGestionCacheParametresSecurite* ACache);
  void Charger(const std::vector<TypeIPPosteConnecte>& AListe) { FTable.Charger(AListe); }
  void Afficher();
  const TTablePostesConnectes& Table() const { return FTable; }
  // The order of the rows (1 time, 2 address, 3 state, 4 suspensions).
  int32_t GetCritereTri() const { return FCritereTri; }
  void SetCritereTri(int32_t ACritere);
  // The texts of a data row (from 1): time, address, state ("S" or empty), suspensions.
  std::vector<String> TextesLigne(int32_t ALigne) const;
  void RqTSpeedButtonRafraichirClick();
  void KVbsSkinButtonViderListeIPSuspendues1Click();
  void DessinerCellule(int32_t ACol, int32_t ARow, const TRect& ARect, TListRQTDrawState AEtat);

  int32_t NiveauSecurite = 0;
  std::function<void()> OnRafraichir;
  std::function<void()> OnViderListeIPSuspendues;
  // The console's clock, for the time column (tests give theirs).
  std::function<int64_t()> TickCount;

  TKVSkinPanel* Panel1 = nullptr;
  TKVLabel* LabelDerniereConnexion = nullptr;
  TKVButton* RqTSpeedButtonRafraichir = nullptr;
  TKVLabel* LabelIPPosteConnecte = nullptr;
  TGrilleDecouverte* RqTSortedStringListIPPosteConnecte = nullptr;
  TKVButton* KVbsSkinButtonViderListeIPSuspendues1 = nullptr;

 protected:
  void Resize() override;

 private:
  TTablePostesConnectes FTable;
  int32_t FCritereTri = 1;
};
