/*
 * Keeps the UDP search settings in memory and writes them to the parameters file when they change.
 * An object starts from the caller's defaults, then loading replaces those that the file holds and
 * rewrites the element when needed. After that, each setter compares, stores and writes the whole
 * element again.
 */
#include "ParametresRechercheUDP.h"

#include <cstring>

#include "application/PersistanceParametresApplicatif.h"
#include "base/Format.h"
#include "base/LectureEntier.h"

namespace {
constexpr char16_t CNoeudParametres[] = u"PARAMETRESCONNEXIONSCLIENT";
constexpr char16_t CNoeudPort[] = u"PORTUDPSERVEUR";
constexpr char16_t CNoeudGroupe[] = u"ADRESSEGROUPEMULTICASTV4";
}  // namespace

TypeParametresRechercheUDP ParametresRechercheUDPRelais() {
  TypeParametresRechercheUDP r;
  r.PortUDP = 55000;
  ChaineVersAdresseWinsock(r.AdresseGroupeMulticastIPV4, AF_INET, u"239.192.0.48");
  return r;
}

TParametresRechercheUDP::TParametresRechercheUDP(IPersistanceParametresApplicatif* APersistance,
                                                 const TypeParametresRechercheUDP& AParDefaut)
    : TImplemente(true), FPersistance(APersistance), FParametres(AParDefaut), FParametresParDefaut(AParDefaut) {}

// Loading waits until here because Charger calls virtual methods: run from the constructor, it
// would not reach the overrides of a derived class.
void TParametresRechercheUDP::AfterConstruction() {
  TImplemente::AfterConstruction();
  Charger();
}

void TParametresRechercheUDP::Charger() {
  bool LEcrire = false;
  TNoeudXml LNoeud;
  bool LCommun = false;
  int32_t LVersion = 0;
  if (FPersistance && FPersistance->AtteindreNoeud(CNoeudParametres, LNoeud, LCommun, LVersion)) {
    try {
      LireDepuisNoeud(LNoeud);
    } catch (const Exception& E) {
      if (EstGraveNePasIgnorer(E)) throw;
      // Both settings are restored together, since a reading that raises midway may already have
      // replaced the port.
      FParametres = FParametresParDefaut;
      LEcrire = true;
    }
    // A copy from the common document goes to the application's own file.
    if (LCommun) LEcrire = true;
  }
  if (!LEcrire) LEcrire = EcrireApresChargement();
  if (LEcrire) Ecrire();
}

void TParametresRechercheUDP::LireDepuisNoeud(const TNoeudXml& ANoeud) {
  // An absent port is no error: the value given at construction stays.
  if (TNoeudXml LPort = TXMLUtils::SelectionnerNoeud(ANoeud, String(CNoeudPort) + u"/text()")) {
    int64_t v = 0;
    String t = LPort.ValeurNoeud();
    // The range is checked before the cast, which would otherwise wrap silently: 70000 would
    // become port 4464.
    if (!TryTexteEnEntier64(t, v) || v < 0 || v > 65535)
      throw EConvertError(u"'%s' n'est pas une valeur entière correcte", t);
    FParametres.PortUDP = static_cast<uint16_t>(v);
  }
  if (TNoeudXml LGroupe = TXMLUtils::SelectionnerNoeud(ANoeud, String(CNoeudGroupe) + u"/text()"))
    ChaineVersAdresseWinsock(FParametres.AdresseGroupeMulticastIPV4, AF_INET, LGroupe.ValeurNoeud());
}

void TParametresRechercheUDP::EcrireDansNoeud(const TNoeudXml& ANoeud) {
  // A zero port is left out, and a later reading without that element keeps the default, not 0.
  if (FParametres.PortUDP != 0) TXMLUtils::AjouterNoeudCard(ANoeud, CNoeudPort, FParametres.PortUDP);
  if (FParametres.AdresseGroupeMulticastIPV4.ss_family != 0) {
    String LTexte;
    AdresseWinsockVersChaine(FParametres.AdresseGroupeMulticastIPV4, LTexte);
    TXMLUtils::AjouterNoeudTexte(ANoeud, CNoeudGroupe, LTexte);
  }
}

void TParametresRechercheUDP::Ecrire() {
  if (!FPersistance) return;
  TNoeudXml LNoeud;
  FPersistance->AjouterNoeud(CNoeudParametres, 1, true, LNoeud);
  EcrireDansNoeud(LNoeud);
  FPersistance->EcrireFichier();
}

void TParametresRechercheUDP::SetPortUDP(uint16_t APort) {
  if (APort == FParametres.PortUDP) return;
  FParametres.PortUDP = APort;
  Ecrire();
}

void TParametresRechercheUDP::SetAdresseGroupeMulticastIPV4(const TypeAdresseWinsock& AAdresse) {
  // The comparison covers every byte of the structure, so a difference in the unused port part
  // alone also counts as a change and causes a write.
  if (std::memcmp(&AAdresse, &FParametres.AdresseGroupeMulticastIPV4, sizeof AAdresse) == 0) return;
  std::memcpy(&FParametres.AdresseGroupeMulticastIPV4, &AAdresse, sizeof AAdresse);
  Ecrire();
}
