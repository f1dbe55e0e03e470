// A second process on a persisted parameters file, for the tests:
//   orvik-essai-persistance <file> ecrire <count> <text>
// writes <count> times the element BLOC holding "<text> <i>", each time from a
// fresh object that reads the file first; prints "corrompu" and ends with 3 when
// a read found the file unreadable, 4 when a write failed, else 0.
//   orvik-essai-persistance <file> verrou
// prints the name of the file's lock, as this process's language makes it.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "application/PersistanceParametresApplicatif.h"
#include "base/Format.h"

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[2]) == "verrou") {
    std::puts(ChaineVersUtf8(FichierVerrouPersistance(Utf8VersChaine(argv[1]))).c_str());
    return 0;
  }
  if (argc != 5 || std::string(argv[2]) != "ecrire") return 2;
  const String LFichier = Utf8VersChaine(argv[1]);
  const int LNombre = std::atoi(argv[3]);
  for (int i = 0; i < LNombre; ++i) {
    TRef<TPersistanceParametresApplicatif> p =
        TPersistanceParametresApplicatif::CreateFichierVersion(LFichier, nullptr, u"1.2.3.4");
    if (p->GetCorrompu()) {
      std::puts("corrompu");
      return 3;
    }
    TNoeudXml LNoeud;
    p->AjouterNoeud(u"BLOC", 1, true, LNoeud);
    TXMLUtils::AffecterTexte(LNoeud, Format(u"%s %d", Utf8VersChaine(argv[4]), i));
    // Enough text that a torn file would show.
    TXMLUtils::AffecterTexte(p->AjouterNoeud(u"REMPLISSAGE", 0, true, LNoeud), String(20000, u'x'));
    if (!p->EcrireFichier()) {
      std::puts(ChaineVersUtf8(p->GetDerniereErreurEcriture()).c_str());
      return 4;
    }
  }
  return 0;
}
