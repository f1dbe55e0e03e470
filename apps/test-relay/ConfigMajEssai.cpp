/*
 * Simulates an update client in memory and registers it on an interlocutor. One service object
 * holds the settings, the best version, the downloaded versions and the journal lines, so later
 * calls read back what earlier ones stored. Setting the best version changes what a search
 * reports, but a version counts as available only after a download. Settings, downloads and
 * installations each leave a journal line, which GetJournal turns into XML.
 */
#include "ConfigMajEssai.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "PublicationEssai.h"
#include "base/Format.h"
#include "communication/ServiceProxies.h"
#include "serialization/Xml.h"
#include "updates/IntfSvcMaj.h"

namespace {

class TServiceConfigMajEssai : public TImplemente<TObjetInterfacable, IServiceASConfigMaj> {
 public:
  TServiceConfigMajEssai() : TImplemente(true) {
    FParam.OptionsMaj.Inclure(osmMajAutomatique).Inclure(osmMajHeureFixe);
    FParam.MajDemarrage = true;
  }
  void GetInformations(TypeParamClientSvcMaj& AParam, bool& AConnecte, TypeVersion& AMeilleure) override {
    AParam = FParam;
    AConnecte = true;
    AMeilleure = FMeilleure;
  }
  void SetParam(const TypeParamClientSvcMaj& AParam) override {
    FParam = AParam;
    // The flag is turned into 1 or 0 for %d: hour 3 with update at start is noted as "Paramètres :
    // heure 3, démarrage 1".
    Noter(Format(u"Paramètres : heure %d, démarrage %d", AParam.HeureMaj, AParam.MajDemarrage ? 1 : 0));
  }
  void SetMeilleureVersion(const TypeVersion& AVersion) override { FMeilleure = AVersion; }
  void ChercherDerniereVersionEx(bool, TypeVersion& AVersion) override { AVersion = FMeilleure; }
  bool VersionDisponible(const TypeVersion& AVersion) override {
    return std::find(FDisponibles.begin(), FDisponibles.end(), AVersion) != FDisponibles.end();
  }
  // A second download of the same version adds a second entry and a second journal line;
  // VersionDisponible stops at the first match, so its answer stays the same.
  void TelechargerVersion(const TypeVersion& AVersion) override {
    FDisponibles.push_back(AVersion);
    Noter(u"Téléchargement de la version " + AVersion.EnChaine(u"."));
  }
  int32_t NombreAutresClientsDeMemeExecutable() override { return 0; }
  void InstallerVersion(const TypeVersion& AVersion) override {
    Noter(u"Installation de la version " + AVersion.EnChaine(u"."));
  }
  bool ServiceTelechargementAccessible() override { return true; }
  bool DroitDEcrireDans(const String&) override { return true; }
  // The journal is a single page: index 0 or below gives the whole of it, index 1 an empty EVENTS.
  // A filter without "HIST" also gives an empty EVENTS, as no other category is written here.
  String GetJournal(const std::vector<String>& ACategories, int32_t AIndiceJournal) override {
    TDocumentXml LDoc = TXMLUtils::NouveauDocumentAvecRacine(u"ROOT");
    const TNoeudXml LEvenements = TXMLUtils::AjouterNoeudFils(LDoc.Racine(), u"EVENTS");
    if (AIndiceJournal <= 0 &&
        (ACategories.empty() || std::find(ACategories.begin(), ACategories.end(), u"HIST") != ACategories.end())) {
      for (const String& m : FJournal) {
        const TNoeudXml E = TXMLUtils::AjouterNoeudFils(LEvenements, u"EVENT");
        // The date is the same for all entries, so only their position in the document tells which
        // came first.
        TXMLUtils::AjouterNoeudTexte(E, u"DATE", u"2026-12-15 08:00:00");
        TXMLUtils::AjouterNoeudInt(E, u"STATUT", 0);
        TXMLUtils::AjouterNoeudTexte(E, u"CATEGORIE", u"HIST");
        TXMLUtils::AjouterNoeudTexte(E, u"MESSAGE", m);
      }
    }
    TXMLUtils::AjouterNoeudBool(LDoc.Racine(), u"JOURNALSUIVANT", false);
    return TXMLUtils::DocumentEnChaine(LDoc, false);
  }
  bool ArretPossiblePourDemandeMaj(String&) override { return true; }
  void Demarrer() override {}
  void AttendreConnexionServiceMaj() override {}
  // False means that no update is scheduled; the output parameters are then left as the caller
  // passed them.
  bool MajProgrammee(TypeProduitOrvikTessaline&, TypeGenreApplicationOrvik&, TypeVersion&, int32_t&,
                     TypeNatureDelaiAvantMaj&) override {
    return false;
  }

 private:
  void Noter(String AMessage) { FJournal.push_back(std::move(AMessage)); }
  TypeParamClientSvcMaj FParam;
  TypeVersion FMeilleure;
  std::vector<TypeVersion> FDisponibles;
  std::vector<String> FJournal;
};

}  // namespace

void PublierConfigMajEssai(IInterlocuteur* AInterlocuteur) {
  AjouterInterfaceInvocable(Dispatcheur_IServiceASConfigMaj());
  PublierServiceEssai<IServiceASConfigMaj>(AInterlocuteur, NouveauRef<TServiceConfigMajEssai>());
}
