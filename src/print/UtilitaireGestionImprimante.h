// The current printer and the checks the print options and the printer target
// share, with the messages that tell the user why printing is impossible.
//
// TImprimanteCourante is the process-wide printer object over Qt Print Support
// (CUPS on Linux): the installed printers (by name), the selected one
// (PrinterIndex, -1 for CUPS's default printer) and one QPrinter bound to
// it. Its device settings (TypeReglagesImprimante: orientation, paper, copies,
// resolution, colour, collation) are what a print job applies. Paper codes
// are the numbering the options keep (9 A4, 8 A3, 11 A5, 256 user-defined),
// which Qt maps to and from its page sizes.
//
// Installing it (InstallerCommeReference) makes it the current printer that
// units and pages are measured on (ConvertisseurUnitesImp.h).
//
// GUI thread only.
#pragma once

#include <memory>
#include <vector>

#include "base/Chaine.h"
#include "base/ChaineRessource.h"
#include "base/ClasseFinalisable.h"
#include "print/OptionsImpression.h"

class QPrinter;

inline constexpr TChaineRessource SErreurDriverImprimante{u"Erreur à la récupération du driver d'imprimante"};
inline constexpr TChaineRessource SAucuneImprimanteDisponible{u"Aucune imprimante n'est disponible"};
inline constexpr TChaineRessource SAucuneImprimanteParDefaut{u"Aucune imprimante par défaut"};

// The paper code of a user-defined size.
inline constexpr int16_t CFormatPapierPersonnalise = 256;
inline constexpr int16_t CFormatPapierA4 = 9;

// The device settings of a printer.
struct TypeReglagesImprimante {
  // Empty: no settings (nothing saved).
  String NomPeripherique;
  TPrinterOrientation Orientation = poPortrait;
  int16_t FormatPapier = 0;
  // Tenths of a millimetre, portrait.
  int16_t LargeurPapier = 0;
  int16_t LongueurPapier = 0;
  int16_t Copies = 1;
  // Dots per inch.
  int16_t Qualite = 0;
  // 1 monochrome, 2 colour.
  int16_t Couleur = 2;
  // 1 collated, 0 not.
  int16_t Triees = 0;
};

// A paper the printer offers: its name and its code.
struct TypeFormatPapier {
  String Nom;
  int16_t Code = 0;
};

class TImprimanteCourante : public TClasseFinalisable {
 public:
  // For the time of a job: the printers' names and the default printer are
  // asked of the print system once (each question reads every destination of
  // CUPS, and a job asks on every page). Nested freezes share the first one's
  // answers; main thread.
  class TListeFigee {
   public:
    TListeFigee();
    ~TListeFigee();
    TListeFigee(const TListeFigee&) = delete;
    TListeFigee& operator=(const TListeFigee&) = delete;
  };
  // The installed printers' names.
  static std::vector<String> Imprimantes();
  // The selected printer's position among them; -1 selects the default one.
  static int32_t GetPrinterIndex();
  static void SetPrinterIndex(int32_t AIndex);
  // The printer object bound to the selected printer; nil when none can be
  // had (no printer, or a selection out of the list).
  static QPrinter* Imprimante();
  // Its settings; false when there is no printer.
  static bool LireReglages(TypeReglagesImprimante& AReglages);
  static void EcrireReglages(const TypeReglagesImprimante& AReglages);
  // The papers the printer offers (none without a printer).
  static std::vector<TypeFormatPapier> FormatsPapier();
  // A paper code for a Qt page size and back; 0 / an invalid size when unknown.
  static int16_t CodeFormat(int AIdQt);
  // The printer is the one units and pages are measured on (an empty source removes it).
  static void InstallerCommeReference();
  static void Finaliser();
};

class TUtilitaireGestionImprimante : public TClasseNonInstanciable {
 public:
  // The selected printer's object when the selection designates an installed
  // printer; a selection out of the list moves to the first printer (false).
  // An error is told to the user (false).
  static bool GetPrinterHandle(QPrinter*& AHandle);
  // Its settings; when they cannot be had the user is told and EAbort "Impression impossible !" raised.
  static void GetDevMode(QPrinter* AHandle, TypeReglagesImprimante& ADevMode);
  // Printers are installed and one is selected; a selection past the list
  // returns to the default printer (still true). Never raises.
  static bool ImprimanteParDefautExiste();
  // A printer can be used; otherwise the user is told why (false).
  static bool ImprimanteDisponible();
};
