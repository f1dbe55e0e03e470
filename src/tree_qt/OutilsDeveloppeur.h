// The developer aids of this library as the developer options open them: the
// table of the pictures and texts a window draws (OuvrirTableImagesDessinees,
// TableImagesDessinees.h) and the Xi overview form (TXiOverview::Afficher,
// XiOverview.h). The application installs them once at start-up, so that the
// libraries below this one open the overview through grid/AfficheurXi.h.
#pragma once

// Installs the Xi viewer that lower libraries reach through grid/AfficheurXi.h and the HTML document services.
void InstallerOutilsDeveloppeur();
