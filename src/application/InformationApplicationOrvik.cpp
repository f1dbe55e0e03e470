/*
 * Works out how an application presents itself: its name with its genre, its version as a year or
 * as numbers, its country of distribution and its deployment environment. Tables indexed by enum
 * values supply the texts, and free functions turn codes into text and back. The constructor
 * settles the names and the year once, then reads the environment. The label methods each hand
 * over to a more general one, down to GetLibelleProduitVersion, which reuses the stored names when
 * asked about the object's own product. The shared application class adds the country, read from a
 * file beside the executable.
 */
#include "InformationApplicationOrvik.h"

#include <cstdlib>
#include <iterator>

#include "base/FluxTexte.h"
#include "base/Format.h"
#include "base/Version.h"
#include "platform/MagasinReglages.h"
#include "system/KVPath.h"

namespace {

// Both country tables are indexed by the numeric value of TypePaysDistribution, so they must keep
// the enum's order and the same length as each other. LirePaysDistribution also goes the other way
// and casts a position in CNomsPays back to the enum.
constexpr const char16_t* CCodesPays[] = {u"FR", u"IT", u"BE", u"CH", u"NL", u"DE", u"GB", u"MA", u"CA", u"US"};
constexpr const char16_t* CNomsPays[] = {u"FRANCE",    u"ITALIE",     u"BELGIQUE", u"SUISSE", u"PAYSBAS",
                                         u"ALLEMAGNE", u"ANGLETERRE", u"MAROC",    u"CANADA", u"USA"};
// Indexed by the numeric value of TypeGenreApplicationOrvik: a genre inserted in the enum needs
// its text at the same position here, or the codes after it shift.
constexpr const char16_t* CCodesGenre[] = {
    u"MONOPOSTE",        u"CLIENT",           u"SERVEUR",         u"RELAIS",
    u"POINTNET",         u"CONTROLEUR",       u"SERVICEWEB",      u"ADMINSERVEUR",
    u"ADMINRELAIS",      u"ADMINSERVEURHTTP", u"ADMINCONTROLEUR", u"ADMINSERVICEWEB",
    u"CARNELIO",         u"INDEFINI",         u"SURVEILLANT",     u"ADMINCLIENTECHANGEDATA",
    u"CLIENTECHANGEDATA"};
// The position is the environment's number and the text is what SetEnvironnement stores. Changing
// a text makes values already stored unrecognised, and IndiceEnvironnement then reads them as 0,
// production.
constexpr const char16_t* CEnvironnements[] = {u"production", u"staging", u"development"};
constexpr const char16_t* CPlateformes[] = {u"32bit", u"64bit", u"32bit", u"64bit"};

// Only a to z change; accented letters stay as they are, so the result does not depend on the
// locale.
String AsciiMajuscules(StringView ATexte) {
  String r(ATexte);
  for (char16_t& c : r)
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - (u'a' - u'A'));
  return r;
}

String Joint(StringView A, StringView B) { return String(A) + u" " + String(B); }

}  // namespace

String CodePaysDistribution(TypePaysDistribution APays) {
  // The cast to an unsigned type makes a negative value very large, so the single upper bound
  // rejects both ends and an unknown country gives an empty string.
  const auto i = static_cast<size_t>(APays);
  return i < std::size(CCodesPays) ? String(CCodesPays[i]) : String();
}

String NomPaysDistribution(TypePaysDistribution APays) {
  const auto i = static_cast<size_t>(APays);
  return i < std::size(CNomsPays) ? String(CNomsPays[i]) : String();
}

String CodeGenreApplication(TypeGenreApplicationOrvik AGenre) {
  const auto i = static_cast<size_t>(AGenre);
  return i < std::size(CCodesGenre) ? String(CCodesGenre[i]) : String();
}

// The place of the name depends on the genre: before the label for a single-user application,
// after it for a client, and joined without a space to the net and data suffixes. The switch has
// no default, so a value outside the listed genres falls through to the bare name.
String LibelleGenreApplication(TypeGenreApplicationOrvik AGenre, StringView ANom) {
  auto R = [](const TChaineRessource& ARessource) { return ChargerRessource(ARessource); };
  switch (AGenre) {
    case GAO_Monoposte:
      return Joint(ANom, R(SGenreMonoposte));
    case GAO_Client:
      return Joint(R(SGenreClient), ANom);
    case GAO_ServeurDonnees:
      return Joint(R(SGenreServeur), ANom);
    case GAO_Relais:
      return Joint(R(SGenreRelais), ANom);
    case GAO_ServeurHttp:
      return String(ANom) + R(SGenreSuffixeNet);
    case GAO_Controleur:
      return Joint(R(SGenreControleur), ANom);
    case GAO_ServiceWeb:
      return Joint(R(SGenreServiceWeb), ANom);
    case GAO_AdminServeurDonnees:
      return Joint(R(SGenreAdminServeur), ANom);
    case GAO_AdminRelais:
      return Joint(R(SGenreAdminRelais), ANom);
    case GAO_AdminServeurHttp:
      return Format(R(SGenreAdministrationColle), {ANom, R(SGenreSuffixeNet)});
    case GAO_AdminControleur:
      return Joint(R(SGenreAdminControleur), ANom);
    case GAO_AdminServiceWeb:
      return Format(R(SGenreAdministrationEspace), {R(SGenreServiceWeb), ANom});
    case GAO_Carnelio:
    case GAO_Indefini:
      return Joint(R(SGenreApplication), ANom);
    case GAO_Surveillant:
      return Joint(R(SGenreSurveillant), ANom);
    case GAO_AdminClientEchangeData:
      return Format(R(SGenreAdministrationColle), {ANom, R(SGenreSuffixeData)});
    case GAO_ClientEchangeData:
      return String(ANom) + R(SGenreSuffixeData);
  }
  return String(ANom);
}

// Converts the first version number into a year, with a different table for each product. For
// product 2, 11 gives 2005, 16 gives 2010, 20 gives 2011 and 24 gives 2013. A number no rule
// covers comes back unchanged, which GetLibelleProduitVersion relies on to tell a year from a
// plain number.
int32_t AnneeDeVersion(TypeProduitOrvikTessaline AProduit, uint32_t ANumero) {
  const auto n = static_cast<int64_t>(ANumero);
  auto Entre = [n](int64_t a, int64_t b) { return n >= a && n <= b; };
  int64_t r = n;
  switch (static_cast<int>(AProduit)) {
    case 1:
      r = Entre(20, 21) ? 2011 : Entre(22, 23) ? 2012 : Entre(24, 28) ? n + 1989 : n;
      break;
    case 2:
      r = Entre(11, 16) ? n + 1994 : n == 20 ? 2011 : n == 22 ? 2012 : Entre(24, 28) ? n + 1989 : n;
      break;
    case 3:
      r = n < 13 ? n + 1998 : n == 21 ? 2011 : n == 23 ? 2012 : Entre(24, 28) ? n + 1989 : n;
      break;
    case 4:
      r = Entre(4, 15) ? n + 2002 : n;
      break;
    default:
      break;
  }
  return static_cast<int32_t>(r);
}

// The comparison ignores ASCII case, so "Staging" gives 1. An unknown or empty text gives 0, the
// same answer as production.
uint8_t IndiceEnvironnement(StringView ATexte) {
  const String LTexte = AsciiMajuscules(ATexte);
  for (size_t i = 0; i < std::size(CEnvironnements); ++i)
    if (LTexte == AsciiMajuscules(CEnvironnements[i])) return static_cast<uint8_t>(i);
  return 0;
}

String TextePlateforme(uint8_t APlateforme) {
  return APlateforme < std::size(CPlateformes) ? String(CPlateformes[APlateforme]) : String();
}

TypePaysDistribution LirePaysDistribution(const String& AFichier, TypePaysDistribution ADefaut, bool& APaysParDefaut) {
  // Set first, so that every way out except a recognised country reports that the default was
  // used.
  APaysParDefaut = true;
  if (!TPath::Exists(AFichier)) return ADefaut;  // the usual case, without an exception
  try {
    TFichierTexte LFichier(AFichier, fmOpenRead);
    String LTexte;
    LFichier.LireContenu(LTexte, TEncoding::UTF8());
    // The whole trimmed content must be this one setting: "PaysDistribution=Belgique" followed by
    // a line break matches position 2, while a second line of text makes the comparison fail and
    // leaves the default.
    LTexte = AsciiMajuscules(Trim(LTexte));
    for (size_t i = 0; i < std::size(CNomsPays); ++i)
      if (LTexte == u"PAYSDISTRIBUTION=" + String(CNomsPays[i])) {
        APaysParDefaut = false;
        return static_cast<TypePaysDistribution>(i);
      }
  } catch (const Exception&) {
    // a missing or unreadable file: the default country
  }
  return ADefaut;
}

String FichierDistributionExecutable() { return TPath::SansExtension(TPath::CheminExecutable()) + u".distrib"; }

TypeVersion VersionExecutable() {
  // Read on the first call and kept for the life of the process. A failed reading is kept as well:
  // the default version is then returned each time, without another attempt.
  static const TypeVersion LVersion = [] {
    try {
      return VersionFichier(TPath::CheminExecutable());
    } catch (const Exception&) {
      return TypeVersion();
    }
  }();
  return LVersion;
}

// A position in CPlateformes, where 1 reads "64bit".
uint8_t PlateformeExecutable() { return 1; }
uint8_t VarianteExecutable() { return 1; }

// --- TInformationApplication

TInformationApplication::TInformationApplication(StringView ACodeProduit, TypeProduitOrvikTessaline AProduit,
                                                 TypeGenreApplicationOrvik AGenre, const TypeVersion& AVersion,
                                                 uint8_t APlateforme, TypePaysDistribution APaysDistribution,
                                                 uint8_t ASourceEnvironnement)
    : TImplemente(true),
      FCodeProduit(ACodeProduit),
      FProduit(AProduit),
      FGenre(AGenre),
      FVersion(AVersion),
      FPlateforme(APlateforme),
      FPaysDistribution(APaysDistribution),
      FSourceEnvironnement(ASourceEnvironnement) {
  // An undefined genre has no product name to look up: the product code serves as both names, and
  // FCodeGenre is left unassigned.
  if (AGenre == GAO_Indefini) {
    FNomProduit = FCodeProduit;
    FNomApplication = FCodeProduit;
  } else {
    FNomProduit = NomProduitOrvikTessaline(AProduit);
    FNomApplication = LibelleGenreApplication(AGenre, FNomProduit);
    FCodeGenre = CodeGenreApplication(AGenre);
  }
  FNomProduitAnnee = FNomProduit;
  // A version without numbers has no first number to convert, so the name with year stays the
  // plain product name. The conversion uses FProduit, already set by the initialiser list: under
  // product 1, a leading 24 appends 2013.
  if (!FVersion.Numeros.empty()) {
    FAnneeVersion = AnneeVersionEnChaine(FVersion.Numeros.front());
    FNomProduitAnnee = FNomProduit + u" " + FAnneeVersion;
  }
  LireEnvironnement();
}

TRef<TInformationApplication> TInformationApplication::CreateExecutable(StringView ACodeProduit,
                                                                        TypeProduitOrvikTessaline AProduit,
                                                                        TypeGenreApplicationOrvik AGenre,
                                                                        TypePaysDistribution APaysDistribution,
                                                                        uint8_t ASourceEnvironnement) {
  return NouveauRef<TInformationApplication>(ACodeProduit, AProduit, AGenre, VersionExecutable(),
                                             PlateformeExecutable(), APaysDistribution, ASourceEnvironnement);
}

// Starts from 0, production, and keeps it when the source is neither of the two below, the value
// is absent or the reading throws.
void TInformationApplication::LireEnvironnement() {
  FEnvironnement = 0;
  try {
    if (FSourceEnvironnement == CSourceEnvironnementRegistre) {
      std::string LValeur;
      TMagasinReglages LMagasin(TypePorteeReglages::prUtilisateur);
      // The executable's full path names the value, so two copies installed in different folders
      // each have their own environment, and moving one loses its setting.
      if (LMagasin.Lire(ChaineVersUtf8(CCleEnvironnementDeploiement), ChaineVersUtf8(TPath::CheminExecutable()),
                        LValeur) == TypeResultatReglage::rrOk)
        FEnvironnement = IndiceEnvironnement(Utf8VersChaine(LValeur));
    } else if (FSourceEnvironnement == CSourceEnvironnementVariable) {
      const char* LValeur = std::getenv("KV_ENVIRONNEMENT");
      if (LValeur && *LValeur) FEnvironnement = IndiceEnvironnement(Utf8VersChaine(LValeur));
    }
  } catch (const std::exception&) {
    FEnvironnement = 0;
  }
}

void TInformationApplication::SetEnvironnement(uint8_t AEnvironnement) {
  // The object takes the new value whatever the source; only the registry source with a number
  // that has a text goes on to the store, since the number indexes CEnvironnements below.
  FEnvironnement = AEnvironnement;
  if (FSourceEnvironnement != CSourceEnvironnementRegistre || AEnvironnement >= std::size(CEnvironnements)) return;
  bool LEchecOuverture = false;
  TMagasinReglages LMagasin(TypePorteeReglages::prUtilisateur);
  LMagasin.Ecrire(ChaineVersUtf8(CCleEnvironnementDeploiement), ChaineVersUtf8(TPath::CheminExecutable()),
                  ChaineVersUtf8(CEnvironnements[AEnvironnement]), LEchecOuverture);
}

String TInformationApplication::GetLibelle(int32_t APrecision, uint32_t AFlags) {
  return GetLibelleVersion(FVersion, APrecision, AFlags);
}

String TInformationApplication::GetLibelleVersion(const TypeVersion& AVersion, int32_t APrecision, uint32_t AFlags) {
  return GetLibelleProduitVersion(AVersion, APrecision, AFlags, FProduit, FGenre);
}

String TInformationApplication::GetLibelleProduitVersion(const TypeVersion& AVersion, int32_t APrecision,
                                                         uint32_t AFlags, TypeProduitOrvikTessaline AProduit,
                                                         TypeGenreApplicationOrvik AGenre) {
  TypeProduitOrvikTessaline p = AProduit;
  // PKV_RQT is resolved to a concrete product before naming: version 22.0 and 23.0 each decide it,
  // whatever this object is. For other versions this object's own product is used if it is one of
  // the three tested, otherwise PKV_RQT stays.
  if (p == PKV_RQT) {
    const TypeVersion LCourte = TypeVersion::Create(AVersion, 2);
    if (LCourte == TypeVersion{22, 0})
      p = PKV_VELARINPRIM;
    else if (LCourte == TypeVersion{23, 0})
      p = PKV_VELARIN;
    else if (FProduit == PKV_VELARINPRIM || FProduit == PKV_VELARIN || FProduit == PKV_Reserve11)
      p = FProduit;
  }
  String r;
  // Empty on purpose: the flag without a name wins over the one with the genre when both are set,
  // and r stays empty.
  if (AFlags & CLibelleSansNom) {
  } else if (AFlags & CLibelleAvecGenre) {
    // FNomApplication may be reused only when both product and genre are this object's own. It
    // also keeps the product code chosen by the constructor for an undefined genre, which
    // LibelleGenreApplication would not give.
    if (p != FProduit)
      r = LibelleGenreApplication(AGenre, NomProduitOrvikTessaline(p));
    else if (AGenre == FGenre)
      r = FNomApplication;
    else
      r = LibelleGenreApplication(AGenre, FNomProduit);
  } else {
    r = p == FProduit ? FNomProduit : NomProduitOrvikTessaline(p);
  }
  if (APrecision != 0) {
    const uint32_t LPremier = AVersion.Numeros.empty() ? 0 : AVersion.Numeros.front();
    // Uses the resolved p, not AProduit, because the year table depends on the product.
    const int32_t LAnnee = AnneeDeVersion(p, LPremier);
    // A result up to 2000 is shown as version numbers. Version 3 of product 4 has no year and
    // gives " - 3", while 24.0.2 of product 1 gives " 2013" at precision 1 and " 2013.0.2" above
    // it.
    if (LAnnee <= 2000) {
      r += u" - " + TypeVersion::Create(AVersion, APrecision).EnChaine(u".");
    } else {
      r += u" " + Format(u"%d", LAnnee);
      // the numbers after the first, all of them (a one-number version has none to add)
      if (APrecision > 1 && AVersion.Numeros.size() > 1) r += u"." + AVersion.EnChaine(u".", 1);
    }
  }
  // The platform is this object's own, even when the version and product passed in describe
  // another application.
  if (AFlags & CLibelleAvecPlateforme) r += u" (" + TextePlateforme(FPlateforme) + u")";
  return r;
}

int32_t TInformationApplication::AnneeVersionProduit(TypeProduitOrvikTessaline AProduit, uint32_t ANumero,
                                                     int32_t ADecalage) {
  return ADecalage + AnneeDeVersion(AProduit, ANumero);
}

int32_t TInformationApplication::AnneeVersion(uint32_t ANumero) { return AnneeVersionProduit(FProduit, ANumero, 0); }

String TInformationApplication::AnneeVersionEnChaine(uint32_t ANumero) { return Format(u"%d", AnneeVersion(ANumero)); }

// --- TInformationApplicationCommuneOrvik

namespace {
TypePaysDistribution PaysDemande(bool ALire, TypePaysDistribution ADefaut, bool& APaysParDefaut) {
  // Stays false when no reading is asked for: the flag tells that a reading fell back on the
  // default, not that the country equals it.
  APaysParDefaut = false;
  return ALire ? LirePaysDistribution(FichierDistributionExecutable(), ADefaut, APaysParDefaut) : ADefaut;
}
}  // namespace

TInformationApplicationCommuneOrvik::TInformationApplicationCommuneOrvik(TypeProduitOrvikTessaline AProduit,
                                                                         TypeGenreApplicationOrvik AGenre,
                                                                         bool ALirePaysDistribution,
                                                                         TypePaysDistribution APaysParDefaut,
                                                                         uint8_t ASourceEnvironnement)
    : TInformationApplication(CodeProduitOrvikTessaline(AProduit), AProduit, AGenre, VersionExecutable(),
                              PlateformeExecutable(), APaysParDefaut, ASourceEnvironnement) {
  // Done in the body, once the base has been built with the fallback country. APaysParDefaut is
  // that country, whereas FPaysParDefaut is the flag telling whether it had to be used.
  FPaysDistribution = PaysDemande(ALirePaysDistribution, APaysParDefaut, FPaysParDefaut);
}

// The console reads its country from the distribution file, with FRANCE as fallback. Having no
// environment source, it starts in environment 0, and a later change stays in memory.
TRef<IInformationApplication> CreerInformationApplicationConsole() {
  return NouveauRef<TInformationApplicationCommuneOrvik>(PKV_VELARIN, GAO_AdminRelais, true, FRANCE,
                                                         CSourceEnvironnementAucune);
}

// Both pointers must be non-null. Versions are compared only after being cut to APrecision;
// platform and environment are not compared, so applications differing only in those count as the
// same.
bool SontMemesApplications(IInformationApplication* A, IInformationApplication* B, int32_t APrecision) {
  if (A->GetCodeProduit() != B->GetCodeProduit()) return false;
  if (A->GetProduit() != B->GetProduit()) return false;
  if (A->GetGenre() != B->GetGenre()) return false;
  if (!(TypeVersion::Create(A->GetVersion(), APrecision) == TypeVersion::Create(B->GetVersion(), APrecision)))
    return false;
  return A->GetPaysDistribution() == B->GetPaysDistribution();
}
