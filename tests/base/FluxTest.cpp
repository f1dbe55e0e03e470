#include "base/Flux.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include "DossierEssai.h"
#include "base/Exceptions.h"

namespace {

TEST(Flux, MemoireEcritLitEtCherche) {
  TMemoryStream f;
  f.WriteBuffer("abcdef", 6);
  EXPECT_EQ(f.GetSize(), 6);
  EXPECT_EQ(f.GetPosition(), 6);
  f.SetPosition(2);
  char t[4] = {};
  f.ReadBuffer(t, 3);
  EXPECT_EQ(std::string(t, 3), "cde");
  EXPECT_EQ(f.Restant(), 1);
  EXPECT_EQ(f.Read(t, 4), 1);
  EXPECT_EQ(f.Read(t, 4), 0);
}

TEST(Flux, LectureCourteLeveErreurDeLecture) {
  TMemoryStream f;
  f.WriteBuffer("ab", 2);
  f.SetPosition(0);
  char t[3];
  try {
    f.ReadBuffer(t, 3);
    FAIL();
  } catch (const EReadError& e) {
    EXPECT_EQ(e.Message(), u"Erreur de lecture du flux");
  }
}

TEST(Flux, EcritureRefuseeLeveErreurDEcriture) {
  const char d[] = "xy";
  TFluxLectureMemoire f(d, 2);
  try {
    f.WriteBuffer("a", 1);
    FAIL();
  } catch (const EWriteError& e) {
    EXPECT_EQ(e.Message(), u"Erreur d'écriture dans le flux");
  }
}

TEST(Flux, EcrireAuDelaDeLaFinComblePasDeZeros) {
  TMemoryStream f;
  f.WriteBuffer("a", 1);
  f.SetPosition(3);
  f.WriteBuffer("b", 1);
  EXPECT_EQ(f.Octets(), (TBytes{'a', 0, 0, 'b'}));
  f.SetSize(2);
  EXPECT_EQ(f.GetPosition(), 2);
  f.SetSize(3);
  EXPECT_EQ(f.Octets(), (TBytes{'a', 0, 0}));
}

TEST(Flux, ReserverCapaciteNEcritRien) {
  TMemoryStream f;
  f.ReserverCapacite(1 << 20);
  EXPECT_EQ(f.GetSize(), 0);
  EXPECT_EQ(f.GetPosition(), 0);
}

// The shortcuts that write into the buffer (Ajouter, Reserver + Avancer) against
// a plain model of the stream, mixed with writes, seeks past the end, shrinking
// and growing: the buffer is grown without zeroing, so every byte the stream
// shows must still be either written or a zero of a gap.
TEST(Flux, WritingIntoTheBufferAgreesWithAModelAcrossGrowthGapsAndResizing) {
  std::mt19937 LAlea(19);
  for (int LTour = 0; LTour < 40; ++LTour) {
    TMemoryStream f;
    std::string m;  // the model's bytes
    size_t LPosition = 0;
    auto Ecrire = [&](const std::string& AOctets) {
      if (LPosition > m.size()) m.resize(LPosition, '\0');
      if (LPosition + AOctets.size() > m.size()) m.resize(LPosition + AOctets.size());
      m.replace(LPosition, AOctets.size(), AOctets);
      LPosition += AOctets.size();
    };
    for (int i = 0; i < 60; ++i) {
      size_t n = LAlea() % 4 == 0 ? LAlea() % 2000 : LAlea() % 24;
      std::string LOctets(n, '\0');
      for (char& c : LOctets) c = static_cast<char>('a' + LAlea() % 26);
      switch (LAlea() % 7) {
        case 0:
          f.WriteBuffer(LOctets.data(), static_cast<int64_t>(n));
          Ecrire(LOctets);
          break;
        case 1:
          f.Ajouter(LOctets.data(), n);
          Ecrire(LOctets);
          break;
        case 2: {  // room for more than is written, part of it left unwritten
          uint8_t* d = f.Reserver(n + LAlea() % 300);
          std::memcpy(d, LOctets.data(), n);
          f.Avancer(n);
          Ecrire(LOctets);
          break;
        }
        case 3:
          LPosition = LAlea() % (m.size() + 40);
          f.SetPosition(static_cast<int64_t>(LPosition));
          break;
        case 4: {
          size_t t = LAlea() % (m.size() + 100);
          f.SetSize(static_cast<int64_t>(t));
          m.resize(t, '\0');
          LPosition = std::min(LPosition, t);
          break;
        }
        case 5:
          f.ReserverCapacite(static_cast<int64_t>(m.size() + LAlea() % 5000));
          break;
        default:
          if (LAlea() % 8 == 0) {
            f.Clear();
            m.clear();
            LPosition = 0;
          }
          break;
      }
      ASSERT_EQ(f.GetSize(), static_cast<int64_t>(m.size())) << LTour << "/" << i;
      ASSERT_EQ(f.GetPosition(), static_cast<int64_t>(LPosition)) << LTour << "/" << i;
      ASSERT_EQ(std::string(reinterpret_cast<const char*>(f.Memory()), m.size()), m) << LTour << "/" << i;
    }
  }
}

TEST(Flux, SeekAvantLeDebutRefuse) {
  TMemoryStream f;
  EXPECT_THROW(f.Seek(-1, soBeginning), EStreamError);
}

TEST(Flux, CopyFromZeroCopieToutLaSourceDepuisLeDebut) {
  TMemoryStream s, d;
  s.WriteBuffer("hello", 5);  // positioned at its end
  d.WriteBuffer(">", 1);
  EXPECT_EQ(d.CopyFrom(s, 0, 2), 5);
  EXPECT_EQ(d.Octets(), (TBytes{'>', 'h', 'e', 'l', 'l', 'o'}));
}

TEST(Flux, FichierCreeRelitEtTronque) {
  const std::string modele = CreerDossierTemporaireEssai("flux");
  String nom = Utf8VersChaine(modele + "/f.bin");
  {
    TFileStream f(nom, fmCreate);
    f.WriteBuffer("12345", 5);
    EXPECT_EQ(f.GetSize(), 5);
    f.SetSize(3);
  }
  {
    TFileStream f(nom, fmOpenRead);
    char t[5] = {};
    EXPECT_EQ(f.Read(t, 5), 3);
    EXPECT_EQ(std::string(t, 3), "123");
  }
  try {
    TFileStream f(nom + u"absent", fmOpenRead);
    FAIL();
  } catch (const EFOpenError& e) {
    EXPECT_NE(e.Message().find(u"Impossible d'ouvrir le fichier"), String::npos);
  }
}

}  // namespace
