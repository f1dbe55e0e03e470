// The list panel's answers to its grid (grid_qt/ProprietaireSkinListe.h): the grid's owner is the panel's part,
// each question reaches the panel's event with its arguments and the panel (or the grid) as sender and gives the
// handler's answer back, or the default answer while no handler is set; the answers the panel's own state gives.
#include "grid_qt/ProprietaireSkinListe.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "OutilsTestControles.h"
#include "SupportGrille.h"
#include "grid_qt/CurseurTri.h"
#include "grid_qt/SkinListe.h"

using namespace grille_essai;

namespace {

// Gives each test a panel of 300 by 200 in the window of the base fixture. The grid is not created
// here: it is the panel's own, reached through L->Grille().
class ProprietairePanneau : public TestControles {
 protected:
  void SetUp() override {
    TestControles::SetUp();
    L = Creer<TKVSkinListe>(FFenetre);
    L->SetParent(FFenetre);
    L->SetBounds(0, 0, 300, 200);
  }
  void TearDown() override {
    // The panel goes first, while the window it was created on and parented to still exists.
    delete L;
    TestControles::TearDown();
  }
  // Who raised an event: the panel, the grid or someone else.
  std::string Qui(const void* ASender) const {
    // Untyped addresses are equal only when taken from the same base part of the object, so the
    // panel is converted to TKVCustomSkinListe first. A sender whose type derives from TComponent
    // picks the overload below, where the compiler adjusts the pointers.
    if (ASender == static_cast<const void*>(static_cast<TKVCustomSkinListe*>(L))) return "panneau";
    return ASender == static_cast<const void*>(L->Grille()) ? "grille" : "?";
  }
  std::string Qui(const TComponent* ASender) const {
    if (ASender == L) return "panneau";
    return ASender == L->Grille() ? "grille" : "?";
  }

  TKVSkinListe* L = nullptr;
};

std::string Texte(const String& s) { return ChaineVersUtf8(s); }
// A raw character pointer would convert to bool before it converts to String and come out as
// "oui", so texts have to be passed as String.
std::string Texte(bool b) { return b ? "oui" : "non"; }
std::string Texte(int32_t n) { return std::to_string(n); }
std::string Texte(const TListCoord& c) { return std::to_string(c.X) + "," + std::to_string(c.Y); }
std::string Texte(const TRect& r) {
  return std::to_string(r.Left) + "," + std::to_string(r.Top) + "," + std::to_string(r.Right) + "," +
         std::to_string(r.Bottom);
}

// Each question the grid asks its owner, once without a handler and once with one that notes what it was
// given and answers otherwise than the default.
TEST_F(ProprietairePanneau, QuestionsVersEvenements) {
  TProprietaireListe& P = L->Grille()->Proprietaire();
  // The questions go through the general owner type; this makes sure that the object behind it is
  // the panel's own.
  ASSERT_EQ(&P, &L->Proprietaire());
  // The handlers write here by reference and stay attached to the panel, so the list is declared
  // before the table and cleared for each case.
  std::vector<std::string> J;
  struct TCas {
    const char* Nom;
    // Brancher sets the handler; Demander asks the question and renders the answer as text. Defaut
    // is the answer expected before Brancher, Reponse the one after it, and Journal the single
    // line the handler must note.
    std::function<void()> Brancher;
    std::function<std::string()> Demander;
    std::string Defaut, Reponse, Journal;
  };
  // Handlers are not detached between cases. This works because every row uses an event of its
  // own; a second row on the same event would fail its check of the default answer.
  const TCas LCas[] = {
      {"requete de deplacement",
       [&] {
         L->EvtSurRequeteDeplacement = [&](TObjetControle* s, const TListCoord& c) {
           J.push_back(Qui(s) + " " + Texte(c));
           return false;
         };
       },
       [&] {
         return Texte(P.SurRequeteDeplacement({1, 2}));
       },
       "oui", "non", "panneau 1,2"},
      {"requete de modification",
       [&] {
         L->EvtSurRequeteModification = [&](TObjetControle* s, const TListCoord& c) {
           J.push_back(Qui(s) + " " + Texte(c));
           return false;
         };
       },
       [&] {
         return Texte(P.SurRequeteModification({2, 3}));
       },
       "oui", "non", "panneau 2,3"},
      {"cellule selectionnable",
       [&] {
         // The permission arrives already true, as the journal's final "oui" shows, and the
         // handler withdraws it through the reference.
         L->OnSelectCell = [&](TObjetControle* s, int32_t c, int32_t r, bool& p) {
           J.push_back(Qui(s) + " " + Texte(c) + "," + Texte(r) + " " + Texte(p));
           p = false;
         };
       },
       [&] { return Texte(P.SelectCell(3, 4)); }, "oui", "non", "panneau 3,4 oui"},
      {"fin de creation",
       [&] {
         // The sender here is the grid itself, unlike the cases above, and the event's type says
         // so by taking a TOrvikListe.
         L->EvtSurTerminerCreation = [&](TOrvikListe* s) {
           J.push_back(Qui(s));
           return false;
         };
       },
       [&] { return Texte(P.SurTerminerCreation()); }, "oui", "non", "grille"},
      {"saisie au clavier",
       [&] {
         // Two questions are joined in one answer: whether a handler exists, and what it returns.
         // Without one the result is -1. The journal has a single entry, so asking for the
         // handler's existence does not call it.
         L->EvtSurParseur = [&](TObjetControle* s, const String& t) {
           J.push_back(Qui(s) + " " + Texte(t));
           return 7;
         };
       },
       [&] { return Texte(P.AvecSurParseur()) + " " + Texte(P.SurParseur(u"abc")); }, "non -1", "oui 7", "panneau abc"},
      {"taille de la derniere colonne",
       [&] {
         // The true passed in the question is the value the handler receives and also the answer
         // when nobody changes it.
         L->EvtSurAutoriserChangerTailleColonne = [&](TObjetControle* s, int32_t c, bool& a) {
           J.push_back(Qui(s) + " " + Texte(c) + " " + Texte(a));
           a = false;
         };
       },
       [&] { return Texte(P.SurAutoriserChangerTailleColonne(2, true)); }, "oui", "non", "panneau 2 oui"},
      {"deplacement de colonne",
       [&] {
         L->EvtSurAutoriserDeplacementColonne = [&](TObjetControle* s, int32_t o, int32_t c) {
           J.push_back(Qui(s) + " " + Texte(o) + ">" + Texte(c));
           return false;
         };
       },
       [&] { return Texte(P.SurAutoriserDeplacementColonne(1, 3)); }, "oui", "non", "panneau 1>3"},
      {"colonne de tri",
       [&] {
         // The question takes the name first and the event takes the position first, so the
         // journal checks that the arguments are reordered properly. Without a handler, sorting is
         // allowed.
         L->EvtSurAutoriserTri = [&](TObjetControle* s, int32_t x, int32_t y, const String& n, bool& a) {
           J.push_back(Qui(s) + " " + Texte(x) + "," + Texte(y) + " " + Texte(n));
           a = false;
         };
       },
       [&] { return Texte(P.AvecSurAutoriserTri()) + " " + Texte(P.SurAutoriserTriEn(u"Nom", 5, 6)); }, "non oui",
       "oui non", "panneau 5,6 Nom"},
      {"bulle d'un bouton de cumul",
       [&] {
         // This event has no sender, so only the number is noted. It is cast because an unsigned
         // value would be ambiguous between the bool and int32_t versions of Texte.
         L->OnBoutonCumulHint = [&](uint32_t n, TypeBoutonCumul) {
           J.push_back(Texte(static_cast<int32_t>(n)));
           return String(u"bulle");
         };
       },
       [&] { return Texte(P.AvecSurBoutonCumulHint()) + " " + Texte(P.SurBoutonCumulHint(9, bcPlus)); }, "non ",
       "oui bulle", "9"},
      {"titre d'un glisser",
       [&] {
         L->OnDragTitle = [&](TObjetControle* s, int32_t c, int32_t r) {
           J.push_back(Qui(s) + " " + Texte(c) + "," + Texte(r));
           return String(u"titre");
         };
       },
       [&] {
         return Texte(P.SurDragTitle({0, 5}));
       },
       "", "titre", "panneau 0,5"},
      {"debut d'un glisser",
       [&] {
         // The drag control is passed as null and the handler does not touch it; the case is about
         // the cell and the permission.
         L->OnDragCreate = [&](TObjetControle* s, const TListCoord& c, TDragControlOrvik*) {
           J.push_back(Qui(s) + " " + Texte(c));
           return false;
         };
       },
       [&] {
         return Texte(P.DoDragCreate({1, 4}, nullptr));
       },
       "oui", "non", "panneau 1,4"},
      {"largeur optimale",
       [&] {
         // Width and flag go in and out by reference: 40 and false come back untouched without a
         // handler, and 77 and true with one. The sender is the grid.
         L->OnCalcColWidth = [&](TObjetControle* s, int32_t c, int32_t& w, bool& a) {
           J.push_back(Qui(s) + " " + Texte(c) + " " + Texte(w));
           w = 77;
           a = true;
         };
       },
       [&] {
         int32_t w = 40;
         bool a = false;
         P.SurCalculLargeurColonne(2, w, a);
         return Texte(w) + " " + Texte(a);
       },
       "40 non", "77 oui", "grille 2 40"},
      {"indexation d'export",
       [&] {
         // The kind is compared as a number, so the expected texts depend on idxAjouter being 0
         // and idxRemplacerLigne being 1.
         L->OnIndexationLigne = [&](TObjetControle* s, int32_t c, int32_t r, TypeIndexation& t, String& x) {
           J.push_back(Qui(s) + " " + Texte(c) + "," + Texte(r) + " " + Texte(x));
           t = idxRemplacerLigne;
           x = u"ligne";
         };
       },
       [&] {
         TypeIndexation t = idxAjouter;
         String x = u"cellule";
         P.SurIndexationLigne(1, 0, t, x);
         return Texte(static_cast<int32_t>(t)) + " " + Texte(x);
       },
       "0 cellule", "1 ligne", "grille 1,0 cellule"},
      {"genre de selection",
       [&] {
         L->OnSelectKind = [&](TObjetControle* s, int32_t c, int32_t r, TypeCellSelectKind& k) {
           J.push_back(Qui(s) + " " + Texte(c) + "," + Texte(r));
           k = ctkCell;
         };
       },
       [&] {
         // Starts as ctkRow, so finding ctkCell afterwards proves that the handler's choice came
         // back.
         TypeCellSelectKind k = ctkRow;
         P.SurSelectKind(2, 3, k);
         return Texte(k == ctkCell);
       },
       "non", "oui", "panneau 2,3"},
      {"rectangle d'edition",
       [&] {
         // Only the right edge is changed, from 3 to 13; the three other values must return as
         // they were given.
         L->OnEditCustomRect = [&](TObjetControle* s, int32_t c, int32_t r, TRect& R) {
           J.push_back(Qui(s) + " " + Texte(c) + "," + Texte(r) + " " + Texte(R));
           R.Right += 10;
         };
       },
       [&] {
         TRect R(1, 2, 3, 4);
         P.SurEditCustomRect(1, 2, R);
         return Texte(R);
       },
       "1,2,3,4", "1,2,13,4", "panneau 1,2 1,2,3,4"},
      {"creation annoncee",
       [&] {
         L->EvtSurCreation = [&](TObjetControle* s) {
           J.push_back(Qui(s));
           return true;
         };
       },
       [&] {
         // Nothing is read from this call, so the answer is the same "-" before and after. Here
         // the journal alone shows that the handler was reached, as in the three cases that
         // follow.
         P.SurCreation();
         return std::string("-");
       },
       "-", "-", "panneau"},
      {"ligne deplacee",
       [&] {
         L->OnRowMoved = [&](TObjetControle* s, int32_t a, int32_t b) {
           J.push_back(Qui(s) + " " + Texte(a) + ">" + Texte(b));
         };
       },
       [&] {
         P.SurRowMoved(4, 2);
         return std::string("-");
       },
       "-", "-", "panneau 4>2"},
      {"pointeurs sauves", [&] { L->EvtSurSauverPointeurs = [&](TComponent* s) { J.push_back(Qui(s)); }; },
       [&] {
         P.SurSauverPointeurs();
         return std::string("-");
       },
       "-", "-", "panneau"},
      {"premier article",
       [&] {
         L->EvtSurAccederAuPremier = [&](TObjetControle* s, const TListCoord& c) {
           J.push_back(Qui(s) + " " + Texte(c));
           return true;
         };
       },
       [&] {
         P.SurAccederAuPremier({0, 1});
         return std::string("-");
       },
       "-", "-", "panneau 0,1"},
  };
  // The order matters: the question is asked first with no handler attached, where the journal
  // must stay empty, then again after Brancher, where exactly one entry proves a single call.
  for (const TCas& c : LCas) {
    J.clear();
    EXPECT_EQ(c.Demander(), c.Defaut) << c.Nom;
    EXPECT_TRUE(J.empty()) << c.Nom;
    c.Brancher();
    EXPECT_EQ(c.Demander(), c.Reponse) << c.Nom;
    EXPECT_EQ(J, std::vector<std::string>{c.Journal}) << c.Nom;
  }
}

// A manager of multi-list exports that answers with a fixed text.
class TGestionExportEssai : public TImplemente<TObjetInterfacable, IGestionExportCSVMultiListes> {
 public:
  TGestionExportEssai() : TImplemente(true) {}
  // The first operand is made a String because adding a character to a literal would move the
  // pointer. The separator ends up in the text, which shows that it was passed on.
  void TexteExportMultiListes(String& AText, char16_t ASeparator) override { AText = String(u"a") + ASeparator + u"b"; }
  int32_t NombreListesExport() override { return 2; }
};

// The answers that come from the panel's own parts: its host and fixed parts, its sort cursors, its export manager,
// the room it gives the columns.
TEST_F(ProprietairePanneau, ReponsesDuPanneau) {
  TProprietaireSkinListe& P = L->Proprietaire();
  EXPECT_EQ(&P.Panneau(), L);
  EXPECT_EQ(P.HotePanneau(), L);
  EXPECT_EQ(P.NombreLignesFixesBas(), 0);
  EXPECT_EQ(P.ColonnesFixesDroite(), nullptr);
  EXPECT_FALSE(P.BarreRechercheVisible());
  EXPECT_EQ(P.TexteBarreRecherche(), String());
  // The cursors the panel shows, none beyond.
  struct TCasTri {
    int32_t Nombre;
    std::vector<bool> Curseurs;  // cursors 0 to 3 answered
  };
  // Cursors are numbered from 1: with two sorts, 1 and 2 answer while 0 and 3 give null.
  for (const TCasTri& c : {TCasTri{0, {false, false, false, false}}, TCasTri{1, {false, true, false, false}},
                           TCasTri{2, {false, true, true, false}}}) {
    L->Tris().SetNombreTris(c.Nombre);
    EXPECT_EQ(P.NombreTris(), c.Nombre);
    for (int32_t k = 0; k < 4; ++k) {
      TCurseurTri* t = P.CurseurTri(k);
      EXPECT_EQ(t != nullptr, c.Curseurs[size_t(k)]) << c.Nombre << " " << k;
      // A cursor that is returned must be the panel's own object, not a copy.
      EXPECT_TRUE(t == nullptr || t == L->Tris().GetCurseurTri(k)) << k;
    }
  }
  // The export manager: the zoom's coordinator and the text of every list.
  String LTexte = u"?";
  // Without a manager the text question answers false and leaves LTexte at its starting "?".
  EXPECT_FALSE(P.AvecCoordinateurExport());
  EXPECT_FALSE(P.TexteExportMultiListes(LTexte, u';'));
  EXPECT_EQ(LTexte, u"?");
  auto LGestion = NouveauRef<TGestionExportEssai>();
  L->SetGestionExportCSVMultiListes(LGestion.Get());
  EXPECT_TRUE(P.AvecCoordinateurExport());
  EXPECT_TRUE(P.TexteExportMultiListes(LTexte, u';'));
  EXPECT_EQ(LTexte, u"a;b");
  // Detaches the manager before LGestion goes out of scope, so the panel, deleted later in
  // TearDown, no longer refers to it.
  L->SetGestionExportCSVMultiListes(nullptr);
  // The columns' room: the panel's width less the lines between them and the vertical bar.
  L->Grille()->Tailles().SetColCount(3);
  // A visible bar takes its width plus 1; without it, 2 is still set aside.
  const int32_t LBarre = L->AscenseurV()->GetVisible() ? L->GetLargeurAscenseurV() + 1 : 2;
  EXPECT_EQ(P.LargeurUtileColonnes(), L->GetWidth() - 2 * L->Grille()->Tailles().GetListLineWidth() - LBarre);
}

}  // namespace
