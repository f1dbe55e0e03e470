#include "app_qt/InstallationCrochets.h"

#include "app_qt/EntiteListeServeursADistance.h"
#include "app_qt/ListeServeursADistance.h"
#include "application/GestionTraitementDiffere.h"
#include "assistance_console_qt/InstallationAssistanceConsole.h"
#include "base/Assertion.h"
#include "base/BoucleApplication.h"
#include "base/ChaineRessource.h"
#include "base/DocumentHtml.h"
#include "base/LanguesUI.h"
#include "base/Progression.h"
#include "console_qt/MoteurAffichage.h"
#include "controls/DialoguesFichiers.h"
#include "controls/Fiche.h"
#include "controls/GestionMessageSimpleSkin.h"
#include "controls/GestionnaireBulles.h"
#include "controls/HtmlDebug.h"
#include "controls/ListeFenetres.h"
#include "controls/MemoTexte.h"
#include "controls/MerePatience.h"
#include "controls/PlacementFiches.h"
#include "devtools_qt/DebugBreakPoint.h"
#include "devtools_qt/InstanciateurHtmlDebug.h"
#include "devtools_qt/OutilsDeveloppeur.h"
#include "dialogs_qt/DialoguesConsole.h"
#include "discovery_qt/EcransDecouverte.h"
#include "drawing/Bulle.h"
#include "grid/AfficheurXi.h"
#include "grid_qt/ImpressionListe.h"
#include "grid_qt/SkinListe.h"
#include "html/EnregistrementMoteurHtml.h"
#include "html/ServicesDocumentHtml.h"
#include "lists_qt/ChoixColonnes.h"
#include "mail/DemandeParametresInternet.h"
#include "platform/ClasseThread.h"
#include "print/CibleRapportPDF.h"
#include "print/UtilitaireGestionImprimante.h"
#include "print_qt/FicheApercuImp.h"
#include "print_qt/FicheImpressionListe.h"
#include "relay_qt/EcransRelais.h"
#include "security_qt/EcransSecurite.h"
#include "servers/ConfigAdminWindows.h"
#include "servers/GestionServeurAdministre.h"
#include "servers_qt/FiltreActiviteUtilisateur.h"
#include "spelling_qt/InstallationOrthographe.h"
#include "spelling_qt/TraductionEditeur.h"
#include "translation/DictionnaireTraductions.h"
#include "tree_qt/XiOverview.h"
#include "updates_qt/ApplicationConfigAdminWindows.h"
#include "updates_qt/FrameConfigMajAS.h"

bool InstallerLanguesConsole(TChangementDeLangue& ALangues, const TypeTraceurLangues& ATraceur) {
  // base (10): the process's language, the resource strings' loader.
  if (ALangues.LangueDemarrage() != 0) DefinirLanguesUIPrefereesProcessus({ALangues.LangueDemarrage()});
  DefinirChargeurRessources(ChargeurRessourcesTraduites());
  // translation (145): the pack's dictionary.
  return ALangues.ChargerModuleDeRessources(ATraceur);
}

void InstallerCrochetsConsole() {
  // platform (0): a worker that ends without a controller of its own (an assistance request, the settings file's
  // watch) wakes the main loop, whose idle services then hear of it at once.
  DefinirReveilThreadPrincipal(&TBoucleApplication::Reveiller);
  // base (10): the HTML documents of the tree nodes and list cells are the HTML library's.
  DefinirServicesDocumentHtml(ServicesDocumentHtml());
  // servers (70): a server's labels are typed in the console's dialog.
  DefinirSaisieLibellesServeur(CreerSaisieLibellesServeurConsole().Get());
  // servers_qt (75): the console lock's watch of the user's activity.
  InstallerSurveillanceActiviteUtilisateur();
  // print (85): the current printer is the reference of the printed sizes; reports written to PDF ask where
  // with the console's save dialog.
  TImprimanteCourante::InstallerCommeReference();
  TCibleRapportPDF::DialogueEnregistrement = [](String& ARepertoire, String& ANom, bool AConfirmerEcrasement) {
    return TKVDialogueFichiers::EnregistrerLeFichierSous(ARepertoire, ANom, AConfirmerEcrasement, u"pdf", u"pdf");
  };
  // controls (100): the multi-line inputs check the spelling, the help messages show in the translation
  // editor's dialogs, the waits show the patience windows.
  DefinirFabriqueMemoTexte(FabriqueMemoTexteOrthographe());
  DefinirFabriqueDialogueAide(FabriqueDialoguesAide());
  DefinirServicesProgression(ServicesProgressionPatience());
  // grid (110): the Xi overview, reached from the lists and the developer options.
  DefinirAfficheurXi([](TCustomXi* ATable) { TXiOverview::Afficher(ATable, nullptr); });
  // grid_qt (120): Ctrl+P on a list prints it through the print screens.
  DefinirImpressionListe(ImprimerListeConsole);
  // lists_qt (125): every list's key button opens the column choice dialog.
  TKVCustomSkinListe::Personnalisation = PersonnaliserColonnesListe;
  // devtools_qt (129): the HTML viewer's block-tree debugger; the structure spy on F11, the assertion handling.
  EnregistrerInstanciateurTVDebugger(CreerInstanciateurTVDebugger().Get());
  DefinirGestionnaireAssertion(&GestionAssertion);
  InstallerOutilsDeveloppeur();
  // print_qt (130): a mail output of the preview checks the SMTP settings first.
  TFicheApercuImp::VerificationParametresSmtp = [] { return TUtilitaireMailSMTP::VerificationParamSMTP(); };
  // spelling_qt (178): spell checking, the advanced dialog, the personal word lists.
  InstallerOrthographe();
  // assistance_console_qt (195): the assistance panel and button, the question form (sent through the contact web
  // service).
  InstallerAssistanceConsole();
  // updates_qt (196): the administration of the machine's settings shows here when the console already has the
  // rights.
  TConfigAdminWindows::DefinirAffichageLocal(AfficherConfigAdminWindowsConsole, AjusterAffichagesConfigAdminWindows);
}

void RetirerCrochetsConsole() {
  TConfigAdminWindows::DefinirAffichageLocal(nullptr, nullptr);
  RetirerOrthographe();
  DesinstallerOutilsDeveloppeur();
  EnregistrerInstanciateurTVDebugger(nullptr);
  DefinirGestionnaireAssertion(nullptr);  // the standard handler again
  TKVCustomSkinListe::Personnalisation = nullptr;
  DefinirAfficheurXi(nullptr);
  DefinirServicesProgression({});  // the headless waits again
  DefinirFabriqueDialogueAide(nullptr);
  DefinirFabriqueMemoTexte(nullptr);
  TCibleRapportPDF::DialogueEnregistrement = nullptr;
  DefinirSaisieLibellesServeur(nullptr);
  DefinirReveilThreadPrincipal(nullptr);
}

void InstallerCrochetsApplicationConsole(IPersistanceParametresApplicatif* APersistance, StringView ABase) {
  // drawing (80): the hints are white and show in our hint window; html (90): the HTML engine paints those marked
  // HTML.
  DefinirCouleurBullesApplication(CCouleurBullesCommunes);
  DefinirOnShowHintApplication(&GestionBullesCommunes);
  EnregistrerMoteurHtml();
  // controls (100): the forms' placements.
  InstallerMagasinPlacements(APersistance, ABase);
  // application (50): a deferred treatment closes the forms' windows and inputs before its display.
  DefinirFermerFenetresEtSaisies(
      [](void* AControle) { return FermerFenetresEtSaisiesFiches(static_cast<TControl*>(AControle)); });
}

void RetirerCrochetsApplicationConsole() {
  DefinirFermerFenetresEtSaisies(nullptr);
  InstallerMagasinPlacements(nullptr, u"");
  DefinirOnShowHintApplication(nullptr);
  DefinirCouleurBullesApplication(clInfoBk);  // drawing's own
}

void InstallerCrochetsFenetrePrincipale(TKVCustomForm* AFiche) {
  // controls (100): closing the main window (Quitter, Escape, the window manager) ends the main loop.
  DefinirFichePrincipale(AFiche);
}

void RetirerCrochetsFenetrePrincipale() { DefinirFichePrincipale(nullptr); }

void EnregistrerEcransConsole(TFabriquesEcrans& AFabriques) {
  const auto LEnregistrer = [&AFabriques](StringView AIdentifiant, TypeFabriqueEcranAS AFabrique) {
    AFabriques.Enregistrer(AIdentifiant, std::move(AFabrique));
  };
  EnregistrerEcransDecouverte(LEnregistrer);
  AFabriques.Enregistrer(COngletListeServeursADistance, &InstanciateurFrameASListeServeursADistance);
  EnregistrerEcransRelais(AFabriques);
  EnregistrerEcransSecurite(AFabriques);
  EnregistrerEcransMiseAJour(AFabriques);
}
