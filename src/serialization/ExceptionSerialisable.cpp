#include "ExceptionSerialisable.h"

#include <memory>

#include "serialization/Serialisation.gen.h"

EExceptionSerialisable::~EExceptionSerialisable() = default;

HRESULT EExceptionSerialisable::QueryInterface(const TGUID& AIID, void** AObjet) {
  *AObjet = nullptr;
  if (ChercherInterface(AIID, AObjet)) return S_OK;
  return E_NOINTERFACE;
}

bool EExceptionSerialisable::ChercherInterface(const TGUID& AIID, void** AObjet) {
  if (AIID == IInterface::IID || AIID == IFSTout::IID)
    *AObjet = static_cast<IFSTout*>(this);
  else if (AIID == IAvecMetaInfoClasse::IID)
    *AObjet = static_cast<IAvecMetaInfoClasse*>(this);
  return *AObjet != nullptr;
}

void EExceptionSerialisable::Serialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation) {
  AFormateur->EcrireString(Message());
}

void EExceptionSerialisable::Deserialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation) {
  SetMessage(AFormateur->LireString());
}

TRef<IMetaInfoClasse> EExceptionSerialisable::GetMetaInfoClasse() { return DeclarerMetaInfoClasse(ClassType()); }

void EExceptionSerialisable::DeclarerMetaInfo(const TClasse& AClasse, IMetaInfoClasse* AMetaInfo) {
  TRef<IAvecConteneur> LInstanciateur =
      NouveauRef<TInstanciateurExceptionSerialisable>(static_cast<const TClasseExceptionSerialisable*>(&AClasse));
  AMetaInfo->AjouterExtension(IInstanciateur::IID, LInstanciateur.Get());
}

void EExceptionSerialisableAvecTitre::Serialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AProfil) {
  EExceptionSerialisable::Serialiser(AFormateur, AProfil);
  AFormateur->EcrireString(FTitre);
}

void EExceptionSerialisableAvecTitre::Deserialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AProfil) {
  EExceptionSerialisable::Deserialiser(AFormateur, AProfil);
  FTitre = AFormateur->LireString();
}

void EExceptionRendueSerialisable::Serialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AProfil) {
  EExceptionSerialisable::Serialiser(AFormateur, AProfil);
  AFormateur->EcrireString(FNomClasseExceptionOrigine);
}

void EExceptionRendueSerialisable::Deserialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AProfil) {
  EExceptionSerialisable::Deserialiser(AFormateur, AProfil);
  FNomClasseExceptionOrigine = AFormateur->LireString();
}

TObjet* TInstanciateurExceptionSerialisable::CreerObjet() {
  auto* LClasse = static_cast<const TClasseExceptionSerialisable*>(FClasse);
  return LClasse->Creer ? LClasse->Creer(String()) : nullptr;
}

void EcrireException(IFormatter* AFormateur, const Exception& AException, TypeClasseFormatSerialisation AProfil) {
  if (auto* LSerialisable = dynamic_cast<const EExceptionSerialisable*>(&AException)) {
    AFormateur->EcrireObjet(const_cast<EExceptionSerialisable*>(LSerialisable), AProfil);
    return;
  }
  EExceptionRendueSerialisable LRendue(AException.Message(), AException.ClassName());
  AFormateur->EcrireObjet(&LRendue, AProfil);
}

EExceptionSerialisable* LireException(IFormatter* AFormateur, TypeClasseFormatSerialisation AProfil) {
  // Only classes derived from EExceptionSerialisable are accepted (checked before creation).
  return static_cast<EExceptionSerialisable*>(AFormateur->LireObjet(AProfil, CLS_EExceptionSerialisable));
}
