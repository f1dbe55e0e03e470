/*
 * Shows the remotely administered servers in an editable list and keeps that list in step with the
 * server store behind it. The table copies the store's records and sorts them by name, the content
 * object answers the list control's requests from the table, and the frame hosts the control with
 * its button and menu. A change goes to the store first and then to the table, after which the
 * list is redrawn where lines come or go. Asking to administer a server changes nothing here: its
 * identifier is broadcast to the entity's subscribers. The table must exist before the content,
 * which keeps a plain pointer to it.
 */
#include "app_qt/ListeServeursADistance.h"

#include <algorithm>

#include "app_qt/EntiteListeServeursADistance.h"
#include "base/Format.h"
#include "base/LectureEntier.h"
#include "base/MessageSimple.h"
#include "base/TexteLocale.h"
#include "controls/ControlesStandard.h"
#include "controls/PanelTitre.h"
#include "controls/PopupMenu.h"
#include "controls/SkinPanel.h"
#include "drawing/UtilitairesControles.h"
#include "grid_qt/EditeursListe.h"
#include "grid_qt/OrvikListe.h"
#include "grid_qt/SaisiePortListe.h"
#include "grid_qt/SkinListe.h"
#include "servers/ImplGestionServeursAdministres.h"
#include "servers/ListeServeursAdministresADistance.h"

// --- The table

TTableAffServeurADistance::TTableAffServeurADistance(TEntiteAdministrableListeServeursADistance* AEntite)
    : FEntite(AEntite), FListeServeurs(AEntite->GetListeServeurs()) {}

// Rebuilds the whole copy from the store, so it also serves as the reload after a deletion.
// Clearing the articles invalidates every pointer Ligne has handed out before.
void TTableAffServeurADistance::Configurer() {
  FArticles.clear();
  FRangs.clear();
  for (const TypeServeurAdministreADistance& s : FListeServeurs->GetServeurs()) {
    TypeAffServeurADistance a;
    a.Nom = s.Nom;
    a.NomDomaine = s.AdresseServeur;
    a.Port = s.PortServeur;
    a.Description = s.Description;
    a.IdentifiantUnique = s.Identifiant;
    // Zero is no valid article number, so each record is appended. The number that comes back is
    // not needed here.
    int32_t n = 0;
    AjouterOuModifierServeurADistance(a, n);
  }
}

// Article numbers start at 1 and follow the order of insertion, whereas display lines start at 0
// and follow the names. A number within range replaces that article; any other value appends and
// is overwritten with the new number. With three articles, 2 replaces FArticles[1], while 0 adds a
// fourth and returns 4.
void TTableAffServeurADistance::AjouterOuModifierServeurADistance(const TypeAffServeurADistance& AAff,
                                                                  int32_t& ANumeroArticle) {
  if (ANumeroArticle > 0 && ANumeroArticle <= static_cast<int32_t>(FArticles.size())) {
    FArticles[static_cast<size_t>(ANumeroArticle - 1)] = AAff;
  } else {
    FArticles.push_back(AAff);
    ANumeroArticle = static_cast<int32_t>(FArticles.size());
    // Only an appended article needs a new rank; a replaced one is already in FRangs, and a second
    // entry would show it on two lines.
    FRangs.push_back(ANumeroArticle);
  }
  FArticles[static_cast<size_t>(ANumeroArticle - 1)].FValeurTri = ANumeroArticle;
  // Sorted again even after a replacement, since the name may have changed; the article can
  // therefore move to another display line.
  Trier();
}

void TTableAffServeurADistance::Trier() {
  std::stable_sort(FRangs.begin(), FRangs.end(), [this](int32_t a, int32_t b) {
    return ComparerTexteLocale(FArticles[static_cast<size_t>(a - 1)].Nom, FArticles[static_cast<size_t>(b - 1)].Nom,
                               true, false) < 0;
  });
}

// Gives null for a line outside the table, which callers use as their range check. The pointer
// goes straight into FArticles, so it holds only until the next append or Configurer.
const TypeAffServeurADistance* TTableAffServeurADistance::Ligne(int32_t ALigne) const {
  if (ALigne < 0 || ALigne >= Nombre()) return nullptr;
  return &FArticles[static_cast<size_t>(FRangs[static_cast<size_t>(ALigne)] - 1)];
}

// Turns a display line into the article number that AjouterOuModifierServeurADistance expects; 0
// means no such line, and passing that 0 on would append instead of replace.
int32_t TTableAffServeurADistance::ArticleDeLigne(int32_t ALigne) const {
  return ALigne < 0 || ALigne >= Nombre() ? 0 : FRangs[static_cast<size_t>(ALigne)];
}

String TTableAffServeurADistance::GetTexteChampStd(const TypeAffServeurADistance& AAff, int32_t ACol) const {
  switch (ACol) {
    case CColonneNomServeur:
      return AAff.Nom;
    case CColonneNomDomaine:
      return AAff.NomDomaine;
    case CColonnePortServeur:
      // Port 0 stands for "not set" and shows as an empty cell.
      return AAff.Port == 0 ? String() : Format(u"%d", static_cast<int32_t>(AAff.Port));
    case CColonneDescriptionServeur:
      return AAff.Description;
    default:
      return {};
  }
}

// --- The content

TContenuServeursADistance::TContenuServeursADistance(TTableAffServeurADistance* ATable,
                                                     TEntiteAdministrableListeServeursADistance* AEntite,
                                                     uint16_t APortParDefaut)
    : TContenuSelec(true),
      FTable(ATable),
      FEntite(AEntite),
      FListeServeurs(AEntite->GetListeServeurs()),
      FPortParDefaut(APortParDefaut) {
  // The question goes through an assignable member, with the console's message box as its initial
  // answer. SupprimerLigne calls it without testing it, so it must not be left empty.
  Confirmer = [](const String& AQuestion) { return DemanderConfirmation(AQuestion) == CResultatMessageOui; };
}

// Only the number of lines is given here; the cell texts are fetched one at a time through
// GetTexteCellule, and the table already holds them in display order.
bool TContenuServeursADistance::Charger(TNoyauListeSelec&, std::vector<int32_t>&, std::vector<int32_t>&,
                                        int32_t& ANombre, bool) {
  ANombre = FTable->Nombre();
  return false;
}

void TContenuServeursADistance::GetTexteCellule(String& ATexte, TNoyauListeSelec&, int32_t AColonne, int32_t ALigne) {
  const TypeAffServeurADistance* a = FTable->Ligne(ALigne);
  ATexte = a != nullptr ? FTable->GetTexteChampStd(*a, AColonne) : String();
}

void TContenuServeursADistance::GetTitre(String& ATexte, TNoyauListeSelec&, int32_t AColonne, int32_t) {
  switch (AColonne) {
    case CColonneNomServeur:
      ATexte = ChargerRessource(STitreColonneNom);
      break;
    case CColonneNomDomaine:
      ATexte = ChargerRessource(STitreColonneNomDomaine);
      break;
    case CColonnePortServeur:
      ATexte = ChargerRessource(STitreColonnePort);
      break;
    case CColonneDescriptionServeur:
      ATexte = ChargerRessource(STitreColonneDescription);
      break;
    default:
      ATexte.clear();
  }
}

// Accepts a single existing line with a name, and hands that name back in AMessage. Nothing is
// deleted at this stage.
bool TContenuServeursADistance::AutoriserSuppression(TNoyauListeSelec&, const std::vector<int32_t>& ALignes,
                                                     String& AMessage) {
  if (ALignes.size() != 1) return false;
  const TypeAffServeurADistance* a = FTable->Ligne(ALignes.front());
  if (a == nullptr) return false;
  AMessage = a->Nom;
  return !a->Nom.empty();
}

bool TContenuServeursADistance::Supprimer(TNoyauListeSelec& AListe, const std::vector<int32_t>& ALignes) {
  if (ALignes.size() != 1) return false;
  return SupprimerLigne(ALignes.front(), &AListe);
}

// AListe may be null, in which case the table is updated without a redraw. The result is false on
// every path, a completed deletion included, so it does not tell whether the server was removed.
bool TContenuServeursADistance::SupprimerLigne(int32_t ALigne, TNoyauListeSelec* AListe) {
  const TypeAffServeurADistance* a = FTable->Ligne(ALigne);
  if (a == nullptr) return false;
  if (!Confirmer(ChargerRessource(SConfirmationSuppressionServeurADistance))) return false;
  // The store goes first because Configurer rereads it. After that reload the pointer a is
  // dangling and must not be used again.
  FListeServeurs->SupprimerServeur(a->IdentifiantUnique);
  FTable->Configurer();
  if (AListe != nullptr) AListe->Actualiser(true);
  return false;
}

// Edits one cell in place, for an existing line or for the creation line. An existing line is
// written to the store as soon as its cell is accepted, whereas the creation line only fills the
// draft FNouveau until ValiderCreation. False means that nothing was kept.
bool TContenuServeursADistance::EditerCelluleContenu(TNoyauListeSelec& AListe, TypeModeEditionSelec AMode,
                                                     int32_t AColonne, int32_t& ALigne) {
  // In-place input needs the real control and its grid; a bare list core has neither, so the edit
  // is declined.
  auto* l = dynamic_cast<TListeSelec*>(&AListe);
  if (l == nullptr || l->Grille() == nullptr) return false;
  const bool LNouveau = AMode == cEditSelecNouveau || ALigne < 0;
  // The draft is initialised at the first cell only. Doing it for each cell would wipe the values
  // typed in the previous ones.
  if (LNouveau && !FNouveauCommence) {
    InitialiserNouveau(FNouveau);
    FNouveauCommence = true;
  }
  const TypeAffServeurADistance* LLigne = LNouveau ? &FNouveau : FTable->Ligne(ALigne);
  if (LLigne == nullptr) return false;
  // The input works on a copy, so a cancelled or refused value leaves the table and the draft as
  // they were.
  TypeAffServeurADistance a = *LLigne;
  const int32_t LCol = AListe.ColonneContenuVersColonneGrille(AColonne);
  // The creation line has no line number in the content, so -1 is what gets converted to its grid
  // row.
  const int32_t LRow = l->LigneVersLigneGrille(LNouveau ? -1 : ALigne);
  TypeToucheDeValidation LTouche{};
  bool LAccepte = false;
  if (AColonne == CColonnePortServeur) {
    uint16_t LPort = a.Port;
    // The port has its own input, which is given the forbidden ports. A zero is turned down even
    // when the input itself accepted it, because 0 means "not set" in this table.
    LAccepte = SaisirPortCelluleListe(LPort, l->Grille(), LCol, LRow, LTouche, true, true, false, true,
                                      FListeServeurs->GetPortsInterdits()) &&
               LPort != 0;
    if (LAccepte) a.Port = LPort;
  } else if (AColonne == CColonneNomServeur || AColonne == CColonneNomDomaine ||
             AColonne == CColonneDescriptionServeur) {
    String LTexte = FTable->GetTexteChampStd(a, AColonne);
    String LMessage;
    // The input is limited to the lengths AccepterValeur checks again on the trimmed text: 100
    // characters for the name, 255 for the domain and the description.
    LAccepte = SaisirTexteDansCellule(l->Grille(), LCol, LRow, AColonne == CColonneNomServeur ? 100 : 255, true,
                                      AColonne != CColonneDescriptionServeur, nullptr, LTouche, LTexte) &&
               AccepterValeur(AColonne, LTexte, a, LMessage);
  }
  if (!LAccepte) return false;
  if (LNouveau) {
    FNouveau = a;
  } else {
    // The line was found above, so its article number is not 0 and the record is replaced rather
    // than added.
    ModifierChamp(FTable->ArticleDeLigne(ALigne), a, AColonne);
  }
  return true;
}

// Ends the creation line's edit. The draft becomes a server only if it was started, the state is
// cValidationOk, and it has a name, a domain and a port; otherwise it is dropped without a
// message. The description may stay empty.
void TContenuServeursADistance::ValiderCreation(TNoyauListeSelec& AListe, TypeEtatValidation AEtat) {
  const bool LCommence = FNouveauCommence;
  // Cleared before any of the tests, so that the next creation line starts from a fresh draft even
  // when this one is abandoned.
  FNouveauCommence = false;
  if (!LCommence || AEtat != cValidationOk) return;
  if (FNouveau.Nom.empty() || FNouveau.NomDomaine.empty() || FNouveau.Port == 0) return;
  Ajouter(FNouveau);
  AListe.Actualiser(true);
}

void TContenuServeursADistance::InitialiserNouveau(TypeAffServeurADistance& AContenu) const {
  AContenu = {};
  AContenu.Port = FPortParDefaut;
}

// Checks a typed value and stores its trimmed form in AContenu, which is untouched on refusal.
// Only the port refusals fill AMessage; a text that is empty or too long returns false with the
// message empty.
bool TContenuServeursADistance::AccepterValeur(int32_t ACol, const String& ATexte, TypeAffServeurADistance& AContenu,
                                               String& AMessage) const {
  AMessage.clear();
  const String t = Trim(ATexte);
  switch (ACol) {
    case CColonneNomServeur:
      if (t.empty() || t.size() > 100) return false;
      AContenu.Nom = t;
      return true;
    case CColonneNomDomaine:
      if (t.empty() || t.size() > 255) return false;
      AContenu.NomDomaine = t;
      return true;
    case CColonneDescriptionServeur:
      if (t.size() > 255) return false;
      AContenu.Description = t;
      return true;
    case CColonnePortServeur: {
      int64_t p = 0;
      // The range is tested on the 64-bit value, before the cast to 16 bits: 65616 would otherwise
      // wrap to 80 and pass for a valid port.
      if (!TryTexteEnEntier64(t, p) || p <= 0 || p > 65535) {
        AMessage = Format(u"%s n'est pas un numéro de port valide.", t);
        return false;
      }
      const std::vector<uint16_t> LInterdits = FListeServeurs->GetPortsInterdits();
      if (std::find(LInterdits.begin(), LInterdits.end(), static_cast<uint16_t>(p)) != LInterdits.end()) {
        AMessage = Format(ChargerRessource(SPortNonAutorise), {static_cast<int32_t>(p)});
        return false;
      }
      AContenu.Port = static_cast<uint16_t>(p);
      return true;
    }
    default:
      return false;
  }
}

// Adds the server to the store and then to the table, and returns its new article number. The list
// is not redrawn here; ValiderCreation does that.
int32_t TContenuServeursADistance::Ajouter(const TypeAffServeurADistance& AContenu) {
  TypeServeurAdministreADistance s;
  s.AdresseServeur = AContenu.NomDomaine;
  s.PortServeur = AContenu.Port;
  s.Nom = AContenu.Nom;
  s.Description = AContenu.Description;
  TypeAffServeurADistance a = AContenu;
  // The identifier comes from the store and must be in the table's copy, since later edits,
  // deletion and administration find the server by it.
  a.IdentifiantUnique = FListeServeurs->AjouterServeur(s);
  int32_t n = 0;
  FTable->AjouterOuModifierServeurADistance(a, n);
  return n;
}

// Writes a single field back. The stored record is read again first, so the fields not being
// edited keep the store's values rather than those of the table's copy.
void TContenuServeursADistance::ModifierChamp(int32_t ANumeroArticle, const TypeAffServeurADistance& AContenu,
                                              int32_t ACol) {
  TypeServeurAdministreADistance s = FListeServeurs->GetServeur(AContenu.IdentifiantUnique);
  switch (ACol) {
    case CColonneNomServeur:
      s.Nom = AContenu.Nom;
      break;
    case CColonneNomDomaine:
      s.AdresseServeur = AContenu.NomDomaine;
      break;
    case CColonnePortServeur:
      s.PortServeur = AContenu.Port;
      break;
    case CColonneDescriptionServeur:
      s.Description = AContenu.Description;
      break;
    default:
      // An unknown column leaves both the store and the table unchanged.
      return;
  }
  FListeServeurs->ModifierServeur(AContenu.IdentifiantUnique, s);
  // A local copy is needed because the table's method takes the number by reference and may write
  // to it.
  int32_t n = ANumeroArticle;
  FTable->AjouterOuModifierServeurADistance(AContenu, n);
}

void TContenuServeursADistance::Administrer(int32_t ALigne) {
  const TypeAffServeurADistance* a = FTable->Ligne(ALigne);
  if (a == nullptr) return;
  // Copied before the broadcast because a points into the table: a subscriber that caused a reload
  // would leave a reference to the article's own string dangling.
  const String LIdentifiant = a->IdentifiantUnique;
  FEntite->GetAbonnesDemandeAction().Diffuser(
      [&](IAbonneDemandeActionSurEntiteAdministrable& s) { s.BasculerVers(LIdentifiant); });
}

// --- The screen

class TFrameASListeServeursADistance::TConteneur : public TImplemente<TObjetInterfacable, IContainerListeSelec> {
 public:
  explicit TConteneur(TFrameASListeServeursADistance* AFrame) : TImplemente(true), Frame(AFrame) {}
  void SurChangementSelection(IListeSelec*) override {
    if (Frame) Frame->SurChangementSelection();
  }
  void SurValidation(IListeSelec*, TypeEtatValidation) override {}
  // A modification can change which lines exist or are selected, so the button's state is worked
  // out again.
  void SurModification(IListeSelec*, TypeModificationSelec, int32_t) override {
    if (Frame) Frame->SurChangementSelection();
  }
  void SurEdition(IListeSelec*, bool) override {}
  void AjusterTaille(IListeSelec*, int32_t, int32_t) override {}
  // Not owned; the frame's destructor sets it to null.
  TFrameASListeServeursADistance* Frame;
};

TFrameASListeServeursADistance::TFrameASListeServeursADistance(TComponent* AOwner,
                                                               TEntiteAdministrableListeServeursADistance* AEntite,
                                                               uint16_t APortParDefaut, const String& ATitreListe,
                                                               const String& ALibelleCreation)
    : TKVSkinFrame(AOwner), FEntite(AEntite), FPortParDefaut(APortParDefaut), FLibelleCreation(ALibelleCreation) {
  // Made before the list, whose constructor receives it.
  FConteneur = NouveauRef<TConteneur>(this);
  const auto Panneau = [this](TWinControl* AParent, TAlign AAlign) {
    TKVSkinPanel* p = Creer<TKVSkinPanel>(this);
    p->SetParent(AParent);
    p->SetAlign(AAlign);
    p->SetBevelOuter(bvNone);
    p->SetShowCaption(false);
    return p;
  };
  PanelPrincipal = Panneau(this, alClient);
  PanelPrincipal->SetBorderWidth(2);
  // Attached before PanelListe and FListeSelec are created, which is why the handler returns early
  // while either is null.
  PanelPrincipal->OnResize = [this](TComponent*) { PanelPrincipalResize(); };
  PanelTitreListe = Creer<TKVPanelTitre>(this);
  PanelTitreListe->SetParent(PanelPrincipal);
  PanelTitreListe->SetAlign(alTop);
  PanelTitreListe->SetCaption(ATitreListe.empty() ? ChargerRessource(STitreListeServeursAdministresADistance)
                                                  : ATitreListe);
  PanelBouton = Panneau(PanelPrincipal, alBottom);
  PanelBouton->SetHeight(EchelleDPICanevas(27));
  BtnAdministrer = Creer<TKVButton>(this);
  BtnAdministrer->SetParent(PanelBouton);
  BtnAdministrer->SetAlign(alRight);
  BtnAdministrer->SetWidth(EchelleDPICanevas(85));
  BtnAdministrer->SetCaption(ChargerRessource(SBoutonAdministrer));
  BtnAdministrer->OnClick = [this](TComponent*) { BtnAdministrerClick(); };
  // Nothing is selected yet; SurChangementSelection enables the button once exactly one line is.
  BtnAdministrer->SetEnabled(false);
  PanelListe = Panneau(PanelPrincipal, alClient);
  FListeSelec = Creer<TListeSelec>(this, FConteneur.Get());
  FListeSelec->SetParent(PanelListe);
  FListeSelec->SetAlign(alClient);
  FListeSelec->DefinirColonnes(
      {CColonneNomServeur, CColonneNomDomaine, CColonnePortServeur, CColonneDescriptionServeur}, {200, 150, 50, 250});
  FListeSelec->DefinirLignesTitre({0});
  // All four columns can be edited. The second set leaves out the description, the one field that
  // ValiderCreation lets stay empty.
  FListeSelec->DefinirColonnesEditables(
      {CColonneNomServeur, CColonneNomDomaine, CColonnePortServeur, CColonneDescriptionServeur},
      {CColonneNomServeur, CColonneNomDomaine, CColonnePortServeur});
  const String LCreation =
      FLibelleCreation.empty() ? ChargerRessource(SLibelleCreationServeurADistance) : FLibelleCreation;
  FListeSelec->LibelleNouveauCourt = LCreation;
  FListeSelec->LibelleNouveauLong = LCreation;
  FListeSelec->SetAvecExportCSV(false);
  FListeSelec->SetPopupMenuProc(
      [this](TKVPopupMenu* AMenu, TNoyauListeSelec& AListe, const std::vector<int32_t>& ASelection) {
        InitialiserPopupMenuListeServeurs(AMenu, AListe, ASelection);
      });
}

void TFrameASListeServeursADistance::PanelPrincipalResize() {
  // A resize can arrive while the constructor is still building the panels.
  if (FListeSelec == nullptr || PanelListe == nullptr) return;
  // The room the panel gives the list: the list's own layout never asks for more or less.
  const int32_t LHauteur = PanelListe->GetClientHeight();
  FListeSelec->SetHauteurMin(LHauteur);
  FListeSelec->SetHauteurMax(LHauteur);
  FListeSelec->SetLargeurMax(PanelListe->GetClientWidth());
  // The description takes what the name, domain and port columns leave of the list's width (its grid lines and
  // vertical bar or frame taken off), no less than the room of its title: the designed 650 pixels of columns
  // fit the console's smallest window without a horizontal bar.
  TOrvikListe* g = FListeSelec->Grille();
  const int32_t LDescription = FListeSelec->ColonneContenuVersColonneGrille(CColonneDescriptionServeur);
  // The conversion can give an index outside the grid, and the widths must not be read or set with
  // it.
  if (g == nullptr || LDescription < 0 || LDescription >= g->Tailles().GetColCount()) return;
  int32_t LAutres = 0;
  for (int32_t c = 0; c < g->Tailles().GetColCount(); ++c)
    if (c != LDescription) LAutres += g->Tailles().GetColWidths(c);
  const TKVSkinListe& l = FListeSelec->ListeChoix();
  // With a client width of 700, other columns of 200, 150 and 50, and borders of 20, the
  // description gets 700 - 400 - 20 = 280. When the remainder is under the scaled minimum, the
  // column keeps its present width instead of shrinking.
  const int32_t LReste = PanelListe->GetClientWidth() - LAutres - l.GetLargeurBordures();
  if (LReste >= EchelleDPICanevas(CLargeurMinDescription)) g->Tailles().SetColWidths(LDescription, LReste);
}

TFrameASListeServeursADistance::~TFrameASListeServeursADistance() {
  // The container may still be referenced elsewhere, so it is cut off first; notifications raised
  // while the content is being released then no longer reach a frame under destruction.
  if (FConteneur) FConteneur->Frame = nullptr;
  SansLever("~TFrameASListeServeursADistance", [&] {
    // Released in the destructor's body, while FTable and FContenu still exist, because members
    // are destroyed only after it.
    if (FListeSelec != nullptr) FListeSelec->LibererContenu();
  });
}

// Loading waits until construction is over, when the panels and the list that Charger fills are
// all in place.
void TFrameASListeServeursADistance::AfterConstruction() {
  TKVSkinFrame::AfterConstruction();
  SetAlign(alClient);
  Charger();
}

// The first call creates the table and the content and gives the latter to the list; later calls
// reread the store and redraw. The table object is kept across reloads because the content holds
// its address.
bool TFrameASListeServeursADistance::Charger() {
  if (!FContenu) {
    FTable = std::make_unique<TTableAffServeurADistance>(FEntite);
    // Filled before SetContenu, so that the list finds the right number of lines as soon as it
    // asks.
    FTable->Configurer();
    FContenu = NouveauRef<TContenuServeursADistance>(FTable.get(), FEntite, FPortParDefaut);
    // Creation line (4), modification (64), deletion (1024).
    return FListeSelec->SetContenu(FContenu.Get(), 1092);
  }
  FTable->Configurer();
  return FListeSelec->Actualiser(true);
}

void TFrameASListeServeursADistance::BtnAdministrerClick() {
  const std::vector<int32_t> LLignes = FListeSelec->GetLignesSelectionnees();
  // The selection is counted again here, as the menu item calls this method too, without going
  // through the button's enabled state.
  if (LLignes.size() == 1 && FContenu) FContenu->Administrer(LLignes.front());
}

// The menu is emptied and rebuilt for the current selection; it stays empty unless exactly one
// existing line is selected.
void TFrameASListeServeursADistance::InitialiserPopupMenuListeServeurs(TKVPopupMenu* AMenu, TNoyauListeSelec& AListe,
                                                                       const std::vector<int32_t>& ASelection) {
  AMenu->Items()->Clear();
  if (ASelection.size() != 1 || !FTable || FTable->Ligne(ASelection.front()) == nullptr) return;
  AjouterElementMenu(AMenu->Items(), ChargerRessource(SBoutonAdministrer),
                     [this](TComponent*) { BtnAdministrerClick(); });
  // The item's handler runs later, so it captures the line number by value and the list by
  // address; the reference to the selection may be gone by then.
  const int32_t LLigne = ASelection.front();
  TNoyauListeSelec* LListe = &AListe;
  AjouterElementMenu(AMenu->Items(), ChargerRessource(SMenuSupprimerAdministrationADistance),
                     [this, LLigne, LListe](TComponent*) {
                       if (!FContenu) return;
                       FContenu->Supprimer(*LListe, {LLigne});
                       LListe->Actualiser(true);
                     });
}

void TFrameASListeServeursADistance::SurChangementSelection() {
  BtnAdministrer->SetEnabled(FListeSelec->GetLignesSelectionnees().size() == 1);
}

// The names in display order, thus sorted; empty before the first load.
std::vector<String> TFrameASListeServeursADistance::Noms() const {
  std::vector<String> r;
  if (!FTable) return r;
  r.reserve(static_cast<size_t>(FTable->Nombre()));
  for (int32_t i = 0; i < FTable->Nombre(); ++i) r.push_back(FTable->Ligne(i)->Nom);
  return r;
}

namespace {
class TInstanciateurFrameASListeServeursADistance : public TImplemente<TObjetInterfacable, IInstanciateurFrameAS> {
 public:
  explicit TInstanciateurFrameASListeServeursADistance(TEntiteAdministrableListeServeursADistance* AEntite)
      : TImplemente(true), FEntite(AEntite) {}
  TControl* InstancierFrame(TComponent* AOwner) override {
    // Port, title and creation label are read from the entity each time a frame is made, so a new
    // frame takes their current values.
    return Creer<TFrameASListeServeursADistance>(AOwner, FEntite, FEntite->GetPortParDefaut(), FEntite->GetTitreListe(),
                                                 FEntite->GetLibelleCreation());
  }

 private:
  // Not owned, and also handed to each frame, so it must outlive both.
  TEntiteAdministrableListeServeursADistance* FEntite;  // the tab's entity
};
}  // namespace

// Returns null for a null entity or one of another type, since the cast fails in both cases.
TRef<IInstanciateurFrameAS> InstanciateurFrameASListeServeursADistance(TEntiteAdministrable* AEntite) {
  auto* e = dynamic_cast<TEntiteAdministrableListeServeursADistance*>(AEntite);
  if (e == nullptr) return nullptr;
  return NouveauRef<TInstanciateurFrameASListeServeursADistance>(e);
}
