#include "JournalEnvoiCourrier.h"

#include "OutilsFichesMessagerie.h"
#include "base/Exceptions.h"
#include "base/InformationApplication.h"
#include "base/MessageSimple.h"
#include "base/SortieDePortee.h"
#include "controls/ControlesStandard.h"
#include "controls/ListBox.h"
#include "controls/SkinPanel.h"
#include "drawing/CouleursControles.h"
#include "serialization/Xml.h"

TDocumentXml TSourceJournalEvenementEnvoiCourrier::GetDocumentJournal(const std::vector<String>& ACategories,
                                                                      int32_t ANumeroJournal) {
  if (!FService) return {};
  const String LTexte = FService->GetJournal(ACategories, ANumeroJournal);
  if (LTexte.empty()) return {};
  return TDocumentXml::Charger(LTexte);
}

TDocumentXml TSourceJournalEvenementEnvoiCourrier::GetDocumentExtrait(const std::vector<String>&) {
  throw Exception(ChargerRessource(SExtractionNonImplementee));
}

std::vector<TypeLigneJournalEnvoi> LignesJournalEnvoi(const TDocumentXml& ADocument, bool& AJournalSuivant) {
  std::vector<TypeLigneJournalEnvoi> r;
  AJournalSuivant = false;
  if (!ADocument) return r;
  const TNoeudXml LRacine = ADocument.Racine();
  if (!LRacine || LRacine.NomNoeud() != u"ROOT") return r;
  AJournalSuivant = TXMLUtils::ValeurTexte(LRacine, u"JOURNALSUIVANT") == u"true";
  for (const TNoeudXml& E : TXMLUtils::SelectionnerNoeuds(LRacine, u"EVENTS/EVENT")) {
    TypeLigneJournalEnvoi l;
    l.Date = TXMLUtils::ValeurTexte(E, u"DATE");
    l.Statut = TXMLUtils::ValeurInt(E, u"STATUT", 0);
    // The last category is the one shown.
    const std::vector<TNoeudXml> LCategories = TXMLUtils::SelectionnerNoeuds(E, u"CATEGORIE");
    if (!LCategories.empty()) l.Categorie = TXMLUtils::ValeurTexte(LCategories.back(), u".");
    l.Message = TXMLUtils::ValeurTexte(E, u"MESSAGE");
    r.push_back(std::move(l));
  }
  // Written in chronological order: the newest first on screen.
  std::reverse(r.begin(), r.end());
  return r;
}

TFrameJournalEnvoi::TFrameJournalEnvoi(TComponent* AOwner, ISourceJournalEvenements* ASource,
                                       std::vector<String> ACategories)
    : TWinControl(AOwner), FSource(ASource), FCategories(std::move(ACategories)) {
  SetName(u"FrameJournalEnvoi");
  SetCouleurDynamique(CouleurFondSkin);
  SetBounds(0, 0, 640, 360);
  auto* LBoutons = CreerPanneauFiche(this);
  LBoutons->SetName(u"pnNavigation");
  LBoutons->SetParent(this);
  LBoutons->SetHeight(34);
  LBoutons->SetAlign(alBottom);
  btnPlusRecents = CreerBoutonFiche(LBoutons, "btnPlusRecents", ChargerRessource(SJournalPlusRecents));
  btnPlusRecents->OnClick = [this](TComponent*) { ChargerPage(FPage - 1); };
  btnPlusAnciens = CreerBoutonFiche(LBoutons, "btnPlusAnciens", ChargerRessource(SJournalPlusAnciens));
  btnPlusAnciens->OnClick = [this](TComponent*) { ChargerPage(FPage + 1); };
  LBoutons->OnResize = [this](TComponent*) { AlignerBoutons({btnPlusRecents, btnPlusAnciens}, false); };
  ListeEvenements = Creer<TKVListBox>(this);
  ListeEvenements->SetName(u"ListeEvenements");
  ListeEvenements->SetParent(this);
  ListeEvenements->SetAlign(alClient);
}

void TFrameJournalEnvoi::ChargerPage(int32_t ANumero) {
  if (ANumero < 0) return;
  FPage = ANumero;
  FLignes.clear();
  FSuivant = false;
  try {
    FLignes = LignesJournalEnvoi(FSource->GetDocumentJournal(FCategories, ANumero), FSuivant);
  } catch (const Exception& E) {
    // The page is cleared and the error said.
    if (EstGraveNePasIgnorer(E)) throw;
    FLignes.clear();
    FSuivant = false;
    AfficherErreur(E.Message());
  }
  std::vector<String> LTextes;
  static constexpr const char16_t* CNiveaux[] = {u"Information", u"Avertissement", u"Erreur"};
  for (const TypeLigneJournalEnvoi& l : FLignes)
    LTextes.push_back(l.Date + u"  " + CNiveaux[std::clamp(l.Statut, 0, 2)] + u"  " + l.Categorie + u"  " + l.Message);
  if (LTextes.empty()) LTextes.push_back(ChargerRessource(SJournalVide));
  ListeEvenements->SetItems(LTextes);
  btnPlusRecents->SetEnabled(FPage > 0);
  btnPlusAnciens->SetEnabled(FSuivant);
}

std::vector<String> CategoriesJournalEnvoi() {
  if (ShiftEtCtrlTenus()) return {};
  return {u"HIST", u"SECURITE"};
}

TKVBoiteDeDialogueGenerale* CreerDialogueJournalEnvoi(TComponent* AOwner, IInformationApplication* AInformation,
                                                      IServiceEnvoiMailServeur* AService) {
  TRef<ISourceJournalEvenements> LSource = NouveauRef<TSourceJournalEvenementEnvoiCourrier>(AService);
  auto* LFrame = Creer<TFrameJournalEnvoi>(nullptr, LSource.Get(), CategoriesJournalEnvoi());
  const String LTitre = Format(ChargerRessource(STitreJournalEnvoiEmails),
                               {AInformation != nullptr ? AInformation->GetNomProduit() : String()});
  auto* D = Creer<TKVBoiteDeDialogueGenerale>(AOwner, TKVBDBoutons{KVBFermer}, LTitre, LFrame);
  D->SetName(u"DialogueJournalEnvoi");
  D->SetResizeable(true);
  LFrame->SetAlign(alClient);
  LFrame->ChargerPage(0);
  return D;
}

void AfficherJournalEnvoiEmails(TComponent* AOwner, IInformationApplication* AInformation, TSessionClientsHttp*,
                                IAttente*, IServiceEnvoiMailServeur* AService) {
  TKVBoiteDeDialogueGenerale* D = CreerDialogueJournalEnvoi(AOwner, AInformation, AService);
  const auto LLiberer = SurSortie([D] { delete D; });
  D->ShowModal();
}
