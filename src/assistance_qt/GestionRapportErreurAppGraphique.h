// The error-report manager of the graphical application: every exception that
// no code handles (the main loop's messages, Qt's handlers through
// TApplicationQt) reaches TraiterException, which shows it in the box "Une
// erreur est survenue" with the buttons "&Fermer" and "&Envoyer le rapport".
// Sending asks for the circumstances in a second box that also shows, read
// only, the document that will be sent; the report then leaves in the
// background (assistance/ServiceRapportErreur.h) and its outcome is never shown.
//
// Main thread. The manager binds TBoucleApplication::SurException while it
// lives. The boxes are modal; the exception's class, message and address and
// the moment it arrived are kept while the box is shown.
//
//   TRef<TGestionRapportErreurAppGraphique> m = NouveauRef<TGestionRapportErreurAppGraphique>(
//       LInformation, LSessions, TypeClassesException{}, TypeClassesException{});
#pragma once

#include "assistance/GestionRapportErreur.h"
#include "base/ChaineRessource.h"

class QWidget;

inline constexpr TChaineRessource STitreErreurSurvenue{u"Une erreur est survenue"};
inline constexpr TChaineRessource SBoutonFermer{u"&Fermer"};
inline constexpr TChaineRessource SBoutonEnvoyerRapport{u"&Envoyer le rapport"};
inline constexpr TChaineRessource STitreEnvoiRapport{u"Envoi du rapport d'erreur"};
inline constexpr TChaineRessource SComplementInformations{u"Complément d'informations"};
inline constexpr TChaineRessource SExplicationCirconstances{
    u"Merci de saisir ici les circonstances d'utilisation ayant générées l'erreur (fonctionnalité utilisée, "
    u"commande activée ...)"};
inline constexpr TChaineRessource SContenuRapport{u"Contenu du rapport envoyé :"};
inline constexpr TChaineRessource SBoutonEnvoyer{u"&Envoyer"};
inline constexpr TChaineRessource SBoutonAnnuler{u"&Annuler"};

// Object names of the boxes and their controls (tests and the developer tools find them by name).
inline constexpr char CNomBoiteErreur[] = "BoiteErreurRapport";
inline constexpr char CNomBoutonFermer[] = "KVBFermer";
inline constexpr char CNomBoutonRapport[] = "KVBRappErr";
inline constexpr char CNomSaisieRapport[] = "SaisieRapportErreur";
inline constexpr char CNomCommentaire[] = "Commentaire";
inline constexpr char CNomApercu[] = "ApercuRapport";

class TGestionRapportErreurAppGraphique : public TGestionRapportErreur {
 public:
  TGestionRapportErreurAppGraphique(IInformationApplication* AInformation, TRef<ISessionsClientsHttp> ASessions,
                                    TypeClassesException AClassesIgnorees, TypeClassesException AClassesInformation);
  ~TGestionRapportErreurAppGraphique() override;

  // Classifies the exception: nothing for an ignored one, its message for an information one, else the box.
  void TraiterException(void* AEmetteur, const Exception& AException) override;
  // Sends the kept exception with the comment; never raises.
  void EnvoyerRapportException(StringView ACommentaire);

 private:
  struct TypeExceptionRetenue {
    String NomClasse;
    String Message;
    String Adresse;
    int64_t MomentMs = 0;
  };
  void SurBoutonEnvoyerRapport(QWidget* ABoite);
  String Apercu(StringView ACommentaire);

  bool FExceptionPresente = false;
  TypeExceptionRetenue FException;
};
