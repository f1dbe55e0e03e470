// What the user selects in the grid, how the keyboard moves the current cell
// and the selection, and the type-ahead: letters typed in a list jump to the row
// whose value in the first sort column matches them.
#include <QKeyEvent>
#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "base/DateFormat.h"
#include "base/DatesCiviles.h"
#include "base/FormatSettings.h"
#include "base/OptionsLibrairies.h"
#include "base/SortieDePortee.h"
#include "base/TexteLocale.h"
#include "controls/EditionBase.h"
#include "controls/RoutinesFiches.h"
#include "grid_qt/CanevasExport.h"
#include "grid_qt/CurseurTri.h"
#include "grid_qt/OrvikListe.h"

namespace {

constexpr int32_t CMinuterieRecherche = 4;
constexpr size_t CLongueurMaxRecherche = 20;
constexpr uint16_t CToucheControle = 17;  // the virtual key of Ctrl

bool EstNumerique(TypeDrawCell AType) {
  return AType == dwNombre || AType == dwTime || AType == dwDuree || AType == dwValTexte;
}

// Texts compare without case and diacritics.
String Plier(const String& ATexte) { return SupprimerDiacritiques(MinusculesLocale(ATexte)); }

// The candidates of one search: at most one per method.
class TCandidats {
 public:
  void Ajouter(TMatchParse AMatch) {
    AMatch.Distance = std::fabs(AMatch.Distance);
    for (TMatchParse& m : FListe) {
      if (m.Methode != AMatch.Methode) continue;
      const bool LRemplacer = AMatch.Profondeur > m.Profondeur ||
                              (AMatch.Profondeur == m.Profondeur &&
                               (AMatch.Distance < m.Distance || (AMatch.Distance == m.Distance && !m.Avant)));
      if (LRemplacer) {
        const uint8_t LPoids = m.Ponderation;
        m = AMatch;
        m.Ponderation = LPoids;
      }
      return;
    }
    FListe.push_back(AMatch);
  }
  bool Vide() const { return FListe.empty(); }
  bool AvecPoids(uint8_t APoids) const {
    return std::any_of(FListe.begin(), FListe.end(), [&](const TMatchParse& m) { return m.Ponderation == APoids; });
  }
  const std::vector<TMatchParse>& Liste() const { return FListe; }

 private:
  std::vector<TMatchParse> FListe;
};

TMatchParse Candidat(TypeMethodeParseur AMethode, uint8_t APoids, int32_t ARow, double ADistance, int32_t AProfondeur,
                     bool AAvant, TypeDrawCell AType) {
  return {AMethode, APoids, ARow, ADistance, AProfondeur, AAvant, AType};
}

// The fold of each character of Latin-1 in the user's locale when it folds alone to a single
// character, else 0; made again when the locale changes.
const std::array<char16_t, 256>& PlisLatin1() {
  thread_local std::string LLocale = "?";
  thread_local std::array<char16_t, 256> LPlis{};
  if (const char* LActuelle = LocaleUtilisateur(); LLocale != LActuelle) {
    LLocale = LActuelle;
    for (size_t c = 0; c < LPlis.size(); ++c) {
      const String LPli = Plier(String(1, static_cast<char16_t>(c)));
      LPlis[c] = LPli.size() == 1 ? LPli[0] : 0;
    }
  }
  return LPlis;
}

// A cell's text folded as far as a comparison with ALongueur typed characters reads it: characters
// of Latin-1 one at a time (a cell most often holds nothing else), else the whole text folded.
// Such characters fold alone (dotless i included, where the locale has one); a character may take
// the diacritic of the one after it: a cell with another character within the compared characters
// and the next one goes the long way.
StringView PlierPourComparer(const String& ACellule, size_t ALongueur, String& ATampon,
                             const std::array<char16_t, 256>& APlis) {
  const size_t n = std::min(ACellule.size(), ALongueur + 1);
  ATampon.clear();
  for (size_t i = 0; i < n; ++i) {
    const char16_t c = ACellule[i];
    const char16_t p = c < APlis.size() ? APlis[c] : 0;
    if (p == 0) {
      ATampon = Plier(ACellule);
      return ATampon;
    }
    if (i < ALongueur) ATampon.push_back(p);
  }
  return ATampon;
}

// The text comparison of the scan: true on a prefix match. A cell whose compared characters and
// the next one are of Latin-1 compares as it folds, one character at a time, without a copy
// (as PlierPourComparer would fold it); another cell is folded first.
bool ComparerTextes(TCandidats& ACandidats, const String& ACellule, const String& ATape, int32_t ARow,
                    TypeDrawCell AType, bool AApproche, String& ATampon, const std::array<char16_t, 256>& APlis) {
  if (ACellule.empty() || ATape.empty()) return false;
  const size_t n = std::min(ACellule.size(), ATape.size() + 1);
  size_t LEcart = n;  // the first compared character that differs from the typed one
  char16_t LPliEcart = 0;
  bool LLatin1 = true;
  for (size_t i = 0; i < n; ++i) {
    const char16_t c = ACellule[i];
    const char16_t p = c < APlis.size() ? APlis[c] : 0;
    if (p == 0) {
      LLatin1 = false;
      break;
    }
    if (LEcart == n && i < ATape.size() && p != ATape[i]) {
      LEcart = i;
      LPliEcart = p;
    }
  }
  StringView LCellule;
  if (!LLatin1) {
    LCellule = PlierPourComparer(ACellule, ATape.size(), ATampon, APlis);
    const size_t m = std::min(LCellule.size(), ATape.size());
    LEcart = 0;
    while (LEcart < m && LCellule[LEcart] == ATape[LEcart]) ++LEcart;
    if (LEcart < m) LPliEcart = LCellule[LEcart];
  }
  const size_t LCompares = LLatin1 ? std::min(ACellule.size(), ATape.size()) : LCellule.size();
  if (LEcart >= std::min(LCompares, ATape.size()) && LCompares >= ATape.size()) {
    ACandidats.Ajouter(Candidat(apStartsWith, 4, ARow, 0, 0, false, AType));
    return true;
  }
  if (!AApproche || LEcart >= std::min(LCompares, ATape.size())) return false;
  ACandidats.Ajouter(Candidat(apOrd, 4, ARow, static_cast<double>(LPliEcart) - static_cast<double>(ATape[LEcart]),
                              static_cast<int32_t>(LEcart) + 1, ATape[LEcart] < LPliEcart, AType));
  return false;
}

// The typed date of a date column: missing month or year from the reference date.
double DateTapee(const String& ATexte, const TypeInfosCell& ATape, const TOrvikListe::TLectureCelluleTri& ALire,
                 int32_t APremiere, int32_t ADerniere) {
  uint16_t LAnnee = 0, LMois = 0, LJour = 0;
  if (!DecomposerDateSaisie(ATexte, LAnnee, LMois, LJour)) return ATape.GetValue();
  TDateTime LReference = 0;
  for (int32_t r = APremiere; r <= ADerniere && LReference <= 0; ++r)
    if (const TCelluleTri& c = ALire(r, false); c.GetDrawCell() == dwDate && c.GetValue() > 0)
      LReference = c.GetValue();
  if (LReference <= 0) LReference = Aujourdhui();
  const TypeDateCivile LRef = DecoderDate(LReference);
  TDateTime LDate = 0;
  if (!EssayerEncoderDate(LAnnee != 0 ? LAnnee : LRef.Annee, LMois != 0 ? LMois : LRef.Mois, LJour, LDate)) return 0;
  return LDate;
}

}  // namespace

// ---------------------------------------------------------------------------
// Selection state

uint32_t TOrvikListe::GetLigneSelectionnee(int32_t I) const noexcept {
  if (I < 1 || I > FLignesSelectionnees.Count()) return 0;
  return FLignesSelectionnees[I - 1];
}

bool TOrvikListe::SelectionnerLigne(uint32_t ALigne) {
  const int32_t LRow = static_cast<int32_t>(ALigne) + FFixedRows - 1;
  if (ALigne == 0 || !FSelection.PeutSelectionner({0, LRow}, false)) return false;
  const bool r = FLignesSelectionnees.Add(ALigne);
  MoveCurrent(FCurrent.X, LRow);
  return r;
}

bool TOrvikListe::DeselectionnerLigne(uint32_t ALigne) { return FLignesSelectionnees.Remove(ALigne); }

void TOrvikListe::AppliquerLignesSelectionnees(std::span<const uint32_t> AValeurs) {
  FLignesSelectionnees.Clear();
  for (uint32_t v : AValeurs)
    if (v > 0) SelectionnerLigne(v);
  Invalidate();
}

void TOrvikListe::RendreSelectionVisible() {
  if (FLignesSelectionnees.IsEmpty()) return;
  TDrawInfoListe D;
  CalcDrawInfo(D);
  for (uint32_t l : FLignesSelectionnees) {
    const int32_t r = static_cast<int32_t>(l) + FFixedRows - 1;
    if (r >= FTopLeft.Y && r <= D.LastFullVisibleRow) return;
  }
  ClampInView({FTopLeft.X, static_cast<int32_t>(FLignesSelectionnees[0]) + FFixedRows - 1});
}

// ---------------------------------------------------------------------------
// Keyboard

void TOrvikListe::keyPressEvent(QKeyEvent* AEvenement) {
  const TShiftState LShift = EtatShiftDepuisQt(AEvenement->modifiers());
  if (uint16_t LTouche = ToucheVirtuelleDepuisQt(AEvenement->key()); LTouche != 0) {
    KeyDown(LTouche, LShift);
    if (LTouche == 0) {
      AEvenement->accept();
      return;
    }
  }
  const QString LTexte = AEvenement->text();
  if (LTexte.size() == 1) {
    char16_t c = LTexte.at(0).unicode();
    KeyPress(c, LShift);
    if (c == 0) {
      AEvenement->accept();
      return;
    }
  }
  TWinControl::keyPressEvent(AEvenement);
}

void TOrvikListe::keyReleaseEvent(QKeyEvent* AEvenement) {
  uint16_t LTouche = ToucheVirtuelleDepuisQt(AEvenement->key());
  if (AEvenement->key() == Qt::Key_Control) LTouche = CToucheControle;
  if (LTouche != 0) KeyUp(LTouche, EtatShiftDepuisQt(AEvenement->modifiers()));
  TWinControl::keyReleaseEvent(AEvenement);
}

void TOrvikListe::KeyUp(uint16_t& Key, TShiftState Shift) {
  // Releasing Ctrl removes the crosshair at once.
  if (FSurvol.RetirerCroix()) PresenterImage();
  FListe->KeyUp(Key, Shift);
}

void TOrvikListe::KeyDown(uint16_t& Key, TShiftState Shift) {
  if (OnKeyDown) OnKeyDown(this, Key, Shift);
  if (Key != 0) FListe->KeyDown(Key, Shift);
  if (Key == 0) return;
  if (!AccepterTouche(Key, Shift) || FFixedRows >= FRowCount) {
    Key = 0;
    return;
  }
  TDrawInfoListe D;
  CalcDrawInfo(D);
  TListCoord T = FCurrent, L = FTopLeft;
  const TListCoord P = FGeometrie.GetNombreVisibles(D);
  const bool LCtrl = Shift.Contains(TShiftStateItem::ssCtrl);
  const auto LRestreindreVue = [&] {
    const TListCoord LMax = FGeometrie.CalcMaxTopLeft({FColCount - 1, FRowCount - 1}, D);
    TGeometrieListe::RestreindreCoord(L, FFixedCols, FFixedRows, LMax.X, LMax.Y);
  };
  if (LCtrl) {
    switch (Key) {
      case VK_PRIOR:
        T.Y = FTopLeft.Y;
        break;
      case VK_NEXT:
        T.Y = D.LastFullVisibleRow;
        break;
      case VK_END:
        T = {FColCount - 1, FRowCount - 1};
        break;
      case VK_HOME:
        T = {FFixedCols, FFixedRows};
        break;
      case VK_UP:
      case VK_DOWN:
        // The view scrolls by one selectable row; the current cell stays.
        if (Key == VK_UP)
          FSelection.LigneSelectionnablePrecedente(L);
        else
          LigneSelectionnableSuivante(L);
        LRestreindreVue();
        SetTopLeft(L.X, L.Y);
        DonnerFocusSiPossible(this);
        Key = 0;
        return;
      default:
        break;
    }
  } else {
    switch (Key) {
      case VK_ESCAPE:
        if (CanEditModify() && (FEdition.GetEtatSouris() & 4) != 0) FListe->SelectionChangee();
        break;
      case VK_PRIOR:
        T.Y = T.Y > FFixedRows + P.Y - 1 ? T.Y - P.Y : FFixedRows;
        break;
      case VK_NEXT:
        T.Y = T.Y < FRowCount - 1 - P.Y ? T.Y + P.Y : FRowCount - 1;
        break;
      case VK_HOME:
        T.Y = FFixedRows;
        break;
      case VK_END:
        T.Y = FRowCount - 1;
        break;
      case VK_UP:
        if (T.Y > FFixedRows) FSelection.LigneSelectionnablePrecedente(T);
        break;
      case VK_DOWN:
        if (T.Y < FRowCount - 1) LigneSelectionnableSuivante(T);
        break;
      case VK_LEFT:
      case VK_RIGHT:
        if (FOptions.Contient(goCellSelect))
          T.X = std::clamp(T.X + (Key == VK_LEFT ? -1 : 1), FFixedCols, std::max(FFixedCols, FColCount - 1));
        else
          MouvementArborescent(T, Key == VK_RIGHT);
        break;
      case VK_DELETE:
        FSelection.DemanderSuppressionSelection();
        return;
      default:
        break;
    }
  }
  if (T == FCurrent) {
    DonnerFocusSiPossible(this);
    return;
  }
  TGeometrieListe::RestreindreCoord(T, FFixedCols, FFixedRows, FColCount - 1, FRowCount - 1);
  if (!FSelection.PeutSelectionner(T, true)) return;
  FinRecherche();
  const bool LPlage = FRQTOptions.Contient(AvecMultiSelec) && Shift.Contains(TShiftStateItem::ssShift);
  if (FOptions.Contient(goCellSelect)) {
    if (LPlage && !FCellulesSelectionnees.empty())
      FSelection.SelectionnerBlocCellules(FCellulesSelectionnees[0], T);
    else
      SelectionnerCellule(T);
  } else if (LPlage && !FLignesSelectionnees.IsEmpty()) {
    FSelection.SelectionnerPlage(T);
  } else {
    SelectionnerLigneUnique(T);
  }
  if (T.Y < L.Y || T.Y > L.Y + P.Y - 1) L.Y = T.Y;
  if (T.X < L.X || T.X > L.X + P.X) L.X = T.X;
  if (!(L == FTopLeft)) {
    const TListCoord LMax = FGeometrie.CalcMaxTopLeft({FColCount - 1, FRowCount - 1}, D);
    TGeometrieListe::RestreindreCoord(L, FFixedCols, FFixedRows, LMax.X, LMax.Y);
    if (!(L == FTopLeft)) SetTopLeft(L.X, L.Y);
  }
  MoveCurrent(T.X, T.Y);
  Key = 0;
  DonnerFocusSiPossible(this);
}

void TOrvikListe::MouvementArborescent(TListCoord& T, bool ADroite) {
  uint32_t LNumero = 0;
  if (!ArticleDeLigne(T.Y, LNumero, true)) return;
  TypeInfoCumul LCumul;
  bool LDeployable = FInterfaceur->GetInfosCumul(LNumero, LCumul) && LCumul.EstDeployable();
  if (LDeployable) {
    LCumul.NumeroArticle = LNumero;
    TypeInfosCell LInfos;
    for (TAbstractInfoColonne* c : FColonnesAffichees.Elements()) {
      c->CompleterInfosCumul(LNumero, LCumul, LInfos);
      if (!LCumul.EstDeployable()) {
        LDeployable = false;
        break;
      }
    }
  }
  if (LDeployable) {
    if (ADroite != LCumul.GetEstDeploye()) DeployerCumul(LCumul, ADroite);
    return;
  }
  TIndexXi* LIndex = FInterfaceur->GetIndexTri();
  uint32_t LCible = 0;
  if (!ADroite) {
    LCible = FInterfaceur->GetPere(LNumero);
  } else {
    const std::vector<uint32_t> LFils = FInterfaceur->GetListeFils(LNumero, false, true);
    if (!LFils.empty()) LCible = LFils.front();
  }
  if (LCible == 0 || LIndex == nullptr) return;
  if (const int32_t LRang = LIndex->GetRang(LCible); LRang > 0) T.Y = LRang + FFixedRows - 1;
}

// ---------------------------------------------------------------------------
// Type-ahead

void TOrvikListe::FinRecherche() {
  FDerniereCorrespondance = TMatchParse{apPire, 0, -1, 0, 0, false, dwDefault};
  if (!FTexteRecherche.empty()) {
    FTexteRecherche.clear();
    if (FEtatRecherche != 0) {
      if (!FEnDestruction) FMinuteries.ArreterMinuterie(CMinuterieRecherche);
      Invalidate();
    }
  }
  FEtatRecherche = 0;
}

void TOrvikListe::KeyPress(char16_t& Key, TShiftState Shift) {
  if (Shift.Contains(TShiftStateItem::ssCtrl) || Shift.Contains(TShiftStateItem::ssAlt)) return;
  if (Key == VK_RETURN) {
    if (CanEditModify()) Key = 0;
    FinRecherche();
    return;
  }
  const bool LImprimable = Key >= 0x20 && QChar(Key).isPrint();
  if ((!LImprimable && Key != VK_BACK && Key != VK_ESCAPE) || FFixedRows >= FRowCount) return;
  if (Key == VK_BACK) {
    if (!FTexteRecherche.empty()) FTexteRecherche.pop_back();
  } else if (Key == VK_ESCAPE) {
    if (!FTexteRecherche.empty()) {
      Key = 0;
      FinRecherche();
    }
    return;
  } else {
    FTexteRecherche.push_back(Key);
  }
  FMinuteries.ArreterMinuterie(CMinuterieRecherche);
  FPremiereLigneRecherche = FFixedRows;
  FDerniereLigneRecherche = FRowCount - 1;
  const TListCoord S = PremiereCelluleSelection();
  int32_t LRow = -1;
  bool LGrille = false;
  if (!OptionsLibrairies().ForcerParseurListeAutomatique && FListe->AvecSurParseur()) {
    FEtatRecherche = 2;
    if (const int32_t n = FListe->SurParseur(FTexteRecherche); n >= 0) {
      LRow = n + FFixedRows - 1;
      FDerniereCorrespondance = TMatchParse{apValeur, 4, LRow, 0, 0, false, dwDefault};
    }
  }
  if (OptionsLibrairies().AutoriserParseurListeAutomatique && LRow < 0) {
    LGrille = true;
    LRow = RechercherTexte(S.Y);
    if (LRow == -2) return;  // a column kind the type-ahead does not search
  }
  const bool LSelection = !FLignesSelectionnees.IsEmpty() || !FCellulesSelectionnees.empty();
  if (LRow >= 0) {
    if (LGrille) FDerniereCorrespondance.Index = LRow;
    LRow = std::clamp(LRow, FFixedRows, FRowCount - 1);
    if (!(LRow == S.Y && LSelection)) {
      TListCoord C = FCurrent;
      C.Y = LRow;
      if (FOptions.Contient(goCellSelect))
        SelectionnerCellule(C);
      else
        SelectionnerLigneUnique(C);
      ClampInView(C);
      FocusCell(C.X, C.Y);
      DonnerFocusSiPossible(this);
    }
  }
  const int32_t LLongueur = std::min<int32_t>(5, static_cast<int32_t>(FTexteRecherche.size()));
  FMinuteries.DemarrerMinuterie(CMinuterieRecherche, LLongueur * 300 + 1000);
  Invalidate();
}

// One pass over a column's cells, a row at a time and in any order, nothing kept but the last
// row's record: from the column's description of the cell when it gives one (nothing drawn), else
// from the cell drawn on the capture canvas (a total line, a cell its painters draw themselves,
// typed from its text as the user would type it). The owner's record pointers follow the rows
// read and are restored at the end.
class TOrvikListe::TLectureColonneTri {
 public:
  TLectureColonneTri(TOrvikListe& AGrille, int32_t ACol) : G(AGrille), FCol(ACol) {
    G.FExport.BeginExportCSV(meInfosCell);
  }
  ~TLectureColonneTri() {
    if (!FPremier) G.FListe->SurRestaurerPointeurs();
    G.FExport.EndExportCSV();
  }
  TLectureColonneTri(const TLectureColonneTri&) = delete;
  TLectureColonneTri& operator=(const TLectureColonneTri&) = delete;

  // The row's record, its text only when AAvecTexte; valid until the next call.
  const TCelluleTri& Lire(int32_t ARow, bool AAvecTexte) {
    if (ARow < G.FFixedRows) {
      FCellule.Affecter(TypeInfosCell(), false);
      return FCellule;
    }
    G.Peintres().PositionnerPointeurs(FCol, ARow, FPremier);
    FInfos.Vider();  // a blank record for the column, as the painting hands it
    if (!Decrite(ARow, FInfos)) Dessiner(ARow, FInfos);
    FCellule.Affecter(FInfos, AAvecTexte);
    return FCellule;
  }

 private:
  TOrvikListe& G;
  int32_t FCol;
  bool FPremier = true, FGeometrie = false;
  TDrawInfoListe FDessin;
  TypeInfoCumul FCumul;
  TypeInfosCell FInfos;  // the row's description, one record from row to row
  TCelluleTri FCellule;

  // A data row (no total line) whose column describes the cell: what the painting would have read.
  bool Decrite(int32_t ARow, TypeInfosCell& AInfos) {
    uint32_t LNumero = 0;
    TAbstractInfoColonne* LColonne = G.FColonnesAffichees.Items(FCol);
    if (LColonne == nullptr || !G.ArticleDeLigne(ARow, LNumero)) return false;
    if (G.FInterfaceur->GetInfosCumul(LNumero, FCumul)) return false;  // the source clears the record first
    TListRQTDrawState LEtat;
    G.FLectureInfosCellule = true;
    const auto LFin = SurSortie([this] { G.FLectureInfosCellule = false; });
    return LColonne->GetInfosCell(LNumero, LEtat, AInfos) && AInfos.GetDrawCell() != dwDefault;
  }

  void Dessiner(int32_t ARow, TypeInfosCell& AInfos) {
    if (!FGeometrie) {
      G.CalcDrawInfoXY(FDessin, 65535, 65535);
      FGeometrie = true;
    }
    const TRect R = G.CellRect(FCol, ARow, true);
    G.FExport.DebuterCelluleExport(R);
    AInfos = TypeInfosCell();
    G.DrawCell(FDessin, FCol, ARow, R, TListRQTDrawState(), AInfos);
    if (AInfos.GetDrawCell() == dwDefault)
      AInfos = InfosCellDepuisTexte(Plier(G.FExport.TexteExport()), FormatSettings());
  }
};

TCelluleTri TOrvikListe::CelluleTri(int32_t ACol, int32_t ARow) {
  if (ACol < 0 || ACol >= FColCount || ARow < 0 || ARow >= FRowCount) return TCelluleTri();
  TLectureColonneTri LLecture(*this, ACol);
  return LLecture.Lire(ARow, true);
}

void TOrvikListe::AnalyserColonneTri(int32_t ACol) {
  FColonneAnalyseeTri = ACol;
  FTypeCelluleTri = dwDefault;
  if (ACol < 0 || ACol >= FColCount) return;
  const int32_t n = FRowCount - FFixedRows;
  const int32_t LLues = std::min(n, CEchantillonAnalyseTri);
  std::array<int32_t, 16> LComptes{};
  TLectureColonneTri LLecture(*this, ACol);
  for (int32_t i = 0; i < LLues; ++i) {
    const int32_t r = FFixedRows + static_cast<int32_t>(int64_t(i) * n / LLues);
    const TCelluleTri& c = LLecture.Lire(r, true);
    const TypeDrawCell k = c.GetDrawCell();
    if (k != dwDefault && !(k == dwTexte && c.ToString().empty())) ++LComptes[size_t(k)];
  }
  int32_t LMax = 0;
  for (size_t k = 0; k < LComptes.size(); ++k)
    if (LComptes[k] > LMax) {
      LMax = LComptes[k];
      FTypeCelluleTri = static_cast<TypeDrawCell>(k);
    }
}

// The grid's own search: the grid row found, -1 for none, -2 when the column cannot be searched.
int32_t TOrvikListe::RechercherTexte(int32_t ADepart) {
  TCurseurTri* LCurseur = FListe->NombreTris() > 0 ? FListe->CurseurTri(1) : nullptr;
  if (LCurseur == nullptr) return -1;
  const String LNom = LCurseur->GetNomColonne();
  if (LNom.empty()) return -1;
  // In a tree, the search covers the children of the line, or its siblings.
  uint32_t LNumero = 0;
  if (ArticleDeLigne(ADepart, LNumero, true)) {
    TypeInfoCumul LCumul;
    if (FInterfaceur->GetInfosCumul(LNumero, LCumul) && LCumul.GetLevel() < LCumul.GetLevelMax()) {
      TListCoord LSuivante{FCurrent.X, ADepart};
      if (!LigneSelectionnableSuivante(LSuivante)) return -1;
      FPremiereLigneRecherche = LSuivante.Y;
      FDerniereLigneRecherche =
          LSuivante.Y + static_cast<int32_t>(FInterfaceur->GetListeFils(LNumero, true, false).size()) - 1;
    } else if (const uint32_t LPere = FInterfaceur->GetPere(LNumero); LPere != 0) {
      TIndexXi* LIndex = FInterfaceur->GetIndexTri();
      FPremiereLigneRecherche = LIndex->GetRang(LPere) + FFixedRows;
      FDerniereLigneRecherche =
          FPremiereLigneRecherche + static_cast<int32_t>(FInterfaceur->GetListeFils(LPere, true, false).size()) - 1;
    }
  }
  const int32_t LCol = std::max(0, GetRangColonneParNom(LNom) - 1);
  if (FColonneAnalyseeTri != LCol) AnalyserColonneTri(LCol);
  if (FTypeCelluleTri == dwDefault || FTypeCelluleTri == dwImage || FTypeCelluleTri == dwTessFont ||
      FTypeCelluleTri == dwCoche)
    return -2;
  // A descending sort is scanned from the bottom up: the values come in ascending order, as the
  // scan's stops (the first value not below the typed one) want them.
  const bool LInverse = FInterfaceur && static_cast<int8_t>(FInterfaceur->GetSensTris() & 0xFF) == -1;
  const auto LRang = [&](int32_t r) { return LInverse && r >= FFixedRows ? FRowCount + FFixedRows - r - 1 : r; };
  FDerniereLigneRecherche = std::min(FDerniereLigneRecherche, FRowCount - 1);
  FEtatRecherche = 1;
  String LTape = Plier(FTexteRecherche);
  if (LTape.size() > CLongueurMaxRecherche) LTape.resize(CLongueurMaxRecherche);
  TLectureColonneTri LLecture(*this, LCol);
  FDerniereCorrespondance = ChercherCorrespondance(
      [&](int32_t r, bool AAvecTexte) -> const TCelluleTri& { return LLecture.Lire(LRang(r), AAvecTexte); },
      FTypeCelluleTri, LRang(LInverse ? FDerniereLigneRecherche : FPremiereLigneRecherche),
      LRang(LInverse ? FPremiereLigneRecherche : FDerniereLigneRecherche), LTape, FRowCount);
  return FDerniereCorrespondance.Index >= 0 ? LRang(FDerniereCorrespondance.Index) : FDerniereCorrespondance.Index;
}

TMatchParse TOrvikListe::ChercherCorrespondance(const std::vector<TCelluleTri>& ACellules, TypeDrawCell AType,
                                                int32_t APremiere, int32_t ADerniere, const String& ATexte,
                                                int32_t ARowCount) {
  return ChercherCorrespondance([&](int32_t r, bool) -> const TCelluleTri& { return ACellules[size_t(r)]; }, AType,
                                APremiere, std::min(ADerniere, static_cast<int32_t>(ACellules.size()) - 1), ATexte,
                                ARowCount);
}

TMatchParse TOrvikListe::ChercherCorrespondance(const TLectureCelluleTri& ALire, TypeDrawCell AType, int32_t APremiere,
                                                int32_t ADerniere, const String& ATexte, int32_t ARowCount) {
  TMatchParse B{apPire, 0, -1, 2.0 * ARowCount, 0, true, dwDefault};
  if (APremiere < 0 || APremiere > ADerniere || ATexte.empty()) return {apPire, 0, -1, 0, 0, false, dwDefault};
  const TypeInfosCell Q = InfosCellDepuisTexte(ATexte, FormatSettings());
  const TypeDrawCell LTypeQ = Q.GetDrawCell();
  const bool QNumerique = EstNumerique(LTypeQ);
  const double LDate = AType == dwDate ? DateTapee(ATexte, Q, ALire, APremiere, ADerniere) : 0;
  // The first pass reads the texts only for a column searched by its text.
  const bool LParTexte =
      !(AType == dwNombre || AType == dwTime || AType == dwDuree || AType == dwDate || AType == dwValTexte);
  String LTampon;
  const std::array<char16_t, 256>& LPlis = PlisLatin1();
  TCandidats LCandidats;
  int32_t F = -1;
  TypeDrawCell LGenreF = dwDefault;
  for (int32_t r = APremiere; r <= ADerniere; ++r) {
    const TCelluleTri& c = ALire(r, LParTexte);
    const TypeDrawCell k = c.GetDrawCell();
    bool LArret = false;
    if (AType == dwNombre || AType == dwTime || AType == dwDuree) {
      if (QNumerique) {
        if (c.GetValue() == Q.GetValue()) {
          LCandidats.Ajouter(Candidat(apValeur, 4, r, 0, 0, false, k));
          LArret = true;
        } else if (c.GetValue() > Q.GetValue()) {
          if (LCandidats.Vide())
            LCandidats.Ajouter(Candidat(apValeurPresque, 3, r, c.GetValue() - Q.GetValue(), 0, true, k));
          LArret = true;
        } else {
          F = r;
          LGenreF = k;
        }
      }
    } else if (AType == dwDate) {
      if (LDate > 0 && c.GetValue() == LDate) {
        LCandidats.Ajouter(Candidat(apValeur, 4, r, 0, 0, false, k));
        LArret = true;
      } else if (LDate > 0 && c.GetValue() > LDate) {
        LCandidats.Ajouter(Candidat(apValeurPresque, 3, r, c.GetValue() - LDate, 0, true, k));
        LArret = true;
      }
    } else if (AType == dwValTexte) {
      if (QNumerique && c.GetValue() == Q.GetValue()) {
        if (Q.GetSuffix().empty()) {
          LCandidats.Ajouter(Candidat(apValeur, 4, r, 0, 0, false, k));
          LArret = true;
        } else {
          LArret = ComparerTextes(LCandidats, c.GetSuffix(), Plier(Q.GetSuffix()), r, k, true, LTampon, LPlis);
        }
      } else if (QNumerique && c.GetValue() > Q.GetValue()) {
        if (LCandidats.Vide())
          LCandidats.Ajouter(Candidat(apValeurTextePresque, 3, r, c.GetValue() - Q.GetValue(), 0, true, k));
        LArret = true;
      } else if (QNumerique) {
        F = r;
        LGenreF = k;
      }
    } else {
      LArret = ComparerTextes(LCandidats, c.ToString(), ATexte, r, k, true, LTampon, LPlis);
    }
    if (LArret) break;
    if (k == LTypeQ) {
      F = r;
      LGenreF = k;
    }
  }
  if (!LCandidats.AvecPoids(4))
    for (int32_t r = APremiere; r <= ADerniere; ++r) {
      const TCelluleTri& c = ALire(r, true);
      if (ComparerTextes(LCandidats, c.ToString(), ATexte, r, c.GetDrawCell(), false, LTampon, LPlis)) break;
    }
  if (LCandidats.Vide() && F >= 0) LCandidats.Ajouter(Candidat(apPire, 1, F, ARowCount, 0, false, LGenreF));
  for (const TMatchParse& E : LCandidats.Liste()) {
    const bool LRemplacer = B.Distance > E.Distance || (B.Profondeur > 0 && B.Profondeur < E.Profondeur) ||
                            (B.Distance == E.Distance && !B.Avant && !E.Avant) ||
                            (B.Distance < E.Distance && B.Ponderation < E.Ponderation);
    if (LRemplacer) B = E;
  }
  return B;
}
