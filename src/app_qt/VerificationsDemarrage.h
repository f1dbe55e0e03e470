// The checks the console runs once at start, before its first window: the
// system is one the program runs on (a Linux kernel from 3.17, the first with
// getrandom, where every random byte of the program comes from), the XML
// library answers as the program needs it (a document built, written with its
// declaration, and read back through XPath with and without a namespace
// prefix), and the user can write in the maker's data folder (else the
// console offers to correct the folder's rights through its elevated
// configuration mode, then tests again). Each failure raises the Exception
// whose message the application object shows before it stops.
//
// EstAdministrateurPoste: whether the console runs with the rights of the
// machine's administrators (effective uid 0, or a member of the group sudo,
// wheel or admin); the tiles bar marks with a shield the commands that will
// ask for them otherwise.
#pragma once

#include <functional>

#include "base/Chaine.h"
#include "base/ChaineRessource.h"
#include "base/InformationApplication.h"

inline constexpr TChaineRessource SNoyauTropAncien{u"Ce programme nécessite au minimum un noyau Linux 3.17"};
inline constexpr TChaineRessource SBibliothequeXmlIntrouvable{
    u"La bibliothèque XML (libxml2) est introuvable ou trop ancienne.\r\nVeuillez mettre à jour les paquets du "
    u"système, dont libxml2, depuis les dépôts de votre distribution."};
inline constexpr TChaineRessource SQuestionDroitsEcriture{
    u"Vous devez avoir les droits en écriture sur le dossier \"%s\" pour continuer.\r\nVoulez-vous corriger les "
    u"droits sur ce dossier en tant qu'administrateur ?"};
inline constexpr TChaineRessource STitreAttributionDroits{u"Attribution des droits"};
inline constexpr TChaineRessource SDroitsInsuffisants{u"Droits insuffisants"};

// Whether a kernel release ("6.8.0-45-generic") is 3.17 or later; a release that cannot be read passes.
bool VersionNoyauSuffisante(StringView AVersionNoyau);
// The system's version check: nothing for an application of kind GAO_Indefini; otherwise raises
// SNoyauTropAncien when the running kernel (uname) is older than 3.17.
void VerifierVersionWindows(TypeGenreApplicationOrvik AGenre);

// The XML library's self-test; raises the message above followed by "Code = n" (1: no
// declaration written, 2: the prefixed selection failed, 3: the selection by name failed,
// 4: the attributes could not be read, 0: the document could not be built).
void VerifierMsxml();

// What the write-rights check uses of the system (tests give their own).
struct TypeOutilsDroitsEcriture {
  // Whether the process can really write in the folder.
  std::function<bool(const String& ADossier)> PeutEcrire;
  // The question (true for Yes).
  std::function<bool(const String& AQuestion)> Demander;
  // The correction by the elevated configuration mode (it waits for its end).
  std::function<void(const String& ADossier)> Corriger;
};
// The system's: the real write test, the skinned Yes/No box, the elevated configuration mode.
TypeOutilsDroitsEcriture OutilsDroitsEcritureSysteme();

// Grants the program's users access to ADossier (outcome ignored), then checks it can be written;
// when not, asks, corrects on Yes and checks again; raises "Droits insuffisants" when still not.
void VerifierDroitsEcriture(const String& ADossier, const TypeOutilsDroitsEcriture& AOutils);

// Effective uid 0, or a member of the group sudo, wheel or admin.
bool EstAdministrateurPoste();
