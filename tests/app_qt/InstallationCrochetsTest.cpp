// The console's wiring in one place: InstallerCrochetsConsole sets the hooks the lower libraries call up through
// (the HTML documents, the multi-line input, the lists' printing and column choice, the PDF save dialog, the
// preview's SMTP check, spell checking), and RetirerCrochetsConsole takes back those the console's end must not
// leave behind.
#include <gtest/gtest.h>

#include <memory>

#include "app_qt/InstallationCrochets.h"
#include "base/DocumentHtml.h"
#include "controls/MemoTexte.h"
#include "grid_qt/ImpressionListe.h"
#include "grid_qt/SkinListe.h"
#include "print/CibleRapportPDF.h"
#include "print_qt/FicheApercuImp.h"
#include "spelling/CorrecteurOrthographe.h"
#include "spelling_qt/SpellRichEdit.h"

namespace {

TEST(InstallationCrochets, PoseLesCrochetsPuisRetireCeuxDeLaFin) {
  DefinirServicesDocumentHtml({});
  ASSERT_EQ(CreerDocumentHtml(u"<b>x</b>"), nullptr);
  InstallerCrochetsConsole();
  THtmlDocument* LDocument = CreerDocumentHtml(u"<b>x</b>");
  ASSERT_NE(LDocument, nullptr);
  EXPECT_EQ(SourceDocumentHtml(LDocument), u"<b>x</b>");
  LibererDocumentHtml(LDocument);
  std::unique_ptr<TKVCustomMemoTexte> LMemo(CreerMemoTexte(nullptr));
  EXPECT_NE(dynamic_cast<TKVSpellRichEdit*>(LMemo.get()), nullptr);
  LMemo.reset();
  EXPECT_TRUE(VerificationOrthographeActive());
  EXPECT_TRUE(TKVCustomSkinListe::Personnalisation);
  EXPECT_TRUE(TCibleRapportPDF::DialogueEnregistrement);
  EXPECT_TRUE(TFicheApercuImp::VerificationParametresSmtp);

  RetirerCrochetsConsole();
  LMemo.reset(CreerMemoTexte(nullptr));
  EXPECT_EQ(dynamic_cast<TKVSpellRichEdit*>(LMemo.get()), nullptr);
  EXPECT_FALSE(VerificationOrthographeActive());
  EXPECT_FALSE(TKVCustomSkinListe::Personnalisation);
  EXPECT_FALSE(TCibleRapportPDF::DialogueEnregistrement);
  // The documents still alive at the end are freed through the HTML library's services, which stay.
  LDocument = CreerDocumentHtml(u"<i>y</i>");
  EXPECT_NE(LDocument, nullptr);
  LibererDocumentHtml(LDocument);
  DefinirImpressionListe(nullptr);
}

}  // namespace
