/*
 * Keeps the list of remotely administered servers in memory and mirrors it in a node of the
 * application's settings file. The list is loaded once, after construction; from then on memory is
 * the reference, and each change made here rewrites the whole node. Additions, edits and removals
 * follow one order: change the list, write it, then tell the subscribers, who get only an
 * identifier and can look the entry up. An edit that changes the address or port goes through the
 * deferred queue instead.
 */
#include "ListeServeursAdministresADistance.h"

#include <algorithm>

#include "application/PersistanceParametresApplicatif.h"
#include "base/Guid.h"
#include "base/LectureEntier.h"

namespace {

constexpr char16_t CNoeudListe[] = u"LISTESERVEURSADMINADISTANCE";
// The file has its own family numbers, converted both ways below, because the system's AF_INET6
// differs between platforms (10 on Linux).
constexpr int32_t CFamilleFichierIPv4 = 2;
constexpr int32_t CFamilleFichierIPv6 = 23;

// The text of a child's first text node; false when there is none.
bool TexteFils(const TNoeudXml& ANoeud, StringView ANom, String& ATexte) {
  // An empty element has no text node, so it reads as absent and the caller's field keeps its
  // default.
  TNoeudXml n = TXMLUtils::SelectionnerNoeud(ANoeud, String(ANom) + u"/text()");
  if (!n) return false;
  ATexte = n.ValeurNoeud();
  return true;
}

int64_t EntierDansLimites(const String& ATexte, int64_t AMin, int64_t AMax) {
  int64_t v = 0;
  // Both bounds are accepted: for a port, 0 and 65535 pass, while 65536 or text that is not a
  // number raises.
  if (!TryTexteEnEntier64(ATexte, v) || v < AMin || v > AMax)
    throw EConvertError(u"'%s' n'est pas une valeur entière correcte", ATexte);
  return v;
}

// One entry of the file; raises when a value does not read.
TypeServeurAdministreADistance LireServeur(const TNoeudXml& ANoeud) {
  TypeServeurAdministreADistance s;
  // The identifier is not stored in the file, so an entry gets a new one at each load; do not keep
  // it from one run to the next.
  s.Identifiant = TGUID::Nouveau().ToString();
  String t;
  if (TexteFils(ANoeud, u"NOMDOMAINE", t)) s.AdresseServeur = t;
  if (TexteFils(ANoeud, u"PORTTCP", t)) s.PortServeur = static_cast<uint16_t>(EntierDansLimites(t, 0, 65535));
  if (TexteFils(ANoeud, u"NOM", t)) s.Nom = t;
  if (TexteFils(ANoeud, u"DESCRIPTION", t)) s.Description = t;
  if (TexteFils(ANoeud, u"FAMILLEADRESSERETENUE", t)) {
    auto LFamille = static_cast<int32_t>(EntierDansLimites(t, INT32_MIN, INT32_MAX));
    // 0 means that no address was retained, and ADRESSERETENUE is then not read. Otherwise 23
    // gives AF_INET6, while 7 gives AF_UNSPEC and raises, which makes Charger drop the entry.
    if (LFamille != 0) {
      int f = TListeServeursAdministresADistance::FamilleDepuisFichier(LFamille);
      if (f == AF_UNSPEC) throw EConvertError(u"Famille d'adresse inconnue : %d", LFamille);
      String LAdresse;
      TexteFils(ANoeud, u"ADRESSERETENUE", LAdresse);
      ChaineVersAdresseWinsock(s.AdresseIPRetenue, f, LAdresse);
    }
  }
  return s;
}

}  // namespace

std::vector<uint16_t> PortsInterditsServeursRelais() { return {49300, 49400, 49500, 49600}; }

int32_t TListeServeursAdministresADistance::FamilleFichier(int AFamille) {
  // Any family other than IPv4 and IPv6 is written as 0, which LireServeur takes as no retained
  // address.
  return AFamille == AF_INET ? CFamilleFichierIPv4 : AFamille == AF_INET6 ? CFamilleFichierIPv6 : 0;
}

int TListeServeursAdministresADistance::FamilleDepuisFichier(int32_t AFamille) {
  return AFamille == CFamilleFichierIPv4 ? AF_INET : AFamille == CFamilleFichierIPv6 ? AF_INET6 : AF_UNSPEC;
}

TListeServeursAdministresADistance::TListeServeursAdministresADistance(
    IPersistanceParametresApplicatif* APersistance, IGestionTraitementDiffere* AGestionTraitementDiffere,
    std::vector<uint16_t> APortsInterdits)
    : TImplemente(true),
      FPersistance(APersistance),
      FPortsInterdits(std::move(APortsInterdits)),
      FAbonnes(geiAbandonner),
      FGestionTraitementDiffere(AGestionTraitementDiffere) {}

void TListeServeursAdministresADistance::AfterConstruction() {
  TImplemente::AfterConstruction();
  Charger();
}

void TListeServeursAdministresADistance::Charger() {
  TNoeudXml LListe;
  bool LCommun = false;
  int32_t LVersion = 0;
  if (!FPersistance || !FPersistance->AtteindreNoeud(CNoeudListe, LListe, LCommun, LVersion)) return;
  String LActive;
  // Only the exact text "true" activates the list; "True", "1" or a missing element leaves it
  // inactive.
  FActive = TexteFils(LListe, u"ACTIVE", LActive) && LActive == u"true";
  bool LEcrire = false;
  for (const TNoeudXml& n : TXMLUtils::SelectionnerNoeuds(LListe, u"SERVEURS/SERVEUR")) {
    // Each entry has its own try, so a port of 70000 in one server does not stop the next ones
    // from loading. A grave exception leaves the method before Ecrire, and the file stays as it
    // was.
    try {
      FServeurs.push_back(LireServeur(n));
    } catch (const Exception& E) {
      if (EstGraveNePasIgnorer(E)) throw;
      LEcrire = true;  // the file loses the entry that does not read
    }
  }
  // Written only after the loop: Ecrire saves what FServeurs holds, so an earlier call would lose
  // the entries not read yet.
  if (LEcrire) Ecrire();
}

void TListeServeursAdministresADistance::Ecrire() {
  if (!FPersistance) return;
  TNoeudXml LListe;
  FPersistance->AjouterNoeud(CNoeudListe, 1, true, LListe);
  TXMLUtils::AjouterNoeudTexte(LListe, u"ACTIVE", FActive ? u"true" : u"false");
  TNoeudXml LServeurs = TXMLUtils::AjouterNoeudFils(LListe, u"SERVEURS");
  for (const TypeServeurAdministreADistance& s : FServeurs) {
    TNoeudXml n = TXMLUtils::AjouterNoeudFils(LServeurs, u"SERVEUR");
    TXMLUtils::AjouterNoeudTexte(n, u"NOMDOMAINE", s.AdresseServeur);
    TXMLUtils::AjouterNoeudCard(n, u"PORTTCP", s.PortServeur);
    TXMLUtils::AjouterNoeudTexte(n, u"NOM", s.Nom);
    TXMLUtils::AjouterNoeudTexte(n, u"DESCRIPTION", s.Description);
    int32_t LFamille = FamilleFichier(s.AdresseIPRetenue.ss_family);
    TXMLUtils::AjouterNoeudInt(n, u"FAMILLEADRESSERETENUE", LFamille);
    String LAdresse;
    // With family 0 the address element is still written, but empty.
    if (LFamille != 0) AdresseWinsockVersChaine(s.AdresseIPRetenue, LAdresse);
    TXMLUtils::AjouterNoeudTexte(n, u"ADRESSERETENUE", LAdresse);
  }
  FPersistance->EcrireFichier();
}

TypeServeursAdministresADistance::iterator TListeServeursAdministresADistance::Chercher(const String& AIdentifiant) {
  return std::find_if(FServeurs.begin(), FServeurs.end(),
                      [&](const TypeServeurAdministreADistance& s) { return s.Identifiant == AIdentifiant; });
}

TypeServeurAdministreADistance TListeServeursAdministresADistance::GetServeur(const String& AIdentifiant) {
  auto it = Chercher(AIdentifiant);
  if (it == FServeurs.end()) throw Exception(ChargerRessource(SServeurADistanceIntrouvable));
  // The caller gets a copy; changing it has no effect on the list until it is passed to
  // ModifierServeur.
  return *it;
}

String TListeServeursAdministresADistance::AjouterServeur(const TypeServeurAdministreADistance& AServeur) {
  TypeServeurAdministreADistance s = AServeur;
  // Replaces any identifier the caller had set, so adding a copy of an existing entry still gives
  // a distinct one.
  s.Identifiant = TGUID::Nouveau().ToString();
  FServeurs.push_back(s);
  // The entry is in the list and written before the notice, so a subscriber can already call
  // GetServeur with the new identifier.
  Ecrire();
  FAbonnes.Diffuser(
      [&](IAbonneListeServeursAdministresADistance& a) { a.SurAjoutServeurAdministreADistance(s.Identifiant); });
  return s.Identifiant;
}

void TListeServeursAdministresADistance::ModifierServeur(const String& AIdentifiant,
                                                         const TypeServeurAdministreADistance& AServeur) {
  auto it = Chercher(AIdentifiant);
  if (it == FServeurs.end()) return;
  if (AServeur.AdresseServeur != it->AdresseServeur || AServeur.PortServeur != it->PortServeur) {
    // Another server now: removed, then added under a new identifier at the end of the list.
    FGestionTraitementDiffere->Ajouter(NouveauRef<TTraitementDiffereSuppressionServeur>(this, AIdentifiant), true);
    // Queued after the removal. Nothing in the list has changed when this call returns, and
    // subscribers are not sent a modification notice for such an edit.
    FGestionTraitementDiffere->Ajouter(NouveauRef<TTraitementDiffereAjoutServeur>(this, AServeur), true);
    return;
  }
  // Reached only when address and port are unchanged, for instance when just the name is edited.
  // The identifier and AdresseIPRetenue are kept from the existing entry, whatever AServeur holds.
  it->Nom = AServeur.Nom;
  it->AdresseServeur = AServeur.AdresseServeur;
  it->PortServeur = AServeur.PortServeur;
  it->Description = AServeur.Description;
  Ecrire();
  FAbonnes.Diffuser(
      [&](IAbonneListeServeursAdministresADistance& a) { a.SurModificationServeurAdministreADistance(AIdentifiant); });
}

void TListeServeursAdministresADistance::SupprimerServeur(const String& AIdentifiant) {
  auto it = Chercher(AIdentifiant);
  // An unknown identifier erases nothing, yet the file is written and the notice sent all the
  // same. Subscribers are told after the removal, so GetServeur raises for this identifier by
  // then.
  if (it != FServeurs.end()) FServeurs.erase(it);
  Ecrire();
  FAbonnes.Diffuser(
      [&](IAbonneListeServeursAdministresADistance& a) { a.SurSuppressionServeurAdministreADistance(AIdentifiant); });
}

void TListeServeursAdministresADistance::SetActive(bool AValeur) {
  // Setting the same value again does not rewrite the file. A real change is saved, but no
  // subscriber is told.
  if (AValeur == FActive) return;
  FActive = AValeur;
  Ecrire();
}
