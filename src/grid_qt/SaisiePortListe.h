// A TCP port typed in place in a cell of a list: the list's own text or whole-number
// editor over the cell, then the checks of ports (controls/SaisiePort.h), whose
// refusal or warning is told in an information box. While the list is chaining
// its inputs along the creation line, Enter, Tab and the right arrow end the entry
// and ask the list to go on; otherwise Enter and Tab end it.
#pragma once

#include <cstdint>
#include <vector>

#include "controls/ToucheValidation.h"

class TOrvikListe;

// True when a port was entered and accepted (APort then holds it). False when
// the entry was cancelled or refused (APort unchanged), or when another
// in-place input was running (it is asked to end). AModeTexte: a number or a
// service name, at most 30 characters; otherwise a number 1..65535.
// APortObligatoire: an emptied entry cancels, and 0 is checked like any port;
// without it, an emptied number entry gives 0 without any check.
bool SaisirPortCelluleListe(uint16_t& APort, TOrvikListe* AListe, int32_t ACol, int32_t ARow,
                            TypeToucheDeValidation& ATouche, bool AModeTexte, bool AAccepterReserveSilencieusement,
                            bool AAttendreMessage, bool APortObligatoire, const std::vector<uint16_t>& APortsInterdits);
