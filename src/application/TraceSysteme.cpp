/*
 * Sends each message to the system log under the executable's file name, through a client opened
 * for that message alone, dropping it when the log cannot be opened.
 */
#include "TraceSysteme.h"

#include "system/KVPath.h"

void TracerJournalSysteme(int ANiveau, StringView AMessage) noexcept {
  try {
    TClientJournalSysteme LJournal;
    if (LJournal.Ouvrir())
      LJournal.Envoyer(CFaciliteUtilisateur | ANiveau, ChaineVersUtf8(TPath::NomFichier(TPath::CheminExecutable())),
                       ChaineVersUtf8(AMessage));
  } catch (const std::exception&) {
    // a diagnostic that cannot be written is lost
  }
}

void OutputDebugString(StringView AMessage) noexcept { TracerJournalSysteme(CNiveauDebogage, AMessage); }
