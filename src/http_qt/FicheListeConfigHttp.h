// The list dialog of the HTTP configuration form: it shows one content
// (ContenusListesConfigHttp.h) in columns under their titles, lets the user
// add a line, give a line a new text (double-click or F2) and delete lines
// when the content allows it, runs the dialog's own button ("Tester",
// "Chercher une meilleure configuration"), and applies the chosen lines when
// validated. Input in place is a borderless edit over the line (a new line at
// the list's bottom): Enter takes the text, Escape or a click elsewhere drops it.
//
// The rows are an owner-drawn list box: the grid's selection, keyboard and
// in-cell editors and the selection list (lists_qt) were built beside this
// dialog; the contents keep the selection list's operations so that they can
// move onto it.
// Main thread only; the dialog is modal.
#pragma once

#include <QPointer>
#include <functional>
#include <vector>

#include "ContenusListesConfigHttp.h"
#include "controls/SkinForm.h"

class QEventLoop;
class TKVListBox;
class TKVEdit;
class TKVButton;
class TKVLabel;
class TKVSkinPanel;

inline constexpr TChaineRessource SBoutonAjouterLigne{u"Ajouter"};
inline constexpr TChaineRessource SBoutonSupprimerLignes{u"Supprimer"};
inline constexpr TChaineRessource SBoutonValiderListe{u"Valider"};
inline constexpr TChaineRessource SBoutonAnnulerListe{u"Annuler"};
inline constexpr TChaineRessource SBoutonFermerListe{u"Fermer"};

class TFicheListeConfigHttp;

struct TypeOptionsListeConfigHttp {
  String Titre;
  // The new-line button's caption ("Ajouter" when empty).
  String CaptionAjout;
  // The dialog's own button, hidden without a caption.
  String CaptionBoutonPerso;
  std::function<void(TFicheListeConfigHttp*)> SurBoutonPerso;
  // "Valider" and "Annuler" (the chosen lines applied on "Valider"), else one "Fermer".
  bool AvecValidation = true;
};

class TFicheListeConfigHttp : public TKVSkinForm {
 public:
  // The content is the caller's and outlives the dialog.
  TFicheListeConfigHttp(TComponent* AOwner, TContenuListeConfigHttp& AContenu, TypeOptionsListeConfigHttp AOptions);
  ~TFicheListeConfigHttp() override;

  TContenuListeConfigHttp& Contenu() const { return FContenu; }
  // Loads the content again; the selection becomes the content's initial one (or, when several lines
  // may be chosen, the lines chosen before that are still there).
  void Recharger();
  std::vector<int32_t> LignesSelectionnees() const;
  void Selectionner(const std::vector<int32_t>& ALignes);

  // What the buttons and keys do.
  void AjouterLigne();
  void ModifierLigne(int32_t ALigne);
  void SupprimerSelection();
  void Valider();
  // The input in place now running: its end (Enter or Escape).
  bool EnSaisie() const { return FBoucleSaisie != nullptr; }
  void TerminerSaisie(bool AValider);

  TKVSkinPanel* PanelTitres = nullptr;
  std::vector<TKVLabel*> Titres;
  TKVListBox* Liste = nullptr;
  TKVEdit* EditSaisie = nullptr;
  TKVButton* BtnAjouter = nullptr;
  TKVButton* BtnSupprimer = nullptr;
  TKVButton* BtnPerso = nullptr;
  TKVButton* BtnValider = nullptr;
  TKVButton* BtnAnnuler = nullptr;

 protected:
  void Resize() override;

 private:
  bool SaisirEnPlace(String& ATexte, int32_t ALigne);
  void DessinerLigne(TCanvas& ACanvas, int32_t AIndex, const TRect& R, bool ASelectionnee);
  void Disposer();
  void MajBoutons();

  TContenuListeConfigHttp& FContenu;
  TypeOptionsListeConfigHttp FOptions;
  QEventLoop* FBoucleSaisie = nullptr;
  bool FSaisieValidee = false;
  int32_t FLigneSaisie = -1;
};

// Shows a content in a list dialog modally (resizable, centred on the active form); its modal result.
TModalResult AfficherListeConfigHttp(TContenuListeConfigHttp& AContenu, TypeOptionsListeConfigHttp AOptions);

inline constexpr TChaineRessource STitreResultats{u"Test de la configuration courante"};
inline constexpr TChaineRessource SAjouterAdresseTest{u"Ajouter une adresse de test"};
inline constexpr TChaineRessource SChercherMeilleureConfig{u"Chercher une meilleure configuration"};
inline constexpr TChaineRessource STitrePropositions{u"Modifications suggérées"};
inline constexpr TChaineRessource STitreServeursProxy{u"Serveurs proxy"};
inline constexpr TChaineRessource SBoutonTester{u"Tester"};
inline constexpr TChaineRessource STitreTestProxy{u"Test du serveur proxy %s"};
inline constexpr TChaineRessource STitreTestSansProxy{u"Test sans passer par un serveur proxy"};
inline constexpr TChaineRessource STitreAdressesConfig{u"Adresses de configuration automatique"};
inline constexpr TChaineRessource STitreTestUrlConfig{u"Test de l'adresse de configuration automatique %s"};
inline constexpr TChaineRessource STitreAttenteTestHttp{u"Vérification de la connexion Internet"};

// The choice lists of the configuration form, each in a modal list dialog. The proxy and address lists
// test their selected line (exactly one) with "Tester", waiting through AAttente under a wait window.
void ChoisirProxyConfigHttp(IConfigClientsHttp* AConfigHttp, IAttente* AAttente, bool AHttps);
void ChoisirExceptionsConfigHttp(IConfigClientsHttp* AConfigHttp);
void ChoisirUrlConfigHttp(IConfigClientsHttp* AConfigHttp, IAttente* AAttente);

// "Tester" of the proxy list and of the address list: nothing unless exactly one line is selected.
class TTesteurProxy {
 public:
  TTesteurProxy(IConfigClientsHttp* AConfigHttp, IAttente* AAttente, TFicheListeConfigHttp* ASelec,
                TContenuSelecProxy* AContenuSelec);
  void Tester();

 private:
  TRef<IConfigClientsHttp> FConfigHttp;
  TRef<IAttente> FAttente;
  TFicheListeConfigHttp* FSelec;
  TContenuSelecProxy* FContenuSelec;
};

class TTesteurUrlConfig {
 public:
  TTesteurUrlConfig(IConfigClientsHttp* AConfigHttp, IAttente* AAttente, TFicheListeConfigHttp* ASelec,
                    TContenuSelecUrlConfig* AContenuSelec);
  void Tester();

 private:
  TRef<IConfigClientsHttp> FConfigHttp;
  TRef<IAttente> FAttente;
  TFicheListeConfigHttp* FSelec;
  TContenuSelecUrlConfig* FContenuSelec;
};
