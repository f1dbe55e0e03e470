#include "CibleRapportPDF.h"

#include <filesystem>

#include "base/DictionnaireExtensions.h"
#include "base/MessageSimple.h"
#include "base/NomFichierSaisi.h"
#include "base/SortieDePortee.h"
#include "print/Rapport.h"
#include "serialization/JournalEvenement.h"
#include "system/ProcessusExterne.h"

namespace {
String MinusculesAscii(String ATexte) {
  for (char16_t& c : ATexte)
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
  return ATexte;
}

void OuvrirAvecLeBureau(const String& AChemin) { LancerShellExecute(AChemin, {}, u"", u"open", false, true, nullptr); }

// The name's part of a path.
String PartieNom(const String& AChemin) {
  const size_t p = AChemin.rfind(u'/');
  return p == String::npos ? AChemin : AChemin.substr(p + 1);
}
}  // namespace

TCibleRapportPDF::TCibleRapportPDF(TRapport& ARapport) : TCibleRapportGenerationPDF(ARapport) {}

TCibleRapportPDF::TCibleRapportPDF(TRapport& ARapport, std::unique_ptr<TOptionsCible> AOptions)
    : TCibleRapportGenerationPDF(ARapport, std::move(AOptions)) {}

void TCibleRapportPDF::PreparerPDF(bool AVersFichier) {
  TCibleRapportGenerationPDF::PreparerPDF(AVersFichier);
  PDF()->SetModeFichier(AVersFichier);
}

void TCibleRapportPDF::AvantGenerationFichier() {
  if (PDF() == nullptr || !PDF()->ModeFichier() || PDF()->Filename.empty()) return;
  std::error_code e;
  std::filesystem::remove(std::filesystem::path(ChaineVersUtf8(PDF()->Filename)), e);
}

// The title: Création de "<file name>" impossible !; the journal: category TRACE, kind 2.
bool TCibleRapportPDF::TraiterErreurGeneration(const std::exception& E) {
  const auto* LErreur = dynamic_cast<const EExceptionPdf*>(&E);
  if (LErreur == nullptr) return false;
  const String LNom = PDF() != nullptr ? PartieNom(PDF()->Filename) : String();
  AfficherErreurAvecTitre(ChargerRessource(SPdfDejaOuvert), ChargerRessource(SCreationDe) + u" \"" + LNom + u"\" " +
                                                                ChargerRessource(SImpossible) + u" !");
  try {
    TRef<IAdminJournalEvenement> LJournal;
    if (TryGetExtension(LJournal) && LJournal)
      LJournal->AjouterEvenement({u"TRACE"}, 2, ChargerRessource(SErreurGenerationPdf) + LErreur->Message());
  } catch (const Exception&) {
    // no journal reachable: the user was told
  }
  return true;
}

String TCibleRapportPDF::NomFichierDocument(const String& ANom, const String& ANomDuJob, const TDocument& ADocument) {
  const String LDocument = ADocument.GetNom().empty() ? String() : NomFichierSaisi(ADocument.GetNom());
  const String LJob = ANomDuJob.empty() ? String() : NomFichierSaisi(ANomDuJob);
  const size_t p = MinusculesAscii(LDocument).find(MinusculesAscii(LJob));
  if (p == String::npos) return ANom + u"_" + LDocument;
  return ANom + Trim(LDocument.substr(0, p) + LDocument.substr(p + LJob.size()));
}

bool TCibleRapportPDF::AccepteFluxPages() { return !OptionsPDF().UnDocumentParRessource; }

void TCibleRapportPDF::DebutFluxPages(int32_t ANombrePages) {
  TCibleRapportGenerationPDF::DebutFluxPages(ANombrePages);
  Rapport().TitreInfoProgression(ChargerRessource(SCreationFichiersPdf) + u" ...");
}

// 1. The progress hidden; the folder of the options, the job's name.
// 2. With ConfirmationRepertoire, the save dialog (overwriting confirmed only
//    for a single file); cancelled: the converter freed, the pages released, false.
// 3. The progress shown again; the options keep the folder.
// 4. One file for all without pages yet, nothing previewing: the report hands
//    the pages over as it makes them (an error of the file is handled as below).
//    Else pages generated when there are none yet.
// 5. The export object in file mode, freed at the end.
// 6. One file per document (named by NomFichierDocument) or one for all,
//    opened when asked; then the folder opened when asked.
bool TCibleRapportPDF::Lancer() {
  Rapport().MasquerProgression();
  TOptionsCiblePDF& O = OptionsPDF();
  String LRepertoire = O.Repertoire;
  String LNom = Rapport().Options().NomDuJob;
  if (O.ConfirmationRepertoire && DialogueEnregistrement &&
      !DialogueEnregistrement(LRepertoire, LNom, !O.UnDocumentParRessource)) {
    ChangerConvertisseurCourant(nullptr);
    Rapport().LibererPages();
    return false;
  }
  Rapport().AfficherProgression();
  O.Repertoire = LRepertoire;
  // The name as typed (the save dialog asked about that very file).
  const String LBase = LRepertoire.empty() ? NomFichierSaisi(LNom) : LRepertoire + u"/" + NomFichierSaisi(LNom);
  if (Rapport().NumeroDernierePage() == 0 && Rapport().PagesEnFluxPossibles()) {
    Rapport().TitreInfoProgression(ChargerRessource(SGenerationEnCours));
    PreparerPDF(true);
    const auto LLiberer = SurSortie([&] { LibererPDF(); });
    PDF()->Filename = LBase;
    bool LEcrit = true;
    try {
      Rapport().GenererPagesEnFlux();
    } catch (const std::exception& E) {
      if (!TraiterErreurGeneration(E)) throw;
      LEcrit = false;
    }
    if (LEcrit && O.OuvertureFichier) (OuvrirFichier ? OuvrirFichier : OuvrirAvecLeBureau)(PDF()->Filename);
    if (O.OuvertureDossier) (OuvrirDossier ? OuvrirDossier : OuvrirAvecLeBureau)(LRepertoire);
    return true;
  }
  if (Rapport().NumeroDernierePage() == 0) {
    Rapport().TitreInfoProgression(ChargerRessource(SGenerationEnCours));
    GenererPages();
  }
  Rapport().ValiderGenerationPage();
  PreparerPDF(true);
  const auto LLiberer = SurSortie([&] { LibererPDF(); });
  Rapport().InitProgression(Documents().NombrePagesTotal());
  Rapport().TitreInfoProgression(ChargerRessource(SCreationFichiersPdf) + u" ...");
  if (O.UnDocumentParRessource) {
    for (int32_t i = 0; i < Documents().Count(); ++i) {
      const TDocument& LDocument = Documents().Items(i);
      PDF()->Filename = NomFichierDocument(LBase, Rapport().Options().NomDuJob, LDocument);
      GenererDocumentPDF(&LDocument, nullptr, 0);
    }
  } else {
    PDF()->Filename = LBase;
    if (GenererDocumentPDF(&Documents().DocumentUnique(), nullptr, 0) && O.OuvertureFichier)
      (OuvrirFichier ? OuvrirFichier : OuvrirAvecLeBureau)(PDF()->Filename);
  }
  if (O.OuvertureDossier) (OuvrirDossier ? OuvrirDossier : OuvrirAvecLeBureau)(LRepertoire);
  return true;
}
