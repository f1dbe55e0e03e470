/*
 * Builds an HTML mail as a tree of MIME sections and writes its header lines. The constructor sets
 * up a multipart/mixed root whose first section is a multipart/related body, itself starting with
 * the text/html section; attachments are added to the root after the body, and the getters rely on
 * these positions. Recipients and extra headers pile up in members until EntetesEtContenu turns
 * them into text, and Finaliser stores the date used there, so it has to be called before. The
 * rest checks addresses against one shared PCRE2 pattern, which the splitting of typed address
 * lists also uses.
 */
#include "CourrierHtml.h"

// Has to stand before the include: it makes the plain pcre2_ names mean the 16-bit functions, so
// UTF-16 strings are matched without conversion.
#define PCRE2_CODE_UNIT_WIDTH 16
#include <pcre2.h>

#include <ctime>

#include "base/Encodage.h"
#include "base/EntitesSgml.h"
#include "base/Exceptions.h"
#include "base/Format.h"
#include "mail/ParametresSmtp.h"

namespace {

constexpr TChaineRessource SAdresseMalFormee{u"L'adresse e-mail \"%s\" est mal formée."};

struct TypeExtensionMedia {
  const char16_t* extension;
  const char16_t* media;
};
constexpr TypeExtensionMedia CTypesMedia[] = {
    {u"txt", u"text/plain"},
    {u"htm", u"text/html"},
    {u"html", u"text/html"},
    {u"css", u"text/css"},
    {u"png", u"image/png"},
    {u"gif", u"image/gif"},
    {u"jpg", u"image/jpeg"},
    {u"jpeg", u"image/jpeg"},
    {u"bmp", u"image/bmp"},
    {u"tif", u"image/tiff"},
    {u"bz2", u"application/x-bzip"},
    {u"gz", u"application/x-gzip"},
    {u"tar", u"application/x-tar"},
    {u"zip", u"application/zip"},
    {u"aif", u"audio/aiff"},
    {u"aiff", u"audio/aiff"},
    {u"mid", u"audio/mid"},
    {u"midi", u"audio/mid"},
    {u"mp3", u"audio/mpeg"},
    {u"ogg", u"audio/ogg"},
    {u"wav", u"audio/wav"},
    {u"wma", u"audio/x-ms-wma"},
    {u"asf", u"video/x-ms-asf"},
    {u"asx", u"video/x-ms-asf"},
    {u"avi", u"video/avi"},
    {u"mpg", u"video/mpeg"},
    {u"mpeg", u"video/mpeg"},
    {u"wmv", u"video/x-ms-wmv"},
    {u"wmx", u"video/x-ms-wmx"},
    {u"xml", u"application/xml"},
    {u"xsl", u"application/xslt+xml"},
    {u"doc", u"application/msword"},
    {u"rtf", u"application/msword"},
    {u"xls", u"application/excel"},
    {u"pps", u"application/vnd.ms-powerpoint"},
    {u"ppt", u"application/vnd.ms-powerpoint"},
    {u"pdf", u"application/pdf"},
    {u"ai", u"application/postscript"},
    {u"eps", u"application/postscript"},
    {u"psd", u"image/psd"},
    {u"swf", u"application/x-shockwave-flash"},
    {u"ra", u"audio/vnd.rn-realaudio"},
    {u"ram", u"audio/x-pn-realaudio"},
    {u"rm", u"application/vnd.rn-realmedia"},
    {u"rv", u"video/vnd.rn-realvideo"},
    {u"exe", u"application/x-msdownload"},
};

String TypeMedia(StringView AExtension) {
  for (const auto& t : CTypesMedia)
    if (AExtension == t.extension) return t.media;
  // An extension missing from the table, or the empty one of a name without a dot, gets the
  // generic binary type.
  return u"application/octet-stream";
}

// Fixed English names, because a mail date must not follow the locale. The order is that of
// tm_wday (0 is Sunday) and, below, of tm_mon (0 is January).
constexpr const char16_t* CJours[] = {u"Sun", u"Mon", u"Tue", u"Wed", u"Thu", u"Fri", u"Sat"};
constexpr const char16_t* CMois[] = {u"Jan", u"Feb", u"Mar", u"Apr", u"May", u"Jun",
                                     u"Jul", u"Aug", u"Sep", u"Oct", u"Nov", u"Dec"};

// Address lines of one kind: "TO: a,", TAB "b,", TAB "c".
void AjouterLignesAdresses(std::vector<String>& ALignes, StringView AChamp, const TypeNomsEtAdressesEMail& AListe) {
  // An empty list adds no line at all, so the mail has no empty TO or CC header.
  for (size_t i = 0; i < AListe.size(); ++i) {
    // The leading TAB makes a line the continuation of the header above it; without it, the second
    // address would be read as a new header.
    String l = i == 0 ? String(AChamp) + u": " : u"\t"_s;
    l += TEncodageEnteteMime::EncoderEntete(SansCaracteresDeControle(AListe[i].EnChaine()), true);
    if (i + 1 < AListe.size()) l += u",";
    ALignes.push_back(std::move(l));
  }
}

// The compiled address pattern, shared (pcre2 code is read-only once compiled).
class TMotifAdresse {
 public:
  TMotifAdresse() {
    static constexpr char16_t CMotif[] = u"^([^\\s@\\.]+\\.)*[^\\s@\\.]+@([^\\s@\\.]+\\.)+[^\\s@\\.]+$";
    int LErreur = 0;
    PCRE2_SIZE LPosition = 0;
    FCode = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(CMotif), PCRE2_ZERO_TERMINATED, PCRE2_UTF | PCRE2_DOLLAR_ENDONLY,
                          &LErreur, &LPosition, nullptr);
  }
  ~TMotifAdresse() { pcre2_code_free(FCode); }
  bool Correspond(StringView ATexte) const {
    // If the pattern did not compile, every address is refused rather than accepted.
    if (FCode == nullptr) return false;
    // The match data is created for each call, so the shared pattern carries no state from one
    // match to another.
    pcre2_match_data* d = pcre2_match_data_create_from_pattern(FCode, nullptr);
    if (d == nullptr) return false;
    const int r =
        pcre2_match(FCode, reinterpret_cast<PCRE2_SPTR>(ATexte.data()), ATexte.size(), 0, PCRE2_NOTEMPTY, d, nullptr);
    pcre2_match_data_free(d);
    // Negative results cover both "no match" and errors such as invalid UTF-16; either way the
    // address is refused.
    return r >= 0;
  }

 private:
  pcre2_code* FCode = nullptr;
};

const TMotifAdresse& MotifAdresse() {
  // Compiled on first use, once even when several threads arrive together.
  static const TMotifAdresse LMotif;
  return LMotif;
}

}  // namespace

// --- TCourrierHtml

TCourrierHtml::TCourrierHtml(StringView ASeparateur)
    : TObjetMime(u"multipart/mixed; boundary=\"" + String(ASeparateur) + u"\"", u"") {
  SetSeparateur(ASeparateur);
  SetReduireSiUneSeuleSection(true);
  // The nested multipart needs a boundary of its own to be told from the outer one: "abc" outside
  // gives "abc_Corps" inside.
  const String LSeparateurCorps = String(ASeparateur) + u"_Corps";
  TObjetMime* LCorps =
      AjouterSection(u"multipart/related; type=\"text/html\"; boundary=\"" + LSeparateurCorps + u"\"", u"");
  LCorps->SetSeparateur(LSeparateurCorps);
  LCorps->SetReduireSiUneSeuleSection(true);
  // The us-ascii and 7bit announced here hold only because SetContenuHtml writes other characters
  // as entities; a text put into this section by another path must respect that too.
  LCorps->AjouterSection(u"text/html; charset=\"us-ascii\"", u"7bit");
}

TCourrierHtml::~TCourrierHtml() = default;

TObjetMime* TCourrierHtml::GetCorps() const { return NombreSections() > 0 ? GetSection(0) : nullptr; }

TObjetMime* TCourrierHtml::GetSectionHtml() const {
  TObjetMime* c = GetCorps();
  return c != nullptr && c->NombreSections() > 0 ? c->GetSection(0) : nullptr;
}

String TCourrierHtml::GetContenuHtml() const {
  TObjetMime* s = GetSectionHtml();
  // Reading without an HTML section gives an empty string, whereas SetContenuHtml raises an
  // exception.
  return s != nullptr ? DecoderEntitesNommees(s->GetContenu(), GetEntitesHtml(), false) : String();
}

void TCourrierHtml::SetContenuHtml(StringView AHtml) {
  TObjetMime* s = GetSectionHtml();
  if (s == nullptr) throw EListError(u"Le courrier n'a plus de section HTML.");
  s->SetContenu(EncoderEntitesNonRepresentables(AHtml, TEncoding::ASCII(), GetEntitesHtml()));
}

void TCourrierHtml::AjouterDestinataireDeGenre(const TypeNomEtAdresseEMail& ANomEtAdresse,
                                               TypeGenreDestinataireEMail AGenre) {
  FDestinataires[AGenre].push_back(ANomEtAdresse);
}

void TCourrierHtml::AjouterDestinatairesDeGenre(const TypeNomsEtAdressesEMail& ANomsEtAdresses,
                                                TypeGenreDestinataireEMail AGenre) {
  auto& l = FDestinataires[AGenre];
  l.insert(l.end(), ANomsEtAdresses.begin(), ANomsEtAdresses.end());
}

void TCourrierHtml::AjouterEntetePersonnalise(StringView AEntete) { FEntetesSup.emplace_back(AEntete); }

String TCourrierHtml::FinHTML() { return u"  </body>\r\n</html>"; }

String TCourrierHtml::ExtraireExtension(StringView ANomCompletFichier) {
  const size_t p = ANomCompletFichier.find(u'.');
  return p == StringView::npos ? String() : String(ANomCompletFichier.substr(p + 1));
}

TObjetMime* TCourrierHtml::AjouterPieceJointe(const TBytes& APieceJointe, StringView ANomPieceJointe) {
  // The type is chosen from the name as given, before it is reduced to ASCII for the headers.
  const String LMedia = TypeMedia(ExtraireExtension(ANomPieceJointe));
  const String LNom = ChaineEnNomAsciiSansEspace(ANomPieceJointe);
  TObjetMime* s = AjouterSection(LMedia + u"; " + Format(u"name=\"%s\"", LNom), u"base64");
  s->AjouterEntete(Format(u"Content-Description: %s", LNom));
  s->AjouterEntete(Format(u"Content-Disposition: attachment; filename=\"%s\"", LNom));
  // An empty attachment still gets its section and headers; only the content is not set.
  if (!APieceJointe.empty()) s->SetContenu(EncoderEnBase64(APieceJointe));
  FAvecAttachement = true;
  return s;
}

String TCourrierHtml::EntetesEtContenu(const TypeInfoExpediteurSmtp& AInfoExpediteur) const {
  std::vector<String> l;
  l.push_back(u"From: " + TEncodageEnteteMime::EncoderEntete(
                              SansCaracteresDeControle(AInfoExpediteur.NomEtAdresse.EnChaine()), true));
  if (!AInfoExpediteur.AdresseReponse.empty()) l.push_back(u"Reply-To: " + AInfoExpediteur.AdresseReponse);
  if (!FDeLaPartDe.empty()) l.push_back(u"Sender: " + FDeLaPartDe);
  // Only these two genres reach the headers; a recipient stored under another genre is not shown
  // to the readers of the mail.
  AjouterLignesAdresses(l, u"TO", FDestinataires[gdeDirect]);
  AjouterLignesAdresses(l, u"CC", FDestinataires[gdeEnCopie]);
  l.push_back(u"Subject: " + FObjet);
  l.push_back(u"Date: " + FDateRfc822);
  l.push_back(u"X-Mailer: " + FNomMailer);
  l.push_back(u"Message-ID: <" + FIdentifiant + u">");
  // Extra headers go in as they were given, after the standard ones, so each must already be a
  // whole "Name: value" line.
  l.insert(l.end(), FEntetesSup.begin(), FEntetesSup.end());
  return EnChaine(l, true);
}

void TCourrierHtml::Finaliser(StringView ADateRfc822) { FDateRfc822 = String(ADateRfc822); }

String TCourrierHtml::DateRfc822(int64_t AInstant) {
  const time_t t = static_cast<time_t>(AInstant);
  struct tm LLocal {};
  int32_t LBiais = 0;  // minutes: UTC = local time + bias
  // tm_gmtoff counts seconds east of UTC, hence the change of sign: 7200 (UTC+2) gives a bias of
  // -120. If the local time cannot be had, UTC is used with a bias of 0, written +0000.
  if (localtime_r(&t, &LLocal) != nullptr)
    LBiais = -static_cast<int32_t>(LLocal.tm_gmtoff / 60);
  else
    gmtime_r(&t, &LLocal);
  String r = Format(u"%0:s, %1:.2d %2:s %3:.4d %4:.2d:%5:.2d:%6:.2d", CJours[LLocal.tm_wday], LLocal.tm_mday,
                    CMois[LLocal.tm_mon], LLocal.tm_year + 1900, LLocal.tm_hour, LLocal.tm_min, LLocal.tm_sec);
  // The sign is written apart, so that the division and remainder work on a positive number: a
  // bias of 210 gives " -" then 210 / 60 = 3 and 210 % 60 = 30, that is "-0330".
  const int32_t LAbsolu = LBiais <= 0 ? -LBiais : LBiais;
  r += LBiais <= 0 ? u" +" : u" -";
  r += Format(u"%0:.2d%1:.2d", LAbsolu / 60, LAbsolu % 60);
  return r;
}

String TCourrierHtml::GetDateRfc822() { return DateRfc822(static_cast<int64_t>(::time(nullptr))); }

bool TCourrierHtml::TryConstruireNomsEtAdressesEMail(StringView APrenom, StringView ANom, StringView AEmail,
                                                     TypeNomsEtAdressesEMail& ANomsEtAdresses) {
  // The result is filled only once the whole text has been accepted, so a failure leaves the list
  // empty, never half filled.
  ANomsEtAdresses.clear();
  const String LPrenom = Trim(APrenom), LNom = Trim(ANom);
  const String LNomAffiche = LPrenom.empty() ? LNom : LNom.empty() ? LPrenom : LPrenom + u" " + LNom;
  std::vector<String> LAdresses;
  bool LGuillemets = false, LChevrons = false;
  String LTampon;
  auto Prendre = [&](bool ARogner) {
    const String a = ARogner ? Trim(LTampon) : LTampon;
    LTampon.clear();
    if (a.empty() && ARogner) return true;
    if (!TOutilsAdresseMail::EstCorrectementFormee(a)) return false;
    LAdresses.push_back(a);
    return true;
  };
  for (char16_t c : AEmail) {
    // Quotes are handled first, so separators and angle brackets inside a quoted name have no
    // effect and are dropped with it.
    if (c == u'"') {
      if (LChevrons) return false;
      LGuillemets = !LGuillemets;
    } else if (LGuillemets) {
      // dropped
    } else if (c == u',' || c == u'/' || c == u';') {
      if (LChevrons || !Prendre(true)) return false;
    } else if (c == u'<') {
      if (LChevrons) return false;
      LChevrons = true;
    } else if (c == u'>') {
      if (!LChevrons || !Prendre(false)) return false;
      LChevrons = false;
    } else {
      LTampon += c;
    }
  }
  // The last address has no separator after it and is taken here. An unclosed quote or bracket
  // fails the whole text, while an empty text succeeds with an empty list.
  if (LGuillemets || LChevrons || !Prendre(true)) return false;
  // Every address gets the same display name, built from the first and last names.
  for (const auto& a : LAdresses) ANomsEtAdresses.push_back(TypeNomEtAdresseEMail::Create(LNomAffiche, a));
  return true;
}

TypeNomsEtAdressesEMail TCourrierHtml::ConstruireNomsEtAdressesEMail(StringView APrenom, StringView ANom,
                                                                     StringView AEmail) {
  TypeNomsEtAdressesEMail r;
  // The message quotes the whole text received, not the one address that failed.
  if (!TryConstruireNomsEtAdressesEMail(APrenom, ANom, AEmail, r))
    throw Exception(ChargerRessource(SAdresseMalFormee), {String(AEmail)});
  return r;
}

// --- TOutilsAdresseMail

bool TOutilsAdresseMail::EstCorrectementFormee(StringView AAdresseMail) {
  return MotifAdresse().Correspond(AAdresseMail);
}

bool TOutilsAdresseMail::EstAdresseEnveloppe(StringView AAdresseMail) {
  // The pattern alone would let through angle brackets and control characters that are not white
  // space, such as NUL; in an SMTP command these could end or alter the address.
  for (char16_t c : AAdresseMail)
    if (c < u' ' || c == 0x7F || c == u'<' || c == u'>') return false;
  return EstCorrectementFormee(AAdresseMail);
}

bool TOutilsAdresseMail::SontCorrectementFormees(StringView AAdresseMail) {
  // An empty text counts as correct here, although EstCorrectementFormee refuses it.
  if (AAdresseMail.empty()) return true;
  for (const String& p : DecouperChaine(AAdresseMail, u";"))
    if (!EstCorrectementFormee(Trim(p))) return false;
  return true;
}
