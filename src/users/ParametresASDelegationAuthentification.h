// The administration server's own form of its delegated authentication: one
// delegation object (`TDelegationAuthentificationAS` and its kinds) holding the
// kind, the login modes and spaces it covers and a list of server-side
// parameter sets (`TParametresASDelegationAuthentification` and its kinds).
// The console only recreates them when a server sends them: what matters here
// is their channel form, the order of the values written through the formatter.
// Values the server keeps for itself (texts, options, indicator) cross the
// channel unchanged and mean nothing to the console.
//
// Also here: the decorations of the console's parameter sets.
#pragma once

#include <vector>

#include "serialization/MetaInfo.h"
#include "users/LectureMetadata.h"
#include "users/ParametresDelegationAuthentification.h"

struct IParametresASDelegation : IInterface {
  ORVIK_INTERFACE(IParametresASDelegation, IInterface, "{FE24367E-94DD-4844-B8D3-A137EA644709}")
  virtual TGUID GetIdParametres() = 0;
  virtual String GetNom() = 0;
  virtual bool GetActif() = 0;
  virtual TypeModesDeLogin GetModes() = 0;
  virtual TypeOrdinauxEspaces GetEspaces() = 0;
};
using TypeParametresASDelegation = std::vector<TRef<IParametresASDelegation>>;

struct IDelegationAuthentificationAS : IInterface {
  ORVIK_INTERFACE(IDelegationAuthentificationAS, IInterface, "{1938E4ED-FF68-46DC-A65E-29ED15EFBCF8}")
  virtual TypeDelegationAuthentification GetDelegation() = 0;
  virtual TypeModesDeLogin GetModes() = 0;
  virtual TypeOrdinauxEspaces GetEspaces() = 0;
  virtual bool GetIndicateurAS() = 0;
  virtual TypeParametresASDelegation GetParametres() = 0;
};

struct IParametresASDelegationSaml : IParametresASDelegation {
  ORVIK_INTERFACE(IParametresASDelegationSaml, IParametresASDelegation, "{8E246359-249B-4C0F-BDEF-31ACBB5E8444}")
  virtual String GetTexteSaml1() = 0;
  virtual TypeStatutContactServeur GetStatutContactServeur() = 0;
  virtual bool GetOptionSaml4() = 0;
  virtual bool GetOptionSaml1() = 0;
  virtual bool GetOptionSaml2() = 0;
  virtual bool GetOptionSaml3() = 0;
  virtual String GetTexteSaml4() = 0;
  virtual String GetTexteSaml3() = 0;
  virtual String GetTexteSaml2() = 0;
  virtual TypeClaims GetClaims() = 0;
};

struct IDelegationSamlAS : IDelegationAuthentificationAS {
  ORVIK_INTERFACE(IDelegationSamlAS, IDelegationAuthentificationAS, "{8AEAC423-5B64-40D7-AB65-A22104FF6342}")
  virtual String GetTexteDelegation() = 0;
};

// Base of the server-side parameter sets: identifier, name, activity, modes, spaces.
class TParametresASDelegationAuthentification : public TImplemente<TObjetSerialisable, IParametresASDelegation> {
 public:
  explicit TParametresASDelegationAuthentification(bool AAutoLiberation = false) : TImplemente(AAutoLiberation) {}
  ORVIK_CLASSE()

  TGUID GetIdParametres() override { return FIdParametres; }
  String GetNom() override { return FNom; }
  bool GetActif() override { return FActif; }
  TypeModesDeLogin GetModes() override { return FModes; }
  TypeOrdinauxEspaces GetEspaces() override { return FEspaces; }

  void Serialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AProfil) override;
  void Deserialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AProfil) override;

 protected:
  TGUID FIdParametres{};
  String FNom;
  bool FActif = false;
  TypeModesDeLogin FModes;
  TypeOrdinauxEspaces FEspaces;
};

// A server-side parameter set of one kind: TBase answering I, an interface
// derived from IParametresASDelegation.
template <class TBase, class I>
class TImplementeParametresAS : public TImplemente<TBase, I> {
 public:
  using TImplemente<TBase, I>::TImplemente;
  TGUID GetIdParametres() override { return TBase::GetIdParametres(); }
  String GetNom() override { return TBase::GetNom(); }
  bool GetActif() override { return TBase::GetActif(); }
  TypeModesDeLogin GetModes() override { return TBase::GetModes(); }
  TypeOrdinauxEspaces GetEspaces() override { return TBase::GetEspaces(); }
};

// Base of the server-side delegation objects.
class TDelegationAuthentificationAS : public TImplemente<TObjetSerialisable, IDelegationAuthentificationAS> {
 public:
  explicit TDelegationAuthentificationAS(bool AAutoLiberation = false) : TImplemente(AAutoLiberation) {}
  ORVIK_CLASSE()

  TypeDelegationAuthentification GetDelegation() override { return FDelegation; }
  TypeModesDeLogin GetModes() override { return FModes; }
  TypeOrdinauxEspaces GetEspaces() override { return FEspaces; }
  bool GetIndicateurAS() override { return FIndicateurAS; }
  TypeParametresASDelegation GetParametres() override { return FParametres; }

  // The kind, modes, spaces, indicator, then the count of parameter sets and each
  // one as a serialised object; an object read that is no server-side parameter
  // set is refused before it is created.
  void Serialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AProfil) override;
  void Deserialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AProfil) override;

 protected:
  TypeDelegationAuthentification FDelegation = daAucune;
  TypeModesDeLogin FModes;
  TypeOrdinauxEspaces FEspaces;
  bool FIndicateurAS = false;
  TypeParametresASDelegation FParametres;
};

template <class TBase, class I>
class TImplementeDelegationAS : public TImplemente<TBase, I> {
 public:
  using TImplemente<TBase, I>::TImplemente;
  TypeDelegationAuthentification GetDelegation() override { return TBase::GetDelegation(); }
  TypeModesDeLogin GetModes() override { return TBase::GetModes(); }
  TypeOrdinauxEspaces GetEspaces() override { return TBase::GetEspaces(); }
  bool GetIndicateurAS() override { return TBase::GetIndicateurAS(); }
  TypeParametresASDelegation GetParametres() override { return TBase::GetParametres(); }
};

// A delegation kind that adds one text of its own after the base's values.
template <class I>
class TDelegationASAvecTexte : public TImplementeDelegationAS<TDelegationAuthentificationAS, I> {
 public:
  explicit TDelegationASAvecTexte(bool AAutoLiberation = false)
      : TImplementeDelegationAS<TDelegationAuthentificationAS, I>(AAutoLiberation) {}
  String GetTexteDelegation() override { return FTexteDelegation; }
  void Serialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AProfil) override {
    TDelegationAuthentificationAS::Serialiser(AFormateur, AProfil);
    AFormateur->EcrireString(FTexteDelegation);
  }
  void Deserialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AProfil) override {
    TDelegationAuthentificationAS::Deserialiser(AFormateur, AProfil);
    FTexteDelegation = AFormateur->LireString();
  }

 protected:
  String FTexteDelegation;
};

class TParametresASDelegationSaml
    : public TImplementeParametresAS<TParametresASDelegationAuthentification, IParametresASDelegationSaml> {
 public:
  explicit TParametresASDelegationSaml(bool AAutoLiberation = false) : TImplementeParametresAS(AAutoLiberation) {}
  ORVIK_CLASSE()

  String GetTexteSaml1() override { return FTexteSaml1; }
  TypeStatutContactServeur GetStatutContactServeur() override { return FStatutContactServeur; }
  bool GetOptionSaml4() override { return FOptionSaml4; }
  bool GetOptionSaml1() override { return FOptionSaml1; }
  bool GetOptionSaml2() override { return FOptionSaml2; }
  bool GetOptionSaml3() override { return FOptionSaml3; }
  String GetTexteSaml4() override { return FTexteSaml4; }
  String GetTexteSaml3() override { return FTexteSaml3; }
  String GetTexteSaml2() override { return FTexteSaml2; }
  TypeClaims GetClaims() override { return FClaims; }

  void Serialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AProfil) override;
  void Deserialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AProfil) override;

 private:
  String FTexteSaml1, FTexteSaml2, FTexteSaml3, FTexteSaml4;
  TypeStatutContactServeur FStatutContactServeur = scs_Inconnu;
  bool FOptionSaml1 = false, FOptionSaml2 = false, FOptionSaml3 = false, FOptionSaml4 = false;
  TypeClaims FClaims;
};

class TDelegationSamlAS : public TDelegationASAvecTexte<IDelegationSamlAS> {
 public:
  using TDelegationASAvecTexte::TDelegationASAvecTexte;
  ORVIK_CLASSE()
};

// --- Decorations of the console's parameter sets

class TDecorateurParametresDelegationAuthentification
    : public TImplemente<TObjetInterfacable, IDecorationParametresDelegationAuthentification> {
 public:
  explicit TDecorateurParametresDelegationAuthentification(bool AAutoLiberation) : TImplemente(AAutoLiberation) {}
};

// An entity identifier attached to a parameter set; writes and reads nothing in its element.
class TDecorationParametresAvecEntityId
    : public TImplemente<TDecorateurParametresDelegationAuthentification, IDecorationParametresAvecEntityId> {
 public:
  explicit TDecorationParametresAvecEntityId(String AEntityId) : TImplemente(true), FEntityId(std::move(AEntityId)) {}
  void Ecrire(const TNoeudXml&) override {}
  void Lire(const TNoeudXml&) override {}
  String GetEntityId() override { return FEntityId; }
  void SetEntityId(const String& AValeur) override { FEntityId = AValeur; }

 private:
  String FEntityId;
};

// The claims as a count, then each claim's Uri and Description; reading makes exactly that many.
void EcrireClaims(IFormatter* AFormateur, const TypeClaims& AClaims);
TypeClaims LireClaims(IFormatter* AFormateur);
