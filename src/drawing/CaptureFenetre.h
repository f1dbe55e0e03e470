// The screenshot of a shown window, for the demos: the screen's pixels under a
// display server; offscreen (no screen to read back), the window painted into
// a picture at the same device pixel ratio.
#pragma once

#include <string>

class QWidget;

// Runs the event loop until the window has been shown for ADelaiMs, saves its
// picture to AFichier (PNG) and answers whether that worked.
bool CapturerFenetreApresAffichage(QWidget* AFenetre, const std::string& AFichier, int ADelaiMs = 300);
