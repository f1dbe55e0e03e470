/*
 * Keeps mail-sending profiles in memory and answers a fixed journal of sent mail. One service
 * object implements both the profile interface and the server mail interface, and is published
 * once under each. Changes to profiles go through two lookups, one that returns the end of the
 * list and one that throws, so a refused change leaves the list as it was. The journal comes from
 * a constant table through a free function, which other services of the relay can call without
 * this object.
 */
#include "MessagerieEssai.h"

#include <algorithm>
#include <memory>

#include "PublicationEssai.h"
#include "base/Format.h"
#include "communication/ServiceProxies.h"
#include "mail/EnregistrementStockageMessagerie.h"
#include "mail/ServicesMessagerie.gen.h"
#include "serialization/Xml.h"

namespace {

// Profiles are told apart by their identifier; the names are the console's
// business (it refuses two rows of one name before sending anything).
class TServiceMessagerieEssai
    : public TImplemente<TObjetInterfacable, IServiceProfilsMessagerie, IServiceEnvoiMailServeur> {
 public:
  TServiceMessagerieEssai() : TImplemente(true) {}

  TArrayProfilMessagerie RecupererListe() override { return FProfils; }
  void AjouterProfil(const TypeProfilMessagerie& AProfil) override {
    // Both checks come before the insertion: an identifier must be non-empty and unique, since
    // modification and deletion find a profile by it alone.
    if (AProfil.Identifiant.empty()) throw Exception(u"Profil sans identifiant"_s);
    if (Chercher(AProfil.Identifiant) != FProfils.end())
      throw Exception(Format(u"Le profil %s existe déjà", AProfil.Identifiant));
    FProfils.push_back(AProfil);
  }
  void ModifierProfil(const String& AIdentifiant, const TypeProfilMessagerie& AProfil) override {
    auto p = Existant(AIdentifiant);
    *p = AProfil;
    // The identifier passed as key wins over the one inside the profile: modifying "A" with a
    // profile marked "B" leaves it named "A". Without this, a change could rename a profile or
    // create a duplicate.
    p->Identifiant = AIdentifiant;
  }
  // Existant throws for an unknown identifier, so erase is not reached with the end iterator.
  void SupprimerProfil(const String& AIdentifiant) override { FProfils.erase(Existant(AIdentifiant)); }

  // Describes sending by SMTP, with the mail API reported as unavailable. The ".invalid" domain is
  // reserved and never resolves.
  TypeInfosEnvoiMailServeur GetInfosEnvoiMailServeur() override {
    TypeInfosEnvoiMailServeur i;
    i.EnvoiMailParApiPossible = false;
    i.NomExpediteurServeur = u"Relais d'essai"_s;
    i.AdresseExpediteurServeurSmtp = u"relais@ecole.invalid"_s;
    i.DomaineServeurSmtp = u"ecole.invalid"_s;
    return i;
  }
  bool PermetEnvoi() override { return true; }
  String GetJournal(const std::vector<String>& ACategories, int32_t AIndiceJournal) override {
    return JournalEnvoiEssai(ACategories, AIndiceJournal);
  }

 private:
  TArrayProfilMessagerie::iterator Chercher(StringView AIdentifiant) {
    return std::find_if(FProfils.begin(), FProfils.end(),
                        [&](const TypeProfilMessagerie& p) { return p.Identifiant == AIdentifiant; });
  }
  // For callers that need an existing profile. The iterator is meant for immediate use, as adding
  // or removing a profile may invalidate it.
  TArrayProfilMessagerie::iterator Existant(StringView AIdentifiant) {
    auto p = Chercher(AIdentifiant);
    if (p == FProfils.end()) throw Exception(Format(u"Le profil %s n'existe pas", String(AIdentifiant)));
    return p;
  }
  TArrayProfilMessagerie FProfils;
};

struct TEvenementEssai {
  const char16_t* Date;
  int32_t Statut;
  const char16_t* Categorie;
  const char16_t* Message;
};

// Page 0 is the newest; each page is in chronological order.
constexpr TEvenementEssai CPages[2][2] = {
    {{u"2026-12-14T08:00:00", 0, u"HIST", u"Courriel envoyé à parent@ecole.invalid"},
     {u"2026-12-14T09:30:00", 2, u"SECURITE", u"Domaine d'expéditeur non autorisé : <exemple.invalid>"}},
    {{u"2026-12-13T17:00:00", 1, u"HIST", u"Nouvel essai d'envoi dans 5 minutes"},
     {u"2026-12-13T17:05:00", 0, u"HIST", u"Courriel envoyé à direction@ecole.invalid"}},
};

}  // namespace

String JournalEnvoiEssai(const std::vector<String>& ACategories, int32_t AIndiceJournal) {
  TDocumentXml LDoc = TXMLUtils::NouveauDocumentAvecRacine(u"ROOT");
  const TNoeudXml LEvenements = TXMLUtils::AjouterNoeudFils(LDoc.Racine(), u"EVENTS");
  // Taken from the table, so the bounds check and JOURNALSUIVANT follow its number of pages.
  constexpr auto CNombrePages = static_cast<int32_t>(std::size(CPages));
  if (AIndiceJournal >= 0 && AIndiceJournal < CNombrePages) {
    for (const TEvenementEssai& e : CPages[AIndiceJournal]) {
      // An empty filter keeps all events. Asking for "SECURITE" gives one event on page 0 and none
      // on page 1.
      if (!ACategories.empty() && std::find(ACategories.begin(), ACategories.end(), e.Categorie) == ACategories.end())
        continue;
      const TNoeudXml E = TXMLUtils::AjouterNoeudFils(LEvenements, u"EVENT");
      TXMLUtils::AjouterNoeudTexte(E, u"DATE", e.Date);
      TXMLUtils::AjouterNoeudInt(E, u"STATUT", e.Statut);
      TXMLUtils::AjouterNoeudTexte(E, u"CATEGORIE", e.Categorie);
      TXMLUtils::AjouterNoeudTexte(E, u"MESSAGE", e.Message);
    }
  }
  // Depends on the index and not on the filter, so a reader goes on past a page where nothing
  // matched. The first test matters for -1, which would otherwise announce a next page, as 0 is
  // below 2.
  TXMLUtils::AjouterNoeudBool(LDoc.Racine(), u"JOURNALSUIVANT",
                              AIndiceJournal >= 0 && AIndiceJournal + 1 < CNombrePages);
  return TXMLUtils::DocumentEnChaine(LDoc, false);
}

void PublierMessagerieEssai(IInterlocuteur* AInterlocuteur) {
  DeclarerServicesMessagerie();
  // The same object is published under both interfaces.
  TRef<TServiceMessagerieEssai> LService = NouveauRef<TServiceMessagerieEssai>();
  PublierServiceEssai<IServiceProfilsMessagerie>(AInterlocuteur, LService);
  PublierServiceEssai<IServiceEnvoiMailServeur>(AInterlocuteur, LService);
}
