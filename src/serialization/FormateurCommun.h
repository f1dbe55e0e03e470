// TCustomFormateur: what every format shares (objects and classes through
// their meta-information, arrays of integers, the type-driven Write and Read,
// the forwarding pairs). Each format implements the typed pairs, the GUID,
// byte-array and raw pairs and the section operations.
#pragma once

#include <memory>

#include "base/ObjetInterfacable.h"
#include "serialization/EncodageFormateur.h"
#include "serialization/Formateur.h"

// The common formatter over the interface it answers (IFormatter or one derived
// from it, such as IBinaryFormatter); TCustomFormateur is the usual one.
template <class IFormateur>
class TCustomFormateurDe : public TImplemente<TObjetInterfacable, IFormateur> {
 public:
  // A nil stream: the formatter makes its own memory stream and owns it.
  TCustomFormateurDe(const TEncodage* AEncodage, TStream* AFlux, bool APossedeFlux);
  ~TCustomFormateurDe() override;

  TStream* GetFlux() override { return FFlux; }
  TMethodesParametreesFormateur* GetMethodesParametrees() override { return FMethodesParametrees.get(); }
  const TEncodage* GetEncodage() override { return FEncodage; }
  void SetEncodage(const TEncodage* AEncodage) override { FEncodage = AEncodage; }
  TRef<IContexteSerialisation> GetContexte() override { return FContexte; }
  void SetContexte(IContexteSerialisation* AContexte) override { FContexte = TRef(AContexte); }

  void EcrireInteger(int32_t AValeur) final { EcrireLongInt(AValeur); }
  int32_t LireInteger() final { return LireLongInt(); }
  void EcrireCardinal(uint32_t AValeur) final { EcrireLongWord(AValeur); }
  uint32_t LireCardinal() final { return LireLongWord(); }
  void EcrireTableauInteger(const std::vector<int32_t>& AValeur) final;
  std::vector<int32_t> LireTableauInteger() final;
  void EcrireTableauCardinal(const std::vector<uint32_t>& AValeur) final;
  std::vector<uint32_t> LireTableauCardinal() final;
  void EcrireClasse(const TClasse* AClasse) override;
  const TClasse* LireClasse() override;
  void EcrireInterface(IInterface* AObjet, TypeClasseFormatSerialisation AProfil) final;
  TRef<IInterface> LireInterface(TypeClasseFormatSerialisation AProfil, const TGUID& AIIDAttendu) final;
  void EcrireObjet(TObjet* AObjet, TypeClasseFormatSerialisation AProfil) final;
  TObjet* LireObjet(TypeClasseFormatSerialisation AProfil, const TClasse& AClasseAttendue) final;
  void ReserverEspace(int64_t ANombre) final;

#define ORVIK_PAIRE_ABSTRAITE(Nom, Type)       \
  void Ecrire##Nom(Type AValeur) override = 0; \
  Type Lire##Nom() override = 0;
  ORVIK_SCALAIRES_FORMATEUR(ORVIK_PAIRE_ABSTRAITE)
#undef ORVIK_PAIRE_ABSTRAITE
  void EcrireGUID(const TGUID& AValeur) override = 0;
  TGUID LireGUID() override = 0;
  void EcrireString(StringView AValeur) override = 0;
  String LireString() override = 0;
  void EcrireOctets(const TBytes& AValeur) override = 0;
  TBytes LireOctets() override = 0;
  void EcrireBrut(const void* AAdresse, int32_t ANombre) override = 0;
  void LireBrut(void* AAdresse, int32_t ANombre) override = 0;
  void DebutEcritureSection(const String& ANom) override = 0;
  void DebutLectureSection(const String& ANom) override = 0;
  void FinEcritureSection() override = 0;
  void FinLectureSection() override = 0;

  virtual void Write(const void* AValeur, TypeOptionsMethodesParametrees AOptions, const TTypeInfo* AType);
  virtual void Read(void* AValeur, TypeOptionsMethodesParametrees AOptions, const TTypeInfo* AType);
  virtual void EcrireMetaInfo(IMetaInfo* AMetaInfo);
  virtual TRef<IMetaInfo> LireMetaInfo();

 protected:
  // The stream errors of all formats.
  [[noreturn]] static void ErreurLecture();
  [[noreturn]] static void ErreurEcriture();

 private:
  // An element count read with LireInteger, refused when the stream cannot hold it.
  size_t LireNombreElements();
  // Reads the meta-information of an object and creates it when its class fits.
  TObjet* LireEtCreer(const TClasse* AClasseAttendue, const TGUID* AIIDAttendu);
  TObjet* LireObjetCommun(TypeClasseFormatSerialisation AProfil, const TClasse* AClasseAttendue,
                          const TGUID* AIIDAttendu);

  std::unique_ptr<TMethodesParametreesFormateur> FMethodesParametrees;
  bool FPossedeFlux;
  TStream* FFlux;
  const TEncodage* FEncodage;
  TRef<IContexteSerialisation> FContexte;
};

extern template class TCustomFormateurDe<IFormatter>;
extern template class TCustomFormateurDe<IBinaryFormatter>;
using TCustomFormateur = TCustomFormateurDe<IFormatter>;

// The message texts of the formatters.
inline constexpr char16_t SMetaInfoManquante[] = u"Les méta-informations de nom \"%s\" sont incomplètes ou manquantes.";
inline constexpr char16_t SPasDInstanciateur[] = u"Pas d'instanciateur pour les méta-informations de nom %s";
inline constexpr char16_t SObjetNonInterfacable[] = u"On ne sait desérialiser que des objets interfaçables";
inline constexpr char16_t SSansMetaInfoClasse[] = u"L'interface ne supporte pas IAvecMetaInfoClasse";
inline constexpr char16_t SClasseSansIInterface[] = u"La classe %s n'implémente pas IInterface";
inline constexpr char16_t SPasUneClasse[] = u"Le type %s n'est pas une classe";
inline constexpr char16_t STypeNonAttendu[] = u"Le type %s lu dans le flux n'est pas du type attendu %s";
inline constexpr char16_t SWriteNeSaitPas[] = u"%s.Write () ne sait pas écrire une donnée de type %s";
inline constexpr char16_t SReadNeSaitPas[] = u"%s.Read () ne sait pas lire une donnée de type %s";
