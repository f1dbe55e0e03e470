// The application-constraints service, as the interlocutors see it: each one
// that is not an image publishes it when it connects (the service itself and
// the interlocutor manager are in GestionnaireInterlocuteurs.h). Only
// declarations, so that the interlocutor needs nothing of the manager.
#pragma once

struct IInterlocuteur;
class TListeProxiesServicesInvocables;

// Publishes the application-constraints service on the interlocutor's own
// proxy list (its method carries the control bit 0x100).
void PublierServiceVerificationContraintesApplicatives(IInterlocuteur* AInterlocuteur);
// Whether the list offers the service, and a callable implementation of it.
bool TryGetServiceVerificationContraintesApplicatives(const TListeProxiesServicesInvocables& AListe);
