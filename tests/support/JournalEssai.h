// The operations journal of the tests: records each event as
// "category|status|message" and answers nothing else.
#pragma once

#include <string>
#include <vector>

#include "base/Format.h"
#include "serialization/JournalEvenement.h"

class TJournalOperationsEssai : public TImplemente<TObjetInterfacable, IAdminJournalEvenement> {
 public:
  TJournalOperationsEssai() : TImplemente(true) {}
  void AjouterEvenement(const std::vector<String>& ACategories, int32_t AStatut, StringView AMessage) override {
    Evenements.push_back(ACategories.front() + u"|" + Format(u"%d", AStatut) + u"|" + String(AMessage));
  }
  void AjouterEvenementObjet(const std::vector<String>&, int32_t, IEvenementJournal*) override {}
  void SetCompleteurEvenement(TCompleteurEvenement) override {}
  void SetExtracteur(IExtracteurJournalEvenement*) override {}
  String GetCheminJournal() override { return {}; }
  String GetXmlFiltre(const std::vector<String>&, int32_t) override { return {}; }
  String ExtraireTexte(const std::vector<String>&) override { return {}; }
  TNoeudXml GetVueFiltree(const std::vector<String>&, int32_t) override { return {}; }
  String EncadrerLibelle(StringView) override { return {}; }
  std::vector<String> Evenements;
};
