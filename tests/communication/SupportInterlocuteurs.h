// Support of the interlocutor tests: a service, a synchronous caller that
// waits for its answer through the response manager, subscribers that write
// down what they hear.
#pragma once

#include <exception>
#include <functional>
#include <numeric>
#include <string>
#include <vector>

#include "Essai.gen.h"
#include "communication/DiffuseurAbonnes.h"
#include "communication/Interlocuteur.h"
#include "communication/IntermediaireCanal.h"
#include "communication/Invocation.h"

// Supplies both ends of an exchange inside one process. The service either hands its arguments
// back, computes something simple from them, throws, or records the call, so a test can predict
// each answer. The invoker registers a subscriber with the response manager, sends the request
// under the number it gets, pumps the channel if it has one, then returns the bytes or rethrows
// the error. DeuxProcessus ties this together: the service is published on S, and an in-memory
// channel joins S to L.
class TServiceEssaiInterlocuteur : public TImplemente<TObjetInterfacable, IEssaiEtendu> {
 public:
  TServiceEssaiInterlocuteur() : TImplemente(true) {}
  int Appels = 0;
  std::function<void()> PendantRien;  // runs inside Rien (re-entrance)
  void Rien() override {
    // Counted before the callback, so PendantRien already sees this call in Appels. The callback
    // stays set: one that calls Rien again must stop by itself, or the recursion never ends.
    ++Appels;
    if (PendantRien) PendantRien();
  }
  int32_t Additionner(int32_t A, int32_t B) override {
    // Each result is also recorded, so the order in which calls reached the service can be
    // checked.
    Sommes.push_back(A + B);
    return A + B;
  }
  std::vector<int32_t> Sommes;
  double Moyenne(double A, double B) override { return (A + B) / 2; }
  String Saluer(const String& ANom) override { return u"Bonjour " + ANom; }
  void Doubler(String& ATexte) override { ATexte += ATexte; }
  // Fills two output parameters, each with the whole text: "ab" gives "ab" and "ab".
  void Decouper(const String& ATexte, String& AAvant, String& AApres) override {
    AAvant = ATexte;
    AApres = ATexte;
  }
  int64_t Somme(std::span<const int32_t> AValeurs) override {
    // The int64_t start value makes the additions 64-bit: twice 2147483647 gives 4294967294
    // instead of overflowing an int32_t.
    return std::accumulate(AValeurs.begin(), AValeurs.end(), int64_t{0});
  }
  std::vector<int32_t> Inverser(const std::vector<int32_t>& AValeurs) override { return AValeurs; }
  TypeFiche Deplacer(const TypeFiche& AFiche, int32_t) override { return AFiche; }
  TypeCouleurs Couleurs(TypeCouleurs AEnsemble, TypeCouleur) override { return AEnsemble; }
  void Echouer(const String& AMessage) override { throw EConvertError(AMessage); }
  // Shares its counter with Rien, so a test that uses both reads their total.
  void Protegee() override { ++Appels; }
  TGUID Identifiant() override { return IEssaiEtendu::IID; }
};

// Publishes a new test service on AInterlocuteur and answers it.
inline TServiceEssaiInterlocuteur* PublierServiceEssai(IInterlocuteur* AInterlocuteur) {
  // This reference keeps the service alive while the proxy is built. It is dropped on return, so
  // the raw pointer handed back is good only while the proxy stays in the list.
  TRef<TServiceEssaiInterlocuteur> s = NouveauRef<TServiceEssaiInterlocuteur>();
  AInterlocuteur->GetListeProxies()->AjouterProxy(
      std::make_shared<TProxyServeur>(Dispatcheur_IEssaiEtendu(), TRef<IEssaiEtendu>(s)));
  return s.Get();  // the list holds it
}

// The end of one exchange as the caller sees it.
class TAbonneReponseEssai : public TImplemente<TObjetInterfacable, IAbonneReponseServiceInvocable> {
 public:
  TAbonneReponseEssai() : TImplemente(true) {}
  void TraiterReponse(int32_t AIndice, IContexteSerialisation*, TVueOctets AParametres, int32_t) override {
    // Only the answer given with index -1 is kept; with another index Reponse stays as it was.
    if (AIndice == -1) Reponse = AParametres;
  }
  void TraiterException(std::exception_ptr AException) override { Erreur = AException; }
  void Terminer(bool AErreur, const String& AMessage) override {
    ++Fins;
    // The message becomes an exception only at the first end, and only if TraiterException left
    // none: the exception already received, with its own type, wins over the plain text.
    if (Fins == 1 && AErreur && !Erreur) Erreur = std::make_exception_ptr(Exception(AMessage));
  }
  TBytes Reponse;
  std::exception_ptr Erreur;
  int Fins = 0;
};

// A synchronous caller from AInterlocuteur (the caller's own identifier as
// source) to ADestination; the channel is pumped until the exchange ends.
class TInvocateurEssai : public TInvocateur {
 public:
  // The pointers are borrowed and must outlive the invoker. Without a channel nothing is pumped,
  // so the exchange must be over by the time EnvoyerRequete returns.
  TInvocateurEssai(IInterlocuteur* AInterlocuteur, const TGUID& ADestination, TCanalEnMemoire* ACanal = nullptr)
      : FInterlocuteur(AInterlocuteur), FDestination(ADestination), FCanal(ACanal) {}
  TOctetsRecus Invoquer(const TGUID& AGuidService, int32_t AIndiceMethode, TVueOctets AParametres,
                        int32_t AAutorisations) override {
    TRef<TAbonneReponseEssai> a = NouveauRef<TAbonneReponseEssai>();
    // Registration comes first because the request carries the number it returns, and the answer
    // may arrive while EnvoyerRequete is still running.
    int32_t LId = FInterlocuteur->GetGestionnaireReponses()->Enregistrer(a.Get());
    // Stored before the send, so it can be read during the call and also after a call that threw.
    DernierId = LId;
    FInterlocuteur->EnvoyerRequete(FInterlocuteur->GetIdentifiant(), FDestination, LId, AAutorisations, AGuidService,
                                   AIndiceMethode, AParametres, FInterlocuteur->GetDonneesAnnexes(AAutorisations));
    if (FCanal) FCanal->Pomper();
    // Catches both an exchange that never ended (0) and one that ended twice (2), before the
    // answer or the error is looked at.
    if (a->Fins != 1) throw Exception(u"l'échange ne s'est pas terminé une fois"_s);
    if (a->Erreur) std::rethrow_exception(a->Erreur);
    return a->Reponse;
  }
  int32_t DernierId = 0;

 private:
  IInterlocuteur* FInterlocuteur;
  TGUID FDestination;
  TCanalEnMemoire* FCanal;
};

// Writes down what an interlocutor's subscriber hears.
class TAbonneJournal : public TAbonneInterlocuteurVide {
 public:
  TAbonneJournal() : TAbonneInterlocuteurVide(true) {}
  void SurConnexion(IInterlocuteur* A) override { Journal.push_back("connexion " + Nom(A)); }
  void SurDeconnexion(IInterlocuteur* A) override { Journal.push_back("deconnexion " + Nom(A)); }
  void SurAjoutIdentifiantImage(const TGUID&) override { ++AjoutsImage; }
  void SurSuppressionIdentifiantImage(const TGUID&) override { ++SuppressionsImage; }
  void SurVerificationContraintesApplicatives(const TGUID& AId) override { Verifications.push_back(AId); }
  void SurEnvoiNotification(IInterlocuteur*, const TGUID& AIdCible, int32_t, bool& AAutoriser) override {
    // Can only refuse: for other targets the flag is left as it came, so a refusal by another
    // subscriber is not undone.
    if (Refuser == AIdCible) AAutoriser = false;
  }
  // Names are matched by address and the first match wins. An interlocutor that is not listed is
  // asked whether it is an image, so it must not be null.
  std::string Nom(IInterlocuteur* A) {
    for (const auto& [i, n] : Noms)
      if (i == A) return n;
    return A->EstImage() ? "image" : "?";
  }
  std::vector<std::pair<IInterlocuteur*, std::string>> Noms;
  std::vector<std::string> Journal;
  std::vector<TGUID> Verifications;
  int AjoutsImage = 0, SuppressionsImage = 0;
  TGUID Refuser;
};

inline TRef<IInterlocuteur> NouvelInterlocuteur(int32_t AFonctions = 0) {
  TypeCreationInterlocuteur c;
  c.Fonctions = AFonctions;
  return CreerInterlocuteur(c);
}

// The image that AInterlocuteur holds for the remote identified by AIdDistant.
inline TRef<IInterlocuteur> ImageDe(IInterlocuteur* AInterlocuteur, const TGUID& AIdDistant) {
  // Returns the first match, or null when no connected image has that origin.
  for (const auto& i : AInterlocuteur->GetInterlocuteursConnectes())
    if (i->EstImage() && i->GetIdInterlocuteurOrig() == AIdDistant) return i;
  return nullptr;
}

// Turns the outcome of a call into text: class name and message if an Exception is thrown,
// "(rien)" if nothing is. Exceptions of other types pass through.
template <class F>
String MessageDe(F AAppel) {
  try {
    AAppel();
  } catch (const Exception& e) {
    return e.ClassName() + u": " + e.Message();
  }
  return u"(rien)";
}

// Two processes as seen from here: the console's interlocutor L and the
// server's interlocutor S, joined by one in-process channel.
struct DeuxProcessus {
  TRef<IInterlocuteur> L = NouvelInterlocuteur(1024);
  TRef<IInterlocuteur> S = NouvelInterlocuteur(2048);
  // Needs S, so it must stay declared after it: members are initialised in declaration order.
  TServiceEssaiInterlocuteur* Service = PublierServiceEssai(S.Get());
  std::unique_ptr<TCanalEnMemoire> Canal;
  explicit DeuxProcessus(bool AImmediat = true, const TRef<IInterlocuteur>& ALocal = nullptr) {
    // Must come before the channel is built, since the channel receives the raw pointer of
    // whichever L is in place.
    if (ALocal) L = ALocal;
    Canal = std::make_unique<TCanalEnMemoire>(L.Get(), S.Get(), AImmediat);
    Canal->Ouvrir();
  }
  ~DeuxProcessus() {
    // The channel goes first: it was given raw pointers to L and S, which are then disconnected
    // while their references still hold them.
    Canal.reset();
    L->SetConnecte(false);
    S->SetConnecte(false);
  }
  TRef<IInterlocuteur> ImageDeS() { return ImageDe(L.Get(), S->GetIdentifiant()); }
};
