// One HTTP request run on a worker thread of its own, and the application
// service that finishes it on the main thread.
//
// Model. The main thread builds the request (address, method, header lines,
// body, time-outs) and hands the worker its own copy; the worker takes sessions
// of its own on the process's configuration (CreerPourAutreThread), opens the
// connection on their session, runs the request through a blocking wait and
// keeps the answer (body, content type, status, Set-Cookie). When the worker
// ends, it wakes the main thread; the service, registered on idle, then calls
// SurFinRequete once on the main thread, which calls SurReponse with the body,
// the content type and the failure: the worker's exception, or, for a status
// that is not three characters beginning with "2", an Exception whose message
// is the status text; nil otherwise. The service leaves the application services after that
// call and goes with its last reference. Freeing it while the worker runs
// interrupts the request and waits for the worker.
//
//   class TMonService : public TServiceRequeteHttpThreadSecondaire { … SurReponse(…) override; };
//   TRef<TMonService> s = NouveauRef<TMonService>();
//   s->PosterRequete(LSession, {u"https://h.example/p", u"POST", u"Content-Type: …", LCorps});
#pragma once

#include <atomic>
#include <memory>

#include "application/ServiceOrvikActualisation.h"
#include "base/Chaine.h"
#include "base/Exceptions.h"

#include "http/SessionsClientsHttp.h"
class TRequeteHttp;

inline constexpr uint64_t CTailleMaxReponseServiceAssistance = uint64_t{1} << 20;

struct TypeRequeteHttpThread {
  String Url;
  String Methode;
  String Entetes;  // extra header lines, separated by CR LF
  TBytes Corps;
  // The answer's cap: these services answer a few kilobytes.
  uint64_t TailleMaxReponse = CTailleMaxReponseServiceAssistance;
};

struct TypeReponseHttpThread {
  TBytes Reponse;
  String TypeMimeReponse;
  String StatutReponse;
  String StrStatutReponse;
  String SetCookieReponse;
};

class TThreadRequeteHttp : public TThread {
 public:
  // The time-outs in milliseconds: name resolution, connection, sending, receiving.
  TThreadRequeteHttp(TRef<ISessionsClientsHttp> ASession, TypeRequeteHttpThread ARequete, int32_t AnResolveTimeout = 0,
                     int32_t AnConnectTimeout = 60000, int32_t AnSendTimeout = 30000, int32_t AnReceiveTimeout = 30000);
  ~TThreadRequeteHttp() override;
  // Any thread: the running request stops at its next wake-up.
  void Interrompre();
  // Once finished: what the server answered (empty when the run raised).
  const TypeReponseHttpThread& Reponse() const { return FReponse; }

 protected:
  void Execute() override;

 private:
  TRef<ISessionsClientsHttp> FSession;
  TypeRequeteHttpThread FRequete;
  int32_t FnResolveTimeout, FnConnectTimeout, FnSendTimeout, FnReceiveTimeout;
  TypeReponseHttpThread FReponse;
  std::atomic<TRequeteHttp*> FEnCours{nullptr};
  std::atomic<bool> FInterrompu{false};
};

class TServiceRequeteHttpThreadSecondaire : public TServiceTraitementLongBloquantThreadSecondaire {
 protected:
  ~TServiceRequeteHttpThreadSecondaire() override;
  // Main thread: starts the worker and registers the service (idle) until its answer is handled.
  void PosterRequete(TRef<ISessionsClientsHttp> ASession, TypeRequeteHttpThread ARequete);
  // Main thread, once: the answer's body and content type, and the failure or nil.
  virtual void SurReponse(const TBytes& AReponse, const String& ATypeMime, const Exception* AException) = 0;
  // Main thread, once the worker has ended: a status that is not a success becomes the failure (its
  // text, else the status); then SurReponse.
  virtual void SurFinRequete(const TBytes& AReponse, const String& AStatut, const String& AStrStatut,
                             const String& ATypeMime, const Exception* AException);

 private:
  void TraiterFinThread() final;
};
