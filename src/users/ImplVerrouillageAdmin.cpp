/*
 * Applies lock changes through AppliquerVerrouillage, which the concrete lock supplies, then stops
 * or starts the activity watch to match and tells the subscribers. The watch feeds back into the
 * same path: once its delay has passed, a deferred treatment calls VerrouillerTout. The button
 * side holds no state of its own; it shows EstVerrouille inverted and sends a chosen delay back to
 * the watch.
 */
#include "ImplVerrouillageAdmin.h"

#include <utility>

#include "base/Attente.h"
#include "base/ChaineRessource.h"
#include "base/DictionnaireExtensions.h"
#include "base/Exceptions.h"
#include "base/SortieDePortee.h"

namespace {
inline constexpr TChaineRessource SBulleVerrouiller{u"Verrouiller l'accès à l'application."};
inline constexpr TChaineRessource SBulleDeverrouiller{u"Déverrouiller l'accès à l'application."};
inline constexpr TChaineRessource SBulleParametrerDelai{
    u"Clic droit pour paramétrer le délais de verrouillage automatique."};

struct TypeDelaiMenu {
  int32_t Secondes;
  const char16_t* Libelle;
};
// The menu keeps this order, and the seconds serve both as the item's tag and as the value
// compared with the current delay.
constexpr TypeDelaiMenu CDelaisMenu[] = {{180, u"3 min"},   {300, u"5 min"},   {600, u"10 min"},
                                         {1200, u"20 min"}, {1800, u"30 min"}, {3600, u"60 min"}};
}  // namespace

// --- Subscribers

int32_t TAbonnesChangementVerrouillage::Ajouter(TEvenementNotificationChangementVerrouillageIU AEvenement) {
  // The counter only goes up, so a removed identifier is not reused: after 1 and 2 are given and 1
  // is removed, the next is 3.
  const int32_t LId = FProchain++;
  FAbonnes.emplace_back(LId, std::move(AEvenement));
  return LId;
}

void TAbonnesChangementVerrouillage::Retirer(int32_t AIdentifiant) {
  std::erase_if(FAbonnes, [&](const auto& a) { return a.first == AIdentifiant; });
}

void TAbonnesChangementVerrouillage::Notifier(bool AVerrou) {
  // A copy: a subscriber may leave or join from inside its call.
  const auto LAbonnes = FAbonnes;
  // A subscriber removed during the round is therefore still called in it, and one added waits for
  // the next change.
  for (const auto& a : LAbonnes) {
    try {
      a.second(AVerrou);
    } catch (const Exception& e) {
      // A grave error ends the round: the subscribers after this one are not told.
      if (EstGraveNePasIgnorer(e)) throw;
    }
  }
}

// The check needs an exact match: 600 checks "10 min", while 420 leaves every item unchecked.
std::vector<TypeElementMenuDelai> ElementsMenuDelais(int32_t ADelaiCourant) {
  std::vector<TypeElementMenuDelai> r;
  for (const auto& d : CDelaisMenu) r.push_back({String(d.Libelle), d.Secondes, d.Secondes == ADelaiCourant});
  return r;
}

// --- The lock

TCustomVerrouillageAdmin::TCustomVerrouillageAdmin(IPersistanceParametresApplicatif* APersistance,
                                                   IControleurActiviteUtilisateur* AControleur)
    : TImplemente(true) {
  // The default watch gets this while the lock is still being built, which works because its
  // constructor only stores the pointer.
  if (AControleur)
    FControleurActivite = TRef(AControleur);
  else
    FControleurActivite = NouveauRef<TControleurActiviteUtilisateurVerrouillageIU>(this, APersistance, 0);
}

void TCustomVerrouillageAdmin::AfterConstruction() {
  TImplemente::AfterConstruction();
  // Virtual: once the concrete lock is complete.
  AppliquerVerrouillage(false, true);
}

void TCustomVerrouillageAdmin::SetVerrouille(bool AVerrou) {
  // Asking for the current state neither touches the watch nor notifies; ChangerVerrouillage
  // itself has no such test.
  if (EstVerrouille() == AVerrou) return;
  ChangerVerrouillage(AVerrou);
}

void TCustomVerrouillageAdmin::VerrouillerTout() {
  AppliquerVerrouillage(true, true);
  FControleurActivite->Arreter();
  Notifier(true);
}

void TCustomVerrouillageAdmin::ChangerVerrouillage(bool AVerrou) {
  {
    // The inner block bounds this guard: a failure in it notifies through the guard, a success
    // through the call after the block, so subscribers hear of the change once either way.
    const auto LNotifier = SurEchec([&] { Notifier(AVerrou); });
    AppliquerVerrouillage(AVerrou, false);
    // Read after the change is applied. With two entities and one just locked, the other is still
    // open, so the watch must keep running.
    if (TousVerrouilles())
      FControleurActivite->Arreter();
    else
      FControleurActivite->Demarrer(nullptr);
  }
  Notifier(AVerrou);
}

void TCustomVerrouillageAdmin::SetDelaiVerrouillage(int32_t ADelai) {
  // The delay is set before the start so that the watch starts with the new value.
  FControleurActivite->SetDelai(ADelai);
  FControleurActivite->Demarrer(nullptr);
}

void TCustomVerrouillageAdmin::ActiverSurveillance(bool AActiver) {
  if (AActiver)
    FControleurActivite->Demarrer(nullptr);
  else
    FControleurActivite->Arreter();
}

void TCustomVerrouillageAdmin::RemplirMenuDelais() {
  FMenuDelais = ElementsMenuDelais(FControleurActivite->GetDelai());
  FMenuCree = true;
}

const std::vector<TypeElementMenuDelai>& TCustomVerrouillageAdmin::GetMenuDelais() {
  if (!FMenuCree) RemplirMenuDelais();
  return FMenuDelais;
}

void TCustomVerrouillageAdmin::SurClicMenuDelai(int32_t ASecondes) {
  // Choosing the delay already in force does not restart the watch.
  if (ASecondes == FControleurActivite->GetDelai()) return;
  SetDelaiVerrouillage(ASecondes);
  // Rebuilt after the delay is set, since the check mark comes from GetDelai: going from 600 to
  // 300 moves it to "5 min".
  RemplirMenuDelais();
}

void TCustomVerrouillageAdmin::AttacherBouton(IBoutonVerrouillage* ABouton) {
  if (!ABouton) return;
  TypeApparenceBoutonVerrouillage a;
  const String LLigne2 = u"\r\n"_s + String(ChargerRessource(SBulleParametrerDelai));
  // Pressed means unlocked, so the pressed hint offers to lock and the released one to unlock.
  a.BulleEnfonce = String(ChargerRessource(SBulleVerrouiller)) + LLigne2;
  a.BulleRelache = String(ChargerRessource(SBulleDeverrouiller)) + LLigne2;
  // The button does not count the lock: it goes with the main window, the lock with the program.
  ABouton->Configurer(a, [this, ABouton](bool ABoutonDroit) { SurBoutonEnfonce(ABouton, ABoutonDroit); });
  MettreAJourBouton(ABouton);
}

void TCustomVerrouillageAdmin::MettreAJourBouton(IBoutonVerrouillage* ABouton) {
  if (ABouton) ABouton->Enfoncer(!EstVerrouille());
}

void TCustomVerrouillageAdmin::SurBoutonEnfonce(IBoutonVerrouillage* ABouton, bool ABoutonDroit) {
  // The delay menu opens only on a right press while unlocked; a left press does nothing here.
  if (!ABoutonDroit || EstVerrouille() || !ABouton) return;
  ABouton->AfficherMenuDelais(GetMenuDelais(), [this](int32_t s) { SurClicMenuDelai(s); });
}

// --- The watch that locks

void TControleurActiviteUtilisateurVerrouillageIU::SurDelaiEcoule() {
  TRef<IGestionTraitementDiffere> LGestion;
  if (!TryGetExtension(LGestion)) return;
  // The main form is read when the delay passes, so one set after construction is used. The
  // treatment counts its reference to the lock, which keeps the lock alive while it is queued.
  TRef<ITraitementDiffere> LTraitement(
      NouveauRef<TTraitementVerrouillageDiffere>(FVerrouillage->GetFichePrincipale(), FVerrouillage));
  LGestion->Ajouter(LTraitement, false);
}

// --- The deferred lock

uint8_t TTraitementVerrouillageDiffere::GetEtat(bool ATerminee) {
  const uint8_t LEtat = TTraitementDiffereApresSortieSaisieEtFermetureFiches::GetEtat(ATerminee);
  // The inherited conditions come first; the server wait is looked at only once they are met, and
  // with no IAttente registered it holds nothing back.
  if (LEtat != CTraitementPret) return LEtat;
  TRef<IAttente> LAttente;
  if (TryGetExtension(LAttente) && LAttente->EnAttente()) return CTraitementPasPret;
  return CTraitementPret;
}
