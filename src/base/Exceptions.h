// Our exception hierarchy.
//
// `Exception` carries a message (UTF-16) and answers its class name, since
// class names cross the wire with serialised exceptions. Every system exception
// derives from it and is declared with ORVIK_EXCEPTION, which gives it the
// base's constructors and its own class name:
//
//   ORVIK_EXCEPTION(EConvertError, Exception)
//   throw EConvertError(u"'%s' n'est pas un nombre", texte);            // literal: checked when compiled
//   throw EConvertError(ChargerRessource(SPasUnNombre), {texte});     // resource: checked when formatted
//
// A class whose name ends in `_GraveNePasIgnorer` reports a wiring fault of the
// program: never catch it without raising it again.
#pragma once

#include <exception>
#include <initializer_list>
#include <string>

#include "Chaine.h"
#include "Format.h"

class Exception : public std::exception {
 public:
  explicit Exception(String AMessage) : FMessage(std::move(AMessage)) {}
  // A pattern known at run time (a resource string) and its arguments.
  Exception(StringView AFormat, std::initializer_list<TVarRec> AArgs) : FMessage(Format(AFormat, AArgs)) {}
  // A literal pattern, checked at compile time, and its arguments without braces.
  template <class A0, class... A>
  Exception(TFormatVerifie<std::type_identity_t<A0>, std::type_identity_t<A>...> AFormat, const A0& AArg0,
            const A&... AArgs)
      : FMessage(Format(AFormat, AArg0, AArgs...)) {}
#if ORVIK_FORMAT_STRICT
  // A literal pattern with a braced list: refused (drop the braces).
  template <size_t N>
  Exception(const char16_t (&)[N], std::initializer_list<TVarRec>) {
    static_assert(N == 0,
                  "Exception with a literal pattern: give the arguments without braces, "
                  "EFoo(u\"...\", a, b), so that the pattern is checked at compile time");
  }
#endif
  ~Exception() override;

  const String& Message() const noexcept { return FMessage; }
  void SetMessage(String AMessage) {
    FMessage = std::move(AMessage);
    FUtf8.clear();
  }
  virtual String ClassName() const { return u"Exception"; }
  const char* what() const noexcept override;

 private:
  String FMessage;
  mutable std::string FUtf8;
};

// The class name ends in `_GraveNePasIgnorer`.
bool EstGraveNePasIgnorer(const Exception& E);

// Destructors never raise. What the code a destructor runs raises (closing a
// channel, stopping a service, a release that destroys another object) is
// caught there and handed to SignalerErreurDestructeur from the catch block:
// the report goes to the installed hook (standard error by default) and the
// destructor goes on. A wiring fault (`_GraveNePasIgnorer`) is reported and ends
// the program, since nobody is left to raise it to.
//
//   TFoo::~TFoo() {
//     try { Fermer(); } catch (...) { SignalerErreurDestructeur("TFoo"); }
//   }
//   // or: SansLever("TFoo", [&] { Fermer(); });
void SignalerErreurDestructeur(const char* ALieu) noexcept;
template <class F>
void SansLever(const char* ALieu, F&& AAction) noexcept {
  try {
    AAction();
  } catch (...) {
    SignalerErreurDestructeur(ALieu);
  }
}
// Where the reports go (nil: standard error); returns the previous hook.
using TypeRapportErreurDestructeur = void (*)(const char* ALieu, const String& AClasse, const String& AMessage);
TypeRapportErreurDestructeur DefinirRapportErreurDestructeur(TypeRapportErreurDestructeur ARapport) noexcept;

#define ORVIK_EXCEPTION(Nom, Base)                         \
  class Nom : public Base {                                \
   public:                                                 \
    using Base::Base;                                      \
    String ClassName() const override { return u"" #Nom; } \
  };

// The run-time library's general exceptions, as we name them.
ORVIK_EXCEPTION(EConvertError, Exception)       // conversion of a text or value
ORVIK_EXCEPTION(ERangeError, Exception)         // index or value out of range
ORVIK_EXCEPTION(EListError, Exception)          // list and dictionary misuse
ORVIK_EXCEPTION(EStreamError, Exception)        // base of the stream errors
ORVIK_EXCEPTION(EReadError, EStreamError)       // a stream gave fewer bytes than asked
ORVIK_EXCEPTION(EWriteError, EStreamError)      // a stream took fewer bytes than given
ORVIK_EXCEPTION(EFOpenError, EStreamError)      // a file could not be opened
ORVIK_EXCEPTION(EResNotFound, Exception)        // a resource is missing
ORVIK_EXCEPTION(EOutOfMemory, Exception)        // memory exhausted or absurd size
ORVIK_EXCEPTION(EOSError, Exception)            // an operating-system call failed
ORVIK_EXCEPTION(EIntfCastError, Exception)      // an object lacks the interface asked
ORVIK_EXCEPTION(EArgumentException, Exception)  // a bad argument
ORVIK_EXCEPTION(EArgumentOutOfRangeException, EArgumentException)
ORVIK_EXCEPTION(ENotSupportedException, Exception)
ORVIK_EXCEPTION(EInvalidOperation, Exception)
ORVIK_EXCEPTION(EAbort, Exception)  // silent abort: shown to nobody

// The run-time library's standard texts of the errors above, where our code relies on them.
inline constexpr char16_t SListIndexError[] = u"Index de liste hors limites (%d)";
inline constexpr char16_t SGenericDuplicateItem[] = u"Les doublons ne sont pas autorisés";
inline constexpr char16_t SGenericItemNotFound[] = u"Élément introuvable";
inline constexpr char16_t SIntfCastError[] = u"Interface non supportée";
