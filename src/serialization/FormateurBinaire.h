// TBinaryFormatter: the wire format of remote calls. Fixed-size little-endian
// values, length-prefixed byte blocks, no tags, names or section markers; the
// reader must know the sequence of values the writer wrote.
//
// Lengths and counts read from the stream are checked against the bytes left
// before anything is allocated ("Erreur de lecture du flux").
#pragma once

#include <string>

#include "serialization/FormateurCommun.h"

class TMemoryStream;
class TFluxLectureMemoire;

class TBinaryFormatter : public TCustomFormateurDe<IBinaryFormatter> {
 public:
  // UTF-8 encoding; a nil stream makes an owned memory stream.
  explicit TBinaryFormatter(TStream* AFlux = nullptr, bool APossedeFlux = false);
  TBinaryFormatter(const TEncodage* AEncodage, TStream* AFlux, bool APossedeFlux);

#define ORVIK_PAIRE(Nom, Type)             \
  void Ecrire##Nom(Type AValeur) override; \
  Type Lire##Nom() override;
  ORVIK_SCALAIRES_FORMATEUR(ORVIK_PAIRE)
#undef ORVIK_PAIRE
  void EcrireString(StringView AValeur) override;
  String LireString() override;
  // The same into ADest, whose storage is reused: a decoder that fills the same
  // records again allocates nothing for their texts once they are long enough.
  void LireString(String& ADest);
  void EcrireGUID(const TGUID& AValeur) override;
  TGUID LireGUID() override;
  void EcrireOctets(const TBytes& AValeur) override;
  TBytes LireOctets() override;
  void EcrireBrut(const void* AAdresse, int32_t ANombre) override;
  void LireBrut(void* AAdresse, int32_t ANombre) override;
  void DebutEcritureSection(const String&) override {}
  void DebutLectureSection(const String&) override {}
  void FinEcritureSection() override {}
  void FinLectureSection() override {}

  void EcrireFlux(TStream* AFlux) override;
  void LireFlux(TStream* AFlux) override;
  bool TesterOctets(const TBytes& AOctets) override;
  bool TesterChaine(StringView ATexte) override;
  bool TesterEntier(int32_t AValeur) override;

  void Write(const void* AValeur, TypeOptionsMethodesParametrees AOptions, const TTypeInfo* AType) override;
  void Read(void* AValeur, TypeOptionsMethodesParametrees AOptions, const TTypeInfo* AType) override;

 private:
  void Ecrire(const void* AAdresse, int64_t ANombre);
  void Lire(void* AAdresse, int64_t ANombre);
  template <class T>
  void EcrireScalaire(T AValeur);
  template <class T>
  T LireScalaire();
  // Length of a byte block: refused when negative or longer than what is left.
  int32_t LireLongueur();

  std::string FTampon;  // bytes of the string being written or read (kept between values)
  // The next ANombre bytes where they lie in a stream in memory, the position
  // moved past them; nil when the stream is another kind or has fewer left.
  const uint8_t* PrendreEnPlace(size_t ANombre);

  // The stream when it is a memory stream: values are then encoded straight
  // into its buffer and decoded from where they lie.
  TMemoryStream* FMemoire;
  TFluxLectureMemoire* FLectureMemoire;
};

inline constexpr char16_t SElementsTropGrands[] = u"Les éléments de plus de %d Go ne sont pas gérés.";
inline constexpr char16_t SElementsSansTypeInfo[] =
    u"Les éléments d'un tableau de type %s n'ont pas d'informations de type à l'exécution";
