// The events of the update service's journal. The service writes each entry's
// event as attributes of the entry's EVENT element ("metainfo" names the class
// in upper case, then one attribute per field); the console rebuilds the event
// from them (TFSSerialisationXml::DeserialiserDepuisXml) and asks it for its
// text, built from our own French texts, so the journal reads in the language
// of whoever looks at it. Events carry data only; they have no binary form.
//
// Every class has the same shape, so one base holds the behaviour and a table
// (EvenementsSvcMaj.cpp) gives each class its attributes, in the order they are
// written and read, and its text. Reading an attribute:
//   string    the text; absent: empty
//   integer   a signed 32-bit decimal; absent or not a number raises EConvertError
//   cardinal  an unsigned 32-bit decimal (0 to 4294967295); the same failures
//   boolean   "True"/"False" in any case, or a number (0 false); else EConvertError
//   status    the value's name, case ignored; an unknown name stores 255 (the text is then empty)
// "exitCode" of TEvenementEchecKillProc reads a text that is not a number as 0.
//
//   TRef<IFSSerialisableXml> e = TFSSerialisationXml::DeserialiserDepuisXml(LEntree);
//   String t = Comme<IEvenementJournal>(e)->GetTexteEvenement();
//
// DeclarerEvenementsSvcMaj makes every class findable by its name; run it once
// at start-up (DemarrerSvcMaj does). Main thread.
#pragma once

#include <cstdint>
#include <vector>

#include "serialization/JournalEvenement.h"
#include "serialization/MetaInfo.h"

// The outcome of a restart of a system service.
enum class TypeStatutRelancementServiceWindows : uint8_t {
  SRSW_Succes,
  SRSW_Echec,
  SRSW_Exception,
  SRSW_DemarrageLongEnCours
};
using enum TypeStatutRelancementServiceWindows;

// The cause of a failed stop of a system service.
enum class TypeStatutEchecArretServiceWindows : uint8_t { SEASW_Echec, SEASW_Exception, SEASW_ArretLongEnCours };
using enum TypeStatutEchecArretServiceWindows;

// A status read from a name that is none of its values.
inline constexpr uint8_t CStatutInconnuSvcMaj = 255;

class TEvenementSvcMaj : public TImplemente<TObjetSerialisable, IEvenementJournal> {
 public:
  ORVIK_CLASSE()
  TRef<IMetaInfoClasse> GetMetaInfoClasse() override { return TObjetSerialisable::GetMetaInfoClasse(); }
  void EcrireDansXml(const TNoeudXml& AElement) override;
  void LireDepuisXml(const TNoeudXml& AElement) override;
  String GetTexteEvenement() override;

  // A field by its attribute name (exact case); an unknown name raises EArgumentException.
  String GetChaine(StringView AAttribut) const;
  int64_t GetNombre(StringView AAttribut) const;
  void SetChaine(StringView AAttribut, const String& AValeur);
  // Integers, cardinals, booleans (0 or 1) and statuses.
  void SetNombre(StringView AAttribut, int64_t AValeur);

 protected:
  // AGenre: the class's row in the table of EvenementsSvcMaj.cpp.
  TEvenementSvcMaj(bool AAutoLiberation, int32_t AGenre);

 private:
  struct TValeur {
    String Chaine;
    int64_t Nombre = 0;
  };
  size_t Indice(StringView AAttribut) const;
  int32_t FGenre;
  std::vector<TValeur> FValeurs;
};

#define ORVIK_EVENEMENT_SVCMAJ(NOM, GENRE)                                                   \
  class NOM : public TEvenementSvcMaj {                                                      \
   public:                                                                                   \
    explicit NOM(bool AAutoLiberation = false) : TEvenementSvcMaj(AAutoLiberation, GENRE) {} \
    ORVIK_CLASSE()                                                                           \
  };

ORVIK_EVENEMENT_SVCMAJ(TEvenementNouvelleVersion, 0)
ORVIK_EVENEMENT_SVCMAJ(TEvenementServeurOccupe, 1)
ORVIK_EVENEMENT_SVCMAJ(TEvenementPlaceDisponibleInsuffisante, 2)
ORVIK_EVENEMENT_SVCMAJ(TEvenementFichierNonSigne, 3)
ORVIK_EVENEMENT_SVCMAJ(TEvenementFinInstallation, 4)
ORVIK_EVENEMENT_SVCMAJ(TEvenementDemInst, 5)
ORVIK_EVENEMENT_SVCMAJ(TEvenementDemInstReEntrante, 6)
ORVIK_EVENEMENT_SVCMAJ(TEvenementRelServNT, 7)
ORVIK_EVENEMENT_SVCMAJ(TEvenementStopNT, 8)
ORVIK_EVENEMENT_SVCMAJ(TEvenementEchecServiceNT, 9)
ORVIK_EVENEMENT_SVCMAJ(TEvenementRelanProc, 10)
ORVIK_EVENEMENT_SVCMAJ(TEvenementEffacTele, 11)
ORVIK_EVENEMENT_SVCMAJ(TEvenementInstChang, 12)
ORVIK_EVENEMENT_SVCMAJ(TEvenementPathProcessus, 13)
ORVIK_EVENEMENT_SVCMAJ(TEvenementKillProc, 14)
ORVIK_EVENEMENT_SVCMAJ(TEvenementEchecKillProc, 15)
ORVIK_EVENEMENT_SVCMAJ(TEvenementDebutInst, 16)
ORVIK_EVENEMENT_SVCMAJ(TEvenementArretApp, 17)
ORVIK_EVENEMENT_SVCMAJ(TEvenementErrImp, 18)
ORVIK_EVENEMENT_SVCMAJ(TEvenementErrPre, 19)
ORVIK_EVENEMENT_SVCMAJ(TEvenementErrInstCreatProc, 20)
ORVIK_EVENEMENT_SVCMAJ(TEvenementErreurTeleIna, 21)
ORVIK_EVENEMENT_SVCMAJ(TEvenementTimeOut, 22)
ORVIK_EVENEMENT_SVCMAJ(TEvenementEnreProd, 23)
ORVIK_EVENEMENT_SVCMAJ(TEvenementEnreNouvInstProd, 24)
ORVIK_EVENEMENT_SVCMAJ(TEvenementEnreMajProd, 25)
ORVIK_EVENEMENT_SVCMAJ(TEvenementErrConnex, 26)
ORVIK_EVENEMENT_SVCMAJ(TEvenementErrNamedPipeMess, 27)
ORVIK_EVENEMENT_SVCMAJ(TEvenementErrNamedPipe, 28)
ORVIK_EVENEMENT_SVCMAJ(TEvenementChangOpt, 29)
ORVIK_EVENEMENT_SVCMAJ(TEvenementMeillVers, 30)
ORVIK_EVENEMENT_SVCMAJ(TEvenementTraceInfo, 31)
ORVIK_EVENEMENT_SVCMAJ(TEvenementDossierInaccessible, 32)
ORVIK_EVENEMENT_SVCMAJ(TEvenementRefusArret, 33)
ORVIK_EVENEMENT_SVCMAJ(TEvenementVersionExacte, 34)
ORVIK_EVENEMENT_SVCMAJ(TEvenementFinTele, 35)
ORVIK_EVENEMENT_SVCMAJ(TEvenementDebTel, 36)
ORVIK_EVENEMENT_SVCMAJ(TEvenementClean, 37)
ORVIK_EVENEMENT_SVCMAJ(TEvenementPertInter, 38)
ORVIK_EVENEMENT_SVCMAJ(TEvenementFermeture, 39)
ORVIK_EVENEMENT_SVCMAJ(TEvenementInterOK, 40)
ORVIK_EVENEMENT_SVCMAJ(TEvenementDemarrage, 41)
ORVIK_EVENEMENT_SVCMAJ(TEvenementChangProx, 42)
ORVIK_EVENEMENT_SVCMAJ(TEvenementErrTele, 43)
ORVIK_EVENEMENT_SVCMAJ(TEvenementTypeMimeInvalid, 44)
ORVIK_EVENEMENT_SVCMAJ(TEvenementErrHttp, 45)
ORVIK_EVENEMENT_SVCMAJ(TEvenementErrConnecWinHttpV2, 47)
ORVIK_EVENEMENT_SVCMAJ(TEvenementErrSoapServeur, 48)
ORVIK_EVENEMENT_SVCMAJ(TEvenementTelechargementLangue, 49)
ORVIK_EVENEMENT_SVCMAJ(TEvenementRangeAbsent, 50)
ORVIK_EVENEMENT_SVCMAJ(TEvenementUtilisationCacheTelechargement, 51)
ORVIK_EVENEMENT_SVCMAJ(TEvenementInstallationMajeure, 52)

#undef ORVIK_EVENEMENT_SVCMAJ

// The HTTP connection error; the update service's errors build their text with it too.
class TEvenementErrConnecWinHttp : public TEvenementSvcMaj {
 public:
  explicit TEvenementErrConnecWinHttp(bool AAutoLiberation = false) : TEvenementSvcMaj(AAutoLiberation, 46) {}
  TEvenementErrConnecWinHttp(bool AAutoLiberation, int32_t ACodeErreur);
  ORVIK_CLASSE()
};

// The 53 classes, in the order of the journal's format.
std::vector<const TClasse*> ClassesEvenementsSvcMaj();
void DeclarerEvenementsSvcMaj();
