#include "Trace.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <ctime>

#include "base/FormatSettings.h"
#include "base/MasquageSecrets.h"
#include "platform/ModesFichiers.h"
#include "platform/SignalementDiagnostic.h"

namespace {

// The file of a trace, opened for appending; other writers are kept out by an
// exclusive lock for the life of the traceur.
class TFluxFichierTrace : public TStream {
 public:
  explicit TFluxFichierTrace(int ADescripteur) : FDescripteur(ADescripteur) {}
  ~TFluxFichierTrace() override { ::close(FDescripteur); }
  int64_t Read(void*, int64_t) override { return 0; }
  int64_t Write(const void* ABuffer, int64_t ACount) override {
    int64_t LTotal = 0;
    while (LTotal < ACount) {
      ssize_t n =
          ::write(FDescripteur, static_cast<const char*>(ABuffer) + LTotal, static_cast<size_t>(ACount - LTotal));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      LTotal += n;
    }
    return LTotal;
  }
  int64_t Seek(int64_t AOffset, TSeekOrigin AOrigin) override {
    int LDepuis = AOrigin == soBeginning ? SEEK_SET : AOrigin == soCurrent ? SEEK_CUR : SEEK_END;
    return ::lseek(FDescripteur, AOffset, LDepuis);
  }
  void SetSize(int64_t ATaille) override {
    if (::ftruncate(FDescripteur, ATaille) != 0) ErreurEcritureFlux();
  }

 private:
  int FDescripteur;
};

std::unique_ptr<TStream> OuvrirFichierTrace(StringView ANomFichier) {
  if (ANomFichier.empty()) return std::make_unique<TMemoryStream>();
  int fd = OuvrirEnAjout(ChaineVersUtf8(ANomFichier), CModeFichierTrace);
  if (fd < 0) return std::make_unique<TMemoryStream>();
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    return std::make_unique<TMemoryStream>();
  }
  ::lseek(fd, 0, SEEK_END);
  return std::make_unique<TFluxFichierTrace>(fd);
}

}  // namespace

String HorodatageTrace(bool ACourt) {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  tm t{};
  localtime_r(&ts.tv_sec, &t);
  const TFormatSettings& r = FormatSettings();
  if (ACourt)
    return Format(u"%.2d%s%.2d%s%.2d %.2d%s%.2d%s%.2d", t.tm_mday, r.DateSeparator, t.tm_mon + 1, r.DateSeparator,
                  t.tm_year % 100, t.tm_hour, r.TimeSeparator, t.tm_min, r.TimeSeparator, t.tm_sec);
  return Format(u"%.2d%s%.2d%s%.4d %.2d%s%.2d%s%.2d%s%.3d", t.tm_mday, r.DateSeparator, t.tm_mon + 1, r.DateSeparator,
                t.tm_year + 1900, t.tm_hour, r.TimeSeparator, t.tm_min, r.TimeSeparator, t.tm_sec, r.TimeSeparator,
                static_cast<int>(ts.tv_nsec / 1000000));
}

TCustomTraceur::TCustomTraceur(StringView ANomFichier) : FStream(OuvrirFichierTrace(ANomFichier)) {}

TCustomTraceur::~TCustomTraceur() = default;

String TCustomTraceur::TracerDebutParagraphe(int32_t, StringView ANomParagraphe) {
  return TracerChaine(ANomParagraphe);
}

String TCustomTraceur::TracerChaine(StringView AChaine, std::initializer_list<TVarRec> AArgs) {
  return TracerChaine(Format(AChaine, AArgs));
}

String TCustomTraceur::TracerFinParagraphe(int32_t) { return {}; }

String TCustomTraceur::TracerAttribut(StringView ANomAttribut, StringView AValeur) {
  return TracerChaine(String(ANomAttribut) + u" = " + String(AValeur));
}

String TCustomTraceur::TracerChaine(StringView AChaine) {
  if (!FActif || AChaine.empty()) return {};
  // A trace may carry a URL, a header or a form: their secrets never reach the file nor the listener.
  const String LChaine = MasquerSecrets(AChaine);
  ++FLigneCourante;
  String LLigne;
  if (FAvecNumerosDeLigne) LLigne += Format(u"[ %5d ] ", FLigneCourante);
  if (FAvecDateEtHeure) LLigne += HorodatageTrace(true) + u" | ";
  if (FIndentation != 0) {
    const String LIndent(static_cast<size_t>(FIndentation) * static_cast<size_t>(FTailleIndent), u' ');
    String LTexte(LChaine);
    for (size_t p = LTexte.find(u"\r\n"); p != String::npos; p = LTexte.find(u"\r\n", p + 2 + LIndent.size()))
      LTexte.insert(p + 2, LIndent);
    LLigne += LIndent + LTexte + u"\r\n";
  } else {
    LLigne += String(LChaine) + u"\r\n";
  }
  if (FStream) {
    std::string LOctets = ChaineVersUtf8(LLigne);
    if (FStream->GetPosition() == 0) LOctets.insert(0, "\xEF\xBB\xBF");
    if (FStream->Write(LOctets.data(), static_cast<int64_t>(LOctets.size())) != static_cast<int64_t>(LOctets.size()))
      SignalerEchecDiagnosticUneFois("TCustomTraceur", "ligne de trace perdue");
    if (FOnTraceChangeEvent) FOnTraceChangeEvent(this, LLigne);
  }
  return LLigne;
}
