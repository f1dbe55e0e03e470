/*
 * Sends each note of an invocation, a failure or a free text to TTraceSimple::Tracer, under the
 * one trace name and level fixed at construction.
 */
#include "communication/JournalInvocationsServices.h"

#include "base/Format.h"
#include "system/TraceSimple.h"

void TJournalInvocationsServicesTrace::NoterInvocation(const String& ANomService, const String& ANomMethode) {
  TTraceSimple::Tracer(FNomTrace, u"Invocation " + ANomService + u"." + ANomMethode, FNiveau);
}

void TJournalInvocationsServicesTrace::NoterEchec(const Exception& AException, const TGUID& AGuidService,
                                                  int32_t AIndiceMethode, int32_t AAutorisations) {
  // The message is built inside the try as well, so an Exception raised while formatting is
  // dropped like one from the trace. The %.8x pads the authorisations to eight hex digits: 5 is
  // written $00000005.
  try {
    TTraceSimple::Tracer(
        FNomTrace,
        Format(u"Échec de l'invocation %s, méthode %d, autorisations $%.8x : %s (%s)", AGuidService.ToString(),
               AIndiceMethode, AAutorisations, AException.Message(), AException.ClassName()),
        FNiveau);
  } catch (const Exception&) {  // a journal never raises
  }
}

void TJournalInvocationsServicesTrace::NoterInformation(const String& ATexte) {
  TTraceSimple::Tracer(FNomTrace, ATexte, FNiveau);
}
