// The GUI's message service: the handler that shows the messages of every
// library (base/MessageSimple.h) in the skinned message boxes (Messages.h,
// MessagesNCheckBox.h), and the help-message service (IMonsieurFiche) that
// reads the help messages from the program's resources.
//
// The console's application object calls InscrireServiceMessageSimple at
// start-up: from then on the messages of the lower layers reach real boxes
// instead of the headless stand-in. Main thread only.
//
// Translation of the buttons asked for: position 0 Yes, 1 No, 2 Cancel, 3 OK
// ("&Valider" when exactly Cancel and OK are asked for, else "&Fermer"),
// 4 Retry, 6 Yes to all, 7 No to all; the other positions show nothing.
#pragma once

#include <functional>

#include "base/MessageSimple.h"
#include "controls/BoutonsDialogue.h"
#include "controls/Fiche.h"

class TJSONObject;
class TKVCustomBoiteDeDialogue;

// The buttons of a message's request (positions 0 to 8 looked at).
TKVBDBoutons BoutonsDeMessage(TypeBoutonsMessageSimple ABoutons);
// The width an automatically sized box gives a message: 300 at least, each
// line and the bold title in Arial 9 points plus 30.
int32_t LargeurAutomatiqueMessage(StringView ATexte, StringView ATitre);

class TGestionMessageSimpleSkin : public TImplemente<TObjetInterfacable, IGestionMessageSimple> {
 public:
  TGestionMessageSimpleSkin(bool AAutoLiberation, int32_t AParametre);
  int32_t AfficherMessage(bool AAfficher, const String& ATexte, const String& ATitre, uint8_t AGenre,
                          TypeBoutonsMessageSimple ABoutons, TControl* AControle, bool ALargeurAuto, bool ALiberer,
                          uint8_t AEmpilement, bool AHtml) override;
  int32_t AfficherMessageAvecDelai(const String& ATexte, const String& ATitre, int32_t ADelai, uint8_t AGenre,
                                   TypeBoutonsMessageSimple ABoutons, bool ALiberer, uint8_t AEmpilement,
                                   bool AHtml) override;
  int32_t GetParametre() override { return FParametre; }

  // Tests look at the box before it shows (it is made, filled, then shown).
  static inline std::function<void(TKVCustomBoiteDeDialogue*)> SurBoiteCreee;

 private:
  int32_t FParametre;
};

// Makes the dialog of a help message from its JSON description (the
// translation editor's, to come): nil when it makes none, which is all it does
// until one is installed.
using TFabriqueDialogueAide = std::function<TKVCustomBoiteDeDialogue*(StringView ACle, TComponent* AOwner)>;
void DefinirFabriqueDialogueAide(TFabriqueDialogueAide AFabrique);

// The help-message service: the messages are JSON resources of type "RT_HTML"
// named by their key, with their title in the member "titre".
class TMonsieurFiche : public TImplemente<TObjetInterfacable, IMonsieurFiche> {
 public:
  using TImplemente::TImplemente;
  // 0 for an empty key, when no dialog is made, and on any error.
  int32_t Afficher(StringView ACle) override;
  String Titre(StringView ACle) override;
  int32_t AfficherFiche(StringView ACle) override { return Afficher(ACle); }
  String TitreFiche(StringView ACle) override { return Titre(ACle); }
};

// A set of help-message options from a JSON variable member of kind 18: its
// decimal text (0 when not a number of 0 to 4294967295); False, and 0, when absent.
bool LireOptionsMrFiche(const TJSONObject* AObjet, StringView ANom, uint32_t& AOptions);

// Registers the message service (the skinned handler, number 1, on a new stack
// under IPileGestionMessageSimple) and the help-message service (IMonsieurFiche).
void InscrireServiceMessageSimple();
// Removes both (the application's finalisation).
void RetirerServiceMessageSimple();
