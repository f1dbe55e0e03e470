/*
 * Stores and words the events of the update service's journal. One table, built at first use,
 * gives for each kind of event its XML attributes in order and the way its text is made. An event
 * object holds a row number and one value slot per attribute, so the same code writes it to XML,
 * reads it back and words it, whatever its class. Most texts are a resource filled with named
 * attributes; the few that depend on a status or on an empty value come from a function named by
 * the row.
 */
#include "EvenementsSvcMaj.h"

#include <array>

#include "LectureTexteSvcMaj.h"
#include "base/ChaineRessource.h"
#include "base/Exceptions.h"
#include "base/Format.h"
#include "base/LectureEntier.h"
#include "base/TexteLocale.h"
#include "serialization/Xml.h"
#include "updates/EvenementsSvcMaj.gen.h"

namespace {

// The type of an attribute decides which half of its value slot is used, Chaine for tcsChaine and
// Nombre for the others, and how EcrireDansXml and LireDepuisXml convert it. A new type needs a
// case in both switches.
enum class TypeChampSvcMaj : uint8_t {
  tcsChaine,
  tcsEntier,
  tcsCardinal,
  tcsCardinalTolerant,  // a text that is not a number reads as 0
  tcsBooleen,
  tcsStatutRelancement,
  tcsStatutEchecArret
};
using enum TypeChampSvcMaj;

struct TChampSvcMaj {
  const char16_t* Attribut;
  TypeChampSvcMaj Type;
};

using TypeTexteParticulierSvcMaj = String (*)(const TEvenementSvcMaj&);

// One class: its attributes in the order they are written and read, and its text: a resource
// formatted with the attributes named, or a text chosen by the class.
struct TGenreEvenementSvcMaj {
  // The position here is also the position of the value in the event's FValeurs.
  std::vector<TChampSvcMaj> Champs;
  TChaineRessource Texte;
  // Names taken from Champs, in the order the placeholders of Texte expect, which may differ from
  // the stored order. An attribute left out is stored but not shown.
  std::vector<const char16_t*> Arguments;
  // When set, it replaces Texte and Arguments altogether.
  TypeTexteParticulierSvcMaj TexteParticulier = nullptr;
};

constexpr TChaineRessource SRelanServiceNTSvcMaj{u"Relancement du service Windows %s : %s"};
constexpr TChaineRessource SOperationServiceReussieSvcMaj{u"Opération effectuée avec succès"};
constexpr TChaineRessource SOperationServiceImpossibleSvcMaj{u"Echec du relancement du service Windows %s (%s)"};
constexpr TChaineRessource SDemarrageRefuseSvcMaj{u"Relancement du service Windows %s impossible (raison %d)"};
constexpr TChaineRessource SRaisonInconnueSvcMaj{u"raison inconnue"};
constexpr TChaineRessource SOperationServiceRetardeSvcMaj{u"L'opération tarde à être effectuée."};
constexpr TChaineRessource SEchecServiceNTSvcMaj{u"Echec de l'arrêt du service Windows %s : %s"};
constexpr TChaineRessource SChangementOptionDesSvcMaj{u"%s – Désactivation de la mise à jour automatique."};
constexpr TChaineRessource SChangementOptionFixeSvcMaj{u"%s – Activation de la mise à jour silencieuse à %d:%s."};
constexpr TChaineRessource SChangementOptionActivationSvcMaj{u"%s – Activation de la mise à jour automatique."};
constexpr TChaineRessource SReussiteTelechargementSvcMaj{u"Téléchargement réussi de %s vers %s"};
constexpr TChaineRessource SEchecTelechargementCodeSvcMaj{
    u"Echec téléchargement de %s. Message d'erreur : %s (code %s)"};
constexpr TChaineRessource SEchecTelechargementSvcMaj{u"Echec téléchargement de %s. Message d'erreur : %s"};
constexpr TChaineRessource SExceptionTelechargementSvcMaj{
    u"Erreur inattendue lors du téléchargement de langues supplémentaires. Message d'erreur : %s"};
// The numbered placeholders pick an argument by position and the letter must fit its kind: here
// argument 0 is a number and 1 and 2 are strings.
constexpr TChaineRessource SEchecUtilisationCacheSvcMaj{
    u"Echec étape %0:d utilisation du cache téléchargement de %1:s (%2:s)"};
constexpr TChaineRessource SReussiteUtilisationCacheSvcMaj{u"Réussite utilisation du cache téléchargement de %0:s"};
constexpr TChaineRessource SEchecInstallationMajeureSvcMaj{u"Echec installation %0:s (%1:s)"};
constexpr TChaineRessource SSuccesInstallationMajeureSvcMaj{u"Succès installation de %0:s (%1:s)"};
constexpr TChaineRessource SDebutInstallationMajeureSvcMaj{
    u"Demande d'installation de la nouvelle version majeure %0:s"};

String FormatSvcMaj(const TChaineRessource& ARessource, std::initializer_list<TVarRec> AArguments) {
  return Format(ChargerRessource(ARessource), AArguments);
}

// The case numbers of statut are positions in CNomsStatutRelancement: 0 success, 1 failure, 2
// exception, 3 a start that takes long. Another value gives an empty text.
String TexteRelServNT(const TEvenementSvcMaj& e) {
  const String s = e.GetChaine(u"servNT");
  switch (e.GetNombre(u"statut")) {
    case 0:
      return FormatSvcMaj(SRelanServiceNTSvcMaj, {s, ChargerRessource(SOperationServiceReussieSvcMaj)});
    case 1:
      // A failure shows its reason number when there is one; a raisonarret of 0 counts as no
      // reason and gives "raison inconnue".
      if (e.GetNombre(u"raisonarret") != 0)
        return FormatSvcMaj(SDemarrageRefuseSvcMaj, {s, static_cast<long long>(e.GetNombre(u"raisonarret"))});
      return FormatSvcMaj(SOperationServiceImpossibleSvcMaj, {s, ChargerRessource(SRaisonInconnueSvcMaj)});
    case 2:
      return FormatSvcMaj(SOperationServiceImpossibleSvcMaj, {s, e.GetChaine(u"message")});
    case 3:
      return FormatSvcMaj(SRelanServiceNTSvcMaj, {s, ChargerRessource(SOperationServiceRetardeSvcMaj)});
    default:
      return {};
  }
}

// The case numbers follow CNomsStatutEchecArret, which has no success entry, so they are shifted
// by one from those of TexteRelServNT: 2 is an exception there but a slow stop here.
String TexteEchecServiceNT(const TEvenementSvcMaj& e) {
  String LCause;
  switch (e.GetNombre(u"statut")) {
    case 0:
      LCause = ChargerRessource(SRaisonInconnueSvcMaj);
      break;
    case 1:
      LCause = e.GetChaine(u"message");
      break;
    case 2:
      LCause = ChargerRessource(SOperationServiceRetardeSvcMaj);
      break;
    default:
      return {};
  }
  return FormatSvcMaj(SEchecServiceNTSvcMaj, {e.GetChaine(u"servNT"), LCause});
}

String TexteChangOpt(const TEvenementSvcMaj& e) {
  const String p = e.GetChaine(u"produit");
  // The order of the tests matters: with the automatic update off, heureFixe and horaire are
  // ignored, and horaire is used only when a fixed time is set.
  if (e.GetNombre(u"majAuto") == 0) return FormatSvcMaj(SChangementOptionDesSvcMaj, {p});
  if (e.GetNombre(u"heureFixe") == 0) return FormatSvcMaj(SChangementOptionActivationSvcMaj, {p});
  // The time is one count of minutes, split into hours and minutes. With 125, 125 / 60 gives 2 and
  // 125 % 60 gives 5, which is padded to "05", so the text ends in "2:05". The hour is not padded.
  const auto LHoraire = static_cast<uint32_t>(e.GetNombre(u"horaire"));
  const uint32_t LMinutes = LHoraire % 60;
  const String LTexteMinutes = (LMinutes < 10 ? u"0"_s : String()) + Format(u"%d", static_cast<int64_t>(LMinutes));
  return FormatSvcMaj(SChangementOptionFixeSvcMaj, {p, static_cast<long long>(LHoraire / 60), LTexteMinutes});
}

String TexteTelechargementLangue(const TEvenementSvcMaj& e) {
  const String u = e.GetChaine(u"url"), c = e.GetChaine(u"chaineerreur"), h = e.GetChaine(u"codehttp");
  switch (e.GetNombre(u"natureevenement")) {
    case 0:
      return FormatSvcMaj(SReussiteTelechargementSvcMaj, {u, e.GetChaine(u"fichier")});
    case 1:
      // The HTTP code is kept as a string, so a download that failed without one has an empty
      // codehttp; the shorter text then avoids an empty "(code )".
      return h.empty() ? FormatSvcMaj(SEchecTelechargementSvcMaj, {u, c})
                       : FormatSvcMaj(SEchecTelechargementCodeSvcMaj, {u, c, h});
    case 2:
      return FormatSvcMaj(SExceptionTelechargementSvcMaj, {c});
    default:
      return {};
  }
}

String TexteUtilisationCache(const TEvenementSvcMaj& e) {
  const String x = e.GetChaine(u"exeinstallation"), r = e.GetChaine(u"erreur");
  // An empty erreur is what marks a success; etape is shown for a failure only.
  if (r.empty()) return FormatSvcMaj(SReussiteUtilisationCacheSvcMaj, {x});
  return FormatSvcMaj(SEchecUtilisationCacheSvcMaj, {static_cast<long long>(e.GetNombre(u"etape")), x, r});
}

String TexteInstallationMajeure(const TEvenementSvcMaj& e) {
  const String p = e.GetChaine(u"produitmajeur"), r = e.GetChaine(u"erreur"), c = e.GetChaine(u"chemininstall");
  // One event class covers three moments, told apart by which attributes are filled: an error wins
  // over a path, a path alone means success, and neither means that the installation was just
  // asked for.
  if (!r.empty()) return FormatSvcMaj(SEchecInstallationMajeureSvcMaj, {p, r});
  if (!c.empty()) return FormatSvcMaj(SSuccesInstallationMajeureSvcMaj, {p, c});
  return FormatSvcMaj(SDebutInstallationMajeureSvcMaj, {p});
}

// Attribute names used by many rows.
constexpr const char16_t* CProduitSvcMaj = u"produit";
constexpr const char16_t* CCheminSvcMaj = u"chemin";
constexpr const char16_t* CVersionSvcMaj = u"version";
constexpr const char16_t* CMessageSvcMaj = u"message";
constexpr const char16_t* CProcessusSvcMaj = u"processus";

// For rows whose text is a resource. Placeholders without a number take AArguments in order, those
// with a number pick by position.
TGenreEvenementSvcMaj Simple(std::vector<TChampSvcMaj> AChamps, const char16_t* ATexte,
                             std::vector<const char16_t*> AArguments) {
  return {std::move(AChamps), TChaineRessource{ATexte}, std::move(AArguments), nullptr};
}
// For rows whose text needs a choice: the resource and the arguments stay empty since
// GetTexteEvenement calls ATexte before looking at them.
TGenreEvenementSvcMaj Particulier(std::vector<TChampSvcMaj> AChamps, TypeTexteParticulierSvcMaj ATexte) {
  return {std::move(AChamps), TChaineRessource{u""}, {}, ATexte};
}
// An event with one string field shown by a text of one placeholder.
TGenreEvenementSvcMaj UnTexte(const char16_t* AAttribut, const char16_t* ATexte) {
  // The one attribute name serves both as the stored field and as the argument.
  return Simple({{AAttribut, tcsChaine}}, ATexte, {AAttribut});
}

// The row numbers are the AGenre values the event classes are made with, so rows are found by
// position: inserting or moving one would give later classes the attributes and text of their
// neighbours. A new kind goes at the end.
const std::vector<TGenreEvenementSvcMaj>& GenresEvenementsSvcMaj() {
  // Built once, on the first call, then shared by all events. The rows keep bare pointers to
  // attribute names, which is sound because these are string literals that live as long as the
  // program.
  static const std::vector<TGenreEvenementSvcMaj> LGenres = [] {
    const TChampSvcMaj p{CProduitSvcMaj, tcsChaine}, c{CCheminSvcMaj, tcsChaine}, v{CVersionSvcMaj, tcsChaine},
        m{CMessageSvcMaj, tcsChaine}, pr{CProcessusSvcMaj, tcsChaine};
    std::vector<TGenreEvenementSvcMaj> g;
    // Stored as product then version, but the arguments are version then product. Since %1 comes
    // first in the text, product "X" and version "4.2" still read "X – La nouvelle version 4.2 est
    // disponible."
    g.push_back(Simple({p, v}, u"%1:s – La nouvelle version %0:s est disponible.", {CVersionSvcMaj, CProduitSvcMaj}));
    g.push_back(UnTexte(CProduitSvcMaj,
                        u"%s : Serveur surchargé - Le téléchargement a été différé car il n'est pas prioritaire."));
    // The stored order puts the free space before the drive, while the text wants the drive first;
    // Arguments makes the swap. The last placeholder is %d because placelibre is a number.
    g.push_back(Simple({p, {u"placelibre", tcsEntier}, {u"lecteur", tcsChaine}},
                       u"%s : Téléchargement annulé - La place disponible sur le lecteur %s est insuffisante (%d Mo "
                       u"restant)",
                       {CProduitSvcMaj, u"lecteur", u"placelibre"}));
    g.push_back(UnTexte(CProduitSvcMaj, u"%s : Le fichier reçu n'est pas correctement signé."));
    g.push_back(Simple({p, c}, u"%0:s – Mise à jour réussie dans : %1:s.", {CProduitSvcMaj, CCheminSvcMaj}));
    g.push_back(Simple({p, c}, u"%0:s – Demande d'installation via le produit %1:s.", {CProduitSvcMaj, CCheminSvcMaj}));
    g.push_back(Simple({p, c},
                       u"%0:s – Annulation demande d'installation via le produit %1:s (installation déjà en cours).",
                       {CProduitSvcMaj, CCheminSvcMaj}));
    g.push_back(Particulier(
        {{u"servNT", tcsChaine}, m, {u"statut", tcsStatutRelancement}, {u"raisonarret", tcsCardinal}}, TexteRelServNT));
    g.push_back(UnTexte(u"servNT", u"Arrêt du service Windows : %s."));
    g.push_back(Particulier({{u"servNT", tcsChaine}, m, {u"statut", tcsStatutEchecArret}}, TexteEchecServiceNT));
    g.push_back(UnTexte(CProcessusSvcMaj, u"Relancement du processus %s."));
    g.push_back(UnTexte(CCheminSvcMaj, u"Le fichier d'installation suivant a été supprimé : %s."));
    g.push_back(UnTexte(CProduitSvcMaj,
                        u"%s – Installation annulée : lors de la demande d'installation le produit n'était pas dans la "
                        u"version actuelle."));
    g.push_back(UnTexte(CProcessusSvcMaj, u"%s – Impossible de faire un open process."));
    g.push_back(UnTexte(CProcessusSvcMaj, u"%s – Arrêt du processus suite à un échec de fermeture."));
    // The exit code is the one attribute read tolerantly: an unreadable value becomes 0 and the
    // event can still be shown.
    g.push_back(Simple({pr, {u"exitCode", tcsCardinalTolerant}}, u"%s – L'arrêt du processus a échoué : %d.",
                       {CProcessusSvcMaj, u"exitCode"}));
    // The param attribute is written and read back but left out of the text.
    g.push_back(Simple({{u"produitTelecharge", tcsChaine}, {u"cheminInstalle", tcsChaine}, {u"param", tcsChaine}},
                       u"%s – Installation de la mise à jour dans : %s.", {u"produitTelecharge", u"cheminInstalle"}));
    g.push_back(UnTexte(u"nomApplication", u"%s – Demande d'arrêt de l'application."));
    g.push_back(Simple({{u"erreurProc", tcsCardinal}}, u"Erreur lors de l'installation : Erreur %d.", {u"erreurProc"}));
    g.push_back(UnTexte(u"stringErreur", u"Erreur du programme d'installation : %s."));
    g.push_back(Simple({{u"cardinalErreur", tcsCardinal}},
                       u"Erreur lors de la création du processus de l'installation : %d.", {u"cardinalErreur"}));
    // Attribute names are compared exactly, here and in XML, so StringErreur with a capital is not
    // the stringErreur of the row above that reports the installation program's error. The
    // spelling must stay as it is for stored events to be read.
    g.push_back(Simple({{u"StringErreur", tcsChaine}, {u"CheminExe", tcsChaine}},
                       u"Erreur inattendue lors du téléchargement de %s. Message d'erreur : %s",
                       {u"CheminExe", u"StringErreur"}));
    // The delay is stored but not shown: with no argument the text is returned as it stands.
    g.push_back(Simple({{u"timeOut", tcsCardinal}}, u"L'installation a échoué : délai dépassé.", {}));
    g.push_back(UnTexte(CProduitSvcMaj, u"%s – Mise à jour automatique : premier référencement."));
    g.push_back(UnTexte(CProduitSvcMaj, u"%s – Mise à jour automatique : nouveau référencement."));
    g.push_back(UnTexte(CProduitSvcMaj, u"%s – Mise à jour automatique : mise à jour du référencement."));
    g.push_back(UnTexte(CProduitSvcMaj, u"%s – Impossible de communiquer avec la mise à jour automatique."));
    g.push_back(UnTexte(CMessageSvcMaj, u"Erreur de communication : %s."));
    g.push_back(
        Simple({p, {u"processInfo", tcsChaine}}, u"%0:s - processus : %1:s.", {CProduitSvcMaj, u"processInfo"}));
    // The two booleans reach TexteChangOpt as 0 or 1 through GetNombre.
    g.push_back(Particulier({p, {u"majAuto", tcsBooleen}, {u"heureFixe", tcsBooleen}, {u"horaire", tcsCardinal}},
                            TexteChangOpt));
    // Version comes before product in this row, the reverse of the next one. The order sets how
    // the attributes are written; the text goes by name and does not depend on it.
    g.push_back(
        Simple({v, p}, u"%s – Vérification de la version disponible : version %s.", {CProduitSvcMaj, CVersionSvcMaj}));
    g.push_back(Simple({p, v}, u"Le produit %s a interrogé le serveur de téléchargement. La réponse est : %s.",
                       {CProduitSvcMaj, CVersionSvcMaj}));
    g.push_back(Simple({p, {u"dossier", tcsChaine}},
                       u"Le produit %0:s ne peut pas être mis à jour car le service de mise à jour ne parvient pas à "
                       u"écrire dans le dossier %1:s.",
                       {CProduitSvcMaj, u"dossier"}));
    g.push_back(Simple({p, m, c}, u"%s - Refus d'installation pour raisons produits : %s dans le chemin %s",
                       {CProduitSvcMaj, CMessageSvcMaj, CCheminSvcMaj}));
    g.push_back(Simple({v, p}, u"%s – La version %s a été trouvée.", {CProduitSvcMaj, CVersionSvcMaj}));
    g.push_back(UnTexte(CProduitSvcMaj, u"%s – Téléchargement de la mise à jour réussi."));
    g.push_back(Simple({p, {u"url", tcsChaine}}, u"%0:s – Démarrage du téléchargement de la mise à jour (%1:s).",
                       {CProduitSvcMaj, u"url"}));
    g.push_back(UnTexte(CProduitSvcMaj, u"Suppression de l'installation : %s."));
    // Rows without attributes: the event has no value slot, its XML element gets no attribute from
    // here, and its text is fixed.
    g.push_back(Simple({}, u"Pas de connexion internet.", {}));
    g.push_back(Simple({}, u"Fermeture du service de mise à jour.", {}));
    g.push_back(Simple({}, u"Connexion internet établie.", {}));
    g.push_back(Simple({}, u"Démarrage de Mise à jour automatique.", {}));
    g.push_back(Simple({}, u"Modification des paramètres de proxy http.", {}));
    g.push_back(
        Simple({p, m}, u"%s – Echec du téléchargement de la mise à jour : %s.", {CProduitSvcMaj, CMessageSvcMaj}));
    g.push_back(Simple({p, {u"typeMime", tcsChaine}, m}, u"%s – Type MIME Invalide : %s  - Contenu de la réponse : %s",
                       {CProduitSvcMaj, u"typeMime", CMessageSvcMaj}));
    g.push_back(UnTexte(u"status", u"Erreur Téléchargement. Erreur http %s."));
    // This attribute name is the one the constructor of TEvenementErrConnecWinHttp sets; the two
    // must stay the same or that constructor raises.
    g.push_back(
        Simple({{u"codeErreur", tcsEntier}}, u"Connexion internet impossible. Erreur http %d.", {u"codeErreur"}));
    g.push_back(UnTexte(u"messageerreurhttp", u"Connexion internet impossible. Erreur http \"%s\""));
    g.push_back(Simple({m, p}, u"%s – Erreur SOAP : %s.", {CProduitSvcMaj, CMessageSvcMaj}));
    // codehttp is a string here, unlike codeErreur above, so that TexteTelechargementLangue can
    // tell a missing code from a number.
    g.push_back(Particulier({{u"natureevenement", tcsEntier},
                             {u"codehttp", tcsChaine},
                             {u"chaineerreur", tcsChaine},
                             {u"url", tcsChaine},
                             {u"fichier", tcsChaine}},
                            TexteTelechargementLangue));
    g.push_back(Simple({}, u"Téléchargement par range impossible, le header Content-Range est absent", {}));
    g.push_back(Particulier({{u"exeinstallation", tcsChaine}, {u"erreur", tcsChaine}, {u"etape", tcsEntier}},
                            TexteUtilisationCache));
    g.push_back(Particulier({{u"produitmajeur", tcsChaine}, {u"erreur", tcsChaine}, {u"chemininstall", tcsChaine}},
                            TexteInstallationMajeure));
    return g;
  }();
  return LGenres;
}

// The access is checked: a row number outside the table throws, a negative one too since the cast
// makes it huge. As the constructor goes through here, a wrong number shows when the event is
// made.
const TGenreEvenementSvcMaj& GenreSvcMaj(int32_t AGenre) {
  return GenresEvenementsSvcMaj().at(static_cast<size_t>(AGenre));
}

// The position of a name is the number kept in memory and tested by TexteRelServNT; the name
// itself is what the XML holds. Reordering changes the meaning of the numbers, renaming makes
// stored events unreadable as that status.
constexpr std::array<const char16_t*, 4> CNomsStatutRelancement{u"SRSW_Succes", u"SRSW_Echec", u"SRSW_Exception",
                                                                u"SRSW_DemarrageLongEnCours"};
constexpr std::array<const char16_t*, 3> CNomsStatutEchecArret{u"SEASW_Echec", u"SEASW_Exception",
                                                               u"SEASW_ArretLongEnCours"};

// A value outside the list, such as the unknown status of a text that was not recognised, is
// written as an empty attribute instead of reading past the array.
template <size_t N>
String NomStatutSvcMaj(const std::array<const char16_t*, N>& ANoms, int64_t AValeur) {
  return AValeur >= 0 && static_cast<size_t>(AValeur) < N ? String(ANoms[static_cast<size_t>(AValeur)]) : String();
}
template <size_t N>
int64_t LireStatutSvcMaj(const std::array<const char16_t*, N>& ANoms, StringView ATexte) {
  // Both sides are put in capitals, so the case of the stored name does not matter: "srsw_echec"
  // reads as 1. A name not in the list gives CStatutInconnuSvcMaj and no error.
  const String LTexte = MajusculesInvariant(ATexte);
  for (size_t i = 0; i < N; ++i)
    if (MajusculesInvariant(ANoms[i]) == LTexte) return static_cast<int64_t>(i);
  return CStatutInconnuSvcMaj;
}

}  // namespace

// One slot per attribute of the row, so that an index found by Indice or by a loop over Champs is
// valid in FValeurs as well.
TEvenementSvcMaj::TEvenementSvcMaj(bool AAutoLiberation, int32_t AGenre)
    : TImplemente(AAutoLiberation), FGenre(AGenre), FValeurs(GenreSvcMaj(AGenre).Champs.size()) {}

// Finds the slot of an attribute by its exact name. A name the row does not have raises, so a
// misspelt attribute fails at once and does not read another field.
size_t TEvenementSvcMaj::Indice(StringView AAttribut) const {
  const auto& LChamps = GenreSvcMaj(FGenre).Champs;
  for (size_t i = 0; i < LChamps.size(); ++i)
    if (StringView(LChamps[i].Attribut) == AAttribut) return i;
  throw EArgumentException(u"Champ inconnu : %s", String(AAttribut));
}

// The accessors do not check the attribute's type: the caller must choose the one that fits the
// row, for example GetNombre for statut and GetChaine for codehttp, because a slot keeps its text
// and its number apart.
String TEvenementSvcMaj::GetChaine(StringView AAttribut) const { return FValeurs[Indice(AAttribut)].Chaine; }
int64_t TEvenementSvcMaj::GetNombre(StringView AAttribut) const { return FValeurs[Indice(AAttribut)].Nombre; }
void TEvenementSvcMaj::SetChaine(StringView AAttribut, const String& AValeur) {
  FValeurs[Indice(AAttribut)].Chaine = AValeur;
}
void TEvenementSvcMaj::SetNombre(StringView AAttribut, int64_t AValeur) {
  FValeurs[Indice(AAttribut)].Nombre = AValeur;
}

// Writes an attribute for every field of the row, in row order, even when the value is empty or
// zero.
void TEvenementSvcMaj::EcrireDansXml(const TNoeudXml& AElement) {
  const auto& LChamps = GenreSvcMaj(FGenre).Champs;
  for (size_t i = 0; i < LChamps.size(); ++i) {
    const TValeur& v = FValeurs[i];
    String t;
    switch (LChamps[i].Type) {
      case tcsChaine:
        t = v.Chaine;
        break;
      case tcsEntier:
      case tcsCardinal:
      case tcsCardinalTolerant:
        t = Format(u"%d", v.Nombre);
        break;
      case tcsBooleen:
        t = v.Nombre != 0 ? u"True"_s : u"False"_s;
        break;
      case tcsStatutRelancement:
        t = NomStatutSvcMaj(CNomsStatutRelancement, v.Nombre);
        break;
      case tcsStatutEchecArret:
        t = NomStatutSvcMaj(CNomsStatutEchecArret, v.Nombre);
        break;
    }
    TXMLUtils::AffecterAttribut(AElement, LChamps[i].Attribut, t);
  }
}

// The counterpart of EcrireDansXml: the same row drives both. Attributes are looked up by name, so
// their order in the element does not matter.
void TEvenementSvcMaj::LireDepuisXml(const TNoeudXml& AElement) {
  const auto& LChamps = GenreSvcMaj(FGenre).Champs;
  for (size_t i = 0; i < LChamps.size(); ++i) {
    const String t = TXMLUtils::ValeurAttribut(AElement, LChamps[i].Attribut);
    TValeur& v = FValeurs[i];
    switch (LChamps[i].Type) {
      case tcsChaine:
        v.Chaine = t;
        break;
      case tcsEntier:
        v.Nombre = TexteEnEntier32(t);
        break;
      case tcsCardinal:
        v.Nombre = TexteEnCardinal32(t);
        break;
      case tcsCardinalTolerant: {
        int64_t n = 0;
        // Anything that is not a whole number between 0 and 4294967295 becomes 0: "259" gives 259,
        // while "abc" and "-1" both give 0.
        v.Nombre = TryTexteEnEntier64(t, n) && n >= 0 && n <= UINT32_MAX ? n : 0;
        break;
      }
      case tcsBooleen:
        v.Nombre = TexteEnBooleen(t) ? 1 : 0;
        break;
      case tcsStatutRelancement:
        v.Nombre = LireStatutSvcMaj(CNomsStatutRelancement, t);
        break;
      case tcsStatutEchecArret:
        v.Nombre = LireStatutSvcMaj(CNomsStatutEchecArret, t);
        break;
    }
  }
}

// A row's own function comes first, then the plain text when there is nothing to fill in, and last
// the formatted text. Arguments follow the order of g.Arguments, not the stored order.
String TEvenementSvcMaj::GetTexteEvenement() {
  const TGenreEvenementSvcMaj& g = GenreSvcMaj(FGenre);
  if (g.TexteParticulier) return g.TexteParticulier(*this);
  String LTexte = ChargerRessource(g.Texte);
  if (g.Arguments.empty()) return LTexte;
  std::vector<String> LChaines;
  std::vector<TVarRec> LArguments;
  // An argument is made from the string held in LChaines, so these strings must stay where they
  // are until the text is formatted. Reserving the full size first prevents a reallocation from
  // moving them.
  LChaines.reserve(g.Arguments.size());
  LArguments.reserve(g.Arguments.size());
  for (const char16_t* a : g.Arguments) {
    // The index serves both the type in the row and the value of this event. An argument that
    // names no field of its row raises here, when the text is asked for.
    const size_t i = Indice(a);
    if (g.Champs[i].Type == tcsChaine) {
      LChaines.push_back(FValeurs[i].Chaine);
      LArguments.emplace_back(LChaines.back());
    } else {
      // Every type but tcsChaine is passed as a number, so its placeholder must be %d. The wide
      // type holds the full unsigned 32-bit range of the cardinals.
      LArguments.emplace_back(static_cast<long long>(FValeurs[i].Nombre));
    }
  }
  return FormatTableau(LTexte, LArguments.data(), LArguments.size());
}

// The first constructor must have run before SetNombre, since it sets the row and makes the slots.
// TErreurSvcMaj::GetMessage uses this form to word its own connection error.
TEvenementErrConnecWinHttp::TEvenementErrConnecWinHttp(bool AAutoLiberation, int32_t ACodeErreur)
    : TEvenementErrConnecWinHttp(AAutoLiberation) {
  SetNombre(u"codeErreur", ACodeErreur);
}

// The list DeclarerEvenementsSvcMaj works from: a new event class must be added here as well as to
// the table, or it is not declared with the others.
std::vector<const TClasse*> ClassesEvenementsSvcMaj() {
  return {&CLS_TEvenementNouvelleVersion,
          &CLS_TEvenementServeurOccupe,
          &CLS_TEvenementPlaceDisponibleInsuffisante,
          &CLS_TEvenementFichierNonSigne,
          &CLS_TEvenementFinInstallation,
          &CLS_TEvenementDemInst,
          &CLS_TEvenementDemInstReEntrante,
          &CLS_TEvenementRelServNT,
          &CLS_TEvenementStopNT,
          &CLS_TEvenementEchecServiceNT,
          &CLS_TEvenementRelanProc,
          &CLS_TEvenementEffacTele,
          &CLS_TEvenementInstChang,
          &CLS_TEvenementPathProcessus,
          &CLS_TEvenementKillProc,
          &CLS_TEvenementEchecKillProc,
          &CLS_TEvenementDebutInst,
          &CLS_TEvenementArretApp,
          &CLS_TEvenementErrImp,
          &CLS_TEvenementErrPre,
          &CLS_TEvenementErrInstCreatProc,
          &CLS_TEvenementErreurTeleIna,
          &CLS_TEvenementTimeOut,
          &CLS_TEvenementEnreProd,
          &CLS_TEvenementEnreNouvInstProd,
          &CLS_TEvenementEnreMajProd,
          &CLS_TEvenementErrConnex,
          &CLS_TEvenementErrNamedPipeMess,
          &CLS_TEvenementErrNamedPipe,
          &CLS_TEvenementChangOpt,
          &CLS_TEvenementMeillVers,
          &CLS_TEvenementTraceInfo,
          &CLS_TEvenementDossierInaccessible,
          &CLS_TEvenementRefusArret,
          &CLS_TEvenementVersionExacte,
          &CLS_TEvenementFinTele,
          &CLS_TEvenementDebTel,
          &CLS_TEvenementClean,
          &CLS_TEvenementPertInter,
          &CLS_TEvenementFermeture,
          &CLS_TEvenementInterOK,
          &CLS_TEvenementDemarrage,
          &CLS_TEvenementChangProx,
          &CLS_TEvenementErrTele,
          &CLS_TEvenementTypeMimeInvalid,
          &CLS_TEvenementErrHttp,
          &CLS_TEvenementErrConnecWinHttp,
          &CLS_TEvenementErrConnecWinHttpV2,
          &CLS_TEvenementErrSoapServeur,
          &CLS_TEvenementTelechargementLangue,
          &CLS_TEvenementRangeAbsent,
          &CLS_TEvenementUtilisationCacheTelechargement,
          &CLS_TEvenementInstallationMajeure};
}

void DeclarerEvenementsSvcMaj() {
  for (const TClasse* c : ClassesEvenementsSvcMaj()) DeclarerMetaInfoClasse(*c);
}
