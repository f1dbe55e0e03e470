// Drives the real identification and first super-administrator dialogs from a
// script, for the tests that run the login flow (whose headers cannot meet the
// controls' ones in one file): each dialog shown takes the next entry, typed
// as key events once its modal loop runs; an empty script cancels.
#pragma once

#include <deque>
#include <functional>
#include <vector>

#include "CrochetTemporaire.h"
#include "base/Chaine.h"
#include "base/TypesGraphiques.h"

struct TSaisieDialogue {
  String Login;  // typed over what the dialog shows; empty: left as shown
  String MotDePasse;
  std::function<void()> PendantDialogue;
};

// What a dialog showed when it opened.
struct TDialogueVu {
  String Titre;
  String Login;
  bool FocusMotDePasse = false;
  TRect Cadre;  // the window's bounds on the screen, as it showed
};

struct TSaisieCreation {
  String Nom, Prenom, Login, MotDePasse;
};

// The identification dialogs take their entries from AScript and note what they showed in AVus, for the
// returned object's life.
[[nodiscard]] TCrochetTemporaire PiloterDialoguesIdentification(std::deque<TSaisieDialogue>* AScript,
                                                                std::vector<TDialogueVu>* AVus);
// The first super-administrator's dialogs, the same way; AVus notes the caption and the name shown.
[[nodiscard]] TCrochetTemporaire PiloterDialoguesCreation(std::deque<TSaisieCreation>* AScript,
                                                          std::vector<TDialogueVu>* AVus);
