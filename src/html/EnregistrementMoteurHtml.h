// The HTML engine as the drawing library's painter of texts our code marked HTML
// (TEnvironnementGraphique::DessinerHtml: the hints of the controls). The
// application object calls EnregistrerMoteurHtml once at start-up, before any
// window shows; tests call it too.
//
// The engine keeps one document for these texts (GUI thread only): a text is
// parsed when it differs from the last one, and a measure at the same width
// answers from the last layout, so a hint shown again is not laid out again.
// The text is drawn in the canvas's font and colour, compact, on the
// background already there.
#pragma once

#include <cstdint>

// Registers the engine in the graphic environment in use.
void EnregistrerMoteurHtml();
// How many times the registered engine parsed a text (tests).
int64_t NombreAnalysesMoteurHtml();
