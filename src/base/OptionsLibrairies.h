// The developer and support options of the libraries: one process-wide record
// that every layer reads directly, holding its defaults from the start (the
// constant COptionsLibrairiesDefaut); an options file read at start-up by the
// options wrappers of the application framework may change it. Reads take no
// lock: the record is changed on the main thread at start-up or from the
// options editor only.
//
// The option names, descriptions and the options file belong to the
// application framework (application/OptionsDeveloppeur.h).
#pragma once

#include <cstdint>

#include "Chaine.h"

// Offset of the in-memory tables' article numbers.
enum class TypeOptionDecalage : uint8_t { cDecalageAucun, cDecalageAleatoire, cDecalageFixe };
using enum TypeOptionDecalage;
// Behaviour on a false assertion.
enum class TypeOptionAssert : uint8_t { cAssertStd, cAssertAsmInt3, cAssertDialogue };
using enum TypeOptionAssert;

struct TypeOptionsTrace {
  bool actif = false;
  uint32_t tracerblocs = 0;
};

struct TypeOptionsXi {
  bool debugxi = false;
  TypeOptionDecalage decalagenumeros = cDecalageAucun;
  bool verifximodifie = false;
  bool verifindexes = false;
  bool IgnoreCheckCurrent = true;
  bool autoriseZeroDansMasqueRecherche = true;
  int32_t SeuilSuppressionMultiple = 20;
};

struct TypeOptionsAssertions {
  TypeOptionAssert OptionAssertThreadPrincipal = cAssertStd;
  TypeOptionAssert OptionAssertAutreThread = cAssertStd;
};

struct TypeOptionsNetbase {
  bool affichageTrace = false;
  bool verificationpostlecture = false;
  bool boitechecktransactionclient = false;
  bool NouvelleBaseCommeExemple = false;
  bool VerifierDechiffrementALaLecture = false;
};

struct TypeOptionsDatabase {
  bool coutVerificateurs = false;
};

struct TypeOptionsResultatBase {
  bool tracer = false;
  bool tracerpileappel = false;
  int32_t profondeurpileappels = -1;
};

struct TypeOptionsServeurHttpLibrairies {
  bool ActiverKeepAlive = true;
};

struct TypeOptionsReseau {
  uint32_t TaillePaquetsFlux = 64;  // KB
  uint32_t TraceChargementBase = 0;
  uint32_t TraceFormatEchangeServeur = 0;
  uint32_t TraceFormatEchangeClient = 0;
};

struct TypeOptionsInterlocuteur {
  // Default maximum duration of an exchange, in ms; 0: no limit.
  int32_t DelaiAttenteMax = 30000;
};

struct TypeOptionsGestionTransfertFlux {
  bool CalculEmpreinteFluxComplet = false;
  bool OptimisationCacheActivee = true;
  bool TraceCalculFluxMinimal = false;
};

struct TypeOptionsGuiOrvik {
  uint32_t DelaiEditabiliteDoubleClicMultilignes = 160;  // ms
};

struct TypeOptionsServiceWeb {
  bool ValiderRequetes = false;
  bool ValiderReponses = false;
};

struct TypeOptionsGestionThemesVCL {
  bool themeactif = true;
  bool chargementdepuisfichier = false;
  String fichier;  // the theme file to load; none by default
  bool ModeSombre = false;
};

struct TypeOptionsSuggestionSaisieFormatRNVP {
  bool Afficher = true;
};

struct TypeOptionsLibrairies {
  bool debug = false;
  TypeOptionsTrace trace;
  TypeOptionsXi xi;
  TypeOptionsAssertions assertions;
  TypeOptionsNetbase netbase;
  TypeOptionsDatabase database;
  TypeOptionsResultatBase resultatbase;
  TypeOptionsServeurHttpLibrairies serveurhttp;
  TypeOptionsReseau reseau;
  TypeOptionsInterlocuteur Interlocuteur;
  TypeOptionsGestionTransfertFlux GestionTransfertFlux;
  TypeOptionsGuiOrvik GuiOrvik;
  TypeOptionsServiceWeb ServiceWeb;
  bool ComparaisonsParIcu = true;  // taken into account at start-up only
  bool TolererInenxistenceJetonLogin = false;
  bool AffichagesToujoursVisibles = false;
  bool EspionStructureOrvik = false;
  int32_t TempsRalentissementArretServiceWindows = 0;
  bool BoutonTableAffListesSelec = false;
  TypeOptionsGestionThemesVCL GestionThemesVCL;
  TypeOptionsSuggestionSaisieFormatRNVP SuggestionSaisieFormatRNVP;
  bool AutoriserParseurListeAutomatique = true;
  bool ForcerParseurListeAutomatique = false;
};

// The constant defaults.
extern const TypeOptionsLibrairies COptionsLibrairiesDefaut;

// The process-wide record (its defaults until something changes it).
TypeOptionsLibrairies& OptionsLibrairies() noexcept;
