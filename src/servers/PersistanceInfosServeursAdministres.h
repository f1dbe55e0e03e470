// The local-server list file "ListeServeursAdministrables.xml": the server
// applications installed on this machine declare themselves and the
// executables able to serve in it; the consoles of the product read it, prune
// the entries whose executable is gone and remove a server's entry when the
// administrator removes that server. The server applications write their own
// entries; the console never adds one.
//
// Every call re-reads the file under a lock shared by every process of the
// product that uses it: an flock on a lock file beside the list, named as the
// Win32 machine-wide mutex of the server applications was; the wait for it is bounded.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/ChaineRessource.h"
#include "base/Exceptions.h"
#include "base/InformationApplication.h"
#include "base/Version.h"

struct IDossierSpecial;

// Platforms of a server application; CPlateformeInvalide for a name that is none.
enum class TypePlateforme : uint8_t { win32, win64, osx32, osx64 };
inline constexpr auto CPlateformeInvalide = static_cast<TypePlateforme>(0xFF);
inline constexpr auto CPaysDistributionInvalide = static_cast<TypePaysDistribution>(0xFF);

struct TypeInfosServeurAdministre {
  String NomTubeNomme;
  String Nom;
  String Descriptif;
  String IdentifiantServiceWindows;
  String CheminCompletExe;
  TypeVersion Version;
  TypePlateforme Plateforme = TypePlateforme::win32;
  TypePaysDistribution PaysDistribution = FRANCE;
  String GUID;
};

struct TypeInfosExecutable {
  String CheminCompletExe;
  TypeVersion Version;
  TypePlateforme Plateforme = TypePlateforme::win32;
  TypePaysDistribution PaysDistribution = FRANCE;
};

struct TypeInfosServeurs {
  std::vector<TypeInfosExecutable> InfosExecutables;
  std::vector<TypeInfosServeurAdministre> InfosServeursSignales;
};

inline constexpr char16_t CNomFichierListeServeursAdministrables[] = u"ListeServeursAdministrables.xml";

ORVIK_EXCEPTION(EVerrouListeServeurs, Exception)
inline constexpr TChaineRessource SVerrouListeServeursIndisponible{
    u"La liste des serveurs administrables \"%s\" est verrouillée par un autre processus depuis plus de %d ms."};

class TPersistanceInfosServeursAdministres {
 public:
  // The file in the special folder of the component (the console passes its kind
  // code) at the versioned level, created with the country; nothing is read.
  TPersistanceInfosServeursAdministres(IInformationApplication* AInformationApplication,
                                       IDossierSpecial* ADossierSpecial, StringView AIDComposant);
  // The file's content; entries whose executable no longer exists (ENOENT) are
  // dropped from the answer and from the file. A missing or unreadable file
  // gives empty lists. Raises EVerrouListeServeurs when the lock stays taken.
  TypeInfosServeurs GetInfosServeursAdministres();
  // Removes the first server entry with that Windows-service identifier;
  // whether the file was written.
  bool SupprimerServeur(const String& AIdentifiantServiceWindows);

  const String& GetNomFichier() const { return FNomFichier; }
  const std::string& GetFichierVerrou() const { return FFichierVerrou; }
  // The bound of the wait for the shared lock (10 s by default).
  void SetDelaiVerrou(int64_t ADelaiMs) { FDelaiVerrou = ADelaiMs; }

 private:
  TRef<IInformationApplication> FInformationApplication;
  String FNomFichier;
  std::string FFichierVerrou;
  int64_t FDelaiVerrou = 10000;
};
