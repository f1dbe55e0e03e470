/*
 * Resets the F11 settings before installing the spy that goes with them, and clears the ignored
 * assertions at both start and end.
 */
#include "OutilsDeveloppeur.h"

#include "DebugBreakPoint.h"
#include "FicheEspionStructureF11.h"
#include "InstanciateurHtmlDebug.h"
#include "base/TamponEvaluationsDebogueur.h"

void InstallerOutilsDeveloppeur() {
  ParametresF11().Reset();
  InstallerEspionStructureF11();
  OublierAssertionsIgnorees();
  (void)TTamponEvaluationsDebogueur::TailleEvaluation(0);
}

void DesinstallerOutilsDeveloppeur() {
  OublierAssertionsIgnorees();
  DesinstallerEspionStructureF11();
}
