/*
 * Works out where the program keeps its files. TDossierSpecial fixes its common and documents
 * roots once, in the constructor, and DossierSpecialNomme builds paths from them one level at a
 * time; DossierDonnees and GetDossierDonnees are particular calls of that builder, the latter
 * keeping its answer. Separately, DossierExecutionPrive makes the per-user runtime folders and
 * raises when one cannot be made private, whereas the special folders are created without
 * reporting failure. CheminInitialChoixBase only computes the starting path of a file chooser.
 */
#include "DossiersApplication.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "InformationApplicationOrvik.h"
#include "LigneDeCommande.h"
#include "base/DictionnaireExtensions.h"
#include "base/Format.h"
#include "base/TexteLocale.h"
#include "platform/DossiersProgramme.h"
#include "platform/ErreurSysteme.h"
#include "system/KVDirectory.h"
#include "system/KVPath.h"
#include "system/SurchargeRepertoiresWindows.h"

namespace {
String Joindre(StringView ADossier, StringView ANom) { return TPath::Make(ADossier, ANom, true); }

// AChemin private to this account: made 0700 when missing; a folder of ours open to others is closed.
void RendrePrive(const std::string& AChemin) {
  int LErreur = 0;
  if (DossierPrive(AChemin, LErreur)) return;
  struct stat s;
  // Repairs the one case that can be repaired: a real folder of this account whose mode is too
  // open. lstat does not follow a link, so a link fails S_ISDIR and ends in the exception, as does
  // a folder owned by someone else.
  if (LErreur == EACCES && lstat(AChemin.c_str(), &s) == 0 && S_ISDIR(s.st_mode) && s.st_uid == geteuid() &&
      chmod(AChemin.c_str(), 0700) == 0)
    return;
  throw Exception(Format(ChargerRessource(SDossierExecutionNonPrive),
                         {Utf8VersChaine(AChemin), Utf8VersChaine(TexteErreurSysteme(LErreur))}));
}
}  // namespace

String DossierExecutionPrive(StringView ASousDossier) {
  std::string LChemin = DossierSpecial(TypeDossierSpecial::dsExecutionUtilisateur);
  // The folder above the runtime folder (/tmp, the session's, or a moved tree) is not ours to make private.
  std::error_code e;
  // A failure is not reported here; it shows in RendrePrive, which raises if the runtime folder
  // cannot be made.
  std::filesystem::create_directories(std::filesystem::path(LChemin).parent_path(), e);
  RendrePrive(LChemin);
  const std::string LSous = ChaineVersUtf8(ASousDossier);
  // Goes down one level at a time, parent first, so each level is checked before anything is made
  // inside it. "OrvikTessaline/Instances" checks "<runtime>/OrvikTessaline", then
  // "<runtime>/OrvikTessaline/Instances"; empty names from a leading or doubled "/" are skipped.
  for (size_t LDebut = 0; LDebut < LSous.size();) {
    size_t LFin = LSous.find('/', LDebut);
    if (LFin == std::string::npos) LFin = LSous.size();
    if (LFin > LDebut) {
      LChemin += "/" + LSous.substr(LDebut, LFin - LDebut);
      RendrePrive(LChemin);
    }
    LDebut = LFin + 1;
  }
  return Utf8VersChaine(LChemin) + u"/";
}

String NomDossierVersion(const TypeVersion& AVersion, StringView AAnnee) {
  const String v = TypeVersion::Create(AVersion, 2).EnChaine(u"-");
  const String LPremier = Format(u"%u", AVersion.Numeros.empty() ? 0u : AVersion.Numeros.front());
  // The year is compared as text with the first number: version 2024.0 with year "2024" gives
  // plain "VERSION 2024-0".
  if (!AAnnee.empty() && AAnnee != LPremier) return Format(u"VERSION %s (%s)", v, AAnnee);
  return Format(u"VERSION %s", v);
}

TDossierSpecial::TDossierSpecial(IInformationApplication* AInformationApplication, IContexteExecution* AContexte,
                                 ISurchargeRepertoiresWindows* ASurcharges)
    : TImplemente(true), FInformationApplication(AInformationApplication) {
  // An empty set of overrides has nothing to save (and must not touch the machine's store).
  if (ASurcharges && !ASurcharges->GetNomsSurcharges().empty()) TSurchargeRepertoireWindows::Enregistrer(ASurcharges);
  // Read after the save above, so that overrides just passed in already count for this object.
  const TypeSurchargesRepertoires LSurcharges = LireSurchargeRepertoiresWindows();
  FDossierCommun = LSurcharges.DonneesCommunes;
  FDossierDocuments = LSurcharges.Documents;
  if (FDossierCommun.empty()) FDossierCommun = DossierDonneesCommunesSysteme();
  if (FDossierDocuments.empty()) FDossierDocuments = Utf8VersChaine(::DossierSpecial(TypeDossierSpecial::dsDocuments));
  // Must come last, as it builds on FDossierCommun. Without a context the folder stays empty and
  // GetDossierDonnees works it out at its first call.
  if (AContexte) FDossierDonnees = DossierDonnees(AContexte);
}

String TDossierSpecial::DossierSpecial(uint8_t ABase, TypeNiveauDossierSpecial ANiveau, uint32_t AOptions,
                                       StringView ASousDossier) {
  const String LCode = FInformationApplication ? FInformationApplication->GetCodeGenre() : String();
  return DossierSpecialNomme(LCode, ABase, ANiveau, AOptions, ASousDossier);
}

String TDossierSpecial::DossierSpecialNomme(StringView ACodeGenre, uint8_t ABase, TypeNiveauDossierSpecial ANiveau,
                                            uint32_t AOptions, StringView ASousDossier) {
  String LInstance;
  TLigneDeCommande::ValeurParam(u"instance", LInstance);
  String LRacine;
  switch (ABase) {
    case CBaseDossierCommun:
      LRacine = FDossierCommun;
      break;
    case CBaseDossierDocuments:
      LRacine = FDossierDocuments;
      break;
    case CBaseDossierTemporaire:
      LRacine = Utf8VersChaine(DossierTemporaire());
      break;
    default:
      break;
  }
  IInformationApplication* LInfo = FInformationApplication.Get();
  String LChemin;
  if (!LRacine.empty()) {
    LChemin = Joindre(LRacine, u"OrvikTessaline");
    if (ANiveau != NDS_Societe) LChemin = Joindre(LChemin, LInfo ? LInfo->GetCodeProduit() : String());
    // Relies on the declaration order of the levels: those after NDS_Produit get the kind code.
    // For NDS_AppliVersionnee, version 12.0, the country option and "-instance B", the path ends
    // as "<product>/<kind>/VERSION 12-0/<country>/B/".
    if (ANiveau > NDS_Produit) LChemin = Joindre(LChemin, ACodeGenre);
    if (ANiveau == NDS_ApplicationCommun) LChemin = Joindre(LChemin, u"TOUTES VERSIONS");
    if (ANiveau == NDS_AppliVersionnee && LInfo)
      LChemin = Joindre(LChemin, NomDossierVersion(LInfo->GetVersion(), LInfo->GetAnneeVersion()));
  } else {
    // Reached for an unknown base as well as for an empty root; the country, sub-folder and
    // instance are still appended.
    LChemin = TPath::DossierBinExecutable(1);
  }
  if ((AOptions & COptionDossierPays) && LInfo)
    LChemin = Joindre(LChemin, CodePaysDistribution(LInfo->GetPaysDistribution()));
  if (!ASousDossier.empty()) LChemin = Joindre(LChemin, ASousDossier);
  if (!LInstance.empty()) LChemin = Joindre(LChemin, LInstance);
  LChemin = TPath::AvecSeparateurFinal(LChemin);
  if (AOptions & COptionDossierCreer) TDirectory::CreateDirectory(LChemin);
  return LChemin;
}

String TDossierSpecial::DossierDonnees(IContexteExecution* AContexte) {
  const String LRacine =
      DossierSpecial(CBaseDossierCommun, NDS_AppliVersionnee, COptionDossierCreer | COptionDossierPays, u"");
  if (!AContexte) return LRacine;
  static constexpr const char16_t* CNoms[] = {u"Serveurs", u"Plannings", u"Installations"};
  const int32_t LGenre = AContexte->GetGenre();
  // The kind indexes CNoms, so the table must keep the order of GetGenre's values: kind 1 with
  // identifier "X" gives "<root>/Plannings/X/".
  if (LGenre >= 0 && LGenre <= 2)
    return TPath::AvecSeparateurFinal(Joindre(Joindre(LRacine, CNoms[LGenre]), AContexte->GetIdentifiant()));
  // The application's own data folder is the versioned one without the country level.
  if (LGenre == 3) return DossierSpecial(CBaseDossierCommun, NDS_AppliVersionnee, COptionDossierCreer, u"");
  return LRacine;  // other kinds are not used
}

String TDossierSpecial::GetDossierDonnees() {
  if (FDossierDonnees.empty()) {
    // Without application information, or for PKV_OUTIL, the folder has neither version nor
    // country, so it is shared by all versions of that kind.
    if (FInformationApplication && FInformationApplication->GetProduit() != PKV_OUTIL)
      FDossierDonnees =
          DossierSpecial(CBaseDossierCommun, NDS_AppliVersionnee, COptionDossierCreer | COptionDossierPays, u"");
    else
      FDossierDonnees = DossierSpecial(CBaseDossierCommun, NDS_Application, COptionDossierCreer, u"");
  }
  return FDossierDonnees;
}

bool TDossierSpecial::SetDossierDonnees(StringView ADossier) {
  // Kept even when the creation below fails; the result tells the caller only about the creation.
  FDossierDonnees = ADossier;
  return TDirectory::CreateDirectory(ADossier);
}

String CheminInitialChoixBase(StringView AExtension, StringView ASousDossier, bool AViderSiDefaut) {
  bool LDefaut = false;
  String r;
  TRef<IGestionDernieresBasesOuvertes> LBases;
  if (TryGetExtension(LBases) && LBases && LBases->NombreBases() >= 1) {
    r = LBases->CheminBase(0);
    const String LNom = TPath::NomFichier(r);
    const size_t LPoint = LNom.rfind(u'.');
    const String LExtension = LPoint == String::npos ? String() : LNom.substr(LPoint);
    // Both conditions are needed to give up the remembered path. With ".db" wanted, a missing
    // "a.old" becomes the mask "*.db" in its folder, while a missing "a.db" or an existing "a.old"
    // is kept.
    if (ComparerTexteLocale(LExtension, AExtension, true, false) != 0 && !TPath::Exists(r)) {
      r = TPath::Dossier(r) + u"*" + String(AExtension);
      LDefaut = true;
    }
  } else {
    r = TPath::AvecSeparateurFinal(Utf8VersChaine(::DossierSpecial(TypeDossierSpecial::dsDocuments))) +
        String(ASousDossier) + u"*" + String(AExtension);
    LDefaut = true;
  }
  // Applies to both branches: a chooser cannot open in a folder that is gone, so only the mask is
  // left.
  if (!TDirectory::Exists(TPath::Dossier(r))) {
    r = u"*" + String(AExtension);
    LDefaut = true;
  }
  // LDefaut is still false only for a remembered path kept unchanged, so that is the one result
  // AViderSiDefaut lets through.
  if (AViderSiDefaut && LDefaut) r.clear();
  return r;
}
