/*
 * Shows the administration frame either as the main window of a separate run of the executable or
 * in a modal window of a process already running. For the separate run, ExecuterConfigAdminWindows
 * tests the parameter string, then runs an application object that registers the shared services,
 * creates the window, and later deletes it and withdraws the services. For the modal window, the
 * console entry point fetches the HTTP sessions and passes them on with the settings. Both paths
 * go through PreparerFiche, and the window is shown only when it returns true. Each window lets
 * the frame answer keys and closing first.
 */
#include "ApplicationConfigAdminWindows.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QPointer>
#include <array>
#include <cstdio>

#include "ImplClientSvcMajGraphique.h"
#include "application/MessagesInterProcessus.h"
#include "application/PersistanceParametresApplicatif.h"
#include "application_qt/ApplicationPlateformeQt.h"
#include "base/BoucleApplication.h"
#include "base/DictionnaireExtensions.h"
#include "base/ServiceDossiers.h"
#include "base/SortieDePortee.h"
#include "base/TexteLocale.h"
#include "controls/GestionMessageSimpleSkin.h"
#include "controls/OutilsFiches.h"
#include "controls/RoutinesFiches.h"
#include "drawing/CacheImages.h"
#include "drawing/GestionSkin.h"
#include "drawing/GlypheTessFont.h"
#include "http_qt/SessionsClientsHttpAppGraphique.h"
#include "system/I_DroitsWindows.h"
#include "system/KVPath.h"

namespace {

TFrameConfigAdminWindows* CreerFrameDans(TWinControl* AFiche, TypeOutilsConfigAdminWindows AOutils) {
  auto* F = Creer<TFrameConfigAdminWindows>(AFiche, std::move(AOutils));
  F->SetParent(AFiche);
  F->SetAlign(alClient);
  return F;
}

// Prepares the frame of a window; true when the window has something to show. Otherwise the pending
// messages run, so that the deferred message shows.
bool PreparerFiche(TKVCustomForm* AFiche, TFrameConfigAdminWindows* AFrame, const TypeParamConfigAdminWindows& AParam,
                   ISessionsClientsHttp* ASessions) {
  AFiche->SetCaption(AParam.Titre);
  TRef<IAttente> LAttente;
  TryGetExtension(LAttente);
  // The frame decides from the settings whether it has something to show, and receives the
  // sessions and the wait interface as plain pointers. LAttente holds its reference until this
  // function returns.
  if (AFrame->Preparer(AParam, ASessions, LAttente.Get())) return true;
  QCoreApplication::processEvents();
  return false;
}

}  // namespace

// --- The elevated copy's window

TFicheConfigAdminWindows::TFicheConfigAdminWindows(TComponent* AOwner, TypeOutilsConfigAdminWindows AOutils)
    : TKVCustomForm(AOwner) {
  SetName(u"FicheConfigAdminWindows");
  SetBounds(0, 0, 780, 540);
  // The identifier is computed from the executable's path and the stop operation, so another
  // process that knows the path can compute the same one. The path is put in lower case first, so
  // a difference of case alone does not give another identifier.
  FMessageArret = IdentifiantMessageInterProcessus(MinusculesInvariant(TPath::CheminExecutable()), OIP_ArretDemande);
  const std::array<uint32_t, 1> LMessages{FMessageArret};
  AutoriserMessagesInterProcessus(this, LMessages);
  TRecepteurMessagesInterProcessus::DefinirTraitement(FMessageArret,
                                                      [](uint32_t, uint32_t) { TBoucleApplication::Terminer(); });
  // The frame must exist before the next lines: FermerFenetre is a member of the frame, and the
  // close handlers dereference FFrame when they run.
  FFrame = CreerFrameDans(this, std::move(AOutils));
  FFrame->FermerFenetre = [this] { Close(); };
  // The frame's answer is the window's answer: false from SurFermeture keeps the window open, and
  // FormClose, which ends the program, is then not reached.
  OnCloseQuery = [this](TComponent*, bool& APeutFermer) { APeutFermer = FFrame->SurFermeture(); };
  OnClose = [this](TComponent*, TCloseAction&) { FormClose(); };
}

TFicheConfigAdminWindows::~TFicheConfigAdminWindows() {
  // The handler was registered under the message identifier and not in this object, so it has to
  // be withdrawn explicitly. A destructor is implicitly noexcept and an exception leaving it would
  // end the process, which is why the call goes through SansLever.
  SansLever("~TFicheConfigAdminWindows",
            [&] { TRecepteurMessagesInterProcessus::DefinirTraitement(FMessageArret, nullptr); });
}

void TFicheConfigAdminWindows::keyPressEvent(QKeyEvent* AEvenement) {
  // The frame sees the key before the form. When it returns true the key is used up and the base
  // class does not handle it a second time.
  if (FFrame->SurTouche(AEvenement->key())) return;
  TKVCustomForm::keyPressEvent(AEvenement);
}

// Only the message loop is ended here. The window object stays alive until ApresBouclePrincipale
// deletes it.
void TFicheConfigAdminWindows::FormClose() { TBoucleApplication::Terminer(); }

// --- The modal window of the console's process

TFicheConfigAdminWindowsSkinnee::TFicheConfigAdminWindowsSkinnee(TComponent* AOwner,
                                                                 TypeOutilsConfigAdminWindows AOutils)
    : TKVSkinForm(AOwner, 1) {
  SetName(u"FicheConfigAdminWindowsSkinnee");
  SetBounds(0, 0, 780, 540);
  FFrame = CreerFrameDans(this, std::move(AOutils));
  FFrame->FermerFenetre = [this] { Close(); };
}

void TFicheConfigAdminWindowsSkinnee::keyPressEvent(QKeyEvent* AEvenement) {
  if (FFrame->SurTouche(AEvenement->key())) return;
  TKVSkinForm::keyPressEvent(AEvenement);
}

void TFicheConfigAdminWindowsSkinnee::closeEvent(QCloseEvent* AEvenement) {
  // This window asks the frame in the Qt event itself. A refused event is marked ignored and the
  // base class is not called, so the modal window stays open; the base handling runs only once the
  // frame has agreed.
  if (!FFrame->SurFermeture()) {
    AEvenement->ignore();
    return;
  }
  TKVSkinForm::closeEvent(AEvenement);
}

void AfficherConfigAdminWindowsLocale(const TypeParamConfigAdminWindows& AParametres,
                                      ISessionsClientsHttp* ASessionsClientsHttp) {
  auto* F = Creer<TFicheConfigAdminWindowsSkinnee>(FicheActiveUtilisable(nullptr));
  // The window has an owner that could delete it while the modal loop runs. QPointer becomes null
  // in that case and deleting null does nothing, so the guard below does not delete the window
  // twice. The guard also covers an exception from the preparation or from ShowModal.
  const QPointer<TFicheConfigAdminWindowsSkinnee> LFiche(F);
  const auto LLiberer = SurSortie([&] { delete LFiche.data(); });
  if (PreparerFiche(F, F->Frame(), AParametres, ASessionsClientsHttp)) F->ShowModal();
}

void AfficherConfigAdminWindowsConsole(const TypeParamConfigAdminWindows& AParametres) {
  // The local reference keeps the sessions alive for the whole modal display, since the function
  // called receives only a plain pointer.
  TRef<ISessionsClientsHttp> LSessions;
  TryGetExtension(LSessions);
  AfficherConfigAdminWindowsLocale(AParametres, LSessions.Get());
}

void AjusterAffichagesConfigAdminWindows(TypeParamConfigAdminWindows& AParametres) {
  // With both keys held the value becomes 3 whatever it was before; otherwise the settings keep
  // the displays they came with.
  if (ShiftEtCtrlTenus()) AParametres.Affichages.Bits = 3;
}

// --- The application object

TApplicationConfigAdminWindows::TApplicationConfigAdminWindows(IInformationApplication* AInfoApp, String AParam)
    : TApplicationOrvikVcl(AInfoApp, nullptr, false), FParamStr(std::move(AParam)) {}

TApplicationConfigAdminWindows::~TApplicationConfigAdminWindows() = default;

void TApplicationConfigAdminWindows::Initialiser() {
  // The font and the simple message service are set up before the base class initialises. The
  // extensions read below are fetched only after that base call.
  ChargerPoliceTessFont();
  InscrireServiceMessageSimple();
  TApplicationOrvikVcl::Initialiser();
  TRef<IInformationApplication> LInformation = GetExtension<IInformationApplication>();
  TRef<IDossierSpecial> LDossiers = GetExtension<IDossierSpecial>();
  TRef<IGestionGlobaleEvenements> LEvenements = GetExtension<IGestionGlobaleEvenements>();
  // The skin manager is kept in a member as well as registered. The objects created after it are
  // held here by local references only and are reached later through their extension, as
  // CreerFiches does for the HTTP sessions.
  FGestionSkin = NouveauRef<TGestionSkin>(true, &LEvenements->GetGestionnaireInvocateurs());
  AjouterExtension(IGestionSkin::IID, FGestionSkin.Get());
  TRef<IGestionCacheImages> LCache = NouveauRef<TGestionCacheImages>(true, false, false);
  AjouterExtension(IGestionCacheImages::IID, LCache.Get());
  TRef<TSessionsClientsHttpAppGraphique> LSessions =
      TSessionsClientsHttpAppGraphique::Creer(LInformation.Get(), LDossiers.Get(), false);
  AjouterExtension(ISessionsClientsHttp::IID, static_cast<ISessionsClientsHttp*>(LSessions.Get()));
  // Without a parameter the mode still starts: default settings, the same display bits as with
  // Shift and Ctrl held, and the executable's file name as the title. A given string was already
  // decoded once by ExecuterConfigAdminWindows, so a malformed one does not get this far from
  // there.
  if (!FParamStr.empty()) {
    FParam = TypeParamConfigAdminWindows::DepuisChaine(FParamStr);
  } else {
    FParam = {};
    FParam.Affichages.Bits = 3;
    FParam.Titre = TPath::NomFichier(TPath::CheminExecutable());
  }
  // The copy reports to the update service as the console that started it does.
  if (FParam.SignalementSvcMiseAJour) {
    TParametresClientBasNiveauSvcMaj p;
    p.InformationApplication = LInformation;
    TryGetExtension(p.Attente);
    p.Persistance =
        TPersistanceParametresApplicatif::CreateDansDossierSpecial(LDossiers.Get(), NDS_AppliVersionnee, u"", nullptr);
    // The parameter block is moved into the low-level client and must not be read afterwards. The
    // client registered as the extension is built on top of that low-level one.
    TRef<TClientBasNiveauSvcMajGraphique> LBas = CreerClientBasNiveauSvcMajGraphique(std::move(p));
    TRef<IClientSvcMaj> LClient = NouveauRef<TClientSvcMajGraphique>(LBas.Get());
    AjouterExtension(IClientSvcMaj::IID, LClient.Get());
  }
}

void TApplicationConfigAdminWindows::CreerFiches() {
  // The window has no owner, so this class must delete it, which ApresBouclePrincipale does.
  // FParam and the sessions extension must be ready by now; Initialiser provides both.
  FFicheConfig = Creer<TFicheConfigAdminWindows>(nullptr);
  if (PreparerFiche(FFicheConfig, FFicheConfig->Frame(), FParam, GetExtension<ISessionsClientsHttp>().Get())) {
    FFicheConfig->Show();
    return;
  }
  // With nothing to show, the loop is told to end although no window ever appeared. Without this
  // call no closing window would end the program.
  TBoucleApplication::Terminer();
}

void TApplicationConfigAdminWindows::ApresBouclePrincipale() {
  // The window is deleted before the base class's own step, and the pointer is cleared so that
  // Fiche() does not return a deleted object.
  delete FFicheConfig;
  FFicheConfig = nullptr;
  TApplicationOrvikVcl::ApresBouclePrincipale();
}

void TApplicationConfigAdminWindows::Finaliser() {
  // The extensions are removed in the reverse order of their registration. The update client is in
  // the list even when the settings did not ask for it and Initialiser never added it.
  for (const TGUID& g : {IClientSvcMaj::IID, ISessionsClientsHttp::IID, IGestionCacheImages::IID, IGestionSkin::IID})
    SupprimerExtension(g);
  FGestionSkin = nullptr;
  TApplicationOrvikVcl::Finaliser();
  // The message service was registered before the base class initialised, so it is withdrawn after
  // the base class has finished.
  RetirerServiceMessageSimple();
}

int32_t ExecuterConfigAdminWindows(IInformationApplication* AInformation, const String& AParam, int& argc,
                                   char** argv) {
  // Settings that do not decode end the start at once (only a command line typed by hand holds them).
  if (!AParam.empty()) {
    // This trial decoding runs before any platform object exists, so the error goes to the
    // standard error stream as UTF-8 and the exit code is 1. The result is dropped because
    // Initialiser decodes the string again; grave exceptions are passed on.
    try {
      (void)TypeParamConfigAdminWindows::DepuisChaine(AParam);
    } catch (const Exception& e) {
      if (EstGraveNePasIgnorer(e)) throw;
      std::fputs((ChaineVersUtf8(e.Message()) + "\n").c_str(), stderr);
      return 1;
    }
  }
  // The platform object is declared first so that it outlives the application object on every way
  // out, including an exception.
  TApplicationPlateformeQt LPlateforme(argc, argv);
  auto LApplication = std::make_unique<TApplicationConfigAdminWindows>(AInformation, AParam);
  {
    // If Execute throws, the application object is destroyed at once, while the exception leaves
    // this inner block.
    const auto LDetruire = SurEchec([&] { LApplication.reset(); });
    LApplication->Execute();
  }
  // The exit code has to be read before the reset, which destroys the object that holds it.
  const int32_t LCode = LApplication->GetCodeSortie();
  LApplication.reset();
  return LCode;
}
