// The SMTP client sending 1,000 mails of 50 KB in one dialogue to aiosmtpd on
// loopback, against python's smtplib sending the same mails to the same server.
// The server announces PIPELINING (which smtplib does not use).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "../tests/mail/ServeurSmtpEssai.h"
#include "mail/ClientSmtp.h"

namespace {

constexpr int CNombre = 1000;
constexpr size_t CTaille = 50 * 1024;

essai_smtp::TServeur& Serveur() {
  // Built on the first call and shared by both benchmarks, so they talk to the same server
  // process.
  static essai_smtp::TServeur s("--pipelining --sans-journal");
  return s;
}

class TCallBackBanc : public TImplemente<TObjetInterfacable, ICallBackClientSmtp> {
 public:
  explicit TCallBackBanc(TypeCourriersSmtp ACourriers) : TImplemente(true), FCourriers(std::move(ACourriers)) {}
  // Hands over the whole list at once and leaves FCourriers empty, so a second request gets no
  // mails.
  void DemanderApprovisionement(TypeCourriersSmtp& ACourriers) override { ACourriers = std::exchange(FCourriers, {}); }
  void TraiterTrace(const String&) override {}
  void TraiterErreur(const String& AErreur) override { Erreurs.push_back(AErreur); }
  void TraiterEchecCourrierEnvoye(const String&, const TypeCourrierSmtp&) override { ++Echecs; }
  void TraiterSuccesCourrierEnvoye(const TypeCourrierSmtp&) override { ++Succes; }
  TypeCourriersSmtp FCourriers;
  std::vector<String> Erreurs;
  int Echecs = 0;
  int Succes = 0;
};

void BM_ClientSmtp(benchmark::State& AEtat) {
  String LLigne(74, u'x');
  LLigne += u"\r\n";
  // The 18 characters of header grow by lines of 76 while the total stays under CTaille: 673 lines
  // give 51,166, just below 51,200.
  String LCorps = u"Subject: essai\r\n\r\n";
  while (LCorps.size() + LLigne.size() < CTaille) LCorps += LLigne;
  TypeDestinatairesEMail d;
  d[gdeDirect].push_back(TypeNomEtAdresseEMail::Create(u"", u"x@y.fr"));
  const TypeCourrierSmtp LCourrier = TypeCourrierSmtp::Create(
      u"id", TypeNomEtAdresseEMail::Create(u"", u"moi@exemple.fr"), d, u"essai", false, LCorps, u"");
  TypeConfigSmtp c;
  c.NomServeur = u"127.0.0.1";
  // Asking for the port here starts the server before the timed loop.
  c.PortTcpServeur = Serveur().Port();
  c.SansChiffrement = true;
  c.Confirmes = true;
  c.TimeOut = 30000;
  for (auto _ : AEtat) {
    AEtat.PauseTiming();
    // The list is consumed by a run and the counters start at zero, so each iteration needs a new
    // callback; copying the 1,000 mails stays outside the timing.
    TRef<TCallBackBanc> LCallBack = NouveauRef<TCallBackBanc>(TypeCourriersSmtp(CNombre, LCourrier));
    AEtat.ResumeTiming();
    TClientSmtp LClient(c, LCallBack.Get(), false);
    LClient.EnvoyerTout();
    // A partial run would look faster than it is, so anything but 1,000 successes marks the
    // benchmark as failed.
    if (LCallBack->Succes != CNombre) AEtat.SkipWithError("mails not all sent");
  }
  // Both benchmarks count the nominal CTaille per mail, which keeps their byte rates comparable.
  AEtat.SetBytesProcessed(static_cast<int64_t>(AEtat.iterations()) * CNombre * static_cast<int64_t>(CTaille));
}
BENCHMARK(BM_ClientSmtp)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_SmtplibPython(benchmark::State& AEtat) {
  const std::string LCommande = "/usr/bin/python3 " ORVIK_SOURCE_DIR "/bench/envoi_smtplib.py " +
                                std::to_string(Serveur().Port()) + " " + std::to_string(CNombre) + " " +
                                std::to_string(CTaille);
  // Each iteration runs a whole python process, so the interpreter's start is part of the measured
  // time.
  for (auto _ : AEtat)
    if (std::system(LCommande.c_str()) != 0) AEtat.SkipWithError("smtplib failed");
  AEtat.SetBytesProcessed(static_cast<int64_t>(AEtat.iterations()) * CNombre * static_cast<int64_t>(CTaille));
}
// Real time is needed because the sending happens in a child process, whose CPU time the
// benchmark's own thread does not show.
BENCHMARK(BM_SmtplibPython)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
