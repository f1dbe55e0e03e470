// Scripted dialogs for the administered servers' tests: every message is
// recorded, questions and inputs take their answers from queues (an empty
// queue answers No or cancels). Registered for the life of the object.
#pragma once

#include <deque>
#include <functional>
#include <vector>

#include "base/DictionnaireExtensions.h"
#include "servers/DialoguesServeurAdministre.h"

class TDialoguesScriptes : public TDialoguesServeurAdministreSilencieux {
 public:
  struct TMessage {
    String Genre;  // "information", "erreur", "delai", "question"
    String Texte;
    String Titre;
    int32_t Delai = 0;
  };
  void AfficherInformation(const String& AMessage, const String& ATitre) override {
    Messages.push_back({u"information", AMessage, ATitre});
  }
  void AfficherErreur(const String& AMessage) override { Messages.push_back({u"erreur", AMessage, String()}); }
  void AfficherErreurAvecTitre(const String& AMessage, const String& ATitre) override {
    Messages.push_back({u"erreur", AMessage, ATitre});
  }
  void AfficherMessageSimpleAvecDelai(const String& AMessage, const String& ATitre, int32_t ADelai) override {
    Messages.push_back({u"delai", AMessage, ATitre, ADelai});
  }
  int32_t DemanderConfirmation(const String& AMessage, const String& ATitre) override {
    Messages.push_back({u"question", AMessage, ATitre});
    if (Reponses.empty()) return CResultatNon;
    const int32_t r = Reponses.front();
    Reponses.pop_front();
    return r;
  }
  bool SaisirLoginEtMotDePasse(const String&, const String&, const String& ALoginInitial, String& ALogin,
                               TTexteSecret& AMotDePasse) override {
    LoginsInitiaux.push_back(ALoginInitial);
    ALogin.clear();
    AMotDePasse.Effacer();
    if (Saisies.empty()) return false;
    ALogin = Saisies.front().first;
    AMotDePasse = TTexteSecret(Saisies.front().second);
    Saisies.pop_front();
    return true;
  }
  bool EditerOptions(const std::vector<TOptionsWrapper*>& AWrappers, const String& ATitre,
                     std::vector<String>& AOptionsASauvegarder, std::vector<String>& AFichiers) override {
    TitresEditeur.push_back(ATitre);
    if (!SurEditeur) return false;
    return SurEditeur(AWrappers, AOptionsASauvegarder, AFichiers);
  }

  std::vector<TMessage> Messages;
  std::deque<int32_t> Reponses;
  std::deque<std::pair<String, String>> Saisies;
  std::vector<String> LoginsInitiaux;
  std::vector<String> TitresEditeur;
  std::function<bool(const std::vector<TOptionsWrapper*>&, std::vector<String>&, std::vector<String>&)> SurEditeur;
};

// Registers scripted dialogs for its own life.
struct TDialoguesEnregistres {
  TDialoguesEnregistres() : D(NouveauRef<TDialoguesScriptes>()) {
    TSingletonDictionnaireExtensions::AjouterExtension(IDialoguesServeurAdministre::IID,
                                                       static_cast<IDialoguesServeurAdministre*>(D.Get()));
  }
  ~TDialoguesEnregistres() { TSingletonDictionnaireExtensions::SupprimerExtension(IDialoguesServeurAdministre::IID); }
  TDialoguesEnregistres(const TDialoguesEnregistres&) = delete;
  TDialoguesEnregistres& operator=(const TDialoguesEnregistres&) = delete;
  TDialoguesScriptes* operator->() const { return D.Get(); }
  TRef<TDialoguesScriptes> D;
};
