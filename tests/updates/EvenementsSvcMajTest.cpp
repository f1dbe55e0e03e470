// The update service's journal events: each of the 53 classes rebuilt from its
// EVENT element by its name, its text, and its attributes written back in order.
#include "updates/EvenementsSvcMaj.h"

#include <gtest/gtest.h>
#include <libxml/tree.h>

#include <string>
#include <utility>
#include <vector>

#include "base/Exceptions.h"
#include "base/TexteLocale.h"
#include "serialization/SerialisationXml.h"
#include "updates/IntfSvcMaj.h"

namespace {

using TAttributsSvcMaj = std::vector<std::pair<String, String>>;

// One event class with what its journal element holds. The row serves in both directions: the
// attributes are read to make the event, then compared with what the event writes.
struct CasEvenementSvcMaj {
  const char* Nom;
  // The name in its declared case. The element carries it in capitals, and the object rebuilt from
  // it has to give back this form.
  const char16_t* Classe;
  // The order counts, because the comparison after writing is made position by position. A value
  // given as empty is allowed and is dropped from what is expected.
  TAttributsSvcMaj Attributs;  // in the order the class writes them
  const char16_t* Texte;
};

// An EVENT element naming AClasse with the attributes given.
TNoeudXml ElementSvcMaj(TDocumentXml& ADocument, StringView AClasse, const TAttributsSvcMaj& AAttributs) {
  // The document is handed back through the parameter because the node returned belongs to it: the
  // caller has to keep it for as long as the node is used.
  ADocument = TXMLUtils::NouveauDocumentAvecRacine(u"EVENTS");
  TNoeudXml n = TXMLUtils::AjouterNoeudFils(ADocument.Racine(), u"EVENT");
  // The class name is stored in capitals, so "TEvenementStopNT" becomes "TEVENEMENTSTOPNT", and
  // reading has to find the class from that form.
  TXMLUtils::AffecterAttribut(n, u"metainfo", MajusculesInvariant(AClasse));
  // Attributes are added in the order of the row. An empty value adds none, so for the reader
  // "given empty" and "not given" are the same thing.
  for (const auto& [a, v] : AAttributs) TXMLUtils::AffecterAttribut(n, a, v);
  return n;
}

TRef<IEvenementJournal> RelireSvcMaj(StringView AClasse, const TAttributsSvcMaj& AAttributs) {
  // The classes have to be known before an element can be turned into an event. The call is
  // repeated for each element read, so it must bear repetition.
  DemarrerSvcMaj();
  TDocumentXml d;
  TNoeudXml n = ElementSvcMaj(d, AClasse, AAttributs);
  // The document is a local and goes when this function returns, so the event has to hold its own
  // values by then. Errors in reading leave through here as exceptions; the tests of refused
  // readings and of the unknown class count on it.
  return Comme<IEvenementJournal>(TFSSerialisationXml::DeserialiserDepuisXml(n));
}

// The attributes of an element, in document order, "metainfo" first.
TAttributsSvcMaj AttributsSvcMaj(const TNoeudXml& ANoeud) {
  TAttributsSvcMaj r;
  // Walks libxml2's linked list of attributes, which follows document order; looking attributes up
  // by name would not reveal their order. An element without attributes gives an empty list.
  for (xmlAttr* a = ANoeud.Brut()->properties; a; a = a->next)
    r.emplace_back(Utf8VersChaine(reinterpret_cast<const char*>(a->name)),
                   TXMLUtils::ValeurAttribut(ANoeud, Utf8VersChaine(reinterpret_cast<const char*>(a->name))));
  return r;
}

class EvenementSvcMaj : public ::testing::TestWithParam<CasEvenementSvcMaj> {};

// Reads an event, checks its class and text, then writes it to a new element and compares that
// with the row. An attribute lost, renamed, moved or written in another form fails the last check.
TEST_P(EvenementSvcMaj, TextAndAttributesWrittenBack) {
  const CasEvenementSvcMaj& c = GetParam();
  TRef<IEvenementJournal> e = RelireSvcMaj(c.Classe, c.Attributs);
  // Fatal, since the lines below use the event without a further test.
  ASSERT_TRUE(e);
  // The interface is cast back to the object behind it to reach its real class. The declared case
  // is expected here, although the element held the name in capitals.
  EXPECT_EQ(String(dynamic_cast<TObjet*>(static_cast<IInterface*>(e.Get()))->ClassType().Nom), c.Classe);
  EXPECT_EQ(e->GetTexteEvenement(), c.Texte);

  // A separate document, so that the attributes compared at the end can only have been written by
  // the event and not left over from the reading.
  TDocumentXml d = TXMLUtils::NouveauDocumentAvecRacine(u"EVENTS");
  TNoeudXml n = TXMLUtils::AjouterNoeudFils(d.Racine(), u"EVENT");
  TFSSerialisationXml::SerialiserDansXml(n, e.Get());
  // Writing puts "metainfo" first, with the class name in capitals, so the expected list starts
  // with it. For the row RelServNT it then holds servNT, statut and raisonarret: the message is
  // empty and dropped, while "0" is a value like another and stays.
  TAttributsSvcMaj LAttendus{{u"metainfo", MajusculesInvariant(c.Classe)}};
  // An empty text leaves its attribute out (TXMLUtils::AffecterAttribut); it reads back empty.
  for (const auto& a : c.Attributs)
    if (!a.second.empty()) LAttendus.push_back(a);
  // The comparison is exact, so the class may not write an attribute that its row does not list.
  EXPECT_EQ(AttributsSvcMaj(n), LAttendus);
}

// Each class once, with every field given and its text: the tests of the texts chosen among several follow.
const CasEvenementSvcMaj CCasEvenementsSvcMaj[] = {
    {"NouvelleVersion",
     u"TEvenementNouvelleVersion",
     {{u"produit", u"A"}, {u"version", u"2"}},
     u"A – La nouvelle version 2 est disponible."},
    {"ServeurOccupe",
     u"TEvenementServeurOccupe",
     {{u"produit", u"VLX"}},
     u"VLX : Serveur surchargé - Le téléchargement a été différé car il n'est pas prioritaire."},
    {"PlaceDisponibleInsuffisante",
     u"TEvenementPlaceDisponibleInsuffisante",
     {{u"produit", u"VLX"}, {u"placelibre", u"-12"}, {u"lecteur", u"D:"}},
     u"VLX : Téléchargement annulé - La place disponible sur le lecteur D: est insuffisante (-12 Mo restant)"},
    {"FichierNonSigne",
     u"TEvenementFichierNonSigne",
     {{u"produit", u"VLX"}},
     u"VLX : Le fichier reçu n'est pas correctement signé."},
    {"FinInstallation",
     u"TEvenementFinInstallation",
     {{u"produit", u"VLX"}, {u"chemin", u"/opt/v"}},
     u"VLX – Mise à jour réussie dans : /opt/v."},
    {"DemInst",
     u"TEvenementDemInst",
     {{u"produit", u"VLX"}, {u"chemin", u"ZW"}},
     u"VLX – Demande d'installation via le produit ZW."},
    {"DemInstReEntrante",
     u"TEvenementDemInstReEntrante",
     {{u"produit", u"VLX"}, {u"chemin", u"ZW"}},
     u"VLX – Annulation demande d'installation via le produit ZW (installation déjà en cours)."},
    {"RelServNT",
     u"TEvenementRelServNT",
     {{u"servNT", u"Relais"}, {u"message", u""}, {u"statut", u"SRSW_Succes"}, {u"raisonarret", u"0"}},
     u"Relancement du service Windows Relais : Opération effectuée avec succès"},
    {"StopNT", u"TEvenementStopNT", {{u"servNT", u"Relais"}}, u"Arrêt du service Windows : Relais."},
    {"EchecServiceNT",
     u"TEvenementEchecServiceNT",
     {{u"servNT", u"Spouleur"}, {u"message", u"Accès refusé"}, {u"statut", u"SEASW_Exception"}},
     u"Echec de l'arrêt du service Windows Spouleur : Accès refusé"},
    {"RelanProc", u"TEvenementRelanProc", {{u"processus", u"velarin"}}, u"Relancement du processus velarin."},
    {"EffacTele",
     u"TEvenementEffacTele",
     {{u"chemin", u"/tmp/i"}},
     u"Le fichier d'installation suivant a été supprimé : /tmp/i."},
    {"InstChang",
     u"TEvenementInstChang",
     {{u"produit", u"VLX"}},
     u"VLX – Installation annulée : lors de la demande d'installation le produit n'était pas dans la version "
     u"actuelle."},
    {"PathProcessus", u"TEvenementPathProcessus", {{u"processus", u"p"}}, u"p – Impossible de faire un open process."},
    {"KillProc",
     u"TEvenementKillProc",
     {{u"processus", u"p"}},
     u"p – Arrêt du processus suite à un échec de fermeture."},
    {"EchecKillProc",
     u"TEvenementEchecKillProc",
     {{u"processus", u"p"}, {u"exitCode", u"5"}},
     u"p – L'arrêt du processus a échoué : 5."},
    {"DebutInst",
     u"TEvenementDebutInst",
     {{u"produitTelecharge", u"VLX"}, {u"cheminInstalle", u"/opt/v"}, {u"param", u"-s"}},
     u"VLX – Installation de la mise à jour dans : /opt/v."},
    {"ArretApp",
     u"TEvenementArretApp",
     {{u"nomApplication", u"Console"}},
     u"Console – Demande d'arrêt de l'application."},
    {"ErrImp", u"TEvenementErrImp", {{u"erreurProc", u"1603"}}, u"Erreur lors de l'installation : Erreur 1603."},
    {"ErrPre", u"TEvenementErrPre", {{u"stringErreur", u"x"}}, u"Erreur du programme d'installation : x."},
    {"ErrInstCreatProc",
     u"TEvenementErrInstCreatProc",
     {{u"cardinalErreur", u"2"}},
     u"Erreur lors de la création du processus de l'installation : 2."},
    {"ErreurTeleIna",
     u"TEvenementErreurTeleIna",
     {{u"StringErreur", u"coupure"}, {u"CheminExe", u"setup"}},
     u"Erreur inattendue lors du téléchargement de setup. Message d'erreur : coupure"},
    {"TimeOut", u"TEvenementTimeOut", {{u"timeOut", u"600"}}, u"L'installation a échoué : délai dépassé."},
    {"EnreProd",
     u"TEvenementEnreProd",
     {{u"produit", u"VLX"}},
     u"VLX – Mise à jour automatique : premier référencement."},
    {"EnreNouvInstProd",
     u"TEvenementEnreNouvInstProd",
     {{u"produit", u"VLX"}},
     u"VLX – Mise à jour automatique : nouveau référencement."},
    {"EnreMajProd",
     u"TEvenementEnreMajProd",
     {{u"produit", u"VLX"}},
     u"VLX – Mise à jour automatique : mise à jour du référencement."},
    {"ErrConnex",
     u"TEvenementErrConnex",
     {{u"produit", u"VLX"}},
     u"VLX – Impossible de communiquer avec la mise à jour automatique."},
    {"ErrNamedPipeMess", u"TEvenementErrNamedPipeMess", {{u"message", u"m"}}, u"Erreur de communication : m."},
    {"ErrNamedPipe",
     u"TEvenementErrNamedPipe",
     {{u"produit", u"VLX"}, {u"processInfo", u"42"}},
     u"VLX - processus : 42."},
    {"ChangOpt",
     u"TEvenementChangOpt",
     {{u"produit", u"VLX"}, {u"majAuto", u"True"}, {u"heureFixe", u"True"}, {u"horaire", u"545"}},
     u"VLX – Activation de la mise à jour silencieuse à 9:05."},
    {"MeillVers",
     u"TEvenementMeillVers",
     {{u"version", u"2024.1"}, {u"produit", u"VLX"}},
     u"VLX – Vérification de la version disponible : version 2024.1."},
    {"TraceInfo",
     u"TEvenementTraceInfo",
     {{u"produit", u"VLX"}, {u"version", u"OK"}},
     u"Le produit VLX a interrogé le serveur de téléchargement. La réponse est : OK."},
    {"DossierInaccessible",
     u"TEvenementDossierInaccessible",
     {{u"produit", u"VLX"}, {u"dossier", u"/opt"}},
     u"Le produit VLX ne peut pas être mis à jour car le service de mise à jour ne parvient pas à écrire dans le "
     u"dossier /opt."},
    {"RefusArret",
     u"TEvenementRefusArret",
     {{u"produit", u"VLX"}, {u"message", u"saisie"}, {u"chemin", u"/opt"}},
     u"VLX - Refus d'installation pour raisons produits : saisie dans le chemin /opt"},
    {"VersionExacte",
     u"TEvenementVersionExacte",
     {{u"version", u"3"}, {u"produit", u"VLX"}},
     u"VLX – La version 3 a été trouvée."},
    {"FinTele", u"TEvenementFinTele", {{u"produit", u"VLX"}}, u"VLX – Téléchargement de la mise à jour réussi."},
    {"DebTel",
     u"TEvenementDebTel",
     {{u"produit", u"VLX"}, {u"url", u"https://a"}},
     u"VLX – Démarrage du téléchargement de la mise à jour (https://a)."},
    {"Clean", u"TEvenementClean", {{u"produit", u"VLX"}}, u"Suppression de l'installation : VLX."},
    {"PertInter", u"TEvenementPertInter", {}, u"Pas de connexion internet."},
    {"Fermeture", u"TEvenementFermeture", {}, u"Fermeture du service de mise à jour."},
    {"InterOK", u"TEvenementInterOK", {}, u"Connexion internet établie."},
    {"Demarrage", u"TEvenementDemarrage", {}, u"Démarrage de Mise à jour automatique."},
    {"ChangProx", u"TEvenementChangProx", {}, u"Modification des paramètres de proxy http."},
    {"ErrTele",
     u"TEvenementErrTele",
     {{u"produit", u"VLX"}, {u"message", u"m"}},
     u"VLX – Echec du téléchargement de la mise à jour : m."},
    {"TypeMimeInvalid",
     u"TEvenementTypeMimeInvalid",
     {{u"produit", u"VLX"}, {u"typeMime", u"text/html"}, {u"message", u"<p>"}},
     u"VLX – Type MIME Invalide : text/html  - Contenu de la réponse : <p>"},
    {"ErrHttp", u"TEvenementErrHttp", {{u"status", u"404"}}, u"Erreur Téléchargement. Erreur http 404."},
    {"ErrConnecWinHttp",
     u"TEvenementErrConnecWinHttp",
     {{u"codeErreur", u"12029"}},
     u"Connexion internet impossible. Erreur http 12029."},
    {"ErrConnecWinHttpV2",
     u"TEvenementErrConnecWinHttpV2",
     {{u"messageerreurhttp", u"délai"}},
     u"Connexion internet impossible. Erreur http \"délai\""},
    {"ErrSoapServeur",
     u"TEvenementErrSoapServeur",
     {{u"message", u"m"}, {u"produit", u"VLX"}},
     u"VLX – Erreur SOAP : m."},
    {"TelechargementLangue",
     u"TEvenementTelechargementLangue",
     {{u"natureevenement", u"0"},
      {u"codehttp", u""},
      {u"chaineerreur", u""},
      {u"url", u"https://l"},
      {u"fichier", u"f"}},
     u"Téléchargement réussi de https://l vers f"},
    {"RangeAbsent",
     u"TEvenementRangeAbsent",
     {},
     u"Téléchargement par range impossible, le header Content-Range est absent"},
    {"UtilisationCacheTelechargement",
     u"TEvenementUtilisationCacheTelechargement",
     {{u"exeinstallation", u"setup"}, {u"erreur", u""}, {u"etape", u"0"}},
     u"Réussite utilisation du cache téléchargement de setup"},
    {"InstallationMajeure",
     u"TEvenementInstallationMajeure",
     {{u"produitmajeur", u"VLX 2025"}, {u"erreur", u""}, {u"chemininstall", u""}},
     u"Demande d'installation de la nouvelle version majeure VLX 2025"},
};

// The row's Nom becomes part of the test's name, so it has to be unique in the table and made of
// letters and digits.
INSTANTIATE_TEST_SUITE_P(Classes, EvenementSvcMaj, ::testing::ValuesIn(CCasEvenementsSvcMaj),
                         [](const auto& i) { return std::string(i.param.Nom); });

// Keeps the table complete: row i must be class i of the declared list. A new class therefore
// needs a row at the same position and both counts raised; a class added at the end without a row
// already fails on the count.
TEST(EvenementsSvcMaj, FiftyThreeClassesEachInTheTable) {
  const auto LClasses = ClassesEvenementsSvcMaj();
  ASSERT_EQ(LClasses.size(), 53u);
  ASSERT_EQ(std::size(CCasEvenementsSvcMaj), 53u);
  // Both sizes have been asserted to be 53, so the index stays within the table and the list. The
  // index is printed to show where the two orders part.
  for (size_t i = 0; i < LClasses.size(); ++i) EXPECT_EQ(String(LClasses[i]->Nom), CCasEvenementsSvcMaj[i].Classe) << i;
}

// Like the previous table's rows, but for reading alone. Since nothing is written back, attributes
// may be left out or given in forms that the class itself would not write, such as "1" or "-2" for
// a boolean.
struct CasTexteSvcMaj {
  const char* Nom;
  const char16_t* Classe;
  TAttributsSvcMaj Attributs;
  const char16_t* Texte;
};

class TexteChoisiSvcMaj : public ::testing::TestWithParam<CasTexteSvcMaj> {};

TEST_P(TexteChoisiSvcMaj, TextOfTheCase) {
  const CasTexteSvcMaj& c = GetParam();
  // The text is asked of an event that was read, so a row checks both how the attributes are
  // understood and which sentence they select.
  EXPECT_EQ(RelireSvcMaj(c.Classe, c.Attributs)->GetTexteEvenement(), c.Texte);
}

// Some rules these rows fix. The status of a service is read without regard to case, and an
// unknown one gives an empty text. Any number but 0 is a true boolean. With the automatic update
// off, the fixed time is ignored. The hour is in minutes: 549 is 9 * 60 + 9, shown as 9:09, with
// the minutes on two digits and the hour unpadded. An exitCode that is missing or not a number
// counts as 0, unlike the strict integers refused further down.
const CasTexteSvcMaj CCasTextesSvcMaj[] = {
    {"RelServNTEchecSansRaison",
     u"TEvenementRelServNT",
     {{u"servNT", u"R"}, {u"statut", u"SRSW_Echec"}, {u"raisonarret", u"0"}},
     u"Echec du relancement du service Windows R (raison inconnue)"},
    {"RelServNTEchecRaison",
     u"TEvenementRelServNT",
     {{u"servNT", u"R"}, {u"statut", u"SRSW_Echec"}, {u"raisonarret", u"1056"}},
     u"Relancement du service Windows R impossible (raison 1056)"},
    {"RelServNTException",
     u"TEvenementRelServNT",
     {{u"servNT", u"R"}, {u"message", u"m"}, {u"statut", u"SRSW_Exception"}, {u"raisonarret", u"0"}},
     u"Echec du relancement du service Windows R (m)"},
    {"RelServNTLong",
     u"TEvenementRelServNT",
     {{u"servNT", u"R"}, {u"statut", u"SRSW_DemarrageLongEnCours"}, {u"raisonarret", u"0"}},
     u"Relancement du service Windows R : L'opération tarde à être effectuée."},
    {"RelServNTStatutEnMinuscules",
     u"TEvenementRelServNT",
     {{u"servNT", u"R"}, {u"statut", u"srsw_succes"}, {u"raisonarret", u"0"}},
     u"Relancement du service Windows R : Opération effectuée avec succès"},
    {"RelServNTStatutInconnu",
     u"TEvenementRelServNT",
     {{u"servNT", u"R"}, {u"statut", u"SRSW_Autre"}, {u"raisonarret", u"0"}},
     u""},
    {"EchecServiceNTEchec",
     u"TEvenementEchecServiceNT",
     {{u"servNT", u"S"}, {u"statut", u"SEASW_Echec"}},
     u"Echec de l'arrêt du service Windows S : raison inconnue"},
    {"EchecServiceNTLong",
     u"TEvenementEchecServiceNT",
     {{u"servNT", u"S"}, {u"statut", u"SEASW_ArretLongEnCours"}},
     u"Echec de l'arrêt du service Windows S : L'opération tarde à être effectuée."},
    {"EchecServiceNTInconnu", u"TEvenementEchecServiceNT", {{u"servNT", u"S"}, {u"statut", u"?"}}, u""},
    {"ChangOptDesactivation",
     u"TEvenementChangOpt",
     {{u"produit", u"P"}, {u"majAuto", u"false"}, {u"heureFixe", u"TRUE"}, {u"horaire", u"0"}},
     u"P – Désactivation de la mise à jour automatique."},
    {"ChangOptActivation",
     u"TEvenementChangOpt",
     {{u"produit", u"P"}, {u"majAuto", u"1"}, {u"heureFixe", u"0"}, {u"horaire", u"0"}},
     u"P – Activation de la mise à jour automatique."},
    {"ChangOpt0909",
     u"TEvenementChangOpt",
     {{u"produit", u"P"}, {u"majAuto", u"True"}, {u"heureFixe", u"True"}, {u"horaire", u"549"}},
     u"P – Activation de la mise à jour silencieuse à 9:09."},
    {"ChangOptMinuit",
     u"TEvenementChangOpt",
     {{u"produit", u"P"}, {u"majAuto", u"True"}, {u"heureFixe", u"-2"}, {u"horaire", u"0"}},
     u"P – Activation de la mise à jour silencieuse à 0:00."},
    {"ChangOptDixHeures",
     u"TEvenementChangOpt",
     {{u"produit", u"P"}, {u"majAuto", u"True"}, {u"heureFixe", u"True"}, {u"horaire", u"600"}},
     u"P – Activation de la mise à jour silencieuse à 10:00."},
    {"LangueEchecCode",
     u"TEvenementTelechargementLangue",
     {{u"natureevenement", u"1"}, {u"codehttp", u"404"}, {u"chaineerreur", u"absent"}, {u"url", u"U"}},
     u"Echec téléchargement de U. Message d'erreur : absent (code 404)"},
    {"LangueEchecSansCode",
     u"TEvenementTelechargementLangue",
     {{u"natureevenement", u"1"}, {u"chaineerreur", u"absent"}, {u"url", u"U"}},
     u"Echec téléchargement de U. Message d'erreur : absent"},
    {"LangueException",
     u"TEvenementTelechargementLangue",
     {{u"natureevenement", u"2"}, {u"chaineerreur", u"x"}},
     u"Erreur inattendue lors du téléchargement de langues supplémentaires. Message d'erreur : x"},
    {"LangueAutre", u"TEvenementTelechargementLangue", {{u"natureevenement", u"7"}}, u""},
    {"CacheEchec",
     u"TEvenementUtilisationCacheTelechargement",
     {{u"exeinstallation", u"setup"}, {u"erreur", u"disque"}, {u"etape", u"3"}},
     u"Echec étape 3 utilisation du cache téléchargement de setup (disque)"},
    {"MajeureEchec",
     u"TEvenementInstallationMajeure",
     {{u"produitmajeur", u"P"}, {u"erreur", u"e"}, {u"chemininstall", u"c"}},
     u"Echec installation P (e)"},
    {"MajeureSucces",
     u"TEvenementInstallationMajeure",
     {{u"produitmajeur", u"P"}, {u"chemininstall", u"/opt/p"}},
     u"Succès installation de P (/opt/p)"},
    {"ExitCodeNonNumerique",
     u"TEvenementEchecKillProc",
     {{u"processus", u"p"}, {u"exitCode", u"abc"}},
     u"p – L'arrêt du processus a échoué : 0."},
    {"ExitCodeAbsent", u"TEvenementEchecKillProc", {{u"processus", u"p"}}, u"p – L'arrêt du processus a échoué : 0."},
    // A cardinal above the signed range reads back and shows as written.
    {"CardinalAuDelaDesSignes",
     u"TEvenementErrImp",
     {{u"erreurProc", u"3221225477"}},
     u"Erreur lors de l'installation : Erreur 3221225477."},
};

// A separate suite from the one named Classes, so a row here may reuse the name of a row there.
INSTANTIATE_TEST_SUITE_P(Cas, TexteChoisiSvcMaj, ::testing::ValuesIn(CCasTextesSvcMaj),
                         [](const auto& i) { return std::string(i.param.Nom); });

// A class and attributes that it must refuse to read. There is no expected text, because no event
// comes out of it.
struct CasLectureRefuseeSvcMaj {
  const char* Nom;
  const char16_t* Classe;
  TAttributsSvcMaj Attributs;
};

class LectureRefuseeSvcMaj : public ::testing::TestWithParam<CasLectureRefuseeSvcMaj> {};

// The journal screen shows the entry's stored message when an event does not read.
TEST_P(LectureRefuseeSvcMaj, RaisesAConversionError) {
  const CasLectureRefuseeSvcMaj& c = GetParam();
  // The error has to come from the reading itself: no text is asked for. It must be a conversion
  // error, which tells a bad value apart from an unknown class, where EIntfCastError is raised.
  EXPECT_THROW(RelireSvcMaj(c.Classe, c.Attributs), EConvertError);
}

// The values sit just outside the ranges: 2147483648 is one more than the largest signed 32-bit
// integer, 4294967296 one more than the largest unsigned one, and -1 one less than the smallest.
// Between these limits a cardinal such as 3221225477 is accepted, as the table of texts shows. A
// missing integer or boolean is refused too, and is not taken as 0 or false.
const CasLectureRefuseeSvcMaj CCasLecturesRefuseesSvcMaj[] = {
    {"EntierAbsent", u"TEvenementErrConnecWinHttp", {}},
    {"EntierNonNumerique", u"TEvenementErrConnecWinHttp", {{u"codeErreur", u"douze"}}},
    {"EntierTropGrand", u"TEvenementErrConnecWinHttp", {{u"codeErreur", u"2147483648"}}},
    {"CardinalNegatif", u"TEvenementErrImp", {{u"erreurProc", u"-1"}}},
    {"CardinalTropGrand", u"TEvenementErrImp", {{u"erreurProc", u"4294967296"}}},
    {"BooleenMalForme", u"TEvenementChangOpt", {{u"produit", u"P"}, {u"majAuto", u"oui"}}},
    {"BooleenAbsent", u"TEvenementChangOpt", {{u"produit", u"P"}}},
};

// Each refused value is a test of its own, so one that is wrongly accepted does not hide the
// others.
INSTANTIATE_TEST_SUITE_P(Cas, LectureRefuseeSvcMaj, ::testing::ValuesIn(CCasLecturesRefuseesSvcMaj),
                         [](const auto& i) { return std::string(i.param.Nom); });

// The name is well formed but belongs to no declared class. The failure is an exception, so a
// caller reading a journal has to catch it in addition to the conversion errors; it does not
// receive a null event.
TEST(EvenementsSvcMaj, UnknownClassNameRaises) { EXPECT_THROW(RelireSvcMaj(u"TEvenementInconnu", {}), EIntfCastError); }

TEST(EvenementsSvcMaj, ConnectionErrorMadeWithItsCode) {
  // Made directly with its code, without an element, the way an event is recorded when the failure
  // happens. The text has to be the one obtained from the attribute codeErreur in the table.
  TRef<TEvenementErrConnecWinHttp> e = NouveauRef<TEvenementErrConnecWinHttp>(true, 12029);
  EXPECT_EQ(e->GetTexteEvenement(), u"Connexion internet impossible. Erreur http 12029.");
  // The value is reached under the name of its attribute, so the constructor and the reading have
  // to fill the same field.
  EXPECT_EQ(e->GetNombre(u"codeErreur"), 12029);
  // A name the class does not have raises an error and does not return 0, which could be mistaken
  // for a real value.
  EXPECT_THROW(e->GetNombre(u"autre"), EArgumentException);
}

}  // namespace
