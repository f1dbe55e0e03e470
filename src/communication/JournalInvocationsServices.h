// A journal of the requests a proxy list runs, written to a named trace
// (system/TraceSimple.h): one line per invocation ("Service.Méthode"), one per
// failure (service GUID, method index, authorisations, exception class and
// message), and the free lines of the annex-data transactions. Nothing is
// written while the trace is absent or inactive at the journal's level; the
// journal never raises.
//
//   LListe.SetJournalInvocations(NouveauRef<TJournalInvocationsServicesTrace>(u"Invocations"_s));
#pragma once

#include "base/ObjetInterfacable.h"
#include "communication/GestionDonneesAnnexes.h"

// The named trace of the requests that other processes make of this one's services.
inline constexpr char16_t CNomTraceInvocations[] = u"Invocations";

class TJournalInvocationsServicesTrace : public TImplemente<TObjetInterfacable, IJournalInvocationsServices> {
 public:
  explicit TJournalInvocationsServicesTrace(String ANomTrace, int32_t ANiveau = 1)
      : TImplemente(true), FNomTrace(std::move(ANomTrace)), FNiveau(ANiveau) {}
  void NoterInvocation(const String& ANomService, const String& ANomMethode) override;
  void NoterEchec(const Exception& AException, const TGUID& AGuidService, int32_t AIndiceMethode,
                  int32_t AAutorisations) override;
  void NoterInformation(const String& ATexte) override;

 private:
  String FNomTrace;
  int32_t FNiveau;
};
