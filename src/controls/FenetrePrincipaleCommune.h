// The base of the console's main windows. It is at once:
// - an application service run from the main loop (register it with
//   EnregistrerService): every 500 ms at most, its Executer calls Traiter, the
//   periodic treatment each main window implements;
// - the judge of keyboard shortcuts inside it: a shortcut fires only when no
//   in-place input runs, the window shows and the focused control is not an
//   input (edit, combo box, list, tree, calendar, text editor, HTML viewer),
//   unless RaccourciPrioritaire took it first; RaccourciSupplementaire handles
//   extra keys; otherwise the window's actions and menus (Qt's shortcuts) do;
// - the receiver of the termination request: another copy of the program, run
//   by the same account, may ask it to end the application through the
//   inter-process message "<executable>#OIP_ArretDemande" (a socket of the
//   user's runtime folder, accepted only from the same uid and written to the
//   system log, application/MessagesInterProcessus.h); the end of the desktop
//   session ends it too.
//
// GUI thread only. The window is not counted: the service table holds it by
// pointer while it is registered, and its destruction removes it.
#pragma once

#include <cstdint>

#include "base/ServicesApplication.h"
#include "controls/Fiche.h"

class QKeyEvent;
class QObject;

class TKVFenetrePrincipaleCommune : public TKVCustomForm, public IServiceOrvik {
 public:
  explicit TKVFenetrePrincipaleCommune(TComponent* AOwner);
  ~TKVFenetrePrincipaleCommune() override;
  void AfterConstruction() override;

  // IServiceOrvik (not counted).
  bool GetActif() override { return FActif; }
  void SetActif(bool AActif) override { FActif = AActif; }
  // Runs Traiter when its time has come (every 500 ms); always True.
  bool Executer() override;
  // True, once: the service is not re-entered.
  bool Entrer() override;
  void Sortir() override { --FCompteurEntree; }
  HRESULT QueryInterface(const TGUID& AIID, void** AObjet) override;
  int32_t _AddRef() override { return -1; }
  int32_t _Release() override { return -1; }
  bool ChercherInterface(const TGUID& AIID, void** AObjet) override;

  // Registers the window among the main loop's services (active), and takes it out.
  void EnregistrerService();
  void RetirerService();

  // What the window decides of a key that could be a shortcut.
  enum class TypeDecisionRaccourci : uint8_t { drTraite, drRefuse, drQt };
  TypeDecisionRaccourci DeciderRaccourci(QKeyEvent* AEvenement);
  // Whether a control takes keys for its input (its focused part or the control itself).
  virtual bool EstControleDeSaisie(QWidget* AControle);

  // For the window's own panels: a left press on a borderless window moves it.
  void DeplacerFenetre(TComponent* ASender, TMouseButton AButton, TShiftState AShift, int32_t X, int32_t Y);

  // The identifier of the termination request's message.
  uint32_t MessageFermeture() const { return FMessageFermeture; }
  int64_t ProchainTraitement() const { return FProchainTraitement; }

  // The delay between two treatments, in milliseconds.
  static constexpr int64_t CDelaiTraitement = 500;

 protected:
  // The periodic treatment.
  virtual void Traiter() = 0;
  // A shortcut handled before every other test (true: handled).
  virtual bool RaccourciPrioritaire(QKeyEvent* AEvenement);
  // An extra shortcut handler (true: handled).
  virtual bool RaccourciSupplementaire(QKeyEvent* AEvenement);
  // Ends the application (the termination request, the end of the session).
  virtual void TerminerApplication();

 private:
  class TFiltreRaccourcis;
  bool FActif = false;
  int32_t FCompteurEntree = 0;
  int64_t FProchainTraitement = 0;
  uint32_t FMessageFermeture = 0;
  bool FServiceEnregistre = false;
  TFiltreRaccourcis* FFiltre = nullptr;
};
