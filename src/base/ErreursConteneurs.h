// The errors that the containers raise, out of line so the templates stay small.
#pragma once

#include <cstddef>

#include "ChaineRessource.h"

inline constexpr TChaineRessource SInitialisationManquante{u"Initialisation manquante"};
inline constexpr TChaineRessource SReaffectationDouble{u"Réaffectation double non autorisée"};
// The run-time library's texts for a failed range check and for exhausted memory.
inline constexpr TChaineRessource SErreurVerificationEtendue{u"Erreur de vérification d'étendue"};
inline constexpr TChaineRessource SMemoireInsuffisante{u"Mémoire insuffisante"};

// ERangeError: a position outside the elements.
[[noreturn]] void ErreurHorsLimites();
// EListError "Initialisation manquante": storage missing while the count is not zero.
[[noreturn]] void ErreurInitialisationManquante();
// ENotSupportedException: a class comparer replaced a second time.
[[noreturn]] void ErreurReaffectationDouble();
// EOutOfMemory: exhausted memory or an impossible size.
[[noreturn]] void ErreurMemoire();

// malloc that raises EOutOfMemory instead of answering nil.
void* AllouerMemoire(size_t AOctets);
