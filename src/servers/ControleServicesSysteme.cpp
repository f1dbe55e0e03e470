/*
 * Installs, removes, lists, starts and stops services through systemd, and presents them with the
 * numeric states and start modes of a Windows service manager. Callers enter through
 * TServiceControlManager, which passes each operation to one shared administration object, created
 * on first use and replaceable. The systemd implementation opens a new bus connection for each
 * operation and keeps no service data between calls, so what it returns comes from the manager and
 * the unit files. A marker line in the unit file decides which units may be rewritten or deleted.
 * Start and stop only submit a request, so the code that changes a state polls until it settles or
 * a deadline passes.
 */
#include "ControleServicesSysteme.h"

#include <systemd/sd-bus.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <memory>

#include "GestionnaireServicesSysteme.h"
#include "application/LigneDeCommande.h"
#include "base/ClasseFinalisable.h"
#include "base/Format.h"
#include "base/KVWinError.h"
#include "base/TexteLocale.h"
#include "platform/FichierAtomique.h"
#include "platform/GroupeProduit.h"
#include "platform/TubesLocaux.h"

namespace {

constexpr int32_t CErreurServiceInexistant = 1060;  // the service manager's "does not exist"
// First of three consecutive exit statuses, 80 to 82, that carry a stop reason. The unit text,
// StatutSortiePourRaison and CodeSortieSpecifiqueDeStatut all derive from it and must stay in
// step.
constexpr int32_t CStatutSortiePremiereRaison = 80;

// ------------------------------------------------------------------------------------------------
// Text of a unit file.

// A unit-file value: no control character, "%" (specifiers) doubled.
std::string ValeurUnite(StringView AValeur) {
  // A line break in a title or description would end the value and let the rest be read as another
  // directive, so the whole value is refused rather than cut. Tabs are refused too, being below
  // 0x20.
  for (char16_t c : AValeur)
    if (c < 0x20 || c == 0x7F)
      throw EArgumentException(u"Caractère de contrôle dans la valeur « %s »", String(AValeur));
  std::string r;
  for (char c : ChaineVersUtf8(AValeur)) {
    // Working on UTF-8 bytes is enough, because no byte of a multi-byte character equals "%". For
    // example "50 %" becomes "50 %%", which systemd reads back as "50 %".
    if (c == '%') r += '%';
    r += c;
  }
  return r;
}

// One word of ExecStart: quoted, with backslash, quote, "%" and "$" escaped.
std::string MotExecStart(StringView AMot) {
  const std::string v = ValeurUnite(AMot);  // control characters refused, "%" doubled
  std::string r = "\"";
  // systemd expands "$" variables in ExecStart even inside double quotes, so a literal one is
  // written "$$". The word a"b$c% comes out as "a\"b$$c%%" with its outer quotes. The percent
  // signs were already doubled and must not be doubled again here.
  for (char c : v) {
    if (c == '\\' || c == '"') r += '\\';
    if (c == '$') r += '$';
    r += c;
  }
  return r + "\"";
}

// Names become part of file paths and of space-separated unit lists, so they are checked before
// either is built.
void ExigerNomUnite(const String& ANom) {
  if (!NomServiceValide(ANom)) throw EArgumentException(u"Nom de service invalide : « %s »", ANom);
}

// The manager's runtime folders are named from here.
constexpr std::string_view CRun = "/run/";
// TexteUniteSystemd cuts this prefix off because RuntimeDirectory= takes a path relative to /run.
// A folder elsewhere would yield a wrong name, hence the check at compile time.
static_assert(CDossierTubesServices.starts_with(CRun));

// The marker that tells our unit files from the administrator's.
constexpr std::string_view CMarqueur = "X-OrvikTessaline=1";

// ------------------------------------------------------------------------------------------------
// systemd over the bus.

using TBus = std::unique_ptr<sd_bus, sd_bus* (*)(sd_bus*)>;

// Releases the error's text when the scope ends, whichever return is taken. Use it as a local and
// pass the address of Erreur: a copy would free the same contents twice.
struct TErreurBus {
  sd_bus_error Erreur = SD_BUS_ERROR_NULL;
  ~TErreurBus() { sd_bus_error_free(&Erreur); }
};

// Holds one message reference and drops it at the end of the scope; a null message is accepted by
// the unref. Strings read from the message with "s" or "o" point into it, so they must be copied
// before this object goes.
struct TMessageBus {
  sd_bus_message* Message = nullptr;
  ~TMessageBus() { sd_bus_message_unref(Message); }
};

constexpr const char* CDestination = "org.freedesktop.systemd1";
constexpr const char* CCheminGestionnaire = "/org/freedesktop/systemd1";
constexpr const char* CInterfaceGestionnaire = "org.freedesktop.systemd1.Manager";

// The message sent over the bus is preferred, being more precise; a failure that never reached the
// manager has none and falls back on the text for the code.
String TexteErreurBus(const sd_bus_error& AErreur, int ACode) {
  if (AErreur.message) return Utf8VersChaine(AErreur.message);
  return TexteErreurWindows(ACode);
}

// sd-bus returns failures as negative errno values, so -13 is reported as 13. A return that is not
// negative falls back on the errno held in the error, and then on EIO, so the code is never zero.
// AFonction only labels the message.
[[noreturn]] void LeverErreurBus(const sd_bus_error& AErreur, int ARetour, StringView AFonction) {
  const int32_t LCode =
      ARetour < 0 ? -ARetour : (sd_bus_error_get_errno(&AErreur) ? sd_bus_error_get_errno(&AErreur) : EIO);
  throw Exception(FormaterErreurAvecTexte(ChargerRessource(SErreurInterneWindows), LCode,
                                          TexteErreurBus(AErreur, LCode), AFonction));
}

// AUtilisateur selects both the bus to connect to and the form of the unit text, so the two always
// agree. An empty AUnites means /etc/systemd/system, whichever manager is chosen.
class TAdministrationServicesSystemd : public TImplemente<TObjetInterfacable, IAdministrationServicesSysteme> {
 public:
  TAdministrationServicesSystemd(std::string AUnites, bool AUtilisateur)
      : TImplemente(true),
        FUnites(AUnites.empty() ? "/etc/systemd/system" : std::move(AUnites)),
        FUtilisateur(AUtilisateur) {}

  bool Installer(const TypeDefinitionServiceSysteme& ADefinition) override {
    std::string LTexte;
    try {
      // Building the text also validates every name and value, so nothing is touched on disk or on
      // the bus for a bad definition. The exception becomes a plain false.
      LTexte = TexteUniteSystemd(ADefinition, FUtilisateur);
    } catch (const Exception&) {
      return false;
    }
    // The manager answers first: a file written for a manager that cannot take it would stay behind.
    TBus LBus = Ouvrir();
    std::string LCharge;
    // For a name without a unit file the property can still be read and is not "loaded", so a
    // failure here means that the manager did not answer, not that the service is new.
    if (!LBus ||
        !LirePropriete(LBus.get(), ADefinition.Identifiant, "org.freedesktop.systemd1.Unit", "LoadState", LCharge))
      return false;
    // A unit the manager knows is taken; a file of the administrator's is never replaced. A file of ours
    // that the manager does not know is what a failed installation left: it is written again.
    const std::string LFichier = CheminUnite(ADefinition.Identifiant);
    std::error_code e;
    if (LCharge == "loaded" || (std::filesystem::exists(LFichier, e) && !EstUneDesNotres(ADefinition.Identifiant)))
      return false;
    // The file must be in place before Reload, and Reload must come before enabling, so that the
    // manager works from the new text. Mode 0644 lets everyone read the unit while only its owner
    // can change it.
    if (!EcrireFichierAtomique(LFichier, LTexte, 0644, true, false)) return false;
    if (Appeler(LBus.get(), "Reload", nullptr) &&
        ChangerActivation(LBus.get(), "EnableUnitFiles", ADefinition.Identifiant))
      return true;
    // Refused: nothing of the attempt stays, and the next one starts afresh.
    ::unlink(LFichier.c_str());
    // The manager may already have read the file just removed, so it is told to forget it. The
    // result is ignored because the installation has failed either way.
    Appeler(LBus.get(), "Reload", nullptr);
    return false;
  }

  bool Supprimer(const String& AIdentifiant) override {
    // The marker is checked before anything changes, so a unit written by the administrator is
    // neither disabled nor deleted.
    if (!NomServiceValide(AIdentifiant) || !EstUneDesNotres(AIdentifiant)) return false;
    TBus LBus = Ouvrir();
    // Disabling removes the links that start the unit at boot, and is done while the file still
    // exists. It does not stop a running service. Without a bus the file is deleted all the same,
    // and the result then depends on the unlink alone.
    if (LBus) ChangerActivation(LBus.get(), "DisableUnitFiles", AIdentifiant);
    if (::unlink(CheminUnite(AIdentifiant).c_str()) != 0) return false;
    if (LBus) Appeler(LBus.get(), "Reload", nullptr);
    return true;
  }

  bool Enumerer(std::vector<std::pair<String, String>>& AServices) override {
    AServices.clear();
    TBus LBus = Ouvrir();
    if (!LBus) return false;
    TErreurBus e;
    TMessageBus m;
    // ListUnitFiles covers installed unit files, including those of services that are not running
    // or not loaded.
    if (sd_bus_call_method(LBus.get(), CDestination, CCheminGestionnaire, CInterfaceGestionnaire, "ListUnitFiles",
                           &e.Erreur, &m.Message, "") < 0)
      return false;
    if (sd_bus_message_enter_container(m.Message, 'a', "(ss)") < 0) return false;
    const char* LChemin = nullptr;
    const char* LEtat = nullptr;
    std::vector<String> LNoms;
    // The read returns zero at the end of the array and a negative value on error; both end the
    // loop. Both pointers belong to the message, so the name is copied into LNoms.
    while (sd_bus_message_read(m.Message, "(ss)", &LChemin, &LEtat) > 0) {
      const std::string n = std::filesystem::path(LChemin).filename().string();
      // The suffix ".service" has 8 characters, so a longer name is required before looking at the
      // character in front of it, at size - 9. An "@" there marks a template such as "x@.service",
      // which cannot run without an instance name.
      if (n.size() <= 8 || n.compare(n.size() - 8, 8, ".service") != 0 || n[n.size() - 9] == '@') continue;
      const String LNom = Utf8VersChaine(n.substr(0, n.size() - 8));
      if (NomServiceValide(LNom)) LNoms.push_back(LNom);
    }
    for (const String& n : LNoms) {
      std::string LTitre;
      // One title costs two bus calls, and a unit whose title cannot be read is left out without
      // failing the whole list.
      if (LirePropriete(LBus.get(), n, "org.freedesktop.systemd1.Unit", "Description", LTitre))
        AServices.emplace_back(n, Utf8VersChaine(LTitre));
    }
    return true;
  }

  bool LireConfiguration(const String& AIdentifiant, TypeConfigurationServiceSysteme& AConfiguration) override {
    AConfiguration = {};
    TBus LBus = Ouvrir();
    if (!LBus || !NomServiceValide(AIdentifiant)) return false;
    std::string LCharge, LTitre, LFichiers, LFragment;
    // Only the load state is decisive. The properties read after it are optional: a failed read
    // leaves its string empty and the configuration is still returned.
    if (!LirePropriete(LBus.get(), AIdentifiant, "org.freedesktop.systemd1.Unit", "LoadState", LCharge) ||
        LCharge != "loaded")
      return false;
    LirePropriete(LBus.get(), AIdentifiant, "org.freedesktop.systemd1.Unit", "Description", LTitre);
    LirePropriete(LBus.get(), AIdentifiant, "org.freedesktop.systemd1.Unit", "UnitFileState", LFichiers);
    LirePropriete(LBus.get(), AIdentifiant, "org.freedesktop.systemd1.Unit", "FragmentPath", LFragment);
    AConfiguration.Titre = Utf8VersChaine(LTitre);
    // The numbers are those that LibelleModeDemarrage translates: 2 automatic, 3 manual, 4
    // disabled. Anything not recognised, such as "static" or an unreadable state, counts as
    // manual, since the unit can still be started on request.
    if (LFichiers == "enabled" || LFichiers == "enabled-runtime" || LFichiers == "alias")
      AConfiguration.ModeDemarrage = 2;
    else if (LFichiers == "masked" || LFichiers == "masked-runtime")
      AConfiguration.ModeDemarrage = 4;
    else
      AConfiguration.ModeDemarrage = 3;
    // The long description is not a systemd property, so it is read from the file the manager
    // names as the unit's source.
    AConfiguration.Description = DescriptionDuFichier(LFragment);
    AConfiguration.LigneDeCommande = LireExecStart(LBus.get(), AIdentifiant);
    return true;
  }

  TypeEtatServiceSysteme LireEtat(const String& AIdentifiant) override {
    TypeEtatServiceSysteme r;
    // The early returns hand back the untouched result. ChangerEtatServiceNT takes state 0 as "no
    // such service", so an unreachable bus looks the same as a missing unit.
    if (!NomServiceValide(AIdentifiant)) return r;
    TBus LBus = Ouvrir();
    if (!LBus) return r;
    std::string LCharge, LActif;
    if (!LirePropriete(LBus.get(), AIdentifiant, "org.freedesktop.systemd1.Unit", "LoadState", LCharge) ||
        !LirePropriete(LBus.get(), AIdentifiant, "org.freedesktop.systemd1.Unit", "ActiveState", LActif))
      return r;
    // A unit that has no file any more but still runs is still there (a deleted service that runs).
    if (LCharge != "loaded" && (LActif == "inactive" || LActif == "failed")) return r;
    // A loaded unit that is "inactive" or "failed" falls to the last branch and counts as stopped;
    // the reason for a failure is carried only by the exit code read below.
    if (LActif == "active")
      r.Etat = CEtatServiceEnCours;
    else if (LActif == "reloading")
      r.Etat = CEtatServiceRedemarrage;
    else if (LActif == "activating")
      r.Etat = CEtatServiceDemarrage;
    else if (LActif == "deactivating")
      r.Etat = CEtatServiceArret;
    else
      r.Etat = CEtatServiceArrete;
    std::string LChemin;
    if (CheminObjet(LBus.get(), AIdentifiant, LChemin)) {
      TErreurBus e;
      int32_t LStatut = 0;
      // The status of the last main process is extra information: if it cannot be read, the state
      // found above is still returned.
      if (sd_bus_get_property_trivial(LBus.get(), CDestination, LChemin.c_str(), "org.freedesktop.systemd1.Service",
                                      "ExecMainStatus", &e.Erreur, 'i', &LStatut) >= 0)
        r.CodeSortieSpecifique = CodeSortieSpecifiqueDeStatut(LStatut);
    }
    return r;
  }

  void Demarrer(const String& AIdentifiant) override { Commander(AIdentifiant, "StartUnit", u"StartService"); }
  void Arreter(const String& AIdentifiant) override { Commander(AIdentifiant, "StopUnit", u"ControlService"); }

 private:
  std::string FUnites;
  bool FUtilisateur;

  int OuvrirBus(sd_bus** ABus) const { return FUtilisateur ? sd_bus_open_user(ABus) : sd_bus_open_system(ABus); }

  std::string CheminUnite(const String& ANom) const { return FUnites + "/" + ChaineVersUtf8(ANom) + ".service"; }

  bool EstUneDesNotres(const String& ANom) const {
    std::ifstream f(CheminUnite(ANom));
    std::string l;
    // The marker must be a whole line within the first 200, exactly as TexteUniteSystemd writes
    // it. A file that is missing or unreadable gives no lines and so is not ours.
    for (int i = 0; i < 200 && std::getline(f, l); ++i)
      if (l == CMarqueur) return true;
    return false;
  }

  // Reads back the key written by TexteUniteSystemd; systemd itself ignores keys starting with
  // "X-". Units without the key, such as those of other programs, give an empty description.
  static String DescriptionDuFichier(const std::string& AFragment) {
    if (AFragment.empty()) return {};
    std::ifstream f(AFragment);
    std::string l;
    constexpr std::string_view CCle = "X-OrvikDescription=";
    for (int i = 0; i < 200 && std::getline(f, l); ++i)
      if (l.starts_with(CCle)) {
        std::string v;
        // Undoes the doubling done by ValeurUnite: the first "%" of a pair is kept and the second
        // skipped, so "50 %%" gives "50 %". A single "%" stays as it is.
        for (size_t p = CCle.size(); p < l.size(); ++p) {
          v += l[p];
          if (l[p] == '%' && p + 1 < l.size() && l[p + 1] == '%') ++p;
        }
        return Utf8VersChaine(v);
      }
    return {};
  }

  // Returns an empty pointer when the connection fails, and callers must test it. The deleter
  // flushes pending messages before closing, and is not called for a null pointer.
  TBus Ouvrir() const {
    sd_bus* b = nullptr;
    if (OuvrirBus(&b) < 0) return TBus(nullptr, &sd_bus_flush_close_unref);
    return TBus(b, &sd_bus_flush_close_unref);
  }

  // For manager methods without arguments. A caller that passes its own AErreur receives the
  // details and must free them; with null they are dropped here.
  static bool Appeler(sd_bus* ABus, const char* AMethode, sd_bus_error* AErreur) {
    TErreurBus e;
    TMessageBus m;
    const int r = sd_bus_call_method(ABus, CDestination, CCheminGestionnaire, CInterfaceGestionnaire, AMethode,
                                     AErreur ? AErreur : &e.Erreur, &m.Message, "");
    return r >= 0;
  }

  static bool ChangerActivation(sd_bus* ABus, const char* AMethode, const String& ANom) {
    const std::string LUnite = ChaineVersUtf8(ANom) + ".service";
    // sd-bus expects a string list ended by a null pointer. It copies the strings into the
    // message, so the cast does not expose them to change.
    const char* LUnites[] = {LUnite.c_str(), nullptr};
    TErreurBus e;
    TMessageBus m;
    TMessageBus LRequete;
    if (sd_bus_message_new_method_call(ABus, &LRequete.Message, CDestination, CCheminGestionnaire,
                                       CInterfaceGestionnaire, AMethode) < 0 ||
        sd_bus_message_append_strv(LRequete.Message, const_cast<char**>(LUnites)) < 0)
      return false;
    const bool LActiver = std::string_view(AMethode) == "EnableUnitFiles";
    // The two methods take different arguments after the list. Enabling takes "runtime" and
    // "force": 0 makes the links survive a reboot and 1 replaces conflicting ones. Disabling takes
    // "runtime" only. A wrong signature would be refused by the manager.
    if ((LActiver ? sd_bus_message_append(LRequete.Message, "bb", 0, 1)
                  : sd_bus_message_append(LRequete.Message, "b", 0)) < 0)
      return false;
    // A timeout of 0 selects the library's default.
    return sd_bus_call(ABus, LRequete.Message, 0, &e.Erreur, &m.Message) >= 0;
  }

  static bool CheminObjet(sd_bus* ABus, const String& ANom, std::string& AChemin) {
    const std::string LUnite = ChaineVersUtf8(ANom) + ".service";
    TErreurBus e;
    TMessageBus m;
    // LoadUnit, unlike GetUnit, also returns an object for a unit that is not in memory or has no
    // file. That is what lets callers read a LoadState for an unknown name.
    if (sd_bus_call_method(ABus, CDestination, CCheminGestionnaire, CInterfaceGestionnaire, "LoadUnit", &e.Erreur,
                           &m.Message, "s", LUnite.c_str()) < 0)
      return false;
    const char* c = nullptr;
    if (sd_bus_message_read(m.Message, "o", &c) < 0 || !c) return false;
    // The path points into the reply, which is released on return, so it is copied.
    AChemin = c;
    return true;
  }

  static bool LirePropriete(sd_bus* ABus, const String& ANom, const char* AInterface, const char* APropriete,
                            std::string& AValeur) {
    std::string LChemin;
    if (!CheminObjet(ABus, ANom, LChemin)) return false;
    TErreurBus e;
    char* v = nullptr;
    // The library allocates the string and leaves it to the caller to free. AValeur is only
    // written on success, so callers that ignore the result keep their initial value.
    if (sd_bus_get_property_string(ABus, CDestination, LChemin.c_str(), AInterface, APropriete, &e.Erreur, &v) < 0)
      return false;
    AValeur = v ? v : "";
    free(v);
    return true;
  }

  // The first command of ExecStart as a command-line text: the program quoted, then its arguments.
  static String LireExecStart(sd_bus* ABus, const String& ANom) {
    std::string LChemin;
    if (!CheminObjet(ABus, ANom, LChemin)) return {};
    TErreurBus e;
    TMessageBus m;
    if (sd_bus_get_property(ABus, CDestination, LChemin.c_str(), "org.freedesktop.systemd1.Service", "ExecStart",
                            &e.Erreur, &m.Message, "a(sasbttttuii)") < 0)
      return {};
    // ExecStart is an array of structures; only the first is entered. Zero means an empty array,
    // so a unit without commands gives an empty text.
    if (sd_bus_message_enter_container(m.Message, 'a', "(sasbttttuii)") <= 0 ||
        sd_bus_message_enter_container(m.Message, 'r', "sasbttttuii") <= 0)
      return {};
    const char* LProgramme = nullptr;
    char** LArguments = nullptr;
    // Only the path and the argument list are read; the remaining fields of the structure (flags,
    // times, process number, exit data) are abandoned with the message.
    if (sd_bus_message_read(m.Message, "s", &LProgramme) < 0 || sd_bus_message_read_strv(m.Message, &LArguments) < 0)
      return {};
    std::vector<String> LMots;
    // The list and each of its strings are allocated for the caller, so the words are copied
    // before both are freed.
    for (char** a = LArguments; a && *a; ++a) LMots.push_back(Utf8VersChaine(*a));
    for (char** a = LArguments; a && *a; ++a) free(*a);
    free(LArguments);
    // The argument list repeats the program as its first entry, and the program is already written
    // from the path, so keeping it would show it twice.
    if (!LMots.empty()) LMots.erase(LMots.begin());  // argv[0]
    String r = u"\"" + Utf8VersChaine(LProgramme ? LProgramme : "") + u"\"";
    if (!LMots.empty()) r += u" " + LigneDeCommandeDeMots(LMots);
    return r;
  }

  void Commander(const String& ANom, const char* AMethode, StringView AFonction) const {
    ExigerNomUnite(ANom);
    sd_bus* b = nullptr;
    // The connection is opened here rather than through Ouvrir because the error code is needed
    // for the exception. At that point the bus error is still empty, so the text comes from the
    // code.
    const int o = OuvrirBus(&b);
    TBus LBus(b, &sd_bus_flush_close_unref);
    TErreurBus e;
    if (o < 0) LeverErreurBus(e.Erreur, o, u"OpenSCManager");
    const std::string LUnite = ChaineVersUtf8(ANom) + ".service";
    TMessageBus m;
    // The manager replies once the job is queued, not once the service has started or stopped, so
    // success here says nothing of the final state. "replace" lets this job supersede a
    // conflicting one already queued.
    const int r = sd_bus_call_method(b, CDestination, CCheminGestionnaire, CInterfaceGestionnaire, AMethode, &e.Erreur,
                                     &m.Message, "ss", LUnite.c_str(), "replace");
    if (r < 0) LeverErreurBus(e.Erreur, r, AFonction);
  }
};

// Display names in order without the case of ASCII letters, by code unit otherwise.
int32_t ComparerTitres(StringView A, StringView B) {
  const size_t n = std::min(A.size(), B.size());
  for (size_t i = 0; i < n; ++i) {
    char16_t a = A[i], b = B[i];
    if (a >= u'A' && a <= u'Z') a = char16_t(a + 32);
    if (b >= u'A' && b <= u'Z') b = char16_t(b + 32);
    if (a != b) return a < b ? -1 : 1;
  }
  // When one title is the beginning of the other, the shorter comes first.
  return A.size() == B.size() ? 0 : (A.size() < B.size() ? -1 : 1);
}

// The executable of a configured command line: the quoted part, else up to and including the last ".exe",
// else the whole text.
String ExecutableDeLaLigne(const String& ALigne, bool AJusquaExe) {
  if (!ALigne.empty() && ALigne[0] == u'"') {
    // A missing closing quote gives everything after the opening one. Otherwise, with the closing
    // quote at index f, the length is f - 1 because the text starts at index 1.
    const size_t f = ALigne.find(u'"', 1);
    return ALigne.substr(1, f == String::npos ? String::npos : f - 1);
  }
  if (AJusquaExe) {
    const String m = MinusculesInvariant(ALigne);
    const size_t p = m.rfind(u".exe");
    // Searching in a lower-case copy finds ".EXE" as well, while the result is cut from the
    // original. An unquoted "C:\a b\x.exe -svc" gives "C:\a b\x.exe", spaces included.
    if (p != String::npos) return ALigne.substr(0, p + 4);
  }
  return ALigne;
}

// Lets the waiting code work with one kind of object, whether or not the caller supplied its own.
TRef<IAttente> AttenteOuBloquante(IAttente* AAttente) {
  if (AAttente) return TRef<IAttente>(AAttente);
  return NouveauRef<TAttenteBloquante>(false);
}

struct TEtatAdministration {
  TRef<IAdministrationServicesSysteme> Administration;
};

class TSingletonAdministrationServices : public TClasseFinalisable {
 public:
  // The state and the administration are created separately, so a cleared administration is
  // rebuilt without registering the finaliser again.
  static TEtatAdministration& Get() {
    if (!FEtat) {
      FEtat = new TEtatAdministration;
      EnregistrerFinalisation(&Finaliser, cfFinalisationTardive);
    }
    if (!FEtat->Administration) FEtat->Administration = CreerAdministrationServicesSystemd();
    return *FEtat;
  }
  // The pointer is cleared before the deletion, so a second call deletes null and does nothing.
  static void Finaliser() { delete std::exchange(FEtat, nullptr); }

 private:
  static inline TEtatAdministration* FEtat = nullptr;
};

TEtatAdministration& Administration() { return TSingletonAdministrationServices::Get(); }

}  // namespace

// ------------------------------------------------------------------------------------------------

String TypeInfosServiceNT::LibelleEtat() const {
  // The numbers are the states the administration reports. 0, which stands for a missing service,
  // has no label, like any value outside 1 to 7.
  switch (Etat) {
    case 1:
      return u"Arrêté";
    case 2:
      return u"Démarrage en cours";
    case 3:
      return u"Arrêt en cours";
    case 4:
      return u"Démarré";
    case 5:
      return u"Redémarrage en cours";
    case 6:
      return u"Va être suspendu";
    case 7:
      return u"Suspendu";
    default:
      return {};
  }
}

String TypeInfosServiceNT::LibelleModeDemarrage() const {
  // Every mode up to 2, including 0, is shown as automatic.
  if (ModeDemarrage <= 2) return u"Automatique";
  if (ModeDemarrage == 3) return u"Manuel";
  if (ModeDemarrage == 4) return u"Désactivé";
  return {};
}

// Reasons are numbered from 1000 and must fit an exit status, so 1000 becomes 80 and 1002 becomes
// 82. An unspecified reason gives 0, a normal exit, which Restart=on-failure does not restart.
int32_t StatutSortiePourRaison(TypeRaisonArretServiceNT ARaison) {
  if (ARaison == RA_NonSpecifiee) return 0;
  return CStatutSortiePremiereRaison + static_cast<int32_t>(static_cast<uint32_t>(ARaison) - 1000);
}

// The inverse of StatutSortiePourRaison for 80 to 82: status 81 gives 1001. Any other status, a
// crash included, gives 0 for "no specific reason".
uint32_t CodeSortieSpecifiqueDeStatut(int32_t AStatut) {
  if (AStatut >= CStatutSortiePremiereRaison && AStatut <= CStatutSortiePremiereRaison + 2)
    return 1000 + static_cast<uint32_t>(AStatut - CStatutSortiePremiereRaison);
  return 0;
}

std::vector<String> MotsLigneDeCommande(StringView ATexte) {
  std::vector<String> r;
  size_t i = 0;
  while (i < ATexte.size()) {
    while (i < ATexte.size() && (ATexte[i] == u' ' || ATexte[i] == u'\t')) ++i;
    if (i >= ATexte.size()) break;
    String LMot;
    bool LGuillemets = false;
    // A word ends at a space or tab outside quotes, so quoted and unquoted pieces that touch form
    // one word. The text a "b c" "d\"e" gives three words: a, then b c, then d"e. An empty pair of
    // quotes gives an empty word, and an unclosed quote runs to the end.
    for (; i < ATexte.size(); ++i) {
      const char16_t c = ATexte[i];
      if (!LGuillemets && (c == u' ' || c == u'\t')) break;
      if (c == u'"') {
        // Inside quotes a doubled quote stands for one literal quote and does not close the word.
        if (LGuillemets && i + 1 < ATexte.size() && ATexte[i + 1] == u'"') {
          LMot += u'"';
          ++i;
        } else {
          LGuillemets = !LGuillemets;
        }
      } else if (c == u'\\' && LGuillemets && i + 1 < ATexte.size() && ATexte[i + 1] == u'"') {
        LMot += u'"';
        ++i;
      } else {
        LMot += c;
      }
    }
    r.push_back(std::move(LMot));
  }
  return r;
}

String LigneDeCommandeDeMots(const std::vector<String>& AMots) {
  String r;
  for (const String& m : AMots) {
    if (!r.empty()) r += u' ';
    // An empty word must be quoted or it would vanish from the line and shift the arguments after
    // it.
    if (!m.empty() && m.find_first_of(u" \t\"") == String::npos) {
      r += m;
      continue;
    }
    r += u'"';
    for (char16_t c : m) {
      if (c == u'"') r += u'\\';
      r += c;
    }
    r += u'"';
  }
  return r;
}

// Throws on an invalid name, account, group or value, and writes nothing itself. Installer relies
// on both to refuse a definition before it has any effect.
std::string TexteUniteSystemd(const TypeDefinitionServiceSysteme& ADefinition, bool AGestionnaireUtilisateur) {
  ExigerNomUnite(ADefinition.Identifiant);
  for (const String& d : ADefinition.Dependances) ExigerNomUnite(d);
  if (!ADefinition.Compte.empty() && !NomServiceValide(ADefinition.Compte))
    throw EArgumentException(u"Nom de compte invalide : « %s »", ADefinition.Compte);
  const std::string LGroupe = GroupeUtilisateursDedie();
  if (!NomServiceValide(Utf8VersChaine(LGroupe)))
    throw EArgumentException(u"Nom de groupe invalide : « %s »", Utf8VersChaine(LGroupe));
  std::string LDependances;
  // Each name gets a leading space, so two dependencies give " a.service b.service". That space is
  // the separator when the list follows network-online.target, and is cut off with substr(1) when
  // the list stands alone.
  for (const String& d : ADefinition.Dependances) LDependances += " " + ChaineVersUtf8(d) + ".service";

  std::string LExec = MotExecStart(ADefinition.Executable);
  // The parameters are split and each word quoted again, because systemd's quoting rules differ
  // from those of the command line received.
  for (const String& m : MotsLigneDeCommande(ADefinition.ParametresLigneDeCommande)) LExec += " " + MotExecStart(m);
  // This is the switch TSingletonServiceNTOrvik::EstLance looks for, so the program can tell that
  // it was started as a service.
  LExec += " \"-svc\"";

  std::string t = "# Written by the console: a service of ours, removed when the service is deleted.\n[Unit]\n";
  t += "Description=" + ValeurUnite(ADefinition.Titre) + "\n";
  t += std::string(CMarqueur) + "\n";
  t += "X-OrvikDescription=" + ValeurUnite(ADefinition.Description) + "\n";
  // Requires= pulls the dependencies in but sets no order; After= makes this service wait for
  // them. Both are needed for a dependency to be started first.
  if (!LDependances.empty()) t += "Requires=" + LDependances.substr(1) + "\n";
  if (ADefinition.DebutDiffere)
    t += "Wants=network-online.target\nAfter=network-online.target" + LDependances + "\n";
  else if (!LDependances.empty())
    t += "After=" + LDependances.substr(1) + "\n";
  // An interval of 0 turns off systemd's limit on repeated starts, so automatic restarts are never
  // given up for being too many.
  t += "StartLimitIntervalSec=0\n\n[Service]\nType=simple\nExecStart=" + LExec + "\n";
  if (!AGestionnaireUtilisateur) {
    // The service's own account (never root), of the group of those who administer it; the services'
    // folder where the consoles of that group meet it, made again at each start (/run is emptied at
    // boot) and kept when one of our services stops while another still serves there.
    t += "User=" +
         (ADefinition.Compte.empty() ? std::string(CCompteServicesOrvik) : ChaineVersUtf8(ADefinition.Compte)) +
         "\nGroup=" + LGroupe + "\n";
    // The leading 2 of the mode is the set-group-ID bit: what is created in the folder takes the
    // folder's group. Others have no access at all.
    t += "RuntimeDirectory=" + std::string(CDossierTubesServices.substr(CRun.size())) +
         "\nRuntimeDirectoryMode=2750\nRuntimeDirectoryPreserve=yes\n";
    // What the service may touch: its data folder; nothing of the users' homes or of other programs' temporary files.
    t += "NoNewPrivileges=yes\nProtectSystem=strict\nReadWritePaths=-" + std::string(CDossierDonneesServices) +
         "\nProtectHome=yes\nPrivateTmp=yes\n";
  }
  t += "Restart=on-failure\nRestartSec=60\nRestartPreventExitStatus=";
  // Writes "80 81 82". A service that stops with one of these has given a deliberate reason, so it
  // is not restarted; other failures are retried after 60 seconds.
  for (int i = 0; i < 3; ++i) t += (i ? " " : "") + std::to_string(CStatutSortiePremiereRaison + i);
  t += "\n\n[Install]\nWantedBy=multi-user.target\n";
  return t;
}

TRef<IAdministrationServicesSysteme> CreerAdministrationServicesSystemd(const std::string& AUnites, bool AUtilisateur) {
  return NouveauRef<TAdministrationServicesSystemd>(AUnites, AUtilisateur);
}

bool TListeServices::Charger(IAdministrationServicesSysteme* AGestionnaire, uint32_t AServiceType) {
  (void)AServiceType;  // every kind of service: the manager lists services only
  // Cleared before any check, so a false result always leaves an empty list rather than the
  // previous one.
  FServices.clear();
  if (!AGestionnaire) return false;
  std::vector<std::pair<String, String>> LServices;
  if (!AGestionnaire->Enumerer(LServices)) return false;
  for (auto& [n, t] : LServices) FServices.push_back({n, t, 0});
  return true;
}

const TListeServices::TypeEntree* TListeServices::GetService(int32_t AIndice) const {
  // Indices run from 1 to NombreServices(), not from 0; outside that range the answer is null.
  if (AIndice < 1 || AIndice > NombreServices()) return nullptr;
  return &FServices[static_cast<size_t>(AIndice - 1)];
}

bool TSingletonServiceNTOrvik::EstLance() {
  for (int32_t i = 1; i <= TLigneDeCommande::ParamCount(); ++i) {
    const String p = TLigneDeCommande::ParamStr(i);
    // Accepts "-svc" and "/svc" in any case, in any position. The length test excludes longer
    // switches that merely begin that way.
    if (p.size() == 4 && (p[0] == u'-' || p[0] == u'/') && MinusculesInvariant(StringView(p).substr(1)) == u"svc")
      return true;
  }
  return false;
}

// ------------------------------------------------------------------------------------------------
// The operations of TServiceControlManager over the administration.

void TServiceControlManager::DefinirAdministration(IAdministrationServicesSysteme* AAdministration) {
  // Null puts the default systemd administration back, so a caller that substituted its own can
  // undo it.
  Administration().Administration =
      AAdministration ? TRef<IAdministrationServicesSysteme>(AAdministration) : CreerAdministrationServicesSystemd();
  NouveauCycle();
}

bool TServiceControlManager::InstallerServiceNT(const String& AIdentifiant, const String& ATitre,
                                                const String& ADescription, const String& AExecutable,
                                                const String& AParametresLigneDeCommande, const String& ANomCompte,
                                                const String& AMotDePasse, const std::vector<String>& ADependances,
                                                bool AAjouterPrefixeOrvik, bool ADebutDiffere) {
  (void)AMotDePasse;  // a service's account logs in without a password here
  TypeDefinitionServiceSysteme d;
  d.Identifiant = AIdentifiant;
  d.Titre = AAjouterPrefixeOrvik ? String(CPrefixeServicesOrvik) + ATitre : ATitre;
  d.Description = ADescription;
  d.Executable = AExecutable;
  d.ParametresLigneDeCommande = AParametresLigneDeCommande;
  d.Compte = ANomCompte;
  d.Dependances = ADependances;
  d.DebutDiffere = ADebutDiffere;
  // The prefix added to the title matters later: ListerServicesOrvik recognises services by it, so
  // one installed without it will not be listed unless its title already starts with it.
  const bool r = Administration().Administration->Installer(d);
  NouveauCycle();
  return r;
}

bool TServiceControlManager::DesinstallerServiceNT(const String& AIdentService) {
  const bool r = Administration().Administration->Supprimer(AIdentService);
  NouveauCycle();
  return r;
}

void TServiceControlManager::DesinstallerServicesOrvik(const String& ACritereTitre, String& AMessage,
                                                       IAttente* AAttente) {
  // Indexed by the state read after the deletion, so the order must follow the state numbers: 0
  // deleted, 1 stopped but not deleted, 2 starting, and so on to 7 suspended.
  static constexpr const TChaineRessource* CLignes[] = {
      &SServiceSupprime, &SServiceArreteNonSupprime, &SServiceEnDemarrage,    &SServiceEnArret,
      &SServiceLance,    &SServiceEnRedemarrage,     &SServiceVaEtreSuspendu, &SServiceSuspendu};
  AMessage.clear();
  TRef<IAttente> LAttente = AttenteOuBloquante(AAttente);
  for (const TypeInfosServiceNT& s : ListerServicesOrvik(ACritereTitre, {})) {
    // The result is ignored on purpose of the report: the message is built from the state observed
    // after the delay. A service that is still running therefore appears as running even though
    // its unit file has gone.
    DesinstallerServiceNT(s.Ident);
    AttendreDelai(LAttente.Get(), 1000);
    const uint32_t e = Administration().Administration->LireEtat(s.Ident).Etat;
    if (e >= std::size(CLignes)) continue;
    if (!AMessage.empty()) AMessage += u"\r\n";
    AMessage += Format(ChargerRessource(*CLignes[e]), {s.Titre});
  }
  NouveauCycle();
}

bool TServiceControlManager::GetInfosServiceNT(const String& AIdentifiantServiceNT,
                                               TypeInfosServiceNT& AInfosServiceNT) {
  AInfosServiceNT = {};
  IAdministrationServicesSysteme* a = Administration().Administration.Get();
  TypeConfigurationServiceSysteme c;
  // The configuration decides whether the service exists. On failure the output stays reset, so no
  // values of an earlier service remain.
  if (!a->LireConfiguration(AIdentifiantServiceNT, c)) return false;
  AInfosServiceNT.Ident = AIdentifiantServiceNT;
  AInfosServiceNT.ModeDemarrage = c.ModeDemarrage;
  AInfosServiceNT.Executable = c.LigneDeCommande;
  AInfosServiceNT.Titre = c.Titre;
  AInfosServiceNT.Description = c.Description;
  const String LFichier = ExecutableDeLaLigne(c.LigneDeCommande, true);
  std::error_code e;
  // The version is optional: a missing file, or one whose version cannot be read, leaves it empty
  // without failing the call.
  if (!LFichier.empty() && std::filesystem::exists(ChaineVersUtf8(LFichier), e)) {
    try {
      AInfosServiceNT.Version = VersionFichier(LFichier);
    } catch (const Exception&) {
      AInfosServiceNT.Version = {};
    }
  }
  AInfosServiceNT.Etat = a->LireEtat(AIdentifiantServiceNT).Etat;
  return true;
}

std::vector<TypeInfosServiceNT> TServiceControlManager::ListerServicesOrvik(const String& ACritereTitre,
                                                                            const String& AFichierExe) {
  std::vector<TypeInfosServiceNT> r;
  TListeServices LListe;
  // A manager that cannot be reached gives an empty list, the same as no matching service.
  if (!LListe.Charger(Administration().Administration.Get(), 0)) return r;
  const String LFiltreExe = MinusculesLocale(AFichierExe);
  for (int32_t i = 1; i <= LListe.NombreServices(); ++i) {
    const TListeServices::TypeEntree* s = LListe.GetService(i);
    // The filters on title and name use the list already loaded, and come before
    // GetInfosServiceNT, which makes several bus calls for each service.
    if (!StringView(s->Titre).starts_with(CPrefixeServicesOrvik)) continue;
    // The criterion is case-sensitive and may occur anywhere in the title or the name; an empty
    // one accepts everything.
    if (!ACritereTitre.empty() && s->Titre.find(ACritereTitre) == String::npos &&
        s->Nom.find(ACritereTitre) == String::npos)
      continue;
    TypeInfosServiceNT LInfos;
    if (!GetInfosServiceNT(s->Nom, LInfos)) continue;
    // The executable is compared without case and by its beginning, so AFichierExe may be a folder
    // as well as a full path.
    if (!AFichierExe.empty() &&
        !StringView(MinusculesLocale(ExecutableDeLaLigne(LInfos.Executable, false))).starts_with(LFiltreExe))
      continue;
    // Insertion keeps the result sorted as it grows. The search stops at the first title that is
    // not smaller, so a service with an equal title goes in front of the earlier one.
    auto p = r.begin();
    while (p != r.end() && ComparerTitres(p->Titre, LInfos.Titre) < 0) ++p;
    r.insert(p, std::move(LInfos));
  }
  return r;
}

bool TServiceControlManager::ChangerEtatServiceNT(const String& AIdentService, uint32_t AEtatDemande,
                                                  IAttente* AAttente, uint32_t& AEtatObtenu,
                                                  uint32_t& AExitCodeSpecifique) {
  AExitCodeSpecifique = 0;
  IAdministrationServicesSysteme* a = Administration().Administration.Get();
  TRef<IAttente> LAttente = AttenteOuBloquante(AAttente);
  TRef<IHorlogeAttente> LHorloge = HorlogeDe(LAttente.Get());
  // Runs NouveauCycle on every way out, including the exceptions thrown below, since the state may
  // have changed even when the operation fails.
  struct TFinCycle {
    ~TFinCycle() { TServiceControlManager::NouveauCycle(); }
  } LFinCycle;

  TypeEtatServiceSysteme LEtat = a->LireEtat(AIdentService);
  if (LEtat.Etat == 0)
    throw CreerExceptionErreurWindowsRes(SErreurInterneWindows, CErreurServiceInexistant, u"OpenService");
  AEtatObtenu = LEtat.Etat;
  // No command is sent when the service is already in the requested state.
  if (AEtatObtenu == AEtatDemande) return true;

  switch (AEtatDemande) {
    // State 0 asks for deletion. If the service is still running, LireEtat keeps reporting it
    // after its file is gone, so the final comparison gives false.
    case 0: {
      if (!a->Supprimer(AIdentService))
        throw CreerExceptionErreurWindowsRes(SErreurInterneWindows, EPERM, u"DeleteService");
      break;
    }
    case CEtatServiceArrete:
      a->Arreter(AIdentService);
      break;
    case CEtatServiceEnCours:
      a->Demarrer(AIdentService);
      break;
    // Other states have no command here: the code only waits for the service to settle and
    // compares.
    default:
      break;
  }

  // The command returns before the change is complete, so a first delay gives the service time to
  // leave its old state. Without it the old state could be read and taken as final.
  AttendreDelai(LAttente.Get(), 1000);
  LEtat = a->LireEtat(AIdentService);
  AEtatObtenu = LEtat.Etat;
  // An administration that gives no waiting hint gets 10000. The value is fixed here and used
  // again for each extension of the deadline.
  const int64_t LIndication = LEtat.IndicationAttente ? LEtat.IndicationAttente : 10000;
  int64_t LEcheance = LHorloge->Maintenant() + LIndication;
  uint32_t LPointControle = LEtat.PointControle;
  auto EnAttente = [](uint32_t e) {
    return e == CEtatServiceDemarrage || e == CEtatServiceArret || e == CEtatServiceRedemarrage ||
           e == CEtatServiceVaEtreSuspendu;
  };
  while (EnAttente(AEtatObtenu)) {
    AttendreDelai(LAttente.Get(), 1000);
    LEtat = a->LireEtat(AIdentService);
    AEtatObtenu = LEtat.Etat;
    // A checkpoint that advances shows the service is still progressing, so the deadline moves
    // forward. Without progress the loop ends once the deadline has passed, and the transitional
    // state is returned.
    if (LEtat.PointControle > LPointControle) {
      LEcheance = LHorloge->Maintenant() + LIndication;
      LPointControle = LEtat.PointControle;
    } else if (LHorloge->Maintenant() > LEcheance) {
      break;
    }
  }
  const bool r = AEtatObtenu == AEtatDemande;
  // The specific code explains a failed start only; it stays 0 for the other requests and on
  // success.
  if (!r && AEtatDemande == CEtatServiceEnCours) AExitCodeSpecifique = LEtat.CodeSortieSpecifique;
  return r;
}
