// The tree view list's drawing and pointer behaviour: the node line of its
// column (check control, images, caption or HTML document, counts), the path
// of the selected node in the title row, the dotted tree lines over the
// grid, the check click and the second-click edit, the arrows that move a
// node among its siblings, and drag and drop of nodes inside the tree.
#include <algorithm>
#include <set>

#include "KVTreeviewListe.h"
#include "base/DictionnaireExtensions.h"
#include "base/DocumentHtml.h"
#include "base/Format.h"
#include "base/TexteHtml.h"
#include "controls/DragControlOrvik.h"
#include "drawing/CouleursControles.h"
#include "drawing/OutilsCanevas.h"
#include "drawing/PrimitivesLissees.h"
#include "grid_qt/EditeursListe.h"
#include "html/HtmlDocument.h"

// ---------------------------------------------------------------------------
// The column

TInfoColonneTreeList::TInfoColonneTreeList(TKVTreeviewListe* AListe)
    : TAbstractInfoColonne(u"0", 0, String()), FTreeview(AListe) {
  SetEditable(true);
}

// Rebuilds the option set from the tree's current switches on each call, so a changed switch takes
// effect the next time the grid asks.
bool TInfoColonneTreeList::CompleterInfosCumul(uint32_t ANumero, TypeInfoCumul& AInfos, TypeInfosCell&) {
  TKVTreeviewListe& L = *FTreeview;
  AInfos.OptionsCumul = {};
  if (!L.FLockButtons) AInfos.OptionsCumul.Inclure(ocDeployable);
  if (L.GetActiverDragDrop()) AInfos.OptionsCumul.Inclure(ocDraggable);
  if (L.GetActiverEdition()) AInfos.OptionsCumul.Inclure(ocEditable);
  bool LAccepter = true;
  // The handler sees a local copy that is not written back; its refusal withholds ocSelectionnable
  // and leaves the other options alone.
  if (L.OnNodeChanging) {
    TypeTreeNode r;
    L.FTable->LireNoeud(ANumero, r);
    L.OnNodeChanging(&L, ANumero, r, LAccepter);
  }
  if (LAccepter) AInfos.OptionsCumul.Inclure(ocSelectionnable);
  return true;
}

// Walks the index list twice, first for glyph pictures and then for icons, and returns the x where
// the next part may start. The same index can draw in both passes.
int32_t TInfoColonneTreeList::DessinerImages(const TypeListe<int32_t>& AIndex, int32_t X, const TRect& ALigne,
                                             TListRQTDrawState AState, bool AColonneCommune) {
  TKVTreeviewListe& L = *FTreeview;
  TOrvikListe& G = *RQTStringList;
  const int32_t LGap = G.Mesures().MargeTexte(), H = ALigne.Height();
  const int32_t LDepart = X;
  for (int32_t i : AIndex) {
    // An index outside the glyph list is passed over without taking room; the second pass does the
    // same for the icon list and its null entries.
    if (i < 0 || i >= static_cast<int32_t>(L.ImagesTessFont.size())) continue;
    const TRect R(X, ALigne.Top + 1, X + H - 2, ALigne.Bottom - 1);
    const TRect d =
        G.Peintres().DrawTessFontType(R, L.ImagesTessFont[size_t(i)], AState, taLeftJustify, taVerticalCenter, clNone);
    X = std::max(d.Right, X) + LGap / 2;
  }
  if (!AIndex.IsEmpty()) X += LGap / 2;
  // In the common column the x reached by the glyphs is dropped and the icons start after room for
  // MaxImagesGauche pictures. With H 20, LGap 4 and a maximum of 2, that is 20 * 2 + 2 = 42 pixels
  // from LDepart. This also applies to an empty list, which keeps the captions aligned.
  if (AColonneCommune && !L.FVariableIconSpacing)
    X = LDepart + (H - 2 + LGap / 2) * L.FTable->MaxImagesGauche() + LGap / 2;
  for (int32_t i : AIndex) {
    if (i < 0 || i >= static_cast<int32_t>(L.ImagesIcones.size()) || L.ImagesIcones[size_t(i)] == nullptr) continue;
    const TRect R(X, ALigne.Top + 1, X + H - 2, ALigne.Bottom - 1);
    const TResultatPicTexte d =
        G.Peintres().DrawPicCell(R, L.ImagesIcones[size_t(i)], AState, taLeftJustify, taVerticalCenter, String(),
                                 taLeftJustify, {}, clNone, bsClear);
    X = std::max(d.Image.Right, X) + LGap / 2;
  }
  return X;
}

// R.Left serves as a cursor: check control, left pictures, content, right pictures and counts each
// draw there and then push it right. Changing the order of the blocks changes the layout.
void TInfoColonneTreeList::DessinerCumulPersonnalise(uint32_t ANumero, const TRect& ACellRect, const TRect&,
                                                     TListRQTDrawState AState, const TypeInfoCumul&) {
  TKVTreeviewListe& L = *FTreeview;
  const TypeTreeNode* c = L.FTable->Contenu(ANumero);
  if (c == nullptr || RQTStringList == nullptr) return;
  const TypeTreeNode n = *c;
  TOrvikListe& G = *RQTStringList;
  TCanvas& C = *G.GetCanvasDessin();
  const int32_t LGap = G.Mesures().MargeTexte(), h = L.GetDefaultRowHeight();
  const bool LActif = n.Enabled && !n.LockEnableCheck;
  TRect R = ACellRect;
  // The check control, or its room alone.
  if (n.CheckType != ncNone || n.AlignAsCheckType != ncNone) {
    // The square shrinks by half a margin on each side: with h 20 and LGap 4 it is 16 wide and
    // starts 2 pixels in, so the next part begins at 2 + 16 + 4 = 22.
    TRect Q = RectAligne(h, h, TRect(R.Left, R.Top, R.Left + h, R.Bottom), taLeftJustify, taVerticalCenter);
    Q.Inflate(-LGap / 2, -LGap / 2);
    // With AlignAsCheckType alone, or during an export, nothing is drawn here, yet R.Left still
    // moves below, so the captions stay in line with those of checkable nodes.
    if (n.CheckType != ncNone && !G.Peintres().EstEnExport()) {
      TypeEtatGlyphe e;
      e.Coche = n.Checked;
      e.Actif = LActif;
      e.Radio = n.CheckType == ncRadio;
      std::unique_ptr<TGraphicsGdiPlus> g = CreerGraphicsGdiPlus(C);
      if (n.CheckType == ncRadio) {
        DessinerBoutonRadio(*g, C, Q, e);
      } else if (n.CheckType == ncCheck) {
        DessinerCaseACocher(*g, C, Q, e);
      } else {
        // A switch is twice as wide as a box, 32 instead of 16. Q grows before R.Left is computed
        // from it, otherwise the pictures would cover the switch.
        Q.Right = Q.Left + 2 * Q.Width();
        DessinerInterrupteur(*g, C, Q, e, 1);
      }
    }
    R.Left = Q.Left + Q.Width() + LGap;
  }
  // Left pictures.
  const TypeListe<int32_t>& LGauche =
      !n.LeftImageIndexExpanded.IsEmpty() && n.EstDeploye ? n.LeftImageIndexExpanded : n.LeftImageIndex;
  R.Left = DessinerImages(LGauche, R.Left, ACellRect, AState, true);
  // Content.
  if (n.HtmlDocument != nullptr) {
    // Colour and enabled state are held by the document itself, so both have to be set before it
    // is drawn.
    n.HtmlDocument->SetOverrideFontColor(n.FontColor);
    n.HtmlDocument->SetVCLEnabled(LActif);
    TRect H = R;
    if (n.NombreLignes > 1) H.Top -= LGap;
    H.Left -= LGap;
    const TRect d = G.Peintres().DrawStdHTMLCache(H, n.HtmlDocument, AState, true);
    R.Left = std::max(R.Left, d.Right) + LGap;
  } else {
    // A FontColor of 0 counts as not set and gives way to the colour of the enabled or disabled
    // state.
    const TColor LCouleur = n.FontColor != 0 ? n.FontColor : CouleurTexteSelonEtat(LActif);
    // DrawStdCell receives the style as an argument, but TextWidth below measures with the canvas
    // font, which therefore needs the same style.
    C.Font().SetStyle(n.FontStyles);
    const TRect d = G.Peintres().DrawStdCell(R, n.Caption, AState, taLeftJustify, n.FontStyles, LCouleur, bsClear,
                                             taVerticalCenter, 0);
    // The caption's width is capped at the cell edge. With R from 40 to 200 and a text of 300, the
    // cursor goes to 200 + LGap, and the test before the counts then leaves them out.
    R.Left = std::max(R.Left, std::min(R.Right, R.Left + C.TextWidth(n.Caption))) + LGap;
    (void)d;
  }
  // Right pictures.
  R.Left = DessinerImages(n.RightImageIndex, R.Left, ACellRect, AState, false);
  // Counts.
  if (n.NumerosFils.IsEmpty() || R.Left >= R.Right) return;
  const bool LSelection = AState.Contient(TRQTDrawState::gdSelected);
  // The check count takes precedence: when both switches are on, the child count is not shown.
  if (L.FShowCheckCount) {
    int32_t LTotal = 0, LCoches = 0;
    // Counts the whole subtree with an explicit stack, starting from the children, so the node's
    // own check is left out. Nodes without a check are not counted, but their children are still
    // visited. Two checkable descendants with one checked give (1/2).
    std::vector<uint32_t> LPile = n.NumerosFils.Items();
    std::set<uint32_t> LVus;
    while (!LPile.empty()) {
      const uint32_t k = LPile.back();
      LPile.pop_back();
      const TypeTreeNode* x = L.FTable->Contenu(k);
      // LVus lets a number through once, which prevents double counting and ends the walk even if
      // the child lists form a loop.
      if (x == nullptr || !LVus.insert(k).second) continue;
      if (x->CheckType != ncNone) {
        ++LTotal;
        LCoches += x->Checked ? 1 : 0;
      }
      for (uint32_t f : x->NumerosFils) LPile.push_back(f);
    }
    G.Peintres().DrawStdCell(R, Format(u"(%d/%d)", LCoches, LTotal), AState, taLeftJustify, {fsBold, fsItalic},
                             CouleurGrisee(LSelection), bsClear, taVerticalCenter, 0);
  } else if (L.FShowChildCount) {
    // This count covers the direct children only, put into the text of FormatNombreFils; a font
    // colour of 0 or clNone falls back to grey.
    const TypeInfosCell& F = L.FormatNombreFils;
    const TColor LCouleur =
        F.GetFontColor() == 0 || F.GetFontColor() == clNone ? CouleurGrisee(LSelection) : F.GetFontColor();
    G.Peintres().DrawStdCell(R, Format(F.GetTexte(), {n.NumerosFils.Count()}), AState, F.GetTxtHAlign(),
                             F.GetFontStyle(), LCouleur, bsClear, taVerticalCenter, 0);
  }
}

// Climbs from the node to the top, collecting texts leaf first, then joins them in reverse with
// backslashes. An unknown number gives an empty path.
String TKVTreeviewListe::CheminNoeud(uint32_t ANumero, bool AAbrege) {
  std::vector<String> LTextes;
  const TypeTreeNode* c = FTable->Contenu(ANumero);
  // LGarde allows at most as many steps as there are nodes, so a loop among the parents cannot
  // hang the title painting.
  for (int32_t LGarde = FTable->GetNombreNoeuds(); c != nullptr && LGarde-- > 0;) {
    String t = c->HtmlDocument ? HtmlVersTexte(SourceDocumentHtml(c->HtmlDocument)) : c->Caption;
    // Keeps the first line of a multi-line text, since the path has to fit in one title row.
    if (const size_t p = t.find(u"\r\n"); p != String::npos) t.resize(p);
    t = Trim(t);
    // LTextes is still empty for the node itself, so its own text stays whole and only ancestors
    // are shortened. Beyond 12 characters, 9 are kept and dots added: "Documentation" becomes
    // "Documenta...".
    if (AAbrege && !LTextes.empty() && t.size() > 12) t = t.substr(0, 9) + u"...";
    LTextes.push_back(t);
    c = c->NumeroPere != 0 ? FTable->Contenu(c->NumeroPere) : nullptr;
  }
  String r;
  for (auto i = LTextes.rbegin(); i != LTextes.rend(); ++i) {
    if (!r.empty()) r += u'\\';
    r += *i;
  }
  return r;
}

void TInfoColonneTreeList::DessinerCelluleTitre(int32_t, int32_t, TRect& ARect, TListRQTDrawState) {
  TKVTreeviewListe& L = *FTreeview;
  if (!L.FShowNodePath || RQTStringList == nullptr) return;
  const TypeEnsemble<uint32_t>& S = RQTStringList->LignesSelectionnees();
  // Without a selection an empty title is still drawn, which replaces the path shown before.
  if (S.IsEmpty()) {
    RQTStringList->Peintres().DrawTitleExt(ARect, String(), clNone, taLeftJustify, taVerticalCenter);
    return;
  }
  // With several rows selected the topmost one decides the path; the minimum is searched for, so
  // the order inside the set does not matter.
  uint32_t LPremiere = *S.begin();
  for (uint32_t l : S) LPremiere = std::min(LPremiere, l);
  const uint32_t n = L.FTable->LigneEnNumero(static_cast<int32_t>(LPremiere));
  String LChemin = L.CheminNoeud(n, false);
  TCanvas* C = GetCanvasDessin();
  // The full path is tried first; the shortened form is built only when the measured text is wider
  // than the cell.
  if (C != nullptr && C->TextWidth(LChemin) > ARect.Width()) LChemin = L.CheminNoeud(n, true);
  RQTStringList->Peintres().DrawTitleExt(ARect, u" \\" + LChemin, clNone, taLeftJustify, taVerticalCenter);
}

void TInfoColonneTreeList::AppliquerProcedureEdition(int32_t ACol, int32_t ARow, TypeToucheDeValidation& AToucheFinale,
                                                     bool& AContinuerEdition) {
  // Set first, so that each early return below also ends the editing.
  AContinuerEdition = false;
  TKVTreeviewListe& L = *FTreeview;
  const uint32_t n = L.FTable->LigneEnNumero(ARow - RQTStringList->Tailles().GetFixedRows() + 1);
  TypeTreeNode r;
  if (n == 0 || !L.FTable->LireNoeud(n, r) || !r.Enabled || r.LockEnableCheck) return;
  String LTexte = r.Caption;
  bool LAccepter = true;
  // The handler may put another text into LTexte before the editor opens, or refuse the edit
  // altogether.
  if (L.OnNodeEditing) L.OnNodeEditing(&L, n, r, LTexte, LAccepter);
  if (!LAccepter) return;
  L.FEditeurOuvert = true;
  const bool LValide =
      SaisirTexteDansCellule(RQTStringList, ACol, ARow, 0, true, false, nullptr, AToucheFinale, LTexte);
  L.FDerniereTouche = AToucheFinale;
  // The node is read again after the editor closes, so that writing it back replaces the caption
  // without restoring stale values in the other fields. A node that can no longer be read ends the
  // edit.
  if (!LValide || !L.FTable->LireNoeud(n, r)) return;
  r.Caption = LTexte;
  L.FTable->EcrireNoeud(n, r);
  RQTStringList->Invalidate();
  if (L.OnNodeEdited) L.OnNodeEdited(&L, n, r);
}

// ---------------------------------------------------------------------------
// Tree lines

std::vector<TSegmentArbre> TKVTreeviewListe::CalculerLignesArbre() {
  // Goes down the visible rows once with a stack of open levels. A deeper row opens a level, a
  // shallower one closes levels and emits their vertical segments, and each row adds its short
  // horizontal one. Levels still open after the loop end at their parent's last child.
  std::vector<TSegmentArbre> r;
  TOrvikListe& G = *Grille();
  if (FTable->GetNombreLignes() == 0 || FTable->GetRacine().NumerosFils.IsEmpty()) return r;
  G.MesurerCaractere();
  TDrawInfoListe D;
  G.CalcDrawInfo(D);
  const int32_t LTop = G.Position().GetTopRow(), LFixes = G.Tailles().GetFixedRows(),
                LDerniere = G.Tailles().GetRowCount() - 1;
  // Includes the partly visible row under the last full one. An end row of L + 1 is used below to
  // mean that a line goes on past the view.
  const int32_t L = std::min(D.LastFullVisibleRow + 1, LDerniere);
  const int32_t LBouton = G.Mesures().TailleBoutonDeploiement(true);
  // A throwaway record carrying just the level is enough to ask the grid for its indentation; half
  // a button is added so that the line runs through the middle of the expand buttons.
  auto XNiveau = [&](int32_t ALevel) {
    TypeInfoCumul i;
    i.CreateLevel(false, ALevel, ALevel + 1, dcLigne);
    return G.Mesures().GetIndentationCumul(i, true) + LBouton / 2;
  };
  auto Noeud = [&](int32_t ARow) -> const TypeTreeNode* {
    const uint32_t n = FTable->LigneEnNumero(ARow - LFixes + 1);
    return n ? FTable->Contenu(n) : nullptr;
  };
  // Clamps the rows to the view before asking for rectangles. With LTop 5, L 20 and LDerniere 50,
  // a line from row 1 to 40 becomes 5 to 21 and stops at the grid boundary. An end before the
  // start draws nothing.
  auto Verticale = [&](int32_t ALevel, int32_t r1, int32_t r2) {
    if (r2 < r1) return;
    r1 = std::clamp(r1, LTop, L + 1);
    r2 = std::clamp(r2, LTop, L + 1);
    if (r2 < r1) return;
    const TRect A = G.CellRect(0, std::min(r1, LDerniere), false), B = G.CellRect(0, std::min(r2, LDerniere), false);
    // On the first data row the line starts at mid-height, as there is no row above to join;
    // elsewhere it starts at the top of the cell.
    int32_t y1 = r1 == LFixes ? (A.Top + A.Bottom) / 2 : A.Top;
    const int32_t y2 = r2 <= L || r2 == LDerniere ? (B.Top + B.Bottom) / 2 : D.VertGridBoundary;
    // Dots fall on each second pixel from y1, so an even length is needed for one to land on y2.
    // From 40 to 75 the length is 35, and starting at 39 makes the last dot fall on 75.
    if (r1 > LFixes && (y2 - y1) % 2 != 0) --y1;
    r.push_back(TSegmentArbre{true, XNiveau(ALevel), y1, XNiveau(ALevel), y2, ALevel});
  };
  struct TLevelLine {
    int32_t RowStart, Level;
    uint32_t NumeroPere;
  };
  std::vector<TLevelLine> LPile;
  // Level of the previous node row; -1 until the first one has been met.
  int32_t b = -1;
  for (int32_t LRow = LTop; LRow <= LDerniere && LRow <= L + 1; ++LRow) {
    // Rows of zero height take no part, and b keeps the level of the last row that has a height.
    if (G.Tailles().GetRowHeights(LRow) == 0) continue;
    const TypeTreeNode* n = Noeud(LRow);
    if (n == nullptr) continue;
    if (b < 0) {
      // The first visible row may lie deep in the tree, with its levels opened above the view.
      // They are seeded as starting at LFixes, and Verticale cuts them at the top row. For level
      // 4, entries 2, 3 and 4 are made, then given their parents from the deepest up.
      for (int32_t k = 2; k <= n->Level; ++k) LPile.push_back({LFixes, k, 0});
      uint32_t p = n->NumeroPere;
      for (auto i = LPile.rbegin(); i != LPile.rend() && p != 0; ++i) {
        i->NumeroPere = p;
        const TypeTreeNode* c = FTable->Contenu(p);
        p = c ? c->NumeroPere : 0;
      }
    } else if (n->Level < b) {
      // Each closed level ends on the row before; the next one up ends just above where the closed one began.
      int32_t LFin = LRow - 1;
      // With level 3 opened on row 6, level 4 on row 7 and a level 2 node on row 9, level 4 runs
      // from 7 to 8 and level 3 from 6 to 6. A seeded level above another seeded one gets an end
      // before its start and is not drawn, as its last child lies above the view.
      while (!LPile.empty() && LPile.back().Level > n->Level) {
        Verticale(LPile.back().Level, LPile.back().RowStart, LFin);
        LFin = LPile.back().RowStart - 1;
        LPile.pop_back();
      }
    } else if (n->Level > b) {
      LPile.push_back({LRow, n->Level, n->NumeroPere});
    }
    if (LRow >= LTop && LRow <= L + 1) {
      const TRect R = G.CellRect(0, LRow, false);
      const int32_t x = XNiveau(n->Level), y = (R.Top + R.Bottom) / 2;
      // The horizontal part starts 2 pixels right of the vertical one, which keeps the dot spacing
      // across the corner.
      r.push_back(TSegmentArbre{false, x + 2, y, x + LBouton, y, n->Level});
    }
    b = n->Level;
  }
  for (auto i = LPile.rbegin(); i != LPile.rend(); ++i) {
    // An entry whose parent cannot be found has no last child to end on and is dropped.
    if (FTable->Contenu(i->NumeroPere) == nullptr) continue;
    const int32_t LFin = RangeeNoeud(FTable->GetDernierFils(i->NumeroPere));
    // A negative row means the last child has no row to end on, so the line is taken to the bottom
    // of the view.
    Verticale(i->Level, i->RowStart, LFin >= 0 ? LFin : L + 1);
  }
  const uint32_t LDernierHaut = FTable->GetDernierFils(0);
  const TypeTreeNode* d = FTable->Contenu(LDernierHaut);
  const int32_t LFinHaut = d && !d->NumerosFils.IsEmpty() ? (L == LDerniere ? L : L + 1) : RangeeNoeud(LDernierHaut);
  // Level 1 is not seeded with the others, so its line is added here, starting from the top
  // visible row.
  Verticale(1, LTop, LFinHaut >= 0 ? LFinHaut : L + 1);
  return r;
}

void TKVTreeviewListe::DessinerLignes(TCanvas& C) {
  TOrvikListe& G = *Grille();
  const std::vector<TSegmentArbre> S = CalculerLignesArbre();
  if (S.empty()) return;
  // The expand buttons stay clear of the dots.
  std::vector<TRect> LBoutons;
  TDrawInfoListe D;
  G.CalcDrawInfo(D);
  for (int32_t LRow = G.Position().GetTopRow(); LRow < G.Tailles().GetRowCount() && LRow <= D.LastFullVisibleRow + 1;
       ++LRow) {
    const uint32_t n = FTable->LigneEnNumero(LRow - G.Tailles().GetFixedRows() + 1);
    const TypeTreeNode* c = n ? FTable->Contenu(n) : nullptr;
    // HasChildren is enough on its own: a node marked so but with no child listed also gets a
    // button area.
    if (c == nullptr || (c->NumerosFils.IsEmpty() && !c->HasChildren)) continue;
    TypeInfoCumul i;
    FTable->GetInfosCumul(n, i);
    const TRect R = G.CellRect(0, LRow, false);
    const int32_t LCote = G.Mesures().TailleBoutonDeploiement(c->EstDeploye);
    const int32_t x = R.Left + G.Mesures().GetIndentationCumul(i, true);
    // This has to match where the grid places the button: at the top margin when the row is tall
    // enough, else centred. Otherwise dots would run through it.
    const int32_t y = TMesuresListe::TientDansHauteur(R, G.Mesures().MargeTexte(), G.GetTailleCaractere().cy)
                          ? R.Top + G.Mesures().MargeTexte()
                          : R.Top + (R.Height() - LCote) / 2;
    LBoutons.emplace_back(x - 1, y - 1, x + LCote + 2, y + LCote + 2);
  }
  const TColor LAvant = C.Pen().GetColor();
  const TColor LCouleur = EstModeSombre() ? TColor(0xB0B0B0) : TColor(clGray);
  // Paints one dot as a 1 by 1 rectangle, unless it falls within one of the button areas.
  auto Point = [&](int32_t x, int32_t y) {
    for (const TRect& b : LBoutons)
      if (b.Contains(TPoint{x, y})) return;
    C.FillRect(TRect(x, y, x + 1, y + 1));
  };
  // Point fills with the current brush, so style and colour must be set before the loop.
  C.Brush().SetStyle(bsSolid);
  C.Brush().SetColor(LCouleur);
  for (const TSegmentArbre& s : S) {
    if (s.Vertical)
      for (int32_t y = s.Y1; y <= s.Y2; y += 2) Point(s.X1, y);
    else
      for (int32_t x = s.X1; x <= s.X2; x += 2) Point(x, s.Y1);
  }
  C.Pen().SetColor(LAvant);
}

void TKVTreeviewListe::DoPaint(TObjetControle*, int32_t AEtape) {
  // The lines are drawn in paint step 2 alone, and not during destruction, since the drawing reads
  // both the table and the grid.
  if (AEtape != 2 || !FShowLines || FEnDestruction) return;
  DessinerLignes(Grille()->Image().Canvas());
}

// ---------------------------------------------------------------------------
// Mouse

void TKVTreeviewListe::DoBeforeMouseDown(TMouseButton AButton, TShiftState AShift, int32_t X, int32_t Y) {
  TKVCustomSkinListe::DoBeforeMouseDown(AButton, AShift, X, Y);
  // Cleared on each press and set again only for a single left press on the node already selected.
  // DoMouseUp reads it, so a double click does not lead to an edit by this path.
  FClicSurNoeudSelectionne = false;
  if (AButton != mbLeft || AShift.Contains(TShiftStateItem::ssDouble)) return;
  const TListCoord C = Grille()->MouseCoord(X, Y);
  TypeNodeInfo i;
  // The test against 0 keeps an absent node from matching an absent selection.
  if (C.Y >= 0 && GetInfosNoeudRangee(C.Y, i) && i.Numero == GetNoeudSelectionne() && i.Numero != 0)
    FClicSurNoeudSelectionne = true;
}

void TKVTreeviewListe::DoMouseUp(TMouseButton AButton, TShiftState AShift, int32_t X, int32_t Y) {
  TKVCustomSkinListe::DoMouseUp(AButton, AShift, X, Y);
  if (AButton != mbLeft) return;
  TOrvikListe& G = *Grille();
  const TListCoord C = G.MouseCoord(X, Y);
  TypeNodeInfo i;
  if (C.X < 0 || C.Y < G.Tailles().GetFixedRows() || !GetInfosNoeudRangee(C.Y, i)) return;
  TypeInfoCumul LCumul;
  FTable->GetInfosCumul(i.Numero, LCumul);
  // d is where the node's content starts, after indentation and button. With d 60 and h 20, a
  // release at 60 to 79 on a checkable node toggles it and one from 80 on may edit; without a
  // check, editing starts at 60. Left of d nothing happens here.
  const int32_t d = G.CellRect(C.X, C.Y).Left + G.Mesures().GetDecalageTexteCumul(LCumul);
  const int32_t h = GetDefaultRowHeight();
  const bool LCoche = i.Node.CheckType != ncNone;
  if (LCoche && X >= d && X < d + h) {
    bool LAccepter = true;
    // The handler is asked before the toggle and can refuse it; the node then keeps its state and
    // no repaint is requested.
    if (OnNodeChecking) OnNodeChecking(this, i.Numero, i.Node, LAccepter);
    if (LAccepter) {
      BasculerCoche(i.Numero);
      G.Invalidate();
    }
  } else if (FClicSurNoeudSelectionne && ((!LCoche && X >= d) || (LCoche && X >= d + h))) {
    // Used up here, so that one press opens the editor at most once.
    FClicSurNoeudSelectionne = false;
    if (G.Selection().PeutModifier(C)) G.Edition().EditerCellules(C);
  }
}

// ---------------------------------------------------------------------------
// Arrows

void TKVTreeviewListe::DoBoutonFlecheClick(int32_t ATag) {
  TOrvikListe& G = *Grille();
  // A node is moved only when exactly one row is selected; the base handling and the button update
  // at the end run in all cases.
  if (G.LignesSelectionnees().Count() == 1) {
    TypeNodeInfo i;
    if (GetInfosNoeudLigne(static_cast<int32_t>(*G.LignesSelectionnees().begin()), i)) {
      bool LAccepter = true;
      const uint32_t LFrere = ATag > 0 ? FTable->GetFrereSuivant(i.Numero) : FTable->GetFrerePrecedent(i.Numero);
      // The handler is asked only if there is a sibling on that side to trade places with, and it
      // receives both nodes.
      if (OnNodeUpDown && LFrere != 0) {
        TypeNodeInfo f;
        GetInfosNoeudLigne(FTable->NumeroEnLigne(LFrere), f);
        OnNodeUpDown(this, i, f, LAccepter);
      }
      if (LAccepter && FTable->DeplacerParmiFreres(i.Numero, ATag > 0 ? 1 : -1)) {
        // Selection goes by line and the move changes the node's line, so the selection is cleared
        // and rebuilt from the node number, which stays the same.
        G.Selection().ViderSelection();
        if (const int32_t p = FTable->NumeroEnLigne(i.Numero); p > 0)
          G.Selection().SelectionnerLigne(static_cast<uint32_t>(p));
        G.Selection().RendreSelectionVisible();
      }
    }
  }
  TKVCustomSkinListe::DoBoutonFlecheClick(ATag);
  MettreAJourBoutonsArbre();
}

bool TKVTreeviewListe::DoUpdateEtatBoutonsFleches(bool& ABasEnabled, bool& AHautEnabled) {
  ABasEnabled = AHautEnabled = false;
  // An assigned handler replaces the built-in rule entirely. Without one, both arrows stay off
  // unless exactly one row is selected.
  if (OnNodeAcceptUpDown) {
    const std::vector<uint32_t> s = GetNumerosNoeudsSelectionnes();
    OnNodeAcceptUpDown(this, s, ABasEnabled, AHautEnabled);
  } else if (Grille()->LignesSelectionnees().Count() == 1) {
    const uint32_t n = FTable->LigneEnNumero(static_cast<int32_t>(*Grille()->LignesSelectionnees().begin()));
    FTable->EtatFleches(n, ABasEnabled, AHautEnabled);
  }
  return true;
}

// ---------------------------------------------------------------------------
// Hints

bool TKVTreeviewListe::HintCelluleListe(int32_t ACol, int32_t ARow, String& AHint) {
  // A hint from the base class takes precedence, and the node handlers are then not called.
  if (TKVCustomSkinListe::HintCelluleListe(ACol, ARow, AHint)) return true;
  TypeNodeInfo i;
  if (!GetInfosNoeudRangee(ARow, i)) return false;
  bool LForcer = false;
  if (OnNodeForcerHint) OnNodeForcerHint(this, i.Numero, i.Node, LForcer);
  AHint = i.Node.Caption;
  if (OnNodeAccederHint) OnNodeAccederHint(this, i.Numero, i.Node, AHint);
  // The caption is put into AHint in either case, but it is reported as a hint only when forced or
  // when a handler for the text is assigned.
  return LForcer || OnNodeAccederHint != nullptr;
}

// ---------------------------------------------------------------------------
// Drag and drop inside the tree

String TKVTreeviewListe::SurDragTitle(const TListCoord& ACellule) {
  TypeNodeInfo i;
  return GetInfosNoeudRangee(ACellule.Y, i) ? i.Node.Caption : TKVCustomSkinListe::SurDragTitle(ACellule);
}

bool TKVTreeviewListe::DoDragCreate(const TListCoord& ACellule, TDragControlOrvik* ADrag) {
  TypeNodeInfo i;
  if (!GetInfosNoeudRangee(ACellule.Y, i)) return false;
  // The node's details travel with the drag as an extension keyed by its interface, where a drop
  // target can look them up.
  const TRef<ITreeviewDragInfo> LInfo = NouveauRef<TTreeViewDragInfo>(i);
  ADrag->DicoExtensions().AjouterExtension(ITreeviewDragInfo::IID, LInfo.Get());
  // An empty caption becomes a single space, so the title is never empty.
  ADrag->Title = i.Node.Caption.empty() ? u" " : i.Node.Caption;
  if (OnDragCreate) return OnDragCreate(this, i, ADrag);
  return true;
}

// Works out what a drop would do and shows it through look, overlay line and acceptance.
// DoDropInfos later reads the look back, so the choice made here decides between inside and
// beside.
void TKVTreeviewListe::DoDragInfos(TDragControlOrvik* ADrag, TDragState AState, const TListCoord& AOrigine,
                                   const TListCoord& ACible) {
  TypeNodeInfo S, T;
  const bool LOrigine = AOrigine.Y >= 0 && GetInfosNoeudRangee(AOrigine.Y, S);
  const bool LCible = ACible.Y >= 0 && GetInfosNoeudRangee(ACible.Y, T);
  if (LOrigine && LCible) {
    ADrag->SetAcceptDrag(ACible.Y != AOrigine.Y);
    ADrag->HintParDefaut();
    const bool LBas = AOrigine.Y < ACible.Y;
    auto Refuser = [&] {
      ADrag->SetLookDragAction(dlaChangerPosition);
      ADrag->SetAcceptDrag(false);
      ADrag->Hint = ChargerRessource(SActionImpossible);
    };
    auto Dedans = [&] {
      // The source is already a child of this target, so dropping it inside would change nothing
      // and is refused.
      if (T.Numero == S.Node.NumeroPere) {
        Refuser();
      } else {
        ADrag->SetLookDragAction(dlaInsererDedans);
        ADrag->OverlayLine = TDragControlOrvik::dlpInside;
      }
    };
    if (ADrag->GetAcceptDrag()) {
      // A node never goes into its own subtree.
      if (T.Numero == S.Numero || EstDescendant(T.Numero, S.Numero)) {
        Refuser();
      } else if (T.Node.ActionDrop == TypeActionDrop{adDropIn}) {
        Dedans();
      } else if (T.Node.ActionDrop == TypeActionDrop{adDropIn, adMovePos}) {
        // Here the outcome depends on where the pointer is within the row, so the position must be
        // followed inside one cell as well.
        Grille()->Souris().SetSuiviPositionDepot(true);
        const TRect R = Grille()->CellRect(ACible.X, ACible.Y);
        ADrag->OverlayRect = R;
        const int32_t m = (R.Top + R.Bottom) / 2;
        const int32_t y = FPointeur.Y;
        // The half of the row farther along the drag means a change of position, the nearer half
        // means inside. Dragging down over a row from 100 to 120, y 115 places the node after it
        // and y 105 inside; dragging up, y 105 places it before.
        if ((LBas && y > m) || (!LBas && y < m)) {
          ADrag->SetLookDragAction(dlaChangerPosition);
          ADrag->OverlayLine = LBas ? TDragControlOrvik::dlpBottom : TDragControlOrvik::dlpTop;
        } else {
          Dedans();
        }
      } else if (T.Node.ActionDrop == TypeActionDrop{adMovePos}) {
        ADrag->SetLookDragAction(dlaChangerPosition);
        ADrag->OverlayLine = LBas ? TDragControlOrvik::dlpBottom : TDragControlOrvik::dlpTop;
      } else {
        Refuser();
      }
    }
    // Called last, so that the handler can override the look and the acceptance chosen above.
    if (OnDragInfos) OnDragInfos(this, ADrag, AState, S, T);
    return;
  }
  if (!LOrigine && LCible && T.Node.ActionDrop == TypeActionDrop{adDropIn, adMovePos})
    Grille()->Souris().SetSuiviPositionDepot(true);
  // For a drag from outside the tree S stays as constructed, and no built-in rule applies; the
  // handler decides.
  if (!LOrigine && OnDragInfos) OnDragInfos(this, ADrag, AState, S, T);
}

void TKVTreeviewListe::DoDropInfos(TDragControlOrvik* ADrag, TDropTargetInfo AKind, const TListCoord& AOrigine,
                                   const TListCoord& ACible) {
  TypeNodeInfo S, T;
  const bool LOrigine = AOrigine.Y >= 0 && GetInfosNoeudRangee(AOrigine.Y, S);
  if (AKind == dtiExchangePos && ACible.Y >= 0 && ACible.Y != AOrigine.Y && LOrigine &&
      GetInfosNoeudRangee(ACible.Y, T)) {
    // Inside comes from the look set during the drag; otherwise the direction decides. Row 3
    // dropped on row 7 goes below it, row 7 dropped on row 3 goes above.
    TypeDropKind k = ADrag->GetLookDragAction() == dlaInsererDedans ? dkInside
                     : ACible.Y >= AOrigine.Y                       ? dkBottom
                                                                    : dkUp;
    bool LAccepter = true;
    if (OnDropInfos) OnDropInfos(this, ADrag, AKind, S, T, k, LAccepter);
    // Whatever the handler changed, a node never goes into itself or its own subtree.
    if (LAccepter && T.Numero != S.Numero && !EstDescendant(T.Numero, S.Numero) &&
        FTable->DeplacerNoeud(S.Numero, T.Numero, k)) {
      Grille()->Selection().ViderSelection();
      // Reselects the moved node by its number. If it has no line after the move, the selection
      // stays empty.
      if (const int32_t p = FTable->NumeroEnLigne(S.Numero); p > 0)
        Grille()->Selection().SelectionnerLigne(static_cast<uint32_t>(p));
      Rafraichir();
    }
    return;
  }
  // A drop from outside moves nothing here: the handler has to do the insertion itself, and its
  // acceptance is not read afterwards.
  if (!LOrigine && OnDropInfos) {
    TypeDropKind k = dkInside;
    bool LAccepter = true;
    GetInfosNoeudRangee(ACible.Y, T);
    OnDropInfos(this, ADrag, AKind, S, T, k, LAccepter);
  }
}
