// The tabs of an administered entity as its screens show them: identifier
// (the tab's address), caption, image, and an availability rule read at each
// update. The frames behind the tabs are the console screens' business.
#pragma once

#include <functional>
#include <vector>

#include "servers/EntiteAdministrable.h"

struct TOngletAS {
  String Identifiant;
  String Libelle;
  String Image;
  bool Visible = true;
  bool Actif = true;
  // Whether the tab is enabled; nil: always.
  std::function<bool()> Disponibilite;
};

class TCollectionAffichageOnglets : public TCollectionAffichage {
 public:
  void Ajouter(TOngletAS AOnglet) { FOnglets.push_back(std::move(AOnglet)); }
  void SetObjetAffichageCourant(void* AObjet) override { FObjetCourant = AObjet; }
  // Reads each tab's availability; true when a tab became enabled or disabled.
  bool Update() override {
    bool LChange = false;
    for (TOngletAS& o : FOnglets) {
      const bool LActif = !o.Disponibilite || o.Disponibilite();
      LChange = LChange || LActif != o.Actif;
      o.Actif = LActif;
    }
    return LChange;
  }
  const std::vector<TOngletAS>& GetOnglets() const { return FOnglets; }
  // The tab of that identifier; nil when none.
  const TOngletAS* Onglet(StringView AIdentifiant) const {
    for (const TOngletAS& o : FOnglets)
      if (o.Identifiant == AIdentifiant) return &o;
    return nullptr;
  }
  void* GetObjetAffichageCourant() const { return FObjetCourant; }

 private:
  std::vector<TOngletAS> FOnglets;
  void* FObjetCourant = nullptr;
};
