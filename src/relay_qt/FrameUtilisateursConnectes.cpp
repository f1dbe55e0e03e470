/*
 * Shows the sessions open on a server as a sortable grid and lets an administrator end them or
 * query their clients. Actualiser refills FTable from the service, and the grid then asks
 * TInfoColUtilisateurConnecte for its cells. Commands go the other way, from the selection through
 * FActions to the service, and a disconnection comes back as a refresh. Rows are known by rank,
 * which holds only until the next refill, so commands turn ranks into session identifiers before
 * calling the service. The outer screen finds the service, connects these parts and passes on the
 * server's refreshes.
 */
#include "FrameUtilisateursConnectes.h"

#include <algorithm>

#include "base/Format.h"
#include "base/InformationApplication.h"
#include "base/MessageSimple.h"
#include "controls/PanelTitre.h"
#include "controls/PopupMenu.h"
#include "drawing/CouleursControles.h"
#include "drawing/RessourcesGraphiques.h"
#include "grid_qt/InfoColonne.h"
#include "servers/GestionServeurAdministre.h"
#include "users/Droits.h"
#include "users/GestionSessionsUtilisateurs.h"

namespace {

// A refresher's subscription that forwards to a screen while it lives.
template <class T>
class TAbonnementFrame : public TImplemente<TObjetInterfacable, IActualisable> {
 public:
  explicit TAbonnementFrame(T* AFrame) : TImplemente(true), FFrame(AFrame) {}
  void Actualiser() override {
    if (FFrame != nullptr) FFrame->Actualiser();
  }
  void Detacher() { FFrame = nullptr; }

 private:
  T* FFrame;
};

// T must be the frame class the subscription was made for, because the static cast is unchecked. A
// null reference is ignored, as in a list frame that was never given actions.
template <class T>
void DetacherAbonnement(const TRef<IActualisable>& AAbonnement) {
  if (AAbonnement) static_cast<TAbonnementFrame<T>*>(AAbonnement.Get())->Detacher();
}

class TInfoColUtilisateurConnecte : public TInfoColonne {
 public:
  // The name given to the grid is the key back to the column: sorting, hints and widths receive it
  // and find the column with ColonneUtilisateurConnecte.
  TInfoColUtilisateurConnecte(TypeColonneUtilisateurConnecte AColonne, TFrameUtilisateurConnecte* AFrame,
                              const TypeDescriptionColonneUC& D)
      : TInfoColonne(NomColonneUtilisateurConnecte(AColonne), D.Titre, D.Titre, D.Largeur, D.Hint, false, nullptr),
        FColonne(AColonne),
        FFrame(AFrame) {}

  bool GetInfosCell(uint32_t ANumero, TListRQTDrawState& AEtat, TypeInfosCell& AInfos) override {
    const TypeAffUtilisateurConnecte* L = FFrame->Table()->Contenu(ANumero);
    if (L == nullptr) return false;
    // Marks the user's own session as not editable, matching PeutDeconnecter, which refuses to end
    // it. Total lines are left out of the test.
    if (L->IdSession == FFrame->GetIdSessionPropre() && L->GenreCumul == gcuc_aucun)
      AEtat.Inclure(TRQTDrawState::gdNotEditable);
    AInfos = Cellule(*L);
    return true;
  }
  // A relay's total line shows the relay's own texts in every column.
  bool CompleterInfosCumul(uint32_t ANumero, TypeInfoCumul&, TypeInfosCell& AInfos) override {
    const TypeAffUtilisateurConnecte* L = FFrame->Table()->Contenu(ANumero);
    if (L != nullptr && L->GenreCumul == gcuc_relais) AInfos = Cellule(*L);
    return true;
  }

 private:
  // Makes the cell in three steps: the text from the table, the kind of cell by column, then the
  // font. Sessions that are not direct connections are indented by two spaces in the name column
  // and set in italics in every column.
  TypeInfosCell Cellule(const TypeAffUtilisateurConnecte& L) const {
    String t = L.StrAffiche[IndiceColonne(FColonne)];
    if (!L.ConnexionDirecte && FColonne == TCUC_NomUtil && L.GenreCumul == gcuc_aucun) t = u"  " + t;
    const String h = FFrame->HintCellule(FColonne, L);
    TypeInfosCell c;
    // The glyph cells made here and in CelluleApplication carry no hint of their own;
    // ListeConnectionsSurAccederHint gives the text for them.
    if (FColonne == TCUC_EtatCnx && (L.ModeExclusif || L.ModeExclusifVerrouille)) {
      // Exclusive use held: a closed padlock; prevented by the connection's state: an open one.
      const TypeInfoChar LGlyphe = TypeInfoChar::CreateBasic(
          L.ModeExclusifVerrouille ? 0xF09C : 0xF023, L.ModeExclusifVerrouille ? clGray : clRed, efsNormal, rNormal);
      c = TypeInfosCell::CreateTessFontInfos(LGlyphe, taLeftJustify, taVerticalCenter, t, taLeftJustify);
    } else if (FColonne == TCUC_Appli && FFrame->GetGestionColonneApplication() != nullptr) {
      c = CelluleApplication(L, t, h);
    } else {
      c = TypeInfosCell::CreateStd(t, taLeftJustify, h);
    }
    if (!L.ConnexionDirecte && L.GenreCumul == gcuc_aucun) c.SetFontStyle({TFontStyle::fsItalic});
    return c;
  }

  // The connected application's picture: its PNG resource when the program carries it, else a glyph of
  // its kind (a workstation, a relay, a web server); none for an application the manager does not know.
  TypeInfosCell CelluleApplication(const TypeAffUtilisateurConnecte& L, const String& t, const String& h) const {
    const String LImage = FFrame->GetGestionColonneApplication()->ImageApplication(
        static_cast<TypeProduitOrvikTessaline>(L.Produit), static_cast<TypeGenreApplicationOrvik>(L.GenreClient));
    if (LImage.empty()) return TypeInfosCell::CreateStd(t, taLeftJustify, h);
    if (ExisteRessourceGraphique(LImage, CTypeRessourcePng))
      return TypeInfosCell::CreateImage(LImage, taLeftJustify, h, taVerticalCenter, t, taLeftJustify);
    const auto g = static_cast<TypeGenreApplicationOrvik>(L.GenreClient);
    const TypeCodeChar LCode = g == GAO_Relais ? 0xF233 : g == GAO_ServeurHttp ? 0xF0AC : 0xF108;
    return TypeInfosCell::CreateTessFontInfos(TypeInfoChar::CreateBasic(LCode, clNone, efsNormal, rNormal),
                                              taLeftJustify, taVerticalCenter, t, taLeftJustify);
  }

  TypeColonneUtilisateurConnecte FColonne;
  TFrameUtilisateurConnecte* FFrame;
};

// The columns that RepartirLargeurs stretches or shrinks to fill the list; the others keep their
// width.
const TypeColonneUtilisateurConnecte CColonnesPartagees[] = {TCUC_Poste, TCUC_Base, TCUC_NomUtil, TCUC_Appli};

}  // namespace

String NomPosteSession(const String& APoste) {
  // Cuts at the first colon and drops the character before it as well: in "PC12 : A" the colon is
  // at 5, so the first 4 characters, "PC12", remain. The test p >= 2 leaves at least one
  // character; with no colon, or one too near the start, the text is returned whole.
  const size_t p = APoste.find(u':');
  return p != String::npos && p >= 2 ? APoste.substr(0, p - 1) : APoste;
}

// --- The list frame

TFrameUtilisateurConnecte::TFrameUtilisateurConnecte(TComponent* AOwner, IServiceInfosServeur* AService)
    : TKVSkinFrame(AOwner), FTable(NouveauPossede<TAffichageListeUtilisateurConnecte>()), FService(AService) {
  SetName(u"FrameUtilisateurConnecte");
  SetCouleurDynamique(CouleurFondSkin);
  SetBounds(0, 0, 560, 400);
  ListeConnections = Creer<TKVSkinListe>(this);
  ListeConnections->SetName(u"ListeConnections");
  ListeConnections->SetParent(this);
  ListeConnections->SetAlign(alClient);
  TOrvikListe* g = ListeConnections->Grille();
  g->Tailles().SetRQTOptions({AvecMultiSelec, AvecSuppression, AvecModification});
  g->Tailles().SetOptions(
      {goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goColSizing, goColMoving, goThumbTracking});
  ListeConnections->Boutons().SetAvecBouton(TypeBoutonInterne::bRecherche, true);
  // This standard button is used to group the lines by mode: it gets its own hint below, and its
  // click reads the pressed state to call SetParMode.
  ListeConnections->Boutons().SetAvecBouton(TypeBoutonInterne::bCumulEnListe, true);
  ListeConnections->Boutons().SetAvecBouton(TypeBoutonInterne::bExport, false);
  if (TKVFlatBoutonImage* b = ListeConnections->Boutons().GetBoutonInterne(TypeBoutonInterne::bCumulEnListe))
    b->SetHint(ChargerRessource(SOrdonnerParMode));
  ListeConnections->SetShowHintTitre(true);
  ListeConnections->OnBoutonFamillesClick = [this](TComponent*) { ListeConnectionsBoutonFamillesClick(); };
  ListeConnections->SurTrierColonnes = [this](TComponent*, const std::vector<int32_t>&) {
    ListeConnectionsSurTrierColonnes();
  };
  ListeConnections->SurSuppression = [this](TComponent*) { ListeConnectionsSurSuppression(); };
  ListeConnections->SurAccederHint = [this](TObjetControle* ASender, int32_t ACol, int32_t ALigne,
                                            const String& ANomCol, int32_t& ALargeurSup) {
    return ListeConnectionsSurAccederHint(ASender, ACol, ALigne, ANomCol, ALargeurSup);
  };
  ListeConnections->SurForcerHint = [this](TObjetControle* ASender, int32_t ANumLigne, const String& ANomCol) {
    return ListeConnectionsSurForcerHint(ASender, ANumLigne, ANomCol);
  };
  ListeConnections->OnDragTitle = [this](TObjetControle* ASender, int32_t ACol, int32_t ARow) {
    return ListeConnectionsSurAccederInfoFantome(ASender, ACol, ARow);
  };
  // Made before ConfigurerColonnes, which attaches it to the grid. Its items are rebuilt at each
  // opening because they depend on the selection.
  MenuListe = Creer<TKVPopupMenu>(this);
  MenuListe->OnInitBeforePopup = [this](TComponent*) { ConstruireMenu(); };
  ConfigurerColonnes();
  Actualiser();
}

TFrameUtilisateurConnecte::~TFrameUtilisateurConnecte() {
  // Cuts each way back into this frame: the subscription, the actions' link to it, and the grid's
  // link to FTable, which must not be used once the members are destroyed.
  SansLever("~TFrameUtilisateurConnecte", [this] {
    DetacherAbonnement<TFrameUtilisateurConnecte>(FAbonnement);
    if (FActions) FActions->SetAbonne(nullptr);
    ListeConnections->Grille()->DetacherInterfaceur();
  });
}

// The old actions lose their subscriber before being replaced, or they would go on refreshing this
// list. The subscription is made once and reused. The own session is read here and kept, so the
// closing refresh marks the right line.
void TFrameUtilisateurConnecte::SetActions(IActionAffichageUtilisateurConnecte* AActions) {
  if (FActions) FActions->SetAbonne(nullptr);
  FActions = TRef(AActions);
  if (FActions) {
    if (!FAbonnement) FAbonnement = NouveauRef<TAbonnementFrame<TFrameUtilisateurConnecte>>(this);
    FActions->SetAbonne(FAbonnement.Get());
    FIdSessionPropre = FActions->GetIdSessionPropre();
  }
  Actualiser();
}

void TFrameUtilisateurConnecte::SetAvecColonneApplication(bool AAvec, bool AAvecVersion) {
  FAvecColonneApplication = AAvec;
  FTable->AvecVersion = AAvec && AAvecVersion;
  ConfigurerColonnes();
  Actualiser();
}

void TFrameUtilisateurConnecte::SetGestionColonneApplication(IGestionColonneApplication* AGestion) {
  FGestionColonneApplication = TRef(AGestion);
  // The pictures are prepared before the columns are rebuilt and drawn. A null manager removes the
  // column.
  if (AGestion != nullptr) AGestion->InitialiserImagesApplications();
  SetAvecColonneApplication(AGestion != nullptr, AGestion != nullptr && AGestion->ColonneApplicationActive());
}

void TFrameUtilisateurConnecte::Actualiser() {
  if (!FTable) return;
  FTable->Remplir(FService.Get());
  // The present top row is passed back so that a refresh keeps the scroll position; the repaint is
  // asked for separately because texts can change while the number of lines does not.
  ListeConnections->SetNombreLignes(FTable->GetNombreTri(), 0, ListeConnections->Grille()->Position().GetTopRow());
  ListeConnections->Grille()->Invalidate();
}

// Rebuilds the grid's columns from nothing, then puts back what goes with them: the number of
// columns, the menu, the two sort cursors and the table's sort order.
void TFrameUtilisateurConnecte::ConfigurerColonnes() {
  TOrvikListe* g = ListeConnections->Grille();
  // The sort columns by name: the columns' numbers change with the rebuild.
  String LNoms[2];
  for (int32_t i = 1; i <= 2; ++i)
    if (TCurseurTri* c = ListeConnections->Proprietaire().CurseurTri(i)) LNoms[i - 1] = c->GetNomColonne();
  g->TablesColonnes().ViderColonnes();
  g->Tailles().SetFixedRows(1);
  ListeConnections->SetInterfaceur(FTable->GetInterfaceurListe().Get());
  std::vector<TypeColonneUtilisateurConnecte> LColonnes{TCUC_Poste};
  if (FAvecColonneApplication) LColonnes.push_back(TCUC_Appli);
  for (TypeColonneUtilisateurConnecte c : {TCUC_EtatCnx, TCUC_Mode, TCUC_NomUtil, TCUC_Base, TCUC_DureeCnx})
    LColonnes.push_back(c);
  for (TypeColonneUtilisateurConnecte c : LColonnes)
    ListeConnections->AjouterColonne(
        std::make_unique<TInfoColUtilisateurConnecte>(c, this, DescriptionColonneUtilisateurConnecte(c)));
  g->Tailles().SetColCount(g->TablesColonnes().ColonnesAffichees().Count());
  g->SetPopupMenu(MenuListe);
  // Going through 0 drops the cursors tied to the old columns before two new ones are made.
  ListeConnections->Tris().SetNombreTris(0);
  ListeConnections->Tris().SetNombreTris(2);
  // On the first build no cursor has a name yet, so the list is sorted by TCUC_Poste, then by
  // TCUC_NomUtil.
  if (LNoms[0].empty()) LNoms[0] = NomColonneUtilisateurConnecte(TCUC_Poste);
  if (LNoms[1].empty()) LNoms[1] = NomColonneUtilisateurConnecte(TCUC_NomUtil);
  for (int32_t i = 1; i <= 2; ++i)
    if (TCurseurTri* c = ListeConnections->Tris().GetCurseurTri(i)) c->SetNomColonne(LNoms[i - 1]);
  ListeConnectionsSurTrierColonnes();
}

// Hands the cursors to the table in order, the first being the main sort key. The service is not
// called, and a repaint is enough since the number of lines does not change.
void TFrameUtilisateurConnecte::ListeConnectionsSurTrierColonnes() {
  std::vector<TypeColonneUtilisateurConnecte> LTri;
  for (int32_t i = 1; i <= 2; ++i)
    if (TCurseurTri* c = ListeConnections->Tris().GetCurseurTri(i))
      LTri.push_back(ColonneUtilisateurConnecte(c->GetNomColonne()));
  FTable->SetColonnesTri(LTri);
  ListeConnections->Grille()->Invalidate();
}

void TFrameUtilisateurConnecte::ListeConnectionsBoutonFamillesClick() {
  TKVFlatBoutonImage* b = ListeConnections->Boutons().GetBoutonInterne(TypeBoutonInterne::bCumulEnListe);
  SetParMode(b != nullptr && b->EstEnfonce());
}

// The selection is a set of ranks; after regrouping, the same ranks would mean other lines, so it
// is emptied before the refresh.
void TFrameUtilisateurConnecte::SetParMode(bool AParMode) {
  FTable->ParMode = AParMode;
  ListeConnections->Grille()->Selection().ViderSelection();
  Actualiser();
}

const TypeAffUtilisateurConnecte* TFrameUtilisateurConnecte::LigneDuRangGrille(int32_t ARow) const {
  // Converts a grid row, title included, to a rank from 1: with one fixed row, row 1 gives 1 - 1 +
  // 1 = 1 and row 3 gives 3.
  return FTable->LigneDuRang(ARow - ListeConnections->Grille()->Tailles().GetFixedRows() + 1);
}

// The grid counts its selected lines from 1. The ranks are sorted so that callers can rely on the
// order: the drag text takes the first, and ListeConnectionsSurSuppression walks from the last.
std::vector<uint32_t> TFrameUtilisateurConnecte::RangsSelectionnes() const {
  TOrvikListe* g = ListeConnections->Grille();
  std::vector<uint32_t> r;
  r.reserve(static_cast<size_t>(g->Selection().NombreLignesSelectionnees()));
  for (int32_t i = 1; i <= g->Selection().NombreLignesSelectionnees(); ++i)
    r.push_back(g->Selection().GetLigneSelectionnee(i));
  std::sort(r.begin(), r.end());
  return r;
}

// Shared by the menu and the command, so that both agree. The own session is refused whatever its
// status; another one needs one of the three authorised statuses.
bool TFrameUtilisateurConnecte::PeutDeconnecter(const TypeAffUtilisateurConnecte& L) const {
  const auto s = static_cast<TypeStatutConnexion>(L.Statut);
  return L.IdSession != FIdSessionPropre &&
         (s == AutoriseModif || s == AutoriseModifRestreinte || s == AutoriseConsult);
}

// An empty selection leaves the menu empty. One line gets a text naming its user, greyed when
// PeutDeconnecter refuses it; several lines get a general text left enabled, because
// ListeConnectionsSurSuppression later drops those that cannot be disconnected.
void TFrameUtilisateurConnecte::ConstruireMenu() {
  MenuListe->Items()->Clear();
  const std::vector<uint32_t> LRangs = RangsSelectionnes();
  if (LRangs.empty()) return;
  TMenuItem* m = nullptr;
  if (LRangs.size() == 1) {
    const TypeAffUtilisateurConnecte* L = FTable->LigneDuRang(static_cast<int32_t>(LRangs[0]));
    if (L == nullptr) return;
    const auto LGenre = static_cast<TypeGenreApplicationOrvik>(L->GenreClient);
    const TChaineRessource& LModele = LGenre == GAO_Relais        ? SDeconnecterLe
                                      : LGenre == GAO_ServeurHttp ? SDeconnecterServeur
                                                                  : SDeconnecterUtilisateur;
    m = AjouterElementMenu(MenuListe->Items(),
                           Format(ChargerRessource(LModele), {L->StrAffiche[IndiceColonne(TCUC_NomUtil)]}),
                           [this](TComponent*) { ListeConnectionsSurSuppression(); });
    m->SetEnabled(PeutDeconnecter(*L));
  } else {
    AjouterElementMenu(MenuListe->Items(), ChargerRessource(SDeconnecterSelection),
                       [this](TComponent*) { ListeConnectionsSurSuppression(); });
  }
  AjouterElementMenu(MenuListe->Items(), ChargerRessource(SDemanderInfosClients),
                     [this](TComponent*) { ListeConnectionsSurDemanderInfosClients(); });
}

void TFrameUtilisateurConnecte::ListeConnectionsSurSuppression() {
  const std::vector<uint32_t> LRangs = RangsSelectionnes();
  if (LRangs.empty() || !FActions) return;
  String LQuestion;
  if (LRangs.size() == 1) {
    const TypeAffUtilisateurConnecte* L = FTable->LigneDuRang(static_cast<int32_t>(LRangs[0]));
    if (L == nullptr || !PeutDeconnecter(*L)) return;
    switch (static_cast<TypeGenreApplicationOrvik>(L->GenreClient)) {
      case GAO_Relais:
        LQuestion = ChargerRessource(SConfirmerDeconnexionRelais);
        break;
      case GAO_ServeurHttp:
        LQuestion = ChargerRessource(SConfirmerDeconnexionServeurHttp);
        break;
      case GAO_ServiceWeb:
        LQuestion = ChargerRessource(SConfirmerDeconnexionServiceWeb);
        break;
      case GAO_ClientEchangeData:
        LQuestion = ChargerRessource(SConfirmerDeconnexionEchangeData);
        break;
      default:
        // Any other kind is asked as a user.
        LQuestion = ChargerRessource(SConfirmerDeconnexionUtilisateur) + u" '" +
                    L->StrAffiche[IndiceColonne(TCUC_NomUtil)] + u"' ?";
    }
  } else {
    LQuestion = ChargerRessource(SConfirmerDeconnexionSelection);
  }
  if (DemanderConfirmation(LQuestion) != CResultatMessageOui) return;
  // The sessions first: each disconnection refreshes the table, which renumbers its lines.
  std::vector<TGUID> LSessions;
  // Lines are taken from the highest rank down, so ranks 2, 5 and 7 are ended as 7, 5, 2. Lines
  // totalling a mode are passed over, while a relay's total line is kept if PeutDeconnecter allows
  // it.
  for (auto it = LRangs.rbegin(); it != LRangs.rend(); ++it)
    if (const TypeAffUtilisateurConnecte* L = FTable->LigneDuRang(static_cast<int32_t>(*it));
        L != nullptr && L->GenreCumul != gcuc_mode && PeutDeconnecter(*L))
      LSessions.push_back(L->IdSession);
  for (const TGUID& s : LSessions) FActions->Deconnecter(s, MDA_DeconnexionParAdministrateur);
}

void TFrameUtilisateurConnecte::ListeConnectionsSurDemanderInfosClients() {
  // PeutDeconnecter is not applied, since asking for information ends nothing: the user's own
  // session can be among those asked. The workstation is sent as NomPosteSession cuts it.
  std::vector<TypeSessionClient> LSessions;
  for (uint32_t r : RangsSelectionnes())
    if (const TypeAffUtilisateurConnecte* L = FTable->LigneDuRang(static_cast<int32_t>(r)))
      LSessions.push_back({L->IdSession, NomPosteSession(L->Poste)});
  if (!LSessions.empty() && FActions) FActions->DemanderInfos(LSessions);
}

// Single source of the hints, used both when a cell is made and when the grid asks for a hint.
// Columns not listed have none.
String TFrameUtilisateurConnecte::HintCellule(TypeColonneUtilisateurConnecte AColonne,
                                              const TypeAffUtilisateurConnecte& L) const {
  switch (AColonne) {
    case TCUC_Poste:
      return L.Poste;
    case TCUC_NomUtil:
      return L.StrIdentite;
    case TCUC_Base:
      return L.StrBase;
    case TCUC_EtatCnx:
      return L.ModeExclusif             ? ChargerRessource(SHintModeExclusif)
             : L.ModeExclusifVerrouille ? ChargerRessource(SHintModeExclusifVerrouille)
                                        : String();
    case TCUC_Appli:
      return L.StrVersion;
    default:
      return String();
  }
}

String TFrameUtilisateurConnecte::ListeConnectionsSurAccederHint(TObjetControle*, int32_t, int32_t ALigne,
                                                                 const String& ANomCol, int32_t&) {
  const TypeAffUtilisateurConnecte* L = FTable->LigneDuRang(ALigne);
  return L == nullptr ? String() : HintCellule(ColonneUtilisateurConnecte(ANomCol), *L);
}

bool TFrameUtilisateurConnecte::ListeConnectionsSurForcerHint(TObjetControle*, int32_t ANumLigne,
                                                              const String& ANomCol) {
  const TypeAffUtilisateurConnecte* L = FTable->LigneDuRang(ANumLigne);
  if (L == nullptr) return false;
  // These hints can say what the cell does not show, such as the meaning of a padlock or the
  // application's version, so they are forced; elsewhere the grid decides.
  switch (ColonneUtilisateurConnecte(ANomCol)) {
    case TCUC_EtatCnx:
      return L->ModeExclusif || L->ModeExclusifVerrouille;
    case TCUC_Appli:
      return true;
    default:
      return false;
  }
}

String TFrameUtilisateurConnecte::ListeConnectionsSurAccederInfoFantome(TObjetControle*, int32_t, int32_t) {
  const std::vector<uint32_t> LRangs = RangsSelectionnes();
  const TypeAffUtilisateurConnecte* L =
      LRangs.empty() ? nullptr : FTable->LigneDuRang(static_cast<int32_t>(LRangs.front()));
  return L == nullptr ? String(u"???") : L->StrAffiche[IndiceColonne(TCUC_NomUtil)];
}

// Keeps the proportions between the sharing columns. With widths 100, 100, 50 and 50 (sum 300) and
// R = 500, the first three get 166, 166 and 83, rounded down, and the last takes the remaining 85,
// so the total is exactly 500.
void TFrameUtilisateurConnecte::RepartirLargeurs() {
  TOrvikListe* g = ListeConnections->Grille();
  int32_t LFixes = 0, LSomme = 0;
  std::vector<int32_t> LPartagees;
  for (int32_t i = 0; i < g->TablesColonnes().ColonnesAffichees().Count(); ++i) {
    const TypeColonneUtilisateurConnecte k = ColonneUtilisateurConnecte(g->TablesColonnes().ColonneAffichee(i)->Nom);
    if (std::find(std::begin(CColonnesPartagees), std::end(CColonnesPartagees), k) != std::end(CColonnesPartagees)) {
      LPartagees.push_back(i);
      LSomme += g->Tailles().GetColWidths(i);
    } else {
      LFixes += g->Tailles().GetColWidths(i);
    }
  }
  // The rest of the list's width, its grid lines and its vertical bar or frame taken off: the sharing columns fill
  // it exactly (the last one takes what the divisions leave), so no horizontal bar shows.
  const int32_t R = ListeConnections->GetWidth() - LFixes - ListeConnections->GetLargeurBordures();
  // With nothing to share from (all widths 0), the sharing columns keep their widths.
  if (LSomme <= 0 || R <= 0) return;
  int32_t LReste = R;
  // The product is made in 64 bits, as two widths multiplied can exceed 32. LSomme is taken before
  // any width changes, and each column's old width is read just before it is replaced, so the
  // shares stay consistent.
  for (size_t n = 0; n < LPartagees.size(); ++n) {
    const int32_t i = LPartagees[n];
    const int32_t w =
        n + 1 == LPartagees.size() ? LReste : static_cast<int32_t>(int64_t(g->Tailles().GetColWidths(i)) * R / LSomme);
    g->Tailles().SetColWidths(i, w);
    LReste -= w;
  }
}

void TFrameUtilisateurConnecte::Resize() {
  TKVSkinFrame::Resize();
  // SetBounds in the constructor can resize the frame before the list exists.
  if (ListeConnections != nullptr) RepartirLargeurs();
}

// --- The actions

TRef<IServiceInfosServeur> TActionUtilisateursConnectesAS::Service() {
  // Asked again at each call, so that nothing is kept of a service the server has stopped giving.
  // Null without a server or a service, and callers then do nothing.
  TRef<IServiceInfosServeur> s;
  if (FServeur == nullptr || !FServeur->TryGetServiceType(s)) return nullptr;
  return s;
}

void TActionUtilisateursConnectesAS::Deconnecter(const TGUID& AIdSession, TypeModeDeconnexionApplicatif AMode) {
  TRef<IServiceInfosServeur> s = Service();
  if (!s) return;
  s->DeconnecterClientConnecte(AIdSession, static_cast<uint8_t>(AMode));
  if (FAbonne) FAbonne->Actualiser();
}

// The session of this application, compared with each line to keep users from cutting their own
// connection.
TGUID TActionUtilisateursConnectesAS::GetIdSessionPropre() { return CIdSessionApplicative; }

void TActionUtilisateursConnectesAS::DemanderInfos(const std::vector<TypeSessionClient>& ASessions) {
  if (TRef<IServiceInfosServeur> s = Service()) s->DemanderInfosClients(ASessions);
}

// --- The screen of a server

TFrameUtilisateursConnectesAS::TFrameUtilisateursConnectesAS(TComponent* AOwner, TGestionServeurAdministre* AServeur,
                                                             bool AColonneApplication)
    : TKVSkinFrame(AOwner), FServeur(AServeur) {
  SetName(u"FrameUtilisateursConnectesAS");
  SetCouleurDynamique(CouleurFondSkin);
  SetBounds(0, 0, 560, 420);
  TRef<IServiceInfosServeur> LService;
  if (FServeur != nullptr) FServeur->TryGetServiceType(LService);
  PanelTitreConnections = Creer<TKVPanelTitre>(this);
  PanelTitreConnections->SetName(u"PanelTitreConnections");
  PanelTitreConnections->SetParent(this);
  PanelTitreConnections->SetHeight(28);
  PanelTitreConnections->SetAlign(alTop);
  PanelTitreConnections->SetCaption(ChargerRessource(SListeUtilisateursConnectes));
  FrameListe = Creer<TFrameUtilisateurConnecte>(this, LService.Get());
  FrameListe->SetParent(this);
  FrameListe->SetAlign(alClient);
  // The temporary reference lives until the end of this statement, by when SetActions holds its
  // own.
  FrameListe->SetActions(NouveauRef<TActionUtilisateursConnectesAS>(FServeur).Get());
  // The applications' column with the pictures of the connected applications.
  FrameListe->SetGestionColonneApplication(AColonneApplication ? NouveauRef<TGestionColonneApplicationMBX>(true).Get()
                                                               : nullptr);
  // Subscribed last, when FrameListe is complete. No refresh is needed here, as the list has
  // refilled itself at each setting above.
  FAbonnement = NouveauRef<TAbonnementFrame<TFrameUtilisateursConnectesAS>>(this);
  if (FServeur != nullptr) FServeur->AbonnerActualisation(FAbonnement.Get(), false);
}

TFrameUtilisateursConnectesAS::~TFrameUtilisateursConnectesAS() {
  SansLever("~TFrameUtilisateursConnectesAS", [this] {
    DetacherAbonnement<TFrameUtilisateursConnectesAS>(FAbonnement);
    if (FServeur != nullptr) FServeur->DesabonnerActualisation(FAbonnement.Get(), false);
  });
}

void TFrameUtilisateursConnectesAS::Actualiser() {
  if (FrameListe != nullptr) FrameListe->Actualiser();
}

TControl* TInstanciateurUtilisateurConnectesAS::InstancierFrame(TComponent* AOwner) {
  // Asks for the application column. An entity that is not an administered server gives a null
  // server, which the screen accepts.
  return Creer<TFrameUtilisateursConnectesAS>(AOwner, dynamic_cast<TGestionServeurAdministre*>(GetEntite()), true);
}
