// The start-up checks: the kernel's version (3.17 and later run the program;
// an unreadable release is not judged; an application of undefined kind is
// never refused); the XML library's self-test passes with the installed
// libxml2; the write-rights check asks only when the folder cannot be written,
// corrects on Yes and checks again, and stops with "Droits insuffisants"
// otherwise (a table of cases over scripted system answers).
#include <gtest/gtest.h>

#include <deque>

#include "app_qt/VerificationsDemarrage.h"
#include "base/Exceptions.h"

namespace {

TEST(VerificationsDemarrage, VersionDuNoyau) {
  const struct {
    const char16_t* Version;
    bool Suffisante;
  } LCas[] = {
      {u"6.8.0-45-generic", true}, {u"3.17.0", true}, {u"3.17", true}, {u"4.4.302", true}, {u"3.16.85", false},
      {u"2.6.32-754", false},      {u"3.9", false},   {u"", true},     {u"x.y", true},     {u"5", true},
      {u"99999999999.1", true},
  };
  for (const auto& c : LCas) EXPECT_EQ(VersionNoyauSuffisante(c.Version), c.Suffisante) << ChaineVersUtf8(c.Version);
  // This machine runs the program; an application of undefined kind is not checked.
  EXPECT_NO_THROW(VerifierVersionWindows(GAO_AdminRelais));
  EXPECT_NO_THROW(VerifierVersionWindows(GAO_Indefini));
}

TEST(VerificationsDemarrage, LaBibliothequeXmlRepondCommeLeProgrammeLAttend) { EXPECT_NO_THROW(VerifierMsxml()); }

TEST(VerificationsDemarrage, DroitsEcritureDemandeCorrigeEtVerifieDeNouveau) {
  const struct {
    const char* Nom;
    std::deque<bool> Ecrivable;  // the answers of the write test, in turn
    bool Oui;
    bool Reussit;
    int Questions, Corrections;
  } LCas[] = {
      {"dossier accessible", {true}, false, true, 0, 0},
      {"refus de corriger", {false}, false, false, 1, 0},
      {"correction réussie", {false, true}, true, true, 1, 1},
      {"correction sans effet", {false, false}, true, false, 1, 1},
  };
  for (const auto& c : LCas) {
    SCOPED_TRACE(c.Nom);
    std::deque<bool> LEcrivable = c.Ecrivable;
    int LQuestions = 0, LCorrections = 0;
    String LQuestion, LDossierCorrige;
    TypeOutilsDroitsEcriture o;
    o.PeutEcrire = [&](const String&) {
      const bool r = LEcrivable.front();
      if (LEcrivable.size() > 1) LEcrivable.pop_front();
      return r;
    };
    o.Demander = [&](const String& AQuestion) {
      ++LQuestions;
      LQuestion = AQuestion;
      return c.Oui;
    };
    o.Corriger = [&](const String& ADossier) {
      ++LCorrections;
      LDossierCorrige = ADossier;
    };
    const String LDossier = u"/var/lib/orvik-essai-inexistant/"_s;
    if (c.Reussit) {
      EXPECT_NO_THROW(VerifierDroitsEcriture(LDossier, o));
    } else {
      try {
        VerifierDroitsEcriture(LDossier, o);
        ADD_FAILURE() << "no error";
      } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), u"Droits insuffisants");
      }
    }
    EXPECT_EQ(LQuestions, c.Questions);
    EXPECT_EQ(LCorrections, c.Corrections);
    if (c.Questions > 0) {
      EXPECT_NE(LQuestion.find(u"\"/var/lib/orvik-essai-inexistant/\""), String::npos);
    }
    if (c.Corrections > 0) {
      EXPECT_EQ(LDossierCorrige, LDossier);
    }
  }
}

}  // namespace
