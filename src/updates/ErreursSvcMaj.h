// The errors the update service answers with. They travel as result objects
// (alone, or in the EResultat a failed call raises) and carry data only: the
// text is ours, built from our French texts and the error's fields, and takes
// the place of the message the error was made with (which still travels). An
// EResultat read on our side takes that text as its message.
//
// Stored form, after the class name: what TErreur writes (sub-results, then the
// message), then the class's own fields in order, strings and 32-bit integers.
// DeclarerErreursSvcMaj makes the eight classes findable by name (DemarrerSvcMaj
// runs it).
#pragma once

#include <cstdint>
#include <vector>

#include "serialization/Resultat.h"

// An answer the service refused as not of the expected media type: what it was.
struct IErreurTypeMimeNonValide : IInterface {
  ORVIK_INTERFACE(IErreurTypeMimeNonValide, IInterface, "{78D86EC1-8609-4030-9B20-338C6A8262D1}")
  virtual String GetContenuReponse() = 0;
};

// The shared shape: ordered string and integer fields, a text made of them.
class TErreurSvcMaj : public TErreur {
 public:
  ORVIK_CLASSE()
  void Serialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AProfil) override;
  void Deserialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AProfil) override;
  String GetMessage() override;

  String GetChaine(size_t AIndice) const { return FChaines.at(AIndice); }
  int32_t GetEntier(size_t AIndice) const { return FEntiers.at(AIndice); }
  void SetChaine(size_t AIndice, const String& AValeur) { FChaines.at(AIndice) = AValeur; }
  void SetEntier(size_t AIndice, int32_t AValeur) { FEntiers.at(AIndice) = AValeur; }

 protected:
  // AGenre: the class's row in the table of ErreursSvcMaj.cpp.
  TErreurSvcMaj(bool AAutoLiberation, int32_t AGenre);

 private:
  int32_t FGenre;
  std::vector<String> FChaines;
  std::vector<int32_t> FEntiers;
};

#define ORVIK_ERREUR_SVCMAJ(NOM, GENRE)                                                   \
  class NOM : public TErreurSvcMaj {                                                      \
   public:                                                                                \
    explicit NOM(bool AAutoLiberation = false) : TErreurSvcMaj(AAutoLiberation, GENRE) {} \
    ORVIK_CLASSE()                                                                        \
  };

// Fields: the version asked for.
ORVIK_ERREUR_SVCMAJ(TSvcMajErreurVersionInexistante, 0)
// Fields: the version being downloaded.
ORVIK_ERREUR_SVCMAJ(TSvcMajErreurVersionEnCours, 1)
// Fields: the HTTP connection's error code (integer).
ORVIK_ERREUR_SVCMAJ(TSvcMajErreurConnecWinHttp, 2)
// Fields: the megabytes left (integer), the drive.
ORVIK_ERREUR_SVCMAJ(TSvcMajErreurPlaceDisqueInsuffisante, 3)
// Fields: the signature check's error code as a text.
ORVIK_ERREUR_SVCMAJ(TSvcMajErreurFichierNonSigne, 5)
// Fields: details.
ORVIK_ERREUR_SVCMAJ(TSvcMajErreurInstallation, 6)
// No field.
ORVIK_ERREUR_SVCMAJ(TSvcMajErreurSignature, 7)

#undef ORVIK_ERREUR_SVCMAJ

// Fields: the media type received, the content of the answer.
class TSvcMajErreurTypeMimeNonValide : public TImplemente<TErreurSvcMaj, IErreurTypeMimeNonValide> {
 public:
  explicit TSvcMajErreurTypeMimeNonValide(bool AAutoLiberation = false) : TImplemente(AAutoLiberation, 4) {}
  ORVIK_CLASSE()
  String GetContenuReponse() override { return GetChaine(1); }
};

// The eight classes, in the order of their declaration.
std::vector<const TClasse*> ClassesErreursSvcMaj();
void DeclarerErreursSvcMaj();
