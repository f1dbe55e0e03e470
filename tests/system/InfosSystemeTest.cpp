#include <sys/utsname.h>
#include <unistd.h>

#include <cstdio>
#include <vector>

#include "AideTestsSysteme.h"
#include "system/InfosSysteme.h"
#include "system/RestrictionsApiWindows.h"

namespace {

TEST(InfosSysteme, ArchitecturesConnuesEtInconnues) {
  const std::pair<StringView, StringView> LCas[] = {
      {u"x86_64", u"PROCESSOR_ARCHITECTURE_AMD64"},
      {u"i686", u"PROCESSOR_ARCHITECTURE_INTEL"},
      {u"ia64", u"PROCESSOR_ARCHITECTURE_IA64"},
      {u"aarch64", u"0000000C"},
      {u"armv7l", u"00000005"},
      {u"riscv64", u"0000FFFF"},
  };
  for (const auto& [LMachine, LAttendu] : LCas)
    EXPECT_EQ(TypeInfoOS::ArchitectureDepuisMachine(LMachine), String(LAttendu)) << ChaineVersUtf8(LMachine);
}

TEST(InfosSysteme, VersionDuNoyau) {
  EXPECT_EQ(TypeInfoOS::VersionDepuisRelease(u"6.1.0-18-amd64"), u"6.1.0");
  EXPECT_EQ(TypeInfoOS::VersionDepuisRelease(u"5.15.0"), u"5.15.0");
  EXPECT_EQ(TypeInfoOS::VersionDepuisRelease(u"6.8.-rc1"), u"6.8");
  utsname u{};
  ASSERT_EQ(uname(&u), 0);
  TypeInfoOS LInfos = InfosOS();
  EXPECT_EQ(LInfos.Version, TypeInfoOS::VersionDepuisRelease(Utf8VersChaine(u.release)));
  EXPECT_EQ(LInfos.ProductType, u"VER_NT_WORKSTATION");
  EXPECT_EQ(LInfos.ProcesseurArchitecture, TypeInfoOS::ArchitectureDepuisMachine(Utf8VersChaine(u.machine)));
  EXPECT_EQ(LInfos.InformationsComplementaires, u"");
}

TEST(InfosSysteme, RestrictionsDeLinux) {
  DetecterRestrictionsApiWindows();
  const TypeRestrictionsApiWindows& r = RestrictionsApiWindows();
  EXPECT_TRUE(r.Definies);
  EXPECT_FALSE(r.SansSupportHttpApi);
  EXPECT_TRUE(r.SansThemeZoneNCFenetres);
  EXPECT_TRUE(r.SansSupportITaskBarList234);
  EXPECT_FALSE(r.WinhttpSansSupportTls1_3);
  EXPECT_FALSE(r.SansSupportSni);
  EXPECT_FALSE(r.SansGDIPlus);
  EXPECT_EQ(r.InformationsComplementairesUserAgent, u"");
  DetecterRestrictionsApiWindows();
  EXPECT_TRUE(RestrictionsApiWindows().Definies);
}

std::string SortieCommande(const char* ACommande) {
  std::string r;
  if (FILE* p = popen(ACommande, "r")) {
    char b[512];
    while (fgets(b, sizeof b, p)) r += b;
    pclose(p);
  }
  while (!r.empty() && (r.back() == '\n' || r.back() == ' ')) r.pop_back();
  return r;
}

TEST(InfosSysteme, NomDuPosteCommeLeDonneHostname) {
  TypeParametresReseau p = ParametresReseauPoste();
  std::string LCourt = SortieCommande("hostname -s 2>/dev/null || hostname | cut -d. -f1");
  EXPECT_EQ(ChaineVersUtf8(p.NomHote), LCourt);
  String LComplet = NomDnsCompletPoste();
  ASSERT_FALSE(LComplet.empty());
  EXPECT_NE(LComplet.back(), u'.');
  EXPECT_EQ(LComplet, p.NomDomaine.empty() ? p.NomHote : p.NomHote + u"." + p.NomDomaine);
}

TEST(InfosSysteme, MemoirePriveeSuitLesAllocations) {
  uint64_t LAvant = TMemory::ProcessMemory();
  EXPECT_GT(LAvant, 0u);
  std::vector<char> LBloc(64 << 20);
  for (size_t i = 0; i < LBloc.size(); i += 4096) LBloc[i] = 1;
  uint64_t LApres = TMemory::ProcessMemory();
  EXPECT_GE(LApres, LAvant + (32u << 20));
  EXPECT_EQ(LBloc[4096], 1);
}

TEST(InfosSysteme, SessionDuProcessus) {
  std::string LAttendue = SortieCommande("cat /proc/self/sessionid 2>/dev/null");
  if (LAttendue.empty()) GTEST_SKIP() << "no audit session here";
  EXPECT_EQ(std::to_string(SessionWindowsDuProcessus()), LAttendue);
}

}  // namespace
