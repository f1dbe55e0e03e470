/*
 * Builds and serves the program's colour sets. The constructor applies the theme, fills and sorts
 * the catalogues, then creates the skin data and gives them their sets; the event subscription
 * comes last. Look-ups by position or name read the catalogues, while SetJeuCouleurs writes both
 * the keyed map and the skin data of the same number. Skin data are recoloured in place, so
 * pointers handed out by GetSkinData see the new colours.
 */
#include "GestionSkin.h"

#include <algorithm>

#include "Theme.h"
#include "base/Exceptions.h"
#include "base/OptionsLibrairies.h"
#include "base/TexteLocale.h"
#include "communication/InvocationMultiple.h"

namespace {

[[noreturn]] void ErreurPosition(int32_t APosition) { throw EListError(SListIndexError, APosition); }

bool Chercher(const std::vector<TJeuxCouleurs>& AJeux, StringView ANom, TJeuxCouleurs& AJeu) {
  // A miss leaves this blank set in AJeu, not what the caller had there; among names that compare
  // equal, the first one wins.
  AJeu = TJeuxCouleurs{0, 0, 0, 0, u""};
  for (const TJeuxCouleurs& J : AJeux) {
    if (ComparerTexteLocale(J.Nom, ANom, true, false) == 0) {
      AJeu = J;
      return true;
    }
  }
  return false;
}

}  // namespace

bool TComparerJeuxCouleurs::operator()(const TJeuxCouleurs& A, const TJeuxCouleurs& B) const {
  return ComparerTexteLocale(A.Nom, B.Nom, false, false) < 0;
}

TGestionSkin::TGestionSkin(bool AAutoLiberation, TGestionnaireInvocateursMultiples* AEvenements)
    : TImplemente(AAutoLiberation), FEvenements(AEvenements) {
  const TypeOptionsGestionThemesVCL& LThemes = OptionsLibrairies().GestionThemesVCL;
  if (LThemes.themeactif) {
    if (LThemes.chargementdepuisfichier)
      AppliquerThemeFichier(LThemes.fichier);
    else
      AppliquerThemeRessource(LThemes.ModeSombre ? CThemeSombre : CThemeClair, LThemes.ModeSombre);
    // The VCL's style hooks (dialogs, popup menus) have nothing to unregister here.
  }
  const auto& LStandard = JeuxCouleursStandard();
  // Entries 0 and 1 of the standard table are not offered. The order written here matters for
  // names that compare equal: stable_sort then keeps 14 before 13.
  for (int i : {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 14, 13, 15}) FJeux.push_back(LStandard[static_cast<size_t>(i)]);
  std::stable_sort(FJeux.begin(), FJeux.end(), TComparerJeuxCouleurs());
  const auto& LContrastes = JeuxCouleursContrastes();
  for (int i : {0, 4, 2, 3, 1, 5}) FJeuxContrastes.push_back(LContrastes[static_cast<size_t>(i)]);
  std::stable_sort(FJeuxContrastes.begin(), FJeuxContrastes.end(), TComparerJeuxCouleurs());
  // Both must exist before SetJeuCouleurs, whose call to SkinData raises for an empty slot.
  InstallerSkinData(0);
  InstallerSkinData(1);
  SetJeuCouleurs(0, LStandard[4]);
  SetJeuCouleurs(1, LStandard[CIndexJeuNeutre]);
  // Subscribed last: if the constructor raises, the destructor does not run and could not withdraw
  // the subscription.
  if (FEvenements != nullptr)
    FEvenements->GetInvocateur<TJeuCouleursFenetreChangeEvent>()->Abonner(
        TPtrMethode<TJeuCouleursFenetreChangeEvent>::De<&TGestionSkin::SurJeuCouleursFenetre>(this), false);
}

TGestionSkin::~TGestionSkin() {
  SansLever("~TGestionSkin", [&] {
    // FEvenements is a plain pointer, so the invokers must outlive this object for the withdrawal
    // to work.
    if (FEvenements != nullptr)
      FEvenements->GetInvocateur<TJeuCouleursFenetreChangeEvent>()->Desabonner(
          TPtrMethode<TJeuCouleursFenetreChangeEvent>::De<&TGestionSkin::SurJeuCouleursFenetre>(this));
  });
}

void TGestionSkin::InstallerSkinData(int32_t ANumero) {
  auto LNouvelle = std::make_unique<TKVSkinData>();
  LNouvelle->CopierJeuCouleurs(JeuxCouleursStandard()[CIndexJeuNeutre]);
  // Grows the vector up to the number asked for; slots skipped on the way stay null, which
  // SkinData checks.
  if (static_cast<size_t>(ANumero) >= FSkinData.size()) FSkinData.resize(static_cast<size_t>(ANumero) + 1);
  FSkinData[static_cast<size_t>(ANumero)] = std::move(LNouvelle);
}

TKVSkinData* TGestionSkin::SkinData(int32_t ANumero) {
  if (ANumero < 0 || static_cast<size_t>(ANumero) >= FSkinData.size() || !FSkinData[static_cast<size_t>(ANumero)])
    ErreurPosition(ANumero);
  return FSkinData[static_cast<size_t>(ANumero)].get();
}

TKVSkinData* TGestionSkin::GetSkinData(int32_t ANumero) { return SkinData(ANumero); }

void TGestionSkin::AppliquerSkinData(TComponent* AComposant, int32_t ANumero) {
  TKVSkinData* LDonnees = SkinData(ANumero);
  InterfaceComme<ISkinnable>(AComposant)->SetKVSkinData(LDonnees);
}

TJeuxCouleurs TGestionSkin::GetJeuCouleursSkinData(int32_t ANumero) { return SkinData(ANumero)->JeuCouleurs; }

TJeuxCouleurs TGestionSkin::GetJeuCouleursParCle(int32_t ACle) {
  // Uses find rather than operator[], which would add a blank set for an unknown key.
  auto LTrouve = FJeuxParCle.find(ACle);
  if (LTrouve == FJeuxParCle.end()) throw EListError(SGenericItemNotFound);
  return LTrouve->second;
}

void TGestionSkin::SetJeuCouleurs(int32_t ACle, const TJeuxCouleurs& AJeu) {
  FJeuxParCle[ACle] = AJeu;
  SkinData(ACle)->CopierJeuCouleurs(AJeu);
}

String TGestionSkin::GetNomJeuCouleurs(int32_t APosition) {
  // A negative position raises, one past the end gives an empty name: with 14 sets, 13 is the last
  // and 14 returns an empty string.
  if (APosition < 0) ErreurPosition(APosition);
  return static_cast<size_t>(APosition) < FJeux.size() ? FJeux[static_cast<size_t>(APosition)].Nom : String();
}

String TGestionSkin::GetNomJeuCouleursContrastes(int32_t APosition) {
  if (APosition < 0) ErreurPosition(APosition);
  return static_cast<size_t>(APosition) < FJeuxContrastes.size() ? FJeuxContrastes[static_cast<size_t>(APosition)].Nom
                                                                 : String();
}

TJeuxCouleurs TGestionSkin::GetJeuCouleurs(int32_t APosition) {
  if (APosition < 0) ErreurPosition(APosition);
  return static_cast<size_t>(APosition) < FJeux.size() ? FJeux[static_cast<size_t>(APosition)]
                                                       : JeuxCouleursStandard()[CIndexJeuNeutre];
}

TJeuxCouleurs TGestionSkin::GetJeuCouleursContrastes(int32_t APosition) {
  if (APosition < 0) ErreurPosition(APosition);
  if (static_cast<size_t>(APosition) < FJeuxContrastes.size()) return FJeuxContrastes[static_cast<size_t>(APosition)];
  // Past the end, the set named like entry 2 of the contrast table is looked up in the sorted
  // catalogue, where its position depends on the sort.
  TJeuxCouleurs LBleu;
  Chercher(FJeuxContrastes, JeuxCouleursContrastes()[2].Nom, LBleu);
  return LBleu;
}

bool TGestionSkin::ChercherJeuCouleurs(StringView ANom, TJeuxCouleurs& AJeu) { return Chercher(FJeux, ANom, AJeu); }

bool TGestionSkin::ChercherJeuCouleursContrastes(StringView ANom, TJeuxCouleurs& AJeu) {
  return Chercher(FJeuxContrastes, ANom, AJeu);
}

void TGestionSkin::SurJeuCouleursFenetre(const TJeuxCouleurs& AJeuxCouleurs) {
  // Recolours skin data 1 alone; the set stored under key 1 stays as SetJeuCouleurs left it.
  if (FSkinData.size() > 1 && FSkinData[1]) FSkinData[1]->CopierJeuCouleurs(AJeuxCouleurs);
}
