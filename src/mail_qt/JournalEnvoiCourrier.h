// The server's e-mail sending journal: a journal source that reads its pages
// from the server's mail-sending service, and the resizable dialog that shows
// them, page by page (newest first, "Plus anciens" to go back), with Shift+Ctrl
// at opening for every category instead of "HIST" and "SECURITE".
//
// The dialog is the least the journal needs until the journal frame of the
// relay screens exists: one line per event (date, level, category, message),
// texts as the server wrote them, shown as plain text.
#pragma once

#include <vector>

#include "base/ChaineRessource.h"
#include "controls/BoiteDeDialogue.h"
#include "mail/ServicesMessagerie.gen.h"
#include "serialization/JournalEvenement.h"

struct IAttente;
struct IInformationApplication;
class TSessionClientsHttp;
class TKVListBox;
class TKVButton;

inline constexpr TChaineRessource SExtractionNonImplementee{u"Extraction sur ce journal non implémentée"};
inline constexpr TChaineRessource STitreJournalEnvoiEmails{u"Journal d'envoi d'emails par le serveur %0:s"};
inline constexpr TChaineRessource SJournalPlusRecents{u"Plus récents"};
inline constexpr TChaineRessource SJournalPlusAnciens{u"Plus anciens"};
inline constexpr TChaineRessource SJournalVide{u"Aucun événement"};

class TSourceJournalEvenementEnvoiCourrier : public TImplemente<TObjetInterfacable, ISourceJournalEvenements> {
 public:
  // AService: the server's mail-sending service, nil when the server has none.
  explicit TSourceJournalEvenementEnvoiCourrier(IServiceEnvoiMailServeur* AService)
      : TImplemente(true), FService(AService) {}
  // Nil without a service or for an empty page; raises what the call raises, and for malformed XML.
  TDocumentXml GetDocumentJournal(const std::vector<String>& ACategories, int32_t ANumeroJournal) override;
  TDocumentXml GetDocumentExtrait(const std::vector<String>& ATextes) override;

 private:
  TRef<IServiceEnvoiMailServeur> FService;
};

// One event of a page as the dialog shows it.
struct TypeLigneJournalEnvoi {
  String Date;
  int32_t Statut = 0;
  String Categorie;
  String Message;
};
// The events of a page, newest first, and whether an older page follows.
std::vector<TypeLigneJournalEnvoi> LignesJournalEnvoi(const TDocumentXml& ADocument, bool& AJournalSuivant);

class TFrameJournalEnvoi : public TWinControl {
 public:
  TFrameJournalEnvoi(TComponent* AOwner, ISourceJournalEvenements* ASource, std::vector<String> ACategories);
  // Reads page ANumero (0: the newest); a failed read clears the page.
  void ChargerPage(int32_t ANumero);
  int32_t Page() const { return FPage; }
  const std::vector<TypeLigneJournalEnvoi>& Lignes() const { return FLignes; }
  const std::vector<String>& Categories() const { return FCategories; }

  TKVListBox* ListeEvenements = nullptr;
  TKVButton* btnPlusRecents = nullptr;
  TKVButton* btnPlusAnciens = nullptr;

 private:
  TRef<ISourceJournalEvenements> FSource;
  std::vector<String> FCategories;
  std::vector<TypeLigneJournalEnvoi> FLignes;
  int32_t FPage = 0;
  bool FSuivant = false;
};

// The categories asked: "HIST" and "SECURITE", none (every category) when exactly Shift and Ctrl are held.
std::vector<String> CategoriesJournalEnvoi();
// Makes the journal dialog (not shown): for tests and for AfficherJournalEnvoiEmails.
TKVBoiteDeDialogueGenerale* CreerDialogueJournalEnvoi(TComponent* AOwner, IInformationApplication* AInformation,
                                                      IServiceEnvoiMailServeur* AService);
// Shows the journal of the server's mail-sending service in a modal dialog (the sessions and the wait are
// for the journal's own actions, which this dialog does not have).
void AfficherJournalEnvoiEmails(TComponent* AOwner, IInformationApplication* AInformation,
                                TSessionClientsHttp* ASessions, IAttente* AAttente, IServiceEnvoiMailServeur* AService);
