/*
 * Runs one in-place entry over a list cell and writes the port back only once it has been
 * accepted. A text entry goes through the text editor and the text check, a number entry through
 * the whole-number editor and the number check. Both work on local copies, so each false return
 * leaves the caller's port as it was.
 */
#include "SaisiePortListe.h"

#include "EditeursListe.h"
#include "OrvikListe.h"
#include "base/MessageSimple.h"
#include "communication/AdresseIP.h"
#include "controls/GestionSaisies.h"
#include "controls/SaisiePort.h"

namespace {
constexpr int32_t CLongueurMaxPortListe = 30;
}  // namespace

bool SaisirPortCelluleListe(uint16_t& APort, TOrvikListe* AListe, int32_t ACol, int32_t ARow,
                            TypeToucheDeValidation& ATouche, bool AModeTexte, bool AAccepterReserveSilencieusement,
                            bool AAttendreMessage, bool APortObligatoire,
                            const std::vector<uint16_t>& APortsInterdits) {
  // Set before the guards, so an entry that never starts still reports no key.
  ATouche = tvAucune;
  if (AListe == nullptr || TSingletonGestionSaisies::SortirSiEnSaisie(false)) return false;
  const TRect R = AListe->CellRect(ACol, ARow, true);
  // Chaining along the creation line: the list's filter, which asks it to go on.
  const TypeFiltreTouche LFiltre =
      (AListe->Edition().GetEtatSouris() & 4) != 0 ? FiltreLigneCreation : FiltreRetourTabulation;
  if (AModeTexte) {
    String LTexte = PortEnChaine(APort);
    if (!SaisirTexte(AListe, R, CLongueurMaxPortListe, true, false, LFiltre, ATouche, LTexte, nullptr, false))
      return false;
    // Blanks go before the empty test, so a field of spaces only counts as emptied, and "80 80" is
    // checked as "8080".
    std::erase(LTexte, u' ');
    if (LTexte.empty() && APortObligatoire) return false;  // an emptied entry cancels
    int32_t LPort = 0;
    String LMessage;
    // The last index is passed, not the count: three forbidden ports give 2, an empty vector gives
    // -1.
    const bool r = VerifierPortTexte(LTexte, AAccepterReserveSilencieusement, APortsInterdits.data(),
                                     static_cast<int32_t>(APortsInterdits.size()) - 1, LPort, LMessage);
    (void)AAttendreMessage;  // the message service shows and waits itself
    // Tested apart from r, because an accepted port may also come with a message.
    if (!LMessage.empty()) AfficherMessageSimple(LMessage, String(), CGenreMessageInformation, CBoutonMessageFermer);
    if (r) APort = static_cast<uint16_t>(LPort);
    return r;
  }
  int32_t LValeur = APort;
  bool LVide = APort == 0;
  // The editor takes 0..65535 and an empty field; the rules of ports follow.
  if (!SaisirEntierEtendu(AListe, R, false, 0, 65535, true, false, LFiltre, ATouche, LValeur, false, String(), false,
                          LVide, true))
    return false;
  if (LVide) {
    if (APortObligatoire) return false;  // an emptied entry cancels
    LValeur = 0;
  }
  // Only an optional port skips the check here; a 0 typed for a mandatory one goes on to
  // ValiderPortSaisi.
  if (LValeur == 0 && !APortObligatoire) {
    APort = 0;
    return true;
  }
  if (!ValiderPortSaisi(LValeur, AAccepterReserveSilencieusement, AAttendreMessage, APortsInterdits)) return false;
  APort = static_cast<uint16_t>(LValeur);
  return true;
}
