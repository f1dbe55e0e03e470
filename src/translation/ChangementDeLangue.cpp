#include "translation/ChangementDeLangue.h"

#include <unicode/uchar.h>
#include <unicode/uloc.h>

#include <charconv>
#include <cstdio>
#include <fstream>
#include <memory>

#include "application/InformationApplicationOrvik.h"
#include "application/LigneDeCommande.h"
#include "base/Attente.h"
#include "base/CollationIcu.h"
#include "base/Exceptions.h"
#include "base/Format.h"
#include "base/LanguesUI.h"
#include "base/MasquageSecrets.h"
#include "base/TexteLocale.h"
#include "base/Version.h"
#include "http/ClientHttp.h"
#include "http/UrlHttp.h"
#include "system/Hachage.h"
#include "system/KVPath.h"
#include "translation/DictionnaireTraductions.h"
#include "translation/PaquetLangues.h"

namespace {

// A settings file or digest file larger than this is not one.
constexpr size_t CTailleMaxReglagesLangues = 1u << 20;
constexpr uint64_t CTailleMaxEmpreinte = 1024;

String Rogne(StringView ATexte) {
  size_t d = 0, f = ATexte.size();
  while (d < f && (ATexte[d] == u' ' || ATexte[d] == u'\t' || ATexte[d] == u'\r')) ++d;
  while (f > d && (ATexte[f - 1] == u' ' || ATexte[f - 1] == u'\t' || ATexte[f - 1] == u'\r')) --f;
  return String(ATexte.substr(d, f - d));
}

bool LireIdLangue(StringView ATexte, uint16_t& AId) {
  const std::string t = ChaineVersUtf8(Rogne(ATexte));
  uint32_t v = 0;
  auto [p, e] = std::from_chars(t.data(), t.data() + t.size(), v);
  if (e != std::errc() || p != t.data() + t.size() || t.empty() || v > 0xFFFF) return false;
  AId = static_cast<uint16_t>(v);
  return true;
}

bool LireFichierBorne(const std::string& AChemin, size_t AMaximum, std::string& AContenu) {
  std::ifstream f(AChemin, std::ios::binary);
  if (!f) return false;
  char LTampon[65536];
  AContenu.clear();
  while (f.read(LTampon, sizeof LTampon) || f.gcount() > 0) {
    AContenu.append(LTampon, static_cast<size_t>(f.gcount()));
    if (AContenu.size() > AMaximum) return false;
  }
  return true;
}

String EnHexa(const uint8_t* AOctets, size_t ALongueur) {
  static constexpr char16_t CChiffres[] = u"0123456789abcdef";
  String r;
  for (size_t i = 0; i < ALongueur; ++i) {
    r.push_back(CChiffres[AOctets[i] >> 4]);
    r.push_back(CChiffres[AOctets[i] & 15]);
  }
  return r;
}

// The digest a digest file gives, in lower case: the ALongueur hexadecimal digits alone, followed by a
// line break, or in the form sha256sum and md5sum write ("<hex>  <name>" or "<hex> *<name>" on one
// line). Empty when the file is none of these.
String LireFichierEmpreinte(std::string_view AContenu, size_t ALongueur) {
  std::string_view LLigne = AContenu;
  if (LLigne.ends_with('\n')) LLigne.remove_suffix(1);
  if (LLigne.ends_with('\r')) LLigne.remove_suffix(1);
  if (LLigne.size() < ALongueur || LLigne.find_first_of("\r\n") != std::string_view::npos) return {};
  const std::string_view LHexa = LLigne.substr(0, ALongueur), LReste = LLigne.substr(ALongueur);
  if (LHexa.find_first_not_of("0123456789abcdefABCDEF") != std::string_view::npos) return {};
  if (!LReste.empty() && !((LReste.starts_with("  ") || LReste.starts_with(" *")) && LReste.size() > 2)) return {};
  return MinusculesInvariant(Utf8VersChaine(LHexa));
}

String Empreinte(TypeHandleAlgorithme AAlgo, std::string_view AOctets) {
  uint8_t LSortie[32];
  const size_t n = AAlgo == CAlgoMd5 ? 16 : 32;
  CalculerHachage(AAlgo, AOctets.data(), AOctets.size(), LSortie, n);
  return EnHexa(LSortie, n);
}

}  // namespace

// ---- Definitions, settings text, names

TypeDefinitionLangue TypeDefinitionLangue::Create(uint16_t AIdLangue, uint16_t AIdLangueDemarrage) {
  TypeDefinitionLangue d;
  d.IdLangue = AIdLangue;
  d.IdLangueNeutre = ::IdLangueNeutre(AIdLangue);
  d.Actif = AIdLangue == AIdLangueDemarrage;
  return d;
}

String TypeSectionIni::Valeur(StringView ANom, bool* APresente) const {
  for (const auto& [n, v] : Valeurs)
    if (MinusculesInvariant(n) == MinusculesInvariant(ANom)) {
      if (APresente) *APresente = true;
      return v;
    }
  if (APresente) *APresente = false;
  return String();
}

std::vector<TypeSectionIni> LireIni(std::string_view AUtf8) {
  if (AUtf8.starts_with("\xEF\xBB\xBF")) AUtf8.remove_prefix(3);
  std::vector<TypeSectionIni> LSections;
  const String LTexte = Utf8VersChaine(AUtf8);
  size_t p = 0;
  while (p <= LTexte.size()) {
    size_t f = LTexte.find(u'\n', p);
    if (f == String::npos) f = LTexte.size();
    const String LLigne = Rogne(StringView(LTexte).substr(p, f - p));
    p = f + 1;
    if (LLigne.empty() || LLigne[0] == u';' || LLigne[0] == u'#') continue;
    if (LLigne.front() == u'[' && LLigne.back() == u']') {
      LSections.push_back({LLigne.substr(1, LLigne.size() - 2), {}});
      continue;
    }
    const size_t e = LLigne.find(u'=');
    if (e == String::npos || LSections.empty()) continue;
    LSections.back().Valeurs.emplace_back(Rogne(StringView(LLigne).substr(0, e)),
                                          Rogne(StringView(LLigne).substr(e + 1)));
  }
  return LSections;
}

std::vector<String> DecouperListeLangues(StringView ATexte) {
  std::vector<String> LElements;
  String LCourant;
  bool LEnCours = false;
  for (size_t i = 0; i < ATexte.size(); ++i) {
    const char16_t c = ATexte[i];
    if (c == u'\\') {
      if (++i >= ATexte.size()) throw EConvertError(ChargerRessource(SChaineCaracteresTronquee));
      LCourant.push_back(ATexte[i]);
      LEnCours = true;
    } else if (c == u',') {
      LElements.push_back(std::exchange(LCourant, String()));
      LEnCours = false;
    } else {
      LCourant.push_back(c);
      LEnCours = true;
    }
  }
  // The last item without its "," (the settings write "1036,1033" as well as "1036,1033,").
  if (LEnCours) LElements.push_back(LCourant);
  return LElements;
}

String NomNatifLangue(uint16_t AIdLangue, bool AAvecPays) {
  char LLocale[ULOC_FULLNAME_CAPACITY];
  UErrorCode s = U_ZERO_ERROR;
  int32_t n = uloc_getLocaleForLCID(AIdLangue, LLocale, sizeof LLocale - 1, &s);
  if (U_FAILURE(s) || n <= 0) return String();
  LLocale[n] = 0;
  String LNom(128, u'\0');
  s = U_ZERO_ERROR;
  n = AAvecPays ? uloc_getDisplayName(LLocale, LLocale, LNom.data(), static_cast<int32_t>(LNom.size()), &s)
                : uloc_getDisplayLanguage(LLocale, LLocale, LNom.data(), static_cast<int32_t>(LNom.size()), &s);
  if (U_FAILURE(s) || n <= 0) return String();
  LNom.resize(static_cast<size_t>(n));
  return MajusculesLocale(LNom.substr(0, 1)) + LNom.substr(1);
}

// ---- TPaquetDeLangues

TPaquetDeLangues::TPaquetDeLangues(String ANomFichier, TypeTraceurLangues ATraceur)
    : FNomFichier(std::move(ANomFichier)), FTraceur(std::move(ATraceur)) {}

void TPaquetDeLangues::Tracer(const String& ALigne) const {
  // The folder's URL may carry a user and password: they never reach the trace.
  if (FTraceur) FTraceur(MasquerSecrets(ALigne));
}

bool TPaquetDeLangues::MettreAJourDepuis(StringView ADossierWeb) {
  const String LUrl = String(ADossierWeb) + TPath::NomFichier(FNomFichier);
  Tracer(u"Mise à jour de " + FNomFichier + u" depuis " + LUrl);
  bool LAJour = false;
  try {
    TypeUrlDecomposee LParties;
    LParties.SetUrlComplete(LUrl);
    TSessionClientsHttp LSession({u"MiseAJourModuleDeRessources", TypeInfoProxyHttp{}, true});
    TClientHttp LClient(&LSession, LParties.NomServeur, LParties.PortTcp);
    TRef<IAttente> LAttente = NouveauRef<TAttenteBloquante>(false);
    const String LAuthentification = LParties.AuthentificationBasique();
    // The status of a GET of AChemin, and its body when it is "200".
    auto Obtenir = [&](const String& AChemin, uint64_t AMaximum, std::string& ACorps) {
      TRequeteHttp LRequete(&LClient, LAttente.Get(), u"GET", AChemin, LParties.Https, false, u"HTTP/1.1");
      LRequete.AffecterLimites(AMaximum, 0);
      LRequete.Executer({}, LAuthentification, true, 0, nullptr);
      String LStatut = LRequete.StatutReponse();
      if (LStatut == u"200") ACorps.assign(LRequete.Reponse().begin(), LRequete.Reponse().end());
      return LStatut;
    };
    auto Absent = [](const String& AStatut) { return AStatut == u"404" || AStatut == u"410"; };
    std::string LLocal;
    const bool LExiste = LireFichierBorne(ChaineVersUtf8(FNomFichier), CTailleMaxPaquetLangues, LLocal);
    // The digest the folder gives: SHA-256 when it has one, else the MD5 file. A digest file that is
    // there (any answer but "not found") vouches for the pack or forbids it: one that cannot be read
    // (another status, another form) installs nothing.
    TypeHandleAlgorithme LAlgo = CAlgoSha256;
    std::string LFichierEmpreinte;
    String LStatut = Obtenir(LParties.ParamUrl + u".sha256", CTailleMaxEmpreinte, LFichierEmpreinte);
    if (Absent(LStatut)) {
      LAlgo = CAlgoMd5;
      LStatut = Obtenir(LParties.ParamUrl + u".md5", CTailleMaxEmpreinte, LFichierEmpreinte);
    }
    const bool LAvecEmpreinte = !Absent(LStatut);
    const String LAttendue =
        LStatut == u"200" ? LireFichierEmpreinte(LFichierEmpreinte, LAlgo == CAlgoMd5 ? 32u : 64u) : String();
    if (LAvecEmpreinte && LAttendue.empty()) {
      Tracer(FNomFichier + u" : fichier d'empreinte illisible, rien n'est installé");
    } else {
      if (LExiste && LAvecEmpreinte) {
        LAJour = Empreinte(LAlgo, LLocal) == LAttendue;
        Tracer(FNomFichier + (LAJour ? u" empreinte OK, pas de MAJ" : u" empreinte invalide, mise à jour nécessaire"));
      }
      std::string LCorps;
      if (!LAJour && Obtenir(LParties.ParamUrl, CTailleMaxPaquetLangues, LCorps) == u"200") {
        // What came is written only when it is the file the digest names, and a pack.
        if (LAvecEmpreinte && Empreinte(LAlgo, LCorps) != LAttendue) {
          Tracer(FNomFichier + u" : le fichier reçu ne correspond pas à son empreinte, rien n'est installé");
        } else {
          LirePaquetLangues(LCorps);
          const std::string LNom = ChaineVersUtf8(FNomFichier), LTemporaire = LNom + ".maj";
          {
            std::ofstream f(LTemporaire, std::ios::binary | std::ios::trunc);
            f.write(LCorps.data(), static_cast<std::streamsize>(LCorps.size()));
            if (!f.flush()) throw EWriteError(Format(ChargerRessource(SPaquetLanguesIntrouvable), {FNomFichier}));
          }
          if (std::rename(LTemporaire.c_str(), LNom.c_str()) != 0) {
            std::remove(LTemporaire.c_str());
            throw EWriteError(Format(ChargerRessource(SPaquetLanguesIntrouvable), {FNomFichier}));
          }
          LAJour = true;
        }
      }
    }
  } catch (const Exception& e) {  // an update that fails leaves the local pack in use
    Tracer(e.Message());
    LAJour = false;
  }
  Tracer(LAJour ? FNomFichier + u" est à jour" : u"Échec de la mise à jour de " + FNomFichier);
  return LAJour;
}

// ---- TChangementDeLangue

TChangementDeLangue::TChangementDeLangue(const String& AFichierReglages) {
  std::string LContenu;
  if (!LireFichierBorne(ChaineVersUtf8(AFichierReglages), CTailleMaxReglagesLangues, LContenu))
    throw Exception(ChargerRessource(SModuleRessourceIntrouvable));
  const std::vector<TypeSectionIni> LSections = LireIni(LContenu);
  String LValeur;
  FMettreAJour = !(TLigneDeCommande::ValeurParam(u"MettreAJourDll", LValeur) && LValeur == u"faux");
  if (FMettreAJour)
    for (const auto& s : LSections)
      if (s.Nom == u"Configuration") {
        FCheminMiseAJour = s.Valeur(u"CheminMiseAJour");
        break;
      }
  const String LDossier = TPath::Dossier(AFichierReglages);
  const TypeSectionIni* LModule = nullptr;
  for (const auto& s : LSections) {
    if (!s.Nom.starts_with(u"Module_")) continue;
    String LFichier = s.Valeur(u"Fichier");
    if (LFichier.empty()) continue;
    if (!TPath::EstAbsolu(LFichier)) LFichier.insert(0, LDossier);
    if (!FCheminMiseAJour.empty() || TPath::Exists(LFichier)) {
      FNomFichierPaquet = LFichier;
      LModule = &s;
      break;
    }
  }
  if (LModule == nullptr) throw Exception(ChargerRessource(SModuleRessourceIntrouvable));
  // The start-up language: command line, the user's choice, the machine's, the pack's default.
  uint16_t LLangue = 0;
  if (!(TLigneDeCommande::ValeurParam(u"Locale", LValeur) && LireIdLangue(LValeur, LLangue)) &&
      !LireLangueEnregistree(TypePorteeReglages::prUtilisateur, LLangue) &&
      !LireLangueEnregistree(TypePorteeReglages::prMachine, LLangue) &&
      !LireIdLangue(LModule->Valeur(u"LangueParDefaut"), LLangue))
    LLangue = 0;
  FLangueDemarrage = LLangue;
  for (const String& e : DecouperListeLangues(LModule->Valeur(u"Langues"))) {
    uint16_t LId = 0;
    if (!LireIdLangue(e, LId)) throw EConvertError(Format(u"'%s' n'est pas une valeur entière correcte", e));
    FDefinitionsLangues.push_back(TypeDefinitionLangue::Create(LId, LLangue));
  }
  for (auto& d : FDefinitionsLangues) {
    size_t LMemeNeutre = 0;
    for (const auto& a : FDefinitionsLangues) LMemeNeutre += a.IdLangueNeutre == d.IdLangueNeutre;
    d.SeuleLangueDeCetteLangueNeutre = LMemeNeutre == 1;
    d.Description = NomNatifLangue(d.IdLangue, !d.SeuleLangueDeCetteLangueNeutre);
  }
}

bool TChangementDeLangue::ChargerModuleDeRessources(const TypeTraceurLangues& ATraceur) {
  TPaquetDeLangues LPaquet(FNomFichierPaquet, ATraceur);
  if (!FCheminMiseAJour.empty()) LPaquet.MettreAJourDepuis(FCheminMiseAJour);
  TypePaquetLangues LContenu;
  try {
    LContenu = ChargerPaquetLangues(FNomFichierPaquet);
  } catch (const Exception& e) {
    if (ATraceur) ATraceur(e.Message());
    return false;
  }
  if (FMettreAJour && FCheminMiseAJour.empty() && LContenu.Version != u"1.0.0.0") {
    const String LProgramme = VersionExecutable().EnChaine(u".");
    if (LContenu.Version != LProgramme) {
      if (ATraceur) ATraceur(Format(ChargerRessource(SPaquetMauvaiseVersion), {LContenu.Version, LProgramme}));
      return false;
    }
  }
  return InstallerDictionnaireTraductions(LContenu, NumerosClesTraductionDemandes());
}

// ---- The process's module and the stored choice

namespace {
std::unique_ptr<TChangementDeLangue> GChangementDeLangue;
}

String FichierReglagesLangues() { return TPath::SansExtension(TPath::CheminExecutable()) + u".lng"; }

TChangementDeLangue& ChangementDeLangue() {
  if (!GChangementDeLangue) GChangementDeLangue = std::make_unique<TChangementDeLangue>(FichierReglagesLangues());
  return *GChangementDeLangue;
}

void LibererChangementDeLangue() { GChangementDeLangue.reset(); }

void SauvegarderLangueProchainDemarrage(uint16_t AIdLangue) {
  TMagasinReglages LReglages(TypePorteeReglages::prUtilisateur);
  bool LEchecOuverture = false;
  LReglages.Ecrire(CCleReglagesLocales, ChaineVersUtf8(TPath::CheminExecutable()), std::to_string(AIdLangue),
                   LEchecOuverture);
}

bool LireLangueEnregistree(TypePorteeReglages APortee, uint16_t& AIdLangue) {
  try {
    std::string LValeur;
    if (TMagasinReglages(APortee).Lire(CCleReglagesLocales, ChaineVersUtf8(TPath::CheminExecutable()), LValeur) !=
        TypeResultatReglage::rrOk)
      return false;
    return LireIdLangue(Utf8VersChaine(LValeur), AIdLangue);
  } catch (const Exception&) {  // an unreadable store is no stored language
    return false;
  }
}
