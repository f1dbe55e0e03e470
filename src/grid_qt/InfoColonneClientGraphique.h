// The column kind the console's client screens build their list columns from:
// a descriptor that binds itself to a list panel's grid, adds itself to it
// (except when made from a column utility: the grid's own column creation adds
// it), and receives the screen's shared objects (class -> object) so that a
// screen's columns reach what they draw from.
//
//   auto* c = TKVInfoColonneClientGraphique::CreateTitre(*LListe, LObjets, u"Nom"_s, u"Nom"_s,
//                                                       u"Nom du serveur"_s, 120, u""_s, false, nullptr);
#pragma once

#include <cstdint>
#include <memory>

#include "base/DictionnaireObjetParClasse.h"
#include "controls/ToucheValidation.h"
#include "drawing/CouleursControles.h"
#include "grid_qt/InfoColonne.h"

class TKVSkinListe;
struct IUtilitaireAffichageColonneStr;

// A frame around the row or around the cell.
enum class TypeGenreCadreSelection : uint8_t { gcs_ligne, gcs_cellule };
using enum TypeGenreCadreSelection;
// An ordinary background or a total line's.
enum class TypeSurFond : uint8_t { tsfStandard, tsfCumul };
using enum TypeSurFond;

// An in-cell edit's parameters, kept across the edit.
struct TypeInfosEdition {
  int32_t Col = 0;
  int32_t Row = 0;
  TypeToucheDeValidation ToucheFinale{};
  bool ContinuerEdition = false;
  bool Trier = false;
};

class TKVInfoColonneClientGraphique : public TAbstractInfoColonne {
 public:
  // Each binds the column to the panel's grid, adds it there, then hands it the shared objects.
  static TKVInfoColonneClientGraphique* CreateNom(TKVSkinListe& AListe, const TDictionnaireObjetParClasse& AObjets,
                                                  const String& ANom, int32_t ALargeur,
                                                  const String& ADefaultHintCelluleTitre);
  static TKVInfoColonneClientGraphique* CreateTitre(TKVSkinListe& AListe, const TDictionnaireObjetParClasse& AObjets,
                                                    const String& ANom, const String& ATitreCourt,
                                                    const String& ATitreLong, int32_t ALargeur,
                                                    const String& ADefaultHintCelluleTitre, bool AToujoursVisible,
                                                    TGraphic* AImage);
  static TKVInfoColonneClientGraphique* CreateNbChr(TKVSkinListe& AListe, const TDictionnaireObjetParClasse& AObjets,
                                                    const String& ANom, const String& ATitreCourt,
                                                    const String& ATitreLong, const String& ADefaultHintCelluleTitre,
                                                    int32_t ANombreDefaultChar, bool AToujoursVisible,
                                                    TGraphic* AImage);
  // The facts from the utility; not added (the grid that asked for it adds it).
  static std::unique_ptr<TKVInfoColonneClientGraphique> CreateUtil(TOrvikListe& AListe, const String& ANom,
                                                                   IUtilitaireAffichageColonneStr& AUtilitaire,
                                                                   const TDictionnaireObjetParClasse& AObjets);

  TKVInfoColonneClientGraphique(TOrvikListe* AGrille, const String& ANom, const String& ATitreCourt,
                                const String& ATitreLong, int32_t ALargeur, const String& ADefaultHintCelluleTitre,
                                bool AToujoursVisible, TGraphic* AImage);
  TKVInfoColonneClientGraphique(TOrvikListe* AGrille, const String& ANom, const String& ATitreCourt,
                                const String& ATitreLong, const String& ADefaultHintCelluleTitre,
                                TParCaracteres ANombreDefaultChar, bool AToujoursVisible, TGraphic* AImage);

  // With a list panel among the objects, the column binds itself to its grid. Screens' columns
  // override it (calling this one first) to pick up their own objects.
  virtual void RecupererObjets(const TDictionnaireObjetParClasse& AObjets);

  // --- Drawing shared by the screens' columns, in a cell's rectangle on the grid's drawing canvas; each first
  // fills the cell's background for its state (except AfficherCouleur and DessinerCadreSelection, drawn over).
  // A green check mark, a mobile phone, a grey check mark, when AAfficher.
  void AfficherCocheVerte(const TRect& ARect, TListRQTDrawState AEtat, bool AAfficher, TAlignment AAlign = taCenter,
                          TVerticalAlignment AVAlign = taVerticalCenter);
  void AfficherMobile(const TRect& ARect, TListRQTDrawState AEtat, bool AAfficher, TAlignment AAlign = taCenter,
                      TVerticalAlignment AVAlign = taVerticalCenter);
  void AfficherCocheGrise(const TRect& ARect, TListRQTDrawState AEtat, bool AAfficher, TAlignment AAlign = taCenter);
  // A red cross, centred.
  void AfficherCroixRouge(const TRect& ARect, TListRQTDrawState AEtat);
  // A colour swatch over the cell, inset by 2 pixels at 96 DPI (clNone: nothing).
  void AfficherCouleur(const TRect& ARect, TColor ACouleur);
  // The cell's background, then the swatch framed in the text colour of the state.
  void AfficherCouleurEncadree(const TRect& ARect, TListRQTDrawState AEtat, TColor ACouleur);
  // A frame in the selection colour around the cell, or around the whole row (from the grid's left edge to the
  // right edge of its columns) at the cell's height.
  void DessinerCadreSelection(const TRect& ARect, TypeGenreCadreSelection AGenreCadre);
  // The expand (+) or collapse (-) picture of a total line (kept by the program, not owned by the caller).
  static TGraphic* ImageDeploiement(bool AEstDeploye);
  // A total line's expand picture at the indentation of level ANiveau of ANiveauMax, on the line's background
  // (tsfCumul) or the ordinary one; ARect then starts after the picture.
  void CPAfficherImageDeploiement(TRect& ARect, TListRQTDrawState AEtat, bool AEstDeploye, TypeSurFond ASurFondCumul,
                                  int32_t ANiveau, int32_t ANiveauMax);
  // A total line's cell: its level's background (over the whole cell with ASurligneEntiere, else behind the text
  // only), the picture at the left (nil: none) and the text.
  void AfficherImageEtCumul(const TRect& ARect, TListRQTDrawState AEtat, TGraphic* AImage, const String& ATexte,
                            int32_t ALevel, int32_t ALevelMax, bool ASurligneEntiere);
  // The text in a rounded box of the colour, its text in the box's contrasting colour; AInerte greys the box.
  void EcrireTexteDansRectangleDeCouleur(const TRect& ARect, TListRQTDrawState AEtat, const String& ATexte,
                                         TypeRectangleCouleur ACouleurRectangle, bool AInerte);
  // The colour of a box.
  static TColor CouleurRectangle(TypeRectangleCouleur ACouleur);

  static void InitialiserParametresEdition(TypeInfosEdition& AInfosEdition, int32_t ACol, int32_t ARow,
                                           TypeToucheDeValidation AToucheFinale, bool AContinuerEdition, bool ATrier);
  static void RestituerParametresEdition(TypeToucheDeValidation& AToucheFinale, bool& AContinuerEdition,
                                         const TypeInfosEdition& AInfosEdition);

 protected:
  // Adds a column made for the panel to its grid and hands it the objects.
  static TKVInfoColonneClientGraphique* Ajouter(TKVSkinListe& AListe,
                                                std::unique_ptr<TKVInfoColonneClientGraphique> AColonne,
                                                const TDictionnaireObjetParClasse& AObjets);
};

// The same kind; many screen columns derive from it.
class TKVInfoColonneSuppressionDefinirColonnesAEradiquer : public TKVInfoColonneClientGraphique {
 public:
  using TKVInfoColonneClientGraphique::TKVInfoColonneClientGraphique;
};
