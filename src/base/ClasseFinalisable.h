// Singleton holders and their ordered finalisation.
//
// A holder is a class of static members that creates its process-wide object
// on first use and then registers its `Finaliser` in one of three lists. The
// lists are run backwards at fixed moments: the early list when the application
// object is destroyed, the per-thread list by each worker thread at its end,
// the late list when the process ends. A holder looks like this:
//
//   class TSingletonFoo : public TClasseFinalisable {
//    public:
//     static TFoo& Get() {
//       if (!FFoo) { FFoo = new TFoo; EnregistrerFinalisation(&Finaliser, cfFinalisationPrecoce); }
//       return *FFoo;
//     }
//     static void Finaliser() { delete std::exchange(FFoo, nullptr); }
//    private:
//     static inline TFoo* FFoo = nullptr;
//   };
#pragma once

#include <vector>

#include "ObjetInterfacable.h"

enum class TypeGenreClasseFinalisable { cfFinalisationPrecoce, cfFinalisationTardive, cfFinalisationThread };
using enum TypeGenreClasseFinalisable;

// A holder, seen through its Finaliser (our class reference).
using TypeClasseFinalisable = void (*)();
using TypeClassesFinalisables = std::vector<TypeClasseFinalisable>;

class TClasseFinalisable : public TClasseNonInstanciable {
 public:
  // Appends the holder to the list of the kind (the calling thread's for cfFinalisationThread).
  static void EnregistrerFinalisation(TypeClasseFinalisable AClasse, TypeGenreClasseFinalisable AGenre);
  // Early: early list then this thread's; late: early, this thread's, late; thread: this thread's.
  static void FinaliserTout(TypeGenreClasseFinalisable AGenre);
  // How many growths of a list during its own run are followed; the next one ends the run.
  static constexpr int CMaxCroissances = 100;
};
