#include "OutilsDeveloppeur.h"

#include "DebugBreakPoint.h"
#include "FicheEspionStructureF11.h"
#include "InstanciateurHtmlDebug.h"
#include "base/TamponEvaluationsDebogueur.h"
#include "grid/AfficheurXi.h"
#include "tree_qt/XiOverview.h"

void InstallerOutilsDeveloppeur() {
  DefinirAfficheurXi([](TCustomXi* ATable) { TXiOverview::Afficher(ATable, nullptr); });
  ParametresF11().Reset();
  InstallerEspionStructureF11();
  InstallerInstanciateursHtmlDebug();
  InstallerGestionAssertions();
  (void)TTamponEvaluationsDebogueur::TailleEvaluation(0);
}

void DesinstallerOutilsDeveloppeur() {
  DesinstallerGestionAssertions();
  RetirerInstanciateursHtmlDebug();
  DesinstallerEspionStructureF11();
  DefinirAfficheurXi(nullptr);
}
