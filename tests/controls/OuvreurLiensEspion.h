// A link opener that records the addresses it is given (put in place with
// TOuvreurLiensTemporaire), answering Reponse.
#pragma once

#include <vector>

#include "controls/OuvreurLiens.h"

class TOuvreurLiensEspion : public IOuvreurLiens {
 public:
  bool Ouvrir(StringView AAdresse) override {
    Adresses.emplace_back(AAdresse);
    return Reponse;
  }
  std::vector<String> Adresses;
  bool Reponse = true;
};
