// A port typed in a list's cell with the list's own editors: text mode (a number
// or a service name, spaces dropped), number mode, a required port, reserved and
// forbidden ports with their messages, and the creation line's chaining keys.
#include <gtest/gtest.h>

#include <QLineEdit>

#include <string>
#include <vector>

#include "CrochetTemporaire.h"
#include "EvenementsGrille.h"
#include "OutilsTestControles.h"
#include "SupportGrille.h"
#include "base/MessageSimple.h"
#include "grid_qt/EditeursListe.h"
#include "grid_qt/OrvikListe.h"
#include "grid_qt/SaisiePortListe.h"

using namespace grille_essai;

namespace {

void ToucheSaisiePort(int AKey) {
  TCustomEdit* E = EditeurCelluleEnCours();
  ASSERT_NE(E, nullptr);
  ToucheGrille(E->LigneQt(), AKey);
}
void RemplacerTextePort(const char16_t* ATexte) {
  TCustomEdit* E = EditeurCelluleEnCours();
  ASSERT_NE(E, nullptr);
  E->SelectAll();
  ToucheGrille(E->LigneQt(), Qt::Key_Delete);
  TaperGrille(E->LigneQt(), ATexte);
}

class SaisiePortListe : public ::testing::Test {
 protected:
  void SetUp() override {
    FGrille = CreerGrilleEssai(FEnv, FPanneau, 400, 200);
    FGrille->TablesColonnes().AjouterColonne(
        std::make_unique<TInfoColonne>(u"Port", u"Port", u"Port", 80, u"", false, nullptr));
    FGrille->Tailles().SetFixedCols(0);
    FTable->DefinirChamps(u"", u"", u"", u"ValeurTri", u"Visible");
    for (int r = 1; r <= 3; ++r) FTable->Ajouter(Ligne(u"x", r));
    FTable->MettreAJour();
    FGrille->SetInterfaceur(FTable->GetInterfaceurListe().Get());
    FGrille->Tailles().SetRowCount(FTable->GetNombreTri() + FGrille->Tailles().GetFixedRows());
    FGrille->show();
  }
  void TearDown() override { DetruireGrille(FGrille); }
  // One entry: the text typed over the cell's, then the key that ends it.
  bool Saisir(uint16_t& APort, const char16_t* ATexte, bool AModeTexte, bool AObligatoire, int AFin = Qt::Key_Return,
              const std::vector<uint16_t>& AInterdits = {}) {
    const std::u16string LTexte = ATexte;
    DansLaBoucle([LTexte, AFin] {
      RemplacerTextePort(LTexte.c_str());
      ToucheSaisiePort(AFin);
    });
    return SaisirPortCelluleListe(APort, FGrille, 0, 1, FTouche, AModeTexte, false, false, AObligatoire, AInterdits);
  }

  TEnvironnementGraphiqueTemporaire FEnv;
  TPanneauEssai FPanneau;
  TOrvikListe* FGrille = nullptr;
  TPossede<TTableGrille> FTable = NouveauPossede<TTableGrille>();
  TypeToucheDeValidation FTouche = tvAucune;
  std::vector<String> FMessages;
  const TCrochetTemporaire FService{DefinirServiceMessageSimple,
                                    [this](const String& m, const String&, int32_t, uint32_t) {
                                      FMessages.push_back(m);
                                      return 1;
                                    },
                                    nullptr};
};

TEST_F(SaisiePortListe, ModeTexteEtModeNombre) {
  struct Cas {
    const char* Nom;
    const char16_t* Texte;
    bool ModeTexte, Obligatoire;
    uint16_t Depart;
    bool Resultat;
    uint16_t Port;
    const char16_t* Message;
  } LCas[] = {
      {"texte, espaces retires", u"8 0 8 0", true, false, 1, true, 8080, nullptr},
      {"texte, nom de service", u"https", true, false, 1, true, 443, u"443 est un numéro de port TCP réservé."},
      {"texte vide: port 0 refuse", u"", true, false, 1, false, 1, u"0 n'est pas un numéro de port valide."},
      {"texte vide, port obligatoire: annule", u"", true, true, 1, false, 1, nullptr},
      {"nombre", u"5000", false, false, 1, true, 5000, nullptr},
      {"nombre vide: 0 sans controle", u"", false, false, 1, true, 0, nullptr},
      // The number editor shows an emptied field as 0 when it loses the focus: a required port refuses it.
      {"nombre vide, obligatoire: refuse", u"", false, true, 1, false, 1, u"0 n'est pas un numéro de port valide."},
      {"nombre 0, obligatoire: refuse", u"0", false, true, 1, false, 1, u"0 n'est pas un numéro de port valide."},
      {"nombre reserve: accepte avec avertissement", u"80", false, false, 1, true, 80,
       u"80 est un numéro de port TCP réservé."},
  };
  for (const Cas& c : LCas) {
    SCOPED_TRACE(c.Nom);
    FMessages.clear();
    uint16_t p = c.Depart;
    EXPECT_EQ(Saisir(p, c.Texte, c.ModeTexte, c.Obligatoire), c.Resultat);
    EXPECT_EQ(p, c.Port);
    if (c.Message == nullptr) {
      EXPECT_TRUE(FMessages.empty()) << (FMessages.empty() ? std::string() : ChaineVersUtf8(FMessages[0]));
    } else {
      ASSERT_EQ(FMessages.size(), 1u);
      EXPECT_TRUE(FMessages[0].starts_with(c.Message)) << ChaineVersUtf8(FMessages[0]);
    }
    EXPECT_EQ(EditeurCelluleEnCours(), nullptr);
  }
}

TEST_F(SaisiePortListe, PortInterditEtToucheDeFin) {
  uint16_t p = 1;
  // A forbidden port is refused even when it is also reserved.
  EXPECT_FALSE(Saisir(p, u"80", false, false, Qt::Key_Return, {80, 8080}));
  EXPECT_EQ(p, 1);
  EXPECT_EQ(FMessages, (std::vector<String>{u"Le port 80 n'est pas autorisé dans ce contexte"}));
  // Tab ends the entry and says so; Escape cancels.
  EXPECT_TRUE(Saisir(p, u"6000", true, false, Qt::Key_Tab));
  EXPECT_EQ(FTouche, tvTabulationAvant);
  EXPECT_EQ(p, 6000);
  EXPECT_FALSE(Saisir(p, u"7000", true, false, Qt::Key_Escape));
  EXPECT_EQ(p, 6000);
  // Another input running: it is asked to end and the port entry does not open.
  DansLaBoucle([this] {
    TaperGrille(EditeurCelluleEnCours()->LigneQt(), u"z");
    uint16_t q = 9;
    EXPECT_FALSE(SaisirPortCelluleListe(q, FGrille, 0, 2, FTouche, true, false, false, false, {}));
    EXPECT_EQ(q, 9);
  });
  String s = u"abc";
  EXPECT_TRUE(SaisirTexteDansCellule(FGrille, 0, 2, 20, true, false, nullptr, FTouche, s));
  EXPECT_EQ(s, u"z") << "the text entry was ended and kept what was typed";
}

}  // namespace
