// TChaineHtml: the text a node of our HTML engine keeps (its clear text, font
// name, link target, attribute values), in one pointer.
//
// A document holds hundreds of thousands of nodes, most of them with these texts
// empty or equal to their parent's (every node inside a link carries the link's
// target, every node the inherited font name). The text is immutable and shared:
// copying one adds a count, an empty one holds no memory, and the node pays
// 8 bytes instead of a string's 32.
//
// The count is not atomic: the texts of one document are copied only between its
// nodes, on the thread that owns the document (a String made from one is a copy).
//
//   TChaineHtml t = u"Arial";      // one buffer
//   TChaineHtml u = t;             // the same buffer, counted twice
//   StringView v = u;              // read it as a view
#pragma once

#include <cstdint>
#include <utility>

#include "base/Chaine.h"

class TChaineHtml {
 public:
  TChaineHtml() = default;
  TChaineHtml(StringView ATexte) : FTampon(Creer(ATexte)) {}              // NOLINT(google-explicit-constructor): a text
  TChaineHtml(const String& ATexte) : TChaineHtml(StringView(ATexte)) {}  // NOLINT(google-explicit-constructor)
  TChaineHtml(const char16_t* ATexte) : TChaineHtml(StringView(ATexte)) {}  // NOLINT(google-explicit-constructor)
  TChaineHtml(const TChaineHtml& AAutre) noexcept : FTampon(AAutre.FTampon) {
    if (FTampon) ++FTampon->Compte;
  }
  TChaineHtml(TChaineHtml&& AAutre) noexcept : FTampon(std::exchange(AAutre.FTampon, nullptr)) {}
  ~TChaineHtml() { Relacher(); }
  TChaineHtml& operator=(const TChaineHtml& AAutre) noexcept {
    if (AAutre.FTampon) ++AAutre.FTampon->Compte;
    Relacher();
    FTampon = AAutre.FTampon;
    return *this;
  }
  TChaineHtml& operator=(TChaineHtml&& AAutre) noexcept {
    if (this != &AAutre) {
      Relacher();
      FTampon = std::exchange(AAutre.FTampon, nullptr);
    }
    return *this;
  }
  TChaineHtml& operator=(StringView ATexte) { return *this = TChaineHtml(ATexte); }
  TChaineHtml& operator=(const String& ATexte) { return *this = TChaineHtml(StringView(ATexte)); }
  TChaineHtml& operator=(const char16_t* ATexte) { return *this = TChaineHtml(StringView(ATexte)); }

  StringView Vue() const { return FTampon ? StringView(FTampon->Texte(), FTampon->Longueur) : StringView(); }
  operator StringView() const { return Vue(); }  // NOLINT(google-explicit-constructor): read as a view
  String Chaine() const { return String(Vue()); }
  bool empty() const { return !FTampon; }
  size_t size() const { return FTampon ? FTampon->Longueur : 0; }
  const char16_t* data() const { return FTampon ? FTampon->Texte() : u""; }
  char16_t operator[](size_t i) const { return FTampon->Texte()[i]; }
  void clear() {
    Relacher();
    FTampon = nullptr;
  }

  friend bool operator==(const TChaineHtml& A, const TChaineHtml& B) {
    return A.FTampon == B.FTampon || A.Vue() == B.Vue();
  }
  friend bool operator==(const TChaineHtml& A, StringView B) { return A.Vue() == B; }
  friend bool operator==(const TChaineHtml& A, const char16_t* B) { return A.Vue() == StringView(B); }
  friend bool operator==(const TChaineHtml& A, const String& B) { return A.Vue() == StringView(B); }

 private:
  // The units follow the header in the same block.
  struct TTampon {
    uint32_t Compte;
    uint32_t Longueur;
    const char16_t* Texte() const { return reinterpret_cast<const char16_t*>(this + 1); }
  };
  // Nil for an empty text.
  static TTampon* Creer(StringView ATexte);
  void Relacher() noexcept {
    if (FTampon && --FTampon->Compte == 0) Detruire(FTampon);
  }
  static void Detruire(TTampon* ATampon) noexcept;
  TTampon* FTampon = nullptr;
};

inline String operator+(const String& A, const TChaineHtml& B) { return A + String(B.Vue()); }
inline String operator+(const TChaineHtml& A, const String& B) { return String(A.Vue()) + B; }
