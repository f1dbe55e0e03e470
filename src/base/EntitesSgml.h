// Character entities of the markup languages we write and read (SGML core, XML,
// HTML 4.01), and the text operations built on them: decoding the references
// of a text and encoding the characters a text encoding cannot represent.
//
// The HTML table is shared (`GetEntitesHtml`) by the HTML engine, the HTML to
// text conversion and the e-mail library. A table never changes once built, and
// the decoding and encoding functions read it without touching any reference
// count, so several threads may decode with the shared table at once.
//
//   DecoderEntitesNommees(u"caf&eacute; &amp;lt;", GetEntitesHtml(), false)  // u"café &lt;"
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "Chaine.h"
#include "ChaineRessource.h"
#include "ClasseFinalisable.h"
#include "ObjetInterfacable.h"

class TEncoding;

inline constexpr TChaineRessource SEntiteInconnue{u"L'entité '%s' est inconnue"};
inline constexpr TChaineRessource SEntiteNonTerminee{u"Une entité n'est pas terminée dans la chaîne \"%0:s\"."};
inline constexpr TChaineRessource SErreurConversionUCS4{u"Erreur de conversion UTF-16 vers UCS-4."};

// One entity: a code point, its text and its two references.
struct IEntiteSgml : IInterface {
  ORVIK_INTERFACE(IEntiteSgml, IInterface, "{E1265D89-4288-477E-87DF-36A585748A28}")
  virtual uint32_t GetCaractere() = 0;
  // One UTF-16 unit, or a surrogate pair above U+FFFF; U+FFFD for a value that
  // is not a Unicode scalar value (0, a surrogate, above U+10FFFF).
  virtual String GetChaine() = 0;
  // "&name;", or the numeric reference for an entity without a name.
  virtual String GetReferenceNommee() = 0;
  // "&#" + the code point as a signed 32-bit decimal + ";".
  virtual String GetReferenceNumerique() = 0;
};

class TEntiteSgml final : public TImplemente<TObjetInterfacable, IEntiteSgml> {
 public:
  TEntiteSgml(uint32_t ACaractere, StringView ANom);

  uint32_t GetCaractere() override { return FCaractere; }
  String GetChaine() override { return FChaine; }
  String GetReferenceNommee() override { return FReferenceNommee; }
  String GetReferenceNumerique() override { return FReferenceNumerique; }

  // The same, read without counting (the tables' own readers).
  uint32_t Caractere() const { return FCaractere; }
  const String& Chaine() const { return FChaine; }
  const String& ReferenceNommee() const { return FReferenceNommee; }

 private:
  uint32_t FCaractere;
  String FChaine;
  String FReferenceNommee;
  String FReferenceNumerique;
};

// The character of a code point (U+FFFD for a value that is not a scalar value).
String ChaineDeCaractere(uint32_t ACaractere);
// "&#" + the code point printed as a signed 32-bit integer + ";".
String ReferenceNumerique(uint32_t ACaractere);

// An entity table: the four entities of SGML (quot, amp, lt, gt).
class TEntitesSgml {
 public:
  TEntitesSgml();
  TEntitesSgml(const TEntitesSgml&) = delete;
  TEntitesSgml& operator=(const TEntitesSgml&) = delete;
  virtual ~TEntitesSgml();

  // The registered entity of the code point, else a new unnamed one (not registered).
  TRef<IEntiteSgml> ChercherEntiteParCaractere(uint32_t ACaractere) const;
  // A name beginning with "#" is numeric (decimal, or hexadecimal after x, X or
  // $; below 2^32); other names are looked up exactly. Never raises.
  bool TryChercherEntiteParNom(StringView ANom, TRef<IEntiteSgml>& AEntite) const;
  // Raises "L'entité '%s' est inconnue" when the name is unknown.
  TRef<IEntiteSgml> ChercherEntiteParNom(StringView ANom) const;

  // Look-ups without counting: the registered entity or nil.
  const TEntiteSgml* EntiteParNom(StringView ANom) const;
  const TEntiteSgml* EntiteParCaractere(uint32_t ACaractere) const;
  // The text of the reference named ANom ("#233", "eacute"); false when unknown.
  // ACaractere receives its code point.
  bool TryDecoderReference(StringView ANom, uint32_t& ACaractere, String& AChaine) const;
  // The named reference of the code point, else its numeric reference.
  String ReferencePourCaractere(uint32_t ACaractere) const;
  int32_t Nombre() const { return static_cast<int32_t>(FDictParNom.size()); }

 protected:
  void Enregistrer(uint32_t ACaractere, StringView ANom);

 private:
  struct THachageTexte {
    using is_transparent = void;
    size_t operator()(StringView ATexte) const noexcept { return std::hash<StringView>{}(ATexte); }
  };
  std::unordered_map<uint32_t, TRef<TEntiteSgml>> FDictParCaractere;
  // The registered entities of the code points below CLimiteDirecte, indexed by code point (up to the
  // greatest one registered): the look-up of every character an encoder writes, without hashing.
  static constexpr uint32_t CLimiteDirecte = 0x10000;
  std::vector<const TEntiteSgml*> FParCaractereDirect;
  std::unordered_map<String, TRef<TEntiteSgml>, THachageTexte, std::equal_to<>> FDictParNom;
};

// XML: adds apos (39).
class TEntitesXml : public TEntitesSgml {
 public:
  TEntitesXml();
};

// HTML 4.01: the 252 character entity references (no apos).
class TEntitesHtml : public TEntitesSgml {
 public:
  TEntitesHtml();
};

// Holder of the shared HTML table; its finaliser frees the table.
class TEntitesHtmlParDefaut : public TClasseFinalisable {
 public:
  static TEntitesHtml& Get();
  static void Finaliser();
};

// The shared HTML table, created on first use (registered for early finalisation).
TEntitesHtml& GetEntitesHtml();

// Decodes every reference ("&", a name, ";") of the text with the table. With
// ANonAsciiSeulement, references to characters up to 127 stay as written.
// Decoding never loses text: an unknown name or an "&" without a later ";" is
// kept as written, and the scan goes on after that "&" ("AT&T; rates" survives,
// "a & b &lt; c" gives "a & b < c"). A reference decodes once: "&amp;lt;" gives
// "&lt;". Numeric references that are not Unicode scalar values give U+FFFD.
String DecoderEntitesNommees(StringView ATexte, const TEntitesSgml& AEntites, bool ANonAsciiSeulement);

// The text with every character the encoding cannot represent replaced by its
// reference from the table (named when the table has one, numeric otherwise).
// Raises "Erreur de conversion UTF-16 vers UCS-4." when the encoding changes the
// text without changing any single character.
String EncoderEntitesNonRepresentables(StringView ATexte, const TEncoding* AEncodage, const TEntitesSgml& AEntites);
