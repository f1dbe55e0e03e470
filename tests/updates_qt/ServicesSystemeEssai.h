// A service manager for the update screens' tests: services kept in memory
// with their display name, command line and state; a start or a stop takes
// effect at once (a refused start leaves the service stopped with its exit
// code). The fixtures install it as the service-control manager's administration.
#pragma once

#include <map>
#include <vector>

#include "servers/GestionnaireServicesSysteme.h"

class TServicesSystemeEssai : public TImplemente<TObjetInterfacable, IAdministrationServicesSysteme> {
 public:
  struct TypeService {
    String Titre;
    String LigneDeCommande;
    uint32_t Etat = CEtatServiceArrete;
    uint32_t CodeSortieDemarrage = 0;  // a start that fails with this code (0: it starts)
  };
  TServicesSystemeEssai() : TImplemente(true) {}

  bool Installer(const TypeDefinitionServiceSysteme& d) override {
    Actions.push_back(u"installer " + d.Identifiant);
    Services[d.Identifiant] = {d.Titre, u"\"" + d.Executable + u"\" " + d.ParametresLigneDeCommande + u" -svc"};
    return true;
  }
  bool Supprimer(const String& n) override {
    Actions.push_back(u"supprimer " + n);
    return Services.erase(n) > 0;
  }
  bool Enumerer(std::vector<std::pair<String, String>>& r) override {
    r.clear();
    for (auto& [n, s] : Services) r.emplace_back(n, s.Titre);
    return true;
  }
  bool LireConfiguration(const String& n, TypeConfigurationServiceSysteme& c) override {
    auto it = Services.find(n);
    if (it == Services.end()) return false;
    c.Titre = it->second.Titre;
    c.LigneDeCommande = it->second.LigneDeCommande;
    c.ModeDemarrage = 2;
    return true;
  }
  TypeEtatServiceSysteme LireEtat(const String& n) override {
    auto it = Services.find(n);
    if (it == Services.end()) return {};
    TypeEtatServiceSysteme e;
    e.Etat = it->second.Etat;
    e.CodeSortieSpecifique = it->second.Etat == CEtatServiceArrete ? it->second.CodeSortieDemarrage : 0;
    return e;
  }
  void Demarrer(const String& n) override {
    Actions.push_back(u"demarrer " + n);
    TypeService& s = Services[n];
    s.Etat = s.CodeSortieDemarrage != 0 ? CEtatServiceArrete : CEtatServiceEnCours;
  }
  void Arreter(const String& n) override {
    Actions.push_back(u"arreter " + n);
    if (RefusArret.count(n)) throw Exception(u"refus"_s);
    Services[n].Etat = CEtatServiceArrete;
  }

  std::map<String, TypeService> Services;
  std::map<String, bool> RefusArret;
  std::vector<String> Actions;
};
