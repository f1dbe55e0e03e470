// Helpers of the communication tests: outside programs as oracles and peers.
#pragma once

#include <string>
#include <vector>

// Runs a shell command and returns its standard output (fails the test on a launch failure).
std::string ExecuterCommande(const std::string& ACommande);
// Runs a script with /usr/bin/python3, ATexte on its standard input.
std::string ExecuterPython(const std::string& AScript, const std::string& AEntree);
std::vector<std::string> DecouperLignes(const std::string& ATexte);
std::vector<std::string> DecouperMots(const std::string& ATexte);
// A fresh private folder under the tests' temporary folder.
std::string RepertoireTemporaire();
// A plain blocking stream client of the local socket at AChemin, as another program would be.
int ConnecterSocketLocal(const std::string& AChemin);

#include <condition_variable>
#include <cstdio>
#include <functional>
#include <mutex>
#include <thread>

#include "communication/SequenceurCommunication.h"

// A text of ours as UTF-8, for comparisons with literals.
std::string U(const String& s);
// Bytes as hexadecimal digits, as the oracles print them.
std::string Hexa(const TBytes& AOctets);
// This process as the peer of a local pipe, as the traces name it.
std::string PairLocal();

// Aborts the test process when a wait outlives its bound: no test hangs.
class TChienDeGarde {
 public:
  explicit TChienDeGarde(int ASecondes);
  ~TChienDeGarde();

 private:
  std::mutex FVerrou;
  std::condition_variable FCondition;
  bool FFini = false;
  std::thread FThread;
};

// A subscriber (of a sequencer or of a communication service) that writes every
// event down as one line and may act on it.
class TAbonneTest : public TImplemente<TObjetInterfacable, IAbonneServiceCommunication> {
 public:
  TAbonneTest() : TImplemente(true) {}
  void TraiterFinInitialisation() override;
  void TraiterOuvertureCanal(TypeCanal ACanal, const String& ANomCanal) override;
  void TraiterFermetureCanal(TypeCanal ACanal) override;
  void TraiterReceptionDonnees(TypeCanal ACanal, TBytes& ADonnees) override;
  void TraiterEnvoiDonnees(TypeCanal ACanal, int32_t AIdEchange) override;
  void TraiterDiffusionParametre(TypeCanal ACanal, IInterface* AParametre) override;
  void TraiterTrace(const String& ATrace) override;
  void TraiterErreur(TypeCanal ACanal, const String& AErreur) override;
  void TraiterArret(int32_t ACompteurReentrance) override;

  std::vector<std::string> Evenements;
  std::vector<TBytes> Messages;
  TypeCanal Canal = CCanalAucun;
  String Description;
  // Called after each event is written down, with the event's line.
  std::function<void(const std::string&)> Action;

 private:
  void Noter(const std::string& ALigne);
};

// The outside frame peer (pair_trames.py) run with AArguments; its output is read line by line.
struct TPair {
  FILE* F = nullptr;
  explicit TPair(const std::string& AArguments);
  std::string Ligne();
  int Fin();
  ~TPair();
};

// The framing constants as decimal text, for the outside peers.
std::string ArgumentsTrame();
// A framed block as the peer would write it.
TBytes Trame(const TBytes& ACorps);
// Message i of the peers: i*997 bytes, byte j = (i+j) % 251.
TBytes CorpsNumero(int i);
