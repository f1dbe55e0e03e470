/*
 * Searches for servers over UDP and lets the user pick one in a modal dialog, with a second dialog
 * for the port and the IPv4 multicast group. Rechercher creates the form, Initialiser builds the
 * request and the columns and then starts the search, whose changes come back through Rafraichir.
 * The rows hold no text of their own: when a cell is drawn, its column asks the form, which reads
 * the server of that rank in FRecherche. FParametres is the working copy of the settings: a change
 * restarts the search, and Rechercher hands the copy back to its caller on the way out.
 */
#include "FicheRechercheServeurParUDP.h"

#include <netinet/in.h>

#include <QApplication>

#include "base/AfficherSaufGrave.h"
#include "base/Exceptions.h"
#include "base/Format.h"
#include "base/MessageSimple.h"
#include "base/SortieDePortee.h"
#include "communication/AdresseIP.h"
#include "controls/ControlesStandard.h"
#include "controls/Edition.h"
#include "controls/FlatBoutonImage.h"
#include "controls/Label.h"
#include "controls/OutilsFiches.h"
#include "controls/SkinPanel.h"
#include "discovery_qt/GrilleDecouverte.h"
#include "discovery_qt/OutilsDecouverte.h"
#include "drawing/CouleursControles.h"
#include "servers/DatagrammesRechercheUDP.h"

namespace {

constexpr TypeCodeChar CCaractereParametrage = 61459;
constexpr TColor CAucuneCouleur = static_cast<TColor>(0x1FFFFFFF);

// Indexed by TypeColListeServeursUDP, so the order must follow that enumeration. The names are
// also the keys by which widths and display ranks are looked up: entry 0 is the column that takes
// the remaining width, entry 1 the one an undetermined server's text spreads over.
const StringView CNomsColonnesUDP[] = {u"NomPoste", u"NomBase", u"Version"};

// A column of the list: its cells are the form's.
class TInfoColonneListeServeursUDP : public TInfoColonne {
 public:
  TInfoColonneListeServeursUDP(TFicheRechercheServeurParUDP* AFiche, TypeColListeServeursUDP AColonne,
                               const String& ATitre, int32_t ALargeur)
      : TInfoColonne(String(CNomsColonnesUDP[size_t(AColonne)]), ATitre, ATitre, ALargeur, String(), false, nullptr),
        FFiche(AFiche),
        FColonne(AColonne) {}
  static std::unique_ptr<TInfoColonneListeServeursUDP> CreateCol(TFicheRechercheServeurParUDP* AFiche,
                                                                 TypeColListeServeursUDP AColonne, const String& ATitre,
                                                                 int32_t ALargeur) {
    return std::make_unique<TInfoColonneListeServeursUDP>(AFiche, AColonne, ATitre, ALargeur);
  }
  // Passes on its own FColonne and ignores the grid's column number, which shifts when the
  // database column is left out.
  void DessinerCellule(int32_t, int32_t ARow, TRect& ARect, TListRQTDrawState AEtat) override {
    FFiche->DessinerCellule(FColonne, ARow, ARect, AEtat);
  }
  void DessinerCelluleTitre(int32_t, int32_t, TRect& ARect, TListRQTDrawState AEtat) override {
    DessinerTexteCellule(GetGrille(), ARect, TitreLong, AEtat, {TFontStyle::fsBold});
  }

 private:
  // Not owned: the form creates the list that holds this column.
  TFicheRechercheServeurParUDP* FFiche;
  TypeColListeServeursUDP FColonne;
};

// The text of an IPv4 or IPv6 address. Another family, such as that of a zero-initialised address,
// gives an empty string instead of reaching the conversion.
String TexteAdresse(const TypeAdresseWinsock& AAdresse) {
  String r;
  if (AAdresse.ss_family == AF_INET || AAdresse.ss_family == AF_INET6) AdresseWinsockVersChaine(AAdresse, r);
  return r;
}

// The function held by CalculDestinationsRechercheUDP takes the place of the normal calculation
// when one is set. Both the first start and the restarts go through here, so they compute their
// destinations the same way.
TypeDestinationsRechercheUDP Destinations(const TypeParametresRechercheUDP& AParametres) {
  const TCalculDestinationsUDP& c = CalculDestinationsRechercheUDP();
  return c ? c(AParametres) : DestinationsRechercheUDP(AParametres);
}

// True when the focus is on the control or on a widget inside it. Both tests are needed:
// isAncestorOf does not count a widget as its own ancestor, and a composite control may give the
// focus to a child.
bool FocusDans(const TControl* AControle) {
  const QWidget* f = QApplication::focusWidget();
  return f != nullptr && AControle != nullptr && (f == AControle || AControle->isAncestorOf(f));
}

}  // namespace

// Only builds the controls and wires their events. FRecherche stays null until Initialiser, which
// is why the methods that serve drawing and selection test it first.
TFicheRechercheServeurParUDP::TFicheRechercheServeurParUDP(TComponent* AOwner)
    : TKVSkinForm(AOwner, ChargerRessource(STitreRechercheUDP), 1) {
  PreparerFicheDecouverte(this, u"FicheRechercheServeurParUDP", 800, 380);

  PanelBoutons = CreerPanneauFiche(this, u"PanelBoutons", alBottom, 40);
  BoutonFermer = CreerBoutonFiche(PanelBoutons, u"BoutonFermer", ChargerRessource(SBoutonFermerRecherche));
  BoutonFermer->OnClick = [this](TComponent*) { SetModalResult(mrCancel); };
  BoutonCreer = CreerBoutonFiche(PanelBoutons, u"BoutonCreer", ChargerRessource(SBoutonCreerConnexion));
  // Stays disabled until a selected row holds a server that may be chosen; see
  // ListeServeursUDPSurSelection.
  BoutonCreer->SetEnabled(false);
  BoutonCreer->OnClick = [this](TComponent*) { SetModalResult(mrOk); };
  PanelBoutons->OnResize = [this](TComponent*) { AlignerBoutons({BoutonCreer, BoutonFermer}, true); };

  PanelConfiguration = CreerPanneauFiche(this, u"PanelConfiguration", alTop, 34);
  LabelConsigne =
      CreerLibelleFiche(PanelConfiguration, u"LabelConsigne", ChargerRessource(SConsigneRechercheUDP), 8, 9);
  LabelConsigne->SetAutoSize(true);
  EditPortUDP = Creer<TKVEdit>(PanelConfiguration);
  EditPortUDP->SetName(u"EditPortUDP");
  EditPortUDP->SetParent(PanelConfiguration);
  EditPortUDP->SetBounds(0, 6, 60, 22);
  // The port is applied on leaving the field, so a half-typed number does not restart the search.
  EditPortUDP->OnExit = [this](TComponent*) { EditPortUDPExit(); };
  BoutonParametrage = Creer<TKVFlatBoutonImage>(PanelConfiguration);
  BoutonParametrage->SetName(u"BoutonParametrage");
  BoutonParametrage->SetParent(PanelConfiguration);
  BoutonParametrage->SetBounds(0, 5, 24, 24);
  BoutonParametrage->SetCaractereGlyphe(CCaractereParametrage, CAucuneCouleur);
  BoutonParametrage->OnClick = [this](TComponent*) { BoutonParametrageClick(); };

  ListeServeursUDP = Creer<TGrilleDecouverte>(this);
  ListeServeursUDP->SetName(u"ListeServeursUDP");
  ListeServeursUDP->SetParent(this);
  ListeServeursUDP->SetAlign(alClient);
  ListeServeursUDP->Tailles().SetEditable(false);
  ListeServeursUDP->SurSelection = [this] { ListeServeursUDPSurSelection(); };
  ListeServeursUDP->SurValidation = [this](int32_t) { ValiderLigne(); };
  ListeServeursUDP->OnResize = [this](TComponent*) { ListeServeursUDPPostResize(); };
}

// The search holds a callback on this form, so it is destroyed first, while the members and the
// list that the callback uses still exist.
TFicheRechercheServeurParUDP::~TFicheRechercheServeurParUDP() { FRecherche.reset(); }

// Returns true, with AServeur filled, only when the dialog closes with mrOk and a server is
// selected. In the other cases AServeur is left as it was.
bool TFicheRechercheServeurParUDP::Rechercher(
    TypeParametresRechercheUDP& ACourants, const TypeParametresRechercheUDP& ADefaut,
    IInformationApplication* AInformationApplication, bool AAvecNomBase, int32_t APrecisionVersion,
    uint32_t AGenresProduits, uint32_t AGenresApplications, StringView ACaptionBouton,
    TypeAffichageServeurUDP& AServeur, StringView ATitre, StringView AConsigne,
    const std::function<void(TFicheRechercheServeurParUDP*)>& AAvantAffichage) {
  auto* F = Creer<TFicheRechercheServeurParUDP>(nullptr);
  // Runs on every way out from here, so a port or group changed before a cancel still reaches the
  // caller. The copy must come before the delete. When Initialiser returns false, FParametres
  // already holds ACourants, and the caller gets its own values back.
  const auto LLiberer = SurSortie([&] {
    ACourants = F->FParametres;
    delete F;
  });
  const std::string LTexte = ChaineVersUtf8(
      Format(u"Demande présence serveur depuis %s", AInformationApplication->GetLibelle(4, CLibelleAvecGenre)));
  if (!F->Initialiser(ACourants, ADefaut, AAvecNomBase, TBytes(LTexte.begin(), LTexte.end()), APrecisionVersion,
                      AGenresProduits, AGenresApplications, ACaptionBouton, ATitre, AConsigne))
    return false;
  if (AAvantAffichage) AAvantAffichage(F);
  if (F->ShowModal() != mrOk) return false;
  const TypeAffichageServeurUDP* s = F->ServeurSelectionne();
  if (s == nullptr) return false;
  // A copy is needed: the pointer leads into the search's list, which goes away with the form when
  // this method returns.
  AServeur = *s;
  return true;
}

// Prepares the form for one search and starts it last, once the settings, the columns and the
// callback are in place. Returns false when the start fails; the message has then been shown and
// Rechercher does not open the dialog.
bool TFicheRechercheServeurParUDP::Initialiser(const TypeParametresRechercheUDP& ACourants,
                                               const TypeParametresRechercheUDP& ADefaut, bool AAvecNomBase,
                                               const TBytes& ATexte, int32_t APrecisionVersion,
                                               uint32_t AGenresProduits, uint32_t AGenresApplications,
                                               StringView ACaptionBouton, StringView ATitre, StringView AConsigne) {
  // The request is the discovery tag followed directly by the text's bytes, with no separator or
  // length between them.
  TBytes LRequete(CEtiquetteDecouverteUDP.begin(), CEtiquetteDecouverteUDP.end());
  LRequete += ATexte;
  FRecherche = std::make_unique<TRechercheServeursUDP>(std::move(LRequete), APrecisionVersion, AGenresProduits,
                                                       AGenresApplications);
  // Set before Demarrer, so that the first changes already reach the list.
  FRecherche->SurChangement = [this] { Rafraichir(); };
  if (!ATitre.empty()) SetCaption(ATitre);
  if (!AConsigne.empty()) LabelConsigne->SetCaption(AConsigne);
  // The label's caption may just have changed, so the field is placed after it, then the button
  // after the field, in that order.
  PlacerADroiteDe(EditPortUDP, LabelConsigne, 5);
  PlacerADroiteDe(BoutonParametrage, EditPortUDP, 5);
  FParametres = ACourants;
  FParametresParDefaut = ADefaut;
  FAvecNomBase = AAvecNomBase;

  // Emptied first, so that a second call does not add the columns twice.
  ListeServeursUDP->TablesColonnes().ViderColonnes();
  ListeServeursUDP->TablesColonnes().AjouterColonne(
      TInfoColonneListeServeursUDP::CreateCol(this, colNomPoste, ChargerRessource(SColonnePoste), 162));
  // FAvecNomBase must agree with this choice: DessinerCellule looks this column up only when the
  // flag is set.
  if (AAvecNomBase)
    ListeServeursUDP->TablesColonnes().AjouterColonne(
        TInfoColonneListeServeursUDP::CreateCol(this, colNomBase, ChargerRessource(SColonneNomBase), 390));
  ListeServeursUDP->TablesColonnes().AjouterColonne(
      TInfoColonneListeServeursUDP::CreateCol(this, colVersion, ChargerRessource(SColonneVersion), 230));
  ListeServeursUDP->Tailles().SetColCount(ListeServeursUDP->TablesColonnes().ColonnesAffichees().Count());
  ListeServeursUDPPostResize();

  EditPortUDP->SetText(PortEnChaine(FParametres.PortUDP));
  BoutonCreer->SetCaption(ACaptionBouton);
  AlignerBoutons({BoutonCreer, BoutonFermer}, true);
  try {
    FRecherche->Demarrer(Destinations(FParametres));
  } catch (const Exception& E) {
    AfficherInformationSaufGrave(E);
    return false;
  }
  return true;
}

// Shares the width between the columns: the others keep theirs up to three quarters of the space,
// and the first takes the rest. With a client width of 804, 800 are available; 390 + 230 = 620
// exceeds 600, so they become 377 and 222, and the first gets 800 - 599 = 201. The others are only
// ever reduced here: when the window widens, the gain goes to the first column.
void TFicheRechercheServeurParUDP::ListeServeursUDPPostResize() {
  // The resize event is wired in the constructor and can arrive before Initialiser has added the
  // columns.
  if (ListeServeursUDP->TablesColonnes().NombreColonnes() == 0) return;
  const String LPoste(CNomsColonnesUDP[0]);
  const int32_t LDisponible = ListeServeursUDP->GetClientWidth() - 4;
  std::vector<TAbstractInfoColonne*> LAutres;
  int32_t LLargeurAutres = 0;
  for (TAbstractInfoColonne* c : ListeServeursUDP->TablesColonnes().ColonnesAffichees().Elements())
    if (c->Nom != LPoste) {
      LAutres.push_back(c);
      LLargeurAutres += ListeServeursUDP->TablesColonnes().GetLargeurColonne(c->Nom);
    }
  // The other columns keep at most three quarters of the width, in proportion.
  if (LLargeurAutres > 0 && LLargeurAutres > LDisponible * 3 / 4) {
    // A very narrow list makes LDisponible negative; the target then stops at 0 and the minimum
    // widths apply. The test above for a positive total also keeps the division below from
    // dividing by zero.
    const int32_t LCible = std::max(0, LDisponible * 3 / 4);
    int32_t LSomme = 0;
    for (TAbstractInfoColonne* c : LAutres) {
      // Multiplied before dividing, since the integer division the other way round would give 0
      // whenever the target is below the total.
      const int32_t w = ListeServeursUDP->TablesColonnes().GetLargeurColonne(c->Nom) * LCible / LLargeurAutres;
      ListeServeursUDP->TablesColonnes().SetLargeurColonne(c->Nom, std::max(40, w));
      LSomme += std::max(40, w);
    }
    // The sum really given out, not LCible: rounding down makes it smaller and the minimum of 40
    // can make it larger.
    LLargeurAutres = LSomme;
  }
  // With the minimum of 80, the columns together can be wider than a very narrow list.
  ListeServeursUDP->TablesColonnes().SetLargeurColonne(LPoste, std::max(80, LDisponible - LLargeurAutres));
}

// Called by the search at each change. The address is copied out first because the selection is
// cleared before the row count is set, and ServeurSelectionne could no longer find it afterwards.
void TFicheRechercheServeurParUDP::Rafraichir() {
  const TypeAffichageServeurUDP* LAvant = ServeurSelectionne();
  const TypeAdresseWinsock LAdresse = LAvant != nullptr ? LAvant->AdresseWinsock() : TypeAdresseWinsock{};
  const bool LAvecSelection = LAvant != nullptr;
  // Cleared before the count changes, so that no selected row lies beyond the new end.
  ListeServeursUDP->SetLignesSelectionnees({});
  ListeServeursUDP->SetNombreLignes(FRecherche->Serveurs().Nombre());
  if (LAvecSelection)
    SelectionnerServeur(LAdresse);
  else
    ListeServeursUDPSurSelection();
}

// Null when there is no search yet or no server at the selected rank. The pointer leads into the
// search's list: use it at once or copy what is needed, as the callers do, rather than keep it
// across a change.
const TypeAffichageServeurUDP* TFicheRechercheServeurParUDP::ServeurSelectionne() const {
  const int32_t r = ListeServeursUDP->LigneSelectionnee();
  return FRecherche ? FRecherche->Serveurs().AuRang(r) : nullptr;
}

void TFicheRechercheServeurParUDP::SelectionnerServeur(const TypeAdresseWinsock& AAdresse) {
  ListeServeursUDP->SelectionnerLigne(FRecherche->Serveurs().RangAdresse(AAdresse));
}

// The one place that decides whether the OK button is enabled: a row must be selected and
// ServeurUDPChoisissable must accept its server.
void TFicheRechercheServeurParUDP::ListeServeursUDPSurSelection() {
  const TypeAffichageServeurUDP* s = ServeurSelectionne();
  BoutonCreer->SetEnabled(s != nullptr && ServeurUDPChoisissable(*s));
}

// Validating a row follows the button's state, so it cannot accept a server that the button
// refuses.
void TFicheRechercheServeurParUDP::ValiderLigne() {
  if (BoutonCreer->GetEnabled()) SetModalResult(mrOk);
}

void TFicheRechercheServeurParUDP::AfficherErreur(const Exception& E) { AfficherInformationSaufGrave(E); }

// The rows are emptied before the restart, so answers obtained with the former settings do not
// stay on screen. Unlike in Initialiser, a failure leaves the dialog open after its message, and
// the user can correct the settings and try again.
void TFicheRechercheServeurParUDP::Relancer() {
  ListeServeursUDP->SetLignesSelectionnees({});
  ListeServeursUDP->SetNombreLignes(0);
  try {
    FRecherche->Relancer(Destinations(FParametres));
  } catch (const Exception& E) {
    AfficherErreur(E);
  }
}

// Applies the typed port. An empty field changes nothing, and a port equal to the current one does
// not restart the search, so merely passing through the field has no effect.
void TFicheRechercheServeurParUDP::EditPortUDPExit() {
  const String LTexte = Trim(EditPortUDP->GetText());
  if (LTexte.empty()) return;
  int32_t LPort = 0;
  String LMessage;
  if (VerifierPortTexte(LTexte, true, nullptr, -1, LPort, LMessage)) {
    if (LPort != FParametres.PortUDP) {
      // The cast keeps 16 bits only (65536 would become 0), so it relies on the check made just
      // before.
      FParametres.PortUDP = static_cast<uint16_t>(LPort);
      Relancer();
    }
  } else {
    AfficherInformation(LMessage);
    EditPortUDP->SetFocus();
  }
  // Reached after a refusal too, where it puts the last accepted port back: with 55000 in use, a
  // refused entry shows 55000 again.
  EditPortUDP->SetText(PortEnChaine(FParametres.PortUDP));
}

// Parametrer changes FParametres only when its dialog is validated. The search then restarts even
// if the values are the same.
void TFicheRechercheServeurParUDP::BoutonParametrageClick() {
  if (!TFicheParametrageRechercheUDP::Parametrer(FParametres, FParametresParDefaut)) return;
  EditPortUDP->SetText(PortEnChaine(FParametres.PortUDP));
  Relancer();
}

// The text of a cell, empty when the line has no server. A server without a known product shows
// its bare address in the first column and the "undetermined" text in any other.
String TFicheRechercheServeurParUDP::TexteCellule(TypeColListeServeursUDP AColonne, int32_t ALigne) const {
  const TypeAffichageServeurUDP* p = FRecherche ? FRecherche->Serveurs().AuRang(ALigne) : nullptr;
  if (p == nullptr) return String();
  const TypeAffichageServeurUDP& s = *p;
  if (s.GenreProduit == PKV_Aucun)
    return AColonne == colNomPoste ? TexteAdresse(s.AdresseWinsock()) : ChargerRessource(SServeurIndetermine);
  switch (AColonne) {
    case colNomPoste:
      // The address stands in for a missing host name; a host "srv1" with TCP port 8080 gives
      // "srv1 : 8080".
      return Format(u"%s : %d", s.Hote.empty() ? TexteAdresse(s.AdresseWinsock()) : s.Hote, int32_t(s.PortTCP));
    case colNomBase:
      return s.NomBase;
    case colVersion:
      return s.StrVersion;
  }
  return String();
}

// The colour of the version text, clNone when the compatibility calls for no warning.
// DessinerCellule applies it to the version column alone.
TColor TFicheRechercheServeurParUDP::CouleurVersion(int32_t ALigne) const {
  const TypeAffichageServeurUDP* s = FRecherche ? FRecherche->Serveurs().AuRang(ALigne) : nullptr;
  if (s == nullptr) return clNone;
  switch (s->VersionCompatible) {
    case CA_MiseAJourObligatoire:
      // The server must be updated for this console.
      return CouleurOrangeTexte();
    case CA_VersionsIncompatibles:
    case CA_ApplicationsIncompatibles:
      return clRed;
    default:
      return clNone;
  }
}

void TFicheRechercheServeurParUDP::DessinerCellule(TypeColListeServeursUDP AColonne, int32_t ARow, const TRect& ARect,
                                                   TListRQTDrawState AEtat) {
  // Turns a grid row into a server line counted from 1: with one fixed title row, grid row 1 gives
  // 1 - 1 + 1 = 1, the first server.
  const int32_t LLigne = ARow - ListeServeursUDP->Tailles().GetFixedRows() + 1;
  TOrvikListe* g = ListeServeursUDP;
  const TypeAffichageServeurUDP* p = FRecherche ? FRecherche->Serveurs().AuRang(LLigne) : nullptr;
  // A row without a server still gets its background, whatever the search holds at that moment.
  if (p == nullptr) {
    g->Peintres().FillStdCell(ARect, AEtat);
    return;
  }
  const TypeAffichageServeurUDP& s = *p;
  if (s.GenreProduit != PKV_Aucun) {
    DessinerTexteCellule(g, ARect, TexteCellule(AColonne, LLigne), AEtat, {},
                         AColonne == colVersion ? CouleurVersion(LLigne) : clNone);
    return;
  }
  // An undetermined server: its address in italics, one text across the two other columns (drawn
  // with the last one, over both).
  if (AColonne == colNomPoste) {
    DessinerTexteCellule(g, ARect, TexteCellule(colNomPoste, LLigne), AEtat, {TFontStyle::fsItalic});
  } else if (AColonne == colVersion) {
    // The database cell of such a row draws nothing itself; this rectangle is stretched left to
    // cover it.
    TRect R = ARect;
    if (FAvecNomBase) {
      // Found by name, then by display rank, so the position is not assumed. The rank less one is
      // the column index given to CellRect.
      const int32_t LCol =
          g->TablesColonnes().GetRangAffichage(g->TablesColonnes().GetNumeroColonne(String(CNomsColonnesUDP[1]))) - 1;
      const TRect b = g->CellRect(LCol, ARow);
      // A column with no visible width leaves the text in the version cell alone.
      if (b.Width() > 0) R.Left = b.Left;
    }
    DessinerTexteCellule(g, R, ChargerRessource(SServeurIndetermine), AEtat, {TFontStyle::fsItalic});
  }
}

// --- The search's settings

TFicheParametrageRechercheUDP::TFicheParametrageRechercheUDP(TComponent* AOwner)
    : TKVSkinForm(AOwner, ChargerRessource(STitreParametrageUDP), 1) {
  PreparerFicheDecouverte(this, u"FicheParametrageRechercheUDP", 340, 150);
  PanelBtns = CreerPanneauFiche(this, u"PanelBtns", alBottom, 40);
  BoutonAnnuler = CreerBoutonFiche(PanelBtns, u"BoutonAnnuler", ChargerRessource(SBoutonAnnulerUDP));
  BoutonAnnuler->OnClick = [this](TComponent*) { SetModalResult(mrCancel); };
  BoutonReInitialiser = CreerBoutonFiche(PanelBtns, u"BoutonReInitialiser", ChargerRessource(SBoutonReinitialiserUDP));
  BoutonReInitialiser->OnClick = [this](TComponent*) { BoutonReInitialiserClick(); };
  BoutonValider = CreerBoutonFiche(PanelBtns, u"BoutonValider", ChargerRessource(SBoutonValiderUDP));
  // The conversion is tried while the dialog is open and its result dropped. Parametrer converts
  // again after the closing, when the user could no longer correct anything.
  BoutonValider->OnClick = [this](TComponent*) {
    // Values that do not convert keep the dialog open with their message.
    try {
      (void)Lire();
      SetModalResult(mrOk);
    } catch (const Exception& E) {
      AfficherInformationSaufGrave(E);
    }
  };
  PanelBtns->OnResize = [this](TComponent*) {
    AlignerBoutons({BoutonAnnuler, BoutonReInitialiser, BoutonValider}, true);
  };
  LabelPort = CreerLibelleFiche(this, u"LabelPort", ChargerRessource(SLibellePortUDP), 12, 18);
  EditPort = Creer<TKVEdit>(this);
  EditPort->SetName(u"EditPort");
  EditPort->SetParent(this);
  EditPort->SetBounds(170, 14, 80, 22);
  // A starting value only: Parametrer calls Afficher before showing the dialog, which replaces
  // this text and the group's.
  EditPort->SetText(u"55000");
  EditPort->OnExit = [this](TComponent*) { EditPortExit(); };
  LabelGroupeMulticastIPV4 =
      CreerLibelleFiche(this, u"LabelGroupeMulticastIPV4", ChargerRessource(SLibelleGroupeMulticast), 12, 52);
  EditAdresseMulticastIPV4 = Creer<TKVEdit>(this);
  EditAdresseMulticastIPV4->SetName(u"EditAdresseMulticastIPV4");
  EditAdresseMulticastIPV4->SetParent(this);
  EditAdresseMulticastIPV4->SetBounds(170, 48, 150, 22);
  EditAdresseMulticastIPV4->SetText(u"239.192.000.048");
  EditAdresseMulticastIPV4->OnExit = [this](TComponent*) { EditAdresseMulticastIPV4Exit(); };
}

// Returns true when the dialog is validated. On a cancel, or if the final reading throws,
// ACourants keeps its former values, since it is assigned only from a complete result.
bool TFicheParametrageRechercheUDP::Parametrer(
    TypeParametresRechercheUDP& ACourants, const TypeParametresRechercheUDP& ADefaut,
    const std::function<void(TFicheParametrageRechercheUDP*)>& AAvantAffichage) {
  auto* F = Creer<TFicheParametrageRechercheUDP>(nullptr);
  const auto LLiberer = SurSortie([F] { delete F; });
  F->FParametresParDefaut = ADefaut;
  F->Afficher(ACourants);
  if (AAvantAffichage) AAvantAffichage(F);
  if (F->ShowModal() != mrOk) return false;
  ACourants = F->Lire();
  return true;
}

void TFicheParametrageRechercheUDP::Afficher(const TypeParametresRechercheUDP& AParametres) {
  EditPort->SetText(PortEnChaine(AParametres.PortUDP));
  EditAdresseMulticastIPV4->SetText(TexteAdresse(AParametres.AdresseGroupeMulticastIPV4));
}

// Builds the settings from the two fields, and lets the exception out when a text does not
// convert. The result starts from a fresh structure, so a setting added to the dialog must be read
// here as well as shown in Afficher.
TypeParametresRechercheUDP TFicheParametrageRechercheUDP::Lire() const {
  TypeParametresRechercheUDP r;
  r.PortUDP = PortDepuisChaine(Trim(EditPort->GetText()));
  ChaineVersAdresseWinsock(r.AdresseGroupeMulticastIPV4, AF_INET, Trim(EditAdresseMulticastIPV4->GetText()));
  return r;
}

// Lets the exit handlers know where the focus is going, so that leaving a field for certain
// buttons raises no message.
bool TFicheParametrageRechercheUDP::FocusVers(const TControl* AControle) const { return FocusDans(AControle); }

// Only refills the fields: the defaults take effect if the dialog is then validated, and a cancel
// still drops them.
void TFicheParametrageRechercheUDP::BoutonReInitialiserClick() {
  Afficher(FParametresParDefaut);
  EditPort->SetFocus();
}

void TFicheParametrageRechercheUDP::EditPortExit() {
  if (FocusVers(BoutonAnnuler)) return;
  const String LTexte = Trim(EditPort->GetText());
  // An empty port is let through here; the conversion is tried when the dialog is validated.
  if (LTexte.empty()) return;
  int32_t LPort = 0;
  String LMessage;
  const bool LValide = VerifierPortTexte(LTexte, true, nullptr, -1, LPort, LMessage);
  // The message and the verdict are tested apart: an accepted port that comes with a message still
  // shows it, and only a refused one takes the focus back.
  if (!LMessage.empty()) AfficherInformation(LMessage);
  if (!LValide) EditPort->SetFocus();
}

// Checks the address on leaving the field. Going to the cancel or reset button skips the check,
// since the text is about to be dropped or replaced. Unlike the port, an empty text is not let
// through early: it goes to the conversion like any other.
void TFicheParametrageRechercheUDP::EditAdresseMulticastIPV4Exit() {
  if (FocusVers(BoutonAnnuler) || FocusVers(BoutonReInitialiser)) return;
  const String LTexte = Trim(EditAdresseMulticastIPV4->GetText());
  // Receives the conversion's result but is not used afterwards: only success or failure matters
  // here, and Lire converts the text again.
  TypeAdresseWinsock a{};
  try {
    ChaineVersAdresseWinsock(a, AF_INET, LTexte);
  } catch (const Exception& E) {
    // A serious exception is not about the typed text, so it goes on up instead of being reported
    // as an invalid address.
    if (EstGraveNePasIgnorer(E)) throw;
    AfficherInformation(Format(ChargerRessource(SAdresseIPV4Invalide), {LTexte}));
    EditAdresseMulticastIPV4->SetFocus();
  }
}
