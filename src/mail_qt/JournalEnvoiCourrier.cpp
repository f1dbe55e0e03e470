/*
 * Shows the server's e-mail sending journal in a dialog made by a function registered elsewhere.
 * Opening it wraps the service in a journal source, and the dialog gets that source with the
 * categories chosen at that moment. The maker must be registered before the first opening.
 */
#include "JournalEnvoiCourrier.h"

#include "base/Exceptions.h"
#include "base/Format.h"
#include "base/InformationApplication.h"
#include "base/SortieDePortee.h"
#include "controls/OutilsFiches.h"
#include "serialization/Xml.h"

TDocumentXml TSourceJournalEvenementEnvoiCourrier::GetDocumentJournal(const std::vector<String>& ACategories,
                                                                      int32_t ANumeroJournal) {
  if (!FService) return {};
  const String LTexte = FService->GetJournal(ACategories, ANumeroJournal);
  // An empty page is not XML, so it is answered here before the parser, which raises on malformed
  // text.
  if (LTexte.empty()) return {};
  return TDocumentXml::Charger(LTexte);
}

TDocumentXml TSourceJournalEvenementEnvoiCourrier::GetDocumentExtrait(const std::vector<String>&) {
  throw Exception(ChargerRessource(SExtractionNonImplementee));
}

TCreateurDialogueJournal& CreateurDialogueJournal() {
  // Built empty at the first call; callers get a reference, so registering means assigning to it.
  static TCreateurDialogueJournal LCreateur;
  return LCreateur;
}

std::vector<String> CategoriesJournalEnvoi() {
  if (ShiftEtCtrlTenus()) return {};
  return {u"HIST", u"SECURITE"};
}

TKVBoiteDeDialogueGenerale* CreerDialogueJournalEnvoi(TComponent* AOwner, IInformationApplication* AInformation,
                                                      IServiceEnvoiMailServeur* AService) {
  if (!CreateurDialogueJournal()) throw Exception(ChargerRessource(SJournalIndisponible));
  // This reference ends on return, so a dialog that keeps the source must hold its own.
  TRef<ISourceJournalEvenements> LSource = NouveauRef<TSourceJournalEvenementEnvoiCourrier>(AService);
  const String LTitre = Format(ChargerRessource(STitreJournalEnvoiEmails),
                               {AInformation != nullptr ? AInformation->GetNomProduit() : String()});
  return CreateurDialogueJournal()(AOwner, LTitre, LSource.Get(), CategoriesJournalEnvoi());
}

void AfficherJournalEnvoiEmails(TComponent* AOwner, IInformationApplication* AInformation, TSessionClientsHttp*,
                                IAttente*, IServiceEnvoiMailServeur* AService) {
  TKVBoiteDeDialogueGenerale* D = CreerDialogueJournalEnvoi(AOwner, AInformation, AService);
  // Frees the dialog even when ShowModal raises.
  const auto LLiberer = SurSortie([D] { delete D; });
  D->ShowModal();
}
