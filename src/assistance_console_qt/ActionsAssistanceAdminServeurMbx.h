// The console's assistance actions for an administered relay: the forum entry,
// the question by e-mail that unlocks the entity first (the screenshot taken
// before), and the social-network footer entry.
//
//   TAAS_ContacterParMailAdminServeurMbx a(LDonnees, LDonneesAdmin);
//   a.Execute();
#pragma once

#include <string_view>

#include "ActionsAssistanceAdminServeur.h"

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
