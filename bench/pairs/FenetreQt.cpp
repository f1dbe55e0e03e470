// A plain Qt program: the empty window (or, with --texte, the main window with text) of
// pairs/FenetresQt.h at the size its arguments give, linking Qt alone.
//   orvik-pair-fenetre-qt --enfant-qt|--enfant-qt-texte WIDTH HEIGHT
#include <cstring>

#include "FenetresQt.h"

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "--enfant-qt-texte") == 0) return orvik_bench::EnfantQtTexte(argc, argv);
  return orvik_bench::EnfantQt(argc, argv);
}
