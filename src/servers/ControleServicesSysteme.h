// The maker's system services: install, delete, list, read and drive them.
//
// The console and its elevated configuration mode see the machine's service
// manager through TServiceControlManager (GestionnaireServicesSysteme.h), whose
// operations here follow one algorithm whatever the manager; the manager
// itself is an IAdministrationServicesSysteme: systemd over the system bus in
// production, a double in the tests.
//
// On systemd a service of ours is a unit file "<name>.service" in the
// administrator's unit folder (/etc/systemd/system), written whole and
// atomically once the manager answered, then loaded and enabled for
// multi-user.target; when the manager refuses either, the file goes again:
//   [Unit]  Description = the display name ("Orvik - …"), X-OrvikDescription =
//           the long description, Requires/After = the dependencies;
//   [Service] ExecStart = the executable and its parameters as separate
//           quoted words (no shell; "%" and "$" escaped), then "-svc";
//           User = the account (none: the services' own account
//           "orvik-services", never root), Group = the product's group;
//           RuntimeDirectory = the services' folder (/run/orvik-services,
//           2750, kept between runs; TubesLocaux.h), where the consoles of
//           that group reach the service's pipes; NoNewPrivileges,
//           ProtectSystem=strict with the data folder writable, ProtectHome,
//           PrivateTmp; Restart on failure after 60 s.
// The install rules make the account and the folder at boot (sysusers.d,
// tmpfiles.d). Only names that are valid unit names reach the bus or the file
// system, and a unit file is removed only when it is one of ours (it carries
// our marker).
//
// The reasons a service of ours stops are exit codes: 1000 (update), 1001
// (too many instances) and 1002 (same command line). A Linux exit status has
// eight bits, so our services exit with 80, 81 and 82, and the manager maps
// them back: callers see 1000, 1001 and 1002.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/Attente.h"
#include "base/ChaineRessource.h"
#include "base/ObjetInterfacable.h"
#include "base/Version.h"

// The display names of the maker's services begin with this.
inline constexpr StringView CPrefixeServicesOrvik = u"Orvik - ";

// States of a service (0: absent or unreadable).
inline constexpr uint32_t CEtatServiceRedemarrage = 5;
inline constexpr uint32_t CEtatServiceVaEtreSuspendu = 6;
inline constexpr uint32_t CEtatServiceSuspendu = 7;

// One service of the machine.
struct TypeInfosServiceNT {
  String Ident;  // the service's name
  String Titre;  // its display name
  String Description;
  TypeVersion Version;         // of its executable; empty when it cannot be read
  String Executable;           // its whole configured command line
  uint32_t Etat = 0;           // 1 stopped … 7 paused; 0 absent or unreadable
  uint32_t ModeDemarrage = 5;  // 0–2 automatic, 3 manual, 4 disabled; 5 until read

  String LibelleEtat() const;
  String LibelleModeDemarrage() const;
  friend bool operator==(const TypeInfosServiceNT&, const TypeInfosServiceNT&) = default;
};

// Why a service of ours stopped: its specific exit code.
enum class TypeRaisonArretServiceNT : uint32_t {
  RA_NonSpecifiee = 0,
  RA_MiseAJour = 1000,
  RA_TropInstancesLancees = 1001,
  RA_ServeurMemeContexteExecution = 1002,
};
using enum TypeRaisonArretServiceNT;
// The exit status a service of ours ends with for a reason, and back (0 for a status that is none of ours).
int32_t StatutSortiePourRaison(TypeRaisonArretServiceNT ARaison);
uint32_t CodeSortieSpecifiqueDeStatut(int32_t AStatut);

// What an installation creates.
struct TypeDefinitionServiceSysteme {
  String Identifiant;
  String Titre;  // the display name, prefix included when asked
  String Description;
  String Executable;
  String ParametresLigneDeCommande;  // a command-line text, words split as a command line is
  String Compte;                     // empty: the system account
  std::vector<String> Dependances;
  bool DebutDiffere = false;
};

// The state of a service as the manager last reported it.
struct TypeEtatServiceSysteme {
  uint32_t Etat = 0;
  uint32_t CodeSortieSpecifique = 0;  // of its last run, in our numbering (1000 …)
  uint32_t IndicationAttente = 0;     // ms a pending state should last; 0 unknown
  uint32_t PointControle = 0;         // grows while a pending state progresses
};

// The configuration of a service.
struct TypeConfigurationServiceSysteme {
  String Titre;
  String Description;
  String LigneDeCommande;  // "\"<executable>\" <parameters>"
  uint32_t ModeDemarrage = 5;
};

// The machine's service manager.
struct IAdministrationServicesSysteme : IInterface {
  ORVIK_INTERFACE(IAdministrationServicesSysteme, IInterface, "{8F1D2B64-0C3A-4E7B-9A55-6D4E1F2C7B39}")
  // False when the service could not be created (or its delayed start not set).
  virtual bool Installer(const TypeDefinitionServiceSysteme& ADefinition) = 0;
  // False when the service could not be deleted.
  virtual bool Supprimer(const String& AIdentifiant) = 0;
  // Every service: its name and display name. False when the manager cannot be read.
  virtual bool Enumerer(std::vector<std::pair<String, String>>& AServices) = 0;
  // False when the service cannot be opened.
  virtual bool LireConfiguration(const String& AIdentifiant, TypeConfigurationServiceSysteme& AConfiguration) = 0;
  virtual TypeEtatServiceSysteme LireEtat(const String& AIdentifiant) = 0;
  // Raise the internal-error exception naming "StartService", "ControlService" or "DeleteService".
  virtual void Demarrer(const String& AIdentifiant) = 0;
  // A service already stopping is not an error.
  virtual void Arreter(const String& AIdentifiant) = 0;
};

// systemd over the system bus; AUnites: the unit folder (default /etc/systemd/system). AUtilisateur:
// the user's own service manager on the session bus instead (its units in ~/.config/systemd/user).
TRef<IAdministrationServicesSysteme> CreerAdministrationServicesSystemd(const std::string& AUnites = {},
                                                                        bool AUtilisateur = false);

// The account our services run under when the installation names none (the install rules make it).
inline constexpr std::string_view CCompteServicesOrvik = "orvik-services";
// The data folder our services may write in; the rest of the system is read-only to them.
inline constexpr std::string_view CDossierDonneesServices = "/var/lib/OrvikTessaline";

// The unit file of a definition; raises EArgumentException on a name that is not a unit name or a
// value holding a control character. For the machine's service manager the service runs under its account
// (CCompteServicesOrvik when none is named) and the product's group, with its services' folder and
// the usual confinement; a user's manager (AGestionnaireUtilisateur) runs it as that user, as is.
std::string TexteUniteSystemd(const TypeDefinitionServiceSysteme& ADefinition, bool AGestionnaireUtilisateur = false);
// The words of a command-line text: blanks separate words, double quotes group them, a quote
// doubled or preceded by a backslash inside quotes is a quote.
std::vector<String> MotsLigneDeCommande(StringView ATexte);
// Words joined back into a text, each quoted when it holds a blank or a quote.
String LigneDeCommandeDeMots(const std::vector<String>& AMots);

// One enumeration of services.
class TListeServices {
 public:
  struct TypeEntree {
    String Nom;
    String Titre;
    uint32_t Etat = 0;
  };
  // Reads every service (AServiceType 0: all). False, and no service, on failure.
  bool Charger(IAdministrationServicesSysteme* AGestionnaire, uint32_t AServiceType);
  // The entry at a position from 1; nil at 0 or past the end.
  const TypeEntree* GetService(int32_t AIndice) const;
  int32_t NombreServices() const { return static_cast<int32_t>(FServices.size()); }

 private:
  std::vector<TypeEntree> FServices;
};

// Whether the process runs as a service: its command line holds "-svc" or "/svc", in any case.
class TSingletonServiceNTOrvik : public TClasseNonInstanciable {
 public:
  static bool EstLance();
};

inline constexpr TChaineRessource SServiceSupprime{
    u"Le service %s a été supprimé, il n'est plus enregistré comme service Windows."};
inline constexpr TChaineRessource SServiceArreteNonSupprime{
    u"Le service %s est arrêté, vous devez fermer le gestionnaire des services Windows et recommencer l'opération "
    u"ou redémarrer Windows."};
inline constexpr TChaineRessource SServiceEnDemarrage{u"Le service %s est en cours de démarrage ..."};
inline constexpr TChaineRessource SServiceEnArret{u"Le service %s est en cours d'arrêt ..."};
inline constexpr TChaineRessource SServiceLance{u"Le service %s est lancé ..."};
inline constexpr TChaineRessource SServiceEnRedemarrage{u"Le service %s est en cours de redémarrage ..."};
inline constexpr TChaineRessource SServiceVaEtreSuspendu{u"Le service %s va être suspendu ..."};
inline constexpr TChaineRessource SServiceSuspendu{u"Le service %s est suspendu ..."};
