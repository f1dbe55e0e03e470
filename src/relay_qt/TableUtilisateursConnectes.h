// The display table behind the list of the users connected to a relay: one
// line per connection the server's information service lists, the
// connections that pass through another relay under a total line of that
// relay ("Relais (3 connexions)"), optionally every line under a total line of
// its connection mode, the texts of every column computed once per line, and
// sibling lines ordered by the list's two sort columns.
//
// A fill replaces every line and every article number. A failed call to the
// server leaves what was added so far and raises nothing: the next refresh
// tries again. GUI thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <utility>
#include <vector>

#include "base/ChaineRessource.h"
#include "grid/XiTableAffListe.h"
#include "servers/ServicesServeurAdministre.gen.h"

inline constexpr TChaineRessource SColPoste{u"Poste"};
inline constexpr TChaineRessource SColUtilisateur{u"Utilisateur"};
inline constexpr TChaineRessource SColBase{u"Base"};
inline constexpr TChaineRessource SColMode{u"Mode"};
inline constexpr TChaineRessource SColEtat{u"État"};
inline constexpr TChaineRessource SColDuree{u"Durée"};
inline constexpr TChaineRessource SColAppli{u"Appli."};
inline constexpr TChaineRessource SColAppliHint{u"Application connectée"};
inline constexpr TChaineRessource SRelaisAucuneConnexion{u"Relais (aucune connexion)"};
inline constexpr TChaineRessource SRelaisUneConnexion{u"Relais (1 connexion)"};
inline constexpr TChaineRessource SRelaisConnexions{u"Relais (%d connexions)"};
inline constexpr TChaineRessource SNonDisponible{u"Non disponible"};
inline constexpr TChaineRessource SConnecte{u"Connecté"};
inline constexpr TChaineRessource SConnecteModeExclusif{u"Connecté en mode usage exclusif"};
inline constexpr TChaineRessource SConsultationTemporaire{u"En consultation temporaire"};
inline constexpr TChaineRessource SModeAdministratif{u"Administratif"};
inline constexpr TChaineRessource SModeEnseignant{u"Enseignant"};
inline constexpr TChaineRessource SModeVieScolaire{u"Vie scolaire"};
inline constexpr TChaineRessource SBaseLocaleClient{u"Base locale au client"};
inline constexpr TChaineRessource SBaseAnneePrecedente{u"Année %s"};
inline constexpr TChaineRessource SBaseArchive{u"Archive du %s"};
inline constexpr TChaineRessource SBaseSauvegarde{u"Sauvegarde du %s"};
inline constexpr TChaineRessource SDureeUnJour{u"%0:d jour"};
inline constexpr TChaineRessource SDureeJours{u"%0:d jours"};

// The position of a column's text in StrAffiche.
inline size_t IndiceColonne(TypeColonneUtilisateurConnecte AColonne) { return static_cast<size_t>(AColonne); }
// The column a list names; a name that is no column reads as TCUC_Poste.
TypeColonneUtilisateurConnecte ColonneUtilisateurConnecte(StringView ANom);
String NomColonneUtilisateurConnecte(TypeColonneUtilisateurConnecte AColonne);
// Titles, title hint and default width (pixels at 96 DPI) of a column.
struct TypeDescriptionColonneUC {
  String Titre;
  String Hint;
  int32_t Largeur;
};
TypeDescriptionColonneUC DescriptionColonneUtilisateurConnecte(TypeColonneUtilisateurConnecte AColonne);
// The relays, HTTP servers, web services and data-exchange clients: peers that are no user.
bool EstPairService(uint8_t AGenreClient);
// A time of day (the fraction of ADuree) written after a time format of our notation: h hh n nn s ss.
String FormaterHeure(StringView AFormat, TDateTime ADuree);

class TAffichageListeUtilisateurConnecte : public TXiTableAffListe<TypeAffUtilisateurConnecte> {
 public:
  TAffichageListeUtilisateurConnecte();

  // Empties the table and refills it from the service (nil: only empties).
  void Remplir(IServiceInfosServeur* AService);
  // Empties the table and refills it from these records (what Remplir does with the service's answer).
  void RemplirDepuis(bool AServeurModeExclusif, const std::vector<TypeAffUtilisateurConnecte>& ATableau);
  void SetColonnesTri(std::vector<TypeColonneUtilisateurConnecte> AColonnes);
  const std::vector<TypeColonneUtilisateurConnecte>& GetColonnesTri() const noexcept { return FColonnesTri; }

  bool ParMode = false;
  bool AvecVersion = false;
  bool GetServeurModeExclusif() const noexcept { return FServeurModeExclusif; }
  // The clock of the durations (local time now unless a test sets another).
  std::function<TDateTime()> Maintenant;

  bool GetInfosCumul(uint32_t ANumero, TypeInfoCumul& AInfos) override;
  int32_t ComparerPourTri(const TypeAffUtilisateurConnecte& A, const TypeAffUtilisateurConnecte& B) override;
  using TXiTableAffListe::ComparerPourTri;
  // The line of a data row (from 1), nil when none.
  const TypeAffUtilisateurConnecte* LigneDuRang(int32_t ARang) const;
  uint32_t NumeroDuRang(int32_t ARang) const;

 private:
  void AjouterLigne(const TypeAffUtilisateurConnecte& ARecord, int32_t ANombre);
  void CalculerTextes(TypeAffUtilisateurConnecte& ALigne, int32_t ANombre) const;
  void CalculerPere(TypeAffUtilisateurConnecte& ALigne);
  int32_t ComparerColonne(TypeColonneUtilisateurConnecte AColonne, const TypeAffUtilisateurConnecte& A,
                          const TypeAffUtilisateurConnecte& B) const;

  // Mode total lines by mode; relay total lines by relay and mode.
  std::map<uint8_t, uint32_t> FTriModes;
  std::map<std::pair<TGUID, uint8_t>, uint32_t> FTriRelais;
  bool FServeurModeExclusif = false;
  std::vector<TypeColonneUtilisateurConnecte> FColonnesTri{TCUC_Poste, TCUC_NomUtil};
  TypeAffUtilisateurConnecte FModeleRelais{};
};
