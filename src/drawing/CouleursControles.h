// The colours of the skinned controls: the three colours of a control, the
// named colour sets of four shades with their two catalogues, the neutral greys,
// the dark-mode test and the colours of a role or a state. Nothing keeps state:
// the catalogues are constants (their translatable names are loaded at first
// use) and dark mode is read from the library options at every call, so that
// switching it changes the next answers without any notification.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "base/Chaine.h"
#include "base/CouleursPlateforme.h"
#include "base/SetOf.h"
#include "base/TypesDessin.h"
#include "base/TypesGraphiques.h"

enum class TypeEnumFlagCouleurs : uint8_t { fcClaire, fcMoyen, fcFoncee };
using enum TypeEnumFlagCouleurs;

// A named colour set: light (backgrounds), medium, dark and darkest shades.
struct TJeuxCouleurs {
  TColor CouleurClaire = 0;
  TColor CouleurMoyen = 0;
  TColor CouleurFoncee = 0;
  TColor CouleurSombre = 0;
  String Nom;

  // fcClaire the light shade, fcMoyen the medium one, fcFoncee the dark one.
  TColor GetCouleur(TypeEnumFlagCouleurs AFlag) const;
  friend bool operator==(const TJeuxCouleurs&, const TJeuxCouleurs&) = default;
};
using TKVJeuxCouleursArr = std::vector<TJeuxCouleurs>;

// The event type announcing that the colour set of the application's windows
// changed (fanned out by a multiple invoker of this function type).
using TJeuCouleursFenetreChangeEvent = void(const TJeuxCouleurs& AJeuxCouleurs);

// The coloured rectangle the grid draws behind a cell text.
enum class TypeRectangleCouleur : uint8_t {
  trcGris,
  trcBleu,
  trcBleuClair,
  trcVertFonce,
  trcVert,
  trcVertClair,
  trcOrange,
  trcOrangeClair,
  trcRouge,
  trcRougeClair
};
using enum TypeRectangleCouleur;

// The grid's cell drawing state (its owner, the grid, sits above this library).
enum class TVaZDrawState : uint8_t { gdSelected, gdFixed, gdAlternate1, gdAlternate2, gdNotEditable };
using enum TVaZDrawState;
ORVIK_BORNES_ENSEMBLE(TVaZDrawState, TVaZDrawState::gdSelected, TVaZDrawState::gdNotEditable)
using TVaZDrawStates = TypeSetOf<TVaZDrawState>;
// Eight cell colours: alternate 1, alternate 2, fixed, other, first for a
// cell that cannot be edited, then for one that can.
using TypeCouleursEtatDessin = std::array<TColor, 8>;

inline constexpr int CNombreJeuxCouleursStandard = 17;
inline constexpr int CNombreJeuxCouleursContrastes = 6;
inline constexpr int CIndexJeuNeutre = 0;

// The 17 standard sets ("NEUTRE" first, the default set) and the 6 contrasted ones.
const std::array<TJeuxCouleurs, CNombreJeuxCouleursStandard>& JeuxCouleursStandard();
const std::array<TJeuxCouleurs, CNombreJeuxCouleursContrastes>& JeuxCouleursContrastes();
// Neutral grey 0 (lightest) to 8 (darkest).
inline constexpr std::array<TColor, 9> CouleursNeutres = {0xF8F8F8, 0xF6F6F6, 0xEDEDED, 0xE2E2E2, 0xDCDBD9,
                                                          0xC5C5C5, 0x949494, 0x776E6B, 0x4B4B4B};

// The dark-theme option of the library options, read at every call.
bool EstModeSombre();

// Changes of look that a control cannot see in its own state (a colour set
// given to skin data, a theme applied) are counted; with the dark-mode option
// the count tells a cached drawing (the drawing zone's buffer) it is stale.
void SignalerChangementApparence();
uint64_t EtatApparence();

// The lines of reliefs (bevels, panel borders, line separators) and of the
// splitter's grip, after the theme: the VCL's 3D colours in the light
// theme, greys close to the black background in the dark one.
TColor CouleurReliefClair();
TColor CouleurReliefSombre();
TColor CouleurCadreFenetre();
TColor CouleurPoigneeSeparateur(bool ASurvol);

TColor CouleurFondSelonEtat(bool AInactif);
TColor CouleurTexteSelonEtat(bool AActif);
TColor CouleurNeutreSelonEtat(bool AActif);
TColor CouleurGrisee(bool AClair);
TColor CouleurOrange(bool AClair);
// Orange text (a warning): a burnt orange that reads on white in the light theme, orange on the dark one's black.
TColor CouleurOrangeTexte();
TColor CouleurRougeErreur(bool AClair);
TColor CouleurVerte(bool AClair);
TColor CouleurBleue(bool AClair);
TColor CouleurLien();
TColor CouleurTexteSecondaire();
TColor CouleurCadreSkin();
TColor CouleurTexteFenetre();
TColor CouleurFondFenetre();
TColor CouleurFondClair();
TColor CouleurFondPanneau();
TColor CouleurFondSkin();
TColor CouleurSelection();
TColor CouleurTexteSelection();
TColor CouleurFondMenu();
TColor CouleurFondDesactive();

// The cell colour for a drawing state (gdSelected plays no part).
TColor CouleurSelonEtatDessin(TVaZDrawStates AEtat, const TypeCouleursEtatDessin& ACouleurs);

// A copy of the 17 standard sets, in their order.
TKVJeuxCouleursArr ListeJeuxCouleurs();
// "<colour as text> [JC<set>] <shade>", or "<colour as text> " when no set shade
// or neutral grey has the colour (a debugging aid).
String NomCouleurJeuxCouleurs(TColor ACouleur);
