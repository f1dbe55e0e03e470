/*
 * Builds the publication form of a relay and turns each edit into a call on the relay's
 * publication service. Values travel in a loop: a click handler reads the entry, Envoyer makes the
 * service call, FPublication re-reads the relay, and Actualiser copies its state into the
 * controls. Server refreshes enter at that last step through TAbonnementPublication, so Actualiser
 * is the one place that decides what is enabled. FPublication stays null for a server that is not
 * a relay, and the form then keeps the texts its constructor gave it.
 */
#include "FrameParamConnexions.h"

#include <algorithm>

#include "base/AfficherSaufGrave.h"
#include "base/Exceptions.h"
#include "base/Format.h"
#include "base/MessageSimple.h"
#include "communication/AdresseIP.h"
#include "communication/PointDAttacheSocket.h"
#include "controls/CasesHtml.h"
#include "controls/ControlesStandard.h"
#include "controls/GestionSaisies.h"
#include "controls/GroupBox.h"
#include "controls/Label.h"
#include "controls/ListBox.h"
#include "controls/OutilsFiches.h"
#include "controls/PanelTitre.h"
#include "controls/SaisiePort.h"
#include "controls/SkinPanel.h"
#include "drawing/CouleursControles.h"
#include "servers/GestionServeurAdministre.h"
#include "servers/GestionServeurAdministreRelais.h"
#include "servers/ServicesRelais.gen.h"

namespace {

// Longest group accepted in the field: four numbers of three digits and three dots, 4 * 3 + 3 =
// 15, as in 239.192.000.048.
constexpr int32_t CLongueurGroupe = 15;

// Counted object given to the server in the frame's place, since the frame's life follows its
// owner and not the references held on it. After Detacher, a refresh that still arrives does
// nothing.
class TAbonnementPublication : public TImplemente<TObjetInterfacable, IActualisable> {
 public:
  explicit TAbonnementPublication(TFrameParamConnexions* AFrame) : TImplemente(true), FFrame(AFrame) {}
  void Actualiser() override {
    if (FFrame != nullptr) FFrame->Actualiser();
  }
  void Detacher() { FFrame = nullptr; }

 private:
  TFrameParamConnexions* FFrame;
};

// A label of its text's width.
TKVLabel* CreerLibelleAuto(TWinControl* AParent, StringView ANom, StringView ACaption, int32_t X, int32_t Y) {
  TKVLabel* L = CreerLibelleFiche(AParent, ANom, ACaption, X, Y);
  L->SetAutoSize(true);
  return L;
}

TKVPanelEdit* CreerSaisiePublication(TWinControl* AParent, StringView ANom, int32_t X, int32_t Y, int32_t ALargeur) {
  auto* P = Creer<TKVPanelEdit>(AParent);
  P->SetName(ANom);
  P->SetParent(AParent);
  P->SetBounds(X, Y, ALargeur, 20);
  return P;
}

}  // namespace

bool EstAdresseIPv4Valide(StringView ATexte) {
  // Four dotted numbers of digits only, each at most 255 once its leading zeros are dropped (no short,
  // octal or hexadecimal forms).
  int32_t LPoints = 0, LValeur = -1;
  for (char16_t c : ATexte) {
    if (c == u'.') {
      if (LValeur < 0) return false;
      ++LPoints;
      LValeur = -1;
    } else if (c >= u'0' && c <= u'9') {
      LValeur = (LValeur < 0 ? 0 : LValeur * 10) + (c - u'0');
      // Tested at each digit, so LValeur stays small whatever the text's length: 256 is refused
      // when 25 * 10 + 6 passes 255, while 0255 gets through this test.
      if (LValeur > 255) return false;
    } else {
      return false;
    }
  }
  if (LPoints != 3 || LValeur < 0) return false;
  TypeAdresseWinsock a{};
  // The zeros are dropped before parsing because inet-style parsers can take a leading zero as
  // octal, where 048 is no number.
  return LireAdresseWinsock(a, AF_INET, SupprimerZerosNonSignificatifsIPv4(ATexte));
}

TFrameParamConnexions::TFrameParamConnexions(TComponent* AOwner, TGestionServeurAdministre* AServeur)
    : TKVSkinFrame(AOwner), FServeur(AServeur), FPublication(nullptr) {
  if (auto* r = dynamic_cast<TGestionServeurAdministreRelais*>(AServeur))
    FPublication = r->GetGestionASPublicationRelais();
  SetName(u"FrameParamConnexions");
  SetCouleurDynamique(CouleurFondSkin);
  SetBounds(0, 0, 560, 400);
  PanelPrincipal = CreerPanneauFiche(this, u"PanelPrincipal", alClient, 0);
  PanelPrincipal->OnResize = [this](TComponent*) { PanelPrincipalResize(); };

  PanelTitreConnexions = Creer<TKVPanelTitre>(PanelPrincipal);
  PanelTitreConnexions->SetName(u"PanelTitreConnexions");
  PanelTitreConnexions->SetParent(PanelPrincipal);
  PanelTitreConnexions->SetBounds(0, 0, 560, 28);
  PanelTitreConnexions->SetCaption(u" " + ChargerRessource(SParametresPublication));
  LabelMessage = CreerLibelleAuto(PanelPrincipal, u"LabelMessage", ChargerRessource(SArreterPourModifier), 8, 38);
  LabelMessage->Font().SetColor(CouleurRougeErreur(false));
  LabelMessage->PoliceModifiee();
  BtnDefaut = CreerBoutonFiche(PanelPrincipal, u"BtnDefaut", ChargerRessource(SPublicationDefaut));
  BtnDefaut->SetBounds(400, 60, 150, 24);
  BtnDefaut->OnClick = [this](TComponent*) { BtnDefautClick(); };

  GroupBoxPortTCP = Creer<TKVGroupBox>(PanelPrincipal);
  GroupBoxPortTCP->SetName(u"GroupBoxPortTCP");
  GroupBoxPortTCP->SetParent(PanelPrincipal);
  GroupBoxPortTCP->SetCaption(ChargerRessource(SAccesDirect));
  GroupBoxPortTCP->SetBounds(8, 92, 544, 130);
  LabelPourInformations =
      CreerLibelleAuto(GroupBoxPortTCP, u"LabelPourInformations", ChargerRessource(SAdresseIP), 12, 24);
  ListAdressesIp = Creer<TKVListBox>(GroupBoxPortTCP);
  ListAdressesIp->SetName(u"ListAdressesIp");
  ListAdressesIp->SetParent(GroupBoxPortTCP);
  ListAdressesIp->SetBounds(200, 22, 200, 44);
  ListAdressesIp->Font().SetStyle({TFontStyle::fsBold});
  ListAdressesIp->PoliceModifiee();
  LabelPortDEcouteTCP = CreerLibelleAuto(GroupBoxPortTCP, u"LabelPortDEcouteTCP", ChargerRessource(SPortTCP), 12, 74);
  PanelSaisiePortDEcouteTCP = CreerSaisiePublication(GroupBoxPortTCP, u"PanelSaisiePortDEcouteTCP", 200, 72, 70);
  PanelSaisiePortDEcouteTCP->OnClick = [this](TComponent*) { PanelSaisiePortClick(1); };
  // The press comes before the click, so an entry still open elsewhere ends before
  // PanelSaisiePortClick starts a new one.
  PanelSaisiePortDEcouteTCP->OnMouseDown = [this](TComponent*, TMouseButton, TShiftState, int32_t, int32_t) {
    SortieSiEnSaisie();
  };
  LabelCommentaireTCP =
      CreerLibelleAuto(GroupBoxPortTCP, u"LabelCommentaireTCP", ChargerRessource(SCommentaireTCP), 12, 102);

  GroupBoxPortUDP = Creer<TKVCheckBoxGroupBox>(PanelPrincipal);
  GroupBoxPortUDP->SetName(u"GroupBoxPortUDP");
  GroupBoxPortUDP->SetParent(PanelPrincipal);
  GroupBoxPortUDP->SetCaption(ChargerRessource(SRechercheAutomatique));
  GroupBoxPortUDP->SetBounds(8, 232, 544, 110);
  GroupBoxPortUDP->SetOnCBClick([this](TComponent*) { GroupBoxPortUDPCBClick(); });
  LabelPortDEcouteUDP = CreerLibelleAuto(GroupBoxPortUDP, u"LabelPortDEcouteUDP", ChargerRessource(SPortUDP), 12, 26);
  PanelSaisiePortDEcouteUDP = CreerSaisiePublication(GroupBoxPortUDP, u"PanelSaisiePortDEcouteUDP", 200, 24, 70);
  PanelSaisiePortDEcouteUDP->OnClick = [this](TComponent*) { PanelSaisiePortClick(0); };
  PanelSaisiePortDEcouteUDP->OnMouseDown = [this](TComponent*, TMouseButton, TShiftState, int32_t, int32_t) {
    SortieSiEnSaisie();
  };
  LabelGroupeMulticastIPV4 =
      CreerLibelleAuto(GroupBoxPortUDP, u"LabelGroupeMulticastIPV4", ChargerRessource(SGroupeMulticast), 12, 54);
  EditAdresseMulticastIPV4 = CreerSaisiePublication(GroupBoxPortUDP, u"EditAdresseMulticastIPV4", 200, 52, 120);
  EditAdresseMulticastIPV4->SetCaption(u"239.192.000.048");
  EditAdresseMulticastIPV4->OnClick = [this](TComponent*) { EditAdresseMulticastIPV4Click(); };
  LabelCommentaireUDP =
      CreerLibelleAuto(GroupBoxPortUDP, u"LabelCommentaireUDP", ChargerRessource(SCommentaireUDP), 12, 82);

  PanelPrincipalResize();

  // Subscribed once the controls exist, as Actualiser uses them without testing them. The first
  // display is then asked for explicitly.
  FAbonnement = NouveauRef<TAbonnementPublication>(this);
  if (FServeur != nullptr) FServeur->AbonnerActualisation(FAbonnement.Get(), false);
  Actualiser();
}

TFrameParamConnexions::~TFrameParamConnexions() {
  // Detached before unsubscribing, so that a refresh arriving in between does not reach a frame
  // being destroyed. The static cast holds because the constructor fills FAbonnement with that
  // very type.
  SansLever("~TFrameParamConnexions", [this] {
    static_cast<TAbonnementPublication*>(FAbonnement.Get())->Detacher();
    if (FServeur != nullptr) FServeur->DesabonnerActualisation(FAbonnement.Get(), false);
  });
}

void TFrameParamConnexions::Actualiser() {
  if (FPublication == nullptr) return;
  const TypeInfosEtatServeur& e = FPublication->GetEtatServeur();
  const TypeParametresPublication& p = FPublication->GetParametresPublication();
  LabelMessage->SetVisible(e.Actif);
  EditAdresseMulticastIPV4->SetCaption(p.AdresseGroupeMulticastIPV4);
  PanelSaisiePortDEcouteUDP->SetCaption(PortEnChaine(p.PortUDP));
  PanelSaisiePortDEcouteTCP->SetCaption(PortEnChaine(p.PortTCP));
  // Set without a click, since a click runs GroupBoxPortUDPCBClick and would send the value just
  // read back to the service.
  GroupBoxPortUDP->SetCBCheckedSansClick(p.ActiverUDP);
  GroupBoxPortUDP->CaseTitre()->SetEnabled(!e.Actif);
  // The UDP fields need both the box ticked and the relay stopped, while the box itself needs only
  // the relay stopped: otherwise an unticked box could not be ticked again.
  const bool LUdp = p.ActiverUDP && !e.Actif;
  PanelSaisiePortDEcouteUDP->SetEnabled(LUdp);
  EditAdresseMulticastIPV4->SetEnabled(LUdp);
  const String LHint =
      LUdp ? String() : Format(ChargerRessource(SCocherPourModifier), {ChargerRessource(SRechercheAutomatique)});
  for (TKVPanelEdit* c : {PanelSaisiePortDEcouteUDP, EditAdresseMulticastIPV4}) {
    c->SetHint(LHint);
    c->SetShowHint(!LHint.empty());
  }
  GroupBoxPortTCP->SetEnabled(!e.Actif);
  PanelSaisiePortDEcouteTCP->SetEnabled(!e.Actif);
  BtnDefaut->SetEnabled(!e.Actif);
  LabelPourInformations->SetCaption(ChargerRessource(p.ListeAdressesEcoutes.size() < 2 ? SAdresseIP : SAdressesIP));
  ListAdressesIp->SetItems(p.ListeAdressesEcoutes);
}

// AAppel receives the service and makes one change on it. The order matters: FPublication re-reads
// the relay before Actualiser copies its values, or the old ones would be shown. When the call
// raises, both steps are skipped.
template <class F>
void TFrameParamConnexions::Envoyer(F AAppel) {
  try {
    AAppel(FServeur->GetServiceType<IServiceASPublicationRelais>());
    if (FPublication != nullptr) FPublication->Actualiser();
    Actualiser();
  } catch (const Exception& E) {
    AfficherInformationSaufGrave(E);
  }
}

void TFrameParamConnexions::EnvoyerPort(int32_t ATag, uint16_t APort) {
  Envoyer([&](const TRef<IServiceASPublicationRelais>& s) {
    if (ATag == 0)
      s->SetPortUDP(APort);
    else
      s->SetPortTCP(APort);
  });
}

void TFrameParamConnexions::PanelSaisiePortClick(int32_t ATag) {
  if (FPublication == nullptr) return;
  const TypeParametresPublication& p = FPublication->GetParametresPublication();
  uint16_t LPort = ATag == 0 ? p.PortUDP : p.PortTCP;
  TKVPanelEdit* LPanneau = ATag == 0 ? PanelSaisiePortDEcouteUDP : PanelSaisiePortDEcouteTCP;
  TypeToucheDeValidation LTouche;
  // LPort goes in as the present port and comes out as the one typed; nothing is sent unless the
  // entry is validated.
  if (SaisirPortDansCellule(LPort, LPanneau, LPanneau->RectTexte(), LTouche, true, false, true, true, {}))
    EnvoyerPort(ATag, LPort);
  // Runs also after a cancelled entry or a failed send, where Envoyer has not refreshed, and puts
  // the held port back in the panel.
  Actualiser();
}

// Checks first, so an invalid group gets a message and no service call. A valid one is sent as
// typed: the zeros dropped for the check are still in ATexte.
void TFrameParamConnexions::EnvoyerGroupeMulticast(const String& ATexte) {
  if (!EstAdresseIPv4Valide(ATexte)) {
    AfficherInformation(Format(ChargerRessource(SAdresseIPV4Invalide), {ATexte}));
    return;
  }
  Envoyer([&](const TRef<IServiceASPublicationRelais>& s) { s->SetAdresseGroupeMulticastIPV4(ATexte); });
}

void TFrameParamConnexions::EditAdresseMulticastIPV4Click() {
  if (FPublication == nullptr) return;
  String LTexte = FPublication->GetParametresPublication().AdresseGroupeMulticastIPV4;
  TypeToucheDeValidation LTouche;
  if (SaisirTexteDansControle(LTexte, EditAdresseMulticastIPV4, EditAdresseMulticastIPV4->RectTexte(), CLongueurGroupe,
                              LTouche))
    EnvoyerGroupeMulticast(LTexte);
}

void TFrameParamConnexions::GroupBoxPortUDPCBClick() {
  // The box's state after the click is the value to send; if the service raises, the box keeps it
  // until the next refresh.
  const bool LActiver = GroupBoxPortUDP->GetCBChecked();
  Envoyer([&](const TRef<IServiceASPublicationRelais>& s) { s->SetActiverUDP(LActiver); });
}

void TFrameParamConnexions::BtnDefautClick() {
  Envoyer([](const TRef<IServiceASPublicationRelais>& s) { s->InitialiserParametres(); });
}

void TFrameParamConnexions::SortieSiEnSaisie() { TSingletonGestionSaisies::SortirSiEnSaisie(true); }

void TFrameParamConnexions::PanelPrincipalResize() {
  // GroupBoxPortUDP is the last made of the controls moved here, so once it exists the others do
  // too.
  if (PanelPrincipal == nullptr || BtnDefaut == nullptr || GroupBoxPortUDP == nullptr) return;
  const int32_t w = PanelPrincipal->GetWidth();
  PanelTitreConnexions->SetWidth(w);
  // With a width of 560, the button starts at 560 - 150 - 8 = 402 and the boxes are 544 wide, 8
  // from each side; below 16 their width is held at 0.
  BtnDefaut->SetLeft(w - BtnDefaut->GetWidth() - 8);
  GroupBoxPortTCP->SetWidth(std::max(0, w - 16));
  GroupBoxPortUDP->SetWidth(std::max(0, w - 16));
}

TControl* TInstanciateurFrameParametresConnexionRelais::InstancierFrame(TComponent* AOwner) {
  return Creer<TFrameParamConnexions>(AOwner, dynamic_cast<TGestionServeurAdministre*>(GetEntite()));
}
