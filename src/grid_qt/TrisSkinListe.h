// The list panel's sorts and total levels: its two sort cursors (made on
// first use, none, one or two of them in use), a cursor's new column and
// direction applied to the data source with the rows' heights and the
// selection following their articles, the pop-up menu of the sorts with a
// triangle per entry and the swap of the cursors it may make; the level
// buttons of the vertical bar (up to nine, and the "SansCumul" one) and the
// level in use.
//
// The panel (SkinListe.h) owns one, reached by TKVCustomSkinListe::Tris();
// the part reads the panel's grid, bars and search bar (the panel's friend),
// and the panel's answers to the grid about the sorts go through it.
// Everything runs on the GUI thread.
//
//   L->Tris().SetNombreTris(1);
//   L->Tris().SetCurseurTri(L->Tris().GetCurseurTri(1), ANumeroColonne, -1);
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "base/Chaine.h"
#include "base/TypesGraphiques.h"
#include "grid_qt/CurseurTri.h"

class TKVCustomSkinListe;
class TKVPopupMenu;

class TTrisSkinListe {
 public:
  explicit TTrisSkinListe(TKVCustomSkinListe& APanneau) : FPanneau(APanneau) {}
  TTrisSkinListe(const TTrisSkinListe&) = delete;
  TTrisSkinListe& operator=(const TTrisSkinListe&) = delete;

  // --- Sort cursors: none, one or two in use (kept within 0 to 2).
  int32_t GetNombreTris() const noexcept { return FNombreTris; }
  void SetNombreTris(int32_t N);
  // Cursor 1 or 2, made on first use (nil for another index); CurseurActif: only while in use.
  TCurseurTri* GetCurseurTri(int32_t AIndex);
  TCurseurTri* CurseurActif(int32_t AIndex);
  // The cursor takes the column and the direction (negative: descending); with cursors in use the data
  // source is told, the screen re-sorts (SurTrierColonnes) and the heights and selection follow the rows.
  void SetCurseurTri(TCurseurTri* ACurseur, int32_t ANumeroColonne, int32_t ASens);
  // The cursor's direction the other way round.
  void InverserCurseur(TCurseurTri* ACurseur);
  // The cursors in use take their column again (or the nearest acceptable one).
  void RevaliderCurseurs();
  // The column of cursor 1 or 2 (empty: none or another index).
  String GetNomColonneTri(int32_t AIndex);
  void SetNomColonneTri(int32_t AIndex, const String& ANom);

  // --- The sort menu, with two cursors: an ascending and a descending entry per cursor over a data source,
  // one entry per cursor without.
  void ConstruireMenuTri();
  TKVPopupMenu* MenuTri() const noexcept { return FMenuTri; }
  // Opens it at a screen point (made first when needed).
  void OuvrirMenu(TPoint APoint);
  // The column the menu acts on, and a choice of the menu (tag: cursor, negative descending); taking the
  // other cursor's column swaps the two.
  void SetColonneMenuTri(int32_t ANumero) noexcept { FColonneMenuTri = ANumero; }
  void ClicMenuTri(intptr_t ATag);

  // --- Total levels: the grid's count (0 to 9) with one button each, the level in use (0: the
  // "SansCumul" button, only while it shows).
  int32_t GetNombreNiveaux() const noexcept;
  void SetNombreNiveaux(int32_t N);
  int32_t GetNiveauCourant() const noexcept { return FNiveauCourant; }
  void SetNiveauCourant(int32_t N);
  bool GetAvecBoutonSansCumul() const;
  void SetAvecBoutonSansCumul(bool AValeur);
  // A click on level button ATag (slot 0 the deepest level, 9 the "SansCumul" one).
  void ClicBoutonNiveau(int32_t ATag);

 private:
  TKVCustomSkinListe& FPanneau;
  int32_t FNiveauCourant = 0;
  int32_t FNombreTris = 0;
  std::array<std::unique_ptr<TCurseurTri>, 2> FCurseurs;
  TKVPopupMenu* FMenuTri = nullptr;  // owned by the panel as a component
  int32_t FColonneMenuTri = 0;
};
