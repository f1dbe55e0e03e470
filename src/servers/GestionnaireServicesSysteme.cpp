/*
 * Tells whether a systemd service is installed and what state it is in, by reading unit properties
 * over the system D-Bus. The TServiceControlManager calls look first in a process-wide cache and
 * ask the current manager object only on a miss. An answer then stays frozen until NouveauCycle or
 * DefinirGestionnaire empties the cache. The cache has no lock, so its callers must share one
 * thread.
 */
#include "GestionnaireServicesSysteme.h"

#include <systemd/sd-bus.h>

#include <map>
#include <memory>
#include <string>

#include "base/ClasseFinalisable.h"

namespace {

constexpr const char* CDestinationSystemd = "org.freedesktop.systemd1";

// One query of a unit's property; false when the bus, the unit or the property cannot be read.
bool LirePropriete(const String& ANom, const char* APropriete, std::string& AValeur) {
  if (!NomServiceValide(ANom)) return false;
  sd_bus* LBus = nullptr;
  if (sd_bus_open_system(&LBus) < 0) return false;
  std::unique_ptr<sd_bus, sd_bus* (*)(sd_bus*)> LGardeBus(LBus, &sd_bus_flush_close_unref);
  sd_bus_error LErreur = SD_BUS_ERROR_NULL;
  sd_bus_message* LReponse = nullptr;
  // The suffix is added here, so names come without it: "abc" asks for "abc.service", but
  // "abc.service" would ask for "abc.service.service".
  const std::string LUnite = ChaineVersUtf8(ANom) + ".service";
  bool LOk = false;
  // LoadUnit also answers for a unit that is not in memory, such as a stopped one, where GetUnit
  // would fail.
  if (sd_bus_call_method(LBus, CDestinationSystemd, "/org/freedesktop/systemd1", "org.freedesktop.systemd1.Manager",
                         "LoadUnit", &LErreur, &LReponse, "s", LUnite.c_str()) >= 0) {
    const char* LChemin = nullptr;
    if (sd_bus_message_read(LReponse, "o", &LChemin) >= 0 && LChemin) {
      char* LValeur = nullptr;
      if (sd_bus_get_property_string(LBus, CDestinationSystemd, LChemin, "org.freedesktop.systemd1.Unit", APropriete,
                                     &LErreur, &LValeur) >= 0 &&
          LValeur) {
        AValeur = LValeur;
        LOk = true;
      }
      free(LValeur);
    }
  }
  // LChemin points into the reply, which must therefore outlive the property read. The guard lets
  // the bus go last, on return.
  sd_bus_message_unref(LReponse);
  sd_bus_error_free(&LErreur);
  return LOk;
}

class TGestionnaireServicesSystemd : public TImplemente<TObjetInterfacable, IGestionnaireServicesSysteme> {
 public:
  TGestionnaireServicesSystemd() : TImplemente(true) {}
  bool ServiceEstInstalle(const String& ANom) override {
    std::string v;
    // systemd gives a path even for a unit without a file, with LoadState "not-found", so a
    // successful read alone does not prove installation.
    return LirePropriete(ANom, "LoadState", v) && v == "loaded";
  }
  uint32_t EtatDuService(const String& ANom) override {
    std::string v;
    // An unreadable state counts as stopped, as do "inactive" and "failed" below.
    if (!LirePropriete(ANom, "ActiveState", v)) return CEtatServiceArrete;
    if (v == "active" || v == "reloading") return CEtatServiceEnCours;
    if (v == "activating") return CEtatServiceDemarrage;
    if (v == "deactivating") return CEtatServiceArret;
    return CEtatServiceArrete;
  }
};

struct TEtatCache {
  TRef<IGestionnaireServicesSysteme> Gestionnaire;
  std::map<String, bool> Installes;
  std::map<String, uint32_t> Etats;
};

class TSingletonCacheServices : public TClasseFinalisable {
 public:
  static TEtatCache& Get() {
    if (!FEtat) {
      FEtat = new TEtatCache;
      EnregistrerFinalisation(&Finaliser, cfFinalisationTardive);
    }
    if (!FEtat->Gestionnaire) FEtat->Gestionnaire = CreerGestionnaireServicesSystemd();
    return *FEtat;
  }
  static void Finaliser() { delete std::exchange(FEtat, nullptr); }

 private:
  static inline TEtatCache* FEtat = nullptr;
};

}  // namespace

// Accepts 1 to 200 UTF-16 units of ASCII letters, digits and _ - . : @, so "abc@1" passes while
// "a/b" and an empty name fail.
bool NomServiceValide(StringView ANom) {
  if (ANom.empty() || ANom.size() > 200) return false;
  for (char16_t c : ANom)
    if (!((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_' || c == u'-' ||
          c == u'.' || c == u':' || c == u'@'))
      return false;
  return true;
}

TRef<IGestionnaireServicesSysteme> CreerGestionnaireServicesSystemd() {
  return NouveauRef<TGestionnaireServicesSystemd>();
}

bool TServiceControlManager::ServiceNTEstInstalle(const String& ANom) {
  TEtatCache& c = TSingletonCacheServices::Get();
  auto it = c.Installes.find(ANom);
  if (it != c.Installes.end()) return it->second;
  bool r = c.Gestionnaire->ServiceEstInstalle(ANom);
  // A false that comes from a failed bus read is kept too, and is not retried before the cache is
  // emptied.
  c.Installes.emplace(ANom, r);
  return r;
}

uint32_t TServiceControlManager::EtatDuServiceNT(const String& ANom) {
  TEtatCache& c = TSingletonCacheServices::Get();
  auto it = c.Etats.find(ANom);
  if (it != c.Etats.end()) return it->second;
  uint32_t r = c.Gestionnaire->EtatDuService(ANom);
  c.Etats.emplace(ANom, r);
  return r;
}

void TServiceControlManager::NouveauCycle() {
  TEtatCache& c = TSingletonCacheServices::Get();
  c.Installes.clear();
  c.Etats.clear();
}

// Null brings back the systemd manager. Both maps are emptied because their answers came from the
// previous manager.
void TServiceControlManager::DefinirGestionnaire(IGestionnaireServicesSysteme* AGestionnaire) {
  TEtatCache& c = TSingletonCacheServices::Get();
  c.Gestionnaire =
      AGestionnaire ? TRef<IGestionnaireServicesSysteme>(AGestionnaire) : CreerGestionnaireServicesSystemd();
  c.Installes.clear();
  c.Etats.clear();
}
