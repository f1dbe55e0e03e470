// The relay's screens against the test relay run as a separate process: the
// connected users grouped by relay and by mode, disconnected after a
// confirmation (bottom row first) and asked about; the journal paged by 500
// events, newest first; the publication ports and the multicast group
// changed, refused and read back. And the journal frame's paging over a fake
// source, and the captures of the three screens.
#include <gtest/gtest.h>

#include <QTimer>

#include "../base/ChienDeGarde.h"
#include "ApplicationQtTest.h"
#include "ConsoleEssai.h"
#include "CrochetTemporaire.h"
#include "EchelleEcranTest.h"
#include "EcransRelaisEssai.h"
#include "ModeSombreTemporaire.h"
#include "OutilsTestControles.h"
#include "ProcessusRelais.h"
#include "RelaisAdministreEssai.gen.h"
#include "RelaisConnecteEssai.h"
#include "SaisiesEnPlaceTest.h"
#include "assistance/CourrierAssistanceUtile.h"
#include "base/DictionnaireExtensions.h"
#include "base/InformationApplication.h"
#include "base/MessageSimple.h"
#include "base/ProduitOrvikTessaline.h"
#include "base/SortieDePortee.h"
#include "base/TexteHtml.h"
#include "controls/CasesHtml.h"
#include "controls/ControlesStandard.h"
#include "controls/Edition.h"
#include "controls/FlatBoutonImage.h"
#include "controls/GroupBox.h"
#include "controls/Label.h"
#include "controls/ListBox.h"
#include "controls/PanelTitre.h"
#include "controls/PopupMenu.h"
#include "controls/SaisiePort.h"
#include "drawing/CacheImages.h"
#include "drawing/EnvironnementGraphique.h"
#include "drawing/GlypheTessFont.h"
#include "drawing/MetriquesPolice.h"
#include "drawing/Theme.h"
#include "relay_qt/EcransRelais.h"
#include "relay_qt/FrameJournalEvenements.h"
#include "relay_qt/FrameParamConnexions.h"
#include "relay_qt/FrameUtilisateursConnectes.h"
#include "servers/ServicesRelais.gen.h"
#include "users/Droits.h"

namespace {

// Gateway identifier carried both by the relay's own line and by the three sessions that pass
// through it. The screen needs it on both sides to put ANNEXE-1 to ANNEXE-3 under SRV-ANNEXE.
const TGUID CRelaisAnnexe = TGUID::Lire(u"{5E1A0000-0000-4000-8000-00000000000A}");

// Fills one connection record from the few values that vary between lines; the status, product,
// base and version are the same for each. AMode 0, 1 and 2 come out on the screen as
// Administratif, Enseignant and Vie scolaire.
TypeClientEssai Client(const char16_t* APoste, const char16_t* AIdentite, uint8_t AMode, uint32_t ANumero,
                       TypeGenreApplicationOrvik AGenre = GAO_Client, bool ADirecte = true, TGUID APasserelle = {}) {
  TypeClientEssai c{};
  // The number is padded to four digits to complete the first group of the identifier: 7 gives
  // 5E550007. Each connection needs its own number, or two sessions would share an identifier.
  c.IdSession = TGUID::Lire(Format(u"{5E55%.4d-0000-4000-8000-000000000000}", static_cast<int32_t>(ANumero)));
  c.Passerelle = APasserelle;
  c.Directe = ADirecte;
  c.Genre = static_cast<uint8_t>(AGenre);
  c.Statut = static_cast<uint8_t>(AutoriseModif);
  c.Produit = static_cast<uint8_t>(PKV_VELARIN);
  c.Poste = APoste;
  c.Identite = AIdentite;
  c.Base = u"Lycée Victor Hugo";
  c.GenreBase = static_cast<uint8_t>(GBD_BasePubliee);
  c.Mode = AMode;
  c.Version = u"VELARIN-2024.0.1.2";
  return c;
}

// A relay with three connections through it, three direct users, an HTTP server and the console's own
// session (the null identifier).
std::vector<TypeClientEssai> ClientsEssai() {
  // The order here is not the order shown: the screen sorts by workstation. The two adjustments
  // below do depend on it, since they reach CONSOLE as the last entry and POSTE-2 by its index.
  std::vector<TypeClientEssai> r = {
      Client(u"SRV-ANNEXE : 10.0.0.9", u"", 0, 1, GAO_Relais, true, CRelaisAnnexe),
      Client(u"ANNEXE-1", u"Bernard Lou", 1, 2, GAO_Client, false, CRelaisAnnexe),
      Client(u"ANNEXE-2", u"Colin Eva", 2, 3, GAO_Client, false, CRelaisAnnexe),
      Client(u"ANNEXE-3", u"Petit Noa", 1, 4, GAO_Client, false, CRelaisAnnexe),
      Client(u"POSTE-1 : 10.0.0.1", u"Dupont Léa", 0, 5),
      Client(u"POSTE-2", u"Martin Noé", 1, 6),
      Client(u"SRV-WEB", u"", 0, 7, GAO_ServeurHttp),
      Client(u"CONSOLE", u"Administrateur", 0, 8),
  };
  // The null identifier is what marks this line as the console's own session: its disconnect
  // command is greyed and a group disconnection passes over it.
  r.back().IdSession = TGUID{};
  // Index 5 counts from zero, so this is POSTE-2. It is the one line whose state must read as
  // exclusive use, and whose state hint is forced.
  r[5].Exclusif = true;
  return r;
}

// The message boxes answered as a user would: questions by AReponse, every message recorded.
class TReponsesMessages {
 public:
  std::vector<String> Messages;
  // Read at the moment a box is shown, so a test can change it between two actions to refuse first
  // and confirm next.
  int32_t Reponse = CResultatMessageOui;

 private:
  // Declared after Messages and Reponse, so both exist before the hook is set and outlive its
  // removal. The lambda keeps the address of this object, which must therefore stay where it was
  // built.
  const TCrochetTemporaire FService{DefinirServiceMessageSimple,
                                    [this](const String& AMessage, const String&, int32_t, uint32_t ABoutons) {
                                      Messages.push_back(AMessage);
                                      // Only a Yes/No box receives Reponse. Any other box, such as
                                      // the port and address warnings, is answered OK, so that no
                                      // test waits for a click.
                                      return ABoutons == CBoutonsMessageOuiNon ? Reponse : CResultatOk;
                                    },
                                    nullptr};
};

// Fixture for the screens over a live relay. SetUp only prepares the console; each test then calls
// Demarrer itself, fills the test relay through Pilote or Publication, and builds its screen last,
// since a screen loads its data when created.
class EcransRelais : public RelaisConnecte {
 protected:
  void SetUp() override {
    // Fixed metrics at 96 pixels per inch make column widths, and so the "does the text fit"
    // answers, independent of the fonts installed. The captures turn this off to draw with real
    // ones.
    if (FMetriquesFactices) {
      FEnv->Metriques = CreerFabriqueMetriquesFactices();
      FEnv->PPIEcran = PPIEcranLogique(96);
    }
    PreparerConsole("ecransrelaisqt");
    // Both test-only interfaces have to be known to the console before the relay is asked for
    // them: one drives the service state, the other supplies the clients, the journal and the
    // addresses.
    AjouterInterfaceInvocable(Dispatcheur_IPilotageRelaisEssai());
    AjouterInterfaceInvocable(Dispatcheur_IPilotageEcransRelaisEssai());
  }
  void TearDown() override {
    // The relay goes first: its connection is held by the console released on the next line.
    LibererRelais();
    LibererConsole();
  }
  void Demarrer() {
    // The qualified name is needed: this method hides the base one of the same name.
    RelaisConnecte::Demarrer(false, "EcransRelaisQt", String());
    ASSERT_TRUE(FServeur);
    // The services used by the tests are requested on the session once it is unlocked, hence this
    // step before the first refresh.
    ASSERT_TRUE(FServeur->Deverrouiller());
    Actualiser();
  }
  TRef<IPilotageEcransRelaisEssai> Pilote() { return FServeur->GetServiceType<IPilotageEcransRelaisEssai>(); }
  TRef<IServiceASPublicationRelais> Publication() { return FServeur->GetServiceType<IServiceASPublicationRelais>(); }
  // Types the texts, one per in-place editor as each one shows, each ended by Enter.
  static std::unique_ptr<QTimer> TaperDansEditeurs(std::vector<String> ATextes) {
    // The returned timer does the typing, and destroying it stops it. Callers keep it in a local
    // variable opened before the click and closed after it.
    return TaperDansEditeursEnPlace(std::move(ATextes));
  }
  // The lines shown: two spaces per level, then the workstation and the user.
  static std::vector<String> Lignes(TFrameUtilisateurConnecte* F) {
    std::vector<String> r;
    TAffichageListeUtilisateurConnecte* t = F->Table();
    // Ranks run from 1 to GetNombreTri included, in the displayed order; they are not the content
    // numbers used to reach a parent.
    for (int32_t k = 1; k <= t->GetNombreTri(); ++k) {
      const TypeAffUtilisateurConnecte* l = t->LigneDuRang(k);
      String s;
      // Climbs by content number until 0, which stands for no parent. In the view by mode,
      // ANNEXE-1 has the relay line and then the mode line above it, hence four spaces.
      for (uint32_t p = l->Pere; p != 0; p = t->Contenu(p)->Pere) s += u"  ";
      // A mode's total line has no workstation to show, so its mode text is put in brackets. A
      // relay's total line takes the other branch, its user column holding "Relais (3
      // connexions)".
      if (l->GenreCumul == gcuc_mode)
        s += u"[" + l->StrAffiche[IndiceColonne(TCUC_Mode)] + u"]";
      else
        s += l->Poste + u" | " + l->StrAffiche[IndiceColonne(TCUC_NomUtil)];
      r.push_back(s);
    }
    return r;
  }
  // Finds the first line whose workstation matches exactly. In the view by mode a relay can have
  // several lines, and the topmost one is returned.
  static int32_t RangDe(TFrameUtilisateurConnecte* F, StringView APoste) {
    for (int32_t k = 1; k <= F->Table()->GetNombreTri(); ++k)
      if (F->Table()->LigneDuRang(k)->Poste == APoste) return k;
    // Zero cannot be mistaken for a line, since ranks start at 1; the tests use it to check that a
    // workstation has left the list.
    return 0;
  }
  // Selects lines by workstation. Ranks are passed in the order of the names given, unsorted, so
  // the order of the resulting requests comes from the frame and not from the test. The names must
  // be present: an absent one would pass rank 0.
  static void Selectionner(TFrameUtilisateurConnecte* F, std::initializer_list<StringView> APostes) {
    std::vector<uint32_t> r;
    for (StringView p : APostes) r.push_back(static_cast<uint32_t>(RangDe(F, p)));
    F->ListeConnections->Grille()->Selection().AppliquerLignesSelectionnees(r);
  }
  static std::vector<String> Menu(TFrameUtilisateurConnecte* F) {
    // The captions and enabled states depend on the selection, so the menu is rebuilt before being
    // read. Calling this after each Selectionner is what keeps the answer current.
    F->ConstruireMenu();
    std::vector<String> r;
    for (int32_t i = 0; i < F->MenuListe->Items()->Count(); ++i) {
      TMenuItem* m = F->MenuListe->Items()->Items(i);
      r.push_back(m->GetCaption() + (m->GetEnabled() ? u"" : u" (grisé)"));
    }
    return r;
  }

  TEnvironnementGraphiqueTemporaire FEnv;
  TChienDeGarde FChien{"the relay's screens against the test relay", std::chrono::seconds(120)};
  // Read by SetUp, so a derived fixture has to change it before calling the base SetUp.
  bool FMetriquesFactices = true;
};

// A single screen goes through the whole scenario, and each confirmed disconnection removes lines
// from the test relay. The later lists, ranks and counts therefore depend on the steps before
// them; moving one block changes what the next ones must expect.
TEST_F(EcransRelais, UtilisateursConnectesGroupesDeconnectesEtInterroges) {
  Demarrer();
  Pilote()->DefinirClients(true, ClientsEssai());
  std::unique_ptr<TFrameUtilisateursConnectesAS> s(Creer<TFrameUtilisateursConnectesAS>(nullptr, FServeur.Get(), true));
  TFrameUtilisateurConnecte* F = s->FrameListe;
  EXPECT_EQ(s->PanelTitreConnections->GetCaption(), u"Liste des utilisateurs connectés");
  // At any width the sharing columns fill what the fixed ones leave: the columns end at the list's edge, and
  // no horizontal bar is needed for the last one ("Durée").
  for (const int32_t LLargeur : {420, 587, 640, 901}) {
    SCOPED_TRACE(LLargeur);
    s->SetBounds(0, 0, LLargeur, 400);
    // Lets the pending resize and layout events run before the widths are compared.
    QCoreApplication::processEvents();
    EXPECT_EQ(F->ListeConnections->Disposition().GetLargeurTotale(), F->ListeConnections->GetWidth());
    // The bar counts as needed only when it is both visible and enabled, so a bar shown but
    // disabled is accepted.
    EXPECT_FALSE(F->ListeConnections->AscenseurH()->Barre()->GetVisible() &&
                 F->ListeConnections->AscenseurH()->Barre()->GetEnabled());
  }
  // By relay: the relay's connections under its total line; sorted by workstation, then user.
  EXPECT_EQ(Lignes(F), (std::vector<String>{u"CONSOLE | Administrateur", u"POSTE-1 : 10.0.0.1 | Dupont Léa",
                                            u"POSTE-2 | Martin Noé", u"SRV-ANNEXE : 10.0.0.9 | Relais (3 connexions)",
                                            u"  ANNEXE-1 | Bernard Lou", u"  ANNEXE-2 | Colin Eva",
                                            u"  ANNEXE-3 | Petit Noa", u"SRV-WEB | VELARIN.net"}));
  // Points into the table's current content, so it is used only before the list is regrouped or
  // refreshed below.
  const TypeAffUtilisateurConnecte* m = F->Table()->LigneDuRang(RangDe(F, u"POSTE-2"));
  EXPECT_EQ(m->StrAffiche[IndiceColonne(TCUC_EtatCnx)], u"Connecté en mode usage exclusif");
  EXPECT_EQ(F->Table()->LigneDuRang(1)->StrAffiche[IndiceColonne(TCUC_EtatCnx)], u"En consultation temporaire");
  EXPECT_EQ(m->StrAffiche[IndiceColonne(TCUC_Appli)], u"LARIN-2024.0.1.2");
  EXPECT_EQ(F->HintCellule(TCUC_EtatCnx, *m), u"Ce client est en mode usage exclusif");
  {
    // The list asks the frame for its cells' hints by column name; the exclusive-use state and the
    // application are always shown, the other texts only when they do not fit.
    const int32_t r = RangDe(F, u"POSTE-2"), p = RangDe(F, u"POSTE-1 : 10.0.0.1");
    int32_t LSup = 0;
    EXPECT_EQ(F->ListeConnectionsSurAccederHint(nullptr, 1, r, u"TCUC_Appli", LSup), u"VELARIN-2024.0.1.2");
    EXPECT_EQ(F->ListeConnectionsSurAccederHint(nullptr, 1, p, u"TCUC_Poste", LSup), u"POSTE-1 : 10.0.0.1");
    EXPECT_TRUE(F->ListeConnectionsSurForcerHint(nullptr, r, u"TCUC_EtatCnx"));
    EXPECT_FALSE(F->ListeConnectionsSurForcerHint(nullptr, p, u"TCUC_EtatCnx"));
    EXPECT_TRUE(F->ListeConnectionsSurForcerHint(nullptr, p, u"TCUC_Appli"));
    EXPECT_FALSE(F->ListeConnectionsSurForcerHint(nullptr, p, u"TCUC_Poste"));
    TOrvikListe* g = F->ListeConnections->Grille();
    int32_t LEtat = -1;
    // The hint is asked by position among the displayed columns. Looking the position up by name
    // keeps the test valid if the columns are reordered.
    for (int32_t i = 0; i < g->TablesColonnes().ColonnesAffichees().Count(); ++i)
      if (g->TablesColonnes().ColonneAffichee(i)->Nom == u"TCUC_EtatCnx") LEtat = i;
    ASSERT_GE(LEtat, 0);
    // Wide enough for the state text of POSTE-1 to fit, which the empty hint expected below relies
    // on.
    F->ListeConnections->SetBounds(0, 0, 900, 300);
    // Grid rows count the title row first while ranks start at 1, hence the minus one: with one
    // fixed row, rank 3 is grid row 1 + 3 - 1 = 3.
    EXPECT_NE(F->ListeConnections->TexteHintCellule(LEtat, g->Tailles().GetFixedRows() + r - 1).find(u"usage exclusif"),
              String::npos);
    EXPECT_EQ(F->ListeConnections->TexteHintCellule(LEtat, g->Tailles().GetFixedRows() + p - 1), String())
        << "a text that fits has no hint";
    // A dragged title carries the first selected line's user.
    Selectionner(F, {u"POSTE-2"});
    EXPECT_EQ(F->ListeConnections->OnDragTitle(F->ListeConnections, 0, 0), u"Martin Noé");
    F->ListeConnections->Grille()->Selection().ViderSelection();
    // With nothing selected there is no user to name, and the title falls back to question marks.
    EXPECT_EQ(F->ListeConnections->OnDragTitle(F->ListeConnections, 0, 0), u"???");
  }
  {
    // The applications' column: each connected application's picture (the product's resource is not
    // carried here: a glyph of its kind), with its version.
    TAbstractInfoColonne* a = F->ListeConnections->Grille()->TablesColonnes().ColonneParNom(u"TCUC_Appli");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(F->GetGestionColonneApplication(), nullptr);
    // Reads a cell through the column itself, which is addressed by content number: the rank found
    // from the workstation is converted by NumeroDuRang first.
    const auto Cellule = [&](const char16_t* APoste) {
      TListRQTDrawState e;
      TypeInfosCell c;
      EXPECT_TRUE(a->GetInfosCell(F->Table()->NumeroDuRang(RangDe(F, APoste)), e, c));
      return c;
    };
    // Two kinds of application, a user's client and an HTTP server, must give two different glyphs
    // from the same font.
    for (auto [p, g] : {std::pair{u"POSTE-2", 0xF108u}, {u"SRV-WEB", 0xF0ACu}}) {
      const TypeInfosCell c = Cellule(p);
      EXPECT_EQ(c.GetDrawCell(), dwTessFont) << ChaineVersUtf8(p);
      EXPECT_EQ(c.GetSinglePictureInfo().GetInfoChar().GetCodeChar(), g) << ChaineVersUtf8(p);
    }
    EXPECT_EQ(Cellule(u"POSTE-2").GetTexte(), u"LARIN-2024.0.1.2");
  }
  // Eight lines plus the title row.
  EXPECT_EQ(F->ListeConnections->Grille()->Tailles().GetRowCount(), 9);
  // Without sort columns saved, by workstation then by user, also after the columns were rebuilt.
  EXPECT_EQ(F->ListeConnections->Tris().GetCurseurTri(1)->GetNomColonne(), u"TCUC_Poste");
  EXPECT_EQ(F->ListeConnections->Tris().GetCurseurTri(2)->GetNomColonne(), u"TCUC_NomUtil");

  // By mode: a total line per mode present, the relay's line under each mode it serves.
  TKVFlatBoutonImage* LFamilles = F->ListeConnections->Boutons().GetBoutonInterne(TypeBoutonInterne::bCumulEnListe);
  ASSERT_NE(LFamilles, nullptr);
  EXPECT_EQ(LFamilles->GetHint(), u"Ordonner par mode de connexion");
  LFamilles->Click();  // down: by mode
  // Twelve lines for eight connections: three mode totals are added and the relay appears twice,
  // because ANNEXE-1 and ANNEXE-3 are in mode 1 and ANNEXE-2 in mode 2. Each relay line still
  // shows its full count of 3, and the relay's own mode 0 gives it no line under Administratif.
  EXPECT_EQ(Lignes(F),
            (std::vector<String>{u"[Administratif]", u"  CONSOLE | Administrateur",
                                 u"  POSTE-1 : 10.0.0.1 | Dupont Léa", u"  SRV-WEB | VELARIN.net", u"[Enseignant]",
                                 u"  POSTE-2 | Martin Noé", u"  SRV-ANNEXE : 10.0.0.9 | Relais (3 connexions)",
                                 u"    ANNEXE-1 | Bernard Lou", u"    ANNEXE-3 | Petit Noa", u"[Vie scolaire]",
                                 u"  SRV-ANNEXE : 10.0.0.9 | Relais (3 connexions)", u"    ANNEXE-2 | Colin Eva"}));
  // The button is a toggle, so a second click goes back to grouping by relay, which all the lists
  // expected below assume.
  LFamilles->Click();
  EXPECT_FALSE(F->Table()->ParMode);

  // The menu by the selection; the console's own line cannot be disconnected.
  Selectionner(F, {u"CONSOLE"});
  // Only the disconnection is greyed on the console's line; asking for its information stays
  // possible and is used at the end of this test.
  EXPECT_EQ(Menu(F), (std::vector<String>{u"Déconnecter l'utilisateur Administrateur (grisé)",
                                          u"Demander infos clients sélectionnés"}));
  Selectionner(F, {u"SRV-WEB"});
  // An HTTP server has no user name, so the caption names the application instead.
  EXPECT_EQ(Menu(F), (std::vector<String>{u"Déconnecter VELARIN.net", u"Demander infos clients sélectionnés"}));

  // One user, refused then confirmed.
  TReponsesMessages LReponses;
  Selectionner(F, {u"POSTE-2"});
  LReponses.Reponse = CResultatMessageNon;
  F->ListeConnectionsSurSuppression();
  // Answering No must send nothing at all to the relay.
  EXPECT_TRUE(Pilote()->Demandes().empty());
  LReponses.Reponse = CResultatMessageOui;
  // Goes through the list's own deletion entry point instead of the frame's handler, which also
  // checks that the two are connected. The same question must come out of both ways.
  static_cast<TKVCustomSkinListe*>(F->ListeConnections)->SurSuppression();  // the list's deletion request
  EXPECT_EQ(LReponses.Messages,
            (std::vector<String>{u"Voulez-vous vraiment déconnecter l'utilisateur 'Martin Noé' ?",
                                 u"Voulez-vous vraiment déconnecter l'utilisateur 'Martin Noé' ?"}));
  EXPECT_EQ(Pilote()->Demandes(), (std::vector<String>{u"POSTE-2/2"}));
  EXPECT_EQ(RangDe(F, u"POSTE-2"), 0) << "the list was refreshed";

  // Several: one question, the bottom row first; the console's own line is left.
  LReponses.Messages.clear();
  // With POSTE-2 gone the ranks are CONSOLE 1, POSTE-1 2, ANNEXE-1 4 and ANNEXE-3 6. From the
  // bottom up that makes requests for 6, 4 and 2, and none for the console.
  Selectionner(F, {u"ANNEXE-1", u"CONSOLE", u"ANNEXE-3", u"POSTE-1 : 10.0.0.1"});
  EXPECT_EQ(Menu(F).front(), u"Déconnecter les utilisateurs sélectionnés");
  F->ListeConnectionsSurSuppression();
  EXPECT_EQ(LReponses.Messages,
            (std::vector<String>{u"Voulez-vous vraiment déconnecter les utilisateurs sélectionnés ?"}));
  // The relay's log of requests is never cleared, so the earlier one for POSTE-2 is still at its
  // head.
  EXPECT_EQ(Pilote()->Demandes(),
            (std::vector<String>{u"POSTE-2/2", u"ANNEXE-3/2", u"ANNEXE-1/2", u"POSTE-1 : 10.0.0.1/2"}));
  // The relay's total follows the departures, from 3 connections to 1, and its text turns to the
  // singular.
  EXPECT_EQ(Lignes(F),
            (std::vector<String>{u"CONSOLE | Administrateur", u"SRV-ANNEXE : 10.0.0.9 | Relais (1 connexion)",
                                 u"  ANNEXE-2 | Colin Eva", u"SRV-WEB | VELARIN.net"}));

  // The relay itself, then an information request (first row to last: the relay gone, its remaining
  // connection stays under a blank relay line, which sorts first): the workstation's name before " :".
  Selectionner(F, {u"SRV-ANNEXE : 10.0.0.9"});
  EXPECT_EQ(Menu(F).front(), u"Déconnecter le Relais (1 connexion)");
  LReponses.Messages.clear();
  F->ListeConnectionsSurSuppression();
  EXPECT_EQ(LReponses.Messages, (std::vector<String>{u"Voulez-vous vraiment déconnecter le Relais ?"}));
  // The selection names CONSOLE first, yet ANNEXE-2 is asked first: its blank relay line sorts at
  // the top, which puts it above the console.
  Selectionner(F, {u"CONSOLE", u"ANNEXE-2"});
  F->ListeConnectionsSurDemanderInfosClients();
  // One copy of the log is taken, so that both iterators below come from the same vector; each
  // call to Demandes would return another one.
  const std::vector<String> d = Pilote()->Demandes();
  // Only the last three entries belong to this part: the relay's disconnection and the two
  // information requests.
  EXPECT_EQ(std::vector<String>(d.end() - 3, d.end()),
            (std::vector<String>{u"SRV-ANNEXE : 10.0.0.9/2", u"infos:ANNEXE-2", u"infos:CONSOLE"}));
}

// The name stops one character before the colon, whatever that character is, which removes the
// space in "POSTE-1 :" and the B in "AB:12". When that would leave nothing, as with "A:12" or
// ":12", the text is kept whole.
TEST(NomsDePostes, DansUneDemandeDInformations) {
  EXPECT_EQ(NomPosteSession(u"POSTE-1 : 10.0.0.1"), u"POSTE-1");
  EXPECT_EQ(NomPosteSession(u"AB:12"), u"A");
  EXPECT_EQ(NomPosteSession(u"A:12"), u"A:12");
  EXPECT_EQ(NomPosteSession(u":12"), u":12");
  EXPECT_EQ(NomPosteSession(u"POSTE"), u"POSTE");
}

// --- The journal

// Chains of generated journal files served in process, as the relay serves them; counts the loads.
class TSourceJournalFactice : public TImplemente<TObjetInterfacable, ISourceJournalEvenements> {
 public:
  // ATailles gives the number of events in each file, the index being the journal number: {200,
  // 250} is a file 0 of 200 events followed by a file 1 of 250.
  explicit TSourceJournalFactice(std::vector<int32_t> ATailles) : TImplemente(true), FTailles(std::move(ATailles)) {}
  TDocumentXml GetDocumentJournal(const std::vector<String>& ACategories, int32_t ANumeroJournal) override {
    // Recorded before anything can fail, so requests that raise or fall outside the chain are
    // counted too.
    Chargements.push_back(ANumeroJournal);
    if (Lever) throw Exception(u"Connexion perdue"_s);
    // A number outside the chain yields an empty document and not an error.
    if (ANumeroJournal < 0 || static_cast<size_t>(ANumeroJournal) >= FTailles.size()) return TDocumentXml();
    // The third argument says whether another file follows: with three files it is true for 0 and
    // 1 and false for 2.
    return TDocumentXml::Charger(JournalEssai(ANumeroJournal, FTailles[static_cast<size_t>(ANumeroJournal)],
                                              static_cast<size_t>(ANumeroJournal) + 1 < FTailles.size(), ACategories));
  }
  TDocumentXml GetDocumentExtrait(const std::vector<String>&) override {
    // Raises in every case, to play a source without extraction; the paging test relies on it for
    // its last step.
    throw Exception(u"Extraction sur ce journal non implémentée"_s);
  }
  std::vector<int32_t> Chargements;
  // Can be switched during a test: once true, the next journal request raises as a lost connection
  // would.
  bool Lever = false;

 private:
  std::vector<int32_t> FTailles;
};

// Gathers what paging decides, so that one comparison covers the count, the page label, both
// buttons and the known page starts. The stream operator makes a failed comparison readable.
struct TypeEtatJournal {
  int32_t Evenements;
  String Page;
  bool Precedent, Suivant;
  // Number of the first journal file of each page found so far: {0, 1} means page 1 starts at file
  // 0 and page 2 at file 1.
  std::vector<int32_t> PagesDebut;
  friend bool operator==(const TypeEtatJournal&, const TypeEtatJournal&) = default;
  friend std::ostream& operator<<(std::ostream& o, const TypeEtatJournal& e) {
    // The two buttons print side by side as 0 or 1: "01" is previous off and next on.
    o << e.Evenements << " events, page '" << ChaineVersUtf8(e.Page) << "' " << e.Precedent << e.Suivant << " [";
    for (int32_t p : e.PagesDebut) o << p << ' ';
    return o << ']';
  }
};

TypeEtatJournal Etat(TFrameJournalDesEvenements* F) {
  // The values follow the order of the members, since the structure is filled by position.
  return {F->NombreEvenements(), F->LabelIndex->GetCaption(), F->BtnPrecedent->GetEnabled(),
          F->BtnSuivant->GetEnabled(), F->PagesDebut()};
}

// Fixture for the journal frame alone: no relay is started, only the graphic environment with
// fixed metrics, and the events come from in-process sources.
class JournalEvenements : public ::testing::Test {
 protected:
  void SetUp() override {
    FEnv->Metriques = CreerFabriqueMetriquesFactices();
    FEnv->PPIEcran = PPIEcranLogique(96);
  }
  TEnvironnementGraphiqueTemporaire FEnv;
};

// One journal file of one event whose message is an HTML page.
class TSourceJournalHtml : public TImplemente<TObjetInterfacable, ISourceJournalEvenements> {
 public:
  TSourceJournalHtml() : TImplemente(true) {}
  TDocumentXml GetDocumentJournal(const std::vector<String>&, int32_t ANumeroJournal) override {
    // Only file 0 exists; any other number ends the chain.
    if (ANumeroJournal != 0) return TDocumentXml();
    // The page is escaped inside the XML so that it arrives as the message's text and is not
    // parsed as child elements.
    return TDocumentXml::Charger(
        u"<ROOT><EVENTS><EVENT><DATE>2026-01-31T10:20:30</DATE><STATUT>1</STATUT><CATEGORIE>HIST</CATEGORIE>"
        u"<MESSAGE>&lt;!DOCTYPE HTML&gt;&lt;p&gt;Rapport&lt;/p&gt;</MESSAGE></EVENT></EVENTS></ROOT>"_s);
  }
  TDocumentXml GetDocumentExtrait(const std::vector<String>&) override { return TDocumentXml(); }
};

TEST_F(JournalEvenements, MessageEnPageHtmlEnBulleHtml) {
  std::unique_ptr<TFrameJournalDesEvenements> F(Creer<TFrameJournalDesEvenements>(nullptr));
  F->Initialiser(NouveauRef<TSourceJournalHtml>().Get(), {});
  ASSERT_EQ(F->NombreEvenements(), 1);
  int32_t LSup = 0, LLargeur = 0;
  // The hint comes back marked as HTML, with a display width in the marker. RetirerMarqueurHtml
  // returns the bare page and gives that width through LLargeur.
  const String h = F->ListeEvenementsSurAccederHint(nullptr, 4, 1, u"Message", LSup);
  ASSERT_TRUE(EstTexteHtml(h));
  EXPECT_EQ(RetirerMarqueurHtml(h, LLargeur, 0), u"<!DOCTYPE HTML><p>Rapport</p>");
  EXPECT_EQ(LLargeur, 700);
  EXPECT_EQ(F->ListeEvenementsSurAccederHint(nullptr, 2, 1, u"Niveau", LSup), u"Avertissement");
}

// Files are never split between pages. Adding a second file of 300 would make 600, over the limit
// of 500, so each page holds one file; 200 and 250 make 450 and share a page.
TEST_F(JournalEvenements, PagesDeCinqCentsEvenementsAuPlusLesPlusRecentsDAbord) {
  // Three files of 300: one file a page; forward, back and forward again read the same pages.
  auto s = NouveauRef<TSourceJournalFactice>(std::vector<int32_t>{300, 300, 300});
  std::unique_ptr<TFrameJournalDesEvenements> F(Creer<TFrameJournalDesEvenements>(nullptr));
  EXPECT_EQ(Etat(F.get()), (TypeEtatJournal{0, u"", false, false, {0}})) << "no source";
  EXPECT_TRUE(F->ListeEvenements->GetZoneLibre().GetVisible());
  F->Initialiser(s.Get(), {u"HIST"});
  // Only page 1 is shown, but file 1 is already known not to fit in it, so it is recorded as the
  // start of page 2 and the next button is on.
  EXPECT_EQ(Etat(F.get()), (TypeEtatJournal{300, u"1", false, true, {0, 1}}));
  EXPECT_FALSE(F->ListeEvenements->GetZoneLibre().GetVisible());
  // Row 0 is the newest event, the last of its file. Its line break becomes a space in the cell,
  // while the hint keeps it.
  EXPECT_EQ(F->TexteCellule(TypeColListeEvenements::colMessage, 0), u"Fichier 0, événement 299 sur deux lignes");
  EXPECT_EQ(F->HintCellule(TypeColListeEvenements::colMessage, 0), u"Fichier 0, événement 299\r\nsur deux lignes");
  {
    // The list asks the frame for the hints of the level and the message, always shown.
    int32_t LSup = 0;
    // The list's rows start at 1 under the title, so row 1 here is row 0 for TexteCellule.
    EXPECT_EQ(F->ListeEvenementsSurAccederHint(nullptr, 4, 1, u"Message", LSup),
              u"Fichier 0, événement 299\r\nsur deux lignes");
    EXPECT_TRUE(F->ListeEvenementsSurForcerHint(nullptr, 1, u"Niveau"));
    EXPECT_TRUE(F->ListeEvenementsSurForcerHint(nullptr, 1, u"Message"));
    EXPECT_FALSE(F->ListeEvenementsSurForcerHint(nullptr, 1, u"Date"));
  }
  EXPECT_EQ(F->TexteCellule(TypeColListeEvenements::colMessage, 299), u"Fichier 0, événement 0");
  // A row past the last event gives an empty text rather than an error.
  EXPECT_EQ(F->TexteCellule(TypeColListeEvenements::colMessage, 300), u"");
  EXPECT_EQ(F->ListeEvenements->Grille()->TablesColonnes().ColonnesAffichees().GetByNom(u"Categorie"), nullptr)
      << "one category: hidden";
  F->BtnSuivantClick();
  EXPECT_EQ(Etat(F.get()), (TypeEtatJournal{300, u"2", true, true, {0, 1, 2}}));
  EXPECT_EQ(F->TexteCellule(TypeColListeEvenements::colMessage, 0), u"Fichier 1, événement 299");
  F->BtnSuivantClick();
  // No file follows the third, so no start is added and the next button goes off.
  EXPECT_EQ(Etat(F.get()), (TypeEtatJournal{300, u"3", true, false, {0, 1, 2}}));
  F->BtnPrecedentClick();
  // Going back keeps the starts already found, including that of page 3.
  EXPECT_EQ(Etat(F.get()), (TypeEtatJournal{300, u"2", true, true, {0, 1, 2}}));
  // Cleared here so that only the loads of the next step back are compared.
  s->Chargements.clear();
  F->BtnPrecedentClick();
  EXPECT_EQ(Etat(F.get()), (TypeEtatJournal{300, u"1", false, true, {0, 1, 2}}));
  // File 0 fills the page; file 1 is read as well, since its size is what shows that it does not
  // fit.
  EXPECT_EQ(s->Chargements, (std::vector<int32_t>{0, 1}));
  F->BtnRafraichirClick();
  // A refresh forgets the later starts and finds again only what the first page reveals.
  EXPECT_EQ(Etat(F.get()), (TypeEtatJournal{300, u"1", false, true, {0, 1}}));

  // 200 then 250: one page of 450, the older events at the bottom.
  auto d = NouveauRef<TSourceJournalFactice>(std::vector<int32_t>{200, 250});
  F->Initialiser(d.Get(), {});
  EXPECT_EQ(Etat(F.get()), (TypeEtatJournal{450, u"1", false, false, {0}}));
  // File 0 takes rows 0 to 199 and file 1 rows 200 to 449, so row r of the second part is event
  // 449 - r.
  EXPECT_EQ(F->TexteCellule(TypeColListeEvenements::colMessage, 199), u"Fichier 0, événement 0");
  EXPECT_EQ(F->TexteCellule(TypeColListeEvenements::colMessage, 200), u"Fichier 1, événement 249");
  EXPECT_EQ(F->TexteCellule(TypeColListeEvenements::colMessage, 449), u"Fichier 1, événement 0");
  EXPECT_NE(F->ListeEvenements->Grille()->TablesColonnes().ColonnesAffichees().GetByNom(u"Categorie"), nullptr)
      << "every category: shown";
  // Row 440 is event 9 of file 1, the last of the cycle of categories; row 449 is its event 0.
  EXPECT_EQ(F->TexteCellule(TypeColListeEvenements::colCategorie, 449 - 9), u"DETAIL") << "the last category";
  EXPECT_EQ(F->TexteCellule(TypeColListeEvenements::colCategorie, 449), u"HIST");
  EXPECT_EQ(F->HintCellule(TypeColListeEvenements::colNiveau, 449 - 2), u"Erreur");

  // A source that raises: nothing shown, both buttons off.
  d->Lever = true;
  F->Actualiser();
  // The same state as a frame that never had a source: events, label and page starts are all
  // reset.
  EXPECT_EQ(Etat(F.get()), (TypeEtatJournal{0, u"", false, false, {0}}));
  EXPECT_TRUE(F->ListeEvenements->GetZoneLibre().GetVisible());
  // An extraction the source does not support: the same.
  d->Lever = false;
  // A non-empty third argument asks for an extraction instead of the journal, which this source
  // answers by raising even with Lever off.
  F->Initialiser(d.Get(), {}, {u"texte"});
  EXPECT_EQ(F->NombreEvenements(), 0);
}

TEST(DatesDuJournal, CommeLUtilisateurLesLit) {
  const TFormatSettings LSauve = FormatSettings();
  // The format settings are shared by the whole process. Restoring them on leaving the scope keeps
  // the formats set below from reaching other tests.
  const auto LRestaurer = SurSortie([&] { FormatSettings() = LSauve; });
  FormatSettings().ShortDateFormat = u"dd/MM/yyyy";
  FormatSettings().LongTimeFormat = u"hh:nn:ss";
  EXPECT_EQ(DateEvenementAffichee(u"2026-01-31T10:20:30"), u"31/01/2026 10:20:30");
  // The fraction and the offset are dropped without conversion: the hour shown is the one written.
  EXPECT_EQ(DateEvenementAffichee(u"2026-01-31T10:20:30.125+01:00"), u"31/01/2026 10:20:30");
  // A well-formed date that does not exist is treated like unreadable text, whereas an empty date
  // stays empty.
  EXPECT_EQ(DateEvenementAffichee(u"2026-02-30T10:20:30"), u"???");
  EXPECT_EQ(DateEvenementAffichee(u"hier"), u"???");
  EXPECT_EQ(DateEvenementAffichee(u""), u"");
}

TEST_F(EcransRelais, JournalDuRelaisParPagesEtOptionDesRapports) {
  Demarrer();
  // Set before the frame is created, because its creation already loads the first page.
  Pilote()->DefinirJournal({300, 300, 300});
  std::unique_ptr<TFrameJournalDesEvenementsAS> F(
      Creer<TFrameJournalDesEvenementsAS>(nullptr, FServeur.Get(), std::vector<String>{u"HIST"}));
  EXPECT_EQ(Etat(F.get()), (TypeEtatJournal{300, u"1", false, true, {0, 1}}));
  F->BtnSuivantClick();
  EXPECT_EQ(Etat(F.get()), (TypeEtatJournal{300, u"2", true, true, {0, 1, 2}}));
  // The periodic refresh reloads the current page.
  Pilote()->DefinirJournal({200, 250});
  Actualiser();
  F->BtnRafraichirClick();
  // The new journal has 200 + 250 = 450 events and fits on one page, so the screen that stood on
  // page 2 is now on page 1 with no other page.
  EXPECT_EQ(Etat(F.get()), (TypeEtatJournal{450, u"1", false, false, {0}}));
  EXPECT_EQ(F->TexteCellule(TypeColListeEvenements::colMessage, 0), u"Fichier 0, événement 199 sur deux lignes");
  // The error-report option goes to the server and comes back.
  EXPECT_FALSE(F->ChkRapportErreurs->GetChecked());
  F->ChkRapportErreurs->SetChecked(true);
  EXPECT_TRUE(FServeur->GetServiceAdministrationApplicatifServeur()->GetConfigRapportErreur());
  // Reads the option again from the server: a box that had only changed on screen would come back
  // unticked.
  F->Actualiser();
  EXPECT_TRUE(F->ChkRapportErreurs->GetChecked());
  // The assistance button opens the question with the journal attached (the form abandoned here).
  std::vector<String> LPieces;
  // Replaces the message editor by one that notes the attached file names and returns false, which
  // abandons the message.
  DeclarerEditionCourrierAssistance(
      [&](TCourrierAssistanceUtile& ACourrier, TypeOptionBaseJointe, IGestionnaireListeTokenSAV*, int32_t&) {
        for (const TRef<IPieceJointeCourrierAssistance>& p : ACourrier.PiecesJointes())
          LPieces.push_back(p->NomFichier());
        return false;
      });
  // The editor above refers to LPieces. Declared after it, this guard runs first and removes the
  // editor while the vector still exists.
  const auto LSansEdition = SurSortie([] { DeclarerEditionCourrierAssistance(nullptr); });
  ASSERT_TRUE(F->BtnAssistance->GetVisible());
  F->BtnAssistance->Click();
  ASSERT_EQ(LPieces.size(), 1u);
  // Leaving out the first letter accepts the word with or without a capital.
  EXPECT_NE(LPieces[0].find(u"ournal"), String::npos) << ChaineVersUtf8(LPieces[0]);
}

// --- Publication

TEST_F(EcransRelais, PublicationPortsEtGroupeModifiesEtRelus) {
  Demarrer();
  // Written straight to the relay before the frame exists, so the captions checked first can only
  // come from reading it.
  Publication()->SetActiverUDP(true);
  Publication()->SetPortUDP(49301);
  Publication()->SetAdresseGroupeMulticastIPV4(u"239.192.0.48");
  Publication()->SetPortTCP(49300);
  Actualiser();
  TReponsesMessages LReponses;
  std::unique_ptr<TFrameParamConnexions> f(Creer<TFrameParamConnexions>(nullptr, FServeur.Get()));
  f->show();  // in-place inputs run over shown controls only
  EXPECT_EQ(f->PanelTitreConnexions->GetCaption(), u" Paramètres de publication");
  EXPECT_FALSE(f->LabelMessage->GetVisible());
  EXPECT_EQ(f->PanelSaisiePortDEcouteTCP->GetCaption(), u"49300");
  EXPECT_EQ(f->PanelSaisiePortDEcouteUDP->GetCaption(), u"49301");
  EXPECT_EQ(f->EditAdresseMulticastIPV4->GetCaption(), u"239.192.0.48");
  EXPECT_EQ(f->LabelPourInformations->GetCaption(), u"Adresse IP :");
  EXPECT_EQ(f->ListAdressesIp->ItemCount(), 1);
  // The main panel's layout follows its width.
  f->SetBounds(0, 0, 700, 420);
  EXPECT_EQ(f->PanelPrincipal->GetWidth(), 700);
  EXPECT_EQ(f->PanelTitreConnexions->GetWidth(), 700);
  // The layout keeps 8 pixels on each side: the button ends at 692 and the group boxes are 684
  // wide.
  EXPECT_EQ(f->BtnDefaut->GetLeft() + f->BtnDefaut->GetWidth(), 700 - 8);
  EXPECT_EQ(f->GroupBoxPortTCP->GetWidth(), 700 - 16);
  EXPECT_EQ(f->GroupBoxPortUDP->GetWidth(), 700 - 16);

  // The TCP port typed in place reaches the relay; an invalid one never does; a reserved one is sent
  // after its warning.
  {
    auto t = TaperDansEditeurs({u"8093"});
    // The argument picks the field: 1 for the TCP port, 0 for the UDP port.
    f->PanelSaisiePortClick(1);
  }
  EXPECT_EQ(Publication()->GetParametresPublication().PortTCP, 8093);
  EXPECT_EQ(f->PanelSaisiePortDEcouteTCP->GetCaption(), u"8093");
  {
    auto t = TaperDansEditeurs({u"70000"});
    f->PanelSaisiePortClick(1);
  }
  // 70000 is beyond 65535, the highest port, so it is refused with a message and the relay keeps
  // 8093.
  EXPECT_EQ(Publication()->GetParametresPublication().PortTCP, 8093);
  {
    auto t = TaperDansEditeurs({u"21"});
    f->PanelSaisiePortClick(0);
  }
  EXPECT_EQ(Publication()->GetParametresPublication().PortUDP, 21);
  // One message for 70000 and one for 21; the ordinary port 8093 raised none.
  ASSERT_EQ(LReponses.Messages.size(), 2u);
  EXPECT_EQ(LReponses.Messages[0], u"70000 n'est pas un numéro de port valide.");
  // A search limited to position 0 checks only the beginning of the warning; the rest of its text
  // is left free.
  EXPECT_EQ(LReponses.Messages[1].rfind(u"21 est un numéro de port TCP réservé.", 0), 0u);

  // The group: sent as typed when it is an IPv4 address; refused with its message otherwise.
  {
    auto t = TaperDansEditeurs({u"239.192.000.049"});
    f->EditAdresseMulticastIPV4Click();
  }
  // The leading zeros are kept: the text is checked but not rewritten before being sent.
  EXPECT_EQ(Publication()->GetParametresPublication().AdresseGroupeMulticastIPV4, u"239.192.000.049");
  LReponses.Messages.clear();
  // One refusal per kind of error: a part above 255, too few parts, no number at all, too many
  // parts.
  for (const char16_t* LRefuse : {u"239.300.0.1", u"239.1.2", u"groupe", u"239.1.2.3.4"}) {
    auto t = TaperDansEditeurs({LRefuse});
    f->EditAdresseMulticastIPV4Click();
  }
  EXPECT_EQ(
      LReponses.Messages,
      (std::vector<String>{u"Adresse de type IPV4 invalide : 239.300.0.1", u"Adresse de type IPV4 invalide : 239.1.2",
                           u"Adresse de type IPV4 invalide : groupe", u"Adresse de type IPV4 invalide : 239.1.2.3.4"}));
  EXPECT_EQ(Publication()->GetParametresPublication().AdresseGroupeMulticastIPV4, u"239.192.000.049");

  // The announcement off: the UDP fields off, with the hint that asks for the box.
  f->GroupBoxPortUDP->SetCBChecked(false);
  EXPECT_FALSE(Publication()->GetParametresPublication().ActiverUDP);
  EXPECT_FALSE(f->PanelSaisiePortDEcouteUDP->GetEnabled());
  EXPECT_FALSE(f->EditAdresseMulticastIPV4->GetEnabled());
  EXPECT_EQ(f->EditAdresseMulticastIPV4->GetHint(),
            u"Pour modifier la valeur, veuillez cocher \"Connexion par recherche automatique du relais\"");

  // Two listening addresses: the plural.
  Pilote()->DefinirAdressesEcoute({u"192.168.1.10", u"10.0.0.10"});
  Actualiser();
  EXPECT_EQ(f->LabelPourInformations->GetCaption(), u"Adresses IP :");
  EXPECT_EQ(f->ListAdressesIp->ItemCount(), 2);

  // In service: everything read-only and the red warning.
  FServeur->GetServiceType<IPilotageRelaisEssai>()->DefinirEtatConnexion(true, true, false, true, true);
  // The frame learns of the service state only through a refresh. Of the five flags, the last is
  // the one that differs between this call and the one that ends the service below.
  Actualiser();
  EXPECT_TRUE(f->LabelMessage->GetVisible());
  for (TControl* c : std::initializer_list<TControl*>{f->PanelSaisiePortDEcouteTCP, f->PanelSaisiePortDEcouteUDP,
                                                      f->EditAdresseMulticastIPV4, f->BtnDefaut})
    EXPECT_FALSE(c->GetEnabled()) << ChaineVersUtf8(c->GetName());
  // The box in the title is a control of its own, so it is checked apart from the fields.
  EXPECT_FALSE(f->GroupBoxPortUDP->CaseTitre()->GetEnabled());

  // Out of service, the defaults.
  FServeur->GetServiceType<IPilotageRelaisEssai>()->DefinirEtatConnexion(true, true, false, true, false);
  Actualiser();
  f->BtnDefautClick();
  // The default TCP port is 0, shown as an empty field and not as "0".
  EXPECT_EQ(Publication()->GetParametresPublication().PortTCP, 0);
  EXPECT_EQ(f->PanelSaisiePortDEcouteTCP->GetCaption(), u"");
}

TEST(GroupeMulticast, FormesAcceptees) {
  // Four decimal parts from 0 to 255 are accepted, with leading zeros, and without requiring a
  // multicast range.
  for (const char16_t* t : {u"239.192.0.48", u"239.192.000.048", u"0.0.0.0", u"255.255.255.255"})
    EXPECT_TRUE(EstAdresseIPv4Valide(t)) << ChaineVersUtf8(t);
  // Hexadecimal, an empty part, a port suffix and a leading space are all refused, so a text must
  // be the address and nothing else.
  for (const char16_t* t :
       {u"", u"239.256.0.1", u"1.2.3", u"1.2.3.4.5", u"0x7f.0.0.1", u"1..2.3", u"a.b.c.d", u"1.2.3.4:80", u" 1.2.3.4"})
    EXPECT_FALSE(EstAdresseIPv4Valide(t)) << ChaineVersUtf8(t);
}

// --- The display engine

TEST_F(EcransRelais, LesFabriquesDesTroisEcrans) {
  Demarrer();
  TFabriquesEcrans f;
  EnregistrerEcransRelais(f);
  // The tab names are the keys under which the factories are registered; a renamed key would make
  // Instancier return nothing here.
  for (StringView LOnglet : {u"UTILISATEURSCONNECTES", u"PARAMETRESCONNEXION", u"JOURNALADMIN"}) {
    TRef<IInstanciateurFrameAS> i = f.Instancier(LOnglet, FServeur.Get());
    ASSERT_TRUE(i) << ChaineVersUtf8(LOnglet);
    // Created without a parent, the frame belongs to the test, which deletes it at the end of each
    // turn.
    std::unique_ptr<TControl> c(i->InstancierFrame(nullptr));
    EXPECT_NE(c, nullptr);
  }
}

// --- Captures (real fonts; ORVIK_IMAGES_TEST keeps them as relais-*-clair|sombre-x<QT_SCALE_FACTOR>)

class CapturesEcransRelais : public EcransRelais, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    // Must come before the base SetUp, which reads the flag to choose between fixed and real
    // metrics.
    FMetriquesFactices = false;
    ChargerPoliceTessFont();
    AppliquerThemeRessource(GetParam() ? CThemeSombre : CThemeClair, GetParam());
    FCache = NouveauRef<TGestionCacheImages>(true, false, false);
    // Images are looked up through this extension, so it is registered before any screen is built;
    // FCache holds the reference until TearDown has removed it.
    TSingletonDictionnaireExtensions::AjouterExtension(IGestionCacheImages::IID, FCache.Get());
    EcransRelais::SetUp();
  }
  void TearDown() override {
    EcransRelais::TearDown();
    TSingletonDictionnaireExtensions::SupprimerExtension(IGestionCacheImages::IID);
    // The theme is global to the process: without this, tests that run after a dark capture would
    // inherit it.
    AppliquerThemeRessource(CThemeClair, false);
  }
  TRef<IGestionCacheImages> FCache;
  // Every screen is given the same size, so its image depends only on the theme, the scale and the
  // content.
  void Capturer(QWidget* W, const std::string& ANom) {
    W->resize(760, 420);
    W->show();
    QCoreApplication::processEvents();
    // A second pass handles the events posted while the first one was laying out and painting.
    QCoreApplication::processEvents();
    VerifierEtGarderCaptureTheme(W, GetParam(), ANom);
  }
  // A fixed work area keeps the result independent of the size of the machine's real screen.
  TZoneTravailTemporaire FZone{[](TPoint) { return TRect(0, 0, 1600, 1200); }};
};

TEST_P(CapturesEcransRelais, TroisEcrans) {
  TModeSombreTemporaire LMode(GetParam());
  Demarrer();
  Pilote()->DefinirClients(false, ClientsEssai());
  // 340 events in all, under the limit of 500, so the capture shows a single page.
  Pilote()->DefinirJournal({40, 300});
  Pilote()->DefinirAdressesEcoute({u"192.168.1.10", u"10.0.0.10"});
  Publication()->SetActiverUDP(true);
  Publication()->SetPortUDP(49301);
  Publication()->SetAdresseGroupeMulticastIPV4(u"239.192.0.48");
  Publication()->SetPortTCP(49300);
  Actualiser();
  {
    std::unique_ptr<TFrameUtilisateursConnectesAS> s(
        Creer<TFrameUtilisateursConnectesAS>(nullptr, FServeur.Get(), true));
    // A selected line puts the selection's colours in the capture as well.
    Selectionner(s->FrameListe, {u"POSTE-2"});
    Capturer(s.get(), "relais-utilisateurs");
  }
  {
    std::unique_ptr<TFrameJournalDesEvenementsAS> j(
        Creer<TFrameJournalDesEvenementsAS>(nullptr, FServeur.Get(), std::vector<String>{}));
    Capturer(j.get(), "relais-journal");
  }
  {
    std::unique_ptr<TFrameParamConnexions> p(Creer<TFrameParamConnexions>(nullptr, FServeur.Get()));
    Capturer(p.get(), "relais-publication");
  }
}

// Runs the captures once per theme, false being light and true dark; the lambda turns the value
// into the suffix of the test's name.
INSTANTIATE_TEST_SUITE_P(Themes, CapturesEcransRelais, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& p) { return p.param ? "Sombre" : "Clair"; });

}  // namespace
