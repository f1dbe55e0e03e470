// The PDF export object and the PDF file target, checked on the files they
// write with qpdf (--check, --show-encryption) and poppler (pdfinfo, pdftotext):
// protection and permissions, owner passwords drawn for each document, user
// passwords, hexadecimal stream encoding, safe file names, the file target's
// naming, save dialog, opening and error reports.
#include <QFile>
#include <filesystem>
#include <fstream>

#include "ApplicationQtTest.h"
#include "CrochetTemporaire.h"
#include "DossierEssai.h"
#include "ImprimableEssai.h"
#include "JournalEssai.h"
#include "OutilsTestImpression.h"
#include "base/ChaineUtf8.h"
#include "base/DictionnaireExtensions.h"
#include "base/Format.h"
#include "base/MessageSimple.h"
#include "print/CibleRapportPDF.h"
#include "serialization/JournalEvenement.h"

namespace {

std::string CheminCite(const std::string& AChemin) { return "'" + AChemin + "'"; }
std::string CheminCite(const String& AChemin) { return CheminCite(ChaineVersUtf8(AChemin)); }

// The output of a command with its exit status appended as "rc=N".
std::string SortieEtStatut(const std::string& ACommande) { return SortieCommande(ACommande + " 2>&1; echo rc=$?"); }

struct TMessagePdf {
  String Texte, Titre;
  int32_t Genre;
};

class CibleRapportPdf : public TestImpression {
 protected:
  void SetUp() override {
    TestImpression::SetUp();
    FDossier = Utf8VersChaine(CreerDossierTemporaireEssai("ciblepdf"));
  }
  // A report of ALignes rows (6 a page) on a PDF file target writing into the test's folder.
  TCibleRapportPDF& Preparer(TRapport& R, std::vector<TElementEssai> AElements, bool AUnDocumentParRessource) {
    R.ListeCibles().AjouterCible(NouveauPossede<TCibleRapportPDF>(R), impCiblePDF);
    auto* LCible = dynamic_cast<TCibleRapportPDF*>(R.ListeCibles().GetCibleRapport(impCiblePDF));
    R.SetCibleRapport(LCible);
    R.Options().Orientation = poPortrait;
    R.Options().NomDuJob = u"Liste";
    LCible->Options().UnDocumentParRessource = AUnDocumentParRessource;
    LCible->OptionsPDF().Repertoire = FDossier;
    LCible->OptionsPDF().ConfirmationRepertoire = false;
    R.AjouterImprimable<TImprimableEssai>(std::move(AElements));
    return *LCible;
  }
  static std::vector<TElementEssai> Lignes(int n) {
    std::vector<TElementEssai> L;
    for (int i = 1; i <= n; ++i)
      L.push_back({{4490, 1000}, {obNonAdaptatif}, u"Ligne " + Utf8VersChaine(std::to_string(i))});
    return L;
  }
  std::string Fichier(const char* ANom) const { return ChaineVersUtf8(FDossier) + "/" + ANom; }
  std::string Fichier(const String& ANom) const { return ChaineVersUtf8(FDossier + u"/" + ANom); }

  String FDossier;
  std::vector<TMessagePdf> Messages;
  std::vector<String> MotsDePasse;
  std::vector<String> Ouverts;
  const TCrochetTemporaire FService{DefinirServiceMessageSimple,
                                    [this](const String& m, const String& t, int32_t g, uint32_t) {
                                      Messages.push_back({m, t, g});
                                      return CResultatSansService;
                                    },
                                    nullptr};
  const TCrochetTemporaire FMotDePasse{TPDFOrvik::SurMotDePasseProprietaire,
                                       [this](const TTexteSecret& p) { MotsDePasse.emplace_back(p.Vue()); }};
  const TCrochetTemporaire FOuvrirFichier{TCibleRapportPDF::OuvrirFichier,
                                          [this](const String& f) { Ouverts.push_back(f); }};
  const TCrochetTemporaire FOuvrirDossier{TCibleRapportPDF::OuvrirDossier,
                                          [this](const String& d) { Ouverts.push_back(u"dossier:" + d); }};
  // The save dialog each test answers, forgotten after it.
  const TCrochetTemporaire FDialogue{TCibleRapportPDF::DialogueEnregistrement, nullptr};
};

// Protection as the options ask: a modifiable PDF is left open, else it is
// encrypted with printing as asked (never when PDFs may not be printed), and
// every other right refused; a user password must be given to open it.
TEST_F(CibleRapportPdf, ProtectionSelonLesOptions) {
  struct Cas {
    const char* Nom;
    bool Modifiable, Imprimable, Autorise, AvecMotDePasse;
    const char* Chiffrement;  // what pdfinfo says after "Encrypted:"
  } LCas[] = {
      {"modifiable", true, true, true, false, "no"},
      {"protege_imprimable", false, true, true, false,
       "yes (print:yes copy:no change:no addNotes:no algorithm:AES-256)"},
      {"protege_non_imprimable", false, false, true, false,
       "yes (print:no copy:no change:no addNotes:no algorithm:AES-256)"},
      {"impression_non_autorisee", true, true, false, false,
       "yes (print:no copy:no change:no addNotes:no algorithm:AES-256)"},
      {"mot_de_passe", false, true, true, true, "yes (print:yes copy:no change:no addNotes:no algorithm:AES-256)"},
  };
  for (const Cas& c : LCas) {
    SCOPED_TRACE(c.Nom);
    MotsDePasse.clear();
    TRapport R;
    TCibleRapportPDF& LCible = Preparer(R, Lignes(8), false);
    R.Options().NomDuJob = Utf8VersChaine(c.Nom);
    TOptionsCiblePDF& O = LCible.OptionsPDF();
    O.PDFModifiable = c.Modifiable;
    O.PDFImprimable = c.Imprimable;
    O.AutorisePDFImprimable = c.Autorise;
    O.PDFProtegeParMdp = c.AvecMotDePasse;
    O.PDFMotDePasse = TTexteSecret(StringView(u"Ouvre-toi é"));
    ASSERT_TRUE(R.Lancer());
    const std::string LPdf = Fichier(c.Nom) + ".pdf";
    const bool LProtege = std::string(c.Chiffrement) != "no";
    ASSERT_EQ(MotsDePasse.size(), LProtege ? 1u : 0u);
    const std::string LUtilisateur = c.AvecMotDePasse ? " --password='Ouvre-toi é'" : "";
    EXPECT_NE(SortieEtStatut("qpdf --check" + LUtilisateur + " " + CheminCite(LPdf))
                  .find("No syntax or stream encoding errors"),
              std::string::npos);
    const std::string LInfo =
        SortieEtStatut("pdfinfo" + std::string(c.AvecMotDePasse ? " -upw 'Ouvre-toi é'" : "") + " " + CheminCite(LPdf));
    EXPECT_NE(LInfo.find(std::string("Encrypted:       ") + c.Chiffrement + "\n"), std::string::npos) << LInfo;
    EXPECT_NE(LInfo.find("Pages:           2\n"), std::string::npos) << LInfo;
    EXPECT_NE(LInfo.find("Producer:        Orvik-Tessaline\n"), std::string::npos) << LInfo;
    EXPECT_NE(LInfo.find("Author:          Orvik-Tessaline\n"), std::string::npos) << LInfo;
    EXPECT_NE(LInfo.find("Page size:       595 x 842 pts (A4)"), std::string::npos) << LInfo;
    if (c.AvecMotDePasse) {
      EXPECT_NE(SortieEtStatut("pdfinfo " + CheminCite(LPdf)).find("Incorrect password"), std::string::npos)
          << "it does not open without the user password";
    }
    // The text: the owner password drawn opens every right.
    const std::string LProprietaire = LProtege ? " -opw '" + ChaineVersUtf8(MotsDePasse[0]) + "'" : "";
    EXPECT_NE(SortieCommande("pdftotext -q" + LProprietaire + " " + CheminCite(LPdf) + " -").find("Ligne 8"),
              std::string::npos);
    if (LProtege) {
      const std::string LEncryption = SortieEtStatut("qpdf --show-encryption --password='" +
                                                     ChaineVersUtf8(MotsDePasse[0]) + "' " + CheminCite(LPdf));
      EXPECT_NE(LEncryption.find("Supplied password is owner password"), std::string::npos) << LEncryption;
    }
  }
}

// Each protected document gets its own owner password of 10 characters among
// 2-9 and the upper-case letters but I, L and O.
TEST_F(CibleRapportPdf, UnMotDePasseProprietaireParDocument) {
  TRapport R;
  std::vector<TElementEssai> E = Lignes(12);
  E[0].Document = u"Classe A";
  E[6].Document = u"Classe B";
  E[6].Options = {obNonAdaptatif, obPageNeuve};
  Preparer(R, E, true);
  ASSERT_TRUE(R.Lancer());
  ASSERT_EQ(MotsDePasse.size(), 2u);
  EXPECT_NE(MotsDePasse[0], MotsDePasse[1]);
  for (const String& LMot : MotsDePasse) {
    ASSERT_EQ(LMot.size(), 10u);
    for (char16_t c : LMot)
      EXPECT_NE(String(u"23456789ABCDEFGHJKMNPQRSTUVWXYZ").find(c), String::npos) << ChaineVersUtf8(LMot);
  }
  EXPECT_NE(SortieEtStatut("qpdf --show-encryption --password=" + ChaineVersUtf8(MotsDePasse[1]) + " " +
                           CheminCite(Fichier("Liste_Classe B.pdf")))
                .find("Supplied password is owner password"),
            std::string::npos);
}

// Hexadecimal encoding of the streams (bit 0 of GenererDocumentPDF's options):
// every stream carries ASCIIHexDecode first, and readers still read the pages.
TEST_F(CibleRapportPdf, EncodageHexadecimalDesFlux) {
  TRapport R;
  TCibleRapportPDF& LCible = Preparer(R, Lignes(3), false);
  LCible.OptionsPDF().PDFModifiable = true;
  R.LancerApercu();
  for (uint32_t LOptions : {0u, 1u}) {
    TMemoryStream LFlux;
    LCible.PreparerPDF(false);
    ASSERT_TRUE(LCible.GenererDocumentPDF(&LCible.Documents().DocumentUnique(), &LFlux, LOptions));
    LCible.LibererPDF();
    const std::string LPdf = Fichier("hexa") + std::to_string(LOptions) + ".pdf";
    std::ofstream(LPdf, std::ios::binary).write(reinterpret_cast<const char*>(LFlux.Memory()), LFlux.GetSize());
    EXPECT_NE(SortieEtStatut("qpdf --check " + CheminCite(LPdf)).find("No syntax or stream encoding errors"),
              std::string::npos);
    // Each stream's dictionary (in the clear: no object streams) names its filters.
    const std::string LFiltres = SortieCommande("grep -a -o '/Filter[^>]*' " + CheminCite(LPdf));
    EXPECT_EQ(LFiltres.find("/Filter [ /ASCIIHexDecode /FlateDecode ]") != std::string::npos, LOptions == 1)
        << LFiltres;
    EXPECT_EQ(LFiltres.find("/Filter /FlateDecode") != std::string::npos, LOptions == 0) << LFiltres;
    EXPECT_NE(SortieCommande("pdftotext -q " + CheminCite(LPdf) + " -").find("Ligne 3"), std::string::npos);
  }
  R.LibererApercu();
}

// The export object keeps the folder and the name as typed (any Unicode character), replacing only control
// characters; two names in another script are two files.
TEST_F(CibleRapportPdf, NomDeFichierCommeSaisi) {
  struct Cas {
    String Nom, Fichier;
  } LCas[] = {
      {u"Liste des élèves", u"Liste des élèves.pdf"},
      {u"Список", u"Список.pdf"},
      {u"Список учеников", u"Список учеников.pdf"},
      {u"a?b*c,d\"e~f\\g<h>i:j|k", u"a?b*c,d\"e~f\\g<h>i:j|k.pdf"},
      {u"x\ty\u0085z\n", u"x_y_z_.pdf"},
  };
  TRapport R;
  TCibleRapportPDF& LCible = Preparer(R, Lignes(2), false);
  LCible.OptionsPDF().PDFModifiable = true;
  R.LancerApercu();
  for (const Cas& c : LCas) {
    SCOPED_TRACE(ChaineVersUtf8(c.Fichier));
    LCible.PreparerPDF(true);
    LCible.PDF()->Filename = FDossier + u"/" + c.Nom;
    ASSERT_TRUE(LCible.GenererDocumentPDF(&LCible.Documents().DocumentUnique(), nullptr, 0));
    EXPECT_EQ(LCible.PDF()->Filename, FDossier + u"/" + c.Fichier);
    EXPECT_TRUE(std::filesystem::exists(Fichier(c.Fichier)));
    LCible.LibererPDF();
  }
  size_t n = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(ChaineVersUtf8(FDossier))) ++n;
  EXPECT_EQ(n, std::size(LCas)) << "one file per name";
  R.LibererApercu();
}

// The file target writes the name the save dialog gave, as typed: the file the dialog asked about.
TEST_F(CibleRapportPdf, LeFichierEcritEstCeluiDuDialogue) {
  for (const String& LNom : {u"Liste des élèves"_s, u"Список"_s}) {
    TRapport R;
    TCibleRapportPDF& LCible = Preparer(R, Lignes(2), false);
    LCible.OptionsPDF().ConfirmationRepertoire = true;
    TCibleRapportPDF::DialogueEnregistrement = [&](String&, String& ANom, bool) {
      ANom = LNom;
      return true;
    };
    ASSERT_TRUE(R.Lancer());
    EXPECT_TRUE(std::filesystem::exists(Fichier(LNom + u".pdf"))) << ChaineVersUtf8(LNom);
  }
  EXPECT_FALSE(std::filesystem::exists(Fichier(u".pdf"_s)));
}

// One file per document: the job name B and documents "B 3A" and "L" give B3A.pdf and B_L.pdf;
// nothing is opened; the folder is opened when asked.
TEST_F(CibleRapportPdf, UnFichierParDocumentNommeDApresLeTravail) {
  TRapport R;
  std::vector<TElementEssai> E = Lignes(12);
  E[0].Document = u"B 3A";
  E[6].Document = u"L";
  E[6].Options = {obNonAdaptatif, obPageNeuve};
  TCibleRapportPDF& LCible = Preparer(R, E, true);
  R.Options().NomDuJob = u"B";
  LCible.OptionsPDF().OuvertureFichier = true;
  LCible.OptionsPDF().OuvertureDossier = true;
  int LDialogues = 0;
  TCibleRapportPDF::DialogueEnregistrement = [&](String&, String&, bool) { return ++LDialogues, true; };
  ASSERT_TRUE(R.Lancer());
  EXPECT_EQ(LDialogues, 0) << "no dialog without ConfirmationRepertoire";
  EXPECT_TRUE(std::filesystem::exists(Fichier("B3A.pdf")));
  EXPECT_TRUE(std::filesystem::exists(Fichier("B_L.pdf")));
  EXPECT_NE(SortieCommande("pdftotext -q -opw " + ChaineVersUtf8(MotsDePasse[1]) + " " +
                           CheminCite(Fichier("B_L.pdf")) + " -")
                .find("Ligne 12"),
            std::string::npos);
  ASSERT_EQ(Ouverts.size(), 1u);
  EXPECT_EQ(Ouverts[0], u"dossier:" + FDossier);
  EXPECT_EQ(TCibleRapportPDF::NomFichierDocument(u"x", u"Liste", LCible.Documents().Items(1)), u"x_L");
}

// One file for all through the save dialog: the folder and name chosen are
// used and kept in the options, overwriting is confirmed, the file opened.
// Cancelled, nothing is written, the pages are released and the answer is false.
TEST_F(CibleRapportPdf, DialogueEnregistrementEtOuverture) {
  for (bool LAnnule : {false, true}) {
    SCOPED_TRACE(LAnnule);
    const String LChoisi = Utf8VersChaine(CreerDossierTemporaireEssai("choisi"));
    Ouverts.clear();
    TRapport R;
    TCibleRapportPDF& LCible = Preparer(R, Lignes(7), false);
    LCible.OptionsPDF().ConfirmationRepertoire = true;
    LCible.OptionsPDF().OuvertureFichier = true;
    bool LConfirmer = false;
    TCibleRapportPDF::DialogueEnregistrement = [&](String& ADossier, String& ANom, bool AConfirmer) {
      EXPECT_EQ(ADossier, FDossier);
      EXPECT_EQ(ANom, u"Liste");
      LConfirmer = AConfirmer;
      ADossier = LChoisi;
      ANom = u"Eleves 3/A";
      return !LAnnule;
    };
    EXPECT_EQ(R.Lancer(), !LAnnule);
    EXPECT_TRUE(LConfirmer);
    if (LAnnule) {
      EXPECT_EQ(R.NumeroDernierePage(), 0) << "pages released";
      EXPECT_TRUE(std::filesystem::is_empty(ChaineVersUtf8(LChoisi)));
      EXPECT_TRUE(Ouverts.empty());
      EXPECT_EQ(LCible.OptionsPDF().Repertoire, FDossier);
    } else {
      const String LPdf = LChoisi + u"/Eleves 3_A.pdf";
      EXPECT_EQ(LCible.OptionsPDF().Repertoire, LChoisi);
      ASSERT_EQ(Ouverts.size(), 1u);
      EXPECT_EQ(Ouverts[0], LPdf);
      EXPECT_NE(SortieCommande("pdfinfo " + CheminCite(LPdf)).find("Pages:           2"), std::string::npos);
    }
  }
}

// A file that cannot be written is told to the user (its name in the title),
// journalled, and the next document is still written.
TEST_F(CibleRapportPdf, FichierImpossibleSignaleEtLesAutresEcrits) {
  TRef<TJournalOperationsEssai> LJournal = NouveauRef<TJournalOperationsEssai>();
  TSingletonDictionnaireExtensions::AjouterExtension(IAdminJournalEvenement::IID,
                                                     static_cast<IAdminJournalEvenement*>(LJournal.Get()));
  // A folder (not empty) where the first file should go.
  std::filesystem::create_directories(Fichier("Liste_Classe A.pdf") + "/occupe");
  TRapport R;
  std::vector<TElementEssai> E = Lignes(12);
  E[0].Document = u"Classe A";
  E[6].Document = u"Classe B";
  E[6].Options = {obNonAdaptatif, obPageNeuve};
  Preparer(R, E, true);
  EXPECT_TRUE(R.Lancer());
  TSingletonDictionnaireExtensions::SupprimerExtension(IAdminJournalEvenement::IID);
  ASSERT_EQ(Messages.size(), 1u);
  EXPECT_EQ(Messages[0].Texte, u"Vérifiez qu'il n'est pas déjà ouvert par un autre programme.");
  EXPECT_EQ(Messages[0].Titre, u"Création de \"Liste_Classe A.pdf\" impossible !");
  EXPECT_EQ(Messages[0].Genre, CGenreMessageErreur);
  ASSERT_EQ(LJournal->Evenements.size(), 1u);
  EXPECT_TRUE(LJournal->Evenements[0].starts_with(u"TRACE|2|Erreur lors de la génération PDF : Impossible d'écrire"))
      << ChaineVersUtf8(LJournal->Evenements[0]);
  EXPECT_TRUE(std::filesystem::is_directory(Fichier("Liste_Classe A.pdf")));
  EXPECT_NE(SortieCommande("pdfinfo " + CheminCite(Fichier("Liste_Classe B.pdf"))).find("Pages:           1"),
            std::string::npos);
}

// Nothing previewing, one file for all: the pages go into the file as the report makes them and are
// freed (the report never holds more than three while the file is written), numbered on their total;
// the file reads back with every page, "Page i/N" on page i. The pages are drawn straight into the
// file, or recorded and replayed when the layout drops a page (a printable that draws nothing on the
// page it opened). A second layout that does not find the pages of the first (a printable that
// prints only once here) writes nothing.
TEST_F(CibleRapportPdf, PagesEcritesAuFurEtAMesure) {
  for (const bool LPageAbandonnee : {false, true}) {
    SCOPED_TRACE(LPageAbandonnee ? "une page abandonnée" : "pages peintes dans le fichier");
    TRapport R;
    Preparer(R, Lignes(6 * 40), false).OptionsPDF().PDFModifiable = true;
    if (LPageAbandonnee) {
      std::vector<TElementEssai> LRien = Lignes(1);
      LRien[0].Dessine = false;
      R.AjouterImprimable<TImprimableEssai>(LRien);
    }
    R.Options().AvecPageTotale = true;
    TRef<TProgressionPagesTenues> LSuivi = NouveauRef<TProgressionPagesTenues>(R);
    R.SetProgression(LSuivi);
    ASSERT_TRUE(R.Lancer());
    const int32_t N = R.NumeroDernierePage();
    ASSERT_GE(N, 40);
    EXPECT_GE(LSuivi->Pas, N) << "each page reported";
    EXPECT_LE(LSuivi->PagesTenuesMax, 3u) << "pages freed once in the file";
    const std::string LPdf = Fichier("Liste.pdf");
    EXPECT_NE(SortieCommande("pdfinfo " + CheminCite(LPdf)).find("Pages:           " + std::to_string(N) + "\n"),
              std::string::npos);
    const std::vector<std::string> LPages = TextesDesPages(SortieCommande("pdftotext -q " + CheminCite(LPdf) + " -"));
    ASSERT_EQ(LPages.size(), static_cast<size_t>(N));
    for (int32_t i = 1; i <= N; ++i)
      EXPECT_NE(LPages[static_cast<size_t>(i - 1)].find("Page " + std::to_string(i) + "/" + std::to_string(N)),
                std::string::npos)
          << LPages[static_cast<size_t>(i - 1)];
    EXPECT_NE(LPages.front().find("Ligne 1\n"), std::string::npos) << LPages.front();
    EXPECT_NE(LPages.back().find("Ligne 240"), std::string::npos) << LPages.back();
  }
  std::filesystem::remove(Fichier("Liste.pdf"));
  TRapport R;
  Preparer(R, Lignes(12), false);
  int LFois = 0;
  R.AjouterImprimable<TImprimableEssai>(Lignes(6)).Concerne = [&](TSourceImprimable*) { return ++LFois == 1; };
  try {
    R.Lancer();
    ADD_FAILURE() << "written on a layout that changed";
  } catch (const EExceptionImpression& e) {
    EXPECT_EQ(e.Message(), u"La mise en page a donné 3 pages, puis 2 : l'impression est abandonnée.");
  }
  EXPECT_FALSE(std::filesystem::exists(Fichier("Liste.pdf")));
  EXPECT_EQ(R.NombrePagesApercu(), 0);
}

}  // namespace
