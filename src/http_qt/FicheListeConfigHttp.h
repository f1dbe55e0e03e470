// The lists of the HTTP configuration form in the selection form (lists_qt/Selec.h):
// one content (ContenusListesConfigHttp.h) in columns under their titles, seen
// by the selection list through TContenuSelecConfigHttp. The list's new-item
// row adds a line, a double click (or F2) gives a line a new text in place,
// Delete removes the selected lines the content lets go, the form's own button
// runs "Tester" or "Chercher une meilleure configuration", and "Valider"
// applies the chosen lines. Input in place is the grid's cell editor (Enter
// takes the text, Escape or a click elsewhere drops it).
// Main thread only; the form is modal.
#pragma once

#include <functional>
#include <vector>

#include "ContenusListesConfigHttp.h"
#include "lists_qt/Selec.h"

class TKVSelecAvecMeilleureConfiguration;

inline constexpr TChaineRessource SBoutonAjouterLigne{u"Ajouter"};
inline constexpr TChaineRessource SBoutonSupprimerLignes{u"Supprimer"};

struct TypeOptionsListeConfigHttp {
  String Titre;
  // The new-line row's caption ("Ajouter" when empty).
  String CaptionAjout;
  // The form's own button, hidden without a caption.
  String CaptionBoutonPerso;
  std::function<void(TKVSelecAvecMeilleureConfiguration*)> SurBoutonPerso;
  // "Valider" and "Annuler" (the chosen lines applied on "Valider"), else one "Fermer".
  bool AvecValidation = true;
};

// The selection form of these lists: its own button may ask for a better configuration.
class TKVSelecAvecMeilleureConfiguration : public TKVSelec {
 public:
  explicit TKVSelecAvecMeilleureConfiguration(const String& ATitre);
  // Set by the button that asks for a better configuration.
  bool MeilleureConfiguration = false;
  // The content shown (set by AfficherListeConfigHttp).
  TContenuListeConfigHttp* ContenuConfig = nullptr;
};

// A list content of the configuration form as the selection list sees it: lines,
// titles, texts (HTML for the proposals, four rows high), the test states'
// marks, in-place input through the grid's cell editor, deletion, and the
// chosen lines applied on validation. The selection follows the content's
// initial one at each load (the lines chosen before, by text, when several may be).
class TContenuSelecConfigHttp : public TContenuSelec {
 public:
  explicit TContenuSelecConfigHttp(TContenuListeConfigHttp& AContenu, String ACaptionAjout = {})
      : FContenu(AContenu), FCaptionAjout(std::move(ACaptionAjout)) {}
  TContenuListeConfigHttp& Contenu() const noexcept { return FContenu; }
  // The selection list's options for this content.
  uint32_t OptionsListe() const;

  bool Valider(TNoyauListeSelec& AListe, const std::vector<int32_t>& ACochees,
               const std::vector<int32_t>& ADecochees) override;
  bool Charger(TNoyauListeSelec& AListe, std::vector<int32_t>& ACochees, std::vector<int32_t>& ADecochees,
               int32_t& ANombre, bool AConserver) override;
  void GetTexteCellule(String& ATexte, TNoyauListeSelec& AListe, int32_t AColonne, int32_t ALigne) override;
  void GetTitre(String& ATexte, TNoyauListeSelec& AListe, int32_t AColonne, int32_t ALigneTitre) override;
  bool GetOptionsCellule(TNoyauListeSelec& AListe, int32_t AColonne, int32_t ALigne,
                         TypeOptionsAffichageCellule& AOptions) override;
  void ApresDessinCellule(TNoyauListeSelec& AListe, int32_t AColonne, int32_t ALigne,
                          const TypeOptionsAffichageCellule& AOptions, TCanvas* ACanvas, const TRect& ARect) override;
  int32_t GetHauteurLigne(TNoyauListeSelec& AListe, int32_t ALigne) override;
  bool EditerCelluleContenu(TNoyauListeSelec& AListe, TypeModeEditionSelec AMode, int32_t AColonne,
                            int32_t& ALigne) override;
  bool CelluleEnLectureSeule(TNoyauListeSelec& AListe, int32_t AColonne, int32_t ALigne) override;
  bool AutoriserCreation(TNoyauListeSelec&) override { return FContenu.Editable(); }
  bool AutoriserSuppression(TNoyauListeSelec& AListe, const std::vector<int32_t>& ALignes, String& AMessage) override;
  bool Supprimer(TNoyauListeSelec& AListe, const std::vector<int32_t>& ALignes) override;
  void SuppressionRefusee(TNoyauListeSelec&, const std::vector<int32_t>&) override {}
  // The chosen lines apply as they are, even none.
  bool PeutValiderContenu(TNoyauListeSelec&, const std::vector<int32_t>&, const std::vector<int32_t>&) override {
    return true;
  }

 private:
  TContenuListeConfigHttp& FContenu;
  String FCaptionAjout;
};

// Shows a content in the selection form modally (resizable, centred on the active form); its modal result.
TModalResult AfficherListeConfigHttp(TContenuListeConfigHttp& AContenu, const TypeOptionsListeConfigHttp& AOptions);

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
  TTesteurProxy(IConfigClientsHttp* AConfigHttp, IAttente* AAttente, TKVSelec* ASelec,
                TContenuSelecProxy* AContenuSelec);
  void Tester();

 private:
  TRef<IConfigClientsHttp> FConfigHttp;
  TRef<IAttente> FAttente;
  TKVSelec* FSelec;
  TContenuSelecProxy* FContenuSelec;
};

class TTesteurUrlConfig {
 public:
  TTesteurUrlConfig(IConfigClientsHttp* AConfigHttp, IAttente* AAttente, TKVSelec* ASelec,
                    TContenuSelecUrlConfig* AContenuSelec);
  void Tester();

 private:
  TRef<IConfigClientsHttp> FConfigHttp;
  TRef<IAttente> FAttente;
  TKVSelec* FSelec;
  TContenuSelecUrlConfig* FContenuSelec;
};
