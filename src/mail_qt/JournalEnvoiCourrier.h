// The server's e-mail sending journal: a journal source that reads its pages
// from the server's mail-sending service, shown in the console's event journal
// dialog (the relay screens' journal frame, made through CreateurDialogueJournal),
// with Shift+Ctrl at opening for every category instead of "HIST" and "SECURITE".
#pragma once

#include <functional>
#include <vector>

#include "base/ChaineRessource.h"
#include "controls/BoiteDeDialogue.h"
#include "mail/ServicesMessagerie.gen.h"
#include "serialization/JournalEvenement.h"

struct IAttente;
struct IInformationApplication;
class TSessionClientsHttp;

inline constexpr TChaineRessource SExtractionNonImplementee{u"Extraction sur ce journal non implémentée"};
inline constexpr TChaineRessource STitreJournalEnvoiEmails{u"Journal d'envoi d'emails par le serveur %0:s"};
inline constexpr TChaineRessource SJournalIndisponible{u"Le journal des évènements n'est pas disponible"};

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

// The categories asked: "HIST" and "SECURITE", none (every category) when exactly Shift and Ctrl are held.
std::vector<String> CategoriesJournalEnvoi();
// Makes the event journal dialog (not shown) with its title, over a source and categories; the relay
// screens set it when they are registered (EnregistrerEcransRelais). Unset, a journal cannot be shown.
using TCreateurDialogueJournal = std::function<TKVBoiteDeDialogueGenerale*(
    TComponent* AOwner, const String& ATitre, ISourceJournalEvenements* ASource, std::vector<String> ACategories)>;
TCreateurDialogueJournal& CreateurDialogueJournal();
// Makes the sending journal's dialog (not shown): for tests and for AfficherJournalEnvoiEmails. Raises
// when no journal dialog is registered.
TKVBoiteDeDialogueGenerale* CreerDialogueJournalEnvoi(TComponent* AOwner, IInformationApplication* AInformation,
                                                      IServiceEnvoiMailServeur* AService);
// Shows the journal of the server's mail-sending service in a modal dialog (the sessions and the wait are
// for the journal's own actions, which the journal frame does not have).
void AfficherJournalEnvoiEmails(TComponent* AOwner, IInformationApplication* AInformation,
                                TSessionClientsHttp* ASessions, IAttente* AAttente, IServiceEnvoiMailServeur* AService);
