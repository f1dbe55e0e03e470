#include "PersistanceInfosServeursAdministres.h"

#include <libxml/tree.h>
#include <sys/stat.h>

#include <cerrno>

#include "application/InformationApplicationOrvik.h"
#include "application/PersistanceParametresApplicatif.h"
#include "base/KVWinError.h"
#include "base/ServiceDossiers.h"
#include "platform/VerrouFichier.h"
#include "system/I_DroitsWindows.h"
#include "system/KVPath.h"

namespace {

constexpr const char16_t* CNomsPlateformes[] = {u"win32", u"win64", u"osx32", u"osx64"};
constexpr const char16_t* CNomsPays[] = {u"FRANCE",    u"ITALIE",     u"BELGIQUE", u"SUISSE", u"PAYSBAS",
                                         u"ALLEMAGNE", u"ANGLETERRE", u"MAROC",    u"CANADA", u"USA"};

// Gone only when the system says so (ENOENT, or a path whose folder is gone):
// an entry is never dropped for a denied or failed look-up.
bool ExecutableDisparu(const String& AChemin) {
  struct stat LInfos;
  if (::stat(ChaineVersUtf8(AChemin).c_str(), &LInfos) == 0) return false;
  return errno == ENOENT || errno == ENOTDIR;
}

template <class E, size_t N>
E ValeurDepuisNom(const String& ANom, const char16_t* const (&ANoms)[N], E AInvalide) {
  for (size_t i = 0; i < N; ++i)
    if (ANom == ANoms[i]) return static_cast<E>(i);
  return AInvalide;
}

TypeVersion VersionDuNoeud(const TNoeudXml& ANoeud) {
  TypeVersion v;
  v.DeserialiserDepuisXml(ANoeud.Brut());
  return v;
}

String Texte(const TNoeudXml& ANoeud, StringView ANom) { return TXMLUtils::ValeurTexte(ANoeud, ANom); }

// Holds the lock shared by the processes that use the list, for a scope.
class TVerrouListe {
 public:
  TVerrouListe(const std::string& AFichierVerrou, const String& AFichierListe, int64_t ADelaiMs) {
    bool LNouveau = ::access(AFichierVerrou.c_str(), F_OK) != 0;
    if (!FVerrou.Ouvrir(AFichierVerrou, true))
      throw CreerExceptionDerniereErreurWindowsRes(SErreurInterneWindows, u"open");
    // The server applications of the product take the same lock: the program's users may open it.
    if (LNouveau) AccorderAccesUtilisateursWindows(Utf8VersChaine(AFichierVerrou), false);
    if (!FVerrou.Prendre(true, ADelaiMs))
      throw EVerrouListeServeurs(ChargerRessource(SVerrouListeServeursIndisponible),
                                 {AFichierListe, static_cast<int64_t>(ADelaiMs)});
  }

 private:
  TVerrouFichier FVerrou;
};

// Reads the entries of APath below the root, in document order; those whose
// executable is gone are removed from the document. Whether one was removed.
template <class T>
bool LireEntrees(const TNoeudXml& ARacine, StringView APath, std::vector<T>& AEntrees,
                 void (*ALire)(const TNoeudXml&, T&)) {
  bool LRetire = false;
  for (const TNoeudXml& n : TXMLUtils::SelectionnerNoeuds(ARacine, APath)) {
    T LEntree;
    LEntree.CheminCompletExe = Texte(n, u"CHEMINCOMPLETEXE");
    if (ExecutableDisparu(LEntree.CheminCompletExe)) {
      TXMLUtils::SupprimerNoeud(n);
      LRetire = true;
      continue;
    }
    LEntree.Version = VersionDuNoeud(n);
    LEntree.Plateforme = ValeurDepuisNom(Texte(n, u"PLATEFORME"), CNomsPlateformes, CPlateformeInvalide);
    LEntree.PaysDistribution = ValeurDepuisNom(Texte(n, u"PAYSDISTRIBUTION"), CNomsPays, CPaysDistributionInvalide);
    if (ALire) ALire(n, LEntree);
    AEntrees.push_back(std::move(LEntree));
  }
  return LRetire;
}

void LireServeurPersiste(const TNoeudXml& ANoeud, TypeInfosServeurAdministre& AServeur) {
  AServeur.NomTubeNomme = Texte(ANoeud, u"NOMTUBENOMME");
  AServeur.Nom = Texte(ANoeud, u"NOM");
  AServeur.Descriptif = Texte(ANoeud, u"DESCRIPTIF");
  AServeur.IdentifiantServiceWindows = Texte(ANoeud, u"IDENTIFIANTSERVICEWINDOWS");
  AServeur.GUID = Texte(ANoeud, u"GUID");
}

}  // namespace

TPersistanceInfosServeursAdministres::TPersistanceInfosServeursAdministres(
    IInformationApplication* AInformationApplication, IDossierSpecial* ADossierSpecial, StringView AIDComposant)
    : FInformationApplication(AInformationApplication) {
  String LDossier = ADossierSpecial->DossierSpecialNomme(AIDComposant, CBaseDossierCommun, NDS_AppliVersionnee,
                                                         COptionDossierCreer | COptionDossierPays, u"");
  FNomFichier = TPath::Make(LDossier, CNomFichierListeServeursAdministrables, true);
  // The name the machine-wide mutex had: product, component, first two version numbers, country.
  TypeVersion LVersion = TypeVersion::Create(AInformationApplication->GetVersion(), 2);
  String LNom = Format(u"%s%s%d%d%s", AInformationApplication->GetCodeProduit(), AIDComposant,
                       static_cast<int64_t>(LVersion.Numeros[0]), static_cast<int64_t>(LVersion.Numeros[1]),
                       CodePaysDistribution(AInformationApplication->GetPaysDistribution()));
  FFichierVerrou = ChaineVersUtf8(TPath::Make(LDossier, u"." + LNom + u".verrou", true));
}

TypeInfosServeurs TPersistanceInfosServeursAdministres::GetInfosServeursAdministres() {
  TVerrouListe LVerrou(FFichierVerrou, FNomFichier, FDelaiVerrou);
  TRef<TPersistanceParametresApplicatif> LDocument =
      TPersistanceParametresApplicatif::CreateFichier(FNomFichier, nullptr);
  TNoeudXml LRacine = LDocument->GetNodeRoot();
  TypeInfosServeurs r;
  bool LRetire = LireEntrees<TypeInfosServeurAdministre>(LRacine, u"SERVEURS/SERVEUR", r.InfosServeursSignales,
                                                         &LireServeurPersiste);
  LRetire |= LireEntrees<TypeInfosExecutable>(LRacine, u"EXECUTABLES/EXECUTABLE", r.InfosExecutables, nullptr);
  if (LRetire) LDocument->EcrireFichier();
  return r;
}

bool TPersistanceInfosServeursAdministres::SupprimerServeur(const String& AIdentifiantServiceWindows) {
  TVerrouListe LVerrou(FFichierVerrou, FNomFichier, FDelaiVerrou);
  TRef<TPersistanceParametresApplicatif> LDocument =
      TPersistanceParametresApplicatif::CreateFichier(FNomFichier, nullptr);
  TNoeudXml LServeurs = TXMLUtils::SelectionnerNoeud(LDocument->GetNodeRoot(), u"SERVEURS");
  // Identifiers are compared here, never formatted into an XPath expression.
  for (const TNoeudXml& n : TXMLUtils::SelectionnerNoeuds(LServeurs, u"SERVEUR"))
    if (Texte(n, u"IDENTIFIANTSERVICEWINDOWS") == AIdentifiantServiceWindows) {
      TXMLUtils::SupprimerNoeud(n);
      return LDocument->EcrireFichier();
    }
  return false;
}
