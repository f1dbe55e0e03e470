// Start-up of the serialisation: runs once, before any formatter is used.

#include "serialization/ChiffreurAESSerialisable.gen.h"
#include "serialization/DeclarationsMetaInfo.h"
#include "serialization/ExceptionSerialisable.h"
#include "serialization/MetaInfo.h"
#include "serialization/Resultat.gen.h"
#include "serialization/Resultat.h"
#include "serialization/Serialisation.gen.h"

namespace {
template <class I>
void DeclarerInterface() {
  TSingletonMetaInfo::GetMetaInfo(I::IID, I::NomInterface);
}
}  // namespace

void DemarrerSerialisation() {
  static TDeclarationsMetaInfo LFait;
  LFait.Faire([] {
    DeclarerInterface<IFSTout>();
    DeclarerInterface<IFSPourTrace>();
    DeclarerInterface<IFSSerialisationGeneriqueV1>();
    DeclarerInterface<IFSSerialisationGeneriqueV1SousParametre>();
    DeclarerInterface<IInstanciateurObjetSerialisable>();
    DeclarerMetaInfoClasse(CLS_EExceptionSerialisable);
    DeclarerMetaInfoClasse(CLS_EExceptionSerialisableAvecTitre);
    DeclarerMetaInfoClasse(CLS_EExceptionRendueSerialisable);
    // Plain results and sub-errors travel too: readable from the start as well.
    DeclarerMetaInfoClasse(CLS_TResultat);
    DeclarerMetaInfoClasse(CLS_TErreur_);
    DeclarerMetaInfoClasse(CLS_TErreur);
    DeclarerMetaInfoClasse(CLS_TErreurAnnulation);
    DeclarerMetaInfoClasse(CLS_EResultat);
    DeclarerMetaInfoClasse(CLS_EResultatAnnulation);
    // The AES cipher a server sends (this console only receives it).
    DeclarerMetaInfoClasse(CLS_TChiffreurAESSerialisable);
  });
}
