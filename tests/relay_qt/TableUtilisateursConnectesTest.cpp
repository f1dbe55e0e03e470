// The connected-users table as a table of cases: the records a server answers
// give the lines in display order, each with its depth under its total lines
// and the texts of its columns.
#include "relay_qt/TableUtilisateursConnectes.h"

#include <gtest/gtest.h>

#include "base/Format.h"
#include "base/InformationApplication.h"
#include "base/ProduitOrvikTessaline.h"
#include "users/Droits.h"

namespace {

// A relay's own record and the connections going through it carry the same gateway identifier, and
// that shared value is what puts P1 under SRV-R in the cases below. Two distinct values keep cases
// readable; a case that mixed them would describe two relays.
const TGUID CRelaisA = TGUID::Lire(u"{00000000-0000-4000-8000-00000000000A}");
const TGUID CRelaisB = TGUID::Lire(u"{00000000-0000-4000-8000-00000000000B}");
// A TDateTime counts days, with the time of day as the fraction, so this is noon. The offsets
// subtracted from it (0.25, 1.5, 2.125) are exact in binary, which keeps the expected durations
// free of rounding.
constexpr TDateTime CMaintenant = 46000.5;

// The cases fill this aggregate by position, so inserting or reordering a field silently shifts
// the values in the rows below. Trailing fields left out take the defaults: a direct client
// connection, allowed to modify, with no connection time.
struct TypeEnreg {
  const char16_t* Poste;
  const char16_t* Identite;
  TypeGenreApplicationOrvik Genre = GAO_Client;
  // Value 0 is grouped under Administratif and 1 under Enseignant. A service peer such as WEB is
  // grouped by this value too, although its mode column shows a dash.
  uint8_t Mode = 0;
  TGUID Passerelle{};
  // Set to false for the workstations reached through a relay; the relay's own record keeps true.
  bool Directe = true;
  TypeStatutConnexion Statut = AutoriseModif;
  const char16_t* Base = u"";
  TypeGenreBaseDemandee GenreBase = GBD_BasePubliee;
  const char16_t* Version = u"";
  // Zero stands for no known time: the duration column then shows a dash, not a span counted from
  // day zero.
  TDateTime Heure = 0;
  // Marks the one connection that holds exclusive use. It differs from the flag of the same name
  // in TypeCas, which tells the table that exclusive use is in force for the whole list.
  bool Exclusif = false;
};

TypeAffUtilisateurConnecte Enreg(const TypeEnreg& e) {
  // The counter lives across calls and tests, so no two records share a session identifier, even
  // when workstation and user are the same.
  static uint32_t LNumero = 0;
  TypeAffUtilisateurConnecte r{};
  r.Poste = e.Poste;
  r.StrIdentite = e.Identite;
  r.GenreClient = static_cast<uint8_t>(e.Genre);
  r.GenreUtilisateur = e.Mode;
  r.IdentifiantPasserelle = e.Passerelle;
  r.ConnexionDirecte = e.Directe;
  r.Statut = static_cast<uint8_t>(e.Statut);
  r.StrBase = e.Base;
  r.GenreBaseDemandee = e.GenreBase;
  r.StrVersion = e.Version;
  r.HeureConnexion = e.Heure;
  r.ModeExclusif = e.Exclusif;
  r.Produit = static_cast<uint8_t>(PKV_VELARIN);
  // The precision of 12 pads with zeros to the length of the last GUID group: number 7 gives
  // 000000000007.
  r.IdSession = TGUID::Lire(Format(u"{00000000-0000-4000-9000-%.12d}", static_cast<int32_t>(++LNumero)));
  return r;
}

// One line: two spaces per level of depth, then the chosen columns' texts joined by " | ".
std::vector<String> Lignes(TAffichageListeUtilisateurConnecte& t, std::vector<TypeColonneUtilisateurConnecte> ACols) {
  std::vector<String> r;
  // Ranks start at 1 and follow the display order, whereas Pere and Contenu work with line
  // numbers. LigneDuRang and NumeroDuRang make the passage from one to the other.
  for (int32_t k = 1; k <= t.GetNombreTri(); ++k) {
    const TypeAffUtilisateurConnecte* l = t.LigneDuRang(k);
    String s;
    // Climbs the parents until 0, which means no parent. For P2 in the case by mode with a relay,
    // the climb meets the relay line, then the mode line, giving four spaces.
    for (uint32_t p = l->Pere; p != 0; p = t.Contenu(p)->Pere) s += u"  ";
    if (l->GenreCumul == gcuc_mode) s += u"[" + l->StrAffiche[static_cast<size_t>(TCUC_Mode)] + u"]";
    // The second condition skips the columns for a mode line, already written in brackets above. A
    // relay's total line does go through here, since its workstation and user texts are part of
    // what is checked.
    for (size_t i = 0; i < ACols.size() && l->GenreCumul != gcuc_mode; ++i)
      s += (i ? u" | " : u"") + l->StrAffiche[static_cast<size_t>(ACols[i])];
    r.push_back(s);
  }
  return r;
}

// The three flags are given by position in each case, in the order ParMode, AvecVersion, Exclusif;
// swapping two of them still compiles.
struct TypeCas {
  const char* Nom;
  std::vector<TypeEnreg> Entree;
  bool ParMode = false;
  bool AvecVersion = false;
  bool Exclusif = false;
  std::vector<TypeColonneUtilisateurConnecte> Colonnes;
  std::vector<String> Attendu;
};

TEST(TableUtilisateursConnectes, LignesEtTextesSelonLesEnregistrements) {
  const TypeCas LCas[] = {
      {"a relay without connections is an ordinary line",
       {{u"SRV-R", u"", GAO_Relais, 0, CRelaisA}},
       false,
       false,
       false,
       {TCUC_Poste, TCUC_NomUtil, TCUC_EtatCnx, TCUC_Mode, TCUC_Base},
       {u"SRV-R | Relais (aucune connexion) | Connecté | - | -"}},
      {"a relay with three connections: a total line and its connections under it",
       {{u"P3", u"Cyr", GAO_Client, 1, CRelaisA, false},
        {u"SRV-R", u"", GAO_Relais, 0, CRelaisA},
        {u"P1", u"Abel", GAO_Client, 0, CRelaisA, false},
        {u"P2", u"Bea", GAO_Client, 2, CRelaisA, false},
        {u"P0", u"Zoe"}},
       false,
       false,
       false,
       {TCUC_Poste, TCUC_NomUtil},
       {u"P0 | Zoe", u"SRV-R | Relais (3 connexions)", u"  P1 | Abel", u"  P2 | Bea", u"  P3 | Cyr"}},
      {"one connection through a relay",
       {{u"SRV-R", u"", GAO_Relais, 0, CRelaisB}, {u"P1", u"Abel", GAO_Client, 0, CRelaisB, false}},
       false,
       false,
       false,
       {TCUC_Poste, TCUC_NomUtil},
       {u"SRV-R | Relais (1 connexion)", u"  P1 | Abel"}},
      {"by mode: total lines only for the modes present, service peers by their mode value",
       {{u"P1", u"Abel", GAO_Client, 1},
        {u"P2", u"Bea", GAO_Client, 0},
        {u"WEB", u"", GAO_ServiceWeb, 0},
        {u"P3", u"Cyr", GAO_Client, 1}},
       true,
       false,
       false,
       {TCUC_Poste, TCUC_Mode},
       {u"[Administratif]", u"  P2 | Administratif", u"  WEB | -", u"[Enseignant]", u"  P1 | Enseignant",
        u"  P3 | Enseignant"}},
      {"by mode with a relay: one relay line per relay and mode, under the mode line",
       {{u"SRV-R", u"", GAO_Relais, 0, CRelaisA},
        {u"P1", u"Abel", GAO_Client, 1, CRelaisA, false},
        {u"P2", u"Bea", GAO_Client, 0, CRelaisA, false}},
       true,
       false,
       false,
       {TCUC_Poste, TCUC_NomUtil},
       {u"[Administratif]", u"  SRV-R | Relais (2 connexions)", u"    P2 | Bea", u"[Enseignant]",
        u"  SRV-R | Relais (2 connexions)", u"    P1 | Abel"}},
      {"application texts: a dash at position 5 keeps the text whole, at 8 the five characters before it",
       {{u"P1", u"A", GAO_Client, 0, {}, true, AutoriseModif, u"", GBD_BasePubliee, u"2024-1.2"},
        {u"P2", u"B", GAO_Client, 0, {}, true, AutoriseModif, u"", GBD_BasePubliee, u"AB2024.-1.2"},
        {u"P3", u"C", GAO_Client, 0, {}, true, AutoriseModif, u"", GBD_BasePubliee, u"2024.1.2"}},
       false,
       true,
       false,
       {TCUC_Poste, TCUC_Appli},
       {u"P1 | 2024-1.2", u"P2 | 2024.-1.2", u"P3 | 2024.1.2"}},
      {"durations: none, under a day, one day, two days and three hours; none for a waiting status",
       {{u"P1", u"A"},
        {u"P2", u"B", GAO_Client, 0, {}, true, AutoriseModif, u"", GBD_BasePubliee, u"", CMaintenant - 0.25},
        {u"P3", u"C", GAO_Client, 0, {}, true, AutoriseConsult, u"", GBD_BasePubliee, u"", CMaintenant - 1.5},
        {u"P4", u"D", GAO_Client, 0, {}, true, AutoriseModif, u"", GBD_BasePubliee, u"", CMaintenant - 2.125},
        {u"P5", u"E", GAO_Client, 0, {}, true, DemandeAdmin, u"", GBD_BasePubliee, u"", CMaintenant - 1}},
       false,
       false,
       false,
       {TCUC_Poste, TCUC_DureeCnx},
       {u"P1 | -", u"P2 | 06:00:00", u"P3 | 1 jour12:00:00", u"P4 | 2 jours03:00:00", u"P5 | "}},
      {"exclusive use: the holder, a teacher in modification, one in consultation",
       {{u"P1", u"A", GAO_Client, 1, {}, true, AutoriseModif, u"", GBD_BasePubliee, u"", 0, true},
        {u"P2", u"B", GAO_Client, 1, {}, true, AutoriseModif},
        {u"P3", u"C", GAO_Client, 1, {}, true, AutoriseConsult},
        {u"SRV", u"", GAO_ServeurHttp, 0}},
       false,
       false,
       true,
       {TCUC_Poste, TCUC_NomUtil, TCUC_EtatCnx},
       {u"P1 | A | Connecté en mode usage exclusif", u"P2 | B | En consultation temporaire",
        u"P3 | C | Connecté en consultation", u"SRV | VELARIN.net | Connecté"}},
      {"bases by kind; an empty identity is not available",
       {{u"P1", u"", GAO_Client, 0, {}, true, AutoriseModif, u"", GBD_BaseLocaleClient},
        {u"P2", u"B", GAO_Client, 0, {}, true, AutoriseModif, u""},
        {u"P3", u"C", GAO_Client, 0, {}, true, AutoriseModif, u"2023", GBD_BaseAnneePrecedente},
        {u"P4", u"D", GAO_Client, 0, {}, true, AutoriseModif, u"01/02", GBD_BaseArchive},
        {u"P5", u"E", GAO_Client, 0, {}, true, AutoriseModif, u"03/04", GBD_BaseSauvegarde},
        {u"P6", u"F", GAO_Client, 0, {}, true, AutoriseModif, u"Lycée", GBD_BasePubliee}},
       false,
       false,
       false,
       {TCUC_Poste, TCUC_NomUtil, TCUC_Base},
       {u"P1 | Non disponible | Base locale au client", u"P2 | B | Non disponible", u"P3 | C | Année 2023",
        u"P4 | D | Archive du 01/02", u"P5 | E | Sauvegarde du 03/04", u"P6 | F | Lycée"}},
      {"same workstation: ordered by user",
       {{u"P1", u"Zed"}, {u"P1", u"Amy"}, {u"P0", u"Max"}},
       false,
       false,
       false,
       {TCUC_Poste, TCUC_NomUtil},
       {u"P0 | Max", u"P1 | Amy", u"P1 | Zed"}},
  };
  for (const TypeCas& c : LCas) {
    SCOPED_TRACE(c.Nom);
    // A new table per case, so that no sort, folding or option passes from one case to the next.
    TPossede<TAffichageListeUtilisateurConnecte> t = NouveauPossede<TAffichageListeUtilisateurConnecte>();
    // Replaces the clock before the fill. With the connection at CMaintenant - 2.125, the
    // difference is two whole days and 0.125 day, hence "2 jours03:00:00".
    t->Maintenant = [] { return CMaintenant; };
    t->ParMode = c.ParMode;
    // With versions on, the application text is cut around the dash: in "AB2024.-1.2" it is at
    // position 8, so the text starts at position 3 and gives "2024.-1.2".
    t->AvecVersion = c.AvecVersion;
    std::vector<TypeAffUtilisateurConnecte> LEntree;
    LEntree.reserve(c.Entree.size());
    for (const TypeEnreg& e : c.Entree) LEntree.push_back(Enreg(e));
    // No sort is requested here, so the expected lines also fix the default order: workstation,
    // then user, with a relay's connections kept under it.
    t->RemplirDepuis(c.Exclusif, LEntree);
    // An EXPECT lets the remaining cases run after a mismatch, and the trace names the one that
    // failed.
    EXPECT_EQ(Lignes(*t, c.Colonnes), c.Attendu);
  }
}

TEST(TableUtilisateursConnectes, TotauxTriEtRemplissageRepete) {
  TPossede<TAffichageListeUtilisateurConnecte> t = NouveauPossede<TAffichageListeUtilisateurConnecte>();
  std::vector<TypeAffUtilisateurConnecte> e = {
      Enreg({u"SRV-R", u"", GAO_Relais, 0, CRelaisA}), Enreg({u"P1", u"Abel", GAO_Client, 0, CRelaisA, false}),
      Enreg({u"P2", u"Bea", GAO_Client, 1, CRelaisA, false}), Enreg({u"B", u"Zoe"}), Enreg({u"A", u"Yan"})};
  // The default order gives A, B, SRV-R, P1, P2, which is why the relay is looked up at rank 3.
  t->RemplirDepuis(false, e);
  // The relay's line is a custom total line of level 1 of 2, selectable and expandable.
  const uint32_t r = t->NumeroDuRang(3);
  TypeInfoCumul i;
  // ASSERT, because the checks that follow read what this call wrote in i.
  ASSERT_TRUE(t->GetInfosCumul(r, i));
  EXPECT_EQ(i.DessinCumul, dcCustom);
  EXPECT_EQ(i.GetLevel(), 1);
  EXPECT_EQ(i.GetLevelMax(), 2);
  EXPECT_TRUE(i.OptionsCumul.Contient(ocDeployable));
  EXPECT_FALSE(t->GetInfosCumul(t->NumeroDuRang(1), i));
  // Descending by workstation through the list's first cursor.
  t->GetInterfaceurListe()->SetSensTris(0x01FF);
  // The direction applies inside the relay as well: P2 comes before P1, yet both stay under their
  // total line.
  t->SetColonnesTri({TCUC_Poste, TCUC_NomUtil});
  EXPECT_EQ(Lignes(*t, {TCUC_Poste}), (std::vector<String>{u"SRV-R", u"  P2", u"  P1", u"B", u"A"}));
  // By user first.
  t->GetInterfaceurListe()->SetSensTris(0x0101);
  // The relay is placed by its own text, "Relais (2 connexions)", ahead of Yan and Zoe. Abel and
  // Bea are ordered among themselves beneath it, so they don't move above it.
  t->SetColonnesTri({TCUC_NomUtil, TCUC_Poste});
  EXPECT_EQ(Lignes(*t, {TCUC_NomUtil}),
            (std::vector<String>{u"Relais (2 connexions)", u"  Abel", u"  Bea", u"Yan", u"Zoe"}));
  // Folded: the relay's connections are hidden.
  bool LImposer = false;
  std::vector<uint32_t> LSel;
  // The relay is now at rank 1 because of the sort by user. Folding it leaves its line, Yan and
  // Zoe.
  EXPECT_TRUE(t->GetInterfaceurListe()->Deployer(t->NumeroDuRang(1), false, LImposer, LSel));
  EXPECT_EQ(t->GetNombreTri(), 3);
  // A new fill replaces every line; grouped by mode, the relay line shows once per mode.
  t->ParMode = true;
  t->RemplirDepuis(false, e);
  // Administratif takes five lines (mode, relay, Abel, Yan, Zoe) and Enseignant three (mode,
  // relay, Bea). Reaching 8 also shows that the earlier folding does not hide lines after a new
  // fill.
  EXPECT_EQ(t->GetNombreTri(), 8);
  ASSERT_TRUE(t->GetInfosCumul(t->NumeroDuRang(1), i));
  EXPECT_EQ(i.Texte, u"Administratif");
  // No service: empty.
  t->Remplir(nullptr);
  EXPECT_EQ(t->GetNombreTri(), 0);
}

TEST(TableUtilisateursConnectes, NomsDeColonnesEtHeures) {
  EXPECT_EQ(ColonneUtilisateurConnecte(u"TCUC_Mode"), TCUC_Mode);
  // An unknown name falls back to the workstation column without an error, so a caller can't tell
  // it from a real TCUC_Poste.
  EXPECT_EQ(ColonneUtilisateurConnecte(u"inconnue"), TCUC_Poste);
  EXPECT_EQ(NomColonneUtilisateurConnecte(TCUC_Appli), u"TCUC_Appli");
  EXPECT_EQ(DescriptionColonneUtilisateurConnecte(TCUC_Appli).Hint, u"Application connectée");
  EXPECT_EQ(DescriptionColonneUtilisateurConnecte(TCUC_DureeCnx).Largeur, 55);
  // Whole days are dropped: 2.125 keeps 0.125 day, that is 3 hours. The day count of a duration
  // therefore has to be written separately.
  EXPECT_EQ(FormaterHeure(u"hh:nn:ss", 2.125), u"03:00:00");
  // 1/1440 of a day is one minute and has no exact binary form, so a conversion that merely
  // truncated could fall back to 12:00.
  EXPECT_EQ(FormaterHeure(u"h:nn", 0.5 + 1.0 / 1440), u"12:01");
  // The data-exchange client counts as a service peer despite being called a client; the ordinary
  // client does not.
  EXPECT_TRUE(EstPairService(static_cast<uint8_t>(GAO_ClientEchangeData)));
  EXPECT_FALSE(EstPairService(static_cast<uint8_t>(GAO_Client)));
}

}  // namespace
