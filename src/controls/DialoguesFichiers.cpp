/*
 * Asks for the name of a file to save through Qt's file dialog, and handles the folders and files
 * around that question. EnregistrerLeFichierSous prepares a folder, builds the filter and title,
 * and hands over to ChoisirFichierPourSauvegarde, which fills in and runs the dialog; the choice
 * comes back through the reference parameters. Nothing is written to the chosen file here. Disk
 * checks use the std::filesystem calls that report through an error code instead of throwing.
 */
#include "DialoguesFichiers.h"

#include <QFileDialog>
#include <filesystem>
#include <system_error>

#include "application_qt/BouclePrincipaleQt.h"
#include "base/DictionnaireExtensions.h"
#include "base/Exceptions.h"
#include "base/Format.h"
#include "base/NomFichierSaisi.h"
#include "base/ServiceDossiers.h"
#include "controls/Fiche.h"
#include "controls/RoutinesFiches.h"
#include "drawing/PontQt.h"
#include "system/ProcessusExterne.h"

namespace {

namespace fs = std::filesystem;

// Paths cross to std::filesystem as UTF-8 and come back through Texte, so the two conversions have
// to stay each other's inverse.
fs::path CheminFichier(StringView ATexte) { return fs::path(ChaineVersUtf8(ATexte)); }
String Texte(const fs::path& AChemin) { return Utf8VersChaine(AChemin.string()); }

// Whether AChemin lies in ADossier (or is it), component by component.
bool EstDans(const fs::path& AChemin, const fs::path& ADossier) {
  // Normalising is done on the text alone: "." and ".." go, but links aren't followed. Comparing
  // whole components keeps "/ab" out of "/a", which a comparison of prefixes would let in.
  const fs::path c = AChemin.lexically_normal(), d = ADossier.lexically_normal();
  auto i = c.begin();
  for (auto j = d.begin(); j != d.end(); ++j) {
    if (j->empty()) continue;  // the trailing separator's empty component
    if (i == c.end() || *i != *j) return false;
    ++i;
  }
  return true;
}

String VersMajuscules(StringView ATexte) { return QStringVersChaine(ChaineVersQString(ATexte).toUpper()); }

}  // namespace

// Splits "Text|*.txt|All|*" into (Text, *.txt) and (All, *). A last part without a bar serves as
// both name and mask.
std::vector<std::pair<String, String>> TKVDialogueFichiers::TypesDuFiltre(StringView AFilter) {
  std::vector<std::pair<String, String>> r;
  size_t p = 0;
  while (p < AFilter.size()) {
    const size_t LBarre1 = AFilter.find(u'|', p);
    if (LBarre1 == StringView::npos) {
      r.emplace_back(String(AFilter.substr(p)), String(AFilter.substr(p)));
      break;
    }
    const size_t LBarre2 = AFilter.find(u'|', LBarre1 + 1);
    const size_t LFin = LBarre2 == StringView::npos ? AFilter.size() : LBarre2;
    r.emplace_back(String(AFilter.substr(p, LBarre1 - p)), String(AFilter.substr(LBarre1 + 1, LFin - LBarre1 - 1)));
    // A final bar puts p at the end of the text, so it adds no empty pair.
    p = LFin + 1;
  }
  return r;
}

// On entry ANomFile is the suggestion, with or without a folder; it is replaced by the full chosen
// path only when the method returns true.
bool TKVDialogueFichiers::ChoisirFichierPourSauvegarde(String& ANomFile, StringView AFilter, StringView AExtension,
                                                       StringView AInitialRep, StringView ATitre,
                                                       StringView ALabelButton, TOpenOptions AOptions,
                                                       TComponent* AOwner) {
  QWidget* LParent = FicheActiveUtilisable(nullptr);
  // The cast gives null when AOwner is null or no widget, and the dialog then has no parent.
  if (LParent == nullptr) LParent = dynamic_cast<QWidget*>(AOwner);
  QFileDialog D(LParent);
  D.setOption(QFileDialog::DontUseNativeDialog, true);
  D.setAcceptMode(QFileDialog::AcceptSave);
  D.setFileMode(QFileDialog::AnyFile);
  if (!ALabelButton.empty()) D.setLabelText(QFileDialog::Accept, ChaineVersQString(ALabelButton));
  String LExtension(AExtension);
  // Removes the first dot only: ".tar.gz" becomes "tar.gz".
  if (const size_t p = LExtension.find(u'.'); p != String::npos) LExtension.erase(p, 1);
  D.setDefaultSuffix(ChaineVersQString(LExtension));
  QStringList LFiltres;
  // Qt wants the masks in brackets, separated by spaces: "Text" with "*.txt;*.csv" becomes "Text
  // (*.txt *.csv)".
  for (const auto& [n, m] : TypesDuFiltre(AFilter))
    LFiltres << ChaineVersQString(n) + QStringLiteral(" (") + ChaineVersQString(m).replace(u';', u' ') +
                    QStringLiteral(")");
  if (!LFiltres.isEmpty()) D.setNameFilters(LFiltres);
  const fs::path LNom = CheminFichier(ANomFile);
  String LDossier = Texte(LNom.parent_path());
  // A folder in the suggested name wins over AInitialRep.
  if (LDossier.empty()) LDossier = AInitialRep;
  if (!LDossier.empty()) D.setDirectory(ChaineVersQString(LDossier));
  if (!LNom.filename().empty()) D.selectFile(ChaineVersQString(Texte(LNom.filename())));
  if (!ATitre.empty()) D.setWindowTitle(ChaineVersQString(ATitre));
  D.setOption(QFileDialog::DontConfirmOverwrite, !AOptions.Contains(ofOverwritePrompt));
  D.setOption(QFileDialog::DontResolveSymlinks, AOptions.Contains(ofNoDereferenceLinks));
  if (AOptions.Contains(ofForceShowHidden)) D.setFilter(D.filter() | QDir::Hidden);
  if (OnPreparation) OnPreparation(&D);
  // The handler refers to D, so LArret is declared after it and is destroyed first. Rejecting ends
  // exec() just as Cancel does.
  const TConnexionFinApplication LArret(D, [&D] { D.reject(); });
  if (D.exec() != QDialog::Accepted || D.selectedFiles().isEmpty()) return false;
  ANomFile = QStringVersChaine(D.selectedFiles().front());
  return true;
}

bool TKVDialogueFichiers::EnregistrerLeFichierSous(String& ANomRepertoire, String& ANomFichier,
                                                   bool AConfirmationEcrasement, StringView ATypeFichier,
                                                   StringView AExtension) {
  try {
    // The name as the user typed it: the overwrite question names the file that will be written.
    ANomFichier = NomFichierSaisi(ANomFichier);
    bool LCree = false;
    std::error_code e;
    // A missing folder is created, and LCree remembers that so it can be removed again. If that
    // fails, the special documents folder takes its place; without one, ANomRepertoire is emptied
    // and the method gives up.
    if (!fs::is_directory(CheminFichier(ANomRepertoire), e)) {
      if (fs::create_directories(CheminFichier(ANomRepertoire), e) && !e) {
        LCree = true;
      } else {
        String LRepli;
        if (TRef<IDossierSpecial> s; TryGetExtension(s)) {
          LRepli = s->DossierSpecial(CBaseDossierDocuments, NDS_AppliVersionnee, COptionDossierCreer, ATypeFichier);
        }
        ANomRepertoire = fs::is_directory(CheminFichier(LRepli), e) ? LRepli : String();
        if (ANomRepertoire.empty()) return false;
      }
    }
    TOpenOptions LOptions{ofHideReadOnly, ofEnableSizing};
    if (AConfirmationEcrasement) LOptions.Include(ofOverwritePrompt);
    const String LFiltre =
        Format(u"%s %s|*%s", ChargerRessource(SFichiersDeType), VersMajuscules(ATypeFichier), String(AExtension));
    const String LTitre =
        Format(u"%s *%s %s :", ChargerRessource(SEnregistrerLesFichiers), String(AExtension), ChargerRessource(SSous));
    // A copy, so that cancelling doesn't put a path in ANomFichier.
    String LNom = ANomFichier;
    const bool LChoisi = ChoisirFichierPourSauvegarde(LNom, LFiltre, AExtension, ANomRepertoire + u"/", LTitre,
                                                      String(), LOptions, nullptr);
    String LDossierChoisi;
    if (LChoisi) {
      const fs::path p = CheminFichier(LNom);
      LDossierChoisi = Texte(p.parent_path());
      // The caller gets the full path without its last extension: "/x/rapport.pdf" comes back as
      // "/x/rapport".
      ANomFichier = Texte(fs::path(p).replace_extension());
    }
    // The folder made above is taken away again when the user cancels or saves outside it.
    if (LCree && fs::is_directory(CheminFichier(ANomRepertoire), e) &&
        !(LChoisi && EstDans(CheminFichier(LDossierChoisi), CheminFichier(ANomRepertoire))))
      fs::remove(CheminFichier(ANomRepertoire), e);  // only when empty
    // Empty after a cancel, even if the caller passed a valid folder.
    ANomRepertoire = LDossierChoisi;
    return LChoisi;
  } catch (const Exception&) {
    // Errors end as a plain false, but the reference parameters may already have changed.
    return false;
  } catch (const std::exception&) {
    return false;
  }
}

// True only when something was there and has been removed; a name that doesn't exist gives false.
bool TKVDialogueFichiers::SupprimerFichierExistant(StringView ANomFichier) {
  std::error_code e;
  if (!fs::exists(CheminFichier(ANomFichier), e)) return false;
  return fs::remove(CheminFichier(ANomFichier), e) && !e;
}

void TKVDialogueFichiers::OuvertureExplorateur(StringView ARepertoire) {
  std::error_code e;
  // A path that doesn't exist fails this test too, and raises the same ENOTDIR error as one that
  // is a file.
  if (!fs::is_directory(CheminFichier(ARepertoire), e))
    throw EOSError(Format(ChargerRessource(SImpossibleDeLancer), {String(ARepertoire), ENOTDIR, u"not a folder"_s}));
  LancerShellExecute(ARepertoire, {}, u"", CVerbeExplorer, false, true, nullptr);
}
