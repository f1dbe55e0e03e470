/*
 * Puts the lists of the HTTP configuration into one modal selection window, and opens that window
 * for test results, proposals, proxies, direct-access exceptions and configuration addresses. A
 * content object holds the lines and the rules. TContenuSelecConfigHttp adapts it to the selection
 * list, passing on its questions about text, options, editing and deletion.
 * AfficherListeConfigHttp joins content, adapter and form, then runs the form until it closes, so
 * callers can keep contents and button actions on their own stack. The two testers run from the
 * custom button of such a window: they test its one selected line and open a second window with
 * the results.
 */
#include "FicheListeConfigHttp.h"

#include <algorithm>
#include <memory>

#include "base/Format.h"
#include "base/SortieDePortee.h"
#include "controls/ControlesStandard.h"
#include "controls/DessinElement.h"
#include "controls/Edition.h"
#include "controls/Label.h"
#include "controls/ListBox.h"
#include "controls/OutilsFiches.h"
#include "controls/RoutinesFiches.h"
#include "controls/SkinPanel.h"
#include "drawing/CouleursControles.h"
#include "grid_qt/EditeursListe.h"
#include "grid_qt/OrvikListe.h"

namespace {

// The size of a test state's mark at 96 DPI, and its gap to the caption.
constexpr int32_t CTailleMarqueEtatConfigHttp = 10;
constexpr int32_t CEcartMarqueEtatConfigHttp = 4;

// True only for column 1 of a test result list. The pointer form of dynamic_cast yields null for
// other contents, so proxies, exceptions and proposals get no mark. AEtat has a meaning only when
// the result is true.
bool EtatDeLigne(const TContenuListeConfigHttp& AContenu, int32_t AColonne, int32_t ALigne,
                 TypeEtatTestConfigClientsHttp& AEtat) {
  const auto* r = dynamic_cast<const TContenuSelecResultat*>(&AContenu);
  return AColonne == 1 && r != nullptr && r->TryGetEtat(ALigne, AEtat);
}

}  // namespace

TKVSelecAvecMeilleureConfiguration::TKVSelecAvecMeilleureConfiguration(const String& ATitre)
    : TKVSelec(ATitre, static_cast<TControl*>(nullptr)) {
  SetName(u"KVSelec");
  SetPosition(poOwnerFormCenter);
}

// --- The content as the selection list sees it

uint32_t TContenuSelecConfigHttp::OptionsListe() const {
  // The options follow the content alone: one that is neither editable, multiple nor HTML gives 0.
  // AfficherListeConfigHttp reads them once, when it opens the window.
  uint32_t o = 0;
  if (FContenu.Editable()) o |= olsLigneNouveau | olsColonnesModifiables | olsToucheSuppr | olsSuppression;
  if (FContenu.MultiSelection()) o |= olsMultiSelec;
  if (FContenu.CelluleHtml()) o |= olsHauteursAjustees;
  return o;
}

// Hands the content the checked lines, which may differ from the selected ones the testers use.
// The answer is true in all cases, so a content cannot keep the window open through it.
bool TContenuSelecConfigHttp::Valider(TNoyauListeSelec& AListe, const std::vector<int32_t>&,
                                      const std::vector<int32_t>&) {
  FContenu.ValiderSelection(AListe.GetLignesCochees());
  return true;
}

// On entry ACochees holds line numbers of the old content, on return those of the new one. With A,
// B, C and B chosen (1), a reload that gives B, C finds B by its text and returns 0. Lines with
// the same text are all checked.
bool TContenuSelecConfigHttp::Charger(TNoyauListeSelec&, std::vector<int32_t>& ACochees,
                                      std::vector<int32_t>& ADecochees, int32_t& ANombre, bool AConserver) {
  // Several lines may be chosen: those chosen before stay chosen, by their text.
  std::vector<String> LAvant;
  if (AConserver && FContenu.MultiSelection())
    for (int32_t l : ACochees)
      if (l >= 0 && l < FContenu.NombreLignes()) LAvant.push_back(FContenu.Lignes()[size_t(l)]);
  // The old texts must be copied before this call, since the reload may renumber or drop the lines
  // ACochees points to.
  FContenu.ChargerContenu();
  ANombre = FContenu.NombreLignes();
  ADecochees.clear();
  ACochees.clear();
  // The content's own initial selection applies only when no earlier choice was kept. If earlier
  // choices exist but none of their texts remain, nothing is checked.
  if (LAvant.empty()) {
    for (int32_t l : FContenu.SelectionInitiale())
      if (l >= 0 && l < ANombre) ACochees.push_back(l);
  } else {
    for (int32_t l = 0; l < ANombre; ++l)
      if (std::find(LAvant.begin(), LAvant.end(), FContenu.Lignes()[size_t(l)]) != LAvant.end()) ACochees.push_back(l);
  }
  return false;
}

// A negative line is the row that adds an item: it carries the caption in its first column and
// stays blank in the others.
void TContenuSelecConfigHttp::GetTexteCellule(String& ATexte, TNoyauListeSelec&, int32_t AColonne, int32_t ALigne) {
  if (ALigne < 0)
    ATexte = AColonne == 0 ? (FCaptionAjout.empty() ? ChargerRessource(SBoutonAjouterLigne) : FCaptionAjout) : String();
  else
    ATexte = FContenu.GetTexteCellule(AColonne, ALigne);
}

void TContenuSelecConfigHttp::GetTitre(String& ATexte, TNoyauListeSelec&, int32_t AColonne, int32_t) {
  ATexte = FContenu.GetTitreColonne(AColonne);
}

bool TContenuSelecConfigHttp::GetOptionsCellule(TNoyauListeSelec& AListe, int32_t AColonne, int32_t ALigne,
                                                TypeOptionsAffichageCellule& AOptions) {
  if (FContenu.CelluleHtml()) AOptions.AfficherHtml(false);
  // A test state's mark stands before its caption.
  TypeEtatTestConfigClientsHttp e;
  // Reserves the room ApresDessinCellule draws in: 10 for the mark and 4 on each side, so 18
  // pixels at 96 DPI. Both methods must use the same constants and the same PPI, or the mark would
  // run into the text.
  if (EtatDeLigne(FContenu, AColonne, ALigne, e))
    AOptions.MargeGauche = LargeurAuPPI(CTailleMarqueEtatConfigHttp + 2 * CEcartMarqueEtatConfigHttp,
                                        AListe.GetListe() != nullptr ? AListe.GetListe()->GetCurrentPPI() : 96);
  return true;
}

void TContenuSelecConfigHttp::ApresDessinCellule(TNoyauListeSelec& AListe, int32_t AColonne, int32_t ALigne,
                                                 const TypeOptionsAffichageCellule& AOptions, TCanvas* ACanvas,
                                                 const TRect& ARect) {
  TypeEtatTestConfigClientsHttp e;
  if (ACanvas == nullptr || !EtatDeLigne(FContenu, AColonne, ALigne, e)) return;
  const int32_t LPPI = AListe.GetListe() != nullptr ? AListe.GetListe()->GetCurrentPPI() : 96;
  // The mark shrinks in a low row to leave a pixel above and below, but never under 1. At 96 DPI a
  // row 16 high gives min(10, 14) = 10, and one 8 high gives 6.
  const int32_t d = std::min(LargeurAuPPI(CTailleMarqueEtatConfigHttp, LPPI), std::max(1, ARect.Height() - 2));
  // The text's rectangle starts after the margin the mark stands in.
  const int32_t x = ARect.Left - AOptions.MargeGauche + LargeurAuPPI(CEcartMarqueEtatConfigHttp, LPPI);
  const int32_t y = ARect.Top + (ARect.Height() - d) / 2;
  ACanvas->Brush().SetStyle(bsSolid);
  ACanvas->Brush().SetColor(CouleurEtatTestConfigHttp(e));
  // The pen takes the brush's colour so that the disc shows no outline of another colour.
  ACanvas->Pen().SetColor(CouleurEtatTestConfigHttp(e));
  ACanvas->Ellipse(x, y, x + d, y + d);
}

int32_t TContenuSelecConfigHttp::GetHauteurLigne(TNoyauListeSelec& AListe, int32_t ALigne) {
  const int32_t h = TContenuSelec::GetHauteurLigne(AListe, ALigne);
  // An HTML cell holds several lines of text, so its row takes four times the usual height;
  // AfficherListeConfigHttp shows fewer rows in return.
  return FContenu.CelluleHtml() ? 4 * h : h;
}

bool TContenuSelecConfigHttp::CelluleEnLectureSeule(TNoyauListeSelec&, int32_t, int32_t ALigne) {
  // The row that adds an item (negative line) depends on Editable alone. The content is asked
  // about frozen lines and the right to modify only for existing lines.
  return !FContenu.Editable() || (ALigne >= 0 && (FContenu.LigneFigee(ALigne) || !FContenu.AutoriserModification()));
}

// The content leads the entry: it receives a function that opens the grid's cell editor, then
// SaisirLigne decides what to do with the text. The requested column is ignored, as only the first
// cell can be edited.
bool TContenuSelecConfigHttp::EditerCelluleContenu(TNoyauListeSelec& AListe, TypeModeEditionSelec AMode, int32_t,
                                                   int32_t& ALigne) {
  TListeSelec* l = AListe.GetListe();
  if (l == nullptr || !FContenu.Editable()) return false;
  const bool LNouveau = AMode == cEditSelecNouveau;
  if (!LNouveau && (ALigne < 0 || ALigne >= FContenu.NombreLignes() || !FContenu.AutoriserModification() ||
                    FContenu.LigneFigee(ALigne)))
    return false;
  // The grid's cell editor over the line's first cell (the new-item row for a new line).
  const int32_t LRow = l->LigneVersLigneGrille(LNouveau ? -1 : ALigne);
  const int32_t LCol = l->ColonneContenuVersColonneGrille(0);
  FContenu.SetSaisieEnPlace([l, LRow, LCol](String& ATexte) {
    TypeToucheDeValidation LTouche = tvAucune;
    return SaisirTexteDansCellule(l->Grille(), std::max(0, LCol), LRow, CLongueurMaxSaisieConfigHttp, true, false,
                                  nullptr, LTouche, ATexte);
  });
  // The function holds the list's pointer and this call's row and column, so it is withdrawn
  // however the method is left, early return or exception included.
  const auto LFin = SurSortie([this] { FContenu.SetSaisieEnPlace(nullptr); });
  return FContenu.SaisirLigne(LNouveau ? cEditSelecNouveau : cEditSelecLigne, LNouveau ? -1 : ALigne);
}

bool TContenuSelecConfigHttp::AutoriserSuppression(TNoyauListeSelec&, const std::vector<int32_t>& ALignes, String&) {
  if (!FContenu.Editable()) return false;
  return std::any_of(ALignes.begin(), ALignes.end(), [this](int32_t l) { return !FContenu.LigneFigee(l); });
}

bool TContenuSelecConfigHttp::Supprimer(TNoyauListeSelec&, const std::vector<int32_t>& ALignes) {
  std::vector<int32_t> LLignes;
  for (int32_t l : ALignes)
    if (!FContenu.LigneFigee(l)) LLignes.push_back(l);
  return !LLignes.empty() && FContenu.SupprimerLignes(LLignes);
}

TModalResult AfficherListeConfigHttp(TContenuListeConfigHttp& AContenu, const TypeOptionsListeConfigHttp& AOptions) {
  // The adapter refers to the caller's content, which must live until this function returns.
  // Declared before the form, it is also destroyed after it.
  TRef<TContenuSelecConfigHttp> LContenu = NouveauRef<TContenuSelecConfigHttp>(AContenu, AOptions.CaptionAjout);
  std::unique_ptr<TKVSelecAvecMeilleureConfiguration> F(new TKVSelecAvecMeilleureConfiguration(AOptions.Titre));
  F->ContenuConfig = &AContenu;
  std::vector<int32_t> LColonnes, LLargeurs;
  for (int32_t c = 0; c < AContenu.NombreColonnes(); ++c) {
    LColonnes.push_back(c);
    LLargeurs.push_back(AContenu.LargeurColonne(c));
  }
  TListeSelec* L = F->ListeSelec;
  L->DefinirColonnes(LColonnes, LLargeurs);
  // The first column's title decides for the whole title row: when it is empty, the titles of
  // other columns are not shown either.
  if (!AContenu.GetTitreColonne(0).empty()) L->DefinirLignesTitre({1.0});
  if (AContenu.Editable()) L->DefinirColonnesEditables({0}, {0});
  const String LAjout = AOptions.CaptionAjout.empty() ? ChargerRessource(SBoutonAjouterLigne) : AOptions.CaptionAjout;
  L->LibelleNouveauCourt = LAjout;
  L->LibelleNouveauLong = LAjout;
  L->SetNombreLignesVisibles(AContenu.CelluleHtml() ? 4 : 12);
  if (!AOptions.CaptionBoutonPerso.empty() && AOptions.SurBoutonPerso) {
    // The action is stored in the form itself, so it takes a plain pointer and leaves ownership
    // with F.
    TKVSelecAvecMeilleureConfiguration* f = F.get();
    auto LAction = AOptions.SurBoutonPerso;
    F->DefinirActionCustom(AOptions.CaptionBoutonPerso, [f, LAction](const TRect&) {
      LAction(f);
      return cActionNeutre;
    });
  }
  const uint8_t LOptions = osVraiModal | osRedimensionnable | (AOptions.AvecValidation ? 0 : osSansValider);
  return F->Executer(LContenu.Get(), LOptions, LContenu->OptionsListe());
}

// ---- The lists of the configuration form ----

bool TContenuSelecResultat::AfficherResultats(IConfigClientsHttp* AConfigHttp, const String& ATitre,
                                              const TypeTabResultatsTestsConfigClientsHttp& AResultats,
                                              uint8_t AOptions) {
  TContenuSelecResultat LContenu(AConfigHttp, AResultats, (AOptions & CResultatsAvecProxy) != 0);
  TypeOptionsListeConfigHttp LOptions;
  LOptions.Titre = ATitre;
  LOptions.CaptionAjout = ChargerRessource(SAjouterAdresseTest);
  LOptions.AvecValidation = false;
  // Set from the button's action through a reference, which holds because the window closes before
  // this function returns. Closing the window any other way leaves it false, and the modal result
  // is not consulted.
  bool LMeilleure = false;
  if ((AOptions & CResultatsAvecRecherche) != 0) {
    LOptions.CaptionBoutonPerso = ChargerRessource(SChercherMeilleureConfig);
    LOptions.SurBoutonPerso = [&LMeilleure](TKVSelecAvecMeilleureConfiguration* F) {
      LMeilleure = true;
      F->MeilleureConfiguration = true;
      F->TerminerAvec(mrOk);
    };
  }
  AfficherListeConfigHttp(LContenu, LOptions);
  return LMeilleure;
}

void TContenuSelecProposition::AfficherPropositions(IConfigClientsHttp* AConfigHttp,
                                                    const TypeTabPropositionsModifConfigClientsHttp& APropositions) {
  TContenuSelecProposition LContenu(AConfigHttp, APropositions);
  TypeOptionsListeConfigHttp LOptions;
  LOptions.Titre = ChargerRessource(STitrePropositions);
  AfficherListeConfigHttp(LContenu, LOptions);
}

void ChoisirProxyConfigHttp(IConfigClientsHttp* AConfigHttp, IAttente* AAttente, bool AHttps) {
  TContenuSelecProxy LContenu(AConfigHttp, AHttps);
  TypeOptionsListeConfigHttp LOptions;
  LOptions.Titre = ChargerRessource(STitreServeursProxy);
  LOptions.CaptionBoutonPerso = ChargerRessource(SBoutonTester);
  // Captures by reference are enough, since the action runs only while the modal window is open. A
  // new tester is built at each click and reads the selection of that moment.
  LOptions.SurBoutonPerso = [&](TKVSelecAvecMeilleureConfiguration* F) {
    TTesteurProxy(AConfigHttp, AAttente, F, &LContenu).Tester();
  };
  AfficherListeConfigHttp(LContenu, LOptions);
}

void ChoisirExceptionsConfigHttp(IConfigClientsHttp* AConfigHttp) {
  TContenuSelecException LContenu(AConfigHttp);
  TypeOptionsListeConfigHttp LOptions;
  LOptions.Titre = ChargerRessource(SServeursAccesDirect);
  AfficherListeConfigHttp(LContenu, LOptions);
}

void ChoisirUrlConfigHttp(IConfigClientsHttp* AConfigHttp, IAttente* AAttente) {
  TContenuSelecUrlConfig LContenu(AConfigHttp);
  TypeOptionsListeConfigHttp LOptions;
  LOptions.Titre = ChargerRessource(STitreAdressesConfig);
  LOptions.CaptionBoutonPerso = ChargerRessource(SBoutonTester);
  LOptions.SurBoutonPerso = [&](TKVSelecAvecMeilleureConfiguration* F) {
    TTesteurUrlConfig(AConfigHttp, AAttente, F, &LContenu).Tester();
  };
  AfficherListeConfigHttp(LContenu, LOptions);
}

TTesteurProxy::TTesteurProxy(IConfigClientsHttp* AConfigHttp, IAttente* AAttente, TKVSelec* ASelec,
                             TContenuSelecProxy* AContenuSelec)
    : FConfigHttp(AConfigHttp), FAttente(AAttente), FSelec(ASelec), FContenuSelec(AContenuSelec) {}

void TTesteurProxy::Tester() {
  const std::vector<int32_t> LLignes = FSelec->ListeSelec->GetLignesSelectionnees();
  // With no line or several selected, the button does nothing.
  if (LLignes.size() != 1) return;
  const String LProxy = FContenuSelec->GetProxyDeLigne(LLignes[0]);
  TypeTabResultatsTestsConfigClientsHttp LResultats;
  AvecFenetreAttente(ChargerRessource(STitreAttenteTestHttp),
                     [&] { LResultats = FConfigHttp->TesterProxy(LProxy, FAttente.Get()); });
  // An empty proxy is a valid line, meaning a test without proxy, and gets its own title.
  const String LTitre =
      LProxy.empty() ? ChargerRessource(STitreTestSansProxy) : Format(ChargerRessource(STitreTestProxy), {LProxy});
  TContenuSelecResultat::AfficherResultats(FConfigHttp.Get(), LTitre, LResultats, 0);
}

TTesteurUrlConfig::TTesteurUrlConfig(IConfigClientsHttp* AConfigHttp, IAttente* AAttente, TKVSelec* ASelec,
                                     TContenuSelecUrlConfig* AContenuSelec)
    : FConfigHttp(AConfigHttp), FAttente(AAttente), FSelec(ASelec), FContenuSelec(AContenuSelec) {}

void TTesteurUrlConfig::Tester() {
  const std::vector<int32_t> LLignes = FSelec->ListeSelec->GetLignesSelectionnees();
  if (LLignes.size() != 1) return;
  const String LUrl = FContenuSelec->GetUrlDeLigne(LLignes[0]);
  TypeTabResultatsTestsConfigClientsHttp LResultats;
  AvecFenetreAttente(ChargerRessource(STitreAttenteTestHttp),
                     [&] { LResultats = FConfigHttp->TesterUrlConfigProxies(LUrl, FAttente.Get()); });
  // Automatic configuration can choose a different proxy for each address, so these results show
  // the proxy column, which TTesteurProxy leaves out because its title already names the proxy.
  TContenuSelecResultat::AfficherResultats(FConfigHttp.Get(), Format(ChargerRessource(STitreTestUrlConfig), {LUrl}),
                                           LResultats, CResultatsAvecProxy);
}
