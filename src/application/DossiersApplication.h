// The special folders (IDossierSpecial, base/ServiceDossiers.h): the tree
//   <base>/OrvikTessaline/<product code>/<kind code>/{TOUTES VERSIONS|VERSION <v>}
// then, in this order, the country code (option), a sub-folder, the value of
// the switch "-instance" and a trailing "/". Bases: the common application data
// folder (folder overrides first, then the operating system's default), the documents folder and
// the temporary folder (TMPDIR, else /tmp). A missing base falls back to the
// executable's folder without the tree. Folder operations never raise; creation
// failures are ignored except by SetDossierDonnees.
#pragma once

#include "ContexteExecution.h"
#include "base/ChaineRessource.h"
#include "base/InformationApplication.h"
#include "base/ServiceDossiers.h"

struct ISurchargeRepertoiresWindows;

class TDossierSpecial : public TImplemente<TObjetInterfacable, IDossierSpecial> {
 public:
  // Saves the overrides when there are any, then reads the bases.
  TDossierSpecial(IInformationApplication* AInformationApplication, IContexteExecution* AContexte,
                  ISurchargeRepertoiresWindows* ASurcharges);

  String DossierSpecial(uint8_t ABase, TypeNiveauDossierSpecial ANiveau, uint32_t AOptions,
                        StringView ASousDossier) override;
  String DossierSpecialNomme(StringView ACodeGenre, uint8_t ABase, TypeNiveauDossierSpecial ANiveau, uint32_t AOptions,
                             StringView ASousDossier) override;
  String DossierDonnees(IContexteExecution* AContexte) override;
  String GetDossierDonnees() override;
  bool SetDossierDonnees(StringView ADossier) override;

  const String& DossierCommun() const { return FDossierCommun; }
  const String& DossierDocuments() const { return FDossierDocuments; }

 private:
  TRef<IInformationApplication> FInformationApplication;
  String FDossierDonnees;
  String FDossierCommun;
  String FDossierDocuments;
};

inline constexpr TChaineRessource SDossierExecutionNonPrive{
    u"Le dossier « %s » n'est pas un dossier privé de ce compte : %s"};

// "<the user's runtime folder>/ASousDossier/" (ASousDossier: names joined by "/"), each level made
// when missing. The runtime folder is $XDG_RUNTIME_DIR, else the user's own "/tmp/orvik-<uid>", never
// the shared temporary folder; it and each level must be real folders (not links) of this account
// and are left in mode 0700, so no other account can take, plant or remove what the program keeps
// there (single-instance slots, message sockets). Raises an Exception with SDossierExecutionNonPrive
// for a folder of another account, a link, or one that cannot be made.
String DossierExecutionPrive(StringView ASousDossier);

// "VERSION 2024-0", or "VERSION 12-0 (2010)" when the year differs from the first number.
String NomDossierVersion(const TypeVersion& AVersion, StringView AAnnee);

// The service that remembers the databases last opened (most recent first). No
// class of this program implements it; a product may register one. Only the two
// operations read here are declared.
struct IGestionDernieresBasesOuvertes : IInterface {
  ORVIK_INTERFACE(IGestionDernieresBasesOuvertes, IInterface, "{3B41BAAA-565D-4993-88D8-17DA76E853AB}")
  virtual int32_t NombreBases() = 0;
  virtual String CheminBase(int32_t AIndice) = 0;
};

// Where a file chooser for a database file (extension AExtension with its dot)
// opens: the last opened database, else the documents folder and ASousDossier
// with the mask "*<ext>", else the mask alone; empty for a default when AViderSiDefaut.
String CheminInitialChoixBase(StringView AExtension, StringView ASousDossier, bool AViderSiDefaut);
