#include "base/GrandsBlocs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace {
// The flags of the mapping that holds AAdresse ("hg": advised as huge pages); "" when none does.
std::string DrapeauxZone(const void* AAdresse) {
  const auto a = reinterpret_cast<uintptr_t>(AAdresse);
  std::ifstream f("/proc/self/smaps");
  std::string l;
  bool dedans = false;
  while (std::getline(f, l)) {
    uintptr_t debut = 0, fin = 0;
    if (std::sscanf(l.c_str(), "%lx-%lx ", &debut, &fin) == 2 && l.find('-') < l.find(' ')) {
      dedans = a >= debut && a < fin;
      continue;
    }
    if (dedans && l.starts_with("VmFlags:")) return l;
  }
  return "";
}

bool GrandesPagesDisponibles() {
  std::ifstream f("/sys/kernel/mm/transparent_hugepage/enabled");
  std::string LReglage;
  return std::getline(f, LReglage) && LReglage.find("[never]") == std::string::npos;
}

TBytes Motif(size_t n) {
  TBytes r(n, 0);
  for (size_t i = 0; i < n; ++i) r[i] = static_cast<uint8_t>(i * 7 % 251);
  return r;
}
}  // namespace

// Room at least as asked, around the huge-page threshold and the rounding of
// blocks to whole huge pages; the bytes already there are kept.
TEST(GrandsBlocs, RoomAsAskedAndBytesKept) {
  struct TCas {
    const char* Nom;
    size_t Deja, Demande;
  };
  const size_t G = CTailleGrandePage;
  const TCas LCas[] = {
      {"rien", 0, 0},
      {"petit", 10, 100},
      {"juste sous le seuil", 1000, G - 1},
      {"au seuil", 1000, G},
      {"une page pleine", 0, G - 33},
      {"une page et un octet", 0, G - 32},
      {"plusieurs pages", 70000, 3 * G + 5},
  };
  for (const TCas& c : LCas) {
    SCOPED_TRACE(c.Nom);
    const TBytes LAvant = Motif(c.Deja);
    TBytes b = LAvant;
    ReserverGrandBloc(b, c.Demande);
    EXPECT_GE(b.capacity(), c.Demande);
    EXPECT_EQ(b, LAvant);
    if (c.Demande >= G) {
      EXPECT_EQ((b.capacity() + 33) % G, 0u) << "whole huge pages";
      EXPECT_LT(b.capacity(), c.Demande + G);
    }
    // Already room: nothing moves.
    const uint8_t* LDonnees = b.data();
    ReserverGrandBloc(b, c.Demande);
    EXPECT_EQ(b.data(), LDonnees);
    b.append(c.Demande - b.size(), 0x5A);
    EXPECT_EQ(b.data(), LDonnees);
    EXPECT_EQ(b.substr(0, c.Deja), LAvant);
  }
}

// A large block is advised as huge pages from its first byte to its last.
TEST(GrandsBlocs, ALargeBlockIsAdvisedAsHugePages) {
  if (!GrandesPagesDisponibles()) GTEST_SKIP() << "no transparent huge pages here, or turned off";
  const TBytes LGrand = CopierGrandBloc(Motif(3 * CTailleGrandePage).data(), 3 * CTailleGrandePage);
  EXPECT_EQ(LGrand, Motif(3 * CTailleGrandePage));
  EXPECT_NE(DrapeauxZone(LGrand.data()).find(" hg"), std::string::npos) << DrapeauxZone(LGrand.data());
  EXPECT_NE(DrapeauxZone(LGrand.data() + LGrand.capacity()).find(" hg"), std::string::npos);
}

// Made as long as asked, whatever room it had: growing past its room (a short
// text, one just below twice its room) keeps the bytes it had and no more.
TEST(GrandsBlocs, GrowingWithoutFillKeepsTheLengthAsked) {
  const size_t LTailles[][2] = {{0, 28}, {0, 16}, {5, 20}, {20, 31}, {100, 150}, {1000, 5000}, {40, 10}};
  for (const auto& t : LTailles) {
    SCOPED_TRACE(std::to_string(t[0]) + " -> " + std::to_string(t[1]));
    TBytes o = Motif(t[0]);
    o.shrink_to_fit();
    AgrandirSansRemplir(o, t[1]);
    EXPECT_EQ(o.size(), t[1]);
    EXPECT_EQ(o.substr(0, std::min(t[0], t[1])), Motif(std::min(t[0], t[1])));
    String s(t[0], u'x');
    s.shrink_to_fit();
    AgrandirSansRemplir(s, t[1]);
    EXPECT_EQ(s.size(), t[1]);
  }
}
