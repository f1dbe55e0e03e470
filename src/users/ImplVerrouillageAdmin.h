// The console lock: the administration of the servers locks itself when the
// user has not touched the keyboard or the mouse for the chosen delay, and
// locking an administered entity forgets its login.
//
// IVerrouillageAdministrationAuthentification is the one lock service of the
// console (registered at start-up, found through the extension dictionary).
// TCustomVerrouillageAdmin implements it over an activity watch
// (ControleurActiviteUtilisateur.h): lock changes, their subscribers, the
// delay menu and the lock button of the main window. The lock flags
// themselves are the administered entities': the concrete lock answers
// EstVerrouille, AppliquerVerrouillage and TousVerrouilles from them.
//
// When the delay passes, TControleurActiviteUtilisateurVerrouillageIU queues a
// TTraitementVerrouillageDiffere on the idle queue: it first ends the input in
// progress and closes the windows over the main form, waits while a blocking
// wait for a server runs, then locks everything.
//
// The button and the menu are the screens' (a flat image button and a popup
// menu); this layer gives them what to show through IBoutonVerrouillage.
// Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "application/GestionTraitementDiffere.h"
#include "base/ObjetInterfacable.h"
#include "users/ControleurActiviteUtilisateur.h"

struct IPersistanceParametresApplicatif;

// A lock change: true when locked.
using TEvenementNotificationChangementVerrouillageIU = std::function<void(bool AVerrou)>;

// The subscribers of the lock changes.
class TAbonnesChangementVerrouillage {
 public:
  // An identifier to give back to Retirer.
  int32_t Ajouter(TEvenementNotificationChangementVerrouillageIU AEvenement);
  void Retirer(int32_t AIdentifiant);
  int32_t Nombre() const { return static_cast<int32_t>(FAbonnes.size()); }
  // Every subscriber in order; one that raises does not stop the others.
  void Notifier(bool AVerrou);

 private:
  std::vector<std::pair<int32_t, TEvenementNotificationChangementVerrouillageIU>> FAbonnes;
  int32_t FProchain = 1;
};

// One item of the delay menu.
struct TypeElementMenuDelai {
  String Libelle;
  int32_t Secondes = 0;  // the item's tag
  bool Coche = false;
};

// The delays offered, in ascending order, the current one checked.
std::vector<TypeElementMenuDelai> ElementsMenuDelais(int32_t ADelaiCourant);

// Glyphs of the lock button (glyph font) and how it is drawn.
inline constexpr uint32_t CGlypheBoutonVerrouillage = 61475;
inline constexpr uint32_t CGlypheAlterneBoutonVerrouillage = 61596;
inline constexpr uint32_t CCouleurAucune = 0x1FFFFFFF;  // no colour

struct TypeApparenceBoutonVerrouillage {
  uint32_t Glyphe = CGlypheBoutonVerrouillage;
  uint32_t GlypheAlterne = CGlypheAlterneBoutonVerrouillage;
  uint32_t CouleurGlyphe = CCouleurAucune;
  uint32_t CouleurGlypheAlterne = CCouleurAucune;
  bool GlypheCouleurFace = true;
  String BulleEnfonce;  // console unlocked
  String BulleRelache;  // console locked
  bool BulleAffichee = true;
  bool Visible = true;
  int32_t Groupe = 1;
  bool TousRelevesPermis = true;
  bool FaceDessinee = false;
  bool ArretTabulation = false;
};

// The lock button as the screens implement it over their flat image button.
struct IBoutonVerrouillage : IInterface {
  ORVIK_INTERFACE(IBoutonVerrouillage, IInterface, "{3F0B6C2E-8D14-4A7B-9E55-1C2D3A4B5E6F}")
  // Its appearance, and the handler of a mouse button pressed on it (true: the right one).
  virtual void Configurer(const TypeApparenceBoutonVerrouillage& AApparence,
                          std::function<void(bool ABoutonDroit)> ASurEnfonce) = 0;
  virtual void Enfoncer(bool AEnfonce) = 0;
  // Shows the delay menu at the button's bottom-left corner; AChoix gets the tag of the item clicked.
  virtual void AfficherMenuDelais(const std::vector<TypeElementMenuDelai>& AElements,
                                  std::function<void(int32_t ASecondes)> AChoix) = 0;
};

struct IVerrouillageAdministrationAuthentification : IInterface {
  ORVIK_INTERFACE(IVerrouillageAdministrationAuthentification, IInterface, "{93865882-AA0F-4021-8D62-758556098E53}")
  virtual bool EstVerrouille() = 0;
  virtual void SetVerrouille(bool AVerrou) = 0;
  virtual void VerrouillerTout() = 0;
  virtual void ChangerVerrouillage(bool AVerrou) = 0;
  virtual int32_t GetDelaiVerrouillage() = 0;
  virtual void SetDelaiVerrouillage(int32_t ADelai) = 0;
  virtual void ActiverSurveillance(bool AActiver) = 0;
  virtual TDateTime GetDateHeureVerrouillage() = 0;
  virtual void AttacherBouton(IBoutonVerrouillage* ABouton) = 0;
  virtual void MettreAJourBouton(IBoutonVerrouillage* ABouton) = 0;
  virtual TAbonnesChangementVerrouillage& GetAbonnes() = 0;
};

class TCustomVerrouillageAdmin : public TImplemente<TObjetInterfacable, IVerrouillageAdministrationAuthentification> {
 public:
  // Without AControleur, a watch bound to this lock with APersistance and the default or persisted delay.
  TCustomVerrouillageAdmin(IPersistanceParametresApplicatif* APersistance, IControleurActiviteUtilisateur* AControleur);

  void AfterConstruction() override;

  bool EstVerrouille() override = 0;
  void SetVerrouille(bool AVerrou) override;
  void VerrouillerTout() override;
  void ChangerVerrouillage(bool AVerrou) override;
  int32_t GetDelaiVerrouillage() override { return FControleurActivite->GetDelai(); }
  void SetDelaiVerrouillage(int32_t ADelai) override;
  void ActiverSurveillance(bool AActiver) override;
  TDateTime GetDateHeureVerrouillage() override { return FControleurActivite->GetDateHeureVerrouillage(); }
  void AttacherBouton(IBoutonVerrouillage* ABouton) override;
  void MettreAJourBouton(IBoutonVerrouillage* ABouton) override;
  TAbonnesChangementVerrouillage& GetAbonnes() override { return FAbonnes; }

  IControleurActiviteUtilisateur* GetControleurActivite() const { return FControleurActivite.Get(); }
  // The delay menu as last built (built on first use and after each choice).
  const std::vector<TypeElementMenuDelai>& GetMenuDelais();
  // A delay chosen in the menu.
  void SurClicMenuDelai(int32_t ASecondes);
  // A mouse button pressed on the lock button.
  void SurBoutonEnfonce(IBoutonVerrouillage* ABouton, bool ABoutonDroit);
  // The control the deferred lock closes windows over (the main form; nil: none known).
  void SetFichePrincipale(void* AFiche) { FFichePrincipale = AFiche; }
  void* GetFichePrincipale() const { return FFichePrincipale; }

 protected:
  virtual void AppliquerVerrouillage(bool AVerrou, bool ATous) = 0;
  virtual bool TousVerrouilles() = 0;
  void Notifier(bool AVerrou) { FAbonnes.Notifier(AVerrou); }

 private:
  void RemplirMenuDelais();

  TRef<IControleurActiviteUtilisateur> FControleurActivite;
  std::vector<TypeElementMenuDelai> FMenuDelais;
  bool FMenuCree = false;
  TAbonnesChangementVerrouillage FAbonnes;
  void* FFichePrincipale = nullptr;
};

// The watch that queues the deferred lock when the delay passes.
class TControleurActiviteUtilisateurVerrouillageIU : public TControleurActiviteUtilisateur {
 public:
  TControleurActiviteUtilisateurVerrouillageIU(TCustomVerrouillageAdmin* AVerrouillage,
                                               IPersistanceParametresApplicatif* APersistance, int32_t ADelai)
      : TControleurActiviteUtilisateur(APersistance, ADelai), FVerrouillage(AVerrouillage) {}

 protected:
  void SurDelaiEcoule() override;

 private:
  TCustomVerrouillageAdmin* FVerrouillage;  // not counted: the lock owns this watch
};

// The lock, once no input is open, no window is over the main form and no blocking wait runs.
class TTraitementVerrouillageDiffere : public TTraitementDiffereApresSortieSaisieEtFermetureFiches {
 public:
  TTraitementVerrouillageDiffere(void* AFichePrincipale, IVerrouillageAdministrationAuthentification* AVerrouillage)
      : TTraitementDiffereApresSortieSaisieEtFermetureFiches(AFichePrincipale), FVerrouillage(AVerrouillage) {}
  uint8_t GetEtat(bool ATerminee) override;
  void Executer() override { FVerrouillage->VerrouillerTout(); }

 private:
  TRef<IVerrouillageAdministrationAuthentification> FVerrouillage;
};
