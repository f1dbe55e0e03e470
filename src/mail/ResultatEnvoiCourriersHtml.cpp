/*
 * Gathers the outcome of a batch of HTML mails and words it for the user. The sender counts each
 * success or failure as it happens, and GetMessage derives its text from these counters on each
 * call, so it may be asked for at any moment. Failures also leave their addresses and, when there
 * is one, an error sub-result.
 */
#include "ResultatEnvoiCourriersHtml.h"

#include "ResultatsEnvoiMailServeur.h"
#include "base/ChaineRessource.h"
#include "base/Format.h"

namespace {
constexpr TChaineRessource SEnvoiEMails{u"Envoi d'e-mails : %d"};
constexpr TChaineRessource SDontUneCopie{u"(dont %d copie pour conservation)"};
constexpr TChaineRessource SDontCopies{u"(dont %d copies pour conservation)"};
constexpr TChaineRessource SEchecsEMails{u"Des e-mails n'ont pas pu être envoyés : %d/%d"};
constexpr TChaineRessource SEnvoiReussi{u"L'envoi s'est bien déroulé."};
}  // namespace

void TResultatEnvoiCourriersHtml::CompterEchec(const String& AErreur, const std::vector<String>& ADestinataires) {
  ++FNombreEchecs;
  // An empty text still counts as a failure but adds no sub-result, so there may be fewer errors
  // than failures.
  if (!AErreur.empty()) AjouterSousResultat(TRef<IErreur>(NouveauRef<TErreur>(true, AErreur)).Get());
  FAdressesEnEchec.insert(FAdressesEnEchec.end(), ADestinataires.begin(), ADestinataires.end());
}

String TResultatEnvoiCourriersHtml::GetMessage() {
  const int32_t LTotal = FNombreEnvois + FNombreEchecs;
  String r = Format(ChargerRessource(SEnvoiEMails), {LTotal});
  if (FAvecCopies) {
    // With copies, half of the total is announced as copies, rounded down: 6 mails counted give 3.
    // A total of 1 gives 0, and the mention is left out.
    const int32_t c = LTotal / 2;
    if (c == 1) r += u" " + Format(ChargerRessource(SDontUneCopie), {c});
    if (c > 1) r += u" " + Format(ChargerRessource(SDontCopies), {c});
  }
  if (FNombreEchecs > 0)
    r += u"\r\n\r\n" + Format(ChargerRessource(SEchecsEMails), {FNombreEchecs, LTotal});
  else
    r += u"\r\n\r\n" + ChargerRessource(SEnvoiReussi);
  if (FNombreEchecs > 0 && LTotal > 0) {
    if (FAdressesEnEchec.size() == 1) {
      r += u"\r\n" + Format(ChargerRessource(SDestinataireConcerne), {FAdressesEnEchec[0]});
    } else {
      r += u"\r\n" + ChargerRessource(SDestinatairesConcernes);
      for (const auto& a : FAdressesEnEchec) r += u"\r\n\t" + a;
    }
  }
  return r;
}
