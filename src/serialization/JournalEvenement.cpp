/*
 * Keeps an XML event journal in memory and saves its file again after each event, moving the
 * oldest events into numbered part files as it grows. Ecrire loads or creates the document,
 * appends the event, lets Tourner split off a part, then saves. The current file also holds the
 * chain of part names, newest first, which Purger shortens from its old end. GetVueFiltree reads
 * either the current journal or a part chosen by its place in the chain. Standard exceptions are
 * reported when writing and give an empty view when reading.
 */
#include "JournalEvenement.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <filesystem>

#include "platform/FichierAtomique.h"
#include "platform/ModesFichiers.h"
#include "platform/SignalementDiagnostic.h"

namespace {

// lstat does not follow links, so a link whose target is gone still counts as an existing name; a
// part name is considered free only when nothing at all bears it.
bool FichierExiste(const String& AChemin) {
  struct stat e {};
  return ::lstat(ChaineVersUtf8(AChemin).c_str(), &e) == 0;
}

// A file that is already absent counts as deleted, so callers only see false when something
// remains in place.
bool SupprimerFichier(const String& AChemin) {
  return ::unlink(ChaineVersUtf8(AChemin).c_str()) == 0 || errno == ENOENT;
}

// A file that cannot be examined counts as size 0.
int64_t TailleFichier(const String& AChemin) {
  struct stat e {};
  return ::stat(ChaineVersUtf8(AChemin).c_str(), &e) == 0 ? static_cast<int64_t>(e.st_size) : 0;
}

// Returns a separate list of the direct children, which lets callers remove nodes from the
// document while walking it.
std::vector<TNoeudXml> Elements(const TNoeudXml& AParent, StringView ANom) {
  std::vector<TNoeudXml> v;
  for (const TNoeudXml& n : AParent.ElementsFils())
    if (n.NomNoeud() == ANom) v.push_back(n);
  return v;
}

// Gives the first match, or an empty node that callers test as false.
TNoeudXml Element(const TNoeudXml& AParent, StringView ANom) {
  for (const TNoeudXml& n : AParent.ElementsFils())
    if (n.NomNoeud() == ANom) return n;
  return {};
}

// Accepts digits only, with no sign or space. The limit of 18 digits keeps the largest value,
// 10^18 - 1, below the 64-bit maximum, so the multiplication cannot overflow. Empty or overlong
// text leaves AValeur unchanged.
bool LireEntierStrict(StringView ATexte, int64_t& AValeur) {
  if (ATexte.empty() || ATexte.size() > 18) return false;
  AValeur = 0;
  for (char16_t c : ATexte) {
    if (c < u'0' || c > u'9') return false;
    AValeur = AValeur * 10 + (c - u'0');
  }
  return true;
}

}  // namespace

String DateHeureLocaleIso8601Maintenant() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  tm t{};
  localtime_r(&ts.tv_sec, &t);
  String s = Format(u"%.4d-%.2d-%.2dT%.2d:%.2d:%.2d.%.3d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour,
                    t.tm_min, t.tm_sec, static_cast<int>(ts.tv_nsec / 1000000));
  // The offset is in seconds east of UTC: 5400 gives 90 minutes and "+01:30". The sign is taken
  // off first because division and remainder would otherwise both be negative: -12600 gives -210
  // minutes, written "-03:30".
  long decalage = t.tm_gmtoff / 60;
  if (decalage == 0) return s + u"Z";
  long absolu = decalage < 0 ? -decalage : decalage;
  return s + Format(u"%s%.2d:%.2d", decalage < 0 ? u"-" : u"+", static_cast<int>(absolu / 60),
                    static_cast<int>(absolu % 60));
}

String LibelleAvecDeuxPoints(StringView ALibelle) { return Format(u"%s :", ALibelle); }

TRef<TAdminServeurJournalEvenement> TAdminServeurJournalEvenement::CreerPourApplication(StringView ADossierDonnees) {
  return NouveauRef<TAdminServeurJournalEvenement>(ADossierDonnees, u"", u"Journaux/JournalOperations",
                                                   u"JournalOperations_%d.xml", u"JournalOperations.xml",
                                                   CEvenementsParJournal, CTailleChaine, CSeuilTaille);
}

TAdminServeurJournalEvenement::TAdminServeurJournalEvenement(StringView ADossierParent, StringView APremierMessage,
                                                             StringView ASousDossier, StringView AModeleAncien,
                                                             StringView ANomFichier, int32_t AEvenementsParJournal,
                                                             int32_t ATailleChaine, int64_t ASeuilTaille)
    : TImplemente(true),
      FModeleAncien(AModeleAncien),
      FEvenementsParJournal(AEvenementsParJournal),
      FTailleChaine(ATailleChaine),
      FSeuilTaille(ASeuilTaille) {
  // The path is made absolute once, so a later change of the working directory does not move the
  // journal.
  std::filesystem::path LDossier =
      std::filesystem::absolute(std::filesystem::path(ChaineVersUtf8(ADossierParent)) / ChaineVersUtf8(ASousDossier));
  FDossier = Utf8VersChaine(LDossier.lexically_normal().string());
  FChemin = FDossier + u"/" + String(ANomFichier);
  try {
    ChargerOuCreer();
    // Keeps FTailleChaine - 1 parts, which makes FTailleChaine files with the current one. The
    // save is needed only when entries were removed from the chain.
    if (Purger(FTailleChaine - 1)) Sauver();
  } catch (const std::exception&) {
    // A failure here does not prevent construction. If no document was set, the next write or view
    // calls ChargerOuCreer again.
    SignalerEchecDiagnosticUneFois("JournalOperations", "journal illisible");
  }
  if (!APremierMessage.empty()) AjouterEvenement({u"HIST"}, 0, APremierMessage);
}

// Turns a name from the chain into a path only if it is the model with digits in place of "%d";
// otherwise the result is empty. With the model "JournalOperations_%d.xml",
// "JournalOperations_12.xml" passes and "JournalOperations_.xml" does not. As only digits may
// vary, a name read from the file cannot add a folder separator of its own.
String TAdminServeurJournalEvenement::CheminPartie(StringView ANomFichier) const {
  size_t p = FModeleAncien.find(u"%d");
  if (p == String::npos) return {};
  StringView LModele(FModeleAncien);
  StringView LAvant = LModele.substr(0, p), LApres = LModele.substr(p + 2);
  // The strict length test demands at least one character between the two halves and stops them
  // from overlapping in a short name.
  if (ANomFichier.size() <= LAvant.size() + LApres.size() || !ANomFichier.starts_with(LAvant) ||
      !ANomFichier.ends_with(LApres))
    return {};
  int64_t n;
  if (!LireEntierStrict(ANomFichier.substr(LAvant.size(), ANomFichier.size() - LAvant.size() - LApres.size()), n))
    return {};
  return FDossier + u"/" + String(ANomFichier);
}

void TAdminServeurJournalEvenement::ChargerOuCreer() {
  // The file is read once; from then on the document in memory is the reference, and a change made
  // to the file by others is overwritten at the next save.
  if (FDocument) return;
  // What writers killed between their temporary file and its rename left.
  NettoyerTemporairesAtomiques(ChaineVersUtf8(FChemin));
  if (FichierExiste(FChemin)) {
    try {
      TDocumentXml d = TDocumentXml::ChargerFichier(FChemin);
      TNoeudXml r = d.Racine();
      TNoeudXml ev = Element(r, u"EVENTS");
      if (r && r.NomNoeud() == u"ROOT" && ev) {
        TNoeudXml prec = Element(r, u"JOURNAUXPRECEDENTS");
        // Without INDICEMAX, the highest number is recovered from the chain:
        // "JournalOperations_7.xml" loses its extension, and the digits after the first underscore
        // give 7. Names that do not fit are ignored, and an empty chain gives 0.
        if (prec && TXMLUtils::ValeurAttribut(prec, u"INDICEMAX").empty()) {
          int64_t LMax = 0;
          for (const TNoeudXml& j : Elements(prec, u"JOURNAL")) {
            String nom = TXMLUtils::ValeurTexte(j, u"");
            size_t point = nom.rfind(u'.');
            if (point != String::npos) nom.resize(point);
            size_t souligne = nom.find(u'_');
            int64_t v;
            if (souligne != String::npos && LireEntierStrict(StringView(nom).substr(souligne + 1), v) && v > LMax)
              LMax = v;
          }
          TXMLUtils::AffecterAttribut(prec, u"INDICEMAX", Format(u"%d", LMax));
        }
        // The members are set only once the structure is accepted, so a rejected file leaves
        // FDocument empty and falls through to the creation below.
        FDocument = d;
        FEvents = ev;
        return;
      }
    } catch (const Exception&) {  // unreadable: replaced by a new journal
    }
  }
  FDocument = TXMLUtils::NouveauDocumentAvecRacine(u"ROOT");
  TNoeudXml prec = TXMLUtils::AjouterNoeudFils(FDocument.Racine(), u"JOURNAUXPRECEDENTS");
  TXMLUtils::AffecterAttribut(prec, u"INDICEMAX", u"0");
  FEvents = TXMLUtils::AjouterNoeudFils(FDocument.Racine(), u"EVENTS");
  Sauver();
}

void TAdminServeurJournalEvenement::Sauver() {
  // Done at each save, so a folder removed while the program runs is created again.
  CreerDossiersAvecMode(ChaineVersUtf8(FDossier), CModeDossierJournal);
  // Re-saved on every event: atomic, not flushed (see EcrireFichierAtomique).
  TXMLUtils::SauverDocument(FDocument, FChemin, false, CModeFichierJournal);
}

void TAdminServeurJournalEvenement::AjouterEvenement(const std::vector<String>& ACategories, int32_t AStatut,
                                                     StringView AMessage) {
  Ecrire(ACategories, AStatut, AMessage, nullptr);
}

void TAdminServeurJournalEvenement::Ecrire(const std::vector<String>& ACategories, int32_t AStatut, StringView AMessage,
                                           IEvenementJournal* AEvenement) {
  // Logging must not disturb the operation being logged, so standard exceptions end here with a
  // diagnostic.
  try {
    ChargerOuCreer();
    TNoeudXml e = TXMLUtils::AjouterNoeudFils(FEvents, u"EVENT");
    // A working copy, because the message is written only after the event serialiser and the
    // completer have been handed it.
    String LMessage(AMessage);
    if (AEvenement) SerialiserEvenement(e, AEvenement, LMessage);
    if (FCompleteur.CompleterNoeud) FCompleteur.CompleterNoeud(e);
    if (FCompleteur.CompleterMessage) FCompleteur.CompleterMessage(LMessage);
    for (const String& c : ACategories) TXMLUtils::AjouterNoeudTexte(e, u"CATEGORIE", c);
    TXMLUtils::AjouterNoeudInt(e, u"STATUT", AStatut);
    TXMLUtils::AjouterNoeudTexte(e, u"MESSAGE", LMessage);
    TXMLUtils::AjouterNoeudTexte(e, u"DATE", DateHeureLocaleIso8601Maintenant());
    // Rotation comes before the save, so a single write of the current file records the new event,
    // the shortened list and the updated chain.
    Tourner();
    Sauver();
  } catch (const std::exception&) {
    SignalerEchecDiagnosticUneFois("JournalOperations", "évènement perdu");
  }
}

// Keeps the AGarder newest parts; a negative number counts as 0. With five entries and AGarder 3,
// the fifth and then the fourth are removed. The result tells whether the document changed and
// needs saving.
bool TAdminServeurJournalEvenement::Purger(int32_t AGarder) {
  TNoeudXml prec = Element(FDocument.Racine(), u"JOURNAUXPRECEDENTS");
  std::vector<TNoeudXml> LEntrees = Elements(prec, u"JOURNAL");
  if (static_cast<int64_t>(LEntrees.size()) < static_cast<int64_t>(AGarder) + 1) return false;
  bool LModifie = false;
  for (size_t i = LEntrees.size(); i > static_cast<size_t>(std::max(AGarder, 0)); --i) {
    String LChemin = CheminPartie(TXMLUtils::ValeurTexte(LEntrees[i - 1], u""));
    // A name that is not one of our parts is dropped from the chain, never opened.
    if (!LChemin.empty() && FichierExiste(LChemin) && !SupprimerFichier(LChemin)) break;
    TXMLUtils::SupprimerNoeud(LEntrees[i - 1]);
    LModifie = true;
  }
  return LModifie;
}

void TAdminServeurJournalEvenement::Tourner() {
  std::vector<TNoeudXml> LEvenements = Elements(FEvents, u"EVENT");
  const int64_t n = static_cast<int64_t>(LEvenements.size());
  // With a limit of 100, rotation waits for 200 events and moves the 100 oldest, so recent history
  // stays in the current file. Once the file reaches the size threshold, half of the events go
  // whatever their number: 7 events give a limit of 3. A single event gives 0 and is left alone.
  int64_t LLimite = FEvenementsParJournal;
  // The size is that of the last save, as the event just added is not on disk yet.
  if (TailleFichier(FChemin) >= FSeuilTaille) LLimite = n / 2;
  if (n < 2 * LLimite || LLimite <= 0) return;
  // One place fewer than at start-up, because the new part is about to be added to the chain.
  Purger(FTailleChaine - 2);
  TNoeudXml prec = Element(FDocument.Racine(), u"JOURNAUXPRECEDENTS");
  int64_t LNumero = 0;
  TXMLUtils::ValeurAttribut(prec, u"INDICEMAX");
  LireEntierStrict(TXMLUtils::ValeurAttribut(prec, u"INDICEMAX"), LNumero);
  String LNom, LChemin;
  // Numbers go up from INDICEMAX. A leftover file with the next number is deleted and its number
  // reused; if it cannot be deleted, the following number is tried.
  for (;;) {
    ++LNumero;
    LNom = Format(FModeleAncien, {LNumero});
    LChemin = FDossier + u"/" + LNom;
    if (!FichierExiste(LChemin) || SupprimerFichier(LChemin)) break;
  }
  // The new part: the oldest events, without the chain.
  TDocumentXml LPartie = TXMLUtils::NouveauDocumentAvecRacine(u"ROOT");
  TNoeudXml LEvPartie = TXMLUtils::AjouterNoeudFils(LPartie.Racine(), u"EVENTS");
  for (int64_t i = 0; i < LLimite; ++i) TXMLUtils::CopierNoeud(LEvPartie, LEvenements[static_cast<size_t>(i)]);
  // The part is written before its events leave the current journal, so an exception here leaves
  // them where they were. If the program stops before the current file is saved, that file still
  // holds the events and the old INDICEMAX, and the next rotation replaces the orphan part.
  TXMLUtils::SauverDocument(LPartie, LChemin, false, CModeFichierJournal);
  TXMLUtils::AffecterAttribut(prec, u"INDICEMAX", Format(u"%d", LNumero));
  for (int64_t i = 0; i < LLimite; ++i) TXMLUtils::SupprimerNoeud(LEvenements[static_cast<size_t>(i)]);
  // Inserted first to keep the chain newest first, the order on which Purger and the part numbers
  // of the views depend.
  TXMLUtils::InsererNoeudTexteEnPremier(prec, u"JOURNAL", LNom);
}

// ANumero is a place in the chain, 1 being the newest part, not the number in the file name. The
// document must already be loaded.
bool TAdminServeurJournalEvenement::FichierPartieExiste(int32_t ANumero) {
  if (ANumero < 1) return false;
  std::vector<TNoeudXml> LEntrees = Elements(Element(FDocument.Racine(), u"JOURNAUXPRECEDENTS"), u"JOURNAL");
  if (static_cast<size_t>(ANumero) > LEntrees.size()) return false;
  String LChemin = CheminPartie(TXMLUtils::ValeurTexte(LEntrees[ANumero - 1], u""));
  return !LChemin.empty() && FichierExiste(LChemin);
}

TNoeudXml TAdminServeurJournalEvenement::GetVueFiltree(const std::vector<String>& ACategories, int32_t ANumeroJournal) {
  try {
    ChargerOuCreer();
    TNoeudXml prec = Element(FDocument.Racine(), u"JOURNAUXPRECEDENTS");
    if (!prec) return {};
    TDocumentXml LPartie;
    // Zero or less means the current journal, taken from memory and not read again.
    if (ANumeroJournal <= 0) {
      LPartie = FDocument;
    } else {
      if (!FichierPartieExiste(ANumeroJournal)) return {};
      std::vector<TNoeudXml> LEntrees = Elements(prec, u"JOURNAL");
      LPartie = TDocumentXml::ChargerFichier(CheminPartie(TXMLUtils::ValeurTexte(LEntrees[ANumeroJournal - 1], u"")));
    }
    // Holds the document in which the returned detached node is created; the next view replaces
    // it.
    FDocumentVue = LPartie;
    TNoeudXml LVue = TXMLUtils::CreerElementDetache(LPartie, u"ROOT");
    // "Previous" goes towards newer events: part 1 is preceded by the current journal, which needs
    // no file test, and part 3 by part 2. "Next" goes towards older parts, so from the current
    // journal it is part 1.
    bool LPrecedent = ANumeroJournal > 0 && (ANumeroJournal == 1 || FichierPartieExiste(ANumeroJournal - 1));
    TXMLUtils::AjouterNoeudBool(LVue, u"JOURNALPRECEDENT", LPrecedent);
    TXMLUtils::AjouterNoeudBool(LVue, u"JOURNALSUIVANT", FichierPartieExiste(ANumeroJournal + 1));
    TNoeudXml LEvents = TXMLUtils::AjouterNoeudFils(LVue, u"EVENTS");
    // Categories are compared in code: no XPath is built from data.
    TNoeudXml LSource = Element(LPartie.Racine(), u"EVENTS");
    std::vector<String> LFiltres;
    for (String c : ACategories) {
      std::erase_if(c, [](char16_t x) { return x == u'/' || x == u'.' || x == u'"'; });
      LFiltres.push_back(std::move(c));
    }
    for (const TNoeudXml& e : Elements(LSource, u"EVENT")) {
      // An empty filter list keeps every event. Otherwise one category equal to one filter is
      // enough, and an event without a category is left out.
      bool LRetenu = LFiltres.empty();
      for (const TNoeudXml& c : Elements(e, u"CATEGORIE")) {
        String t = TXMLUtils::ValeurTexte(c, u"");
        for (const String& f : LFiltres) LRetenu = LRetenu || t == f;
      }
      if (LRetenu) TXMLUtils::CopierNoeud(LEvents, e);
    }
    return LVue;
  } catch (const std::exception&) {
    return {};
  }
}

// An empty string means that the view could not be built; a view without matching events still
// gives its XML.
String TAdminServeurJournalEvenement::GetXmlFiltre(const std::vector<String>& ACategories, int32_t ANumeroJournal) {
  TNoeudXml LVue = GetVueFiltree(ACategories, ANumeroJournal);
  return LVue ? TXMLUtils::NoeudEnChaine(LVue) : String();
}

String TAdminServeurJournalEvenement::ExtraireTexte(const std::vector<String>& ATextes) {
  // The extractor is given the path, so it works from the saved file and not from the document in
  // memory. Without an extractor the result is empty.
  return FExtracteur ? FExtracteur->Extraire(FChemin, ATextes) : String();
}

TDocumentXml TAdminServeurJournalEvenement::GetDocumentJournal(const std::vector<String>& ACategories,
                                                               int32_t ANumeroJournal) {
  TDocumentXml d = TXMLUtils::NouveauDocument();
  TNoeudXml LVue = GetVueFiltree(ACategories, ANumeroJournal);
  // The view is copied into a document of its own, so the result does not depend on FDocumentVue,
  // which the next view replaces. Without a view the document is returned with no root.
  if (LVue) TXMLUtils::DefinirRacineCopie(d, LVue);
  return d;
}

TDocumentXml TAdminServeurJournalEvenement::GetDocumentExtrait(const std::vector<String>& ATextes) {
  return TDocumentXml::Charger(ExtraireTexte(ATextes));
}
