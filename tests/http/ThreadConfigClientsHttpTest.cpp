/*
 * Exercises the keeper of the configuration, which owns the current record, its revision and its
 * file, while callers work on copies. A change is asked for with a copy: if that copy is current
 * the change is applied, otherwise the copy is refreshed and the change must be asked for again.
 * Writing happens later on the keeper's own turns, so the tests wait for it to be idle before they
 * read the file. Further keepers on the same folder play another process or a restart, and
 * treatments held by a promise show how failure and stopping behave.
 */
#include "http/ThreadConfigClientsHttp.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>
#include <thread>

#include "PairsHttp.h"
#include "platform/ReserveThreads.h"

namespace {

using namespace pairs_http;
using TabTexte = TStringDynArray;

// Reads in binary so that two readings can be compared byte for byte. A file that cannot be opened
// gives an empty text.
std::string LireTout(const std::string& AFichier) {
  std::ifstream f(AFichier, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// A keeper on a private folder with a pool of its own.
struct TEssaiConfig {
  TDossier Dossier;
  TReserveThreads Reserve{4};
  // Must stay the last member: its initialiser calls Creer, which uses the folder and the pool,
  // and it is destroyed before them.
  std::unique_ptr<TThreadConfigClientsHttp> Thread = Creer();

  // Gives a started keeper owned by the caller. Besides filling the member, it serves to open a
  // second keeper on the same folder, which loads what the first has written.
  std::unique_ptr<TThreadConfigClientsHttp> Creer() {
    auto t = std::make_unique<TThreadConfigClientsHttp>(Utf8VersChaine(Dossier.Chemin), u"Essai/1.0", &Reserve);
    t->Demarrer();
    return t;
  }
  std::string Fichier() const { return ChaineVersUtf8(Thread->NomFichier()); }
  // Starts from a default record and lets the keeper bring it up to date, so the result carries
  // the current revision and can be used for a change.
  TypeConfigClientsHttp Copie() {
    TypeConfigClientsHttp c;
    Thread->VerifierChangementConfig(c, false);
    return c;
  }
};

bool Contient(const TabTexte& ATab, StringView AValeur) {
  return std::find(ATab.begin(), ATab.end(), AValeur) != ATab.end();
}

TEST(ThreadConfigClientsHttp, ValeursInitialesEtFichierEcrit) {
  TEssaiConfig e;
  const TypeConfigClientsHttp c = e.Copie();
  EXPECT_EQ(c.FUserAgent, u"Essai/1.0");
  EXPECT_EQ(c.FGenreConfigProxy, gcpConfigSysteme);
  EXPECT_TRUE(Contient(c.FTabExceptionsProxiesConnues, u"<local>"));
  EXPECT_EQ(c.FTabUrlTest.size(), 2u);
  // Nothing is written until something changes; then the whole record, defaults included.
  e.Thread->SignalerEvenement();
  // Waiting lets the signalled turn run first; the absence of the file then shows that a turn
  // without a change writes nothing.
  e.Thread->AttendreInactivite();
  EXPECT_FALSE(std::filesystem::exists(e.Fichier()));
  TypeConfigClientsHttp LAvant = e.Copie();
  EXPECT_TRUE(e.Thread->SetAnciennesVersionsTLS(true, LAvant));
  e.Thread->AttendreInactivite();
  // Equal revisions mean that nothing is left to write.
  EXPECT_EQ(e.Thread->RevisionDerniereEcriture(), e.Thread->Revision());
  // Only the TLS setting was changed, yet the test addresses are in the file, which shows that the
  // defaults are written too.
  EXPECT_NE(LireTout(e.Fichier()).find("<UrlTest>"), std::string::npos);
  // Credentials never reach a copy.
  TypeConfigClientsHttp LCopie = e.Copie();
  // Takes no copy, unlike the other changes: credentials go straight to the keeper, which lists
  // afterwards only the proxies that have some.
  e.Thread->SetInfoAuthProxy(
      u"p:1", {CSchemaAuthBasic, TypeLoginChiffre::Create(u"u"), TypeMotDePasseChiffre::Create(u"secret")});
  e.Thread->VerifierChangementConfig(LCopie, false);
  EXPECT_TRUE(LCopie.FTabInfoAuth.empty());
  EXPECT_EQ(e.Thread->GetTabProxiesAvecInfoAuth(), (TabTexte{u"p:1"}));
  e.Thread->AttendreInactivite();
  EXPECT_EQ(LireTout(e.Fichier()).find("secret"), std::string::npos);
}

// Two threads change the configuration, the second with a copy taken before the first change: it is
// refused (answer true, copy refreshed), and its retry applies.
TEST(ThreadConfigClientsHttp, CopiePerimeeRefuseeEntreDeuxThreads) {
  TEssaiConfig e;
  // These two promises fix the order: the second thread takes its copy, the first then makes its
  // change, and only after that does the second try its own. Without them the copy might not be
  // stale.
  std::promise<void> LCopiePrise, LPremierFait;
  // Each starts at the opposite of the value expected below, so a step that did not run cannot
  // pass for a success.
  bool LReponseRefus = false, LRefusAvaitA = false, LRefusAvaitB = true, LReponseReprise = false;
  TypeConfigClientsHttp LFinale;
  std::thread LSecond([&] {
    TypeConfigClientsHttp c = e.Copie();
    LCopiePrise.set_value();
    LPremierFait.get_future().wait();
    // True here says that the copy changed, not that b:2 was added: the copy now holds a:1 and
    // still lacks b:2. The same call repeated with the refreshed copy is the one that applies.
    LReponseRefus = e.Thread->AjouterProxyConnu(u"b:2", c);
    LRefusAvaitA = Contient(c.FTabProxiesConnus, u"a:1");
    LRefusAvaitB = Contient(c.FTabProxiesConnus, u"b:2");
    LReponseReprise = e.Thread->AjouterProxyConnu(u"b:2", c);
    LFinale = c;
  });
  std::thread LPremier([&] {
    LCopiePrise.get_future().wait();
    TypeConfigClientsHttp c = e.Copie();
    EXPECT_TRUE(e.Thread->AjouterProxyConnu(u"a:1", c));
    EXPECT_FALSE(e.Thread->AjouterProxyConnu(u"A:1", c));  // already known: a void change
    LPremierFait.set_value();
  });
  // Both threads must be joined before the plain variables they wrote are read.
  LPremier.join();
  LSecond.join();
  EXPECT_TRUE(LReponseRefus);
  EXPECT_TRUE(LRefusAvaitA);
  EXPECT_FALSE(LRefusAvaitB);
  EXPECT_TRUE(LReponseReprise);
  EXPECT_TRUE(Contient(LFinale.FTabProxiesConnus, u"a:1"));
  EXPECT_TRUE(Contient(LFinale.FTabProxiesConnus, u"b:2"));
  EXPECT_EQ(LFinale.FRevision, e.Thread->Revision());
}

// Another process replaces the file: the keeper takes it over and does not write it back.
TEST(ThreadConfigClientsHttp, ModificationExterneRepriseSansReecriture) {
  TEssaiConfig e;
  TypeConfigClientsHttp c = e.Copie();
  e.Thread->AjouterProxyConnu(u"avant:1", c);
  // The file must hold avant:1 before the other keeper loads it, or that keeper's own write would
  // lose it.
  e.Thread->AttendreInactivite();
  ASSERT_NE(LireTout(e.Fichier()).find("avant:1"), std::string::npos);
  // The other process: its own keeper on the same folder writes its change.
  {
    auto LAutre = e.Creer();
    // Same steps as Copie, but on the other keeper, whose revision the copy must match.
    TypeConfigClientsHttp a = [&] {
      TypeConfigClientsHttp x;
      LAutre->VerifierChangementConfig(x, false);
      return x;
    }();
    LAutre->SetProxyHttpOrvik(u"externe:9", a);
    LAutre->SetGenreConfigProxy(gcpConfigOrvik, a);
    // The stop is waited for, so the other keeper's changes are in the file before it is read
    // below.
    LAutre->DemanderArret();
    LAutre->AttendreFin();
  }
  const std::string LEcritDehors = LireTout(e.Fichier());
  ASSERT_NE(LEcritDehors.find("externe:9"), std::string::npos);
  // Kept because a rewrite with identical content would not show in the text.
  const auto LDate = std::filesystem::last_write_time(e.Fichier());
  // Found at the next look (here by a copy's check; a turn does the same).
  EXPECT_TRUE(e.Thread->VerifierChangementConfig(c, false));
  EXPECT_EQ(c.FProxyHttpOrvik, u"externe:9");
  EXPECT_EQ(c.FGenreConfigProxy, gcpConfigOrvik);
  // Still present because the other keeper loaded it from the file before writing its own changes.
  EXPECT_TRUE(Contient(c.FTabProxiesConnus, u"avant:1"));
  // Gives the keeper a turn in which it would write if it held the record taken over for a change
  // of its own.
  e.Thread->SignalerEvenement();
  e.Thread->AttendreInactivite();
  // The revision taken from outside counts as already written; this is what prevents the write
  // back.
  EXPECT_EQ(e.Thread->RevisionDerniereEcriture(), e.Thread->Revision());
  EXPECT_EQ(LireTout(e.Fichier()), LEcritDehors);
  EXPECT_EQ(std::filesystem::last_write_time(e.Fichier()), LDate);
  // The copy was refreshed by the earlier check, so there is nothing new to report.
  EXPECT_FALSE(e.Thread->VerifierChangementConfig(c, false));
}

TEST(ThreadConfigClientsHttp, NomsAvecBarreRefusesPuisNettoyes) {
  TEssaiConfig e;
  TypeConfigClientsHttp c = e.Copie();
  // Remembered to show that the refused calls leave the record untouched, not merely that they
  // throw.
  const int32_t r = e.Thread->Revision();
  // Both methods have the same signature, so one loop over member pointers covers them.
  for (auto f :
       {&TThreadConfigClientsHttp::AjouterProxyConnu, &TThreadConfigClientsHttp::AjouterExceptionProxiesConnue})
    EXPECT_THROW((e.Thread.get()->*f)(u"http://x/", c), Exception);
  EXPECT_THROW(e.Thread->RenommerProxyConnu(u"a", u"b/c", c), Exception);
  EXPECT_EQ(e.Thread->Revision(), r);
  // The own proxy field takes it, and with it the known list...
  EXPECT_TRUE(e.Thread->SetProxyHttpOrvik(u"h/x:1", c));
  EXPECT_TRUE(Contient(c.FTabProxiesConnus, u"h/x:1"));
  // The name with the slash must reach the file, since it is the loading by the next keeper that
  // is tested.
  e.Thread->AttendreInactivite();
  // ...until the next load cleans both.
  auto LSuivant = e.Creer();
  TypeConfigClientsHttp d;
  LSuivant->VerifierChangementConfig(d, false);
  EXPECT_FALSE(Contient(d.FTabProxiesConnus, u"h/x:1"));
  EXPECT_EQ(d.FProxyHttpOrvik, u"");
}

TEST(ThreadConfigClientsHttp, RenommagesEtSuppressions) {
  TEssaiConfig e;
  TypeConfigClientsHttp c = e.Copie();
  // Setting the own proxy also enters p:1 in the known list, which is what makes the renaming
  // below possible.
  e.Thread->SetProxyHttpOrvik(u"p:1", c);
  EXPECT_TRUE(e.Thread->RenommerProxyConnu(u"p:1", u"q:2", c));
  EXPECT_TRUE(Contient(c.FTabProxiesConnus, u"q:2"));
  EXPECT_FALSE(Contient(c.FTabProxiesConnus, u"p:1"));
  EXPECT_EQ(c.FProxyHttpOrvik, u"");  // removed from the own field, not renamed there
  // The old address is one of the two test addresses present by default.
  EXPECT_TRUE(e.Thread->RenommerUrlTest(u"https://www.debian.org/", u"http://127.0.0.1/t", c));
  EXPECT_TRUE(Contient(c.FTabUrlTest, u"http://127.0.0.1/t"));
  EXPECT_TRUE(e.Thread->SupprimerTabUrlTest({u"http://127.0.0.1/t"}, c));
  // Removing an address that is not in the list is a void change and answers false.
  EXPECT_FALSE(e.Thread->SupprimerTabUrlTest({u"absente"}, c));
  EXPECT_THROW(e.Thread->CopierConfigOrvikVersConfigSysteme(c), Exception);
}

// A treatment whose work is held: the stop waits for it.
class TTraitementRetenu : public TTraitementConfigClientsHttp {
 public:
  TTraitementRetenu(IReveilThread* AReveil, bool AEchouer)
      : TTraitementConfigClientsHttp(AReveil), FEchouer(AEchouer) {}
  // The work is launched once the object is held by a reference, not from its constructor. The
  // lambda keeps its own copy of the shared future, so it does not depend on the caller's argument
  // while it waits in the pool.
  static TRef<TTraitementRetenu> Creer(IReveilThread* AReveil, TThreadConfigClientsHttp* AThread,
                                       const std::shared_future<void>& ALibre, bool AEchouer) {
    TRef<TTraitementRetenu> r = NouveauRef<TTraitementRetenu>(AReveil, AEchouer);
    r->LancerTravail(AThread, [ALibre] { ALibre.wait(); });
    return r;
  }
  // Returns without effect until the work has ended, so an early turn does no harm. On success it
  // changes the keeper's own record directly, with no copy or revision check, and then marks
  // itself finished; on failure the exception leaves before that mark.
  void Executer(TypeConfigClientsHttp& AConfig) override {
    if (!TravailFini()) return;
    if (FEchouer) throw Exception(u"traitement en échec");
    AConfig.AjouterProxyConnu(u"trouve:8080");
    MarquerAcheve();
  }

 private:
  bool FEchouer;
};

TEST(ThreadConfigClientsHttp, TraitementsArretEtEchec) {
  TEssaiConfig e;
  TRef<IAttente> LAttente = NouveauRef<TAttenteBloquante>(false);
  // A failing treatment reaches its waiter; the keeper goes on.
  std::promise<void> LLibreEchec;
  // Released before the treatment exists, so its work ends at once and the failure comes from
  // Executer alone.
  LLibreEchec.set_value();
  TRef<ITraitementConfigClientsHttp> LEchec =
      TTraitementRetenu::Creer(LAttente.Get(), e.Thread.get(), LLibreEchec.get_future().share(), true);
  try {
    ExecuterTraitementConfigClientsHttp(*e.Thread, LEchec.Get(), LAttente.Get());
    // Reached only if the call returned normally; the failure must be rethrown in the thread that
    // waits.
    ADD_FAILURE() << "no failure";
  } catch (const Exception& x) {
    EXPECT_EQ(x.Message(), u"traitement en échec");
  }
  // A held one: the stop does not end the keeper before it is finished.
  std::promise<void> LLibre;
  TRef<ITraitementConfigClientsHttp> LRetenu =
      TTraitementRetenu::Creer(LAttente.Get(), e.Thread.get(), LLibre.get_future().share(), false);
  // Only queues the treatment and returns, unlike ExecuterTraitementConfigClientsHttp, which waits
  // for its end.
  e.Thread->AjouterTraitement(LRetenu.Get());
  e.Thread->DemanderArret();
  // Idle does not mean ended: the keeper has no turn to run while the work is still blocked in the
  // pool, so the two checks below see it waiting.
  e.Thread->AttendreInactivite();
  EXPECT_FALSE(e.Thread->Termine());
  EXPECT_FALSE(LRetenu->Acheve());
  // Must come before AttendreFin, which would otherwise wait for ever on the held work.
  LLibre.set_value();
  e.Thread->AttendreFin();
  EXPECT_TRUE(LRetenu->Acheve());
  // A copy can still be taken after the keeper has ended, and it includes what the treatment added
  // during the stop.
  TypeConfigClientsHttp c = e.Copie();
  EXPECT_TRUE(Contient(c.FTabProxiesConnus, u"trouve:8080"));
  // The last change was written before the end, so a stop loses nothing that a pending treatment
  // brought.
  EXPECT_NE(LireTout(e.Fichier()).find("trouve:8080"), std::string::npos);
}

}  // namespace
