// The program's entry: which of the five start-up modes the command line
// selects, the application object of each mode, and its run.
#pragma once

#include <functional>
#include <memory>

#include "application/ApplicationOrvik.h"

struct IPersistanceParametresApplicatif;

enum class TypeModeDemarrage {
  mdConsole,                    // the console itself (default)
  mdConfigAdminWindows,         // CONFIG_ADMIN_WINDOWS <settings>: the elevated configuration
  mdMiseAJour,                  // switch maj: the console run for an update
  mdInstallationAdminDistance,  // INSTALLATION_ADMINADISTANCE: set-up of remote administration
  mdFermetureApplisSoeurs,      // FERMETUREAPPSOEURS: closing of sibling applications
};

// From the command line (application/LigneDeCommande.h): the first parameter as
// written (exact case, "--" not applied) for the words, the switch "-maj" or
// "/maj" before any "--"; the first rule that applies wins.
TypeModeDemarrage ChoisirModeDemarrage();
// The class of the mode's application object.
String NomModeDemarrage(TypeModeDemarrage AMode);

// What the command line asks before any mode starts (read before the first "--"; the settings
// that follow CONFIG_ADMIN_WINDOWS are not looked at): "--help" the usage, "--version" the
// version, both printed without a display; another "--name" is not an argument of this program
// (its switches are written "-name" or "/name"). Anything else goes to the modes, which ignore
// what they do not know.
enum class TypeDemandeLigneCommande { dlDemarrer, dlAide, dlVersion, dlInconnue };
struct TypeAnalyseLigneCommande {
  TypeDemandeLigneCommande Demande = TypeDemandeLigneCommande::dlDemarrer;
  String Argument;  // the unknown argument
};
TypeAnalyseLigneCommande AnalyserLigneCommande(const std::vector<String>& AParametres);
// The usage (the start-up modes and the console's switches) and the version line, for standard output;
// the message of an unknown argument, for standard error.
String TexteUsage();
String TexteVersion();
String TexteArgumentInconnu(const String& AArgument);
// Runs the demand when it is not a start: prints and answers the exit code (0; 2 for an unknown
// argument); -1 when the program starts.
int TraiterDemandeLigneCommande(const std::vector<String>& AParametres);

// Runs the application object and destroys it exactly once, whatever its run
// does; answers its exit code.
int32_t ExecuterApplication(std::unique_ptr<TApplicationOrvik> AApplication);

// The operation of the remote-administration set-up: the remote-server list of
// the application's parameters made active (the file saved when that changes).
void ActiverAdministrationADistance(IPersistanceParametresApplicatif* APersistance);
// The mode's application object, or nil when the mode is not available in this
// build (its subsystem is not built yet). AInformation is released by the caller.
std::unique_ptr<TApplicationOrvik> CreerApplication(TypeModeDemarrage AMode, IInformationApplication* AInformation);
