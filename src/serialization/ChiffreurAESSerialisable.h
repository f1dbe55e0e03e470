// `TChiffreurAESSerialisable`: an AES cipher that a server sends as a
// serialised object. On the wire: the inherited part, then the masked key and
// the masked IV as two byte arrays; reading unmasks them and builds the AES
// cipher (CreerChiffreurAesDepuisMasques), to which the IChiffreur methods
// forward. The class is declared to the meta-information registry at start-up
// (DemarrerSerialisation) so that received objects can be created.
#pragma once

#include "serialization/MetaInfo.h"
#include "system/Chiffreurs.h"

class TChiffreurAESSerialisable : public TImplemente<TObjetSerialisable, IChiffreur> {
 public:
  // Empty: only filled by reading.
  explicit TChiffreurAESSerialisable(bool AAutoLiberation = false) : TImplemente(AAutoLiberation) {}
  ~TChiffreurAESSerialisable() override;
  ORVIK_CLASSE()

  void Serialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AProfil) override;
  // A key or IV of a length AES refuses raises "Échec de l'opération de chiffrement".
  void Deserialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AProfil) override;

  // An object that was never read holds no cipher: it cannot decipher, and the
  // other operations raise "Échec de l'opération de chiffrement".
  TBytes Chiffrer(const void* ASource, size_t ALongueur) override;
  TBytes Chiffrer(const TBytes& ASource) override;
  bool PeutDechiffrer() override;
  bool EssayerDechiffrer(const void* ASource, size_t ALongueur, TBytes& AClair) override;
  bool EssayerDechiffrer(const TBytes& ASource, TBytes& AClair) override;
  TBytes Dechiffrer(const void* ASource, size_t ALongueur) override;
  TBytes Dechiffrer(const TBytes& ASource) override;
  bool Verifier(const TBytes& AClair, const TBytes& AChiffre) override;
  void VerifierSinonErreur(const TBytes& AClair, const TBytes& AChiffre) override;

 private:
  IChiffreur& Chiffreur();

  TBytes FCleMasquee;
  TBytes FIVMasque;
  TRef<IChiffreur> FChiffreur;
};
