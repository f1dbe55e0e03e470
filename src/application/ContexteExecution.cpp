/*
 * Chooses the identifier of an execution context and builds the context object around it. The
 * default identifier is computed from the executable's path alone, so nothing has to be stored for
 * it to stay the same between runs.
 */
#include "ContexteExecution.h"

#include <cstring>

#include "LigneDeCommande.h"
#include "base/TexteLocale.h"
#include "system/Hachage.h"
#include "system/KVPath.h"

String IdentifiantContexteParDefaut(StringView ACheminExecutable) {
  const TypeMd5 LEmpreinte = CalculerMd5Chaine(MajusculesInvariant(ACheminExecutable));
  TGUID LGuid;
  static_assert(sizeof LGuid == sizeof LEmpreinte);
  std::memcpy(&LGuid, LEmpreinte.data(), sizeof LGuid);  // the digest read as little-endian fields
  return LGuid.ToString();
}

void CreerContexteExecution(TRef<IContexteExecution>& AContexte, StringView ACommutateur, int32_t AGenre,
                            StringView AIdentifiant, bool AIdentifiantParDefaut, bool AFacultatif) {
  String LIdentifiant(AIdentifiant);
  // The next test looks at the text, not at the result, so a switch given with an empty value
  // counts as absent.
  if (LIdentifiant.empty()) TLigneDeCommande::ValeurParam(ACommutateur, LIdentifiant);
  if (LIdentifiant.empty()) {
    // The default identifier wins over AFacultatif when both are set.
    if (AIdentifiantParDefaut) {
      LIdentifiant = IdentifiantContexteParDefaut(TPath::CheminExecutable());
    } else if (AFacultatif) {
      AContexte = nullptr;
      return;
    } else {
      throw Exception(ChargerRessource(SContexteExecutionManquant));
    }
  }
  AContexte = NouveauRef<TContexteExecution>(AGenre, std::move(LIdentifiant));
}
