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

// How a field is written: as it is (0), between double quotes (CEntreGuillemets) when it holds one,
// the separator or a character of code 1 to 32, its inner ones doubled (CGuillemetsDoubles) if any.
constexpr unsigned CEntreGuillemets = 1, CGuillemetsDoubles = 2;
unsigned Delimitation(StringView AChamp, char16_t ASeparateur) noexcept {
  unsigned LGuillemet = 0, LAutre = 0;  // no early exit: a straight scan of a short field
  for (char16_t c : AChamp) {
    LGuillemet |= unsigned(c == u'"');
    LAutre |= unsigned(c == ASeparateur) | unsigned(static_cast<char16_t>(c - 1) < 32);
  }
  return LGuillemet != 0 ? CEntreGuillemets | CGuillemetsDoubles : LAutre;
}

// The field appended to the line, delimited as it needs.
void AjouterChampDelimite(String& ALigne, StringView AChamp, char16_t ASeparateur) {
  const unsigned d = Delimitation(AChamp, ASeparateur);
  if (d == 0) {
    ALigne += AChamp;
    return;
  }
  ALigne += u'"';
  if ((d & CGuillemetsDoubles) == 0) {
    ALigne += AChamp;
  } else {
    // Each part up to and with a quote, that quote again, then the rest.
    size_t i = 0;
    for (size_t j = AChamp.find(u'"'); j != StringView::npos; j = AChamp.find(u'"', i)) {
      ALigne += AChamp.substr(i, j + 1 - i);
      ALigne += u'"';
      i = j + 1;
    }
    ALigne += AChamp.substr(i);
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

}  // namespace

// The lines of the list as text in one string, one after the other, each followed by its end (CR LF
// for the copy, nothing when the lines are handed one by one), written a field at a time straight into
// that string: no string per field or per line, and the room of the whole made from the lines written
// so far, so that a list of a million rows is copied in little more than the room of its text. The
// fields the fixed right columns add to a line are kept beside it and joined at the end.
class TExportListe::TLignesTexte {
 public:
  // AFin: a literal; ALignes: the lines expected (the room is made for them).
  TLignesTexte(char16_t ASeparateur, StringView AFin, size_t ALignes)
      : FSeparateur(ASeparateur), FFin(AFin), FAttendues(ALignes) {
    FFins.reserve(ALignes);
  }

  // The next field of the line being written, delimited as it needs.
  void AjouterChamp(StringView AChamp) {
    const unsigned d = Delimitation(AChamp, FSeparateur);
    const size_t LSeparateur = FChamps++ > 0 ? 1 : 0;
    if ((d & CGuillemetsDoubles) != 0) {
      if (LSeparateur != 0) FTexte += FSeparateur;
      AjouterChampDelimite(FTexte, AChamp, FSeparateur);
      return;
    }
    // The separator, the quotes around and the text written in one growth of the string.
    const size_t LGuillemets = d != 0 ? 1 : 0, n = FTexte.size();
    FTexte.resize(n + LSeparateur + 2 * LGuillemets + AChamp.size());
    char16_t* p = FTexte.data() + n;
    if (LSeparateur != 0) *p++ = FSeparateur;
    if (LGuillemets != 0) *p++ = u'"';
    p = std::copy(AChamp.begin(), AChamp.end(), p);
    if (LGuillemets != 0) *p = u'"';
  }
  // A line already made of its fields.
  void AjouterLigne(StringView ALigne) {
    FTexte += ALigne;
    FinirLigne();
  }
  // The end of the line being written; a line of one empty field is "".
  void FinirLigne() {
    if (FChamps == 1 && FTexte.size() == FDebutLigne) FTexte += u"\"\"";
    FFins.push_back(FTexte.size());
    FTexte += FFin;
    FDebutLigne = FTexte.size();
    FChamps = 0;
    Prevoir();
  }
  // The line being written, dropped.
  void AbandonnerLigne() noexcept {
    FTexte.resize(FDebutLigne);
    FChamps = 0;
  }
  size_t NombreLignes() const noexcept { return FFins.size(); }
  // A field appended to a line written, after a TAB and quoted as TAB-separated.
  void AjouterALaLigne(size_t ALigne, StringView AChamp) {
    if (FAjouts.size() < FFins.size()) FAjouts.resize(FFins.size());
    String& a = FAjouts[ALigne];
    a += u'\t';
    AjouterChampDelimite(a, AChamp, u'\t');
  }

  // The whole text, each line followed by its end.
  String Texte() && {
    if (FAjouts.empty()) return std::move(FTexte);
    size_t LTaille = FTexte.size();
    for (const String& a : FAjouts) LTaille += a.size();
    String r;
    r.reserve(LTaille);
    for (size_t i = 0; i < FFins.size(); ++i) {
      r.append(Ligne(i));
      if (i < FAjouts.size()) r += FAjouts[i];
      r += FFin;
    }
    return r;
  }
  // The lines one by one, without their ends.
  std::vector<String> Lignes() && {
    std::vector<String> r;
    r.reserve(FFins.size());
    for (size_t i = 0; i < FFins.size(); ++i) {
      r.emplace_back(Ligne(i));
      if (i < FAjouts.size()) r.back() += FAjouts[i];
    }
    return r;
  }

 private:
  StringView Ligne(size_t i) const {
    const size_t LDebut = i == 0 ? 0 : FFins[i - 1] + FFin.size();
    return StringView(FTexte).substr(LDebut, FFins[i] - LDebut);
  }

  // When less room is left than a few lines like those written: room for the lines still expected
  // at their mean length so far and a quarter more, so that the text is moved once or twice instead
  // of doubling its room each time (what the string's own growth, and its reserve, do). The first
  // thousand lines (titles among them, numbers of fewer digits) grow as any string, a mean over
  // fewer foretelling the rest too short.
  void Prevoir() {
    const size_t n = FFins.size();
    if (n < 1024) return;
    const size_t LMoyenne = FTexte.size() / n + 1;
    if (FTexte.capacity() - FTexte.size() >= 4 * LMoyenne) return;
    const size_t LPrevu = FTexte.size() + LMoyenne * (FAttendues > n ? FAttendues - n : 4);
    String LPlace;
    LPlace.reserve(LPrevu + LPrevu / 4);  // a new string's room is the one asked
    LPlace.append(FTexte);
    FTexte.swap(LPlace);
  }

  String FTexte;
  std::vector<size_t> FFins;    // where each line's text ends in FTexte (its end follows)
  std::vector<String> FAjouts;  // per line, the fixed right columns' fields (none until one is added)
  char16_t FSeparateur;
  StringView FFin;
  size_t FAttendues;
  size_t FDebutLigne = 0, FChamps = 0;
};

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
  TLignesTexte LLignes(ASeparateur, u"", size_t(std::max(FGrille.Tailles().GetRowCount(), 0)));
  EcrireLignes(LLignes, ASender, AHint);
  return std::move(LLignes).Lignes();
}

void TExportListe::EcrireLignes(TLignesTexte& ALignes, TObjetControle* ASender, const TSurAccederHintEvent& AHint) {
  TOrvikListe& G = FGrille;
  const TListCoord LTopLeft = G.FTopLeft;
  G.FTopLeft = {G.Tailles().GetFixedCols(), G.Tailles().GetFixedRows()};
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
  D.LastVisibleCol = D.LastFullVisibleCol = G.Tailles().GetColCount() - 1;
  D.LastFullVisibleRow = G.Tailles().GetRowCount() - 1;
  BeginExportCSV(meCSV);
  const bool LCreation = G.Tailles().GetRQTOptions().Contient(AvecCreation);
  // The text of a cell its column describes as a text alone, read as InfosCellule reads it, into
  // one record cleared for each cell (blank but for the cell's rectangle, as the painting hands it).
  TypeInfosCell LCellule;
  const auto TexteSeulCellule = [&G, &LCellule](int32_t ACol, uint32_t ANumero, const TRect& ARect, String& ATexte) {
    TAbstractInfoColonne* LColonne = G.FTablesColonnes.ColonneAffichee(ACol);
    if (LColonne == nullptr) return false;
    LCellule.Vider();
    LCellule.SetCellRect(ARect);
    TListRQTDrawState LEtat;
    G.FLectureInfosCellule = true;
    const auto LFinLecture = SurSortie([&G] { G.FLectureInfosCellule = false; });
    return LColonne->GetInfosCell(ANumero, LEtat, LCellule) && TexteSeulDeCellule(LCellule, ATexte);
  };
  TypeInfosCell LInfos;  // what the painters describe of a cell: written by each, read by none here
  TypeInfoCumul LCumul;
  String LTexteCellule;
  for (int32_t r = 0; r < G.Tailles().GetRowCount(); ++r) {
    const int32_t h = G.Tailles().GetRowHeights(r);
    if (h <= 0) continue;
    G.FPeintres.PositionnerPointeurs(0, r, LPremier);
    const bool LDonnee = r >= G.Tailles().GetFixedRows();
    // A data row that is no total line: a cell whose description is a text alone gives that text
    // without being drawn; any other cell is drawn on the capture canvas. The painting spy, which
    // counts the painters of each cell, sees every cell drawn.
    uint32_t LNumero = 0;
    bool LTextes = LDonnee && !TDiagnosticsListe::EspionPeintures() && G.ArticleDeLigne(r, LNumero);
    if (LTextes) LTextes = !G.FInterfaceur->GetInfosCumul(LNumero, LCumul);  // the source clears the record first
    int32_t x = 0;
    for (int32_t c = 0; c < G.Tailles().GetColCount(); ++c) {
      const int32_t w = G.Tailles().GetColWidths(c);
      const TRect R(x, 0, x + w, h);
      x += w + D.HorzLineWidth;
      if (LDonnee) {
        TypeIndexation LType = idxAjouter;
        String LTexte;
        G.FListe->SurIndexationLigne(c, r - G.Tailles().GetFixedRows(), LType, LTexte);
        if (!LTexte.empty()) ALignes.AjouterChamp(LTexte);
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
      // The capture's texts (those of the CSV mode are the texts alone) as the field; a picture
      // alone gives the title's hint, or the one the caller gives for a data cell.
      if (!FCapture->Textes().empty() || FCapture->Image() == nullptr) {
        ALignes.AjouterChamp(FCapture->Textes());
        continue;
      }
      TAbstractInfoColonne* d = G.FTablesColonnes.ColonneAffichee(c);
      String LHint;
      if (!LDonnee) {
        if (d != nullptr) LHint = d->HintCelluleTitre();
      } else if (AHint) {
        int32_t LSup = 0;
        LHint = AHint(ASender, c + 1, r - G.Tailles().GetFixedRows() + 1, d != nullptr ? d->Nom : String(), LSup);
      }
      ALignes.AjouterChamp(LHint);
    }
    if (LCreation && r == G.Tailles().GetFixedRows() - 1)
      ALignes.AbandonnerLigne();
    else
      ALignes.FinirLigne();
  }
  EndExportCSV();
  // Fixed bottom rows: one line each, the row title in the first field after the title cells.
  if (const int32_t LBas = G.FListe->NombreLignesFixesBas(); LBas > 0) {
    BeginExportCSV(meCSV);
    const int32_t T = G.FListe->NombreCellulesTitreBas(), C = G.Tailles().GetColCount();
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
      ALignes.AjouterLigne(LigneDelimitee(LLigne, u'\t'));
    }
    EndExportCSV();
  }
  // Fixed right columns: their texts appended to the lines they belong to.
  if (const auto* LDroite = G.FListe->ColonnesFixesDroite(); LDroite != nullptr && !LDroite->empty()) {
    BeginExportCSV(meCSV);
    int32_t F = 0;
    for (const auto& c : *LDroite) F = std::max(F, c.FooterCellCnt);
    auto Ajouter = [&](int32_t ALigne, const String& ATexte) {
      if (ALigne >= 0 && ALigne < static_cast<int32_t>(ALignes.NombreLignes()))
        ALignes.AjouterALaLigne(size_t(ALigne), ATexte);
    };
    for (int32_t k = 0; k < static_cast<int32_t>(LDroite->size()); ++k) {
      const TProprietaireListe::TColonneFixeDroite& c = (*LDroite)[size_t(k)];
      if (c.InfoColonne == nullptr) continue;
      auto Cellule = [&](int32_t j) {
        return j < static_cast<int32_t>(c.Cells.size()) ? c.Cells[size_t(j)] : TProprietaireListe::TypeFixedCell();
      };
      for (int32_t j = 0; j < G.Tailles().GetFixedRows() && !(LCreation && j == G.Tailles().GetFixedRows() - 1); ++j) {
        DebuterCelluleExport(Cellule(j).TitleRect);
        c.InfoColonne->DessinerFixedRightColTitre(k, j, Cellule(j).TitleRect, TListRQTDrawState());
        Ajouter(j, TexteExport());
      }
      for (int32_t j = G.Tailles().GetFixedRows(); j <= G.Tailles().GetRowCount() - 1 + F; ++j) {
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
}

String TExportListe::TexteCopieListe(const TSurAccederHintEvent& AHint) {
  TOrvikListe& G = FGrille;
  String t;
  if (G.FListe->TexteExportMultiListes(t, u'\t')) return t;
  TLignesTexte LLignes(u'\t', u"\r\n", size_t(std::max(G.Tailles().GetRowCount(), 0)));
  EcrireLignes(LLignes, G.FListe, AHint);
  return std::move(LLignes).Texte();
}

bool TExportListe::CopierListe(const TSurAccederHintEvent& AHint) {
  TOrvikListe& G = FGrille;
  if (G.Tailles().GetColCount() == 0 || G.Tailles().GetRowCount() == 0) return false;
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
  if (ACol < 0 || ACol >= G.Tailles().GetColCount() || ARow < 0 || ARow >= G.Tailles().GetRowCount()) return String();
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
  if (ACol < 0 || ACol >= G.Tailles().GetColCount()) return 0;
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
    for (int32_t r = 0; r < G.Tailles().GetRowCount(); ++r) {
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
      W = std::max(std::min(W, U - G.Tailles().GetDefaultRowHeight()), G.Tailles().GetDefaultRowHeight());
      if (W == G.Tailles().GetColWidths(ACol))
        G.Invalidate();
      else
        G.Tailles().SetColWidths(ACol, W);
    } else {
      W = std::max(W, G.Tailles().GetDefaultRowHeight());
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
