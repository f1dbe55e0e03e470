/*
 * Lays an editor over a rectangle of a control and runs a nested Qt event loop until the input
 * ends, then checks and returns the result. The text and port entries share this path: each gives
 * up if another input was running, creates its own editor, hands it to ExecuterSaisie, and changes
 * the caller's value only after success. The loop is steered by the state in
 * TSingletonGestionSaisies, which the editor's key handler changes. GEditeurPort points to the
 * editor only while that loop runs.
 */
#include "SaisiePort.h"

#include <QCoreApplication>
#include <QEventLoop>

#include "base/MessageSimple.h"
#include "base/ObjetInterfacable.h"
#include "communication/AdresseIP.h"
#include "controls/EditEntier.h"
#include "controls/Edition.h"
#include "controls/GestionSaisies.h"

namespace {

constexpr int32_t CLongueurMaxPortTexte = 30;

TCustomEdit* GEditeurPort = nullptr;

// The running editor as the in-place input protocol sees it.
class TSaisiePort : public TImplemente<TObjetInterfacable, IControleDynamiqueSaisie> {
 public:
  explicit TSaisiePort(TCustomEdit* AEdition) : TImplemente(true), FEdition(AEdition) {}
  bool SaisieVisible() override { return FEdition->isVisible(); }
  QWidget* HandleSaisie() override { return FEdition; }
  bool SaisieVide() override { return FEdition->GetText().empty(); }

 private:
  // Borrowed: the entry function owns the edit through a unique_ptr and destroys it only after
  // ExecuterSaisie has returned.
  TCustomEdit* FEdition;
};

// Runs one input in the edit laid over the rectangle; the key that ended it.
// False when it was cancelled.
bool ExecuterSaisie(TCustomEdit* E, TWinControl* AControle, const TRect& ARect, TypeToucheDeValidation& ATouche) {
  ATouche = tvAucune;
  E->SetParent(AControle);
  E->SetBounds(ARect.Left, ARect.Top, ARect.Width(), ARect.Height());
  // Holds the caller's ATouche by reference. It stays tvAucune when something other than a key
  // ends the input.
  E->OnKeyDown = [&ATouche](TComponent*, uint16_t& AKey, TShiftState AShift) {
    switch (AKey) {
      case VK_RETURN:
        ATouche = tvRetour;
        break;
      case VK_TAB:
        ATouche = AShift.Contains(TShiftStateItem::ssShift) ? tvTabulationArriere : tvTabulationAvant;
        break;
      case VK_ESCAPE:
        // Setting the key to 0 is the VCL way of telling that it has been dealt with.
        AKey = 0;
        TSingletonGestionSaisies::SetEtatSaisie(esAnnulation);
        return;
      // Other keys return before the state changes, so the loop goes on and the edit keeps them.
      default:
        return;
    }
    AKey = 0;
    TSingletonGestionSaisies::SetEtatSaisie(esValidationParClavier);
  };
  TRef<IControleDynamiqueSaisie> LSaisie = NouveauRef<TSaisiePort>(E);
  // Must come before the loop, which turns only while the state is esInit: a state left by an
  // earlier input would end this one at once.
  TSingletonGestionSaisies::SetEtatSaisie(esInit);
  // Declared after LSaisie and so destroyed before it, which keeps the interface alive for as long
  // as the registration lasts.
  TEnregistrementSaisie LEnregistrement(LSaisie.Get());
  GEditeurPort = E;
  E->show();
  E->SetFocus();
  E->SelectAll();
  // Every change of the state comes from an event handled here (a key, a click
  // elsewhere, SortirSiEnSaisie), so the loop sees it after that event.
  while (TSingletonGestionSaisies::GetEtatSaisie() == esInit && E->isVisible())
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  GEditeurPort = nullptr;
  E->hide();
  const TEtatSaisie LEtat = TSingletonGestionSaisies::GetEtatSaisie();
  // A state still at esInit means that the editor was hidden with no decision taken; that counts
  // as a cancellation too.
  return LEtat != esInit && LEtat != esAnnulation && LEtat != esError;
}

}  // namespace

TCustomEdit* EditeurPortEnCours() { return GEditeurPort; }

bool ValiderPortSaisi(int32_t APort, bool AAccepterReserveSilencieusement, bool AAttendreMessage,
                      const std::vector<uint16_t>& APortsInterdits) {
  (void)AAttendreMessage;  // the message service shows and waits itself
  String LMessage;
  // The forbidden ports go as a pointer and a highest index: three ports give 2, an empty list
  // gives -1.
  const bool r = VerifierPort(APort, AAccepterReserveSilencieusement, APortsInterdits.data(),
                              static_cast<int32_t>(APortsInterdits.size()) - 1, LMessage);
  // Independent of r: an accepted port can still carry a warning.
  if (!LMessage.empty()) AfficherMessageSimple(LMessage, String(), CGenreMessageInformation, CBoutonMessageFermer);
  return r;
}

bool SaisirTexteDansControle(String& ATexte, TWinControl* AControle, const TRect& ARect, int32_t ALongueurMax,
                             TypeToucheDeValidation& ATouche) {
  ATouche = tvAucune;
  if (TSingletonGestionSaisies::SortirSiEnSaisie(false)) return false;
  std::unique_ptr<TKVEdit> E(Creer<TKVEdit>(nullptr));
  E->SetMaxLength(ALongueurMax);
  E->SetText(ATexte);
  if (!ExecuterSaisie(E.get(), AControle, ARect, ATouche)) return false;
  ATexte = E->GetText();
  return true;
}

bool SaisirPortDansCellule(uint16_t& APort, TWinControl* AControle, const TRect& ARect, TypeToucheDeValidation& ATouche,
                           bool AModeTexte, bool AAccepterReserveSilencieusement, bool AAttendreMessage,
                           bool APortObligatoire, const std::vector<uint16_t>& APortsInterdits) {
  ATouche = tvAucune;
  if (TSingletonGestionSaisies::SortirSiEnSaisie(false)) return false;
  if (AModeTexte) {
    std::unique_ptr<TKVEdit> E(Creer<TKVEdit>(nullptr));
    E->SetMaxLength(CLongueurMaxPortTexte);
    E->SetText(PortEnChaine(APort));
    if (!ExecuterSaisie(E.get(), AControle, ARect, ATouche)) return false;
    String LTexte = E->GetText();
    // Spaces go wherever they stand, so "80 80" is checked as "8080".
    std::erase(LTexte, u' ');
    // An empty compulsory port is refused without a message; an empty optional one still goes
    // through VerifierPortTexte.
    if (LTexte.empty() && APortObligatoire) return false;
    int32_t LPort = 0;
    String LMessage;
    const bool r = VerifierPortTexte(LTexte, AAccepterReserveSilencieusement, APortsInterdits.data(),
                                     static_cast<int32_t>(APortsInterdits.size()) - 1, LPort, LMessage);
    if (!LMessage.empty()) AfficherMessageSimple(LMessage, String(), CGenreMessageInformation, CBoutonMessageFermer);
    (void)AAttendreMessage;
    if (r) APort = static_cast<uint16_t>(LPort);
    return r;
  }
  std::unique_ptr<TKVEditEntier> E(Creer<TKVEditEntier>(nullptr));
  E->SetBornes(false, 1, 65535);
  E->AutoriserVide = true;
  // 0 stands for no port and lies outside the bounds, so the edit is left empty for it.
  if (APort != 0) E->SetValeur(APort);
  if (!ExecuterSaisie(E.get(), AControle, ARect, ATouche)) return false;
  if (APortObligatoire && E->EstVide()) return false;
  const int32_t LValeur = E->EstVide() ? 0 : E->GetValeur();
  // Clearing an optional port succeeds without the port checks: an empty edit gives LValeur 0,
  // APort becomes 0 and no message can show.
  if (LValeur == 0 && !APortObligatoire) {
    APort = 0;
    return true;
  }
  if (!ValiderPortSaisi(LValeur, AAccepterReserveSilencieusement, AAttendreMessage, APortsInterdits)) return false;
  APort = static_cast<uint16_t>(LValeur);
  return true;
}
