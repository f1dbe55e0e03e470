// The support contact data per distribution country and the redirect addresses
// of the maker's web site, from machine settings written by the test.
#include "assistance/InfosOrvikTessaline.h"

#include <gtest/gtest.h>

#include "ReglagesAssistanceEssai.h"
#include "application/InformationApplicationOrvik.h"
#include "base/ObjetInterfacable.h"

namespace {

// Writes the support settings of several countries, then checks the contact data put together for
// each distribution country and the redirect addresses built for the web site. Some settings are
// general and others are stored under a country code; InfosOrvikTessalinePays combines both into
// one structure with an address slot per product. The country table holds the expected
// combinations, and the last tests cover absent settings, the parts of a redirect address and the
// same calls made from an application's information. CValeurUrlRedirection is not part of the
// common settings, so a test that expects a redirect address writes it first.
class TestInfosOrvikTessaline : public TestAvecReglagesAssistance {
 protected:
  void SetUp() override {
    TestAvecReglagesAssistance::SetUp();
    Ecrire(CValeurUrlAssistance, "https://assistance.example/assistance/v1/");
    Ecrire(CValeurUrlAssistanceItalie, "https://assistenza.example/assistance/v1/");
    Ecrire(CValeurUrlInterventionSAV, "https://sav.example/FR/InterventionSAVClient.asmx");
    Ecrire(CValeurUrlInterventionSAVItalie, "https://sav.example/IT/InterventionSAVClient.asmx");
    Ecrire("Nom", "Siège", "FR");
    Ecrire("Telephone", "01 02 03 04 05", "FR");
    Ecrire("TelephoneInternational", "+33 1 02 03 04 05", "FR");
    Ecrire("AdresseMailSAV", "sav@siege.example", "FR");
    Ecrire("AdresseMailSAVPrimaire", "primaire@siege.example", "FR");
    Ecrire("AdresseMailCode", "codes@siege.example", "FR");
    Ecrire("Nom", "Filiale", "IT");
    Ecrire("AdresseMailSAV", "assistenza@filiale.example", "IT");
    Ecrire("Nom", "Distributeur belge", "BE");
    Ecrire("AdresseMailSAV", "helpdesk@be.example", "BE");
    Ecrire("AdresseMailSAV", "sav@nl.example", "NL");
    Ecrire("AdresseMailSAV", "support@ca.example", "CA");
  }
  // Counts the filled slots, each non-empty string adding 1. The table can then check how many
  // products have an address without naming them all.
  static size_t NombreAdresses(const TypeAdressesParProduit& A) {
    size_t n = 0;
    for (const String& s : A) n += !s.empty();
    return n;
  }
};

struct TypeCasPays {
  const char* Nom;
  TypePaysDistribution Pays;
  const char16_t* Contact;
  const char16_t* Telephone;
  const char16_t* SavVelarin;
  const char16_t* SavPrimaire;
  // The numbers of products expected to have a support address and a code address. They differ
  // when a country has fewer slots filled for codes, as with 7 and 4 for France.
  size_t NombreSav;
  size_t NombreCodes;
  const char16_t* UrlAssistance;
  const char16_t* UrlRgpd;
};

// Shared by the rows that use the head office's services: France and the countries served with its
// data.
constexpr char16_t CAssistanceSiege[] = u"https://assistance.example/assistance/v1/";
constexpr char16_t CRgpdFr[] = u"https://sav.example/FR/InterventionSAVClient.asmx";

// Switzerland, Germany, England, Morocco and the USA take the FR contact, but with the
// international telephone number and without the primary address, hence 6 support addresses
// instead of 7. Belgium, the Netherlands and Canada have their own address and no service URL. A
// name that was not written, as for NL and CA, stays empty and is not replaced by the head
// office's.
const TypeCasPays CCasPays[] = {
    {"france", FRANCE, u"Siège", u"01 02 03 04 05", u"sav@siege.example", u"primaire@siege.example", 7, 4,
     CAssistanceSiege, CRgpdFr},
    {"italie", ITALIE, u"Filiale", u"", u"assistenza@filiale.example", u"", 6, 6,
     u"https://assistenza.example/assistance/v1/", u"https://sav.example/IT/InterventionSAVClient.asmx"},
    {"belgique", BELGIQUE, u"Distributeur belge", u"", u"helpdesk@be.example", u"", 6, 6, u"", u""},
    {"suisse", SUISSE, u"Siège", u"+33 1 02 03 04 05", u"sav@siege.example", u"", 6, 4, CAssistanceSiege, CRgpdFr},
    {"allemagne", ALLEMAGNE, u"Siège", u"+33 1 02 03 04 05", u"sav@siege.example", u"", 6, 4, CAssistanceSiege,
     CRgpdFr},
    {"angleterre", ANGLETERRE, u"Siège", u"+33 1 02 03 04 05", u"sav@siege.example", u"", 6, 4, CAssistanceSiege,
     CRgpdFr},
    {"maroc", MAROC, u"Siège", u"+33 1 02 03 04 05", u"sav@siege.example", u"", 6, 4, CAssistanceSiege, CRgpdFr},
    {"usa", USA, u"Siège", u"+33 1 02 03 04 05", u"sav@siege.example", u"", 6, 4, CAssistanceSiege, CRgpdFr},
    {"pays_bas", PAYSBAS, u"", u"", u"sav@nl.example", u"", 6, 6, u"", u""},
    {"canada", CANADA, u"", u"", u"support@ca.example", u"", 1, 1, u"", u""},
};

TEST_F(TestInfosOrvikTessaline, TableParPays) {
  for (const TypeCasPays& c : CCasPays) {
    SCOPED_TRACE(c.Nom);
    const TypeInfosOrvikTessaline LInfos = InfosOrvikTessalinePays(c.Pays);
    EXPECT_EQ(LInfos.Nom, c.Contact);
    EXPECT_EQ(LInfos.Telephone, c.Telephone);
    // The product's enum value is the index of its slot, so the order of the enum and the layout
    // of the array go together.
    EXPECT_EQ(LInfos.AdresseMailSAV[static_cast<size_t>(PKV_VELARIN)], c.SavVelarin);
    EXPECT_EQ(LInfos.AdresseMailSAV[static_cast<size_t>(PKV_VELARINPRIM)], c.SavPrimaire);
    EXPECT_EQ(NombreAdresses(LInfos.AdresseMailSAV), c.NombreSav);
    EXPECT_EQ(NombreAdresses(LInfos.AdresseMailCode), c.NombreCodes);
    EXPECT_EQ(LInfos.UrlAssistance, c.UrlAssistance);
    EXPECT_EQ(LInfos.UrlServiceWebRGPD, c.UrlRgpd);
    // The same address must come out of both ways of asking for it, the structure and the direct
    // function.
    EXPECT_EQ(LInfos.UrlServiceWebRGPD, UrlServiceInterventionSAV(c.Pays));
  }
}

// The table only says that Canada has one address of each kind; this shows that the slot is
// VELARIN's. SetUp writes no AdresseMailCode for CA, so the code address is taken from
// AdresseMailSAV.
TEST_F(TestInfosOrvikTessaline, CanadaSansAdressePourLesAutresProduits) {
  const TypeInfosOrvikTessaline LInfos = InfosOrvikTessalinePays(CANADA);
  EXPECT_TRUE(LInfos.AdresseMailSAV[static_cast<size_t>(PKV_ZW)].empty());
  EXPECT_EQ(LInfos.AdresseMailCode[static_cast<size_t>(PKV_VELARIN)], u"support@ca.example");
}

TEST_F(TestInfosOrvikTessaline, SansReglageToutEstVide) {
  unsetenv(CVariableRacineDossiers);
  // Points the settings root to an empty folder after SetUp has written its values elsewhere. The
  // change must come before the calls below, which then find no setting.
  setenv(CVariableRacineDossiers, CreerDossierTemporaireEssai("vide").c_str(), 1);
  const TypeInfosOrvikTessaline LInfos = InfosOrvikTessalinePays(FRANCE);
  EXPECT_TRUE(LInfos.Nom.empty());
  EXPECT_TRUE(LInfos.UrlAssistance.empty());
  EXPECT_TRUE(LInfos.UrlServiceWebRGPD.empty());
  // Without a base address the result is empty, not a query string on its own.
  EXPECT_EQ(ComposerUrlRedirection(PKV_VELARIN, {1, 2, 3, 4}, FRANCE, u"AssistanceFaq", u"fr", u""), u"");
}

TEST_F(TestInfosOrvikTessaline, AdressesDeRedirection) {
  Ecrire(CValeurUrlRedirection, "https://www.example/redirection.php");
  struct {
    const char* Nom;
    TypeProduitOrvikTessaline Produit;
    TypeVersion Version;
    TypePaysDistribution Pays;
    const char16_t* Page;
    const char16_t* Flag;
    const char16_t* Attendu;
  } const LCas[] = {
      {"quatre_numeros",
       PKV_VELARIN,
       {2024, 1, 2, 7},
       FRANCE,
       u"AssistanceFaq",
       u"",
       u"https://www.example/redirection.php?produit=velarin&page=AssistanceFaq&version=2024.1.2.7&distrib=FR&lg=fr"},
      {"trois_numeros_completes",
       PKV_ZW,
       {5, 1, 2},
       ITALIE,
       u"AssistanceRGPD",
       u"",
       u"https://www.example/"
       u"redirection.php?produit=zeltoraminque&page=AssistanceRGPD&version=5.1.2.0&distrib=IT&lg=fr"},
      {"drapeau",
       PKV_VELARIN,
       {1, 0, 0, 0},
       BELGIQUE,
       u"AssistanceTutoriels",
       u"ServiceAssistance",
       u"https://www.example/redirection.php?produit=velarin&page=AssistanceTutoriels&version=1.0.0.0&distrib=BE&lg=fr"
       u"&flag=ServiceAssistance"},
      {"produit_inconnu",
       PKV_OUTIL,
       {1, 2, 3, 4, 5},
       CANADA,
       u"AssistanceDocumentation",
       u"",
       u"https://www.example/"
       u"redirection.php?produit=inconnu&page=AssistanceDocumentation&version=1.2.3.4&distrib=CA&lg=fr"},
      {"drapeau_echappe",
       PKV_RQT,
       {1, 2, 3, 4},
       USA,
       u"AssistanceFaq",
       u"a&b=c",
       u"https://www.example/redirection.php?produit=rqt&page=AssistanceFaq&version=1.2.3.4&distrib=US&lg=fr"
       u"&flag=a%26b%3Dc"},
  };
  for (const auto& c : LCas) {
    SCOPED_TRACE(c.Nom);
    EXPECT_EQ(ComposerUrlRedirection(c.Produit, c.Version, c.Pays, c.Page, u"fr", c.Flag), c.Attendu);
  }
}

// Product, version and country now come from the application's information: 2025.3.1 is completed
// to 2025.3.1.0 and MAROC gives MA. The same country leads to the head office's international
// number.
TEST_F(TestInfosOrvikTessaline, DepuisLInformationApplication) {
  Ecrire(CValeurUrlRedirection, "https://www.example/r");
  TRef<IInformationApplication> LInfo = NouveauRef<TInformationApplication>(
      u"VELARIN", PKV_VELARIN, GAO_AdminRelais, TypeVersion{2025, 3, 1}, uint8_t{1}, MAROC, CSourceEnvironnementAucune);
  EXPECT_EQ(UrlTelechargementMiseAJour(LInfo.Get(), u""),
            u"https://www.example/r?produit=velarin&page=TelechMAJ&version=2025.3.1.0&distrib=MA&lg=fr");
  EXPECT_EQ(LireInfosOrvikTessaline(LInfo.Get()).Telephone, u"+33 1 02 03 04 05");
  EXPECT_EQ(CodeProduitRedirection(PKV_Reserve9), u"inconnu");
}

}  // namespace
