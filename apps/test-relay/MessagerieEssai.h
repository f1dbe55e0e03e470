// The test relay's e-mail services, as an administered server publishes them:
// its sending profiles (kept in memory for the life of the process) and its own
// mail sending with a journal of two pages.
#pragma once

#include "communication/Interlocuteur.h"

// Publishes the sending-profile and server mail-sending services on AInterlocuteur.
void PublierMessagerieEssai(IInterlocuteur* AInterlocuteur);

// The journal the relay answers, one page at a time: EVENT elements of the
// categories asked for (all of them when none is asked), oldest first, and
// JOURNALSUIVANT while an older page exists. An index outside the pages gives
// an empty journal.
String JournalEnvoiEssai(const std::vector<String>& ACategories, int32_t AIndiceJournal);
