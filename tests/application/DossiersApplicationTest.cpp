/*
 * Checks the paths built for the special folders, from a base (common data, documents, temporary)
 * down through company, product, application and version to country, subfolder and instance. It
 * then checks the data folder, which depends on the execution context and can be moved, and the
 * path at which the choice of a base starts. The trees live under the fixture's temporary root,
 * and the command line, environment and dictionary entries a test changes are put back.
 */
#include "application/DossiersApplication.h"

#include <gtest/gtest.h>

#include "AideTestsApplication.h"
#include "application/InformationApplicationOrvik.h"
#include "base/DictionnaireExtensions.h"
#include "system/KVDirectory.h"
#include "system/KVPath.h"
#include "system/SurchargeRepertoiresWindows.h"

namespace {

class TestDossierSpecial : public TestAvecRacineTemporaire {
 protected:
  // A call replaces FInfo, so the member holds the information of the latest object made. The last
  // two numbers of the default version, 3 and 7, appear in none of the expected paths.
  TRef<TDossierSpecial> Dossiers(const TypeVersion& AVersion = {2024, 0, 3, 7}, TypePaysDistribution APays = FRANCE,
                                 IContexteExecution* AContexte = nullptr) {
    FInfo = NouveauRef<TInformationApplication>(u"VELARIN", PKV_VELARIN, GAO_AdminRelais, AVersion, 1, APays,
                                                CSourceEnvironnementAucune);
    return NouveauRef<TDossierSpecial>(FInfo.Get(), AContexte, nullptr);
  }
  String Commun(StringView AReste) const { return Utf8VersChaine(DonneesCommunes()) + String(AReste); }
  TRef<TInformationApplication> FInfo;
};

// The second argument is added in brackets when it is neither empty nor equal to the first number:
// 2024 with "2024" stays "VERSION 2024-0", 12 with "2010" becomes "VERSION 12-0 (2010)". A missing
// second number counts as 0.
TEST_F(TestDossierSpecial, NomsDesDossiersDeVersion) {
  EXPECT_EQ(NomDossierVersion({2024, 0, 3}, u"2024"), u"VERSION 2024-0");
  EXPECT_EQ(NomDossierVersion({12, 0, 1}, u"2010"), u"VERSION 12-0 (2010)");
  EXPECT_EQ(NomDossierVersion({7}, u""), u"VERSION 7-0");
  EXPECT_EQ(Dossiers({12, 0, 1, 0})->DossierSpecial(CBaseDossierCommun, NDS_AppliVersionnee, 0, u""),
            Commun(u"/OrvikTessaline/VELARIN/ADMINRELAIS/VERSION 12-0 (2010)/"));
}

// A level includes those above it. The country, when asked for, comes after the level's own
// folder, and the subfolder follows; the results end with a slash.
TEST_F(TestDossierSpecial, ArborescenceParNiveau) {
  TRef<TDossierSpecial> d = Dossiers();
  struct TCas {
    const char* Nom;
    TypeNiveauDossierSpecial Niveau;
    uint32_t Options;
    const char16_t* SousDossier;
    const char16_t* Attendu;
  } LCas[] = {
      {"société", NDS_Societe, 0, u"", u"/OrvikTessaline/"},
      {"société et pays", NDS_Societe, COptionDossierPays, u"", u"/OrvikTessaline/FR/"},
      {"produit", NDS_Produit, 0, u"", u"/OrvikTessaline/VELARIN/"},
      {"application", NDS_Application, 0, u"", u"/OrvikTessaline/VELARIN/ADMINRELAIS/"},
      {"toutes versions", NDS_ApplicationCommun, 0, u"Sous",
       u"/OrvikTessaline/VELARIN/ADMINRELAIS/TOUTES VERSIONS/Sous/"},
      {"versionnée", NDS_AppliVersionnee, COptionDossierPays, u"",
       u"/OrvikTessaline/VELARIN/ADMINRELAIS/VERSION 2024-0/FR/"},
  };
  for (const TCas& c : LCas)
    EXPECT_EQ(d->DossierSpecial(CBaseDossierCommun, c.Niveau, c.Options, c.SousDossier), Commun(c.Attendu)) << c.Nom;
  // The given name takes the place of the application's folder; company and product stay.
  EXPECT_EQ(d->DossierSpecialNomme(u"AUTRE", CBaseDossierCommun, NDS_Application, 0, u""),
            Commun(u"/OrvikTessaline/VELARIN/AUTRE/"));
  EXPECT_EQ(d->DossierSpecial(CBaseDossierDocuments, NDS_Produit, 0, u""),
            Utf8VersChaine(FRacine) + u"/documents/OrvikTessaline/VELARIN/");
  EXPECT_FALSE(TDirectory::Exists(Commun(u"/OrvikTessaline"))) << "nothing created without the option";
  // With the creation option the whole missing chain is made, from the company folder down to "x".
  const String LCree = d->DossierSpecial(CBaseDossierCommun, NDS_AppliVersionnee, COptionDossierCreer, u"x");
  EXPECT_TRUE(TDirectory::Exists(LCree));
}

TEST_F(TestDossierSpecial, InstanceDeLaLigneDeCommandeEnDernier) {
  // TearDown forgets these parameters, so the instance does not reach other tests. In the expected
  // path it comes after the country and even after the requested subfolder.
  TLigneDeCommande::DefinirParametres({u"-instance", u"B"});
  EXPECT_EQ(Dossiers(TypeVersion{2024, 0}, BELGIQUE)
                ->DossierSpecial(CBaseDossierCommun, NDS_AppliVersionnee, COptionDossierPays, u"Sous"),
            Commun(u"/OrvikTessaline/VELARIN/ADMINRELAIS/VERSION 2024-0/BE/Sous/B/"));
}

TEST_F(TestDossierSpecial, BaseTemporaire) {
  {
    // The inner scope puts TMPDIR back before the variable is removed below, so the two settings
    // do not overlap.
    TVariableEnvironnement LTmp("TMPDIR", (FRacine + "/tmp").c_str());
    EXPECT_EQ(Dossiers()->DossierSpecial(CBaseDossierTemporaire, NDS_Produit, 0, u""),
              Utf8VersChaine(FRacine) + u"/tmp/OrvikTessaline/VELARIN/");
  }
  // Without TMPDIR the base is /tmp itself, outside the test's root; no creation option is passed,
  // since the test should only compute the path.
  TVariableEnvironnement LSansTmp("TMPDIR", nullptr);
  EXPECT_EQ(Dossiers()->DossierSpecial(CBaseDossierTemporaire, NDS_Societe, 0, u""), u"/tmp/OrvikTessaline/");
}

// For a base number it does not know, here 7, the result starts at the program's folder and leaves
// out company, product and version, but still adds the country and the subfolder.
TEST_F(TestDossierSpecial, BaseInconnueDonneLeDossierDuProgramme) {
  EXPECT_EQ(Dossiers()->DossierSpecial(7, NDS_AppliVersionnee, COptionDossierPays, u"S"),
            TPath::DossierBinExecutable(1) + u"FR/S/");
}

TEST_F(TestDossierSpecial, DossierDeDonneesDeLaConsoleEtDesContextes) {
  TRef<TDossierSpecial> d = Dossiers();
  const String LAttendu = Commun(u"/OrvikTessaline/VELARIN/ADMINRELAIS/VERSION 2024-0/FR/");
  EXPECT_EQ(d->GetDossierDonnees(), LAttendu);
  // Asking for the data folder creates it, although no creation option is given.
  EXPECT_TRUE(TDirectory::Exists(LAttendu));
  // Kinds 0 to 2 add the country, a folder for the kind and the identifier; kind 3 stops at the
  // version folder and ignores the identifier.
  struct TCas {
    int32_t Genre;
    const char16_t* Attendu;
  } LCas[] = {{0, u"FR/Serveurs/ID/"}, {1, u"FR/Plannings/ID/"}, {2, u"FR/Installations/ID/"}, {3, u""}};
  for (const TCas& c : LCas) {
    TRef<IContexteExecution> LContexte = NouveauRef<TContexteExecution>(c.Genre, u"ID");
    EXPECT_EQ(d->DossierDonnees(LContexte.Get()),
              Commun(u"/OrvikTessaline/VELARIN/ADMINRELAIS/VERSION 2024-0/") + c.Attendu)
        << c.Genre;
  }
  // A context given at construction steers GetDossierDonnees in the same way as one passed to
  // DossierDonnees.
  TRef<IContexteExecution> LServeur = NouveauRef<TContexteExecution>(0, u"SRV");
  EXPECT_EQ(Dossiers({2024, 0}, FRANCE, LServeur.Get())->GetDossierDonnees(),
            Commun(u"/OrvikTessaline/VELARIN/ADMINRELAIS/VERSION 2024-0/FR/Serveurs/SRV/"));

  const String LAutre = Utf8VersChaine(FRacine) + u"/ailleurs/donnees/";
  EXPECT_TRUE(d->SetDossierDonnees(LAutre));
  EXPECT_EQ(d->GetDossierDonnees(), LAutre);
  EXPECT_TRUE(TDirectory::Exists(LAutre));
  // A plain file stands where a parent folder would be needed, so the new folder cannot be made
  // and the call returns false.
  EcrireFichierTest(FRacine + "/fichier", "x");
  EXPECT_FALSE(d->SetDossierDonnees(Utf8VersChaine(FRacine) + u"/fichier/sous"));

  // For this product and application the data folder stops at the application level, without
  // version or country.
  TRef<TInformationApplication> LOutil =
      NouveauRef<TInformationApplication>(u"OUTIL", PKV_OUTIL, GAO_Client, TypeVersion{3, 1}, 1, FRANCE, 0);
  EXPECT_EQ(TRef<TDossierSpecial>(NouveauRef<TDossierSpecial>(LOutil.Get(), nullptr, nullptr))->GetDossierDonnees(),
            Commun(u"/OrvikTessaline/OUTIL/CLIENT/"));
}

TEST_F(TestDossierSpecial, SurchargesDesDossiers) {
  TRef<TSurchargeRepertoireWindows> s = NouveauRef<TSurchargeRepertoireWindows>(true);
  // An override replaces the base alone: the company folder is still added below it.
  s->AjouterSurcharge(String(CSurchargeDonneesCommunes), Utf8VersChaine(FRacine) + u"/surcharge");
  s->AjouterSurcharge(String(CSurchargeDocuments), Utf8VersChaine(FRacine) + u"/docs");
  FInfo =
      NouveauRef<TInformationApplication>(u"VELARIN", PKV_VELARIN, GAO_AdminRelais, TypeVersion{2024, 0}, 1, FRANCE, 0);
  TRef<TDossierSpecial> d = NouveauRef<TDossierSpecial>(FInfo.Get(), nullptr, s.Get());
  EXPECT_EQ(d->DossierSpecial(CBaseDossierCommun, NDS_Societe, 0, u""),
            Utf8VersChaine(FRacine) + u"/surcharge/OrvikTessaline/");
  EXPECT_EQ(d->DossierSpecial(CBaseDossierDocuments, NDS_Societe, 0, u""),
            Utf8VersChaine(FRacine) + u"/docs/OrvikTessaline/");
  // Saved: a later object without overrides reads them back.
  EXPECT_EQ(TRef<TDossierSpecial>(NouveauRef<TDossierSpecial>(FInfo.Get(), nullptr, nullptr))->DossierCommun(),
            Utf8VersChaine(FRacine) + u"/surcharge");
}

// With no list of recent bases registered, the start is the documents folder followed by the
// extension's pattern. A subfolder that does not exist leaves the bare pattern, and a true third
// argument gives an empty path in both cases tried.
TEST_F(TestDossierSpecial, DossierInitialDuChoixDUneBase) {
  const String LDocuments = Utf8VersChaine(FRacine) + u"/documents/";
  TDirectory::CreateDirectory(LDocuments);
  EXPECT_EQ(CheminInitialChoixBase(u".vel", u"", false), LDocuments + u"*.vel");
  EXPECT_EQ(CheminInitialChoixBase(u".vel", u"Absent/", false), u"*.vel");
  EXPECT_EQ(CheminInitialChoixBase(u".vel", u"", true), u"");
  EXPECT_EQ(CheminInitialChoixBase(u".vel", u"Absent/", true), u"");
  // The same kind of request succeeds once the subfolder is there.
  TDirectory::CreateDirectory(LDocuments + u"Bases");
  EXPECT_EQ(CheminInitialChoixBase(u".vel", u"Bases/", false), LDocuments + u"Bases/*.vel");
}

// Stands in for the list of recent bases with at most one entry: an empty path means no base, and
// the index is ignored.
class TBasesOuvertes : public TImplemente<TObjetInterfacable, IGestionDernieresBasesOuvertes> {
 public:
  explicit TBasesOuvertes(String AChemin) : TImplemente(true), FChemin(std::move(AChemin)) {}
  int32_t NombreBases() override { return FChemin.empty() ? 0 : 1; }
  String CheminBase(int32_t) override { return FChemin; }

 private:
  String FChemin;
};

// The last base is proposed when its extension matches, whatever the case (b.VEL for .vel) and
// even if the file is gone. With another extension it must still exist; otherwise its folder is
// kept and the name becomes *.vel.
TEST_F(TestDossierSpecial, DossierInitialDepuisLaDerniereBase) {
  const String LDossier = Utf8VersChaine(FRacine) + u"/bases/";
  TDirectory::CreateDirectory(LDossier);
  struct TCas {
    const char* Nom;
    const char16_t* Fichier;
    bool Existe;
    const char16_t* Attendu;  // after the folder
  } LCas[] = {
      {"bonne extension, fichier absent", u"b.VEL", false, u"b.VEL"},
      {"autre extension, fichier présent", u"b.old", true, u"b.old"},
      {"autre extension, fichier absent", u"b.old", false, u"*.vel"},
  };
  for (const TCas& c : LCas) {
    const String LChemin = LDossier + c.Fichier;
    // The second case leaves b.old on disk, and the third needs it absent.
    std::filesystem::remove(ChaineVersUtf8(LChemin));
    if (c.Existe) EcrireFichierTest(ChaineVersUtf8(LChemin), "x");
    TRef<IGestionDernieresBasesOuvertes> LBases = NouveauRef<TBasesOuvertes>(LChemin);
    TSingletonDictionnaireExtensions::AjouterExtension(IGestionDernieresBasesOuvertes::IID, LBases.Get());
    EXPECT_EQ(CheminInitialChoixBase(u".vel", u"", false), LDossier + c.Attendu) << c.Nom;
    // The dictionary is shared by the process, so the entry must go before the next turn registers
    // another list under the same identifier.
    TSingletonDictionnaireExtensions::SupprimerExtension(IGestionDernieresBasesOuvertes::IID);
  }
}

}  // namespace
