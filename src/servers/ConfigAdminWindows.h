// What the console asks of the elevated side that administers the machine's
// settings: the settings record, its text form (beginning "CAW3"), the
// parameters of a system service, the requests that install, delete, start or
// stop a service, and the outcome lines the elevated helper reports.
//
// The work needs administrator rights, so it is never done in the console's
// own process (unless it runs as root): the console starts the elevated helper
// (velarin-config-admin, through pkexec, never a shell) with the settings text
// as one argument, waits for it to end, reads back one outcome per line and
// shows them (ILanceurEleve).
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "application/ContexteExecution.h"
#include "base/Attente.h"
#include "base/InformationApplication.h"
#include "base/ObjetInterfacable.h"
#include "system/ValeursChiffrees.h"

enum class TypeAffichageConfigAdminWindows : uint8_t { cawServeurHttp, cawServices };
using enum TypeAffichageConfigAdminWindows;
// Bit 0 cawServeurHttp, bit 1 cawServices.
struct TypeAffichagesConfigAdminWindows {
  uint8_t Bits = 0;
  bool Contient(TypeAffichageConfigAdminWindows A) const { return Bits & (1u << uint8_t(A)); }
  void Inclure(TypeAffichageConfigAdminWindows A) { Bits |= uint8_t(1u << uint8_t(A)); }
  friend bool operator==(TypeAffichagesConfigAdminWindows, TypeAffichagesConfigAdminWindows) = default;
};

enum class TypeGenreActionServiceWindows : uint8_t {
  GASW_Aucune,
  GASW_Creation,
  GASW_CreationDemarrage,
  GASW_Suppression,
  GASW_SuppressionServicesWindowsOrvik,
  GASW_Demarrage,
  GASW_Arret,
};
using enum TypeGenreActionServiceWindows;
String NomGenreActionServiceWindows(TypeGenreActionServiceWindows AAction);

struct TypeParamGestionServiceWindows {
  TypeGenreActionServiceWindows Action = GASW_Aucune;
  String NomApplication;
  String Identifiant;
  String Titre;
  String Description;
  String Executable;
  String LigneDeCommande;
  String CritereTitre;
  std::vector<String> Dependances;
  friend bool operator==(const TypeParamGestionServiceWindows&, const TypeParamGestionServiceWindows&) = default;
};

struct TypeParamConfigAdminWindows {
  bool ModeSilencieux = false;
  bool SansMessageReussite = false;
  TypeAffichagesConfigAdminWindows Affichages;
  String Titre;
  bool SignalementSvcMiseAJour = false;
  String DossierConfig;
  bool ChangerConfigHttpSysteme = false;
  String UrlAReserver;
  String FiltreReservations;
  String HotePourLiaisonSni;
  TypeParamGestionServiceWindows ServiceWindows;

  // Twenty items joined with ";" and the escape "\": "CAW3", then every field in order.
  String VersChaine() const;
  // Raises (and fills nothing) on any text that is not a settings text of this version.
  static TypeParamConfigAdminWindows DepuisChaine(StringView ATexte);
  friend bool operator==(const TypeParamConfigAdminWindows&, const TypeParamConfigAdminWindows&) = default;
};

// The parameters of a system service to install.
struct IParametresServicesNT : IInterface {
  ORVIK_INTERFACE(IParametresServicesNT, IInterface, "{EEF86A50-6129-4117-A006-BE19E2768419}")
  virtual String GetIdentifiant() = 0;
  // The display title, without the maker's prefix.
  virtual String GetTitre() = 0;
  virtual String GetDescription() = 0;
  virtual String GetExecutable() = 0;
  virtual String GetParametresLigneDeCommande() = 0;
  virtual std::vector<String> GetDependances() = 0;
  virtual TypeLoginChiffre GetLogin() = 0;
  virtual TypeMotDePasseChiffre GetMotDePasse() = 0;
  // Hands the three arguments to the companion given at creation; nothing without one.
  virtual void NotifierCompagnon(IInterface* A1, IInterface* A2, IInterface* A3) = 0;
};

// Optional companion of service parameters.
struct ICompagnonParametresServicesNT : IInterface {
  ORVIK_INTERFACE(ICompagnonParametresServicesNT, IInterface, "{3C8E5A10-7B2D-4F96-8E41-2A6D9C0B5F73}")
  virtual void Notifier(IInterface* A1, IInterface* A2, IInterface* A3) = 0;
};

class TParametresServiceNT : public TImplemente<TObjetInterfacable, IParametresServicesNT> {
 public:
  TParametresServiceNT(ICompagnonParametresServicesNT* ACompagnon, String AIdentifiant, String ADescription,
                       String AExecutable, String AParametres, std::vector<String> ADependances,
                       TypeLoginChiffre ALogin, TypeMotDePasseChiffre AMotDePasse);
  String GetIdentifiant() override { return FIdentifiant; }
  String GetDescription() override { return FDescription; }
  String GetExecutable() override { return FExecutable; }
  String GetParametresLigneDeCommande() override { return FParametresLigneDeCommande; }
  std::vector<String> GetDependances() override { return FDependances; }
  TypeLoginChiffre GetLogin() override { return FLogin; }
  TypeMotDePasseChiffre GetMotDePasse() override { return FMotDePasse; }
  void NotifierCompagnon(IInterface* A1, IInterface* A2, IInterface* A3) override;

 private:
  TRef<ICompagnonParametresServicesNT> FCompagnon;
  String FIdentifiant, FDescription, FExecutable, FParametresLigneDeCommande;
  std::vector<String> FDependances;
  TypeLoginChiffre FLogin;
  TypeMotDePasseChiffre FMotDePasse;
};

class TParametresServiceNTStd : public TParametresServiceNT {
 public:
  TParametresServiceNTStd(ICompagnonParametresServicesNT* ACompagnon, String AIdentifiant, String ATitre,
                          String ADescription, String AExecutable, String AParametres, std::vector<String> ADependances,
                          TypeLoginChiffre ALogin, TypeMotDePasseChiffre AMotDePasse)
      : TParametresServiceNT(ACompagnon, std::move(AIdentifiant), std::move(ADescription), std::move(AExecutable),
                             std::move(AParametres), std::move(ADependances), std::move(ALogin),
                             std::move(AMotDePasse)),
        FTitre(std::move(ATitre)) {}
  // Only a service name, an empty login and password.
  static TRef<IParametresServicesNT> DeNom(const String& AIdentifiant);
  String GetTitre() override { return FTitre; }

 private:
  String FTitre;
};

// Parameters named after the server application's version and its execution-context text, so
// that several servers of one product live side by side, each with its own service:
// name "<base><major><minor>Service<crc>", parameters " -Serveur \"<context>\"".
class TParametresServicesNTMultiServeur : public TParametresServiceNT {
 public:
  TParametresServicesNTMultiServeur(IInformationApplication* AInfoApplication,
                                    ICompagnonParametresServicesNT* ACompagnon, const String& AContexte,
                                    const String& ABaseNom, String ATitreBase, String ADescription, String AExecutable,
                                    std::vector<String> ADependances, TypeLoginChiffre ALogin,
                                    TypeMotDePasseChiffre AMotDePasse);
  // "<title base> <major><minor> <complement> (<crc>)".
  String GetTitre() override;
  virtual String GetComplementTitre() = 0;

 protected:
  TRef<IInformationApplication> FInfoApplication;
  String FContexte;
  String FTitreBase;
  uint32_t FMajeure = 0, FMineure = 0, FCrc = 0;
};

// The relay server's variant: its complement already holds the crc.
class TParametresServicesNTMultiServeurInfosXFCG : public TParametresServicesNTMultiServeur {
 public:
  TParametresServicesNTMultiServeurInfosXFCG(IInformationApplication* AInfoApplication,
                                             ICompagnonParametresServicesNT* ACompagnon, const String& AContexte,
                                             const String& ABaseNom, String ATitreBase, String AComplementTitre,
                                             String ADescription, String AExecutable, std::vector<String> ADependances,
                                             TypeLoginChiffre ALogin, TypeMotDePasseChiffre AMotDePasse)
      : TParametresServicesNTMultiServeur(AInfoApplication, ACompagnon, AContexte, ABaseNom, std::move(ATitreBase),
                                          std::move(ADescription), std::move(AExecutable), std::move(ADependances),
                                          std::move(ALogin), std::move(AMotDePasse)),
        FComplementTitre(std::move(AComplementTitre)) {}
  // "<title base> <major><minor><complement>".
  String GetTitre() override;
  String GetComplementTitre() override { return FComplementTitre; }

 private:
  String FComplementTitre;
};

// The relay server's service parameters ("RelaisVELARIN…", "Relais Velarin …").
TRef<IParametresServicesNT> CreerParametresServiceRelais(IInformationApplication* AInfoApplication,
                                                         ICompagnonParametresServicesNT* ACompagnon,
                                                         IContexteExecution* AContexte, const String& AExecutable,
                                                         const TypeLoginChiffre& ALogin,
                                                         const TypeMotDePasseChiffre& AMotDePasse);

// One action's outcome, as the elevated helper reports it.
struct TypeIssueConfigAdmin {
  String Action;  // "DossierConfig", "ConfigHttpSysteme", "UrlAReserver" or the service action's name
  bool Reussi = false;
  String Message;
  friend bool operator==(const TypeIssueConfigAdmin&, const TypeIssueConfigAdmin&) = default;
};
inline constexpr StringView CActionDossierConfig = u"DossierConfig";
inline constexpr StringView CActionConfigHttpSysteme = u"ConfigHttpSysteme";
inline constexpr StringView CActionUrlAReserver = u"UrlAReserver";
inline constexpr StringView CActionParametres = u"CAW3";
// One line: "OK" or "ECHEC", a tab, the action, a tab, the message; "\", tab, CR and LF are written
// "\\", "\t", "\r", "\n" so that one outcome is one line.
String IssueEnLigne(const TypeIssueConfigAdmin& AIssue);
// False for any other line.
bool LigneEnIssue(StringView ALigne, TypeIssueConfigAdmin& AIssue);

// Starts a program with administrator rights and waits for its end.
struct ILanceurEleve : IInterface {
  ORVIK_INTERFACE(ILanceurEleve, IInterface, "{B2A97E43-5D1C-4E08-A6F3-81C4D9E02B57}")
  // AProgramme: an absolute path; AArguments reach it one by one, as they are. The exit code, and
  // what it wrote on its standard output (bounded); raises when the program could not be started
  // (no elevation tool).
  virtual uint32_t LancerEtAttendre(const String& AProgramme, const std::vector<String>& AArguments,
                                    String& ASortie) = 0;
};

// Through pkexec (polkit), waiting with AAttente (the application's wait, which keeps it alive).
TRef<ILanceurEleve> CreerLanceurElevePkexec(IAttente* AAttente);

// The first argument of the console's configuration mode, and of the elevated helper.
inline constexpr StringView CParametreConfigAdminWindows = u"CONFIG_ADMIN_WINDOWS";
// The elevated helper, installed beside the console.
inline constexpr StringView CNomAssistantConfigAdmin = u"velarin-config-admin";
inline constexpr TChaineRessource SElevationRefusee{
    u"Les droits d'administrateur n'ont pas été accordés : les paramètres de la machine ne sont pas modifiés."};
inline constexpr TChaineRessource SAssistantEnEchec{
    u"L'administration des paramètres de la machine a échoué (code de sortie %d) sans dire pourquoi."};

class TConfigAdminWindows : public TClasseNonInstanciable {
 public:
  // The launcher used (pkexec on the application's wait unless a test installs its own; nil goes
  // back to pkexec) and the executable started (the elevated helper beside our own unless given).
  static void DefinirLanceur(ILanceurEleve* ALanceur);
  static void DefinirExecutable(const String& AExecutable);
  // Whether the console has the update-service client (the elevated copy then connects to it).
  static void DefinirSignalementSvcMiseAJour(bool ASignalement);
  // The display of the settings in this process (the windowing layer's): the tabs asked, shown here
  // (read-only without administrator rights) once the helper did the work; all of it when the process
  // already has administrator rights. AAjuster adapts the settings first (the keys held). Nil: none.
  static void DefinirAffichageLocal(std::function<void(const TypeParamConfigAdminWindows&)> AAfficher,
                                    std::function<void(TypeParamConfigAdminWindows&)> AAjuster);
};

// The work these settings ask (the folder, the HTTP settings, the reservation, the service action)
// goes to the elevated helper (CONFIG_ADMIN_WINDOWS and the settings text as two arguments), which
// reports each outcome on a line; a failure shows whatever the exit status (a refused elevation, a
// helper that ended without saying why), successes unless silent. The tabs asked then show in this
// process. With administrator rights, everything is done and shown here.
void AfficherConfigAdminWindows(const TypeParamConfigAdminWindows& AParametres);
// The outcomes a helper's output and exit status give: its lines, and one failure of its own when
// it said nothing of a failure while its status is not 0.
std::vector<TypeIssueConfigAdmin> IssuesAssistantConfigAdmin(const String& ASortie, uint32_t AStatut);
// Fills the settings "Gestion des services Windows" with the action and the parameters' values
// (not their login and password) and runs them. Creating without an executable raises.
void DemanderActionServiceWindows(TypeGenreActionServiceWindows AAction, IParametresServicesNT* AParametres,
                                  const String& ANomApplication, bool ASilencieux, bool ASansMessageReussite);
void InstallerServiceWindows(IParametresServicesNT* AParametres, const String& ANomApplication, bool ASilencieux,
                             bool ASansMessageReussite, bool ADemarrer);
void SupprimerServiceWindows(const String& AIdentifiant, bool ASilencieux, bool ASansMessageReussite);
void DemarrerServiceWindows(const String& AIdentifiant, bool ASilencieux, bool ASansMessageReussite);
void ArreterServiceWindows(const String& AIdentifiant, bool ASilencieux, bool ASansMessageReussite);
