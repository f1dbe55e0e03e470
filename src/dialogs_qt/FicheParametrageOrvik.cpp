/*
 * Edits the options held by one or more option wrappers in a grid, over a display table that
 * copies their texts. DoShow fills the table from the wrappers through Remplir. After that, an
 * edit or reset goes to the wrapper first, RafraichirTextes reads that option back into its line,
 * and RafraichirListe recomputes visibility, order and row count. Wrappers must be added before
 * the form is shown. The three static openings differ in who owns the wrappers, when values are
 * validated, and whether saving writes files or only collects names.
 */
#include "FicheParametrageOrvik.h"

#include <QApplication>
#include <QPushButton>
#include <algorithm>

#include "OutilsDialogues.h"
#include "ViewerContraintesMotDePasse.h"
#include "application/OptionsWrapper.h"
#include "base/DictionnaireExtensions.h"
#include "base/Format.h"
#include "base/TexteLocale.h"
#include "controls/ControlesStandard.h"
#include "controls/FrameSaisieDiverse.h"
#include "controls/Label.h"
#include "controls/OutilsFiches.h"
#include "controls/PopupMenu.h"
#include "controls/SkinPanel.h"
#include "drawing/CacheImages.h"
#include "drawing/CouleursControles.h"
#include "grid_qt/OrvikListe.h"
#include "tree_qt/TableImagesDessinees.h"
#include "tree_qt/XiOverview.h"

namespace {
constexpr int32_t CLargeurColonneOption = 25;
constexpr TypeCodeChar CGlypheCocheOption = 0xF00C;
constexpr TColor CCouleurCocheOption = RGB(46, 158, 58);

// The wrappers' value dialog: the form, while it lives.
class TSaisiesOptionsFiche : public TImplemente<TObjetInterfacable, IOptionSaisiesDiverses> {
 public:
  explicit TSaisiesOptionsFiche(TKVFicheParametrageOrvik* AFiche) : TImplemente(true), FFiche(AFiche) {}
  bool SaisirValeur(TypeValeurProp& AValeur, StringView ATitre, void*, const std::vector<String>& AListeEnum,
                    int32_t AMinEnum) override {
    return FFiche && FFiche->SaisirValeur(AValeur, ATitre, AListeEnum, AMinEnum);
  }

 private:
  QPointer<TKVFicheParametrageOrvik> FFiche;
};

// Compares without subtracting, so no pair of values can overflow. The 64-bit parameters take the
// indexes as well as the Boolean flags, where false sorts before true.
int32_t ComparerEntiers(int64_t A, int64_t B) { return A < B ? -1 : (A > B ? 1 : 0); }

// Returns a reference into the line itself, so the result lives only as long as L. colId and
// colDefault have no text of their own and would fall into the value branch; both callers handle
// them before coming here.
const String& TexteColonne(const TypeOption& L, TypeColonneListe AColonne) {
  switch (AColonne) {
    case colProp:
      return L.Identifiant;
    case colDesc:
      return L.Description;
    case colType:
      return L.TypeTexte;
    default:
      return L.Valeur;
  }
}
}  // namespace

// --- The table

TTableAffOptions::TTableAffOptions() { DefinirChamps(u"", u"", u"", u"ChampTri", u"Affiche"); }

// The root is tested first because it also satisfies EstGroupe. A group line follows its own
// Visible flag, while an option line follows EstDeploye of its current parent: its group in tree
// mode, the root in flat mode. An option whose parent line is not found stays hidden.
bool TTableAffOptions::CalculerVisibiliteArticle(uint32_t ANumero, const TypeOption& L) {
  if (ANumero == FRacine) return false;
  if (EstGroupe(L)) return L.Visible;
  const TypeOption* LPere = Contenu(L.NumeroPere);
  return LPere != nullptr && LPere->EstDeploye;
}

int32_t TTableAffOptions::ComparerPourTri(const TypeOption& A, const TypeOption& B) {
  // Tree order: the group's name first (an option line by its parent's, the root's being empty), the
  // group line before its options, then the options by the sort column.
  const auto LGroupe = [this](const TypeOption& L) -> const String& {
    // The lambda returns a reference, so the empty name must outlive the call; a local String
    // would dangle.
    static const String LVide;
    if (EstGroupe(L)) return L.Description;
    const TypeOption* p = Contenu(L.NumeroPere);
    return p != nullptr && EstGroupe(*p) && p->NumeroPere == 0 && L.NumeroPere != FRacine ? p->Description : LVide;
  };
  // Compares group names before anything else, which keeps the options of differently named groups
  // apart whatever the sort column. In flat mode every option has the root as parent and gets the
  // empty name, so this step ties and the sort column decides across all wrappers.
  int32_t r = ComparerTexteLocale(LGroupe(A), LGroupe(B), true, false);
  if (r == 0) r = ComparerEntiers(EstGroupe(A) ? 0 : 1, EstGroupe(B) ? 0 : 1);
  // A tie so far means that both lines are groups or both are options, so testing A alone is
  // enough.
  if (r == 0 && !EstGroupe(A)) {
    switch (ColonneTri) {
      case colId:
        r = ComparerEntiers(A.IdxWrapper, B.IdxWrapper);
        break;
      case colDefault:
        r = ComparerEntiers(A.Defaut, B.Defaut);
        break;
      default:
        r = ComparerTexteLocale(TexteColonne(A, ColonneTri), TexteColonne(B, ColonneTri), true, false);
    }
    r *= SensTri;
  } else {
    r *= SensTri;
  }
  // The tie-breakers come after the direction has been applied, so they stay ascending in both
  // directions. Two options of one wrapper with the same value, at indexes 2 and 5, keep that
  // order whether SensTri is 1 or -1. Two different options never compare equal, since the wrapper
  // number and index together identify an option.
  if (r == 0) r = ComparerEntiers(A.NumeroWrapper, B.NumeroWrapper);
  if (r == 0) r = ComparerEntiers(A.IdxWrapper, B.IdxWrapper);
  return r;
}

// Visibility and order depend on FRacine, ModeArbre, ColonneTri and SensTri, which are plain
// members and not part of any line. Changing one of them therefore takes effect only after this
// call.
void TTableAffOptions::MettreAJour() {
  if (auto c = GetCalculVisible()) c->MettreAJour();
  if (auto s = GetChampTri()) s->MettreAJour();
}

// --- The columns

class TInfoColonneOption : public TInfoColonne {
 public:
  TInfoColonneOption(TypeColonneListe AType, const String& ANom, const String& ATitre, int32_t ALargeur,
                     TTableAffOptions* ATable)
      : TInfoColonne(ANom, ATitre, ATitre, ALargeur, u"", false, nullptr), FType(AType), FTable(ATable) {}
  // Builds a cell from the table's current line, without asking the wrapper. A value changed in a
  // wrapper thus appears only once RafraichirTextes has copied it.
  bool GetInfosCell(uint32_t ANumero, TListRQTDrawState&, TypeInfosCell& AInfos) override {
    const TypeOption* L = FTable->Contenu(ANumero);
    if (L == nullptr) return false;
    const bool LGroupe = TTableAffOptions::EstGroupe(*L);
    switch (FType) {
      case colId:
        // The index counts from 0 within each wrapper and is shown from 1, so the first option of
        // every group shows 1.
        AInfos.DefinirStd(LGroupe ? String() : Format(u"%d", L->IdxWrapper + 1), taRightJustify, u"");
        break;
      case colDefault:
        if (!L->Defaut || LGroupe)
          AInfos.DefinirStd(u"", taLeftJustify, u"");
        else if (TRef<IGestionCacheImages> c; TryGetExtension(c) && c)
          AInfos = TypeInfosCell::CreateImage(u"CocheVerte", taCenter, u"", taVerticalCenter, u"", taLeftJustify);
        else  // without the image cache, the glyph font's check in green
          AInfos = TypeInfosCell::CreateTessFontInfos(
              TypeInfoChar::CreateBasic(CGlypheCocheOption, CCouleurCocheOption, efsNormal, rNormal), taCenter,
              taVerticalCenter, u"", taLeftJustify);
        break;
      case colProp: {
        // The tree: an option line under its group is set in.
        const String LTexte = LGroupe ? L->Description : L->Identifiant;
        // The indent exists only in the cell text. Identifiant is left as it is, so sorting and
        // LigneOption work on the bare identifier.
        AInfos.DefinirStd(FTable->ModeArbre && !LGroupe ? u"    " + LTexte : LTexte, taLeftJustify, L->Description);
        break;
      }
      default:
        AInfos.DefinirStd(LGroupe ? String() : TexteColonne(*L, FType), taLeftJustify, u"");
    }
    // The texts of lines that differ from their defaults (and of group lines) in bold.
    if (!L->Defaut && FType != colDefault && FType != colId) AInfos.SetFontStyle(TFontStyles{fsBold});
    // Alternate shading by the position under the parent line.
    const int32_t LRang = FTable->GetRangTri(ANumero);
    // The rank is taken relative to the parent line so that the shading restarts in each group.
    // With a group at rank 4, its options at ranks 5, 6 and 7 give 1, 2 and 3, and only the second
    // is shaded. A group line has parent 0 and is never shaded.
    const int32_t LRangPere = L->NumeroPere != 0 ? FTable->GetRangTri(L->NumeroPere) : 0;
    AInfos.Alterne = !LGroupe && (LRang - LRangPere) % 2 == 0;
    return true;
  }
  TypeColonneListe Type() const { return FType; }

 private:
  TypeColonneListe FType;
  TTableAffOptions* FTable;
};

// The grid's panel: the defaults, and the selection of option lines only.
class TKVFicheParametrageOrvik::TPanneauOptions : public TProprietaireListe {
 public:
  explicit TPanneauOptions(TKVFicheParametrageOrvik* AFiche) : FFiche(AFiche) {}
  // The list pointer is null until the form's constructor has created the list, and again once the
  // destructor has deleted it, so a query arriving at such a moment is refused. Rows that stand
  // for no article are refused as well.
  bool PeutSelectionnerLigne(int32_t ARow) override {
    uint32_t n = 0;
    if (FFiche->ListeParam() == nullptr || !FFiche->ListeParam()->ArticleDeLigne(ARow, n)) return false;
    const TypeOption* L = FFiche->Table().Contenu(n);
    return L != nullptr && !TTableAffOptions::EstGroupe(*L);
  }

 private:
  TKVFicheParametrageOrvik* FFiche;
};

// --- The form

TKVFicheParametrageOrvik::TKVFicheParametrageOrvik(TComponent* AOwner, StringView ACaption, bool ABtnDemoVisible,
                                                   bool AModeServeur)
    : TKVSkinForm(AOwner, 1),
      FModeServeur(AModeServeur),
      FTable(NouveauPossede<TTableAffOptions>()),
      FPanneau(std::make_unique<TPanneauOptions>(this)),
      FSaisies(static_cast<IOptionSaisiesDiverses*>(NouveauRef<TSaisiesOptionsFiche>(this).Get())) {
  SetName(u"KVFicheParametrageOrvik");
  SetCaption(ACaption.empty() ? ChargerRessource(SParametrageTitre) : String(ACaption));
  SetResizeable(true);
  SetMaximiser(true);
  SetKeyPreview(true);
  SetPosition(poOwnerFormCenter);
  SetCouleurDynamique(CouleurFondSkin);
  SetClientWidth(900);
  SetClientHeight(480);

  PanelBouton = CreerPanneauFiche(this, u"PanelBouton");
  PanelBouton->SetHeight(28);
  PanelBouton->SetAlign(alBottom);
  BtnAnnuler = CreerBoutonDroite(PanelBouton, u"BtnAnnuler", ChargerRessource(SParametrageAnnuler));
  BtnFermer = CreerBoutonDroite(PanelBouton, u"BtnFermer", ChargerRessource(SParametrageOk));
  BtnDemo = CreerBoutonDroite(PanelBouton, u"BtnDemo", ChargerRessource(SParametrageExemple));
  BtnDemo->SetAlign(alLeft);
  BtnDemo->SetVisible(ABtnDemoVisible);
  PanelValeursParDefaut = CreerPanneauFiche(this, u"PanelValeursParDefaut");
  PanelValeursParDefaut->SetHeight(28);
  PanelValeursParDefaut->SetAlign(alBottom);
  BtnDelete = CreerBoutonDroite(PanelValeursParDefaut, u"BtnDelete", ChargerRessource(SParametrageSupprimer));
  BtnSave = CreerBoutonDroite(PanelValeursParDefaut, u"BtnSave", ChargerRessource(SParametrageSauvegarder));
  BtnValeursParDefaut =
      CreerBoutonDroite(PanelValeursParDefaut, u"BtnValeursParDefaut", ChargerRessource(SParametrageValeursParDefaut));
  BtnValeursParDefaut->SetAlign(alLeft);
  for (TKVButton* B : {BtnDelete, BtnSave, BtnValeursParDefaut}) {
    B->SetAutoSize(true);
    B->AjusterTailleBouton();
  }
  BtnSave->SetHint(ChargerRessource(SParametrageSauvegarderHint));
  BtnDelete->SetHint(ChargerRessource(SParametrageSauvegarderHint));
  PanelInfos = CreerPanneauFiche(this, u"PanelInfos");
  PanelInfos->SetHeight(26);
  PanelInfos->SetAlign(alTop);
  BtnNiveau = CreerBoutonDroite(PanelInfos, u"BtnNiveau", u"-");
  BtnNiveau->SetWidth(26);
  BtnNiveau->SetAlign(alLeft);
  LabelExtraction = Creer<TKVLabel>(PanelInfos);
  LabelExtraction->SetName(u"LabelExtraction");
  LabelExtraction->SetParent(PanelInfos);
  LabelExtraction->SetBounds(40, 6, 300, 16);
  LabelExtraction->SetLblStyle(LMainInformation);
  LabelSelection = Creer<TKVLabel>(PanelInfos);
  LabelSelection->SetName(u"LabelSelection");
  LabelSelection->SetParent(PanelInfos);
  LabelSelection->SetAlignWithMargins(true);
  LabelSelection->SetMargins(TMargins{3, 6, 8, 3});
  LabelSelection->SetAlign(alRight);

  // The list is given the panel as owner object, and its columns keep a plain pointer to the
  // table. Both must outlive the list, which is why the destructor deletes the list itself.
  FListe = Creer<TOrvikListe>(FPanneau.get(), this);
  FListe->SetName(u"ListeParam");
  FListe->SetParent(this);
  FListe->SetAlign(alClient);
  AssurerImagesCoches();
  // This array, LLargeurs and LNoms are read with the same index, so a new column needs an entry
  // at the same position in all three. The names are also the keys that
  // ListeParamBoutonNiveauClick uses to show or hide columns. A null title gives an empty heading.
  const std::pair<TypeColonneListe, const TChaineRessource*> LColonnes[] = {{colId, nullptr},
                                                                            {colProp, &SParametrageIdentifiant},
                                                                            {colDesc, &SParametrageDescription},
                                                                            {colType, &SParametrageType},
                                                                            {colVal, &SParametrageValeur},
                                                                            {colDefault, &SParametrageDefaut}};
  // Widths at 96 DPI that show the usual identifiers, descriptions, types and values whole.
  const int32_t LLargeurs[] = {CLargeurColonneOption + 5, 230, 250, 110, 120, 50};
  const char16_t* LNoms[] = {u"colId", u"colProp", u"colDesc", u"colType", u"colVal", u"colDefault"};
  for (size_t i = 0; i < std::size(LColonnes); ++i) {
    const auto& [LType, LTitre] = LColonnes[i];
    FListe->TablesColonnes().AjouterColonne(std::make_unique<TInfoColonneOption>(
        LType, LNoms[i], LTitre != nullptr ? ChargerRessource(*LTitre) : String(), LLargeurs[i], FTable.Get()));
  }
  // The grid's column count does not follow the column table by itself. It has to be set again
  // after each change of the displayed columns, as ListeParamBoutonNiveauClick does.
  FListe->Tailles().SetColCount(FListe->TablesColonnes().ColonnesAffichees().Count());
  FListe->Tailles().SetFixedCols(0);
  FListe->SetInterfaceur(FTable->GetInterfaceurListe().Get());

  PopUpListe = Creer<TKVPopupMenu>(this);
  CmdValeurParDefaut =
      AjouterElementMenu(PopUpListe->Items(), ChargerRessource(SParametrageValeurParDefaut),
                         [this](TComponent*) { CmdValeurParDefautClick(FListe->Deploiement().NumerosSelectionnes()); });
  // A double click edits the cell under the mouse; the right button opens the context menu.
  FListe->OnMouseDown = [this](TComponent*, TMouseButton AButton, TShiftState AShift, int32_t X, int32_t Y) {
    if (AButton == mbLeft && AShift.Contains(TShiftStateItem::ssDouble)) {
      EditerCelluleA(X, Y);
    } else if (AButton == mbRight) {
      const QPoint p = FListe->mapToGlobal(QPoint(X, Y));
      PopUpListe->Popup(p.x(), p.y());
    }
  };
  // The modal result is enough to end ShowModal, but the modeless form has no such loop and must
  // be closed explicitly.
  BtnFermer->OnClick = [this](TComponent*) {
    SetModalResult(mrOk);
    if (FModeDirect) Close();
  };
  BtnAnnuler->OnClick = [this](TComponent*) { SetModalResult(mrCancel); };
  BtnDemo->OnClick = [this](TComponent*) { BtnDemoClick(); };
  BtnValeursParDefaut->OnClick = [this](TComponent*) { BtnValeursParDefautClick(); };
  BtnSave->OnClick = [this](TComponent*) { BtnSaveClick(); };
  BtnDelete->OnClick = [this](TComponent*) { BtnDeleteClick(); };
  BtnNiveau->OnClick = [this](TComponent*) { ListeParamBoutonNiveauClick(FTable->ModeArbre ? 0 : 1); };
}

// The body runs while the members still exist, including the wrappers in FWrappersPossedes. The
// wrappers first let go of the value dialog, since they may outlive the form. The list is then
// detached and deleted here: left to the base class as a child widget, it would go only after the
// table and the panel it points to.
TKVFicheParametrageOrvik::~TKVFicheParametrageOrvik() {
  for (TOptionsWrapper* w : FWrappers)
    SansLever("~TKVFicheParametrageOrvik", [w] { w->SetOptionSaisiesDiverses(nullptr); });
  SansLever("~TKVFicheParametrageOrvik", [this] {
    FListe->DetacherInterfaceur();
    delete FListe;
    FListe = nullptr;
  });
}

// Stores a plain pointer, so a wrapper that the form does not own must stay alive until the form
// is destroyed, because the destructor calls it once more. The wrapper's position in FWrappers
// becomes the NumeroWrapper of its lines.
void TKVFicheParametrageOrvik::AjouterWrapper(TOptionsWrapper* AWrapper) {
  // The static cast back is valid because the constructor stored this reference through an
  // IOptionSaisiesDiverses pointer. FSaisies must keep holding an object of that interface.
  AWrapper->SetOptionSaisiesDiverses(static_cast<IOptionSaisiesDiverses*>(FSaisies.Get()));
  FWrappers.push_back(AWrapper);
}

// The root line carries -1 and so gives null. With two wrappers, 0 and 1 are the valid numbers.
TOptionsWrapper* TKVFicheParametrageOrvik::WrapperDe(const TypeOption& L) const {
  return L.NumeroWrapper >= 0 && static_cast<size_t>(L.NumeroWrapper) < FWrappers.size()
             ? FWrappers[static_cast<size_t>(L.NumeroWrapper)]
             : nullptr;
}

void TKVFicheParametrageOrvik::RafraichirTextes(uint32_t ANumero) {
  const TypeOption* p = FTable->Contenu(ANumero);
  if (p == nullptr) return;
  // Works on a copy and hands it back through Modifier, so the table receives the five fields as
  // one change. The order is not recomputed here; callers finish with RafraichirListe or
  // MettreAJour.
  TypeOption L = *p;
  TOptionsWrapper* w = WrapperDe(L);
  if (w == nullptr || TTableAffOptions::EstGroupe(L)) return;
  L.Description = w->GetStrDescription(L.IdxWrapper);
  L.Identifiant = w->GetStrIdentifiant(L.IdxWrapper);
  L.TypeTexte = w->GetStrType(L.IdxWrapper);
  L.Valeur = w->GetStrValeur(L.IdxWrapper);
  L.Defaut = w->GetEstValeurParDefaut(L.IdxWrapper);
  FTable->Modifier(ANumero, L);
}

// Discards all lines and starts again in tree mode. Two wrappers with 3 and 2 options give 8
// lines: the root, two groups and five options.
void TKVFicheParametrageOrvik::Remplir() {
  FTable->Vider();
  TypeOption LRacine;
  LRacine.EstDeploye = true;
  LRacine.RootCumul = true;
  LRacine.NumeroWrapper = -1;
  FTable->SetRacine(FTable->Ajouter(LRacine));
  for (size_t w = 0; w < FWrappers.size(); ++w) {
    TOptionsWrapper* LWrapper = FWrappers[w];
    LWrapper->Initialiser();
    // Neither parent field is set on a group line, because EstGroupe recognises a group by both
    // being 0.
    TypeOption LGroupe;
    LGroupe.Visible = true;
    LGroupe.EstDeploye = true;
    LGroupe.NumeroWrapper = static_cast<int32_t>(w);
    LGroupe.Description = LWrapper->GetNomOptions();
    const uint32_t LNumeroGroupe = FTable->Ajouter(LGroupe);
    for (int32_t i = 0; i < LWrapper->NombreOptions(); ++i) {
      TypeOption L;
      // Both fields start with the group's number. The flat mode changes only NumeroPere;
      // PereBackup keeps the way back to the group and keeps the line from passing for a group.
      L.PereBackup = L.NumeroPere = LNumeroGroupe;
      L.IdxWrapper = i;
      L.Visible = true;
      L.NumeroWrapper = static_cast<int32_t>(w);
      RafraichirTextes(FTable->Ajouter(L));
    }
  }
  FTable->ModeArbre = true;
  FTable->MettreAJour();
}

void TKVFicheParametrageOrvik::RafraichirListe() {
  FTable->MettreAJour();
  // The row count covers the displayed lines plus the heading rows, so 7 displayed lines under 1
  // fixed row give 8. It must follow MettreAJour, which can change the number of displayed lines.
  FListe->Tailles().SetRowCount(FTable->GetNombreTri() + FListe->Tailles().GetFixedRows());
  FListe->Invalidate();
}

std::vector<uint32_t> TKVFicheParametrageOrvik::LignesAffichees() {
  std::vector<uint32_t> r;
  // Sort ranks run from 1 to GetNombreTri inclusive. The result includes the group lines that are
  // displayed.
  for (int32_t i = 1; i <= FTable->GetNombreTri(); ++i) r.push_back(FTable->GetNumeroTri(i));
  return r;
}

uint32_t TKVFicheParametrageOrvik::NombreOptionsAffichees() {
  uint32_t n = 0;
  for (uint32_t a : LignesAffichees())
    if (const TypeOption* L = FTable->Contenu(a); L != nullptr && !TTableAffOptions::EstGroupe(*L)) ++n;
  return n;
}

// Searches all lines of the table, displayed or not. If two wrappers have an option with the same
// identifier, the first one met in the table's numbering is returned.
uint32_t TKVFicheParametrageOrvik::LigneOption(StringView AIdentifiant) {
  for (uint32_t n : FTable->Numeros())
    if (const TypeOption* L = FTable->Contenu(n); !TTableAffOptions::EstGroupe(*L) && L->Identifiant == AIdentifiant)
      return n;
  return 0;
}

void TKVFicheParametrageOrvik::ValiderSiDirect() {
  if (FModeDirect)
    for (TOptionsWrapper* w : FWrappers) w->Valider();
}

// A click in the default column resets the option, and in any other column it edits the value.
// Group lines and lines without a wrapper are ignored.
void TKVFicheParametrageOrvik::AppliquerProcedureEdition(TypeColonneListe AColonne, uint32_t ANumero) {
  const TypeOption* p = FTable->Contenu(ANumero);
  if (p == nullptr || TTableAffOptions::EstGroupe(*p)) return;
  TOptionsWrapper* w = WrapperDe(*p);
  if (w == nullptr) return;
  if (AColonne == colDefault) {
    if (!p->Defaut) RemettreValeurParDefaut(ANumero);
    ValiderSiDirect();
  } else if (w->EditerOptionNumero(p->IdxWrapper, FListe)) {
    // Validates before the texts are read back, so the line shows what the wrapper holds after
    // validation. Only the edited wrapper is concerned, whereas ValiderSiDirect goes through all
    // of them.
    if (FModeDirect) w->Valider();
    RafraichirTextes(ANumero);
  }
  RafraichirListe();
}

bool TKVFicheParametrageOrvik::EditerCelluleA(int32_t X, int32_t Y) {
  const TListCoord c = FListe->MouseCoord(X, Y);
  uint32_t n = 0;
  if (c.Y < FListe->Tailles().GetFixedRows() || !FListe->ArticleDeLigne(c.Y, n)) return false;
  const TypeOption* L = FTable->Contenu(n);
  // The mouse gives a position among the displayed columns, not a column type. Without colId in
  // flat mode, the first displayed column is colProp, so the type must be asked of the column
  // found there.
  auto* C = dynamic_cast<TInfoColonneOption*>(FListe->TablesColonnes().ColonneAffichee(c.X));
  if (L == nullptr || C == nullptr || TTableAffOptions::EstGroupe(*L)) return false;
  AppliquerProcedureEdition(C->Type(), n);
  return true;
}

// Neither validates nor redraws, so that a caller can reset many lines and then do both once.
void TKVFicheParametrageOrvik::RemettreValeurParDefaut(uint32_t ANumero) {
  const TypeOption* p = FTable->Contenu(ANumero);
  if (p == nullptr || TTableAffOptions::EstGroupe(*p)) return;
  if (TOptionsWrapper* w = WrapperDe(*p)) {
    w->AffecterValeurParDefautAOptionNumero(p->IdxWrapper);
    RafraichirTextes(ANumero);
  }
}

// The selection may contain group lines, as it does from BtnValeursParDefautClick;
// RemettreValeurParDefaut skips them.
void TKVFicheParametrageOrvik::CmdValeurParDefautClick(const std::vector<uint32_t>& ASelection) {
  for (uint32_t n : ASelection) RemettreValeurParDefaut(n);
  ValiderSiDirect();
  RafraichirListe();
}

void TKVFicheParametrageOrvik::BtnValeursParDefautClick() {
  std::vector<uint32_t> LLignes;
  for (uint32_t n : FTable->Numeros())
    if (FTable->Contenu(n)->Visible) LLignes.push_back(n);
  CmdValeurParDefautClick(LLignes);
}

void TKVFicheParametrageOrvik::BtnSaveClick() {
  for (TOptionsWrapper* w : FWrappers) {
    // A set's name is in at most one of the two collections, so the last button pressed wins: Save
    // then Delete leaves the name only among those to delete. The names reach the caller only if
    // the form is accepted with Ok.
    if (FModeServeur) {
      FNomsASupprimer.erase(w->GetNomOptions());
      FNomsASauvegarder.insert(w->GetNomOptions());
    } else {
      w->ToFile();
    }
  }
}

void TKVFicheParametrageOrvik::BtnDeleteClick() {
  for (TOptionsWrapper* w : FWrappers) {
    if (FModeServeur) {
      FNomsASauvegarder.erase(w->GetNomOptions());
      FNomsASupprimer.insert(w->GetNomOptions());
    } else {
      w->DeleteFile();
    }
  }
}

void TKVFicheParametrageOrvik::BtnDemoClick() {
  // The wrapper is a local object. That is sound because OuvrirJeuxDeTests is modal and destroys
  // its form before it returns. Values are validated only on Ok.
  TOptionsWrapperTest LTest;
  LTest.SetNomOptions(u"Test");
  LTest.Initialiser();
  if (OuvrirJeuxDeTests(&LTest, ChargerRessource(SParametrageJeuxDeTests), false) == mrOk) LTest.Valider();
}

// Level 0 gives the flat list, any other level the tree. Going flat hides the group lines and
// attaches each option to the root, which Remplir marked as deployed, so every option shows. Going
// back restores each parent from PereBackup.
void TKVFicheParametrageOrvik::ListeParamBoutonNiveauClick(int32_t ANiveau) {
  FTable->ModeArbre = ANiveau != 0;
  for (uint32_t n : FTable->Numeros()) {
    // The root passes EstGroupe too, so it has to be skipped before its flags are changed like a
    // group's.
    if (n == FTable->Racine()) continue;
    TypeOption L = *FTable->Contenu(n);
    if (TTableAffOptions::EstGroupe(L)) {
      L.Visible = FTable->ModeArbre;
      L.EstDeploye = FTable->ModeArbre ? ANiveau != 0 : true;
    } else {
      L.NumeroPere = FTable->ModeArbre ? L.PereBackup : FTable->Racine();
    }
    FTable->Modifier(n, L);
  }
  LabelExtraction->SetVisible(FTable->ModeArbre);
  // The option numbers restart at 1 in each wrapper, so they would repeat in the flat list; their
  // column is shown in the tree only.
  FListe->TablesColonnes().AppliquerColonnes({{u"colId", FTable->ModeArbre},
                                              {u"colProp", true},
                                              {u"colDesc", true},
                                              {u"colType", true},
                                              {u"colVal", true},
                                              {u"colDefault", true}});
  FListe->Tailles().SetColCount(FListe->TablesColonnes().ColonnesAffichees().Count());
  BtnNiveau->SetCaption(FTable->ModeArbre ? u"-" : u"+");
  RafraichirListe();
}

void TKVFicheParametrageOrvik::TrierColonne(TypeColonneListe AColonne, int32_t ASens) {
  FTable->ColonneTri = AColonne;
  // Any negative direction becomes -1, while 0 and positive ones become 1, since the comparison
  // multiplies its result by this value.
  FTable->SensTri = ASens < 0 ? -1 : 1;
  RafraichirListe();
}

void TKVFicheParametrageOrvik::AfficherInfos(uint32_t ANumeroCourant) {
  if (FTable->ModeArbre) {
    String LGroupe;
    if (const TypeOption* L = FTable->Contenu(ANumeroCourant)) {
      if (TTableAffOptions::EstGroupe(*L))
        LGroupe = L->Description;
      else if (const TypeOption* p = FTable->Contenu(L->NumeroPere))
        LGroupe = p->Description;
    }
    LabelExtraction->SetCaption(LGroupe);
  }
  // The total counts the options of all wrappers, and the first figure only the option lines
  // displayed. Group lines count in neither, so two wrappers with 3 and 2 options, all displayed,
  // give "5 / 5".
  uint32_t LTotal = 0;
  for (TOptionsWrapper* w : FWrappers) LTotal += static_cast<uint32_t>(w->NombreOptions());
  LabelSelection->SetCaption(Format(ChargerRessource(SParametrageSelection),
                                    {static_cast<int32_t>(NombreOptionsAffichees()), static_cast<int32_t>(LTotal)}));
}

bool TKVFicheParametrageOrvik::SaisirValeur(TypeValeurProp& AValeur, StringView ATitre,
                                            const std::vector<String>& AListeEnum, int32_t AMinEnum) {
  return SaisirValeurProp(AValeur, ATitre, FListe, AListeEnum, AMinEnum);
}

void TKVFicheParametrageOrvik::DoShow() {
  // The table is filled before the base class shows the form, and again at each showing. Code run
  // from SurPreparation comes earlier and finds an empty table unless it calls Remplir itself.
  Remplir();
  RafraichirListe();
  AfficherInfos(0);
  TKVSkinForm::DoShow();
}

void TKVFicheParametrageOrvik::DoClose(TCloseAction& AAction) {
  TKVSkinForm::DoClose(AAction);
  // Only the modeless form frees itself; the modal ones belong to a unique_ptr in their opening
  // function and would be deleted twice. A close refused with caNone stays refused.
  if (FModeDirect && AAction != caNone) AAction = caFree;
}

TKVFicheParametrageOrvik* TKVFicheParametrageOrvik::OuvrirOptionsDebug(
    std::vector<std::unique_ptr<TOptionsWrapper>> AWrappers, StringView ACaption, bool ABtnDemoVisible) {
  auto* F = Creer<TKVFicheParametrageOrvik>(nullptr, ACaption, ABtnDemoVisible, false);
  for (auto& w : AWrappers) {
    // The plain pointer is registered before the move and stays valid after it, since moving a
    // unique_ptr does not move the wrapper.
    F->AjouterWrapper(w.get());
    F->FWrappersPossedes.push_back(std::move(w));
  }
  // Each change is validated at once in this mode, so there is nothing left to cancel.
  F->BtnAnnuler->SetVisible(false);
  F->BtnFermer->SetCaption(ChargerRessource(SParametrageFermer));
  F->FModeDirect = true;
  // The developer aids, on the window the options were opened from (else this form).
  F->FenetreInspectee = QApplication::activeWindow();
  F->BtnImagesDessinees =
      CreerBoutonDroite(F->PanelBouton, u"BtnImagesDessinees", ChargerRessource(SParametrageImagesDessinees));
  F->BtnContenuXi = CreerBoutonDroite(F->PanelBouton, u"BtnContenuXi", ChargerRessource(SParametrageContenuXi));
  for (TKVButton* B : {F->BtnImagesDessinees, F->BtnContenuXi}) {
    B->SetAlign(alLeft);
    B->SetAutoSize(true);
    B->AjusterTailleBouton();
  }
  F->BtnImagesDessinees->OnClick = [F](TComponent*) {
    // The inspected window may have been closed in the meantime, or may not be a TControl. The
    // cast then gives null and this form is inspected instead.
    auto* c = dynamic_cast<TControl*>(F->FenetreInspectee.data());
    OuvrirTableImagesDessinees(c != nullptr ? static_cast<TComponent*>(c) : F);
  };
  F->BtnContenuXi->OnClick = [F](TComponent*) { TXiOverview::Afficher(F->FTable.Get(), nullptr); };
  if (SurPreparation) SurPreparation(F);
  F->Show();
  return F;
}

bool TKVFicheParametrageOrvik::EditerOptionsServeur(const std::vector<TOptionsWrapper*>& AWrappers, StringView ACaption,
                                                    std::vector<String>& ANomsASauvegarder,
                                                    std::vector<String>& ANomsASupprimer) {
  std::unique_ptr<TKVFicheParametrageOrvik> F(Creer<TKVFicheParametrageOrvik>(nullptr, ACaption, false, true));
  for (TOptionsWrapper* w : AWrappers) F->AjouterWrapper(w);
  if (SurPreparation) SurPreparation(F.get());
  // On any result other than Ok, both output lists keep what the caller had in them. On Ok they
  // are replaced, in the sorted order of the sets and without duplicates.
  if (F->ShowModal() != mrOk) return false;
  ANomsASauvegarder.assign(F->FNomsASauvegarder.begin(), F->FNomsASauvegarder.end());
  ANomsASupprimer.assign(F->FNomsASupprimer.begin(), F->FNomsASupprimer.end());
  return true;
}

TModalResult TKVFicheParametrageOrvik::OuvrirJeuxDeTests(TOptionsWrapper* AWrapper, StringView ACaption,
                                                         bool ABtnDemoVisible) {
  std::unique_ptr<TKVFicheParametrageOrvik> F(
      Creer<TKVFicheParametrageOrvik>(nullptr, ACaption, ABtnDemoVisible, false));
  F->AjouterWrapper(AWrapper);
  AWrapper->FromFile();
  if (SurPreparation) SurPreparation(F.get());
  return F->ShowModal();
}
