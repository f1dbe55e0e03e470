// The installed font family that stands for a family named by the program.
// Documents and options name Windows families ("Arial", "Times New Roman",
// "Courier New"), absent on Linux; fontconfig knows their metric-compatible
// free faces (Liberation Sans, Liberation Serif, Liberation Mono). Every look-up
// of a named family among the installed ones goes through this routine.
#pragma once

#include "base/Chaine.h"

// AFamille when it is installed; else the family fontconfig substitutes for it
// (its alias rules: Arial → Liberation Sans, …); AFamille itself when fontconfig
// answers nothing.
String FamillePoliceInstallee(StringView AFamille);
