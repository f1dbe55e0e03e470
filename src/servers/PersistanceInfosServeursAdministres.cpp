#include "PersistanceInfosServeursAdministres.h"

#include <libxml/tree.h>
#include <sys/stat.h>

#include <array>
#include <cerrno>
#include <string>
#include <string_view>
#include <unordered_map>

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
// A read looks each path up once: entries often share their executable.
class TExecutablesDisparus {
 public:
  bool Disparu(const char* AChemin) {
    auto [it, LNouveau] = FReponses.try_emplace(AChemin, false);
    if (LNouveau) {
      struct stat LInfos;
      it->second = ::stat(AChemin, &LInfos) != 0 && (errno == ENOENT || errno == ENOTDIR);
    }
    return it->second;
  }

 private:
  std::unordered_map<std::string, bool> FReponses;
};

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

// The fields of an entry.
enum TChamp : uint8_t { chChemin, chPlateforme, chPays, chTube, chNom, chDescriptif, chIdentifiant, chGuid, chNombre };
constexpr const char* CNomsChamps[chNombre] = {
    "CHEMINCOMPLETEXE",          "PLATEFORME", "PAYSDISTRIBUTION", "NOMTUBENOMME", "NOM", "DESCRIPTIF",
    "IDENTIFIANTSERVICEWINDOWS", "GUID"};
using TypeChamps = std::array<const xmlChar*, chNombre>;

// Each field's text as TXMLUtils::ValeurTexte reads it (the first child element
// of that name in no namespace, its first text or CDATA child; null when none),
// in one walk over the entry's children instead of one look-up per field.
TypeChamps LireChamps(xmlNodePtr AEntree) {
  TypeChamps r{};
  std::array<bool, chNombre> LVus{};
  for (xmlNodePtr e = AEntree->children; e; e = e->next) {
    if (e->type != XML_ELEMENT_NODE || e->ns) continue;
    for (size_t i = 0; i < chNombre; ++i) {
      if (LVus[i] || !xmlStrEqual(e->name, reinterpret_cast<const xmlChar*>(CNomsChamps[i]))) continue;
      LVus[i] = true;
      for (xmlNodePtr t = e->children; t; t = t->next)
        if (t->type == XML_TEXT_NODE || t->type == XML_CDATA_SECTION_NODE) {
          r[i] = t->content ? t->content : reinterpret_cast<const xmlChar*>("");
          break;
        }
      break;
    }
  }
  return r;
}

String Texte(const xmlChar* ATexte) {
  return ATexte ? Utf8VersChaine(reinterpret_cast<const char*>(ATexte)) : String();
}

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
                 void (*ALire)(const TypeChamps&, T&), TExecutablesDisparus& ADisparus) {
  bool LRetire = false;
  for (const TNoeudXml& n : TXMLUtils::SelectionnerNoeuds(ARacine, APath)) {
    const TypeChamps LChamps = LireChamps(n.Brut());
    T LEntree;
    LEntree.CheminCompletExe = Texte(LChamps[chChemin]);
    // The document's text is the UTF-8 path the system knows (an absent field: the empty path, gone).
    if (ADisparus.Disparu(LChamps[chChemin] ? reinterpret_cast<const char*>(LChamps[chChemin]) : "")) {
      TXMLUtils::SupprimerNoeud(n);
      LRetire = true;
      continue;
    }
    LEntree.Version = VersionDuNoeud(n);
    LEntree.Plateforme = ValeurDepuisNom(Texte(LChamps[chPlateforme]), CNomsPlateformes, CPlateformeInvalide);
    LEntree.PaysDistribution = ValeurDepuisNom(Texte(LChamps[chPays]), CNomsPays, CPaysDistributionInvalide);
    if (ALire) ALire(LChamps, LEntree);
    AEntrees.push_back(std::move(LEntree));
  }
  return LRetire;
}

void LireServeurPersiste(const TypeChamps& AChamps, TypeInfosServeurAdministre& AServeur) {
  AServeur.NomTubeNomme = Texte(AChamps[chTube]);
  AServeur.Nom = Texte(AChamps[chNom]);
  AServeur.Descriptif = Texte(AChamps[chDescriptif]);
  AServeur.IdentifiantServiceWindows = Texte(AChamps[chIdentifiant]);
  AServeur.GUID = Texte(AChamps[chGuid]);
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
  TExecutablesDisparus LDisparus;
  bool LRetire = LireEntrees<TypeInfosServeurAdministre>(LRacine, u"SERVEURS/SERVEUR", r.InfosServeursSignales,
                                                         &LireServeurPersiste, LDisparus);
  LRetire |=
      LireEntrees<TypeInfosExecutable>(LRacine, u"EXECUTABLES/EXECUTABLE", r.InfosExecutables, nullptr, LDisparus);
  if (LRetire) LDocument->EcrireFichier();
  return r;
}

bool TPersistanceInfosServeursAdministres::SupprimerServeur(const String& AIdentifiantServiceWindows) {
  TVerrouListe LVerrou(FFichierVerrou, FNomFichier, FDelaiVerrou);
  TRef<TPersistanceParametresApplicatif> LDocument =
      TPersistanceParametresApplicatif::CreateFichier(FNomFichier, nullptr);
  TNoeudXml LServeurs = TXMLUtils::SelectionnerNoeud(LDocument->GetNodeRoot(), u"SERVEURS");
  // Identifiers are compared here, never formatted into an XPath expression;
  // as UTF-8 bytes, which the document's text always is: an identifier that
  // is not well-formed text is equal to none.
  const std::string LIdentifiant = ChaineVersUtf8(AIdentifiantServiceWindows);
  if (Utf8VersChaine(LIdentifiant) != AIdentifiantServiceWindows) return false;
  for (const TNoeudXml& n : TXMLUtils::SelectionnerNoeuds(LServeurs, u"SERVEUR"))
    if (const xmlChar* LTexte = LireChamps(n.Brut())[chIdentifiant];
        (LTexte ? std::string_view(reinterpret_cast<const char*>(LTexte)) : std::string_view()) == LIdentifiant) {
      TXMLUtils::SupprimerNoeud(n);
      return LDocument->EcrireFichier();
    }
  return false;
}
