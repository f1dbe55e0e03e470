/*
 * Runs one HTTP request on a worker thread and hands its answer or failure to SurReponse.
 * PosterRequete starts the worker, and TraiterFinThread takes its result once it has ended.
 * SurFinRequete then turns a status outside the 2xx range into a failure. An interruption may come
 * from another thread at any moment, so the running request is published in FEnCours, and
 * FInterrompu covers the time before that.
 */
#include "RequeteHttpThreadSecondaire.h"

#include "base/Attente.h"
#include "http/ClientHttp.h"
#include "http/UrlHttp.h"

TThreadRequeteHttp::TThreadRequeteHttp(TRef<ISessionsClientsHttp> ASession, TypeRequeteHttpThread ARequete,
                                       int32_t AnResolveTimeout, int32_t AnConnectTimeout, int32_t AnSendTimeout,
                                       int32_t AnReceiveTimeout)
    : FSession(std::move(ASession)),
      FRequete(std::move(ARequete)),
      FnResolveTimeout(AnResolveTimeout),
      FnConnectTimeout(AnConnectTimeout),
      FnSendTimeout(AnSendTimeout),
      FnReceiveTimeout(AnReceiveTimeout) {}

// Stops the request and waits here, while the members that Execute uses still exist.
TThreadRequeteHttp::~TThreadRequeteHttp() {
  Interrompre();
  WaitFor();
}

void TThreadRequeteHttp::Interrompre() {
  Terminate();
  // Set before FEnCours is read: if no request is published yet, Execute finds the flag at its
  // test after publishing. If one is published, it is interrupted directly.
  FInterrompu.store(true);
  // The request is alive while it is published (its run clears the pointer before it goes).
  ModifierEtat([this] {
    if (TRequeteHttp* r = FEnCours.load()) r->Interrompre();
  });
}

void TThreadRequeteHttp::Execute() {
  const TypeUrlDecomposee LUrl = TypeUrlDecomposee::Create(FRequete.Url);
  // Sessions of this thread's own, on the same configuration keeper: the main thread's are its alone.
  const TRef<ISessionsClientsHttp> LSessions = FSession->CreerPourAutreThread();
  TClientHttp LClient(LSessions->GetSession(), LUrl.NomServeur, LUrl.PortTcp);
  TRef<IAttente> LAttente = NouveauRef<TAttenteBloquante>(false);
  // Declared after LClient and LAttente, whose pointers it receives, so that it is destroyed
  // before them.
  TRequeteHttp LRequete(&LClient, LAttente.Get(), FRequete.Methode, LUrl.ParamUrl + LUrl.ExtraInfo, LUrl.Https, false,
                        u"HTTP/1.1");
  LRequete.AffecterTimeOuts(FnResolveTimeout, FnConnectTimeout, FnSendTimeout, FnReceiveTimeout);
  LRequete.AffecterLimites(FRequete.TailleMaxReponse, 0);
  ModifierEtat([&] { FEnCours.store(&LRequete); });
  // Withdraws the pointer on every way out, exceptions included. Being declared after LRequete, it
  // is destroyed first, so Interrompre cannot find a request already gone.
  struct TRetrait {
    TThreadRequeteHttp* F;
    ~TRetrait() {
      F->ModifierEtat([this] { F->FEnCours.store(nullptr); });
    }
  } LRetrait{this};
  // The test must follow the publication: placed before it, an interruption arriving between the
  // two would find neither a pointer to use nor a later test.
  if (FInterrompu.load()) throw EAbort(u"Requête interrompue.");
  LRequete.Executer(FRequete.Corps, FRequete.Entetes, true, 0, nullptr);
  // Reached only when Executer returns; if it raises, FReponse keeps its initial content and the
  // failure travels separately.
  FReponse.Reponse = LRequete.Reponse();
  FReponse.TypeMimeReponse = LRequete.TypeMimeReponse();
  FReponse.StatutReponse = LRequete.StatutReponse();
  FReponse.StrStatutReponse = LRequete.StrStatutReponse();
  FReponse.SetCookieReponse = LRequete.SetCookie();
}

TServiceRequeteHttpThreadSecondaire::~TServiceRequeteHttpThreadSecondaire() {
  if (auto* t = static_cast<TThreadRequeteHttp*>(FThread.get())) t->Interrompre();
}

void TServiceRequeteHttpThreadSecondaire::PosterRequete(TRef<ISessionsClientsHttp> ASession,
                                                        TypeRequeteHttpThread ARequete) {
  auto LThread = std::make_unique<TThreadRequeteHttp>(std::move(ASession), std::move(ARequete));
  LThread->Start();
  // The worker is already running here. Replacing an earlier one destroys it, and its destructor
  // interrupts and waits, so a second post can block until the first request has stopped.
  FThread = std::move(LThread);
  Demarrer();
}

// The worker's failure, if any, goes with its answer to SurFinRequete.
void TServiceRequeteHttpThreadSecondaire::TraiterFinThread() {
  auto* LThread = static_cast<TThreadRequeteHttp*>(FThread.get());
  const TypeReponseHttpThread& R = LThread->Reponse();
  // Rethrowing is the way to recover the failure's type: an Exception is passed on as it is,
  // another standard exception is wrapped with its text. Either object lives only during the call,
  // so SurFinRequete must not keep the pointer.
  if (std::exception_ptr LException = LThread->ExceptionFinale(true)) {
    try {
      std::rethrow_exception(LException);
    } catch (const Exception& E) {
      SurFinRequete(R.Reponse, R.StatutReponse, R.StrStatutReponse, R.TypeMimeReponse, &E);
    } catch (const std::exception& E) {
      const Exception LEchec(Utf8VersChaine(E.what()));
      SurFinRequete(R.Reponse, R.StatutReponse, R.StrStatutReponse, R.TypeMimeReponse, &LEchec);
    }
    return;
  }
  SurFinRequete(R.Reponse, R.StatutReponse, R.StrStatutReponse, R.TypeMimeReponse, nullptr);
}

void TServiceRequeteHttpThreadSecondaire::SurFinRequete(const TBytes& AReponse, const String& AStatut,
                                                        const String& AStrStatut, const String& ATypeMime,
                                                        const Exception* AException) {
  // A failure of the worker takes precedence over the status. Otherwise "204" succeeds, while
  // "404" or an empty status fails, with the status text as message or, if that is empty, the
  // code. The body is passed on even then, so the receiver can read the server's explanation.
  if (AException == nullptr && (AStatut.size() != 3 || AStatut[0] != u'2')) {
    const Exception LEchec(AStrStatut.empty() ? AStatut : AStrStatut);
    SurReponse(AReponse, ATypeMime, &LEchec);
    return;
  }
  SurReponse(AReponse, ATypeMime, AException);
}
