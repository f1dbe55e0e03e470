#include "base/Format.h"

#include <gtest/gtest.h>

#include "base/Exceptions.h"
#include "base/FormatSettings.h"

namespace {

struct TCasFormat {
  const char* Nom;
  const char16_t* Modele;
  std::initializer_list<TVarRec> Args;
  const char16_t* Attendu;
};

TEST(Format, PlaceholdersOfTheSystem) {
  const String texte = u"Accès refusé";
  const TCasFormat cas[] = {
      {"s", u"[%s]", {u"abc"}, u"[abc]"},
      {"d", u"%d", {42}, u"42"},
      {"negative d", u"%d", {-42}, u"-42"},
      {"indexed", u"%1:s-%0:s", {u"a", u"b"}, u"b-a"},
      {"index then sequence", u"%1:s %s %0:s", {u"a", u"b", u"c"}, u"b c a"},
      {"shared error pattern",
       u"Erreur interne (%2:s, 0x%0:.8x) : %1:s",
       {5, texte, u"CryptAcquireContext"},
       u"Erreur interne (CryptAcquireContext, 0x00000005) : Accès refusé"},
      {"negative status as unsigned", u"0x%0:.8x", {int(0xC0000005u)}, u"0xC0000005"},
      {"minus one in hex", u"%x", {-1}, u"FFFFFFFF"},
      {"64-bit hex", u"%x", {int64_t(0x1234567890)}, u"1234567890"},
      {"space padded hex", u"[%0:8x]", {255}, u"[      FF]"},
      {"zero padded d", u"%.4d", {7}, u"0007"},
      {"negative zero padded", u"%.4d", {-7}, u"-0007"},
      {"width", u"[%5d]", {42}, u"[   42]"},
      {"left justified", u"[%-5d]", {42}, u"[42   ]"},
      {"star width", u"[%*d]", {4, 7}, u"[   7]"},
      {"s precision", u"%.2s", {u"abcdef"}, u"ab"},
      {"char", u"%s", {char16_t(u'é')}, u"é"},
      {"u of negative", u"%u", {-1}, u"4294967295"},
      {"int64", u"%d", {int64_t(-9000000000)}, u"-9000000000"},
      {"uint64", u"%d", {uint64_t(18446744073709551615ull)}, u"18446744073709551615"},
      {"percent", u"100%%", {}, u"100%"},
      {"fixed", u"%.2f", {1.5}, u"1,50"},
      {"fixed default", u"%f", {2.0}, u"2,00"},
      {"number", u"%n", {1234567.891}, u"1 234 567,89"},
      {"number small", u"%.0n", {999.0}, u"999"},
      {"number negative", u"%.0n", {-1500.0}, u"-1 500"},
      {"scientific", u"%.3e", {12345.0}, u"1,23E+004"},
      {"general", u"%g", {0.5}, u"0,5"},
      {"general big", u"%g", {1e20}, u"1E20"},
      {"iso date", u"%.4d-%.2d-%.2dT%.2d", {1601, 1, 1, 0}, u"1601-01-01T00"},
  };
  for (const auto& c : cas) EXPECT_EQ(Format(c.Modele, c.Args), String(c.Attendu)) << c.Nom;
}

TEST(Format, RefusesWhatDoesNotFit) {
  const struct {
    const char* Nom;
    const char16_t* Modele;
    std::initializer_list<TVarRec> Args;
  } cas[] = {
      {"s of integer", u"%s", {1}}, {"d of text", u"%d", {u"x"}},      {"missing argument", u"%s %s", {u"x"}},
      {"unknown type", u"%k", {1}}, {"dangling percent", u"abc%", {}}, {"d of double", u"%d", {1.5}},
  };
  for (const auto& c : cas) EXPECT_THROW(Format(c.Modele, c.Args), EConvertError) << c.Nom;
}

// The compile-time check of literal patterns (the refused cases also fail to
// compile in tests/compile).
namespace fd = format_detail;
constexpr bool Valide(StringView AMotif, std::initializer_list<fd::TypeVar> AGenres) {
  return fd::MotifValide(AMotif, AGenres.begin(), AGenres.size());
}
using enum TVarRec::TypeVar;
static_assert(Valide(u"Erreur interne (%2:s, 0x%0:.8x) : %1:s", {Integer, Texte, Texte}));
static_assert(Valide(u"[%*d] %.*s %s", {Integer, Int64, Integer, Texte, Caractere}));
static_assert(Valide(u"%g %n %m %f %e", {Extended, Integer, Int64, UInt64, Extended}));
static_assert(Valide(u"100%% %p", {Pointeur}));
static_assert(!Valide(u"%d", {Texte}));               // type
static_assert(!Valide(u"%s %s", {Texte}));            // missing argument
static_assert(!Valide(u"%1:s", {Texte}));             // index past the list
static_assert(!Valide(u"%*d", {Extended, Integer}));  // "*" takes an integer
static_assert(!Valide(u"%*:d", {Integer, Integer}));  // an index from an argument cannot be followed
static_assert(!Valide(u"%k", {Integer}));             // unknown type
static_assert(!Valide(u"abc%", {}));                  // dangling percent
static_assert(!Valide(u"%s", {Booleen}));             // a Boolean has no placeholder
// A longer list than the placeholders use is accepted, as at run time.
static_assert(Valide(u"%s", {Texte, Integer}));

TEST(Format, CheckedKindsAreThoseOfTheRunTimeArguments) {
  enum class E8 : uint8_t {};
  (void)sizeof(E8);
  const String s = u"x";
  const char16_t tableau[] = u"y";
  const struct {
    const char* Nom;
    fd::TypeVar Verifie;
    TVarRec Reel;
  } cas[] = {
      {"int16_t", fd::GenreArgument<int16_t>, TVarRec(int16_t(1))},
      {"uint8_t", fd::GenreArgument<uint8_t>, TVarRec(uint8_t(1))},
      {"char", fd::GenreArgument<char>, TVarRec('a')},
      {"int", fd::GenreArgument<int>, TVarRec(1)},
      {"uint32_t", fd::GenreArgument<uint32_t>, TVarRec(1u)},
      {"int64_t", fd::GenreArgument<int64_t>, TVarRec(int64_t(1))},
      {"size_t", fd::GenreArgument<size_t>, TVarRec(size_t(1))},
      {"float", fd::GenreArgument<float>, TVarRec(1.5f)},
      {"double", fd::GenreArgument<double>, TVarRec(1.5)},
      {"char16_t", fd::GenreArgument<char16_t>, TVarRec(u'c')},
      {"bool", fd::GenreArgument<bool>, TVarRec(true)},
      {"String", fd::GenreArgument<String>, TVarRec(s)},
      {"StringView", fd::GenreArgument<StringView>, TVarRec(StringView(s))},
      {"literal", fd::GenreArgument<char16_t[2]>, TVarRec(tableau)},
      {"pointer", fd::GenreArgument<int*>, TVarRec(static_cast<const void*>(&s))},
  };
  for (const auto& c : cas) EXPECT_EQ(c.Verifie, c.Reel.VType) << c.Nom;
}

TEST(Format, CheckedPathFormatsLikeTheRunTimePath) {
  const String texte = u"Accès refusé";
  EXPECT_EQ(Format(u"Erreur interne (%2:s, 0x%0:.8x) : %1:s", 5, texte, u"CryptAcquireContext"),
            Format(StringView(u"Erreur interne (%2:s, 0x%0:.8x) : %1:s"), {5, texte, u"CryptAcquireContext"}));
  EXPECT_EQ(Format(u"[%*d|%-4s|%.3d]", 4, 7, u'é', -7), u"[   7|é   |-007]");
  EXPECT_EQ(Format(u"100%%"), u"100%");
  try {
    throw EConvertError(u"'%s' n'est pas %s", texte, u"un nombre");
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), u"'Accès refusé' n'est pas un nombre");
  }
}

TEST(Format, UsesTheGivenSettings) {
  TFormatSettings reglages;
  reglages.DecimalSeparator = u'.';
  reglages.ThousandSeparator = u',';
  EXPECT_EQ(Format(reglages, u"%n", 1234.5), u"1,234.50");
}

}  // namespace
