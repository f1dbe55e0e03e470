// The one-call entry tools: the port entry in text and number mode (service
// names through getservbyname and /etc/services), the value
// dialog per property type, the memo dialog, the file utilities with real
// folders, and the HTML source editor with the viewer's "Voir le source".
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QTextBlock>
#include <filesystem>
#include <fstream>

#include "CrochetTemporaire.h"
#include "FrappeTest.h"
#include "OutilsTestControles.h"
#include "base/DatesCiviles.h"
#include "base/MessageSimple.h"
#include "base/OptionsLibrairies.h"
#include "base/SortieDePortee.h"
#include "controls/BoiteDeDialogue.h"
#include "controls/CasesHtml.h"
#include "controls/ComboBox.h"
#include "controls/ControlesStandard.h"
#include "controls/DialoguesFichiers.h"
#include "controls/EditeurSourceHtml.h"
#include "controls/Edition.h"
#include "controls/EditionDateCalendrier.h"
#include "controls/EditionNumerique.h"
#include "controls/FrameSaisieDiverse.h"
#include "controls/Label.h"
#include "controls/SaisiePort.h"
#include "controls/SaisirMemo.h"
#include "controls/ScrollBox.h"
#include "controls/SkinPanel.h"
#include "controls/VisionneuseHtml.h"
#include "drawing/PontQt.h"
#include "serialization/Proprietes.h"

namespace {

// The messages shown through the message service while it lives.
class TEspionMessages {
 public:
  TEspionMessages() = default;
  // The hook's lambda keeps this, so a copy of the spy would go on recording into the original
  // object.
  TEspionMessages(const TEspionMessages&) = delete;
  TEspionMessages& operator=(const TEspionMessages&) = delete;
  std::vector<String> Messages;

 private:
  // Declared after Messages on purpose: members are destroyed in reverse order, so the hook is
  // gone before the vector it writes to.
  const TCrochetTemporaire FService{DefinirServiceMessageSimple,
                                    [this](const String& AMessage, const String&, int32_t, uint32_t) {
                                      Messages.push_back(AMessage);
                                      // Answering OK at once stands for the user's click. No box
                                      // opens, so a message cannot block the test in a modal loop.
                                      return CResultatOk;
                                    },
                                    nullptr};
};

// The modal dialog box now shown (a box of ours), nil when none.
template <class T>
T* FenetreModale() {
  // activeModalWidget may be null or a box of another type; dynamic_cast gives null in both cases,
  // which callers can assert on.
  return dynamic_cast<T*>(QApplication::activeModalWidget());
}

class SaisiesUnAppel : public TestControles {
 protected:
  // As a member of the fixture, the spy is in place for the whole test. Tests that loop over cases
  // must empty it themselves at each turn.
  TEspionMessages FMessages;
};

// ---------------------------------------------------------------------------
// Ports

TEST_F(SaisiesUnAppel, ValiderPortSaisi) {
  struct TCas {
    const char* Nom;
    int32_t Port;
    bool Silencieux;
    bool Attendu;
    const char16_t* Message;
  };
  // A reserved port such as 80 is accepted with a warning, which silent mode drops. 70000 is above
  // 65535 and 0 is refused as well. 443 is both reserved and in the forbidden list, and gives only
  // the refusal.
  const TCas LCas[] = {
      {"utilisable", 8080, false, true, u""},
      {"reserve avec avertissement", 80, false, true,
       u"80 est un numéro de port TCP réservé. Il est possible que cela pose des problèmes de compatibilité avec "
       u"d'autres applications."},
      {"reserve en silence", 80, true, true, u""},
      {"invalide", 70000, false, false, u"70000 n'est pas un numéro de port valide."},
      {"nul", 0, false, false, u"0 n'est pas un numéro de port valide."},
      {"interdit et reserve", 443, false, false, u"Le port 443 n'est pas autorisé dans ce contexte"},
  };
  for (const TCas& c : LCas) {
    SCOPED_TRACE(c.Nom);
    FMessages.Messages.clear();
    EXPECT_EQ(ValiderPortSaisi(c.Port, c.Silencieux, true, {443, 8443}), c.Attendu);
    if (*c.Message == 0) {
      EXPECT_TRUE(FMessages.Messages.empty());
    } else {
      // Exactly one message is required, so a refusal followed by a warning for the same port
      // would fail.
      ASSERT_EQ(FMessages.Messages.size(), 1u);
      EXPECT_EQ(FMessages.Messages[0], c.Message);
    }
  }
}

TEST_F(SaisiesUnAppel, PortEnModeTexteEtNombre) {
  struct TCas {
    const char* Nom;
    bool ModeTexte;
    bool Obligatoire;
    const char16_t* Frappe;  // typed over the selected initial text, then Enter (Escape for "\x1b")
    bool Attendu;
    uint16_t Port;
    const char16_t* Message;
  };
  // In text mode spaces are dropped, so "80 81" gives 8081, and ssh resolves to 22, which is
  // reserved and therefore warns. An empty entry that is not mandatory is refused as port 0 in
  // text mode but accepted as 0 in number mode. When the entry is mandatory, emptiness is refused
  // without a message.
  const TCas LCas[] = {
      {"texte: chiffres espaces", true, false, u"80 81", true, 8081, u""},
      {"texte: service", true, false, u"ssh", true, 22,
       u"22 est un numéro de port TCP réservé. Il est possible que cela pose des problèmes de compatibilité avec "
       u"d'autres applications."},
      {"texte: service inconnu", true, false, u"nosuchsvc", false, 1234,
       u"Impossible de trouver le service nosuchsvc. Vérifier l'orthographe ou définir le service."},
      {"texte: vide", true, false, u"\b", false, 1234, u"0 n'est pas un numéro de port valide."},
      {"texte: vide obligatoire", true, true, u"\b", false, 1234, u""},
      {"texte: interdit", true, false, u"8443", false, 1234, u"Le port 8443 n'est pas autorisé dans ce contexte"},
      {"nombre: valeur", false, false, u"9090", true, 9090, u""},
      {"nombre: zero sans obligation", false, false, u"\b", true, 0, u""},
      {"nombre: vide obligatoire", false, true, u"\b", false, 1234, u""},
      {"echap", false, false, u"\x1b", false, 1234, u""},
  };
  for (const TCas& c : LCas) {
    SCOPED_TRACE(c.Nom);
    FMessages.Messages.clear();
    // 1234 is the value before the entry. Rows that are refused or cancelled expect it back, which
    // proves that the port is written only on success.
    uint16_t LPort = 1234;
    TypeToucheDeValidation LTouche = tvAucune;
    const String LFrappe = c.Frappe;
    // Queued before the blocking call: SaisirPortDansCellule runs its own event loop, and the
    // lambda plays the user inside it.
    DansLaBoucle([LFrappe] {
      TCustomEdit* E = EditeurPortEnCours();
      ASSERT_NE(E, nullptr);
      // The "\x1b" of the table is never typed as text; it selects the Escape key, which ends the
      // entry without Enter.
      if (LFrappe == u"\x1b") {
        ToucheQt(E, Qt::Key_Escape);
        return;
      }
      // The initial text is selected so that typing replaces it. For "\b" the backspace deletes
      // the selection and leaves the field empty.
      E->SelectAll();
      TaperTexte(E, LFrappe);
      ToucheQt(E, Qt::Key_Return);
    });
    EXPECT_EQ(SaisirPortDansCellule(LPort, FFenetre, TRect(10, 10, 110, 30), LTouche, c.ModeTexte, false, true,
                                    c.Obligatoire, {443, 8443}),
              c.Attendu);
    EXPECT_EQ(LPort, c.Port);
    if (*c.Message == 0) {
      EXPECT_TRUE(FMessages.Messages.empty());
    } else {
      ASSERT_EQ(FMessages.Messages.size(), 1u);
      EXPECT_EQ(FMessages.Messages[0], c.Message);
    }
    // Nothing may stay registered after the call; otherwise the next turn's lambda could pick up
    // the editor of this one.
    EXPECT_EQ(EditeurPortEnCours(), nullptr);
  }
}

// ---------------------------------------------------------------------------
// Values

TEST_F(SaisiesUnAppel, EnsembleSaisiLuAvecBornes) {
  // The same set is reused for each reading. "[1..3,7]" gives 1, 2, 3 and 7, hence 4, and "[ ]"
  // then brings the count to 0, so a successful reading replaces the content and does not add to
  // it.
  TypeSetOfByte e;
  EXPECT_TRUE(LireEnsembleSaisi(u"[1..3,7]", e));
  EXPECT_EQ(e.Count(), 4);
  EXPECT_TRUE(LireEnsembleSaisi(u" [ ] ", e));
  EXPECT_EQ(e.Count(), 0);
  EXPECT_TRUE(LireEnsembleSaisi(u"[0..255]", e));
  EXPECT_EQ(e.Count(), 256);
  // Elements must lie between 0 and 255, ranges need both ends and the brackets are required.
  // 4000000000 does not fit in a signed 32-bit integer and the twenty-digit number does not fit in
  // 64 bits: both must be refused and not wrap round to a small value.
  for (const char16_t* LFaux :
       {u"[0..4000000000]", u"[256]", u"[-1]", u"[1..]", u"1,2", u"[99999999999999999999]", u"[a]"})
    EXPECT_FALSE(LireEnsembleSaisi(LFaux, e)) << QStringVersChaine(ChaineVersQString(LFaux)).size();
}

TEST_F(SaisiesUnAppel, SaisirValeurPropParType) {
  // Depart is the value given to the dialog, Saisie plays the user in its frame and Verifier reads
  // the result. Decalage is the value that the first of Elements stands for.
  struct TCas {
    const char* Nom;
    TypeValeurProp Depart;
    std::function<void(TFrameDeSaisieDiverse*)> Saisie;
    std::function<void(const TypeValeurProp&)> Verifier;
    std::vector<String> Elements;
    int32_t Decalage;
  };
  // Which control is filled in depends on the type and on Elements. In the first case the offset
  // is 1, so the value 2 selects index 2 - 1 = 1, "B", and choosing index 2 gives back 2 + 1 = 3.
  // The smallest int64 goes through the text field, as a double could not hold every 64-bit
  // integer exactly.
  const std::vector<TCas> LCas = {
      {"entier avec elements",
       TypeValeurProp::DepuisInteger(2),
       [](TFrameDeSaisieDiverse* F) {
         EXPECT_EQ(F->ComboSaisie()->GetItemIndex(), 1);  // "B"
         F->ComboSaisie()->SetItemIndex(2);
       },
       [](const TypeValeurProp& v) { EXPECT_EQ(v.VersInteger(), 3); },
       {u"A", u"B", u"C"},
       1},
      {"cardinal",
       TypeValeurProp::DepuisCardinal(5),
       [](TFrameDeSaisieDiverse* F) { F->EditNumerique()->SetValue(7); },
       [](const TypeValeurProp& v) { EXPECT_EQ(v.VersCardinal(), 7u); },
       {},
       0},
      {"int64 le plus petit",
       TypeValeurProp::DepuisInt64(0),
       [](TFrameDeSaisieDiverse* F) { F->EditChaine()->SetText(u"-9223372036854775808"); },
       [](const TypeValeurProp& v) { EXPECT_EQ(v.VersInt64(), INT64_MIN); },
       {},
       0},
      {"double",
       TypeValeurProp::DepuisDouble(1.5),
       [](TFrameDeSaisieDiverse* F) { F->EditNumerique()->SetValue(2.25); },
       [](const TypeValeurProp& v) { EXPECT_EQ(v.VersDouble(), 2.25); },
       {},
       0},
      {"chaine",
       TypeValeurProp::DepuisString(u"avant"),
       [](TFrameDeSaisieDiverse* F) {
         EXPECT_EQ(F->EditChaine()->GetText(), u"avant");
         F->EditChaine()->SetText(u"après");
       },
       [](const TypeValeurProp& v) { EXPECT_EQ(v.VersString(), u"après"); },
       {},
       0},
      {"ensemble avec elements",
       [] {
         TypeValeurProp v;
         v.TypeProp = tvSet;
         return v;
       }(),
       [](TFrameDeSaisieDiverse* F) {
         ASSERT_EQ(F->CasesACocher().size(), 3u);
         F->CasesACocher()[0]->SetChecked(true);
         F->CasesACocher()[2]->SetChecked(true);
       },
       [](const TypeValeurProp& v) {
         // With an offset of 4, boxes 0 and 2 stand for elements 4 and 6. Both fall in the first
         // byte of the set, as bits 4 and 6: 16 + 64 = 80.
         EXPECT_EQ(v.VSet[0], (1 << 4) | (1 << 6));
         EXPECT_EQ(v.TypeProp, tvSet);
       },
       {u"un", u"deux", u"trois"},
       4},
      {"date",
       TypeValeurProp::DepuisTDateTime(EncoderDate(2024, 3, 13)),
       [](TFrameDeSaisieDiverse* F) { F->EditDate()->SetDate(EncoderDate(2024, 5, 2)); },
       [](const TypeValeurProp& v) { EXPECT_EQ(v.VersTDateTime(), EncoderDate(2024, 5, 2)); },
       {},
       0},
  };
  for (const TCas& c : LCas) {
    SCOPED_TRACE(c.Nom);
    TypeValeurProp v = c.Depart;
    // The call below blocks until the box closes, so capturing the loop's case by reference is
    // valid when the lambda runs.
    DansLaBoucle([&c] {
      // The path is the same for every type: the active modal box, the frame it holds, the entry
      // made in that frame, then a click on OK to end the modal loop.
      auto* B = FenetreModale<TKVBoiteDeDialogueGenerale>();
      ASSERT_NE(B, nullptr);
      auto* F = dynamic_cast<TFrameDeSaisieDiverse*>(B->Controle());
      ASSERT_NE(F, nullptr);
      c.Saisie(F);
      Cliquer(B->Bouton(KVBOK), QPoint(5, 5));
    });
    ASSERT_TRUE(SaisirValeurProp(v, u"Valeur", nullptr, c.Elements, c.Decalage));
    c.Verifier(v);
  }
  // A Boolean opens nothing.
  TypeValeurProp b = TypeValeurProp::DepuisBoolean(true);
  // False is returned without a dialog, so no lambda is queued here: nothing would be there for it
  // to close.
  EXPECT_FALSE(SaisirValeurProp(b, u"Valeur", nullptr, {}, 0));
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(SaisiesUnAppel, EntreeIlliseGardeLaBoiteOuverte) {
  // The alternative held by the variant decides the kind of entry. A set given without element
  // names is typed as text; with names it would show check boxes.
  TypeValeurSaisie v = TEnsembleSaisi{};
  // Counts the passages beyond the refused entry. An assertion that fails in the lambda only
  // leaves the lambda, so the test checks here that it got that far.
  int LEtapes = 0;
  DansLaBoucle([&] {
    auto* B = FenetreModale<TKVBoiteDeDialogueGenerale>();
    ASSERT_NE(B, nullptr);
    auto* F = dynamic_cast<TFrameDeSaisieDiverse*>(B->Controle());
    EXPECT_TRUE(ActiverFenetreTest(B));
    F->EditChaine()->SetText(u"[0..4000000000]");
    // The click is handled before Cliquer returns. As the box refuses to close, the same lambda
    // goes on and can look at the tip, then correct the text.
    Cliquer(B->Bouton(KVBOK), QPoint(5, 5));
    // Still open, the reason in the edit's tip.
    EXPECT_EQ(FenetreModale<TKVBoiteDeDialogueGenerale>(), B);
    EXPECT_TRUE(F->EditChaine()->InfoAffichee());
    // EXPECT_TRUE lets the code continue after a failure. The condition avoids reading a tip that
    // is not there, and the lambda still reaches the second OK, without which the modal loop would
    // not end.
    if (F->EditChaine()->InfoAffichee()) {
      EXPECT_EQ(F->EditChaine()->FenetreInfo()->Texte(), ChargerRessource(SSaisieEnsembleInvalide));
    }
    ++LEtapes;
    F->EditChaine()->SetText(u"[2,9]");
    Cliquer(B->Bouton(KVBOK), QPoint(5, 5));
  });
  ASSERT_TRUE(SaisirValeurDiverse(v, u"Ensemble", nullptr, {}, 0));
  EXPECT_EQ(LEtapes, 1);
  const TypeSetOfByte& e = std::get<TEnsembleSaisi>(v).Ensemble;
  EXPECT_TRUE(e.Contains(2));
  EXPECT_TRUE(e.Contains(9));
  EXPECT_EQ(e.Count(), 2);
  // Cancel leaves the value.
  TypeValeurSaisie n = int64_t{5};
  DansLaBoucle([] { Cliquer(FenetreModale<TKVBoiteDeDialogueGenerale>()->Bouton(KVBCancel), QPoint(5, 5)); });
  EXPECT_FALSE(SaisirValeurDiverse(n, u"Nombre", nullptr, {}, 0));
  EXPECT_EQ(std::get<int64_t>(n), 5);
}

TEST_F(SaisiesUnAppel, QuaranteCasesDefilent) {
  auto* F = Creer<TFrameDeSaisieDiverse>(nullptr);
  // Made without an owner, the frame belongs to this pointer. It is never shown: PreparerSaisie
  // alone builds the boxes and sets the height.
  std::unique_ptr<TFrameDeSaisieDiverse> LFrame(F);
  std::vector<String> LElements;
  LElements.reserve(40);
  for (int i = 0; i < 40; ++i) LElements.push_back(Format(u"Élément %d", i));
  F->PreparerSaisie(TEnsembleSaisi{}, LElements, 0);
  EXPECT_EQ(F->GetHeight(), 800);
  // The boxes scroll in the scroll box, inside its client-aligned panel.
  EXPECT_EQ(F->CasesACocher().front()->GetParent(), F->ScrollBoxSaisie());
  EXPECT_EQ(F->ScrollBoxSaisie()->GetParent(), F->PanelScrollBox());
  EXPECT_EQ(F->PanelScrollBox()->GetAlign(), alClient);
  // A second preparation hides what the first showed.
  F->PreparerSaisie(String(u"texte"), {}, 0);
  EXPECT_TRUE(F->CasesACocher().empty());
  EXPECT_TRUE(F->EditChaine()->GetVisible());
  // Each preparation sets the height again: 800 with forty boxes, under 100 with the single text
  // field. A height kept from the first would leave a large empty frame.
  EXPECT_LT(F->GetHeight(), 100);
}

// ---------------------------------------------------------------------------
// Memo

TEST_F(SaisiesUnAppel, MemoEntreeValideEtAide) {
  String LTexte = u"Bonjour";
  // SaisirTexteMemo calls this global hook with its form before the modal loop starts. The labels
  // can be checked directly, while keystrokes have to be queued for that loop.
  GPreparationFicheMemo = [](TFicheMemo* F) {
    EXPECT_EQ(F->LabelRetourALaLigne()->GetCaption(), ChargerRessource(SMemoRetourLigne));
    EXPECT_FALSE(F->LabelRetourALaLigne()->Font().GetStyle().Contains(fsItalic));
    DansLaBoucle([F] {
      // Shift+Enter breaks the line and a plain Enter validates, as the last argument of
      // SaisirTexteMemo is false here. The events go straight to the memo, each with the text a
      // keyboard would supply.
      QKeyEvent LMaj(QEvent::KeyPress, Qt::Key_Return, Qt::ShiftModifier, QStringLiteral("\r"));
      QCoreApplication::sendEvent(F->MemoTexte(), &LMaj);
      QKeyEvent LA(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
      QCoreApplication::sendEvent(F->MemoTexte(), &LA);
      QKeyEvent LEntree(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
      QCoreApplication::sendEvent(F->MemoTexte(), &LEntree);
    });
  };
  EXPECT_TRUE(SaisirTexteMemo(u"Circonstances", u"Décrire :", 0, 0, 0, LTexte, true, u"", false));
  // The typed characters follow "Bonjour", so the caret starts at the end of the text. The line
  // break comes back as a single "\n", although the key carried "\r".
  EXPECT_EQ(LTexte, u"Bonjour\na");
  // With a help text: the help, a line break and the line, in italics; read-only answers False.
  GPreparationFicheMemo = [](TFicheMemo* F) {
    EXPECT_EQ(F->LabelRetourALaLigne()->GetCaption(), u"Aide\r\n" + ChargerRessource(SMemoRetourLigne));
    EXPECT_TRUE(F->LabelRetourALaLigne()->Font().GetStyle().Contains(fsItalic));
    // Read-only mode disables both the memo and the validation button, so the form is closed by
    // the cancel button and the text must come back unchanged.
    EXPECT_FALSE(F->BtnValider()->GetEnabled());
    EXPECT_FALSE(F->MemoTexte()->isEnabled());
    DansLaBoucle([F] { Cliquer(F->BtnAnnule(), QPoint(5, 5)); });
  };
  EXPECT_FALSE(SaisirTexteMemo(u"Lecture", u"", 10, 0, 0, LTexte, false, u"Aide", false));
  EXPECT_EQ(LTexte, u"Bonjour\na");
  // Enter makes new lines when asked, no help then; an empty label hides the title row.
  GPreparationFicheMemo = [](TFicheMemo* F) {
    EXPECT_EQ(F->LabelRetourALaLigne()->GetCaption(), u"");
    EXPECT_EQ(F->GetLeft(), 10);
    DansLaBoucle([F] {
      EXPECT_FALSE(F->PanelTitre()->GetVisible());
      // A resize request too small is raised: the memo keeps 60 pixels; the title row stays hidden.
      int32_t LLargeur = 10, LHauteur = 10;
      // Both sizes are passed by reference and corrected in place. The answer is True even for a
      // request of 10 by 10, because the request is raised and not refused.
      EXPECT_TRUE(F->FormCanResize(LLargeur, LHauteur));
      // The minimum is everything around the memo plus 60. For a form 300 high with a memo of 200,
      // that would be 300 - 200 + 60 = 160.
      EXPECT_EQ(LHauteur, F->GetHeight() - F->MemoTexte()->height() + 60);
      EXPECT_GT(LLargeur, 10);
      EXPECT_EQ(F->GetMinHeight(), std::max(100, LHauteur));
      EXPECT_FALSE(F->PanelTitre()->GetVisible());
      EXPECT_EQ(F->PanelTitre()->GetParent(), F->PanelTitreEtMemo());
      EXPECT_EQ(F->PanelTitreEtMemo()->GetName(), u"PanelTitreEtMemo");
      // In this mode Enter only adds a line, which is why the validation button has to be clicked.
      // The text gains one more "\n" at its end.
      QKeyEvent LEntree(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
      QCoreApplication::sendEvent(F->MemoTexte(), &LEntree);
      Cliquer(F->BtnValider(), QPoint(5, 5));
    });
  };
  EXPECT_TRUE(SaisirTexteMemo(u"Libre", u"", 10, 0, 0, LTexte, true, u"", true));
  EXPECT_EQ(LTexte, u"Bonjour\na\n");
  // The hook is global and would otherwise run these checks on the next memo opened by another
  // test.
  GPreparationFicheMemo = nullptr;
}

// ---------------------------------------------------------------------------
// Files

class Fichiers : public SaisiesUnAppel {
 protected:
  void SetUp() override {
    SaisiesUnAppel::SetUp();
    const char* t = std::getenv("ORVIK_TEST_TMP");
    // mkdtemp replaces the six X in place, so the string must be writable and holds the real
    // folder name afterwards. The parent folder has to exist before that call.
    std::string LModele = std::string(t ? t : "/tmp") + "/fichiersXXXXXX";
    std::filesystem::create_directories(std::filesystem::path(LModele).parent_path());
    ASSERT_NE(mkdtemp(LModele.data()), nullptr);
    FDossier = LModele;
  }
  void TearDown() override {
    // Removes whatever the test left, including folders that the dialogs created.
    std::filesystem::remove_all(FDossier);
    SaisiesUnAppel::TearDown();
  }
  // Without an argument, joining an empty name leaves a separator at the end of the path. The
  // tests that pass Dossier() therefore also cover a folder given in that form.
  String Dossier(const char* ASous = "") const { return Utf8VersChaine((FDossier / ASous).string()); }
  std::filesystem::path FDossier;
  // What each test has the file dialogs do, forgotten after it.
  const TCrochetTemporaire FPreparation{TKVDialogueFichiers::OnPreparation, nullptr};
};

TEST_F(Fichiers, DossierCreePuisRetire) {
  struct TCas {
    const char* Nom;
    const char* Choix;  // where the file is chosen, "" to cancel
    bool Attendu;
    bool DossierGarde;
  };
  // The folder "nouveau" stays only if the chosen file lies in it. "nouveau2" begins with the same
  // letters, so a plain comparison of the start of the paths would wrongly keep "nouveau".
  const TCas LCas[] = {
      {"annule", "", false, false},
      {"ailleurs", "autre/rapport.pdf", true, false},
      {"dans le dossier", "nouveau/rapport.pdf", true, true},
      {"dossier au nom prolonge", "nouveau2/rapport.pdf", true, false},
  };
  std::filesystem::create_directories(FDossier / "autre");
  std::filesystem::create_directories(FDossier / "nouveau2");
  for (const TCas& c : LCas) {
    SCOPED_TRACE(c.Nom);
    // Each row starts without the folder, so that the call has to create it and is then answerable
    // for removing it.
    std::filesystem::remove_all(FDossier / "nouveau");
    String LRep = Dossier("nouveau"), LNom = u"rapport d'été";
    std::string LChoix = c.Choix;
    QStringList LFiltres;
    // Runs before the dialog's loop: the filters are read at once, and the choice is queued to be
    // made when the dialog is up. LChoix is copied into both lambdas.
    TKVDialogueFichiers::OnPreparation = [&, LChoix](QFileDialog* D) {
      LFiltres = D->nameFilters();
      DansLaBoucle([D, LChoix, this] {
        if (LChoix.empty()) {
          D->reject();
          return;
        }
        D->selectFile(QString::fromStdString((FDossier / LChoix).string()));
        // QFileDialog declares accept protected, whereas it is public in QDialog. The cast makes
        // the call possible, and as accept is virtual the file dialog's own version still runs.
        static_cast<QDialog*>(D)->accept();
      });
    };
    EXPECT_EQ(TKVDialogueFichiers::EnregistrerLeFichierSous(LRep, LNom, false, u"pdf", u"pdf"), c.Attendu);
    ASSERT_EQ(LFiltres.size(), 1);
    EXPECT_EQ(LFiltres[0], QStringLiteral("Fichiers PDF (*pdf)"));
    EXPECT_EQ(std::filesystem::exists(FDossier / "nouveau"), c.DossierGarde);
    if (c.Attendu) {
      // On success the folder and the name are both rewritten: the name becomes the full path
      // without its extension, such as the test folder followed by autre/rapport. On cancel the
      // folder comes back empty.
      EXPECT_EQ(LRep, Utf8VersChaine((FDossier / LChoix).parent_path().string()));
      EXPECT_EQ(LNom, Utf8VersChaine((FDossier / LChoix).replace_extension().string()));
    } else {
      EXPECT_EQ(LRep, u"");
    }
  }
  // A folder made for the dialog that received a file is kept (never removed recursively).
  std::filesystem::remove_all(FDossier / "nouveau");
  String LRep = Dossier("nouveau"), LNom = u"x";
  TKVDialogueFichiers::OnPreparation = [this](QFileDialog* D) {
    // Writing the file here works only if the folder already exists when the dialog is prepared.
    // The dialog is then cancelled, and the folder must stay because it is no longer empty.
    std::ofstream(FDossier / "nouveau" / "garde.txt") << "x";
    DansLaBoucle([D] { D->reject(); });
  };
  EXPECT_FALSE(TKVDialogueFichiers::EnregistrerLeFichierSous(LRep, LNom, false, u"pdf", u".pdf"));
  EXPECT_TRUE(std::filesystem::exists(FDossier / "nouveau" / "garde.txt"));
}

// The name offered is the one the caller gave, in any script (its overwrite question is about the file that will
// be written); only the folder separator and control characters are replaced.
TEST_F(Fichiers, NomProposeCommeSaisi) {
  // In the last case the slash and the tab each become an underscore, so "3/A\t" gives "3_A_".
  // Accents and Cyrillic letters are left as they are.
  const std::pair<String, std::string> LCas[] = {
      {u"Liste des élèves", "Liste des élèves.pdf"}, {u"Список", "Список.pdf"}, {u"3/A\t", "3_A_.pdf"}};
  for (const auto& [LNomDonne, LAttendu] : LCas) {
    SCOPED_TRACE(LAttendu);
    String LRep = Dossier(), LNom = LNomDonne;
    QStringList LPropose;
    TKVDialogueFichiers::OnPreparation = [&](QFileDialog* D) {
      DansLaBoucle([D, &LPropose] {
        // The proposal is read before accepting, with nothing typed, so the accepted name is the
        // one offered.
        LPropose = D->selectedFiles();
        static_cast<QDialog*>(D)->accept();
      });
    };
    ASSERT_TRUE(TKVDialogueFichiers::EnregistrerLeFichierSous(LRep, LNom, true, u"pdf", u"pdf"));
    ASSERT_EQ(LPropose.size(), 1);
    EXPECT_EQ(LPropose[0].toStdString(), (FDossier / LAttendu).string());
    // The call returns the name without its extension, so it is added back before the comparison
    // with the path that was offered.
    EXPECT_EQ(ChaineVersUtf8(LNom) + ".pdf", (FDossier / LAttendu).string()) << "the name written";
  }
}

TEST_F(Fichiers, SuppressionEtExplorateur) {
  const auto LFichier = FDossier / "a.txt";
  std::ofstream(LFichier) << "a";
  EXPECT_TRUE(TKVDialogueFichiers::SupprimerFichierExistant(Utf8VersChaine(LFichier.string())));
  EXPECT_FALSE(std::filesystem::exists(LFichier));
  // A file that is already gone gives False and no exception.
  EXPECT_FALSE(TKVDialogueFichiers::SupprimerFichierExistant(Utf8VersChaine(LFichier.string())));
  // Only folders open in the file manager.
  std::ofstream(LFichier) << "a";
  EXPECT_THROW(TKVDialogueFichiers::OuvertureExplorateur(Utf8VersChaine(LFichier.string())), Exception);
  // The text is split into pairs of label and pattern. The five parts give two full pairs, and the
  // last label, "Reste", is kept as a third entry although no pattern follows it.
  const auto LTypes = TKVDialogueFichiers::TypesDuFiltre(u"Textes|*.txt|Tout|*.*|Reste");
  ASSERT_EQ(LTypes.size(), 3u);
  EXPECT_EQ(LTypes[1].second, u"*.*");
  EXPECT_EQ(LTypes[2].first, u"Reste");
}

// ---------------------------------------------------------------------------
// HTML source editor

TEST(SourceHtml, MiseEnFormeEtConstante) {
  // Each level adds two spaces and lines end with CR LF. A self-closed tag takes its own line
  // without raising the level.
  EXPECT_EQ(FormaterSourceHtml(u"<div><p>a</p><br/></div>"), u"<div>\r\n  <p>\r\n    a\r\n  </p>\r\n  <br/>\r\n</div>");
  int32_t d = 0, f = 0;
  EXPECT_TRUE(GetCurrentWord(u"  <span style", 7, d, f));
  // Positions count from 0: "span" takes 3 to 6, so 7 is just behind its last letter and still
  // belongs to the word, while 8 lies behind the space.
  EXPECT_FALSE(GetCurrentWord(u"  <span style", 8, d, f));  // right after a space: no word
  // Called again so that the bounds checked below come from a successful search. The start, 3, is
  // included and the end, 7, is not.
  EXPECT_TRUE(GetCurrentWord(u"  <span style", 7, d, f));
  EXPECT_EQ(d, 3);
  EXPECT_EQ(f, 7);
  // A position beyond the two characters of the text must give False and not read past the end.
  EXPECT_FALSE(GetCurrentWord(u"ab", 5, d, f));
  // Each line is trimmed and quoted. The first starts with two spaces to line up with the "+ " of
  // the others, and only the last ends with a semicolon.
  EXPECT_EQ(TexteEnConstante({u"<div>", u"  x ", u"</div>"}), u"  '<div>'\r\n+ 'x'\r\n+ '</div>';");
  const auto& s = SuggestionsHtml();
  // The terms add up to 197. Adding or removing a suggestion means changing this sum.
  EXPECT_EQ(s.size(), 23u + 28 + 41 + 33 + 7 + 4 + 5 + 12 + 6 + 5 + 6 + 9 + 5 + 4 + 3 + 3 + 3);
}

class EditeurSource : public TestControles {
 protected:
  TKVHTMLMemoDebug* NouvelEditeur() {
    auto* E = Dans<TKVHTMLMemoDebug>();
    E->SetBounds(10, 10, 380, 200);
    E->EditQt()->setFocus();
    return E;
  }
  static void Taper(TKVHTMLMemoDebug* E, StringView ATexte) {
    for (char16_t c : ATexte) {
      // Qt numbers its letter keys as capitals, so 'd' becomes Key_D. The other characters typed
      // here, such as '<', have a key code equal to their character code. The event's text still
      // carries the character exactly as given.
      const int LTouche = c == u'\r' ? Qt::Key_Return : c >= u'a' && c <= u'z' ? c - u'a' + Qt::Key_A : int(c);
      QKeyEvent LPresse(QEvent::KeyPress, LTouche, Qt::NoModifier, QString(QChar(c)));
      QCoreApplication::sendEvent(E->EditQt(), &LPresse);
    }
  }
  static void Touche(TKVHTMLMemoDebug* E, int ATouche) {
    QKeyEvent LPresse(QEvent::KeyPress, ATouche, Qt::NoModifier);
    QCoreApplication::sendEvent(E->EditQt(), &LPresse);
  }
};

TEST_F(EditeurSource, SuggestionCompleteLaBalise) {
  auto* E = NouvelEditeur();
  Taper(E, u"<di");
  ASSERT_TRUE(E->ListeSuggestions()->isVisible());
  EXPECT_EQ(E->ListeSuggestions()->Item(0), u"div");
  // With the list open, Enter takes the selected suggestion and does not insert a line break.
  Touche(E, Qt::Key_Return);
  QCoreApplication::processEvents();
  EXPECT_EQ(E->GetTexte(), u"<div></div>");
  // Position 4 is just behind "<div", before the closing bracket, so attributes can be typed at
  // once.
  EXPECT_EQ(E->EditQt()->textCursor().position(), 4);
  EXPECT_FALSE(E->ListeSuggestions()->isVisible());
  // Outside a tag: no list.
  E->SetTexte(u"");
  Taper(E, u"di");
  EXPECT_FALSE(E->ListeSuggestions()->isVisible());
}

TEST_F(EditeurSource, CouleursEtRetraits) {
  auto* E = NouvelEditeur();
  E->SetTexte(u"<dvi class=\"x\">a</dvi><b>t</b>");
  E->ColourAll();
  const QTextBlock b = E->EditQt()->document()->firstBlock();
  auto LFormat = [&](int APosition) {
    // charFormat describes the character before the cursor, hence the + 1: to read character 1,
    // the "d" of "dvi", the cursor goes to position 2.
    QTextCursor c(b);
    c.setPosition(b.position() + APosition + 1);
    return c.charFormat();
  };
  // The unknown tag name: bold red with a wavy underline; known names blue; values purple.
  EXPECT_EQ(LFormat(1).foreground().color(), QColor(255, 0, 0));
  EXPECT_EQ(LFormat(1).underlineStyle(), QTextCharFormat::WaveUnderline);
  EXPECT_EQ(LFormat(1).fontWeight(), QFont::Bold);
  // In the text set above, 12 is the x between the quotes and 23 is the b of the opening tag.
  EXPECT_EQ(LFormat(12).foreground().color(), QColor(128, 0, 128));
  EXPECT_EQ(LFormat(23).foreground().color(), QColor(0, 0, 255));
  EXPECT_NE(LFormat(23).underlineStyle(), QTextCharFormat::WaveUnderline);
  // Backspace after six leading spaces under a line indented by two removes four.
  E->SetTexte(u"  <p>\n      ");
  QTextCursor c = E->EditQt()->textCursor();
  // textCursor returns a copy, so moving it has no effect on the editor until setTextCursor hands
  // it back.
  c.movePosition(QTextCursor::End);
  E->EditQt()->setTextCursor(c);
  Touche(E, Qt::Key_Backspace);
  // The six spaces shrink to the two of the line above in one key press, instead of losing a
  // single space.
  EXPECT_EQ(E->GetTexte(), u"  <p>\n  ");
  // Enter indents the new line like the previous one; Home goes to the first non-space.
  Taper(E, u"x\r");
  EXPECT_EQ(E->GetTexte(), u"  <p>\n  x\n  ");
  Taper(E, u"yz");
  Touche(E, Qt::Key_Home);
  EXPECT_EQ(E->EditQt()->textCursor().positionInBlock(), 2);
}

// A memo-debugger factory that records what the viewer shows.
class TEspionSource : public TImplemente<TObjetInterfacable, IInstanciateurMemoDebugger, IHTMLMemoDebug> {
 public:
  TEspionSource() : TImplemente(true) {}
  // The spy is both the factory and the debugger it hands out, so one object sees the whole
  // exchange.
  TRef<IHTMLMemoDebug> InstancierMemoDebugger() override { return TRef(static_cast<IHTMLMemoDebug*>(this)); }
  void ApplySuggestion(StringView) override {}
  bool ShowSource(StringView AHtml, TRect&, TApplyProc AApply) override {
    Montres.emplace_back(AHtml);
    // Applies a changed text at once, as a user would with the window's button. The function may
    // be empty, so it is tested before the call.
    if (AApply) AApply(u"<p>modifié</p>");
    return true;
  }
  std::vector<String> Montres;
};

TEST_F(EditeurSource, VoirLeSourceDeLaVisionneuse) {
  // The option is global. exchange turns it on and keeps the previous value, which the scope guard
  // puts back even when an ASSERT leaves the test early.
  const bool LDebug = std::exchange(OptionsLibrairies().debug, true);
  const auto LRetablir = SurSortie([LDebug] { OptionsLibrairies().debug = LDebug; });
  auto* V = Dans<TKVHTMLViewer>();
  V->SetBounds(10, 10, 300, 200);
  V->SetHTMLString(u"<p>Bonjour</p>");
  TRef<TEspionSource> LEspion = NouveauRef<TEspionSource>();
  // Declared after the reference to the spy, so the registration is undone before that reference
  // is released.
  const TCrochetTemporaire LDebugger(EnregistrerInstanciateurMemoDebugger, LEspion.Get(), nullptr);
  std::unique_ptr<TDbgCommandList> LCommandes = V->CommandesDebug();
  bool LTrouve = false;
  for (int32_t i = 0; i < LCommandes->Count(); ++i)
    if (LCommandes->Items(i).Nom == u"Voir le source") {
      // Runs the whole circuit at once: the viewer hands its source to the spy, which applies a
      // new text, and the viewer then shows that text.
      LCommandes->Executer(i);
      LTrouve = true;
    }

  ASSERT_TRUE(LTrouve);
  ASSERT_EQ(LEspion->Montres.size(), 1u);
  EXPECT_EQ(LEspion->Montres[0], u"<p>Bonjour</p>");
  EXPECT_EQ(V->GetHTMLString(), u"<p>modifié</p>");
}

TEST_F(EditeurSource, FenetreAppliqueEtFerme) {
  TRect LRect;
  String LApplique;
  // The spy is not registered in this test, so the factory supplies the real window, which the
  // lambda finds as TShowSourceForm.
  TRef<IHTMLMemoDebug> D = InstanciateurMemoDebugger()->InstancierMemoDebugger();
  DansLaBoucle([] {
    auto* F = FenetreModale<TShowSourceForm>();
    ASSERT_NE(F, nullptr);
    // Shown reformatted and coloured.
    EXPECT_EQ(F->Editeur()->GetTexte(), u"<div>\n  <b>\n    x\n  </b>\n</div>");
    EXPECT_TRUE(F->Editeur()->ColorationActive());
    // This click is the only action on the window, so ShowSource returns only because applying
    // also closes it.
    Cliquer(F->BtnApply(), QPoint(5, 5));
  });
  EXPECT_TRUE(D->ShowSource(u"<div><b>x</b></div>", LRect, [&](StringView t) { LApplique = t; }));
  // What is applied is the editor's reformatted text, with plain "\n" line ends, and not the
  // source that was passed in.
  EXPECT_EQ(LApplique, u"<div>\n  <b>\n    x\n  </b>\n</div>");
  // The rectangle is passed by reference and comes back filled in by the window.
  EXPECT_FALSE(LRect.IsEmpty());
}

}  // namespace
