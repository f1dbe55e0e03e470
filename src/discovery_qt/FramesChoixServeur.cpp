/*
 * Runs the two panels and the search button through which a user names the server a relay connects
 * to, and passes what was entered on to that relay. The inner frame knows nothing of servers: it
 * validates and reports through its events, which the hosting frame wires to its own virtual
 * handlers. Values come back the other way, when the server's refresher calls Actualiser and the
 * fields are filled from the relay's extension. The derived constructor has to finish the setup,
 * since texts, first layout and first refresh rely on overrides that do not exist while the base
 * is being built.
 */
#include "FramesChoixServeur.h"

#include "base/DictionnaireExtensions.h"
#include "base/Exceptions.h"
#include "base/InformationApplication.h"
#include "communication/AdresseIP.h"
#include "controls/ControlesStandard.h"
#include "controls/FlatBoutonImage.h"
#include "controls/GestionSaisies.h"
#include "controls/Label.h"
#include "controls/OutilsFiches.h"
#include "controls/PanelTitre.h"
#include "controls/SaisiePort.h"
#include "controls/SkinPanel.h"
#include "discovery_qt/FicheRechercheServeurParUDP.h"
#include "discovery_qt/OutilsDecouverte.h"
#include "drawing/CouleursControles.h"
#include "servers/GestionServeurAdministreRelais.h"

namespace {

constexpr int32_t CLongueurMaxAdresseServeur = 100;

// The object subscribed to the server's refresher in place of the frame. It holds a plain pointer
// to the frame and is reference counted, so it can outlive the frame; after Detacher a late
// notification does nothing.
class TActualisationChoixServeur : public TImplemente<TObjetInterfacable, IActualisable> {
 public:
  explicit TActualisationChoixServeur(TFrameASChoixServeur* AFrame) : TImplemente(true), FFrame(AFrame) {}
  void Actualiser() override {
    if (FFrame != nullptr) FFrame->Actualiser();
  }
  void Detacher() { FFrame = nullptr; }

 private:
  TFrameASChoixServeur* FFrame;
};

TKVPanelEdit* CreerPanneauSaisie(TWinControl* AParent, StringView ANom, int32_t X, int32_t Y, int32_t ALargeur) {
  auto* P = Creer<TKVPanelEdit>(AParent);
  P->SetName(ANom);
  P->SetParent(AParent);
  P->SetBounds(X, Y, ALargeur, 20);
  // The press comes before the click, so an input still open in one panel is ended before OnClick
  // opens the next one.
  P->OnMouseDown = [](TComponent*, TMouseButton, TShiftState, int32_t, int32_t) {
    TFrame_ConnexionServeurAvecDecouverte::SortieSiEnSaisie();
  };
  return P;
}

}  // namespace

TFrame_ConnexionServeurAvecDecouverte::TFrame_ConnexionServeurAvecDecouverte(TComponent* AOwner)
    : TKVSkinFrame(AOwner) {
  SetName(u"Frame_ConnexionServeurAvecDecouverte");
  SetCouleurDynamique(CouleurFondSkin);
  SetBounds(0, 0, 420, 90);
  LabelAdresseIP = CreerLibelleFiche(this, u"LabelAdresseIP", u"", 8, 10);
  LabelPortTCP = CreerLibelleFiche(this, u"LabelPortTCP", u"", 8, 36);
  LabelRechercheUDP = CreerLibelleFiche(this, u"LabelRechercheUDP", u"", 8, 64);
  // The search button is placed against this label's right edge, so the label's width has to
  // follow its text.
  LabelRechercheUDP->SetAutoSize(true);
  LabelRechercheUDP->SetVisible(false);
  EditAdresseIP = CreerPanneauSaisie(this, u"EditAdresseIP", 200, 8, 200);
  EditAdresseIP->OnClick = [this](TComponent*) { EditAdresseIPClick(); };
  EditPortTCP = CreerPanneauSaisie(this, u"EditPortTCP", 200, 34, 70);
  EditPortTCP->OnClick = [this](TComponent*) { EditPortTCPClick(); };
  BtnRechercheUDP = Creer<TKVFlatBoutonImage>(this);
  BtnRechercheUDP->SetName(u"BtnRechercheUDP");
  BtnRechercheUDP->SetParent(this);
  // The left position of 0 is provisional: PanelParametreConnexionServeurPostInitSkinData moves
  // the button beside its label.
  BtnRechercheUDP->SetBounds(0, 58, 26, 26);
  AppliquerImageRecherche(BtnRechercheUDP);
  BtnRechercheUDP->SetVisible(false);
  BtnRechercheUDP->OnClick = [this](TComponent*) { BtnRechercheUDPClick(); };
  // The criteria are read from the members when the search runs, not when this function is built,
  // so ActiverRechercheUDP may be called later and still apply. The reference to the application
  // information is held until the dialog returns.
  Rechercher = [this](TypeParametresRechercheUDP& ACourants, const TypeParametresRechercheUDP& ADefaut,
                      TypeAffichageServeurUDP& AServeur) {
    TRef<IInformationApplication> i = GetExtension<IInformationApplication>();
    return TFicheRechercheServeurParUDP::Rechercher(ACourants, ADefaut, i.Get(), FAvecNomBase, FPrecisionVersion,
                                                    FGenresProduits, FGenresApplications,
                                                    ChargerRessource(SBoutonSelectionner), AServeur, FTitre, FConsigne);
  };
}

// Label and button stay hidden until this call, so a host that wants no search simply leaves it
// out. The two texts are copied into strings because the views may not last until the search is
// opened.
void TFrame_ConnexionServeurAvecDecouverte::ActiverRechercheUDP(int32_t APrecisionVersion, uint32_t AGenresProduits,
                                                                uint32_t AGenresApplications, bool AAvecNomBase,
                                                                StringView ATitre, StringView AConsigne) {
  BtnRechercheUDP->SetVisible(true);
  LabelRechercheUDP->SetVisible(true);
  FPrecisionVersion = APrecisionVersion;
  FGenresProduits = AGenresProduits;
  FGenresApplications = AGenresApplications;
  FAvecNomBase = AAvecNomBase;
  FTitre = String(ATitre);
  FConsigne = String(AConsigne);
}

void TFrame_ConnexionServeurAvecDecouverte::AfficherValeurs(const String& AAdresse, uint16_t APort, bool AModifiable) {
  EditAdresseIP->SetCaption(AAdresse);
  // Kept as a number beside its caption: it is the starting value of the next port input and the
  // old value that input is compared with.
  FPortTCP = APort;
  EditPortTCP->SetCaption(PortEnChaine(APort));
  EditAdresseIP->SetEnabled(AModifiable);
  EditPortTCP->SetEnabled(AModifiable);
  BtnRechercheUDP->SetEnabled(AModifiable);
}

// A validated address is trimmed, shown, reported, then followed at once by the port input, which
// also ends the whole entry with OnFinSaisie. A cancelled address stops here: no port input and no
// OnFinSaisie.
void TFrame_ConnexionServeurAvecDecouverte::EditAdresseIPClick() {
  String LTexte = EditAdresseIP->GetCaption();
  TypeToucheDeValidation LTouche;
  if (!SaisirTexteDansControle(LTexte, this, EditAdresseIP->GetBoundsRect(), CLongueurMaxAdresseServeur, LTouche))
    return;
  LTexte = Trim(LTexte);
  EditAdresseIP->SetCaption(LTexte);
  SignalerAdresse(LTexte);
  EditPortTCPClick();
}

void TFrame_ConnexionServeurAvecDecouverte::EditPortTCPClick() {
  // The input works on a copy, so cancelling leaves FPortTCP as it was.
  uint16_t LPort = FPortTCP;
  TypeToucheDeValidation LTouche;
  if (SaisirPortDansCellule(LPort, this, EditPortTCP->GetBoundsRect(), LTouche, true, false, true, true, {})) {
    // Must come before FPortTCP is overwritten; otherwise old and new would be equal and no change
    // would ever be reported.
    SignalerPort(FPortTCP, LPort);
    FPortTCP = LPort;
    EditPortTCP->SetCaption(PortEnChaine(LPort));
    if (OnApresSaisiePort) OnApresSaisiePort();
  }
  // Called even when the port input is cancelled, because an address reported just before it still
  // needs its refresh.
  if (OnFinSaisie) OnFinSaisie();
}

void TFrame_ConnexionServeurAvecDecouverte::SortieSiEnSaisie() { TSingletonGestionSaisies::SortirSiEnSaisie(false); }

void TFrame_ConnexionServeurAvecDecouverte::BtnRechercheUDPClick() {
  // Nothing of the search reaches further: its own form told what went wrong.
  try {
    TRef<IParametresRechercheUDP> LParametres;
    // Without the search settings extension the click has no effect.
    if (!TryGetExtension(LParametres)) return;
    TypeParametresRechercheUDP LCourants = LParametres->GetParametres();
    TypeAffichageServeurUDP s;
    if (Rechercher(LCourants, LParametres->GetParametresParDefaut(), s)) {
      SignalerAdresse(s.Hote);
      // An old value of 0 makes the chosen port count as changed even if it is the one shown: with
      // 5000 on screen and a server found on 5000, the port is still validated and reported. A
      // found port of 0 is dropped.
      SignalerPort(0, s.PortTCP);
    }
    // The dialog receives these settings by reference, so the UDP port and multicast group it
    // leaves in them are kept even when no server was chosen.
    LParametres->SetPortUDP(LCourants.PortUDP);
    LParametres->SetAdresseGroupeMulticastIPV4(LCourants.AdresseGroupeMulticastIPV4);
    if (OnFinSaisie) OnFinSaisie();
  } catch (const Exception& E) {
    // Grave exceptions still go up; the others end here.
    if (EstGraveNePasIgnorer(E)) throw;
  }
}

void TFrame_ConnexionServeurAvecDecouverte::SignalerAdresse(const String& AAdresse) {
  String LSansEspaces = AAdresse;
  std::erase(LSansEspaces, u' ');
  if (LSansEspaces.empty()) return;
  const String LAdresse = TIPAddress::TryParse(LSansEspaces).empty() ? AAdresse : LSansEspaces;
  if (OnChangementAdresse) OnChangementAdresse(LAdresse);
}

// Reports a port only if it differs from the old one and passes validation, so validating an
// unchanged value sends nothing.
void TFrame_ConnexionServeurAvecDecouverte::SignalerPort(uint16_t AAncien, uint16_t ANouveau) {
  if (AAncien == ANouveau) return;
  if (!ValiderPortSaisi(ANouveau, false, true, {})) return;
  if (OnChangementPort) OnChangementPort(ANouveau);
}

TFrameASChoixServeur::TFrameASChoixServeur(TComponent* AOwner, TGestionServeurAdministre* AServeur,
                                           int32_t APrecisionVersion, uint32_t AGenresProduits,
                                           uint32_t AGenresApplications, bool AAvecNomBase, StringView ATitre,
                                           StringView AConsigne)
    : TKVSkinFrame(AOwner), FServeur(AServeur) {
  SetName(u"FrameASChoixServeur");
  SetCouleurDynamique(CouleurFondSkin);
  SetBounds(0, 0, 460, 170);
  PanelTitreChoixServeur = Creer<TKVPanelTitre>(this);
  PanelTitreChoixServeur->SetName(u"PanelTitreChoixServeur");
  PanelTitreChoixServeur->SetParent(this);
  PanelTitreChoixServeur->SetHeight(30);
  PanelTitreChoixServeur->SetAlign(alTop);
  BtnDeconnecter = CreerBoutonFiche(PanelTitreChoixServeur, u"BtnDeconnecter", ChargerRessource(SBoutonSeDeconnecter));
  BtnDeconnecter->SetAlign(alRight);
  PanelParametreConnexionServeur = CreerPanneauFiche(this, u"PanelParametreConnexionServeur", alClient, 0);
  LabelAccesDirect = CreerLibelleFiche(PanelParametreConnexionServeur, u"LabelAccesDirect", u"", 8, 8);
  LabelAccesDirect->Font().SetStyle({TFontStyle::fsBold});
  LabelAccesDirect->PoliceModifiee();
  LabelAccesDirect->SetAutoSize(true);
  // The fields right under their heading (the rest of the screen stays free below them).
  pnlConfigurationControleur =
      CreerPanneauFiche(PanelParametreConnexionServeur, u"pnlConfigurationControleur", alTop, 100);
  pnlConfigurationControleur->SetAlignWithMargins(true);
  // The top margin of 28 keeps the docked panel clear of the heading placed at 8.
  pnlConfigurationControleur->SetMargins(TMargins{0, 28, 0, 0});

  FFrameConnexion = Creer<TFrame_ConnexionServeurAvecDecouverte>(AOwner);
  FFrameConnexion->ActiverRechercheUDP(APrecisionVersion, AGenresProduits, AGenresApplications, AAvecNomBase, ATitre,
                                       AConsigne);
  FFrameConnexion->OnChangementAdresse = [this](const String& a) { SurChangementAdresse(a); };
  FFrameConnexion->OnChangementPort = [this](uint16_t p) { SurChangementPort(p); };
  // Once the port is entered the focus goes to the connection button, or to the frame itself while
  // that button is hidden.
  FFrameConnexion->OnApresSaisiePort = [this] {
    if (BtnDeconnecter->GetVisible())
      BtnDeconnecter->setFocus();
    else
      setFocus();
  };
  FFrameConnexion->OnFinSaisie = [this] {
    FServeur->ForcerActualisationPendant(CDureeActualisationConnexion, CIntervalleActualisationConnexion);
  };
  FFrameConnexion->SetParent(pnlConfigurationControleur);
  FFrameConnexion->SetAlign(alClient);

  FAbonnement = NouveauRef<TActualisationChoixServeur>(this);
  FServeur->AbonnerActualisation(FAbonnement.Get(), false);
  // Layout and refresh are repeated when the skin data arrives. They are not run from this
  // constructor, where Actualiser is still pure virtual; the derived constructor makes the first
  // call.
  OnPostInitSkinData = [this](TComponent*) { PanelParametreConnexionServeurPostInitSkinData(); };
}

void TFrameASChoixServeur::PanelParametreConnexionServeurPostInitSkinData() {
  PlacerADroiteDe(FFrameConnexion->BtnRechercheUDP, FFrameConnexion->LabelRechercheUDP, 6);
  Actualiser();
}

// Detaches before unsubscribing: the derived part is already destroyed, so a refresh arriving now
// must not reach Actualiser. The cast holds because FAbonnement is only ever given a
// TActualisationChoixServeur.
TFrameASChoixServeur::~TFrameASChoixServeur() {
  SansLever("~TFrameASChoixServeur", [&] {
    static_cast<TActualisationChoixServeur*>(FAbonnement.Get())->Detacher();
    FServeur->DesabonnerActualisation(FAbonnement.Get(), false);
  });
}

TFrameASChoixServeurDonnees::TFrameASChoixServeurDonnees(TComponent* AOwner, TGestionServeurAdministreRelais* AServeur,
                                                         int32_t APrecisionVersion, uint32_t AGenresProduits,
                                                         uint32_t AGenresApplications)
    : TFrameASChoixServeur(AOwner, AServeur, APrecisionVersion, AGenresProduits, AGenresApplications, true, {}, {}),
      FRelais(AServeur) {
  // Set before the first refresh below, which reads the address and port through it. It may be
  // null, hence the test at each use.
  FGestionConnexion = TRef(AServeur->GetGestionASConnexionServeurSecondaire());
  // The texts come before the layout, as the search button's place depends on the width of its
  // label's caption.
  AppliquerTextes();
  PanelParametreConnexionServeurPostInitSkinData();
}

void TFrameASChoixServeurDonnees::AppliquerTextes() {
  TFrame_ConnexionServeurAvecDecouverte* f = FrameConnexion();
  f->LabelAdresseIP->SetCaption(ChargerRessource(SLibelleAdresseIP));
  f->LabelPortTCP->SetCaption(ChargerRessource(SLibellePortTCPChoix));
  f->LabelRechercheUDP->SetCaption(ChargerRessource(SLibelleRechercheUDP));
  PanelTitreChoixServeur->SetCaption(ChargerRessource(STitreChoixServeur));
  LabelAccesDirect->SetCaption(ChargerRessource(SLibelleAccesDirect));
  BtnDeconnecter->OnClick = [this](TComponent*) {
    FRelais->GetActionConnexion().Executer();
    // Shows the command's new caption and state without waiting for the server's next refresh.
    Actualiser();
  };
}

// The command is updated first, then its state is copied to the button; an empty caption leaves
// the previous one in place. Address and port are then reread from the relay, replacing what the
// panels show, and can be edited only while the secondary server's state is 1. Without the
// connection extension the fields are left untouched.
void TFrameASChoixServeurDonnees::Actualiser() {
  TActionServeur& a = FRelais->GetActionConnexion();
  a.MettreAJour();
  if (!a.Libelle.empty()) BtnDeconnecter->SetCaption(a.Libelle);
  BtnDeconnecter->SetVisible(a.Visible);
  BtnDeconnecter->SetEnabled(a.Actif);
  if (!FGestionConnexion) return;
  FrameConnexion()->AfficherValeurs(FGestionConnexion->GetAdresseIp(), FGestionConnexion->GetPortTcp(),
                                    FRelais->GetEtatServeurSecondaire() == 1);
}

// Writes only to the extension; the panel is brought in line by the next Actualiser.
void TFrameASChoixServeurDonnees::SurChangementAdresse(const String& AAdresse) {
  if (FGestionConnexion) FGestionConnexion->SetAdresseIp(AAdresse);
}

void TFrameASChoixServeurDonnees::SurChangementPort(uint16_t APort) {
  if (FGestionConnexion) FGestionConnexion->SetPortTcp(APort);
}
