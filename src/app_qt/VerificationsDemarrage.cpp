/*
 * Start-up checks that let the console continue by returning and stop it by throwing an Exception
 * whose message is meant for the user. The kernel check and the XML self-test query the system and
 * library directly, while the folder check works only through the functions it is handed, so its
 * sequence can run against substitutes. The checks share no state, and none depends on another
 * having run.
 */
#include "app_qt/VerificationsDemarrage.h"

#include <grp.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <vector>

#include "base/Format.h"
#include "base/MessageSimple.h"
#include "serialization/Xml.h"
#include "servers/ConfigAdminWindows.h"
#include "system/I_DroitsWindows.h"
#include "system/KVFile.h"

namespace {

// The namespace of the self-test (any fixed absolute address).
constexpr char16_t CEspaceTestXml[] = u"urn:orvik:verification-xml";

[[noreturn]] void EchecXml(int32_t ACode) {
  throw Exception(ChargerRessource(SBibliothequeXmlIntrouvable) + u"\r\n"_s + Format(u"Code = %d", ACode));
}

}  // namespace

// The numbers are compared as integers, not as text: "3.9" gives 3 and 9 and is refused because 9
// < 17, while "6.8.0-45-generic" passes on its major number alone.
bool VersionNoyauSuffisante(StringView AVersionNoyau) {
  // "major.minor[.patch][-suffix]": only the first two numbers count.
  int64_t LNombres[2] = {0, 0};
  size_t i = 0;
  for (int64_t& n : LNombres) {
    const size_t LDebut = i;
    // The bound on n stops the reading once the value reaches 100000, so an endless run of digits
    // cannot overflow.
    while (i < AVersionNoyau.size() && AVersionNoyau[i] >= u'0' && AVersionNoyau[i] <= u'9' && n < 100000)
      n = n * 10 + (AVersionNoyau[i++] - u'0');
    if (i == LDebut) return true;  // not a number: not judged
    // Comparing addresses tells the major number from the minor: only the major must be followed
    // by a dot, so "4" alone is unreadable and passes.
    if (&n == &LNombres[0]) {
      if (i >= AVersionNoyau.size() || AVersionNoyau[i] != u'.') return true;
      ++i;
    }
  }
  return LNombres[0] > 3 || (LNombres[0] == 3 && LNombres[1] >= 17);
}

void VerifierVersionWindows(TypeGenreApplicationOrvik AGenre) {
  if (AGenre == GAO_Indefini) return;
  utsname LSysteme{};
  if (uname(&LSysteme) != 0) return;
  if (!VersionNoyauSuffisante(Utf8VersChaine(LSysteme.release))) throw Exception(ChargerRessource(SNoyauTropAncien));
}

void VerifierMsxml() {
  // Holds the stage under way, so that an exception from the library is reported with the code of
  // the step it interrupted.
  int32_t LCode = 0;
  try {
    TDocumentXml LDocument = TXMLUtils::NouveauDocumentAvecRacine(u"racine");
    TNoeudXml LElement = TXMLUtils::AjouterNoeudFilsNS(LDocument.Racine(), CEspaceTestXml, u"element");
    TXMLUtils::AffecterTexte(LElement, u"valeur");
    const std::string LOctets = ChaineVersUtf8(TXMLUtils::DocumentEnChaine(LDocument, false));
    LCode = 1;
    if (LOctets.size() <= 5 || LOctets.compare(0, 5, "<?xml") != 0) EchecXml(LCode);
    LCode = 2;
    TExtensionsMsxml::SetSelectionNamespaces(LDocument, Format(u"xmlns:truc='%s'", CEspaceTestXml));
    TNoeudXml LTexte = TXMLUtils::SelectionnerNoeud(LDocument.Racine(), u"//truc:element/text()");
    if (!LTexte || LTexte.ValeurNoeud() != u"valeur") EchecXml(LCode);
    LCode = 3;
    // name() compares the name as written in the document, so this query needs no prefix binding.
    LTexte = TXMLUtils::SelectionnerNoeud(LDocument.Racine(), u"//*[name()=\"element\"]/text()");
    if (!LTexte || LTexte.ValeurNoeud() != u"valeur") EchecXml(LCode);
    LCode = 4;
    (void)TXMLUtils::ValeurAttribut(LElement, u"attribut");
  } catch (const Exception& e) {
    if (EstGraveNePasIgnorer(e)) throw;
    // Failures raised by EchecXml inside the try also land here; the start of their message
    // identifies them and they go on unchanged.
    if (e.Message().find(ChargerRessource(SBibliothequeXmlIntrouvable)) == 0) throw;
    EchecXml(LCode);
  }
}

TypeOutilsDroitsEcriture OutilsDroitsEcritureSysteme() {
  TypeOutilsDroitsEcriture o;
  o.PeutEcrire = [](const String& ADossier) { return TFile::DroitReelDEcrireDansRepertoire(ADossier); };
  o.Demander = [](const String& AQuestion) { return DemanderConfirmation(AQuestion) == CResultatMessageOui; };
  o.Corriger = [](const String& ADossier) {
    TypeParamConfigAdminWindows p;
    p.Titre = ChargerRessource(STitreAttributionDroits);
    p.DossierConfig = ADossier;
    AfficherConfigAdminWindows(p);
  };
  return o;
}

void VerifierDroitsEcriture(const String& ADossier, const TypeOutilsDroitsEcriture& AOutils) {
  (void)AccorderAccesUtilisateursWindows(ADossier, false);
  if (AOutils.PeutEcrire(ADossier)) return;
  if (AOutils.Demander(Format(ChargerRessource(SQuestionDroitsEcriture), {ADossier}))) {
    AOutils.Corriger(ADossier);
    // Corriger returns no result, so only a second write test tells whether the correction worked;
    // answering No goes straight to the exception.
    if (AOutils.PeutEcrire(ADossier)) return;
  }
  throw Exception(ChargerRessource(SDroitsInsuffisants));
}

bool EstAdministrateurPoste() {
  if (geteuid() == 0) return true;
  // A size of 0 makes getgroups return the number of groups without writing any.
  const int LNombre = getgroups(0, nullptr);
  if (LNombre <= 0) return false;
  std::vector<gid_t> LGroupes(static_cast<size_t>(LNombre));
  const int LLus = getgroups(LNombre, LGroupes.data());
  if (LLus <= 0) return false;
  LGroupes.resize(static_cast<size_t>(LLus));
  // POSIX leaves open whether getgroups includes the effective group, so it is added explicitly; a
  // duplicate does no harm to the search.
  LGroupes.push_back(getegid());
  for (const char* LNom : {"sudo", "wheel", "admin"}) {
    std::vector<char> LTampon(16384);
    group g{};
    group* r = nullptr;
    // A group that does not exist gives a zero result with r null, so both are tested before r is
    // read.
    if (getgrnam_r(LNom, &g, LTampon.data(), LTampon.size(), &r) != 0 || r == nullptr) continue;
    for (gid_t id : LGroupes)
      if (id == r->gr_gid) return true;
  }
  return false;
}
