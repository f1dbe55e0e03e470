/*
 * Implements the assistance actions that need no administered entity, giving each a caption, an
 * image name, a fallback glyph and a colour. The services record is copied at construction and
 * read again when visibility is asked or the action runs. Site pages and the update download
 * compose an address from the application information and pass it to OuvrirAdresseAssistance. Mail
 * and telephone requests go through the hooks of OperationsActionsAssistance, and an empty hook
 * means no request.
 */
#include "ActionsAssistanceCP.h"

#include "application/InformationApplicationOrvik.h"
#include "application/OptionsDeveloppeur.h"
#include "assistance/InfosOrvikTessaline.h"

namespace {

constexpr TColor CCouleurParDefaut = clNone;
// The channel order is blue, green, red from the high byte down, so Rgb(109, 124, 45) gives
// 0x2D7C6D; swapping the shifts would exchange red and blue.
constexpr TColor Rgb(uint8_t r, uint8_t g, uint8_t b) { return TColor(r | (g << 8) | (b << 16)); }

// Pictograms of our glyph font, drawn when the image cache has no image of the action.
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

}  // namespace

TAAS_AccederForumDiscussionCP::TAAS_AccederForumDiscussionCP(const TypeDonneesActionAssistanceCP& ADonnees)
    : TActionReponse(ChargerRessource(SActionForumDiscussion), u"AssistanceForum", CGlypheForum, CCouleurParDefaut),
      FDonnees(ADonnees) {}

TypeGenreVisibiliteActionAssistance TAAS_AccederForumDiscussionCP::Visibilite() {
  // Yields only visible or invisible, never the disabled state, and follows the option's current
  // value.
  return OptionsCommunProduits().DemandeAccesForum.actif ? GVAA_Visible : GVAA_Invisible;
}

// Caption, image name and page name are taken by value and moved into place, while the record is
// copied so the action keeps its own references to the services.
TAAS_AccederSiteOrvikTessalineCP::TAAS_AccederSiteOrvikTessalineCP(const TypeDonneesActionAssistanceCP& ADonnees,
                                                                   String ACaption, String ANomImage,
                                                                   TypeCodeChar AGlyphe, String APage)
    : TActionReponse(std::move(ACaption), std::move(ANomImage), AGlyphe, CCouleurParDefaut),
      FDonnees(ADonnees),
      FPage(std::move(APage)) {}

String TAAS_AccederSiteOrvikTessalineCP::UrlPageAssistance() const {
  IInformationApplication* i = FDonnees.InformationApplication.Get();
  // The guard protects the three getters below. Execute passes the resulting empty string on as it
  // is, without a test of its own.
  if (i == nullptr) return {};
  // Composed anew on each call from the product, its version and country, so the address follows
  // the information object. The language and the service flag come from resource strings.
  return ComposerUrlRedirection(i->GetProduit(), i->GetVersion(), i->GetPaysDistribution(), FPage,
                                ChargerRessource(SLangueRedirection), ChargerRessource(SFlagServiceAssistance));
}

void TAAS_AccederSiteOrvikTessalineCP::Execute() { OuvrirAdresseAssistance(UrlPageAssistance()); }

TAAS_AccederAideEnLigne::TAAS_AccederAideEnLigne(const TypeDonneesActionAssistanceCP& ADonnees)
    : TAAS_AccederSiteOrvikTessalineCP(ADonnees, ChargerRessource(SActionBaseConnaissances), u"AssistanceAide",
                                       CGlypheAide, CPageAideEnLigne) {}
TAAS_AccederFaq::TAAS_AccederFaq(const TypeDonneesActionAssistanceCP& ADonnees)
    : TAAS_AccederSiteOrvikTessalineCP(ADonnees, ChargerRessource(SActionFaq), u"AssistanceFAQ", CGlypheFaq, CPageFaq) {
}
TAAS_AccederTutoriels::TAAS_AccederTutoriels(const TypeDonneesActionAssistanceCP& ADonnees)
    : TAAS_AccederSiteOrvikTessalineCP(ADonnees, ChargerRessource(SActionTutoriels), u"AssistanceTuto",
                                       CGlypheTutoriels, CPageTutoriels) {}
TAAS_AccederDocumentation::TAAS_AccederDocumentation(const TypeDonneesActionAssistanceCP& ADonnees)
    : TAAS_AccederSiteOrvikTessalineCP(ADonnees, ChargerRessource(SActionDocumentation), u"AssistanceDocumentation",
                                       CGlypheDocumentation, CPageDocumentation) {}
TAAS_AccederRGPD::TAAS_AccederRGPD(const TypeDonneesActionAssistanceCP& ADonnees)
    : TAAS_AccederSiteOrvikTessalineCP(ADonnees, ChargerRessource(SActionRgpd), u"AssistanceRGPD", CGlypheRgpd,
                                       CPageRgpd) {}

TAAS_ContacterParMailCP::TAAS_ContacterParMailCP(const TypeDonneesActionAssistanceCP& ADonnees)
    : TActionService(ChargerRessource(SActionContacterParMail), u"AssistanceEmail", CGlypheEmail, Rgb(198, 112, 26)),
      FDonnees(ADonnees) {}

// Shared by the derived mail actions, which decide when the capture is taken and whether an unlock
// comes first. The hook receives the record and the list; its boolean result is not used.
void TAAS_ContacterParMailCP::LancerQuestionAvecCapture(const TRef<IPieceJointeCourrierAssistance>& ACapture) {
  const auto& l = OperationsActionsAssistance().LancerQuestion;
  if (!l) return;
  TypePiecesJointesCourrierAssistance LPieces;
  // Only a real capture is added, so the list holds either one attachment or none and the hook
  // gets no null element.
  if (ACapture) LPieces.push_back(ACapture);
  l(FDonnees, LPieces);
}

TAAS_ContacterParTelephoneCP::TAAS_ContacterParTelephoneCP(const TypeDonneesActionAssistanceCP& ADonnees)
    : TActionService(ChargerRessource(SActionContacterParTelephone), u"AssistanceTel", CGlypheTelephone,
                     Rgb(109, 124, 45)),
      FDonnees(ADonnees) {}

TypeGenreVisibiliteActionAssistance TAAS_ContacterParTelephoneCP::Visibilite() {
  // Checked first because the country is read through this reference; with no information the
  // entry is hidden.
  if (!FDonnees.InformationApplication) return GVAA_Invisible;
  switch (FDonnees.InformationApplication->GetPaysDistribution()) {
    case FRANCE:
    case ITALIE:
    case SUISSE:
      return GVAA_Visible;
    // Countries are opted in: one that is not listed above hides the entry, so offering the
    // call-back elsewhere means adding a case.
    default:
      return GVAA_Invisible;
  }
}

void TAAS_ContacterParTelephoneCP::Execute() {
  // False marks a call-back rather than a forum request. The entity variant reaches this line only
  // after its unlock test.
  if (const auto& d = OperationsActionsAssistance().DemanderSiteClient) d(FDonnees, false);
}

TAAS_AccesTelechargementMiseAJour::TAAS_AccesTelechargementMiseAJour(const TypeDonneesActionAssistanceCP& ADonnees)
    : TActionService(ChargerRessource(SActionTelechargerMiseAJour), u"AssistanceTelechargement", CGlypheTelechargement,
                     Rgb(188, 140, 21)),
      FDonnees(ADonnees) {}

void TAAS_AccesTelechargementMiseAJour::Execute() {
  // Guards the address builder against a null information pointer; the entry remains visible but
  // the click then opens nothing.
  if (FDonnees.InformationApplication)
    OuvrirAdresseAssistance(
        UrlTelechargementMiseAJour(FDonnees.InformationApplication.Get(), ChargerRessource(SFlagServiceAssistance)));
}

// Only stores the record and the look of the footer entry; what a click does and when the entry
// shows are left to derived classes.
TAAS_AccederATwitterCP::TAAS_AccederATwitterCP(const TypeDonneesActionAssistanceCP& ADonnees)
    : TActionFooter(ChargerRessource(SActionSuivreTwitter), u"AssistanceLogoTwitter", CGlypheReseauSocial,
                    CCouleurParDefaut, cfFlat),
      FDonnees(ADonnees) {}
