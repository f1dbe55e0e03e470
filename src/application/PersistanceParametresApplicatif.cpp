/*
 * Keeps an application's parameters as an XML document in a file that several processes may share.
 * The factory methods differ in how they settle the path, level and version, then meet in
 * CreerEtLire, which reads the file at once. From then on callers work on FDocument in memory, and
 * EcrireFichier saves the whole of it. Reads and writes take the same lock, held on a separate
 * file, and record the file's fingerprint in FDateFichier; comparing it later reveals a change
 * made by someone else. A file that cannot be used is renamed aside and an empty document takes
 * its place.
 */
#include "PersistanceParametresApplicatif.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <thread>

#include "InformationApplicationOrvik.h"
#include "LigneDeCommande.h"
#include "base/DictionnaireExtensions.h"
#include "base/Format.h"
#include "base/KVWinError.h"
#include "base/ServicesApplication.h"
#include "base/TexteLocale.h"
#include "platform/FichierAtomique.h"
#include "platform/ModesFichiers.h"
#include "platform/VerrouFichier.h"
#include "serialization/JournalEvenement.h"
#include "system/Hachage.h"
#include "system/KVDirectory.h"
#include "system/KVPath.h"
#include "system/SurveillantModificationFichier.h"

namespace {

// The dot is part of the result, and a name whose only dot comes first has no extension:
// "a.b.xcfg" gives ".xcfg", ".profil" gives an empty string.
String ExtensionDe(StringView AFichier) {
  const String LNom = TPath::NomFichier(AFichier);
  const size_t p = LNom.rfind(u'.');
  return (p == String::npos || p == 0) ? String() : LNom.substr(p);
}

String NomModuleSansExtension() { return TPath::NomFichier(TPath::SansExtension(TPath::CheminExecutable())); }

// The version of the running application: its description when registered (and
// reachable from this thread), else the executable's.
String VersionApplicationCourante() {
  try {
    TRef<IInformationApplication> LInfo;
    if (TryGetExtension(LInfo) && LInfo) return LInfo->GetVersion().EnChaine(u".");
  } catch (const Exception&) {
    // another thread than the dictionary's: the executable's version
  }
  return VersionExecutable().EnChaine(u".");
}

// The lock shared by the processes, held while it lives.
class TVerrouPersistance {
 public:
  // ACreerDossier: for a write (the folder is made, and the lock is required).
  TVerrouPersistance(const String& AFichier, int64_t ADelaiMs, bool ACreerDossier) {
    // The lock lives on a file of its own because a write replaces the data file by a rename: a
    // lock on the data file would stay with the replaced one and exclude nobody.
    const String LVerrou = FichierVerrouPersistance(AFichier);
    // Parameters may hold secrets (a proxy password): a folder made here is the owner's alone.
    if (ACreerDossier && !CreerDossiersAvecMode(ChaineVersUtf8(TPath::Dossier(AFichier)), 0700))
      throw CreerExceptionDerniereErreurWindowsRes(SErreurInterneWindows, u"mkdir");
    if (!FVerrou.Ouvrir(ChaineVersUtf8(LVerrou), true)) {
      // A reader in a folder it cannot write (or that does not exist) goes on
      // without the lock: nobody writes there who could be excluded.
      if (!ACreerDossier) return;
      throw CreerExceptionDerniereErreurWindowsRes(SErreurInterneWindows, u"open");
    }
    // Readers and writers make this same call, so they exclude one another as well as themselves.
    // When the delay runs out the constructor throws and nothing has been read or written.
    if (!FVerrou.Prendre(true, ADelaiMs))
      throw EVerrouPersistance(ChargerRessource(SVerrouPersistanceIndisponible),
                               {AFichier, static_cast<int64_t>(ADelaiMs)});
    // Under the lock no writer is between its temporary file and the rename: any left is a killed writer's.
    NettoyerTemporairesAtomiques(ChaineVersUtf8(AFichier), 0);
  }

 private:
  // Released by its destructor: the scope of the TVerrouPersistance variable is exactly the time
  // the lock is held.
  TVerrouFichier FVerrou;
};

// Opens the file for reading with a shared lock on it (the equivalent of
// denying writes to others): five attempts, 100 ms apart.
TBytes OuvrirFichierAvecReessais(const String& AFichier) {
  const std::string LChemin = ChaineVersUtf8(AFichier);
  for (int LEssai = 1;; ++LEssai) {
    int fd = open(LChemin.c_str(), O_RDONLY | O_CLOEXEC);
    String LMessage;
    if (fd >= 0) {
      TVerrouFichier LVerrou;
      LVerrou.Adopter(fd);
      if (LVerrou.Essayer(false)) {
        TBytes LOctets;
        char LTampon[16384];
        for (;;) {
          ssize_t n = read(fd, LTampon, sizeof LTampon);
          // A signal interrupted the call before any byte was transferred, so reading simply
          // resumes.
          if (n < 0 && errno == EINTR) continue;
          if (n < 0) {
            const int LErreur = errno;  // the failure of read, not of what closes after it
            LVerrou.Fermer();
            close(fd);
            errno = LErreur;
            throw CreerExceptionDerniereErreurWindowsRes(SErreurInterneWindows, u"read");
          }
          // Zero marks the end of the file; a short read does not, which is why the loop goes on
          // until it sees zero.
          if (n == 0) break;
          LOctets.append(reinterpret_cast<const uint8_t*>(LTampon), static_cast<size_t>(n));
        }
        LVerrou.Fermer();
        close(fd);
        return LOctets;
      }
      LMessage = ChargerRessource(SFichierVerrouilleAutreProcessus);
      LVerrou.Fermer();
      close(fd);
    } else {
      LMessage = FormaterDerniereErreurWindowsRes(SErreurInterneWindows, u"open");
    }
    // The pause comes before the attempts are counted, so the exception leaves after the fifth
    // pause, about 500 ms in all. LMessage then holds the reason for the last failure: either the
    // lock or open.
    std::this_thread::sleep_for(std::chrono::milliseconds(TPersistanceParametresApplicatif::CPauseOuvertureMs));
    if (LEssai >= TPersistanceParametresApplicatif::CTentativesOuverture)
      throw EFOpenError(u"Impossible d'ouvrir le fichier \"%s\". %s", AFichier, LMessage);
  }
}

}  // namespace

// The name is a dot, the MD5 of the path in hexadecimal and ".verrou", in the data file's own
// folder. Lower-casing first makes paths that differ only by case share a lock. The text of the
// path is what is hashed, so processes must name the file the same way to exclude one another.
String FichierVerrouPersistance(StringView AFichier) {
  const String LEmpreinte = Md5EnHexa(CalculerMd5Chaine(MinusculesInvariant(AFichier)));
  return TPath::Dossier(AFichier) + u"." + LEmpreinte + u".verrou";
}

// The mark goes before the extension, which is kept: "config.xcfg" gives "config.corrompu.xcfg",
// and "config" gives "config.corrompu".
String NomFichierCorrompu(StringView AFichier) {
  const String LExtension = ExtensionDe(AFichier);
  return String(AFichier.substr(0, AFichier.size() - LExtension.size())) + u".corrompu" + LExtension;
}

// --- Construction

TPersistanceParametresApplicatif::TPersistanceParametresApplicatif(String AFichier, TypeNiveauDossierSpecial ANiveau,
                                                                   IRecuperateurConfiguration* ARecuperateur,
                                                                   String AVersion)
    : TImplemente(true),
      FRecuperateurConfiguration(ARecuperateur),
      FNiveauDossierSpecial(ANiveau),
      FNomFichier(std::move(AFichier)),
      FVersion(std::move(AVersion)) {}

// Watching must stop before the fields go: the watcher's subscriber holds a bare pointer to this
// object.
TPersistanceParametresApplicatif::~TPersistanceParametresApplicatif() { SetAvecServiceOrvikSurveillance(false); }

namespace {
// An empty name means the executable's own path with ".xcfg"; a name ending with the separator is
// a folder, in which the program's name is used: "/data/" for the program "outil" gives
// "/data/outil.xcfg". Anything else is taken as the file itself.
String FichierDepuisNom(StringView AFichier) {
  if (AFichier.empty()) return TPath::SansExtension(TPath::CheminExecutable()) + u".xcfg";
  if (AFichier.back() == CSeparateurChemin) return TPath::Make(AFichier, NomModuleSansExtension() + u".xcfg", true);
  return TPath::Make(u"", AFichier, true);
}

// The object is handed out only once its document is loaded, so callers never see one that has not
// been read.
TRef<TPersistanceParametresApplicatif> CreerEtLire(String AFichier, TypeNiveauDossierSpecial ANiveau,
                                                   IRecuperateurConfiguration* ARecuperateur, String AVersion) {
  TRef<TPersistanceParametresApplicatif> r =
      NouveauRef<TPersistanceParametresApplicatif>(std::move(AFichier), ANiveau, ARecuperateur, std::move(AVersion));
  r->LireFichier();  // an exception releases the object
  return r;
}
}  // namespace

// The version written to the root is the caller's here; the other factories take the running
// application's.
TRef<TPersistanceParametresApplicatif> TPersistanceParametresApplicatif::CreateFichierVersion(
    StringView AFichier, IRecuperateurConfiguration* ARecuperateur, StringView AVersion) {
  return CreerEtLire(FichierDepuisNom(AFichier), NDS_Societe, ARecuperateur, String(AVersion));
}

TRef<TPersistanceParametresApplicatif> TPersistanceParametresApplicatif::CreateFichier(
    StringView AFichier, IRecuperateurConfiguration* ARecuperateur) {
  return CreerEtLire(FichierDepuisNom(AFichier), NDS_Societe, ARecuperateur, VersionApplicationCourante());
}

TRef<TPersistanceParametresApplicatif> TPersistanceParametresApplicatif::CreateDansDossierSpecial(
    IDossierSpecial* ADossierSpecial, TypeNiveauDossierSpecial ANiveau, StringView ASousDossier,
    IRecuperateurConfiguration* ARecuperateur) {
  // The file name is fixed, so the folder alone tells applications apart. ANiveau serves twice: to
  // find this folder, and as the object's level, which is its place in
  // TListePersistanceParametresApplicatif.
  const String LDossier = ADossierSpecial->DossierSpecial(CBaseDossierCommun, ANiveau,
                                                          COptionDossierCreer | COptionDossierPays, ASousDossier);
  return CreerEtLire(TPath::Make(LDossier, u"config.xcfg", true), ANiveau, ARecuperateur, VersionApplicationCourante());
}

TRef<TPersistanceParametresApplicatif> TPersistanceParametresApplicatif::CreateApplication(
    IDossierSpecial* ADossierSpecial, IRecuperateurConfiguration* ARecuperateur) {
  String LNom = NomModuleSansExtension();
  String LSuffixe;
  // The suffix lets two runs of one program keep separate files: "outil" with the suffix "test"
  // reads "outil_test.xcfg". An empty suffix counts as none.
  if (TLigneDeCommande::ValeurParam(u"ForcerSuffixeXFCGApp", LSuffixe) && !LSuffixe.empty())
    LNom = Format(u"%s_%s", LNom, LSuffixe);
  return CreerEtLire(TPath::Make(ADossierSpecial->GetDossierDonnees(), LNom + u".xcfg", true), NDS_Application,
                     ARecuperateur, VersionApplicationCourante());
}

// --- Reading

TPersistanceParametresApplicatif::TEmpreinteFichier TPersistanceParametresApplicatif::EmpreinteFichier(
    const String& AFichier) {
  struct stat st;
  // A missing file has the empty fingerprint, the value LireFichier also stores when it finds no
  // file. Its later creation by another process is therefore seen as a change.
  if (stat(ChaineVersUtf8(AFichier).c_str(), &st) != 0) return {};
  // The time is in nanoseconds: 2 s and 5 ns give 2000000005. Device and inode are included
  // because a file replaced by a rename gets another inode, even when its size and time happen to
  // be equal.
  return {static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino),
          static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec, static_cast<int64_t>(st.st_size)};
}

// Answers true once per change: the new fingerprint is recorded at once, and the next call says
// false until the file changes again. A caller that gets true must act on it, since nothing will
// repeat it.
bool TPersistanceParametresApplicatif::FichierModifieDepuisLecture() {
  const TEmpreinteFichier LEmpreinte = EmpreinteFichier(FNomFichier);
  if (LEmpreinte == FDateFichier) return false;
  FDateFichier = LEmpreinte;
  return true;
}

void TPersistanceParametresApplicatif::InitialiserDocument() {
  // LireFichier refuses a document whose root has another name.
  FDocument = TXMLUtils::NouveauDocumentAvecRacine(u"ROOT");
}

void TPersistanceParametresApplicatif::TracerCorruption(const String& AMessage) {
  // The text starts with the UTF-8 byte order mark and goes beside the file set aside, for
  // instance "config.corrompu.xcfg.txt".
  std::string LOctets = "\xEF\xBB\xBF" + ChaineVersUtf8(AMessage);
  EcrireFichierAtomique(ChaineVersUtf8(NomFichierCorrompu(FNomFichier) + u".txt"), LOctets, 0644, false);
}

// A missing file is not an error: the document starts with an empty root and nothing is created on
// disk. A file that fails is set aside, and the caller learns of it through FCorrompu, not through
// an exception.
void TPersistanceParametresApplicatif::LireFichier() {
  FDocument = TXMLUtils::NouveauDocument();
  TVerrouPersistance LVerrou(FNomFichier, FDelaiVerrou, false);
  const String LCorrompu = NomFichierCorrompu(FNomFichier);
  // A file set aside by an earlier run still counts: the flag stays true from one start to the
  // next until EffacerCorruption removes that file.
  FCorrompu = TPath::Exists(LCorrompu);
  if (!TPath::Exists(FNomFichier)) {
    InitialiserDocument();
    FDateFichier = {};
    return;
  }
  try {
    const TBytes LOctets = OuvrirFichierAvecReessais(FNomFichier);
    TDocumentXml LDocument;
    try {
      LDocument =
          TDocumentXml::ChargerOctets(std::string_view(reinterpret_cast<const char*>(LOctets.data()), LOctets.size()));
    } catch (const EXmlErreur&) {
      throw Exception(ChargerRessource(SErreurLectureFichierXml));
    }
    FDocument = LDocument;
    // Taken while the lock is held, so that it describes the bytes just read and not those of a
    // later writer.
    FDateFichier = EmpreinteFichier(FNomFichier);
    const TNoeudXml LRacine = FDocument.Racine();
    // The comparison is made in upper case, so a root named "root" is accepted too.
    if (!LRacine || MajusculesLocale(LRacine.NomNoeud()) != u"ROOT") throw Exception(ChargerRessource(SRootInvalide));
  } catch (const Exception& e) {
    // Exceptions held to be serious leave before the file is touched; the others lead to its being
    // set aside.
    if (EstGraveNePasIgnorer(e)) throw;
    std::error_code LErreur;
    // Only the latest unusable file is kept: the previous one makes room for it. Errors go to
    // LErreur, so a failure here does not prevent starting with an empty document.
    std::filesystem::remove(ChaineVersUtf8(LCorrompu), LErreur);
    std::filesystem::rename(ChaineVersUtf8(FNomFichier), ChaineVersUtf8(LCorrompu), LErreur);
    TracerCorruption(e.Message());
    FDocument = TXMLUtils::NouveauDocument();
    InitialiserDocument();
    // After the rename there is no file, so this is normally the empty fingerprint; if the rename
    // failed, it is that of the file still in place.
    FDateFichier = EmpreinteFichier(FNomFichier);
    FCorrompu = true;
  }
}

// --- Writing

void TPersistanceParametresApplicatif::SignalerEchecEcriture(const String& AMessage) {
  // Stored before the journal is tried, so the message is available whatever becomes of the
  // journal.
  FDerniereErreurEcriture = Format(ChargerRessource(SEcriturePersistanceImpossible), {FNomFichier, AMessage});
  try {
    TRef<IAdminJournalEvenement> LJournal;
    if (TryGetExtension(LJournal) && LJournal)
      LJournal->AjouterEvenement({u"Configuration"}, 2, FDerniereErreurEcriture);
  } catch (const Exception&) {
    // no journal reachable from this thread: the caller still has the answer and the message
  }
}

// False has two meanings, told apart by FDerniereErreurEcriture: empty, someone else changed the
// file, nothing was written and the handler was told; filled, the write failed.
bool TPersistanceParametresApplicatif::EcrireFichier() {
  bool LModifie = false;
  try {
    if (const TNoeudXml LRacine = GetNodeRoot()) TXMLUtils::AffecterAttribut(LRacine, u"VERSION", FVersion);
    {
      // The inner block ends the lock before any handler is called. A handler that reads the file
      // again takes this same lock, and would otherwise wait for its own caller.
      TVerrouPersistance LVerrou(FNomFichier, FDelaiVerrou, true);
      // Checked under the lock, so no other process can write between the check and the save.
      // Without a handler there is no check, and the document replaces whatever the file holds.
      LModifie = FTraitementModifExterne && FichierModifieDepuisLecture();
      if (!LModifie) {
        // The owner's alone, even a file written before with a wider mode.
        TXMLUtils::SauverDocument(FDocument, FNomFichier, true, 0600, false);
        // Records our own write, which VerifierModifExterne would otherwise report as someone
        // else's.
        FDateFichier = EmpreinteFichier(FNomFichier);
      }
    }
    if (LModifie) {
      FDerniereErreurEcriture.clear();
      // True says the change was met while writing; VerifierModifExterne passes false.
      FTraitementModifExterne->SurModificationExterne(this, true);
      return false;
    }
    FDerniereErreurEcriture.clear();
    if (FRecuperateurConfiguration) FRecuperateurConfiguration->SurDocumentEcrit(FDocument);
    return true;
  } catch (const Exception& e) {
    if (EstGraveNePasIgnorer(e)) throw;
    // When LModifie is true the exception came from the handler, not from writing, so no write
    // failure is recorded.
    if (!LModifie) SignalerEchecEcriture(e.Message());
    return false;
  }
}

void TPersistanceParametresApplicatif::ReInitialiserDocument(bool ASauvegarde) {
  if (ASauvegarde) {
    const std::time_t LMaintenant = std::time(nullptr);
    std::tm t{};
    localtime_r(&LMaintenant, &t);
    // tm_year counts from 1900 and tm_mon from 0: 100 and 0 give "2000_01". The name stops at the
    // minute, so a second reset within the same minute leaves the first copy untouched.
    const String LDate =
        Format(u"%.4d_%.2d_%.2d_%.2d_%.2d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min);
    const String LExtension = ExtensionDe(FNomFichier);
    const String LNom = TPath::NomFichier(FNomFichier);
    const String LSauvegarde = Format(u"%s%s_%s%s", TPath::Dossier(FNomFichier),
                                      LNom.substr(0, LNom.size() - LExtension.size()), LDate, LExtension);
    std::error_code LErreur;  // an existing backup or a missing file: no copy
    std::filesystem::copy_file(ChaineVersUtf8(FNomFichier), ChaineVersUtf8(LSauvegarde),
                               std::filesystem::copy_options::none, LErreur);
  }
  FDocument = TXMLUtils::NouveauDocument();
  InitialiserDocument();
  EcrireFichier();
}

void TPersistanceParametresApplicatif::EffacerCorruption() {
  std::error_code LErreur;
  std::filesystem::remove(ChaineVersUtf8(NomFichierCorrompu(FNomFichier)), LErreur);
  FCorrompu = false;
}

// --- Navigation

TypeVersion TPersistanceParametresApplicatif::GetVersion() {
  // "2.10.3" gives the numbers 2, 10 and 3; no attribute gives a version without numbers. An empty
  // part, a character other than a digit, or a number above 2147483647 raises EConvertError.
  const String LTexte = TXMLUtils::ValeurAttribut(GetNodeRoot(), u"VERSION");
  TypeVersion r;
  if (LTexte.empty()) return r;
  for (const String& LPartie : DecouperChaine(LTexte, u".")) {
    uint32_t LNombre = 0;
    // Ten digits are enough for the largest accepted value, and 9999999999 still fits in 64 bits,
    // so the range test below sees the exact number.
    bool LValide = !LPartie.empty() && LPartie.size() <= 10;
    uint64_t v = 0;
    for (char16_t c : LPartie) {
      LValide = LValide && c >= u'0' && c <= u'9';
      v = v * 10 + static_cast<uint64_t>(c - u'0');
    }
    if (!LValide || v > 0x7FFFFFFF) throw EConvertError(u"'%s' n'est pas une valeur entière correcte", LPartie);
    LNombre = static_cast<uint32_t>(v);
    r.Numeros.push_back(LNombre);
  }
  return r;
}

TNoeudXml TPersistanceParametresApplicatif::GetNodeRoot() { return FDocument ? FDocument.Racine() : TNoeudXml(); }

TNoeudXml TPersistanceParametresApplicatif::GetNodeRootCommun() {
  // The common document is requested at its first use, then kept. While the provider gives none,
  // each call asks again.
  if (!FDocumentCommun && FRecuperateurConfiguration) FRecuperateurConfiguration->GetDocumentCommun(FDocumentCommun);
  return FDocumentCommun ? FDocumentCommun.Racine() : TNoeudXml();
}

namespace {
// Unlike GetVersion it never raises: anything that cannot be read counts as version 1. "7" gives 7
// and "-3" gives -3; an empty text, "+", "abc" and "3000000000" give 1. The limit of ten
// characters includes the sign.
int32_t VersionNoeud(const TNoeudXml& ANoeud) {
  const String LTexte = TXMLUtils::ValeurAttribut(ANoeud, u"VERSION");
  if (LTexte.empty() || LTexte.size() > 10) return 1;
  int64_t v = 0;
  size_t i = (LTexte[0] == u'-' || LTexte[0] == u'+') ? 1 : 0;
  if (i == LTexte.size()) return 1;
  for (; i < LTexte.size(); ++i) {
    if (LTexte[i] < u'0' || LTexte[i] > u'9') return 1;
    v = v * 10 + (LTexte[i] - u'0');
  }
  if (v > 0x7FFFFFFF) return 1;
  return LTexte[0] == u'-' ? -static_cast<int32_t>(v) : static_cast<int32_t>(v);
}
}  // namespace

// The application's own document wins over the common one. ACommun matters to a caller about to
// change the node: EcrireFichier saves FDocument alone, so a change to a common node is not saved
// by it. When nothing is found ANoeud is empty, ACommun false and AVersion 1.
bool TPersistanceParametresApplicatif::AtteindreNoeud(StringView APath, TNoeudXml& ANoeud, bool& ACommun,
                                                      int32_t& AVersion) {
  ACommun = false;
  AVersion = 1;
  ANoeud = TXMLUtils::SelectionnerNoeud(GetNodeRoot(), APath);
  if (!ANoeud) {
    ANoeud = TXMLUtils::SelectionnerNoeud(GetNodeRootCommun(), APath);
    ACommun = static_cast<bool>(ANoeud);
  }
  if (!ANoeud) return false;
  AVersion = VersionNoeud(ANoeud);
  return true;
}

// Works in the application's own document only, so adding a node that exists in the common one
// hides it from AtteindreNoeud from then on. Nothing reaches the disk before EcrireFichier.
TNoeudXml TPersistanceParametresApplicatif::AjouterNoeud(StringView ANom, int32_t AVersion, bool ARemplacer,
                                                         TNoeudXml& ANoeud) {
  const TNoeudXml LRacine = GetNodeRoot();
  ANoeud = TXMLUtils::SelectionnerNoeud(LRacine, ANom);
  if (ARemplacer && ANoeud) {
    TXMLUtils::SupprimerNoeud(ANoeud);
    // Emptied so that the test below creates a new node; the deleted one went with all its
    // contents.
    ANoeud = TNoeudXml();
  }
  if (!ANoeud) ANoeud = TXMLUtils::AjouterNoeudFils(LRacine, ANom);
  // Version 0 leaves the attribute as it is; on a new node it stays absent, which AtteindreNoeud
  // reads as 1.
  if (AVersion != 0) TXMLUtils::AffecterAttribut(ANoeud, u"VERSION", Format(u"%d", AVersion));
  return ANoeud;
}

// --- Watching

namespace {
// The watcher's subscriber; the persistence owns it through the watcher and is not counted.
class TTraitementModifExternePersistanceApplicatif
    : public TImplemente<TObjetInterfacable, ITraitementSurModificationFichier> {
 public:
  explicit TTraitementModifExternePersistanceApplicatif(TPersistanceParametresApplicatif* APersistance)
      : TImplemente(true), FPersistance(APersistance) {}
  // The path received is not used: the persistence compares fingerprints itself, which filters out
  // the notices caused by its own writes.
  void TraiterModification(const String&) override { FPersistance->VerifierModifExterne(); }
  // The watcher starts its thread again by itself.
  void TraiterErreur(const String&, const Exception&) override {}

 private:
  // Not owned, and valid only until DetacherAbonne is called.
  TPersistanceParametresApplicatif* FPersistance;
};
}  // namespace

void TPersistanceParametresApplicatif::SetAvecServiceOrvikSurveillance(bool AValeur) {
  // Asking for the current state does nothing, so the destructor can call this whether or not
  // watching was on.
  if (AValeur == static_cast<bool>(FServiceSurveillance)) return;
  if (AValeur) {
    TRef<ITraitementSurModificationFichier> LAdaptateur =
        NouveauRef<TTraitementModifExternePersistanceApplicatif>(this);
    TRef<IServiceOrvikSurveillantModificationFichier> LSurveillant = NouveauRef<TSurveillantModificationFichier>(
        true, FNomFichier, LAdaptateur.Get(), FILE_NOTIFY_CHANGE_LAST_WRITE);
    FServiceSurveillance = LSurveillant;
    TServicesApplication::Ajouter(FServiceSurveillance.Get(), dsiIdle, psiIndifferent, true);
  } else {
    // The order matters: stop the watcher, cut its link to the subscriber, withdraw it from the
    // services, and only then drop the reference. Should something else still hold the watcher, it
    // can no longer reach this object.
    FServiceSurveillance->SetActif(false);
    if (auto LSurveillant = Supports<IServiceOrvikSurveillantModificationFichier>(FServiceSurveillance))
      LSurveillant->DetacherAbonne();
    TServicesApplication::Enlever(FServiceSurveillance.Get());
    FServiceSurveillance = nullptr;
  }
}

void TPersistanceParametresApplicatif::VerifierModifExterne() {
  // The handler is tested first: without one, the comparison would record the new fingerprint and
  // the change would go unreported to a handler set later.
  if (FTraitementModifExterne && FichierModifieDepuisLecture())
    FTraitementModifExterne->SurModificationExterne(this, false);
}

// --- List

TRef<IPersistanceParametresApplicatif> TListePersistanceParametresApplicatif::GetPersistance(
    TypeNiveauDossierSpecial ANiveau) {
  // A level outside the table gives nil here, whereas Ajouter raises an exception for it.
  const auto i = static_cast<size_t>(ANiveau);
  return i < std::size(FFichiers) ? FFichiers[i] : nullptr;
}

// One persistence per level, filed under the level it was created with: a second one for the same
// level raises EListError and the first stays in place.
void TListePersistanceParametresApplicatif::Ajouter(IPersistanceParametresApplicatif* APersistance) {
  const auto i = static_cast<size_t>(APersistance->GetNiveauDossierSpecial());
  if (i >= std::size(FFichiers)) throw ERangeError(u"Erreur de vérification d'étendue"_s);
  if (FFichiers[i]) throw EListError(String(SGenericDuplicateItem));
  FFichiers[i] = TRef(APersistance);
}
