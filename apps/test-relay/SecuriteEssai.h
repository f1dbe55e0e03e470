// The test relay's client/server security service: it keeps the level, the
// options, the interdictions and the address entries in memory as the console
// sets them, answers the stations the tests gave it, lifts their suspensions
// on demand, refuses the calls the tests programmed, and notes every call.
#pragma once

#include "communication/Interlocuteur.h"

// Publishes the security service and its control on AInterlocuteur.
void PublierSecuriteEssai(IInterlocuteur* AInterlocuteur);
