/*
 * Shows the waiting dialog of a browser authorisation and lets a token fetcher drive it. Presenter
 * creates the dialog with the code and the address and shows it without blocking; Poursuivre then
 * answers from Abandonnee, which reads the form's modal result and visibility. The constructor
 * lays the rows out at starting heights, and AjusterHauteur fits them there, at DoShow and when
 * the browser cannot be opened. The gauge's timer runs from DoShow to DoHide.
 */
#include "FicheLancementAuthNavigateur.h"

#include <QClipboard>
#include <QGuiApplication>

#include "CodeQR.h"
#include "OutilsFichesMessagerie.h"
#include "base/Exceptions.h"
#include "controls/ControlesStandard.h"
#include "controls/Edition.h"
#include "controls/FlatBoutonImage.h"
#include "controls/Label.h"
#include "controls/OuvreurLiens.h"
#include "controls/SkinPanel.h"
#include "controls/VisionneuseHtml.h"
#include "drawing/CouleursControles.h"
#include "drawing/UtilitairesControles.h"

namespace {
constexpr int32_t CLargeurFicheAuth = 460;
constexpr int32_t CCoteCodeQR = 164;

// Makes a bare panel with neither name nor parent: the caller gives both, through
// TEmpileurControles::Placer or with SetName and SetParent.
TKVSkinPanel* PanneauAuth(TComponent* AOwner) {
  auto* P = Creer<TKVSkinPanel>(AOwner);
  P->SetBevelOuter(bvNone);
  P->SetBevelInner(bvNone);
  P->SetShowCaption(false);
  return P;
}

void TitreAuth(TKVLabel* L, StringView ACaption) {
  L->SetCaption(ACaption);
  L->Font().SetStyle(TFontStyles{fsBold});
  L->PoliceModifiee();
}
}  // namespace

// Copies the three texts, then builds the rows from top to bottom. The heights set on the form,
// the viewer and PanelDemandes are starting values, replaced once the children exist to be
// measured.
TFicheLancementAuthNavigateur::TFicheLancementAuthNavigateur(TComponent* AOwner, StringView ACode, StringView AAdresse,
                                                             StringView AHtmlExplications)
    : TKVSkinForm(AOwner, ChargerRessource(STitreDemandeAutorisation), 1),
      FCode(ACode),
      FAdresse(AAdresse),
      FHtmlExplications(AHtmlExplications) {
  SetName(u"FicheLancementAuthNavigateur");
  SetPosition(poOwnerFormCenter);
  SetCouleurDynamique(CouleurFondSkin);
  SetClientWidth(CLargeurFicheAuth);
  SetClientHeight(600);
  TEmpileurControles LFiche(this);
  HtlmViewerExplications = LFiche.Ajouter<TKVHTMLViewer>("HtlmViewerExplications", 40);
  HtlmViewerExplications->SetHTMLString(FHtmlExplications);

  PanelDemandes = LFiche.Ajouter<TKVSkinPanel>("PanelDemandes", 10);
  PanelDemandes->SetBevelOuter(bvNone);
  PanelDemandes->SetShowCaption(false);
  PanelDemandes->SetCouleurDynamique(CouleurFondSkin);
  TEmpileurControles LDemandes(PanelDemandes, TMargins{0, 3, 0, 3});
  LabelDepuisCePoste = LDemandes.Ajouter<TKVLabel>("LabelDepuisCePoste", 18);
  TitreAuth(LabelDepuisCePoste, ChargerRessource(SAuthDepuisCePoste));
  auto* LPanelBouton = PanneauAuth(PanelDemandes);
  LDemandes.Placer(LPanelBouton, "PanelBoutonNavigateur", 30);
  LPanelBouton->SetCouleurDynamique(CouleurFondSkin);
  btnNavigateur = Creer<TKVButton>(LPanelBouton);
  btnNavigateur->SetName(u"btnNavigateur");
  btnNavigateur->SetParent(LPanelBouton);
  btnNavigateur->SetCaption(ChargerRessource(SFaireDemandeNavigateur));
  btnNavigateur->SetLeft(16);
  btnNavigateur->OnClick = [this](TComponent*) { OuvrirNavigateur(); };
  LabelErreur = LDemandes.Ajouter<TKVLabel>("LabelErreur", 18);
  LabelErreur->SetCaption(ChargerRessource(SLancementNavigateurImpossible));
  LabelErreur->Font().SetColor(CCouleurErreurMessagerie);
  LabelErreur->PoliceModifiee();
  LabelErreur->SetVisible(false);
  LabelDepuisAutrePeripherique = LDemandes.Ajouter<TKVLabel>("LabelDepuisAutrePeripherique", 18);
  TitreAuth(LabelDepuisAutrePeripherique, ChargerRessource(SAuthDepuisAutreAppareil));
  LabelQRCode = LDemandes.Ajouter<TKVLabel>("LabelQRCode", 18);
  LabelQRCode->SetCaption(ChargerRessource(SEnFlashantLeCode));
  PanelFlashCode = PanneauAuth(PanelDemandes);
  LDemandes.Placer(PanelFlashCode, "PanelFlashCode", CCoteCodeQR);
  PanelFlashCode->SetCouleurDynamique(CouleurFondSkin);
  imgFlashCode = Creer<TImageCodeQR>(PanelFlashCode);
  imgFlashCode->SetName(u"imgFlashCode");
  imgFlashCode->SetParent(PanelFlashCode);
  // Centres the square code in its panel: a panel 440 wide gives a left of (440 - 164) / 2 = 138.
  imgFlashCode->SetBounds((PanelFlashCode->GetWidth() - CCoteCodeQR) / 2, 0, CCoteCodeQR, CCoteCodeQR);
  imgFlashCode->SetAnchors(TAnchors{akTop});
  imgFlashCode->SetImage(ImageCodeQR(FAdresse));
  LabelAdresse = LDemandes.Ajouter<TKVLabel>("LabelAdresse", 18);
  LabelAdresse->SetCaption(ChargerRessource(SEnRecopiantAdresse));
  PanelUrl = PanneauAuth(PanelDemandes);
  LDemandes.Placer(PanelUrl, "PanelUrl", 26);
  PanelUrl->SetCouleurDynamique(CouleurFondSkin);
  btnCopierUrl = Creer<TKVFlatBoutonImage>(PanelUrl);
  btnCopierUrl->SetName(u"btnCopierUrl");
  btnCopierUrl->SetParent(PanelUrl);
  btnCopierUrl->SetAutosize(false);
  btnCopierUrl->SetWidth(26);
  btnCopierUrl->SetAlign(alRight);
  btnCopierUrl->SetCaractereGlyphe(CGlypheCopierUrl, clNone);
  btnCopierUrl->SetHint(ChargerRessource(SCopierPressePapier));
  btnCopierUrl->SetShowHint(true);
  btnCopierUrl->OnClick = [this](TComponent*) { CopierAdresse(); };
  auto* LPanelEdit = PanneauAuth(PanelUrl);
  LPanelEdit->SetName(u"PanelEditUrl");
  LPanelEdit->SetParent(PanelUrl);
  LPanelEdit->SetAlign(alClient);
  LPanelEdit->SetCouleurDynamique(CouleurFondSkin);
  edUrl = Creer<TKVEdit>(LPanelEdit);
  edUrl->SetName(u"edUrl");
  edUrl->SetParent(LPanelEdit);
  edUrl->SetAlign(alTop);
  edUrl->SetText(FAdresse);
  edUrl->SetReadOnly(true);
  // The device grant's code is typed on the verification page when the address does not carry it.
  LabelCode = LDemandes.Ajouter<TKVLabel>("LabelCode", 18);
  LabelCode->SetCaption(Format(ChargerRessource(SCodeASaisir), {FCode}));
  LabelCode->Font().SetStyle(TFontStyles{fsBold});
  LabelCode->PoliceModifiee();
  // Shown when there is a code and the address does not contain it: code AB12 is hidden with an
  // address ending in AB12, and shown with an empty address.
  LabelCode->SetVisible(!FCode.empty() && FAdresse.find(FCode) == String::npos);
  // Without an address there is nothing to open nor to flash.
  if (FAdresse.empty()) {
    // LabelDepuisAutrePeripherique and LabelCode are not in this list, so a code without an
    // address still appears under its title.
    for (TControl* C : std::initializer_list<TControl*>{LabelDepuisCePoste, LPanelBouton, LabelQRCode, PanelFlashCode,
                                                        LabelAdresse, PanelUrl})
      C->SetVisible(false);
  }
  PanelDemandes->SetHeight(BasDesControles(PanelDemandes));

  PanelAnnuler = LFiche.Ajouter<TKVSkinPanel>("PanelAnnuler", 62);
  PanelAnnuler->SetBevelOuter(bvNone);
  PanelAnnuler->SetShowCaption(false);
  PanelAnnuler->SetCouleurDynamique(CouleurFondSkin);
  TEmpileurControles LAnnuler(PanelAnnuler, TMargins{0, 2, 0, 2});
  LabelPatience = LAnnuler.Ajouter<TKVLabel>("LabelPatience", 18);
  LabelPatience->SetCaption(ChargerRessource(SEnAttenteAuthentification));
  LabelPatience->SetAlignment(taCenter);
  KVGauge = LAnnuler.Ajouter<TKVProgressBar>("KVGauge", 8);
  KVGauge->SetShowPerCent(false);
  auto* LPanelBoutonAnnuler = PanneauAuth(PanelAnnuler);
  LAnnuler.Placer(LPanelBoutonAnnuler, "PanelBoutonAnnuler", 28);
  LPanelBoutonAnnuler->SetCouleurDynamique(CouleurFondSkin);
  btnAnnuler = Creer<TKVButton>(LPanelBoutonAnnuler);
  btnAnnuler->SetName(u"btnAnnuler");
  btnAnnuler->SetParent(LPanelBoutonAnnuler);
  btnAnnuler->SetCaption(ChargerRessource(SAnnulerMaDemande));
  btnAnnuler->SetLeft((LPanelBoutonAnnuler->GetWidth() - btnAnnuler->GetWidth()) / 2);
  // The dialog is opened with Show, so no modal loop ends on the modal result: the handler hides
  // the form itself. The object stays alive for Abandonnee to be read.
  btnAnnuler->OnClick = [this](TComponent*) {
    SetModalResult(mrCancel);
    Hide();
  };
  // The indeterminate gauge: a bar that runs while the dialog is open.
  FJauge.setInterval(80);
  // Steps of 4 modulo 104 give 0, 4, up to 100, then (100 + 4) % 104 = 0: 26 positions at 80 ms,
  // about 2 seconds a pass. The value measures no progress.
  QObject::connect(&FJauge, &QTimer::timeout, [this] { KVGauge->SetPosition((KVGauge->GetPosition() + 4) % 104); });
  AjusterHauteur();
}

// Tests visibility as well as mrCancel, for a window closed without the cancel button.
// PremierAffichageFait keeps a dialog not yet shown from counting as given up.
bool TFicheLancementAuthNavigateur::Abandonnee() const {
  return GetModalResult() == mrCancel || (PremierAffichageFait() && !GetVisible());
}

// Works from the inside out: the viewer's height for its current width, then the panel's, then the
// form's, since each depends on the one before.
void TFicheLancementAuthNavigateur::AjusterHauteur() {
  const int32_t LLargeur = HtlmViewerExplications->GetWidth();
  // Without a width the document cannot be laid out, and an empty text needs no height: the viewer
  // is then hidden below.
  if (LLargeur > 0 && !FHtmlExplications.empty())
    HtlmViewerExplications->SetHeight(HtlmViewerExplications->CalculerTailleDocument(LLargeur).Height() + 4);
  HtlmViewerExplications->SetVisible(!FHtmlExplications.empty());
  PanelDemandes->SetHeight(BasDesControles(PanelDemandes));
  SetClientHeight(BasDesControles(this));
}

void TFicheLancementAuthNavigateur::OuvrirNavigateur() {
  if (OuvrirLien(FAdresse)) return;
  LabelErreur->SetVisible(true);
  AjusterHauteur();
}

void TFicheLancementAuthNavigateur::CopierAdresse() {
  QGuiApplication::clipboard()->setText(QString::fromStdU16String(FAdresse));
}

// The heights are fitted again after the base has run, because the document's height depends on
// the width the viewer has by then.
void TFicheLancementAuthNavigateur::DoShow() {
  TKVSkinForm::DoShow();
  AjusterHauteur();
  FJauge.start();
}

void TFicheLancementAuthNavigateur::DoHide() {
  FJauge.stop();
  TKVSkinForm::DoHide();
}

TInteractionAuthNavigateur::TInteractionAuthNavigateur(TComponent* AOwner, String AHtmlExplications)
    : TImplemente(true), FOwner(AOwner), FHtmlExplications(std::move(AHtmlExplications)) {}

// An exception leaving a destructor would end the program, so the deletion runs inside SansLever.
// If Presenter was never called, the pointer is null and delete does nothing.
TInteractionAuthNavigateur::~TInteractionAuthNavigateur() {
  SansLever("~TInteractionAuthNavigateur", [&] { delete FFiche; });
}

// A second call replaces the dialog: the former one is deleted first, and a pointer to it obtained
// from Fiche is no longer valid.
void TInteractionAuthNavigateur::Presenter(const String& ACode, const String& AAdresse) {
  delete FFiche;
  FFiche = Creer<TFicheLancementAuthNavigateur>(FOwner, ACode, AAdresse, FHtmlExplications);
  // Modal for the user while the fetcher polls in its wait.
  FFiche->setWindowModality(Qt::ApplicationModal);
  // Qt needs the modality set before the window is visible, hence the order. Show returns at once,
  // which lets the caller go on to its polls.
  FFiche->Show();
  if (SurPresentation) SurPresentation(FFiche);
}

// False before Presenter has made a dialog, and again once the user gives up.
bool TInteractionAuthNavigateur::Poursuivre() { return FFiche != nullptr && !FFiche->Abandonnee(); }
