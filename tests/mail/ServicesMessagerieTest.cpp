// The server's sending-profile and mail-sending services called through their
// generated proxies, the in-process invoker and the dispatchers: the settings
// records (enciphered values included) arrive whole.
#include <gtest/gtest.h>

#include <map>

#include "communication/Invocation.h"
#include "mail/ServicesMessagerie.gen.h"
// Both descriptions in one file: the enciphered login types are described once
// (by the login exchange), so the test relay can serve both services.
#include "users/Authentification.gen.h"

namespace {

// One object serves both interfaces, so the bench can put two dispatchers in front of the same
// service. Its state is the profile list, which the profile methods change in place.
class TServiceProfils : public TImplemente<TObjetInterfacable, IServiceProfilsMessagerie, IServiceEnvoiMailServeur> {
 public:
  using TImplemente::TImplemente;
  TArrayProfilMessagerie RecupererListe() override { return FProfils; }
  void AjouterProfil(const TypeProfilMessagerie& AProfil) override { FProfils.push_back(AProfil); }
  // Replaces the whole record, identifier included, wherever the identifier matches. An unknown
  // identifier changes nothing and raises nothing.
  void ModifierProfil(const String& AIdentifiant, const TypeProfilMessagerie& AProfil) override {
    for (auto& p : FProfils)
      if (p.Identifiant == AIdentifiant) p = AProfil;
  }
  void SupprimerProfil(const String& AIdentifiant) override {
    std::erase_if(FProfils, [&](const TypeProfilMessagerie& p) { return p.Identifiant == AIdentifiant; });
  }
  TypeInfosEnvoiMailServeur GetInfosEnvoiMailServeur() override {
    // EnvoiMailParApi is left at its default, and the test expects it to arrive false beside flags
    // that arrive true.
    TypeInfosEnvoiMailServeur i;
    i.EnvoiMailParApiPossible = true;
    i.NomExpediteurServeur = u"Relais Velarin";
    i.AdresseExpediteurServeurSmtp = u"relais@ecole.fr";
    i.DesactivationProtectionDomaineNonAutorise = true;
    return i;
  }
  bool PermetEnvoi() override { return true; }
  // Echoes both arguments in the answer, so the caller can see that the list kept its order and
  // the index its value.
  String GetJournal(const std::vector<String>& ACategories, int32_t AIndiceJournal) override {
    String r = u"<Journal indice=\"" + Utf8VersChaine(std::to_string(AIndiceJournal)) + u"\">";
    for (const auto& c : ACategories) r += u"<Categorie>" + c + u"</Categorie>";
    return r + u"</Journal>";
  }

 private:
  TArrayProfilMessagerie FProfils;
};

// Calling this twice with the same arguments gives records that can be compared, so the tests
// rebuild the expected profile instead of keeping the one they sent.
TypeProfilMessagerie Profil(StringView AId, StringView AServeur) {
  TypeProfilMessagerie p;
  p.Identifiant = String(AId);
  p.Nom = u"Profil " + String(AId);
  p.ConfigSmtp.NomServeur = String(AServeur);
  p.ConfigSmtp.PortTcpServeur = 465;
  p.ConfigSmtp.TLSImplicite = true;
  p.ConfigSmtp.AvecAuthentification = true;
  p.ConfigSmtp.GenreAuthentification = gasOAuth;
  p.ConfigSmtp.Identifiant = TypeLoginChiffre::Create(u"compte@ecole.fr");
  p.ConfigSmtp.MotDePasse = TypeMotDePasseChiffre::Create(u"secret é");
  p.ConfigSmtp.ConfigOAuth.Scenario = soaDeviceGrant;
  p.ConfigSmtp.ConfigOAuth.IdClient = TypeLoginChiffre::Create(u"client");
  p.ConfigSmtp.ConfigOAuth.AvecJetons = true;
  p.ConfigSmtp.ConfigOAuth.JetonAcces = TypeMotDePasseChiffre::Create(u"jeton");
  // This value does not fit in 32 bits, so a narrower integer anywhere on the way would show in
  // the comparison.
  p.ConfigSmtp.ConfigOAuth.ExpirationJetonAcces = 123456789012;
  p.ConfigSmtp.TimeOut = 30000;
  p.ConfigSmtp.Confirmes = true;
  return p;
}

// Wires a client to the service inside the process: proxy, invoker, list, dispatcher, service.
// Members are initialised in declaration order, and this order matters: Ref needs Service, the
// invoker needs Liste, and the two proxies need the invoker.
struct TBanc {
  TRef<TServiceProfils> Service = NouveauRef<TServiceProfils>(true);
  TRef<IInterface> Ref{static_cast<IServiceProfilsMessagerie*>(Service.Get())};
  TListeProxiesServicesInvocables Liste;
  TInvocateurLocal Invocateur{Liste};
  TRef<IServiceProfilsMessagerie> Profils{NouveauRef<TProxy_IServiceProfilsMessagerie>(true, Invocateur)};
  TRef<IServiceEnvoiMailServeur> Envoi{NouveauRef<TProxy_IServiceEnvoiMailServeur>(true, Invocateur)};
  // The list is filled after the invoker was built on it, which works as long as no call is made
  // before this constructor ends. Each dispatcher receives the object through the interface it
  // serves, hence the two different casts.
  TBanc() {
    Liste.AjouterProxy(std::make_shared<TProxyServeur>(Dispatcheur_IServiceProfilsMessagerie(), Ref));
    Liste.AjouterProxy(
        std::make_shared<TProxyServeur>(Dispatcheur_IServiceEnvoiMailServeur(),
                                        TRef<IInterface>(static_cast<IServiceEnvoiMailServeur*>(Service.Get()))));
  }
};

TEST(ServicesMessagerie, ProfilsAllerRetour) {
  TBanc b;
  b.Profils->AjouterProfil(Profil(u"1", u"smtp.ecole.fr"));
  b.Profils->AjouterProfil(Profil(u"2", u"smtp.académie.fr"));
  b.Profils->ModifierProfil(u"1", Profil(u"1", u"smtp2.ecole.fr"));
  b.Profils->SupprimerProfil(u"2");
  TArrayProfilMessagerie l = b.Profils->RecupererListe();
  // Adding 1 and 2, changing 1 and removing 2 must leave a single profile, with the second server
  // name.
  ASSERT_EQ(l.size(), 1u);
  const TypeProfilMessagerie a = Profil(u"1", u"smtp2.ecole.fr");
  EXPECT_EQ(l[0].Identifiant, a.Identifiant);
  EXPECT_EQ(l[0].Nom, a.Nom);
  EXPECT_TRUE(l[0].ConfigSmtp.Equals(a.ConfigSmtp));
  // The checks from here on repeat single fields, so they hold whatever Equals takes into account,
  // and a failure names the field that was lost.
  EXPECT_TRUE(l[0].ConfigSmtp.Confirmes);
  EXPECT_EQ(l[0].ConfigSmtp.MotDePasse.ValeurEnClair(), u"secret é");
  EXPECT_EQ(l[0].ConfigSmtp.ConfigOAuth.JetonAcces.ValeurEnClair(), u"jeton");
  EXPECT_EQ(l[0].ConfigSmtp.ConfigOAuth.ExpirationJetonAcces, 123456789012);
  EXPECT_EQ(l[0].ConfigSmtp.ConfigOAuth.Scenario, soaDeviceGrant);
  EXPECT_EQ(l[0].ConfigSmtp.Identifiant.FModeComparaison, a.ConfigSmtp.Identifiant.FModeComparaison);
}

TEST(ServicesMessagerie, EnvoiDuServeur) {
  TBanc b;
  EXPECT_TRUE(b.Envoi->PermetEnvoi());
  TypeInfosEnvoiMailServeur i = b.Envoi->GetInfosEnvoiMailServeur();
  EXPECT_TRUE(i.EnvoiMailParApiPossible);
  EXPECT_FALSE(i.EnvoiMailParApi);
  EXPECT_EQ(i.NomExpediteurServeur, u"Relais Velarin");
  EXPECT_EQ(i.AdresseExpediteurServeurSmtp, u"relais@ecole.fr");
  EXPECT_TRUE(i.DesactivationProtectionDomaineNonAutorise);
  EXPECT_EQ(b.Envoi->GetJournal({u"Envoi", u"Échec"}, 3),
            u"<Journal indice=\"3\"><Categorie>Envoi</Categorie><Categorie>Échec</Categorie></Journal>");
}

}  // namespace
