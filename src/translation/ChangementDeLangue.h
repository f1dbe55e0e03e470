// The language module: which language pack the program uses and the language
// it starts in, the pack brought up to date from a web folder, checked against
// the program's version and made the translation dictionary of the process,
// the languages offered with their names, and the language kept for the next
// start.
//
// Language settings file: an INI file in UTF-8, named like the executable with
// the extension ".lng", in the executable's folder:
//
//   [Configuration]
//   CheminMiseAJour=https://maj.example/langues/     web folder of the up-to-date pack (optional)
//   [Module_Langues]                                 the first "Module_" section whose file exists
//   Fichier=Velarin.langues                          the pack, relative to the executable's folder
//   Langues=1036,1033,1031                           languages offered ("\" makes the next character literal)
//   LangueParDefaut=1036
//
// Command line: "-Locale ID" chooses the language (before the stored choice),
// "-MettreAJourDll faux" turns off the update and the version check. The
// language chosen for the next start is kept in the settings store, key
// "Software\Orvik Tessaline\Locales", value named by the executable's path
// (the user's settings first, then the machine's).
//
// The update (TPaquetDeLangues::MettreAJourDepuis): the pack is current when
// the web folder's "<pack>.sha256" (64 hexadecimal digits) gives the local
// file's SHA-256; a folder without it is asked for "<pack>.md5" (32 digits,
// compared with the local MD5 as a whole text, case ignored). A pack that is
// not current is downloaded (at most CTailleMaxPaquetLangues bytes), checked
// against the digest the folder gave and read as a pack before it replaces the
// local file (written aside, then renamed). Failures are traced, never raised:
// the local pack is used.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "base/Chaine.h"
#include "base/ChaineRessource.h"
#include "platform/MagasinReglages.h"

inline constexpr TChaineRessource SModuleRessourceIntrouvable{u"Module de ressource introuvable"};
inline constexpr TChaineRessource SChaineCaracteresTronquee{u"Chaîne de caractères tronquée"};
inline constexpr TChaineRessource SPaquetMauvaiseVersion{
    u"Le paquet de langues n'est pas dans la bonne version (%s au lieu de %s)."};
inline constexpr char CCleReglagesLocales[] = "Software\\Orvik Tessaline\\Locales";

using TypeTraceurLangues = std::function<void(const String& ALigne)>;

struct TypeDefinitionLangue {
  uint16_t IdLangue = 0;
  uint16_t IdLangueNeutre = 0;
  bool SeuleLangueDeCetteLangueNeutre = false;
  String Description;
  bool Actif = false;
  static TypeDefinitionLangue Create(uint16_t AIdLangue, uint16_t AIdLangueDemarrage);
};
using TypeDefinitionsLangues = std::vector<TypeDefinitionLangue>;

// One section of an INI text, its values in file order.
struct TypeSectionIni {
  String Nom;
  std::vector<std::pair<String, String>> Valeurs;
  // The first value of that name (case ignored), or "" (APresente false) when absent.
  String Valeur(StringView ANom, bool* APresente = nullptr) const;
};
// Sections in file order; lines "[name]", "name=value", ";" comments; a byte-order mark skipped.
std::vector<TypeSectionIni> LireIni(std::string_view AUtf8);

// "1036,1033\,x,": items end with ","; "\" makes the next character literal; an unfinished item
// raises "Chaîne de caractères tronquée".
std::vector<String> DecouperListeLangues(StringView ATexte);

// The language's name in itself ("Français", "English", "Svenska"); with the country when
// AAvecPays ("Français (Canada)"); first letter in upper case; "" for an unknown language.
String NomNatifLangue(uint16_t AIdLangue, bool AAvecPays);

// One language pack file, brought up to date from a web folder.
class TPaquetDeLangues {
 public:
  TPaquetDeLangues(String ANomFichier, TypeTraceurLangues ATraceur);
  // True when the local file is current or was replaced.
  bool MettreAJourDepuis(StringView ADossierWeb);
  const String& NomFichier() const { return FNomFichier; }

 private:
  void Tracer(const String& ALigne) const;
  String FNomFichier;
  TypeTraceurLangues FTraceur;
};

class TChangementDeLangue {
 public:
  // Reads the settings file AFichierReglages, the command line and the stored choices; raises
  // "Module de ressource introuvable" when no module section applies. The program's start-up makes
  // the start-up language the process's preferred one (app_qt/InstallationCrochets.cpp).
  explicit TChangementDeLangue(const String& AFichierReglages);
  // Updates, checks and installs the pack as the process's translation dictionary.
  bool ChargerModuleDeRessources(const TypeTraceurLangues& ATraceur = {});
  const TypeDefinitionsLangues& DefinitionsLangues() const { return FDefinitionsLangues; }
  const String& NomFichierPaquet() const { return FNomFichierPaquet; }
  const String& CheminMiseAJour() const { return FCheminMiseAJour; }
  uint16_t LangueDemarrage() const { return FLangueDemarrage; }

 private:
  String FNomFichierPaquet;
  String FCheminMiseAJour;
  bool FMettreAJour = true;
  uint16_t FLangueDemarrage = 0;
  TypeDefinitionsLangues FDefinitionsLangues;
};

// The settings file of the running program: its path with the extension ".lng".
String FichierReglagesLangues();
// The process's language module, created on first demand from FichierReglagesLangues (raises as
// the constructor does); LibererChangementDeLangue frees it.
TChangementDeLangue& ChangementDeLangue();
void LibererChangementDeLangue();

// The language for the next start, kept under the executable's path (the user's settings).
void SauvegarderLangueProchainDemarrage(uint16_t AIdLangue);
// The stored language of one scope; false when there is none or it cannot be read.
bool LireLangueEnregistree(TypePorteeReglages APortee, uint16_t& AIdLangue);
