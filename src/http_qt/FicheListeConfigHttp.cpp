#include "FicheListeConfigHttp.h"

#include <QEventLoop>
#include <QListWidget>
#include <algorithm>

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
#include "html/HtmlDocument.h"

namespace {
constexpr int32_t CHauteurLigneListeConfigHttp = 20;
constexpr int32_t CHauteurBoutonsListeConfigHttp = 40;
constexpr int32_t CHauteurTitresListeConfigHttp = 20;
constexpr int32_t CMargeListeConfigHttp = 8;

int32_t LargeurColonnes(const TContenuListeConfigHttp& AContenu) {
  int32_t r = 0;
  for (int32_t c = 0; c < AContenu.NombreColonnes(); ++c) r += AContenu.LargeurColonne(c);
  return r;
}
}  // namespace

TFicheListeConfigHttp::TFicheListeConfigHttp(TComponent* AOwner, TContenuListeConfigHttp& AContenu,
                                             TypeOptionsListeConfigHttp AOptions)
    : TKVSkinForm(AOwner, AOptions.Titre, 1), FContenu(AContenu), FOptions(std::move(AOptions)) {
  SetName(u"FicheListeConfigHttp");
  SetPosition(poOwnerFormCenter);
  SetResizeable(true);
  SetCouleurDynamique(CouleurFondSkin);
  SetClientWidth(std::max(360, LargeurColonnes(FContenu) + 2 * CMargeListeConfigHttp + 24));
  SetClientHeight(320);

  PanelTitres = CreerPanneauFiche(this);
  PanelTitres->SetName(u"PanelTitres");
  PanelTitres->SetParent(this);
  for (int32_t c = 0; c < FContenu.NombreColonnes(); ++c) {
    TKVLabel* L = CreerLibelleFiche(PanelTitres, FContenu.GetTitreColonne(c));
    L->SetName(Format(u"Titre%d", c));
    L->Font().SetStyle(TFontStyles{fsBold});
    L->PoliceModifiee();
    Titres.push_back(L);
  }

  Liste = Creer<TKVListBox>(this);
  Liste->SetName(u"Liste");
  Liste->SetParent(this);
  Liste->SetStyle(TListBoxStyle::lbOwnerDrawFixed);
  Liste->SetItemHeight(FContenu.CelluleHtml() ? 4 * CHauteurLigneListeConfigHttp : CHauteurLigneListeConfigHttp);
  Liste->ListeQt()->setSelectionMode(FContenu.MultiSelection() ? QAbstractItemView::ExtendedSelection
                                                               : QAbstractItemView::SingleSelection);
  Liste->OnDrawItem = [this](TComponent*, TCanvas& C, int32_t i, const TRect& R, TOwnerDrawState E) {
    DessinerLigne(C, i, R, E.Contains(TOwnerDrawStateItem::odSelected));
  };
  QObject::connect(Liste->ListeQt(), &QListWidget::itemSelectionChanged, Liste->ListeQt(), [this] { MajBoutons(); });
  QObject::connect(Liste->ListeQt(), &QListWidget::itemDoubleClicked, Liste->ListeQt(),
                   [this](QListWidgetItem* AItem) { ModifierLigne(Liste->ListeQt()->row(AItem)); });

  EditSaisie = Creer<TKVEdit>(this);
  EditSaisie->SetName(u"EditSaisie");
  EditSaisie->SetParent(Liste);
  EditSaisie->SetMaxLength(CLongueurMaxSaisieConfigHttp);
  EditSaisie->SetVisible(false);
  EditSaisie->OnKeyDown = [this](TComponent*, uint16_t& AKey, TShiftState) {
    if (AKey == VK_RETURN || AKey == VK_ESCAPE) {
      TerminerSaisie(AKey == VK_RETURN);
      AKey = 0;
    }
  };
  EditSaisie->OnExit = [this](TComponent*) { TerminerSaisie(false); };
  FContenu.SetSaisieEnPlace([this](String& ATexte) { return SaisirEnPlace(ATexte, FLigneSaisie); });

  auto* LBoutons = CreerPanneauFiche(this);
  LBoutons->SetName(u"PanelBoutons");
  LBoutons->SetParent(this);
  LBoutons->SetHeight(CHauteurBoutonsListeConfigHttp);
  LBoutons->SetAlign(alBottom);
  BtnAjouter =
      CreerBoutonFiche(LBoutons, "BtnAjouter",
                       FOptions.CaptionAjout.empty() ? ChargerRessource(SBoutonAjouterLigne) : FOptions.CaptionAjout);
  BtnAjouter->OnClick = [this](TComponent*) { AjouterLigne(); };
  BtnSupprimer = CreerBoutonFiche(LBoutons, "BtnSupprimer", ChargerRessource(SBoutonSupprimerLignes));
  BtnSupprimer->OnClick = [this](TComponent*) { SupprimerSelection(); };
  BtnAjouter->SetVisible(FContenu.Editable());
  BtnSupprimer->SetVisible(FContenu.Editable());
  BtnPerso = CreerBoutonFiche(LBoutons, "BtnPerso", FOptions.CaptionBoutonPerso);
  BtnPerso->SetVisible(!FOptions.CaptionBoutonPerso.empty());
  BtnPerso->OnClick = [this](TComponent*) {
    if (FOptions.SurBoutonPerso) FOptions.SurBoutonPerso(this);
  };
  BtnValider = CreerBoutonFiche(LBoutons, "BtnValider",
                                ChargerRessource(FOptions.AvecValidation ? SBoutonValiderListe : SBoutonFermerListe));
  BtnValider->OnClick = [this](TComponent*) { Valider(); };
  BtnAnnuler = CreerBoutonFiche(LBoutons, "BtnAnnuler", ChargerRessource(SBoutonAnnulerListe));
  BtnAnnuler->SetVisible(FOptions.AvecValidation);
  BtnAnnuler->OnClick = [this](TComponent*) { SetModalResult(mrCancel); };
  LBoutons->OnResize = [this](TComponent*) {
    AlignerBoutons({BtnAjouter, BtnSupprimer, BtnPerso}, false);
    AlignerBoutons({BtnValider, BtnAnnuler}, true);
  };
  Recharger();
  Disposer();
}

TFicheListeConfigHttp::~TFicheListeConfigHttp() {
  FContenu.SetSaisieEnPlace({});
  if (FBoucleSaisie != nullptr) FBoucleSaisie->quit();
}

void TFicheListeConfigHttp::Resize() {
  TKVSkinForm::Resize();
  Disposer();
}

void TFicheListeConfigHttp::Disposer() {
  if (Liste == nullptr) return;
  const int32_t LLargeur = GetClientWidth() - 2 * CMargeListeConfigHttp;
  PanelTitres->SetBounds(CMargeListeConfigHttp, CMargeListeConfigHttp, LLargeur, CHauteurTitresListeConfigHttp);
  int32_t X = 4;
  for (size_t c = 0; c < Titres.size(); ++c) {
    const int32_t w = FContenu.LargeurColonne(static_cast<int32_t>(c));
    Titres[c]->SetAutoSize(false);
    Titres[c]->SetBounds(X, 2, w - 4, CHauteurTitresListeConfigHttp - 4);
    X += w;
  }
  const int32_t LHaut = CMargeListeConfigHttp + CHauteurTitresListeConfigHttp + 2;
  Liste->SetBounds(CMargeListeConfigHttp, LHaut, LLargeur,
                   std::max(40, GetClientHeight() - LHaut - CHauteurBoutonsListeConfigHttp - 4));
}

void TFicheListeConfigHttp::Recharger() {
  std::vector<String> LAvant;
  if (FContenu.MultiSelection())
    for (int32_t l : LignesSelectionnees()) LAvant.push_back(FContenu.Lignes()[size_t(l)]);
  const bool LGarder = !LAvant.empty();
  FContenu.ChargerContenu();
  std::vector<String> LTextes;
  LTextes.reserve(size_t(FContenu.NombreLignes()));
  for (int32_t l = 0; l < FContenu.NombreLignes(); ++l) LTextes.push_back(FContenu.GetTexteCellule(0, l));
  Liste->SetItems(LTextes);
  if (!LGarder) {
    Selectionner(FContenu.SelectionInitiale());
  } else {
    std::vector<int32_t> LLignes;
    for (int32_t l = 0; l < FContenu.NombreLignes(); ++l)
      if (std::find(LAvant.begin(), LAvant.end(), FContenu.Lignes()[size_t(l)]) != LAvant.end()) LLignes.push_back(l);
    Selectionner(LLignes);
  }
  MajBoutons();
}

std::vector<int32_t> TFicheListeConfigHttp::LignesSelectionnees() const {
  std::vector<int32_t> r;
  QListWidget* L = Liste->ListeQt();
  for (int i = 0; i < L->count(); ++i)
    if (L->item(i)->isSelected()) r.push_back(i);
  return r;
}

void TFicheListeConfigHttp::Selectionner(const std::vector<int32_t>& ALignes) {
  QListWidget* L = Liste->ListeQt();
  L->clearSelection();
  for (int32_t l : ALignes)
    if (l >= 0 && l < L->count()) {
      L->item(l)->setSelected(true);
      L->setCurrentRow(l, QItemSelectionModel::Current);
    }
  MajBoutons();
}

void TFicheListeConfigHttp::MajBoutons() {
  if (BtnSupprimer == nullptr) return;
  bool LSupprimable = false;
  for (int32_t l : LignesSelectionnees()) LSupprimable = LSupprimable || !FContenu.LigneFigee(l);
  BtnSupprimer->SetEnabled(LSupprimable);
}

void TFicheListeConfigHttp::AjouterLigne() {
  if (!FContenu.Editable() || EnSaisie()) return;
  FLigneSaisie = -1;
  if (FContenu.SaisirLigne(cEditSelecNouveau, -1)) Recharger();
}

void TFicheListeConfigHttp::ModifierLigne(int32_t ALigne) {
  if (!FContenu.Editable() || EnSaisie() || ALigne < 0 || ALigne >= FContenu.NombreLignes()) return;
  if (!FContenu.AutoriserModification() || FContenu.LigneFigee(ALigne)) return;
  FLigneSaisie = ALigne;
  if (FContenu.SaisirLigne(cEditSelecLigne, ALigne)) Recharger();
}

void TFicheListeConfigHttp::SupprimerSelection() {
  std::vector<int32_t> LLignes;
  for (int32_t l : LignesSelectionnees())
    if (!FContenu.LigneFigee(l)) LLignes.push_back(l);
  if (!LLignes.empty() && FContenu.SupprimerLignes(LLignes)) Recharger();
}

void TFicheListeConfigHttp::Valider() {
  if (FOptions.AvecValidation) FContenu.ValiderSelection(LignesSelectionnees());
  SetModalResult(mrOk);
}

bool TFicheListeConfigHttp::SaisirEnPlace(String& ATexte, int32_t ALigne) {
  if (EnSaisie()) return false;
  const int32_t h = Liste->GetItemHeight();
  TRect R = ALigne >= 0 ? Liste->ItemRect(ALigne) : TRect();
  if (ALigne < 0) {
    const int32_t n = Liste->ItemCount();
    const int32_t LBas = n > 0 ? Liste->ItemRect(n - 1).Bottom : 0;
    R = TRect(0, std::min(LBas, Liste->GetClientHeight() - h), Liste->GetClientWidth(), 0);
    R.Bottom = R.Top + h;
  }
  EditSaisie->SetBounds(R.Left, R.Top, std::min(Liste->GetClientWidth(), FContenu.LargeurColonne(0)), h);
  EditSaisie->SetText(ATexte);
  EditSaisie->SetVisible(true);
  EditSaisie->SetFocus();
  EditSaisie->SelectAll();
  QEventLoop LBoucle;
  FBoucleSaisie = &LBoucle;
  FSaisieValidee = false;
  const auto LFin = SurSortie([&] { FBoucleSaisie = nullptr; });
  LBoucle.exec();
  FBoucleSaisie = nullptr;
  if (FSaisieValidee) ATexte = EditSaisie->GetText();
  EditSaisie->SetVisible(false);
  return FSaisieValidee;
}

void TFicheListeConfigHttp::TerminerSaisie(bool AValider) {
  if (FBoucleSaisie == nullptr) return;
  FSaisieValidee = AValider;
  FBoucleSaisie->quit();
}

void TFicheListeConfigHttp::DessinerLigne(TCanvas& C, int32_t AIndex, const TRect& R, bool ASelectionnee) {
  const bool LFigee = FContenu.LigneFigee(AIndex);
  C.Brush().SetColor(ASelectionnee ? CouleurSelection() : CouleurFondFenetre());
  C.FillRect(R);
  const TColor LTexte =
      ASelectionnee ? CouleurTexteSelection() : (LFigee ? CouleurTexteSecondaire() : CouleurTexteFenetre());
  if (FContenu.CelluleHtml()) {
    THtmlDocument LDocument;
    LDocument.SetHTMLString(FContenu.GetTexteCellule(0, AIndex));
    TypeDrawErrors LErreurs;
    TRect LRect(R.Left + 4, R.Top + 2, R.Right - 4, R.Bottom - 2);
    C.Font().SetColor(LTexte);
    LDocument.Draw(&C, LRect, TypeDrawOptions{doDoNotEraseBkg}, LErreurs);
    return;
  }
  C.Font().SetColor(LTexte);
  C.Brush().SetStyle(bsClear);
  int32_t X = R.Left;
  auto* LResultats = dynamic_cast<TContenuSelecResultat*>(&FContenu);
  for (int32_t c = 0; c < FContenu.NombreColonnes(); ++c) {
    const int32_t w = FContenu.LargeurColonne(c);
    TRect LCellule(X + 4, R.Top, std::min<int32_t>(X + w, R.Right) - 2, R.Bottom);
    TypeEtatTestConfigClientsHttp LEtat;
    if (c == 1 && LResultats != nullptr && LResultats->TryGetEtat(AIndex, LEtat)) {
      // The state's mark, a disc of its colour, before its caption.
      const int32_t d = std::max(8, (R.Bottom - R.Top) / 2);
      const int32_t y = R.Top + (R.Bottom - R.Top - d) / 2;
      C.Brush().SetStyle(bsSolid);
      C.Brush().SetColor(CouleurEtatTestConfigHttp(LEtat));
      C.Pen().SetColor(CouleurEtatTestConfigHttp(LEtat));
      C.Ellipse(LCellule.Left, y, LCellule.Left + d, y + d);
      C.Brush().SetStyle(bsClear);
      LCellule.Left += d + 4;
    }
    const String LTexteCellule = FContenu.GetTexteCellule(c, AIndex);
    const int32_t y = R.Top + (R.Bottom - R.Top - C.TextHeight(u"Xg")) / 2;
    C.TextRect(LCellule, LCellule.Left, y, LTexteCellule);
    X += w;
  }
}

TModalResult AfficherListeConfigHttp(TContenuListeConfigHttp& AContenu, TypeOptionsListeConfigHttp AOptions) {
  auto* F = Creer<TFicheListeConfigHttp>(FicheActiveUtilisable(nullptr), AContenu, std::move(AOptions));
  const auto LLiberer = SurSortie([&] { delete F; });
  return F->ShowModal();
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
  bool LMeilleure = false;
  if ((AOptions & CResultatsAvecRecherche) != 0) {
    LOptions.CaptionBoutonPerso = ChargerRessource(SChercherMeilleureConfig);
    LOptions.SurBoutonPerso = [&LMeilleure](TFicheListeConfigHttp* F) {
      LMeilleure = true;
      F->SetModalResult(mrOk);
    };
  }
  AfficherListeConfigHttp(LContenu, std::move(LOptions));
  return LMeilleure;
}

void TContenuSelecProposition::AfficherPropositions(IConfigClientsHttp* AConfigHttp,
                                                    const TypeTabPropositionsModifConfigClientsHttp& APropositions) {
  TContenuSelecProposition LContenu(AConfigHttp, APropositions);
  TypeOptionsListeConfigHttp LOptions;
  LOptions.Titre = ChargerRessource(STitrePropositions);
  AfficherListeConfigHttp(LContenu, std::move(LOptions));
}

void ChoisirProxyConfigHttp(IConfigClientsHttp* AConfigHttp, IAttente* AAttente, bool AHttps) {
  TContenuSelecProxy LContenu(AConfigHttp, AHttps);
  TypeOptionsListeConfigHttp LOptions;
  LOptions.Titre = ChargerRessource(STitreServeursProxy);
  LOptions.CaptionBoutonPerso = ChargerRessource(SBoutonTester);
  LOptions.SurBoutonPerso = [&](TFicheListeConfigHttp* F) {
    TTesteurProxy(AConfigHttp, AAttente, F, &LContenu).Tester();
  };
  AfficherListeConfigHttp(LContenu, std::move(LOptions));
}

void ChoisirExceptionsConfigHttp(IConfigClientsHttp* AConfigHttp) {
  TContenuSelecException LContenu(AConfigHttp);
  TypeOptionsListeConfigHttp LOptions;
  LOptions.Titre = ChargerRessource(SServeursAccesDirect);
  AfficherListeConfigHttp(LContenu, std::move(LOptions));
}

void ChoisirUrlConfigHttp(IConfigClientsHttp* AConfigHttp, IAttente* AAttente) {
  TContenuSelecUrlConfig LContenu(AConfigHttp);
  TypeOptionsListeConfigHttp LOptions;
  LOptions.Titre = ChargerRessource(STitreAdressesConfig);
  LOptions.CaptionBoutonPerso = ChargerRessource(SBoutonTester);
  LOptions.SurBoutonPerso = [&](TFicheListeConfigHttp* F) {
    TTesteurUrlConfig(AConfigHttp, AAttente, F, &LContenu).Tester();
  };
  AfficherListeConfigHttp(LContenu, std::move(LOptions));
}

TTesteurProxy::TTesteurProxy(IConfigClientsHttp* AConfigHttp, IAttente* AAttente, TFicheListeConfigHttp* ASelec,
                             TContenuSelecProxy* AContenuSelec)
    : FConfigHttp(AConfigHttp), FAttente(AAttente), FSelec(ASelec), FContenuSelec(AContenuSelec) {}

void TTesteurProxy::Tester() {
  const std::vector<int32_t> LLignes = FSelec->LignesSelectionnees();
  if (LLignes.size() != 1) return;
  const String LProxy = FContenuSelec->GetProxyDeLigne(LLignes[0]);
  TypeTabResultatsTestsConfigClientsHttp LResultats;
  AvecFenetreAttente(ChargerRessource(STitreAttenteTestHttp),
                     [&] { LResultats = FConfigHttp->TesterProxy(LProxy, FAttente.Get()); });
  const String LTitre =
      LProxy.empty() ? ChargerRessource(STitreTestSansProxy) : Format(ChargerRessource(STitreTestProxy), {LProxy});
  TContenuSelecResultat::AfficherResultats(FConfigHttp.Get(), LTitre, LResultats, 0);
}

TTesteurUrlConfig::TTesteurUrlConfig(IConfigClientsHttp* AConfigHttp, IAttente* AAttente, TFicheListeConfigHttp* ASelec,
                                     TContenuSelecUrlConfig* AContenuSelec)
    : FConfigHttp(AConfigHttp), FAttente(AAttente), FSelec(ASelec), FContenuSelec(AContenuSelec) {}

void TTesteurUrlConfig::Tester() {
  const std::vector<int32_t> LLignes = FSelec->LignesSelectionnees();
  if (LLignes.size() != 1) return;
  const String LUrl = FContenuSelec->GetUrlDeLigne(LLignes[0]);
  TypeTabResultatsTestsConfigClientsHttp LResultats;
  AvecFenetreAttente(ChargerRessource(STitreAttenteTestHttp),
                     [&] { LResultats = FConfigHttp->TesterUrlConfigProxies(LUrl, FAttente.Get()); });
  TContenuSelecResultat::AfficherResultats(FConfigHttp.Get(), Format(ChargerRessource(STitreTestUrlConfig), {LUrl}),
                                           LResultats, CResultatsAvecProxy);
}
