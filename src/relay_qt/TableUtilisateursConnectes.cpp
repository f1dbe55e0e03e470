/*
 * Turns the server's list of sessions into the lines of a tree table, with their display texts,
 * parents and sort order. Remplir fetches the sessions and hands them to RemplirDepuis, which
 * empties the table, orders the sessions by relay and passes them one by one to AjouterLigne. That
 * order matters: a relay's direct connection is kept in FModeleRelais, from which CalculerPere
 * builds the parent line when a connection through the relay arrives. CalculerTextes writes the
 * texts once per line, and the sort then compares mostly those texts. A change of ParMode or
 * AvecVersion therefore reaches the lines only when the table is filled again.
 */
#include "TableUtilisateursConnectes.h"

#include <algorithm>
#include <cmath>

#include "application/InformationApplicationOrvik.h"
#include "base/Comparaisons.h"
#include "base/DatesCiviles.h"
#include "base/Format.h"
#include "base/FormatSettings.h"
#include "base/InformationApplication.h"
#include "base/ProduitOrvikTessaline.h"
#include "base/Version.h"
#include "users/Droits.h"

namespace {

// The positions must follow the values of TypeColonneUtilisateurConnecte: a position found here is
// cast straight to the enumeration, and the reverse lookup indexes this array.
constexpr const char16_t* CNomsColonnes[] = {u"TCUC_Poste",   u"TCUC_NomUtil",  u"TCUC_Base", u"TCUC_Mode",
                                             u"TCUC_EtatCnx", u"TCUC_DureeCnx", u"TCUC_Appli"};

const String& Texte(const TypeAffUtilisateurConnecte& L, TypeColonneUtilisateurConnecte AColonne) {
  return L.StrAffiche[IndiceColonne(AColonne)];
}

// Decides whether a connection time is worth showing: CalculerTextes leaves the duration blank for
// any other status.
bool StatutConnecte(uint8_t AStatut) {
  const auto s = static_cast<TypeStatutConnexion>(AStatut);
  return s == AutoriseModif || s == AutoriseModifRestreinte || s == AutoriseConsult;
}

String TexteMode(uint8_t AGenreUtilisateur) {
  switch (AGenreUtilisateur) {
    case 0:
      return ChargerRessource(SModeAdministratif);
    case 1:
      return ChargerRessource(SModeEnseignant);
    case 2:
      return ChargerRessource(SModeVieScolaire);
    default:
      return String();
  }
}

// Reduces a comparison to -1, 0 or 1, so that the product with a sort option in ComparerPourTri
// depends on that option and not on the size of the difference.
int32_t Signe(int32_t A) { return A < 0 ? -1 : (A > 0 ? 1 : 0); }

}  // namespace

TypeColonneUtilisateurConnecte ColonneUtilisateurConnecte(StringView ANom) {
  for (size_t i = 0; i < std::size(CNomsColonnes); ++i)
    if (ANom == CNomsColonnes[i]) return static_cast<TypeColonneUtilisateurConnecte>(i);
  // An unknown name falls back to the workstation column, so the caller cannot tell it from a real
  // match.
  return TCUC_Poste;
}

String NomColonneUtilisateurConnecte(TypeColonneUtilisateurConnecte AColonne) {
  return CNomsColonnes[IndiceColonne(AColonne)];
}

TypeDescriptionColonneUC DescriptionColonneUtilisateurConnecte(TypeColonneUtilisateurConnecte AColonne) {
  switch (AColonne) {
    case TCUC_Poste:
      return {ChargerRessource(SColPoste), ChargerRessource(SColPoste), 130};
    case TCUC_NomUtil:
      return {ChargerRessource(SColUtilisateur), ChargerRessource(SColUtilisateur), 150};
    case TCUC_Base:
      return {ChargerRessource(SColBase), ChargerRessource(SColBase), 170};
    case TCUC_Mode:
      return {ChargerRessource(SColMode), ChargerRessource(SColMode), 70};
    case TCUC_EtatCnx:
      return {ChargerRessource(SColEtat), ChargerRessource(SColEtat), 150};
    case TCUC_DureeCnx:
      return {ChargerRessource(SColDuree), ChargerRessource(SColDuree), 55};
    case TCUC_Appli:
      return {ChargerRessource(SColAppli), ChargerRessource(SColAppliHint), 85};
  }
  // Reached only with a value outside the cases above; the description is then empty.
  return {};
}

// These peers are programs rather than people: CalculerTextes shows them simply as connected and
// puts a dash for their mode.
bool EstPairService(uint8_t AGenreClient) {
  const auto g = static_cast<TypeGenreApplicationOrvik>(AGenreClient);
  return g == GAO_Relais || g == GAO_ServeurHttp || g == GAO_ServiceWeb || g == GAO_ClientEchangeData;
}

// Formats only the time of day held in the fraction of ADuree; whole days are dropped and the
// caller writes them itself. With "hh:nn:ss", 0.3 gives 25920 seconds, hence 07:12:00 when the
// separator is a colon.
String FormaterHeure(StringView AFormat, TDateTime ADuree) {
  double LFraction = std::fabs(ADuree - std::trunc(ADuree));
  int64_t LSecondes = std::llround(LFraction * 86400.0);
  // A fraction just under a full day can round up to 86400 seconds, which would print as hour 24;
  // it is held at 23:59:59.
  if (LSecondes >= 86400) LSecondes = 86399;
  const int64_t LValeurs[] = {LSecondes / 3600, (LSecondes / 60) % 60, LSecondes % 60};
  String r;
  for (size_t i = 0; i < AFormat.size();) {
    const char16_t c = AFormat[i];
    const char16_t m = c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c;
    const int LChamp = m == u'h' ? 0 : (m == u'n' ? 1 : (m == u's' ? 2 : -1));
    // Minutes are written with n, so an m is not a field. What is not h, n or s is copied
    // unchanged, except the colon, which takes the separator of the current settings.
    if (LChamp < 0) {
      r += c == u':' ? FormatSettings().TimeSeparator : c;
      ++i;
      continue;
    }
    // A run of the same letter is one field: a single letter gives 7, two or more give 07.
    size_t n = 1;
    while (i + n < AFormat.size() && (AFormat[i + n] == c)) ++n;
    const String LNombre = Format(u"%d", static_cast<int32_t>(LValeurs[LChamp]));
    r += n >= 2 && LNombre.size() < 2 ? u"0" + LNombre : LNombre;
    i += n;
  }
  return r;
}

// The clock is a replaceable member, so durations can be computed against another time. The :: is
// needed because the member hides the global function of the same name.
TAffichageListeUtilisateurConnecte::TAffichageListeUtilisateurConnecte() : Maintenant([] { return ::Maintenant(); }) {
  DefinirChamps(u"Pere", u"Deployable", u"Deploye", u"ValeurTri", u"Visible");
}

void TAffichageListeUtilisateurConnecte::Remplir(IServiceInfosServeur* AService) {
  if (AService == nullptr) {
    RemplirDepuis(false, {});
    return;
  }
  bool LExclusif = false;
  std::vector<TypeAffUtilisateurConnecte> LTableau;
  try {
    // The table is emptied only in RemplirDepuis, after this call, so the previous lines stay in
    // place while the server answers.
    AService->GetInfosClientsConnectes(TypeFiltresAffSession{TypeFiltreAffSession::FAS_ClientExecutable}, LExclusif,
                                       LTableau);
  } catch (const std::exception&) {
    // The server could not answer: an empty list until the next refresh.
    RemplirDepuis(false, {});
    return;
  }
  RemplirDepuis(LExclusif, LTableau);
}

void TAffichageListeUtilisateurConnecte::RemplirDepuis(bool AServeurModeExclusif,
                                                       const std::vector<TypeAffUtilisateurConnecte>& ATableau) {
  Vider();
  // Both maps hold the numbers of lines that have just been removed; kept, they would give the new
  // lines parents from the previous filling.
  FTriModes.clear();
  FTriRelais.clear();
  FModeleRelais = TypeAffUtilisateurConnecte{};
  // Must be set before the lines are added, since CalculerTextes reads it for the state column.
  FServeurModeExclusif = AServeurModeExclusif;
  try {
    // By relay, a relay's own direct connection before the connections through it, by mode, by identity.
    std::vector<const TypeAffUtilisateurConnecte*> LOrdre;
    // Sorts pointers instead of copying the records; they point into ATableau, which must stay
    // unchanged until the loop below ends.
    LOrdre.reserve(ATableau.size());
    for (const TypeAffUtilisateurConnecte& r : ATableau) LOrdre.push_back(&r);
    const auto LAvant = [](const TypeAffUtilisateurConnecte* a, const TypeAffUtilisateurConnecte* b) {
      if (a->IdentifiantPasserelle != b->IdentifiantPasserelle)
        return a->IdentifiantPasserelle < b->IdentifiantPasserelle;
      if (a->ConnexionDirecte != b->ConnexionDirecte) return a->ConnexionDirecte;
      if (a->GenreUtilisateur != b->GenreUtilisateur) return a->GenreUtilisateur < b->GenreUtilisateur;
      return a->StrIdentite < b->StrIdentite;
    };
    // Stable, so sessions equal on all four criteria keep the order in which the server gave them.
    std::stable_sort(LOrdre.begin(), LOrdre.end(), LAvant);
    // Connections through each relay.
    std::map<TGUID, int32_t> LParRelais;
    for (const TypeAffUtilisateurConnecte* r : LOrdre)
      if (!r->ConnexionDirecte) ++LParRelais[r->IdentifiantPasserelle];
    for (const TypeAffUtilisateurConnecte* r : LOrdre) {
      // Only relays receive a count. A relay with three sessions passing through it gets 3; its
      // own direct connection is not counted.
      int32_t n = 0;
      if (static_cast<TypeGenreApplicationOrvik>(r->GenreClient) == GAO_Relais) {
        auto it = LParRelais.find(r->IdentifiantPasserelle);
        n = it == LParRelais.end() ? 0 : it->second;
      }
      AjouterLigne(*r, n);
    }
  } catch (const std::exception&) {
    // What was added stays; nothing is reported.
  }
  if (auto c = GetCalculVisible()) c->MettreAJour();
  if (auto s = GetChampTri()) s->MettreAJour();
}

void TAffichageListeUtilisateurConnecte::AjouterLigne(const TypeAffUtilisateurConnecte& r, int32_t ANombre) {
  // Starts from an empty line and copies the server's fields one by one: the parent, the display
  // texts and the version numbers are computed here and never taken from the received record.
  TypeAffUtilisateurConnecte g{};
  g.Visible = true;
  g.Deploye = true;
  g.ConnexionDirecte = r.ConnexionDirecte;
  g.IdentifiantPasserelle = r.IdentifiantPasserelle;
  g.IdSession = r.IdSession;
  g.IdentUtilisateur = r.IdentUtilisateur;
  g.GenreClient = r.GenreClient;
  g.Statut = r.Statut;
  g.Produit = r.Produit;
  g.Poste = r.Poste;
  g.Espace = r.Espace;
  g.StrVersion = r.StrVersion;
  g.StrIdentite = r.StrIdentite;
  g.StrBase = r.StrBase;
  g.GenreBaseDemandee = r.GenreBaseDemandee;
  g.GenreUtilisateur = r.GenreUtilisateur;
  g.HeureConnexion = r.HeureConnexion;
  g.ModeExclusif = r.ModeExclusif;
  g.ModeExclusifVerrouille = r.ModeExclusifVerrouille;
  CalculerTextes(g, ANombre);
  // A relay that carries connections is only remembered here; CalculerPere adds its line when the
  // first of them arrives. A relay with none goes on as an ordinary line, with the text for no
  // connection.
  if (static_cast<TypeGenreApplicationOrvik>(g.GenreClient) == GAO_Relais && g.ConnexionDirecte && ANombre > 0) {
    // The relay's line is added once, as the total line of its connections.
    FModeleRelais = g;
    return;
  }
  g.GenreCumul = gcuc_aucun;
  // A direct connection outside the grouping by mode keeps its zero Pere and stays at the top
  // level.
  if (!g.ConnexionDirecte || ParMode) CalculerPere(g);
  Ajouter(g);
}

// Finds or creates the lines above g and sets g.Pere, so it must run before g is added. Grouped by
// mode, the chain is mode, relay, connection; otherwise it is relay, connection.
void TAffichageListeUtilisateurConnecte::CalculerPere(TypeAffUtilisateurConnecte& g) {
  if (ParMode) {
    auto it = FTriModes.find(g.GenreUtilisateur);
    if (it == FTriModes.end()) {
      TypeAffUtilisateurConnecte m{};
      m.GenreUtilisateur = g.GenreUtilisateur;
      m.GenreCumul = gcuc_mode;
      m.Deploye = true;
      m.Deployable = true;
      m.Visible = true;
      m.StrAffiche[IndiceColonne(TCUC_Mode)] = TexteMode(m.GenreUtilisateur);
      // The map keeps the number returned by Ajouter, so the next connections of this mode reuse
      // the same heading.
      it = FTriModes.emplace(g.GenreUtilisateur, Ajouter(m)).first;
    }
    g.Pere = it->second;
  }
  if (!g.ConnexionDirecte) {
    TypeAffUtilisateurConnecte k = FModeleRelais;
    // Grouped by mode, a relay gets one line under each mode it serves. With two teacher sessions
    // and one administrative session, two relay lines are created, each with the texts computed
    // once for the relay, whose count is 3.
    if (ParMode) {
      k.GenreUtilisateur = g.GenreUtilisateur;
      k.Pere = g.Pere;
    }
    // Without grouping, the mode in the key is the relay's own, the same for all its connections,
    // so a single line results.
    const std::pair<TGUID, uint8_t> LCle{k.IdentifiantPasserelle, k.GenreUtilisateur};
    auto it = FTriRelais.find(LCle);
    if (it == FTriRelais.end()) {
      k.Deploye = true;
      k.Deployable = true;
      k.Visible = true;
      k.GenreCumul = gcuc_relais;
      it = FTriRelais.emplace(LCle, Ajouter(k)).first;
    }
    // Replaces the mode heading set above: the connection hangs from the relay line, which itself
    // hangs from the heading.
    g.Pere = it->second;
  }
}

// Writes every column's text into g. The argument n serves only relays, whose user text is the
// number of connections through them.
void TAffichageListeUtilisateurConnecte::CalculerTextes(TypeAffUtilisateurConnecte& g, int32_t n) const {
  const auto LGenre = static_cast<TypeGenreApplicationOrvik>(g.GenreClient);
  auto& t = g.StrAffiche;
  // Application.
  if (AvecVersion) {
    const size_t p = g.StrVersion.find(u'-');
    // Keeps the five characters before the first hyphen and all that follows: "Orvik 1.2.3-4" has
    // it at index 11 and gives "1.2.3-4". With no hyphen, or fewer than five characters before it,
    // the whole text stays.
    t[IndiceColonne(TCUC_Appli)] = p != String::npos && p + 1 >= 6 ? g.StrVersion.substr(p - 5) : g.StrVersion;
    TypeVersion v;
    // Text that cannot be read as a version leaves an empty number list, which the application
    // column's comparison then uses.
    g.Version = TypeVersion::TryDepuisChaine(t[IndiceColonne(TCUC_Appli)], v) ? v.Numeros : std::vector<uint32_t>{};
  } else {
    t[IndiceColonne(TCUC_Appli)].clear();
  }
  // Duration.
  if (g.HeureConnexion == 0) {
    t[IndiceColonne(TCUC_DureeCnx)] = u"-";
  } else if (StatutConnecte(g.Statut)) {
    const TDateTime LEcart = Maintenant() - g.HeureConnexion;
    // Whole days go in front and FormaterHeure adds the rest: a gap of 1.5 gives the one-day text
    // followed by 12 hours.
    const auto LJours = static_cast<int32_t>(std::trunc(LEcart));
    String s;
    if (LJours == 1)
      s = Format(ChargerRessource(SDureeUnJour), {LJours});
    else if (LJours != 0)
      s = Format(ChargerRessource(SDureeJours), {LJours});
    t[IndiceColonne(TCUC_DureeCnx)] = s + FormaterHeure(FormatSettings().LongTimeFormat, LEcart);
  } else {
    t[IndiceColonne(TCUC_DureeCnx)].clear();
  }
  // User.
  String u;
  if (LGenre == GAO_Relais)
    u = n == 0 ? ChargerRessource(SRelaisAucuneConnexion)
               : (n == 1 ? ChargerRessource(SRelaisUneConnexion) : Format(ChargerRessource(SRelaisConnexions), {n}));
  else if (LGenre == GAO_ServeurHttp)
    u = NomProduitOrvikTessaline(static_cast<TypeProduitOrvikTessaline>(g.Produit)) + u".net";
  else
    u = g.StrIdentite;
  t[IndiceColonne(TCUC_NomUtil)] = u.empty() ? ChargerRessource(SNonDisponible) : u;
  // State.
  const auto LStatut = static_cast<TypeStatutConnexion>(g.Statut);
  // The order of the tests sets the priority: a service peer is just connected, a client's own
  // exclusive use comes next, and a client with modification rights is shown in temporary
  // consultation while the server is in exclusive mode.
  if (EstPairService(g.GenreClient))
    t[IndiceColonne(TCUC_EtatCnx)] = ChargerRessource(SConnecte);
  else if (g.ModeExclusif)
    t[IndiceColonne(TCUC_EtatCnx)] = ChargerRessource(SConnecteModeExclusif);
  else if (FServeurModeExclusif && (LStatut == AutoriseModif || LStatut == AutoriseModifRestreinte))
    t[IndiceColonne(TCUC_EtatCnx)] = ChargerRessource(SConsultationTemporaire);
  else
    t[IndiceColonne(TCUC_EtatCnx)] = LibelleStatutConnexion(LStatut);
  // Workstation, mode, base.
  t[IndiceColonne(TCUC_Poste)] = g.Poste;
  t[IndiceColonne(TCUC_Mode)] = EstPairService(g.GenreClient) ? String(u"-") : TexteMode(g.GenreUtilisateur);
  String b;
  if (LGenre == GAO_Relais) {
    b = u"-";
  } else if (g.StrBase.empty()) {
    b = ChargerRessource(g.GenreBaseDemandee == GBD_BaseLocaleClient ? SBaseLocaleClient : SNonDisponible);
  } else {
    switch (g.GenreBaseDemandee) {
      case GBD_BaseAnneePrecedente:
        b = Format(ChargerRessource(SBaseAnneePrecedente), {g.StrBase});
        break;
      case GBD_BaseArchive:
        b = Format(ChargerRessource(SBaseArchive), {g.StrBase});
        break;
      case GBD_BaseSauvegarde:
        b = Format(ChargerRessource(SBaseSauvegarde), {g.StrBase});
        break;
      case GBD_BaseLocaleClient:
        // The client's local base is shown by its general label, even when the session gives a
        // base name.
        b = ChargerRessource(SBaseLocaleClient);
        break;
      default:
        b = g.StrBase;
    }
  }
  t[IndiceColonne(TCUC_Base)] = b;
}

// The first column given is the main criterion; the following ones only settle its ties.
void TAffichageListeUtilisateurConnecte::SetColonnesTri(std::vector<TypeColonneUtilisateurConnecte> AColonnes) {
  FColonnesTri = std::move(AColonnes);
  if (auto s = GetChampTri()) s->MettreAJour();
}

bool TAffichageListeUtilisateurConnecte::GetInfosCumul(uint32_t ANumero, TypeInfoCumul& AInfos) {
  const TypeAffUtilisateurConnecte* L = Contenu(ANumero);
  if (L == nullptr) return false;
  if (L->GenreCumul == gcuc_relais) {
    // A relay line sits one level deeper when the mode headings stand above it.
    AInfos.CreateLevel(L->Deploye, ParMode ? 2 : 1, ParMode ? 3 : 2, dcCustom);
    AInfos.CustomColIndex = 0;
    AInfos.OptionsCumul = {ocSelectionnable, ocDeployable};
    return true;
  }
  if (L->GenreCumul == gcuc_mode && ParMode) {
    AInfos.CreateLigneSeule(L->Deploye, dcLigne);
    AInfos.Texte = Texte(*L, TCUC_Mode);
    return true;
  }
  return false;
}

int32_t TAffichageListeUtilisateurConnecte::ComparerColonne(TypeColonneUtilisateurConnecte AColonne,
                                                            const TypeAffUtilisateurConnecte& A,
                                                            const TypeAffUtilisateurConnecte& B) const {
  int32_t r = 0;
  switch (AColonne) {
    case TCUC_DureeCnx:
      // The arguments are swapped because a later connection time means a shorter duration: a
      // session opened at 10:00 comes before one opened at 9:00.
      ComparerReels(B.HeureConnexion, A.HeureConnexion, r);
      return r;
    case TCUC_Appli:
      // Compares the product, then the kind of application, then the version numbers if shown, not
      // the displayed text. As numbers, version 10 comes after 9, which text order would reverse.
      ComparerChaines(NomProduitOrvikTessaline(static_cast<TypeProduitOrvikTessaline>(A.Produit)),
                      NomProduitOrvikTessaline(static_cast<TypeProduitOrvikTessaline>(B.Produit)), r);
      if (r == 0)
        ComparerChaines(CodeGenreApplication(static_cast<TypeGenreApplicationOrvik>(A.GenreClient)),
                        CodeGenreApplication(static_cast<TypeGenreApplicationOrvik>(B.GenreClient)), r);
      if (r == 0 && AvecVersion) r = TypeVersion::ComparerNumeros(A.Version, B.Version);
      return Signe(r);
    default:
      ComparerChaines(Texte(A, AColonne), Texte(B, AColonne), r);
      return Signe(r);
  }
}

int32_t TAffichageListeUtilisateurConnecte::ComparerPourTri(const TypeAffUtilisateurConnecte& A,
                                                            const TypeAffUtilisateurConnecte& B) {
  // Mode headings follow their text alone, so they keep the same order whatever column or
  // direction the user picks.
  if (A.GenreCumul == gcuc_mode) {
    int32_t r = 0;
    ComparerChaines(Texte(A, TCUC_Mode), Texte(B, TCUC_Mode), r);
    return r;
  }
  // Sort options are numbered from 1, columns from 0. A negative option reverses its column, and a
  // zero one makes it count for nothing.
  for (size_t k = 0; k < FColonnesTri.size(); ++k)
    if (const int32_t r = ComparerColonne(FColonnesTri[k], A, B) * GetOptionInterfaceur(static_cast<int32_t>(k) + 1))
      return r;
  if (const int32_t r = ComparerColonne(TCUC_NomUtil, A, B)) return r;
  if (const int32_t r = ComparerColonne(TCUC_DureeCnx, A, B)) return r;
  // Lines that show the same: one order all the same (the display keeps no two lines equal).
  if (A.IdSession != B.IdSession) return A.IdSession < B.IdSession ? -1 : 1;
  // Lines of one relay under different modes carry the same session, copied from FModeleRelais;
  // the mode tells them apart.
  if (A.GenreUtilisateur != B.GenreUtilisateur) return A.GenreUtilisateur < B.GenreUtilisateur ? -1 : 1;
  if (A.GenreCumul != B.GenreCumul) return A.GenreCumul < B.GenreCumul ? -1 : 1;
  return A.Pere < B.Pere ? -1 : (A.Pere > B.Pere ? 1 : 0);
}

// Ranks start at 1 and follow the displayed order. Zero means no line, which LigneDuRang turns
// into nullptr.
uint32_t TAffichageListeUtilisateurConnecte::NumeroDuRang(int32_t ARang) const {
  return ARang >= 1 && ARang <= GetNombreTri() ? GetNumeroTri(ARang) : 0;
}

const TypeAffUtilisateurConnecte* TAffichageListeUtilisateurConnecte::LigneDuRang(int32_t ARang) const {
  const uint32_t n = NumeroDuRang(ARang);
  return n == 0 ? nullptr : Contenu(n);
}
