// The HTTP client against a misbehaving server on loopback (pair_http.py, paths
// /hostile/...): endless or trickling bodies, huge headers, status lines that
// are not, a CR inside a status text, a redirection loop, a close in the middle
// of a body. Each request ends within its whole time and one second, with the
// error of our table that says why, and memory stays under the body's cap.
#include <gtest/gtest.h>

#include "PairsHttp.h"
#include "base/KVTickCount.h"
#include "http/ClientHttp.h"

namespace {

using namespace pairs_http;

TEST(ClientHttpHostile, ChaqueRequeteSeTermineAvecSonErreur) {
  struct {
    const char16_t* Chemin;
    uint32_t Code;
  } const LCas[] = {
      {u"/hostile/corps-sans-fin", CErreurHttpResponseDrainOverflow},
      {u"/hostile/longueur-enorme", CErreurHttpResponseDrainOverflow},
      {u"/hostile/corps-goutte-a-goutte", CErreurHttpTimeout},
      {u"/hostile/entetes-enormes", CErreurHttpHeaderSizeOverflow},
      {u"/hostile/entete-ligne-enorme", CErreurHttpHeaderSizeOverflow},
      {u"/hostile/statut-illisible", CErreurHttpInvalidServerResponse},
      {u"/hostile/statut-sans-code", CErreurHttpInvalidServerResponse},
      {u"/hostile/statut-cr", CErreurHttpInvalidServerResponse},
      {u"/hostile/entete-cr", CErreurHttpInvalidHeader},
      {u"/hostile/redirection-boucle", CErreurHttpRedirectFailed},
      {u"/hostile/fermeture-corps", CErreurHttpConnectionError},
  };
  TServeurHttp LServeur;
  TRef<IAttente> LAttente = NouveauRef<TAttenteBloquante>(false);
  TSessionClientsHttp LSession({u"EssaiOrvik/1.0", {CAccesSansProxy, {}, {}}});
  TClientHttp LClient(&LSession, u"127.0.0.1", LServeur.Port);
  for (const auto& cas : LCas) {
    SCOPED_TRACE(ChaineVersUtf8(cas.Chemin));
    // Short limits where the time is what ends the request; elsewhere time enough for a busy server.
    const bool LDelai = cas.Code == CErreurHttpTimeout;
    const int32_t CDelaiTotal = LDelai ? 1500 : 10000;
    TRequeteHttp r(&LClient, LAttente.Get(), u"GET", cas.Chemin, false, false, u"HTTP/1.1");
    r.AffecterTimeOuts(0, 1000, 1000, LDelai ? 1000 : 10000);
    r.AffecterLimites(4 << 20, CDelaiTotal);
    const int64_t LDebut = TickCountCourant();
    try {
      r.Executer({}, u"", true, 0, nullptr);
      ADD_FAILURE() << "no error";
    } catch (const EExceptionWinhttp& e) {
      EXPECT_EQ(e.Code(), cas.Code) << ChaineVersUtf8(e.Message());
    }
    EXPECT_LE(TickCountCourant() - LDebut, CDelaiTotal + 1000);
    EXPECT_LE(r.Reponse().size(), size_t{4} << 20);
  }
  // The defaults: the settings' or ours.
  EXPECT_EQ(TailleMaxReponseHttpParDefaut(), CTailleMaxReponseHttp);
  EXPECT_EQ(DelaiMaxRequeteHttpParDefaut(), CDelaiMaxRequeteHttp);
}

}  // namespace
