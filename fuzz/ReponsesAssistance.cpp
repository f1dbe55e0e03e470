// What the maker's support services answer: the client site's XML (an address
// to open, an error), the contact service's upload and message answers (JSON),
// and, for the error report, a message that may hold secrets. Whatever the
// bytes, they are read within bounds and raise only our exceptions; an address
// that reaches the opener is always a full http or https address; a masked
// text never grows a secret back.
#include <cstddef>
#include <cstdint>

#include "assistance/GestionContactAssistance.h"
#include "assistance/ServiceAccesSiteClient.h"
#include "assistance/ServiceRapportErreur.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ATaille) {
  const TBytes LCorps(AData, ATaille);
  const TypeReponseSiteClient LSite = AnalyserReponseSiteClient(LCorps);
  if (!LSite.Adresse.empty() && !LSite.Adresse.starts_with(u"https://") && !LSite.Adresse.starts_with(u"http://"))
    __builtin_trap();
  const TypeReponseUploadAssistance LUpload = AnalyserReponseUploadAssistance(LCorps);
  if (LUpload.NomFichier.size() > CTailleMaxTexteReponseAssistance ||
      LUpload.Identifiant.size() > CTailleMaxTexteReponseAssistance)
    __builtin_trap();
  try {
    TraiterReponseEnvoiMail(LCorps);
  } catch (const Exception&) {
  }
  const String LTexte = Utf8VersChaine(std::string_view(reinterpret_cast<const char*>(AData), ATaille));
  const String LMasque = MasquerSecrets(LTexte);
  if (MasquerSecrets(LMasque) != LMasque) __builtin_trap();
  return 0;
}
