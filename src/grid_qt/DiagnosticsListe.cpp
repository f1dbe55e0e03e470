// The grid's developer diagnostics (grid_qt/DiagnosticsListe.h): the painting spy (how many painters
// drew each cell), the command that finds the cell drawn by the most painters, the tables of column
// descriptors and the cell diagnostic table. Nothing here changes what users see while the spy is off.
#include "grid_qt/DiagnosticsListe.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "base/Format.h"
#include "base/TexteHtml.h"
#include "base/TexteLocale.h"
#include "controls/EditeurSourceHtml.h"
#include "grid_qt/CanevasExport.h"
#include "grid_qt/OrvikListe.h"
#include "html/CouleursCss.h"
#include "html/HtmlDocument.h"

namespace {
// The descriptor's class name as the program spells it.
String NomClasse(const TAbstractInfoColonne& AColonne) {
  int LStatut = 0;
  // __cxa_demangle returns a malloc'd buffer, hence std::free as the deleter. When it fails, the
  // raw typeid name is used instead.
  std::unique_ptr<char, decltype(&std::free)> n(
      abi::__cxa_demangle(typeid(AColonne).name(), nullptr, nullptr, &LStatut), &std::free);
  std::string s = LStatut == 0 && n ? std::string(n.get()) : std::string(typeid(AColonne).name());
  // Only the part after the last scope mark is kept: "a::b::TExemple" gives "TExemple".
  if (const size_t p = s.rfind("::"); p != std::string::npos) s.erase(0, p + 2);
  return Utf8VersChaine(s);
}
}  // namespace

// The developer tools' interfaces, answered for the grid.
class TDiagnosticsListe::TDebug : public TImplemente<TObjetInterfacable, ICommandesDebug, IInfoDebug> {
 public:
  explicit TDebug(TDiagnosticsListe& ADiagnostics) : TImplemente(false), FDiagnostics(ADiagnostics) {}
  std::unique_ptr<TDbgCommandList> GetCommandesDebug() override { return FDiagnostics.GetCommandesDebug(); }
  std::unique_ptr<TypeDicoDebug> GetInfoDebug() override { return FDiagnostics.GetInfosDebug(); }

 private:
  // A reference back to the owner, so this object must not be used after the diagnostics are gone.
  TDiagnosticsListe& FDiagnostics;
};

TDiagnosticsListe::TDiagnosticsListe(TOrvikListe& AGrille) : FGrille(AGrille), FDebug(NouveauPossede<TDebug>(*this)) {}

// Defaulted here, where TDebug is a complete type.
TDiagnosticsListe::~TDiagnosticsListe() = default;

// Only the two debug interfaces are answered, by the FDebug object; for another identifier the
// result is false and AObjet is left untouched.
bool TDiagnosticsListe::Interface(const TGUID& AIID, void** AObjet) {
  if (AIID != ICommandesDebug::IID && AIID != IInfoDebug::IID) return false;
  return FDebug->QueryInterface(AIID, AObjet) == S_OK;
}

bool& TDiagnosticsListe::EspionPeintures() {
  // One flag for the whole program: switching the spy on through one grid switches it on for the
  // others too. Callers write through the returned reference.
  static bool LEspion = false;
  return LEspion;
}

// Starts the record of a new cell. Without this reset, the painters of the previous cell would be
// counted in this one, and a leftover depth would hide its outermost painters.
void TDiagnosticsListe::DebuterCellule(int32_t ACol, int32_t ARow) {
  FPeintres.clear();
  FProfondeurPeintre = 0;
  FCelluleEnCours = {ACol, ARow};
}

void TDiagnosticsListe::EmpilerPeintre(const char16_t* ANom) {
  // Only outermost painters are recorded; nested ones just deepen the count. If A calls B and
  // returns, then C runs, the list holds A and C, a count of 2. Each call needs its matching
  // DepilerPeintre, or later painters look nested.
  if (FProfondeurPeintre == 0) FPeintres.emplace_back(ANom);
  ++FProfondeurPeintre;
}

void TDiagnosticsListe::DepilerPeintre() {
  // An extra call stops at 0; a negative depth would keep the next outermost painter from being
  // recorded.
  if (FProfondeurPeintre > 0) --FProfondeurPeintre;
}

void TDiagnosticsListe::DessinerCompteEspion(const TRect& ARect) {
  const auto n = static_cast<int32_t>(FPeintres.size());
  TCanvas& C = *FGrille.GetCanvasDessin();
  // Up to 1 painter is green, 2 or 3 orange, 4 or more red.
  const TColor LFond = n <= 1 ? CouleurVerte(false) : (n <= 3 ? CouleurOrange(false) : CouleurRougeErreur(false));
  const String t = Format(u" %d ", n);
  const TRect R = RectAligne(C.TextWidth(t), C.TextHeight(t), ARect, taRightJustify, taVerticalCenter);
  C.Brush().SetStyle(bsSolid);
  C.Brush().SetColor(LFond);
  C.FillRect(R);
  C.Font().SetColor(clWhite);
  C.Brush().SetStyle(bsClear);
  DessinerTexteAligne(C, ARect, t, taRightJustify, {otMonoLigne, otSansEllipse}, clNone);
  C.Brush().SetStyle(bsSolid);
  // The strict comparison keeps the first cell reached among equals. AllerPireCellule resets this
  // record and reads it after its pass.
  if (n > FPireCompte) {
    FPireCompte = n;
    FPireCellule = {FCelluleEnCours.X, FCelluleEnCours.Y};
  }
}

// Replays the drawing of one cell in export mode with the spy on and returns the names recorded.
// Coordinates outside the grid give an empty list.
std::vector<String> TDiagnosticsListe::PeintresDeCellule(const TListCoord& ACellule) {
  FPeintres.clear();
  if (ACellule.X < 0 || ACellule.X >= FGrille.FTailles.GetColCount() || ACellule.Y < 0 ||
      ACellule.Y >= FGrille.FTailles.GetRowCount())
    return {};
  TDrawInfoListe D;
  FGrille.CalcDrawInfoXY(D, 65535, 65535);
  const bool LEspion = EspionPeintures();
  EspionPeintures() = true;
  // The guard is set before the export begins, so the export is ended and the spy put back to its
  // earlier state even if drawing throws. The returned list is copied before the guard runs.
  const auto LFin = SurSortie([&] {
    FGrille.Export().EndExportCSV();
    EspionPeintures() = LEspion;
  });
  FGrille.Export().BeginExportCSV(meInfosCell);
  const TRect R = FGrille.CellRect(ACellule.X, ACellule.Y, false);
  FGrille.Export().DebuterCelluleExport(R);
  TypeInfosCell LInfos;
  FGrille.DrawCell(D, ACellule.X, ACellule.Y, R, TListRQTDrawState(), LInfos);
  return FPeintres;
}

// Draws the grid's cells into a small bitmap, lets DessinerCompteEspion note the highest count,
// then scrolls to that cell. The spy stays on afterwards, unlike in PeintresDeCellule.
void TDiagnosticsListe::AllerPireCellule() {
  EspionPeintures() = true;
  // A count of 0 lets the first cell with a painter take the record; column -1 means that none has
  // been recorded yet.
  FPireCompte = 0;
  FPireCellule = {-1, -1};
  // Every cell drawn once, on screen-free pictures: the worst one is recorded.
  TDrawInfoListe D;
  FGrille.CalcDrawInfoXY(D, 65535, 65535);
  TBitmap LImage(64, 64);
  TCanvas* LAvant = FGrille.FCanvasPersonnalise;
  FGrille.FCanvasPersonnalise = &LImage.Canvas();
  // Declared after LImage, so it runs before the bitmap is destroyed and the grid is never left
  // with a canvas that has gone.
  const auto LFin = SurSortie([&] { FGrille.FCanvasPersonnalise = LAvant; });
  bool LPremier = true;
  const auto LRestaurer = SurSortie([&] {
    // LPremier still true means that no row was positioned, so there are no pointers to restore.
    if (!LPremier) FGrille.FListe->SurRestaurerPointeurs();
  });
  for (int32_t r = 0; r < FGrille.Tailles().GetRowCount(); ++r) {
    // Hidden rows are skipped, before their pointers are positioned.
    if (FGrille.Tailles().GetRowHeights(r) <= 0) continue;
    FGrille.Peintres().PositionnerPointeurs(0, r, LPremier);
    for (int32_t c = 0; c < FGrille.Tailles().GetColCount(); ++c) {
      // The rectangle is cut to the 64 by 64 bitmap: a cell 200 wide and 20 high is drawn as 64 by
      // 20. Only the number of painters matters here, not the picture.
      const TRect R(0, 0, std::min(FGrille.Tailles().GetColWidths(c), 64),
                    std::min(FGrille.Tailles().GetRowHeights(r), 64));
      TypeInfosCell LInfos;
      FGrille.DrawCell(D, c, r, R, TListRQTDrawState(), LInfos);
    }
  }
  if (FPireCellule.X < 0) return;
  FGrille.Position().ClampInView(FPireCellule);
  // Selected rows are data rows counted from 1: with 2 fixed rows, grid row 5 selects data row 4.
  // A worst cell in a fixed row leaves the selection alone.
  if (FPireCellule.Y >= FGrille.FTailles.GetFixedRows())
    FGrille.FLignesSelectionnees =
        TypeEnsemble<uint32_t>{uint32_t(FPireCellule.Y - FGrille.FTailles.GetFixedRows() + 1)};
  FGrille.Invalidate();
}

// ---------------------------------------------------------------------------
// The developer tools' interfaces

std::unique_ptr<TDbgCommandList> TDiagnosticsListe::GetCommandesDebug() {
  auto r = std::make_unique<TDbgCommandList>();
  // One handler serves both commands, told apart by the tag: 1 switches on, 0 off. It captures
  // this, so the commands must not be run after the diagnostics are destroyed.
  auto Espion = [this](const TDbgCommand& c) {
    EspionPeintures() = c.Tag > 0;
    FGrille.Invalidate();
  };
  r->AddCommand(u"Activer espion structure peintures", Espion, 1);
  r->AddCommand(u"Désactiver espion structure peintures", Espion, 0);
  r->AddCommand(
      u"FGrille.ClampInView pire cellule", [this](const TDbgCommand&) { AllerPireCellule(); }, 0);
  return r;
}

std::unique_ptr<TypeDicoDebug> TDiagnosticsListe::GetInfosDebug() {
  auto r = std::make_unique<TypeDicoDebug>();
  if (FGrille.FTailles.GetColCount() == 0) {
    r->AppendOrSetValueDbg(dgInfos, u"Aucune colonne");
  } else if (FGrille.TablesColonnes().ColonnesOrdonnees().Count() > 0) {
    // Passed by reference through both tables, so numbering carries on: after 3 shown columns the
    // hidden ones start at 4.
    int32_t LRang = 1;
    String h;
    TableInfosColonnes(h, true, FGrille.TablesColonnes().ColonnesAffichees().Elements(), LRang);
    r->AppendOrSetValueDbg(dgInfosColonnes, u"Triées visibles<br>" + h);
    std::vector<TAbstractInfoColonne*> LCachees;
    // Hidden columns are the ordered ones absent from the shown list, kept in their order.
    for (TAbstractInfoColonne* c : FGrille.TablesColonnes().ColonnesOrdonnees().Elements())
      if (FGrille.TablesColonnes().ColonnesAffichees().IndexOf(c) < 0) LCachees.push_back(c);
    h.clear();
    TableInfosColonnes(h, false, LCachees, LRang);
    r->AppendOrSetValueDbg(dgInfosColonnes, u"Triées toutes<br>" + h);
  } else {
    r->AppendOrSetValueDbg(dgRecommande, TexteErreurDebug(u"Liste codée sans InfoColonnes !"));
  }
  FGrille.Invalidate();
  return r;
}

void TDiagnosticsListe::TableInfosColonnes(String& AHtml, bool AAvecRect,
                                           const std::vector<TAbstractInfoColonne*>& AColonnes, int32_t& ARang) {
  // AHtml is replaced, not appended to; with no columns it is emptied and ARang does not move.
  if (AColonnes.empty()) {
    AHtml.clear();
    return;
  }
  AHtml =
      u"<table border=\"1\"><tr><th>Rang</th><th>Numero</th><th>Nom</th><th>Long</th><th>Court</th>"
      u"<th>DPI96</th><th>Largeur</th><th>LuePersistance</th><th>TInfoColonne</th><th>Rect</th></tr>";
  for (TAbstractInfoColonne* c : AColonnes) {
    // Ranks start at 1, so with 2 fixed columns ranks 1 and 2 count as fixed and 3 does not.
    const bool LFixe = ARang < FGrille.FTailles.GetFixedCols() + 1;
    String LStyle;
    if (c->ToujoursVisible)
      LStyle = u"color: red;";
    else if (LFixe)
      LStyle =
          Format(u"color: %s;", CouleurVersHtml(FGrille.Teintes().CouleurTexteEtat({TRQTDrawState::gdFixed}, clNone)));
    const String LFond = CouleurVersHtml(
        FGrille.Teintes().CouleurFondEtat(LFixe ? TListRQTDrawState{TRQTDrawState::gdFixed} : TListRQTDrawState()));
    String LClasse = NomClasse(*c);
    // The 12 letters of the common class name are cut out, whatever their case, so
    // TInfoColonneDate shows as Date.
    if (const size_t p = MinusculesInvariant(LClasse).find(u"tinfocolonne"); p != String::npos) LClasse.erase(p, 12);
    AHtml += Format(u"<tr style=\"%sbackground-color: %s;\">", LStyle, LFond);
    // Names and titles are data: escaped.
    AHtml += Format(
        u"<td>%d</td><td>%d</td><td>%s</td><td>%s</td><td>%s</td><td>%d</td><td>%d</td><td>%s</td>"
        u"<td>%s</td><td>%s</td>",
        ARang, c->Numero, TexteVersHtml(c->Nom), TexteVersHtml(c->TitreLong), TexteVersHtml(c->TitreCourt),
        c->GetLargeurDefautDPI96(), c->Largeur, String(c->GetLargeurLuePersistance() ? u"True" : u"False"),
        TexteVersHtml(LClasse), AAvecRect ? RectEnTexte(c->GetDisplayRect()) : String(u"Null"));
    AHtml += u"</tr>";
    ++ARang;
  }
  AHtml += u"</table>";
}

// Builds an HTML table about the point X, Y in the grid: cell, pixel colour, then column and total
// line when there are any. Earlier content of AHtml is replaced.
void TDiagnosticsListe::InfosDiagnosticCellule(String& AHtml, int32_t X, int32_t Y) {
  auto Section = [&](const String& t) {
    AHtml += Format(
        u"<tr><th colspan=\"2\" style=\"font-weight: bold; background-color: gray; color: white;\">%s</th>"
        u"</tr>",
        t);
  };
  // Values go in unescaped, which lets the Cell entry carry its own line break; callers must
  // therefore escape names and titles with TexteVersHtml.
  auto Valeur = [&](const String& n, const String& v) { AHtml += Format(u"<tr><td>%s</td><td>%s</td></tr>", n, v); };
  AHtml = u"<table style=\"border: 1px black solid; font-family: courier new; font-size: 8pt;\">";
  Section(u"Liste");
  Valeur(u"Pos", Format(u"X %d, Y %d", X, Y));
  const TListCoord c = FGrille.MouseCoord(X, Y);
  Valeur(u"Coord", Format(u"Col %d, Row %d", c.X, c.Y));
  // The colour is read from the grid's bitmap, and a point outside it reports black rather than
  // reading out of bounds.
  const TColor LPixel = X >= 0 && Y >= 0 && X < FGrille.FBitmap->GetWidth() && Y < FGrille.FBitmap->GetHeight()
                            ? FGrille.FBitmap->Canvas().GetPixel(X, Y)
                            : clBlack;
  Valeur(u"Color", TexteVersHtml(NomCouleurJeuxCouleurs(LPixel)));
  if (c.X >= 0 && c.Y >= 0) {
    const TRect r = FGrille.CellRect(c.X, c.Y);
    Valeur(u"Cell", Format(u"LeftTop(%d,%d)<br/>RightBottom(%d,%d)", r.Left, r.Top, r.Right, r.Bottom));
    Valeur(u"ColWidth", Format(u"%d", FGrille.FTailles.GetColWidths(c.X)));
  }
  // The column is looked up by X alone, so this section can appear even where the point lies on no
  // row.
  if (TAbstractInfoColonne* d = FGrille.FGeometrie.ColonneALaPosition(X)) {
    Section(u"Info colonne");
    Valeur(u"Nom", TexteVersHtml(d->Nom));
    Valeur(u"ClassName", TexteVersHtml(NomClasse(*d)));
    Valeur(u"Titre", TexteVersHtml(d->TitreLong));
    Valeur(u"Court", TexteVersHtml(d->TitreCourt));
    Valeur(u"Editable", d->GetEditable() ? u"True"_s : u"False"_s);
    Valeur(u"Rect", RectEnTexte(d->GetDisplayRect()));
    Valeur(u"Numero", Format(u"%d", d->Numero));
    // This rank is an index from 0, whereas the Rang column of TableInfosColonnes starts at 1.
    Valeur(u"Rang", Format(u"%d", FGrille.TablesColonnes().ColonnesOrdonnees().IndexOf(d)));
    TypeInfoCumul LCumul;
    TypeInfosCell LInfos;
    // The total line details need a real cell and are added only when InfosCumul succeeds, since
    // it supplies both structures.
    if (c.X >= 0 && c.Y >= 0 && FGrille.InfosCumul(c.X, c.Y, LCumul, LInfos)) {
      Section(u"Info cumuls");
      Valeur(u"Level/LevelMax", Format(u"%d/%d", LCumul.GetLevel(), LCumul.GetLevelMax()));
      Valeur(u"DessinCumul", Format(u"%d", static_cast<int32_t>(LCumul.DessinCumul)));
      Valeur(u"TypeDrawCell", Format(u"%d", static_cast<int32_t>(LInfos.GetDrawCell())));
    }
  }
  AHtml += u"</table>";
}

// ---------------------------------------------------------------------------
// HTML source buttons (debug mode)

void TDiagnosticsListe::OuvrirSourceHtml(THtmlDebugButton* ABouton) {
  THtmlDocument* d = ABouton != nullptr ? ABouton->Document : nullptr;
  // A document that went since the paint (or was never followed) is left alone.
  if (d == nullptr || !FGrille.FPeintres.EstDocumentSuivi(d)) return;
  // The callback holds a share of this pointer holder instead of the grid itself, so it can still
  // test for null after the grid has gone.
  const std::shared_ptr<TOrvikListe*> LGrille = FGrille.FGrilleVivante;
  TRect LRect;
  InstanciateurMemoDebugger()->InstancierMemoDebugger()->ShowSource(
      d->GetHTMLString(), LRect, [LGrille, d](StringView ATexte) {
        TOrvikListe* g = *LGrille;
        // The editor's loop may have outlived the grid or the document.
        if (g == nullptr || !g->Peintres().EstDocumentSuivi(d)) return;
        d->SetHTMLString(ATexte);
        g->Invalidate();
      });
}
