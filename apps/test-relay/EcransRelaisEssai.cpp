/*
 * Serves generated journal files and lets the tests steer what the relay's screens show. Two
 * services share one vector of file sizes: the control service rewrites it and the journal
 * provider reads it at each request, so a change shows at the next read. Connections and listening
 * addresses take another path, to the information service and to the relay's shared state. The
 * journal text is built as an XML string, event by event, and depends only on the indexes, sizes
 * and filter given.
 */
#include "EcransRelaisEssai.h"

#include <algorithm>
#include <mutex>

#include "MessagerieEssai.h"
#include "PublicationEssai.h"
#include "RelaisAdministreEssai.h"
#include "ServeurAdministreEssai.h"
#include "base/EchappementSgml.h"
#include "base/Format.h"
#include "communication/ServiceProxies.h"

namespace {

// The events of the whole chain are numbered from the oldest; one minute apart.
String Evenement(int32_t AIndice, int32_t ANumero, bool ADernierDuCourant) {
  // A later file of the chain starts 1000 minutes earlier. File 0, event 0 is minute 1000000,
  // which gives 2026-11-23T10:40:00; file 1, event 0 is minute 999000, which gives
  // 2026-11-22T18:00:00. The day stays within 1 to 28, so it exists in each month.
  const int32_t LMinutes = (1000 - AIndice) * 1000 + ANumero;
  const String LDate = Format(u"2026-%.2d-%.2dT%.2d:%.2d:00", 1 + LMinutes / 44640 % 12, 1 + LMinutes / 1440 % 28,
                              LMinutes / 60 % 24, LMinutes % 60);
  // The last event of the current file holds two lines (CR LF kept through the XML as a character reference).
  String LMessage = EchapperCaracteresSgml(Format(u"Fichier %d, événement %d", AIndice, ANumero), false);
  // Appended after the escaping, so that the character reference enters the XML as markup and not
  // as escaped text.
  if (ADernierDuCourant) LMessage += u"&#13;\nsur deux lignes";
  // The status cycles with the number: events 0, 1, 2, 3 have the statuses 0, 1, 2, 0.
  String e = u"<EVENT><DATE>" + LDate + Format(u"</DATE><STATUT>%d</STATUT><CATEGORIE>HIST</CATEGORIE>", ANumero % 3);
  // Events 9, 19, 29 and so on carry a second category, so a reader meets events with two
  // CATEGORIE elements.
  if (ANumero % 10 == 9) e += u"<CATEGORIE>DETAIL</CATEGORIE>";
  return e + u"<MESSAGE>" + LMessage + u"</MESSAGE></EVENT>";
}

class TFournisseurJournalEssai : public TImplemente<TObjetInterfacable, IServiceFournisseurJournalEvenements> {
 public:
  explicit TFournisseurJournalEssai(std::shared_ptr<std::vector<int32_t>> ATailles)
      : TImplemente(true), FTailles(std::move(ATailles)) {}
  String GetJournal(const std::vector<String>& ACategories, int32_t AIndiceJournal) override {
    // A journal read for other categories than the history (the security screen's SECURITE): the send
    // journal's events of those categories.
    if (!ACategories.empty() && std::find(ACategories.begin(), ACategories.end(), u"HIST") == ACategories.end())
      return JournalEnvoiEssai(ACategories, AIndiceJournal);
    // An index outside the chain gives an empty string, not an XML document without events.
    if (AIndiceJournal < 0 || static_cast<size_t>(AIndiceJournal) >= FTailles->size()) return String();
    // With sizes {12, 5}, index 0 gives 12 events and announces a next file; index 1 gives 5
    // events and announces none.
    return JournalEssai(AIndiceJournal, (*FTailles)[static_cast<size_t>(AIndiceJournal)],
                        static_cast<size_t>(AIndiceJournal) + 1 < FTailles->size(), ACategories);
  }
  String GetExtractionJournal(const std::vector<String>&) override {
    throw Exception(u"Extraction sur ce journal non implémentée"_s);
  }
  String GetJournalServeurAnnexe(uint8_t, const std::vector<String>&, int32_t) override { return String(); }

 private:
  std::shared_ptr<std::vector<int32_t>> FTailles;
};

class TPilotageEcransRelaisEssai : public TImplemente<TObjetInterfacable, IPilotageEcransRelaisEssai> {
 public:
  TPilotageEcransRelaisEssai(TServiceInfosServeurEssai* AInfos, std::shared_ptr<TEtatRelaisEssai> AEtat,
                             std::shared_ptr<std::vector<int32_t>> ATailles)
      : TImplemente(true), FInfos(AInfos), FEtat(std::move(AEtat)), FTailles(std::move(ATailles)) {}
  // Replaces nothing field by field: the whole list is built first, then moved to the information
  // service in one call with the server's exclusive mode.
  void DefinirClients(bool AServeurModeExclusif, const std::vector<TypeClientEssai>& ATableau) override {
    std::vector<TypeAffUtilisateurConnecte> LClients;
    LClients.reserve(ATableau.size());
    for (const TypeClientEssai& c : ATableau) {
      // Value-initialised, so that a field not copied below holds its default and no leftover
      // value.
      TypeAffUtilisateurConnecte a{};
      a.IdSession = c.IdSession;
      a.IdentifiantPasserelle = c.Passerelle;
      a.ConnexionDirecte = c.Directe;
      a.GenreClient = c.Genre;
      a.Statut = c.Statut;
      a.Produit = c.Produit;
      a.Poste = c.Poste;
      a.StrIdentite = c.Identite;
      a.StrBase = c.Base;
      // The base kind is cast without a check, so the caller must pass a value that the
      // enumeration has.
      a.GenreBaseDemandee = static_cast<TypeGenreBaseDemandee>(c.GenreBase);
      a.GenreUtilisateur = c.Mode;
      a.StrVersion = c.Version;
      a.HeureConnexion = c.Heure;
      a.ModeExclusif = c.Exclusif;
      a.ModeExclusifVerrouille = c.ExclusifVerrouille;
      LClients.push_back(std::move(a));
    }
    FInfos->DefinirClients(AServeurModeExclusif, std::move(LClients));
  }
  std::vector<String> Demandes() override { return FInfos->Demandes(); }
  // Assigns into the shared vector and keeps the pointer; pointing FTailles at a new vector would
  // cut the link with the journal provider.
  void DefinirJournal(const std::vector<int32_t>& ATailles) override { *FTailles = ATailles; }
  void DefinirAdressesEcoute(const std::vector<String>& AAdresses) override {
    // The publication service reads and changes the same structure under this lock.
    std::lock_guard g(FEtat->Verrou);
    FEtat->Publication.ListeAdressesEcoutes = AAdresses;
  }

 private:
  TRef<TServiceInfosServeurEssai> FInfos;
  std::shared_ptr<TEtatRelaisEssai> FEtat;
  std::shared_ptr<std::vector<int32_t>> FTailles;
};

}  // namespace

String JournalEssai(int32_t AIndice, int32_t ANombre, bool ASuivant, const std::vector<String>& AFiltre) {
  // Each generated event is of category HIST, so the filter keeps all of them or none: a filter of
  // "DETAIL" alone gives an empty EVENTS, even though some events also carry that category.
  const bool LGarder = AFiltre.empty() || std::find(AFiltre.begin(), AFiltre.end(), u"HIST") != AFiltre.end();
  String r = u"<ROOT><EVENTS>";
  // Only the last event of file 0 takes the two-line form: with 12 events, the one numbered 11.
  for (int32_t k = 0; k < ANombre && LGarder; ++k) r += Evenement(AIndice, k, AIndice == 0 && k == ANombre - 1);
  r += u"</EVENTS><JOURNALSUIVANT>";
  r += ASuivant ? u"true" : u"false";
  return r + u"</JOURNALSUIVANT></ROOT>";
}

void PublierEcransRelaisEssai(IInterlocuteur* AInterlocuteur, TServiceInfosServeurEssai* AInfos,
                              std::shared_ptr<TEtatRelaisEssai> AEtat) {
  AjouterInterfaceInvocable(Dispatcheur_IServiceFournisseurJournalEvenements());
  AjouterInterfaceInvocable(Dispatcheur_IPilotageEcransRelaisEssai());
  // Until a test sets other sizes, the chain is one file of 12 events.
  auto LTailles = std::make_shared<std::vector<int32_t>>(std::vector<int32_t>{12});
  {
    // The block ends the lock before the services are published and before AEtat is moved away
    // below.
    std::lock_guard g(AEtat->Verrou);
    AEtat->Publication.ListeAdressesEcoutes = {u"127.0.0.1"_s};
  }
  PublierServiceEssai<IServiceFournisseurJournalEvenements>(AInterlocuteur,
                                                            NouveauRef<TFournisseurJournalEssai>(LTailles));
  PublierServiceEssai<IPilotageEcransRelaisEssai>(
      AInterlocuteur, NouveauRef<TPilotageEcransRelaisEssai>(AInfos, std::move(AEtat), LTailles));
}
