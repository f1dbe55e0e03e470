// The factories of the relay's screens, given to the display engine by tab
// identifier: connected users, publication parameters and the operations
// journal; and the journal dialog of the other journals (the e-mail sending's).
// The application object calls EnregistrerEcransRelais once at start.
#pragma once

class TFabriquesEcrans;

void EnregistrerEcransRelais(TFabriquesEcrans& AFabriques);
