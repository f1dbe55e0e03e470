/*
 * Runs the client side of an SMTP dialogue as a queue of tasks, driven by the events of a
 * communication sequencer. Construire fills the queue from the configuration; a task supplies the
 * text to write, reads the reply lines that come while it is at the front, and says when it is
 * finished. Received bytes are decrypted if a TLS context exists, cut into lines and handed to the
 * front task, then Pomper writes what comes next. Tasks share the client's fields: announced
 * capabilities, TLS context, configuration, mail supply. A refused mail is reported by its own
 * task; other failures reach the event handlers as exceptions, which report them and cancel the
 * queue.
 */
#include "mail/ClientSmtp.h"

#include <idn2.h>
#include <netdb.h>
#include <unicode/ucnv.h>

#include <algorithm>
#include <cstring>

#include "base/Base64.h"
#include "base/BibliothequeDifferee.h"
#include "base/Format.h"
#include "base/KVTickCount.h"
#include "base/SortieDePortee.h"
#include "base/TexteLocale.h"
#include "base/TexteSecret.h"
#include "communication/PointDAttacheSocket.h"
#include "communication/SequenceurCommunication.h"
#include "mail/CourrierHtml.h"
#include "system/ContexteSecuriteTLS.h"
#include "system/InfosSysteme.h"

namespace {

constexpr StringView CCrLf = u"\r\n";
// The state of an established TLS context.
constexpr uint8_t CEtatTLSEtabli = 2;
constexpr uint8_t CEtatTLSClos = 4;

bool CommencePar(StringView ATexte, StringView APrefixe) {
  return ATexte.size() >= APrefixe.size() && ATexte.substr(0, APrefixe.size()) == APrefixe;
}

// True for an empty text, so an empty sender takes the unchanged path of FormeSmtpAdresse and is
// written as "<>".
bool EstAscii(StringView ATexte) {
  return std::all_of(ATexte.begin(), ATexte.end(), [](char16_t c) { return c < 0x80; });
}

// In one pass (a 50 KB mail has hundreds of lines: no replacing in place).
void RemplacerTout(String& ATexte, StringView ACherche, StringView ARemplace) {
  // An empty search text would be found at every position without moving d forward, and the loop
  // below would not end.
  if (ACherche.empty()) return;
  size_t p = ATexte.find(ACherche);
  if (p == String::npos) return;
  String r;
  r.reserve(ATexte.size() + ATexte.size() / 16);
  size_t d = 0;
  // The search resumes in the source text just after the match, so what was inserted is not
  // searched again: "\r\n." replaced by "\r\n.." is doubled once only.
  for (; p != String::npos; p = ATexte.find(ACherche, d)) {
    r.append(ATexte, d, p - d);
    r.append(ARemplace);
    d = p + ACherche.size();
  }
  r.append(ATexte, d, String::npos);
  ATexte = std::move(r);
}

// A line such as "250-SIZE": a "-" with an integer before it.
bool EstLigneContinuation(StringView ALigne) {
  // Only the first "-" counts, and everything before it must be digits: "250-SIZE" passes, "250
  // A-B" fails on its space, "-x" fails because nothing precedes the dash. The number of digits is
  // not checked.
  const size_t p = ALigne.find(u'-');
  if (p == StringView::npos || p == 0) return false;
  for (size_t i = 0; i < p; ++i)
    if (ALigne[i] < u'0' || ALigne[i] > u'9') return false;
  return true;
}

// A final reply line of class 2 ("2yz "), any y and z.
bool EstReponse2yz(StringView ALigne) {
  // The size is tested first so that the four indexes exist. "251 ok" passes; "250-ok" fails on
  // its fourth character and is left to EstLigneContinuation.
  return ALigne.size() >= 4 && ALigne[0] == u'2' && ALigne[1] >= u'0' && ALigne[1] <= u'9' && ALigne[2] >= u'0' &&
         ALigne[2] <= u'9' && ALigne[3] == u' ';
}

// A reply too long to be read: the dialogue ends with the connection.
ORVIK_EXCEPTION(EReponseSmtpDemesuree, Exception)

// A server's line as messages and traces show it: at most CTailleMaxTraceLigneSmtp characters, then "…",
// its CR LF kept.
String LigneBornee(StringView ALigne) {
  if (ALigne.size() <= CTailleMaxTraceLigneSmtp) return String(ALigne);
  String r(ALigne.substr(0, CTailleMaxTraceLigneSmtp));
  r += u"…";
  // The cut takes off the line end. It is put back so that lines joined one after the other in an
  // error message stay apart.
  if (ALigne.size() >= 2 && ALigne.substr(ALigne.size() - 2) == CCrLf) r += CCrLf;
  return r;
}

// The lines of one reply kept for its error message, in all.
constexpr size_t CTailleMaxMessageReponse = 16 * 1024;

// ADebut holds the continuation lines already gathered, each cut and with its own CR LF, so only
// the final line is bounded here. The caller throws the result.
Exception ErreurEchange(StringView ADebut, StringView ALigne) {
  return Exception(ChargerRessource(SEchecEchangeServeurMessagerie) + String(CCrLf) + String(ADebut) +
                   LigneBornee(ALigne));
}

// Base64 on one line.
String Base64SansSaut(std::string_view AOctets) {
  String r = EncoderBase64(reinterpret_cast<const uint8_t*>(AOctets.data()), AOctets.size());
  // A credential must stay on one line: a break left inside the Base64 text would end the command
  // there, and the server would read the rest as another one.
  std::erase_if(r, [](char16_t c) { return c == u'\r' || c == u'\n'; });
  return r;
}

String Base64Utf8(StringView ATexte) {
  std::string u = ChaineVersUtf8(ATexte);
  String r = Base64SansSaut(u);
  // The UTF-8 copy carries a password or a token, so it is overwritten before its memory is given
  // back.
  EffacerMemoire(u.data(), u.size());
  return r;
}

// Indexed by the values of TypeMethodeAuthSmtp: Capacite casts the index to that type, so the
// order here must follow the enumeration. The space on each side makes a name match as a whole
// word, which is why Capacite first turns the line end and a leading "=" into spaces.
const char16_t* const CNomsMethodesAuth[] = {u" PLAIN ", u" LOGIN ", u" OAUTHBEARER ", u" XOAUTH2 "};

}  // namespace

TypeMethodesAuthSmtp MethodesAuthDuGenre(TypeGenreAuthentificationSmtp AGenre) {
  // Serves two ways: Construire takes from it the methods the client accepts, and discovery
  // compares it with what the server announced. Any genre other than gasOAuth gets the two
  // password methods.
  return AGenre == gasOAuth ? BitMethodeAuth(masOauthBearer) | BitMethodeAuth(masXOAuth2)
                            : BitMethodeAuth(masPlain) | BitMethodeAuth(masLogin);
}

namespace {

// The visible form after APrefixe, in one pass and one allocation (a mail's data is traced whole).
// The only CR LF it can end with is the one after the marker of a final LF: it is dropped.
String FormeVisible(StringView APrefixe, StringView ATexte) {
  String r;
  r.reserve(APrefixe.size() + ATexte.size() + ATexte.size() / 8 + 16);
  r.append(APrefixe);
  for (char16_t c : ATexte) {
    if (c == u'\r')
      r.append(u"<cr>");
    else if (c == u'\n')
      r.append(u"<lf>\r\n");
    else
      r.push_back(c);
  }
  // ATexte is tested, not r, since the markers have replaced the real line end. "QUIT\r\n" with
  // the prefix ">> " gives ">> QUIT<cr><lf>".
  if (!ATexte.empty() && ATexte.back() == u'\n') r.resize(r.size() - 2);
  return r;
}

}  // namespace

String FormeVisibleSmtp(StringView ATexte) { return FormeVisible({}, ATexte); }

// Turns a mail's content into the block sent after DATA. ".a\n.b" becomes ".a\r\n.b\r\n" once the
// line ends are made uniform, then "..a\r\n..b\r\n" once the dots are doubled, and last ".\r\n" is
// added. The steps depend on this order: doubling looks for CR LF, and the final dot must escape
// it.
String PreparerDonneesSmtp(StringView ADonnees) {
  String r;
  r.reserve(ADonnees.size() + ADonnees.size() / 64 + 8);
  // Bare LF and bare CR become CR LF, so that no line of the data escapes the dot-stuffing
  // (a server may end a line at either).
  for (size_t i = 0; i < ADonnees.size(); ++i) {
    const char16_t c = ADonnees[i];
    if (c == u'\r' || c == u'\n') {
      r += CCrLf;
      // A CR LF pair is one line end: its LF is skipped, otherwise it would give a second CR LF
      // and an empty line that was not in the mail.
      if (c == u'\r' && i + 1 < ADonnees.size() && ADonnees[i + 1] == u'\n') ++i;
    } else {
      r += c;
    }
  }
  // The closing dot must stand alone on its line, so the content has to end with CR LF. Empty data
  // therefore gives "\r\n.\r\n".
  if (r.size() < 2 || r.compare(r.size() - 2, 2, u"\r\n") != 0) r += CCrLf;
  // The first line has no CR LF before it, so the replacement below would miss a dot at its start.
  if (!r.empty() && r[0] == u'.') r.insert(r.begin(), u'.');
  RemplacerTout(r, u"\r\n.", u"\r\n..");
  // Added after the doubling: earlier, it would itself become "..", and the server would go on
  // waiting for the end of the data.
  r += u".\r\n";
  return r;
}

namespace {

// libidn2, loaded at the first domain converted (base/BibliothequeDifferee.h).
// clang-format off
#define ORVIK_FONCTIONS_IDN2(X) \
  X(idn2_free) \
  X(idn2_to_ascii_8z)
// clang-format on
ORVIK_TABLE_DIFFEREE(TApiIdn2, ApiIdn2, ORVIK_SONAME, ORVIK_FONCTIONS_IDN2)

String DomaineIdna(StringView ADomaine, StringView AAdresse) {
  const TApiIdn2& LIdn2 = ApiIdn2();
  if (!LIdn2.Erreur.empty()) throw Exception(Utf8VersChaine(LIdn2.Erreur));  // the installation, not the address
  const std::string u = ChaineVersUtf8(ADomaine);
  char* LSortie = nullptr;
  // The input is normalised to NFC and converted by the non-transitional rules, which keep letters
  // such as "ß" distinct: "faß.de" gives "xn--fa-hia.de" and not "fass.de".
  const int rc = LIdn2.idn2_to_ascii_8z(u.c_str(), &LSortie, IDN2_NFC_INPUT | IDN2_NONTRANSITIONAL);
  if (rc != IDN2_OK) throw Exception(ChargerRessource(SAdresseEMailIncorrecte), {AAdresse});
  String r = AsciiVersChaine(LSortie);
  // The buffer was allocated by libidn2 and goes back to it through its own function, once its
  // text has been taken into r.
  LIdn2.idn2_free(LSortie);
  return MinusculesInvariant(r);
}

}  // namespace

String FormeSmtpAdresse(StringView AAdresse, bool ASmtpUtf8) {
  // The address goes out as it stands, without any syntax check: the sending task has already
  // passed it through VerifierAdresseEnveloppe.
  if (ASmtpUtf8 || EstAscii(AAdresse)) return u"<" + String(AAdresse) + u">";
  // The last "@" is the separator, since a quoted local part may contain one and a domain may not.
  const size_t p = AAdresse.rfind(u'@');
  if (p == StringView::npos) throw Exception(ChargerRessource(SAdresseEMailIncorrecte), {AAdresse});
  // Only the domain has an ASCII form: a local part with other characters needs SMTPUTF8.
  const StringView LLocal = AAdresse.substr(0, p);
  if (!EstAscii(LLocal)) throw Exception(ChargerRessource(SAdresseEMailIncorrecte), {AAdresse});
  return u"<" + String(LLocal) + u"@" + DomaineIdna(AAdresse.substr(p + 1), AAdresse) + u">";
}

// Returns silently for an accepted address and throws for a refused one. AdresseRefusee relies on
// this to turn the exception into the failure message of a single mail.
void VerifierAdresseEnveloppe(StringView AAdresse) {
  if (TOutilsAdresseMail::EstAdresseEnveloppe(AAdresse)) return;
  // Shown with its control characters written out, and cut.
  String LVisible;
  // At most 256 characters of the address are shown. A tab, for instance, appears as "<09>", so
  // the message cannot be broken over several lines by the address it quotes.
  for (char16_t c : AAdresse.substr(0, std::min<size_t>(AAdresse.size(), 256))) {
    if (c == u'\r')
      LVisible += u"<cr>";
    else if (c == u'\n')
      LVisible += u"<lf>";
    else if (c < u' ' || c == 0x7F)
      LVisible += Format(u"<%.2x>", static_cast<int>(c));
    else
      LVisible += c;
  }
  if (AAdresse.size() > 256) LVisible += u"…";
  throw Exception(ChargerRessource(SAdresseEnveloppeRefusee), {LVisible});
}

std::string ChaineVersCP1252(StringView ATexte) {
  UErrorCode e = U_ZERO_ERROR;
  UConverter* c = ucnv_open("windows-1252", &e);
  if (U_FAILURE(e)) throw Exception(Format(u"ICU : %s", Utf8VersChaine(u_errorName(e))));
  // windows-1252 uses one byte per character, so two per UTF-16 unit plus four is more than
  // enough, the terminating zero included, even for an empty text. The real length n trims the
  // buffer afterwards.
  std::string r(ATexte.size() * 2 + 4, '\0');
  const int32_t n = ucnv_fromUChars(c, r.data(), static_cast<int32_t>(r.size()), ATexte.data(),
                                    static_cast<int32_t>(ATexte.size()), &e);
  // Closed before the error is tested, so that a failed conversion does not leave the converter
  // open when the exception is thrown.
  ucnv_close(c);
  if (U_FAILURE(e)) throw Exception(Format(u"ICU : %s", Utf8VersChaine(u_errorName(e))));
  r.resize(static_cast<size_t>(n));
  return r;
}

// ---- the tasks

class TTacheClientSmtp {
 public:
  explicit TTacheClientSmtp(TClientSmtp* AClientSmtp) : FClientSmtp(AClientSmtp) {}
  virtual ~TTacheClientSmtp() = default;
  // More than a question: overrides build their commands here, report a mail's outcome, or throw
  // when the dialogue cannot go on. The list asks only its front task, so the answer may rest on
  // what earlier replies have set.
  virtual bool GetTerminee() = 0;
  // Receives one reply line, CR LF included. An exception thrown from here means that the server
  // refused.
  virtual void TraiterMessage(const String& AMessage) = 0;
  // Called again at each pass of Pomper, so a task must hand over its text once and then return an
  // empty string until it has something new.
  virtual String GetMessageAEnvoyer() = 0;
  // ADeconnexion tells whether replies can still come. True: the connection is lost and nothing
  // more is awaited. False: it lives on, and a command already written still has a reply due,
  // which must be read.
  virtual void Annuler(bool ADeconnexion) = 0;

 protected:
  TClientSmtp* FClientSmtp;
};

// A queue where the front task alone receives reply lines. Tasks that need several commands
// (authentication, envelope, mails) hold a list of their own, so lists are nested and the same
// calls pass down from one to the next.
class TListeTachesClientSmtp {
 public:
  TListeTachesClientSmtp(TClientSmtp* AClientSmtp, bool APipeLining)
      : FClientSmtp(AClientSmtp), FPipeLining(APipeLining) {}
  void Ajouter(std::unique_ptr<TTacheClientSmtp> ATache) { FTaches.push_back(std::move(ATache)); }
  // Builds the task in place, with the list's client as its first constructor argument.
  template <class T, class... A>
  void Ajouter(A&&... AArgs) {
    FTaches.push_back(std::make_unique<T>(FClientSmtp, std::forward<A>(AArgs)...));
  }
  // Stops at the first unfinished task, so a task is not asked before all those ahead of it are
  // done. STARTTLS depends on this: it is judged once the EHLO reply has been read.
  void Purger() {
    while (!FTaches.empty() && FTaches.front()->GetTerminee()) FTaches.erase(FTaches.begin());
  }
  bool GetTerminees() {
    Purger();
    return FTaches.empty();
  }
  void TraiterMessage(const String& AMessage) {
    // Does not purge: the caller must have called GetTerminees just before, as SurReceptionDonnees
    // does, or the line could go to a task that is already finished.
    if (!FTaches.empty()) FTaches.front()->TraiterMessage(AMessage);
  }
  String GetMessageAEnvoyer() {
    Purger();
    if (FTaches.empty()) return {};
    String r = FTaches.front()->GetMessageAEnvoyer();
    // Grouping needs both the list's consent and the server's PIPELINING. The texts are joined in
    // queue order, which is also the order in which the replies are handed out: MAIL FROM and two
    // RCPT TO leave in one write, and their three replies go to the three tasks in turn.
    if (FPipeLining && FClientSmtp->FSupportePipeLining)
      for (size_t i = 1; i < FTaches.size(); ++i) r += FTaches[i]->GetMessageAEnvoyer();
    return r;
  }
  void Annuler(bool ADeconnexion) {
    try {
      // Purged first because a mail whose last reply has arrived is told as sent only when its
      // task is asked. Cancelling straight away would report it as failed.
      Purger();
    } catch (...) {
      // A task that fails while it is asked whether it is finished is cancelled with the others.
    }
    // The tasks are told but not removed: one that still has a reply due stays in the queue until
    // that reply is read.
    for (auto& t : FTaches) t->Annuler(ADeconnexion);
  }
  bool EstVide() const { return FTaches.empty(); }

 private:
  TClientSmtp* FClientSmtp;
  bool FPipeLining;
  std::vector<std::unique_ptr<TTacheClientSmtp>> FTaches;
};

// One command and its whole reply. Continuation lines are kept for the error message, and the
// final line decides: "250-a" then "550 no" throws an error that shows both lines.
class TTacheSimpleClientSmtp : public TTacheClientSmtp {
 public:
  // ACodeAttendu includes the space after the digits, so that "250 " matches a final line and not
  // the continuation "250-".
  TTacheSimpleClientSmtp(TClientSmtp* AClientSmtp, StringView ACommande, StringView ACodeAttendu)
      : TTacheClientSmtp(AClientSmtp), FCommande(ACommande), FCodeAttendu(ACodeAttendu) {}
  bool GetTerminee() override { return FTerminee; }
  void TraiterMessage(const String& AMessage) override {
    if (FAnnulee) FClientSmtp->Tracer(ChargerRessource(SMessageTacheAnnulee));
    if (ReponseAttendue(AMessage)) {
      FTerminee = true;
    } else if (!EstLigneContinuation(AMessage)) {
      // Marked finished before the throw: the reply is complete, and the next purge must drop this
      // task, or it would take the reply meant for the following one.
      FTerminee = true;
      // A cancelled command stays quiet, since the failure that cancelled it has already been
      // reported.
      if (!FAnnulee) throw ErreurEchange(FDebutMessage, AMessage);
    } else if (!FAnnulee && FDebutMessage.size() < CTailleMaxMessageReponse) {
      // The size is tested before the addition, so the total can pass the limit by one cut line.
      // Further lines are still read but no longer kept.
      FDebutMessage += LigneBornee(AMessage);
    }
  }
  String GetMessageAEnvoyer() override {
    if (!FCommande.empty()) FEnvoyee = true;
    // The command is emptied as it is handed over, so that later calls do not write it again.
    return std::exchange(FCommande, String());
  }
  void Annuler(bool ADeconnexion) override {
    // A command already written will be answered, so its task stays to absorb the reply. If the
    // first of two pipelined RCPT TO is refused, the second is only marked, and its reply is not
    // mistaken for that of the next command. An unwritten command is simply dropped.
    if (ADeconnexion || !FEnvoyee)
      FTerminee = true;
    else
      FAnnulee = true;
  }

 protected:
  virtual bool ReponseAttendue(StringView AMessage) const { return CommencePar(AMessage, FCodeAttendu); }
  bool Envoyee() const { return FEnvoyee; }

  String FCommande;
  String FCodeAttendu;
  String FDebutMessage;
  bool FAnnulee = false;
  bool FTerminee = false;

 private:
  bool FEnvoyee = false;
};

// RCPT TO: any 2yz reply accepts the recipient (251 "will forward" included).
class TTacheRcptTo : public TTacheSimpleClientSmtp {
 public:
  using TTacheSimpleClientSmtp::TTacheSimpleClientSmtp;

 protected:
  // Replaces the comparison with FCodeAttendu, so the code given to the constructor plays no part
  // for this command.
  bool ReponseAttendue(StringView AMessage) const override { return EstReponse2yz(AMessage); }
};

// A task without reply lines: its progress shows in the TLS context, which SurReceptionDonnees
// feeds. It is finished when the handshake is, and holds back the tasks behind it until then.
class TTacheDebutTLS : public TTacheClientSmtp {
 public:
  TTacheDebutTLS(TClientSmtp* AClientSmtp, bool AApresStartTls)
      : TTacheClientSmtp(AClientSmtp), FApresStartTls(AApresStartTls) {}
  bool GetTerminee() override {
    if (FTerminee) return true;
    // In discovery the dialogue may go on in clear when STARTTLS was not announced. This step is
    // then skipped, and so is the second EHLO.
    if (FApresStartTls && !FClientSmtp->FSupporteStartTLS) return true;
    // The exchange is complete once the context says so and is established (with
    // TLS 1.2 a complete exchange may still leave the handshake's last step to come).
    if (FClientSmtp->FContexteSecurite && FClientSmtp->FDernierEchangeTLSComplet &&
        FClientSmtp->FContexteSecurite->GetEtat() == CEtatTLSEtabli) {
      bool LObsolete = false;
      const String LDescription = FClientSmtp->FContexteSecurite->DecrireConnexion(LObsolete);
      FClientSmtp->Tracer(ChargerRessource(SInfoTLS) + LDescription);
      // Discovery negotiates with old versions allowed (see DemarrerTLS), so the result of the
      // negotiation settles this option in the configuration.
      if (FClientSmtp->FModeDecouverte) FClientSmtp->FConfigSmtp.AccepterAnciennesVersionsTLS = LObsolete;
      FTerminee = true;
    }
    return FTerminee;
  }
  void TraiterMessage(const String&) override {}
  String GetMessageAEnvoyer() override {
    // May be called at each pass: DemarrerTLS does nothing once the context exists. The handshake
    // bytes do not come back from here; Pomper fetches them from the context.
    FClientSmtp->DemarrerTLS();
    return {};
  }
  void Annuler(bool) override { FTerminee = true; }

 private:
  bool FApresStartTls;
  bool FTerminee = false;
};

// Waits for the greeting, since in SMTP the server speaks first. It has nothing to write, and
// decides whether the next task says EHLO or HELO.
class TTacheAnnonceServeur : public TTacheClientSmtp {
 public:
  using TTacheClientSmtp::TTacheClientSmtp;
  bool GetTerminee() override { return FTerminee; }
  void TraiterMessage(const String& AMessage) override {
    if (CommencePar(AMessage, u"220 ")) {
      // A 220 line that mentions a proxy does not end the wait: the task stays at the front for
      // another greeting line.
      if (MinusculesInvariant(AMessage).find(u"proxy") != String::npos) return;
      if (AMessage.find(u"ESMTP") != String::npos) FClientSmtp->FESmtp = true;
      FTerminee = true;
    } else if (EstLigneContinuation(AMessage)) {
      // A greeting on several lines is taken as a sign of ESMTP, whatever its text.
      FClientSmtp->FESmtp = true;
    } else {
      FTerminee = true;
      throw ErreurEchange({}, AMessage);
    }
  }
  String GetMessageAEnvoyer() override { return {}; }
  void Annuler(bool) override { FTerminee = true; }

 private:
  bool FTerminee = false;
};

// Introduces the client and records in it what the server announces. The second instance, placed
// after STARTTLS, finishes at once if the server did not offer it.
class TTacheEhlo : public TTacheClientSmtp {
 public:
  TTacheEhlo(TClientSmtp* AClientSmtp, const String& ANomMachine, bool AApresStartTls)
      : TTacheClientSmtp(AClientSmtp), FNomMachine(ANomMachine), FApresStartTls(AApresStartTls) {}
  bool GetTerminee() override { return FTerminee || (FApresStartTls && !FClientSmtp->FSupporteStartTLS); }
  void TraiterMessage(const String& AMessage) override {
    if (CommencePar(AMessage, u"250 ")) {
      FTerminee = true;
      // The final line carries a capability like the others, so it is read too. Its CR LF is kept,
      // because Capacite compares with it included.
      Capacite(AMessage.substr(4));
    } else if (EstLigneContinuation(AMessage)) {
      Capacite(AMessage.substr(AMessage.find(u'-') + 1));
    } else {
      FTerminee = true;
      throw ErreurEchange({}, AMessage);
    }
  }
  String GetMessageAEnvoyer() override {
    if (FMessageEnvoye) return {};
    FMessageEnvoye = true;
    // FESmtp comes from the greeting, or from Construire when encryption or authentication makes
    // EHLO necessary.
    return (FClientSmtp->FESmtp ? u"EHLO "_s : u"HELO "_s) + FNomMachine + String(CCrLf);
  }
  void Annuler(bool) override { FTerminee = true; }

 private:
  // Unknown capabilities are ignored. The simple ones must match the whole line, CR LF included,
  // in upper case.
  void Capacite(const String& ACapacite) {
    TClientSmtp& c = *FClientSmtp;
    if (ACapacite == u"PIPELINING\r\n") {
      c.FSupportePipeLining = true;
    } else if (ACapacite == u"STARTTLS\r\n") {
      c.FSupporteStartTLS = true;
    } else if (ACapacite == u"SMTPUTF8\r\n") {
      c.FSupporteSmtpUtf8 = true;
      // From here the whole dialogue is written and read as UTF-8, the mail's data included:
      // EncoderOctets and DecoderOctets both follow this field.
      c.FEncodage = TypeEncodageSmtp::esUtf8;
    } else if (c.FMethodesAuthAcceptees != 0 && CommencePar(ACapacite, u"AUTH")) {
      // "AUTH=LOGIN PLAIN\r\n" becomes "=LOGIN PLAIN\r\n", then "=LOGIN PLAIN ", then " LOGIN
      // PLAIN ", where " LOGIN " and " PLAIN " are both found. The bits add up, so a server may
      // announce its methods on several lines.
      String LTexte = ACapacite.substr(4);
      const size_t p = LTexte.find(CCrLf);
      if (p != String::npos) LTexte.replace(p, 2, u" ");
      if (!LTexte.empty() && LTexte[0] == u'=') LTexte[0] = u' ';
      for (int i = 0; i < 4; ++i)
        if (LTexte.find(CNomsMethodesAuth[i]) != String::npos)
          c.FMethodesAuthSupportees |= BitMethodeAuth(static_cast<TypeMethodeAuthSmtp>(i));
    }
  }

  String FNomMachine;
  bool FApresStartTls;
  bool FMessageEnvoye = false;
  bool FTerminee = false;
};

class TTacheStartTls : public TTacheSimpleClientSmtp {
 public:
  explicit TTacheStartTls(TClientSmtp* AClientSmtp) : TTacheSimpleClientSmtp(AClientSmtp, u"STARTTLS\r\n", u"220 ") {}
  // Decided while the command is still unwritten: the list asks before it takes the text. Once
  // STARTTLS has gone out, only its reply finishes the task.
  bool GetTerminee() override {
    if (!FTerminee && !Envoyee() && !FClientSmtp->FSupporteStartTLS) {
      // Encryption was asked for: going on in clear is only for discovery.
      if (!FClientSmtp->FModeDecouverte) throw Exception(ChargerRessource(SStartTlsNonPropose));
      FTerminee = true;
    }
    return FTerminee;
  }
};

class TTacheQuit : public TTacheSimpleClientSmtp {
 public:
  explicit TTacheQuit(TClientSmtp* AClientSmtp) : TTacheSimpleClientSmtp(AClientSmtp, u"QUIT\r\n", u"221 ") {}
  String GetMessageAEnvoyer() override {
    String r = TTacheSimpleClientSmtp::GetMessageAEnvoyer();
    // From now on errors are traced instead of reported, a close by the server is normal, and
    // VerifierDelai uses its short limit.
    if (!r.empty()) FClientSmtp->FApresQuit = true;
    return r;
  }
  void Annuler(bool ADeconnexion) override {
    // An ordinary cancellation leaves QUIT in the queue, so that a dialogue stopped by an error or
    // an interruption still takes its leave. Only a lost connection removes it.
    if (ADeconnexion) TTacheSimpleClientSmtp::Annuler(true);
  }
};

// Last task of the queue. Without a TLS context it is finished as soon as it is asked.
class TTacheFinTLS : public TTacheClientSmtp {
 public:
  using TTacheClientSmtp::TTacheClientSmtp;
  bool GetTerminee() override {
    if (!FTerminee && !FClientSmtp->FContexteSecurite) FTerminee = true;
    return FTerminee;
  }
  void TraiterMessage(const String&) override {}
  String GetMessageAEnvoyer() override {
    if (!FTerminee && FClientSmtp->FContexteSecurite) {
      FClientSmtp->Tracer(ChargerRessource(SFinTLS));
      // The server has closed TLS already (with its reply to QUIT): nothing more
      // can be said on this connection, so it is closed now.
      if (FClientSmtp->FContexteSecurite->GetEtat() == CEtatTLSClos)
        FClientSmtp->FFermetureApresFinTLS = true;
      else
        FClientSmtp->FContexteSecurite->Fermer();
    }
    // No reply is awaited. What the context still has to send is fetched by Pomper right after
    // this call, and Pomper also acts on FFermetureApresFinTLS.
    FTerminee = true;
    return {};
  }
  void Annuler(bool ADeconnexion) override {
    if (ADeconnexion) FTerminee = true;
  }

 private:
  bool FTerminee = false;
};

// Authenticates through a list of simple tasks. That list is built when the task reaches the
// front, not in Construire, because the method depends on what the EHLO reply announced.
class TTacheAuth : public TTacheClientSmtp {
 public:
  using TTacheClientSmtp::TTacheClientSmtp;
  bool GetTerminee() override {
    TClientSmtp& c = *FClientSmtp;
    if (c.FModeDecouverte) {
      // Discovery sends no credentials: it only brings the configuration into line with the
      // announced methods.
      AjusterDecouverte();
      return true;
    }
    if (FSousTaches) return FSousTaches->GetTerminees();
    // Tested after FSousTaches: an exchange under way must still read the replies it is owed,
    // whereas one not yet started is dropped here before any credential is used.
    if (FAnnulee) return true;
    const TypeMethodeAuthSmtp LMethode = ChoisirMethode();
    // Credentials never go out in clear.
    if (!c.EchangeChiffre()) throw Exception(ChargerRessource(SIdentifiantsSansTLS));
    FSousTaches = std::make_unique<TListeTachesClientSmtp>(FClientSmtp, true);
    const TypeConfigSmtp LConfig = c.FConfigSmtp.Dupliquer();
    const String LLogin = LConfig.Identifiant.ValeurEnClair();
    switch (LMethode) {
      case masPlain: {
        // An empty first field, then the login and the password, each after a NUL: login "a" and
        // password "b" give the bytes 00 61 00 62, sent as "AGEAYg==".
        String LPlain = u'\0' + LLogin + u'\0' + LConfig.MotDePasse.ValeurEnClair();
        Commande(u"AUTH PLAIN ", Base64Utf8(LPlain), u"235 ");
        EffacerMemoire(LPlain.data(), LPlain.size() * sizeof(char16_t));
        break;
      }
      case masLogin: {
        // LOGIN takes three lines: the command and the login are each answered by 334, and the
        // password by 235. The last two lines are bare Base64, hence the empty prefix.
        FSousTaches->Ajouter<TTacheSimpleClientSmtp>(u"AUTH LOGIN\r\n", u"334 ");
        std::string l = ChaineVersCP1252(LLogin);
        Commande({}, Base64SansSaut(l), u"334 ");
        std::string m = ChaineVersCP1252(LConfig.MotDePasse.ValeurEnClair());
        Commande({}, Base64SansSaut(m), u"235 ");
        EffacerMemoire(m.data(), m.size());
        break;
      }
      case masOauthBearer:
        Commande(u"AUTH OAUTHBEARER ",
                 Base64Utf8(Format(u"n,a=%0:s,\001host=%1:s\001port=%2:d\001auth=Bearer %3:s\001\001", LLogin,
                                   LConfig.NomServeur, static_cast<int>(LConfig.PortTcpServeur),
                                   LConfig.ConfigOAuth.JetonAcces.ValeurEnClair())),
                 u"235 ");
        break;
      case masXOAuth2:
        // The fields end with the character 1, the last one with two of them. The octal form
        // matters: in "\x01auth" the "a" would be read as a further hexadecimal digit.
        Commande(u"AUTH XOAUTH2 ",
                 Base64Utf8(Format(u"user=%0:s\001auth=Bearer %1:s\001\001", LLogin,
                                   LConfig.ConfigOAuth.JetonAcces.ValeurEnClair())),
                 u"235 ");
        break;
    }
    return FSousTaches->GetTerminees();
  }
  void TraiterMessage(const String& AMessage) override {
    if (FSousTaches) FSousTaches->TraiterMessage(AMessage);
  }
  String GetMessageAEnvoyer() override { return FSousTaches ? FSousTaches->GetMessageAEnvoyer() : String(); }
  void Annuler(bool ADeconnexion) override {
    // Remembered even when no list exists yet, so that GetTerminee does not start the exchange
    // later.
    FAnnulee = true;
    if (FSousTaches) FSousTaches->Annuler(ADeconnexion);
  }

 private:
  void Commande(StringView APrefixe, const String& ASecret, StringView ACode) {
    // Registered before the command is queued, in its Base64 form, since that is the text
    // EnvoyerMessage would otherwise show in the trace.
    FClientSmtp->AjouterSecret(ASecret);
    FSousTaches->Ajouter<TTacheSimpleClientSmtp>(String(APrefixe) + ASecret + String(CCrLf), ACode);
  }
  TypeMethodeAuthSmtp ChoisirMethode() const {
    const TClientSmtp& c = *FClientSmtp;
    // The first method both accepted and announced wins, so the order of the enumeration is the
    // order of preference: PLAIN is taken before LOGIN when both are possible.
    for (int i = 0; i < 4; ++i) {
      const auto m = static_cast<TypeMethodeAuthSmtp>(i);
      if ((c.FMethodesAuthAcceptees & BitMethodeAuth(m)) && (c.FMethodesAuthSupportees & BitMethodeAuth(m))) return m;
    }
    // When no known method was announced, PLAIN is tried all the same if the configuration allows
    // it. An OAuth configuration fails instead.
    if (c.FMethodesAuthSupportees == 0 && (c.FMethodesAuthAcceptees & BitMethodeAuth(masPlain))) return masPlain;
    throw Exception(ChargerRessource(SMethodeAuthNonSupportee));
  }
  void AjusterDecouverte() {
    TClientSmtp& c = *FClientSmtp;
    c.FConfigSmtp.AvecAuthentification = c.FMethodesAuthSupportees != 0;
    // The configured genre is kept if the server announces at least one of its methods. Otherwise
    // the first genre that fits replaces it: a password configuration facing a server that offers
    // only XOAUTH2 becomes gasOAuth.
    if (c.FMethodesAuthSupportees != 0 &&
        !(c.FMethodesAuthSupportees & MethodesAuthDuGenre(c.FConfigSmtp.GenreAuthentification))) {
      for (TypeGenreAuthentificationSmtp g : {gasIdentifiantMotDePasse, gasOAuth})
        if (c.FMethodesAuthSupportees & MethodesAuthDuGenre(g)) {
          c.FConfigSmtp.GenreAuthentification = g;
          break;
        }
    }
  }

  std::unique_ptr<TListeTachesClientSmtp> FSousTaches;
  bool FAnnulee = false;
};

// The envelope of one mail. All its commands are written out in the constructor, so an address
// without an SMTP form throws there, before anything of this mail is sent.
class TTacheMailFromRcptTo : public TTacheClientSmtp {
 public:
  TTacheMailFromRcptTo(TClientSmtp* AClientSmtp, const TypeCourrierSmtp& ACourrier)
      : TTacheClientSmtp(AClientSmtp), FSousTaches(AClientSmtp, true) {
    const bool u = AClientSmtp->FSupporteSmtpUtf8;
    const std::vector<String> LDestinataires = ACourrier.AdressesDestinataires();
    // SMTPUTF8 is a parameter of MAIL FROM, for a mail with any address beyond ASCII.
    bool LUtf8 = u && !EstAscii(ACourrier.Expediteur.Adresse);
    for (const String& a : LDestinataires) LUtf8 = LUtf8 || (u && !EstAscii(a));
    FSousTaches.Ajouter<TTacheSimpleClientSmtp>(u"MAIL FROM: " + FormeSmtpAdresse(ACourrier.Expediteur.Adresse, u) +
                                                    (LUtf8 ? u" SMTPUTF8"_s : String()) + String(CCrLf),
                                                u"250 ");
    // A single refused recipient throws, and the sending task then fails the mail for all of them,
    // without going on to DATA.
    for (const String& a : LDestinataires)
      FSousTaches.Ajouter<TTacheRcptTo>(u"RCPT TO: " + FormeSmtpAdresse(a, u) + String(CCrLf), u"250 ");
  }
  bool GetTerminee() override { return FSousTaches.GetTerminees(); }
  void TraiterMessage(const String& AMessage) override { FSousTaches.TraiterMessage(AMessage); }
  String GetMessageAEnvoyer() override { return FSousTaches.GetMessageAEnvoyer(); }
  void Annuler(bool ADeconnexion) override { FSousTaches.Annuler(ADeconnexion); }

 private:
  TListeTachesClientSmtp FSousTaches;
};

// Sends the mails one after the other. GetTerminee does the driving: it reports the mail just
// completed, takes the next one and queues its commands, until the supply is empty. A refused mail
// does not stop the following ones.
class TTacheEnvoiCourriers : public TTacheClientSmtp {
 public:
  using TTacheClientSmtp::TTacheClientSmtp;
  bool GetTerminee() override {
    ICallBackClientSmtp* LCallBack = FClientSmtp->FCallBack.Get();
    if (FPreparationRatee) return false;  // stays until it is cancelled
    bool r;
    if (FSousTaches) {
      r = FSousTaches->GetTerminees();
      if (r && FEnCours) {
        // Cleared before the callback is called, so that one mail is not told twice. An empty
        // sub-list means that every reply is in; without failure or cancellation, the mail was
        // accepted.
        FEnCours = false;
        if (!FEchec && !FAnnulee) LCallBack->TraiterSuccesCourrierEnvoye(FCourrier);
      }
    } else {
      r = true;
      // No pipelining in this list: DATA must wait for the verdict on the whole envelope, and the
      // content for the 354 reply. The envelope's own list does its grouping.
      if (!FAnnulee) FSousTaches = std::make_unique<TListeTachesClientSmtp>(FClientSmtp, false);
    }
    // Goes round again only for mails refused before sending. A mail that is queued sets r to
    // false and ends the loop; if the supply runs out, r stays true and QUIT follows.
    while (r && !FAnnulee && CourrierSuivant(FCourrier)) {
      // An address that could change the commands: this mail fails alone, nothing of it is written.
      const String LRefus = AdresseRefusee(FCourrier);
      if (!LRefus.empty()) {
        LCallBack->TraiterEchecCourrierEnvoye(LRefus + FCourrier.ComplErreur, FCourrier);
        continue;
      }
      r = false;
      // Set before the commands are built: if that fails, Annuler finds the mail in progress and
      // reports it as failed.
      FEnCours = true;
      if (FEchec) {
        // Clears what the server has kept of the failed mail's envelope before the next MAIL FROM.
        // It is queued only when another mail follows.
        FSousTaches->Ajouter<TTacheSimpleClientSmtp>(u"RSET\r\n", u"250 ");
        FEchec = false;
      }
      // A mail whose commands cannot be written ends the dialogue (see Annuler).
      std::unique_ptr<TTacheMailFromRcptTo> LEnveloppe;
      {
        // Runs if the constructor below throws. It keeps GetTerminee from taking another mail
        // while the exception travels to the handler that cancels the queue.
        const auto LRatee = SurEchec([&] { FPreparationRatee = true; });
        LEnveloppe = std::make_unique<TTacheMailFromRcptTo>(FClientSmtp, FCourrier);
      }
      FSousTaches->Ajouter(std::move(LEnveloppe));
      FSousTaches->Ajouter<TTacheSimpleClientSmtp>(u"DATA\r\n", u"354 ");
      FSousTaches->Ajouter<TTacheSimpleClientSmtp>(PreparerDonneesSmtp(FCourrier.Donnees), u"250 ");
    }
    return r;
  }
  void TraiterMessage(const String& AMessage) override {
    if (!FSousTaches) return;
    try {
      FSousTaches->TraiterMessage(AMessage);
    } catch (const Exception& e) {
      // The refusal stops here and the connection goes on. After a 550 to RCPT TO, the failure is
      // told, the replies still due are absorbed, DATA is dropped, and FEchec puts RSET ahead of
      // the next mail.
      FEchec = true;
      FClientSmtp->FCallBack->TraiterEchecCourrierEnvoye(e.Message() + FCourrier.ComplErreur, FCourrier);
      FSousTaches->Annuler(false);
    }
  }
  String GetMessageAEnvoyer() override { return FSousTaches ? FSousTaches->GetMessageAEnvoyer() : String(); }
  void Annuler(bool ADeconnexion) override {
    // Cancellation can come more than once, for an error and then for the close. The outcomes
    // below must be told once.
    if (FAnnulee) return;
    FAnnulee = true;
    ICallBackClientSmtp* LCallBack = FClientSmtp->FCallBack.Get();
    if (FSousTaches) {
      FSousTaches->Annuler(ADeconnexion);
      // A mail refused by the server has already been reported, hence the test of FEchec.
      if (FEnCours && !FEchec) LCallBack->TraiterEchecCourrierEnvoye({}, FCourrier);
      FEnCours = false;
    }
    // Mails not yet started get their failure too, including those the callback still supplies.
    // The loop ends only when DemanderApprovisionement returns an empty batch.
    TypeCourrierSmtp LCourrier;
    while (CourrierSuivant(LCourrier)) LCallBack->TraiterEchecCourrierEnvoye({}, LCourrier);
  }

 private:
  // Returns the reason for the first address refused, sender first, or an empty string if all are
  // accepted.
  static String AdresseRefusee(const TypeCourrierSmtp& ACourrier) {
    try {
      VerifierAdresseEnveloppe(ACourrier.Expediteur.Adresse);
      for (const auto& LGenre : ACourrier.Destinataires)
        for (const auto& n : LGenre) VerifierAdresseEnveloppe(n.Adresse);
    } catch (const Exception& e) {
      return e.Message();
    }
    return {};
  }
  bool CourrierSuivant(TypeCourrierSmtp& ACourrier) {
    TClientSmtp& c = *FClientSmtp;
    // Mails come in batches. When the current one is used up the callback is asked for more, and
    // an empty answer means that there are none left.
    if (c.FIndiceProchainCourrier >= static_cast<int32_t>(c.FCourriers.size())) {
      TypeCourriersSmtp LNouveaux;
      c.FCallBack->DemanderApprovisionement(LNouveaux);
      c.FCourriers = std::move(LNouveaux);
      c.FIndiceProchainCourrier = 0;
      if (c.FCourriers.empty()) return false;
    }
    // A copy of its own: the batch may be replaced while the task still needs the mail to report
    // its outcome.
    ACourrier = c.FCourriers[static_cast<size_t>(c.FIndiceProchainCourrier++)].Dupliquer();
    return true;
  }

  std::unique_ptr<TListeTachesClientSmtp> FSousTaches;
  TypeCourrierSmtp FCourrier;
  bool FEnCours = false;  // FCourrier is being sent (its outcome not told yet)
  bool FPreparationRatee = false;
  bool FAnnulee = false;
  bool FEchec = false;
};

// ---- the sequencer's subscriber and command object

class TAbonneSequenceurCommunicationClientSmtp
    : public TImplemente<TObjetInterfacable, IAbonneSequenceurCommunication> {
 public:
  TAbonneSequenceurCommunicationClientSmtp(TClientSmtp* AClientSmtp, std::unique_ptr<TListeTachesClientSmtp> AListe)
      : TImplemente(true), FClientSmtp(AClientSmtp), FListeTaches(std::move(AListe)) {}
  TListeTachesClientSmtp* ListeTaches() { return FListeTaches.get(); }
  // Called by the client's destructor. The object is counted by references and may outlive the
  // client; events that arrive later are then ignored.
  void Detacher() { FClientSmtp = nullptr; }

  void TraiterFinInitialisation() override {
    if (FClientSmtp) FClientSmtp->SurFinInitialisation();
  }
  void TraiterOuvertureCanal(uint64_t ACanal, const String&) override {
    if (FClientSmtp) FClientSmtp->SurOuvertureCanal(ACanal);
  }
  void TraiterFermetureCanal(uint64_t) override {
    if (FClientSmtp) FClientSmtp->SurFermetureCanal();
  }
  void TraiterReceptionDonnees(uint64_t, TBytes& ADonnees) override {
    // The bytes are moved out of the sequencer's buffer, which is left empty, even when no client
    // is attached any more.
    const TBytes LOctets = std::exchange(ADonnees, TBytes());
    if (FClientSmtp) FClientSmtp->SurReceptionDonnees(LOctets);
  }
  void TraiterEnvoiDonnees(uint64_t, int32_t) override {
    if (FClientSmtp) FClientSmtp->SurEnvoiDonnees();
  }
  void TraiterDiffusionParametre(uint64_t, IInterface*) override {}
  void TraiterTrace(const String& ATrace) override {
    if (FClientSmtp) FClientSmtp->SurTrace(ATrace);
  }
  void TraiterErreur(uint64_t, const String& AErreur) override {
    if (FClientSmtp) FClientSmtp->SurErreur(AErreur);
  }

 private:
  TClientSmtp* FClientSmtp;
  // The list belongs to this object. The client keeps a plain pointer to it, valid as long as it
  // holds FAbonne.
  std::unique_ptr<TListeTachesClientSmtp> FListeTaches;
};

class TParamCommandeClientSmtp : public TParamOperationOverlapped {
 public:
  explicit TParamCommandeClientSmtp(TClientSmtp* AClientSmtp) : FClientSmtp(AClientSmtp) {}
  // One path for two needs: VerifierDelai looks at the reply deadline and at an interruption asked
  // for from outside.
  void Terminer(int32_t, uint32_t) override { FClientSmtp->VerifierDelai(); }

 private:
  TClientSmtp* FClientSmtp;
};

// ---- the client

TClientSmtp::TClientSmtp(const TypeConfigSmtp& AConfigSmtp, ICallBackClientSmtp* ACallBack, bool AModeDecouverte,
                         TSansCanal)
    : FConfigSmtp(AConfigSmtp.Dupliquer()), FCallBack(ACallBack), FModeDecouverte(AModeDecouverte) {
  // No sequencer is created here: EnvoyerTout then returns at once, and DemanderArret does
  // nothing.
  Construire();
}

TClientSmtp::TClientSmtp(const TypeConfigSmtp& AConfigSmtp, ICallBackClientSmtp* ACallBack, bool AModeDecouverte)
    : TClientSmtp(AConfigSmtp, ACallBack, AModeDecouverte, TSansCanal{}) {
  TypeTableauAdressesWinsock LAdresses;
  // Comes after the delegated constructor, so a configuration that Verifier refuses throws before
  // any name is looked up.
  ResoudreNomDNS(LAdresses, FConfigSmtp.NomServeur, Format(u"%d", static_cast<int>(FConfigSmtp.PortTcpServeur)), 0,
                 AF_UNSPEC, SOCK_STREAM, IPPROTO_TCP);
  TRef<IPointDAttacheCanauxCommunication> LPoint =
      NouveauRef<TPointDAttacheClientSocket>(true, PremiereAdresseIPv4(LAdresses));
  // FAbonne already exists: Construire made it with its list of tasks.
  FSequenceur = std::make_unique<TSequenceurCommunication>(LPoint.Get(), FAbonne.Get(), false);
  FSequenceur->SetParamCommandes(new TParamCommandeClientSmtp(this));
  FSequenceur->SetAttenteMax(CPeriodeVerificationDelaiSmtp);
}

void TClientSmtp::Construire() {
  FNomMachine = MinusculesLocale(NomDnsCompletPoste());
  FEncodage = TypeEncodageSmtp::esAscii;
  if (FModeDecouverte) {
    // Discovery follows the usual meaning of the ports: TLS from the first byte on 465, STARTTLS
    // on 587. On another port the given settings are kept.
    if (FConfigSmtp.PortTcpServeur == 465) {
      FConfigSmtp.SansChiffrement = false;
      FConfigSmtp.TLSImplicite = true;
    } else if (FConfigSmtp.PortTcpServeur == 587) {
      FConfigSmtp.SansChiffrement = false;
      FConfigSmtp.TLSImplicite = false;
    }
    // A value other than 0 is needed for Capacite to read the AUTH line and for TTacheAuth to be
    // queued, whatever the configuration says of authentication.
    FMethodesAuthAcceptees = 0x0F;
  } else {
    FConfigSmtp.Verifier();
    if (FConfigSmtp.AvecAuthentification)
      FMethodesAuthAcceptees = MethodesAuthDuGenre(FConfigSmtp.GenreAuthentification);
  }
  auto LListe = std::make_unique<TListeTachesClientSmtp>(this, false);
  const bool LChiffre = !FConfigSmtp.SansChiffrement;
  // The order of the additions is the order of the dialogue. With implicit TLS even the greeting
  // arrives encrypted, so the handshake goes first.
  if (LChiffre && FConfigSmtp.TLSImplicite) LListe->Ajouter<TTacheDebutTLS>(false);
  LListe->Ajouter<TTacheAnnonceServeur>();
  LListe->Ajouter<TTacheEhlo>(FNomMachine, false);
  if (LChiffre && !FConfigSmtp.TLSImplicite) {
    LListe->Ajouter<TTacheStartTls>();
    LListe->Ajouter<TTacheDebutTLS>(true);
    // Asked again under encryption, since a server may announce other capabilities there, AUTH in
    // particular.
    LListe->Ajouter<TTacheEhlo>(FNomMachine, true);
  }
  if (FMethodesAuthAcceptees != 0) {
    LListe->Ajouter<TTacheAuth>();
    // AUTH is announced only in reply to EHLO, so EHLO is used even if the greeting does not
    // mention ESMTP.
    FESmtp = true;
  }
  // STARTTLS is announced only in an EHLO reply: asked for, it needs EHLO too.
  if (LChiffre && !FConfigSmtp.TLSImplicite) FESmtp = true;
  if (!FModeDecouverte) LListe->Ajouter<TTacheEnvoiCourriers>();
  LListe->Ajouter<TTacheQuit>();
  LListe->Ajouter<TTacheFinTLS>();
  // The pointer is taken before the list moves into the subscriber, its owner.
  FListeTaches = LListe.get();
  FAbonne = NouveauRef<TAbonneSequenceurCommunicationClientSmtp>(this, std::move(LListe));
}

TClientSmtp::~TClientSmtp() {
  if (FSequenceur) {
    // The command object points to this client, so it goes before the sequencer, and the
    // subscriber is detached once no loop can call it.
    FSequenceur->DetruireParamCommandes();
    FSequenceur.reset();
  }
  if (FAbonne) FAbonne->Detacher();
  for (String& s : FSecrets) EffacerMemoire(s.data(), s.size() * sizeof(char16_t));
}

void TClientSmtp::EnvoyerTout() {
  if (!FSequenceur) return;
  // The dialogue's TLS session ends with it, released on the thread that ran it.
  struct TFinaliser {
    TClientSmtp* c;
    ~TFinaliser() {
      // Runs on the way out, by return or by exception: the sequencer is finalised first, and only
      // then is the TLS context let go.
      c->FSequenceur->Finaliser();
      c->FContexteSecurite = nullptr;
    }
  } LFinaliser{this};
  FSequenceur->Initialiser();
  FSequenceur->Boucler();
}

void TClientSmtp::DemanderInterruption(const String& ARaison) {
  // The first request counts: the message is written once, before the flag the loop reads.
  if (FInterruptionEnregistree.exchange(true)) return;
  FMessageInterruption = Format(ChargerRessource(SEnvoiCourriersInterrompu), {ARaison});
  // The release pairs with the acquire in Pomper and VerifierDelai: a thread that reads 1 also
  // sees the finished message.
  FInterruptionDemandee.store(1, std::memory_order_release);
  if (FSequenceur) FSequenceur->SignalerCommandes();
}

int64_t TClientSmtp::Maintenant() const { return TickCountCourant(); }

bool TClientSmtp::EchangeChiffre() const { return FContexteSecurite && FContexteSecurite->GetEtat() == CEtatTLSEtabli; }

void TClientSmtp::Emettre(uint64_t ACanal, TBytes&& AOctets) {
  FSequenceur->DemanderEnvoiDonnees(ACanal, std::move(AOctets), 1);
}

void TClientSmtp::NoterEcriture(size_t AOctets) {
  // The deadline of the next reply counts from this write; a large one is given time for its bytes.
  FDebutAttenteReponse = Maintenant();
  // Only whole KiB count: 10 300 bytes add 10 times CDelaiEcritureParKioSmtp, fewer than 1024 add
  // nothing. The time accumulates over several writes until SurEnvoiDonnees resets it.
  FDelaiEcriture += static_cast<int64_t>(AOctets / 1024) * CDelaiEcritureParKioSmtp;
  // The limit on the size of the replies applies between two writes, so it starts afresh here.
  FOctetsDepuisEcriture = 0;
}

void TClientSmtp::DemanderArret(bool AForcerFermeture) {
  if (FSequenceur) FSequenceur->DemanderArret(AForcerFermeture);
}

void TClientSmtp::Tracer(const String& ATrace) {
  if (FCallBack) FCallBack->TraiterTrace(ATrace);
}

void TClientSmtp::AjouterSecret(const String& ASecret) {
  if (!ASecret.empty()) FSecrets.push_back(ASecret);
}

TBytes TClientSmtp::EncoderOctets(StringView ATexte) const {
  if (FEncodage == TypeEncodageSmtp::esUtf8) {
    const std::string u = ChaineVersUtf8(ATexte);
    return TBytes(u.begin(), u.end());
  }
  TBytes r(ATexte.size(), 0);
  for (size_t i = 0; i < ATexte.size(); ++i) r[i] = ATexte[i] < 0x80 ? static_cast<uint8_t>(ATexte[i]) : '?';
  return r;
}

String TClientSmtp::DecoderOctets(const uint8_t* AOctets, size_t ANombre) const {
  if (FEncodage == TypeEncodageSmtp::esUtf8)
    return Utf8VersChaine(std::string_view(reinterpret_cast<const char*>(AOctets), ANombre));
  String r(ANombre, u'\0');
  // Each byte from 0x80 up becomes "?". Reply codes and capability names are ASCII and come
  // through unchanged.
  for (size_t i = 0; i < ANombre; ++i) r[i] = AOctets[i] < 0x80 ? char16_t(AOctets[i]) : u'?';
  return r;
}

void TClientSmtp::SignalerErreur(const String& AErreur, bool AAvecFermeture) {
  if (FApresQuit)
    Tracer(ChargerRessource(SExceptionIgnoree) + AErreur);
  else if (FCallBack)
    FCallBack->TraiterErreur(AErreur);
  // The flag is set before the stop is asked for, and tested, so that the events raised by the
  // closing do not report or close a second time.
  if (AAvecFermeture && !FFermetureCanalDemandee) {
    FFermetureCanalDemandee = true;
    DemanderArret(true);
  }
}

void TClientSmtp::AnnulerTaches(bool ADeconnexion) { FListeTaches->Annuler(ADeconnexion); }

// The first wait starts before the channel is open, so the time taken to connect counts as well.
void TClientSmtp::SurFinInitialisation() { FDebutAttenteReponse = Maintenant(); }

void TClientSmtp::SurOuvertureCanal(uint64_t ACanal) {
  FCanal = ACanal;
  FCanalOuvert = true;
  // With implicit TLS this starts the handshake. Otherwise the front task is waiting for the
  // greeting and nothing is written.
  Pomper();
}

void TClientSmtp::SurFermetureCanal() {
  FCanalOuvert = false;
  // Zero switches the deadline off in VerifierDelai.
  FDebutAttenteReponse = 0;
  // Closed by the server before QUIT: told as a close (not left to look like a time-out).
  if (!FFermetureCanalDemandee && !FApresQuit) {
    SignalerErreur(ChargerRessource(SConnexionFermeeParServeurSmtp), true);
  }
  FDonneesRecues.clear();
  FPositionLecture = FPositionRecherche = 0;
  // Done after the report, so the callback hears the cause before the mails that fail with it. No
  // reply can come now, hence true.
  AnnulerTaches(true);
}

void TClientSmtp::SurEnvoiDonnees() {
  // Written whole: the wait counts from now, without the time given to the bytes.
  FDebutAttenteReponse = Maintenant();
  FDelaiEcriture = 0;
  VerifierDelai();
}

void TClientSmtp::SurTrace(const String& ATrace) { Tracer(ATrace); }

void TClientSmtp::SurErreur(const String& AErreur) {
  // Once the client closes, what the sequencer says of that closing is only traced.
  if (FFermetureCanalDemandee) {
    Tracer(ChargerRessource(SExceptionIgnoree) + AErreur);
    AnnulerTaches(true);
    return;
  }
  SignalerErreur(AErreur, true);
  AnnulerTaches(true);
}

void TClientSmtp::SurReceptionDonnees(const TBytes& ADonnees) {
  // Once the client closes, nothing more is read.
  if (FFermetureCanalDemandee) return;
  // Bytes received do not end the wait: only the client's next write starts another.
  try {
    Tracer(Format(ChargerRessource(SOctetsRecus), {static_cast<int64_t>(ADonnees.size())}));
    if (FContexteSecurite) {
      // The result is what TTacheDebutTLS reads to know whether the handshake is complete.
      FDernierEchangeTLSComplet = FContexteSecurite->TraiterDonneesRecues(ADonnees);
      TBytes LClair;
      FContexteSecurite->RecupererDonneesDechiffrees(LClair);
      FDonneesRecues += LClair;
    } else {
      FDonneesRecues += ADonnees;
    }
  } catch (const Exception& e) {
    SignalerErreur(e.Message(), true);
    AnnulerTaches(true);
    return;
  }
  String LLigne;
  try {
    // GetTerminees purges before each line, so one reception holding several pipelined replies
    // gives each to the right task. Lines that arrive once the queue is empty are only traced.
    while (LireLigne(LLigne)) {
      if (FListeTaches->GetTerminees())
        Tracer(ChargerRessource(SMessageTachesTerminees));
      else
        FListeTaches->TraiterMessage(LLigne);
    }
  } catch (const EReponseSmtpDemesuree& e) {
    // This handler must stay ahead of the general one, since its exception derives from Exception.
    // The remaining bytes are dropped, and the connection is closed without QUIT.
    SignalerErreur(e.Message(), true);
    AnnulerTaches(true);
    FDonneesRecues.clear();
    FPositionLecture = FPositionRecherche = 0;
    return;
  } catch (const Exception& e) {
    // A refusal by the server does not cut the connection: the cancelled queue keeps QUIT, which
    // Pomper writes below.
    SignalerErreur(e.Message(), false);
    AnnulerTaches(false);
  }
  // What is left is the start of a line (under CTailleMaxLigneSmtp): moved to the front once per reception.
  if (FPositionLecture > 0) {
    FDonneesRecues.erase(0, FPositionLecture);
    // Both positions are offsets in the buffer and must move together: with 30 bytes read and the
    // search at 42, it resumes at 12.
    FPositionRecherche -= FPositionLecture;
    FPositionLecture = 0;
  }
  Pomper();
  // A server that trickles bytes keeps the loop from ever waiting idle: the deadline is checked here too.
  VerifierDelai();
}

// Takes one line ended by CR LF out of the buffer, or returns false when none is complete. With
// "250 a\r\n250", the LF is at index 6, so f is 7 and the line has 7 bytes; the next call finds no
// LF, notes 10 as the search position and returns false.
bool TClientSmtp::LireLigne(String& ALigne) {
  // The search goes on where the previous one stopped: each byte is looked at once.
  const size_t n = FDonneesRecues.size();
  const uint8_t* d = FDonneesRecues.data();
  size_t p = std::max(FPositionRecherche, FPositionLecture);
  size_t f = 0;  // the end of the line, after its LF; 0: no whole line yet
  while (p < n) {
    const void* q = std::memchr(d + p, '\n', n - p);
    if (q == nullptr) break;
    const size_t i = static_cast<size_t>(static_cast<const uint8_t*>(q) - d);
    // A bare LF does not end a line. The look one byte back also finds a CR LF split between two
    // receptions.
    if (i > FPositionLecture && d[i - 1] == '\r') {
      f = i + 1;
      break;
    }
    p = i + 1;
  }
  const size_t LTaille = (f == 0 ? n : f) - FPositionLecture;
  // Also applied to an unfinished line, so that a server that sends no line end cannot make the
  // buffer grow without limit.
  if (LTaille > CTailleMaxLigneSmtp)
    throw EReponseSmtpDemesuree(ChargerRessource(SLigneSmtpTropLongue), {static_cast<int64_t>(CTailleMaxLigneSmtp)});
  if (f == 0) {
    FPositionRecherche = n;
    return false;
  }
  FOctetsDepuisEcriture += LTaille;
  // Bounds the sum of the lines since the last write, for a reply made of endless continuation
  // lines that are each of normal length.
  if (FOctetsDepuisEcriture > CTailleMaxReponsesSmtp)
    throw EReponseSmtpDemesuree(ChargerRessource(SReponseSmtpTropLongue),
                                {static_cast<int64_t>(CTailleMaxReponsesSmtp)});
  ALigne = DecoderOctets(d + FPositionLecture, LTaille);
  FPositionLecture = f;
  FPositionRecherche = f;
  // Everything has been read: the buffer is emptied here, which spares the move to the front in
  // SurReceptionDonnees.
  if (FPositionLecture == n) {
    FDonneesRecues.clear();
    FPositionLecture = FPositionRecherche = 0;
  }
  if (!ALigne.empty()) Tracer(u"<< " + FormeVisibleSmtp(LigneBornee(ALigne)));
  return true;
}

void TClientSmtp::Pomper() {
  try {
    if (FInterruptionDemandee.load(std::memory_order_acquire) && !FInterrompu) {
      // Handled once. The cancellation is not a disconnection, so replies still due are read and
      // QUIT goes out.
      FInterrompu = true;
      SignalerErreur(FMessageInterruption, false);
      AnnulerTaches(false);
    }
    // Must come before the rest: asking the tasks may create the TLS context, start its closing or
    // ask for the channel to be closed, and the steps below act on the result.
    const String LMessage = FListeTaches->GetMessageAEnvoyer();
    if (!LMessage.empty()) EnvoyerMessage(LMessage);
    if (FContexteSecurite) {
      TBytes LOctets;
      FContexteSecurite->RecupererDonneesAEnvoyer(LOctets);
      FDonneesAEnvoyer += LOctets;
    }
    // Bytes produced before the channel opens stay here and leave at the Pomper call of
    // SurOuvertureCanal.
    if (!FDonneesAEnvoyer.empty() && FCanalOuvert) {
      Tracer(Format(ChargerRessource(SOctetsEmis), {static_cast<int64_t>(FDonneesAEnvoyer.size())}));
      // Noted before the write is asked for, because SurEnvoiDonnees resets the same fields when
      // it completes.
      NoterEcriture(FDonneesAEnvoyer.size());
      Emettre(FCanal, std::exchange(FDonneesAEnvoyer, TBytes()));
    }
    if (FFermetureApresFinTLS && !FFermetureCanalDemandee) {
      FFermetureCanalDemandee = true;
      // Not forced, unlike after an error, and placed after the last write has been handed over.
      DemanderArret(false);
    }
  } catch (const Exception& e) {
    SignalerErreur(e.Message(), true);
    AnnulerTaches(true);
  }
}

void TClientSmtp::EnvoyerMessage(const String& AMessage) {
  String LVisible = FormeVisible(u">> ", AMessage);
  // The visible form leaves Base64 text as it is, so the registered secrets are still found in it.
  // Masking comes before the trace is given to the callback.
  for (const String& s : FSecrets) RemplacerTout(LVisible, s, u"********");
  Tracer(LVisible);
  TBytes LOctets = EncoderOctets(AMessage);
  if (FContexteSecurite) {
    FContexteSecurite->Chiffrer(LOctets);
    // The encrypted bytes are fetched from the context by Pomper. This clear copy may hold
    // credentials and is overwritten.
    EffacerMemoire(LOctets.data(), LOctets.size());
  } else if (FDonneesAEnvoyer.empty()) {
    FDonneesAEnvoyer = std::move(LOctets);
  } else {
    FDonneesAEnvoyer += LOctets;
  }
}

void TClientSmtp::DemarrerTLS() {
  // TTacheDebutTLS calls this each time it is asked for its text; only the first call creates a
  // context.
  if (FContexteSecurite) return;
  Tracer(ChargerRessource(SNegociationTLS));
  FDernierEchangeTLSComplet = false;
  TRef<IInfoIdentificationTLS> LIdentification = CreerInfoIdentificationTLSClient(
      FConfigSmtp.NomServeur, FConfigSmtp.AccepterAnciennesVersionsTLS || FModeDecouverte, nullptr, CFlagsClientTLS);
  FContexteSecurite = CreerContexteSecuriteTLS(LIdentification.Get());
  FContexteSecurite->Demarrer();
}

void TClientSmtp::VerifierDelai() {
  // Before the channel is open there is nothing to do yet: SurOuvertureCanal calls Pomper, which
  // sees the request.
  if (FInterruptionDemandee.load(std::memory_order_acquire) && !FInterrompu && FCanalOuvert) Pomper();
  if (FFermetureCanalDemandee || FDebutAttenteReponse == 0) return;
  // The limit is the configured one, or 1000 after QUIT, when only the farewell is awaited, plus
  // the time granted to a write still under way.
  const int64_t LLimite = (FApresQuit ? 1000 : FConfigSmtp.TimeOut) + FDelaiEcriture;
  if (Maintenant() <= FDebutAttenteReponse + LLimite) return;
  // Set first, so that the closing does not report a second error. The tasks are not cancelled
  // here: SurFermetureCanal does it when the close is notified.
  FFermetureCanalDemandee = true;
  if (FApresQuit)
    Tracer(ChargerRessource(SDelaiAttenteServeurSmtp));
  else if (FCallBack)
    FCallBack->TraiterErreur(ChargerRessource(SDelaiAttenteServeurSmtp));
  DemanderArret(true);
}
