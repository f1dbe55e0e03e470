// The message service every library calls: one general message with a kind
// and a set of buttons, answered by the modal result of the button the user
// pressed, and its common forms (a Yes/No question, an information, an error).
//
// Model. Handlers (IGestionMessageSimple) sit on a stack
// (IPileGestionMessageSimple) registered in the extension dictionary; the GUI
// registers its stack at start-up with its message-box handler on top
// (controls/GestionMessageSimpleSkin.h), and a part of the program may push a
// handler of its own for a while. Without a registered stack, a function
// installed with DefinirServiceMessageSimple answers (tests record messages
// that way); without either, nothing is shown.
//
// Threads. The service is the main thread's: from any other thread, nothing is
// shown. A message that is not shown (another thread, no service, AAfficher
// False) answers as the user would have by dismissing it: an information its
// usual answer (6 for kind 0, 1 for kinds 3 and 4), a question its Cancel, "No
// to all" or No (by the buttons asked for), never Yes; and the question is
// traced. A worker thread that needs the user's answer hands the message over
// to the main thread and waits for it (AfficherMessageSimpleDepuisThread).
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "Chaine.h"
#include "Interfaces.h"
#include "ObjetInterfacable.h"

class TControl;  // a control of the GUI shown in the box instead of the text

// Kinds (TypeGenreMessageSimple).
inline constexpr uint8_t gmsInformation = 0;
inline constexpr uint8_t gmsConfirmation = 1;
inline constexpr uint8_t gmsDialogue = 2;
inline constexpr uint8_t gmsErreur = 3;
inline constexpr uint8_t gmsMrFiche = 4;
inline constexpr int32_t CGenreMessageGeneral = 5;  // any kind above 4 is shown as a dialogue
inline constexpr int32_t CGenreMessageInformation = gmsInformation;
inline constexpr int32_t CGenreMessageConfirmation = gmsConfirmation;
inline constexpr int32_t CGenreMessageErreur = gmsErreur;

// Buttons are positions (TypeBoutonsMessageSimple): 0 Yes, 1 No, 2 Cancel,
// 3 OK (shown as "&Valider" with Cancel alone, else "&Fermer"), 4 Retry,
// 6 Yes to all, 7 No to all.
using TypeBoutonsMessageSimple = uint16_t;
inline constexpr uint32_t CBoutonsOkAnnuler = (1u << 2) | (1u << 3);
inline constexpr uint32_t CBoutonsMessageOuiNon = 3;  // Yes and No
inline constexpr uint32_t CBoutonMessageFermer = 8;   // one close button
inline constexpr int32_t CResultatOk = 1;
inline constexpr int32_t CResultatMessageOui = 6;
inline constexpr int32_t CResultatMessageNon = 7;
inline constexpr int32_t CResultatSansService = 6;  // an information not shown

// Stacking modes: as the kind makes it, shown at once, through the queue of pending messages.
inline constexpr uint8_t CEmpilementSelonGenre = 0, CEmpilementImmediat = 1, CEmpilementEnAttente = 2;

struct IGestionMessageSimple : IInterface {
  ORVIK_INTERFACE(IGestionMessageSimple, IInterface, "{EA0808FA-1677-44C4-83C8-C5A7B6E6B68E}")
  // Shows a message; the modal result of the button pressed. AControle (or nil)
  // is shown instead of the text; ALargeurAuto sizes the box to the text;
  // ALiberer waits for the box to close (False: a queued box returns 0 at once);
  // AHtml: the text is HTML made by our code.
  virtual int32_t AfficherMessage(bool AAfficher, const String& ATexte, const String& ATitre, uint8_t AGenre,
                                  TypeBoutonsMessageSimple ABoutons, TControl* AControle, bool ALargeurAuto,
                                  bool ALiberer, uint8_t AEmpilement, bool AHtml) = 0;
  // The same without control, closing itself after ADelai ms (0 then).
  virtual int32_t AfficherMessageAvecDelai(const String& ATexte, const String& ATitre, int32_t ADelai, uint8_t AGenre,
                                           TypeBoutonsMessageSimple ABoutons, bool ALiberer, uint8_t AEmpilement,
                                           bool AHtml) = 0;
  virtual int32_t GetParametre() = 0;
};

struct IPileGestionMessageSimple : IGestionMessageSimple {
  ORVIK_INTERFACE(IPileGestionMessageSimple, IGestionMessageSimple, "{14D6721D-98EB-431A-AE2A-FBA1A83AA75E}")
  virtual void Empiler(IGestionMessageSimple* AGestion) = 0;
  // Raises EListError on an empty stack.
  virtual void Depiler() = 0;
};

// The stack of handlers: the top one answers.
class TPileGestionMessageSimple : public TImplemente<TObjetInterfacable, IPileGestionMessageSimple> {
 public:
  explicit TPileGestionMessageSimple(bool AAutoLiberation, IGestionMessageSimple* APremier = nullptr);
  int32_t AfficherMessage(bool AAfficher, const String& ATexte, const String& ATitre, uint8_t AGenre,
                          TypeBoutonsMessageSimple ABoutons, TControl* AControle, bool ALargeurAuto, bool ALiberer,
                          uint8_t AEmpilement, bool AHtml) override;
  int32_t AfficherMessageAvecDelai(const String& ATexte, const String& ATitre, int32_t ADelai, uint8_t AGenre,
                                   TypeBoutonsMessageSimple ABoutons, bool ALiberer, uint8_t AEmpilement,
                                   bool AHtml) override;
  int32_t GetParametre() override { return 0; }
  void Empiler(IGestionMessageSimple* AGestion) override;
  void Depiler() override;
  size_t Taille() const { return FPile.size(); }

 private:
  IGestionMessageSimple& Sommet();
  std::vector<TRef<IGestionMessageSimple>> FPile;
};

// The answer of a message that is not shown (see the model above).
int32_t ReponseSansAffichage(uint8_t AGenre, TypeBoutonsMessageSimple ABoutons);

// The registered stack, nil off the main thread or when none is registered.
TRef<IGestionMessageSimple> GestionMessageSimpleCourante();

// The full call; ReponseSansAffichage when nothing can be shown.
int32_t AfficherMessageSimple(bool AAfficher, const String& ATexte, const String& ATitre, uint8_t AGenre,
                              TypeBoutonsMessageSimple ABoutons, TControl* AControle, bool ALargeurAuto, bool ALiberer,
                              uint8_t AEmpilement, bool AHtml);
int32_t AfficherMessageSimpleAvecDelai(const String& ATexte, const String& ATitre, int32_t ADelai, uint8_t AGenre,
                                       TypeBoutonsMessageSimple ABoutons, bool ALiberer, uint8_t AEmpilement,
                                       bool AHtml);
// Shown, no control, fixed width, waited for, stacked by its kind.
int32_t AfficherMessageSimple(const String& AMessage, const String& ATitre, int32_t AGenre, uint32_t ABoutons);

// A Yes/No question: CResultatMessageOui for Yes.
int32_t DemanderConfirmation(const String& ATexte, const String& ATitre = String(), bool AHtml = false);
// An information box with one close button.
void AfficherInformation(const String& ATexte, const String& ATitre = String(), bool AHtml = false);
// An error box with one close button, without or with a title.
void AfficherErreur(const String& ATexte, bool AHtml = false);
void AfficherErreurAvecTitre(const String& ATexte, const String& ATitre, bool AHtml = false);

// From a worker thread: hands the message over to the main loop, waits for the
// user's answer and returns it. On the main thread it is AfficherMessageSimple.
// When the main loop is gone, ends or drops the message before showing it, the
// answer is ReponseSansAffichage. Never call it from a thread the main thread
// waits for without running its loop (the message would never show).
int32_t AfficherMessageSimpleDepuisThread(const String& ATexte, const String& ATitre, uint8_t AGenre,
                                          TypeBoutonsMessageSimple ABoutons, bool AHtml = false);

// Headless stand-in: a function that answers when no stack is registered (tests
// record messages with it). An empty function removes it. Main thread.
using TServiceMessageSimple =
    std::function<int32_t(const String& AMessage, const String& ATitre, int32_t AGenre, uint32_t ABoutons)>;
void DefinirServiceMessageSimple(TServiceMessageSimple AService);

// Where the traces of unanswered questions go (the system log by default; tests read them).
void DefinirTraceMessageNonAffiche(std::function<void(const String&)> ATrace);
