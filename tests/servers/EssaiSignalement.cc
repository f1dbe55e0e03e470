// A second console process for the local-discovery tests: runs the discovery
// on the base name given, writes "pid N" first, then "serveur", "client",
// "connecte" at each change of role and "rechargement" at each reload, and
// stops cleanly when the file given second exists (or after 60 s).
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "AideSignalement.h"

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  std::printf("pid %d\n", static_cast<int>(getpid()));
  std::fflush(stdout);
  int LCode = 0;
  {
    TConsoleSignalement c(Utf8VersChaine(argv[1]));
    c.Chargement->SurRechargement = [] {
      std::printf("rechargement\n");
      std::fflush(stdout);
    };
    TypeRoleSignalement LRole = TypeRoleSignalement::rsAucun;
    bool LConnecte = false;
    const std::filesystem::path LFin(argv[2]);
    const bool LFini = AttendreAvecDifferes(
        c.Attente.Get(), {c.Differes.Get()},
        [&] {
          const TypeRoleSignalement r = c.Signalement->GetRole();
          const bool LCon = c.Signalement->ClientConnecte();
          if (r != LRole && r != TypeRoleSignalement::rsAucun)
            std::printf(r == TypeRoleSignalement::rsServeur ? "serveur\n" : "client\n");
          if (LCon && !LConnecte) std::printf("connecte\n");
          LRole = r;
          LConnecte = LCon;
          std::fflush(stdout);
          return std::filesystem::exists(LFin);
        },
        60000);
    if (!LFini) LCode = 1;
  }
  std::printf("fin\n");
  return LCode;
}
