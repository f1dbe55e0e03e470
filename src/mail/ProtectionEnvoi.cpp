/*
 * Decides whether a batch of mails may leave, from the domains of its recipients. The instantiator
 * first judges the sender and creates a guard only for an internal one; the guard then gathers the
 * recipient addresses and either refuses or asks for confirmation. Derived classes change the kind
 * of guard or the confirmation, not the domain test.
 */
#include "ProtectionEnvoi.h"

#include "base/ChaineRessource.h"
#include "base/Ensemble.h"
#include "base/Format.h"
#include "base/MessageSimple.h"
#include "mail/CourrierHtml.h"

namespace {
constexpr TChaineRessource SConfirmationEnvoi{
    u"Veuillez confirmer ou annuler l'envoi de courriers électroniques à ces adresses : %s"};
constexpr TChaineRessource STitreConfirmationEnvoi{
    u"Message interne : confirmation d'envoi de courriers électroniques à des adresses hors Orvik Tessaline"};

// Only A to Z are folded, so "VELARIN.FR" matches "velarin.fr" while accented letters must be
// identical. The whole domain is compared: a subdomain does not match.
bool MemeDomaine(StringView ADomaine, StringView AReference) {
  if (ADomaine.size() != AReference.size()) return false;
  for (size_t i = 0; i < ADomaine.size(); ++i) {
    char16_t a = ADomaine[i], b = AReference[i];
    if (a >= u'A' && a <= u'Z') a = static_cast<char16_t>(a + 32);
    if (b >= u'A' && b <= u'Z') b = static_cast<char16_t>(b + 32);
    if (a != b) return false;
  }
  return true;
}
}  // namespace

bool EstAdresseInterne(StringView AAdresse) {
  // Only an address the sending takes is judged: "a@dehors.test,x@velarin.fr" is not internal.
  if (!TOutilsAdresseMail::EstAdresseEnveloppe(AAdresse)) return false;
  const size_t p = AAdresse.rfind(u'@');
  if (p == StringView::npos) return false;
  const StringView LDomaine = AAdresse.substr(p + 1);
  for (const char16_t* d : CDomainesMessagerieEditeur)
    if (MemeDomaine(LDomaine, d)) return true;
  return false;
}

bool TProtectionEnvoi::EnvoiAutorise() {
  TypeEnsemble<String> LAdresses;
  // Without a mail list the set stays empty and the sending is authorised.
  if (FCourriers != nullptr)
    for (const auto& c : *FCourriers)
      for (const auto& LGenre : c->GetDestinataires())
        for (const auto& n : LGenre) LAdresses.Add(n.Adresse);
  std::vector<String> LExternes;
  for (int32_t i = 0; i < LAdresses.Count(); ++i) {
    const String& a = LAdresses[i];
    if (EstAdresseInterne(a)) continue;
    // The first outside address settles the answer, so ConfirmerEnvoi is never reached with the
    // refusal flag.
    if (FRefuser) return false;
    LExternes.push_back(a);
  }
  return LExternes.empty() || ConfirmerEnvoi(LExternes);
}

// Accepts by default: refusal is settled by the flag beforehand, and a derived guard overrides
// this to ask.
bool TProtectionEnvoi::ConfirmerEnvoi(const std::vector<String>&) { return true; }

bool TProtectionEnvoiCasParCas::ConfirmerEnvoi(const std::vector<String>& AAdressesExternes) {
  String LListe;
  for (const auto& a : AAdressesExternes) AjouterAvecSeparateur(LListe, a, u", ");
  return AfficherMessageSimple(Format(ChargerRessource(SConfirmationEnvoi), {LListe}),
                               ChargerRessource(STitreConfirmationEnvoi), CGenreMessageGeneral,
                               CBoutonsOkAnnuler) == CResultatOk;
}

TRef<IProtectionEnvoi> TInstanciateurProtectionEnvoi::Instancier(const TypeParametresSmtp& AParametres) {
  if (!EstAdresseInterne(AParametres.GetInfoExpediteur().NomEtAdresse.Adresse)) return nullptr;
  // The virtual call lets a derived instantiator choose another guard while keeping the sender
  // test above.
  return CreerProtection();
}

TRef<IProtectionEnvoi> TInstanciateurProtectionEnvoi::CreerProtection() { return NouveauRef<TProtectionEnvoi>(true); }

TRef<IProtectionEnvoi> TInstanciateurProtectionEnvoiCasParCas::CreerProtection() {
  return NouveauRef<TProtectionEnvoiCasParCas>();
}
