// The developer tools' viewer of a Xi table's contents, as lower libraries
// reach it: the selection lists' display-table button and the developer
// options call AfficherXi; the program's start-up installs tree_qt's Xi
// overview (app_qt/InstallationCrochets.cpp). Without one nothing opens.
#pragma once

#include <functional>

class TCustomXi;

using TAfficheurXi = std::function<void(TCustomXi* ATable)>;

// Installs (an empty function removes) the viewer.
void DefinirAfficheurXi(TAfficheurXi AAfficheur);
// Opens the viewer on ATable; false when none is installed or ATable is nil.
bool AfficherXi(TCustomXi* ATable);
