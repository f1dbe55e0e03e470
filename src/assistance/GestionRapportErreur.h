// The error-report manager: the last stop of every exception that no code of
// the console handles. This headless part classifies exceptions, keeps the
// information providers and gathers what one report carries; the GUI library
// adds the error box and the input of the circumstances
// (assistance_qt/GestionRapportErreurAppGraphique.h) and binds the main loop's
// exception handler to TraiterException.
//
// Every failure while gathering or sending a report is swallowed: an error
// report never adds an error of its own. What is gathered is the product, its
// version, the workstation's name and system, the exception's class, message
// and address, the comment, the display's name and three flags: never a
// password, a token or a session's identifier (the report masks what looks
// like one, RapportErreur.h).
//
//   TRef<TGestionRapportErreur> m = …;  // made by the application, registered under IGestionRapportErreur
//   m->EnvoyerRapport(u"EFoo", u"message", 0, MaintenantMs(), 1, u"");
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <type_traits>
#include <vector>

#include "base/Exceptions.h"
#include "base/InformationApplication.h"
#include "base/ObjetInterfacable.h"

#include "http/SessionsClientsHttp.h"
class TServiceRapportErreur;
struct TypeDonneesRapportErreur;

using TypeDictionnaireInformations = std::map<String, String>;

// An information provider: adds key and value pairs describing the application's state.
// The manager reads "AffichageCourant" (the screen on display); other keys are not sent.
struct IFournisseurInformationsRapportErreur : IInterface {
  ORVIK_INTERFACE(IFournisseurInformationsRapportErreur, IInterface, "{0E5D7C61-2B8F-4C1A-9E47-6A3D15F0B9C2}")
  virtual void AjouterInformations(TypeDictionnaireInformations& AInformations) = 0;
};

struct IGestionRapportErreur : IInterface {
  ORVIK_INTERFACE(IGestionRapportErreur, IInterface, "{7F2A9B14-C35E-4D86-A0B1-5E9C27D4F318}")
  virtual void TraiterException(void* AEmetteur, const Exception& AException) = 0;
  // Appends the provider unless it is there; whether it was added.
  virtual bool Abonner(IFournisseurInformationsRapportErreur* AFournisseur) = 0;
  // Whether it was there.
  virtual bool Desabonner(IFournisseurInformationsRapportErreur* AFournisseur) = 0;
};

inline constexpr char16_t CCleAffichageCourant[] = u"AffichageCourant";
inline constexpr char16_t CMotifOccurrences[] = u"Cette erreur est apparue %d fois depuis le %s";

// An exception class as the manager classifies it: true when the exception is of it or derives from it.
using TypeClasseException = bool (*)(const Exception&);
template <class E>
bool EstDeClasse(const Exception& AException) {
  if constexpr (std::is_base_of_v<E, Exception>)
    return true;  // every exception is of its own class and of its bases
  else
    return dynamic_cast<const E*>(&AException) != nullptr;
}
using TypeClassesException = std::vector<TypeClasseException>;

// Where the manager reads the workstation's facts; tests replace them.
struct TypeSourcesRapportErreur {
  std::function<String()> IdClient;  // empty: the console knows none
  std::function<String()> NomPoste;  // raises when the network parameters cannot be read
  std::function<String()> Os;
  std::function<bool()> Admin;
  std::function<bool()> DisqueDistant;
  std::function<String()> AdresseErreur;  // the address the exception being handled was raised from
  static TypeSourcesRapportErreur Systeme();
};

// The system's description: "<name> (Version a.b, Build c, Edition 64 bits)" from os-release and uname.
String DescriptionSysteme();
// "dd/mm/yyyy à hh:nn:ss" in local time.
String DatePremiereOccurrence(int64_t AMomentMs);
// The comment sent: unchanged below two occurrences, else the occurrences' text, after the comment in brackets.
String ComposerCommentaire(StringView ACommentaire, int32_t AOccurrences, int64_t APremiereDateMs);
// Milliseconds since 1970 (UTC), now.
int64_t MaintenantMs();

class TGestionRapportErreur : public TImplemente<TObjetInterfacable, IGestionRapportErreur> {
 public:
  TGestionRapportErreur(IInformationApplication* AInformation, TRef<ISessionsClientsHttp> ASessions,
                        TypeClassesException AClassesIgnorees, TypeClassesException AClassesInformation);

  bool Abonner(IFournisseurInformationsRapportErreur* AFournisseur) override;
  bool Desabonner(IFournisseurInformationsRapportErreur* AFournisseur) override;

  // 1 for an information class (looked at first), 2 for an ignored one, else 0.
  int32_t Classer(const Exception& AException) const;
  // Builds and sends one report; never raises. AAdresseErreur: the error's address when it was
  // kept as the exception arrived (nil: Sources.AdresseErreur now).
  void EnvoyerRapport(StringView ANomClasse, StringView AMessage, int64_t APremiereDateMs, int64_t AMomentMs,
                      int32_t AOccurrences, StringView ACommentaire, const String* AAdresseErreur = nullptr);
  // The values one report would carry (what EnvoyerRapport sends); raises when they cannot be gathered.
  TypeDonneesRapportErreur Rassembler(StringView ANomClasse, StringView AMessage, int64_t APremiereDateMs,
                                      int64_t AMomentMs, int32_t AOccurrences, StringView ACommentaire);

  TypeSourcesRapportErreur Sources = TypeSourcesRapportErreur::Systeme();

 protected:
  // One report with the product's identification and the error's address.
  virtual TRef<TServiceRapportErreur> CreerRapport(const String& AAdresseErreur);
  IInformationApplication* Information() const { return FInformation.Get(); }
  const TRef<ISessionsClientsHttp>& Sessions() const { return FSessions; }

 private:
  TRef<IInformationApplication> FInformation;
  TRef<ISessionsClientsHttp> FSessions;
  std::vector<TRef<IFournisseurInformationsRapportErreur>> FFournisseurs;
  TypeClassesException FClassesIgnorees;
  TypeClassesException FClassesInformation;
};
