#include "InfoColonneClientGraphique.h"

#include "grid/UtilitaireAffichageColonne.h"
#include "grid_qt/OrvikListe.h"
#include "grid_qt/SkinListe.h"

TKVInfoColonneClientGraphique::TKVInfoColonneClientGraphique(TOrvikListe* AGrille, const String& ANom,
                                                             const String& ATitreCourt, const String& ATitreLong,
                                                             int32_t ALargeur, const String& ADefaultHintCelluleTitre,
                                                             bool AToujoursVisible, TGraphic* AImage)
    : TAbstractInfoColonne(ANom, ATitreCourt, ATitreLong, ALargeur, ADefaultHintCelluleTitre, AToujoursVisible,
                           AImage) {
  SetGrille(AGrille);
}

TKVInfoColonneClientGraphique::TKVInfoColonneClientGraphique(TOrvikListe* AGrille, const String& ANom,
                                                             const String& ATitreCourt, const String& ATitreLong,
                                                             const String& ADefaultHintCelluleTitre,
                                                             TParCaracteres ANombreDefaultChar, bool AToujoursVisible,
                                                             TGraphic* AImage)
    : TAbstractInfoColonne(ANom, ATitreCourt, ATitreLong, ADefaultHintCelluleTitre, ANombreDefaultChar,
                           AToujoursVisible, AImage) {
  SetGrille(AGrille);
}

TKVInfoColonneClientGraphique* TKVInfoColonneClientGraphique::Ajouter(
    TKVSkinListe& AListe, std::unique_ptr<TKVInfoColonneClientGraphique> AColonne,
    const TDictionnaireObjetParClasse& AObjets) {
  TKVInfoColonneClientGraphique* c = AColonne.get();
  AListe.AjouterColonne(std::move(AColonne));
  c->RecupererObjets(AObjets);
  return c;
}

TKVInfoColonneClientGraphique* TKVInfoColonneClientGraphique::CreateNom(TKVSkinListe& AListe,
                                                                        const TDictionnaireObjetParClasse& AObjets,
                                                                        const String& ANom, int32_t ALargeur,
                                                                        const String& ADefaultHintCelluleTitre) {
  return Ajouter(AListe,
                 std::make_unique<TKVInfoColonneClientGraphique>(AListe.Grille(), ANom, String(), String(), ALargeur,
                                                                 ADefaultHintCelluleTitre, false, nullptr),
                 AObjets);
}

TKVInfoColonneClientGraphique* TKVInfoColonneClientGraphique::CreateTitre(TKVSkinListe& AListe,
                                                                          const TDictionnaireObjetParClasse& AObjets,
                                                                          const String& ANom, const String& ATitreCourt,
                                                                          const String& ATitreLong, int32_t ALargeur,
                                                                          const String& ADefaultHintCelluleTitre,
                                                                          bool AToujoursVisible, TGraphic* AImage) {
  return Ajouter(
      AListe,
      std::make_unique<TKVInfoColonneClientGraphique>(AListe.Grille(), ANom, ATitreCourt, ATitreLong, ALargeur,
                                                      ADefaultHintCelluleTitre, AToujoursVisible, AImage),
      AObjets);
}

TKVInfoColonneClientGraphique* TKVInfoColonneClientGraphique::CreateNbChr(
    TKVSkinListe& AListe, const TDictionnaireObjetParClasse& AObjets, const String& ANom, const String& ATitreCourt,
    const String& ATitreLong, const String& ADefaultHintCelluleTitre, int32_t ANombreDefaultChar, bool AToujoursVisible,
    TGraphic* AImage) {
  return Ajouter(AListe,
                 std::make_unique<TKVInfoColonneClientGraphique>(
                     AListe.Grille(), ANom, ATitreCourt, ATitreLong, ADefaultHintCelluleTitre,
                     TParCaracteres{ANombreDefaultChar}, AToujoursVisible, AImage),
                 AObjets);
}

std::unique_ptr<TKVInfoColonneClientGraphique> TKVInfoColonneClientGraphique::CreateUtil(
    TOrvikListe& AListe, const String& ANom, IUtilitaireAffichageColonneStr& AUtilitaire,
    const TDictionnaireObjetParClasse& AObjets) {
  auto c = std::make_unique<TKVInfoColonneClientGraphique>(
      &AListe, ANom, AUtilitaire.LireLibelleCourt(ANom), AUtilitaire.LireLibelleLong(ANom),
      AUtilitaire.LargeurColonne(ANom), AUtilitaire.HintTitre(ANom), AUtilitaire.EstToujoursVisible(ANom),
      AUtilitaire.ImageTitre(ANom));
  c->ChaineLargeurInitialeUC = AUtilitaire.ChaineLargeurInitiale(ANom);
  c->RecupererObjets(AObjets);
  return c;
}

void TKVInfoColonneClientGraphique::RecupererObjets(const TDictionnaireObjetParClasse& AObjets) {
  if (auto* l = AObjets.Get<TKVSkinListe>(true)) SetGrille(l->Grille());
}

void TKVInfoColonneClientGraphique::InitialiserParametresEdition(TypeInfosEdition& AInfosEdition, int32_t ACol,
                                                                 int32_t ARow, TypeToucheDeValidation AToucheFinale,
                                                                 bool AContinuerEdition, bool ATrier) {
  AInfosEdition = TypeInfosEdition{ACol, ARow, AToucheFinale, AContinuerEdition, ATrier};
}

void TKVInfoColonneClientGraphique::RestituerParametresEdition(TypeToucheDeValidation& AToucheFinale,
                                                               bool& AContinuerEdition,
                                                               const TypeInfosEdition& AInfosEdition) {
  AToucheFinale = AInfosEdition.ToucheFinale;
  AContinuerEdition = AInfosEdition.ContinuerEdition;
}
