// The grid's paint pass: the off-screen picture at the screen's pixel ratio,
// the lines and cells of the four areas, the creation line, the title
// decorations, the in-cell primitives and the veil of a disabled grid; the
// per-cell step (titles, data cells, total lines, error cells); and the
// presentation of the picture with the type-ahead frame over it.
#include <QPainter>
#include <algorithm>
#include <utility>

#include "base/Chaine.h"
#include "base/OptionsLibrairies.h"
#include "base/TexteLocale.h"
#include "drawing/CouleursTSL.h"
#include "drawing/DebuggerListeImage.h"
#include "drawing/PontQt.h"
#include "drawing/PrimitivesLissees.h"
#include "grid_qt/CurseurTri.h"
#include "grid_qt/OrvikListe.h"

// ---------------------------------------------------------------------------
// The pass

void TOrvikListe::EffacerFond(TCanvas&) {}

void TOrvikListe::Paint() {
  ++FNombrePresentations;
  if (FPresentationEnCours) {
    PeindreLignesSales();
    PresenterImage();
    return;
  }
  ++FNombrePeintures;
  FImageSale = false;
  FLignesSales.clear();
  // A new paint ends the hover state (its timer included).
  FSurvol.OublierSurcouches();
  FSurvol.DebutPeinture();
  try {
    if (!DeclencherEtapeDessin(0)) {
      PeindreGrille();
      DeclencherEtapeDessin(2);
    }
  } catch (const Exception& E) {
    // Nothing leaves the paint: the fault is traced once and the picture shown as it is.
    if (EstGraveNePasIgnorer(E)) throw;
    TracerErreurPeinture(E.Message());
  } catch (const std::exception& E) {
    TracerErreurPeinture(Utf8VersChaine(E.what()));
  }
  PresenterImage();
}

bool TOrvikListe::DeclencherEtapeDessin(int32_t AEtape) {
  if (!OnEtapeDessin) return false;
  bool LContinuer = true;
  OnEtapeDessin(this, AEtape, LContinuer);
  return !LContinuer;
}

void TOrvikListe::TracerErreurPeinture(const String& AMessage) {
  if (FErreurTracee) return;
  FErreurTracee = true;
  qWarning("grid paint: %s", ChaineVersUtf8(AMessage).c_str());
}

void TOrvikListe::PreparerMotsRecherche() {
  FMotsRecherche.clear();
  if (!FListe->BarreRechercheVisible()) return;
  const String t = SupprimerDiacritiques(MajusculesLocale(FListe->TexteBarreRecherche()));
  size_t d = 0;
  for (size_t i = 0; i <= t.size(); ++i) {
    if (i < t.size() && t[i] != u' ') continue;
    if (i > d) FMotsRecherche.emplace_back(t.substr(d, i - d));
    d = i + 1;
  }
}

void TOrvikListe::InvaliderLigne(int32_t ARow) {
  if (FImageSale) return;  // the whole picture is painted again anyway
  const TRect B = BandeLigne(ARow);
  if (B.IsEmpty()) return;
  if (std::find(FLignesSales.begin(), FLignesSales.end(), ARow) == FLignesSales.end()) FLignesSales.push_back(ARow);
  DemanderPresentation(B);
}

TRect TOrvikListe::BandeLigne(int32_t ARow) {
  if (ARow < 0 || ARow >= FRowCount || FColCount == 0 || GetRowHeights(ARow) <= 0) return TRect();
  const TRect R = CellRect(GetLeftCol(), ARow, true);
  if (R.Bottom <= R.Top) return TRect();
  TDrawInfoListe D;
  CalcDrawInfo(D);
  return TRect(0, R.Top, std::max(GetWidth(), FBitmap->GetWidth()), R.Bottom + D.VertLineWidth);
}

void TOrvikListe::PeindreLignesSales() {
  if (FLignesSales.empty() || FImageSale) return;
  const std::vector<int32_t> LLignes = std::exchange(FLignesSales, {});
  try {
    if (DeclencherEtapeDessin(0)) return;
    for (const int32_t r : LLignes) PeindreImage(r);
    ++FNombrePeinturesLignes;
    DeclencherEtapeDessin(2);
  } catch (const Exception& E) {
    if (EstGraveNePasIgnorer(E)) throw;
    TracerErreurPeinture(E.Message());
  } catch (const std::exception& E) {
    TracerErreurPeinture(Utf8VersChaine(E.what()));
  }
}

void TOrvikListe::PeindreGrille() { PeindreImage(-1); }

void TOrvikListe::PeindreImage(int32_t ALigne) {
  if (FDessinSuspendu) return;
  // A band is painted over the picture of the last full paint, in its clip: the picture must have
  // the same size, pixel ratio and colours, else the whole picture is painted again.
  const bool LBande = ALigne >= 0;
  const TRect LZone = LBande ? BandeLigne(ALigne) : TRect();
  if (LBande && LZone.IsEmpty()) return;
  if (LBande && FSombreApplique != (EstModeSombre() ? 1 : 0)) {
    Invalidate();
    return;
  }
  if (FEnPeinture) ++FReentreePeinture;
  FEnPeinture = true;
  const auto LFin = SurSortie([this] {
    FEnPeinture = false;
    FReentreePeinture = 0;
  });
  FCouleurSelection = CouleurFondSelection();
  PreparerMotsRecherche();
  FCanvasPersonnalise = nullptr;
  if (LBande) {
    // The band's primitives and hints are those its cells draw again.
    for (const TRef<TDrawControl>& c : FControlesDessin)
      if (CibleControle(c.Get()) == 0 && LZone.Contains(c->GetPosition())) c->SetVisible(false);
    std::erase_if(FHintsDessin, [&](const TypeDrawHint& h) {
      return h.FRect.Right > LZone.Left && h.FRect.Left < LZone.Right && h.FRect.Bottom > LZone.Top &&
             h.FRect.Top < LZone.Bottom;
    });
  } else {
    MasquerControlesDessin();
    if (OptionsLibrairies().debug) SupprimerControlesDeClasse<THtmlDebugButton>();
    FDocumentsHtml.clear();
    FHintsDessin.clear();
  }
  // The first paint (the owner is complete) and a change of theme apply the colour set again.
  if (const int8_t LSombre = EstModeSombre() ? 1 : 0; FSombreApplique != LSombre) {
    FSombreApplique = LSombre;
    AppliquerJeuCouleurs(TJeuxCouleurs(FJeuCouleurs));
    // This paint already uses the colours applied: the picture is not left to redo (a full paint
    // would drop the overlays a gesture adds before the next one).
    FImageSale = false;
  }
  FListe->AvantPeinture();

  TDrawInfoListe D;
  CalcDrawInfo(D);
  MesurerCaractere();
  const int32_t W = GetLargeurUtile(D);
  // The picture has the screen's pixels: drawn in client coordinates, it is shown pixel for pixel.
  const double LRatio = FRatioImage > 0 ? FRatioImage : devicePixelRatioF();
  const int32_t LLargeur = std::clamp(std::max(GetWidth(), W), 0, 65535);
  const int32_t LHauteur = std::clamp(GetHeight(), 0, 65535);
  if (LBande &&
      (FBitmap->GetRatioPixels() != LRatio || FBitmap->GetWidth() != LLargeur || FBitmap->GetHeight() != LHauteur)) {
    Invalidate();
    return;
  }
  if (FBitmap->GetRatioPixels() != LRatio) FBitmap->SetRatioPixels(LRatio);
  if (FBitmap->GetWidth() != LLargeur || FBitmap->GetHeight() != LHauteur) FBitmap->SetSize(LLargeur, LHauteur);
  TCanvas& C = FBitmap->Canvas();
  const int32_t LNiveau = LBande ? C.SaveDC() : 0;
  if (LBande) C.IntersectClipRect(LZone);
  FLigneSeule = ALigne;
  const auto LFinBande = SurSortie([&] {
    FLigneSeule = -1;
    if (LBande) C.RestoreDC(LNiveau);
  });
  C.Font().Assign(Font());
  C.Brush().SetStyle(bsSolid);
  C.Brush().SetColor(FCouleurFond);
  C.FillRect(TRect(0, 0, LLargeur, LHauteur));

  if (!DeclencherEtapeDessin(1)) {
    const TColor LFond = GetColor();
    const bool LFixeV = FOptions.Contient(goFixedVertLine), LFixeH = FOptions.Contient(goFixedHorzLine);
    const bool LV = FOptions.Contient(goVertLine), LH = FOptions.Contient(goHorzLine);
    DessinerLignes(D, LFixeV, LFixeH, 0, 0, 0, 0, D.HorzFixedBoundary, D.VertFixedBoundary, FFixedLineColor,
                   FFixedColor);
    DessinerLignes(D, LFixeV, LFixeH, GetLeftCol(), 0, D.HorzFixedBoundary, 0, W, D.VertFixedBoundary, FFixedLineColor,
                   FFixedColor);
    DessinerLignes(D, LFixeV, LFixeH, 0, GetTopRow(), 0, D.VertFixedBoundary, D.HorzFixedBoundary, D.VertGridBoundary,
                   FFixedLineColor, FFixedColor);
    DessinerLignes(D, LV, LH, GetLeftCol(), GetTopRow(), D.HorzFixedBoundary, D.VertFixedBoundary, W,
                   D.VertGridBoundary, FLineColor, LFond);
    const TListRQTDrawState LFixe{TRQTDrawState::gdFixed, TRQTDrawState::gdNotEditable};
    DrawCells(D, 0, 0, 0, 0, D.HorzFixedBoundary, D.VertFixedBoundary, FFixedColor, LFixe);
    DrawCells(D, GetLeftCol(), 0, D.HorzFixedBoundary, 0, D.HorzLimit, D.VertFixedBoundary, FFixedColor, LFixe);
    DrawCells(D, 0, GetTopRow(), 0, D.VertFixedBoundary, D.HorzFixedBoundary, D.VertGridBoundary, FFixedColor, LFixe);
    DrawCells(D, GetLeftCol(), GetTopRow(), D.HorzFixedBoundary, D.VertFixedBoundary, D.HorzLimit, D.VertGridBoundary,
              LFond, TListRQTDrawState());
    C.Brush().SetStyle(bsSolid);
    C.Brush().SetColor(FCouleurFond);
    if (W < GetWidth()) C.FillRect(TRect(W, 0, GetWidth(), D.VertGridBoundary));
    if (D.VertGridBoundary < GetHeight()) C.FillRect(TRect(0, D.VertGridBoundary, LLargeur, GetHeight()));
    const bool LCreation = FRQTOptions.Contient(AvecCreation);
    if (LCreation && (FColonneLibelleCreation > 0 || FColonneCoche)) {
      const TRect L = GetRectLigneCreation(D);
      if (!L.IsEmpty()) C.FillRect(TRect(0, L.Top, L.Left - D.HorzLineWidth, L.Bottom));
    }
    if (const int32_t X = FListe->PositionSeparateur(); X > 0) {
      C.Pen().SetColor(FLineColor);
      C.Pen().SetWidth(1);
      C.MoveTo(X, 0);
      C.LineTo(X, GetHeight());
    }
    if (LCreation) DessinerLigneCreation(D);
    if (FFixedRows > 0 && !(FFixedRows == 1 && LCreation)) DessinerDecorationsTitres();
  }
  if (OptionsLibrairies().debug) CreerBoutonsDebugHtml();
  DessinerControlesDessin();
  DessinerMarquesSelection();
  C.Brush().SetColor(FCouleurFond);
  FListe->ApresPeinture();
  if (!GetEnabled() && FVoileDesactive) RemplirRectAlpha(C, 80, TRect(0, 0, GetWidth(), GetHeight()), clNone, clSilver);
}

// ---------------------------------------------------------------------------
// Lines

void TOrvikListe::DessinerLignes(const TDrawInfoListe& D, bool ADoVert, bool ADoHorz, int32_t ACol, int32_t ARow,
                                 int32_t AStartX, int32_t AStartY, int32_t AStopX, int32_t AStopY, TColor AOnColor,
                                 TColor AOffColor) {
  if ((D.HorzLineWidth <= 0 && D.VertLineWidth <= 0) || AStartX == AStopX || AStartY == AStopY) return;
  TCanvas& C = *GetCanvasDessin();
  C.Pen().SetWidth(std::max(D.HorzLineWidth, 1));
  auto Verticales = [&] {
    if (D.HorzLineWidth <= 0 || ACol >= FColCount) return;
    C.Pen().SetColor(ADoVert ? AOnColor : AOffColor);
    int32_t c = ACol;
    int32_t x = AStartX + GetColWidths(c) + D.HorzLineWidth / 2;
    while (x <= AStopX) {
      C.MoveTo(x, AStartY);
      C.LineTo(x, AStopY);
      if (++c >= FColCount) break;
      x += GetColWidths(c) + D.HorzLineWidth;
    }
  };
  auto Horizontales = [&] {
    if (D.VertLineWidth <= 0) return;
    int32_t r = ARow;
    while (r < FRowCount - 1 && GetRowHeights(r) <= 0) ++r;
    if (r >= FRowCount) return;
    C.Pen().SetColor(ADoHorz ? AOnColor : AOffColor);
    // The segments: one per displayed column that draws lines, else the whole width.
    std::vector<std::pair<int32_t, int32_t>> LSegments;
    if (FColonnesAffichees.Count() > 0) {
      auto Ajouter = [&](int32_t c, int32_t g) {
        TAbstractInfoColonne* d = FColonnesAffichees.Items(c);
        if (d == nullptr || !d->DrawLines || (c == 0 && FColonneCoche)) return;
        if (g + 1 >= AStartX && g + 1 <= AStopX) LSegments.emplace_back(g, g + GetColWidths(c));
      };
      int32_t g = 0;
      for (int32_t c = 0; c < FFixedCols && c < FColCount; ++c) {
        Ajouter(c, g);
        g += GetColWidths(c) + D.HorzLineWidth;
      }
      for (int32_t c = GetLeftCol(); c < FColCount && g <= AStopX; ++c) {
        Ajouter(c, g);
        g += GetColWidths(c) + D.HorzLineWidth;
      }
    } else {
      LSegments.emplace_back(AStartX, AStopX);
    }
    int32_t y = AStartY + GetRowHeights(r) + D.VertLineWidth / 2;
    while (y <= AStopY) {
      for (const auto& s : LSegments) {
        C.MoveTo(s.first, y);
        C.LineTo(s.second + D.HorzLineWidth, y);
      }
      if (++r >= FRowCount) break;
      const int32_t h = GetRowHeights(r);
      if (h > 0) y += h + D.VertLineWidth;
    }
  };
  if (ADoVert) {
    Horizontales();
    Verticales();
  } else {
    Verticales();
    Horizontales();
  }
}

// ---------------------------------------------------------------------------
// Cells

void TOrvikListe::PositionnerPointeurs(int32_t ACol, int32_t ARow, bool& APremier) {
  if (ARow < FFixedRows && FFixedRows > 0) return;
  if (APremier) {
    FListe->SurSauverPointeurs();
    FListe->SurAccederAuPremier({ACol, ARow});
    APremier = false;
  } else {
    FListe->SurAvancer({ACol, ARow});
  }
}

void TOrvikListe::DrawCells(const TDrawInfoListe& D, int32_t ACol, int32_t ARow, int32_t AStartX, int32_t AStartY,
                            int32_t AStopX, int32_t AStopY, TColor, TListRQTDrawState AInclure) {
  // An empty region draws nothing and moves no row pointer (the rows are walked once per visible region).
  if (ACol >= FColCount || AStartX >= AStopX || AStartY >= AStopY) return;
  TCanvas& C = *GetCanvasDessin();
  const TRect LClip(0, 0, FBitmap->GetWidth(), FBitmap->GetHeight());
  FPhaseAlternance = 3;
  bool LPremier = true;
  const auto LRestaurer = SurSortie([&] {
    if (!LPremier) FListe->SurRestaurerPointeurs();
  });
  const int32_t LDerniereFixe = FFixedRows - 1;
  const bool LCreation = FRQTOptions.Contient(AvecCreation);
  const int32_t LXCreation = LCreation ? GetXSeparateurCreation() : 0;
  TypeInfosCell LInfos;
  int32_t r = ARow;
  int32_t y = AStartY;
  while (y < AStopY && r < FRowCount) {
    PositionnerPointeurs(ACol, r, LPremier);
    const int32_t h = GetRowHeights(r);
    if (h <= 0) {
      ++r;
      continue;
    }
    FPhaseAlternance = FPhaseAlternance == 2 ? 3 : 2;
    FBitAlternance = FPhaseAlternance == 2 ? TRQTDrawState::gdAlternate1 : TRQTDrawState::gdAlternate2;
    if (FLigneSeule >= 0 && r != FLigneSeule) {
      // A band's paint walks the rows above it as the full paint does, and draws its row alone.
      y += h + D.VertLineWidth;
      ++r;
      continue;
    }
    int32_t c = ACol;
    int32_t x = AStartX;
    while (x < AStopX && c < FColCount) {
      const int32_t w = GetColWidths(c);
      TRect R(x, y, x + w, y + h);
      TAbstractInfoColonne* LColonne = FColonnesAffichees.Items(c);
      if (LColonne != nullptr) {
        if (!LColonne->DrawLines) R.Bottom += D.VertLineWidth;
        const bool LLignesV = c < FFixedCols ? FOptions.Contient(goFixedVertLine) : FOptions.Contient(goVertLine);
        if (LColonne->Borders != TColonneBorders{cbLeft, cbRight} && LLignesV) {
          TAbstractInfoColonne* p = FColonnesAffichees.Items(c - 1);
          TAbstractInfoColonne* s = FColonnesAffichees.Items(c + 1);
          if (!LColonne->Borders.Contient(cbLeft) || p == nullptr || !p->Borders.Contient(cbRight))
            R.Left -= D.HorzLineWidth;
          if (!LColonne->Borders.Contient(cbRight) ||
              (s != nullptr && !s->Borders.Contient(cbLeft) && c + 1 < FColCount))
            R.Right += D.HorzLineWidth;
        }
      }
      const TRect LCellule(x, y, x + w, y + h);
      if (LCellule.Right > LClip.Left && LCellule.Left < LClip.Right && LCellule.Bottom > LClip.Top &&
          LCellule.Top < LClip.Bottom) {
        TListRQTDrawState e = AInclure;
        if (r >= LDerniereFixe && !FRQTOptions.Contient(SansSelection)) {
          const bool LSel = FOptions.Contient(goCellSelect)
                                ? FCellulesSelectionnees.Contains({c, r})
                                : r >= FFixedRows && FLignesSelectionnees.Contains(uint32_t(r - FFixedRows + 1));
          if (LSel) e.Inclure(TRQTDrawState::gdSelected);
        }
        if (LColonne != nullptr && !LColonne->GetEditable()) e.Inclure(TRQTDrawState::gdNotEditable);
        C.Font().Assign(Font());
        if (!(c == 0 && FColonneCoche)) {
          TColor LFondCellule;
          const bool LLigneCreation = LCreation && r == LDerniereFixe;
          if (r < FFixedRows && !LLigneCreation) C.Font().SetColor(FCouleurs.TexteTitre);
          if (e.Contient(TRQTDrawState::gdSelected) && c >= FFixedCols) {
            LFondCellule = FCouleurSelection;
            C.Font().SetColor(CouleurTexteSelection());
          } else if (LLigneCreation) {
            LFondCellule = R.Left < LXCreation ? FCouleurFond : CouleurFondLigneCreation();
          } else if (r < FFixedRows) {
            LFondCellule = FCouleurs.FondTitre;
          } else {
            LFondCellule = CouleurFondEtat(e);
          }
          C.Brush().SetStyle(bsSolid);
          C.Brush().SetColor(LFondCellule);
          C.FillRect(R);
        } else {
          C.Font().SetColor(CouleurTexteEtat(e, clNone));
          C.Brush().SetStyle(bsSolid);
          C.Brush().SetColor(FCouleurFond);
          C.FillRect(R);
        }
        LInfos = TypeInfosCell();
        DrawCell(D, c, r, R, e, LInfos);
      }
      x = LCellule.Right + D.HorzLineWidth;
      ++c;
    }
    y += h + D.VertLineWidth;
    ++r;
  }
}

void TOrvikListe::DrawDataCell(TAbstractInfoColonne* AColonne, int32_t ACol, int32_t ARow, const TRect& ARect,
                               TListRQTDrawState AEtat, TypeInfosCell* AInfos) {
  TypeInfosCell LInfos = TypeInfosCell::DefaultInfoCell(ARect);
  uint32_t LNumero = 0;
  try {
    bool LDecrite = false;
    if (ArticleDeLigne(ARow, LNumero)) {
      FLectureInfosCellule = true;
      const auto LFin = SurSortie([this] { FLectureInfosCellule = false; });
      LDecrite = AColonne->GetInfosCell(LNumero, AEtat, LInfos);
    }
    if (LDecrite) {
      DrawInfosCell(ARect, LInfos, AEtat, false);
      if (AInfos != nullptr) *AInfos = std::move(LInfos);
    } else {
      TRect R = ARect;
      AColonne->DessinerCellule(ACol, ARow, R, AEtat);
    }
  } catch (const Exception& E) {
    if (EstGraveNePasIgnorer(E) || EstEnExport()) throw;
    TracerErreurPeinture(E.Message());
    DrawCellError(ARect, E.Message());
  }
}

void TOrvikListe::DrawColumnTitle(TAbstractInfoColonne* AColonne, int32_t ACol, int32_t ARow, const TRect& ARect,
                                  TListRQTDrawState AEtat) {
  try {
    TRect R = ARect;
    AColonne->DessinerCelluleTitre(ACol, ARow, R, AEtat);
  } catch (const Exception& E) {
    if (EstGraveNePasIgnorer(E) || EstEnExport()) throw;
    TracerErreurPeinture(E.Message());
    DrawCellError(ARect, E.Message());
  }
}

void TOrvikListe::DrawCell(const TDrawInfoListe& D, int32_t ACol, int32_t ARow, const TRect& ARect,
                           TListRQTDrawState AEtat, TypeInfosCell& AInfos) {
  if (EspionPeintures()) {
    FPeintres.clear();
    FProfondeurPeintre = 0;
    FCelluleEnCours = {ACol, ARow};
  }
  TCanvas& C = *GetCanvasDessin();
  try {
    if (TAbstractInfoColonne* LColonne = FColonnesAffichees.Items(ACol)) {
      if (FRQTOptions.Contient(AvecCreation) && ARow == FFixedRows - 1) {
        C.Font().Assign(Font());
        TRect R = ARect;
        LColonne->DessinerCelluleCreation(ACol, ARow, R, AEtat);
      } else if (ARow < FFixedRows) {
        AppliquerPoliceZoom();
        DrawColumnTitle(LColonne, ACol, ARow, ARect, AEtat);
        if (ACol == D.LastVisibleCol && FOptions.Contient(goColSizing) &&
            FListe->SurAutoriserChangerTailleColonne(ACol, ACol >= FFixedCols) && !EstEnExport()) {
          const int32_t x = std::min(D.HorzGridBoundary, ARect.Right) - 1;
          C.Pen().SetColor(FLineColor);
          C.Pen().SetWidth(1);
          C.MoveTo(x, ARect.Top);
          C.LineTo(x, ARect.Bottom);
        }
      } else {
        AppliquerPoliceZoom();
        TypeInfoCumul LCumul;
        if (InfosCumul(ACol, ARow, LCumul, AInfos))
          DrawCumulCell(LColonne, D, ACol, ARow, ARect, AEtat, LCumul, AInfos);
        else
          DrawDataCell(LColonne, ACol, ARow, ARect, AEtat, &AInfos);
      }
    }
    FListe->SurDessinCellule(ACol, ARow, ARect, AEtat);
  } catch (const Exception& E) {
    if (!EstGraveNePasIgnorer(E) && !EstEnExport()) {
      C.Brush().SetStyle(bsSolid);
      C.Brush().SetColor(clRed);
      C.FillRect(ARect);
    }
    throw;
  }
  if (EspionPeintures() && !EstEnExport()) DessinerCompteEspion(ARect);
}

// ---------------------------------------------------------------------------
// Total lines

void TOrvikListe::DrawTotalText(const TRect& ARect, const TypeInfoCumul& ACumul, const TypeInfosCell& AInfos,
                                TListRQTDrawState AEtat) {
  const bool LAvecGenre = AInfos.GetDrawCell() != dwDefault;
  TCanvas& C = *GetCanvasDessin();
  if (ACumul.OptionsCumul.Contient(ocEditable) && ACumul.AvecCouleurs) {
    DrawEditableCumul(ARect, LAvecGenre ? String() : ACumul.Texte, AEtat, AInfos.GetTxtHAlign(), ACumul.GetLevel(),
                      FNombreNiveaux, {fsBold});
  } else if (!LAvecGenre) {
    if (EstEnExport()) {
      CaptureTexte(ARect, 0, ACumul.Texte, C.Font().GetStyle(), C.Font().GetColor(), C.Brush().GetColor());
    } else {
      C.Brush().SetStyle(bsClear);
      DrawTexteCellule(ARect, ACumul.Texte, AEtat, 0, AInfos.GetTxtHAlign(), taAlignTop, C.Font().GetStyle(),
                       {otMonoLigne});
      C.Brush().SetStyle(bsSolid);
    }
  } else {
    TypeInfosCell i = AInfos;
    TFontStyles s = i.GetFontStyle();
    s.Include(fsBold);
    i.SetFontStyle(s);
    DrawInfosCell(ARect, i, AEtat, true);
  }
}

TRect TOrvikListe::DrawBoutonDeploiement(const TRect& ARect, const TypeInfoCumul& AInfos, TListRQTDrawState AEtat,
                                         bool ASurligne) {
  const int32_t LIndent = GetIndentationCumul(AInfos, true);
  if (AInfos.DessinCumul == dcTitre) return TRect(ARect.Left + LIndent, ARect.Top, ARect.Left + LIndent, ARect.Bottom);
  const TRect LCouvert(ARect.Left, ARect.Top, ARect.Left + GetDecalageTexteCumul(AInfos), ARect.Bottom);
  if (EstEnExport() || !AvecFils(AInfos.NumeroArticle)) return LCouvert;
  const bool LSel = AEtat.Contient(TRQTDrawState::gdSelected);
  const bool LDeploye = AInfos.GetEstDeploye();
  TColor LBord, LFond;
  if (ASurligne) {
    LBord = clWhite;
    LFond = FJeuCouleurs.CouleurFoncee;
  } else if (LDeploye) {
    LBord = LSel ? clWhite : CouleursNeutres[7];
    LFond = CouleursNeutres[8];
  } else if (AInfos.EstDeployable()) {
    LBord = LSel ? clWhite : CouleursNeutres[7];
    LFond = LSel ? CouleursNeutres[7] : clWhite;
  } else {
    LBord = CouleursNeutres[5];
    LFond = CouleursNeutres[4];
  }
  const int32_t LCote = TailleBoutonDeploiement(LDeploye);
  const int32_t x = ARect.Left + LIndent;
  const int32_t y = TientDansHauteur(ARect, MargeTexte(), FTailleCaractere.cy)
                        ? ARect.Top + MargeTexte()
                        : ARect.Top + (ARect.Height() - LCote) / 2;
  TCanvas& C = *GetCanvasDessin();
  C.Pen().SetWidth(1);
  DessinerFlecheTriangle(C, x, y, LCote, LDeploye ? dfCoin : dfDroite, LBord, LFond);
  return LCouvert;
}

void TOrvikListe::DrawBoutonCumul(TCanvas& C, const TRect& R, TListRQTDrawState AEtat, bool ASurligne) {
  if (EstEnExport()) return;
  const TFont LAncienne = [&] {
    TFont f;
    f.Assign(C.Font());
    return f;
  }();
  C.Font().SetName(u"Tess-Font");
  C.Font().SetHeight(R.Width());
  C.Font().SetStyle({});
  C.Font().SetColor(ASurligne ? FCouleurs.BoutonCumulSurligne : FCouleurs.BoutonCumul);
  const String LGlyphe(1, char16_t(0xF067));
  C.Brush().SetStyle(bsClear);
  DessinerTexteAligne(
      C, RectPicto(R, 2), LGlyphe, taCenter,
      ASurligne || AEtat.Contient(TRQTDrawState::gdSelected) ? TypeOptionsTexte{otHalo} : TypeOptionsTexte{}, clNone);
  C.Brush().SetStyle(bsSolid);
  TDebuggerListeImage::TraceTessFontChar(LGlyphe);
  C.Font().Assign(LAncienne);
}

TRect TOrvikListe::DrawBoutonsCumul(const TRect& ARect, const TypeInfoCumul& AInfos, TListRQTDrawState AEtat) {
  const int32_t w = LargeurBoutonCumul();
  TRect R(ARect.Left + PositionBoutonCumul(AInfos, 0), ARect.Top, ARect.Left + PositionBoutonCumul(AInfos, 0) + w,
          ARect.Bottom);
  if (AInfos.BoutonsCumul.empty()) return TRect(R.Left, R.Top, R.Left, R.Bottom);
  const TRect LDebut = R;
  for (size_t i = 0; i < AInfos.BoutonsCumul.size(); ++i) {
    DrawBoutonCumul(*GetCanvasDessin(), R, AEtat, false);
    R.Offset(w + EcartImages(), 0);
  }
  return TRect(LDebut.Left, LDebut.Top, R.Left - EcartImages(), LDebut.Bottom);
}

void TOrvikListe::DrawCumulCell(TAbstractInfoColonne* AColonne, const TDrawInfoListe& D, int32_t ACol, int32_t ARow,
                                const TRect& ARect, TListRQTDrawState AEtat, TypeInfoCumul& ACumul,
                                TypeInfosCell& AInfos) {
  const int32_t LLevel = ACumul.GetLevel(), LMax = ACumul.GetLevelMax();
  if (LLevel != LMax) FBitAlternance = TRQTDrawState::gdAlternate1;
  if (LLevel < LMax) {
    if (ACumul.OptionsCumul.Contient(ocEditable))
      AEtat.Exclure(TRQTDrawState::gdNotEditable);
    else
      AEtat.Inclure(TRQTDrawState::gdNotEditable);
  }
  const uint32_t LArticle = ACumul.NumeroArticle;
  // The line's text contrasts with its level colour.
  if (LLevel < LMax)
    GetCanvasDessin()->Font().SetColor(ACumul.AvecCouleurs ? CouleurTexteCumul(AEtat, LLevel, FNombreNiveaux)
                                                           : CouleurTexteEtat(AEtat, clNone));
  if (FColonneCoche && ACol == 0 && AInfos.GetDrawCell() == dwCoche) {
    DrawTotalText(ARect, ACumul, AInfos, AEtat);
    return;
  }
  const TRect L(FColonneCoche ? GetColWidths(0) + D.HorzLineWidth : 0, ARect.Top, D.HorzGridBoundary, ARect.Bottom);
  auto Remplir = [&](const TRect& R) {
    if (ACumul.AvecCouleurs)
      DrawStdCumul(R, String(), AEtat, LLevel, FNombreNiveaux, taLeftJustify, {});
    else
      FillStdCell(R, AEtat);
  };
  TRect R = ARect;
  switch (ACumul.DessinCumul) {
    case dcLigne:
    case dcLigneCustom:
    case dcTitre:
      if (LLevel == LMax) {
        if (ACumul.DessinCumul == dcLigneCustom && ACumul.CustomColIndex == -1)
          R.Left = std::max(R.Left, GetDecalageTexteCumul(ACumul));
        DrawDataCell(AColonne, ACol, ARow, R, AEtat);
      } else if (ACumul.DessinCumul != dcLigneCustom) {
        if (EstEnExport()) {
          if (ACol == 0) DrawTotalText(TRect(0, L.Top, L.Right, L.Bottom), ACumul, AInfos, AEtat);
        } else if (ACol == D.LastVisibleCol) {
          // A whole-line total is drawn once, over the whole row, with its last visible column.
          Remplir(L);
          TRect T = L;
          if (ACumul.DessinCumul != dcTitre) T.Left = DrawBoutonDeploiement(L, ACumul, AEtat, false).Right;
          const TRect b = DrawBoutonsCumul(L, ACumul, AEtat);
          T.Left = std::max(T.Left, b.Right + (ACumul.BoutonsCumul.empty() ? 0 : MargeTexte()));
          if (ACumul.DessinCumul == dcTitre) AInfos.SetTxtHAlign(taCenter);
          DrawTotalText(T, ACumul, AInfos, AEtat);
        }
      } else {
        if (!(FColonneCoche && ACol == 0)) Remplir(R);
        int32_t LDecalage;
        if (ACol == ACumul.CustomColIndex || (ACol == 0 && ACumul.CustomColIndex == -1)) {
          DrawBoutonDeploiement(L, ACumul, AEtat, false);
          LDecalage =
              L.Left + std::max(DrawBoutonsCumul(L, ACumul, AEtat).Right - L.Left, GetDecalageTexteCumul(ACumul));
        } else {
          LDecalage = L.Left + FinBoutonsCumul(ACumul);
        }
        if (LDecalage < R.Right) R.Left = std::max(R.Left, LDecalage);
        DrawTotalText(R, ACumul, AInfos, AEtat);
        AColonne->DessinerCumulPersonnalise(LArticle, R, L, AEtat, ACumul);
      }
      break;
    case dcCellule:
    case dcCustom: {
      const bool LRepetition = AColonne->EstCelluleRepetition(LArticle, ACol, ACumul);
      if (LLevel == LMax) {
        if (LRepetition) {
          DrawShadeCell(R, String(), AEtat, taLeftJustify, {});
          R.Left += TailleBoutonDeploiement(true) + MargeTexte();
          if (AInfos.GetDrawCell() != dwDefault)
            DrawTotalText(R, ACumul, AInfos, AEtat);
          else
            DrawShadeCell(R, ACumul.Texte, AEtat, taLeftJustify, {});
        } else {
          DrawDataCell(AColonne, ACol, ARow, R, AEtat);
        }
      } else {
        if (LRepetition) {
          DrawShadeCell(R, String(), AEtat, taLeftJustify, {});
          R.Left += TailleBoutonDeploiement(true) + MargeTexte();
        } else {
          Remplir(R);
        }
        const int32_t n = ACumul.GetLevel();
        const bool LMontree = n - 1 < FFixedCols || n - 1 >= GetLeftCol();
        const bool LBouton = ACumul.CustomColIndex >= 0
                                 ? ACumul.CustomColIndex == ACol
                                 : (LMontree ? n == ACol + 1 : n == ACol + FFixedCols - GetLeftCol() + 1);
        if (LBouton) {
          const TRect c(R.Left - GetIndentationCumul(ACumul, false), R.Top, R.Right, R.Bottom);
          R.Left = std::max(R.Left, DrawBoutonDeploiement(c, ACumul, AEtat, false).Right);
          if (!ACumul.BoutonsCumul.empty()) R.Left = std::max(R.Left, DrawBoutonsCumul(c, ACumul, AEtat).Right);
        } else {
          R.Left += MargeTexte();
        }
        DrawTotalText(R, ACumul, AInfos, AEtat);
      }
      if (ACumul.DessinCumul == dcCustom)
        AColonne->DessinerCumulPersonnalise(
            LArticle, R, TRect(L.Left + FinBoutonsCumul(ACumul), L.Top, L.Right, L.Bottom), AEtat, ACumul);
      break;
    }
  }
}

// ---------------------------------------------------------------------------
// Title rows and the creation line

int32_t TOrvikListe::HauteurEnTete(const TDrawInfoListe& D) {
  int32_t h = D.VertFixedBoundary - D.VertLineWidth;
  if (FRQTOptions.Contient(AvecCreation) && FFixedRows > 0) h -= GetRowHeights(FFixedRows - 1) + D.VertLineWidth;
  return h;
}

int32_t TOrvikListe::GetXSeparateurCreation() {
  if (FColonneCoche && FColonneLibelleCreation < 2) return FColCount > 0 ? GetColWidths(0) + FListLineWidth : 0;
  if (FColonneLibelleCreation < 1 || FColonneLibelleCreation > FColCount - 1) return 0;
  int32_t c = FColonneLibelleCreation;
  if (c >= FFixedCols && c < GetLeftCol()) c = GetLeftCol();
  return CellRect(c, 0).Left - FListLineWidth;
}

TRect TOrvikListe::GetRectLigneCreation(const TDrawInfoListe& D) {
  if (FFixedRows <= 0) return TRect();
  const TRect c = CellRect(D.LastFullVisibleCol, FFixedRows - 1);
  return TRect(GetXSeparateurCreation(), c.Top, D.HorzGridBoundary - 1, c.Bottom);
}

void TOrvikListe::DessinerLigneCreation(const TDrawInfoListe& D) {
  if (FLibelleCreationCourt.empty() && FLibelleCreationLong.empty()) return;
  TRect R = GetRectLigneCreation(D);
  if (R.Height() <= 0) return;
  TCanvas& C = *GetCanvasDessin();
  C.Brush().SetStyle(bsSolid);
  C.Brush().SetColor(CouleurFondLigneCreation());
  C.FillRect(R);
  if (FColonneLibelleCreation > (FColonneCoche ? 1 : 0)) {
    C.Pen().SetColor(FLineColor);
    C.Pen().SetWidth(1);
    C.MoveTo(R.Left, R.Top);
    C.LineTo(R.Left, R.Bottom);
  }
  AppliquerPoliceZoom();
  C.Font().SetColor(CouleurTexteSelonEtat(GetEnabled()));
  R.Left += MargeTexte();
  {
    const int32_t t = std::min(R.Height(), FTailleCaractere.cy + 2);
    TGraphicsGdiPlus g(C);
    DessinerSigneAjout(g, C, FCouleurs.LibelleCreation,
                       TRect(R.Left, R.Top + (R.Height() - t) / 2, R.Left + t, R.Top + (R.Height() - t) / 2 + t));
  }
  R.Left += static_cast<int32_t>(R.Height() * 1.4);
  const String& t = !FLibelleCreationLong.empty() && C.TextWidth(FLibelleCreationLong) < R.Width()
                        ? FLibelleCreationLong
                        : FLibelleCreationCourt;
  C.Brush().SetStyle(bsClear);
  DessinerTexteDansRect(C, TRect(R.Left, R.Top + (R.Height() - FTailleCaractere.cy) / 2, R.Right, R.Bottom), t,
                        ataGauche, {}, {otMonoLigne}, clNone);
  C.Brush().SetStyle(bsSolid);
  C.Font().SetStyle({});
}

std::array<int8_t, 2>& TOrvikListe::SensTrisParDefaut() {
  static std::array<int8_t, 2> LSens{1, 1};
  return LSens;
}

void TOrvikListe::TailleFlecheTri(const TRect& ARect, int32_t& ATaille, int32_t& AHaut) {
  ATaille = RendreImpair(static_cast<int32_t>(std::lround(0.75 * FTailleCaractere.cy)), true);
  AHaut = ARect.Bottom - (ATaille + 1) / 4;
}

void TOrvikListe::DessinerFlecheTri(const TRect& ARect, int32_t ANumeroTri) {
  int8_t LSens = SensTrisParDefaut()[size_t(std::clamp(ANumeroTri, 1, 2) - 1)];
  if (FInterfaceur) {
    const uint16_t s = FInterfaceur->GetSensTris();
    LSens = static_cast<int8_t>(ANumeroTri == 2 ? (s >> 8) : (s & 0xFF));
  }
  int32_t LTaille = 0, LHaut = 0;
  TailleFlecheTri(ARect, LTaille, LHaut);
  TColor LBord = clWhite, LFond = clBlack;
  if (ANumeroTri == 2) {
    LTaille -= 2;
    LBord = clBlack;
    LFond = clWhite;
  }
  const int32_t x = ARect.Left + (ARect.Width() - LTaille) / 2;
  TCanvas& C = *GetCanvasDessin();
  C.Pen().SetWidth(1);
  // The triangle sits on the title's bottom edge.
  DessinerFlecheTriangle(C, x, LHaut - (LTaille + 1) / 2, LTaille, LSens == 1 ? dfHaut : dfBas, LBord, LFond);
}

void TOrvikListe::DessinerDecorationsTitres() {
  TDrawInfoListe D;
  CalcDrawInfo(D);
  const int32_t H = HauteurEnTete(D);
  const int32_t LBande = ZoomerAuDPI(2);
  TCanvas& C = *GetCanvasDessin();
  C.Brush().SetStyle(bsSolid);
  C.Brush().SetColor(FCouleurs.Accent);
  if (FColonnesAffichees.Count() == 0) {
    C.FillRect(TRect(0, H, GetLargeurUtile(D), H + LBande));
  } else {
    for (int32_t c = 0; c < FColCount && c <= D.LastVisibleCol; ++c) {
      if (c >= FFixedCols && c < GetLeftCol()) continue;
      TAbstractInfoColonne* d = FColonnesAffichees.Items(c);
      if (d == nullptr || !d->DrawTitleLine) continue;
      const TRect r = CellRect(c, 0);
      if (r.IsEmpty()) continue;
      C.FillRect(TRect(r.Left - D.HorzLineWidth, H, r.Right + D.HorzLineWidth, H + LBande));
    }
  }
  const int32_t LLigneTitre = FFixedRows - (FRQTOptions.Contient(AvecCreation) ? 2 : 1);
  for (int32_t k = 1; k <= FListe->NombreTris(); ++k) {
    TCurseurTri* t = FListe->CurseurTri(k);
    if (t == nullptr || t->GetNumeroColonne() <= 0) continue;
    const int32_t p = GetRangAffichage(t->GetNumeroColonne()) - 1;
    if (p < 0) continue;
    if (p < FFixedCols || (p >= GetLeftCol() && p <= D.LastVisibleCol)) DessinerFlecheTri(CellRect(p, LLigneTitre), k);
  }
}

// ---------------------------------------------------------------------------
// Selection marks, presentation

void TOrvikListe::DessinerMarquesSelection() {
  if (FRQTOptions.Contient(SansSelection) || FCellulesSelectionnees.empty()) return;
  std::vector<int32_t> LLignes;
  for (const TListCoord& c : FCellulesSelectionnees) LLignes.push_back(c.Y);
  std::sort(LLignes.begin(), LLignes.end());
  LLignes.erase(std::unique(LLignes.begin(), LLignes.end()), LLignes.end());
  TCanvas& C = *GetCanvasDessin();
  const TColor LCouleur = CouleurFondSelection();
  for (const int32_t r : LLignes) {
    TRect R = CellRect(FFixedCols > 0 ? FFixedCols - 1 : GetLeftCol(), r);
    if (R.IsEmpty()) continue;
    R.Left = 0;
    FListe->SurSelectCustomRect(0, r, FOptions.Contient(goCellSelect) ? ctkCell : ctkRow, srdLeftColFixedDraw, R);
    if (R.IsEmpty()) return;
    RemplirRectAlpha(C, 30, R, clNone, LCouleur);
    C.Pen().SetColor(LCouleur);
    C.Pen().SetWidth(2);
    C.MoveTo(R.Right - 1, R.Top);
    C.LineTo(R.Right - 1, R.Bottom);
    C.Pen().SetWidth(1);
  }
}

void TOrvikListe::PresenterImage() {
  TCanvas& LEcran = Canvas();
  if (LEcran.Peintre() == nullptr) {
    // Qt draws a widget in its paint event only: the overlays go, their zone is shown again.
    FSurvol.EffacerSurcouches();
    return;
  }
  LEcran.Draw(0, 0, *FBitmap);
  DessinerCadreRecherche(LEcran);
  DessinerCadreEdition(LEcran);
  FSurvol.DessinerSurcouches(LEcran);
}

void TOrvikListe::DessinerCadreRecherche(TCanvas& C) {
  if (FTexteRecherche.empty() || FEtatRecherche == 0 || FListe->NombreTris() < 1) return;
  TCurseurTri* t = FListe->CurseurTri(1);
  if (t == nullptr) return;
  const int32_t p = GetRangAffichage(t->GetNumeroColonne()) - 1;
  if (p < 0) return;
  TDrawInfoListe D;
  CalcDrawInfo(D);
  const TRect LColonne = CellRect(p, 0, false);
  TRect F(LColonne.Left, 0, LColonne.Right, 0);
  const bool LToutes = FPremiereLigneRecherche <= 1 && FDerniereLigneRecherche == FRowCount - 1;
  F.Top = LToutes ? 0 : CellRect(GetLeftCol(), std::max(FPremiereLigneRecherche, GetTopRow())).Top;
  F.Bottom = D.LastFullVisibleRow < FDerniereLigneRecherche ? D.VertGridBoundary
                                                            : CellRect(GetLeftCol(), FDerniereLigneRecherche).Bottom;
  const TColor LSelection = CouleurFondSelection();
  const TColor LContraste = CouleurTexteContrastee(LSelection);
  C.Brush().SetStyle(bsClear);
  C.Pen().SetColor(LSelection);
  C.Pen().SetWidth(2);
  C.Rectangle(F);
  C.Pen().SetWidth(1);
  C.Pen().SetColor(LContraste);
  C.Rectangle(F.Left - 2, F.Top - 2, F.Right + 1, F.Bottom + 1);
  C.Font().Assign(Font());
  C.Font().SetSize(Font().GetSize() + 2);
  C.Font().SetStyle({fsBold});
  const int32_t h = C.TextHeight(FTexteRecherche);
  if (FPremiereLigneRecherche < 2 || GetTopRow() < FPremiereLigneRecherche)
    DessinerFlecheTriangle(C, F.Left + (F.Width() - h) / 2, std::max(0, F.Top - h / 2), h, dfBas, LContraste,
                           LSelection);
  if (D.LastFullVisibleRow >= FDerniereLigneRecherche && FDerniereLigneRecherche != FRowCount - 1)
    DessinerFlecheTriangle(C, F.Left + (F.Width() - h) / 2, F.Bottom - h / 2, h, dfHaut, LContraste, LSelection);
  int32_t LAncre = GetTopRow() + (D.LastFullVisibleRow - GetTopRow()) / 2;
  if (FOptions.Contient(goCellSelect) && !FCellulesSelectionnees.empty()) {
    LAncre = FCellulesSelectionnees.front().Y;
  } else if (!FLignesSelectionnees.IsEmpty()) {
    LAncre = FFixedRows + int32_t(FLignesSelectionnees[0]) - 1;
  }
  if (LAncre < GetTopRow() || LAncre > D.LastFullVisibleRow)
    LAncre = GetTopRow() + (D.LastFullVisibleRow - GetTopRow()) / 2;
  const TRect LLigne = CellRect(GetLeftCol(), LAncre);
  int32_t y = LLigne.Top;
  TColor LCouleur;
  if (FRechercheExacte) {
    y = LLigne.Top + LLigne.Height() / 2;
    LCouleur = CouleurVerte(false);
  } else {
    LCouleur = CouleurRougeErreur(false);
    C.Brush().SetStyle(bsSolid);
    C.Brush().SetColor(LCouleur);
    C.FillRect(TRect(F.Left, y - 1, F.Right, y + 2));
    C.Brush().SetColor(LContraste);
    C.FrameRect(TRect(F.Left, y - 1, F.Right, y + 2));
  }
  TGraphicsGdiPlus g(C);
  C.Font().SetColor(CouleurTexteContrastee(LCouleur));
  const bool LAGauche = F.Right + C.TextWidth(FTexteRecherche) + h > GetWidth() && F.Left > GetWidth() - F.Right;
  DessinerEtiquette(g, C, TRect(LAGauche ? F.Left : F.Right, y, LAGauche ? F.Left : F.Right, y), GetWidth(),
                    FTexteRecherche + u" ", LAGauche ? 1 : 0, LCouleur, LContraste);
  C.Brush().SetStyle(bsSolid);
}
