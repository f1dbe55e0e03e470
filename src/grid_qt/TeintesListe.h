// The grid's colours: the colour set applied in the light or dark look of that
// moment (the colour table below, which every painter takes its colours from),
// and the colour of a cell by its drawing state, of the selection, of total
// lines by their level and of totals by their style. Once the owner is
// complete (after the first paint's application), it adjusts every set applied.
//
// The grid (OrvikListe.h) owns one, reached by TOrvikListe::Teintes(); the part
// reads and writes the grid's background, line and selection colours and its
// editing flag (its friend). Everything runs on the GUI thread.
//
//   Grille->Teintes().AppliquerJeuCouleurs(JeuxCouleursStandard()[CIndexJeuNeutre]);
//   const TColor f = Grille->Teintes().CouleurFondEtat({TRQTDrawState::gdFixed});
#pragma once

#include <array>
#include <cstdint>

#include "drawing/CouleursControles.h"
#include "grid/TypesListe.h"

class TOrvikListe;

// The grid's cell colours: filled from a colour set and the neutral greys when
// the set is applied, in the light or dark look of that moment.
struct TCouleursListe {
  TColor Cumul2 = 0;                     // totals of at most 2 levels
  std::array<TColor, 4> Cumul5{};        // 3 to 5 levels: level 1, 2, 3, other
  std::array<TColor, 5> Cumul6{};        // 6 levels or more: level 1 to 4, other
  std::array<TColor, 4> TotalFonce{};    // dark total: background, alternate 1, alternate 2, text
  std::array<TColor, 4> TotalMoyen{};    // average total
  std::array<TColor, 4> TotalClair{};    // light total
  TColor FondDesactive = 0;              // deactivated cell
  TColor FondOmbre = 0, TexteOmbre = 0;  // shaded (repetition) cell
  TColor LibelleCreation = 0;            // the creation line's plus sign
  TColor FondTitre = 0, TexteTitre = 0;  // title rows
  TColor Accent = 0;                     // title underline, sizing feedback
  TColor BoutonCumulSurligne = 0, BoutonCumul = 0;
  TypeCouleursEtatDessin Etats{};  // the state-colour table
};
// The state-colour tables of the light and dark looks.
inline constexpr TypeCouleursEtatDessin CCouleursEtatsClair = {0xE2E2E2, 0xEDEDED, 0xE2E2E2, 0xEDEDED,
                                                               0xF8F8F8, 0xFFFFFF, 0xE2E2E2, 0xFFFFFF};
inline constexpr TypeCouleursEtatDessin CCouleursEtatsSombre = {0x4B4B4B, 0x776E6B, 0x4B4B4B, 0x776E6B,
                                                                0x2B2B2B, 0x000000, 0x4B4B4B, 0x000000};

class TTeintesListe {
 public:
  explicit TTeintesListe(TOrvikListe& AGrille) : FGrille(AGrille) {}
  TTeintesListe(const TTeintesListe&) = delete;
  TTeintesListe& operator=(const TTeintesListe&) = delete;

  // Applies the set (with the theme's light or dark shades), then the owner adjusts the result.
  void AppliquerJeuCouleurs(const TJeuxCouleurs& AJeu);
  const TJeuxCouleurs& GetJeuCouleurs() const noexcept { return FJeuCouleurs; }
  const TCouleursListe& Couleurs() const noexcept { return FCouleurs; }
  // The state-colour table until the next colour set is applied (a host may give every state one colour).
  void SetCouleursEtats(const TypeCouleursEtatDessin& AEtats) noexcept { FCouleurs.Etats = AEtats; }
  TColor GetCouleurFond() const noexcept;
  void SetCouleurFond(TColor AValue) noexcept;
  TColor GetLineColor() const noexcept;
  TColor CouleurFondEtat(TListRQTDrawState AEtat) const;
  TColor CouleurTexteEtat(TListRQTDrawState AEtat, TColor ACouleur) const;
  // The highlight while editing or while the grid or its panel holds the focus, else the darkest grey but one.
  TColor CouleurFondSelection();
  TColor CouleurTexteTitre() const noexcept { return FCouleurs.TexteTitre; }
  TColor CouleurAccent() const noexcept { return FCouleurs.Accent; }
  static bool EstCumulColore(int32_t ALevel, int32_t ALevelCount) { return ALevel < ALevelCount || ALevelCount <= 0; }
  // ALevelCount -1: the grid's number of levels.
  TColor CouleurFondCumul(TListRQTDrawState AEtat, int32_t ALevel, int32_t ALevelCount);
  TColor CouleurTexteCumul(TListRQTDrawState AEtat, int32_t ALevel, int32_t ALevelCount);
  void CouleursTotal(TListRQTDrawState AEtat, TypeTotalStyle AStyle, TColor& AFond, TColor& ATexte);
  TListRQTDrawState AjouterEtatAlterne(int32_t ARow, TListRQTDrawState AEtat) const;
  // The selection colour this paint uses.
  TColor GetCouleurSelection() const noexcept;
  // A cell is being edited in place (the selection then takes the highlight).
  void SetEnEdition(bool AValue) noexcept;

 private:
  TOrvikListe& FGrille;
  TJeuxCouleurs FJeuCouleurs;
  TCouleursListe FCouleurs;
};
