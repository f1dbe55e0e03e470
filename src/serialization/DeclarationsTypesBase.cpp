#include "DeclarationsTypesBase.h"

namespace {
int32_t ComparerDomainesNonTypes(const void* A, const void* B) {
  return ComparerDomaines(*static_cast<const TypeDomaine*>(A), *static_cast<const TypeDomaine*>(B));
}
}  // namespace

TRef<IComparateurNonType> TComparerDomaine::GetComparateur() {
  return NouveauRef<TComparateurNonTypeFoncComparaison>(&ComparerDomainesNonTypes);
}

void TSerializerDomaine::SerialiserDomaine(TypeModeSerialisation AMode, void* AContenu, IFormatter* AFormateur) {
  auto* LDomaine = static_cast<TypeDomaine*>(AContenu);
  switch (AMode) {
    case mSerialise:
      AFormateur->EcrireUInt64(LDomaine->EnMot());
      break;
    case mDeserialise:
      *LDomaine = TypeDomaine::DepuisMot(AFormateur->LireUInt64());
      break;
  }
}

const TStringReprDomaine TStringReprDomaine::Instance;

String TStringReprDomaine::ToStringRepr(const void* AContenu) const {
  return DomaineEnChaine(*static_cast<const TypeDomaine*>(AContenu));
}

int32_t TComparerVersion::ComparerVersion(const void* A, const void* B) {
  return TypeVersion::Comparer(*static_cast<const TypeVersion*>(A), *static_cast<const TypeVersion*>(B));
}

TRef<IComparateurNonType> TComparerVersion::GetComparateur() {
  return NouveauRef<TComparateurNonTypeFoncComparaison>(&ComparerVersion);
}
