// The interfaces of the update service's pipe and of a server's update settings:
// each operation at its place (the place names it on the wire), the console's
// special authorisation on the pipe, and the server's settings interface driven through its
// generated proxy and dispatcher.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "communication/Invocation.h"
#include "updates/IntfSvcMaj.h"

namespace {

// Checks the method tables of five interfaces against written lists, then runs one of them end to
// end. In the table test, each case names an interface's operations in order and the authorisation
// they share. In the second test, a call goes from the generated proxy through a local invoker and
// the dispatcher to a service that records it, and the answers return the same way. Comparing both
// the answers and the recorded calls shows that arguments and results survive the trip in each
// direction.
struct CasPlacesSvcMaj {
  const char* Nom;
  // A function rather than the table itself, so the description is fetched when the test runs and
  // not while the cases are being built.
  const TInfoServiceInvocable& (*Info)();
  // The order is part of the expectation: inserting a name in the middle moves each later
  // operation to another place.
  std::vector<const char16_t*> Operations;
  int32_t Autorisations;
};

class PlacesSvcMaj : public ::testing::TestWithParam<CasPlacesSvcMaj> {};

TEST_P(PlacesSvcMaj, EachOperationAtItsPlace) {
  const CasPlacesSvcMaj& c = GetParam();
  const TInfoServiceInvocable& i = c.Info();
  // Three entries precede the interface's own operations, so IServiceSvcMajMajeure, with two, must
  // have five. ASSERT is needed because a shorter table would be read past its end in the loop.
  ASSERT_EQ(i.NombreMethodes(), static_cast<int32_t>(c.Operations.size()) + 3);
  for (size_t n = 0; n < c.Operations.size(); ++n) {
    // The first listed name is at index 3. For IServiceSvcMaj, with twelve operations, the last
    // one, ChercherDerniereVersionEx, is therefore at index 14.
    const auto& m = i.Methodes[n + 3];
    // The index printed on failure counts from the first listed name, so add 3 to find the place
    // in the method table.
    EXPECT_EQ(m.Nom, c.Operations[n]) << n;
    EXPECT_EQ(m.AutorisationsSpeciales, c.Autorisations) << n;
  }
}

// A new operation belongs at the end of its list if the places of the existing ones are to stay
// the same. The final number of each case applies to all its operations: the server's settings
// interface expects 0, the other four the special authorisation.
const CasPlacesSvcMaj CCasPlacesSvcMaj[] = {
    {"IServiceSvcMaj",
     &InfoService_IServiceSvcMaj,
     {u"ChangerOptionsMaj", u"ChercherDerniereVersion", u"VersionDisponible", u"TelechargerVersion",
      u"NombreAutresClientsDeMemeExecutable", u"InstallerVersion", u"ValiderParametresWinhttp",
      u"ServiceTelechargementAccessible", u"DroitDEcrireDans", u"GetJournal", u"InstallerVersionAEchoue",
      u"ChercherDerniereVersionEx"},
     CAutorisationsClientSvcMaj},
    {"IServiceSvcMajMajeure",
     &InfoService_IServiceSvcMajMajeure,
     {u"LaVersionEstInstallee", u"InstallerVersionMajeure"},
     CAutorisationsClientSvcMaj},
    {"INotifClientSvcMaj",
     &InfoService_INotifClientSvcMaj,
     {u"PretAServir", u"NouvelleVersionDisponible", u"ProgressionTelechargement"},
     CAutorisationsClientSvcMaj},
    {"IServiceClientSvcMaj",
     &InfoService_IServiceClientSvcMaj,
     {u"GetInfoMaj", u"ArretPossiblePourMaj", u"ArretPourMaj"},
     CAutorisationsClientSvcMaj},
    {"IServiceASConfigMaj",
     &InfoService_IServiceASConfigMaj,
     {u"GetInformations", u"SetParam", u"SetMeilleureVersion", u"ChercherDerniereVersionEx", u"VersionDisponible",
      u"TelechargerVersion", u"NombreAutresClientsDeMemeExecutable", u"InstallerVersion",
      u"ServiceTelechargementAccessible", u"DroitDEcrireDans", u"GetJournal", u"ArretPossiblePourDemandeMaj",
      u"Demarrer", u"AttendreConnexionServiceMaj", u"MajProgrammee"},
     0},
};

INSTANTIATE_TEST_SUITE_P(Interfaces, PlacesSvcMaj, ::testing::ValuesIn(CCasPlacesSvcMaj),
                         [](const auto& i) { return std::string(i.param.Nom); });

// A server's update settings, answering from its fields and writing down its calls.
class TServiceASConfigMajEssai : public TImplemente<TObjetInterfacable, IServiceASConfigMaj> {
 public:
  TServiceASConfigMajEssai() : TImplemente(true) {}
  void GetInformations(TypeParamClientSvcMaj& AParam, bool& AConnecte, TypeVersion& AMeilleure) override {
    Noter("GetInformations");
    // Gives back what SetParam stored, so a test can write the settings through the proxy and read
    // them back the same way.
    AParam = Param;
    AConnecte = true;
    AMeilleure = Meilleure;
  }
  void SetParam(const TypeParamClientSvcMaj& AParam) override {
    // Only the hour goes into the text; the other settings are checked by reading them back
    // through GetInformations.
    Noter("SetParam " + std::to_string(AParam.HeureMaj));
    Param = AParam;
  }
  // Records the version without storing it in Meilleure, so later answers still carry 2024.0.3.1
  // whatever was sent.
  void SetMeilleureVersion(const TypeVersion& AVersion) override { Noter("SetMeilleureVersion " + V(AVersion)); }
  void ChercherDerniereVersionEx(bool AForcer, TypeVersion& AVersion) override {
    Noter(AForcer ? "ChercherDerniereVersionEx force" : "ChercherDerniereVersionEx");
    AVersion = Meilleure;
  }
  bool VersionDisponible(const TypeVersion& AVersion) override {
    Noter("VersionDisponible " + V(AVersion));
    return true;
  }
  void TelechargerVersion(const TypeVersion& AVersion) override { Noter("TelechargerVersion " + V(AVersion)); }
  int32_t NombreAutresClientsDeMemeExecutable() override {
    Noter("NombreAutresClientsDeMemeExecutable");
    return 3;
  }
  void InstallerVersion(const TypeVersion& AVersion) override { Noter("InstallerVersion " + V(AVersion)); }
  bool ServiceTelechargementAccessible() override {
    Noter("ServiceTelechargementAccessible");
    return true;
  }
  bool DroitDEcrireDans(const String& AChemin) override {
    Noter("DroitDEcrireDans " + ChaineVersUtf8(AChemin));
    // Answers false where VersionDisponible answers true, so a proxy that returned a constant
    // could not satisfy both checks.
    return false;
  }
  String GetJournal(const std::vector<String>& ACategories, int32_t AIndice) override {
    // Records the number of categories, not their names, followed by the index: one category and
    // index 2 give "GetJournal 1 2".
    Noter("GetJournal " + std::to_string(ACategories.size()) + " " + std::to_string(AIndice));
    return u"<ROOT/>"_s;
  }
  bool ArretPossiblePourDemandeMaj(String& ARaison) override {
    Noter("ArretPossiblePourDemandeMaj");
    // The reason is filled in along with a false result, so the test can see that an output string
    // comes back even when the answer is no.
    ARaison = u"Une saisie est en cours."_s;
    return false;
  }
  void Demarrer() override { Noter("Demarrer"); }
  void AttendreConnexionServiceMaj() override { Noter("AttendreConnexionServiceMaj"); }
  bool MajProgrammee(TypeProduitOrvikTessaline& AProduit, TypeGenreApplicationOrvik& AGenre, TypeVersion& AVersion,
                     int32_t& ASecondes, TypeNatureDelaiAvantMaj& ANature) override {
    Noter("MajProgrammee");
    // Five output values and a result return from one call, which checks that they come back in
    // the right order as well as with the right values.
    AProduit = TypeProduitOrvikTessaline::PKV_VELARIN;
    AGenre = GAO_Relais;
    AVersion = Meilleure;
    ASecondes = 290;
    ANature = ndmDelaiCourt;
    return true;
  }

  static std::string V(const TypeVersion& AVersion) { return ChaineVersUtf8(AVersion.EnChaine()); }
  void Noter(std::string AAppel) { Appels.push_back(std::move(AAppel)); }
  TypeParamClientSvcMaj Param;
  TypeVersion Meilleure{2024, 0, 3, 1};
  std::vector<std::string> Appels;
};

TEST(ServiceASConfigMaj, EveryOperationThroughTheGeneratedProxy) {
  TRef<TServiceASConfigMajEssai> s = NouveauRef<TServiceASConfigMajEssai>();
  TListeProxiesServicesInvocables LListe;
  // The cast selects the interface that the dispatcher calls on the service. The list must hold
  // this entry before the proxy makes its first call.
  LListe.AjouterProxy(std::make_shared<TProxyServeur>(Dispatcheur_IServiceASConfigMaj(),
                                                      TRef<IInterface>(static_cast<IServiceASConfigMaj*>(s.Get()))));
  TInvocateurLocal LInvocateur(LListe);
  // Declared after the list and the invoker, so it is destroyed before them and does not outlive
  // what it calls through.
  TRef<IServiceASConfigMaj> c(NouveauRef<TProxy_IServiceASConfigMaj>(true, LInvocateur));

  TypeParamClientSvcMaj p;
  p.OptionsMaj.Inclure(osmMajAutomatique).Inclure(osmMajHeureFixe);
  p.HeureMaj = 545;
  p.MajDemarrage = true;
  c->SetParam(p);
  // A fresh object, so the settings checked below must have come back from the service and not
  // from the object that was sent.
  TypeParamClientSvcMaj lu;
  bool LConnecte = false;
  TypeVersion LMeilleure;
  c->GetInformations(lu, LConnecte, LMeilleure);
  EXPECT_TRUE(lu.OptionsMaj == p.OptionsMaj);
  EXPECT_EQ(lu.HeureMaj, 545);
  EXPECT_TRUE(lu.MajDemarrage);
  EXPECT_TRUE(LConnecte);
  // The extra parentheses keep the commas inside the braces from being taken as separators between
  // macro arguments.
  EXPECT_EQ(LMeilleure, (TypeVersion{2024, 0, 3, 1}));
  // Three numbers instead of four: the recorded text must be "2024.0.2", with no fourth number
  // added on the way.
  c->SetMeilleureVersion(TypeVersion{2024, 0, 2});
  TypeVersion v;
  // Overwrites v with 2024.0.3.1, which then serves as the argument of the next calls; that is why
  // their recorded texts carry this version.
  c->ChercherDerniereVersionEx(true, v);
  EXPECT_EQ(v, (TypeVersion{2024, 0, 3, 1}));
  EXPECT_TRUE(c->VersionDisponible(v));
  c->TelechargerVersion(v);
  EXPECT_EQ(c->NombreAutresClientsDeMemeExecutable(), 3);
  c->InstallerVersion(v);
  EXPECT_TRUE(c->ServiceTelechargementAccessible());
  EXPECT_FALSE(c->DroitDEcrireDans(u"/opt"_s));
  EXPECT_EQ(c->GetJournal({u"MAJ"_s}, 2), u"<ROOT/>");
  String LRaison;
  EXPECT_FALSE(c->ArretPossiblePourDemandeMaj(LRaison));
  EXPECT_EQ(LRaison, u"Une saisie est en cours.");
  c->AttendreConnexionServiceMaj();
  TypeProduitOrvikTessaline LProduit{};
  TypeGenreApplicationOrvik LGenre{};
  int32_t LSecondes = 0;
  // Starts at a value other than the ndmDelaiCourt expected back, just as the seconds start at 0
  // and not 290, so an output left unwritten would be noticed.
  TypeNatureDelaiAvantMaj LNature = ndmDelaiLong;
  EXPECT_TRUE(c->MajProgrammee(LProduit, LGenre, v, LSecondes, LNature));
  EXPECT_EQ(LProduit, TypeProduitOrvikTessaline::PKV_VELARIN);
  EXPECT_EQ(LGenre, GAO_Relais);
  EXPECT_EQ(LSecondes, 290);
  EXPECT_EQ(LNature, ndmDelaiCourt);
  // Compared once at the end, this shows that each call reached the service a single time, in the
  // order made and with its arguments intact.
  EXPECT_EQ(s->Appels,
            (std::vector<std::string>{
                "SetParam 545", "GetInformations", "SetMeilleureVersion 2024.0.2", "ChercherDerniereVersionEx force",
                "VersionDisponible 2024.0.3.1", "TelechargerVersion 2024.0.3.1", "NombreAutresClientsDeMemeExecutable",
                "InstallerVersion 2024.0.3.1", "ServiceTelechargementAccessible", "DroitDEcrireDans /opt",
                "GetJournal 1 2", "ArretPossiblePourDemandeMaj", "AttendreConnexionServiceMaj", "MajProgrammee"}));
}

}  // namespace
