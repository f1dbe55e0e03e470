// HTML mails as an independent parser reads them (python's email package,
// default policy): the entity tree, boundaries, encoded subject, folded
// headers and their order, recipients, attachments; and the address checks.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <sstream>

#include "AnalyseMime.h"
#include "base/Exceptions.h"
#include "mail/CourrierHtml.h"
#include "mail/ParametresSmtp.h"

namespace {

// The address stays constant and only the display name varies. An empty name is accepted and gives
// a bare address in From, as DestinatairesEtCopies checks.
TypeInfoExpediteurSmtp Expediteur(StringView ANom) {
  TypeInfoExpediteurSmtp i;
  i.NomEtAdresse = TypeNomEtAdresseEMail::Create(ANom, u"secretariat@ecole.fr");
  return i;
}

// Base mail that the tests take and then alter. Boundary, identifier and date are constants, so
// the expected headers can be written out in full. Changes made after Finaliser still count:
// LongObjetEtCorpsDUneLigne replaces subject and body at that point and reads the new ones back
// from EntetesEtContenu.
std::unique_ptr<TCourrierHtml> CourrierSimple() {
  auto c = std::make_unique<TCourrierHtml>(u"NouvelleSection202612140930000000");
  c->AjouterDestinataireDeGenre(TypeNomEtAdresseEMail::Create(u"Anne Martin", u"anne@exemple.fr"), gdeDirect);
  c->SetObjet(u"Réunion");
  c->SetNomMailer(u"Velarin 2026");
  c->SetIdentifiant(u"202612140930000000.Velarin@poste.exemple.fr");
  // FinHTML supplies the closing body and html tags, so the text given here leaves them open.
  c->SetContenuHtml(u"<html><body>L'été à l'école\r\n" + TCourrierHtml::FinHTML());
  c->AjouterEntetePersonnalise(u"X-Priority: 3");
  c->Finaliser(u"Mon, 14 Dec 2026 09:30:00 +0100");
  return c;
}

TEST(CourrierHtml, UnDestinataireSansPieceJointe) {
  auto c = CourrierSimple();
  const String LTexte = c->EntetesEtContenu(Expediteur(u"Secrétariat"));
  const TAnalyse a = Analyser(LTexte);
  // The operand after << is evaluated only when the expectation fails, that is when D has an
  // element, so D[0] is not read on an empty list.
  EXPECT_TRUE(a.D.empty()) << a.D[0];
  EXPECT_TRUE(a.SeptBits);
  EXPECT_TRUE(a.Crlf);
  // ASSERT leaves the test here, because the next line would index an empty P.
  ASSERT_EQ(a.P.size(), 1u);
  EXPECT_EQ(a.P[0], "0 text/html boundary=None filename=None disposition=None");
  const std::vector<std::string> LOrdre = {
      "MIME-Version: 1.0", "Content-Type: text/html; charset=\"us-ascii\"", "Content-Transfer-Encoding: 7bit",
      // The quotes balanced around the name are inside the encoded word: the name reads with them.
      "From: \"\\\"Secrétariat\\\"\" <secretariat@ecole.fr>", "TO: Anne Martin <anne@exemple.fr>", "Subject: Réunion",
      "Date: Mon, 14 Dec 2026 09:30:00 +0100", "X-Mailer: Velarin 2026",
      "Message-ID: <202612140930000000.Velarin@poste.exemple.fr>", "X-Priority: 3"};
  // Comparing the whole list checks the order and also that no header is missing, doubled or
  // added.
  EXPECT_EQ(a.H, LOrdre);
  EXPECT_EQ(a.R[1], "Content-Type:text/html;\r\n\tcharset=\"us-ascii\"");
  // In this encoding =22 is the double quote and =C3=A9 the two UTF-8 bytes of é. The quotes are
  // encoded with the name, so a reader takes them as part of it and not as delimiters.
  EXPECT_EQ(a.R[3], "From:=?utf-8?Q?=22Secr=C3=A9tariat=22?= <secretariat@ecole.fr>");
  EXPECT_EQ(a.R[5], "Subject:=?utf-8?Q?R=C3=A9union?=");
  // Accents leave as named entities, which lets a French text keep us-ascii and 7bit. The
  // conversion must not write back into the mail: the next check still finds the accents there,
  // and no final CR LF.
  EXPECT_EQ(a.T[0], "<html><body>L'&eacute;t&eacute; &agrave; l'&eacute;cole\r\n  </body>\r\n</html>\r\n");
  EXPECT_EQ(c->GetContenuHtml(), u"<html><body>L'été à l'école\r\n  </body>\r\n</html>");
  EXPECT_FALSE(c->GetAvecAttachement());
}

// Every line of a message text, without its CR LF.
std::vector<String> Lignes(const String& ATexte) {
  // Each turn cuts from d to the next CR LF and jumps over both characters. "A\r\n\r\nB" gives "A"
  // (d=0, f=1), "" (d=3, f=3) and "B" (d=5, f=6), then d=8 ends the loop. A text that ends in CR
  // LF yields no extra empty line, and a lone CR or LF does not split.
  std::vector<String> r;
  for (size_t d = 0, f; d < ATexte.size(); d = f + 2) {
    f = ATexte.find(u"\r\n", d);
    // Without this, npos + 2 would wrap round to 1 and the loop would start again near the
    // beginning of the text.
    if (f == String::npos) f = ATexte.size();
    r.push_back(ATexte.substr(d, f - d));
  }
  return r;
}

// A long subject (words, accents, one word of 2,000 letters, control characters) and a one-line body of
// 40 KB: python reads back the same subject and body; no header line passes 78 characters, no line 998.
TEST(CourrierHtml, LongObjetEtCorpsDUneLigne) {
  String LObjet = u"Compte rendu";
  // i % 3 is 0 in 14 of the 40 turns, which add the short word; the other 26 add the longer
  // phrase. Both bring accents and blanks, so folding and encoding have to work together.
  for (int i = 0; i < 40; ++i) LObjet += i % 3 ? u" de la réunion" : u" été";
  // The long word has no blank to fold at, so it must be cut inside. Each \x escape stops at the
  // backslash that follows it; a hex digit there would be read as part of the number.
  LObjet += u" " + String(2000, u'x') + u" fin\x01\x7f\tsuite";
  // The body contains no CR LF, so its line breaks can come only from the transfer encoding. The
  // "=" in the repeated text is the escape character of quoted-printable and has to be encoded
  // itself to come back unchanged.
  String LCorps = u"<html><body>";
  while (LCorps.size() < 40000) LCorps += u"<p>Élève n° 42 = présent ; </p>";
  LCorps += u"</body></html>";
  struct {
    const char* Nom;
    bool PieceJointe;
  } const LCas[] = {{"seul", false}, {"avec pièce jointe", true}};
  for (const auto& cas : LCas) {
    SCOPED_TRACE(cas.Nom);
    auto c = CourrierSimple();
    c->SetObjet(LObjet);
    c->SetContenuHtml(LCorps);
    // 3,000 bytes without a line break exceed 998 characters however they are encoded, so the
    // attachment has to be wrapped too.
    if (cas.PieceJointe) c->AjouterPieceJointe(TBytes(3000, 0x41), u"a.txt");
    const String LTexte = c->EntetesEtContenu(Expediteur(u"Secrétariat"));
    bool LEntete = true;
    for (const String& l : Lignes(LTexte)) {
      // The first empty line ends the mail's own headers. From there on the limit is 998, also for
      // the headers of the inner parts when there is an attachment.
      if (l.empty()) LEntete = false;
      EXPECT_LE(ChaineVersUtf8(l).size(), LEntete ? 78u : 998u) << ChaineVersUtf8(l.substr(0, 100));
    }
    const TAnalyse a = Analyser(LTexte);
    EXPECT_TRUE(a.D.empty()) << a.D[0];
    EXPECT_TRUE(a.SeptBits);
    EXPECT_TRUE(a.Crlf);
    // Control characters became blanks; everything else reads back.
    String LLu = LObjet;
    // Two characters are replaced, \x01 and the \x7f after it, by as many blanks. The tab behind
    // them stays in the expected subject.
    LLu.replace(LLu.find(u'\x01'), 2, u"  ");
    const auto LSujet =
        std::find_if(a.H.begin(), a.H.end(), [](const std::string& h) { return h.rfind("Subject: ", 0) == 0; });
    // Stops before the iterator is dereferenced if no subject was found.
    ASSERT_NE(LSujet, a.H.end());
    EXPECT_EQ(*LSujet, "Subject: " + ChaineVersUtf8(LLu));
    ASSERT_FALSE(a.T.empty());
    EXPECT_EQ(a.T[0], ChaineVersUtf8(c->GetSectionHtml()->GetContenu()) + "\r\n");
    // Counts UTF-16 units on both sides; the 2 is the CR LF that closes the body in the message.
    EXPECT_EQ(Utf8VersChaine(a.T[0]).size(), c->GetSectionHtml()->GetContenu().size() + 2);
    // The short mail goes out as 7bit; a line this long makes the body switch to quoted-printable.
    EXPECT_NE(LTexte.find(u"Content-Transfer-Encoding: quoted-printable\r\n"), String::npos);
  }
}

TEST(CourrierHtml, DestinatairesEtCopies) {
  auto c = CourrierSimple();
  // Quotes and angle brackets would break the address syntax, so each becomes an underscore in the
  // header. The second recipient has no name and is written as a bare address.
  c->AjouterDestinatairesDeGenre({TypeNomEtAdresseEMail::Create(u"Bob \"le\" <chef>", u"bob@exemple.fr"),
                                  TypeNomEtAdresseEMail::Create(u"", u"claire@exemple.fr")},
                                 gdeDirect);
  c->AjouterDestinataireDeGenre(TypeNomEtAdresseEMail::Create(u"Éric", u"eric@exemple.fr"), gdeEnCopie);
  c->AjouterDestinataireDeGenre(TypeNomEtAdresseEMail::Create(u"", u"cache@exemple.fr"), gdeEnCopieCachee);
  TypeInfoExpediteurSmtp LExp = Expediteur(u"");
  LExp.AdresseReponse = u"reponses@ecole.fr";
  c->SetDeLaPartDe(u"delegue@ecole.fr");
  const String LTexte = c->EntetesEtContenu(LExp);
  // Checks the raw text: one recipient to a line, continued by CR LF and a tab. An ASCII name is
  // put between quotes, an accented one becomes an encoded word.
  EXPECT_NE(LTexte.find(u"\r\nTO: \"Anne Martin\" <anne@exemple.fr>,\r\n\t\"Bob _le_ _chef_\" <bob@exemple.fr>,\r\n"
                        u"\tclaire@exemple.fr\r\nCC: =?utf-8?Q?=22=C3=89ric=22?= <eric@exemple.fr>\r\n"),
            String::npos);
  EXPECT_EQ(LTexte.find(u"cache@exemple.fr"), String::npos);  // blind copies are never written
  const TAnalyse a = Analyser(LTexte);
  EXPECT_TRUE(a.D.empty());
  EXPECT_EQ(a.H[3], "From: secretariat@ecole.fr");
  // Reply-To and Sender are written between From and TO, which moves TO from index 4 in the simple
  // mail to index 6 here.
  EXPECT_EQ(a.H[4], "Reply-To: reponses@ecole.fr");
  EXPECT_EQ(a.H[5], "Sender: delegue@ecole.fr");
  EXPECT_EQ(a.H[6], "TO: Anne Martin <anne@exemple.fr>, Bob _le_ _chef_ <bob@exemple.fr>, claire@exemple.fr");
  EXPECT_EQ(a.H[7], "CC: \"\\\"Éric\\\"\" <eric@exemple.fr>");
}

TEST(CourrierHtml, PiecesJointes) {
  auto c = CourrierSimple();
  TBytes LPdf;
  // The cast keeps the value modulo 256, so i = 37 gives 259 - 256 = 3. As 7 is odd, the first 256
  // turns produce each byte value once.
  for (int i = 0; i < 300; ++i) LPdf.push_back(static_cast<uint8_t>(i * 7));
  c->AjouterPieceJointe(LPdf, u"rapport final.PDF");
  c->AjouterPieceJointe(TBytes{'a', 'b'}, u"archive.tar.gz");
  // The accented letter is dropped from the file name, while the blank in the first name becomes
  // an underscore. The extension xml selects application/xml.
  c->AjouterPieceJointe(TBytes{'<', 'x', '/', '>'}, u"données.xml");
  c->AjouterPieceJointe({}, u"vide.txt");
  EXPECT_TRUE(c->GetAvecAttachement());
  // The extension starts at the first dot, not the last, and is empty when there is none.
  EXPECT_EQ(TCourrierHtml::ExtraireExtension(u"archive.tar.gz"), u"tar.gz");
  EXPECT_EQ(TCourrierHtml::ExtraireExtension(u"sans"), u"");
  const String LTexte = c->EntetesEtContenu(Expediteur(u"Secrétariat"));
  EXPECT_NE(
      LTexte.find(u"\r\nThis is a multi-part message in MIME format.\r\n\r\n--NouvelleSection202612140930000000\r\n"),
      String::npos);
  const TAnalyse a = Analyser(LTexte);
  EXPECT_TRUE(a.D.empty());
  EXPECT_TRUE(a.SeptBits);
  const std::vector<std::string> LParties = {
      "0 multipart/mixed boundary=NouvelleSection202612140930000000 filename=None disposition=None",
      "1 text/html boundary=None filename=None disposition=None",
      "1 application/octet-stream boundary=None filename=rapport_final.PDF disposition=attachment",
      "1 application/octet-stream boundary=None filename=archive.tar.gz disposition=attachment",
      "1 application/xml boundary=None filename=donnes.xml disposition=attachment",
      "1 text/plain boundary=None filename=vide.txt disposition=attachment"};
  EXPECT_EQ(a.P, LParties);
  std::string LHexa;
  for (uint8_t o : LPdf) {
    // High half of the byte first, then the low half: 7 gives "07".
    LHexa += "0123456789abcdef"[o >> 4];
    LHexa += "0123456789abcdef"[o & 15];
  }
  // Five entries against six in P: the multipart container has none, so index 0 is the HTML and
  // the attachments start at 1.
  ASSERT_EQ(a.X.size(), 5u);
  EXPECT_EQ(a.X[1], LHexa);
  EXPECT_EQ(a.X[2], "6162");
  EXPECT_EQ(a.X[4], "");
  // One header fewer precedes From than in the single-part mail, where it has index 3.
  EXPECT_EQ(a.H[2], "From: \"\\\"Secrétariat\\\"\" <secretariat@ecole.fr>");
}

TEST(CourrierHtml, PartieLieeGardeLeCorpsEnMultipartRelated) {
  auto c = CourrierSimple();
  // Adding a section to the body, not to the mail, is what gives multipart/related. Its boundary
  // is the mail's with _Corps appended, so the two levels cannot be confused.
  TObjetMime* LImage = c->GetCorps()->AjouterSection(u"image/png", u"base64");
  LImage->AjouterEntete(u"Content-ID: <logo>");
  // The section was declared as base64 but takes its content as given, so the caller encodes it
  // first.
  LImage->SetContenu(TObjetMime::EncoderEnBase64(TBytes{0x89, 'P', 'N', 'G'}));
  const TAnalyse a = Analyser(c->EntetesEtContenu(Expediteur(u"S")));
  EXPECT_TRUE(a.D.empty());
  ASSERT_EQ(a.P.size(), 3u);
  EXPECT_EQ(a.P[0],
            "0 multipart/related boundary=NouvelleSection202612140930000000_Corps filename=None disposition=None");
  EXPECT_EQ(a.P[2], "1 image/png boundary=None filename=None disposition=None");
  EXPECT_EQ(a.X[1], "89504e47");
}

// A caller's subject, name or custom header that carries CR LF adds no header.
TEST(CourrierHtml, PasDInjectionDEntete) {
  auto c = CourrierSimple();
  c->SetObjet(u"Bonjour\r\nBcc: espion@exterieur.fr");
  c->AjouterDestinataireDeGenre(TypeNomEtAdresseEMail::Create(u"X\r\nBcc: y@exterieur.fr", u"x@exemple.fr"),
                                gdeEnCopie);
  c->AjouterEntetePersonnalise(u"X-Suivi: 1\nBcc: z@exterieur.fr");
  const TAnalyse a = Analyser(c->EntetesEtContenu(Expediteur(u"S")));
  // rfind from position 0 can match only at the start, so this tests a prefix: "Bcc" may stay
  // inside a value but must not open a header.
  for (const auto& h : a.H) EXPECT_NE(h.rfind("Bcc", 0), 0u) << h;
  // CR and LF each became a blank, hence the two blanks. The CC header takes index 5 and pushes
  // Subject to 6.
  EXPECT_EQ(a.H[6], "Subject: Bonjour  Bcc: espion@exterieur.fr");
}

TEST(CourrierHtml, DateRfc822EtFuseau) {
  const char* LAncien = std::getenv("TZ");
  // Copied at once, because setenv can invalidate the pointer that getenv returned.
  const std::string LSauve = LAncien ? LAncien : "";
  struct Cas {
    const char* tz;
    int64_t instant;
    const char16_t* attendu;
  };
  // The first and third rows are the same instant, 09:30 UTC, on either side of it. The others
  // cover summer time, a half-hour offset and the zero instant.
  const Cas LCas[] = {
      {"Europe/Paris", 1797240600, u"Mon, 14 Dec 2026 10:30:00 +0100"},
      {"Europe/Paris", 1784000000, u"Tue, 14 Jul 2026 05:33:20 +0200"},
      {"America/New_York", 1797240600, u"Mon, 14 Dec 2026 04:30:00 -0500"},
      {"Asia/Kolkata", 946684800, u"Sat, 01 Jan 2000 05:30:00 +0530"},
      {"UTC", 0, u"Thu, 01 Jan 1970 00:00:00 +0000"},
  };
  for (const auto& c : LCas) {
    setenv("TZ", c.tz, 1);
    tzset();
    EXPECT_EQ(TCourrierHtml::DateRfc822(c.instant), c.attendu) << c.tz;
  }
  // An unset TZ is not the same as an empty one, so it is removed rather than set to "". The loop
  // uses EXPECT, so a failed case does not skip this.
  if (LAncien)
    setenv("TZ", LSauve.c_str(), 1);
  else
    unsetenv("TZ");
  tzset();
  const String d = TCourrierHtml::GetDateRfc822();
  // Day and hour are padded to two digits, so the length is constant: 26 characters up to the
  // offset and 5 for it.
  EXPECT_EQ(d.size(), 31u);
}

TEST(OutilsAdresseMail, Adresses) {
  struct Cas {
    const char16_t* texte;
    bool une;
    bool plusieurs;
  };
  // The plural check cuts at ";", trims the parts and tests them one by one. A final ";" leaves an
  // empty part and fails there, though the single check takes it as part of the address. An empty
  // text passes as a list but not as an address.
  const Cas LCas[] = {
      {u"a@b.c", true, true},
      {u"prenom.nom@ecole.exemple.fr", true, true},
      {u"", false, true},
      {u"a@b.c;", true, false},  // ";" is an ordinary character of the pattern
      {u"a@b.c;d@e.f", false, true},
      {u" a@b.c ; d@e.f ", false, true},
      {u"a@b.c;;d@e.f", false, false},
      {u"a@b", false, false},
      {u"a.@b.c", false, false},
      {u".a@b.c", false, false},
      {u"a@@b.c", false, false},
      {u"a b@c.d", false, false},
      {u"a@b.c\n", false, true},  // no final line break; parts are trimmed
      {u"a@b.c\nBcc: x@y.z", false, false},
      {u"<a@b.c>", true, true},
      {u"élève@école.fr", true, true},
  };
  for (const auto& c : LCas) {
    EXPECT_EQ(TOutilsAdresseMail::EstCorrectementFormee(c.texte), c.une) << ChaineVersUtf8(c.texte);
    EXPECT_EQ(TOutilsAdresseMail::SontCorrectementFormees(c.texte), c.plusieurs) << ChaineVersUtf8(c.texte);
  }
}

TEST(OutilsAdresseMail, ConstruireNomsEtAdresses) {
  struct Cas {
    const char16_t* email;
    std::vector<String> adresses;  // empty: fails
  };
  // Semicolon, comma and slash separate addresses, and one bad address fails the whole text. A
  // final ";" is tolerated here, unlike in SontCorrectementFormees.
  const Cas LCas[] = {
      {u"a@b.c", {u"a@b.c"}},
      {u"a@b.c;d@e.f", {u"a@b.c", u"d@e.f"}},
      {u"a@b.c, d@e.f / g@h.i", {u"a@b.c", u"d@e.f", u"g@h.i"}},
      {u"a@b.c;", {u"a@b.c"}},
      {u"<a@b.c>", {u"a@b.c"}},
      {u"\"Nom\"<a@b.c>", {u"a@b.c"}},  // the quoted text is dropped
      {u"Nom <a@b.c>", {}},
      {u"< a@b.c>", {}},
      {u"<a@b.c", {}},
      {u"a@b.c>", {}},
      {u"<a@b.c;d@e.f>", {}},
      {u"\"a@b.c", {}},
      {u"<<a@b.c>>", {}},
      {u"a@b", {}},
  };
  for (const auto& c : LCas) {
    TypeNomsEtAdressesEMail r;
    // The blanks around both names are deliberate: they must be trimmed and the names joined by a
    // single one.
    const bool ok = TCourrierHtml::TryConstruireNomsEtAdressesEMail(u"  Anne ", u" Martin", c.email, r);
    EXPECT_EQ(ok, !c.adresses.empty()) << ChaineVersUtf8(c.email);
    if (!ok) continue;
    ASSERT_EQ(r.size(), c.adresses.size()) << ChaineVersUtf8(c.email);
    for (size_t i = 0; i < r.size(); ++i) {
      EXPECT_EQ(r[i].Adresse, c.adresses[i]);
      EXPECT_EQ(r[i].Nom, u"Anne Martin");
    }
  }
  // With one name missing, the other stands alone without a joining blank.
  TypeNomsEtAdressesEMail r;
  ASSERT_TRUE(TCourrierHtml::TryConstruireNomsEtAdressesEMail(u"", u"Martin", u"a@b.c", r));
  EXPECT_EQ(r[0].Nom, u"Martin");
  ASSERT_TRUE(TCourrierHtml::TryConstruireNomsEtAdressesEMail(u"Anne", u"", u"a@b.c", r));
  EXPECT_EQ(r[0].Nom, u"Anne");
  try {
    TCourrierHtml::ConstruireNomsEtAdressesEMail(u"", u"", u"Nom <a@b.c>");
    // Reached only if the call did not throw, which must count as a failure.
    ADD_FAILURE();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), u"L'adresse e-mail \"Nom <a@b.c>\" est mal formée.");
  }
}

}  // namespace
