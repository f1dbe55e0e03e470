// The menu structure: sectors in their containers, the position rules, the
// separators between sectors, rebuilding in place, emptying a sector; and the
// configuration menu's commands delegated to the services given at creation.
#include "console_qt/StructureMenu.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "console_qt/MenuConfiguration.h"
#include "controls/ListeActions.h"
#include "controls/PopupMenu.h"

namespace {

// The captions of a menu's items, separators as "-", sub-menus as "Nom[...]".
std::string Legende(const TMenuItem* AMenu) {
  // The walk is depth first: a sub-menu's captions come from a recursive call, in brackets right
  // after its own. Separators get no special case, so the "-" is simply the caption of an item.
  // Visibility is not looked at, so a hidden item still appears, and a menu without items gives an
  // empty string.
  std::string r;
  for (const TMenuItem* e : AMenu->Elements()) {
    if (!r.empty()) r += ' ';
    r += ChaineVersUtf8(e->GetCaption());
    if (e->Count() > 0) r += "[" + Legende(e) + "]";
  }
  return r;
}

// Holds what the structure tests share. Members are destroyed in reverse order of declaration, so
// FMenu and its items go before FActions and the actions those items show; swapping the two fields
// would end the actions first.
class StructureMenu : public ::testing::Test {
 protected:
  // Gives the same action each time a name is asked for. operator[] inserts a null pointer for an
  // unknown name, which is what the test on the next line detects. The caption starts equal to the
  // name, so the expected strings can be read as lists of names.
  TCustomAction* Action(const char* ANom) {
    auto& a = FActions[ANom];
    if (!a) {
      a = std::make_unique<TCustomAction>(nullptr);
      a->SetCaption(Utf8VersChaine(ANom));
    }
    return a.get();
  }
  // Owns the actions. The key stays the original name even after a caption changes, so Action("a")
  // still finds the action once it is captioned "A".
  std::map<std::string, std::unique_ptr<TCustomAction>> FActions;
  TKVPopupMenu FMenu{nullptr};
};

// One step of a declaration: sectors ("S"), an action ("A"), a separator switch ("P"), emptying ("V").
struct TEtape {
  char Genre;
  // For "S", the container that receives the sectors; for the other kinds, the sector acted on.
  const char16_t* Conteneur;
  std::vector<const char16_t*> Secteurs;  // S
  const char* Action = nullptr;           // A
  // Read only by "A" steps. The initialisers are positional, so a "P" step has to spell out this
  // field and those before it to reach Separateur.
  TypePositionDansSecteur Position = aLaFin;
  bool Separateur = true;  // P
};

// Each row is a list of steps replayed on a new structure, which is then built into the menu and
// compared as text.
TEST_F(StructureMenu, PositionsEtSeparateurs) {
  struct TCas {
    const char* Nom;
    std::vector<TEtape> Etapes;
    std::string Menu;
  };
  const std::vector<TEtape> LSecteurs{{'S', u"Racine", {u"Un", u"Deux", u"Trois"}}};
  // Returns a copy of the common declaration (Un, Deux and Trois under Racine) followed by the
  // row's own steps, so LSecteurs stays the same for the next row.
  auto Avec = [&](std::vector<TEtape> AEtapes) {
    std::vector<TEtape> r = LSecteurs;
    r.insert(r.end(), AEtapes.begin(), AEtapes.end());
    return r;
  };
  // Expected texts follow from the steps. In the aLaSuite row, f1 is alone, s1 goes in front of
  // it, s2 goes after s1 but still before f1, and f2 goes last: "s1 s2 f1 f2". In the empty sector
  // row Deux has nothing to show, so a single separator stands between a and c.
  const TCas LCas[] = {
      {"sectors in declaration order, separators between, none first",
       Avec({{'A', u"Trois", {}, "c"}, {'A', u"Un", {}, "a"}, {'A', u"Deux", {}, "b"}}), "a - b - c"},
      {"auDebut goes before, the last added first",
       Avec({{'A', u"Un", {}, "x"}, {'A', u"Un", {}, "d1", auDebut}, {'A', u"Un", {}, "d2", auDebut}}), "d2 d1 x"},
      {"two aLaFin keep their order", Avec({{'A', u"Un", {}, "f1"}, {'A', u"Un", {}, "f2"}}), "f1 f2"},
      {"aLaSuite after the others, before the aLaFin ones",
       Avec({{'A', u"Un", {}, "f1"},
             {'A', u"Un", {}, "s1", aLaSuite},
             {'A', u"Un", {}, "s2", aLaSuite},
             {'A', u"Un", {}, "f2"}}),
       "s1 s2 f1 f2"},
      {"a sector without separator",
       Avec({{'A', u"Un", {}, "a"}, {'A', u"Deux", {}, "b"}, {'P', u"Deux", {}, nullptr, aLaFin, false}}), "a b"},
      {"an empty sector leaves no double separator", Avec({{'A', u"Un", {}, "a"}, {'A', u"Trois", {}, "c"}}), "a - c"},
      {"an element added to a container after its sub-sector's goes after them; back in the container, no separator",
       Avec({{'S', u"Un", {u"UnBis"}},
             {'P', u"UnBis", {}, nullptr, aLaFin, false},
             {'A', u"Deux", {}, "b"},
             {'A', u"UnBis", {}, "ub"},
             {'A', u"Un", {}, "a"}}),
       "ub a - b"},
      {"a container not declared adds nothing", Avec({{'A', u"Inconnu", {}, "z"}, {'A', u"Un", {}, "a"}}), "a"},
      {"a sector declared twice is the same sector",
       Avec({{'S', u"Racine", {u"un"}}, {'A', u"UN", {}, "a"}, {'A', u"Deux", {}, "b"}}), "a - b"},
  };
  for (const TCas& c : LCas) {
    SCOPED_TRACE(c.Nom);
    // The menu belongs to the fixture and is shared by the rows, so the items of the previous row
    // must go first. The structure below is new for each row, while the actions are kept and
    // reused by name.
    FMenu.Items()->Clear();
    TStructureMenu S;
    for (const TEtape& e : c.Etapes) {
      switch (e.Genre) {
        case 'S':
          // The sectors are passed as a braced list, whose length is fixed when compiling, hence
          // one call for each size. A row may list one or three sectors; another count declares
          // nothing.
          if (e.Secteurs.size() == 1) S.AjouterSecteurs(e.Conteneur, {e.Secteurs[0]});
          if (e.Secteurs.size() == 3) S.AjouterSecteurs(e.Conteneur, {e.Secteurs[0], e.Secteurs[1], e.Secteurs[2]});
          break;
        case 'A':
          S.AjouterActionMenu(e.Conteneur, Action(e.Action), e.Position);
          break;
        case 'P':
          S.SetSeparateur(e.Conteneur, e.Separateur);
          break;
        default:
          S.ViderContenu(e.Conteneur);
      }
    }
    // A null second argument builds the whole structure; a pointer to a sector's name limits the
    // build to that sector.
    S.MettreAJourMenu(FMenu.Items(), nullptr);
    EXPECT_EQ(Legende(FMenu.Items()), c.Menu);
  }
}

// One structure is built again and again into the same menu. The address of the item for "c" is
// the witness: it must stay the same while the item's index changes, which shows that items are
// reused and not created again.
TEST_F(StructureMenu, ReconstructionEnPlace) {
  TStructureMenu S;
  S.AjouterSecteurs(u"Racine", {u"Un", u"Deux", u"Trois"});
  // An undeclared sector is reported by -1, and the action leaves no trace in the menu text
  // checked below.
  EXPECT_EQ(S.AjouterActionMenu(u"Absent", Action("z"), aLaFin), -1);
  S.AjouterActionMenu(u"Un", Action("a"), aLaFin);
  S.AjouterActionMenu(u"Deux", Action("b"), aLaFin);
  S.AjouterActionMenu(u"Trois", Action("c"), aLaFin);
  S.MettreAJourMenu(FMenu.Items(), nullptr);
  ASSERT_EQ(Legende(FMenu.Items()), "a - b - c");
  // Separators count as items: a is 0, the first separator 1, b 2, the second separator 3 and c 4.
  TMenuItem* LItemC = FMenu.Items()->Items(4);
  // Rebuilding the same structure leaves the same items.
  S.MettreAJourMenu(FMenu.Items(), nullptr);
  EXPECT_EQ(Legende(FMenu.Items()), "a - b - c");
  EXPECT_EQ(FMenu.Items()->Items(4), LItemC);
  // Emptying a sector frees its items; the separator left where it no longer belongs goes.
  S.ViderContenu(u"Deux");
  S.MettreAJourMenu(FMenu.Items(), nullptr);
  EXPECT_EQ(Legende(FMenu.Items()), "a - c");
  EXPECT_EQ(FMenu.Items()->Items(2), LItemC) << "kept and moved into place";
  // A command added afterwards comes in its place, the others stay.
  S.AjouterActionMenu(u"Un", Action("a0"), auDebut);
  // With a0 in front, the indexes become a0 0, a 1, separator 2 and c 3.
  S.MettreAJourMenu(FMenu.Items(), nullptr);
  EXPECT_EQ(Legende(FMenu.Items()), "a0 a - c");
  EXPECT_EQ(FMenu.Items()->Items(3), LItemC);
  // An action's caption and visibility reach its item.
  Action("a")->SetCaption(u"A");
  // No rebuild follows: the item must take both changes directly from its action. Hiding does not
  // remove it, so it keeps index 1 and its place in the text.
  Action("a")->SetVisible(false);
  EXPECT_EQ(Legende(FMenu.Items()), "a0 A - c");
  EXPECT_FALSE(FMenu.Items()->Items(1)->GetVisible());
  // Building one sector only.
  TKVPopupMenu LAutre(nullptr);
  // The name is passed by address, so it needs a variable that lives through the call. The sector
  // built alone brings no separator with it.
  const String LTrois = u"Trois";
  S.MettreAJourMenu(LAutre.Items(), &LTrois);
  EXPECT_EQ(Legende(LAutre.Items()), "c");
}

// --- The configuration menu's services

class TFichierVacancesEssai : public TImplemente<TObjetInterfacable, IFichierVacances> {
 public:
  TFichierVacancesEssai() : TImplemente(true) {}
  bool MiseAJourPermise() override { return Permise; }
  void MettreAJour() override { ++MisesAJour; }
  // Set by the test before the actions are updated, since it decides whether the command is shown.
  bool Permise = false;
  int MisesAJour = 0;
};

class TDiagnosticConnexionEssai : public TImplemente<TObjetInterfacable, IDiagnosticConnexion> {
 public:
  TDiagnosticConnexionEssai() : TImplemente(true) {}
  void MettreAJourAction(TCustomAction* AAction) override {
    // Visible as soon as the service exists, enabled only when it is available: this is why the
    // table has separate columns for the two.
    AAction->SetVisible(true);
    AAction->SetEnabled(Disponible);
  }
  void Executer() override { ++Executions; }
  bool Disponible = false;
  int Executions = 0;
};

class TCheminsEssai : public TImplemente<TObjetInterfacable, IDossierSpecial> {
 public:
  TCheminsEssai() : TImplemente(true) {}
  String DossierSpecial(uint8_t, TypeNiveauDossierSpecial, uint32_t, StringView) override { return {}; }
  String DossierSpecialNomme(StringView, uint8_t, TypeNiveauDossierSpecial, uint32_t, StringView) override {
    return {};
  }
  String DossierDonnees(IContexteExecution*) override { return {}; }
  // The only method here that returns a path, so a folder that gets opened can only come from this
  // call.
  String GetDossierDonnees() override { return u"/var/lib/relais/"; }
  bool SetDossierDonnees(StringView) override { return false; }
};

TEST(MenuConfiguration, CommandesDelegueesAuxServicesDonnesALaCreation) {
  struct TCas {
    const char* Nom;
    // What the row sets up: which services are given, and how the first two answer.
    bool Vacances, VacancesPermises, Diagnostic, DiagnosticDisponible, Chemins;
    // What is expected of the actions after the update.
    bool VoirVacances, VoirDiagnostic, DiagnosticActif, VoirFichiers;
  };
  const TCas LCas[] = {
      {"aucun service", false, false, false, false, false, false, false, false, false},
      {"vacances refusées", true, false, false, false, false, false, false, false, false},
      {"vacances permises", true, true, false, false, false, true, false, false, false},
      {"diagnostic indisponible", false, false, true, false, false, false, true, false, false},
      {"diagnostic disponible", false, false, true, true, false, false, true, true, false},
      {"chemins de l'application", false, false, false, false, true, false, false, false, true},
  };
  for (const TCas& c : LCas) {
    SCOPED_TRACE(c.Nom);
    // The test keeps its own reference, so the counters can still be read after the commands have
    // run. A null reference stands for a service that is not given.
    TRef<TFichierVacancesEssai> LVacances = c.Vacances ? NouveauRef<TFichierVacancesEssai>() : nullptr;
    if (LVacances) LVacances->Permise = c.VacancesPermises;
    TRef<TDiagnosticConnexionEssai> LDiagnostic = c.Diagnostic ? NouveauRef<TDiagnosticConnexionEssai>() : nullptr;
    if (LDiagnostic) LDiagnostic->Disponible = c.DiagnosticDisponible;
    // Filled through a reference captured by OuvrirDossier, so it is declared before the commands
    // and the object that use it, and outlives them.
    std::vector<String> LOuverts;
    TCommandesMenuConfiguration LCommandes;
    LCommandes.OuvrirDossier = [&](const String& d) { LOuverts.push_back(d); };
    TGestionMenuConfiguration G(nullptr, LCommandes, false, false, LVacances,
                                c.Chemins ? NouveauRef<TCheminsEssai>() : nullptr, LDiagnostic, nullptr);
    // Must come before the checks: it puts the state of the services into the actions.
    G.MettreAJourActions();
    EXPECT_EQ(G.Action_MettreAJourFichierVacances->GetVisible(), c.VoirVacances);
    EXPECT_EQ(G.Action_TesterPerformancesConnexion->GetVisible(), c.VoirDiagnostic);
    EXPECT_EQ(G.Action_TesterPerformancesConnexion->GetEnabled(), c.DiagnosticActif);
    EXPECT_EQ(G.Action_AccederFichiersConfiguration->GetVisible(), c.VoirFichiers);
    // The three commands run on every row, hidden or disabled ones included. On "vacances
    // refusées" the count still has to reach 1, so the permission governs what is shown and not
    // what Execute does; without a service the call has to pass without effect.
    G.Action_MettreAJourFichierVacances->Execute();
    G.Action_TesterPerformancesConnexion->Execute();
    G.Action_AccederFichiersConfiguration->Execute();
    if (LVacances) {
      EXPECT_EQ(LVacances->MisesAJour, 1) << "the command runs the service's update";
    }
    if (LDiagnostic) {
      EXPECT_EQ(LDiagnostic->Executions, 1);
    }
    // Exactly one opening, with the folder given by the service, or none at all when there is no
    // such service.
    EXPECT_EQ(LOuverts, c.Chemins ? std::vector<String>{u"/var/lib/relais/"} : std::vector<String>{});
  }
}

}  // namespace
