// The test relay's update-service client, as an administered relay publishes
// it (IServiceASConfigMaj): its settings kept in memory for the life of the
// process (automatic update at a fixed time, 00:00, update at each start), a
// connected update service with internet access, and a version history of its
// own: the latest version is the best one the console last set (none at
// first, so the relay is up to date), a download makes a version available and
// an installation is written to the journal ("HIST" entries).
#pragma once

#include "communication/Interlocuteur.h"

void PublierConfigMajEssai(IInterlocuteur* AInterlocuteur);
