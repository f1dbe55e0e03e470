/*
 * Launches a support request from start to end and completes the base class with what the program
 * knows of its database. Lancer builds the instance, loads it through Init, hands it to the
 * edition callback declared for the process, zips the base when one is to be joined, then sends.
 * The optional FInfoBasePourAssistance supplies the client details, the base's path and version,
 * and the archive's bytes. Init must run before the edition, since it fills the fields the
 * callback receives, and ZipperBase before the sending, since it sets NomFichierZip.
 */
#include "CourrierAssistanceUtile.h"

#include <filesystem>
#include <fstream>

#include "base/Chaine.h"
#include "system/KVPath.h"

namespace {

// A local static is built on first call, so the callback can be declared even during another
// unit's static initialisation.
TypeEditionCourrierAssistance& EditionDeclaree() {
  static TypeEditionCourrierAssistance LEdition;
  return LEdition;
}

}  // namespace

void DeclarerEditionCourrierAssistance(TypeEditionCourrierAssistance AEdition) {
  // Replaces the previous callback; an empty one makes Lancer return false.
  EditionDeclaree() = std::move(AEdition);
}

TCourrierAssistanceUtile::TCourrierAssistanceUtile(TRef<IInformationApplication> AInformationApplication,
                                                   TRef<ISessionsClientsHttp> ASessionsHttp, TRef<IAttente> AAttente,
                                                   TRef<IInfoBasePourEnvoiAssistance> AInfoBasePourAssistance,
                                                   const TypePiecesJointesCourrierAssistance& APiecesJointes)
    : TCourrierAssistance(std::move(AInformationApplication), std::move(ASessionsHttp), std::move(AAttente),
                          SME_Applicative),
      FInfoBasePourAssistance(std::move(AInfoBasePourAssistance)) {
  // The list is a private field of the base class, so it is set here through its accessor, not in
  // the initialiser list.
  PiecesJointes() = APiecesJointes;
}

bool TCourrierAssistanceUtile::Lancer(TRef<IInformationApplication> AInformationApplication,
                                      TRef<ISessionsClientsHttp> ASessionsHttp, TRef<IAttente> AAttente,
                                      TRef<IInfoBasePourEnvoiAssistance> AInfoBasePourAssistance,
                                      const TRef<IGestionnaireListeTokenSAV>& AGestionnaireListeToken,
                                      const TypePiecesJointesCourrierAssistance& APiecesJointes,
                                      TypeOptionBaseJointe AOptionBaseJointe) {
  TCourrierAssistanceUtile LCourrier(std::move(AInformationApplication), std::move(ASessionsHttp), std::move(AAttente),
                                     std::move(AInfoBasePourAssistance), APiecesJointes);
  LCourrier.Init();
  LCourrier.SetEnvoiBaseMemoire(AOptionBaseJointe == objBaseJointeEnMemoire);
  const TypeEditionCourrierAssistance& LEdition = EditionDeclaree();
  int32_t LNombreJours = 0;
  // No declared callback, or one returning false, ends the request before anything is zipped or
  // sent.
  if (!LEdition || !LEdition(LCourrier, AOptionBaseJointe, AGestionnaireListeToken.Get(), LNombreJours)) return false;
  // ZipperBase returns no result, so the sending goes ahead whatever became of the archive.
  if (LCourrier.AvecBase()) LCourrier.ZipperBase(AOptionBaseJointe == objBaseJointeEnMemoire, LNombreJours);
  return LCourrier.EnvoyerMailAssistance();
}

// The inherited Init comes first because it reloads the stored values; the base's own client
// details then replace them, and their setters store them in turn.
void TCourrierAssistanceUtile::Init() {
  TCourrierAssistance::Init();
  if (FInfoBasePourAssistance) {
    SetNumeroClient(FInfoBasePourAssistance->NumeroClientBase());
    SetTypeDeVersion(FInfoBasePourAssistance->TypeDeVersionBase());
    SetVersionHebergee(FInfoBasePourAssistance->BaseHebergee());
    FInfoBasePourAssistance->ParametresChoixBase(FExtensionBase, FEmplacementBaseParDefaut, FFiltreRecherche);
  }
  // Must precede ActualiserVersionBase, which compares the base's version with this one.
  FVersionLogiciel = InformationApplication()->GetVersion();
  SetNomBase(u"");
  ActualiserVersionBase();
  if (TRef<IFabriqueProgression> f = CreerFabriqueProgressionPatience())
    SetProgession(f->CreerProgression({KVPOInfinie}, ChargerRessource(SEnvoiEmailEnCours)));
}

void TCourrierAssistanceUtile::ActualiserVersionBase() {
  // Cleared first, so that a missing information object or a closed base leaves no version from an
  // earlier call.
  FVersionBaseConnue = false;
  FVersionBase = {};
  if (!FInfoBasePourAssistance) return;
  // A path already chosen is kept; CheminBase only fills a blank one.
  if (NomBase().empty()) SetNomBase(FInfoBasePourAssistance->CheminBase());
  if (FInfoBasePourAssistance->BaseOuverte()) {
    FVersionBase = FInfoBasePourAssistance->VersionDeLaBase();
    SetNomEtablissement(FInfoBasePourAssistance->NomEtablissementBase());
    SetRneEtablissement(FInfoBasePourAssistance->RneEtablissementBase());
    // True only when the two versions differ: base 5.1 under software 5.2 gives true, 5.2 under
    // 5.2 gives false.
    FVersionBaseConnue = !(FVersionBase == FVersionLogiciel);
  }
}

String TCourrierAssistanceUtile::LibelleVersionLogiciel() {
  return InformationApplication()->GetLibelleVersion(FVersionLogiciel, 4, CLibelleAvecPlateforme);
}

String TCourrierAssistanceUtile::LibelleApplication() {
  return Trim(InformationApplication()->GetLibelle(0, CLibelleAvecGenre));
}

// Folder and extension are dropped, so "lycée.dat" gives "lycee.zip", and bases of the same name
// in two folders share one archive name.
String TCourrierAssistanceUtile::NomZipPourBase(StringView ANomBase) {
  // Accented letters keep their base letter ("é" gives "e") before the ASCII name drops what is left.
  return ChaineEnNomAsciiSansEspace(SupprimerDiacritiques(TPath::SansExtension(TPath::NomFichier(ANomBase)))) + u".zip";
}

void TCourrierAssistanceUtile::ZipperBase(bool AEnMemoire, int32_t ANombreJours) {
  SetNomFichierZip(u"");
  if (!FInfoBasePourAssistance || RepertoireTempAssistance().empty()) return;
  if (Progression()) Progression()->Afficher();
  TBytes LOctets;
  bool LSucces = false;
  try {
    // Only the file route needs the base to exist on disk; if it doesn't, LSucces stays false.
    if (AEnMemoire)
      LSucces = FInfoBasePourAssistance->ZipperBaseEnMemoire(ANombreJours, RepertoireTempAssistance(), LOctets);
    else if (VerificationExistenceBase(NomBase()))
      LSucces = FInfoBasePourAssistance->ZipperFichierBase(ANombreJours, NomBase(), RepertoireTempAssistance(), true,
                                                           LOctets);
  } catch (const Exception&) {
    // Turned into an ordinary failure so that control still reaches Masquer and the wait window is
    // hidden.
    LSucces = false;
  }
  if (Progression()) Progression()->Masquer();
  // An archive of exactly the maximum size is still accepted.
  if (!LSucces || static_cast<int64_t>(LOctets.size()) > CTailleMaxPieceJointeCourrierAssistance) return;
  const String LNom = TPath::AvecSeparateurFinal(RepertoireTempAssistance()) + NomZipPourBase(NomBase());
  const std::filesystem::path LChemin(ChaineVersUtf8(LNom));
  std::error_code e;
  // The error_code overload reports failure without throwing, and a file that isn't there is no
  // error.
  std::filesystem::remove(LChemin, e);
  std::ofstream f(LChemin, std::ios::binary | std::ios::trunc);
  // The flush is tested too, because write may only fill the stream's buffer and a full disk would
  // show up later.
  if (!f.write(reinterpret_cast<const char*>(LOctets.data()), static_cast<std::streamsize>(LOctets.size())) ||
      !(f.flush())) {
    std::filesystem::remove(LChemin, e);
    return;
  }
  // Set last, so the name only ever designates a fully written archive.
  SetNomFichierZip(LNom);
}
