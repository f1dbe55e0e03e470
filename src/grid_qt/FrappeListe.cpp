// The grid's type-ahead (grid_qt/FrappeListe.h): letters typed in a list jump to
// the row whose value in the first sort column matches them.
#include "grid_qt/FrappeListe.h"

#include <QChar>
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
double DateTapee(const String& ATexte, const TypeInfosCell& ATape, const TFrappeListe::TLectureCelluleTri& ALire,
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

void TFrappeListe::FinRecherche() {
  TOrvikListe& G = FGrille;
  FDerniereCorrespondance = TMatchParse{apPire, 0, -1, 0, 0, false, dwDefault};
  if (!FTexteRecherche.empty()) {
    FTexteRecherche.clear();
    if (FEtatRecherche != 0) {
      if (!G.FEnDestruction) G.FMinuteries.ArreterMinuterie(CMinuterieRecherche);
      G.Invalidate();
    }
  }
  FEtatRecherche = 0;
}

void TFrappeListe::Frapper(char16_t& Key) {
  TOrvikListe& G = FGrille;
  if (Key == VK_RETURN) {
    if (G.CanEditModify()) Key = 0;
    FinRecherche();
    return;
  }
  const bool LImprimable = Key >= 0x20 && QChar(Key).isPrint();
  if ((!LImprimable && Key != VK_BACK && Key != VK_ESCAPE) || G.Tailles().GetFixedRows() >= G.Tailles().GetRowCount())
    return;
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
  G.FMinuteries.ArreterMinuterie(CMinuterieRecherche);
  FPremiereLigneRecherche = G.Tailles().GetFixedRows();
  FDerniereLigneRecherche = G.Tailles().GetRowCount() - 1;
  const TListCoord S = G.PremiereCelluleSelection();
  int32_t LRow = -1;
  bool LGrille = false;
  if (!OptionsLibrairies().ForcerParseurListeAutomatique && G.FListe->AvecSurParseur()) {
    FEtatRecherche = 2;
    if (const int32_t n = G.FListe->SurParseur(FTexteRecherche); n >= 0) {
      LRow = n + G.Tailles().GetFixedRows() - 1;
      FDerniereCorrespondance = TMatchParse{apValeur, 4, LRow, 0, 0, false, dwDefault};
    }
  }
  if (OptionsLibrairies().AutoriserParseurListeAutomatique && LRow < 0) {
    LGrille = true;
    LRow = RechercherTexte(S.Y);
    if (LRow == -2) return;  // a column kind the type-ahead does not search
  }
  const bool LSelection = !G.FLignesSelectionnees.IsEmpty() || !G.FCellulesSelectionnees.empty();
  if (LRow >= 0) {
    if (LGrille) FDerniereCorrespondance.Index = LRow;
    LRow = std::clamp(LRow, G.Tailles().GetFixedRows(), G.Tailles().GetRowCount() - 1);
    if (!(LRow == S.Y && LSelection)) {
      TListCoord C = G.FCurrent;
      C.Y = LRow;
      if (G.Tailles().GetOptions().Contient(goCellSelect))
        G.FSelection.SelectionnerCellule(C);
      else
        G.FSelection.SelectionnerLigneUnique(C);
      G.Position().ClampInView(C);
      G.Position().FocusCell(C.X, C.Y);
      DonnerFocusSiPossible(&G);
    }
  }
  const int32_t LLongueur = std::min<int32_t>(5, static_cast<int32_t>(FTexteRecherche.size()));
  G.FMinuteries.DemarrerMinuterie(CMinuterieRecherche, LLongueur * 300 + 1000);
  G.Invalidate();
}

// One pass over a column's cells, a row at a time and in any order, nothing kept but the last
// row's record: from the column's description of the cell when it gives one (nothing drawn), else
// from the cell drawn on the capture canvas (a total line, a cell its painters draw themselves,
// typed from its text as the user would type it). The owner's record pointers follow the rows
// read and are restored at the end.
class TFrappeListe::TLectureColonneTri {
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
    if (ARow < G.Tailles().GetFixedRows()) {
      FCellule.Affecter(TypeInfosCell(), false);
      return FCellule;
    }
    G.FPeintres.PositionnerPointeurs(FCol, ARow, FPremier);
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
    TAbstractInfoColonne* LColonne = G.FTablesColonnes.ColonneAffichee(FCol);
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

TCelluleTri TFrappeListe::CelluleTri(int32_t ACol, int32_t ARow) {
  TOrvikListe& G = FGrille;
  if (ACol < 0 || ACol >= G.Tailles().GetColCount() || ARow < 0 || ARow >= G.Tailles().GetRowCount())
    return TCelluleTri();
  TLectureColonneTri LLecture(FGrille, ACol);
  return LLecture.Lire(ARow, true);
}

void TFrappeListe::AnalyserColonneTri(int32_t ACol) {
  TOrvikListe& G = FGrille;
  FColonneAnalyseeTri = ACol;
  FTypeCelluleTri = dwDefault;
  if (ACol < 0 || ACol >= G.Tailles().GetColCount()) return;
  const int32_t n = G.Tailles().GetRowCount() - G.Tailles().GetFixedRows();
  const int32_t LLues = std::min(n, CEchantillonAnalyseTri);
  std::array<int32_t, 16> LComptes{};
  TLectureColonneTri LLecture(FGrille, ACol);
  for (int32_t i = 0; i < LLues; ++i) {
    const int32_t r = G.Tailles().GetFixedRows() + static_cast<int32_t>(int64_t(i) * n / LLues);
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
int32_t TFrappeListe::RechercherTexte(int32_t ADepart) {
  TOrvikListe& G = FGrille;
  TCurseurTri* LCurseur = G.FListe->NombreTris() > 0 ? G.FListe->CurseurTri(1) : nullptr;
  if (LCurseur == nullptr) return -1;
  const String LNom = LCurseur->GetNomColonne();
  if (LNom.empty()) return -1;
  // In a tree, the search covers the children of the line, or its siblings.
  uint32_t LNumero = 0;
  if (G.ArticleDeLigne(ADepart, LNumero, true)) {
    TypeInfoCumul LCumul;
    if (G.FInterfaceur->GetInfosCumul(LNumero, LCumul) && LCumul.GetLevel() < LCumul.GetLevelMax()) {
      TListCoord LSuivante{G.FCurrent.X, ADepart};
      if (!G.FSelection.LigneSelectionnableSuivante(LSuivante)) return -1;
      FPremiereLigneRecherche = LSuivante.Y;
      FDerniereLigneRecherche =
          LSuivante.Y + static_cast<int32_t>(G.FInterfaceur->GetListeFils(LNumero, true, false).size()) - 1;
    } else if (const uint32_t LPere = G.FInterfaceur->GetPere(LNumero); LPere != 0) {
      TIndexXi* LIndex = G.FInterfaceur->GetIndexTri();
      FPremiereLigneRecherche = LIndex->GetRang(LPere) + G.Tailles().GetFixedRows();
      FDerniereLigneRecherche =
          FPremiereLigneRecherche + static_cast<int32_t>(G.FInterfaceur->GetListeFils(LPere, true, false).size()) - 1;
    }
  }
  const int32_t LCol = std::max(0, G.TablesColonnes().GetRangColonneParNom(LNom) - 1);
  if (FColonneAnalyseeTri != LCol) AnalyserColonneTri(LCol);
  if (FTypeCelluleTri == dwDefault || FTypeCelluleTri == dwImage || FTypeCelluleTri == dwTessFont ||
      FTypeCelluleTri == dwCoche)
    return -2;
  // A descending sort is scanned from the bottom up: the values come in ascending order, as the
  // scan's stops (the first value not below the typed one) want them.
  const bool LInverse = G.FInterfaceur && static_cast<int8_t>(G.FInterfaceur->GetSensTris() & 0xFF) == -1;
  const auto LRang = [&](int32_t r) {
    return LInverse && r >= G.Tailles().GetFixedRows() ? G.Tailles().GetRowCount() + G.Tailles().GetFixedRows() - r - 1
                                                       : r;
  };
  FDerniereLigneRecherche = std::min(FDerniereLigneRecherche, G.Tailles().GetRowCount() - 1);
  FEtatRecherche = 1;
  String LTape = Plier(FTexteRecherche);
  if (LTape.size() > CLongueurMaxRecherche) LTape.resize(CLongueurMaxRecherche);
  TLectureColonneTri LLecture(FGrille, LCol);
  FDerniereCorrespondance = ChercherCorrespondance(
      [&](int32_t r, bool AAvecTexte) -> const TCelluleTri& { return LLecture.Lire(LRang(r), AAvecTexte); },
      FTypeCelluleTri, LRang(LInverse ? FDerniereLigneRecherche : FPremiereLigneRecherche),
      LRang(LInverse ? FPremiereLigneRecherche : FDerniereLigneRecherche), LTape, G.Tailles().GetRowCount());
  return FDerniereCorrespondance.Index >= 0 ? LRang(FDerniereCorrespondance.Index) : FDerniereCorrespondance.Index;
}

TMatchParse TFrappeListe::ChercherCorrespondance(const std::vector<TCelluleTri>& ACellules, TypeDrawCell AType,
                                                 int32_t APremiere, int32_t ADerniere, const String& ATexte,
                                                 int32_t ARowCount) {
  return ChercherCorrespondance([&](int32_t r, bool) -> const TCelluleTri& { return ACellules[size_t(r)]; }, AType,
                                APremiere, std::min(ADerniere, static_cast<int32_t>(ACellules.size()) - 1), ATexte,
                                ARowCount);
}

TMatchParse TFrappeListe::ChercherCorrespondance(const TLectureCelluleTri& ALire, TypeDrawCell AType, int32_t APremiere,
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
