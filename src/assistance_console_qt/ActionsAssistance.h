// The entries of the assistance panel: each one is an action with a caption,
// a pictogram, a caption colour, a visibility, and one thing it does when
// chosen: open a page of the maker's site, start a question to the support
// service, ask for a telephone call-back, open the discussion forum, or open
// the update download page. Providers (FournisseursActionsAssistance.h) create
// them and hand them to the panel in four groups; the panel owns them.
//
// The console's variants are bound to one administered entity (held weakly):
// an entity that is not available hides them, and their requests run only once
// the entity unlocks.
//
//   std::vector<std::unique_ptr<TActionReponse>> r = LFournisseur->ActionsReponses();
//   if (r[0]->Visibilite() != GVAA_Invisible) r[0]->Execute();
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "assistance/PieceJointeCourrierAssistance.h"
#include "base/Attente.h"
#include "base/ChaineRessource.h"
#include "base/InfoChar.h"
#include "base/InformationApplication.h"
#include "base/RefFaible.h"
#include "base/TypesDessin.h"
#include "http/SessionsClientsHttp.h"

class TEntiteAdministrable;

inline constexpr TChaineRessource SActionForumDiscussion{u"Forum de discussion"};
inline constexpr TChaineRessource SActionBaseConnaissances{u"Base de connaissances"};
inline constexpr TChaineRessource SActionFaq{u"FAQ"};
inline constexpr TChaineRessource SActionTutoriels{u"Tutoriels vidéos"};
inline constexpr TChaineRessource SActionDocumentation{u"Documentation"};
inline constexpr TChaineRessource SActionRgpd{u"RGPD"};
inline constexpr TChaineRessource SActionContacterParMail{u"Contacter l'assistance par Email"};
inline constexpr TChaineRessource SActionContacterParTelephone{u"Etre contacté par téléphone"};
inline constexpr TChaineRessource SActionTelechargerMiseAJour{u"Télécharger la mise à jour"};
inline constexpr TChaineRessource SActionSuivreTwitter{u"Suivre VELARIN sur Twitter"};
inline constexpr TChaineRessource SFlagServiceAssistance{u"ServiceAssistance"};

// Pages of the maker's site the redirect page knows.
inline constexpr char16_t CPageAideEnLigne[] = u"AssistanceAideEnLigne";
inline constexpr char16_t CPageFaq[] = u"AssistanceFaq";
inline constexpr char16_t CPageTutoriels[] = u"AssistanceTutoriels";
inline constexpr char16_t CPageDocumentation[] = u"AssistanceDocumentation";
inline constexpr char16_t CPageRgpd[] = u"AssistanceRGPD";

enum class TypeGenreVisibiliteActionAssistance : uint8_t { GVAA_Invisible, GVAA_VisibleDisabled, GVAA_Visible };
using enum TypeGenreVisibiliteActionAssistance;
enum class TypeCtrlFooter : uint8_t { cfFlat, cfLien };
using enum TypeCtrlFooter;

// The services handed to every common action (copied into it).
struct TypeDonneesActionAssistanceCP {
  bool EnModeClient = false;
  TRef<IAttente> Attente;
  TRef<IInformationApplication> InformationApplication;
  TRef<ISessionsClientsHttp> SessionsHttp;
};

// The administered entity of the console's variants (nil: none, every entity-bound entry hidden).
struct TypeDonneesActionAssistanceAdminServeur {
  TRefFaible<TEntiteAdministrable> EntiteAdministrable;
};

// What the actions do outside: open an address, run a question with its attachments, ask the client
// site. The console's are the real ones; tests put theirs in place.
struct TypeOperationsActionsAssistance {
  std::function<bool(const String& AAdresse)> OuvrirAdresse;
  std::function<bool(const TypeDonneesActionAssistanceCP& ADonnees, const TypePiecesJointesCourrierAssistance& APieces)>
      LancerQuestion;
  std::function<void(const TypeDonneesActionAssistanceCP& ADonnees, bool AForum)> DemanderSiteClient;
  std::function<TRef<IPieceJointeCourrierAssistance>()> CreerCaptureEcran;
};
TypeOperationsActionsAssistance& OperationsActionsAssistance();

class TActionAssistance {
 public:
  TActionAssistance(String ACaption, TypeCodeChar AGlyphe, TColor ACaptionClr);
  virtual ~TActionAssistance() = default;
  TActionAssistance(const TActionAssistance&) = delete;
  TActionAssistance& operator=(const TActionAssistance&) = delete;

  const String& Caption() const { return FCaption; }
  // The pictogram: a glyph of our font (the maker's images are not shipped).
  TypeCodeChar Glyphe() const { return FGlyphe; }
  // clNone: the skin's caption colour.
  TColor CaptionClr() const { return FCaptionClr; }
  virtual TypeGenreVisibiliteActionAssistance Visibilite() = 0;
  virtual void Execute() = 0;

 protected:
  String FCaption;
  TypeCodeChar FGlyphe;
  TColor FCaptionClr;
};

// "EN CE MOMENT": opens its address.
class TActionQuestion : public TActionAssistance {
 public:
  TActionQuestion(String ACaption, TypeCodeChar AGlyphe, TColor ACaptionClr, String AAdresse)
      : TActionAssistance(std::move(ACaption), AGlyphe, ACaptionClr), FAdresse(std::move(AAdresse)) {}
  TypeGenreVisibiliteActionAssistance Visibilite() override { return GVAA_Visible; }
  void Execute() override;

 private:
  String FAdresse;
};

// "LES RÉPONSES À MES QUESTIONS".
class TActionReponse : public TActionAssistance {
 public:
  using TActionAssistance::TActionAssistance;
};
// "SERVICE PERSONNALISÉ".
class TActionService : public TActionAssistance {
 public:
  using TActionAssistance::TActionAssistance;
};
// The footer: a flat image button or a hyperlink label.
class TActionFooter : public TActionAssistance {
 public:
  TActionFooter(String ACaption, TypeCodeChar AGlyphe, TColor ACaptionClr, TypeCtrlFooter ACtrlFooter)
      : TActionAssistance(std::move(ACaption), AGlyphe, ACaptionClr), CtrlFooter(ACtrlFooter) {}
  TypeCtrlFooter CtrlFooter;
};

// --- The common actions

class TAAS_AccederForumDiscussionCP : public TActionReponse {
 public:
  explicit TAAS_AccederForumDiscussionCP(const TypeDonneesActionAssistanceCP& ADonnees);
  // Visible while the common option group DemandeAccesForum is active.
  TypeGenreVisibiliteActionAssistance Visibilite() override;

 protected:
  TypeDonneesActionAssistanceCP FDonnees;
};

class TAAS_AccederSiteOrvikTessalineCP : public TActionReponse {
 public:
  TAAS_AccederSiteOrvikTessalineCP(const TypeDonneesActionAssistanceCP& ADonnees, String ACaption, TypeCodeChar AGlyphe,
                                   String APage);
  TypeGenreVisibiliteActionAssistance Visibilite() override { return GVAA_Visible; }
  void Execute() override;
  // The redirect address of the page, flagged "ServiceAssistance".
  String UrlPageAssistance() const;
  const String& Page() const { return FPage; }

 protected:
  TypeDonneesActionAssistanceCP FDonnees;
  String FPage;
};

class TAAS_AccederAideEnLigne : public TAAS_AccederSiteOrvikTessalineCP {
 public:
  explicit TAAS_AccederAideEnLigne(const TypeDonneesActionAssistanceCP& ADonnees);
};
class TAAS_AccederFaq : public TAAS_AccederSiteOrvikTessalineCP {
 public:
  explicit TAAS_AccederFaq(const TypeDonneesActionAssistanceCP& ADonnees);
};
class TAAS_AccederTutoriels : public TAAS_AccederSiteOrvikTessalineCP {
 public:
  explicit TAAS_AccederTutoriels(const TypeDonneesActionAssistanceCP& ADonnees);
};
class TAAS_AccederDocumentation : public TAAS_AccederSiteOrvikTessalineCP {
 public:
  explicit TAAS_AccederDocumentation(const TypeDonneesActionAssistanceCP& ADonnees);
};
class TAAS_AccederRGPD : public TAAS_AccederSiteOrvikTessalineCP {
 public:
  explicit TAAS_AccederRGPD(const TypeDonneesActionAssistanceCP& ADonnees);
};

class TAAS_ContacterParMailCP : public TActionService {
 public:
  explicit TAAS_ContacterParMailCP(const TypeDonneesActionAssistanceCP& ADonnees);

 protected:
  // Takes the screenshot, then runs the question with it.
  void LancerQuestionAvecCapture(const TRef<IPieceJointeCourrierAssistance>& ACapture);
  TypeDonneesActionAssistanceCP FDonnees;
};

class TAAS_ContacterParTelephoneCP : public TActionService {
 public:
  explicit TAAS_ContacterParTelephoneCP(const TypeDonneesActionAssistanceCP& ADonnees);
  // Visible for France, Italy and Switzerland.
  TypeGenreVisibiliteActionAssistance Visibilite() override;
  // The telephone call-back request.
  void Execute() override;

 protected:
  TypeDonneesActionAssistanceCP FDonnees;
};

class TAAS_AccesTelechargementMiseAJour : public TActionService {
 public:
  explicit TAAS_AccesTelechargementMiseAJour(const TypeDonneesActionAssistanceCP& ADonnees);
  TypeGenreVisibiliteActionAssistance Visibilite() override { return GVAA_Visible; }
  void Execute() override;

 private:
  TypeDonneesActionAssistanceCP FDonnees;
};

class TAAS_AccederATwitterCP : public TActionFooter {
 public:
  explicit TAAS_AccederATwitterCP(const TypeDonneesActionAssistanceCP& ADonnees);

 protected:
  TypeDonneesActionAssistanceCP FDonnees;
};

// --- The console's variants, bound to an administered entity

// The entity is available (a server whose connection is up; the remote-servers list always).
bool EntiteAssistanceDisponible(const TypeDonneesActionAssistanceAdminServeur& ADonnees);
// The entity unlocks (the login dialogs when it is locked).
bool EntiteAssistanceDeverrouillee(const TypeDonneesActionAssistanceAdminServeur& ADonnees);

class TAAS_AccederForumDiscussionAdminServeur : public TAAS_AccederForumDiscussionCP {
 public:
  TAAS_AccederForumDiscussionAdminServeur(const TypeDonneesActionAssistanceCP& ADonnees,
                                          const TypeDonneesActionAssistanceAdminServeur& ADonneesAdmin);
  TypeGenreVisibiliteActionAssistance Visibilite() override;
  // When the entity unlocks: the forum access request.
  void Execute() override;

 protected:
  TypeDonneesActionAssistanceAdminServeur FDonneesAdmin;
};

class TAAS_ContacterParMailAdminServeur : public TAAS_ContacterParMailCP {
 public:
  TAAS_ContacterParMailAdminServeur(const TypeDonneesActionAssistanceCP& ADonnees,
                                    const TypeDonneesActionAssistanceAdminServeur& ADonneesAdmin);
  TypeGenreVisibiliteActionAssistance Visibilite() override;
  // The question with the screenshot.
  void Execute() override;

 protected:
  TypeDonneesActionAssistanceAdminServeur FDonneesAdmin;
};

class TAAS_ContacterParTelephoneAdminServeur : public TAAS_ContacterParTelephoneCP {
 public:
  TAAS_ContacterParTelephoneAdminServeur(const TypeDonneesActionAssistanceCP& ADonnees,
                                         const TypeDonneesActionAssistanceAdminServeur& ADonneesAdmin);
  TypeGenreVisibiliteActionAssistance Visibilite() override;
  void Execute() override;

 private:
  TypeDonneesActionAssistanceAdminServeur FDonneesAdmin;
};

class TAAS_AccederForumDiscussionAdminServeurMbx : public TAAS_AccederForumDiscussionAdminServeur {
 public:
  using TAAS_AccederForumDiscussionAdminServeur::TAAS_AccederForumDiscussionAdminServeur;
};

class TAAS_ContacterParMailAdminServeurMbx : public TAAS_ContacterParMailAdminServeur {
 public:
  using TAAS_ContacterParMailAdminServeur::TAAS_ContacterParMailAdminServeur;
  // The screenshot first, then, when the entity unlocks, the question.
  void Execute() override;
};

class TAAS_AccederATwitterAdminServeurMbx : public TAAS_AccederATwitterCP {
 public:
  using TAAS_AccederATwitterCP::TAAS_AccederATwitterCP;
  TypeGenreVisibiliteActionAssistance Visibilite() override { return GVAA_Visible; }
  // Opens the product's page on the social network (a machine setting; nothing when not set).
  void Execute() override;
};

// The setting (ReglagesAssistance.h) of the product's page on the social network.
inline constexpr std::string_view CValeurUrlReseauSocial = "UrlReseauSocial";
