// The special folders of the e-mail settings tests: the maker's tree under a
// private temporary folder of the test, made on demand.
#pragma once

#include "DossierEssai.h"
#include "base/Chaine.h"
#include "base/ServiceDossiers.h"
#include "system/KVDirectory.h"
#include "system/KVPath.h"

// Answers each folder request with a path under one temporary folder made at construction, so
// settings code under test stays inside it. The named and the numbered lookups share one path
// builder, which ignores the base identifier and creates the directory only when the options ask
// for it. The data folder is a fixed path that cannot be changed.
class TDossierSpecialMessagerieEssai : public TImplemente<TObjetInterfacable, IDossierSpecial> {
 public:
  TDossierSpecialMessagerieEssai()
      : TImplemente(true), FRacine(Utf8VersChaine(CreerDossierTemporaireEssai("messagerie"))) {}
  String DossierSpecial(uint8_t, TypeNiveauDossierSpecial ANiveau, uint32_t AOptions,
                        StringView ASousDossier) override {
    String r = FRacine + u"/OrvikTessaline/";
    // The company level stops at the first folder and other levels go one deeper. NDS_Societe with
    // the subfolder Commun gives OrvikTessaline/Commun/ under the root, where FichierCommun looks.
    if (ANiveau != NDS_Societe) r += u"Velarin/";
    if (!ASousDossier.empty()) r += String(ASousDossier) + u"/";
    if (AOptions & COptionDossierCreer) TDirectory::CreateDirectory(r);
    return r;
  }
  String DossierSpecialNomme(StringView, uint8_t ABase, TypeNiveauDossierSpecial ANiveau, uint32_t AOptions,
                             StringView ASousDossier) override {
    return DossierSpecial(ABase, ANiveau, AOptions, ASousDossier);
  }
  String DossierDonnees(IContexteExecution*) override { return GetDossierDonnees(); }
  String GetDossierDonnees() override { return FRacine + u"/donnees/"; }
  bool SetDossierDonnees(StringView) override { return false; }

  // The common e-mail settings file.
  String FichierCommun() const { return FRacine + u"/OrvikTessaline/Commun/Config.xcfg"; }
  const String& Racine() const { return FRacine; }

 private:
  String FRacine;
};
