// MIME entities (header lines, a content or sub-entities under a boundary)
// written as the text that follows the SMTP DATA command, and the RFC 2047
// encoding of header lines that hold characters outside ASCII.
//
//   TObjetMime m(u"multipart/mixed; boundary=\"B\"", u"");
//   m.SetSeparateur(u"B");
//   m.AjouterSection(u"text/plain", u"7bit")->SetContenu(u"Bonjour");
//   String LTexte = m.EnChaine({u"Subject: Réunion"}, true);
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "base/Chaine.h"

// A header line is folded to this many characters where it can be; no line of a message passes
// CLongueurMaxLigneMime octets; an encoded word has at most CLongueurMotEncodeMime characters.
inline constexpr size_t CLongueurLigneEnteteMime = 78;
inline constexpr size_t CLongueurMaxLigneMime = 998;
inline constexpr size_t CLongueurMotEncodeMime = 75;

// Control characters but TAB become blanks: a value never starts a header of its own.
String SansCaracteresDeControle(StringView ALigne);

class TObjetMime {
 public:
  // "Content-Type: " ATypeMedia, then "Content-Transfer-Encoding: " ACodage when it is not empty.
  TObjetMime(StringView ATypeMedia, StringView ACodage);
  virtual ~TObjetMime();
  TObjetMime(const TObjetMime&) = delete;
  TObjetMime& operator=(const TObjetMime&) = delete;

  void AjouterEntete(StringView AEntete);
  // Replaces the header line at that position (from 0); raises ERangeError out of bounds.
  void ModifierEntete(int32_t AIndice, StringView AEntete);
  // A new sub-entity made on the same two arguments, appended and returned (owned by this entity).
  TObjetMime* AjouterSection(StringView ATypeMedia, StringView ACodage);
  TObjetMime* GetSection(int32_t AIndice) const;
  // Frees the sub-entities; headers and content stay.
  void Vider();

  // The entity as text: AEntetesSuplementaires come after the entity's own
  // lines; AConteneur marks the top-level entity of a message. Lines are
  // folded at "; ", encoded (RFC 2047), then folded before blanks so that no
  // header line passes 78 characters where it can be folded, nor ever 998
  // (long encoded words are cut); control characters but TAB inside a header
  // line become blanks. A content with a line longer than 998 octets is
  // written quoted-printable (its encoding line says so), or cut again in
  // lines of 76 when it is Base64. Always ends with CR LF.
  virtual String EnChaine(const std::vector<String>& AEntetesSuplementaires, bool AConteneur) const;

  // Standard Base64 in lines of 76 characters joined by CR LF.
  static String EncoderEnBase64(const TBytes& AContenu);

  std::vector<String> GetEntetes() const { return FEntetes; }
  const String& GetContenu() const { return FContenu; }
  // Taken by value: a content made for the entity (an encoded body) moves in without a copy.
  void SetContenu(String AContenu) { FContenu = std::move(AContenu); }
  int32_t NombreSections() const { return static_cast<int32_t>(FSections.size()); }
  const String& GetSeparateur() const { return FSeparateur; }
  void SetSeparateur(StringView ASeparateur) { FSeparateur = String(ASeparateur); }
  bool GetReduireSiUneSeuleSection() const { return FReduireSiUneSeuleSection; }
  void SetReduireSiUneSeuleSection(bool AValeur) { FReduireSiUneSeuleSection = AValeur; }

 private:
  // EnChaine appended to AResultat, the sub-entities written in place.
  void Ecrire(String& AResultat, const std::vector<String>& AEntetesSuplementaires, bool AConteneur) const;
  // Room for the text of the entity: what its lines and content take, with room for the soft breaks.
  size_t TailleEstimee() const;

  std::vector<String> FEntetes;
  String FContenu;
  std::vector<std::unique_ptr<TObjetMime>> FSections;
  String FSeparateur;
  bool FReduireSiUneSeuleSection = false;
};

// One piece of a header line during encoding: a run of blanks or of non-blanks.
struct TypeMorceauEnteteMime {
  std::string Valeur;         // UTF-8 bytes
  std::string ValeurEncodee;  // "Q" form of those bytes
  bool ContientUnCaractereEtendu = false;
  bool ContientUnGuillemet = false;
  bool ContientUneParenthese = false;
  int32_t TailleValeur = 0;
  int32_t TailleValeurEncodee = 0;
};
using TypeMorceauxEnteteMime = std::vector<TypeMorceauEnteteMime>;

class TEncodageEnteteMime {
 public:
  // The header text with "=?utf-8?Q?...?=" words where needed; ASCII text comes
  // back unchanged. With AGuillemetsAparies, double quotes and parentheses stay
  // balanced (all encoded once an encoded word holds a double quote). Among
  // the choices of which plain gaps join their encoded neighbours, the
  // shortest output is taken (the first in order on equal lengths), found in
  // at most quadratic time.
  static String EncoderEntete(StringView AEntete, bool AGuillemetsAparies);
  // The pieces of the UTF-8 text (exposed for tests).
  static TypeMorceauxEnteteMime Decouper(const std::string& AUtf8, bool AGuillemetsAparies);
};
