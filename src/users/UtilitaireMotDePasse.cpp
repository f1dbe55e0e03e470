/*
 * Turns a set of password options into required character kinds, checks a typed password against
 * them and renders the outcome as HTML rows. Data flows one way: options and password go through
 * VerifContrainte, VerifierLignes turns its error outputs into a map of lines, and HtmlContraintes
 * draws that map. LignesSansCoches builds the same kind of map when nothing has been checked yet.
 * The methods keep no state between calls, so the caller holds the map and passes the same minimum
 * length to the check and to the rendering.
 */
#include "UtilitaireMotDePasse.h"

#include <algorithm>

#include "base/ChaineRessource.h"
#include "base/Format.h"
#include "base/TexteHtml.h"

namespace {
inline constexpr TChaineRessource SLeMotDePasseDoit{u"Le mot de passe doit :"};
// The %d is filled with the minimum length by TexteLigneContrainte; a translation has to keep it.
inline constexpr TChaineRessource SContenirAuMoinsNCaracteres{u"contenir au moins %d caractères"};
inline constexpr TChaineRessource SContenirUnChiffre{u"contenir au moins un caractère numérique"};
inline constexpr TChaineRessource SContenirUneLettre{u"contenir au moins une lettre"};
inline constexpr TChaineRessource SContenirUnCaractereSpecial{u"contenir au moins un caractère spécial "};
inline constexpr TChaineRessource SNiLettreNiChiffre{u"(ni lettre, ni chiffre)"};
inline constexpr TChaineRessource SMelangerMinusculesMajuscules{u"mélanger des minuscules et des majuscules"};
inline constexpr TChaineRessource SDifferentNomEtIdentifiant{u"être différent du nom et de l'identifiant"};
inline constexpr TChaineRessource SDifferentMotDePasseActuel{u"être différent du mot de passe actuel"};

// The named pictures of a met and a missed rule.
inline constexpr StringView CImageRegleRespectee = u"CocheVerte";
// Both names end up in the resourceid attribute written by HtmlContraintes, so they must match the
// names the pictures are registered under.
inline constexpr StringView CImageRegleManquee = u"CocheCroixRouge";

// Returns plain text, not HTML: the caller escapes it. ATailleMin matters for the Taille line
// alone.
String TexteLigneContrainte(TLigneAAfficher ALigne, int32_t ATailleMin) {
  switch (ALigne) {
    case TLigneAAfficher::Taille:
      return Format(ChargerRessource(SContenirAuMoinsNCaracteres), {ATailleMin});
    case TLigneAAfficher::Chiffre:
      return ChargerRessource(SContenirUnChiffre);
    case TLigneAAfficher::Lettre:
      return ChargerRessource(SContenirUneLettre);
    case TLigneAAfficher::Special:
      return ChargerRessource(SContenirUnCaractereSpecial) + u"\r\n" + ChargerRessource(SNiLettreNiChiffre);
    case TLigneAAfficher::MajMin:
      return ChargerRessource(SMelangerMinusculesMajuscules);
    case TLigneAAfficher::Login:
      return ChargerRessource(SDifferentNomEtIdentifiant);
    case TLigneAAfficher::NouveauMDP:
      return ChargerRessource(SDifferentMotDePasseActuel);
  }
  // Reached only by a value outside the enumeration; a new line without its own case would show as
  // a row with no text.
  return {};
}
}  // namespace

TypesPwdChar TUtilitaireMotDePasse::TypesObligatoires(TypeOptionsGenerationMotDePasse AOptions) {
  TypesPwdChar r;
  if (AOptions.Contient(OGMDP_AvecAuMoinsUneLettre)) r.Include(tcLet);
  if (AOptions.Contient(OGMDP_AvecAuMoinsUnChiffre)) r.Include(tcNum);
  if (AOptions.Contient(OGMDP_AvecAuMoinsUnCaractereSpecial)) r.Include(tcSpe);
  // Mixed case is one option but two kinds, since both a lower-case and an upper-case letter are
  // needed. The letter option plus this one gives {tcLet, tcMin, tcMaj}.
  if (AOptions.Contient(OGMDP_AvecMelangeMinusculeMajuscule)) {
    r.Include(tcMin);
    r.Include(tcMaj);
  }
  return r;
}

// AMotDePasseIdentique is worked out by the caller; no comparison with the current password
// happens here. A password refused for that reason alone returns false with no error output set,
// so a caller must read the result and not just the errors.
bool TUtilitaireMotDePasse::VerifContrainte(int32_t ATailleMinMotDePasse, TypeOptionsGenerationMotDePasse AOptions,
                                            StringView AMotDePasse, const TStringDynArray& AChainesInterdites,
                                            bool AInterdireMDPIdentique, bool AMotDePasseIdentique,
                                            TypesPwdChar& AErrTypesManquants, bool& AErrTropCourt,
                                            bool& AErrRepetitions, bool& AErrChaines) {
  // Drops exact duplicates and keeps the first of each, in order. The comparison here is
  // case-sensitive: {"Essai", "essai", "Essai"} becomes {"Essai", "essai"}.
  TStringDynArray LInterdites;
  for (const String& s : AChainesInterdites)
    if (std::find(LInterdites.begin(), LInterdites.end(), s) == LInterdites.end()) LInterdites.push_back(s);
  const bool LValide = TCustomCodage::VerifierString(AMotDePasse, ATailleMinMotDePasse, false,
                                                     TypesObligatoires(AOptions), LInterdites, COccurencesParDefaut,
                                                     AErrTypesManquants, AErrTropCourt, AErrRepetitions, AErrChaines);
  return LValide && !(AInterdireMDPIdentique && AMotDePasseIdentique);
}

// A key's presence means the row is shown; its value means the rule is met. The conditions mirror
// those of VerifierLignes, so a rule added to one has to be added to the other, or rows would
// appear or vanish at the first check.
TLignesAAfficher TUtilitaireMotDePasse::LignesSansCoches(int32_t ATailleMinMotDePasse,
                                                         TypeOptionsGenerationMotDePasse AOptions,
                                                         bool AChaineInterditesPresente, bool AInterdireMDPIdentique) {
  TLignesAAfficher r;
  if (ATailleMinMotDePasse > 0) r[TLigneAAfficher::Taille] = false;
  if (AOptions.Contient(OGMDP_AvecAuMoinsUnChiffre)) r[TLigneAAfficher::Chiffre] = false;
  if (AOptions.Contient(OGMDP_AvecAuMoinsUneLettre)) r[TLigneAAfficher::Lettre] = false;
  if (AOptions.Contient(OGMDP_AvecAuMoinsUnCaractereSpecial)) r[TLigneAAfficher::Special] = false;
  if (AOptions.Contient(OGMDP_AvecMelangeMinusculeMajuscule)) r[TLigneAAfficher::MajMin] = false;
  if (AChaineInterditesPresente) r[TLigneAAfficher::Login] = false;
  if (AInterdireMDPIdentique) r[TLigneAAfficher::NouveauMDP] = false;
  return r;
}

// With a minimum of 8, the digit and mixed-case options and the password "abc", Taille, Chiffre
// and MajMin all come out false and so does the result.
bool TUtilitaireMotDePasse::VerifierLignes(int32_t ATailleMinMotDePasse, TypeOptionsGenerationMotDePasse AOptions,
                                           StringView AMotDePasse, const TStringDynArray& AChainesInterdites,
                                           bool AInterdireMDPIdentique, bool AMotDePasseIdentique,
                                           TLignesAAfficher& ALignes) {
  TypesPwdChar LManquants;
  bool LTropCourt = false, LRepetitions = false, LChaines = false;
  const bool r =
      VerifContrainte(ATailleMinMotDePasse, AOptions, AMotDePasse, AChainesInterdites, AInterdireMDPIdentique,
                      AMotDePasseIdentique, LManquants, LTropCourt, LRepetitions, LChaines);
  // Emptied first so that rows from an earlier call with other options do not linger.
  ALignes.clear();
  // A negative minimum still shows its line after a check (met: no text is shorter).
  if (ATailleMinMotDePasse != 0) ALignes[TLigneAAfficher::Taille] = !LTropCourt;
  // Each kind is looked up under the same option that made TypesObligatoires require it, so a kind
  // that was not asked for gets no row.
  if (AOptions.Contient(OGMDP_AvecAuMoinsUnChiffre)) ALignes[TLigneAAfficher::Chiffre] = !LManquants.Contains(tcNum);
  if (AOptions.Contient(OGMDP_AvecAuMoinsUneLettre)) ALignes[TLigneAAfficher::Lettre] = !LManquants.Contains(tcLet);
  if (AOptions.Contient(OGMDP_AvecAuMoinsUnCaractereSpecial))
    ALignes[TLigneAAfficher::Special] = !LManquants.Contains(tcSpe);
  // One row stands for two kinds and is met only when neither is missing: "abc" lacks tcMaj, so it
  // fails.
  if (AOptions.Contient(OGMDP_AvecMelangeMinusculeMajuscule))
    ALignes[TLigneAAfficher::MajMin] = !LManquants.Contains(tcMin) && !LManquants.Contains(tcMaj);
  if (!AChainesInterdites.empty()) ALignes[TLigneAAfficher::Login] = !LChaines;
  // Taken straight from the parameter, because the error outputs of VerifContrainte do not carry
  // this rule.
  if (AInterdireMDPIdentique) ALignes[TLigneAAfficher::NouveauMDP] = !AMotDePasseIdentique;
  return r;
}

// An empty map still gives the heading, followed by a table with no rows.
String TUtilitaireMotDePasse::HtmlContraintes(int32_t ATailleMinMotDePasse, const TLignesAAfficher& ALignes,
                                              bool ACoches) {
  String LHtml = u"<div>" + TexteHtmlEchappe(ChargerRessource(SLeMotDePasseDoit)) + u"</div><table>";
  // The map is ordered by the enumeration: the display order.
  for (const auto& [LLigne, LRespectee] : ALignes) {
    // Escaped after the number has been put in, so the whole caption is covered, whatever a
    // translation holds.
    const String LTexte = TexteHtmlEchappe(TexteLigneContrainte(LLigne, ATailleMinMotDePasse));
    // Without ACoches the met or missed value is ignored, which suits a map from LignesSansCoches:
    // its false values mean "not checked yet" and must not show as crosses.
    if (ACoches) {
      LHtml +=
          u"<tr><td style=\"vertical-align: top;\"><img style=\"margin-left: 3px; margin-right: 3px;\" "
          u"resourceid=\"";
      LHtml += LRespectee ? CImageRegleRespectee : CImageRegleManquee;
      LHtml += u"\"/></td><td>" + LTexte + u"</td></tr>";
    } else {
      LHtml += u"<tr><td style=\"width: 22px;\"></td><td>" + LTexte + u"</td></tr>";
    }
  }
  return LHtml + u"</table>";
}
