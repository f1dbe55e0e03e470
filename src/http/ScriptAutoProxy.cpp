/*
 * Evaluates a proxy auto-configuration script, a small subset of JavaScript, for one URL and host,
 * and turns its answer into a proxy list. EvaluerScriptAutoProxy drives the path: DecouperScript
 * cuts the UTF-8 text into tokens, TParseur builds a tree, and TEvaluateur walks that tree and
 * calls FindProxyForURL. Failures raised by these stages travel as EErreurScript and become the
 * error text of the result. One TBudget, shared by the evaluator and its text searches, bounds
 * steps and time. System name look-ups use a process-wide table of slots under a mutex, because a
 * request under way can outlive the evaluation that began it.
 */
#include "ScriptAutoProxy.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/KVTickCount.h"
#include "base/TexteLocale.h"

namespace {

// ---- Errors ----

struct EErreurScript {
  // Shown to the caller as it stands, in UTF-8, once EvaluerScriptAutoProxy has caught the error.
  // The type does not derive from std::exception, so a handler for that class would not catch it.
  std::string Message;
};
[[noreturn]] void Erreur(std::string AMessage) { throw EErreurScript{std::move(AMessage)}; }

// ---- Lexer ----

enum class TypeJeton : uint8_t { jFin, jIdent, jNombre, jTexte, jPonct };

struct TJeton {
  // The default makes an untouched TJeton the end marker, which DecouperScript relies on when it
  // closes the list.
  TypeJeton Genre = TypeJeton::jFin;
  std::string Texte;
  double Nombre = 0;
  // The line where the token begins. It serves error messages and also the parser's rule that a
  // line break can end a statement.
  int Ligne = 1;
};

bool EstDebutIdent(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_' || c == '$'; }
bool EstIdent(char c) { return EstDebutIdent(c) || std::isdigit(static_cast<unsigned char>(c)); }

// Takes code points up to 0xFFFF, the most that four hexadecimal digits can give, so three bytes
// are enough. For example 0xE9 takes the second branch: 0xC0 | 3 gives 0xC3, then 0x80 | 0x29
// gives 0xA9.
void AjouterUtf8(std::string& s, uint32_t c) {
  if (c < 0x80) {
    s += static_cast<char>(c);
  } else if (c < 0x800) {
    s += static_cast<char>(0xC0 | (c >> 6));
    s += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    s += static_cast<char>(0xE0 | (c >> 12));
    s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (c & 0x3F));
  }
}

int ValeurHexa(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Gives the whole script as tokens, closed by exactly one jFin token. The parser depends on that
// last token: it can look at the current token without testing for the end of the list.
// ATailleMaxTexte bounds each text literal in bytes after its escapes are decoded.
std::vector<TJeton> DecouperScript(std::string_view s, size_t ATailleMaxTexte) {
  static constexpr std::string_view CPonct3[] = {"===", "!=="};
  static constexpr std::string_view CPonct2[] = {"==", "!=", "<=", ">=", "&&", "||", "+=", "-=", "++", "--"};
  std::vector<TJeton> r;
  size_t i = 0;
  int LLigne = 1;
  while (i < s.size()) {
    const char c = s[i];
    if (c == '\n') {
      ++LLigne;
      ++i;
      continue;
    }
    // Control characters count as blanks along with the space, so the '\r' of a CR LF pair is
    // dropped here while the '\n' was counted above.
    if (static_cast<unsigned char>(c) <= ' ') {
      ++i;
      continue;
    }
    if (c == '/' && i + 1 < s.size() && s[i + 1] == '/') {
      while (i < s.size() && s[i] != '\n') ++i;
      continue;
    }
    if (c == '/' && i + 1 < s.size() && s[i + 1] == '*') {
      const size_t f = s.find("*/", i + 2);
      if (f == std::string_view::npos) Erreur("commentaire non terminé");
      // Line breaks inside a block comment are counted, so a comment that spans lines separates
      // two statements just as a bare line break does.
      for (size_t k = i; k < f; ++k) LLigne += s[k] == '\n';
      i = f + 2;
      continue;
    }
    TJeton j;
    j.Ligne = LLigne;
    if (EstDebutIdent(c)) {
      const size_t d = i;
      while (i < s.size() && EstIdent(s[i])) ++i;
      j.Genre = TypeJeton::jIdent;
      j.Texte = std::string(s.substr(d, i - d));
    } else if (std::isdigit(static_cast<unsigned char>(c)) ||
               (c == '.' && i + 1 < s.size() && std::isdigit(static_cast<unsigned char>(s[i + 1])))) {
      j.Genre = TypeJeton::jNombre;
      // Only the "0x" prefix changes the base. A leading zero alone does not: 010 goes to the
      // decimal branch and gives 10.
      if (c == '0' && i + 1 < s.size() && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
        i += 2;
        double v = 0;
        bool LChiffre = false;
        while (i < s.size() && ValeurHexa(s[i]) >= 0) {
          // The value grows in a double, so a long hexadecimal number loses precision past 2^53
          // instead of wrapping around.
          v = v * 16 + ValeurHexa(s[i++]);
          LChiffre = true;
        }
        if (!LChiffre) Erreur("nombre mal formé");
        j.Nombre = v;
      } else {
        const size_t d = i;
        while (i < s.size() && (std::isdigit(static_cast<unsigned char>(s[i])) || s[i] == '.')) ++i;
        if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
          ++i;
          if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
          while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) ++i;
        }
        const std::string LTexte(s.substr(d, i - d));
        char* LFin = nullptr;
        j.Nombre = std::strtod(LTexte.c_str(), &LFin);
        // The scan above takes digits and points loosely, and strtod decides: it must consume the
        // whole piece. "1.2.3" stops after "1.2" and "1e" stops after "1", so both are refused.
        if (LFin != LTexte.c_str() + LTexte.size()) Erreur("nombre mal formé");
      }
      // A name may not touch a number: "12abc" is an error, not the number 12 followed by the name
      // abc.
      if (i < s.size() && EstIdent(s[i])) Erreur("nombre mal formé");
    } else if (c == '"' || c == '\'') {
      j.Genre = TypeJeton::jTexte;
      ++i;
      for (;;) {
        // A raw line break ends the script with an error. A text can continue on the next line
        // only through a backslash just before the break, which adds nothing to the text but still
        // counts the line.
        if (i >= s.size() || s[i] == '\n') Erreur("texte non terminé");
        const char d = s[i++];
        if (d == c) break;
        if (d != '\\') {
          j.Texte += d;
        } else {
          if (i >= s.size()) Erreur("texte non terminé");
          const char e = s[i++];
          switch (e) {
            case 'n':
              j.Texte += '\n';
              break;
            case 't':
              j.Texte += '\t';
              break;
            case 'r':
              j.Texte += '\r';
              break;
            case 'x':
            case 'u': {
              const size_t n = e == 'x' ? 2 : 4;
              uint32_t v = 0;
              for (size_t k = 0; k < n; ++k) {
                if (i >= s.size() || ValeurHexa(s[i]) < 0) Erreur("échappement mal formé");
                v = v * 16 + static_cast<uint32_t>(ValeurHexa(s[i++]));
              }
              AjouterUtf8(j.Texte, v);
              break;
            }
            case '\n':
              ++LLigne;
              break;
            // An unknown escape gives the character itself, which also covers the quotes and the
            // backslash.
            default:
              j.Texte += e;
          }
        }
        // Tested after each character or escape, so an overlong literal stops the reading early
        // instead of being built whole.
        if (j.Texte.size() > ATailleMaxTexte) Erreur("texte trop long");
      }
    } else {
      j.Genre = TypeJeton::jPonct;
      const std::string_view LReste = s.substr(i);
      // The longest operators are tried first, and the empty test keeps the first match. In the
      // other order "===" would be cut into "==" and "=". A lone '&' or '|' matches no table and
      // is refused as unexpected.
      for (std::string_view p : CPonct3)
        if (j.Texte.empty() && LReste.substr(0, 3) == p) j.Texte = p;
      for (std::string_view p : CPonct2)
        if (j.Texte.empty() && LReste.substr(0, 2) == p) j.Texte = p;
      if (j.Texte.empty()) {
        if (std::string_view("{}()[];,.?:=<>+-*/%!").find(c) == std::string_view::npos)
          Erreur(std::string("caractère inattendu '") + c + "'");
        j.Texte = std::string(1, c);
      }
      i += j.Texte.size();
    }
    r.push_back(std::move(j));
  }
  TJeton LFin;
  LFin.Ligne = LLigne;
  // The end marker carries the last line reached, so an "unexpected end" message points to the end
  // of the script.
  r.push_back(LFin);
  return r;
}

// ---- Syntax tree ----

enum class TypeNoeud : uint8_t {
  // statements
  nBloc,
  nVar,  // Fils: declarations (nDeclaration: Texte, optional Fils[0])
  nDeclaration,
  nSi,       // condition, then, [else]
  nTantQue,  // condition, body
  nFaire,    // body, condition
  nPour,     // init (or nVide), condition (or nVide), update (or nVide), body
  nRetour,   // [expression]
  nArret,
  nSuite,
  nExpression,
  nVide,
  nFonction,  // Texte: name; Parametres; Fils[0]: body
  // expressions
  nNombre,
  nTexte,
  nBooleen,
  nNul,
  nIndefini,
  nIdent,
  nAffectation,  // Texte: operator; Fils: target (nIdent), value
  nIncrement,    // Texte: "++" or "--"; Nombre 1 when prefix; Fils[0]: nIdent
  nConditionnel,
  nBinaire,    // Texte: operator
  nUnaire,     // Texte: operator
  nAppel,      // Texte: name; Fils: arguments
  nMethode,    // Texte: name; Fils[0]: object, then arguments
  nPropriete,  // Texte: name; Fils[0]: object
};

// One node shape serves statements and expressions; the meaning and order of Fils depend on Genre,
// as listed in TypeNoeud. Nombre holds a number's value, 1 or 0 for a boolean, and 1 for a prefix
// increment. The evaluator reads Fils by position, so a change of order in TParseur must be
// matched there.
struct TNoeud {
  TypeNoeud Genre;
  std::string Texte;
  double Nombre = 0;
  std::vector<std::unique_ptr<TNoeud>> Fils;
  std::vector<std::string> Parametres;
  explicit TNoeud(TypeNoeud AGenre, std::string ATexte = {}) : Genre(AGenre), Texte(std::move(ATexte)) {}
};
using PNoeud = std::unique_ptr<TNoeud>;

// A recursive descent parser with one token of look-ahead. Each method starts at the current token
// and leaves FPos on the first token it did not use; errors are thrown, so there is no recovery
// and no partial tree.
class TParseur {
 public:
  TParseur(std::vector<TJeton> AJetons, int AProfondeurMax)
      : FJetons(std::move(AJetons)), FProfondeurMax(AProfondeurMax) {}

  std::vector<PNoeud> Programme() {
    std::vector<PNoeud> r;
    while (Courant().Genre != TypeJeton::jFin) r.push_back(Instruction());
    return r;
  }

 private:
  std::vector<TJeton> FJetons;
  // Stays on a valid token: steps forward are taken only past a token known not to be jFin, and
  // jFin is the last one.
  size_t FPos = 0;
  int FProfondeur = 0;
  int FProfondeurMax;

  // Counts the nesting of the parser's own recursion for as long as the object lives, to keep deep
  // input from exhausting the stack. The unit is the method call, not the parenthesis: a bare name
  // used as a statement takes five levels (Instruction, Affectation, Binaire, Unaire, Primaire),
  // and each pair of parentheses around it adds four.
  struct TNiveau {
    TParseur& P;
    explicit TNiveau(TParseur& AP) : P(AP) {
      if (++P.FProfondeur > P.FProfondeurMax) Erreur("script trop imbriqué");
    }
    ~TNiveau() { --P.FProfondeur; }
    TNiveau(const TNiveau&) = delete;
    TNiveau& operator=(const TNiveau&) = delete;
  };

  const TJeton& Courant() const { return FJetons[FPos]; }
  bool Est(std::string_view APonct) const { return Courant().Genre == TypeJeton::jPonct && Courant().Texte == APonct; }
  bool EstMot(std::string_view AMot) const { return Courant().Genre == TypeJeton::jIdent && Courant().Texte == AMot; }
  [[noreturn]] void Inattendu() const {
    const TJeton& j = Courant();
    Erreur("ligne " + std::to_string(j.Ligne) + " : " +
           (j.Genre == TypeJeton::jFin ? std::string("fin inattendue") : "« " + j.Texte + " » inattendu"));
  }
  // Gives a copy, so the token's text can be moved into a node while the list stays whole. At the
  // end marker it gives that marker again without moving.
  TJeton Prendre() {
    TJeton j = FJetons[FPos];
    if (j.Genre != TypeJeton::jFin) ++FPos;
    return j;
  }
  bool Accepter(std::string_view APonct) {
    if (!Est(APonct)) return false;
    ++FPos;
    return true;
  }
  void Attendre(std::string_view APonct) {
    if (!Accepter(APonct)) Inattendu();
  }
  std::string Identifiant() {
    if (Courant().Genre != TypeJeton::jIdent) Inattendu();
    return Prendre().Texte;
  }
  // Ends a statement the way JavaScript's automatic semicolon does: a ';' is consumed, while a
  // '}', the end of the script or a line break before the current token is enough without one. So
  // "a = 1" and "b = 2" on two lines are two statements, but on one line they are an error.
  void FinInstruction() {
    if (!Accepter(";") && !Est("}") && Courant().Genre != TypeJeton::jFin && !NouvelleLigne()) Inattendu();
  }
  // Compares the starting lines of the previous and current tokens; blanks and comments between
  // them leave no token but have already moved the line count.
  bool NouvelleLigne() const { return FPos > 0 && FJetons[FPos - 1].Ligne < Courant().Ligne; }

  // Reads one statement, choosing by its first token. The keywords are ordinary identifiers for
  // the lexer, so they are tested here before the fallback to an expression statement.
  PNoeud Instruction() {
    TNiveau LNiveau(*this);
    if (Accepter("{")) {
      auto b = std::make_unique<TNoeud>(TypeNoeud::nBloc);
      while (!Accepter("}")) {
        if (Courant().Genre == TypeJeton::jFin) Inattendu();
        b->Fils.push_back(Instruction());
      }
      return b;
    }
    if (Accepter(";")) return std::make_unique<TNoeud>(TypeNoeud::nVide);
    if (Courant().Genre == TypeJeton::jIdent) {
      const std::string m = Courant().Texte;
      if (m == "function") {
        ++FPos;
        auto f = std::make_unique<TNoeud>(TypeNoeud::nFonction, Identifiant());
        Attendre("(");
        if (!Accepter(")")) {
          do f->Parametres.push_back(Identifiant());
          while (Accepter(","));
          Attendre(")");
        }
        // The body is read by Instruction, which would take any single statement, so the brace
        // must be demanded first.
        if (!Est("{")) Inattendu();
        f->Fils.push_back(Instruction());
        return f;
      }
      if (m == "var") {
        ++FPos;
        auto v = Declarations();
        FinInstruction();
        return v;
      }
      if (m == "if") {
        ++FPos;
        auto n = std::make_unique<TNoeud>(TypeNoeud::nSi);
        Attendre("(");
        n->Fils.push_back(Expression());
        Attendre(")");
        n->Fils.push_back(Instruction());
        // The else is looked for right after the inner statement, so it belongs to the nearest if
        // that has none yet.
        if (EstMot("else")) {
          ++FPos;
          n->Fils.push_back(Instruction());
        }
        return n;
      }
      if (m == "while") {
        ++FPos;
        auto n = std::make_unique<TNoeud>(TypeNoeud::nTantQue);
        Attendre("(");
        n->Fils.push_back(Expression());
        Attendre(")");
        n->Fils.push_back(Instruction());
        return n;
      }
      if (m == "do") {
        ++FPos;
        auto n = std::make_unique<TNoeud>(TypeNoeud::nFaire);
        n->Fils.push_back(Instruction());
        if (!EstMot("while")) Inattendu();
        ++FPos;
        Attendre("(");
        n->Fils.push_back(Expression());
        Attendre(")");
        FinInstruction();
        return n;
      }
      if (m == "for") {
        ++FPos;
        // The four children are always filled, with nVide for an absent part, so the evaluator can
        // use fixed positions. The separators are demanded with Attendre: a line break does not
        // replace them, and a "for (x in y)" loop fails at the first one.
        auto n = std::make_unique<TNoeud>(TypeNoeud::nPour);
        Attendre("(");
        if (Est(";"))
          n->Fils.push_back(std::make_unique<TNoeud>(TypeNoeud::nVide));
        else if (EstMot("var") && (++FPos, true))
          n->Fils.push_back(Declarations());
        else
          n->Fils.push_back(Expression());
        Attendre(";");
        n->Fils.push_back(Est(";") ? std::make_unique<TNoeud>(TypeNoeud::nVide) : Expression());
        Attendre(";");
        n->Fils.push_back(Est(")") ? std::make_unique<TNoeud>(TypeNoeud::nVide) : Expression());
        Attendre(")");
        n->Fils.push_back(Instruction());
        return n;
      }
      if (m == "return") {
        ++FPos;
        auto n = std::make_unique<TNoeud>(TypeNoeud::nRetour);
        // A line break right after the word ends the statement, so an expression on the next line
        // is not returned: the function gives undefined.
        if (!Est(";") && !Est("}") && Courant().Genre != TypeJeton::jFin && !NouvelleLigne())
          n->Fils.push_back(Expression());
        FinInstruction();
        return n;
      }
      if (m == "break" || m == "continue") {
        ++FPos;
        FinInstruction();
        return std::make_unique<TNoeud>(m == "break" ? TypeNoeud::nArret : TypeNoeud::nSuite);
      }
      // Named here to give a clear message; without this test they would be read as variable names
      // and fail later with a vaguer one. The test covers the start of a statement, and Primaire
      // has its own for the middle of an expression.
      for (std::string_view LNonGere : {"switch", "try", "throw", "new", "with", "delete", "let", "const", "class"})
        if (m == LNonGere) Erreur("« " + m + " » n'est pas pris en charge");
    }
    auto n = std::make_unique<TNoeud>(TypeNoeud::nExpression);
    n->Fils.push_back(Expression());
    FinInstruction();
    return n;
  }

  PNoeud Declarations() {
    auto v = std::make_unique<TNoeud>(TypeNoeud::nVar);
    do {
      auto d = std::make_unique<TNoeud>(TypeNoeud::nDeclaration, Identifiant());
      // The initial value is read with Affectation, not Expression, so that the comma is left to
      // separate declarations.
      if (Accepter("=")) d->Fils.push_back(Affectation());
      v->Fils.push_back(std::move(d));
    } while (Accepter(","));
    return v;
  }

  // Used where a comma can have no other meaning than the comma operator, which is refused. Lists
  // of arguments and of declarations call Affectation directly instead.
  PNoeud Expression() {
    PNoeud e = Affectation();
    if (Est(",")) Erreur("l'opérateur virgule n'est pas pris en charge");
    return e;
  }

  // The left side is read as a full conditional expression before knowing whether an assignment
  // follows, then must turn out to be a name. The right side calls this method again, so "a = b =
  // 1" groups as a = (b = 1).
  PNoeud Affectation() {
    TNiveau LNiveau(*this);
    PNoeud g = Conditionnel();
    if (Est("=") || Est("+=") || Est("-=")) {
      if (g->Genre != TypeNoeud::nIdent) Erreur("affectation à autre chose qu'une variable");
      auto a = std::make_unique<TNoeud>(TypeNoeud::nAffectation, Prendre().Texte);
      a->Fils.push_back(std::move(g));
      a->Fils.push_back(Affectation());
      return a;
    }
    return g;
  }

  // Both branches accept a whole assignment expression, so chains group to the right: "a ? b : c ?
  // d : e" is a ? b : (c ? d : e).
  PNoeud Conditionnel() {
    PNoeud c = Binaire(0);
    if (!Accepter("?")) return c;
    auto n = std::make_unique<TNoeud>(TypeNoeud::nConditionnel);
    n->Fils.push_back(std::move(c));
    n->Fils.push_back(Affectation());
    Attendre(":");
    n->Fils.push_back(Affectation());
    return n;
  }

  // Gives -1 for anything that is not a binary operator, which ends the loop of Binaire for every
  // AMin it is called with. An operator added to this table also needs its case in Operation.
  static int Priorite(const TJeton& j) {
    if (j.Genre != TypeJeton::jPonct) return -1;
    static const std::pair<std::string_view, int> CTable[] = {{"||", 1},  {"&&", 2}, {"==", 3}, {"!=", 3}, {"===", 3},
                                                              {"!==", 3}, {"<", 4},  {">", 4},  {"<=", 4}, {">=", 4},
                                                              {"+", 5},   {"-", 5},  {"*", 6},  {"/", 6},  {"%", 6}};
    for (const auto& [o, p] : CTable)
      if (j.Texte == o) return p;
    return -1;
  }

  // Precedence climbing: operators of priority above AMin, left to right.
  PNoeud Binaire(int AMin) {
    TNiveau LNiveau(*this);
    PNoeud g = Unaire();
    for (;;) {
      const int p = Priorite(Courant());
      if (p <= AMin) return g;
      auto n = std::make_unique<TNoeud>(TypeNoeud::nBinaire, Prendre().Texte);
      n->Fils.push_back(std::move(g));
      n->Fils.push_back(Binaire(p));
      g = std::move(n);
    }
  }

  PNoeud Unaire() {
    TNiveau LNiveau(*this);
    if (Est("!") || Est("-") || Est("+")) {
      auto n = std::make_unique<TNoeud>(TypeNoeud::nUnaire, Prendre().Texte);
      n->Fils.push_back(Unaire());
      return n;
    }
    if (EstMot("typeof")) {
      ++FPos;
      auto n = std::make_unique<TNoeud>(TypeNoeud::nUnaire, "typeof");
      n->Fils.push_back(Unaire());
      return n;
    }
    if (Est("++") || Est("--")) {
      auto n = std::make_unique<TNoeud>(TypeNoeud::nIncrement, Prendre().Texte);
      // Marks the prefix form, whose value is the variable after the change; the suffix form built
      // in Suffixe leaves 0 and gives the value before it.
      n->Nombre = 1;
      PNoeud c = Unaire();
      if (c->Genre != TypeNoeud::nIdent) Erreur("incrément d'autre chose qu'une variable");
      n->Fils.push_back(std::move(c));
      return n;
    }
    return Suffixe();
  }

  PNoeud Suffixe() {
    PNoeud e = Primaire();
    for (;;) {
      if (Accepter(".")) {
        std::string LNom = Identifiant();
        if (Accepter("(")) {
          auto m = std::make_unique<TNoeud>(TypeNoeud::nMethode, std::move(LNom));
          m->Fils.push_back(std::move(e));
          Arguments(*m);
          e = std::move(m);
        } else {
          auto p = std::make_unique<TNoeud>(TypeNoeud::nPropriete, std::move(LNom));
          p->Fils.push_back(std::move(e));
          e = std::move(p);
        }
      } else if (Est("(")) {
        // Functions are not values here: a call keeps only the name, which the evaluator looks up
        // among functions and not among variables.
        if (e->Genre != TypeNoeud::nIdent) Erreur("appel d'autre chose qu'une fonction nommée");
        ++FPos;
        auto a = std::make_unique<TNoeud>(TypeNoeud::nAppel, e->Texte);
        Arguments(*a);
        e = std::move(a);
      } else if (Est("[")) {
        Erreur("les tableaux ne sont pas pris en charge");
      } else if ((Est("++") || Est("--")) && !NouvelleLigne()) {
        if (e->Genre != TypeNoeud::nIdent) Erreur("incrément d'autre chose qu'une variable");
        auto n = std::make_unique<TNoeud>(TypeNoeud::nIncrement, Prendre().Texte);
        n->Fils.push_back(std::move(e));
        e = std::move(n);
      } else {
        return e;
      }
    }
  }

  void Arguments(TNoeud& AAppel) {
    if (Accepter(")")) return;
    do AAppel.Fils.push_back(Affectation());
    while (Accepter(","));
    Attendre(")");
  }

  PNoeud Primaire() {
    TNiveau LNiveau(*this);
    const TJeton& j = Courant();
    switch (j.Genre) {
      case TypeJeton::jNombre: {
        auto n = std::make_unique<TNoeud>(TypeNoeud::nNombre);
        n->Nombre = Prendre().Nombre;
        return n;
      }
      case TypeJeton::jTexte:
        return std::make_unique<TNoeud>(TypeNoeud::nTexte, Prendre().Texte);
      case TypeJeton::jIdent: {
        const std::string m = Prendre().Texte;
        if (m == "true" || m == "false") {
          auto n = std::make_unique<TNoeud>(TypeNoeud::nBooleen);
          n->Nombre = m == "true";
          return n;
        }
        if (m == "null") return std::make_unique<TNoeud>(TypeNoeud::nNul);
        if (m == "undefined") return std::make_unique<TNoeud>(TypeNoeud::nIndefini);
        if (m == "function" || m == "new" || m == "this") Erreur("« " + m + " » n'est pas pris en charge");
        return std::make_unique<TNoeud>(TypeNoeud::nIdent, m);
      }
      case TypeJeton::jPonct:
        if (Accepter("(")) {
          PNoeud e = Expression();
          Attendre(")");
          return e;
        }
        if (Est("/")) Erreur("les expressions régulières ne sont pas prises en charge");
        if (Est("[") || Est("{")) Erreur("les tableaux et les objets ne sont pas pris en charge");
        // Reached when a token that cannot begin an expression stands where an operand is due,
        // such as the second operator in "a + * b".
        Inattendu();
      case TypeJeton::jFin:
        break;
    }
    Inattendu();
  }
};

// ---- Values ----

struct TValeur {
  // The order of these names is relied upon: the evaluator's typeof uses Genre as an index into
  // its table of type names.
  enum TypeValeur : uint8_t { vIndefini, vNul, vBooleen, vNombre, vTexte } Genre = vIndefini;
  bool Booleen = false;
  double Nombre = 0;
  std::string Texte;

  static TValeur DeBooleen(bool b) {
    TValeur v;
    v.Genre = vBooleen;
    v.Booleen = b;
    return v;
  }
  static TValeur DeNombre(double n) {
    TValeur v;
    v.Genre = vNombre;
    v.Nombre = n;
    return v;
  }
  static TValeur DeTexte(std::string s) {
    TValeur v;
    v.Genre = vTexte;
    v.Texte = std::move(s);
    return v;
  }
  static TValeur Nul() {
    TValeur v;
    v.Genre = vNul;
    return v;
  }
};

// Whole numbers below 1e15 in size are printed as integers, a bound that also keeps the cast in
// range. The rest use 15 significant digits, which hides the rounding of binary fractions: 0.1 +
// 0.2 prints as 0.3, and 1e15 itself as 1e+15.
std::string NombreEnTexte(double n) {
  if (std::isnan(n)) return "NaN";
  if (std::isinf(n)) return n > 0 ? "Infinity" : "-Infinity";
  if (n == std::floor(n) && std::fabs(n) < 1e15) return std::to_string(static_cast<int64_t>(n));
  char t[32];
  std::snprintf(t, sizeof t, "%.15g", n);
  return t;
}

std::string EnTexte(const TValeur& v) {
  switch (v.Genre) {
    case TValeur::vIndefini:
      return "undefined";
    case TValeur::vNul:
      return "null";
    case TValeur::vBooleen:
      return v.Booleen ? "true" : "false";
    case TValeur::vNombre:
      return NombreEnTexte(v.Nombre);
    case TValeur::vTexte:
      return v.Texte;
  }
  return {};
}

// Follows the conversions of JavaScript: undefined gives NaN, null gives 0, and a blank text gives
// 0. The text must be a number from end to end once trimmed, so " 80 " gives 80 and "80px" gives
// NaN.
double EnNombre(const TValeur& v) {
  switch (v.Genre) {
    case TValeur::vIndefini:
      return std::nan("");
    case TValeur::vNul:
      return 0;
    case TValeur::vBooleen:
      return v.Booleen ? 1 : 0;
    case TValeur::vNombre:
      return v.Nombre;
    case TValeur::vTexte: {
      std::string_view s = v.Texte;
      while (!s.empty() && static_cast<unsigned char>(s.front()) <= ' ') s.remove_prefix(1);
      while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ') s.remove_suffix(1);
      if (s.empty()) return 0;
      const std::string t(s);
      char* f = nullptr;
      const double d = std::strtod(t.c_str(), &f);
      return f == t.c_str() + t.size() ? d : std::nan("");
    }
  }
  return 0;
}

bool EnBooleen(const TValeur& v) {
  switch (v.Genre) {
    case TValeur::vIndefini:
    case TValeur::vNul:
      return false;
    case TValeur::vBooleen:
      return v.Booleen;
    case TValeur::vNombre:
      return v.Nombre != 0 && !std::isnan(v.Nombre);
    case TValeur::vTexte:
      return !v.Texte.empty();
  }
  return false;
}

// No conversion takes place: values of different kinds differ, so "80" and 80 are not equal here.
// NaN differs from itself, through the comparison of doubles.
bool StrictementEgal(const TValeur& a, const TValeur& b) {
  if (a.Genre != b.Genre) return false;
  switch (a.Genre) {
    case TValeur::vIndefini:
    case TValeur::vNul:
      return true;
    case TValeur::vBooleen:
      return a.Booleen == b.Booleen;
    case TValeur::vNombre:
      return a.Nombre == b.Nombre;
    case TValeur::vTexte:
      return a.Texte == b.Texte;
  }
  return false;
}

// Undefined and null equal each other and nothing else; in particular null is not equal to 0,
// although EnNombre(null) is 0, which is why they are settled first. Other mixed kinds compare as
// numbers, so "80" == 80 holds.
bool Egal(const TValeur& a, const TValeur& b) {
  if (a.Genre == b.Genre) return StrictementEgal(a, b);
  const bool an = a.Genre == TValeur::vIndefini || a.Genre == TValeur::vNul;
  const bool bn = b.Genre == TValeur::vIndefini || b.Genre == TValeur::vNul;
  if (an || bn) return an && bn;
  return EnNombre(a) == EnNombre(b);
}

// ---- The helpers of the format ----

std::string Minuscules(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// The budget of one evaluation: nodes evaluated and the work of the built-ins, a deadline and an
// interruption, checked every CPasParControle steps.
class TBudget {
 public:
  // The exchange rate between bytes handled and steps, so that one call on a long text costs as
  // much of PasMax as many small operations.
  static constexpr uint64_t COctetsParPas = 256;
  static constexpr uint64_t CPasParControle = 1024;

  // The delay is held between 0 and a quarter of the integer range, so a negative delay means none
  // and a huge one cannot overflow the addition. The limits are kept by reference and must outlive
  // the budget.
  explicit TBudget(const TypeLimitesScriptAutoProxy& ALimites)
      : FLimites(ALimites), FFin(TickCountCourant() + std::clamp<int64_t>(ALimites.DelaiMaxMs, 0, INT64_MAX / 4)) {}

  void Pas(uint64_t n = 1) {
    FPas += n;
    if (FPas > FLimites.PasMax) Erreur("limite d'exécution atteinte (" + std::to_string(FLimites.PasMax) + " pas)");
    if (FPas >= FProchainControle) {
      // The clock is read only once the count passes this mark, since reading it at each step
      // would be costly. The mark is set from the current count, so one large charge leads to one
      // control and not to a series.
      FProchainControle = FPas + CPasParControle;
      Controler();
    }
  }
  // AOctets read, compared or copied by a built-in.
  void Travail(uint64_t AOctets) {
    FOctetsEnAttente += AOctets;
    if (FOctetsEnAttente < COctetsParPas) return;
    const uint64_t n = FOctetsEnAttente / COctetsParPas;
    // The remainder is kept for the next call, so many small pieces are still paid for: three
    // calls of 100 bytes make 300, which costs one step and leaves 44 waiting.
    FOctetsEnAttente %= COctetsParPas;
    Pas(n);
  }
  // The deadline, on TickCountCourant's clock.
  int64_t Fin() const { return FFin; }
  // The deadline and the interruption, now.
  void Controler() const {
    // A relaxed read is enough, as the flag only asks for a stop and no other data is read on the
    // strength of it.
    if (FLimites.Interruption && FLimites.Interruption->load(std::memory_order_relaxed))
      Erreur("évaluation interrompue");
    if (TickCountCourant() > FFin)
      Erreur("délai d'évaluation dépassé (" + std::to_string(FLimites.DelaiMaxMs) + " ms)");
  }

 private:
  const TypeLimitesScriptAutoProxy& FLimites;
  const int64_t FFin;
  uint64_t FPas = 0;
  uint64_t FOctetsEnAttente = 0;
  uint64_t FProchainControle = CPasParControle;
};

// The first place of AMotif in ATexte at ADebut or after (Knuth-Morris-Pratt: time linear in both
// texts, whatever they hold); npos when none.
size_t TrouverTexte(std::string_view ATexte, std::string_view AMotif, size_t ADebut, TBudget& ABudget) {
  if (ADebut > ATexte.size()) return std::string_view::npos;
  if (AMotif.empty()) return ADebut;
  if (AMotif.size() > ATexte.size() - ADebut) return std::string_view::npos;
  ABudget.Travail(AMotif.size() + ATexte.size() - ADebut);
  // LBord[i] is the length of the longest beginning of the pattern, shorter than the piece itself,
  // that also ends AMotif[0..i]. For "abab" it holds 0, 0, 1, 2. On a mismatch the search falls
  // back to that length instead of going back in the text.
  std::vector<size_t> LBord(AMotif.size(), 0);
  for (size_t i = 1, k = 0; i < AMotif.size(); ++i) {
    while (k > 0 && AMotif[i] != AMotif[k]) k = LBord[k - 1];
    if (AMotif[i] == AMotif[k]) ++k;
    LBord[i] = k;
  }
  for (size_t i = ADebut, k = 0; i < ATexte.size(); ++i) {
    while (k > 0 && ATexte[i] != AMotif[k]) k = LBord[k - 1];
    if (ATexte[i] == AMotif[k]) ++k;
    if (k == AMotif.size()) return i + 1 - k;
  }
  return std::string_view::npos;
}

// The last place of AMotif in ATexte that begins at AFin or before (npos: anywhere); npos when none.
size_t TrouverDernierTexte(std::string_view ATexte, std::string_view AMotif, size_t AFin, TBudget& ABudget) {
  if (AMotif.size() > ATexte.size()) return std::string_view::npos;
  const size_t LFin = std::min(AFin, ATexte.size() - AMotif.size());
  if (AMotif.empty()) return LFin;
  const std::string LTexte(ATexte.rbegin() + static_cast<ptrdiff_t>(ATexte.size() - LFin - AMotif.size()),
                           ATexte.rend());
  const std::string LMotif(AMotif.rbegin(), AMotif.rend());
  const size_t p = TrouverTexte(LTexte, LMotif, 0, ABudget);
  return p == std::string_view::npos ? p : LTexte.size() - p - AMotif.size();
}

// One piece of a pattern (no '*') against the text at APlace.
bool PieceEn(std::string_view APiece, std::string_view ATexte, size_t APlace) {
  for (size_t i = 0; i < APiece.size(); ++i)
    if (APiece[i] != '?' && APiece[i] != ATexte[APlace + i]) return false;
  return true;
}

// The first place in ATexte[ADebut, AFin) where APiece (no '*') matches; npos when none.
size_t TrouverPiece(std::string_view APiece, std::string_view ATexte, size_t ADebut, size_t AFin, TBudget& ABudget) {
  if (AFin < ADebut || APiece.size() > AFin - ADebut) return std::string_view::npos;
  if (APiece.find('?') == std::string_view::npos) {
    // The text is cut at AFin so that a match must also end before it, not just begin before it.
    const size_t p = TrouverTexte(ATexte.substr(0, AFin), APiece, ADebut, ABudget);
    return p;
  }
  // With '?': a comparison at each place, each counted.
  for (size_t p = ADebut; p + APiece.size() <= AFin; ++p) {
    // This path can cost the product of both lengths, so each comparison is charged in full, even
    // when it stops at its first byte.
    ABudget.Travail(APiece.size());
    if (PieceEn(APiece, ATexte, p)) return p;
  }
  return std::string_view::npos;
}

// shExpMatch: '*' any run, '?' any one byte. The pattern is cut at its '*': the first piece must
// begin the text, the last end it, and each piece between is taken at its first place after the one
// before (the leftmost place never loses a match), so the text is read once for all the pieces.
bool CorrespondGlob(std::string_view AModele, std::string_view ATexte, TBudget& ABudget) {
  ABudget.Travail(AModele.size() + ATexte.size());
  std::vector<std::string_view> LPieces;
  for (size_t d = 0;;) {
    const size_t e = AModele.find('*', d);
    LPieces.push_back(AModele.substr(d, e == std::string_view::npos ? std::string_view::npos : e - d));
    if (e == std::string_view::npos) break;
    d = e + 1;
  }
  // Without a '*' the pattern must cover the text exactly. The size test comes first because
  // PieceEn does not check bounds.
  if (LPieces.size() == 1) return AModele.size() == ATexte.size() && PieceEn(AModele, ATexte, 0);
  const std::string_view LPremiere = LPieces.front(), LDerniere = LPieces.back();
  // The first and last pieces may not share bytes: "ab*ba" needs at least four, so it does not
  // match "aba". This also keeps LFin at or after LPlace below.
  if (LPremiere.size() + LDerniere.size() > ATexte.size()) return false;
  if (!PieceEn(LPremiere, ATexte, 0) || !PieceEn(LDerniere, ATexte, ATexte.size() - LDerniere.size())) return false;
  size_t LPlace = LPremiere.size();
  const size_t LFin = ATexte.size() - LDerniere.size();
  // For "a*b*c" on "axbyc" the ends match at 0 and 4, and "b" is sought in [1, 4) and found at 2.
  // An empty piece, from "**", is found at once where the search stands and moves nothing.
  for (size_t i = 1; i + 1 < LPieces.size(); ++i) {
    const size_t p = TrouverPiece(LPieces[i], ATexte, LPlace, LFin, ABudget);
    if (p == std::string_view::npos) return false;
    LPlace = p + LPieces[i].size();
  }
  return true;
}

// Accepts only the dotted form with four decimal numbers, and gives the address in host byte order
// so that it can be masked and shown as a number. AAdresse is left untouched on failure.
bool AdresseIpv4(const std::string& ATexte, uint32_t& AAdresse) {
  in_addr a{};
  if (inet_pton(AF_INET, ATexte.c_str(), &a) != 1) return false;
  AAdresse = ntohl(a.s_addr);
  return true;
}

// The system's look-ups run on the C library's own threads (getaddrinfo_a) and can be cancelled only
// until one of them has begun: a look-up given up while under way keeps its request until the library
// is done with it. The requests live in a fixed table of the process; a slot given up is taken again
// once its look-up has ended. At most CRecherchesSystemeMax at once, given up ones included: beyond,
// a name does not resolve.
constexpr size_t CRecherchesSystemeMax = 64;
// The longest single wait for an answer, and so about the longest time an interruption can go
// unnoticed during a look-up.
constexpr int64_t CTrancheRechercheSystemeMs = 20;

// Requete points to Nom and Indice of the same slot, and the library may read them from its own
// threads. A slot must therefore neither move nor be cleared while its request is under way, which
// is why the slots live in a fixed global array.
struct TRechercheSysteme {
  enum class TypeEtat : uint8_t { eLibre, eEnCours, eAbandonnee };
  gaicb Requete{};
  addrinfo Indice{};
  char Nom[NI_MAXHOST] = {};
  TypeEtat Etat = TypeEtat::eLibre;
};

// Guards the state of the slots and their clearing. Once a slot is eEnCours its taker alone fills
// and reads it, without the lock, until it is given back or given up.
std::mutex GVerrouRecherchesSysteme;
std::array<TRechercheSysteme, CRecherchesSystemeMax> GRecherchesSysteme;

// Under the lock: the slot emptied, its answer freed.
void ViderRechercheSysteme(TRechercheSysteme& r) {
  if (r.Requete.ar_result) freeaddrinfo(r.Requete.ar_result);
  r = TRechercheSysteme{};
}

TRechercheSysteme* PrendreRechercheSysteme() {
  std::lock_guard LVerrou(GVerrouRecherchesSysteme);
  TRechercheSysteme* LLibre = nullptr;
  // The loop goes on after a free slot is found, so that each pass also releases the answers of
  // the given up look-ups that have ended. A null result means that all the slots are busy.
  for (TRechercheSysteme& r : GRecherchesSysteme) {
    if (r.Etat == TRechercheSysteme::TypeEtat::eAbandonnee && gai_error(&r.Requete) != EAI_INPROGRESS)
      ViderRechercheSysteme(r);
    if (!LLibre && r.Etat == TRechercheSysteme::TypeEtat::eLibre) LLibre = &r;
  }
  if (LLibre) LLibre->Etat = TRechercheSysteme::TypeEtat::eEnCours;
  return LLibre;
}

// For a look-up that has ended or was never started: clearing the slot while the library still
// used it would take the name from under it. The slot must not be used by the caller afterwards.
void RendreRechercheSysteme(TRechercheSysteme* r) {
  std::lock_guard LVerrou(GVerrouRecherchesSysteme);
  ViderRechercheSysteme(*r);
}

// Cancelled when the library has not begun it, else left to the library until it ends.
void AbandonnerRechercheSysteme(TRechercheSysteme* r) {
  std::lock_guard LVerrou(GVerrouRecherchesSysteme);
  // A look-up that ended just before this call is not reported as EAI_NOTCANCELED, so its slot is
  // cleared and its answer freed at once instead of waiting for PrendreRechercheSysteme.
  if (gai_cancel(&r->Requete) == EAI_NOTCANCELED)
    r->Etat = TRechercheSysteme::TypeEtat::eAbandonnee;
  else
    ViderRechercheSysteme(*r);
}

// Takes the first IPv4 address listed by the system that is outside the loopback range, and falls
// back to the loopback address when there is none or the list cannot be read.
std::string AdresseLocaleParDefaut() {
  ifaddrs* LListe = nullptr;
  std::string r = "127.0.0.1";
  if (getifaddrs(&LListe) != 0) return r;
  for (ifaddrs* i = LListe; i; i = i->ifa_next) {
    // An interface without an address is listed with a null pointer, which must be tested before
    // its family is read.
    if (!i->ifa_addr || i->ifa_addr->sa_family != AF_INET) continue;
    const auto* a = reinterpret_cast<const sockaddr_in*>(i->ifa_addr);
    if ((ntohl(a->sin_addr.s_addr) >> 24) == 127) continue;
    char t[INET_ADDRSTRLEN];
    if (inet_ntop(AF_INET, &a->sin_addr, t, sizeof t)) {
      r = t;
      break;
    }
  }
  freeifaddrs(LListe);
  return r;
}

// ---- Evaluation ----

enum class TypeSortie : uint8_t { sNormale, sRetour, sArret, sSuite };

// Runs a tree for one question. It keeps references to the limits and the resolver, and pointers
// to the function nodes, so all of these and the program must outlive it. The counters and global
// variables are not reset between runs: one object serves one evaluation.
class TEvaluateur {
 public:
  TEvaluateur(const TypeLimitesScriptAutoProxy& ALimites, const TResolveurNomsAutoProxy& AResolveur,
              std::string AAdresseLocale)
      : FLimites(ALimites), FBudget(ALimites), FResolveur(AResolveur), FAdresseLocale(std::move(AAdresseLocale)) {}

  std::string Executer(const std::vector<PNoeud>& AProgramme, const std::string& AUrl, const std::string& AHote) {
    // Functions of the top level are recorded before any statement runs, so that a global
    // initialiser can call one declared further down. With two of the same name the last one wins.
    for (const PNoeud& n : AProgramme)
      if (n->Genre == TypeNoeud::nFonction) FFonctions[n->Texte] = n.get();
    FPortees.emplace_back();  // the global scope
    TValeur LRetour;
    for (const PNoeud& n : AProgramme) {
      if (n->Genre == TypeNoeud::nFonction) continue;
      if (Instruction(*n, LRetour) != TypeSortie::sNormale) Erreur("instruction hors de sa place");
    }
    // Tested after the top-level statements, since a function declared inside a block becomes
    // known only when that block runs.
    if (!FFonctions.count("FindProxyForURL")) Erreur("FindProxyForURL n'est pas déclarée");
    const TValeur r = Appeler(*FFonctions["FindProxyForURL"], {TValeur::DeTexte(AUrl), TValeur::DeTexte(AHote)});
    if (r.Genre != TValeur::vTexte) Erreur("FindProxyForURL n'a pas rendu de texte");
    return r.Texte;
  }

 private:
  const TypeLimitesScriptAutoProxy& FLimites;
  TBudget FBudget;
  const TResolveurNomsAutoProxy& FResolveur;
  std::string FAdresseLocale;
  std::unordered_map<std::string, const TNoeud*> FFonctions;
  // The first element holds the globals and each call under way adds one. Blocks add none, so a
  // "var" inside a loop or an if belongs to the whole function.
  std::vector<std::unordered_map<std::string, TValeur>> FPortees;
  uint64_t FOctets = 0;
  int FRecherches = 0;

  void Pas() { FBudget.Pas(); }

  // Looks in the current call and then in the globals, not in the scopes of the callers. The
  // pointer must be used before anything else is evaluated: a call adds a scope to FPortees and an
  // assignment may change the value it points to.
  TValeur* Variable(const std::string& ANom) {
    if (auto i = FPortees.back().find(ANom); i != FPortees.back().end()) return &i->second;
    if (FPortees.size() > 1)
      if (auto i = FPortees.front().find(ANom); i != FPortees.front().end()) return &i->second;
    return nullptr;
  }

  void Affecter(const std::string& ANom, TValeur AValeur) {
    if (TValeur* v = Variable(ANom)) {
      *v = std::move(AValeur);
      return;
    }
    FPortees.front()[ANom] = std::move(AValeur);  // an undeclared name becomes a global
  }

  // Used for joining, the operator that can give a text longer than its operands. The limit holds
  // for one text; the total is watched in Evaluer.
  TValeur Texte(std::string s) {
    if (s.size() > FLimites.TailleMaxTexte) Erreur("texte trop long");
    return TValeur::DeTexte(std::move(s));
  }

  TValeur Appeler(const TNoeud& AFonction, std::vector<TValeur> AArguments) {
    // FPortees already counts the global scope, so a limit of 1 allows FindProxyForURL itself
    // (size 1) and refuses a call made from inside it (size 2).
    if (static_cast<int>(FPortees.size()) > FLimites.AppelsImbriquesMax) Erreur("appels trop imbriqués");
    std::unordered_map<std::string, TValeur> LPortee;
    // Missing arguments become undefined and extra ones are dropped, although they have already
    // been evaluated. The new scope is filled before it is pushed, so it appears complete or not
    // at all.
    for (size_t i = 0; i < AFonction.Parametres.size(); ++i)
      LPortee[AFonction.Parametres[i]] = i < AArguments.size() ? std::move(AArguments[i]) : TValeur();
    FPortees.push_back(std::move(LPortee));
    struct TRetrait {
      std::vector<std::unordered_map<std::string, TValeur>>& P;
      ~TRetrait() { P.pop_back(); }
    } LRetrait{FPortees};
    // Stays undefined unless a return statement sets it, which is the value of a function that
    // reaches its end.
    TValeur r;
    Instruction(*AFonction.Fils[0], r);
    return r;
  }

  TypeSortie Instruction(const TNoeud& n, TValeur& ARetour) {
    Pas();
    switch (n.Genre) {
      case TypeNoeud::nBloc:
        for (const PNoeud& f : n.Fils)
          if (const TypeSortie s = Instruction(*f, ARetour); s != TypeSortie::sNormale) return s;
        return TypeSortie::sNormale;
      case TypeNoeud::nVar:
        for (const PNoeud& d : n.Fils) {
          TValeur v = d->Fils.empty() ? TValeur() : Evaluer(*d->Fils[0]);
          // The scope is looked up after the initial value is evaluated: a call in that expression
          // pushes a scope and may reallocate FPortees, which would leave an earlier reference
          // dangling.
          auto& LPortee = FPortees.back();
          // A repeated "var x;" without a value keeps the current value; only a first declaration
          // sets it to undefined.
          if (!d->Fils.empty() || !LPortee.count(d->Texte)) LPortee[d->Texte] = std::move(v);
        }
        return TypeSortie::sNormale;
      case TypeNoeud::nSi:
        if (EnBooleen(Evaluer(*n.Fils[0]))) return Instruction(*n.Fils[1], ARetour);
        return n.Fils.size() > 2 ? Instruction(*n.Fils[2], ARetour) : TypeSortie::sNormale;
      case TypeNoeud::nTantQue:
      case TypeNoeud::nFaire:
      case TypeNoeud::nPour: {
        const bool LFaire = n.Genre == TypeNoeud::nFaire;
        const bool LPour = n.Genre == TypeNoeud::nPour;
        // The positions follow the order in which the parser stored the children: condition then
        // body for while, the reverse for do, and initialisation, condition, update, body for for.
        const TNoeud& LCondition = *n.Fils[LFaire ? 1 : LPour ? 1 : 0];
        const TNoeud& LCorps = *n.Fils[LFaire ? 0 : LPour ? 3 : 1];
        if (LPour) Instruction(*n.Fils[0], ARetour);
        for (bool LPremier = true;; LPremier = false) {
          Pas();
          // A do loop skips the test on its first turn only. An absent condition counts as true,
          // so "for (;;)" ends by a break, a return or the budget.
          if (!(LFaire && LPremier) && LCondition.Genre != TypeNoeud::nVide && !EnBooleen(Evaluer(LCondition))) break;
          const TypeSortie s = Instruction(LCorps, ARetour);
          if (s == TypeSortie::sRetour) return s;
          if (s == TypeSortie::sArret) break;
          // Also reached after a continue, since sSuite is not singled out above; the update must
          // run then, or a counting loop would never advance.
          if (LPour && n.Fils[2]->Genre != TypeNoeud::nVide) Evaluer(*n.Fils[2]);
        }
        return TypeSortie::sNormale;
      }
      case TypeNoeud::nRetour:
        ARetour = n.Fils.empty() ? TValeur() : Evaluer(*n.Fils[0]);
        return TypeSortie::sRetour;
      case TypeNoeud::nArret:
        return TypeSortie::sArret;
      case TypeNoeud::nSuite:
        return TypeSortie::sSuite;
      case TypeNoeud::nExpression:
        Evaluer(*n.Fils[0]);
        return TypeSortie::sNormale;
      case TypeNoeud::nVide:
      case TypeNoeud::nFonction:  // declared before the run; a nested one is known by name too
        if (n.Genre == TypeNoeud::nFonction) FFonctions[n.Texte] = &n;
        return TypeSortie::sNormale;
      default:
        Evaluer(n);
        return TypeSortie::sNormale;
    }
  }

  // Every text a node gives counts against the budget of the evaluation: what lives at once never
  // passes what was made.
  TValeur Evaluer(const TNoeud& n) {
    TValeur v = EvaluerNoeud(n);
    if (v.Genre == TValeur::vTexte) {
      FBudget.Travail(v.Texte.size());
      // The total only grows, and a variable read makes a copy that counts too: reading a text of
      // 1,000 bytes ten times adds 10,000. This check and the budget also stop a script that
      // doubles a text in a loop.
      FOctets += v.Texte.size();
      if (FOctets > FLimites.TailleMaxTextesCumules) Erreur("limite des textes produits atteinte");
    }
    return v;
  }

  TValeur EvaluerNoeud(const TNoeud& n) {
    Pas();
    switch (n.Genre) {
      case TypeNoeud::nNombre:
        return TValeur::DeNombre(n.Nombre);
      case TypeNoeud::nTexte:
        return TValeur::DeTexte(n.Texte);
      case TypeNoeud::nBooleen:
        return TValeur::DeBooleen(n.Nombre != 0);
      case TypeNoeud::nNul:
        return TValeur::Nul();
      case TypeNoeud::nIndefini:
        return {};
      case TypeNoeud::nIdent: {
        // Gives a copy, so a later assignment in the same expression does not change an operand
        // already read.
        if (const TValeur* v = Variable(n.Texte)) return *v;
        Erreur("« " + n.Texte + " » n'est pas défini");
      }
      case TypeNoeud::nAffectation: {
        // The new value is evaluated before the variable is looked up, because the evaluation may
        // call functions and make an earlier pointer invalid.
        TValeur v = Evaluer(*n.Fils[1]);
        const std::string& LNom = n.Fils[0]->Texte;
        if (n.Texte != "=") {
          const TValeur* a = Variable(LNom);
          if (!a) Erreur("« " + LNom + " » n'est pas défini");
          v = Operation(n.Texte == "+=" ? "+" : "-", *a, v);
        }
        Affecter(LNom, v);
        return v;
      }
      case TypeNoeud::nIncrement: {
        const std::string& LNom = n.Fils[0]->Texte;
        const TValeur* a = Variable(LNom);
        if (!a) Erreur("« " + LNom + " » n'est pas défini");
        // The value becomes a number whatever it was: a variable holding "5" becomes 6 after "++",
        // whereas "+= 1" joins and gives "51".
        const double LAvant = EnNombre(*a);
        const double LApres = LAvant + (n.Texte == "++" ? 1 : -1);
        Affecter(LNom, TValeur::DeNombre(LApres));
        return TValeur::DeNombre(n.Nombre != 0 ? LApres : LAvant);
      }
      case TypeNoeud::nConditionnel:
        return Evaluer(*n.Fils[EnBooleen(Evaluer(*n.Fils[0])) ? 1 : 2]);
      case TypeNoeud::nUnaire: {
        const TValeur v = Evaluer(*n.Fils[0]);
        if (n.Texte == "!") return TValeur::DeBooleen(!EnBooleen(v));
        if (n.Texte == "-") return TValeur::DeNombre(-EnNombre(v));
        if (n.Texte == "+") return TValeur::DeNombre(EnNombre(v));
        static constexpr const char* CTypes[] = {"undefined", "object", "boolean", "number", "string"};
        return TValeur::DeTexte(CTypes[v.Genre]);
      }
      case TypeNoeud::nBinaire: {
        if (n.Texte == "&&" || n.Texte == "||") {
          TValeur g = Evaluer(*n.Fils[0]);
          // Gives the deciding operand itself, not a boolean, and leaves the right side
          // unevaluated. With "" || "x" the left is false, so the right is given; with 0 && f()
          // the left decides, the result is 0 and f is not called.
          if (EnBooleen(g) == (n.Texte == "||")) return g;
          return Evaluer(*n.Fils[1]);
        }
        const TValeur g = Evaluer(*n.Fils[0]);
        return Operation(n.Texte, g, Evaluer(*n.Fils[1]));
      }
      case TypeNoeud::nAppel: {
        std::vector<TValeur> LArguments;
        for (const PNoeud& a : n.Fils) LArguments.push_back(Evaluer(*a));
        // The script's own functions come before the built-in ones, so a script that declares a
        // function named like a built-in replaces it.
        if (auto i = FFonctions.find(n.Texte); i != FFonctions.end()) return Appeler(*i->second, std::move(LArguments));
        return Predefinie(n.Texte, LArguments);
      }
      case TypeNoeud::nMethode:
      case TypeNoeud::nPropriete: {
        const TValeur o = Evaluer(*n.Fils[0]);
        std::vector<TValeur> LArguments;
        for (size_t i = 1; i < n.Fils.size(); ++i) LArguments.push_back(Evaluer(*n.Fils[i]));
        return Membre(o, n.Texte, n.Genre == TypeNoeud::nMethode, LArguments);
      }
      default:
        Erreur("instruction à la place d'une expression");
    }
  }

  TValeur Operation(const std::string& o, const TValeur& g, const TValeur& d) {
    // Charged before the operation, so joining or comparing long texts is paid for by length and
    // not as a single step.
    FBudget.Travail(g.Texte.size() + d.Texte.size());
    if (o == "+") {
      if (g.Genre == TValeur::vTexte || d.Genre == TValeur::vTexte) return Texte(EnTexte(g) + EnTexte(d));
      return TValeur::DeNombre(EnNombre(g) + EnNombre(d));
    }
    if (o == "-") return TValeur::DeNombre(EnNombre(g) - EnNombre(d));
    if (o == "*") return TValeur::DeNombre(EnNombre(g) * EnNombre(d));
    if (o == "/") return TValeur::DeNombre(EnNombre(g) / EnNombre(d));
    if (o == "%") return TValeur::DeNombre(std::fmod(EnNombre(g), EnNombre(d)));
    if (o == "==") return TValeur::DeBooleen(Egal(g, d));
    if (o == "!=") return TValeur::DeBooleen(!Egal(g, d));
    if (o == "===") return TValeur::DeBooleen(StrictementEgal(g, d));
    if (o == "!==") return TValeur::DeBooleen(!StrictementEgal(g, d));
    // Relations: texts compare as texts, anything else as numbers.
    int c;
    if (g.Genre == TValeur::vTexte && d.Genre == TValeur::vTexte) {
      c = g.Texte.compare(d.Texte);
    } else {
      const double a = EnNombre(g), b = EnNombre(d);
      // NaN is neither below, above nor equal to anything, so all four relations are false; the
      // three-way result below could not express that.
      if (std::isnan(a) || std::isnan(b)) return TValeur::DeBooleen(false);
      c = a < b ? -1 : a > b ? 1 : 0;
    }
    if (o == "<") return TValeur::DeBooleen(c < 0);
    if (o == ">") return TValeur::DeBooleen(c > 0);
    if (o == "<=") return TValeur::DeBooleen(c <= 0);
    // Only ">=" is left at this point. A new operator must be handled before the relations, or it
    // would be computed as this one.
    return TValeur::DeBooleen(c >= 0);
  }

  // Turns a script value into a position between 0 and ATaille: with a size of 10, -3 gives 0, 4.7
  // gives 4 and 99 gives 10. The comparison is made on doubles because casting an infinite or too
  // large one would be undefined.
  static size_t Indice(const TValeur& v, size_t ATaille) {
    const double d = EnNombre(v);
    if (std::isnan(d) || d <= 0) return 0;
    return d >= static_cast<double>(ATaille) ? ATaille : static_cast<size_t>(d);
  }

  // The methods and the one property of texts. Positions and lengths count UTF-8 bytes, not
  // characters, so "é" has a length of 2. Case changes work byte by byte and keep the length.
  TValeur Membre(const TValeur& o, const std::string& m, bool AAppel, const std::vector<TValeur>& a) {
    if (o.Genre != TValeur::vTexte) Erreur("« " + m + " » sur autre chose qu'un texte");
    const std::string& s = o.Texte;
    if (AAppel) FBudget.Travail(s.size());
    auto Arg = [&](size_t i) { return i < a.size() ? a[i] : TValeur(); };
    if (!AAppel) {
      if (m == "length") return TValeur::DeNombre(static_cast<double>(s.size()));
      Erreur("propriété « " + m + " » inconnue");
    }
    if (m == "toLowerCase") return TValeur::DeTexte(Minuscules(s));
    if (m == "toUpperCase") {
      std::string r = s;
      for (char& c : r) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      return TValeur::DeTexte(r);
    }
    if (m == "substring") {
      size_t d = Indice(Arg(0), s.size());
      size_t f = a.size() > 1 && a[1].Genre != TValeur::vIndefini ? Indice(a[1], s.size()) : s.size();
      // The bounds may come in either order: substring(5, 2) gives the same bytes as substring(2,
      // 5).
      if (d > f) std::swap(d, f);
      return TValeur::DeTexte(s.substr(d, f - d));
    }
    if (m == "substr") {
      double LDebut = EnNombre(Arg(0));
      if (std::isnan(LDebut)) LDebut = 0;
      // A negative start counts from the end. On "abcdefghij", substr(-3, 2) starts at 10 - 3 = 7
      // and gives "hi"; the second argument is a length, unlike that of substring.
      if (LDebut < 0) LDebut = std::max(0.0, static_cast<double>(s.size()) + LDebut);
      const size_t d = Indice(TValeur::DeNombre(LDebut), s.size());
      const size_t n = a.size() > 1 && a[1].Genre != TValeur::vIndefini ? Indice(a[1], s.size()) : s.size();
      return TValeur::DeTexte(s.substr(d, n));
    }
    if (m == "indexOf" || m == "lastIndexOf") {
      const std::string c = EnTexte(Arg(0));
      size_t p;
      if (m == "indexOf") {
        p = TrouverTexte(s, c, a.size() > 1 ? Indice(a[1], s.size()) : 0, FBudget);
      } else {
        // A position that is absent or not a number means a search from the end, whereas Indice
        // would turn it into 0 and allow a match at the very beginning only.
        p = TrouverDernierTexte(
            s, c, a.size() > 1 && !std::isnan(EnNombre(a[1])) ? Indice(a[1], s.size()) : std::string::npos, FBudget);
      }
      return TValeur::DeNombre(p == std::string::npos ? -1.0 : static_cast<double>(p));
    }
    if (m == "charAt") {
      const double i = EnNombre(Arg(0));
      if (std::isnan(i) || i < 0 || i >= static_cast<double>(s.size())) return TValeur::DeTexte({});
      return TValeur::DeTexte(std::string(1, s[static_cast<size_t>(i)]));
    }
    Erreur("méthode « " + m + " » non prise en charge");
  }

  // Gives the address of a host as text, or an empty text when it does not resolve. An IPv4
  // address is returned as it is and does not count as a look-up; each name counts at each call,
  // even one asked for before.
  std::string Resoudre(const std::string& AHote) {
    uint32_t LIp;
    if (AdresseIpv4(AHote, LIp)) return AHote;
    if (++FRecherches > FLimites.RecherchesNomsMax) Erreur("trop de recherches de noms");
    // The time is checked before the look-up, so that none is begun once the deadline has passed.
    // Steps alone would not show it, since waiting for an answer consumes none.
    FBudget.Controler();
    const String r = FResolveur
                         ? FResolveur(Utf8VersChaine(AHote))
                         : ResoudreNomAutoProxySysteme(Utf8VersChaine(AHote), FBudget.Fin(), FLimites.Interruption);
    // A look-up given up at the deadline or the interruption ends the evaluation, which says why.
    FBudget.Controler();
    return ChaineVersUtf8(r);
  }

  TValeur Predefinie(const std::string& f, const std::vector<TValeur>& a) {
    // A missing argument is read as the text "undefined", as JavaScript would convert it, so the
    // built-in functions need no count of their arguments.
    auto Arg = [&](size_t i) { return i < a.size() ? EnTexte(a[i]) : std::string("undefined"); };
    for (const TValeur& v : a) FBudget.Travail(v.Texte.size());
    if (f == "isPlainHostName") return TValeur::DeBooleen(Arg(0).find('.') == std::string::npos);
    if (f == "dnsDomainIs") {
      const std::string h = Minuscules(Arg(0)), d = Minuscules(Arg(1));
      // A plain test of the end of the name, without regard to case. No dot is implied: the domain
      // must begin with one to match whole labels only.
      return TValeur::DeBooleen(h.size() >= d.size() && h.compare(h.size() - d.size(), d.size(), d) == 0);
    }
    if (f == "localHostOrDomainIs") {
      const std::string h = Minuscules(Arg(0)), d = Minuscules(Arg(1));
      return TValeur::DeBooleen(h == d || (h.find('.') == std::string::npos && d.rfind(h + ".", 0) == 0));
    }
    if (f == "dnsDomainLevels") {
      const std::string h = Arg(0);
      return TValeur::DeNombre(static_cast<double>(std::count(h.begin(), h.end(), '.')));
    }
    // The script gives the text first and the pattern second, the reverse of CorrespondGlob.
    if (f == "shExpMatch") return TValeur::DeBooleen(CorrespondGlob(Arg(1), Arg(0), FBudget));
    if (f == "isResolvable") return TValeur::DeBooleen(!Resoudre(Arg(0)).empty());
    if (f == "dnsResolve") {
      std::string r = Resoudre(Arg(0));
      return r.empty() ? TValeur::Nul() : TValeur::DeTexte(std::move(r));
    }
    if (f == "myIpAddress") return TValeur::DeTexte(FAdresseLocale);
    if (f == "isInNet") {
      uint32_t LAdresse, LModele, LMasque;
      // The host is resolved before the two other arguments are checked, so the look-up counts
      // even when they are malformed. An unresolved host gives an empty text, which AdresseIpv4
      // refuses, hence false.
      const std::string LIp = Resoudre(Arg(0));
      if (!AdresseIpv4(LIp, LAdresse) || !AdresseIpv4(Arg(1), LModele) || !AdresseIpv4(Arg(2), LMasque))
        return TValeur::DeBooleen(false);
      // Only the bits of the mask are compared, and the pattern is masked too, so its other bits
      // do not matter. 0x0A010203 and 0x0A010000 under 0xFFFF0000 both give 0x0A010000 and match.
      return TValeur::DeBooleen((LAdresse & LMasque) == (LModele & LMasque));
    }
    if (f == "convert_addr") {
      uint32_t v;
      return TValeur::DeNombre(AdresseIpv4(Arg(0), v) ? static_cast<double>(v) : 0);
    }
    // Accepted and ignored, so that a script left with its messages still gives an answer.
    if (f == "alert") return {};
    // An unknown function ends the whole evaluation. The date and time functions of the format
    // (weekdayRange, dateRange, timeRange) come here unless the script declares them itself.
    Erreur("fonction « " + f + " » non prise en charge");
  }
};

}  // namespace

// Gives the first IPv4 address of a name, or an empty text when there is none, when the slots are
// all busy, or when the deadline or the interruption comes first. The deadline is on
// TickCountCourant's clock. Each way out after a slot is taken gives it back or gives it up.
String ResoudreNomAutoProxySysteme(StringView ANom, int64_t AEcheance, const std::atomic<bool>* AInterruption) {
  const std::string LNom = ChaineVersUtf8(ANom);
  // The name must fit in the slot with its closing zero, which the strict bound leaves room for.
  if (LNom.empty() || LNom.size() >= sizeof(TRechercheSysteme::Nom)) return {};
  TRechercheSysteme* r = PrendreRechercheSysteme();
  if (!r) return {};
  // The request must point to the slot's own copy, because LNom disappears on return while a
  // look-up given up may still be reading the name.
  std::memcpy(r->Nom, LNom.c_str(), LNom.size() + 1);
  r->Indice.ai_family = AF_INET;
  r->Indice.ai_socktype = SOCK_STREAM;
  r->Requete.ar_name = r->Nom;
  r->Requete.ar_request = &r->Indice;
  gaicb* LListe[] = {&r->Requete};
  if (getaddrinfo_a(GAI_NOWAIT, LListe, 1, nullptr) != 0) {
    RendreRechercheSysteme(r);
    return {};
  }
  for (;;) {
    // Tested before the deadline, so an answer that has already arrived is used even if the time
    // has just run out.
    if (gai_error(&r->Requete) != EAI_INPROGRESS) {
      String LAdresse;
      const addrinfo* a = r->Requete.ar_result;
      if (gai_error(&r->Requete) == 0 && a && a->ai_family == AF_INET) {
        char t[INET_ADDRSTRLEN] = {};
        inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(a->ai_addr)->sin_addr, t, sizeof t);
        LAdresse = Utf8VersChaine(t);
      }
      // Frees the answer that a points into, so the address had to be copied to LAdresse first.
      RendreRechercheSysteme(r);
      return LAdresse;
    }
    // Past the deadline as the evaluation's budget counts it (strictly after its last millisecond).
    const int64_t LReste = AEcheance - TickCountCourant();
    if (LReste < 0 || (AInterruption && AInterruption->load(std::memory_order_relaxed))) break;
    // With 50 ms left the wait is 20 ms; with 0 left it is 1 ms, since a zero wait would make the
    // loop spin until the clock moves on.
    const int64_t LAttente = std::clamp<int64_t>(LReste, 1, CTrancheRechercheSystemeMs);
    const timespec LDuree{static_cast<time_t>(LAttente / 1000), static_cast<long>(LAttente % 1000) * 1'000'000};
    // The result is not looked at: whatever ended the wait, the loop asks for the state of the
    // request again.
    gai_suspend(LListe, 1, &LDuree);  // its end, the slice's, or a signal
  }
  AbandonnerRechercheSysteme(r);
  return {};
}

// Succes is set last, so it is true only when the script ran and its answer could be used. On
// failure Erreur holds the reason, and Reponse may still hold the answer if that was what could
// not be used. Errors other than EErreurScript and a lack of memory pass through to the caller.
TypeResultatScriptAutoProxy EvaluerScriptAutoProxy(StringView AScript, StringView AUrl, StringView AHote,
                                                   const TypeLimitesScriptAutoProxy& ALimites,
                                                   const TResolveurNomsAutoProxy& AResolveur,
                                                   StringView AAdresseLocale) {
  TypeResultatScriptAutoProxy r;
  try {
    const std::string LScript = ChaineVersUtf8(AScript);
    // Measured in UTF-8 bytes and before the cutting into tokens, whose memory grows with the
    // script.
    if (LScript.size() > ALimites.TailleMaxScript)
      Erreur("script trop long (" + std::to_string(LScript.size()) + " octets)");
    TParseur LParseur(DecouperScript(LScript, ALimites.TailleMaxTexte), ALimites.ProfondeurMax);
    // Must be declared before the evaluator and live as long, since the evaluator keeps pointers
    // to its nodes.
    const std::vector<PNoeud> LProgramme = LParseur.Programme();
    TEvaluateur LEvaluateur(ALimites, AResolveur,
                            AAdresseLocale.empty() ? AdresseLocaleParDefaut() : ChaineVersUtf8(AAdresseLocale));
    r.Reponse = Utf8VersChaine(LEvaluateur.Executer(LProgramme, ChaineVersUtf8(AUrl), ChaineVersUtf8(AHote)));
    if (!ProxiesDepuisReponseAutoProxy(r.Reponse, r.Proxies))
      Erreur("réponse inutilisable « " + ChaineVersUtf8(r.Reponse) + " »");
    r.Succes = true;
  } catch (const EErreurScript& e) {
    r.Erreur = Utf8VersChaine(e.Message);
  } catch (const std::bad_alloc&) {
    r.Erreur = u"mémoire insuffisante";
  }
  return r;
}

// Reads an answer such as "PROXY a:1; SOCKS b:2; DIRECT; PROXY c:3" into a list separated by ';',
// here "a:1". True with an empty list means a direct connection, and false means that nothing
// could be used. AReponse must not be a view of AProxies, which is cleared first.
bool ProxiesDepuisReponseAutoProxy(StringView AReponse, String& AProxies) {
  AProxies.clear();
  bool LUtilisable = false;
  for (const String& LEntree : DecouperChaine(String(AReponse), u";")) {
    const String e = Trim(LEntree);
    if (e.empty()) continue;
    const size_t p = e.find_first_of(u" \t");
    const String LGenre = MajusculesInvariant(StringView(e).substr(0, p));
    const String LAdresse = p == String::npos ? String() : Trim(StringView(e).substr(p));
    // Ends the reading: the proxies named before it are kept and those after it are ignored, since
    // a direct connection comes before them in the script's order of preference.
    if (LGenre == u"DIRECT") return true;
    // The kind is compared in capitals, so its case does not matter, and it is not kept in the
    // list. Other kinds, such as SOCKS, and entries without an address are skipped without an
    // error.
    if ((LGenre == u"PROXY" || LGenre == u"HTTP" || LGenre == u"HTTPS") && !LAdresse.empty()) {
      if (!AProxies.empty()) AProxies += u';';
      AProxies += LAdresse;
      LUtilisable = true;
    }
  }
  return LUtilisable;
}
