// The one in-place input of the program: the grid and the lists edit a cell by
// laying a small editor over it and running a local loop until the input ends.
// This is the global record of that input: its state, the editor that holds it
// (IControleDynamiqueSaisie), and an application-wide event filter that turns a
// click anywhere outside the editor into a validation.
//
// An input runs so: the editor is made hidden (state esInit), registered (a
// TEnregistrementSaisie, which clears the registration when it goes, also when
// an exception passes), shown and focused; a loop runs until the state leaves
// esInit; the editor hides; states 3 to 5 take the value, 1 and 2 do not.
//
// While the editor is shown, a press of any button (or a right or middle
// release) on a visible, enabled widget that does not belong to the input is
// not delivered: the state becomes esValidationParClickAilleurs. A click on the
// editor or its children, in a drop-down list or a menu, or anywhere while a
// modal window is open over the editor's window passes. When the editor's
// window or the application is deactivated, the input ends the same way.
// Any screen can ask whether an input runs (EstEnSaisie) or end it
// (SortirSiEnSaisie) before closing a window or starting a treatment.
#pragma once

#include <cstdint>
#include <functional>

#include "base/Interfaces.h"
#include "base/ObjetInterfacable.h"
#include "controls/ToucheValidation.h"

class QWidget;

enum class TEtatSaisie : uint8_t {
  esInit,
  esAnnulation,
  esError,
  esValidationParClavier,
  esValidationParClickAilleurs,
  esValidationParSortirSiEnSaisie
};
using enum TEtatSaisie;

// Implemented by each in-place editor.
struct IControleDynamiqueSaisie : IInterface {
  ORVIK_INTERFACE(IControleDynamiqueSaisie, IInterface, "{58366D2B-98DB-4F02-993B-22A3F5383FA0}")
  // True while the editor is shown: an input is in progress.
  virtual bool SaisieVisible() = 0;
  // The editor's widget.
  virtual QWidget* HandleSaisie() = 0;
  virtual bool SaisieVide() = 0;
};

using TypeFonctionTestEnSaisie = std::function<bool()>;

class TSingletonGestionSaisies : public TClasseNonInstanciable {
 public:
  // Registers the editor of the input that starts (state esInit) and installs
  // the click filter; nil clears the registration and removes the filter.
  // Registrations are not nested: a second one replaces the first.
  static void AffecterControleDynamiqueSaisie(IControleDynamiqueSaisie* AControle);
  static IControleDynamiqueSaisie* ControleDynamiqueSaisie();
  static TEtatSaisie GetEtatSaisie();
  static void SetEtatSaisie(TEtatSaisie AEtat);
  // The in-input test's answer (TesterEnSaisie unless replaced).
  static bool EstEnSaisie();
  // When an input runs: the state becomes esAnnulation (AAbandon) or
  // esValidationParSortirSiEnSaisie; whether one ran. It does not wait: the
  // editor's loop sees the state and ends the input.
  static bool SortirSiEnSaisie(bool AAbandon);
  // False without a registered editor, else whether the editor is shown.
  static bool TesterEnSaisie();
  // Replaces the in-input test (nil: TesterEnSaisie again).
  static void SetFonctionTestEnSaisie(TypeFonctionTestEnSaisie AFonction);
  // Whether a click on AClique belongs to the input held by ASaisie.
  static bool ClicDansSaisie(QWidget* AClique, QWidget* ASaisie);
  // The filter is installed (an editor is registered).
  static bool FiltreInstalle();
};

// The registration of an editor for the time of one input.
class TEnregistrementSaisie {
 public:
  explicit TEnregistrementSaisie(IControleDynamiqueSaisie* AControle) {
    TSingletonGestionSaisies::AffecterControleDynamiqueSaisie(AControle);
  }
  ~TEnregistrementSaisie() { TSingletonGestionSaisies::AffecterControleDynamiqueSaisie(nullptr); }
  TEnregistrementSaisie(const TEnregistrementSaisie&) = delete;
  TEnregistrementSaisie& operator=(const TEnregistrementSaisie&) = delete;
};
