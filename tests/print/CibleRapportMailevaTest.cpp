// The postal target, through a test postal service that implements its
// abstract operations: letters made as PDFs (read back with qpdf and poppler),
// recipients set apart by country, the confirmation and refusal texts (singular
// and plural), letters to equal recipients kept apart, and the "ObjMaileva"
// document compared with a kept golden file.
//
// ORVIK_REGENERER_GOLDEN=1 writes the golden document again (into the sources).
#include <QDate>
#include <QFile>
#include <fstream>
#include <map>

#include "ApplicationQtTest.h"
#include "CrochetTemporaire.h"
#include "DossierEssai.h"
#include "ImprimableEssai.h"
#include "OutilsTestImpression.h"
#include "base/Base64.h"
#include "base/ChaineUtf8.h"
#include "base/Flux.h"
#include "base/MessageSimple.h"
#include "print/CibleRapportMaileva.h"
#include "serialization/Xml.h"

namespace {

// A letter source: its recipient, its document's name, its pages, its address window.
class TSourceLettre : public TImplemente<TSourceImprimable, ISourceImprimableCourrier> {
 public:
  TSourceLettre(TypeDestinataireImpressionCourrier ADestinataire, String ADocument, int APages, bool ACadre)
      : Destinataire(std::move(ADestinataire)), Document(std::move(ADocument)), Pages(APages), Cadre(ACadre) {}
  void GetDestinataire(TypeDestinataireImpressionCourrier& D) override { D = Destinataire; }
  TPossede<TSourceImprimable> Dupliquer() override {
    return NouveauPossede<TSourceLettre>(Destinataire, Document, Pages, Cadre);
  }
  TypeDestinataireImpressionCourrier Destinataire;
  String Document;
  int Pages;
  bool Cadre;
};

// Each source's pages, one block a page, "<document> page <n>" written in each.
class TImprimableLettre : public TImprimable {
 public:
  explicit TImprimableLettre(TRapport& ARapport) : TImprimable(ARapport) {}
  TSize TailleBloc(bool, bool, TypeOptionsBloc& AOptions) override {
    AOptions = {obNonAdaptatif, obPageNeuve};
    return {2000, 1000};
  }
  bool ImprimerBloc(TBlocImpression& ABloc, bool) override {
    TCanvas& C = ABloc.Canvas();
    C.Font().SetHeight(-80);
    C.Brush().SetStyle(bsClear);
    C.TextOut(ABloc.Rect().Left + 10, ABloc.Rect().Top + 10,
              Source().Document + u" page " + Utf8VersChaine(std::to_string(FCourant + 1)));
    return true;
  }
  void Suivant() override { ++FCourant; }
  bool EstTermine() override { return FCourant >= Source().Pages; }
  void InitialiserGeneration() override {
    TImprimable::InitialiserGeneration();
    FCourant = 0;
  }
  void NomDocumentPage(int32_t, String& ANom) override { ANom = Source().Document; }
  bool AvecCadreAdresse() override { return Source().Cadre; }

 private:
  TSourceLettre& Source() const { return *dynamic_cast<TSourceLettre*>(GetSource()); }
  int FCourant = 0;
};

// The report: archived or not, postal fields by resource number (a missing one raises).
class TRapportCourrier : public TRapport {
 public:
  bool EstImpressionArchivee() override { return Archivee; }
  void GetChampsIndividuMaileva(TypeDestinataireMaileva& AChamps, const TypeDestinataireImpressionCourrier& D, int32_t,
                                int32_t) override {
    const auto i = Champs.find(D.NumeroRessource);
    if (i == Champs.end()) throw EExceptionImpression(u"adresse incomplète"_s);
    AChamps = i->second;
  }
  bool Archivee = true;
  std::map<uint32_t, TypeDestinataireMaileva> Champs;
};

class TServiceMailevaEssai : public TImplemente<TObjetInterfacable, IServiceMaileva> {
 public:
  TServiceMailevaEssai() : TImplemente(true) {}
  int32_t Probleme(String& ATexte) override {
    if (Code != 0) ATexte = u"service fermé";
    return Code;
  }
  int32_t Code = 0;
};

// The test postal service: records what it is given.
class TCibleMailevaEssai : public TCibleRapportMailEva {
 public:
  explicit TCibleMailevaEssai(TRapport& ARapport) : TCibleRapportMailEva(ARapport) {
    Affranchissement = AMKV_ECOPLI_GRAND_COMPTE;
    EnCouleur = true;
    PND = true;
  }
  void IdentifiantPli(String& AIdPli, const TypePaireMaileva& APaire, const TypeDestinataireMaileva& AChamps) override {
    AIdPli = u"PLI-" + Utf8VersChaine(std::to_string(APaire.first)) + u"-" + AChamps.Nom;
  }
  void NoterRefus(const String& AIdPli, TypeRefusEnvoiVersMaileva AMotif) override {
    Refus.push_back(AIdPli + u":" + Utf8VersChaine(std::to_string(AMotif)));
  }
  void EnvoyerObjets(const TypeObjetsMaileva& AObjets) override { Objets = AObjets; }
  bool Envoyer() override {
    ++Envois;
    return true;
  }
  int32_t NumeroLettre(const TypePaireMaileva& APaire) override { return static_cast<int32_t>(APaire.first) * 10; }
  void NomLettre(String& ANom, const TypePaireMaileva&) override { ANom = NomDeLettre; }
  void GetServiceMaileva(TRef<IServiceMaileva>& AService) override { AService = Service; }
  void DestinatairesDejaEnvoyes(TypeListeDestinataires& AListe) override { AListe = DejaEnvoyes; }
  void TerminerEnvoi(IProgression*) override {}

  TRef<TServiceMailevaEssai> Service = NouveauRef<TServiceMailevaEssai>();
  TypeListeDestinataires DejaEnvoyes;
  String NomDeLettre;
  std::vector<String> Refus;
  TypeObjetsMaileva Objets;
  int Envois = 0;
};

TypeDestinataireImpressionCourrier Destinataire(uint32_t ANumero, StringView ANom) {
  TypeDestinataireImpressionCourrier D;
  D.NumeroRessource = ANumero;
  D.Nom = String(ANom);
  D.GenreIndividu = 3;
  return D;
}

TypeDestinataireMaileva Champs(StringView ACiv, StringView ANom, StringView APrenom, StringView APays) {
  TypeDestinataireMaileva C;
  C.Civ = String(ACiv);
  C.Nom = String(ANom);
  C.Prenom = String(APrenom);
  C.AdresseLigne1 = u"12 rue des Lilas";
  C.CodePostal = u"75011";
  C.Ville = u"PARIS";
  C.Pays = String(APays);
  return C;
}

struct TMessageMaileva {
  String Texte, Titre;
  int32_t Genre;
};

class CibleRapportMaileva : public TestImpression {
 protected:
  TCibleMailevaEssai& Preparer(TRapportCourrier& R) {
    R.ListeCibles().AjouterCible(NouveauPossede<TCibleMailevaEssai>(R), impCibleMaileva);
    auto* LCible = dynamic_cast<TCibleMailevaEssai*>(R.ListeCibles().GetCibleRapport(impCibleMaileva));
    LCible->Options().UnDocumentParRessource = true;
    R.SetCibleRapport(LCible);
    R.Options().Orientation = poPortrait;
    R.Options().NomDuJob = u"Convocations";
    R.Horloge = [] { return QDate(1899, 12, 30).daysTo(QDate(2026, 3, 5)) + (14 * 3600 + 7 * 60 + 9.25) / 86400.0; };
    R.AjouterImprimable<TImprimableLettre>();
    return *LCible;
  }
  static void Ajouter(TRapportCourrier& R, uint32_t ANumero, StringView ANom, StringView ADocument, int APages,
                      bool ACadre, TypeDestinataireMaileva AChamps) {
    R.Champs[ANumero] = std::move(AChamps);
    R.AjouterSourceImprimable(
        NouveauPossede<TSourceLettre>(Destinataire(ANumero, ANom), String(ADocument), APages, ACadre));
  }
  std::vector<TMessageMaileva> Messages;
  int32_t Reponse = CResultatMessageOui;
  const TCrochetTemporaire FService{DefinirServiceMessageSimple,
                                    [this](const String& m, const String& t, int32_t g, uint32_t) {
                                      Messages.push_back({m, t, g});
                                      return g == CGenreMessageConfirmation ? Reponse : CResultatSansService;
                                    },
                                    nullptr};
};

// The document of one letter, field by field, against the kept golden file.
TEST_F(CibleRapportMaileva, ObjetMailevaDeReference) {
  TRapportCourrier R;
  TCibleMailevaEssai& LCible = Preparer(R);
  TypeDestinataireMaileva C = Champs(u"Mme", u"Dupré & Fils <SA>", u"Élise", u"FRANCE");
  C.Civ2 = u"M.";
  C.Nom2 = u"Dupré";
  C.Prenom2 = u"Jean";
  C.NomEntite = u"Lycée Victor Hugo";
  C.AdresseLigne2 = u"Bâtiment B";
  C.EnCouleur = true;
  C.FormatPaysage = true;
  C.PND = true;
  C.Affranchissement = AMKV_LETTRE_VERTE;
  C.AjoutPageDeGarde = true;
  C.NombrePages = 4;
  C.Email = u"elise.dupre@exemple.fr";
  C.Destinataire2AAfficherEnPremier = true;
  TMemoryStream LFlux;
  LCible.EcrireObjetMaileva(C, u"PLI-7", 70, u"Convocation n°7", u"Secrétariat", LFlux, u"JVBERi0xLjQKJcOkw7w=");
  const std::string LXml(reinterpret_cast<const char*>(LFlux.Memory()), static_cast<size_t>(LFlux.GetSize()));
  const std::string LChemin = ORVIK_TEST_DIR "/golden/ObjMaileva.xml";
  if (const char* r = std::getenv("ORVIK_REGENERER_GOLDEN"); r != nullptr && *r == '1')
    std::ofstream(LChemin, std::ios::binary) << LXml;
  std::ifstream f(LChemin, std::ios::binary);
  const std::string LGolden((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  EXPECT_EQ(LXml, LGolden);
  // Without a country the "Pays" element is left out.
  C.Pays.clear();
  TMemoryStream LSansPays;
  LCible.EcrireObjetMaileva(C, u"PLI-7", 70, u"Convocation n°7", u"Secrétariat", LSansPays, u"");
  const std::string LTexte(reinterpret_cast<const char*>(LSansPays.Memory()), static_cast<size_t>(LSansPays.GetSize()));
  EXPECT_EQ(LTexte.find("<Pays"), std::string::npos) << LTexte;
  EXPECT_NE(LTexte.find("<Ville>PARIS</Ville><Coul>true</Coul>"), std::string::npos) << LTexte;
}

// A whole send: four letters, one to a country outside the postage, two to
// equal recipients; the confirmation, then one document per letter with its
// own PDF, and the refusal noted.
TEST_F(CibleRapportMaileva, EnvoiCompletEtLettresADestinatairesEgaux) {
  TRapportCourrier R;
  TCibleMailevaEssai& LCible = Preparer(R);
  Ajouter(R, 1, u"Dupont", u"Lettre A1", 1, true, Champs(u"M.", u"Dupont", u"Paul", u"France"));
  Ajouter(R, 2, u"Martin", u"Lettre B", 3, false, Champs(u"Mme", u"Martin", u"Léa", u"reunion"));
  Ajouter(R, 3, u"Peeters", u"Lettre C", 1, true, Champs(u"M.", u"Peeters", u"Jan", u"Belgique"));
  Ajouter(R, 1, u"Dupont", u"Lettre A2", 2, true, Champs(u"M.", u"Dupont", u"Paul", u"France"));
  TypeDestinataireImpressionCourrier LZola = Destinataire(9, u"x");
  LZola.ChampsMaileva = Champs(u"M.", u"Zola", u"Émile", u"");
  LCible.DejaEnvoyes.Append(LZola);
  ASSERT_TRUE(R.Lancer());
  EXPECT_EQ(LCible.Envois, 1);
  ASSERT_EQ(Messages.size(), 1u);
  EXPECT_EQ(Messages[0].Titre, u"Envoi par Maileva");
  EXPECT_EQ(Messages[0].Texte,
            u"Vous allez envoyer <strong>6</strong> pages par Maileva. Cet envoi sera facturé sur la base de "
            u"l'affranchissement " +
                LibelleAffranchissement(AMKV_ECOPLI_GRAND_COMPTE) +
                u".<br />Certains documents sont au format paysage, Maileva ajoutera des pages porte adresses "
                u"<strong>facturées</strong> pour chaque document au format paysage.<br /><strong>Le courrier de 1 "
                u"destinataire ne sera pas envoyé :</strong><br />Pays hors affranchissements disponibles :<br />- M. "
                u" Peeters  Jan (Belgique)<br /><br /><br /><strong>Attention un des courriers a déjà été envoyé "
                u"récemment à Maileva :</strong><br />- M.  Zola  Émile<br /><br /> <br />Confirmez-vous l'envoi ?");
  ASSERT_EQ(LCible.DestinatairesRetenus().size(), 3u);
  EXPECT_EQ(LCible.NombreDestinatairesRetenus(), 3);
  EXPECT_EQ(LCible.NumeroRessource(1), 2u);
  const TypeDestinataireMaileva& B = LCible.DestinatairesRetenus()[1].Destinataire.ChampsMaileva;
  EXPECT_EQ(B.NombrePages, 4u) << "3 pages and the address page";
  EXPECT_TRUE(B.AjoutPageDeGarde);
  EXPECT_TRUE(B.EnCouleur && B.PND && !B.RectoVerso && !B.AvecReduction && !B.FormatPaysage);
  EXPECT_EQ(B.Affranchissement, AMKV_ECOPLI_GRAND_COMPTE);
  EXPECT_EQ(LCible.RefusesPourMotif(CRefusMailevaPaysHorsAffranchissement).size(), 1u);

  LCible.GenererObjetsMaileva(u"Secrétariat", {{11, Destinataire(1, u"Dupont")},
                                               {12, Destinataire(2, u"Martin")},
                                               {13, Destinataire(3, u"Peeters")},
                                               {14, Destinataire(1, u"Dupont")}});
  EXPECT_EQ(LCible.Refus, std::vector<String>{u"PLI-13-Peeters:101"});
  ASSERT_EQ(LCible.Objets.size(), 3u);
  const std::string LDossier = CreerDossierTemporaireEssai("maileva");
  struct Attendu {
    const char16_t* Pli;
    const char* Texte;
    const char* Pages;
  } LAttendus[] = {{u"PLI-11-Dupont", "Lettre A1 page 1", "1"},
                   {u"PLI-12-Martin", "Lettre B page 3", "3"},
                   {u"PLI-14-Dupont", "Lettre A2 page 2", "2"}};
  for (const Attendu& a : LAttendus) {
    SCOPED_TRACE(ChaineVersUtf8(a.Pli));
    ASSERT_EQ(LCible.Objets.count(a.Pli), 1u);
    const TBytes& LOctets = LCible.Objets.at(a.Pli);
    const TDocumentXml LDocument =
        TDocumentXml::ChargerOctets(std::string_view(reinterpret_cast<const char*>(LOctets.data()), LOctets.size()));
    const TNoeudXml LRacine = LDocument.Racine();
    EXPECT_EQ(TXMLUtils::ValeurAttribut(LRacine, u"NomLettre"), u"Convocations") << "the job's name by default";
    EXPECT_EQ(TXMLUtils::ValeurAttribut(LRacine, u"DateTimeEnvoi"), u"05/03/2026 14:07:09:250");
    EXPECT_EQ(TXMLUtils::ValeurAttribut(LRacine, u"Utilisateur"), u"Secrétariat");
    const String LBase64 = TXMLUtils::ValeurTexte(LRacine, u"PDF");
    EXPECT_EQ(LBase64.find_first_of(u"\r\n "), String::npos) << "no line break";
    const TBytes LPdf = DecoderBase64(LBase64);
    const std::string LFichier = LDossier + "/" + ChaineVersUtf8(a.Pli) + ".pdf";
    std::ofstream(LFichier, std::ios::binary).write(reinterpret_cast<const char*>(LPdf.data()), LPdf.size());
    EXPECT_NE(SortieCommande("qpdf --check '" + LFichier + "' 2>&1").find("No syntax or stream encoding errors"),
              std::string::npos);
    EXPECT_NE(SortieCommande("pdfinfo '" + LFichier + "'").find(std::string("Pages:           ") + a.Pages + "\n"),
              std::string::npos);
    EXPECT_NE(SortieCommande("pdftotext -q '" + LFichier + "' -").find(a.Texte), std::string::npos)
        << "each letter its own PDF";
  }
}

// The texts: singular and plural, the refusals alone, the failures; the letters
// are dropped when nothing is sent.
TEST_F(CibleRapportMaileva, TextesDeConfirmationEtDeRefus) {
  struct Cas {
    const char* Nom;
    std::vector<std::pair<const char16_t*, int>> Lettres;  // (country, pages)
    bool Archivee;
    int32_t Reponse;
    const char16_t* Titre;
    const char16_t* Debut;
    bool Resultat;
  } LCas[] = {
      {"une page",
       {{u"France", 1}, {u"Belgique", 2}},
       true,
       CResultatMessageOui,
       u"Envoi par Maileva",
       u"Vous allez envoyer <strong>1</strong> page par Maileva.",
       true},
      {"deux pages",
       {{u"MONACO", 2}},
       true,
       CResultatMessageOui,
       u"Envoi par Maileva",
       u"Vous allez envoyer <strong>2</strong> pages par Maileva.",
       true},
      {"refus seul",
       {{u"Belgique", 1}},
       true,
       CResultatMessageOui,
       u"Aucun courrier à envoyer",
       u"<strong>Le courrier de 1 destinataire ne sera pas envoyé :</strong><br />Pays hors affranchissements "
       u"disponibles :<br />- M.  N1  P (Belgique)<br /><br />",
       false},
      {"refus pluriel",
       {{u"Suisse", 1}, {u"Italie", 1}},
       true,
       CResultatMessageOui,
       u"Aucun courrier à envoyer",
       u"<strong>Les courriers de 2 destinataires ne seront pas envoyés :</strong>",
       false},
      {"adresse incomplete",
       {{nullptr, 1}},
       true,
       CResultatMessageOui,
       u"L'envoi via Maileva a échoué.",
       u"Veuillez vérifier que tous les destinataires ont une adresse postale complète",
       false},
      {"non archive",
       {{u"France", 1}},
       false,
       CResultatMessageOui,
       u"L'envoi via Maileva a échoué.",
       u"Veuillez vérifier que tous les destinataires ont une adresse postale complète",
       false},
      {"refuse par l'utilisateur",
       {{u"France", 1}},
       true,
       CResultatMessageNon,
       u"Envoi par Maileva",
       u"Vous allez envoyer",
       false},
  };
  for (const Cas& c : LCas) {
    SCOPED_TRACE(c.Nom);
    Messages.clear();
    Reponse = c.Reponse;
    TRapportCourrier R;
    R.Archivee = c.Archivee;
    TCibleMailevaEssai& LCible = Preparer(R);
    uint32_t n = 0;
    for (const auto& [LPays, LPages] : c.Lettres) {
      ++n;
      const String LNom = u"N" + Utf8VersChaine(std::to_string(n));
      Ajouter(R, n, LNom, LNom, LPages, true, Champs(u"M.", LNom, u"P", LPays != nullptr ? LPays : u""));
      if (LPays == nullptr) R.Champs.erase(n);  // its postal fields cannot be had
    }
    EXPECT_EQ(R.Lancer(), c.Resultat);
    ASSERT_EQ(Messages.size(), 1u);
    EXPECT_EQ(Messages[0].Titre, c.Titre);
    EXPECT_TRUE(Messages[0].Texte.starts_with(c.Debut)) << ChaineVersUtf8(Messages[0].Texte);
    EXPECT_EQ(LCible.Envois, c.Resultat ? 1 : 0);
    EXPECT_EQ(LCible.DestinatairesRetenus().empty(), !c.Resultat);
  }
  // Recently sent letters, sorted by name then first name; one or several.
  TypeListeDestinataires L;
  for (const auto& [LNom, LPrenom] : {std::pair{u"Martin", u"Zoé"}, {u"Durand", u"Luc"}, {u"Martin", u"Anne"}}) {
    TypeDestinataireImpressionCourrier D;
    D.ChampsMaileva = Champs(u"", LNom, LPrenom, u"");
    L.Append(D);
  }
  EXPECT_EQ(TCibleRapportMailEva::GetChaineDestinatairesDejaEnvoyes(L),
            u"<strong>Attention certains courriers (3) ont déjà été envoyés récemment à Maileva :</strong><br />-  "
            u"Durand  Luc<br />-  Martin  Anne<br />-  Martin  Zoé<br />");
  EXPECT_EQ(TCibleRapportMailEva::GetChaineDestinatairesDejaEnvoyes({}), u"");
}

// An unusable service: false, no message; countries compared without case or accents.
TEST_F(CibleRapportMaileva, ServiceIndisponibleEtPays) {
  TRapportCourrier R;
  TCibleMailevaEssai& LCible = Preparer(R);
  Ajouter(R, 1, u"N", u"N", 1, true, Champs(u"M.", u"N", u"P", u"France"));
  LCible.Service->Code = 3;
  EXPECT_FALSE(R.Lancer());
  EXPECT_TRUE(Messages.empty());
  EXPECT_EQ(LCible.Envois, 0);
  struct Cas {
    const char16_t* Pays;
    bool Accepte;
  } LCas[] = {{u"", true},        {u"Reunion", true},   {u"réunion", true}, {u"Guyane française", true},
              {u"MAYOTTE", true}, {u"Belgique", false}, {u"FRANCES", false}};
  for (const Cas& c : LCas) {
    TypeDestinataireImpressionCourrier D;
    D.ChampsMaileva.Pays = c.Pays;
    TypeRefusEnvoiVersMaileva LMotif = 0;
    EXPECT_EQ(TCibleRapportMailEva::VerifierPays(D, LMotif), c.Accepte) << ChaineVersUtf8(c.Pays);
    EXPECT_EQ(LMotif, c.Accepte ? CRefusMailevaAccepte : CRefusMailevaPaysHorsAffranchissement);
  }
  EXPECT_TRUE(LCible.EstPourMaileva());
  EXPECT_EQ(LCible.Options().MargesNonImprimable.GetGauche(), 1.3);
}

}  // namespace
