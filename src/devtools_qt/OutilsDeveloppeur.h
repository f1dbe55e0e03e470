// The developer tools as the application installs them once at start-up and
// removes them at its end: the structure spy opened by F11 (only while the
// library option EspionStructureOrvik is set, which comes from the user's own
// options file), the assertion handling and the debugger's evaluation buffer.
// The block-tree debugger's factory (InstanciateurHtmlDebug.h) the program's
// start-up hands to the HTML viewer's hook itself. The Xi viewer that lower libraries reach through grid/AfficheurXi.h
// is tree_qt's TXiOverview, which the program's start-up hands to that hook
// (app_qt/InstallationCrochets.cpp).
#pragma once

void InstallerOutilsDeveloppeur();
void DesinstallerOutilsDeveloppeur();
