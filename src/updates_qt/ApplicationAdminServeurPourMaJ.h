// The update run (switch "maj"): no window. The program connects to every
// remotely administered server of its list, learns the version of each
// compatible relay server, and when one runs a newer version of the same
// major release than the program, asks the update service (silently) to
// install that version; then it ends.
//
// Choice of the version (TChoixVersionMaj): a version counts only when it is
// greater than the best so far, and a preliminary version (fourth number
// above 127) only when the program itself runs a preliminary version. A
// server of another application, kind, country or major release (first two
// numbers), an error or an unreachable server answers the empty version,
// which counts as an answer and changes nothing.
//
// Each connection signals once, through a deferred treatment run by the main
// loop (never from the communication threads), and is freed then; when none
// remains, the choice is made. A server that never answers keeps the run
// alive until the update service stops it or the user ends it.
//
// Traces: "TracesMaJ" in <data>/Journaux/TracesMaj/MisesAJour.traces, written
// only with the switch "traces". GUI thread only.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "application/ApplicationOrvikVcl.h"
#include "application/GestionTraitementDiffere.h"
#include "communication/Interlocuteur.h"
#include "servers/ListeServeursAdministresADistance.h"
#include "updates/ClientSvcMaj.h"

class TTraceSimple;

// The best version among those received.
class TChoixVersionMaj {
 public:
  explicit TChoixVersionMaj(TypeVersion AVersionActuelle) : FVersionActuelle(std::move(AVersionActuelle)) {}
  // Keeps AVersion when it is greater than the best so far, and released or the program preliminary.
  void Recevoir(const TypeVersion& AVersion);
  const TypeVersion& GetMeilleureVersion() const { return FMeilleureVersion; }
  // A version to install: the best is greater than the program's.
  bool AInstaller() const { return FMeilleureVersion > FVersionActuelle; }

 private:
  TypeVersion FVersionActuelle;
  TypeVersion FMeilleureVersion;
};

// The version a server counts for: its own when it is the compatible application at the precision of
// the major release (SontMemesApplications, precision 2), the empty version otherwise.
TypeVersion VersionServeurCompatible(IInformationApplication* AServeur, IInformationApplication* ACompatible);

// The description of the server a program is compatible with: its name, product, version, platform and
// country, with the kind of that server.
TRef<IInformationApplication> InformationServeurCompatible(IInformationApplication* AProgramme,
                                                           TypeGenreApplicationOrvik AGenre);

class TRechercheVersionsServeurs;

// One server being asked.
class TGestionConnexionServeurAdministre {
 public:
  TGestionConnexionServeurAdministre(TRechercheVersionsServeurs* ARecherche, TypeServeurAdministreADistance AServeur);
  ~TGestionConnexionServeurAdministre();
  TGestionConnexionServeurAdministre(const TGestionConnexionServeurAdministre&) = delete;
  TGestionConnexionServeurAdministre& operator=(const TGestionConnexionServeurAdministre&) = delete;
  // Resolves, creates the end point and the interlocutor, connects; false on any failure.
  bool Demarrer();
  void NotifierConnexion(IInformationApplication* AServeur);
  void NotifierErreur();
  const TypeServeurAdministreADistance& GetServeur() const { return FServeur; }

 private:
  void Signaler(const TypeVersion& AVersion);
  TRechercheVersionsServeurs* FRecherche;
  TypeServeurAdministreADistance FServeur;
  TRef<IConnecteurServiceCommunication> FConnecteur;
  TRef<IInterlocuteur> FInterlocuteur;
  TRef<IAbonneInterlocuteur> FAbonne;
  bool FSignale = false;
};

// The connections of a run, and the choice made from their answers.
class TRechercheVersionsServeurs {
 public:
  TRechercheVersionsServeurs(IInformationApplication* AProgramme, TypeGenreApplicationOrvik ACompatible,
                             IAttente* AAttente, IGestionTraitementDiffere* AGestionTraitementDiffere,
                             TTraceSimple* ATrace);
  ~TRechercheVersionsServeurs();
  // One connection per server, in list order; those that cannot start are dropped.
  void Demarrer(const TypeServeursAdministresADistance& AServeurs);
  // A connection's answer (main loop): written down, the connection freed, the version weighed; once
  // none remains, SurFin.
  void RecevoirVersion(TGestionConnexionServeurAdministre* AConnexion, const TypeVersion& AVersion);
  size_t NombreConnexions() const { return FConnexions.size(); }
  const TChoixVersionMaj& Choix() const { return FChoix; }
  IInformationApplication* ServeurCompatible() const { return FServeurCompatible.Get(); }
  IAttente* Attente() const { return FAttente.Get(); }
  IGestionTraitementDiffere* GestionTraitementDiffere() const { return FGestionTraitementDiffere.Get(); }
  TTraceSimple* Trace() const { return FTrace; }

  std::function<void(const TChoixVersionMaj& AChoix)> SurFin;

 private:
  TRef<IInformationApplication> FServeurCompatible;
  TRef<IAttente> FAttente;
  TRef<IGestionTraitementDiffere> FGestionTraitementDiffere;
  TTraceSimple* FTrace;  // may be nil
  TChoixVersionMaj FChoix;
  std::vector<std::unique_ptr<TGestionConnexionServeurAdministre>> FConnexions;
};

// The end of a run: when the choice has a version to install, asks the silent update to it (the
// answer false, or an error, ends the program); otherwise ends it.
void TerminerRechercheMaj(const TChoixVersionMaj& AChoix, IClientSvcMajSecondaire* AClient, TTraceSimple* ATrace,
                          const std::function<void()>& ATerminer);

class TApplicationAdminServeurPourMaJ : public TApplicationOrvikVcl {
 public:
  TApplicationAdminServeurPourMaJ(IInformationApplication* AInformationApplication,
                                  TypeGenreApplicationOrvik AApplicationCompatible);
  ~TApplicationAdminServeurPourMaJ() override;

 protected:
  void Initialiser() override;
  void CreerFiches() override;
  void ApresBouclePrincipale() override;
  void Finaliser() override;

 private:
  TypeGenreApplicationOrvik FApplicationCompatible;
  std::unique_ptr<TTraceSimple> FTrace;
  std::unique_ptr<TRechercheVersionsServeurs> FRecherche;
};
