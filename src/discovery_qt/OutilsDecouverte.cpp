/*
 * Gives forms a common setup and sets the position or picture of single controls.
 */
#include "OutilsDecouverte.h"

#include "controls/Fiche.h"
#include "controls/FlatBoutonImage.h"
#include "drawing/CouleursControles.h"
#include "drawing/RessourcesGraphiques.h"

void PreparerFicheDecouverte(TKVCustomForm* AFiche, StringView ANom, int32_t ALargeur, int32_t AHauteur) {
  AFiche->SetName(ANom);
  AFiche->SetPosition(poOwnerFormCenter);
  AFiche->SetCouleurDynamique(CouleurFondSkin);
  AFiche->SetBounds(0, 0, ALargeur, AHauteur);
}

void PlacerADroiteDe(TControl* AControle, const TControl* AReference, int32_t ADecalage) {
  // Only Left changes, computed once: a reference at 10, 80 wide, with a shift of 5 gives 95. A
  // later move of AReference is not followed.
  AControle->SetLeft(AReference->GetLeft() + AReference->GetWidth() + ADecalage);
}

void AppliquerImageRecherche(TKVFlatBoutonImage* ABouton) {
  constexpr char16_t CNomImageRecherche[] = u"SystemeRechercher";
  constexpr char16_t CGlypheRecherche = 0xF002;  // the glyph font's magnifying glass
  // The resource is looked up first, so a program without the picture still gets a button with a
  // symbol.
  if (ExisteRessourceGraphique(CNomImageRecherche, CTypeRessourcePng))
    ABouton->SetNomImageRessource(CNomImageRecherche);
  else
    ABouton->SetCaractereGlyphe(CGlypheRecherche, clNone);
}
