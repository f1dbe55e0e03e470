// The in-place entries of a port or a text. The port entry: a TCP port typed in place over a rectangle of a control (a
// list cell, a field), in text mode (a number or a service name, resolved
// with getservbyname) or in number mode (1..65535), then checked against the
// rules of ports (invalid, reserved, forbidden here); a refusal or a warning is
// told in an information box. One in-place input at a time runs under
// TSingletonGestionSaisies (GestionSaisies.h): Enter or Tab validates,
// Escape cancels, a click elsewhere validates.
#pragma once

#include <cstdint>
#include <vector>

#include "controls/ToucheValidation.h"
#include "drawing/Controles.h"

class TCustomEdit;

// The checks of a port typed anywhere (0 included): false for an invalid or a
// forbidden port; a reserved port is accepted, with its warning unless
// AAccepterReserveSilencieusement. The message, when there is one, is shown.
bool ValiderPortSaisi(int32_t APort, bool AAccepterReserveSilencieusement, bool AAttendreMessage,
                      const std::vector<uint16_t>& APortsInterdits);

// Enters a port in place over ARect of AControle (its client coordinates).
// False when the input was cancelled or refused (APort unchanged then), or
// when another in-place input was running (which is asked to end).
bool SaisirPortDansCellule(uint16_t& APort, TWinControl* AControle, const TRect& ARect, TypeToucheDeValidation& ATouche,
                           bool AModeTexte, bool AAccepterReserveSilencieusement, bool AAttendreMessage,
                           bool APortObligatoire, const std::vector<uint16_t>& APortsInterdits);

// A text typed in place over ARect of AControle (at most ALongueurMax characters), under the same
// rules: false when it was cancelled (ATexte unchanged then) or another input was running.
bool SaisirTexteDansControle(String& ATexte, TWinControl* AControle, const TRect& ARect, int32_t ALongueurMax,
                             TypeToucheDeValidation& ATouche);

// The editor of a running port or text entry (tests drive it), nil when none runs.
TCustomEdit* EditeurPortEnCours();
