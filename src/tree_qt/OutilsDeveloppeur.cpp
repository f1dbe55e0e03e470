/*
 * Start-up wiring: installs the HTML document services, then registers the Xi overview viewer.
 */
#include "OutilsDeveloppeur.h"

#include "grid/AfficheurXi.h"
#include "html/ServicesDocumentHtml.h"
#include "tree_qt/XiOverview.h"

void InstallerOutilsDeveloppeur() {
  InstallerServicesDocumentHtml();
  DefinirAfficheurXi([](TCustomXi* ATable) { TXiOverview::Afficher(ATable, nullptr); });
}
