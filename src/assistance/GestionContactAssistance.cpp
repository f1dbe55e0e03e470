/*
 * Turns one support mail into a run of blocking HTTP requests and reduces the JSON answers to a
 * single result. The attachments go first, cut into chunks, and the message goes last, so the
 * names and identifiers taken from the upload answers are in the mail when its JSON is built. A
 * refused attachment is only noted in the result and the sending goes on, while an exception ends
 * it and becomes the failure text. The connection, the cookie and the result under construction
 * are members shared by these steps, so one object handles one sending at a time.
 */
#include "GestionContactAssistance.h"

#include "MailAssistance.h"
#include "ReglagesAssistance.h"
#include "RequeteHttpThreadSecondaire.h"
#include "application/OptionsDeveloppeur.h"
#include "base/Format.h"
#include "http/ClientHttp.h"
#include "http/UrlHttp.h"
#include "serialization/Json.h"

namespace {

constexpr StringView CFinLigne = u"\r\n";

// A header value taken from outside: no control character may end the line early.
String ValeurEntete(StringView AValeur) {
  // Each control character is replaced, not removed, so the length stays the same: "a", CR, LF,
  // "b" becomes "a__b". Characters from 0x80 up pass unchanged.
  String LValeur(AValeur);
  for (char16_t& c : LValeur)
    if (c < u' ' || c == u'\x7F') c = u'_';
  return LValeur;
}

std::unique_ptr<TJSONObject> ParserCorps(const TBytes& ACorps) {
  return TJSONUtilitaire::Parse(
      Utf8VersChaine(std::string_view(reinterpret_cast<const char*>(ACorps.data()), ACorps.size())));
}

String TexteReponse(const TJSONObject* AObjet, StringView ANom) {
  String LTexte;
  TJSONUtilitaire::GetString(AObjet, ANom, LTexte, -1);
  return LTexte;
}

}  // namespace

TypeReponseUploadAssistance AnalyserReponseUploadAssistance(const TBytes& ACorps) {
  TypeReponseUploadAssistance LReponse;
  const std::unique_ptr<TJSONObject> LObjet = ParserCorps(ACorps);
  // -1 matches no branch below, so a field that leaves its variable untouched is not taken for 0,
  // the accepted value.
  int32_t LStatut = -1, LUpload = -1;
  if (!LObjet || !TJSONUtilitaire::GetInteger(LObjet.get(), u"Statut", LStatut) || LStatut != 0) return LReponse;
  TJSONUtilitaire::GetInteger(LObjet.get(), u"UploadStatus", LUpload);
  // A value other than 0 and 1 leaves the default answer: not sent, with an empty reason.
  if (LUpload == 0) {
    LReponse.Envoyee = true;
    LReponse.NomFichier = TexteReponse(LObjet.get(), u"NomFichier");
    LReponse.Identifiant = TexteReponse(LObjet.get(), u"IdentifiantFichier");
  } else if (LUpload == 1) {
    LReponse.Raison = TexteReponse(LObjet.get(), u"NomInfection");
  }
  return LReponse;
}

// What is thrown here passes through EnvoyerMail up to EnvoyerAttente, which puts its message
// under the general failure text.
void TraiterReponseEnvoiMail(const TBytes& ACorps) {
  const std::unique_ptr<TJSONObject> LObjet = ParserCorps(ACorps);
  int32_t LStatut = 0;
  if (!LObjet || !TJSONUtilitaire::GetInteger(LObjet.get(), u"Statut", LStatut)) return;
  switch (LStatut) {
    case 1:
      throw Exception(TexteReponse(LObjet.get(), u"Exception"));
    case 2:
      throw Exception(ChargerRessource(SBaseAssistanceInjoignable));
    case 3:
    case 4:
    case 5:
      throw Exception(ChargerRessource(SCourrierAdresseImpossible), {TexteReponse(LObjet.get(), u"Adresse")});
    default:
      return;
  }
}

void TResultatContactAssistance::MarquerSucces(String ATexte) {
  FTexte = std::move(ATexte);
  FEchec = false;
}

void TResultatContactAssistance::MarquerEchec(String ATexte) {
  FTexte = std::move(ATexte);
  FEchec = true;
}

void TResultatContactAssistance::AjouterPieceJointeNonEnvoyee(StringView ANom, StringView ARaison) {
  // The set sorts the lines and merges equal ones: two attachments refused under the same name for
  // the same reason give one line. GetMessage picks the singular or plural heading from the number
  // of lines.
  FNonEnvoyees.insert(Format(u"%0:s%1:s : %2:s", u"\t", ANom, ARaison));
}

String TResultatContactAssistance::GetMessage() {
  String LTexte = FTexte;
  if (FEchec || FNonEnvoyees.empty()) return LTexte;
  LTexte += CFinLigne;
  LTexte += ChargerRessource(FNonEnvoyees.size() == 1 ? SPieceJointeNonEnvoyee : SPiecesJointesNonEnvoyees);
  for (const String& e : FNonEnvoyees) {
    LTexte += CFinLigne;
    LTexte += e;
  }
  return LTexte;
}

TGestionContactAssistance::TGestionContactAssistance(TRef<ISessionsClientsHttp> ASessions, TRef<IAttente> AAttente,
                                                     StringView AUrl)
    : FUrl(AUrl.empty() ? ReglageAssistance(CValeurUrlAssistance) : String(AUrl)),
      FSessions(std::move(ASessions)),
      FAttente(std::move(AAttente)) {
  // FUrl may still be empty after this. Construction accepts that, and the missing address is
  // reported only when a sending is tried.
  const TypeOptionsCourrierAssistance& LOptions = OptionsCommunProduits().CourrierAssistance;
  if (LOptions.urltestactive) FUrl = LOptions.urltest;
}

// Defined here because the header only declares TClientHttp: the unique_ptr needs the complete
// type to delete it.
TGestionContactAssistance::~TGestionContactAssistance() = default;

TRef<TResultatContactAssistance> TGestionContactAssistance::EnvoyerAttente(TMailAssistance& AMail) {
  // The total size set here holds until the first chunk is announced. SignalerProgressionEnvoi
  // then sets the current file's size as the maximum, so the bar runs once for each attachment.
  if (FProgression && AMail.TailleTotale() > 0) {
    FProgression->SetTitre(ChargerRessource(SEnvoiDemandeEnCours));
    FProgression->SetValeurMin(0);
    FProgression->SetValeurMax(AMail.TailleTotale());
    FProgression->SetValeur(0);
  }
  // Must exist before the sending starts, because TraiterReponseUpload writes refusals into it. A
  // new one for each call keeps out the refusals of an earlier sending.
  FResultat = NouveauRef<TResultatContactAssistance>(true);
  try {
    EnvoyerPiecesJointesEtMail(AMail);
    FResultat->MarquerSucces(ChargerRessource(SDemandeEnvoyee));
  } catch (const Exception& E) {
    if (EstGraveNePasIgnorer(E)) throw;
    FResultat->MarquerEchec(Format(u"%0:s%1:s%2:s", ChargerRessource(SDemandeNonEnvoyee), CFinLigne, E.Message()));
  }
  return std::move(FResultat);
}

void TGestionContactAssistance::EnvoyerPiecesJointesEtMail(TMailAssistance& AMail) {
  // Tested before the first attachment is read, so a missing address fails without any request.
  if (FUrl.empty()) throw Exception(ChargerRessource(SServiceAssistanceNonConfigure));
  for (const auto& p : AMail.ListePJ()) {
    // An exception here leaves the loop at once: the attachments that follow and the message are
    // not sent. A refusal by the service raises nothing, so the loop goes on.
    EnvoyerFichier(*p);
    p->LibererFlux();
  }
  EnvoyerMail(AMail);
}

void TGestionContactAssistance::SignalerProgressionEnvoi(const TPieceJointeAssistance& APieceJointe, int64_t APosition,
                                                         int64_t ATaille) {
  if (!FProgression) return;
  FProgression->SetTexteInfo(APieceJointe.NomFichier);
  // The position is where the chunk about to be sent starts, so a file that fits in one chunk is
  // shown at 0.
  FProgression->SetValeur(static_cast<int32_t>(APosition));
  FProgression->SetValeurMax(static_cast<int32_t>(ATaille));
}

void TGestionContactAssistance::EnvoyerFichier(TPieceJointeAssistance& APieceJointe) {
  TStream& LFlux = APieceJointe.FluxFichier();
  const int64_t LTaille = LFlux.GetSize();
  int64_t LPosition = 0;
  TBytes LMorceau;
  // A file of 600000 bytes goes out as chunks of 262144, 262144 and 75712 bytes, starting at 0,
  // 262144 and 524288. A file of size 0 makes no request.
  while (LPosition < LTaille) {
    SignalerProgressionEnvoi(APieceJointe, LPosition, LTaille);
    LMorceau.resize(static_cast<size_t>(std::min(CTailleMorceauAssistance, LTaille - LPosition)));
    const int64_t LLus = LFlux.Read(LMorceau.data(), static_cast<int64_t>(LMorceau.size()));
    // A file that shrank while it was sent ends its upload with what was read.
    if (LLus <= 0) break;
    // A read may return less than was asked. Cutting the buffer to the bytes read keeps stale
    // bytes out of the body and makes the range computed in EnvoyerMorceau correct.
    LMorceau.resize(static_cast<size_t>(LLus));
    EnvoyerMorceau(APieceJointe, LMorceau, LPosition, LTaille);
    // Taken from the stream, so after a short read the next chunk starts where that read stopped.
    LPosition = LFlux.GetPosition();
  }
}

String TGestionContactAssistance::EnteteCle() const {
  return u"Api-Key: " + ValeurEntete(ReglageAssistance(CValeurCleApiAssistance));
}

void TGestionContactAssistance::EnvoyerMorceau(TPieceJointeAssistance& APieceJointe, const TBytes& AMorceau,
                                               int64_t ADebut, int64_t ATotal) {
  String LEntetes = u"Content-Type: application/octet-stream";
  LEntetes += CFinLigne;
  LEntetes += EnteteCle();
  LEntetes += CFinLigne;
  LEntetes += u"X-Upload-Content-Name: " + ValeurEntete(APieceJointe.NomFichier);
  if (static_cast<int64_t>(AMorceau.size()) != ATotal) {
    LEntetes += CFinLigne;
    // The end of the range is inclusive, hence the -1: the second chunk of a 600000-byte file is
    // "bytes 262144-524287/600000".
    LEntetes += Format(u"Content-Range: bytes %0:d-%1:d/%2:d", ADebut,
                       ADebut + static_cast<int64_t>(AMorceau.size()) - 1, ATotal);
  }
  // Empty until a first 206 has been received. From then on the cookie also goes with the
  // following attachments.
  if (!FCookie.empty()) {
    LEntetes += CFinLigne;
    LEntetes += Format(u"Cookie: %0:s", ValeurEntete(FCookie));
  }
  const TypeReponse LReponse = EnvoyerRequete(u"PUT", FUrl + u"Upload", AMorceau, LEntetes);
  // The status is compared as text. A 206 body is not parsed; only its cookie is kept.
  if (LReponse.Statut == u"206") {
    FCookie = LReponse.SetCookie;
    return;
  }
  TraiterReponseUpload(APieceJointe, LReponse.Corps);
}

void TGestionContactAssistance::TraiterReponseUpload(TPieceJointeAssistance& APieceJointe, const TBytes& ACorps) {
  const TypeReponseUploadAssistance LUpload = AnalyserReponseUploadAssistance(ACorps);
  if (!LUpload.Envoyee) {
    // The reason may be empty, as when the answer could not be parsed; the line then ends after
    // the colon.
    FResultat->AjouterPieceJointeNonEnvoyee(APieceJointe.NomFichier, LUpload.Raison);
  } else if (!LUpload.NomFichier.empty() && !LUpload.Identifiant.empty()) {
    // Name and identifier are replaced together or not at all: if either is missing, the
    // attachment keeps both of its current values.
    APieceJointe.NomFichier = LUpload.NomFichier;
    APieceJointe.Identifiant = LUpload.Identifiant;
  }
}

void TGestionContactAssistance::EnvoyerMail(TMailAssistance& AMail) {
  String LEntetes = u"Content-Type: application/json; charset=utf-8";
  LEntetes += CFinLigne;
  LEntetes += EnteteCle();
  if (!FCookie.empty()) {
    LEntetes += CFinLigne;
    LEntetes += Format(u"Cookie: %0:s", ValeurEntete(FCookie));
  }
  const std::string LTexte = ChaineVersUtf8(TJSONUtilitaire::ToStr(AMail.JSONValue().get()));
  const TypeReponse LReponse = EnvoyerRequete(u"POST", FUrl + u"Mail", TBytes(LTexte.begin(), LTexte.end()), LEntetes);
  TraiterReponseEnvoiMail(LReponse.Corps);
}

TGestionContactAssistance::TypeReponse TGestionContactAssistance::EnvoyerRequete(StringView AMethode,
                                                                                 StringView AAdresse,
                                                                                 const TBytes& ACorps,
                                                                                 const String& AEntetes) {
  const TypeUrlDecomposee LUrl = TypeUrlDecomposee::Create(AAdresse);
  // Only the path and the query go into the request; the host and port are used by the connection
  // alone.
  TRequeteHttp LRequete(&ClientHttpContact(LUrl), FAttente.Get(), AMethode, LUrl.ParamUrl + LUrl.ExtraInfo, LUrl.Https,
                        false, u"HTTP/1.1");
  LRequete.AffecterTimeOuts(0, 60000, 30000, 30000);
  LRequete.AffecterLimites(CTailleMaxReponseServiceAssistance, 0);
  LRequete.Executer(ACorps, AEntetes, true, 0, nullptr);
  // TypeReponse holds its three fields by value, so they outlive LRequete, which is destroyed on
  // return.
  return {LRequete.Reponse(), LRequete.StatutReponse(), LRequete.SetCookie()};
}

TClientHttp& TGestionContactAssistance::ClientHttpContact(const TypeUrlDecomposee& AUrl) {
  // AUrl counts only on the first call. That is enough because the addresses requested here all
  // begin with FUrl, which does not change after construction.
  if (!FClient) FClient = std::make_unique<TClientHttp>(FSessions->GetSession(), AUrl.NomServeur, AUrl.PortTcp);
  return *FClient;
}
