// The fixture of the spell-checking tests: a temporary folder of personal word lists, French as
// the preferred language, spell checking allowed, and a fake checker factory (fr_FR) knowing a
// few words.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <cstdlib>

#include "CorrecteurFactice.h"
#include "CrochetTemporaire.h"
#include "DossierEssai.h"
#include "base/LanguesUI.h"
#include "spelling_qt/SpellRichEdit.h"

// One list for the whole program, built on first use and returned by reference. Words the tests
// treat as doubtful, such as cjat, mnage, zorglub or Velarin, must stay out of it.
inline const std::vector<String>& MotsFactices() {
  static const std::vector<String> LMots = {u"le", u"chat", u"chien", u"dort", u"mange", u"maison", u"la", u"un"};
  return LMots;
}

class FixtureOrthographe : public ::testing::Test {
 protected:
  // These settings outlive a test, so each one is set again here; the unavailable flag could
  // otherwise remain from a test whose factory failed.
  void SetUp() override {
    FDossier = CreerDossierTemporaireEssai("orthographe");
    setenv("ENCHANT_CONFIG_DIR", FDossier.c_str(), 1);
    ChangerLanguesUIPrefereesThread({1036});
    ChangerVerificationOrthographeActive(true);
    ChangerVerificationOrthographeIndisponible(false);
    ChangerLangueDictionnaireChoisie(u"");
    FFabrique = NouveauRef<TFabriqueCorrecteursFactice>(true, std::vector<String>{u"fr_FR"}, MotsFactices());
  }
  void TearDown() override {
    ChangerVerificationOrthographeActive(false);
    ChangerLangueDictionnaireChoisie(u"");
    ChangerLanguesUIPrefereesThread({});
    unsetenv("ENCHANT_CONFIG_DIR");
  }
  // A checked edit of 300 × 120 holding the text.
  TKVSpellRichEdit* Edit(StringView ATexte) {
    auto* e = Creer<TKVSpellRichEdit>(nullptr);
    e->SetBounds(0, 0, 300, 120);
    e->SetTexte(ATexte);
    e->InitialiserCorrecteur();
    e->VerifierOrthographe();
    return e;
  }
  // Both events are handled before the call returns, and reach the inner editor without it having
  // the focus.
  static void Taper(TKVSpellRichEdit* e, int AKey, const QString& ATexte, Qt::KeyboardModifiers AMods = {}) {
    QKeyEvent k(QEvent::KeyPress, AKey, AMods, ATexte);
    QApplication::sendEvent(e->Editeur(), &k);
    QKeyEvent r(QEvent::KeyRelease, AKey, AMods, ATexte);
    QApplication::sendEvent(e->Editeur(), &r);
  }
  std::string FDossier;
  TRef<TFabriqueCorrecteursFactice> FFabrique;
  // Installed before SetUp has made the factory, which works because the lambda reads FFabrique
  // when called. Declared after it, the hook is removed first.
  const TCrochetTemporaire FFabriqueCorrecteurs{DefinirFabriqueCorrecteurs,
                                                [this]() -> TRef<IFabriqueCorrecteurs> { return FFabrique; }, nullptr};
};
