/*
 * Writes the server-side delegation objects and their parameter sets to a formatter and reads them
 * back. No field name is passed, so the order of the calls alone pairs a written value with the
 * member that receives it: each Deserialiser must repeat the sequence of its Serialiser exactly. A
 * derived class runs its base's sequence first and then adds its own values. Lists travel as a
 * count followed by their elements.
 */
#include "ParametresASDelegationAuthentification.h"

// --- TParametresASDelegationAuthentification

void TParametresASDelegationAuthentification::Serialiser(IFormatter* AFormateur,
                                                         TypeClasseFormatSerialisation AProfil) {
  // The base part goes first here and in Deserialiser; moving it on one side only would shift
  // every value after it.
  TObjetSerialisable::Serialiser(AFormateur, AProfil);
  AFormateur->EcrireGUID(FIdParametres);
  AFormateur->EcrireString(FNom);
  AFormateur->EcrireBoolean(FActif);
  EcrireValeur(AFormateur, FModes);
  EcrireValeur(AFormateur, FEspaces);
}

void TParametresASDelegationAuthentification::Deserialiser(IFormatter* AFormateur,
                                                           TypeClasseFormatSerialisation AProfil) {
  TObjetSerialisable::Deserialiser(AFormateur, AProfil);
  FIdParametres = AFormateur->LireGUID();
  FNom = AFormateur->LireString();
  FActif = AFormateur->LireBoolean();
  LireValeur(AFormateur, FModes);
  LireValeur(AFormateur, FEspaces);
}

// --- TDelegationAuthentificationAS

void TDelegationAuthentificationAS::Serialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AProfil) {
  TObjetSerialisable::Serialiser(AFormateur, AProfil);
  EcrireValeur(AFormateur, FDelegation);
  EcrireValeur(AFormateur, FModes);
  EcrireValeur(AFormateur, FEspaces);
  AFormateur->EcrireBoolean(FIndicateurAS);
  // The count lets the reader know how many objects to ask for: with two sets, the number 2 is
  // followed by two serialised interfaces.
  AFormateur->EcrireInteger(static_cast<int32_t>(FParametres.size()));
  for (const TRef<IParametresASDelegation>& p : FParametres) AFormateur->EcrireInterface(p.Get(), AProfil);
}

void TDelegationAuthentificationAS::Deserialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AProfil) {
  TObjetSerialisable::Deserialiser(AFormateur, AProfil);
  LireValeur(AFormateur, FDelegation);
  LireValeur(AFormateur, FModes);
  LireValeur(AFormateur, FEspaces);
  FIndicateurAS = AFormateur->LireBoolean();
  int32_t n = AFormateur->LireInteger();
  // A count comes from the channel, so a negative one is refused before the existing list is
  // touched. Zero is valid and leaves an empty list.
  if (n < 0) throw ERangeError(u"Nombre d'éléments négatif : %d", n);
  // Emptied first so that reading into an object already in use replaces its sets instead of
  // appending to them.
  FParametres.clear();
  for (int32_t i = 0; i < n; ++i)
    FParametres.push_back(
        Supports<IParametresASDelegation>(AFormateur->LireInterface(AProfil, IParametresASDelegation::IID)));
}

// --- TParametresASDelegationSaml

void TParametresASDelegationSaml::Serialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AProfil) {
  TParametresASDelegationAuthentification::Serialiser(AFormateur, AProfil);
  // Option 4 precedes options 1 to 3, while the texts go from 1 to 4. The values of each group
  // share one type, so sorting the calls on one side would raise no type error and would just put
  // values in the wrong members.
  AFormateur->EcrireBoolean(FOptionSaml4);
  AFormateur->EcrireBoolean(FOptionSaml1);
  AFormateur->EcrireBoolean(FOptionSaml2);
  AFormateur->EcrireBoolean(FOptionSaml3);
  AFormateur->EcrireString(FTexteSaml1);
  AFormateur->EcrireString(FTexteSaml2);
  AFormateur->EcrireString(FTexteSaml3);
  AFormateur->EcrireString(FTexteSaml4);
  EcrireValeur(AFormateur, FStatutContactServeur);
  EcrireClaims(AFormateur, FClaims);
}

void TParametresASDelegationSaml::Deserialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AProfil) {
  TParametresASDelegationAuthentification::Deserialiser(AFormateur, AProfil);
  FOptionSaml4 = AFormateur->LireBoolean();
  FOptionSaml1 = AFormateur->LireBoolean();
  FOptionSaml2 = AFormateur->LireBoolean();
  FOptionSaml3 = AFormateur->LireBoolean();
  FTexteSaml1 = AFormateur->LireString();
  FTexteSaml2 = AFormateur->LireString();
  FTexteSaml3 = AFormateur->LireString();
  FTexteSaml4 = AFormateur->LireString();
  LireValeur(AFormateur, FStatutContactServeur);
  FClaims = LireClaims(AFormateur);
}

// --- claims

void EcrireClaims(IFormatter* AFormateur, const TypeClaims& AClaims) {
  // An empty list is written as the single value 0.
  AFormateur->EcrireInteger(static_cast<int32_t>(AClaims.size()));
  for (const TypeClaim& c : AClaims) {
    AFormateur->EcrireString(c.Uri);
    AFormateur->EcrireString(c.Description);
  }
}

TypeClaims LireClaims(IFormatter* AFormateur) {
  int32_t n = AFormateur->LireInteger();
  // Checked before the loop, which would otherwise take a negative count for an empty list.
  if (n < 0) throw ERangeError(u"Nombre d'éléments négatif : %d", n);
  TypeClaims r;
  for (int32_t i = 0; i < n; ++i) {
    TypeClaim c;
    c.Uri = AFormateur->LireString();
    // Uri then Description, as EcrireClaims writes them; both are texts, so a swap would go
    // unnoticed.
    c.Description = AFormateur->LireString();
    r.push_back(std::move(c));
  }
  return r;
}
