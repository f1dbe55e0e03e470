// The errors a server sends back when the console asks it to go into service
// or to stop, and how the console reacts to each: show its message, ask a
// question, clear one check of the request and ask for one more attempt, or
// name the screen to show.
//
// They travel as serialisable exceptions (ErreursMiseEnService.decl). After
// the message, every one carries its title and whether the server can recover
// (FTitre, FRecuperable); the wrong-base-location error then its base name and
// network-disk flag; the clients-connected stop refusal then the data server's
// name and five session counts (heavy clients, HTTP servers, web services,
// relays, servers: the data-exchange clients do not travel), and its message
// form the kind of application that refused, as one byte.
//
// GererErreur answers true when the caller must send its request again with
// the (possibly changed) context; AIDAffichage receives the address of the
// tab to show, when the error names one. Main thread only.
#pragma once

#include <cstdint>
#include <span>

#include "base/InformationApplication.h"
#include "base/PetitsUtilitaires.h"
#include "serialization/Classe.h"
#include "serialization/ExceptionSerialisable.h"
#include "users/GestionSessionsUtilisateurs.h"

// Tabs the reactions name.
inline constexpr StringView CAdresseSauvegardeEtArchivage = u"SAUVEGARDEETARCHIVAGE";
inline constexpr StringView CAdresseDeleguerAuthentification = u"DELEGUERAUTHENTIFICATION";

inline constexpr int32_t CDelaiMessageErreurServiceSysteme = 10000;  // ms

inline constexpr TChaineRessource SUnUtilisateurConnecte{u"Un utilisateur est connecté."};
inline constexpr TChaineRessource SUtilisateursConnectes{u"%d utilisateurs sont connectés."};
inline constexpr TChaineRessource SBasePublieeAvec{u"La base est publiée sur Internet avec %s."};
inline constexpr TChaineRessource SPlusieursConnectes{u"%0:d %1:s sont connectés."};
inline constexpr TChaineRessource SUnConnecte{u"Un %s est connecté."};
inline constexpr TChaineRessource SConfirmationArretRelais{u"Confirmez-vous l'arrêt du relais ?"};
inline constexpr TChaineRessource SConfirmationArretServeur{u"Confirmez-vous l'arrêt du serveur ?"};

class EErreurActivationDesactivationServeur : public EExceptionSerialisable {
 public:
  explicit EErreurActivationDesactivationServeur(String AMessage = String(), String ATitre = String(),
                                                 bool ARecuperable = false)
      : EExceptionSerialisable(std::move(AMessage)), FTitre(std::move(ATitre)), FRecuperable(ARecuperable) {}
  ORVIK_CLASSE_EXCEPTION()
  void Serialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AProfil) override;
  void Deserialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AProfil) override;

  // The message under its title: a message that closes itself after 10 s when this process runs
  // as a system service, an error box otherwise.
  void AfficherMessageDErreur() const;

  const String& GetTitre() const { return FTitre; }
  bool GetRecuperable() const { return FRecuperable; }
  void SetRecuperable(bool ARecuperable) { FRecuperable = ARecuperable; }
  void SetTitre(const String& ATitre) { FTitre = ATitre; }

  // Whether this process runs as a system service (false unless the program says so).
  static inline bool (*EstServiceSysteme)() = nullptr;

 protected:
  String FTitre;
  bool FRecuperable;
};

class EErreurActivationServeur : public EErreurActivationDesactivationServeur {
 public:
  using EErreurActivationDesactivationServeur::EErreurActivationDesactivationServeur;
  ORVIK_CLASSE_EXCEPTION()
  // Shows the message unless the error is recoverable; no new attempt.
  virtual bool GererErreur(TypeContexteActivation& AContexte, String& AIDAffichage);
};

class EErreurDesactivationServeur : public EErreurActivationDesactivationServeur {
 public:
  using EErreurActivationDesactivationServeur::EErreurActivationDesactivationServeur;
  ORVIK_CLASSE_EXCEPTION()
  virtual bool GererErreur(TypeContexteDesactivation& AContexte, String& AIDAffichage);
};

// The recoverable and non-recoverable families (the server sets FRecuperable to match).
#define ORVIK_ERREUR_MISE_EN_SERVICE(ENom, EBase) \
  class ENom : public EBase {                     \
   public:                                        \
    using EBase::EBase;                           \
    ORVIK_CLASSE_EXCEPTION()                      \
  };

ORVIK_ERREUR_MISE_EN_SERVICE(EErreurRecuperableActivationServeur, EErreurActivationServeur)
ORVIK_ERREUR_MISE_EN_SERVICE(EErreurRecuperableDesactivationServeur, EErreurDesactivationServeur)
ORVIK_ERREUR_MISE_EN_SERVICE(EErreurNonRecuperableActivationServeur, EErreurActivationServeur)
ORVIK_ERREUR_MISE_EN_SERVICE(EErreurNonRecuperableDesactivationServeur, EErreurDesactivationServeur)

// The base sits somewhere the server finds inappropriate: shown, then one more attempt without
// that check.
class EErreurMiseEnServiceEmplacementBaseInaproprie : public EErreurRecuperableActivationServeur {
 public:
  explicit EErreurMiseEnServiceEmplacementBaseInaproprie(String AMessage = String(), String ATitre = String(),
                                                         String ANomBase = String(), bool ADisqueReseau = false)
      : EErreurRecuperableActivationServeur(std::move(AMessage), std::move(ATitre), true),
        FNomBase(std::move(ANomBase)),
        FDisqueReseau(ADisqueReseau) {}
  ORVIK_CLASSE_EXCEPTION()
  void Serialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AProfil) override;
  void Deserialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AProfil) override;
  bool GererErreur(TypeContexteActivation& AContexte, String& AIDAffichage) override;
  const String& GetNomBase() const { return FNomBase; }
  bool GetDisqueReseau() const { return FDisqueReseau; }

 private:
  String FNomBase;
  bool FDisqueReseau;
};

// Wrong backup or archiving settings: shown, then the backup and archiving tab.
class EErreurMiseEnServiceMauvaisParamertesSauvegardeArchivage : public EErreurNonRecuperableActivationServeur {
 public:
  using EErreurNonRecuperableActivationServeur::EErreurNonRecuperableActivationServeur;
  ORVIK_CLASSE_EXCEPTION()
  bool GererErreur(TypeContexteActivation& AContexte, String& AIDAffichage) override;
};

ORVIK_ERREUR_MISE_EN_SERVICE(EErreurMiseEnServiceEmplacementSauvegardeEnLectureSeule,
                             EErreurMiseEnServiceMauvaisParamertesSauvegardeArchivage)
ORVIK_ERREUR_MISE_EN_SERVICE(EErreurMiseEnServiceEmplacementArchivageEnLectureSeule,
                             EErreurMiseEnServiceMauvaisParamertesSauvegardeArchivage)
ORVIK_ERREUR_MISE_EN_SERVICE(EErreurMiseEnServiceBaseNonChargee, EErreurNonRecuperableActivationServeur)
ORVIK_ERREUR_MISE_EN_SERVICE(EErreurMiseEnServiceFichierInaccessible, EErreurNonRecuperableActivationServeur)
ORVIK_ERREUR_MISE_EN_SERVICE(EErreurMiseEnServiceBaseNonSauvee, EErreurNonRecuperableActivationServeur)
ORVIK_ERREUR_MISE_EN_SERVICE(EErreurMiseEnServiceFichiersBaseInvalides, EErreurNonRecuperableActivationServeur)
ORVIK_ERREUR_MISE_EN_SERVICE(EErreurMiseEnServiceFormatFichierInconnu, EErreurNonRecuperableActivationServeur)
ORVIK_ERREUR_MISE_EN_SERVICE(EErreurMiseEnServiceArchiveOuverte, EErreurNonRecuperableActivationServeur)
ORVIK_ERREUR_MISE_EN_SERVICE(EErreurMiseEnServiceMdPAdminNonValide, EErreurNonRecuperableActivationServeur)
ORVIK_ERREUR_MISE_EN_SERVICE(EErreurMiseEnServiceServiceNTPresent, EErreurNonRecuperableActivationServeur)
ORVIK_ERREUR_MISE_EN_SERVICE(EErreurMiseEnServiceServeurDonneesSansNomPublie, EErreurNonRecuperableActivationServeur)
ORVIK_ERREUR_MISE_EN_SERVICE(EErreurMiseEnServiceParametresSecuriteIncorrects, EErreurNonRecuperableActivationServeur)

// Wrong delegated-authentication settings: shown, then the delegation tab.
class EErreurMiseEnServiceParametresDelegationsIncorrects : public EErreurNonRecuperableActivationServeur {
 public:
  using EErreurNonRecuperableActivationServeur::EErreurNonRecuperableActivationServeur;
  ORVIK_CLASSE_EXCEPTION()
  bool GererErreur(TypeContexteActivation& AContexte, String& AIDAffichage) override;
};

ORVIK_ERREUR_MISE_EN_SERVICE(EErreurArretMiseEnServiceClientEnModeExclusif, EErreurNonRecuperableDesactivationServeur)

// The stop is refused because clients are connected: the user confirms, and the stop is asked
// again without the client check.
class EErreurArretMiseEnServiceClientsConnectes : public EErreurRecuperableDesactivationServeur {
 public:
  explicit EErreurArretMiseEnServiceClientsConnectes(String AMessage = String(), String ATitre = String(),
                                                     String ANomServeurDonnees = String(),
                                                     const TypeDecompteSessions& ADecompte = {})
      : EErreurRecuperableDesactivationServeur(std::move(AMessage), std::move(ATitre), true),
        FNomServeurDonnees(std::move(ANomServeurDonnees)),
        FDecompteSessions(ADecompte) {}
  ORVIK_CLASSE_EXCEPTION()
  void Serialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AProfil) override;
  void Deserialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AProfil) override;
  bool GererErreur(TypeContexteDesactivation& AContexte, String& AIDAffichage) override;
  // The question's title and text: here the error's own.
  virtual String GetTitre() const { return FTitre; }
  virtual String GetMessage() const { return Message(); }
  const String& GetNomServeurDonnees() const { return FNomServeurDonnees; }
  const TypeDecompteSessions& GetDecompteSessions() const { return FDecompteSessions; }

 protected:
  String FNomServeurDonnees;
  TypeDecompteSessions FDecompteSessions;
};

// The question built from the counts of connected clients, for the kind of application that refused.
class EErreurArretMiseEnServiceClientsConnectesMbx : public EErreurArretMiseEnServiceClientsConnectes {
 public:
  explicit EErreurArretMiseEnServiceClientsConnectesMbx(String AMessage = String(), String ATitre = String(),
                                                        String ANomServeurDonnees = String(),
                                                        const TypeDecompteSessions& ADecompte = {},
                                                        TypeGenreApplicationOrvik AGenre = GAO_Relais)
      : EErreurArretMiseEnServiceClientsConnectes(std::move(AMessage), std::move(ATitre), std::move(ANomServeurDonnees),
                                                  ADecompte),
        FGenreApplication(AGenre) {}
  ORVIK_CLASSE_EXCEPTION()
  void Serialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AProfil) override;
  void Deserialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AProfil) override;
  // Empty.
  String GetTitre() const override { return String(); }
  String GetMessage() const override;
  TypeGenreApplicationOrvik GetGenreApplication() const { return FGenreApplication; }

 private:
  TypeGenreApplicationOrvik FGenreApplication;
};

// The error classes that DeclarerErreursMiseEnService declares.
std::span<const TClasseExceptionSerialisable* const> ClassesErreursMiseEnService();
// Declares the error classes that a server may send (all but the message form of the
// clients-connected refusal, which the relay declares); once per process.
void DeclarerErreursMiseEnService();
