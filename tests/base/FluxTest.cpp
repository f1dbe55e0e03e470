#include "base/Flux.h"

#include <gtest/gtest.h>

#include <cstdlib>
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
