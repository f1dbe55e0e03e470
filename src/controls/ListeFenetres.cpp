/*
 * Collects the program's open windows and closes them, each in the manner its kind needs.
 * ListerFenetres takes a snapshot in two passes, forms and then other top-level widgets, and a
 * non-null CustomForm tells the closing code which kind an entry is. FermerToutesLesFenetres
 * clears menus, hint and mouse capture before it goes through that snapshot, and
 * FermerFenetresEtSaisiesFiches also ends a running input.
 */
#include "ListeFenetres.h"

#include <QApplication>
#include <QDialog>
#include <QWidget>
#include <algorithm>

#include "controls/Fiche.h"
#include "controls/GestionSaisies.h"
#include "drawing/Bulle.h"
#include "drawing/PontQt.h"

namespace {

constexpr const char16_t* CClassesIgnorees[] = {u"Internet Explorer_Hidden", u"NviewButtonWnd", u"UltraMonWndExtInproc",
                                                u"CaptionButton_Floating_Window"};
constexpr StringView CPrefixeIgnore = u"TeamViewer_";

// A widget class without Q_OBJECT reports the name of its nearest base class that has it.
String ClasseDe(const QWidget* W) { return QStringVersChaine(QString::fromLatin1(W->metaObject()->className())); }

// Ends the mouse capture and the drags (what the window system's cancel-mode notice did).
void AnnulerMode() {
  if (QWidget* G = QWidget::mouseGrabber()) G->releaseMouse();
}

}  // namespace

// Full names must match exactly, case included; the prefix also refuses a name that is nothing
// more than the prefix.
bool FenetreAcceptable(StringView ANomClasse) {
  for (const char16_t* C : CClassesIgnorees)
    if (ANomClasse == C) return false;
  return !(ANomClasse.size() >= CPrefixeIgnore.size() && ANomClasse.substr(0, CPrefixeIgnore.size()) == CPrefixeIgnore);
}

std::vector<TypeInfosFenetre> ListerFenetres(TControl* AExclue) {
  std::vector<TypeInfosFenetre> L;
  TKVCustomForm* LPrincipale = FichePrincipale();
  // Qt's top-level widgets include the forms of the first pass, so the second needs this test to
  // avoid duplicates.
  auto Deja = [&](const QWidget* W) {
    return std::any_of(L.begin(), L.end(), [W](const TypeInfosFenetre& I) { return I.Handle == W; });
  };
  for (TKVCustomForm* F : ListeFiches()) {
    if (F == AExclue || F == LPrincipale || F->GetParent() != nullptr || !F->HandleAllocated()) continue;
    if (!F->isVisible()) continue;
    L.push_back({F, ClasseDe(F), F->GetCaption(), F});
  }
  // AExclue may be a control inside a window, so its whole window is compared here.
  const QWidget* LFenetreExclue = AExclue != nullptr ? AExclue->window() : nullptr;
  for (QWidget* W : QApplication::topLevelWidgets()) {
    if (W == LPrincipale || W == LFenetreExclue || !W->isVisible() || Deja(W)) continue;
    if (W->windowType() == Qt::ToolTip || dynamic_cast<TKVHintCommun*>(W) != nullptr) continue;
    if (dynamic_cast<TKVCustomForm*>(W) != nullptr) continue;  // embedded or excluded forms stay
    const String LClasse = ClasseDe(W);
    if (!FenetreAcceptable(LClasse)) continue;
    L.push_back({W, LClasse, QStringVersChaine(W->windowTitle()), nullptr});
  }
  return L;
}

void FermerFenetreExterne(QWidget* AFenetre, StringView) {
  if (AFenetre == nullptr) return;
  if (auto* D = qobject_cast<QDialog*>(AFenetre)) {
    D->reject();
    // A dialog can override reject() and stay open; only then does it go on to close().
    if (!D->isVisible()) return;
  }
  AFenetre->close();
}

void FermerFiche(TKVCustomForm* AFiche) {
  if (AFiche == nullptr || AFiche == FichePrincipale()) return;
  // Set before the form is closed, so that the forced state already holds when the closing is
  // handled.
  AFiche->SetFermetureForcee(true);
  AnnulerMode();
  if (AFiche->EstModale())
    AFiche->SetModalResult(mrCancel);
  else
    AFiche->Hide();
}

bool FermerToutesLesFenetres(TControl* AExclue) {
  // Taken before anything closes, so the result reflects what was open at the start. Windows that
  // appear during the closing are not in it.
  const std::vector<TypeInfosFenetre> L = ListerFenetres(AExclue);
  // Closing one popup can reveal the menu that opened it, hence the loop; the limit of 16 keeps a
  // popup that refuses to close from blocking it for good.
  for (int i = 0; i < 16; ++i) {
    QWidget* LMenu = QApplication::activePopupWidget();
    if (LMenu == nullptr) break;
    LMenu->close();
  }
  MasquerBulle();
  AnnulerMode();
  for (const TypeInfosFenetre& I : L) {
    if (I.CustomForm != nullptr)
      FermerFiche(I.CustomForm);
    else
      FermerFenetreExterne(I.Handle, I.NomClasse);
  }
  // True means there were windows to close, not that each of them did close.
  return !L.empty();
}

bool FermerFenetresEtSaisiesFiches(TControl* AExclue) {
  const bool LFenetres = FermerToutesLesFenetres(AExclue);
  // Held in its own variable: called directly in the || expression, it would be skipped whenever
  // windows had been found.
  const bool LSaisie = TSingletonGestionSaisies::SortirSiEnSaisie(false);
  return LFenetres || LSaisie;
}
