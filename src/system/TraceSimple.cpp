#include "TraceSimple.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <mutex>
#include <vector>

#include "Trace.h"
#include "base/MasquageSecrets.h"
#include "platform/ModesFichiers.h"
#include "platform/SignalementDiagnostic.h"

namespace {

// Not owning; traces still listed when the program ends are destroyed then.
// Traces are made and destroyed on any thread: the list is read and changed
// under its lock.
struct TListeTracesSimples {
  std::mutex Verrou;
  std::vector<TTraceSimple*> Traces;
  ~TListeTracesSimples() {
    for (;;) {
      TTraceSimple* t;
      {
        std::lock_guard<std::mutex> l(Verrou);
        if (Traces.empty()) return;
        t = Traces.front();
      }
      delete t;  // its destructor removes it
    }
  }
};

TListeTracesSimples& ListeTracesSimples() {
  static TListeTracesSimples LListe;
  return LListe;
}

}  // namespace

TTraceSimple::TTraceSimple(StringView ANomTrace, StringView ANomFichier, bool ATraceDatee, int32_t ANbNiveaux,
                           bool ATracesDeControle)
    : FNomTrace(ANomTrace),
      FNomFichierTrace(ANomFichier),
      FNbNiveaux(ANbNiveaux),
      FTraceDatee(ATraceDatee),
      FTracesControle(ATracesDeControle) {
  TListeTracesSimples& LListe = ListeTracesSimples();
  std::lock_guard<std::mutex> l(LListe.Verrou);
  LListe.Traces.push_back(this);
}

TTraceSimple::~TTraceSimple() {
  Desactiver();
  TListeTracesSimples& LListe = ListeTracesSimples();
  std::lock_guard<std::mutex> l(LListe.Verrou);
  LListe.Traces.erase(std::remove(LListe.Traces.begin(), LListe.Traces.end(), this), LListe.Traces.end());
}

void TTraceSimple::Activer(int32_t ANiveau) {
  int32_t LAncien = FNiveauActivation;
  FNiveauActivation = ANiveau;
  ChangementActivation(LAncien, ANiveau);
}

void TTraceSimple::ChangementActivation(int32_t AAncien, int32_t ANouveau) {
  if (!FTracesControle || AAncien == ANouveau) return;
  if (ANouveau <= 0)
    EcrireLigne(u"Trace désactivée.");
  else
    EcrireLigne(Format(u"Trace activée (%d).", ANouveau));
}

void TTraceSimple::Desactiver() {
  if (FNiveauActivation == 0) return;
  TracerSi(u"Trace désactivée.", FTracesControle, 1);
  FNiveauActivation = 0;
}

void TTraceSimple::Effacer() { ::unlink(ChaineVersUtf8(GetNomFichier()).c_str()); }

void TTraceSimple::Tracer(StringView ATrace, int32_t ANiveau) {
  if (FNiveauActivation >= ANiveau && FNiveauActivation > 0) EcrireLigne(ATrace);
}

void TTraceSimple::FormatterEtTracer(StringView AFormatTrace, std::initializer_list<TVarRec> AArgs, int32_t ANiveau) {
  if (!(FNiveauActivation >= ANiveau && FNiveauActivation > 0)) return;
  try {
    EcrireLigne(Format(AFormatTrace, AArgs));
  } catch (const Exception&) {  // a bad pattern must not break the caller
    SignalerEchecDiagnosticUneFois("TTraceSimple", "format de trace incorrect");
  }
}

void TTraceSimple::TracerSi(StringView ATrace, bool ACond, int32_t ANiveau) {
  if (ACond) Tracer(ATrace, ANiveau);
}

void TTraceSimple::EcrireLigne(StringView ATrace) {
  try {
    const std::string LChemin = ChaineVersUtf8(GetNomFichier());
    const std::string LDossier = std::filesystem::path(LChemin).parent_path().string();
    if (!CreerDossiersAvecMode(LDossier, CModeDossierTrace)) return;
    const String LIndent(static_cast<size_t>(std::max(FNiveauIndentation, 0)), u' ');
    // A trace may carry a URL, a header or a form: their secrets never reach the file.
    const String LTrace = MasquerSecrets(ATrace);
    const String LLigne = FTraceDatee ? Format(u"%s : %s%s\r\n", HorodatageTrace(false), LIndent, LTrace)
                                      : Format(u"%s%s\r\n", LIndent, LTrace);
    const std::string LOctets = ChaineVersUtf8(LLigne);
    int fd = OuvrirEnAjout(LChemin, CModeFichierTrace);
    if (fd < 0) {
      SignalerEchecDiagnosticUneFois("TTraceSimple", "fichier de trace inaccessible");
      return;
    }
    // One write of the whole line: appends of two processes never interleave.
    ssize_t n;
    do {
      n = ::write(fd, LOctets.data(), LOctets.size());
    } while (n < 0 && errno == EINTR);
    if (n != static_cast<ssize_t>(LOctets.size()))
      SignalerEchecDiagnosticUneFois("TTraceSimple", "ligne de trace perdue");
    ::close(fd);
  } catch (const std::exception&) {  // tracing never raises
    SignalerEchecDiagnosticUneFois("TTraceSimple", "ligne de trace perdue");
  }
}

TTraceSimple* TTraceSimple::Chercher(StringView ANomTrace) {
  TListeTracesSimples& LListe = ListeTracesSimples();
  std::lock_guard<std::mutex> l(LListe.Verrou);
  for (TTraceSimple* t : LListe.Traces)
    if (t->FNomTrace == ANomTrace) return t;
  return nullptr;
}

void TTraceSimple::Effacer(StringView ANomTrace) {
  if (TTraceSimple* t = Chercher(ANomTrace)) t->Effacer();
}

void TTraceSimple::Activer(StringView ANomTrace, int32_t ANiveau) {
  if (TTraceSimple* t = Chercher(ANomTrace)) t->Activer(ANiveau);
}

void TTraceSimple::Tracer(StringView ANomTrace, StringView ATrace, int32_t ANiveau) {
  if (TTraceSimple* t = Chercher(ANomTrace)) t->Tracer(ATrace, ANiveau);
}

void TTraceSimple::FormatterEtTracer(StringView ANomTrace, StringView AFormatTrace,
                                     std::initializer_list<TVarRec> AArgs, int32_t ANiveau) {
  if (TTraceSimple* t = Chercher(ANomTrace)) t->FormatterEtTracer(AFormatTrace, AArgs, ANiveau);
}
