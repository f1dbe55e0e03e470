/*
 * Decides whether the internal menu shows and fills it. Configurer asks EstVisible, then leaves
 * the building to Remplir, which inserts at index 0 and so works from the bottom of the menu
 * upwards. Each action is wrapped in a TMenuItemOrvik that deletes it, so actions handed in must
 * come from new and must not be freed by the caller.
 */
#include "MenuOrvik.h"

#include <array>

#include "application/OptionsDeveloppeur.h"
#include "base/InformationApplication.h"
#include "platform/MagasinReglages.h"

namespace {

constexpr std::array<StringView, 3> CLibellesEnvironnement{u"Environnement Production", u"Environnement PréProduction",
                                                           u"Environnement Développement"};

// A null action gives a separator, so a null entry in the caller's list does too.
TMenuItem* NouvelElement(TMenuItem* AMenu, int32_t AIndex, TCustomAction* AAction) {
  TMenuItem* LElement = nullptr;
  if (AAction != nullptr) {
    LElement = new TMenuItemOrvik(AMenu->GetOwner(), AAction);  // the menu tree frees it
  } else {
    LElement = new TMenuItem(AMenu->GetOwner());  // the menu tree frees it
    LElement->SetCaption(u"-");
  }
  AMenu->Insert(AIndex, LElement);
  return LElement;
}

}  // namespace

TMenuItemOrvik::TMenuItemOrvik(TComponent* AOwner, TCustomAction* AAction) : TMenuItem(AOwner) { SetAction(AAction); }

// Detaches before deleting, so the item never points at a freed action while the base destructor
// runs.
TMenuItemOrvik::~TMenuItemOrvik() {
  TCustomAction* LAction = GetAction();
  SetAction(nullptr);
  delete LAction;
}

TActionMenuOrvik::TActionMenuOrvik(TComponent* AOwner, StringView ACaption) : TAction(AOwner) { SetCaption(ACaption); }

// A number above 2 makes at() throw std::out_of_range instead of reading past the captions.
TActionMenuOrvikEnvironnement::TActionMenuOrvikEnvironnement(TComponent* AOwner, uint8_t AEnvironnement,
                                                             IInformationApplication* AInformation)
    : TActionMenuOrvik(AOwner, CLibellesEnvironnement.at(AEnvironnement)),
      FEnvironnement(AEnvironnement),
      FInformation(AInformation) {}

bool TActionMenuOrvikEnvironnement::Update() {
  if (FInformation) SetChecked(FInformation->GetEnvironnement() == FEnvironnement);
  return TActionMenuOrvik::Update();
}

// Update follows at once so that this action's check mark matches the environment the application
// now reports.
bool TActionMenuOrvikEnvironnement::Execute() {
  if (FInformation) FInformation->SetEnvironnement(FEnvironnement);
  Update();
  return true;
}

bool TMenuOrvik::EstVisible() {
  if (!OptionsCommunProduits().VerifRegistreMenuOrvik) return true;
  return EstVisibleSelon(TMagasinReglages(TypePorteeReglages::prMachine));
}

// Tests the option again because it can be called without EstVisible.
bool TMenuOrvik::EstVisibleSelon(const TMagasinReglages& AMagasin) {
  if (!OptionsCommunProduits().VerifRegistreMenuOrvik) return true;
  String LCle(CCleUsageInterne);
  while (!LCle.empty() && LCle.back() == u'\\') LCle.pop_back();
  std::string LValeur;
  if (AMagasin.Lire(ChaineVersUtf8(LCle), ChaineVersUtf8(CValeurMenuOrvik), LValeur) != TypeResultatReglage::rrOk)
    return false;
  return LValeur == "1";
}

void TMenuOrvik::Remplir(TMenuItem* AMenu, IInformationApplication* AInformation,
                         std::span<TCustomAction* const> AActions) {
  if (AMenu->Count() > 0) NouvelElement(AMenu, 0, nullptr);
  // Walks backwards to keep the caller's order. With item X present and actions A, B, the menu
  // becomes A, B, separator, X; the next step puts another separator on top.
  for (auto it = AActions.rbegin(); it != AActions.rend(); ++it) NouvelElement(AMenu, 0, *it);
  if (!AActions.empty()) NouvelElement(AMenu, 0, nullptr);
  // Also inserted at the top, so number 2 ends up first: Développement, PréProduction, Production.
  if (AInformation != nullptr && AInformation->GetAvecEnvironnement())
    for (size_t e = 0; e < CLibellesEnvironnement.size(); ++e)
      NouvelElement(AMenu, 0,
                    new TActionMenuOrvikEnvironnement(  // its item owns and frees it
                        nullptr, static_cast<uint8_t>(e), AInformation));
}

bool TMenuOrvik::Configurer(TMenuItem* AMenu, IInformationApplication* AInformation,
                            std::span<TCustomAction* const> AActions) {
  if (!EstVisible()) return false;
  Remplir(AMenu, AInformation, AActions);
  return true;
}
