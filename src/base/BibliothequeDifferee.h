// A shared library loaded at its first use rather than with the program, and
// the functions taken from it. A library linked to the program is mapped and
// relocated, with everything it needs in turn, before the program's first
// line, used or not: libcurl (about twenty libraries of TLS, HTTP/2, SSH,
// LDAP, Kerberos), libcups and libqpdf (GnuTLS, Kerberos, Avahi) cost a quarter
// of the console's start for work few sessions do. A library loaded here is
// looked for as the loader looks for a linked one (its soname), stays loaded
// until the process ends, and keeps its symbols to itself (RTLD_LOCAL).
#pragma once

#include <string>

class TBibliothequeDifferee {
 public:
  // Loads ASoname ("libcurl.so.4"); Erreur() says why when it cannot.
  explicit TBibliothequeDifferee(const char* ASoname);

  // AFonction takes the library's function ANom; nil when the library or the function is missing (the
  // first missing function goes into Erreur()).
  template <class F>
  void Lier(F& AFonction, const char* ANom) {
    AFonction = reinterpret_cast<F>(Symbole(ANom));
  }

  // Empty when the library and every function asked for were found.
  const std::string& Erreur() const { return FErreur; }

 private:
  void* Symbole(const char* ANom);

  void* FBibliotheque = nullptr;
  std::string FErreur;
};

// A table of a library's functions, filled at its first use: AListe(X) names each function (X(cupsServer)
// X(cupsPrintFile) …). ORVIK_STRUCTURE_DIFFEREE declares the struct ATable, a member of its own type per
// function (nil when missing) and Erreur (empty when the library and every function were found);
// ORVIK_ACCES_DIFFERE defines the function AAcces() that loads the library ASoname and fills the table once
// a process; ORVIK_TABLE_DIFFEREE both, for a table that one file uses.
#define ORVIK_CHAMP_DIFFERE(f) decltype(&::f) f = nullptr;
#define ORVIK_LIER_DIFFERE(f) LBibliotheque.Lier(LTable.f, #f);
#define ORVIK_STRUCTURE_DIFFEREE(ATable, AListe)    \
  struct ATable {                                   \
    AListe(ORVIK_CHAMP_DIFFERE) std::string Erreur; \
  };
#define ORVIK_ACCES_DIFFERE(ATable, AAcces, ASoname, AListe)             \
  const ATable& AAcces() {                                               \
    static const ATable LTableChargee = [] {                             \
      ATable LTable;                                                     \
      TBibliothequeDifferee LBibliotheque(ASoname);                      \
      AListe(ORVIK_LIER_DIFFERE) LTable.Erreur = LBibliotheque.Erreur(); \
      return LTable;                                                     \
    }();                                                                 \
    return LTableChargee;                                                \
  }
#define ORVIK_TABLE_DIFFEREE(ATable, AAcces, ASoname, AListe) \
  ORVIK_STRUCTURE_DIFFEREE(ATable, AListe)                    \
  ORVIK_ACCES_DIFFERE(ATable, AAcces, ASoname, AListe)
