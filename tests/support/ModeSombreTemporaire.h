// Sets the dark-theme option of the library options for its lifetime (the GUI
// suites' restyling tests).
#pragma once

#include "base/OptionsLibrairies.h"

class TModeSombreTemporaire {
 public:
  explicit TModeSombreTemporaire(bool ASombre) : FAncien(OptionsLibrairies().GestionThemesVCL.ModeSombre) {
    OptionsLibrairies().GestionThemesVCL.ModeSombre = ASombre;
  }
  ~TModeSombreTemporaire() { OptionsLibrairies().GestionThemesVCL.ModeSombre = FAncien; }
  TModeSombreTemporaire(const TModeSombreTemporaire&) = delete;
  TModeSombreTemporaire& operator=(const TModeSombreTemporaire&) = delete;

 private:
  bool FAncien;
};
