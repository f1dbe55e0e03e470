// The common assistance actions: the forum entry, the pages of the maker's
// site (knowledge base, FAQ, video tutorials, documentation, GDPR), the
// question by e-mail, the telephone call-back, the update download page and
// the social-network footer entry. The console's variants derive from them
// (ActionsAssistanceAdminServeur.h, ActionsAssistanceAdminServeurMbx.h).
//
//   TAAS_AccederFaq a(LDonnees);
//   a.Execute();   // opens the redirect address of the FAQ page
#pragma once

#include "ActionAssistance.h"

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
  TAAS_AccederSiteOrvikTessalineCP(const TypeDonneesActionAssistanceCP& ADonnees, String ACaption, String ANomImage,
                                   TypeCodeChar AGlyphe, String APage);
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
