/*
 * Shows a wait window with a progress bar or an endless gauge, and runs a factory that drives such
 * windows by object number. In deferred mode the factory first keeps a record of the settings and
 * creates the window at the first Afficher, replaying them into it. Value changes flow through
 * MiseAJourProgression to the bar and the main form's taskbar state, and some of them also run
 * pending events so that the user can interrupt. The button and Escape only set a flag, which the
 * working code polls through LireInterruption. Other windows are disabled while the wait lasts and
 * enabled again when the window hides.
 */
#include "controls/MerePatience.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

#include "base/SortieDePortee.h"
#include "controls/ControlesStandard.h"
#include "controls/GaugeInfinie.h"
#include "controls/Label.h"
#include "controls/RoutinesFiches.h"
#include "controls/SkinPanel.h"
#include "drawing/CouleursControles.h"
#include "drawing/Graphiques.h"
#include "drawing/PontQt.h"
#include "drawing/UtilitairesControles.h"

// The logo of the wait windows: an hourglass drawn as vectors, sharp at any pixel ratio.
class TKVLogoPatience : public TGraphicControl {
 public:
  using TGraphicControl::TGraphicControl;

 protected:
  // The coordinates are fractions of s, the shorter side, inside a centred square: a 100 × 80
  // control gives s = 80, x = 10 and y = 0.
  void Paint() override {
    QPainter* P = Canvas().Peintre();
    if (P == nullptr) return;
    P->setRenderHint(QPainter::Antialiasing, true);
    const double w = GetWidth(), h = GetHeight(), s = std::min(w, h);
    const double x = (w - s) / 2, y = (h - s) / 2;
    const QColor LBleu = CouleurVersQColor(CouleurBleue(!EstModeSombre()));
    const QColor LSable = CouleurVersQColor(CouleurOrange(!EstModeSombre()));
    P->setPen(Qt::NoPen);
    P->setBrush(LBleu);
    P->drawEllipse(QRectF(x + s * 0.04, y + s * 0.04, s * 0.92, s * 0.92));
    // The glass.
    QPainterPath LVerre;
    // Traced clockwise from the top left corner: a top edge 0.36 wide narrows to a neck 0.08 wide
    // (0.46 to 0.54) at half height, then widens again to the base.
    LVerre.moveTo(x + s * 0.32, y + s * 0.24);
    LVerre.lineTo(x + s * 0.68, y + s * 0.24);
    LVerre.cubicTo(x + s * 0.68, y + s * 0.40, x + s * 0.54, y + s * 0.46, x + s * 0.54, y + s * 0.50);
    LVerre.cubicTo(x + s * 0.54, y + s * 0.54, x + s * 0.68, y + s * 0.60, x + s * 0.68, y + s * 0.76);
    LVerre.lineTo(x + s * 0.32, y + s * 0.76);
    LVerre.cubicTo(x + s * 0.32, y + s * 0.60, x + s * 0.46, y + s * 0.54, x + s * 0.46, y + s * 0.50);
    LVerre.cubicTo(x + s * 0.46, y + s * 0.46, x + s * 0.32, y + s * 0.40, x + s * 0.32, y + s * 0.24);
    P->setBrush(Qt::white);
    P->drawPath(LVerre);
    // The sand, fallen for the most part.
    P->setBrush(LSable);
    // This upper triangle is 0.20 wide and the lower one 0.28, both 0.12 high, so the larger share
    // of sand lies at the bottom.
    QPainterPath LHaut;
    LHaut.moveTo(x + s * 0.40, y + s * 0.36);
    LHaut.lineTo(x + s * 0.60, y + s * 0.36);
    LHaut.lineTo(x + s * 0.50, y + s * 0.48);
    LHaut.closeSubpath();
    P->drawPath(LHaut);
    QPainterPath LBas;
    LBas.moveTo(x + s * 0.36, y + s * 0.72);
    LBas.lineTo(x + s * 0.64, y + s * 0.72);
    LBas.lineTo(x + s * 0.50, y + s * 0.60);
    LBas.closeSubpath();
    P->drawPath(LBas);
    // The frame's two plates.
    P->setBrush(Qt::white);
    // Drawn last to cover the glass's ends: this plate spans 0.19 to 0.25, over the glass's top
    // edge at 0.24, and the lower one 0.75 to 0.81, over its base at 0.76.
    P->drawRoundedRect(QRectF(x + s * 0.27, y + s * 0.19, s * 0.46, s * 0.06), s * 0.02, s * 0.02);
    P->drawRoundedRect(QRectF(x + s * 0.27, y + s * 0.75, s * 0.46, s * 0.06), s * 0.02, s * 0.02);
  }
};

namespace {
// The colour of the frame around the window.
constexpr TColor CCadrePatience = 0x776E6B;
// The bar's colour ($0033FF33: a bright green).
constexpr TColor CCouleurBarrePatience = 0x0033FF33;

// The caption without its accelerator mark (our buttons show "&" as it is).
String SansMarqueAcces(StringView ATexte) {
  // A mark is dropped and the character after it kept as it is, so "&Stop" gives "Stop" and "A &&
  // B" gives "A & B". A lone "&" at the very end stays.
  String r;
  for (size_t i = 0; i < ATexte.size(); ++i) {
    if (ATexte[i] == u'&' && i + 1 < ATexte.size()) ++i;
    r.push_back(ATexte[i]);
  }
  return r;
}

// Runs the pending events, user input included, on the calling thread. Handlers may therefore call
// back into the window or free it, so a caller must not touch members afterwards without checking
// that the window still exists.
void TraiterEvenementsPatience() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

TKVLabel* CreerLabelPatience(TWinControl* AParent, TAlign AAlign) {
  auto* L = Creer<TKVLabel>(AParent);
  L->SetParent(AParent);
  L->SetAlign(AAlign);
  // The text wraps and the height follows, which is why MiseEnPage fits the labels to the
  // available width before it adds up heights.
  L->SetWordWrap(true);
  L->SetAutoSize(true);
  // Titles and texts may come from a server: no accelerator, no markup.
  L->SetShowAccelChar(false);
  L->SetTransparent(true);
  return L;
}
}  // namespace

TKVMerePatience::TKVMerePatience(TComponent* AOwner, TRef<IDesactivateurFenetres> ADesactivateur,
                                 IFabriqueMerePatience* AFabrique, int32_t AObjet, StringView ACaption,
                                 TKVPatienceOptions AOptions)
    : TKVSkinForm(AOwner, 1),
      FDesactivateur(std::move(ADesactivateur)),
      FFabrique(AFabrique),
      FObjet(AObjet),
      FCaption(ACaption.empty() ? ChargerRessource(KVPatience_RS_TraitementEnCours) : String(ACaption)),
      FOptions(AOptions) {
  // A deactivator passed in comes from Instancier, which has already disabled the windows, so the
  // first showing must not do it again. One made here has disabled nothing yet, and DoShow has to.
  if (!FDesactivateur) {
    FDesactivateur = CreerDesactivateurFenetres();
    FDesactiverSurAffichage = true;
  }
  SetCaption(u"BoiteDeDialogue");
  SetSansBordure(true);
  SetBorderWidth(1);
  SetKeyPreview(true);
  SetMaximiser(false);
  TKVCustomForm::SetPosition(poMainFormCenter);
  SetDefaultMonitor(dmMainForm);
  SetCouleurDynamique(CouleurFondSkin);
  SetPadding(TMargins{12, 12, 12, 12});
  // The 2 added to both sizes makes room for the border of 1 on either side.
  SetBounds(0, 0, 456 + 2, 104 + 2);

  FImage = Creer<TKVLogoPatience>(this);
  FImage->SetParent(this);
  FImage->SetBounds(0, 0, 80, 80);
  FImage->SetAlign(alLeft);

  FPanelCtrls = Creer<TKVSkinPanel>(this);
  FPanelCtrls->SetParent(this);
  FPanelCtrls->SetBevelOuter(bvNone);
  FPanelCtrls->SetBevelInner(bvNone);
  FPanelCtrls->SetBorderStyle(TBorderStyle::bsNone);
  FPanelCtrls->SetAlign(alClient);
  FPanelCtrls->SetAlignWithMargins(true);
  FPanelCtrls->SetMargins(TMargins{4, 0, 0, 0});
  FPanelCtrls->SetCouleurDynamique(CouleurFondSkin);

  FLabelTitre = CreerLabelPatience(FPanelCtrls, alTop);
  FLabelTitre->SetAlignWithMargins(true);
  FLabelTitre->SetMargins(TMargins{0, 0, 0, 6});
  FLabelTitre->Font().SetSize(9);
  FLabelTitre->PoliceModifiee();
  FLabelTexteSecondaire = CreerLabelPatience(FPanelCtrls, alTop);

  FProgressBar = Creer<TKVProgressBar>(FPanelCtrls);
  FProgressBar->SetParent(FPanelCtrls);
  FProgressBar->SetAlign(alTop);
  FProgressBar->SetHeight(20);
  // Changes a copy of the bar's palette, so the other colours stay as they were.
  QPalette LPalette = FProgressBar->palette();
  LPalette.setColor(QPalette::Highlight, CouleurVersQColor(CCouleurBarrePatience));
  FProgressBar->setPalette(LPalette);

  // Both indicators are created whatever the options; MiseEnPage shows one and hides the other, so
  // SetOptions can switch between them later.
  FJaugeInfinie = Creer<TKVGaugeInfinie>(FPanelCtrls);
  FJaugeInfinie->SetParent(FPanelCtrls);
  FJaugeInfinie->SetAlign(alTop);
  FJaugeInfinie->SetHeight(20);

  FLabelPatientez = CreerLabelPatience(FPanelCtrls, alTop);
  FLabelPatientez->SetAlignWithMargins(true);
  FLabelPatientez->SetMargins(TMargins{0, 6, 0, 0});

  FBoutonInterrompre = Creer<TKVButton>(FPanelCtrls);
  FBoutonInterrompre->SetParent(FPanelCtrls);
  FBoutonInterrompre->SetAutoSize(false);
  FBoutonInterrompre->SetBounds(0, 0, 85, 22);
  FBoutonInterrompre->SetAlign(alBottom);
  FBoutonInterrompre->SetAlignWithMargins(true);
  FBoutonInterrompre->SetMargins(TMargins{100, 0, 100, 0});
}

void TKVMerePatience::AfterConstruction() {
  TKVSkinForm::AfterConstruction();
  // 100 × 100 at 96 DPI, in the units the window is laid out in.
  SetMinWidth(EchelleDPICanevas(100));
  SetMinHeight(EchelleDPICanevas(100));
  // The starting state, range 0 to 100 at value 0, is set here, so bounds and values have to be
  // given after this method has run.
  FInterrompu = false;
  FValeurMin = 0;
  FValeurMax = 100;
  FValeur = 0;
  FLabelTitre->SetCaption(FCaption);
  FLabelTexteSecondaire->SetCaption(String());
  FLabelPatientez->SetCaption(ChargerRessource(KVPatience_RS_VeuillezPatienter));
  FJaugeInfinie->SetStartAuto(false);
  FJaugeInfinie->SetCouleurFond(EstModeSombre() ? CouleurFondClair() : clWhite);
  FJaugeInfinie->SetNbImage(3);
  FJaugeInfinie->SetChangeCouleurPicture(true);
  FJaugeInfinie->SetCouleur(255);
  FBoutonInterrompre->SetCaption(SansMarqueAcces(ChargerRessource(KVPatience_RS_Interrompre)));
  // The click interrupts nothing by itself: it raises a flag that stays up until Afficher or
  // NettoyerInterruption, and the work goes on until its code reads it.
  FBoutonInterrompre->OnClick = [this](TComponent*) { FInterrompu = true; };
  // The window has no title bar to drag it by. A press on one of these controls goes to that
  // control and not to the form, so they start the move themselves, as MouseDown does for the
  // form's bare area.
  for (TControl* c :
       std::initializer_list<TControl*>{FImage, FPanelCtrls, FLabelTitre, FLabelTexteSecondaire, FLabelPatientez})
    c->OnMouseDown = [this](TComponent*, TMouseButton b, TShiftState, int32_t, int32_t) { DeplacerParSouris(this, b); };
  MiseEnPage();
}

TKVMerePatience::~TKVMerePatience() {
  SansLever("~TKVMerePatience barre", [&] {
    if (ITaskbarNotifications* t = Taskbar()) t->EffacerEtat();
  });
  // The gauge goes before the other children, and its pointer is cleared because MiseEnPage tests
  // it: a layout asked for later in the destruction then returns at once.
  SansLever("~TKVMerePatience jauge", [&] {
    delete FJaugeInfinie;
    FJaugeInfinie = nullptr;
  });
  SansLever("~TKVMerePatience fabrique", [&] {
    // Takes the window's number out of the factory's map, so that the factory no longer finds it;
    // a window without a factory skips this.
    if (FFabrique != nullptr) FFabrique->RetirerMerePatience(FObjet);
  });
  SansLever("~TKVMerePatience desactivateur", [&] { FDesactivateur = nullptr; });
}

HRESULT TKVMerePatience::QueryInterface(const TGUID& AIID, void** AObjet) {
  // The static_cast gives the address of that base within the object, which can differ from this.
  // Storing this straight into the void pointer would hand the caller a wrong address.
  if (AIID == IProgressable::IID) {
    *AObjet = static_cast<IProgressable*>(this);
    return S_OK;
  }
  if (AIID == IRequeteFenetreDesactivable::IID) {
    *AObjet = static_cast<IRequeteFenetreDesactivable*>(this);
    return S_OK;
  }
  return TKVSkinForm::QueryInterface(AIID, AObjet);
}

// The taskbar state belongs to the main form, not to this window. The result is null when there is
// no main form or it does not offer the interface, so callers test it at each use.
ITaskbarNotifications* TKVMerePatience::Taskbar() const {
  TKVCustomForm* LPrincipale = FichePrincipale();
  void* LInterface = nullptr;
  if (LPrincipale == nullptr || LPrincipale->QueryInterface(ITaskbarNotifications::IID, &LInterface) != S_OK)
    return nullptr;
  return static_cast<ITaskbarNotifications*>(LInterface);
}

// --- Layout -------------------------------------------------------------------

void TKVMerePatience::MiseEnPage() {
  if (GetComponentState().Contains(csDestroying) || FJaugeInfinie == nullptr || FMiseEnPage) return;
  // Changing the client height below can bring Resize back here. The flag stops that recursion,
  // and LFin lowers it again however the method is left.
  FMiseEnPage = true;
  const auto LFin = SurSortie([this] { FMiseEnPage = false; });
  const bool LInfinie = FOptions.Contient(KVPOInfinie);
  FJaugeInfinie->SetStartAuto(LInfinie);
  FJaugeInfinie->SetVisible(LInfinie);
  // The gauge starts only in a visible window. Afficher therefore calls this method after Show,
  // which gets a gauge laid out earlier moving.
  if (LInfinie && isVisible())
    FJaugeInfinie->Demarrer();
  else if (!LInfinie)
    FJaugeInfinie->Arreter();
  FProgressBar->SetVisible(!LInfinie);
  FLabelTexteSecondaire->SetVisible(FOptions.Contient(KVPOInfoSecondaire));
  FBoutonInterrompre->SetVisible(FOptions.Contient(KVPOAvecInterruption));
  // MiseAJourProgression writes the figure but never removes it, so dropping the option has to
  // clear the text here.
  if (!FOptions.Contient(KVPOChiffreProgression)) FProgressBar->SetText(String());
  FProgressBar->SetShowPerCent(FOptions.Contient(KVPOPourcentageProgression));
  // Stacked from the top: the title, the secondary text, the indicator, the
  // line under it; the button at the bottom. The window's height follows.
  const int32_t LLargeur =
      std::max(1, GetClientWidth() - GetPadding().Left - GetPadding().Right - 2 * GetBorderWidth() -
                      FImage->GetWidth() - FPanelCtrls->GetMargins().Left - FPanelCtrls->GetMargins().Right);
  int32_t h = 0;
  std::vector<TControl*> LPile;
  // Hidden labels stay out of the pile and take no height. At 96 DPI and the initial width of 458,
  // LLargeur is 458 - 24 - 2 - 80 - 4 = 348: padding, border, picture and the panel's left margin.
  for (TKVLabel* L : {FLabelTitre, FLabelTexteSecondaire}) {
    if (!L->GetVisible()) continue;
    L->AjusterPourLargeur(LLargeur, false);
    LPile.push_back(L);
  }
  LPile.push_back(LInfinie ? static_cast<TControl*>(FJaugeInfinie) : static_cast<TControl*>(FProgressBar));
  FLabelPatientez->AjusterPourLargeur(LLargeur, false);
  LPile.push_back(FLabelPatientez);
  // Margins count in the total, so the 6 under the title and the 6 above the last line are part of
  // the window's height.
  for (TControl* c : LPile) {
    c->SetWidth(LLargeur);
    h += c->GetHeight() + c->GetMargins().Top + c->GetMargins().Bottom;
  }
  AlignerControlesSelonOrdre(LPile, static_cast<int32_t>(LPile.size()) - 1);
  if (FBoutonInterrompre->GetVisible()) h += FBoutonInterrompre->GetHeight() + 6;
  // The picture stands beside the texts, so the taller of the two decides, not their sum.
  const int32_t LHauteurContenu = std::max(h, FImage->GetHeight());
  // At 96 DPI, content no taller than the picture's 80 gives 80 + 24 + 2 = 106, the initial
  // height; a pile of 120 gives 146. The window also shrinks back when texts get shorter.
  const int32_t LHauteurClient =
      std::max(EchelleDPICanevas(104), LHauteurContenu + GetPadding().Top + GetPadding().Bottom + 2 * GetBorderWidth());
  if (LHauteurClient != GetClientHeight()) SetClientHeight(LHauteurClient);
  Realign();
}

void TKVMerePatience::Resize() {
  TKVSkinForm::Resize();
  // A resize can arrive while the constructor has not made the panel yet, or from within
  // MiseEnPage itself; neither may start a layout.
  if (FPanelCtrls != nullptr && !FMiseEnPage) MiseEnPage();
}

void TKVMerePatience::Paint() {
  TKVSkinForm::Paint();
  QPainter* P = Canvas().Peintre();
  if (P == nullptr) return;
  P->setRenderHint(QPainter::Antialiasing, false);
  // Width 0 is a pen one pixel wide at any scale. The half-unit offset centres the line on the
  // outermost pixels: a width of 458 runs from 0.5 to 457.5.
  P->setPen(QPen(CouleurVersQColor(CCadrePatience), 0));
  P->setBrush(Qt::NoBrush);
  P->drawRect(QRectF(0.5, 0.5, GetClientWidth() - 1, GetClientHeight() - 1));
}

// --- Progress ----------------------------------------------------------------

void TKVMerePatience::MiseAJourProgression() {
  // The bounds go to the bar before the position, so that the new position is set against the new
  // range.
  if (FProgressBar->GetMin() != FValeurMin) FProgressBar->SetMin(FValeurMin);
  if (FProgressBar->GetMax() != FValeurMax) FProgressBar->SetMax(FValeurMax);
  // A hidden window leaves the taskbar alone; Afficher calls this method again once the window is
  // visible. The taskbar receives the raw value, even when the bar shows what remains.
  if (isVisible()) {
    if (ITaskbarNotifications* t = Taskbar()) {
      t->SetProgressionMax(FValeurMax);
      t->SetProgressionValeur(FValeur);
    }
  }
  // With a maximum of 100 and a value of 30, the bar shows 70 when the remainder is asked for. A
  // value that already counts down is shown as it is, as subtracting would turn it round again.
  const int32_t LPosition =
      FOptions.Contient(KVPOAfficherRestant) && !FOptions.Contient(KVPODecroissant) ? FValeurMax - FValeur : FValeur;
  // An unchanged position costs no repaint, which matters to loops that report many small steps.
  if (FProgressBar->GetPosition() != LPosition) {
    FProgressBar->SetPosition(LPosition);
    if (FOptions.Contient(KVPOChiffreProgression)) FProgressBar->SetText(Format(u"%d", LPosition));
    FProgressBar->update();
  }
}

void TKVMerePatience::MiseAJourAvecPompe() {
  MiseAJourProgression();
  // Events run here only if the options call for it: an interruptible wait needs them to receive
  // the click.
  if (FOptions.Contient(KVPOAvecInterruption) || FOptions.Contient(KVPOForcerProcessMessage))
    TraiterEvenementsPatience();
}

void TKVMerePatience::SetValeur(int32_t AValeur) {
  if (AValeur == FValeur) return;
  FValeur = AValeur;
  // At either bound the display is updated without running events, so no handler cuts in there.
  // The value is stored as given; it is Pas that clamps.
  if (FValeur == FValeurMax || FValeur == FValeurMin)
    MiseAJourProgression();
  else
    MiseAJourAvecPompe();
}

void TKVMerePatience::SetValeurMin(int32_t AValeur) {
  FValeurMin = AValeur;
  // Setting the minimum also moves the value to it when counting up, as SetValeurMax does with the
  // maximum when counting down. A value set before its bound is therefore lost.
  if (!FOptions.Contient(KVPODecroissant)) FValeur = AValeur;
  MiseAJourProgression();
}

void TKVMerePatience::SetValeurMax(int32_t AValeur) {
  if (AValeur == FValeurMax) return;
  FValeurMax = AValeur;
  if (FOptions.Contient(KVPODecroissant)) FValeur = AValeur;
  MiseAJourProgression();
}

void TKVMerePatience::Pas(int32_t APas) {
  // Counting down stops at zero: a step of 5 from 3 takes off 3. The clamp below then applies the
  // actual bounds.
  if (FOptions.Contient(KVPODecroissant))
    FValeur -= std::min(APas, FValeur);
  else
    FValeur += APas;
  // std::clamp needs its low bound not above its high one. The bounds are set one at a time, so a
  // minimum of 200 can briefly meet a maximum of 100; sorting them keeps the call valid.
  FValeur = std::clamp(FValeur, std::min(FValeurMin, FValeurMax), std::max(FValeurMin, FValeurMax));
  // An endless gauge has no end to reach, so it takes the other branch even when the value stands
  // at the maximum.
  if (!FOptions.Contient(KVPOInfinie) && FValeur == FValeurMax)
    MiseAJourProgression();
  else
    MiseAJourAvecPompe();
}

void TKVMerePatience::SetOptions(TKVPatienceOptions AOptions) {
  FOptions = AOptions;
  MiseEnPage();
  if (isVisible()) update();
}

void TKVMerePatience::SetTitre(const String& ATitre) {
  FLabelTitre->SetCaption(ATitre);
  // A longer title may wrap onto more lines, which changes the window's height.
  MiseEnPage();
  update();
}

void TKVMerePatience::SetTexteSecondaire(const String& ATexte) {
  FLabelTexteSecondaire->SetCaption(ATexte);
  MiseEnPage();
  update();
}

// --- IProgressable -------------------------------------------------------------

void TKVMerePatience::Demarrer(int32_t AMax) {
  // The fields are written directly, since the setters would refresh the display once for each;
  // Afficher does it in one go.
  FValeurMax = AMax;
  FValeurMin = 0;
  FValeur = 0;
  // Clears all the options, so this way of starting gives a plain bar without button, secondary
  // text or figure.
  SetOptions({});
  Afficher();
}

void TKVMerePatience::Progresser(int32_t APas, int32_t AMaxSupplementaire) {
  // SetOccupe disables the bar while busy, and that state serves as the flag here: steps reported
  // meanwhile are dropped, not saved up.
  if (!FProgressBar->GetEnabled()) return;
  // The maximum grows before the step, or Pas would clamp against the old one: at 100 of 100, 50
  // more and a step of 10 give 110 of 150.
  if (AMaxSupplementaire != 0) FValeurMax += AMaxSupplementaire;
  Pas(APas);
  // Runs events whatever the options say, unlike Pas, which does so only for some of them.
  TraiterEvenementsPatience();
}

void TKVMerePatience::SetOccupe(bool AOccupe) {
  FProgressBar->SetEnabled(!AOccupe);
  ChangerCurseurEcran(AOccupe ? ceSablier : ceDefaut);
}

// --- Showing, hiding, closing ---------------------------------------------------

void TKVMerePatience::Afficher() {
  // Forgets an interruption left over from an earlier showing, which would otherwise stop the new
  // work at its first check.
  FInterrompu = false;
  Show();
  raise();
  // Layout and progress come after Show because both test isVisible, to start the gauge and to
  // reach the taskbar.
  MiseEnPage();
  MiseAJourProgression();
  if (ITaskbarNotifications* t = Taskbar()) {
    if (FOptions.Contient(KVPOInfinie))
      t->SetEtatIndetermine();
    else
      t->SetEtatNormal();
  }
  update();
}

void TKVMerePatience::Masquer() {
  Hide();
  if (ITaskbarNotifications* t = Taskbar()) t->EffacerEtat();
}

void TKVMerePatience::AvantAffichage() {
  TKVSkinForm::AvantAffichage();
  if (!PremierAffichageFait()) {
    // The first time, over the form the user was looking at.
    if (auto* LActive = dynamic_cast<TKVCustomForm*>(QApplication::activeWindow());
        LActive != nullptr && LActive != this)
      CentrerSurFiche(LActive);
    else
      CentrerSurParent();
  } else {
    CentrerSurParent();
  }
}

void TKVMerePatience::DoShow() {
  TKVSkinForm::DoShow();
  if (FDesactiverSurAffichage) FDesactivateur->DesactiverFenetres();
}

void TKVMerePatience::DoHide() {
  // Undoes the disabling done by DoShow, or by Instancier for a deferred window. From here on the
  // window disables the others itself at each new showing, hence the flag set next.
  FDesactivateur->ReactiverFenetres();
  FDesactiverSurAffichage = true;
  TKVSkinForm::DoHide();
}

// Refuses to close while visible, so the user cannot dismiss the wait; Masquer has to come first.
bool TKVMerePatience::CloseQuery() { return !isVisible() && TKVSkinForm::CloseQuery(); }

void TKVMerePatience::MouseDown(TMouseButton AButton, TShiftState AShift, int32_t X, int32_t Y) {
  TKVSkinForm::MouseDown(AButton, AShift, X, Y);
  DeplacerParSouris(this, AButton);
}

void TKVMerePatience::keyPressEvent(QKeyEvent* E) {
  if (E->key() == Qt::Key_Escape) {
    // Escape never closes a wait window; it interrupts when the button is offered.
    E->accept();
    if (FOptions.Contient(KVPOAvecInterruption)) FInterrompu = true;
    return;
  }
  TKVSkinForm::keyPressEvent(E);
}

void TKVMerePatience::keyReleaseEvent(QKeyEvent* E) {
  if (E->key() == Qt::Key_Escape) {
    // The release is swallowed like the press, so the base form does not receive half of an Escape
    // stroke.
    E->accept();
    return;
  }
  TKVSkinForm::keyReleaseEvent(E);
}

bool TKVMerePatience::LireInterruption() {
  if (!FInterrompu) {
    // The events run below may destroy this window. The guarded pointer then reads null, and the
    // method answers true, meaning stop, without touching a member. When the flag is already up,
    // no events are run.
    QPointer<TKVMerePatience> LMoi(this);
    TraiterEvenementsPatience();
    if (!LMoi) return true;
  }
  return FInterrompu;
}

// --- The factory ------------------------------------------------------------------

TFabriqueMerePatience::~TFabriqueMerePatience() {
  // Windows still here (their connection went): hidden, gone with the factory.
  for (auto& e : FFenetres) {
    TKVMerePatience* f = e.second.data();
    if (f == nullptr) continue;
    SansLever("~TFabriqueMerePatience", [f] {
      // Has to precede Release: the window's destructor calls back the factory it knows, which may
      // be gone by then.
      f->OublierFabrique();
      f->Masquer();
      f->Release();
    });
  }
}

// Null means either an unknown number or a window already destroyed.
TKVMerePatience* TFabriqueMerePatience::Fenetre(int32_t AObjet) const {
  auto it = FFenetres.find(AObjet);
  return it == FFenetres.end() ? nullptr : it->second.data();
}

TFabriqueMerePatience::TCreationDifferee* TFabriqueMerePatience::Differee(int32_t AObjet) {
  auto it = FEnAttente.find(AObjet);
  return it == FEnAttente.end() ? nullptr : &it->second;
}

void TFabriqueMerePatience::Instancier(int32_t AObjet) {
  // A number stands in one map at most, either as a window or as a pending record; a second call
  // for it changes nothing.
  if (FFenetres.contains(AObjet) || FEnAttente.contains(AObjet)) return;
  if (FDiffere) {
    TCreationDifferee d;
    // The owner is noted and the windows are disabled right now, although nothing shows yet, so
    // the user cannot start something else before the wait window appears.
    d.ProprietaireInit = FicheActiveUtilisable(nullptr);
    d.DesactivateurFenetres = CreerDesactivateurFenetres();
    d.DesactivateurFenetres->DesactiverFenetres();
    FEnAttente.emplace(AObjet, std::move(d));
    return;
  }
  FFenetres[AObjet] =
      Creer<TKVMerePatience>(FicheActiveUtilisable(nullptr), nullptr, this, AObjet, StringView(), TKVPatienceOptions{});
}

void TFabriqueMerePatience::Liberer(int32_t AObjet) {
  if (auto it = FFenetres.find(AObjet); it != FFenetres.end()) {
    QPointer<TKVMerePatience> f = it->second;
    // The entry goes before the window is hidden, so a call for this number arriving meanwhile no
    // longer finds it.
    FFenetres.erase(it);
    if (!f) return;
    // Freed once the current event is done: a call may arrive while the window pumps events.
    f->OublierFabrique();
    f->Masquer();
    f->Release();
    return;
  }
  // A wait that was never shown has no window to release; dropping its record is enough, and an
  // unknown number does nothing.
  FEnAttente.erase(AObjet);
}

void TFabriqueMerePatience::Afficher(int32_t AObjet) {
  if (TKVMerePatience* f = Fenetre(AObjet)) {
    f->Afficher();
    return;
  }
  auto it = FEnAttente.find(AObjet);
  if (it == FEnAttente.end()) return;
  // The record is moved out and erased before the window exists, which keeps the number from being
  // in both maps.
  TCreationDifferee d = std::move(it->second);
  FEnAttente.erase(it);
  // The form noted at the request may have been closed or hidden since; in that case the form
  // active now becomes the owner.
  TKVCustomForm* LProprietaire = d.ProprietaireInit && d.ProprietaireInit->isVisible() ? d.ProprietaireInit.data()
                                                                                       : FicheActiveUtilisable(nullptr);
  TKVMerePatience* f =
      Creer<TKVMerePatience>(LProprietaire, d.DesactivateurFenetres, this, AObjet, d.Caption, d.Options);
  FFenetres[AObjet] = f;
  // Only values that were really set are replayed; the others keep the window's defaults.
  if (d.ChangeTitreModifie) f->SetTitre(d.ChangeTitre);
  if (d.TexteInfoModifie) f->SetTexteSecondaire(d.TexteInfo);
  // Bounds first, value last, because a bound can overwrite the value. Counting down with maximum
  // 50 and value 20, SetValeurMax puts 50 and SetValeur then restores 20.
  if (d.ValeurMinModifiee) f->SetValeurMin(d.ValeurMin);
  if (d.ValeurMaxModifiee) f->SetValeurMax(d.ValeurMax);
  if (d.ValeurModifiee) f->SetValeur(d.Valeur);
  f->Afficher();
}

void TFabriqueMerePatience::Masquer(int32_t AObjet) {
  if (TKVMerePatience* f = Fenetre(AObjet)) f->Masquer();
}

// Like the setters that follow, passes the value to the window if there is one, else keeps it in
// the pending record with a flag that tells "set" from "left alone". An unknown number is ignored.
void TFabriqueMerePatience::SetChangeTitre(int32_t AObjet, const String& ATexte) {
  if (TKVMerePatience* f = Fenetre(AObjet)) {
    f->SetTitre(ATexte);
    f->update();
  } else if (TCreationDifferee* d = Differee(AObjet)) {
    d->ChangeTitre = ATexte;
    d->ChangeTitreModifie = true;
  }
}

void TFabriqueMerePatience::SetTexteInfo(int32_t AObjet, const String& ATexte) {
  if (TKVMerePatience* f = Fenetre(AObjet)) {
    f->SetTexteSecondaire(ATexte);
  } else if (TCreationDifferee* d = Differee(AObjet)) {
    d->TexteInfo = ATexte;
    d->TexteInfoModifie = true;
  }
}

void TFabriqueMerePatience::SetValeur(int32_t AObjet, int32_t AValeur) {
  if (TKVMerePatience* f = Fenetre(AObjet)) {
    f->SetValeur(AValeur);
  } else if (TCreationDifferee* d = Differee(AObjet)) {
    d->Valeur = AValeur;
    d->ValeurModifiee = true;
  }
}

void TFabriqueMerePatience::SetValeurMin(int32_t AObjet, int32_t AValeur) {
  if (TKVMerePatience* f = Fenetre(AObjet)) {
    f->SetValeurMin(AValeur);
  } else if (TCreationDifferee* d = Differee(AObjet)) {
    d->ValeurMin = AValeur;
    d->ValeurMinModifiee = true;
  }
}

void TFabriqueMerePatience::SetValeurMax(int32_t AObjet, int32_t AValeur) {
  if (TKVMerePatience* f = Fenetre(AObjet)) {
    f->SetValeurMax(AValeur);
  } else if (TCreationDifferee* d = Differee(AObjet)) {
    d->ValeurMax = AValeur;
    d->ValeurMaxModifiee = true;
  }
}

void TFabriqueMerePatience::SetOptions(int32_t AObjet, uint8_t AOptions) {
  TKVPatienceOptions o;
  // The byte replaces the whole set of options, so a caller must pass those it wants to keep. The
  // record needs no flag for them, as they go to the constructor in any case.
  o.Bits = AOptions;
  if (TKVMerePatience* f = Fenetre(AObjet))
    f->SetOptions(o);
  else if (TCreationDifferee* d = Differee(AObjet))
    d->Options = o;
}

bool TFabriqueMerePatience::Interruption(int32_t AObjet) {
  TKVMerePatience* f = Fenetre(AObjet);
  // A number without a window answers true, as LireInterruption does for a window destroyed while
  // it ran events.
  return f == nullptr || f->LireInterruption();
}

void TFabriqueMerePatience::NettoyerInterruption(int32_t AObjet) {
  if (TKVMerePatience* f = Fenetre(AObjet)) f->NettoyerInterruption();
}

TRect TFabriqueMerePatience::GetScreenRect(int32_t AObjet) {
  TKVMerePatience* f = Fenetre(AObjet);
  if (f == nullptr) return {};
  const QRect g = f->frameGeometry();
  // The right and bottom edges lie just past the last pixel: left 100 and width 458 give 558,
  // where QRect::right() would say 557.
  return {g.left(), g.top(), g.left() + g.width(), g.top() + g.height()};
}

// Called from the window's destructor, so it erases the entry and must not touch the window.
void TFabriqueMerePatience::RetirerMerePatience(int32_t AObjet) { FFenetres.erase(AObjet); }

TRef<IFabriqueProgression> CreerFabriqueProgressionPatience(bool ADiffere, TTempsProgression ATemps) {
  return CreerFabriqueProgression(TRef<IFabriqueProgressionAsync>(NouveauRef<TFabriqueMerePatience>(ADiffere).Get()),
                                  std::move(ATemps));
}

TRef<IProgression> InstancierPatience(TKVPatienceOptions AOptions, const String& ACaption, TTempsProgression ATemps) {
  // False here means that Instancier creates the window at once instead of keeping a record.
  return CreerFabriqueProgressionPatience(false, std::move(ATemps))->CreerProgression(AOptions, ACaption);
}

TServicesProgression ServicesProgressionPatience() {
  TServicesProgression s;
  // Deferred: a task that ends before its wait is shown never creates a window.
  s.CreerFabriquePatience = [] { return CreerFabriqueProgressionPatience(true); };
  return s;
}
