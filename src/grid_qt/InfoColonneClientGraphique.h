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
