// Readable renderings of serialisable objects for diagnostics.
//
// TFormateurTexte writes one value per line, nested sections indented (write
// only: every value reads back as empty text). TFormateurXml writes sections as
// elements and values as text, in one run without line breaks, and reads its own
// output back. Both spell values the same way (decimal integers, floats with ".",
// ISO 8601 date-times with their offset, Base64 bytes in lines of 76).
#pragma once

#include <vector>

#include "Xml.h"
#include "serialization/FormateurCommun.h"

class TCustomFormateurTexte : public TCustomFormateur {
 public:
  TCustomFormateurTexte(const TEncodage* AEncodage, TStream* AFlux, bool APossedeFlux, String APreambule);

#define ORVIK_PAIRE(Nom, Type)             \
  void Ecrire##Nom(Type AValeur) override; \
  Type Lire##Nom() override;
  ORVIK_SCALAIRES_FORMATEUR(ORVIK_PAIRE)
#undef ORVIK_PAIRE
  void EcrireGUID(const TGUID& AValeur) override;
  TGUID LireGUID() override;
  void EcrireString(StringView AValeur) override;
  String LireString() override;
  void EcrireOctets(const TBytes& AValeur) override;
  TBytes LireOctets() override;
  void EcrireBrut(const void* AAdresse, int32_t ANombre) override;
  void LireBrut(void* AAdresse, int32_t ANombre) override;

  // One token: nothing when empty; the preamble goes first when the stream is at 0.
  virtual void EcrireJeton(StringView AJeton);
  virtual String LireJeton() { return {}; }

 protected:
  // How a text value is spelled (the XML formatter escapes it).
  virtual String JetonTexte(StringView AValeur) { return String(AValeur); }
  void EcrireBrutTexte(StringView ATexte);

 private:
  int64_t LireEntier(int64_t AMin, int64_t AMax);
  uint64_t LireNaturel(uint64_t AMax);
  String FPreambule;
};

class TFormateurTexte : public TCustomFormateurTexte {
 public:
  TFormateurTexte(const TEncodage* AEncodage, TStream* AFlux, bool APossedeFlux, String APreambule,
                  String AUniteIndentation);
  void EcrireJeton(StringView AJeton) override;
  void DebutEcritureSection(const String& ANom) override;
  void DebutLectureSection(const String& ANom) override;
  void FinEcritureSection() override;
  void FinLectureSection() override;

 private:
  String FUniteIndentation;
  String FIndentation;
};

class TFormateurXml : public TCustomFormateurTexte {
 public:
  TFormateurXml(TStream* AFlux, bool APossedeFlux, StringView AInutilise = u"");
  void EcrireJeton(StringView AJeton) override;
  String LireJeton() override;
  void DebutEcritureSection(const String& ANom) override;
  void DebutLectureSection(const String& ANom) override;
  void FinEcritureSection() override;
  void FinLectureSection() override {}

 protected:
  String JetonTexte(StringView AValeur) override;

 private:
  void PreparerLecture();
  std::vector<String> FSections;
  TDocumentXml FDocument;
  std::vector<TNoeudXml> FNoeuds;
  int32_t FCurseur = 0;
  bool FLu = false;
};

// Dumps through the trace profile; an error of ours gives its message instead.
String TexteTraceInterface(IInterface* AInterface);
String TexteTraceObjet(TObjet* AObjet);
String XmlTraceInterface(IInterface* AInterface);
String XmlTraceObjet(TObjet* AObjet);
