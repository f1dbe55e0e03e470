/*
 * Shows and edits one server's remote administration settings: whether it is enabled, its port and
 * the IP blocks allowed to connect. Actualiser copies the state held by the server's extension
 * into the controls and into FAdresses, a local table indexed in address order. User actions go
 * the other way: they call the server's service, then the settings handlers refresh the extension
 * and the frame, while block edits change FAdresses first and send it whole. A small subscription
 * object relays the server's refreshes to Actualiser and is detached when the frame is destroyed.
 */
#include "FrameAdministrationADistance.h"

#include <algorithm>

#include "base/AfficherSaufGrave.h"
#include "base/Exceptions.h"
#include "base/Format.h"
#include "base/MessageSimple.h"
#include "controls/CasesHtml.h"
#include "controls/ControlesStandard.h"
#include "controls/GestionSaisies.h"
#include "controls/Label.h"
#include "controls/OutilsFiches.h"
#include "controls/PanelTitre.h"
#include "controls/SaisiePort.h"
#include "controls/SkinPanel.h"
#include "discovery_qt/FicheAjoutePlageIP.h"
#include "discovery_qt/GrilleDecouverte.h"
#include "drawing/CouleursControles.h"
#include "servers/ExtensionsServeurAdministre.h"
#include "servers/GestionServeurAdministre.h"
#include "servers/ServicesRelais.gen.h"

namespace {

// The frame's subscription to the server's refresher (the frame itself is not counted).
class TActualisationFrame : public TImplemente<TObjetInterfacable, IActualisable> {
 public:
  explicit TActualisationFrame(TFrameAdministrationADistance* AFrame) : TImplemente(true), FFrame(AFrame) {}
  void Actualiser() override {
    if (FFrame != nullptr) FFrame->Actualiser();
  }
  // After this call a late refresh does nothing, so the object may outlive the frame if something
  // still holds a reference to it.
  void Detacher() { FFrame = nullptr; }

 private:
  TFrameAdministrationADistance* FFrame;
};

// The grid's one column: "MasqueIp".
class TInfoColonneKVSkinListe1 : public TInfoColonne {
 public:
  TInfoColonneKVSkinListe1(TFrameAdministrationADistance* AFiche, TypeColKVSkinListe1 AColonne, int32_t ALargeur)
      : TInfoColonne(u"MasqueIp", ChargerRessource(SBlocAdressesIP), ChargerRessource(SBlocAdressesIP), ALargeur,
                     ChargerRessource(SBlocAdressesIP), false, nullptr),
        FFiche(AFiche),
        FColonne(AColonne) {}
  static std::unique_ptr<TInfoColonneKVSkinListe1> CreateCol(TFrameAdministrationADistance* AFiche,
                                                             TypeColKVSkinListe1 AColonne, int32_t ALargeur) {
    return std::make_unique<TInfoColonneKVSkinListe1>(AFiche, AColonne, ALargeur);
  }
  // The column only forwards to the frame, which owns the table of blocks and knows how to turn a
  // grid row into a rank.
  void DessinerCellule(int32_t, int32_t ARow, TRect& ARect, TListRQTDrawState AEtat) override {
    if (FColonne == colMasqueIp) FFiche->DessinerAdresse(ARow, ARect, AEtat);
  }
  void DessinerCelluleTitre(int32_t, int32_t, TRect& ARect, TListRQTDrawState AEtat) override {
    DessinerTexteCellule(GetGrille(), ARect, TitreLong, AEtat, {TFontStyle::fsBold});
  }
  // The column adds nothing on the creation line; its wording is given to the grid through
  // SetLibellesCreation.
  void DessinerCelluleCreation(int32_t, int32_t, TRect&, TListRQTDrawState) override {}

 private:
  TFrameAdministrationADistance* FFiche;
  TypeColKVSkinListe1 FColonne;
};

// Three-way order of two blocks (ComparaisonAdresseIP).
int32_t ComparerBlocs(const TypeAdresseIP& A, const TypeAdresseIP& B) {
  int r = 0;
  TypeAdresseIP::ComparaisonAdresseIP(A, B, r);
  return r < 0 ? -1 : r > 0 ? 1 : 0;
}

}  // namespace

// --- The table of blocks

void TFrameAdministrationADistance::TXiAffichageAdministrationDistance::AfterConstruction() {
  TXi<TypeAdresseIP>::AfterConstruction();
  TParametresIndex p;
  p.Comparateur = [](const void* A, const void* B, int32_t) {
    return ComparerBlocs(*static_cast<const TypeAdresseIP*>(A), *static_cast<const TypeAdresseIP*>(B));
  };
  p.ProcMode = ProcModeIndexStd(false);
  FIndex = CreerHook<TIndexComparaison<TypeAdresseIP>>(std::move(p));
}

// A rank is a 1-based position in the sorted order and shifts as blocks come and go; the number
// returned identifies the article in the table. Ranks below 1, such as the creation line's, give
// 0, which callers read as no block.
uint32_t TFrameAdministrationADistance::TXiAffichageAdministrationDistance::NumeroAuRang(int32_t ARang) const {
  return ARang >= 1 ? FIndex->GetNumero(ARang) : 0;
}

// Returns nullptr when the rank has no block; the drawing and hint methods rely on this to show
// nothing.
const TypeAdresseIP* TFrameAdministrationADistance::TXiAffichageAdministrationDistance::BlocAuRang(
    int32_t ARang) const {
  const uint32_t n = NumeroAuRang(ARang);
  return n != 0 ? Contenu(n) : nullptr;
}

uint32_t TFrameAdministrationADistance::TXiAffichageAdministrationDistance::Chercher(const TypeAdresseIP& ABloc) const {
  return FIndex->ChercherPremier(ABloc);
}

// Follows the index, not the order of insertion, so the list sent to the server has the same order
// as the one on screen.
std::vector<TypeAdresseIP> TFrameAdministrationADistance::TXiAffichageAdministrationDistance::BlocsTries() const {
  std::vector<TypeAdresseIP> r;
  for (uint32_t n : FIndex->GetNumeros()) r.push_back(*Contenu(n));
  return r;
}

// A block of a single address has equal ends and is shown as that address alone, without the
// from-to wording.
String HintBlocIP(const TypeAdresseIP& ABloc) {
  const String F = TexteAdresseSeule(ABloc.Premier());
  const String L = TexteAdresseSeule(ABloc.Dernier());
  return F == L ? F : Format(ChargerRessource(SDeAAdresses), {F, L});
}

TFrameAdministrationADistance::TFrameAdministrationADistance(TComponent* AOwner, TGestionServeurAdministre* AServeur)
    : TKVSkinFrame(AOwner),
      FServeur(AServeur),
      FGestionAdministrationADistance(AServeur->GetExtension<TGestionASAdministrationADistance>()) {
  SetName(u"FrameAdministrationADistance");
  SetCouleurDynamique(CouleurFondSkin);
  SetBounds(0, 0, 451, 305);

  KVPanelTitre = Creer<TKVPanelTitre>(this);
  KVPanelTitre->SetName(u"KVPanelTitre");
  KVPanelTitre->SetParent(this);
  KVPanelTitre->SetHeight(28);
  KVPanelTitre->SetAlign(alTop);
  KVPanelTitre->SetCaption(u"");
  chkAutoriser = Creer<TKVCheckBox>(KVPanelTitre);
  chkAutoriser->SetName(u"chkAutoriser");
  chkAutoriser->SetParent(KVPanelTitre);
  chkAutoriser->SetCaption(ChargerRessource(SAutoriserAdministration));
  chkAutoriser->SetBounds(6, 4, 300, 20);
  chkAutoriser->Font().SetStyle({TFontStyle::fsBold});
  chkAutoriser->PoliceModifiee();
  chkAutoriser->OnClick = [this](TComponent*) { chkActiverClick(); };

  PanelPrincipal = CreerPanneauFiche(this, u"PanelPrincipal", alClient, 0);
  lblPort = CreerLibelleFiche(PanelPrincipal, u"lblPort", ChargerRessource(SPortAdministration), 8, 14);
  lblPort->SetAutoSize(true);
  KVPanelEditPort = Creer<TKVPanelEdit>(PanelPrincipal);
  KVPanelEditPort->SetName(u"KVPanelEditPort");
  KVPanelEditPort->SetParent(PanelPrincipal);
  KVPanelEditPort->SetBounds(180, 12, 59, 20);
  KVPanelEditPort->SetHint(ChargerRessource(SHintCocherAdministration));
  KVPanelEditPort->OnClick = [this](TComponent*) { KVPanelEditPortClick(); };
  // Pressing the mouse ends any entry in progress before the click that follows opens the port's
  // own entry.
  KVPanelEditPort->OnMouseDown = [](TComponent*, TMouseButton, TShiftState, int32_t, int32_t) { SortieSiEnSaisie(); };
  btnDefaut = CreerBoutonFiche(PanelPrincipal, u"btnDefaut", ChargerRessource(SValeursParDefaut));
  btnDefaut->SetLeft(250);
  btnDefaut->SetTop(9);
  btnDefaut->OnClick = [this](TComponent*) { btnDefautClick(); };
  LabelErreurActivation = CreerLibelleFiche(PanelPrincipal, u"LabelErreurActivation", u"", 8, 40);
  LabelErreurActivation->SetWordWrap(true);
  LabelErreurActivation->SetWidth(430);
  LabelErreurActivation->Font().SetColor(CouleurRougeErreur(false));
  LabelErreurActivation->PoliceModifiee();
  lblPolitique = CreerLibelleFiche(PanelPrincipal, u"lblPolitique", ChargerRessource(SParametresSecurite), 8, 62);
  lblPolitique->Font().SetStyle({TFontStyle::fsBold});
  lblPolitique->PoliceModifiee();
  lblInfoSecurite = CreerLibelleFiche(PanelPrincipal, u"lblInfoSecurite", ChargerRessource(SInfoSecurite), 8, 82);
  lblInfoSecurite->SetAutoSize(true);

  KVSkinListe1 = Creer<TGrilleDecouverte>(PanelPrincipal, 2);
  KVSkinListe1->SetName(u"KVSkinListe1");
  KVSkinListe1->SetParent(PanelPrincipal);
  KVSkinListe1->SetBounds(8, 104, 240, 150);
  KVSkinListe1->SetHint(ChargerRessource(SHintCocherAdministration));
  KVSkinListe1->SetShowHint(true);
  KVSkinListe1->Tailles().SetRQTOptions({AvecCreation, AvecSuppression, AvecModification});
  KVSkinListe1->Peinture().SetLibellesCreation(ChargerRessource(SAjouterBlocIP), ChargerRessource(SAjouterBlocIP), 0);
  KVSkinListe1->TablesColonnes().ViderColonnes();
  // The table must exist before the first AfficherAdresses and before any cell is drawn, since
  // both read it.
  FAdresses = NouveauPossede<TXiAffichageAdministrationDistance>();
  KVSkinListe1->TablesColonnes().AjouterColonne(TInfoColonneKVSkinListe1::CreateCol(this, colMasqueIp, 236));
  KVSkinListe1->Tailles().SetColCount(1);
  KVSkinListe1->SurValidation = [this](int32_t ARow) { EditerAdresse(ARow); };
  KVSkinListe1->SurSuppression = [this] { ListesSurSuppression(); };
  // A line's hint says its block's first and last addresses (always shown); a dragged line is captioned with
  // its block.
  KVSkinListe1->TexteBulle = [this](int32_t, int32_t ARow) { return KVSkinListe1SurAccederHint(ARow); };
  KVSkinListe1->TexteGlisse = [this](int32_t ARow) { return KVSkinListe1SurAccederInfoFantome(ARow); };
  LabelAucuneAdresseDefinie = CreerLibelleFiche(PanelPrincipal, u"LabelAucuneAdresseDefinie",
                                                ChargerRessource(SAucuneAdresseDefinie), 258, 110);
  LabelAucuneAdresseDefinie->SetWordWrap(true);
  LabelAucuneAdresseDefinie->SetWidth(180);
  LabelAucuneAdresseDefinie->SetHeight(80);
  LabelAucuneAdresseDefinie->Font().SetColor(CouleurRougeErreur(false));
  LabelAucuneAdresseDefinie->PoliceModifiee();
  LabelAucuneAdresseDefinie->SetVisible(false);
  LabelExplication = CreerLibelleFiche(PanelPrincipal, u"LabelExplication", u"", 8, 262);
  LabelExplication->SetWordWrap(true);

  // Held as a function so that the way blocks are asked for can be replaced; an empty result means
  // no change.
  SaisirBlocs = [this](const TypeAdresseIP& ABloc) { return TFicheAjoutePlageIP::Saisir(this, ABloc); };
  // The server is given this separate object rather than the frame. The subscription comes after
  // all the controls and the table are created, because a refresh touches them.
  auto LAbonnement = NouveauRef<TActualisationFrame>(this);
  FAbonnement = LAbonnement;
  FServeur->AbonnerActualisation(FAbonnement.Get(), false);
  // Actualiser returns at once when the server has no such extension, so the empty list is laid
  // out here first.
  AfficherAdresses();
  Actualiser();
}

TFrameAdministrationADistance::~TFrameAdministrationADistance() {
  // A destructor must not let an exception escape. Detaching comes first, so that even if
  // unsubscribing fails no refresh can reach the destroyed frame. The cast holds because the
  // constructor stores nothing but a TActualisationFrame here.
  SansLever("~TFrameAdministrationADistance", [&] {
    static_cast<TActualisationFrame*>(FAbonnement.Get())->Detacher();
    FServeur->DesabonnerActualisation(FAbonnement.Get(), false);
  });
}

// Overwrites what the controls show with the extension's state. After a refused change this is
// what puts the checkbox and port back to the values really in force.
void TFrameAdministrationADistance::Actualiser() {
  if (FGestionAdministrationADistance == nullptr) return;
  const TypeParametresAdministrationDistance& p = FGestionAdministrationADistance->GetParametres();
  LabelErreurActivation->SetCaption(FGestionAdministrationADistance->GetMessage());
  KVPanelEditPort->SetCaption(PortEnChaine(p.PortTCP));
  // The box is set without its click event; otherwise each refresh would run chkActiverClick,
  // which writes to the server and refreshes again. It must also precede AfficherAdresses, which
  // reads the box.
  chkAutoriser->SetCheckedSansClick(p.Activer);
  KVPanelEditPort->SetEnabled(p.Activer);
  KVSkinListe1->SetEnabled(p.Activer);
  btnDefaut->SetEnabled(p.Activer);
  // The port's hint asks for administration to be ticked, so it is shown only while the port is
  // disabled.
  KVPanelEditPort->SetShowHint(!p.Activer);
  // The table is rebuilt completely, so article numbers obtained before a refresh must not be
  // reused after it.
  FAdresses->Vider();
  for (const TypeAdresseIP& b : FGestionAdministrationADistance->GetAdressesAutorisees()) FAdresses->Ajouter(b);
  AfficherAdresses();
}

void TFrameAdministrationADistance::AfficherAdresses() {
  KVSkinListe1->SetNombreLignes(FAdresses->GetNombreArticles());
  KVSkinListe1->Invalidate();
  // The warning about an empty list appears only while administration is ticked; with it off, an
  // empty list is left without remark.
  LabelAucuneAdresseDefinie->SetVisible(FAdresses->GetNombreArticles() == 0 && chkAutoriser->GetChecked());
}

void TFrameAdministrationADistance::EnregistrerParametres(bool AActiver, const String& AAdresseEcoute,
                                                          uint16_t APortTCP) {
  try {
    FServeur->GetServiceType<IServiceASAdministrationDistance>()->SetParametresAdministration(AActiver, AAdresseEcoute,
                                                                                              APortTCP);
  } catch (const Exception& E) {
    // The title follows the box as the user left it, not the server's state: a failed tick says
    // that enabling was impossible. A failed port change gets the same title, since the port can
    // be edited only while the box is ticked.
    AfficherSaufGrave(E, [&](const String& AMessage) {
      AfficherInformation(AMessage,
                          ChargerRessource(chkAutoriser->GetChecked() ? SImpossibleActiver : SImpossibleDesactiver));
    });
  }
  // Reached after a displayed failure as well as after success, so the extension is brought up to
  // date in both cases. Callers then run the frame's own Actualiser to show the result.
  if (FGestionAdministrationADistance != nullptr) FGestionAdministrationADistance->Actualiser();
}

// The whole list is sent, not the difference, so FAdresses must already hold the change when this
// is called.
void TFrameAdministrationADistance::EnvoyerAdresses() {
  FServeur->GetServiceType<IServiceASAdministrationDistance>()->SetListeMasquesIpAutorisees(FAdresses->BlocsTries());
}

void TFrameAdministrationADistance::chkActiverClick() {
  // The listening address and port are sent back unchanged, because the service takes the three
  // settings together and only the activation comes from the box.
  const TypeParametresAdministrationDistance p = FGestionAdministrationADistance->GetParametres();
  EnregistrerParametres(chkAutoriser->GetChecked(), p.AdresseEcoute, p.PortTCP);
  Actualiser();
}

void TFrameAdministrationADistance::KVPanelEditPortClick() {
  // Taken as a copy, so the activation and address sent with the new port are those read at the
  // click, even if a refresh arrives while the port is being typed.
  const TypeParametresAdministrationDistance p = FGestionAdministrationADistance->GetParametres();
  uint16_t LPort = p.PortTCP;
  TypeToucheDeValidation LTouche;
  // The panel's bounds are relative to PanelPrincipal, its parent, which is why that panel is
  // passed with them. A false result saves nothing, and the refresh below still runs.
  if (SaisirPortDansCellule(LPort, PanelPrincipal, KVPanelEditPort->GetBoundsRect(), LTouche, true, false, true, true,
                            {}))
    EnregistrerParametres(p.Activer, p.AdresseEcoute, LPort);
  Actualiser();
}

void TFrameAdministrationADistance::SortieSiEnSaisie() { TSingletonGestionSaisies::SortirSiEnSaisie(true); }

void TFrameAdministrationADistance::btnDefautClick() {
  try {
    // The order matters: the server resets its settings, the extension takes them in, then the
    // frame shows them. An exception at any step skips the rest and is displayed.
    FServeur->GetServiceType<IServiceASAdministrationDistance>()->InitialiserParametres();
    FGestionAdministrationADistance->Actualiser();
    Actualiser();
  } catch (const Exception& E) {
    AfficherInformationSaufGrave(E);
  }
}

void TFrameAdministrationADistance::EditerAdresse(int32_t ARow) {
  // The creation line is the row above the first block's.
  const uint32_t LEdite = FAdresses->NumeroAuRang(ARow - KVSkinListe1->Tailles().GetFixedRows() + 1);
  const std::vector<TypeAdresseIP> LBlocs = SaisirBlocs(LEdite != 0 ? *FAdresses->Contenu(LEdite) : TypeAdresseIP{});
  if (LBlocs.empty()) return;
  AppliquerBlocs(LEdite, LBlocs);
  EnvoyerAdresses();
  AfficherAdresses();
}

// The first block replaces the edited one and the others are added. Editing A into B and C while B
// is already listed removes the other B, turns A into B, then adds C. With AEdite at 0 every block
// is added.
void TFrameAdministrationADistance::AppliquerBlocs(uint32_t AEdite, const std::vector<TypeAdresseIP>& ABlocs) {
  for (const TypeAdresseIP& b : ABlocs) {
    // A block is never listed twice: another line holding it goes.
    if (const uint32_t n = FAdresses->Chercher(b); n != 0 && n != AEdite) FAdresses->SupprimerArticle(n);
    if (AEdite != 0) {
      FAdresses->Modifier(AEdite, b);
      // From here on the remaining blocks are additions; without this reset each would overwrite
      // the one before.
      AEdite = 0;
    } else {
      FAdresses->Ajouter(b);
    }
  }
}

void TFrameAdministrationADistance::ListesSurSuppression() {
  // The selected line is used as a rank directly, unlike the ARow values elsewhere, from which the
  // fixed rows are subtracted.
  const uint32_t n = FAdresses->NumeroAuRang(KVSkinListe1->LigneSelectionnee());
  if (n == 0) return;
  FAdresses->SupprimerArticle(n);
  // The selection is cleared because the same rank now belongs to the next block, which a second
  // deletion would otherwise remove.
  KVSkinListe1->SetLignesSelectionnees({});
  EnvoyerAdresses();
  AfficherAdresses();
}

// ALigne is a rank starting at 1, not a grid row; callers that have a row convert it first.
String TFrameAdministrationADistance::TexteLigne(int32_t ALigne) const {
  const TypeAdresseIP* b = FAdresses->BlocAuRang(ALigne);
  return b != nullptr ? b->EnChaine() : String();
}

String TFrameAdministrationADistance::KVSkinListe1SurAccederHint(int32_t ARow) const {
  const TypeAdresseIP* b = FAdresses->BlocAuRang(ARow - KVSkinListe1->Tailles().GetFixedRows() + 1);
  return b != nullptr ? HintBlocIP(*b) : String();
}

String TFrameAdministrationADistance::KVSkinListe1SurAccederInfoFantome(int32_t ARow) const {
  return TexteLigne(ARow - KVSkinListe1->Tailles().GetFixedRows() + 1);
}

void TFrameAdministrationADistance::DessinerAdresse(int32_t ARow, const TRect& ARect, TListRQTDrawState AEtat) {
  const int32_t LLigne = ARow - KVSkinListe1->Tailles().GetFixedRows() + 1;
  // The background is painted before the block is looked up, so a row without one is still filled.
  KVSkinListe1->Peintres().FillStdCell(ARect, AEtat);
  if (FAdresses->BlocAuRang(LLigne) == nullptr) return;
  TRect R = ARect;
  // The left edge moves by 2 scaled pixels less the grid's text margin: at a scale of 1 with a
  // margin of 4 it moves by -2, to the left. Only the copy R changes, so the background keeps the
  // full cell.
  R.Left += KVSkinListe1->Mesures().ZoomerAuDPI(2) - KVSkinListe1->Mesures().MargeTexte();
  KVSkinListe1->Peintres().DrawStdCell(R, TexteLigne(LLigne), AEtat, taLeftJustify, {TFontStyle::fsBold}, clNone,
                                       bsClear, taVerticalCenter);
}
