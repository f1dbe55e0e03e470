// What the settings forms built in code share: whether exactly Shift and Ctrl
// are held (the forms' hidden choices; replaceable for the tests), the building
// of a form's rows (controls stacked from the top, in the order made), buttons
// lined up, the wait window around a long treatment, and the private files of
// the hidden traces.
#pragma once

#include <functional>

#include "base/Chaine.h"
#include "drawing/Controles.h"

// True when Shift and Ctrl, and no other modifier, are held now.
bool ShiftEtCtrlTenus();
// Puts a test's answer in place for its lifetime, then the previous one back.
class TShiftEtCtrlTemporaire {
 public:
  explicit TShiftEtCtrlTemporaire(std::function<bool()> ATenus);
  ~TShiftEtCtrlTemporaire();
  TShiftEtCtrlTemporaire(const TShiftEtCtrlTemporaire&) = delete;
  TShiftEtCtrlTemporaire& operator=(const TShiftEtCtrlTemporaire&) = delete;

 private:
  std::function<bool()> FPrecedent;
};

// Rows of a form or panel: each control made is aligned to the top below the ones made before it.
class TEmpileurControles {
 public:
  explicit TEmpileurControles(TWinControl* AParent, TMargins AMarges = TMargins{8, 3, 8, 3})
      : FParent(AParent), FMarges(AMarges) {}
  template <class T>
  T* Ajouter(const char* ANom, int32_t AHauteur) {
    T* C = Creer<T>(FParent);
    Placer(C, ANom, AHauteur);
    return C;
  }
  void Placer(TControl* AControle, const char* ANom, int32_t AHauteur);
  TWinControl* Parent() const { return FParent; }

 private:
  TWinControl* FParent;
  TMargins FMarges;
  int32_t FRang = 0;
};

// Puts controls of one parent, aligned to the top, back in the order given (from the top).
void EmpilerDansLOrdre(std::initializer_list<TControl*> AControles);
// The bottom of the lowest visible top-aligned control of a parent, with its bottom margin.
int32_t BasDesControles(const TWinControl* AParent);

class TKVLabel;
class TKVSkinPanel;
class TKVButton;

// A panel of the background colour, without bevel nor caption.
TKVSkinPanel* CreerPanneauFiche(TComponent* AOwner);
// The same in AParent, named, aligned (alNone leaves it where it is) with its height (top, bottom)
// or width (left, right).
TKVSkinPanel* CreerPanneauFiche(TWinControl* AParent, StringView ANom, TAlign AAlign = alNone, int32_t ATaille = 0);
// A row: a panel holding a label above an edit (or any control) of the panel's width.
struct TLigneSaisie {
  TKVSkinPanel* Panneau;
  TKVLabel* Libelle;
};
TLigneSaisie AjouterLigneSaisie(TEmpileurControles& AEmpileur, const char* ANomPanneau, const char* ANomLibelle,
                                StringView ALibelle, TControl* AControle, const char* ANomControle);
// A button of the given name and caption in a parent.
TKVButton* CreerBoutonFiche(TWinControl* AParent, const char* ANom, StringView ACaption);
TKVButton* CreerBoutonFiche(TWinControl* AParent, StringView ANom, StringView ACaption);
// Lines the visible buttons up from the left (or, ADroite, from the right edge) of their parent, 6 pixels apart;
// from the right, the last button is the rightmost.
void AlignerBoutons(std::initializer_list<TKVButton*> ABoutons, bool ADroite);
// A label of the given name and caption.
TKVLabel* CreerLibelleFiche(TWinControl* AParent, StringView ACaption);
// A named label at (X, Y) of its parent.
TKVLabel* CreerLibelleFiche(TWinControl* AParent, StringView ANom, StringView ACaption, int32_t X, int32_t Y);
// Shows a long treatment's wait window while AAction runs (closed whatever happens).
void AvecFenetreAttente(StringView ATitre, const std::function<void()>& AAction);

// A trace file of the forms' hidden Shift+Ctrl traces: a private file (0600, made anew, never through a
// link) in a private folder (0700) of the user's state folder; "" when it cannot be made.
String CreerFichierTracePrive(StringView ANom);
// Opens a finished trace file with the desktop's "open" (a test puts its own opener in place).
void OuvrirFichierTrace(StringView AChemin);
class TOuvertureTraceTemporaire {
 public:
  explicit TOuvertureTraceTemporaire(std::function<void(StringView)> AOuvrir);
  ~TOuvertureTraceTemporaire();
  TOuvertureTraceTemporaire(const TOuvertureTraceTemporaire&) = delete;
  TOuvertureTraceTemporaire& operator=(const TOuvertureTraceTemporaire&) = delete;

 private:
  std::function<void(StringView)> FPrecedente;
};
