/*
 * Gives the HTTP sessions their user-facing side: a login dialog for a proxy, the modal
 * configuration form, and a check that the web can be reached. The check runs the configuration's
 * tests under a wait window and, on failure, shows a box whose link only sets a flag; that flag
 * then sends control to the configuration form and to a second test. While the form is open, an
 * idle service asks the same sessions object to look for configuration changes. Scope guards
 * release the form, the service and the box, also when an exception passes through.
 */
#include "SessionsClientsHttpAppGraphique.h"

#include <QPointer>
#include <algorithm>

#include "FicheConfigClientsHttp.h"
#include "FicheListeConfigHttp.h"
#include "base/AfficherSaufGrave.h"
#include "base/Format.h"
#include "base/MessageSimple.h"
#include "base/ServiceDossiers.h"
#include "base/SortieDePortee.h"
#include "controls/OutilsFiches.h"
#include "controls/RoutinesFiches.h"
#include "controls/VisionneuseHtml.h"
#include "drawing/Frames.h"
#include "users/DialoguesIdentification.h"

namespace {
constexpr int32_t CLargeurProblemeInternet = 550, CHauteurProblemeInternet = 400;

// A skinned frame holding the viewer, so that the viewer takes the theme's colours like the box.
TKVSkinFrame* CreerCadreProblemeInternet(StringView AHtml) {
  auto* C = Creer<TKVSkinFrame>(nullptr);
  C->SetBounds(0, 0, CLargeurProblemeInternet, CHauteurProblemeInternet);
  // The viewer has to stay a descendant of the frame: the box's constructor finds it again with
  // findChild.
  auto* V = Creer<TKVHTMLViewer>(C);
  V->SetName(u"VisionneuseProblemeInternet");
  V->SetParent(C);
  V->SetAlign(alClient);
  V->SetHTMLString(AHtml);
  return C;
}

TypeTabResultatsTestsConfigClientsHttp TesterSousAttente(IConfigClientsHttp* ASessions, IAttente* AAttente) {
  TypeTabResultatsTestsConfigClientsHttp r;
  // r is captured by reference, so the lambda must have finished before this function returns.
  AvecFenetreAttente(ChargerRessource(STitreAttenteTestHttp), [&] { r = ASessions->TesterConfig(AAttente); });
  return r;
}
}  // namespace

// ---- Sessions ----

TRef<TSessionsClientsHttpAppGraphique> TSessionsClientsHttpAppGraphique::Creer(IInformationApplication* AInformation,
                                                                               IDossierSpecial* ADossierSpecial,
                                                                               bool AAvecNomPoste) {
  const String LDossier =
      ADossierSpecial->DossierSpecial(CBaseDossierCommun, NDS_Societe, COptionDossierCreer, u"Commun");
  return NouveauRef<TSessionsClientsHttpAppGraphique>(
      LDossier, ConstruireUserAgentClientsHttp(AInformation, AAvecNomPoste), nullptr);
}

bool TSessionsClientsHttpAppGraphique::DemanderInfoAuthProxy(StringView AProxy, TypeInfoAuthHttp& AInfoAuth) {
  String LLogin;
  TTexteSecret LMotDePasse;
  // On a cancelled dialog AInfoAuth is left untouched.
  if (!SaisirLoginEtMotDePasse(ChargerRessource(STitreDemandeAuthProxy),
                               Format(ChargerRessource(SDemandeAuthProxy), {String(AProxy)}), String(), LLogin,
                               LMotDePasse))
    return false;
  AInfoAuth.Identifiant = TypeLoginChiffre::Create(LLogin);
  AInfoAuth.MotDePasse = TypeMotDePasseChiffre::Create(LMotDePasse.Vue());
  // The plain login is overwritten once its enciphered copy exists.
  std::fill(LLogin.begin(), LLogin.end(), u'\0');
  return true;
}

void TSessionsClientsHttpAppGraphique::AfficherConfigClientsHttp(TWinControl* AParent, IAttente* AAttente,
                                                                 int32_t AOption) {
  RechercherParametresProxy();
  const TRef<TServiceVerificationChangementConfig> LService =
      NouveauRef<TServiceVerificationChangementConfig>(static_cast<IConfigClientsHttp*>(this));
  TServicesApplication::Ajouter(LService.Get(), dsiIdle, psiIndifferent, true);
  const auto LRetirer = SurSortie([&] { TServicesApplication::Enlever(LService.Get()); });
  auto* F = ::Creer<TFicheConfigClientsHttp>(AParent, static_cast<IConfigClientsHttp*>(this), AAttente,
                                             (AOption & COptionConfigHttpChercherAuDemarrage) != 0);
  // Guards run in reverse order: the form is deleted first, then the service is withdrawn, also
  // when ShowModal throws.
  const auto LLiberer = SurSortie([F] { delete F; });
  F->ShowModal();
}

TServiceVerificationChangementConfig::TServiceVerificationChangementConfig(IConfigClientsHttp* ASessions)
    : TServiceOrvikNonReentrant(true), FSessions(ASessions) {}

bool TServiceVerificationChangementConfig::Executer() {
  FSessions->VerifierChangementConfig(false);
  return true;
}

// ---- The access check ----

TKVInformationProblemeInternet::TKVInformationProblemeInternet(TComponent* AOwner, StringView AHtml)
    : TKVInformation(AOwner, CreerCadreProblemeInternet(AHtml)),
      FVisionneuse(static_cast<TKVHTMLViewer*>(Controle()->findChild<TKVHTMLViewer*>())) {
  SetName(u"InformationProblemeInternet");
  DefinirTailleControle(CLargeurProblemeInternet, CHauteurProblemeInternet);
  // Any link of the message stands for the configuration form: the box closes as validated.
  FVisionneuse->OnBeforeBrowse = [this](TKVCustomHTMLViewer*, THtmlContent*, bool& AExecuter) {
    AExecuter = false;
    FLienClique = true;
    SetModalResult(mrOk);
  };
}

bool VerifierAccesInternet(ISessionsClientsHttp* ASessions, IAttente* AAttente, int32_t AExigences, int32_t AOptions,
                           const std::function<void()>& AApresSucces) {
  bool r = false;
  try {
    TKVCustomForm* LFiche = FicheActiveUtilisable(nullptr);
    TypeTabResultatsTestsConfigClientsHttp LResultats = TesterSousAttente(ASessions, AAttente);
    const String LNom = TitreApplicationMessages();
    if (AccesVerifie(LResultats, (AExigences & CExigenceHttp) != 0, (AExigences & CExigenceHttps) != 0)) {
      r = true;
      if ((AOptions & COptionMessageSiAccesInternet) != 0)
        AfficherInformation(Format(ChargerRessource(SAccesInternetReussi), {LNom}));
    } else {
      bool LLien = false;
      {
        // The box is owned by the active form, which could be destroyed while the box is shown.
        // The guarded pointer then becomes null, so the link is not read from a dead object and
        // the deletion has no effect.
        QPointer<TKVInformationProblemeInternet> LBoite =
            Creer<TKVInformationProblemeInternet>(LFiche, Format(ChargerRessource(SAccesInternetImpossible), {LNom}));
        const auto LLiberer = SurSortie([&] { delete LBoite.data(); });
        LBoite->SetEmpilable(false);
        LBoite->Afficher(true);
        LLien = LBoite && LBoite->LienClique();
      }
      if (LLien) {
        // Sessions without the graphic interface skip the form and are simply tested again.
        if (TRef<ISessionsClientsHttpAppGraphique> LGraphique = Supports<ISessionsClientsHttpAppGraphique>(ASessions))
          LGraphique->AfficherConfigClientsHttp(LFiche, AAttente, COptionConfigHttpChercherAuDemarrage);
        LResultats = TesterSousAttente(ASessions, AAttente);
        // The second verdict requires results without any failure, whereas the first one looks at
        // the schemes named in AExigences.
        r = !ResultatsAvecEchecs(LResultats);
      }
    }
    // r is already set here, so an exception thrown by AApresSucces is shown like the others but
    // the function still returns true.
    if (r && AApresSucces) AApresSucces();
  } catch (const Exception& e) {
    AfficherInformationSaufGrave(e);
  }
  return r;
}
