#include "RequeteHttpThreadSecondaire.h"

#include "base/Attente.h"
#include "http/ClientHttp.h"
#include "http/UrlHttp.h"

TThreadRequeteHttp::TThreadRequeteHttp(TRef<ISessionsClientsHttp> ASession, TypeRequeteHttpThread ARequete)
    : FSession(std::move(ASession)), FRequete(std::move(ARequete)) {}

TThreadRequeteHttp::~TThreadRequeteHttp() {
  Interrompre();
  WaitFor();
}

void TThreadRequeteHttp::Interrompre() {
  Terminate();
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
  TRequeteHttp LRequete(&LClient, LAttente.Get(), FRequete.Methode, LUrl.ParamUrl + LUrl.ExtraInfo, LUrl.Https, false,
                        u"HTTP/1.1");
  LRequete.AffecterTimeOuts(FRequete.DelaiResolution, FRequete.DelaiConnexion, FRequete.DelaiEnvoi,
                            FRequete.DelaiReception);
  LRequete.AffecterLimites(FRequete.TailleMaxReponse, 0);
  ModifierEtat([&] { FEnCours.store(&LRequete); });
  struct TRetrait {
    TThreadRequeteHttp* F;
    ~TRetrait() {
      F->ModifierEtat([this] { F->FEnCours.store(nullptr); });
    }
  } LRetrait{this};
  if (FInterrompu.load()) throw EAbort(u"Requête interrompue.");
  LRequete.Executer(FRequete.Corps, FRequete.Entetes, true, 0, nullptr);
  FReponse.Corps = LRequete.Reponse();
  FReponse.TypeContenu = LRequete.TypeMimeReponse();
  FReponse.Statut = LRequete.StatutReponse();
  FReponse.TexteStatut = LRequete.StrStatutReponse();
  FReponse.SetCookie = LRequete.SetCookie();
}

TServiceRequeteHttpThreadSecondaire::~TServiceRequeteHttpThreadSecondaire() {
  if (auto* t = static_cast<TThreadRequeteHttp*>(FThread.get())) t->Interrompre();
}

void TServiceRequeteHttpThreadSecondaire::PosterRequete(TRef<ISessionsClientsHttp> ASession,
                                                        TypeRequeteHttpThread ARequete) {
  auto LThread = std::make_unique<TThreadRequeteHttp>(std::move(ASession), std::move(ARequete));
  LThread->Start();
  FThread = std::move(LThread);
  Demarrer();
}

void TServiceRequeteHttpThreadSecondaire::TraiterFinThread() {
  auto* LThread = static_cast<TThreadRequeteHttp*>(FThread.get());
  const TypeReponseHttpThread& LReponse = LThread->Reponse();
  if (std::exception_ptr LException = LThread->ExceptionFinale(true)) {
    try {
      std::rethrow_exception(LException);
    } catch (const Exception& E) {
      TraiterReponse(LReponse.Corps, LReponse.TypeContenu, &E);
    } catch (const std::exception& E) {
      const Exception LEchec(Utf8VersChaine(E.what()));
      TraiterReponse(LReponse.Corps, LReponse.TypeContenu, &LEchec);
    }
    return;
  }
  if (LReponse.Statut.size() != 3 || LReponse.Statut[0] != u'2') {
    const Exception LEchec(LReponse.TexteStatut.empty() ? LReponse.Statut : LReponse.TexteStatut);
    TraiterReponse(LReponse.Corps, LReponse.TypeContenu, &LEchec);
    return;
  }
  TraiterReponse(LReponse.Corps, LReponse.TypeContenu, nullptr);
}
