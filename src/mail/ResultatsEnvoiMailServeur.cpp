/*
 * Words, serialises and stores in XML the outcome of mail sent by a server. Both result classes
 * hold a success count, a failure count and the failed recipients, and derive their texts from
 * these on demand. Their binary form is the base result followed by the counts, written and read
 * by one pair of helpers whose order must stay the same. Journal entries also have an XML form, in
 * which addresses are enciphered and errors are reduced to their messages.
 */
#include "ResultatsEnvoiMailServeur.h"

#include "base/ChaineRessource.h"
#include "base/Exceptions.h"
#include "base/Format.h"
#include "base/LectureEntier.h"
#include "serialization/Formateur.h"
#include "serialization/Xml.h"
#include "system/ValeursChiffrees.h"

namespace {

constexpr TChaineRessource SAucunEMailEnvoye{u"Aucun e-mail n'a été envoyé"};
// The texts naming the server serve TResultatEnvoiMailServeur, whose mail was only handed over;
// those from SUnEnvoye on serve the journal entry, where it was sent.
constexpr TChaineRessource SUnEnvoyeServeur{u"Le courrier électronique a été envoyé au serveur avec succès."};
constexpr TChaineRessource STousEnvoyesServeur{
    u"Les %d courriers électroniques ont été envoyés au serveur avec succès."};
constexpr TChaineRessource SUnNonEnvoye{u"L'e-mail n'a pas pu être envoyé."};
constexpr TChaineRessource SAucunEnvoyeSur{u"Aucun e-mail n'a été envoyé (0/%d)."};
constexpr TChaineRessource SUnSurServeur{u"Un courrier électronique sur %d a été envoyé au serveur avec succès."};
constexpr TChaineRessource SPlusieursSurServeur{
    u"%0:d courriers électroniques sur %1:d ont été envoyés au serveur avec succès."};
constexpr TChaineRessource SUnEchecSur{u"Un courrier électronique sur %d n'a pas pu être envoyé."};
constexpr TChaineRessource SPlusieursEchecsSur{u"%0:d courriers électroniques sur %1:d n'ont pas pu être envoyés."};
constexpr TChaineRessource SUnEnvoye{u"Le courrier électronique a été envoyé avec succès."};
constexpr TChaineRessource STousEnvoyes{u"Les %d courriers électroniques ont été envoyés avec succès."};
constexpr TChaineRessource SUnSur{u"Un courrier électronique sur %d a été envoyé avec succès."};
constexpr TChaineRessource SPlusieursSur{u"%0:d courriers électroniques sur %1:d ont été envoyés avec succès."};
constexpr TChaineRessource SCertainsNonEnvoyes{u"Certains e-mails n'ont pas été envoyés : %0:d/%1:d."};
constexpr TChaineRessource STitreEnvoiTermine{u"L'envoi est terminé"};
constexpr TChaineRessource STitreEnvoiEchoue{u"L'envoi a échoué"};
constexpr TChaineRessource SResumeHtml{
    u"<p><span style=\"font-size: 24px;font-weight: bold;\">%0:s</span><br/><span style=\"color: "
    u"%1:s;\">%2:s</span></p>"};

String R(const TChaineRessource& ARessource) { return ChargerRessource(ARessource); }

// Starts with a line break so that it can be appended straight to a summary. One recipient is
// named within the sentence; otherwise each has its own line, indented by a tab.
String Destinataires(const TypeEnsemble<String>& ADestinataires) {
  if (ADestinataires.Count() == 1) return u"\r\n" + Format(R(SDestinataireConcerne), {ADestinataires[0]});
  String r = u"\r\n" + R(SDestinatairesConcernes);
  for (int32_t i = 0; i < ADestinataires.Count(); ++i) r += u"\r\n\t" + ADestinataires[i];
  return r;
}

// Counts and recipients after the part written by TResultat.
void EcrireComptes(IFormatter* f, int32_t S, int32_t E, const TypeEnsemble<String>& ADestinataires) {
  f->EcrireInteger(S);
  f->EcrireInteger(E);
  // The number of recipients comes first because the reader has no other mark for the end of the
  // list.
  f->EcrireInteger(ADestinataires.Count());
  for (int32_t i = 0; i < ADestinataires.Count(); ++i) f->EcrireString(ADestinataires[i]);
}

// Mirrors EcrireComptes field by field; a change of order or type in one must be made in the
// other, or the values that follow are misread.
void LireComptes(IFormatter* f, int32_t& S, int32_t& E, TypeEnsemble<String>& ADestinataires) {
  S = f->LireInteger();
  E = f->LireInteger();
  const int32_t n = f->LireInteger();
  // Makes the list hold just what is read, even when the object already had recipients.
  ADestinataires.Clear();
  for (int32_t i = 0; i < n; ++i) ADestinataires.Add(f->LireString());
}

// Accepts only digits with an optional leading minus, within the int32_t range, and raises
// EConvertError otherwise. "-12" passes; "", "-", "+5", " 5" and "2147483648" do not. The range
// test lets callers narrow the result to int32_t without loss.
int64_t EntierDecimal(StringView ATexte) {
  int64_t v = 0;
  bool LDecimal = !ATexte.empty();
  for (size_t i = 0; i < ATexte.size(); ++i)
    LDecimal =
        LDecimal && ((ATexte[i] >= u'0' && ATexte[i] <= u'9') || (i == 0 && ATexte[i] == u'-' && ATexte.size() > 1));
  if (!LDecimal || !TryTexteEnEntier64(ATexte, v) || v < INT32_MIN || v > INT32_MAX)
    throw EConvertError(u"'%s' n'est pas une valeur entière correcte", String(ATexte));
  return v;
}

// An element without a child gives an empty string: EntierDecimal then raises for a count, while
// an empty error is ignored.
String TexteDuPremierFils(const TNoeudXml& ANoeud) {
  const TNoeudXml f = ANoeud.PremierFils();
  return f ? f.ValeurNoeud() : String();
}

}  // namespace

// --- TResultatEnvoiMailServeur

void TResultatEnvoiMailServeur::Serialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AProfil) {
  // The base part comes first here and in Deserialiser; the counts can only be found after it.
  TResultat::Serialiser(AFormateur, AProfil);
  EcrireComptes(AFormateur, FNombreSucces, FNombreEchecs, FDestinatairesEnEchec);
}

void TResultatEnvoiMailServeur::Deserialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AProfil) {
  TResultat::Deserialiser(AFormateur, AProfil);
  LireComptes(AFormateur, FNombreSucces, FNombreEchecs, FDestinatairesEnEchec);
}

// Works from successes S, failures F and total T, taking the cases of no mail and no failure
// first, so the recipients are appended only when something failed. With S = 3 and F = 2, T is 5:
// one line says 3 of 5 were sent, the next that 2 of 5 were not, and the recipients follow.
String TResultatEnvoiMailServeur::GetMessage() {
  const int32_t S = FNombreSucces, F = FNombreEchecs, T = S + F;
  if (T == 0) return R(SAucunEMailEnvoye);
  if (F == 0) return T == 1 ? R(SUnEnvoyeServeur) : Format(R(STousEnvoyesServeur), {T});
  String r;
  if (S == 0) {
    r = T == 1 ? R(SUnNonEnvoye) : Format(R(SAucunEnvoyeSur), {T});
  } else {
    r = S == 1 ? Format(R(SUnSurServeur), {T}) : Format(R(SPlusieursSurServeur), {S, T});
    r += u"\r\n";
    r += F == 1 ? Format(R(SUnEchecSur), {T}) : Format(R(SPlusieursEchecsSur), {F, T});
  }
  return r + Destinataires(FDestinatairesEnEchec);
}

// --- TResultatEnvoiCourrier

void TResultatEnvoiCourrier::Serialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AProfil) {
  TResultat::Serialiser(AFormateur, AProfil);
  EcrireComptes(AFormateur, FNombreSucces, FNombreEchecs, FDestinatairesEnEchec);
}

void TResultatEnvoiCourrier::Deserialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AProfil) {
  TResultat::Deserialiser(AFormateur, AProfil);
  LireComptes(AFormateur, FNombreSucces, FNombreEchecs, FDestinatairesEnEchec);
}

// Says nothing of the recipients, which GetMessage adds. With S = 4 and F = 1 the second line is
// the singular SUnEchecSur with 5; with S = 3 and F = 2 it is SCertainsNonEnvoyes, ending in
// "2/5".
String TResultatEnvoiCourrier::GetResume() {
  const int32_t S = FNombreSucces, F = FNombreEchecs, T = S + F;
  if (T == 0) return R(SAucunEMailEnvoye);
  if (F == 0) return T == 1 ? R(SUnEnvoye) : Format(R(STousEnvoyes), {T});
  if (S == 0) return T == 1 ? R(SUnNonEnvoye) : Format(R(SAucunEnvoyeSur), {T});
  String r = S == 1 ? Format(R(SUnSur), {T}) : Format(R(SPlusieursSur), {S, T});
  r += u"\r\n";
  r += F == 1 ? Format(R(SUnEchecSur), {T}) : Format(R(SCertainsNonEnvoyes), {F, T});
  return r;
}

String TResultatEnvoiCourrier::GetMessage() {
  String r = GetResume();
  if (FNombreEchecs != 0) r += Destinataires(FDestinatairesEnEchec);
  return r;
}

String TResultatEnvoiCourrier::TexteAvecErreurs() {
  // The object is passed through IResultatEnvoiCourrierServeur, whose IResultat operations the
  // class forwards to TResultat, so the formatter meets the same sub-results as through the base
  // class.
  return FormaterResultat(static_cast<IResultatEnvoiCourrierServeur*>(this), 0);
}

// Any failure gives the red failure title, even when some mail was sent: S = 3 and F = 2 show
// "L'envoi a échoué" with "2/5" as the detail. With no mail at all, title and colour stay empty
// and only the detail is filled.
String TResultatEnvoiCourrier::GetResumeHtml() {
  const int32_t S = FNombreSucces, F = FNombreEchecs, T = S + F;
  String LTitre, LCouleur, LDetail;
  if (T == 0) {
    LDetail = R(SAucunEMailEnvoye);
  } else if (F == 0) {
    LTitre = R(STitreEnvoiTermine);
    LCouleur = u"#000000";
    LDetail = T == 1 ? R(SUnEnvoye) : Format(R(STousEnvoyes), {T});
  } else {
    LTitre = R(STitreEnvoiEchoue);
    LCouleur = u"#FF0000";
    if (S != 0)
      LDetail = Format(R(SCertainsNonEnvoyes), {F, T});
    else
      LDetail = T == 1 ? R(SUnNonEnvoye) : Format(R(SAucunEnvoyeSur), {T});
  }
  return Format(R(SResumeHtml), {LTitre, LCouleur, LDetail});
}

// Writes what LireDepuisXml looks up by name, so element and attribute names must change in both.
// Addresses are enciphered before they are put in hexadecimal, so none appears in clear in the
// XML.
void TResultatEnvoiCourrier::EcrireDansXml(const TNoeudXml& AElement) {
  TXMLUtils::AffecterAttribut(AElement, u"genreUtilisateur", Format(u"%d", int32_t(FGenreUtilisateur)));
  TXMLUtils::AffecterAttribut(AElement, u"identUtilisateur", Format(u"%d", FIdentUtilisateur));
  TXMLUtils::AjouterNoeudTexte(AElement, u"NbSucces", Format(u"%d", FNombreSucces));
  TXMLUtils::AjouterNoeudTexte(AElement, u"NbEchec", Format(u"%d", FNombreEchecs));
  const TNoeudXml LDestinataires = TXMLUtils::AjouterNoeudFils(AElement, u"Destinataires");
  for (int32_t i = 0; i < FDestinatairesEnEchec.Count(); ++i)
    TXMLUtils::AjouterNoeudTexte(LDestinataires, u"Destinataire",
                                 TypeLoginChiffre::Create(FDestinatairesEnEchec[i]).ValeurHexa());
  const TNoeudXml LErreurs = TXMLUtils::AjouterNoeudFils(AElement, u"Erreurs");
  // Only the message of each direct sub-result is kept. After a round trip every one comes back as
  // a TErreur, whatever its class was.
  for (const auto& s : GetSousResultats()) {
    const String m = s->GetMessage();
    if (!m.empty()) TXMLUtils::AjouterNoeudTexte(LErreurs, u"Erreur", m);
  }
}

// Expects a fresh object: recipients and errors are added to those present, and a count whose
// element is absent keeps its value. Child elements may come in any order, and unknown names are
// passed over.
void TResultatEnvoiCourrier::LireDepuisXml(const TNoeudXml& AElement) {
  FGenreUtilisateur = static_cast<uint8_t>(EntierDecimal(TXMLUtils::ValeurAttribut(AElement, u"genreUtilisateur")));
  FIdentUtilisateur = static_cast<int32_t>(EntierDecimal(TXMLUtils::ValeurAttribut(AElement, u"identUtilisateur")));
  for (const TNoeudXml& f : AElement.ElementsFils()) {
    const String LNom = f.NomNoeud();
    if (LNom == u"Destinataires") {
      for (const TNoeudXml& d : f.ElementsFils())
        if (d.NomNoeud() == u"Destinataire")
          FDestinatairesEnEchec.Add(TypeLoginChiffre::CreateHexa(TexteDuPremierFils(d)).ValeurEnClair());
    } else if (LNom == u"Erreurs") {
      for (const TNoeudXml& e : f.ElementsFils()) {
        if (e.NomNoeud() != u"Erreur") continue;
        // The try surrounds a single error, so one that fails does not cost the others.
        try {
          const String m = TexteDuPremierFils(e);
          if (!m.empty()) AjouterSousResultat(TRef<IErreur>(NouveauRef<TErreur>(true, m)).Get());
        } catch (const Exception&) {
          // an unreadable error is skipped
        }
      }
    } else if (LNom == u"NbSucces") {
      // Unlike an unreadable error, a malformed count is not skipped: the EConvertError leaves the
      // method, with the fields read so far already changed.
      FNombreSucces = static_cast<int32_t>(EntierDecimal(TexteDuPremierFils(f)));
    } else if (LNom == u"NbEchec") {
      FNombreEchecs = static_cast<int32_t>(EntierDecimal(TexteDuPremierFils(f)));
    }
  }
}
