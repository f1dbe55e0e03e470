/*
 * Connects the tests to what surrounds the sequencer: shell and Python processes, a local socket
 * client, a frame-speaking peer, a recording subscriber and a watchdog. Each callback of the
 * subscriber ends in one private method, which stores a line of text and then hands it to the
 * test's action, so a test can both compare the full history and react in the middle of it. The
 * peer and the commands are read through popen pipes.
 */
#include "Outils.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "DossierEssai.h"
#include "base/Hexa.h"

std::string U(const String& s) { return ChaineVersUtf8(s); }

std::string Hexa(const TBytes& AOctets) { return ChaineVersUtf8(OctetsEnHexa(AOctets)); }

std::string PairLocal() { return "pair pid " + std::to_string(getpid()) + " uid " + std::to_string(geteuid()); }

std::string ExecuterCommande(const std::string& ACommande) {
  std::string r;
  FILE* f = popen(ACommande.c_str(), "r");
  if (!f) {
    ADD_FAILURE() << "popen " << ACommande;
    return r;
  }
  char t[4096];
  size_t n;
  while ((n = fread(t, 1, sizeof t, f)) > 0) r.append(t, n);
  pclose(f);
  return r;
}

std::string RepertoireTemporaire() { return CreerDossierTemporaireEssai("com"); }

int ConnecterSocketLocal(const std::string& AChemin) {
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un a{};
  a.sun_family = AF_UNIX;
  // The address is zeroed and at most sizeof sun_path - 1 bytes are copied, so the path keeps its
  // final zero.
  std::memcpy(a.sun_path, AChemin.data(), std::min(AChemin.size(), sizeof a.sun_path - 1));
  EXPECT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0) << errno;
  return fd;
}

std::string ExecuterPython(const std::string& AScript, const std::string& AEntree) {
  std::string rep = RepertoireTemporaire();
  // Each stream is a temporary closed at its semicolon, so both files are complete before Python
  // starts; passing them as files also spares the script any shell quoting.
  std::ofstream(rep + "/s.py") << AScript;
  std::ofstream(rep + "/entree.txt") << AEntree;
  return ExecuterCommande("/usr/bin/python3 " + rep + "/s.py < " + rep + "/entree.txt");
}

std::vector<std::string> DecouperLignes(const std::string& ATexte) {
  std::vector<std::string> r;
  std::istringstream s(ATexte);
  std::string l;
  while (std::getline(s, l)) r.push_back(l);
  return r;
}

std::vector<std::string> DecouperMots(const std::string& ATexte) {
  std::vector<std::string> r;
  std::istringstream s(ATexte);
  std::string m;
  while (s >> m) r.push_back(m);
  return r;
}

#include <iostream>

#include "base/ConstantesProtocole.h"

TChienDeGarde::TChienDeGarde(int ASecondes) {
  FThread = std::thread([this, ASecondes] {
    std::unique_lock l(FVerrou);
    // The predicate covers a destructor that ran before this wait began: FFini is then already
    // true and the wait returns at once. False means the time ran out.
    if (!FCondition.wait_for(l, std::chrono::seconds(ASecondes), [this] { return FFini; })) {
      std::cerr << "watchdog: the test did not end within " << ASecondes << " s" << std::endl;
      std::abort();
    }
  });
}

TChienDeGarde::~TChienDeGarde() {
  {
    std::lock_guard l(FVerrou);
    FFini = true;
  }
  FCondition.notify_all();
  FThread.join();
}

void TAbonneTest::Noter(const std::string& ALigne) {
  Evenements.push_back(ALigne);
  if (Action) Action(ALigne);
}
void TAbonneTest::TraiterFinInitialisation() { Noter("fin-init"); }
void TAbonneTest::TraiterOuvertureCanal(TypeCanal ACanal, const String& ANomCanal) {
  // Stored before Noter, because actions on "ouverture" already send on Canal.
  Canal = ACanal;
  Description = ANomCanal;
  Noter("ouverture");
}
void TAbonneTest::TraiterFermetureCanal(TypeCanal ACanal) { Noter(ACanal == Canal ? "fermeture" : "fermeture-autre"); }
void TAbonneTest::TraiterReceptionDonnees(TypeCanal, TBytes& ADonnees) {
  Messages.push_back(ADonnees);
  ADonnees.clear();
  // The size comes from the stored copy, since ADonnees is empty by now.
  Noter("reception:" + std::to_string(Messages.back().size()));
}
void TAbonneTest::TraiterEnvoiDonnees(TypeCanal, int32_t AIdEchange) { Noter("envoi:" + std::to_string(AIdEchange)); }
void TAbonneTest::TraiterDiffusionParametre(TypeCanal, IInterface*) { Noter("parametre"); }
void TAbonneTest::TraiterTrace(const String& ATrace) { Noter("trace:" + ChaineVersUtf8(ATrace)); }
void TAbonneTest::TraiterErreur(TypeCanal ACanal, const String& AErreur) {
  Noter(std::string("erreur:") + (ACanal == CCanalAucun ? "-1" : "canal") + ":" + ChaineVersUtf8(AErreur));
}
void TAbonneTest::TraiterArret(int32_t ACompteurReentrance) { Noter("arret:" + std::to_string(ACompteurReentrance)); }

TPair::TPair(const std::string& AArguments) {
  F = popen(("/usr/bin/python3 " ORVIK_TEST_DIR "/pair_trames.py " + AArguments).c_str(), "r");
}
std::string TPair::Ligne() {
  char t[512];
  // The line keeps its newline; an empty string means the output has ended.
  return fgets(t, sizeof t, F) ? std::string(t) : std::string();
}
// F becomes null here, so the destructor does not close the same pipe twice.
int TPair::Fin() { return pclose(std::exchange(F, nullptr)); }
TPair::~TPair() {
  if (F) pclose(F);
}

std::string ArgumentsTrame() {
  return std::to_string(ConstantesProtocole::CMarqueurTrame) + " " +
         std::to_string(ConstantesProtocole::CMultiplicateurLongueurTrame);
}

TBytes Trame(const TBytes& ACorps) { return EncapsulerMessage(ACorps.data(), ACorps.size()); }

TBytes CorpsNumero(int i) {
  TBytes r(static_cast<size_t>(i) * 997, 0);
  // Message 1 begins 1, 2, 3 and its byte 250 is 0, as (1 + 250) % 251 = 0; message 0 is empty.
  for (size_t j = 0; j < r.size(); ++j) r[j] = static_cast<uint8_t>((i + j) % 251);
  return r;
}
