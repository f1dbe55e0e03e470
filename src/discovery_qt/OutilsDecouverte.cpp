#include "OutilsDecouverte.h"

#include "controls/ControlesStandard.h"
#include "controls/Fiche.h"
#include "controls/FlatBoutonImage.h"
#include "controls/Label.h"
#include "controls/SkinPanel.h"
#include "drawing/CouleursControles.h"
#include "drawing/RessourcesGraphiques.h"

void PreparerFicheDecouverte(TKVCustomForm* AFiche, StringView ANom, int32_t ALargeur, int32_t AHauteur) {
  AFiche->SetName(ANom);
  AFiche->SetPosition(poOwnerFormCenter);
  AFiche->SetCouleurDynamique(CouleurFondSkin);
  AFiche->SetBounds(0, 0, ALargeur, AHauteur);
}

TKVSkinPanel* CreerPanneauDecouverte(TWinControl* AParent, StringView ANom, TAlign AAlign, int32_t ATaille) {
  auto* P = Creer<TKVSkinPanel>(AParent);
  P->SetName(ANom);
  P->SetBevelOuter(bvNone);
  P->SetBevelInner(bvNone);
  P->SetShowCaption(false);
  P->SetCouleurDynamique(CouleurFondSkin);
  P->SetParent(AParent);
  if (AAlign == alTop || AAlign == alBottom)
    P->SetHeight(ATaille);
  else if (AAlign == alLeft || AAlign == alRight)
    P->SetWidth(ATaille);
  P->SetAlign(AAlign);
  return P;
}

TKVButton* CreerBoutonDecouverte(TWinControl* AParent, StringView ANom, StringView ACaption) {
  auto* B = Creer<TKVButton>(AParent);
  B->SetName(ANom);
  B->SetParent(AParent);
  B->SetCaption(ACaption);
  return B;
}

TKVLabel* CreerLibelleDecouverte(TWinControl* AParent, StringView ANom, StringView ACaption, int32_t X, int32_t Y) {
  auto* L = Creer<TKVLabel>(AParent);
  L->SetName(ANom);
  L->SetParent(AParent);
  L->SetCaption(ACaption);
  L->SetLeft(X);
  L->SetTop(Y);
  return L;
}

void AlignerBoutonsADroite(std::initializer_list<TKVButton*> ABoutons) {
  if (ABoutons.size() == 0) return;
  const TWinControl* LParent = (*ABoutons.begin())->GetParent();
  int32_t X = LParent->GetClientWidth() - 8;
  for (TKVButton* B : ABoutons) {
    if (!B->GetVisible()) continue;
    X -= B->GetWidth();
    B->SetBounds(X, (LParent->GetClientHeight() - B->GetHeight()) / 2, B->GetWidth(), B->GetHeight());
    X -= 6;
  }
}

void PlacerADroiteDe(TControl* AControle, const TControl* AReference, int32_t ADecalage) {
  AControle->SetLeft(AReference->GetLeft() + AReference->GetWidth() + ADecalage);
}

void AppliquerImageRecherche(TKVFlatBoutonImage* ABouton) {
  constexpr char16_t CNomImageRecherche[] = u"SystemeRechercher";
  constexpr char16_t CGlypheRecherche = 0xF002;  // the glyph font's magnifying glass
  if (ExisteRessourceGraphique(CNomImageRecherche, CTypeRessourcePng))
    ABouton->SetNomImageRessource(CNomImageRecherche);
  else
    ABouton->SetCaractereGlyphe(CGlypheRecherche, clNone);
}
