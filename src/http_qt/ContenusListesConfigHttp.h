// What the lists of the HTTP configuration form show and do: the results of a
// test (one line per test address, test addresses added and renamed in place),
// the configurations a search proposes (applied when chosen), the known proxies
// (to choose the own HTTP or HTTPS proxy), the known direct-access servers (to
// choose the own direct-access list) and the known automatic-configuration
// addresses (to choose the configured one).
//
// A content works only through IConfigClientsHttp: it reads its lines from the
// configuration at each load and sends every change at once; the list dialog
// (FicheListeConfigHttp.h) loads it again after a change. Texts are compared
// ignoring case under the user's locale. In-place input goes through the
// dialog's editor (SetSaisieEnPlace): 200 characters at most, the text trimmed
// and ignored when empty. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "base/ChaineRessource.h"
#include "drawing/Controles.h"
#include "http/SessionsClientsHttp.h"
#include "lists_qt/ContenuSelec.h"

inline constexpr TChaineRessource SPasDeServeurProxy{u"(pas de serveur proxy)"};
inline constexpr TChaineRessource SAucunServeur{u"(aucun serveur)"};
inline constexpr TChaineRessource SAdresseMalFormee{u"\"%s\" n'est pas une adresse bien formée."};
inline constexpr TChaineRessource SUtiliserConfigSysteme{u"Utiliser les paramètres de proxy par défaut du système"};
inline constexpr TChaineRessource SUtiliserConfigOrvik{u"Utiliser des paramètres personnalisés"};
inline constexpr TChaineRessource SUtiliserUrlConfig{
    u"Utiliser une adresse de configuration automatique (peut être lent)"};
inline constexpr TChaineRessource SUtiliserWpad{
    u"Détecter automatiquement les paramètres (Protocole WPAD, peut être très lent)"};
inline constexpr TChaineRessource SPourConnexionsHttp{u"Pour les connexions HTTP :"};
inline constexpr TChaineRessource SPourConnexionsHttps{u"Pour les connexions HTTPS :"};
inline constexpr TChaineRessource SServeursAccesDirect{u"Serveurs en accès direct"};
inline constexpr TChaineRessource SLibelleDeuxPoints{u"%s :"};

inline constexpr uint8_t CResultatsAvecProxy = 1, CResultatsAvecRecherche = 2;

// The longest text typed in place.
inline constexpr int32_t CLongueurMaxSaisieConfigHttp = 200;

// The list's editor in place: receives the text to start from, answers false when the user cancelled.
using TSaisieEnPlaceConfigHttp = std::function<bool(String& ATexte)>;

// A content of a list of the configuration form. Lines count from 0.
class TContenuListeConfigHttp {
 public:
  explicit TContenuListeConfigHttp(IConfigClientsHttp* AConfig);
  virtual ~TContenuListeConfigHttp();
  TContenuListeConfigHttp(const TContenuListeConfigHttp&) = delete;
  TContenuListeConfigHttp& operator=(const TContenuListeConfigHttp&) = delete;

  // Reads the lines and the initial selection again.
  virtual void ChargerContenu() = 0;
  int32_t NombreLignes() const { return static_cast<int32_t>(FLignes.size()); }
  const TStringDynArray& Lignes() const { return FLignes; }
  const std::vector<int32_t>& SelectionInitiale() const { return FSelectionInitiale; }

  virtual int32_t NombreColonnes() const { return 1; }
  virtual int32_t LargeurColonne(int32_t) const { return 300; }
  virtual String GetTitreColonne(int32_t) const { return {}; }
  virtual String GetTexteCellule(int32_t ACol, int32_t ALigne) const;
  // The line is drawn as HTML (our own markup: the values in it are escaped).
  virtual bool CelluleHtml() const { return false; }
  // Several lines may be chosen at once.
  virtual bool MultiSelection() const { return false; }
  // Lines may be added and deleted.
  virtual bool Editable() const { return true; }

  // The chosen lines are applied (validation of the dialog).
  virtual void ValiderSelection(const std::vector<int32_t>&) {}
  // Asked before an existing line is given a new text.
  virtual bool AutoriserModification() { return false; }
  // A read-only line: no input in place on it, not deleted.
  virtual bool LigneFigee(int32_t) { return false; }
  // The text offered for modification, and whether it may be modified.
  virtual bool TryGetTexteModifiable(int32_t ALigne, String& ATexte);
  // Deletes the lines; true when something changed.
  virtual bool SupprimerLignes(const std::vector<int32_t>&) { return false; }
  // Input in place of a new line (cEditSelecNouveau) or of an existing one (cEditSelecLigne); true when the
  // configuration changed.
  virtual bool SaisirLigne(TypeModeEditionSelec AMode, int32_t ALigne);

  void SetSaisieEnPlace(TSaisieEnPlaceConfigHttp ASaisie) { FSaisie = std::move(ASaisie); }
  IConfigClientsHttp* Config() const { return FConfig.Get(); }

 protected:
  // The dialog's editor from AInitial: the text typed, trimmed; false when cancelled or empty.
  bool Saisir(StringView AInitial, String& ATexte);
  String Ligne(int32_t ALigne) const;
  // The first line equal to the text (ignoring case), or -1.
  int32_t IndiceLigne(StringView ATexte) const;
  std::vector<String> TextesLignes(const std::vector<int32_t>& ALignes) const;

  TRef<IConfigClientsHttp> FConfig;
  TStringDynArray FLignes;
  std::vector<int32_t> FSelectionInitiale;

 private:
  TSaisieEnPlaceConfigHttp FSaisie;
};

// Test results: address, result, detail and, when asked, the proxy used.
class TContenuSelecResultat : public TContenuListeConfigHttp {
 public:
  TContenuSelecResultat(IConfigClientsHttp* AConfig, TypeTabResultatsTestsConfigClientsHttp AResultats,
                        bool AAvecProxy);
  void ChargerContenu() override;
  int32_t NombreColonnes() const override { return FAvecProxy ? 4 : 3; }
  int32_t LargeurColonne(int32_t ACol) const override;
  String GetTitreColonne(int32_t ACol) const override;
  String GetTexteCellule(int32_t ACol, int32_t ALigne) const override;
  // The state of the line's result; false when the address has none.
  bool TryGetEtat(int32_t ALigne, TypeEtatTestConfigClientsHttp& AEtat) const;
  bool AutoriserModification() override { return true; }
  bool LigneFigee(int32_t ALigne) override;
  bool TryGetTexteModifiable(int32_t ALigne, String& ATexte) override;
  bool SupprimerLignes(const std::vector<int32_t>& ALignes) override;
  bool SaisirLigne(TypeModeEditionSelec AMode, int32_t ALigne) override;
  const TypeTabResultatsTestsConfigClientsHttp& Resultats() const { return FResultats; }
  // Shows the results in a list dialog; AOptions: CResultatsAvecProxy adds the proxy column,
  // CResultatsAvecRecherche the button that asks for a better configuration. True when it was pressed.
  static bool AfficherResultats(IConfigClientsHttp* AConfigHttp, const String& ATitre,
                                const TypeTabResultatsTestsConfigClientsHttp& AResultats, uint8_t AOptions);

 private:
  const TypeResultatTestConfigClientsHttp* Resultat(int32_t ALigne) const;
  TypeTabResultatsTestsConfigClientsHttp FResultats;
  bool FAvecProxy;
  TStringDynArray FLibellesEtats;
};

// The configurations a search proposes, one HTML text each; the chosen one is applied.
class TContenuSelecProposition : public TContenuListeConfigHttp {
 public:
  TContenuSelecProposition(IConfigClientsHttp* AConfig, TypeTabPropositionsModifConfigClientsHttp APropositions);
  void ChargerContenu() override;
  int32_t LargeurColonne(int32_t) const override { return 400; }
  bool CelluleHtml() const override { return true; }
  bool Editable() const override { return false; }
  void ValiderSelection(const std::vector<int32_t>& ALignes) override;
  // Shows the proposals; the chosen one is applied.
  static void AfficherPropositions(IConfigClientsHttp* AConfigHttp,
                                   const TypeTabPropositionsModifConfigClientsHttp& APropositions);
  // The HTML text of a proposal.
  static String TexteProposition(const TypePropositionModifConfigClientsHttp& AProposition);

 private:
  TypeTabPropositionsModifConfigClientsHttp FPropositions;
};

// The known proxies, the empty one (direct access) first, to choose the own HTTP or HTTPS proxy.
class TContenuSelecProxy : public TContenuListeConfigHttp {
 public:
  TContenuSelecProxy(IConfigClientsHttp* AConfig, bool AHttps);
  void ChargerContenu() override;
  String GetTexteCellule(int32_t ACol, int32_t ALigne) const override;
  void ValiderSelection(const std::vector<int32_t>& ALignes) override;
  bool AutoriserModification() override { return true; }
  bool LigneFigee(int32_t ALigne) override;
  bool TryGetTexteModifiable(int32_t ALigne, String& ATexte) override;
  bool SupprimerLignes(const std::vector<int32_t>& ALignes) override;
  bool SaisirLigne(TypeModeEditionSelec AMode, int32_t ALigne) override;
  String GetProxyDeLigne(int32_t ALigne) const { return Ligne(ALigne); }
  bool Https() const { return FHttps; }

 private:
  bool Modifiable(int32_t ALigne);
  bool FHttps;
  String FCourant;
};

// The known direct-access servers; the chosen ones become the own direct-access list.
class TContenuSelecException : public TContenuListeConfigHttp {
 public:
  explicit TContenuSelecException(IConfigClientsHttp* AConfig);
  void ChargerContenu() override;
  bool MultiSelection() const override { return true; }
  void ValiderSelection(const std::vector<int32_t>& ALignes) override;
  bool LigneFigee(int32_t ALigne) override;
  bool TryGetTexteModifiable(int32_t ALigne, String& ATexte) override;
  bool SupprimerLignes(const std::vector<int32_t>& ALignes) override;
  bool SaisirLigne(TypeModeEditionSelec AMode, int32_t ALigne) override;

 private:
  TStringDynArray FExceptionsOrvik;
};

// The known automatic-configuration addresses; the chosen one becomes the configured address.
class TContenuSelecUrlConfig : public TContenuListeConfigHttp {
 public:
  explicit TContenuSelecUrlConfig(IConfigClientsHttp* AConfig);
  void ChargerContenu() override;
  void ValiderSelection(const std::vector<int32_t>& ALignes) override;
  bool SupprimerLignes(const std::vector<int32_t>& ALignes) override;
  bool SaisirLigne(TypeModeEditionSelec AMode, int32_t ALigne) override;
  String GetUrlDeLigne(int32_t ALigne) const { return Ligne(ALigne); }

 private:
  String FCourant;
};

// The colour that marks a test result's state (red failure, yellow credentials, grey warning, green success).
TColor CouleurEtatTestConfigHttp(TypeEtatTestConfigClientsHttp AEtat);
// Entries joined with ", ".
String JoindreListeConfigHttp(const TStringDynArray& AListe);
