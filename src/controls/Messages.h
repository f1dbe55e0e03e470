// The message boxes: borderless dialog boxes (BoiteDeDialogue.h) under a
// coloured title bar (PanelTitre.h) that shows a white glyph and the title,
// framed in the same colour, the button bar below. Three kinds:
// - information: green, one "&Fermer" button, queued;
// - confirmation: red, the buttons asked for, shown at once;
// - help box: orange, one "&Fermer" button, shown at once.
//
// Information boxes do not interrupt one another: they go through the queue of
// pending messages (TPileMessagesEnAttente), a first-in first-out queue shown
// one box after the other, modally, whenever no message box is on screen, from
// the idle service of the main loop. A box shown with ALiberer False returns at
// once and frees itself once closed; with ALiberer True the call waits in the
// event loop (it sleeps while nothing happens) until no other message box is
// visible, then shows the queue, its own box included, and answers its button.
// SetEmpilable (IGestionEmpilable) sends any message box through the queue or
// not.
//
// Main thread only: the queue runs from the idle processing and from the
// nested loops of the modal boxes. Boxes in the queue and in the list of boxes
// shown are followed by QPointer: a box freed by someone else leaves them.
#pragma once

#include <QPointer>
#include <deque>
#include <vector>

#include "base/InfoChar.h"
#include "base/ServicesApplication.h"
#include "controls/BoiteDeDialogue.h"

class TKVPanelTitre;

struct IGestionEmpilable : IInterface {
  ORVIK_INTERFACE(IGestionEmpilable, IInterface, "{026E9895-F86C-4C04-83E3-C974CDAEFD62}")
  // Whether the box goes through the queue of pending messages.
  virtual void SetEmpilable(bool AValeur) = 0;
};

inline constexpr TChaineRessource KVMessages_RS_KVMessageInformation{u"Information"};
inline constexpr TChaineRessource KVMessages_RS_KVMessageConfiramtion{u"Confirmation"};

// The title of the application the message boxes put after their kind's word:
// the registered application information's, else the executable's name.
String TitreApplicationMessages();

class TKVCustomMessage : public TKVCustomBoiteDeDialogue, public IGestionEmpilable {
 public:
  TKVCustomMessage(TComponent* AOwner, TKVBDBoutons ABoutons, StringView ATitre, TControl* AControle);
  ~TKVCustomMessage() override;
  void AfterConstruction() override;

  // Queued boxes: with ALiberer False, returns 0 at once (the box frees itself
  // once shown and closed); with True, waits its turn. Other boxes show at once.
  TModalResult Afficher(bool ALiberer) override;
  void SetTitre(StringView ATitre) override;
  void SetCouleurTitre(TColor ACouleur);
  TColor CouleurTitre() const;
  void SetCaractereTitre(const TypeInfoChar& AInfo);
  TKVPanelTitre* PanelTitre() const { return FTitre; }
  bool Empilable() const { return FEmpilable; }
  // Freed once closed (a queued box shown without waiting).
  bool LibereeALaFermeture() const { return FLibereeALaFermeture; }

  // IGestionEmpilable.
  void SetEmpilable(bool AValeur) override { FEmpilable = AValeur; }
  HRESULT QueryInterface(const TGUID& AIID, void** AObjet) override;
  int32_t _AddRef() override { return -1; }
  int32_t _Release() override { return -1; }
  bool ChercherInterface(const TGUID& AIID, void** AObjet) override;

 protected:
  // The kind's look (title colour, glyph, queue); here only: not queued.
  virtual void Initialiser() { FEmpilable = false; }
  virtual void AuAffichage();
  // "&Fermer" alone takes the focus, else "&Oui" when shown.
  virtual void DonnerFocusBoutonDefaut();
  void CreerEntete() override;
  int32_t HauteurEntete() override;
  void Paint() override;
  void DoClose(TCloseAction& AAction) override;
  // The taskbar call of the kind (ITaskbarNotifications of the main form, when it has it).
  void NotifierBarreDesTaches(bool AInformation);

 private:
  void Glisser(TMouseButton AButton);

  bool FEmpilable = false;
  bool FLibereeALaFermeture = false;
  TKVPanelTitre* FTitre = nullptr;
};

class TKVInformation : public TKVCustomMessage {
 public:
  TKVInformation(TComponent* AOwner, TControl* AControle);

 protected:
  // For the check-box dialogs, which keep the buttons asked for.
  TKVInformation(TComponent* AOwner, TKVBDBoutons ABoutons, TControl* AControle);
  void Initialiser() override;
};

class TKVConfirmation : public TKVCustomMessage {
 public:
  TKVConfirmation(TComponent* AOwner, TKVBDBoutons ABoutons, TControl* AControle);

 protected:
  void Initialiser() override;
};

class TKVMrFiche : public TKVCustomMessage {
 public:
  TKVMrFiche(TComponent* AOwner, StringView ATitre, TControl* AControle);

 protected:
  void Initialiser() override;
};

// The queue of pending messages: an idle service of the main loop, first in its priority.
class TPileMessagesEnAttente : public TServiceOrvikNonReentrant {
 public:
  TPileMessagesEnAttente();
  ~TPileMessagesEnAttente() override;

  bool NonVide();
  // The last box of the list of boxes shown that is visible.
  bool MessageVisible(TKVCustomForm*& AFiche);
  void MettreEnAttente(TKVCustomForm* AFiche);
  // The oldest box of the queue, nil when none.
  TKVCustomForm* RetirerSuivant();
  // Shows the box modally while listing it among the boxes shown; its result.
  TModalResult AfficherModal(TKVCustomForm* AFiche);
  void AfficherTous();
  // When no message box is visible, shows the queue; always True.
  bool Executer() override;
  size_t NombreEnAttente() const { return FEnAttente.size(); }

 private:
  std::deque<QPointer<TKVCustomForm>> FEnAttente;
  std::vector<QPointer<TKVCustomForm>> FAffichees;
};

class TSingletonPileMessagesEnAttente : public TClasseFinalisable {
 public:
  static TPileMessagesEnAttente& GetPile();
  static void Finaliser();

 private:
  static inline TRef<TPileMessagesEnAttente> FPile;
};
