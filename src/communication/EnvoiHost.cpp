/*
 * Turns host descriptions into XML and back, and grades a server's version against this console's.
 * The server description calls its base class first when writing and when reading, then handles
 * its own elements. Reading goes past a missing element, so a false result can still leave some
 * fields changed. Deserialiser tests form, size and depth before any field is read, and the
 * compatibility test uses only what the base description holds.
 */
#include "EnvoiHost.h"

#include <string_view>

#include "base/DictionnaireExtensions.h"
#include "serialization/DeclarationsTypesBase.gen.h"

namespace {

inline constexpr char16_t SFormeDescriptionNonGeree[] = u"Forme de description d'hôte non gérée : %d";

// Value names of the enumerations, from their descriptions.
template <class E>
String NomValeur(E AValeur) {
  const TTypeInfo* t = TypeInfoDe<E>();
  const auto v = static_cast<int64_t>(AValeur);
  // A value outside the described range is written as its number, such as "99"; ValeurDepuisNom
  // looks only for names, so the reader reports that element as unreadable.
  if (v < t->MinValue || v > t->MaxValue) return AsciiVersChaine(std::to_string(v));
  // The table starts at MinValue: with a minimum of 1, the value 3 is at index 2.
  return t->NomsValeurs[v - t->MinValue];
}
// The value named (exactly); false for a name the enumeration does not have.
template <class E>
bool ValeurDepuisNom(StringView ANom, E& AValeur) {
  const TTypeInfo* t = TypeInfoDe<E>();
  // A 64-bit counter can pass MaxValue and end the loop whatever the width of E. When no name
  // matches, AValeur keeps what it had, which callers use as their default.
  for (int64_t v = t->MinValue; v <= t->MaxValue; ++v)
    if (ANom == t->NomsValeurs[v - t->MinValue]) {
      AValeur = static_cast<E>(v);
      return true;
    }
  return false;
}

// The child element of that name, or nil.
TNoeudXml Fils(const TNoeudXml& ANoeud, StringView ANom) { return TXMLUtils::SelectionnerNoeud(ANoeud, ANom); }

// The element's text as an unsigned 32-bit number; false when it is not one.
bool LireCardinal(const TNoeudXml& ANoeud, uint32_t& AValeur) {
  // The fallback value comes back for text that is not a number, so a 0 is ambiguous and is read
  // again with another fallback. "0" gives 0 both times and is accepted; "abc" gives 0 then 1 and
  // is refused, with AValeur left at 0.
  AValeur = TXMLUtils::ValeurTexteCardinal(ANoeud, 0);
  return AValeur != 0 || TXMLUtils::ValeurTexteCardinal(ANoeud, 1) == 0;
}

// An enumeration element: true when present with a known value name.
template <class E>
bool LireEnumeration(const TNoeudXml& ANoeud, StringView ANom, E& AValeur) {
  TNoeudXml n = Fils(ANoeud, ANom);
  return n && ValeurDepuisNom(TXMLUtils::ValeurTexte(n, u""), AValeur);
}

// Counts levels of elements, the node included: a childless element is 1, and a root whose
// children have no child elements is 2.
int Profondeur(const TNoeudXml& ANoeud) {
  int LMax = 0;
  for (const TNoeudXml& f : ANoeud.ElementsFils()) {
    int p = Profondeur(f);
    if (p > LMax) LMax = p;
  }
  return LMax + 1;
}

}  // namespace

TypeGenreProcess GenreProcessDepuisGenreApplication(TypeGenreApplicationOrvik AGenre) {
  switch (AGenre) {
    case GAO_Client:
      return GP_Client;
    case GAO_ServeurDonnees:
      return GP_Serveur;
    case GAO_Relais:
      return GP_Relais;
    case GAO_ServeurHttp:
      return GP_ServeurHttp;
    case GAO_Controleur:
      return GP_Controleur;
    case GAO_ServiceWeb:
      return GP_ServiceWeb;
    // Six administration kinds share one process kind, so the way back cannot tell them apart:
    // GAO_AdminRelais returns from GenreApplicationDepuisGenreProcess as GAO_AdminControleur.
    case GAO_AdminServeurDonnees:
    case GAO_AdminRelais:
    case GAO_AdminServeurHttp:
    case GAO_AdminControleur:
    case GAO_AdminServiceWeb:
    case GAO_AdminClientEchangeData:
      return GP_AdminClientControleur;
    case GAO_ClientEchangeData:
      return GP_ClientEchangeData;
    // GAO_Monoposte, with which a new TEnvoiHost starts, is among the kinds that end here.
    default:
      return GP_Inconnu;
  }
}

TypeGenreApplicationOrvik GenreApplicationDepuisGenreProcess(TypeGenreProcess AGenre) {
  switch (AGenre) {
    case GP_Controleur:
      return GAO_Controleur;
    case GP_Serveur:
      return GAO_ServeurDonnees;
    case GP_Client:
      return GAO_Client;
    case GP_ServeurHttp:
      return GAO_ServeurHttp;
    case GP_Relais:
      return GAO_Relais;
    case GP_ServiceWeb:
      return GAO_ServiceWeb;
    case GP_AdminClientControleur:
      return GAO_AdminControleur;
    case GP_ClientEchangeData:
      return GAO_ClientEchangeData;
    default:
      return GAO_Indefini;
  }
}

// --- TEnvoiHost

void TEnvoiHost::EcrireXml(const TNoeudXml& AParent) const {
  TXMLUtils::AjouterNoeudTexte(AParent, u"GenreProduit", NomValeur(FGenreProduit));
  TXMLUtils::AjouterNoeudTexte(AParent, u"GenreApplication", NomValeur(FGenreApplication));
  // Derived from the application kind, so the two cannot disagree; LireXml turns to it only when
  // GenreApplication is absent.
  TXMLUtils::AjouterNoeudTexte(AParent, u"GenreProcess",
                               NomValeur(GenreProcessDepuisGenreApplication(FGenreApplication)));
  // One element for each number, the position giving its rank: 2024.1.3 makes three elements whose
  // order must be kept.
  for (uint32_t n : FVersion.Numeros) TXMLUtils::AjouterNoeudCard(AParent, u"NumeroVersion", n);
  TXMLUtils::AjouterNoeudTexte(AParent, u"StrVersion", FStrVersion);
  TXMLUtils::AjouterNoeudCard(AParent, u"VersionFormatPaquet", FVersionFormatPaquet);
  TXMLUtils::AjouterNoeudTexte(AParent, u"VersionWindows", FVersionWindows);
}

bool TEnvoiHost::LireXml(const TNoeudXml& ANoeud) {
  bool r = true;
  if (!LireEnumeration(ANoeud, u"GenreProduit", FGenreProduit)) r = false;
  // The mere presence of GenreApplication decides: if its name is unknown, the field keeps its
  // earlier value and GenreProcess is not tried.
  if (Fils(ANoeud, u"GenreApplication")) {
    if (!LireEnumeration(ANoeud, u"GenreApplication", FGenreApplication)) r = false;
  } else if (Fils(ANoeud, u"GenreProcess")) {
    // An unknown name leaves this at GP_Inconnu, which the conversion below turns into
    // GAO_Indefini.
    TypeGenreProcess LProcess = GP_Inconnu;
    if (!LireEnumeration(ANoeud, u"GenreProcess", LProcess)) r = false;
    FGenreApplication = GenreApplicationDepuisGenreProcess(LProcess);
  } else {
    r = false;
  }
  std::vector<uint32_t> LNumeros;
  for (const TNoeudXml& n : TXMLUtils::SelectionnerNoeuds(ANoeud, u"NumeroVersion")) {
    uint32_t v;
    if (!LireCardinal(n, v)) r = false;
    // Added even when unreadable, as 0, so that the later numbers keep their rank: "2024", "x",
    // "3" gives 2024.0.3 and a false result. No NumeroVersion at all gives an empty version
    // without counting as a failure.
    LNumeros.push_back(v);
  }
  FVersion = TypeVersion(std::move(LNumeros));
  if (TNoeudXml n = Fils(ANoeud, u"StrVersion")) FStrVersion = TXMLUtils::ValeurTexte(n, u"");
  // Absent (or not a byte): 1, the first format.
  uint32_t LFormat = 1;
  TNoeudXml LNoeudFormat = Fils(ANoeud, u"VersionFormatPaquet");
  // A failed LireCardinal has already overwritten LFormat with 0, so 1 is put back. The upper
  // limit matters for the cast below, which would turn 300 into 44.
  if (LNoeudFormat && (!LireCardinal(LNoeudFormat, LFormat) || LFormat > 255)) LFormat = 1;
  FVersionFormatPaquet = static_cast<uint8_t>(LFormat);
  TNoeudXml LWindows = Fils(ANoeud, u"VersionWindows");
  // Optional: its absence empties the field without making the result false.
  FVersionWindows = LWindows ? TXMLUtils::ValeurTexte(LWindows, u"") : String();
  return r;
}

// The size test comes first, so the two bytes exist when they are compared. Leading blanks or a
// byte-order mark make the answer false.
bool TEnvoiHost::EstXml(const TBytes& ABuffer) { return ABuffer.size() > 2 && ABuffer[0] == '<' && ABuffer[1] == '?'; }

// --- TEnvoiHostServeur

void TEnvoiHostServeur::EcrireXml(const TNoeudXml& AParent) const {
  TEnvoiHost::EcrireXml(AParent);
  TXMLUtils::AjouterNoeudTexte(AParent, u"NomFichier", FNomFichier);
  TXMLUtils::AjouterNoeudTexte(AParent, u"Host", FHost);
  TXMLUtils::AjouterNoeudCard(AParent, u"PortTcp", FPortTCP);
  TXMLUtils::AjouterNoeudCard(AParent, u"IdentServeurDonnees", FIdentServeurDonnees);
  TXMLUtils::AjouterNoeudTexte(AParent, u"NomPlanning", FNomPlanning);
  TXMLUtils::AjouterNoeudTexte(AParent, u"IdentifiantBase", FIdentifiantBase);
  TXMLUtils::AjouterNoeudBool(AParent, u"EstUneBaseClient", FEstUneBaseClient);
  for (const String& u : FUrlsEspaces) TXMLUtils::AjouterNoeudTexte(AParent, u"UrlEspace", u);
}

bool TEnvoiHostServeur::LireXml(const TNoeudXml& ANoeud) {
  bool r = TEnvoiHost::LireXml(ANoeud);
  // Only a missing element clears the result, and the field then keeps its earlier value.
  auto LTexteRequis = [&](StringView ANom, String& AValeur) {
    TNoeudXml n = Fils(ANoeud, ANom);
    if (n)
      AValeur = TXMLUtils::ValeurTexte(n, u"");
    else
      r = false;
  };
  LTexteRequis(u"NomFichier", FNomFichier);
  LTexteRequis(u"Host", FHost);
  if (TNoeudXml n = Fils(ANoeud, u"PortTcp")) {
    uint32_t v;
    // A port that is unreadable or too large becomes 0 without failing the read: 70000 gives 0,
    // where the cast alone would give 4464. Only a missing element fails.
    FPortTCP = LireCardinal(n, v) && v <= 65535 ? static_cast<uint16_t>(v) : 0;
  } else {
    r = false;
  }
  if (TNoeudXml n = Fils(ANoeud, u"IdentServeurDonnees")) {
    uint32_t v;
    FIdentServeurDonnees = LireCardinal(n, v) ? v : 0;
  } else {
    r = false;
  }
  LTexteRequis(u"IdentifiantBase", FIdentifiantBase);
  TNoeudXml LPlanning = Fils(ANoeud, u"NomPlanning");
  // Optional, with a placeholder that marks a description without this element.
  FNomPlanning = LPlanning ? TXMLUtils::ValeurTexte(LPlanning, u"") : String(u"???");
  FEstUneBaseClient = TXMLUtils::ValeurBool(ANoeud, u"EstUneBaseClient", false);
  // Addresses are appended below, so a second read into the same object would otherwise add to
  // those of the first.
  FUrlsEspaces.clear();
  for (const TNoeudXml& n : TXMLUtils::SelectionnerNoeuds(ANoeud, u"UrlEspace"))
    FUrlsEspaces.push_back(TXMLUtils::ValeurTexte(n, u""));
  return r;
}

TypeVersionHostServeur TEnvoiHostServeur::GetVersionDepuisClient(TypeVersionHostClient AVersionClient) {
  switch (AVersionClient) {
    case VHC_HostClientOldVN:
      return VHS_HostServeurOldVN;
    case VHC_HostClientAvant2012:
      return VHS_HostServeur2;
    case VHC_HostClientAvant2013:
      return VHS_HostServeur3;
    // Also takes any value not listed above, so a later generation of client gets the XML form.
    default:
      return VHS_HostServeur;
  }
}

void TEnvoiHostServeur::Serialiser(TypeVersionHostServeur AVersion, TBytes& ABuffer) const {
  // Raised before ABuffer is touched, so the caller's bytes survive a refusal. The scoped
  // enumeration needs the explicit conversion to match the message's %d.
  if (AVersion != VHS_HostServeur) throw ENotSupportedException(SFormeDescriptionNonGeree, int(AVersion));
  TDocumentXml LDoc = TXMLUtils::NouveauDocumentAvecRacine(u"HostServeur");
  EcrireXml(LDoc.Racine());
  const std::string LOctets = TXMLUtils::DocumentEnOctets(LDoc, false);
  ABuffer.assign(LOctets.begin(), LOctets.end());
}

bool TEnvoiHostServeur::Deserialiser(const TBytes& ABuffer) {
  if (!EstXml(ABuffer)) return false;
  FVersionDeserialisation = VHS_HostServeur;
  // Tested before parsing, so that the limit also bounds the parser's work.
  if (ABuffer.size() > CTailleMaxDescriptionHote) return false;
  TDocumentXml LDoc;
  try {
    LDoc = TDocumentXml::ChargerOctets(std::string_view(reinterpret_cast<const char*>(ABuffer.data()), ABuffer.size()));
  } catch (const EXmlErreur&) {
    return false;
  }
  TNoeudXml LRacine = LDoc.Racine();
  if (!LRacine || Profondeur(LRacine) > CProfondeurMaxDescriptionHote) return false;
  // The refusals above leave the description's elements as they were, while one from here may
  // leave new and old values mixed.
  return LireXml(LRacine);
}

// --- Compatibility

TypeCompatibiliteApplications TesterCompatibiliteServeur(const TEnvoiHost& AServeur, int32_t APrecision,
                                                         int32_t AToleranceSup, int32_t AToleranceInf,
                                                         uint32_t AProduitsAcceptes, uint32_t AApplicationsAcceptees,
                                                         int32_t& ARaison) {
  const TypeVersion LConsole = GetExtension<IInformationApplication>()->GetVersion();
  const TypeVersion& LServeur = AServeur.GetVersion();

  // 1. Close versions: equal to the precision asked, or within the tolerance on the fourth number.
  bool LProches = TypeVersion::Create(LConsole, APrecision) == TypeVersion::Create(LServeur, APrecision);
  // The tolerance is tried only when the plain comparison failed and the first three numbers
  // agree.
  if (!LProches && (AToleranceSup > 0 || AToleranceInf > 0) &&
      TypeVersion::Create(LConsole, 3) == TypeVersion::Create(LServeur, 3)) {
    // A missing fourth number counts as 0. The signed 64-bit result lets the difference go below
    // zero, where unsigned 32-bit numbers would wrap.
    auto Quatrieme = [](const TypeVersion& v) -> int64_t { return v.Numeros.size() > 3 ? v.Numeros[3] : 0; };
    const int64_t d = Quatrieme(LServeur) - Quatrieme(LConsole);
    // The difference is server minus console: with fourth numbers 7 and 5 it is 2, so
    // AToleranceSup must be at least 2; with 5 and 7 it is -2 and AToleranceInf decides.
    LProches =
        (d > 0 && AToleranceSup > 0 && AToleranceSup >= d) || (d <= 0 && AToleranceInf > 0 && AToleranceInf >= -d);
  }
  // 2. Same vintage: the first two numbers.
  const bool LMemeMillesime = TypeVersion::Create(LConsole, 2) == TypeVersion::Create(LServeur, 2);

  // The bound comes first because shifting a 32-bit value by 32 or more is undefined. For example,
  // the set 10 (binary 1010) contains 1 and 3.
  auto Contient = [](uint32_t AEnsemble, unsigned AValeur) { return AValeur < 32 && (AEnsemble >> AValeur) & 1u; };
  const auto LProduit = static_cast<unsigned>(AServeur.GetGenreProduit());
  const auto LGenre = AServeur.GetGenreApplication();
  // The tests run from product to kind to version, and the first that fails sets ARaison, so a
  // server wrong on several counts reports only the first.
  if (!Contient(AProduitsAcceptes, LProduit)) {
    ARaison = 1;
    return CA_ApplicationsIncompatibles;
  }
  // The three kinds are required whatever the caller's set holds: adding the bit of GAO_Client
  // would not admit a client.
  if ((LGenre != GAO_ServeurDonnees && LGenre != GAO_Relais && LGenre != GAO_Controleur) ||
      !Contient(AApplicationsAcceptees, static_cast<unsigned>(LGenre))) {
    ARaison = 2;
    return CA_ApplicationsIncompatibles;
  }
  // Comes before the use of LProches: with a precision of 1, 2024.1 and 2024.2 are close, yet the
  // second number differs and the installation is still required.
  if (!LMemeMillesime) {
    ARaison = 4;
    return CA_InstallationMillesimeObligatoire;
  }
  if (LConsole == LServeur) return CA_MiseAJourInutile;
  // The console is the older one here. With a precision of 3 and no tolerance, console 2024.1.3
  // facing server 2024.1.5 is not close, so the update is mandatory.
  if (LConsole < LServeur) {
    if (LProches) return CA_MiseAJourPossible;
    ARaison = 4;
    return CA_MiseAJourObligatoire;
  }
  // Only a console newer than the server gets this far, so no update of the console is proposed.
  if (LProches) return CA_VersionsCompatibles;
  ARaison = 4;
  return CA_VersionsIncompatibles;
}
