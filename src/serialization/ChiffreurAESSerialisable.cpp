#include "ChiffreurAESSerialisable.h"

#include "base/TexteSecret.h"

// The masked key is the key in all but name: wiped with the object.
TChiffreurAESSerialisable::~TChiffreurAESSerialisable() {
  if (!FCleMasquee.empty()) EffacerMemoire(FCleMasquee.data(), FCleMasquee.size());
}

void TChiffreurAESSerialisable::Serialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AProfil) {
  TObjetSerialisable::Serialiser(AFormateur, AProfil);
  AFormateur->EcrireOctets(FCleMasquee);
  AFormateur->EcrireOctets(FIVMasque);
}

void TChiffreurAESSerialisable::Deserialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AProfil) {
  TObjetSerialisable::Deserialiser(AFormateur, AProfil);
  TBytes LCle = AFormateur->LireOctets();
  TBytes LIV = AFormateur->LireOctets();
  TRef<IChiffreur> LChiffreur = CreerChiffreurAesDepuisMasques(LCle, LIV);
  if (!FCleMasquee.empty()) EffacerMemoire(FCleMasquee.data(), FCleMasquee.size());
  FCleMasquee = std::move(LCle);
  FIVMasque = std::move(LIV);
  FChiffreur = std::move(LChiffreur);
}

IChiffreur& TChiffreurAESSerialisable::Chiffreur() {
  if (!FChiffreur) throw EExceptionChiffrement(ChargerRessource(SEchecOperationChiffrement));
  return *FChiffreur;
}

TBytes TChiffreurAESSerialisable::Chiffrer(const void* ASource, size_t ALongueur) {
  return Chiffreur().Chiffrer(ASource, ALongueur);
}
TBytes TChiffreurAESSerialisable::Chiffrer(const TBytes& ASource) { return Chiffreur().Chiffrer(ASource); }
bool TChiffreurAESSerialisable::PeutDechiffrer() { return FChiffreur && FChiffreur->PeutDechiffrer(); }
bool TChiffreurAESSerialisable::EssayerDechiffrer(const void* ASource, size_t ALongueur, TBytes& AClair) {
  return Chiffreur().EssayerDechiffrer(ASource, ALongueur, AClair);
}
bool TChiffreurAESSerialisable::EssayerDechiffrer(const TBytes& ASource, TBytes& AClair) {
  return Chiffreur().EssayerDechiffrer(ASource, AClair);
}
TBytes TChiffreurAESSerialisable::Dechiffrer(const void* ASource, size_t ALongueur) {
  return Chiffreur().Dechiffrer(ASource, ALongueur);
}
TBytes TChiffreurAESSerialisable::Dechiffrer(const TBytes& ASource) { return Chiffreur().Dechiffrer(ASource); }
bool TChiffreurAESSerialisable::Verifier(const TBytes& AClair, const TBytes& AChiffre) {
  return Chiffreur().Verifier(AClair, AChiffre);
}
void TChiffreurAESSerialisable::VerifierSinonErreur(const TBytes& AClair, const TBytes& AChiffre) {
  Chiffreur().VerifierSinonErreur(AClair, AChiffre);
}
