/*
 * Builds the HTTP configuration form in its constructor and keeps it in step with FConfigHttp,
 * which holds the settings. Clicks write straight to the configuration or open a list dialog on
 * it; Actualiser goes the other way, reading the values back and setting texts, colours and
 * enabled states. The form subscribes to configuration changes only once it is built and filled,
 * and unsubscribes in its destructor. Tests and searches run inside a waiting window and hand
 * their results to the result and proposal lists. A search can also start by itself the first time
 * the form is shown.
 */
#include "FicheConfigClientsHttp.h"

#include <QCoreApplication>
#include <QEvent>
#include <QListWidget>
#include <QPointer>
#include <QTimer>

#include "ContenusListesConfigHttp.h"
#include "FicheListeConfigHttp.h"
#include "base/Format.h"
#include "base/MessageSimple.h"
#include "controls/CasesHtml.h"
#include "controls/ControlesStandard.h"
#include "controls/Label.h"
#include "controls/ListBox.h"
#include "controls/OutilsFiches.h"
#include "controls/PanelTitre.h"
#include "controls/SkinPanel.h"
#include "drawing/CouleursControles.h"
#include "grid_qt/OrvikListe.h"
#include "grid_qt/SkinListe.h"

namespace {
constexpr int32_t CLargeurFicheConfigHttp = 560;
// The caption column of LigneEdition: the edits start where it ends, so a longer caption needs a
// larger value here, or it is cut, since the labels do not size themselves.
constexpr int32_t CLargeurLibelleConfigHttp = 190;
constexpr int32_t CHauteurLigneConfigHttp = 26;

TKVPanelTitre* PanneauTitre(TEmpileurControles& E, const char* ANom, const TChaineRessource& ACaption) {
  auto* P = E.Ajouter<TKVPanelTitre>(ANom, 26);
  P->SetCaption(ChargerRessource(ACaption));
  return P;
}

// The four choices share group 1. The wrapper drops the sender, so the handlers can be plain
// methods without a parameter.
TKVRadioButton* Radio(TEmpileurControles& E, const char* ANom, const TChaineRessource& ACaption,
                      std::function<void()> AClic) {
  auto* R = E.Ajouter<TKVRadioButton>(ANom, 22);
  R->SetGroupeIndex(1);
  R->SetCaption(ChargerRessource(ACaption));
  R->OnClick = [c = std::move(AClic)](TComponent*) { c(); };
  return R;
}
}  // namespace

// A double click with a handler set ends here and does not reach the base class. Without a
// handler, or for any other event, the edit behaves as usual.
bool TEditionConfigHttp::EvenementLigne(QEvent* AEvenement) {
  if (AEvenement->type() == QEvent::MouseButtonDblClick && OnDblClick) {
    OnDblClick(this);
    return true;
  }
  return TKVEdit::EvenementLigne(AEvenement);
}

// Lays out one row: caption, read-only edit and, when ABouton is given, a "..." button at the
// right. The edit and the button are created by the caller and moved into the row's panel here.
// The direct-access caption is recognised by the address of its resource, not by its text, so
// SServeursAccesDirect itself must be passed: a copy would lose its colon.
TKVSkinPanel* TFicheConfigClientsHttp::LigneEdition(TWinControl* AParent, const char* ANom,
                                                    const TChaineRessource& ALibelle, TKVEdit* AEdit,
                                                    TKVButton* ABouton) {
  TKVSkinPanel* P = CreerPanneauFiche(AParent);
  TEmpileurControles(AParent, TMargins{28, 1, 8, 1}).Placer(P, ANom, CHauteurLigneConfigHttp);
  // The proxies' captions end with their colon; the direct-access one takes the common "%s :".
  TKVLabel* L = CreerLibelleFiche(P, &ALibelle == &SServeursAccesDirect
                                         ? Format(ChargerRessource(SLibelleDeuxPoints), {ChargerRessource(ALibelle)})
                                         : ChargerRessource(ALibelle));
  L->SetAutoSize(false);
  L->SetBounds(0, 4, CLargeurLibelleConfigHttp, 18);
  AEdit->SetParent(P);
  // Values are never typed here: they change through the list dialogs or, for the system's rows,
  // outside this form.
  AEdit->SetReadOnly(true);
  // Example with a panel 500 wide: with a button, the edit gets 500 - 190 - 28 - 4 = 278 and ends
  // at 468, 4 before the button at 472. Without one it gets 306 and ends at 496.
  const int32_t LLargeurBouton = ABouton != nullptr ? 28 : 0;
  AEdit->SetBounds(CLargeurLibelleConfigHttp, 2, P->GetClientWidth() - CLargeurLibelleConfigHttp - LLargeurBouton - 4,
                   22);
  // Anchored left and right, the edit stretches with the panel, while the button below, anchored
  // at the right only, keeps its width and moves.
  AEdit->SetAnchors(TAnchors{akLeft, akTop, akRight});
  if (ABouton != nullptr) {
    ABouton->SetParent(P);
    ABouton->SetCaption(u"...");
    ABouton->SetAutoSize(false);
    ABouton->SetBounds(P->GetClientWidth() - LLargeurBouton, 1, LLargeurBouton, 24);
    ABouton->SetAnchors(TAnchors{akTop, akRight});
  }
  return P;
}

TFicheConfigClientsHttp::TFicheConfigClientsHttp(TComponent* AOwner, IConfigClientsHttp* AConfigHttp,
                                                 IAttente* AAttente, bool AChercherAuDemarrage)
    : TKVSkinForm(AOwner, ChargerRessource(STitreConfigClientsHttp), 1),
      FConfigHttp(AConfigHttp),
      FAttente(AAttente),
      FChercherAuDemarrage(AChercherAuDemarrage) {
  SetName(u"FicheConfigClientsHttp");
  SetPosition(poOwnerFormCenter);
  SetCouleurDynamique(CouleurFondSkin);
  SetClientWidth(CLargeurFicheConfigHttp);
  // A provisional height to build in; the real one is computed from the controls at the end of the
  // constructor.
  SetClientHeight(900);

  auto* LBoutons = CreerPanneauFiche(this);
  LBoutons->SetName(u"fpBoutons");
  LBoutons->SetParent(this);
  LBoutons->SetHeight(40);
  LBoutons->SetAlign(alBottom);
  btnTester = CreerBoutonFiche(LBoutons, "btnTester", ChargerRessource(STesterConfiguration));
  btnTester->OnClick = [this](TComponent*) { btnTesterClick(); };
  btnFermer = CreerBoutonFiche(LBoutons, "btnFermer", ChargerRessource(SFermerConfiguration));
  btnFermer->OnClick = [this](TComponent*) { btnFermerClick(); };
  // Set only now that both buttons exist: the handler reads btnTester and btnFermer, and the panel
  // was already sized and aligned above.
  LBoutons->OnResize = [this](TComponent*) { AlignerBoutons({btnTester, btnFermer}, true); };

  TEmpileurControles E(this);
  ptChoixProxy = PanneauTitre(E, "ptChoixProxy", SChoixServeurProxy);
  rbConfigSysteme = Radio(E, "rbConfigSysteme", SUtiliserConfigSysteme, [this] { rbConfigSystemeClick(); });
  // The system's values are shown only, hence plain edits without a button or a double click. The
  // own values below use TEditionConfigHttp, which passes the double click on.
  edProxyHttpSysteme = Creer<TKVEdit>(this);
  LigneEdition(this, "pnProxyHttpSysteme", SPourConnexionsHttp, edProxyHttpSysteme, nullptr);
  edProxyHttpsSysteme = Creer<TKVEdit>(this);
  LigneEdition(this, "pnProxyHttpsSysteme", SPourConnexionsHttps, edProxyHttpsSysteme, nullptr);
  edTabExceptionsProxiesSysteme = Creer<TKVEdit>(this);
  LigneEdition(this, "pnTabExceptionsProxiesSysteme", SServeursAccesDirect, edTabExceptionsProxiesSysteme, nullptr);

  rbConfigOrvik = Radio(E, "rbConfigOrvik", SUtiliserConfigOrvik, [this] { rbConfigOrvikClick(); });
  edProxyHttpOrvik = Creer<TEditionConfigHttp>(this);
  btnProxyHttpOrvik = Creer<TKVButton>(this);
  LigneEdition(this, "pnProxyHttpOrvik", SPourConnexionsHttp, edProxyHttpOrvik, btnProxyHttpOrvik);
  edProxyHttpsOrvik = Creer<TEditionConfigHttp>(this);
  btnProxyHttpsOrvik = Creer<TKVButton>(this);
  LigneEdition(this, "pnProxyHttpsOrvik", SPourConnexionsHttps, edProxyHttpsOrvik, btnProxyHttpsOrvik);
  edTabExceptionsProxiesOrvik = Creer<TEditionConfigHttp>(this);
  btnTabExceptionsProxiesOrvik = Creer<TKVButton>(this);
  LigneEdition(this, "pnTabExceptionsProxiesOrvik", SServeursAccesDirect, edTabExceptionsProxiesOrvik,
               btnTabExceptionsProxiesOrvik);
  // The button and a double click in its edit share one handler, here and for the rows that
  // follow. The handler therefore has to check the selected choice itself, since disabling the
  // button does not stop the double click.
  btnProxyHttpOrvik->OnClick = [this](TComponent*) { btnProxyHttpOrvikClick(); };
  edProxyHttpOrvik->OnDblClick = [this](TComponent*) { btnProxyHttpOrvikClick(); };
  btnProxyHttpsOrvik->OnClick = [this](TComponent*) { btnProxyHttpsOrvikClick(); };
  edProxyHttpsOrvik->OnDblClick = [this](TComponent*) { btnProxyHttpsOrvikClick(); };
  btnTabExceptionsProxiesOrvik->OnClick = [this](TComponent*) { btnTabExceptionsProxiesOrvikClick(); };
  edTabExceptionsProxiesOrvik->OnDblClick = [this](TComponent*) { btnTabExceptionsProxiesOrvikClick(); };
  // Copying into the machine's settings needs the elevated configuration mode, not built yet: kept hidden.
  btnCopierConfigOrvikVersConfigSysteme = E.Ajouter<TKVButton>("btnCopierConfigOrvikVersConfigSysteme", 26);
  btnCopierConfigOrvikVersConfigSysteme->SetCaption(ChargerRessource(SCopierVersConfigSysteme));
  btnCopierConfigOrvikVersConfigSysteme->SetVisible(false);

  rbUrlConfigProxies = Radio(E, "rbUrlConfigProxies", SUtiliserUrlConfig, [this] { rbUrlConfigProxiesClick(); });
  edUrlConfigProxies = Creer<TEditionConfigHttp>(this);
  btnUrlConfigProxies = Creer<TKVButton>(this);
  {
    // Built by hand rather than by LigneEdition because this row has no caption: the edit starts
    // at 0 and takes the width up to 4 before the button.
    TKVSkinPanel* P = CreerPanneauFiche(this);
    TEmpileurControles(this, TMargins{28, 1, 8, 1}).Placer(P, "gpUrlConfigProxies", CHauteurLigneConfigHttp);
    edUrlConfigProxies->SetParent(P);
    edUrlConfigProxies->SetReadOnly(true);
    edUrlConfigProxies->SetBounds(0, 2, P->GetClientWidth() - 32, 22);
    edUrlConfigProxies->SetAnchors(TAnchors{akLeft, akTop, akRight});
    btnUrlConfigProxies->SetParent(P);
    btnUrlConfigProxies->SetCaption(u"...");
    btnUrlConfigProxies->SetAutoSize(false);
    btnUrlConfigProxies->SetBounds(P->GetClientWidth() - 28, 1, 28, 24);
    btnUrlConfigProxies->SetAnchors(TAnchors{akTop, akRight});
  }
  btnUrlConfigProxies->OnClick = [this](TComponent*) { btnUrlConfigProxiesClick(); };
  edUrlConfigProxies->OnDblClick = [this](TComponent*) { btnUrlConfigProxiesClick(); };
  rbWpad = Radio(E, "rbWpad", SUtiliserWpad, [this] { rbWpadClick(); });

  ptAuthentification = PanneauTitre(E, "ptAuthentification", SProxiesAvecAuthentifiants);
  {
    TKVSkinPanel* P = CreerPanneauFiche(this);
    E.Placer(P, "pnProxiesAvecInfoAuth", 4 * 20 + 6);
    lstProxiesAvecInfoAuth = Creer<TKVSkinListe>(P);
    lstProxiesAvecInfoAuth->SetName(u"lstProxiesAvecInfoAuth");
    lstProxiesAvecInfoAuth->SetParent(P);
    // The 100 kept free at the right hold the delete button, 92 wide, and a gap of 8.
    lstProxiesAvecInfoAuth->SetBounds(0, 0, P->GetClientWidth() - 100, 4 * 20 + 4);
    lstProxiesAvecInfoAuth->SetAnchors(TAnchors{akLeft, akTop, akRight});
    // Several proxies can be selected and deleted at once; a deletion asked for in the list
    // arrives through SurSuppression below.
    lstProxiesAvecInfoAuth->Grille()->Tailles().SetRQTOptions({AvecMultiSelec, AvecSuppression});
    lstProxiesAvecInfoAuth->ViderColonnes();
    {
      auto LColonne = std::make_unique<TInfoColProxyAvecAuth>(
          lstProxiesAvecInfoAuth->Grille(), ChargerRessource(SColonneProxy), lstProxiesAvecInfoAuth->GetClientWidth());
      // The pointer is taken before the move, which leaves LColonne empty. The list owns the
      // column from then on; ColProxyAvecAuth only refers to it and must not be used once the
      // column is gone.
      ColProxyAvecAuth = LColonne.get();
      lstProxiesAvecInfoAuth->AjouterColonne(std::move(LColonne));
    }
    lstProxiesAvecInfoAuth->SurSuppression = [this](TComponent*) { lstProxiesAvecInfoAuthSurSuppression(); };
    lstProxiesAvecInfoAuth->SetScrollBars(ssVertical);
    // A child of the list, so it shows on top of the empty grid; Actualiser shows it only when
    // there is no proxy to list.
    lbAucunAuthentifiant = CreerLibelleFiche(lstProxiesAvecInfoAuth, ChargerRessource(SAucunAuthentifiant));
    lbAucunAuthentifiant->SetName(u"lbAucunAuthentifiant");
    // The empty list's text stands under the title row.
    lbAucunAuthentifiant->SetBounds(8, lstProxiesAvecInfoAuth->Grille()->Tailles().GetDefaultRowHeight() + 8,
                                    lstProxiesAvecInfoAuth->GetWidth() - 40, 18);
    lbAucunAuthentifiant->Font().SetColor(CouleurTexteSecondaire());
    lbAucunAuthentifiant->PoliceModifiee();
    btnSupprimerInfoAuth = CreerBoutonFiche(P, "btnSupprimerInfoAuth", ChargerRessource(SBoutonSupprimerLignes));
    btnSupprimerInfoAuth->SetBounds(P->GetClientWidth() - 92, 0, 92, btnSupprimerInfoAuth->GetHeight());
    btnSupprimerInfoAuth->SetAnchors(TAnchors{akTop, akRight});
    // Same handler as the list's own deletion, so both ways act on the selected lines and refresh
    // alike.
    btnSupprimerInfoAuth->OnClick = [this](TComponent*) { lstProxiesAvecInfoAuthSurSuppression(); };
  }
  ptAnciennesVersionsTLS = PanneauTitre(E, "ptAnciennesVersionsTLS", SSecuriteRequetesHttps);
  cbAnciennesVersionsTLS = E.Ajouter<TKVCheckBox>("cbAnciennesVersionsTLS", 22);
  cbAnciennesVersionsTLS->SetCaption(ChargerRessource(SAnciennesVersionsTLS));
  cbAnciennesVersionsTLS->OnClick = [this](TComponent*) { cbAnciennesVersionsTLSClick(); };

  // The placeholders of the read-only edits; those of the machine's proxies take the inactive colour for good.
  for (TKVEdit* e : {edProxyHttpSysteme, edProxyHttpsSysteme, static_cast<TKVEdit*>(edProxyHttpOrvik),
                     static_cast<TKVEdit*>(edProxyHttpsOrvik)})
    e->SetTexteVide(ChargerRessource(SPasDeServeurProxy));
  edTabExceptionsProxiesSysteme->SetTexteVide(ChargerRessource(SAucunServeur));
  edTabExceptionsProxiesOrvik->SetTexteVide(ChargerRessource(SAucunServeur));
  edUrlConfigProxies->SetTexteVide(ChargerRessource(SAdresseADefinir));
  // Actualiser never recolours these three, whereas it recolours the own edits at each change of
  // choice.
  for (TKVEdit* e : {edProxyHttpSysteme, edProxyHttpsSysteme, edTabExceptionsProxiesSysteme}) ColorerEdit(e, false);

  Realign();
  // The added 44 make room for the button panel at the bottom, 40 high, which leaves 4 to spare.
  SetClientHeight(BasDesControles(this) + 44);
  // The configuration is checked for changes before the first fill, so that the form opens on
  // current values.
  FConfigHttp->VerifierChangementConfig(true);
  Actualiser();
  // Last on purpose: Actualiser touches nearly every control, so a change must not be announced to
  // a form half built. The result tells the destructor whether there is a subscription to undo.
  FAbonne = FConfigHttp->Abonner(this);
}

// The configuration can outlive the form and must not keep a pointer to it. The call goes through
// SansLever because an exception leaving a destructor would end the program.
TFicheConfigClientsHttp::~TFicheConfigClientsHttp() {
  if (FAbonne) SansLever("~TFicheConfigClientsHttp", [&] { FConfigHttp->Desabonner(this); });
}

// The cast to the interface is needed before the pointer becomes a void*: with several base
// classes, the interface's address may differ from that of the form, and a void* can no longer be
// adjusted.
HRESULT TFicheConfigClientsHttp::QueryInterface(const TGUID& AIID, void** AObjet) {
  if (AIID == IAbonneChangementConfigClientsHttp::IID) {
    *AObjet = static_cast<IAbonneChangementConfigClientsHttp*>(this);
    return S_OK;
  }
  return TKVSkinForm::QueryInterface(AIID, AObjet);
}

// Gives the same answer as QueryInterface for the subscriber interface, so that both ways of
// asking agree; the rest goes to the base class.
bool TFicheConfigClientsHttp::ChercherInterface(const TGUID& AIID, void** AObjet) {
  if (AIID == IAbonneChangementConfigClientsHttp::IID) return QueryInterface(AIID, AObjet) == S_OK;
  return TKVSkinForm::ChercherInterface(AIID, AObjet);
}

// An active edit takes the window's background, an inactive one the background of the form itself,
// so that it seems to sink into it.
void TFicheConfigClientsHttp::ColorerEdit(TKVEdit* AEdit, bool AActif) {
  // Read at each paint: the colours follow the theme.
  AEdit->SetCouleurDynamique(AActif ? &CouleurFondFenetre : &CouleurFondSkin);
}

// Reads the shown settings again and can be called at any time after construction. The checks are
// set without a click: a click would run the handlers, which write to the configuration and would
// turn a mere refresh into a change.
void TFicheConfigClientsHttp::Actualiser() {
  const TypeGenreConfigProxyClientsHttp g = FConfigHttp->GetGenreConfigProxy();
  rbConfigSysteme->SetCheckedSansClick(g == gcpConfigSysteme);
  rbConfigOrvik->SetCheckedSansClick(g == gcpConfigOrvik);
  rbUrlConfigProxies->SetCheckedSansClick(g == gcpUrlConfig);
  rbWpad->SetCheckedSansClick(g == gcpWpad);

  edProxyHttpSysteme->SetText(FConfigHttp->GetProxyHttpSysteme());
  edProxyHttpsSysteme->SetText(FConfigHttp->GetProxyHttpsSysteme());
  edTabExceptionsProxiesSysteme->SetText(JoindreListeConfigHttp(FConfigHttp->GetTabExceptionsProxiesSysteme()));

  // The own values stay visible when another choice is active; only their buttons and colours show
  // that they are not in use.
  const bool LOrvik = g == gcpConfigOrvik;
  edProxyHttpOrvik->SetText(FConfigHttp->GetProxyHttpOrvik());
  edProxyHttpsOrvik->SetText(FConfigHttp->GetProxyHttpsOrvik());
  edTabExceptionsProxiesOrvik->SetText(JoindreListeConfigHttp(FConfigHttp->GetTabExceptionsProxiesOrvik()));
  for (TKVButton* b : {btnProxyHttpOrvik, btnProxyHttpsOrvik, btnTabExceptionsProxiesOrvik}) b->SetEnabled(LOrvik);
  for (TKVEdit* e : {edProxyHttpOrvik, edProxyHttpsOrvik, edTabExceptionsProxiesOrvik}) ColorerEdit(e, LOrvik);

  const bool LUrl = g == gcpUrlConfig;
  edUrlConfigProxies->SetText(FConfigHttp->GetUrlConfigProxies());
  btnUrlConfigProxies->SetEnabled(LUrl);
  ColorerEdit(edUrlConfigProxies, LUrl);

  // When the system decides on the TLS versions, the box is disabled and shown unchecked whatever
  // the stored option says; the option itself is not changed. Otherwise the box shows the stored
  // value.
  const bool LTlsSysteme = FConfigHttp->GetUtiliserVersionsTLSDuSysteme();
  cbAnciennesVersionsTLS->SetEnabled(!LTlsSysteme);
  cbAnciennesVersionsTLS->SetCheckedSansClick(!LTlsSysteme && FConfigHttp->GetAnciennesVersionsTLS());

  const TStringDynArray LProxies = FConfigHttp->GetTabProxiesAvecInfoAuth();
  // The column gets its new texts before the grid gets its new line count, so that a paint in
  // between finds a text for each line. The selection is cleared because its numbers refer to the
  // old lines.
  ColProxyAvecAuth->SetTabProxiesAvecInfoAuth(LProxies);
  lstProxiesAvecInfoAuth->ViderSelection();
  lstProxiesAvecInfoAuth->SetNombreLignes(static_cast<int32_t>(LProxies.size()), 0, 0);
  btnSupprimerInfoAuth->SetEnabled(!LProxies.empty());
  lbAucunAuthentifiant->SetVisible(LProxies.empty());
  lstProxiesAvecInfoAuth->Invalidate();
}

TStringDynArray TFicheConfigClientsHttp::GetProxiesSelectionnes() const {
  return ColProxyAvecAuth->GetProxiesSelectionnes();
}

// --- The credential list's column

TInfoColProxyAvecAuth::TInfoColProxyAvecAuth(TOrvikListe* AGrille, const String& ANom, int32_t ALargeur)
    : TKVInfoColonneClientGraphique(AGrille, ANom, ChargerRessource(STitreProxiesAvecAuth),
                                    ChargerRessource(STitreProxiesAvecAuth), ALargeur, String(), true, nullptr) {}

// The grid may be absent, in which case nothing is drawn. The background is filled first and the
// bold title drawn over it.
void TInfoColProxyAvecAuth::DessinerCelluleTitre(int32_t, int32_t, TRect& ARect, TListRQTDrawState AEtat) {
  TOrvikListe* g = GetGrille();
  if (g == nullptr) return;
  g->Peintres().FillStdCell(ARect, AEtat);
  g->Peintres().DrawStdCell(ARect, TitreLong, AEtat, taLeftJustify, {TFontStyle::fsBold}, clNone, bsClear);
}

void TInfoColProxyAvecAuth::DessinerCellule(int32_t, int32_t ARow, TRect& ARect, TListRQTDrawState AEtat) {
  TOrvikListe* g = GetGrille();
  if (g == nullptr) return;
  g->Peintres().FillStdCell(ARect, AEtat);
  g->Peintres().DrawStdCell(ARect, GetProxyALaLigne(ARow), AEtat, taLeftJustify, {}, clNone, bsClear);
}

// ARow counts the grid's fixed rows, the array does not. With one fixed row, row 1 is proxy 0, and
// row 0, the title, gives -1 and so an empty text. Rows past the end give an empty text too.
String TInfoColProxyAvecAuth::GetProxyALaLigne(int32_t ARow) const {
  TOrvikListe* g = GetGrille();
  const int32_t i = ARow - (g != nullptr ? g->Tailles().GetFixedRows() : 0);
  return i >= 0 && size_t(i) < FTabProxiesAvecInfoAuth.size() ? FTabProxiesAvecInfoAuth[size_t(i)] : String();
}

TStringDynArray TInfoColProxyAvecAuth::GetProxiesSelectionnes() const {
  TStringDynArray r;
  TOrvikListe* g = GetGrille();
  if (g == nullptr) return r;
  // The grid's selected lines count from 1 after the fixed rows.
  const TypeEnsemble<uint32_t>& s = g->LignesSelectionnees();
  for (int32_t k = 0; k < s.Count(); ++k) {
    const String p = GetProxyALaLigne(static_cast<int32_t>(s.GetValue(k)) - 1 + g->Tailles().GetFixedRows());
    if (!p.empty()) r.push_back(p);
  }
  return r;
}

// The four choices only write to the configuration; none of them refreshes the form or touches the
// other controls.
void TFicheConfigClientsHttp::rbConfigSystemeClick() { FConfigHttp->SetGenreConfigProxy(gcpConfigSysteme); }
void TFicheConfigClientsHttp::rbConfigOrvikClick() { FConfigHttp->SetGenreConfigProxy(gcpConfigOrvik); }
void TFicheConfigClientsHttp::rbUrlConfigProxiesClick() { FConfigHttp->SetGenreConfigProxy(gcpUrlConfig); }
void TFicheConfigClientsHttp::rbWpadClick() { FConfigHttp->SetGenreConfigProxy(gcpWpad); }

void TFicheConfigClientsHttp::ChoisirProxy(bool AHttps) {
  ChoisirProxyConfigHttp(FConfigHttp.Get(), FAttente.Get(), AHttps);
}

// The check matters for the double click, which still arrives when another choice is active and
// the button is disabled. The three handlers below do the same with their own choice.
void TFicheConfigClientsHttp::btnProxyHttpOrvikClick() {
  if (rbConfigOrvik->GetChecked()) ChoisirProxy(false);
}
void TFicheConfigClientsHttp::btnProxyHttpsOrvikClick() {
  if (rbConfigOrvik->GetChecked()) ChoisirProxy(true);
}
void TFicheConfigClientsHttp::btnTabExceptionsProxiesOrvikClick() {
  if (rbConfigOrvik->GetChecked()) ChoisirExceptionsConfigHttp(FConfigHttp.Get());
}
void TFicheConfigClientsHttp::btnUrlConfigProxiesClick() {
  if (rbUrlConfigProxies->GetChecked()) ChoisirUrlConfigHttp(FConfigHttp.Get(), FAttente.Get());
}

// Serves both the delete button and the list. The button is enabled as soon as the list has lines,
// even with none selected, so an empty selection has to be handled here.
void TFicheConfigClientsHttp::lstProxiesAvecInfoAuthSurSuppression() {
  const TStringDynArray LProxies = GetProxiesSelectionnes();
  if (LProxies.empty()) return;
  FConfigHttp->SupprimerInfoAuthDeProxies(LProxies);
  // The credentials live in the keeper: the sessions' copy does not move, so the list is read again here.
  Actualiser();
}

void TFicheConfigClientsHttp::cbAnciennesVersionsTLSClick() {
  FConfigHttp->SetAnciennesVersionsTLS(cbAnciennesVersionsTLS->GetChecked());
}

// Tests the configuration, shows the results, then searches for a better one if the user asks for
// it. Holding Shift and Ctrl skips the test and its results and goes straight to the search.
void TFicheConfigClientsHttp::btnTesterClick() {
  if (!ShiftEtCtrlTenus()) {
    TypeTabResultatsTestsConfigClientsHttp LResultats;
    // The lambda fills a local variable by reference, and the next statement reads it: the waiting
    // window must not return before the work is done.
    AvecFenetreAttente(ChargerRessource(STitreAttenteTestHttp),
                       [&] { LResultats = FConfigHttp->TesterConfig(FAttente.Get()); });
    // A failure decides whether the search button is offered: the options are 1 | 2 = 3 with a
    // failure, and 1, the proxy column alone, without.
    const bool LEchec = ResultatsAvecEchecs(LResultats);
    const bool LChercher =
        TContenuSelecResultat::AfficherResultats(FConfigHttp.Get(), ChargerRessource(STitreResultats), LResultats,
                                                 CResultatsAvecProxy | (LEchec ? CResultatsAvecRecherche : 0));
    // The search goes on only after a failed test and a press on the search button; simply closing
    // the results ends here.
    if (!LEchec || !LChercher) return;
  }
  TypeTabPropositionsModifConfigClientsHttp LPropositions;
  AvecFenetreAttente(ChargerRessource(STitreAttenteTestHttp),
                     [&] { LPropositions = FConfigHttp->RechercherAutresConfigs(FAttente.Get()); });
  // The user asked for this search, so finding nothing is reported, unlike in ChercherAuDemarrage.
  if (LPropositions.empty())
    AfficherErreur(ChargerRessource(SAucuneMeilleureConfig));
  else
    TContenuSelecProposition::AfficherPropositions(FConfigHttp.Get(), LPropositions);
}

void TFicheConfigClientsHttp::btnFermerClick() { SetModalResult(mrOk); }

// The search waits for the event loop instead of running here, where it would hold up the display
// of the form.
void TFicheConfigClientsHttp::DoShow() {
  TKVSkinForm::DoShow();
  if (!FChercherAuDemarrage) return;
  // Cleared before the search is scheduled, so that hiding and showing the form again does not
  // start a second one.
  FChercherAuDemarrage = false;
  // Once the form is drawn; nothing when it was closed meanwhile.
  QPointer<TFicheConfigClientsHttp> LMoi(this);
  QTimer::singleShot(0, this, [LMoi] {
    if (LMoi) LMoi->ChercherAuDemarrage();
  });
}

void TFicheConfigClientsHttp::ChercherAuDemarrage() {
  // Lets pending events through first, painting among them. One of these may also close the form,
  // which is why its state is tested after this call and not before.
  QCoreApplication::processEvents();
  if (GetModalResult() != mrNone || !GetVisible()) return;
  TypeTabPropositionsModifConfigClientsHttp LPropositions;
  AvecFenetreAttente(ChargerRessource(STitreAttenteTestHttp),
                     [&] { LPropositions = FConfigHttp->RechercherAutresConfigs(FAttente.Get()); });
  // With no proposal the search ends silently: the user did not start it, so an error message
  // would come out of nowhere.
  if (!LPropositions.empty()) TContenuSelecProposition::AfficherPropositions(FConfigHttp.Get(), LPropositions);
}
