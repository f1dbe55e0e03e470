// The grid's captures: its cells drawn by their own painters on the capture
// canvas, to turn the list into text (the clipboard copy), to measure a
// column's optimal width, and the styled hints (grid_qt/ExportListe.h).
#include "grid_qt/ExportListe.h"

#include <QClipboard>
#include <QGuiApplication>
#include <algorithm>
#include <span>

#include "base/Format.h"
#include "base/SortieDePortee.h"
#include "base/TexteHtml.h"
#include "grid_qt/CanevasExport.h"
#include "grid_qt/OrvikListe.h"
#include "html/CouleursCss.h"

namespace {

// A field between double quotes, inner ones doubled, when it holds one, the
// separator or a character of code 1 to 32; appended to the line.
void AjouterChampDelimite(String& ALigne, const String& AChamp, char16_t ASeparateur) {
  const bool LGuillemets = std::any_of(
      AChamp.begin(), AChamp.end(), [&](char16_t c) { return c == u'"' || c == ASeparateur || (c >= 1 && c <= 32); });
  if (!LGuillemets) {
    ALigne += AChamp;
    return;
  }
  ALigne += u'"';
  for (char16_t c : AChamp) {
    if (c == u'"') ALigne += u'"';
    ALigne += c;
  }
  ALigne += u'"';
}

String LigneDelimitee(std::span<const String> AChamps, char16_t ASeparateur) {
  if (AChamps.size() == 1 && AChamps[0].empty()) return u"\"\""_s;
  size_t LTaille = AChamps.size();
  for (const String& c : AChamps) LTaille += c.size();
  String r;
  r.reserve(LTaille);
  for (size_t i = 0; i < AChamps.size(); ++i) {
    if (i > 0) r += ASeparateur;
    AjouterChampDelimite(r, AChamps[i], ASeparateur);
  }
  return r;
}

// The fields of the line being written: their strings kept from line to line, so that their room
// is reused.
class TChampsLigneExport {
 public:
  // The next field, empty.
  String& Suivant() {
    if (FNombre == FChamps.size()) FChamps.emplace_back();
    String& c = FChamps[FNombre++];
    c.clear();
    return c;
  }
  String Ligne(char16_t ASeparateur) const { return LigneDelimitee({FChamps.data(), FNombre}, ASeparateur); }
  void Vider() noexcept { FNombre = 0; }

 private:
  std::vector<String> FChamps;
  size_t FNombre = 0;
};

}  // namespace

// ---------------------------------------------------------------------------
// Captures

TExportListe::TExportListe(TOrvikListe& AGrille) : FGrille(AGrille) {}

TExportListe::~TExportListe() = default;

void TExportListe::BeginExportCSV(TModeExport AMode) {
  TOrvikListe& G = FGrille;
  TCanvas& LMesure = G.FBitmap->Canvas();
  FCapture = std::make_unique<TCanvasExportCSV>(LMesure.Font(), G.Mesures().MargeTexte(), G.Mesures().MargeImage(),
                                                AMode, [this](StringView t, const TFont& f) {
                                                  // Texts are measured on the grid's own canvas, in the capture's font.
                                                  TCanvas& C = FGrille.FBitmap->Canvas();
                                                  TFont LAncienne;
                                                  LAncienne.Assign(C.Font());
                                                  C.Font().Assign(f);
                                                  const TSize s = C.TextExtent(t);
                                                  C.Font().Assign(LAncienne);
                                                  return s;
                                                });
  G.FCanvasExport = FCapture.get();
}

void TExportListe::EndExportCSV() {
  TOrvikListe& G = FGrille;
  G.FCanvasExport = nullptr;
  FCapture.reset();
}

void TExportListe::DebuterCelluleExport(const TRect& ARect) {
  if (!FCapture) return;
  FCapture->Reinitialiser();
  FCapture->SetCellRect(ARect);
}

void TExportListe::AjouterZoneExport(const TRect& ARect) {
  if (FCapture) FCapture->AjouterZone(ARect);
}

String TExportListe::TexteExport() const { return FCapture ? FCapture->TexteCapture() : String(); }

int32_t TExportListe::LargeurNecessaireExport() const { return FCapture ? FCapture->LargeurNecessaire() : 0; }

// ---------------------------------------------------------------------------
// Text export

std::vector<String> TExportListe::ExporterTexte(char16_t ASeparateur, TObjetControle* ASender,
                                                const TSurAccederHintEvent& AHint) {
  TOrvikListe& G = FGrille;
  std::vector<String> LLignes;
  const TListCoord LTopLeft = G.FTopLeft;
  G.FTopLeft = {G.FFixedCols, G.FFixedRows};
  bool LPremier = true;
  const auto LFin = SurSortie([&] {
    if (!LPremier) G.FListe->SurRestaurerPointeurs();
    EndExportCSV();
    G.FTopLeft = LTopLeft;
  });
  // Every row and column counts as drawn: the walk goes by rows and columns, never by pixels.
  TDrawInfoListe D;
  G.FGeometrie.CalcFixedInfo(D, G.GetWidth());
  D.HorzLimit = D.HorzExtent = D.HorzGridBoundary = INT32_MAX;
  D.VertExtent = D.VertGridBoundary = INT32_MAX;
  D.LastVisibleCol = D.LastFullVisibleCol = G.FColCount - 1;
  D.LastFullVisibleRow = G.FRowCount - 1;
  BeginExportCSV(meCSV);
  const bool LCreation = G.FRQTOptions.Contient(AvecCreation);
  // The text of a cell its column describes as a text alone, read as InfosCellule reads it, into a
  // record made for the cell (as the painting hands a blank one to each).
  const auto TexteSeulCellule = [&G](int32_t ACol, uint32_t ANumero, const TRect& ARect, String& ATexte) {
    TAbstractInfoColonne* LColonne = G.FTablesColonnes.ColonneAffichee(ACol);
    if (LColonne == nullptr) return false;
    TypeInfosCell LCellule = TypeInfosCell::DefaultInfoCell(ARect);
    TListRQTDrawState LEtat;
    G.FLectureInfosCellule = true;
    const auto LFinLecture = SurSortie([&G] { G.FLectureInfosCellule = false; });
    return LColonne->GetInfosCell(ANumero, LEtat, LCellule) && TexteSeulDeCellule(LCellule, ATexte);
  };
  TChampsLigneExport LChamps;
  TypeInfosCell LInfos;  // what the painters describe of a cell: written by each, read by none here
  TypeInfoCumul LCumul;
  String LTexteCellule;
  for (int32_t r = 0; r < G.FRowCount; ++r) {
    const int32_t h = G.GetRowHeights(r);
    if (h <= 0) continue;
    G.FPeintres.PositionnerPointeurs(0, r, LPremier);
    const bool LDonnee = r >= G.FFixedRows;
    // A data row that is no total line: a cell whose description is a text alone gives that text
    // without being drawn; any other cell is drawn on the capture canvas. The painting spy, which
    // counts the painters of each cell, sees every cell drawn.
    uint32_t LNumero = 0;
    bool LTextes = LDonnee && !TDiagnosticsListe::EspionPeintures() && G.ArticleDeLigne(r, LNumero);
    if (LTextes) LTextes = !G.FInterfaceur->GetInfosCumul(LNumero, LCumul);  // the source clears the record first
    int32_t x = 0;
    for (int32_t c = 0; c < G.FColCount; ++c) {
      const int32_t w = G.GetColWidths(c);
      const TRect R(x, 0, x + w, h);
      x += w + D.HorzLineWidth;
      if (LDonnee) {
        TypeIndexation LType = idxAjouter;
        String LTexte;
        G.FListe->SurIndexationLigne(c, r - G.FFixedRows, LType, LTexte);
        if (!LTexte.empty()) LChamps.Suivant() = std::move(LTexte);
        if (LType == idxRemplacerLigne) break;
        if (LType == idxRemplacerCellule) continue;
      }
      DebuterCelluleExport(R);
      if (!(LTextes && TexteSeulCellule(c, LNumero, R, LTexteCellule))) {
        G.DrawCell(D, c, r, R, TListRQTDrawState(), LInfos);
      } else {
        // What the cell's painter hands the capture (DrawInfosCell), then the owner's drawing over the cell.
        FCapture->CapturerTexte(R.Left, R.Top, LTexteCellule);
        G.FListe->SurDessinCellule(c, r, R, TListRQTDrawState());
      }
      // The capture's texts (those of the CSV mode are the texts alone), copied into the field's room.
      String& LChamp = LChamps.Suivant();
      LChamp.assign(FCapture->Textes());
      if (LChamp.empty() && FCapture->Image() != nullptr) {
        TAbstractInfoColonne* d = G.FTablesColonnes.ColonneAffichee(c);
        if (!LDonnee) {
          if (d != nullptr) LChamp = d->HintCelluleTitre();
        } else if (AHint) {
          int32_t LSup = 0;
          LChamp = AHint(ASender, c + 1, r - G.FFixedRows + 1, d != nullptr ? d->Nom : String(), LSup);
        }
      }
    }
    if (!(LCreation && r == G.FFixedRows - 1)) LLignes.push_back(LChamps.Ligne(ASeparateur));
    LChamps.Vider();
  }
  EndExportCSV();
  // Fixed bottom rows: one line each, the row title in the first field after the title cells.
  if (const int32_t LBas = G.FListe->NombreLignesFixesBas(); LBas > 0) {
    BeginExportCSV(meCSV);
    const int32_t T = G.FListe->NombreCellulesTitreBas(), C = G.FColCount;
    for (int32_t j = 0; j < LBas; ++j) {
      const std::vector<TProprietaireListe::TypeFixedCell>* LCellules = G.FListe->CellulesLigneFixeBas(j);
      auto Cellule = [&](int32_t k) {
        return LCellules != nullptr && k < static_cast<int32_t>(LCellules->size())
                   ? (*LCellules)[size_t(k)]
                   : TProprietaireListe::TypeFixedCell();
      };
      // The fields of the line: a TAB starts a new one, a text without separator joins the last.
      std::vector<String> LLigne{String()};
      bool LTitreEnAttente = T > 0;
      for (int32_t k = 0; k < C; ++k) {
        TAbstractInfoColonne* d = G.FTablesColonnes.ColonneAffichee(k);
        if (d == nullptr) continue;
        if (k >= T) {
          if (LTitreEnAttente) {
            DebuterCelluleExport(Cellule(k).TitleRect);
            d->DessinerFixedBottomRowTitre(k - T, j, Cellule(k).TitleRect, TListRQTDrawState());
            LLigne.back() += TexteExport();
          }
          DebuterCelluleExport(Cellule(k).Rect);
          d->DessinerFixedBottomRow(k - T, j, Cellule(k).Rect, TListRQTDrawState());
          if (k == T && !LTitreEnAttente)
            LLigne = {TexteExport()};
          else
            LLigne.push_back(TexteExport());
          LTitreEnAttente = false;
        } else if (k != T - 1) {
          LLigne.emplace_back();
        }
        if (T >= C && k == C - 1) {
          DebuterCelluleExport(Cellule(k).TitleRect);
          d->DessinerFixedBottomRowTitre(k, j, Cellule(k).TitleRect, TListRQTDrawState());
          LLigne.push_back(TexteExport());
        }
      }
      // The bottom lines are quoted like the data lines.
      LLignes.push_back(LigneDelimitee(LLigne, u'\t'));
    }
    EndExportCSV();
  }
  // Fixed right columns: their texts appended to the lines they belong to.
  if (const auto* LDroite = G.FListe->ColonnesFixesDroite(); LDroite != nullptr && !LDroite->empty()) {
    BeginExportCSV(meCSV);
    int32_t F = 0;
    for (const auto& c : *LDroite) F = std::max(F, c.FooterCellCnt);
    auto Ajouter = [&](int32_t ALigne, const String& ATexte) {
      if (ALigne < 0 || ALigne >= static_cast<int32_t>(LLignes.size())) return;
      String& LLigne = LLignes[size_t(ALigne)];
      LLigne += u'\t';
      AjouterChampDelimite(LLigne, ATexte, u'\t');
    };
    for (int32_t k = 0; k < static_cast<int32_t>(LDroite->size()); ++k) {
      const TProprietaireListe::TColonneFixeDroite& c = (*LDroite)[size_t(k)];
      if (c.InfoColonne == nullptr) continue;
      auto Cellule = [&](int32_t j) {
        return j < static_cast<int32_t>(c.Cells.size()) ? c.Cells[size_t(j)] : TProprietaireListe::TypeFixedCell();
      };
      for (int32_t j = 0; j < G.FFixedRows && !(LCreation && j == G.FFixedRows - 1); ++j) {
        DebuterCelluleExport(Cellule(j).TitleRect);
        c.InfoColonne->DessinerFixedRightColTitre(k, j, Cellule(j).TitleRect, TListRQTDrawState());
        Ajouter(j, TexteExport());
      }
      for (int32_t j = G.FFixedRows; j <= G.FRowCount - 1 + F; ++j) {
        String t;
        if (j < static_cast<int32_t>(c.Cells.size())) {
          DebuterCelluleExport(Cellule(j).Rect);
          c.InfoColonne->DessinerFixedRightCol(k, j, Cellule(j).Rect, TListRQTDrawState());
          t = TexteExport();
        }
        Ajouter(LCreation ? j - 1 : j, t);
      }
    }
    EndExportCSV();
  }
  return LLignes;
}

String TExportListe::TexteCopieListe(const TSurAccederHintEvent& AHint) {
  TOrvikListe& G = FGrille;
  String t;
  if (G.FListe->TexteExportMultiListes(t, u'\t')) return t;
  const std::vector<String> LLignes = ExporterTexte(u'\t', G.FListe, AHint);
  size_t LTaille = 0;
  for (const String& l : LLignes) LTaille += l.size() + 2;
  t.reserve(LTaille);
  for (const String& l : LLignes) {
    t += l;
    t += u"\r\n";
  }
  return t;
}

bool TExportListe::CopierListe(const TSurAccederHintEvent& AHint) {
  TOrvikListe& G = FGrille;
  if (G.FColCount == 0 || G.FRowCount == 0) return false;
  const String t = TexteCopieListe(AHint);
  QGuiApplication::clipboard()->setText(QString::fromUtf16(t.data(), qsizetype(t.size())));
  return true;
}

// ---------------------------------------------------------------------------
// Hints

String TExportListe::HintCellule(int32_t ACol, int32_t ARow) {
  int32_t LLargeur = 0;
  return HintCellule(ACol, ARow, LLargeur);
}

String TExportListe::HintCellule(int32_t ACol, int32_t ARow, int32_t& ALargeur) {
  TOrvikListe& G = FGrille;
  ALargeur = 0;
  if (ACol < 0 || ACol >= G.FColCount || ARow < 0 || ARow >= G.FRowCount) return String();
  TDrawInfoListe D;
  G.CalcDrawInfo(D);
  bool LPremier = true;
  const auto LFin = SurSortie([&] {
    if (!LPremier) G.FListe->SurRestaurerPointeurs();
    EndExportCSV();
  });
  G.FPeintres.PositionnerPointeurs(ACol, ARow, LPremier);
  BeginExportCSV(meHint);
  const TRect R = G.CellRect(ACol, ARow, false);
  DebuterCelluleExport(R);
  TypeInfosCell LInfos;
  G.DrawCell(D, ACol, ARow, R, TListRQTDrawState(), LInfos);
  ALargeur = LargeurNecessaireExport();
  return TexteExport();
}

// ---------------------------------------------------------------------------
// Optimal width

void TExportListe::MesurerLignesFixesBas(int32_t ACol, int32_t& ALargeur, int32_t& AUtile) {
  TOrvikListe& G = FGrille;
  AUtile = G.FListe->LargeurUtileColonnes();
  if (AUtile < 0) AUtile = G.GetWidth();
  TAbstractInfoColonne* d = G.FTablesColonnes.ColonneAffichee(ACol);
  if (d == nullptr) return;
  for (int32_t j = 0; j < G.FListe->NombreLignesFixesBas(); ++j) {
    const auto* LCellules = G.FListe->CellulesLigneFixeBas(j);
    const TRect R = LCellules != nullptr && ACol < static_cast<int32_t>(LCellules->size())
                        ? (*LCellules)[size_t(ACol)].Rect
                        : TRect();
    DebuterCelluleExport(R);
    d->DessinerFixedBottomRow(ACol - G.FListe->NombreCellulesTitreBas(), j, R, TListRQTDrawState());
    ALargeur = std::max(ALargeur, LargeurNecessaireExport());
  }
}

int32_t TExportListe::CalculerLargeurOptimale(int32_t ACol, bool AAppliquer) {
  TOrvikListe& G = FGrille;
  if (ACol < 0 || ACol >= G.FColCount) return 0;
  int32_t W = 0;
  bool LAccepte = true;
  G.FListe->SurCalculLargeurColonne(ACol, W, LAccepte);
  if (!LAccepte) return W;
  int32_t U = G.FListe->LargeurUtileColonnes();
  if (U < 0) U = G.GetWidth();
  TAbstractInfoColonne* d = G.FTablesColonnes.ColonneAffichee(ACol);
  if (W == 0 && d != nullptr) d->LargeurTexteChaineTypeCol(W);
  if (W == 0) {
    TDrawInfoListe D;
    G.CalcDrawInfoXY(D, 65535, 65535);
    bool LPremier = true;
    const auto LFin = SurSortie([&] {
      if (!LPremier) G.FListe->SurRestaurerPointeurs();
      EndExportCSV();
    });
    BeginExportCSV(meCalcSize);
    for (int32_t r = 0; r < G.FRowCount; ++r) {
      G.FPeintres.PositionnerPointeurs(ACol, r, LPremier);
      const TRect R = G.CellRect(ACol, r, false);
      DebuterCelluleExport(R);
      TypeInfosCell LInfos;
      G.DrawCell(D, ACol, r, R, TListRQTDrawState(), LInfos);
      W = std::max(W, LargeurNecessaireExport());
    }
    MesurerLignesFixesBas(ACol, W, U);
  }
  if (W > 0) {
    const int32_t LCar = std::max(G.FTailleCaractere.cx, 1);
    int32_t LMin = 3 * LCar, LMax = 100 * LCar;
    if (d != nullptr) {
      LMin = d->NombreMinChar * LCar;
      int32_t LEchantillon = 0;
      LMax = d->LargeurTexteChaineTypeCol(LEchantillon) ? LEchantillon : d->NombreMaxChar * LCar;
    }
    if (LMax > 0) W = std::min(W, LMax);
    W = std::max(W, LMin);
    W += 2 * G.Mesures().MargeTexte();
    if (AAppliquer) {
      W = std::max(std::min(W, U - G.FDefaultRowHeight), G.FDefaultRowHeight);
      if (W == G.GetColWidths(ACol))
        G.Invalidate();
      else
        G.SetColWidths(ACol, W);
    } else {
      W = std::max(W, G.FDefaultRowHeight);
    }
  }
  return W;
}

// ---------------------------------------------------------------------------
// Styled hints

String TExportListe::EnvelopperHint(const String& ATexte, const TCtrlColors& ACouleurs, TFontStyles AStyles) {
  if (Trim(ATexte).empty()) return String();
  if (EstTexteHtml(ATexte)) {
    int32_t w = 0;
    const String h = RetirerMarqueurHtml(ATexte, w, 0);
    return EnvelopperHintHtml(h, ACouleurs, AStyles, w);
  }
  return EnvelopperHintHtml(TexteVersHtml(ATexte), ACouleurs, AStyles, 0);
}

String TExportListe::EnvelopperHintHtml(const String& ATexte, const TCtrlColors& ACouleurs, TFontStyles AStyles,
                                        int32_t ALargeur) {
  TOrvikListe& G = FGrille;
  String S = AStyles.IsEmpty() ? String() : StylePoliceVersCss(AStyles);
  S += CouleursVersCss(CreerCouleursHtml(ACouleurs.FClientColor, ACouleurs.FFontColor, ACouleurs.FBorderColor));
  const String A = Format(u"style=\"%s font-size: %dpt;\" overrideftsize", S, G.GetCanvasDessin()->Font().GetSize());
  return AjouterMarqueurHtml(Format(u"<div %s>%s</div>", A, ATexte), ALargeur);
}
