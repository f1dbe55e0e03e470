/*
 * Builds the entries of an assistance panel and routes their effects through one shared table of
 * replaceable functions. An action copies the services record it is given, answers Visibilite from
 * options, the distribution country or an administered entity, and on Execute opens an address or
 * calls a hook with that record. Hooks are looked up at each call, so they can be installed after
 * the actions exist, and an empty hook makes the action do nothing. The entity-bound classes add
 * an availability test to visibility; their forum, telephone and Mbx mail requests also need the
 * entity unlocked.
 */
#include "ActionsAssistance.h"

#include "application/InformationApplication.h"
#include "application/OptionsDeveloppeur.h"
#include "assistance/InfosOrvikTessaline.h"
#include "assistance/ReglagesAssistance.h"
#include "servers/EntiteAdministrable.h"

namespace {

constexpr TColor CCouleurParDefaut = clNone;
// Packs red into the low byte, green into the next and blue into the third: Rgb(198, 112, 26)
// gives 0x1A70C6. The bytes are promoted to int before the shifts, so no bits are lost.
constexpr TColor Rgb(uint8_t r, uint8_t g, uint8_t b) { return TColor(r | (g << 8) | (b << 16)); }

// Pictograms of our glyph font.
constexpr TypeCodeChar CGlypheForum = 0xEA22;
constexpr TypeCodeChar CGlypheAide = 0xE910;
constexpr TypeCodeChar CGlypheFaq = 0xE9A1;
constexpr TypeCodeChar CGlypheTutoriels = 0xEA27;
constexpr TypeCodeChar CGlypheDocumentation = 0xE956;
constexpr TypeCodeChar CGlypheRgpd = 0xEA20;
constexpr TypeCodeChar CGlypheEmail = 0xE9A5;
constexpr TypeCodeChar CGlypheTelephone = 0xE938;
constexpr TypeCodeChar CGlypheTelechargement = 0xE99A;
constexpr TypeCodeChar CGlypheReseauSocial = 0xE97D;

bool Ouvrir(const String& AAdresse) {
  const auto& o = OperationsActionsAssistance().OuvrirAdresse;
  // Calling an empty std::function throws std::bad_function_call, hence the test of the hook
  // before the call. False covers an empty address, a missing hook and a hook that returned false;
  // the callers here ignore the result.
  return !AAdresse.empty() && o && o(AAdresse);
}

}  // namespace

// The table is built on the first call with all hooks empty, and the same instance is returned
// from then on. Assigning a field changes the behaviour of actions already created. Callers hold
// references to the fields, not copies, so a hook should not be replaced while it is running.
TypeOperationsActionsAssistance& OperationsActionsAssistance() {
  static TypeOperationsActionsAssistance LOperations;
  return LOperations;
}

TActionAssistance::TActionAssistance(String ACaption, TypeCodeChar AGlyphe, TColor ACaptionClr)
    : FCaption(std::move(ACaption)), FGlyphe(AGlyphe), FCaptionClr(ACaptionClr) {}

void TActionQuestion::Execute() { Ouvrir(FAdresse); }

// --- The common actions

TAAS_AccederForumDiscussionCP::TAAS_AccederForumDiscussionCP(const TypeDonneesActionAssistanceCP& ADonnees)
    : TActionReponse(ChargerRessource(SActionForumDiscussion), CGlypheForum, CCouleurParDefaut), FDonnees(ADonnees) {}

// The option is read at each query, so a change shows up the next time the panel asks; nothing is
// cached in the action.
TypeGenreVisibiliteActionAssistance TAAS_AccederForumDiscussionCP::Visibilite() {
  return OptionsCommunProduits().DemandeAccesForum.actif ? GVAA_Visible : GVAA_Invisible;
}

// The page entries derived from this class differ only in the caption, glyph and page name they
// pass here; address building and opening stay common to them.
TAAS_AccederSiteOrvikTessalineCP::TAAS_AccederSiteOrvikTessalineCP(const TypeDonneesActionAssistanceCP& ADonnees,
                                                                   String ACaption, TypeCodeChar AGlyphe, String APage)
    : TActionReponse(std::move(ACaption), AGlyphe, CCouleurParDefaut), FDonnees(ADonnees), FPage(std::move(APage)) {}

String TAAS_AccederSiteOrvikTessalineCP::UrlPageAssistance() const {
  IInformationApplication* i = FDonnees.InformationApplication.Get();
  // Without application information there is no product, version or country to put in the address.
  // The empty string makes Ouvrir do nothing, although the entry itself stays visible.
  if (i == nullptr) return {};
  return ComposerUrlRedirection(i->GetProduit(), i->GetVersion(), i->GetPaysDistribution(), FPage,
                                ChargerRessource(SLangueRedirection), ChargerRessource(SFlagServiceAssistance));
}

void TAAS_AccederSiteOrvikTessalineCP::Execute() { Ouvrir(UrlPageAssistance()); }

TAAS_AccederAideEnLigne::TAAS_AccederAideEnLigne(const TypeDonneesActionAssistanceCP& ADonnees)
    : TAAS_AccederSiteOrvikTessalineCP(ADonnees, ChargerRessource(SActionBaseConnaissances), CGlypheAide,
                                       CPageAideEnLigne) {}
TAAS_AccederFaq::TAAS_AccederFaq(const TypeDonneesActionAssistanceCP& ADonnees)
    : TAAS_AccederSiteOrvikTessalineCP(ADonnees, ChargerRessource(SActionFaq), CGlypheFaq, CPageFaq) {}
TAAS_AccederTutoriels::TAAS_AccederTutoriels(const TypeDonneesActionAssistanceCP& ADonnees)
    : TAAS_AccederSiteOrvikTessalineCP(ADonnees, ChargerRessource(SActionTutoriels), CGlypheTutoriels, CPageTutoriels) {
}
TAAS_AccederDocumentation::TAAS_AccederDocumentation(const TypeDonneesActionAssistanceCP& ADonnees)
    : TAAS_AccederSiteOrvikTessalineCP(ADonnees, ChargerRessource(SActionDocumentation), CGlypheDocumentation,
                                       CPageDocumentation) {}
TAAS_AccederRGPD::TAAS_AccederRGPD(const TypeDonneesActionAssistanceCP& ADonnees)
    : TAAS_AccederSiteOrvikTessalineCP(ADonnees, ChargerRessource(SActionRgpd), CGlypheRgpd, CPageRgpd) {}

TAAS_ContacterParMailCP::TAAS_ContacterParMailCP(const TypeDonneesActionAssistanceCP& ADonnees)
    : TActionService(ChargerRessource(SActionContacterParMail), CGlypheEmail, Rgb(198, 112, 26)), FDonnees(ADonnees) {}

// The capture is taken by the caller beforehand; this step only wraps it and starts the question.
void TAAS_ContacterParMailCP::LancerQuestionAvecCapture(const TRef<IPieceJointeCourrierAssistance>& ACapture) {
  const auto& l = OperationsActionsAssistance().LancerQuestion;
  if (!l) return;
  TypePiecesJointesCourrierAssistance LPieces;
  // A null capture is left out instead of being stored as a null attachment, so the question still
  // runs, with an empty list.
  if (ACapture) LPieces.push_back(ACapture);
  l(FDonnees, LPieces);
}

TAAS_ContacterParTelephoneCP::TAAS_ContacterParTelephoneCP(const TypeDonneesActionAssistanceCP& ADonnees)
    : TActionService(ChargerRessource(SActionContacterParTelephone), CGlypheTelephone, Rgb(109, 124, 45)),
      FDonnees(ADonnees) {}

TypeGenreVisibiliteActionAssistance TAAS_ContacterParTelephoneCP::Visibilite() {
  // This test must come before the switch, which dereferences the application information. An
  // unknown country therefore hides the entry, just as an unlisted one does.
  if (!FDonnees.InformationApplication) return GVAA_Invisible;
  switch (FDonnees.InformationApplication->GetPaysDistribution()) {
    case FRANCE:
    case ITALIE:
    case SUISSE:
      return GVAA_Visible;
    default:
      return GVAA_Invisible;
  }
}

void TAAS_ContacterParTelephoneCP::Execute() {
  // The false argument is AForum: the same hook serves the call-back and the forum request, and
  // this flag tells them apart. Visibility is not checked again here.
  if (const auto& d = OperationsActionsAssistance().DemanderSiteClient) d(FDonnees, false);
}

TAAS_AccesTelechargementMiseAJour::TAAS_AccesTelechargementMiseAJour(const TypeDonneesActionAssistanceCP& ADonnees)
    : TActionService(ChargerRessource(SActionTelechargerMiseAJour), CGlypheTelechargement, Rgb(188, 140, 21)),
      FDonnees(ADonnees) {}

void TAAS_AccesTelechargementMiseAJour::Execute() {
  // The address needs the product's information, so without it the click has no effect. The raw
  // pointer is borrowed from the record for the duration of the call.
  if (FDonnees.InformationApplication)
    Ouvrir(UrlTelechargementMiseAJour(FDonnees.InformationApplication.Get(), ChargerRessource(SFlagServiceAssistance)));
}

// Leaves Visibilite and Execute undefined, so only a derived class that supplies both can be
// created. cfFlat picks the flat image button over the hyperlink label.
TAAS_AccederATwitterCP::TAAS_AccederATwitterCP(const TypeDonneesActionAssistanceCP& ADonnees)
    : TActionFooter(ChargerRessource(SActionSuivreTwitter), CGlypheReseauSocial, CCouleurParDefaut, cfFlat),
      FDonnees(ADonnees) {}

// --- The console's variants

bool EntiteAssistanceDisponible(const TypeDonneesActionAssistanceAdminServeur& ADonnees) {
  TEntiteAdministrable* e = ADonnees.EntiteAdministrable.Get();
  // The null test comes first because the weak reference may yield no entity; that case counts as
  // unavailable.
  return e != nullptr && e->EstDisponible();
}

bool EntiteAssistanceDeverrouillee(const TypeDonneesActionAssistanceAdminServeur& ADonnees) {
  TEntiteAdministrable* e = ADonnees.EntiteAdministrable.Get();
  if (e == nullptr) return false;
  // Deverrouiller is called only for a locked entity, so an unlocked one passes without any
  // prompt. A locked entity whose unlocking returns false gives false, and the caller drops its
  // request.
  return !e->EstVerrouille() || e->Deverrouiller();
}

TAAS_AccederForumDiscussionAdminServeur::TAAS_AccederForumDiscussionAdminServeur(
    const TypeDonneesActionAssistanceCP& ADonnees, const TypeDonneesActionAssistanceAdminServeur& ADonneesAdmin)
    : TAAS_AccederForumDiscussionCP(ADonnees), FDonneesAdmin(ADonneesAdmin) {}

TypeGenreVisibiliteActionAssistance TAAS_AccederForumDiscussionAdminServeur::Visibilite() {
  const TypeGenreVisibiliteActionAssistance v = TAAS_AccederForumDiscussionCP::Visibilite();
  // The conditional applies to the whole && test. With a visible base entry and an unavailable
  // entity the result is GVAA_Invisible; with an available entity the base answer passes through
  // unchanged, so a disabled state would be kept too.
  return v != GVAA_Invisible && EntiteAssistanceDisponible(FDonneesAdmin) ? v : GVAA_Invisible;
}

void TAAS_AccederForumDiscussionAdminServeur::Execute() {
  // Unlocking comes before the hook is called, so a refused login ends the request with nothing
  // sent to the hook.
  if (!EntiteAssistanceDeverrouillee(FDonneesAdmin)) return;
  if (const auto& d = OperationsActionsAssistance().DemanderSiteClient) d(FDonnees, true);
}

TAAS_ContacterParMailAdminServeur::TAAS_ContacterParMailAdminServeur(
    const TypeDonneesActionAssistanceCP& ADonnees, const TypeDonneesActionAssistanceAdminServeur& ADonneesAdmin)
    : TAAS_ContacterParMailCP(ADonnees), FDonneesAdmin(ADonneesAdmin) {}

// The mail base class defines no visibility of its own, so the entity's availability alone
// decides.
TypeGenreVisibiliteActionAssistance TAAS_ContacterParMailAdminServeur::Visibilite() {
  return EntiteAssistanceDisponible(FDonneesAdmin) ? GVAA_Visible : GVAA_Invisible;
}

void TAAS_ContacterParMailAdminServeur::Execute() {
  const auto& c = OperationsActionsAssistance().CreerCaptureEcran;
  // Without a capture hook the question starts with no attachment. This path does not ask for the
  // entity to be unlocked; the Mbx variant adds that step.
  LancerQuestionAvecCapture(c ? c() : nullptr);
}

void TAAS_ContacterParMailAdminServeurMbx::Execute() {
  const auto& c = OperationsActionsAssistance().CreerCaptureEcran;
  // The capture must precede the unlocking, which can open login dialogs: taken later, it might no
  // longer show the screen the user was asking about. If unlocking fails, the local reference is
  // simply released.
  TRef<IPieceJointeCourrierAssistance> LCapture = c ? c() : nullptr;
  if (!EntiteAssistanceDeverrouillee(FDonneesAdmin)) return;
  LancerQuestionAvecCapture(LCapture);
}

TAAS_ContacterParTelephoneAdminServeur::TAAS_ContacterParTelephoneAdminServeur(
    const TypeDonneesActionAssistanceCP& ADonnees, const TypeDonneesActionAssistanceAdminServeur& ADonneesAdmin)
    : TAAS_ContacterParTelephoneCP(ADonnees), FDonneesAdmin(ADonneesAdmin) {}

TypeGenreVisibiliteActionAssistance TAAS_ContacterParTelephoneAdminServeur::Visibilite() {
  const TypeGenreVisibiliteActionAssistance v = TAAS_ContacterParTelephoneCP::Visibilite();
  // Both conditions must hold: a listed country and an available entity. FRANCE with an
  // unavailable entity gives GVAA_Invisible.
  return v != GVAA_Invisible && EntiteAssistanceDisponible(FDonneesAdmin) ? v : GVAA_Invisible;
}

void TAAS_ContacterParTelephoneAdminServeur::Execute() {
  // The base class sends the request, so the hook and its false flag stay defined in one place.
  if (EntiteAssistanceDeverrouillee(FDonneesAdmin)) TAAS_ContacterParTelephoneCP::Execute();
}

// The setting is read at each click, so a new value applies without recreating the action.
void TAAS_AccederATwitterAdminServeurMbx::Execute() { Ouvrir(ReglageAssistance(CValeurUrlReseauSocial)); }
