// The assistance contact web service against the loopback peer: the chunks of
// an upload and their Content-Range, the cookie, the upload answers
// (UploadStatus 0, 1, other; Statut not 0), the message's answers (Statut 0 to
// 5, not JSON), the message's JSON, and the failures.
#include "assistance/GestionContactAssistance.h"

#include <gtest/gtest.h>

#include <fstream>

#include "PairAssistance.h"
#include "RapportErreurEssai.h"
#include "ReglagesAssistanceEssai.h"
#include "application/OptionsDeveloppeur.h"
#include "assistance/MailAssistance.h"

namespace {

// Sends support mails through EnvoyerAttente to a TPairAssistance that records what it receives,
// then compares both the returned result and the recorded requests. Attachments go out first, as
// PUT requests to Upload, and a single POST to Mail follows with the identifiers obtained. The
// first folder of the address (u1, s3-u0, m3) picks the peer's answer, so each case is one
// address. The fixture writes the key setting and makes the folder for attachments before each
// test; TearDown clears the process-wide options that Echecs changes.
class GestionContactAssistance : public TestAvecReglagesAssistance {
 protected:
  void SetUp() override {
    TestAvecReglagesAssistance::SetUp();
    FDossier = CreerDossierTemporaireEssai("pj");
    // MorceauxEtCookie expects this same string of 116 characters in the Api-Key header, so the
    // two must change together.
    Ecrire(CValeurCleApiAssistance, std::string(116, 'A'));
  }
  void TearDown() override {
    // These options belong to the process, not to the fixture. If the address set by Echecs stayed
    // in place, later tests would no longer send to the address they give.
    OptionsCommunProduits().CourrierAssistance = {};
    TestAvecReglagesAssistance::TearDown();
  }
  // A file of ATaille bytes (a repeating pattern); its path.
  String Fichier(const std::string& ANom, size_t ATaille) {
    // The path depends on the name alone, so a second call with the same name truncates and
    // rewrites the first file. PiecesJointesEnDouble relies on this.
    const std::string LChemin = FDossier + "/" + ANom;
    std::ofstream LFlux(LChemin, std::ios::binary);
    // Byte i is 'a' + i % 26, so byte 26 is 'a' again. A size of 0 still leaves an empty file on
    // disk, which the "vide" case needs.
    for (size_t i = 0; i < ATaille; ++i) LFlux.put(static_cast<char>('a' + i % 26));
    return Utf8VersChaine(LChemin);
  }
  static TMailAssistance Mail() {
    TMailAssistance LMail;
    LMail.Sujet = u"Sujet";
    LMail.Produit = u"VELARIN";
    LMail.ClientId = u"123456";
    LMail.Expediteur = u"moi@ecole.example";
    LMail.Destinataire = u"sav@siege.example";
    LMail.Description = u"<p>Bonjour</p>";
    return LMail;
  }
  // Builds a new sender on each call, so a cookie received during one sending cannot reach the
  // next through the sender. AMail is a non-const reference: callers need a named mail, and may
  // send the same one several times.
  static TRef<TResultatContactAssistance> Envoyer(const String& ABase, TMailAssistance& AMail) {
    TGestionContactAssistance LGestion(SessionEssai(), NouveauRef<TAttenteBloquante>(false), ABase);
    return LGestion.EnvoyerAttente(AMail);
  }
  std::string FDossier;
};

// The cases surround the chunk size of 262144 bytes. 600000 bytes make two full chunks and a last
// one of 75712; exactly 262144 still goes as a single PUT, and one byte more adds a second chunk
// of one byte.
TEST_F(GestionContactAssistance, MorceauxEtCookie) {
  TPairAssistance LPair(true);
  const struct {
    const char* Nom;
    size_t Taille;
    // One entry per expected PUT, in order. The size of this list also gives the expected number
    // of requests, and an empty list means that no upload takes place.
    std::vector<std::string> Plages;  // "" for a single PUT without Content-Range
  } LCas[] = {
      {"six_cent_mille", 600000, {"bytes 0-262143/600000", "bytes 262144-524287/600000", "bytes 524288-599999/600000"}},
      {"mille", 1000, {""}},
      {"un_morceau_exact", 262144, {""}},
      {"un_octet_de_plus", 262145, {"bytes 0-262143/262145", "bytes 262144-262144/262145"}},
      {"vide", 0, {}},
  };
  for (const auto& c : LCas) {
    SCOPED_TRACE(c.Nom);
    // The peer serves the whole loop and keeps its earlier requests, so the requests of this case
    // start at this index.
    const size_t LAvant = LPair.Requetes().size();
    TMailAssistance LMail = Mail();
    LMail.AjouterFichier(Fichier(std::string(c.Nom) + ".bin", c.Taille));
    EXPECT_EQ(LMail.TailleTotale(), static_cast<int32_t>(c.Taille));
    const TRef<TResultatContactAssistance> r = Envoyer(LPair.Adresse("/u0/assistance/v1/"), LMail);
    EXPECT_FALSE(r->EstErreur()) << ChaineVersUtf8(r->GetMessage());
    EXPECT_EQ(r->GetMessage(), u"Votre demande a été envoyée avec succès.");
    const auto LRecues = LPair.Requetes();
    // One PUT per range plus the final POST. This has to be an ASSERT: the loop below indexes
    // LRecues and would read past its end if requests were lacking.
    ASSERT_EQ(LRecues.size() - LAvant, c.Plages.size() + 1);
    std::string LCorps;
    for (size_t i = 0; i < c.Plages.size(); ++i) {
      const TypeRequeteRecue& p = LRecues[LAvant + i];
      EXPECT_EQ(p.Methode, "PUT");
      EXPECT_EQ(p.Chemin, "/u0/assistance/v1/Upload");
      EXPECT_EQ(p.Entete("Content-Type"), "application/octet-stream");
      EXPECT_EQ(p.Entete("Api-Key"), std::string(116, 'A'));
      EXPECT_EQ(p.Entete("X-Upload-Content-Name"), std::string(c.Nom) + ".bin");
      EXPECT_EQ(p.Entete("Content-Range"), c.Plages[i]);
      // The first PUT of each case must carry no cookie, even after a case that received one.
      EXPECT_EQ(p.AEntete("Cookie"), i > 0) << "the cookie of the 206 goes with the next chunks";
      LCorps += p.Corps;
    }
    // Adds up the chunk bodies, so a lost or repeated chunk shows up in the total. The lengths are
    // compared, not the bytes.
    EXPECT_EQ(LCorps.size(), c.Taille);
    const TypeRequeteRecue& m = LRecues.back();
    EXPECT_EQ(m.Methode, "POST");
    EXPECT_EQ(m.Chemin, "/u0/assistance/v1/Mail");
    EXPECT_EQ(m.Entete("Content-Type"), "application/json; charset=utf-8");
    // The message carries the cookie after an upload in several chunks. With a single PUT or none,
    // there was no 206 to provide one.
    EXPECT_EQ(m.AEntete("Cookie"), c.Plages.size() > 1);
    if (c.Taille > 0)
      EXPECT_NE(m.Corps.find("\"PiecesJointes\":[{\"Nom\":\"" + std::string(c.Nom) + ".bin\",\"Identifiant\":\"id-"),
                std::string::npos)
          << m.Corps;
    else
      EXPECT_EQ(m.Corps.find("PiecesJointes"), std::string::npos) << "an empty file gets no identifier";
  }
}

// A refused attachment does not turn the result into an error. The message still leaves, without
// the PiecesJointes key, and the success text gains a list of file names with the reason after the
// colon. In u7 and s3-u0 the reason is empty, but the separator stays.
TEST_F(GestionContactAssistance, ReponsesDUpload) {
  TPairAssistance LPair;
  const String LSucces = u"Votre demande a été envoyée avec succès.";
  const struct {
    const char* Scenario;
    String Message;
    bool AvecPiecesJointes;
  } LCas[] = {
      {"u0", LSucces, true},
      {"u1", LSucces + u"\r\nLa pièce jointe suivante n'a pas été envoyée :\r\n\tjournal.txt : EICAR-Test", false},
      {"u7", LSucces + u"\r\nLa pièce jointe suivante n'a pas été envoyée :\r\n\tjournal.txt : ", false},
      {"s3-u0", LSucces + u"\r\nLa pièce jointe suivante n'a pas été envoyée :\r\n\tjournal.txt : ", false},
  };
  for (const auto& c : LCas) {
    SCOPED_TRACE(c.Scenario);
    TMailAssistance LMail = Mail();
    LMail.AjouterFichier(Fichier("journal.txt", 1000));
    const TRef<TResultatContactAssistance> r =
        Envoyer(LPair.Adresse(std::string("/") + c.Scenario + "/assistance/v1/"), LMail);
    EXPECT_FALSE(r->EstErreur());
    EXPECT_EQ(r->GetMessage(), c.Message);
    // The last request is the POST, since uploads come before it. The key is present when the
    // upload gave an identifier.
    EXPECT_EQ(LPair.Requetes().back().Corps.find("PiecesJointes") != std::string::npos, c.AvecPiecesJointes);
  }
  // Two refused attachments: the plural heading, entries in order.
  TMailAssistance LMail = Mail();
  // b.txt is added first, yet the expected text starts with a.txt: the entries come out sorted by
  // name, not in the order of the calls.
  LMail.AjouterFichier(Fichier("b.txt", 10));
  LMail.AjouterFichier(Fichier("a.txt", 10));
  EXPECT_EQ(Envoyer(LPair.Adresse("/u1/assistance/v1/"), LMail)->GetMessage(),
            LSucces +
                u"\r\nLes pièces jointes suivantes n'ont pas été envoyées :\r\n\ta.txt : EICAR-Test\r\n\tb.txt : "
                u"EICAR-Test");
}

// Statut 1 to 5 give an error made of a fixed heading and a detail; 3, 4 and 5 share one text that
// names the recipient. m9 and an answer that is not JSON (mx) are expected to count as success.
TEST_F(GestionContactAssistance, ReponsesDuMessage) {
  TPairAssistance LPair;
  const String LEchec = u"Votre demande n'a pas pu être envoyée.\r\n";
  const struct {
    const char* Scenario;
    bool Erreur;
    String Message;
  } LCas[] = {
      {"m0", false, u"Votre demande a été envoyée avec succès."},
      {"m1", true, LEchec + u"Demande refusée"},
      {"m2", true, LEchec + u"Impossible de se connecter à la base de données assistance"},
      {"m3", true, LEchec + u"Impossible d'envoyer le courrier à l'adresse sav@siege.example"},
      {"m4", true, LEchec + u"Impossible d'envoyer le courrier à l'adresse sav@siege.example"},
      {"m5", true, LEchec + u"Impossible d'envoyer le courrier à l'adresse sav@siege.example"},
      {"m9", false, u"Votre demande a été envoyée avec succès."},
      {"mx", false, u"Votre demande a été envoyée avec succès."},
  };
  for (const auto& c : LCas) {
    SCOPED_TRACE(c.Scenario);
    TMailAssistance LMail = Mail();
    const TRef<TResultatContactAssistance> r =
        Envoyer(LPair.Adresse(std::string("/") + c.Scenario + "/assistance/v1/"), LMail);
    EXPECT_EQ(r->EstErreur(), c.Erreur);
    EXPECT_EQ(r->GetMessage(), c.Message);
  }
  // Compares the whole body, so the order of the keys matters as well. With no attachment the
  // PiecesJointes key is absent, not an empty array.
  EXPECT_EQ(LPair.Requetes().back().Corps,
            "{\"AdresseExpediteur\":\"moi@ecole.example\",\"AdresseDestinataire\":\"sav@siege.example\","
            "\"ClientId\":\"123456\",\"NomProduit\":\"VELARIN\",\"Sujet\":\"Sujet\",\"Corps\":\"<p>Bonjour</p>\"}");
}

// The wait window as the sending drives it.
class TProgressionEspion : public TImplemente<TObjetInterfacable, IProgression> {
 public:
  TProgressionEspion() : TImplemente(true) {}
  bool InterruptionDemandee() override { return false; }
  void NettoyerInterruption() override {}
  bool EstAffichee() override { return true; }
  void Afficher() override {}
  void Masquer() override {}
  void SetTitre(const String& ATitre) override { Titre = ATitre; }
  void SetTexteInfo(const String& ATexte) override { Textes.push_back(ATexte); }
  // Returns 0 before the first SetValeur, so that Incrementer has a starting point and back() is
  // not called on an empty vector.
  int32_t GetValeur() override { return Valeurs.empty() ? 0 : Valeurs.back(); }
  // Keeps the history instead of the last value, so the test can check each step and its order.
  void SetValeur(int32_t AValeur) override { Valeurs.push_back(AValeur); }
  int32_t GetValeurMin() override { return Min; }
  void SetValeurMin(int32_t AValeur) override { Min = AValeur; }
  int32_t GetValeurMax() override { return Max; }
  void SetValeurMax(int32_t AValeur) override { Max = AValeur; }
  // Goes through SetValeur so that a relative step is recorded like an absolute one.
  void Incrementer(int32_t APas) override { SetValeur(GetValeur() + APas); }
  TKVPatienceOptions GetOptions() override { return {}; }
  void SetOptions(TKVPatienceOptions) override {}
  TRect GetScreenRect() override { return {}; }
  String Titre;
  std::vector<String> Textes;
  std::vector<int32_t> Valeurs;
  // Starts at -1 so that the expected minimum of 0 proves that SetValeurMin was called.
  int32_t Min = -1, Max = -1;
};

// Builds the sender itself rather than through Envoyer, because SetProgression has to be called
// between construction and sending.
TEST_F(GestionContactAssistance, Progression) {
  TPairAssistance LPair;
  TMailAssistance LMail = Mail();
  LMail.AjouterFichier(Fichier("gros.bin", 600000));
  LMail.AjouterFichier(Fichier("petit.bin", 10));
  TRef<TProgressionEspion> LEspion = NouveauRef<TProgressionEspion>();
  TGestionContactAssistance LGestion(SessionEssai(), NouveauRef<TAttenteBloquante>(false),
                                     LPair.Adresse("/u0/assistance/v1/"));
  LGestion.SetProgression(LEspion);
  EXPECT_FALSE(LGestion.EnvoyerAttente(LMail)->EstErreur());
  EXPECT_EQ(LEspion->Titre, u"Envoi de votre demande en cours");
  EXPECT_EQ(LEspion->Min, 0);
  EXPECT_EQ(LEspion->Max, 10) << "the last attachment's size";
  // The name is set again for each chunk: three times for gros.bin, once for petit.bin.
  EXPECT_EQ(LEspion->Textes, (std::vector<String>{u"gros.bin", u"gros.bin", u"gros.bin", u"petit.bin"}));
  // The last four values pair with the four texts and give the offset where each chunk starts: 0,
  // 262144, 524288, then 0 for petit.bin. One more 0 comes before them. A file's full size is not
  // among the values.
  EXPECT_EQ(LEspion->Valeurs, (std::vector<int32_t>{0, 0, 262144, 524288, 0}));
}

// The first attachment of a given name wins, whether the next one comes from a file or a stream.
// 100 bytes of a.txt plus 3 of flux.txt make 103, although a.txt was rewritten with 50 bytes in
// between.
TEST_F(GestionContactAssistance, PiecesJointesEnDouble) {
  TMailAssistance LMail = Mail();
  LMail.AjouterFichier(Fichier("a.txt", 100));
  LMail.AjouterFichier(Fichier("a.txt", 50));
  TMemoryStream LFlux;
  // Writing leaves the stream at position 3, its end. Reading from there would give an empty
  // attachment, hence the size checked below.
  LFlux.WriteBuffer("xyz", 3);
  LMail.AjouterFlux(u"a.txt", LFlux);
  LMail.AjouterFlux(u"flux.txt", LFlux);
  ASSERT_EQ(LMail.ListePJ().size(), 2u);
  EXPECT_EQ(LMail.TailleTotale(), 103);
  EXPECT_EQ(LMail.ListePJ()[1]->Taille(), 3) << "the whole stream, from its start";
}

TEST_F(GestionContactAssistance, Echecs) {
  TMailAssistance LMail = Mail();
  // Nobody listens.
  const TRef<TResultatContactAssistance> r =
      Envoyer(Utf8VersChaine("http://127.0.0.1:" + std::to_string(pairs_http::PortLibre()) + "/assistance/v1/"), LMail);
  EXPECT_TRUE(r->EstErreur());
  // Checks the fixed heading only; the detail after it is left open.
  EXPECT_TRUE(r->GetMessage().starts_with(u"Votre demande n'a pas pu être envoyée.\r\n"));
  // An answer over the cap.
  {
    TPairAssistance LEnorme;
    EXPECT_TRUE(Envoyer(LEnorme.Adresse("/enorme/assistance/v1/"), LMail)->EstErreur());
  }
  // No address at all.
  const TRef<TResultatContactAssistance> s = Envoyer(u"", LMail);
  EXPECT_TRUE(s->EstErreur());
  EXPECT_EQ(s->GetMessage(),
            u"Votre demande n'a pas pu être envoyée.\r\nL'adresse du service d'assistance n'est pas "
            u"configurée.");
  // The test address of the options replaces the given one.
  TPairAssistance LPair;
  OptionsCommunProduits().CourrierAssistance = {true, LPair.Adresse("/m0/assistance/v1/"), {}};
  // The given address uses port 1, so a success shows that the message went to the peer named in
  // the options.
  EXPECT_FALSE(Envoyer(u"http://127.0.0.1:1/assistance/v1/", LMail)->EstErreur());
  // A name that would end the header line.
  TMailAssistance LAutre = Mail();
  TMemoryStream LFlux;
  LFlux.WriteBuffer("xyz", 3);
  // CR and LF each become an underscore, and the rest of the name stays in the header's value.
  LAutre.AjouterFlux(u"a\r\nX-Injecte: 1", LFlux);
  EXPECT_FALSE(Envoyer(LPair.Adresse("/u0/assistance/v1/"), LAutre)->EstErreur());
  // Index 0 is the POST of the previous sending, which had no attachment; index 1 is the PUT of
  // this one. The options are still set here, so this mail too goes to their address.
  EXPECT_FALSE(LPair.Requetes()[1].AEntete("X-Injecte"));
  EXPECT_EQ(LPair.Requetes()[1].Entete("X-Upload-Content-Name"), "a__X-Injecte: 1");
}

}  // namespace
