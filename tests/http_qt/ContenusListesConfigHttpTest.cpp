// The contents of the configuration form's lists through their operations, on
// real process sessions (a private configuration folder), without a dialog:
// the input in place is a script.
#include "http_qt/ContenusListesConfigHttp.h"

#include <gtest/gtest.h>

#include <deque>
#include <fstream>
#include <sstream>

#include "SupportHttpQt.h"
#include "base/ConstantesProtocole.h"
#include "controls/OutilsFiches.h"

namespace {

class ContenusListesConfigHttp : public TestFichesHttp {
 protected:
  // Each input in place answers the next text (nullopt: cancelled); what it started from is noted.
  void Scripter(TContenuListeConfigHttp& C, std::deque<std::optional<String>> ATextes) {
    FTextes = std::move(ATextes);
    C.SetSaisieEnPlace([this](String& ATexte) {
      Initiaux.push_back(ATexte);
      if (FTextes.empty()) return false;
      const std::optional<String> t = FTextes.front();
      FTextes.pop_front();
      if (!t) return false;
      ATexte = *t;
      return true;
    });
  }
  std::vector<String> Initiaux;

 private:
  std::deque<std::optional<String>> FTextes;
};

TEST_F(ContenusListesConfigHttp, ProxiesDirectPuisConnusEtCourantChoisi) {
  Sessions->AjouterProxyConnu(u"b.proxy:3128");
  Sessions->SetProxyHttpsOrvik(u"a.proxy:8080");
  TContenuSelecProxy c(Sessions.Get(), true);
  c.ChargerContenu();
  EXPECT_EQ(c.Lignes(), (TStringDynArray{u"", u"a.proxy:8080", u"b.proxy:3128"}));
  EXPECT_EQ(c.GetTexteCellule(0, 0), u"(pas de serveur proxy)");
  EXPECT_EQ(c.SelectionInitiale(), std::vector<int32_t>{1});
  EXPECT_TRUE(c.LigneFigee(0));  // direct access: neither renamed nor deleted
  EXPECT_FALSE(c.LigneFigee(2));
  EXPECT_FALSE(c.SaisirLigne(cEditSelecLigne, 0));

  // Adding a proxy makes it the current line; the text is trimmed and cut to 200 characters.
  Scripter(c, {u"  c.proxy:1  ", String(250, u'x'), std::nullopt, u"   "});
  EXPECT_TRUE(c.SaisirLigne(cEditSelecNouveau, -1));
  c.ChargerContenu();
  EXPECT_EQ(c.Lignes()[size_t(c.SelectionInitiale().at(0))], u"c.proxy:1");
  EXPECT_TRUE(c.SaisirLigne(cEditSelecNouveau, -1));
  EXPECT_TRUE(Sessions->ProxyConnuModifiable(String(200, u'x')));
  EXPECT_FALSE(c.SaisirLigne(cEditSelecNouveau, -1));  // cancelled
  EXPECT_FALSE(c.SaisirLigne(cEditSelecNouveau, -1));  // empty
  // Renaming starts from the line's text.
  c.ChargerContenu();
  Scripter(c, {u"d.proxy:2"});
  EXPECT_TRUE(c.SaisirLigne(cEditSelecLigne, 2));
  EXPECT_EQ(Initiaux.back(), u"b.proxy:3128");
  c.ChargerContenu();
  EXPECT_EQ(c.Lignes(), (TStringDynArray{u"", u"a.proxy:8080", u"c.proxy:1", u"d.proxy:2", String(200, u'x')}));
  // Deleting never touches the empty line; validating the empty line sets direct access.
  EXPECT_TRUE(c.SupprimerLignes({0, 4}));
  c.ChargerContenu();
  EXPECT_EQ(c.NombreLignes(), 4);
  c.ValiderSelection({0});
  EXPECT_EQ(Sessions->GetProxyHttpsOrvik(), u"");
  TContenuSelecProxy h(Sessions.Get(), false);
  h.ChargerContenu();
  h.ValiderSelection({3});
  EXPECT_EQ(Sessions->GetProxyHttpOrvik(), u"d.proxy:2");
}

TEST_F(ContenusListesConfigHttp, ExceptionsChoisiesEnNombre) {
  // Beside the known entries of every configuration (127.0.0.1, localhost, <local>).
  for (const char16_t* e : {u"intranet", u"*.ecole.fr", u"<local>"}) Sessions->AjouterExceptionProxiesConnue(e);
  Sessions->SetTabExceptionsProxiesOrvik({u"INTRANET"});
  TContenuSelecException c(Sessions.Get());
  c.ChargerContenu();
  ASSERT_EQ(c.NombreLignes(), 5);
  ASSERT_EQ(c.SelectionInitiale().size(), 1u);
  EXPECT_EQ(c.Lignes()[size_t(c.SelectionInitiale()[0])], u"intranet");  // case ignored
  EXPECT_TRUE(c.MultiSelection());
  EXPECT_FALSE(c.AutoriserModification());  // added and deleted, never renamed
  Scripter(c, {u"serveur.local"});
  EXPECT_TRUE(c.SaisirLigne(cEditSelecNouveau, -1));
  c.ChargerContenu();
  EXPECT_EQ(c.NombreLignes(), 6);
  c.ValiderSelection({0, 1, 3});
  EXPECT_EQ(Sessions->GetTabExceptionsProxiesOrvik().size(), 3u);
  c.SupprimerLignes({0});
  c.ChargerContenu();
  EXPECT_EQ(c.NombreLignes(), 5);
}

TEST_F(ContenusListesConfigHttp, AdressesDeConfigurationBienFormees) {
  TContenuSelecUrlConfig c(Sessions.Get());
  Scripter(c, {u"pas une adresse", u"http://wpad.ecole.fr/wpad.dat", u"http://autre.ecole.fr/p.pac"});
  EXPECT_FALSE(c.SaisirLigne(cEditSelecNouveau, -1));
  ASSERT_EQ(Messages.size(), 1u);
  EXPECT_EQ(Messages[0], u"\"pas une adresse\" n'est pas une adresse bien formée.");
  EXPECT_TRUE(c.SaisirLigne(cEditSelecNouveau, -1));
  EXPECT_TRUE(c.SaisirLigne(cEditSelecNouveau, -1));
  c.ChargerContenu();
  ASSERT_EQ(c.NombreLignes(), 2);
  // The last one added is the current line; validating chooses it.
  EXPECT_EQ(c.GetUrlDeLigne(c.SelectionInitiale().at(0)), u"http://autre.ecole.fr/p.pac");
  c.ValiderSelection(c.SelectionInitiale());
  EXPECT_EQ(Sessions->GetUrlConfigProxies(), u"http://autre.ecole.fr/p.pac");
  EXPECT_TRUE(c.SupprimerLignes({0, 1}));
  c.ChargerContenu();
  EXPECT_EQ(c.NombreLignes(), 0);
}

TEST_F(ContenusListesConfigHttp, ResultatsAdressesDeTestEtTracesCachees) {
  Sessions->AjouterUrlTest(u"http://127.0.0.1:1/a");
  TypeTabResultatsTestsConfigClientsHttp r(2);
  r[0].UrlTest = String(ConstantesProtocole::CAdresseTestHttpIntegree);
  r[0].Etat = etcErreurComm;
  r[0].InfoCompl = u"Nom introuvable";
  r[1].UrlTest = u"HTTP://127.0.0.1:1/A";  // matched ignoring case
  r[1].Etat = etcSucces;
  r[1].Proxy = u"127.0.0.1:3128";
  r[1].TracesAutoProxy = u"PROXY 127.0.0.1:3128";
  TContenuSelecResultat c(Sessions.Get(), r, true);
  c.ChargerContenu();
  ASSERT_EQ(c.NombreLignes(), 2);
  EXPECT_EQ(c.NombreColonnes(), 4);
  EXPECT_EQ(TContenuSelecResultat(Sessions.Get(), r, false).NombreColonnes(), 3);
  struct TCas {
    int32_t Col, Ligne;
    const char16_t* Texte;
  };
  for (const TCas& k : std::initializer_list<TCas>{{0, 0, ConstantesProtocole::CAdresseTestHttpIntegree},
                                                   {1, 0, u"Échec"},
                                                   {2, 0, u"Nom introuvable"},
                                                   {3, 0, u""},
                                                   {1, 1, u"Succès"},
                                                   {3, 1, u"127.0.0.1:3128"},
                                                   {4, 1, u""}})
    EXPECT_EQ(c.GetTexteCellule(k.Col, k.Ligne), k.Texte) << k.Col << "," << k.Ligne;
  EXPECT_EQ(c.GetTitreColonne(3), u"Serveur proxy utilisé");
  TypeEtatTestConfigClientsHttp e;
  ASSERT_TRUE(c.TryGetEtat(1, e));
  EXPECT_EQ(CouleurEtatTestConfigHttp(e), RGB(40, 160, 60));
  EXPECT_NE(CouleurEtatTestConfigHttp(etcErreurComm), CouleurEtatTestConfigHttp(etcAuthProxyNecessaire));

  // The built-in address is read-only; with Shift and Ctrl held the line is offered, but a modification
  // only opens the address's automatic-proxy traces (a private file) and changes nothing.
  EXPECT_TRUE(c.LigneFigee(0));
  EXPECT_FALSE(c.SaisirLigne(cEditSelecLigne, 0));
  std::vector<String> LOuverts;
  {
    TShiftEtCtrlTemporaire LTenus([] { return true; });
    TOuvertureTraceTemporaire LOuverture([&](StringView p) { LOuverts.emplace_back(p); });
    EXPECT_FALSE(c.LigneFigee(0));
    EXPECT_FALSE(c.SaisirLigne(cEditSelecLigne, 0));  // no traces: nothing opened
    EXPECT_FALSE(c.SaisirLigne(cEditSelecLigne, 1));
  }
  ASSERT_EQ(LOuverts.size(), 1u);
  std::ifstream f(ChaineVersUtf8(LOuverts[0]));
  std::stringstream LTexte;
  LTexte << f.rdbuf();
  EXPECT_EQ(LTexte.str(), "PROXY 127.0.0.1:3128");
  EXPECT_EQ(Sessions->GetTabUrlTestPlusBuiltIn().size(), 2u);

  // Test addresses added and renamed in place, refused when they do not decompose.
  Scripter(c, {u"http://127.0.0.1:2/b", u"ftp//x", u"http://127.0.0.1:3/c"});
  EXPECT_TRUE(c.SaisirLigne(cEditSelecNouveau, -1));
  c.ChargerContenu();
  EXPECT_FALSE(c.SaisirLigne(cEditSelecLigne, 1));
  EXPECT_EQ(Messages.back(), u"\"ftp//x\" n'est pas une adresse bien formée.");
  EXPECT_TRUE(c.SaisirLigne(cEditSelecLigne, 1));
  EXPECT_EQ(Initiaux.back(), u"http://127.0.0.1:1/a");
  EXPECT_EQ(Sessions->GetTabUrlTestPlusBuiltIn(), (TStringDynArray{ConstantesProtocole::CAdresseTestHttpIntegree,
                                                                   u"http://127.0.0.1:2/b", u"http://127.0.0.1:3/c"}));
  c.ChargerContenu();
  EXPECT_TRUE(c.SupprimerLignes({0, 1}));  // the built-in address stays
  EXPECT_EQ(Sessions->GetTabUrlTestPlusBuiltIn().size(), 2u);
}

TEST_F(ContenusListesConfigHttp, PropositionsEnHtmlEchappeEtAppliquees) {
  TypeTabPropositionsModifConfigClientsHttp p(3);
  p[0].GenreConfigProxy = gcpConfigOrvik;
  p[0].ProxyHttpOrvik = u"<b>p</b>:1";
  p[0].TabExceptionsProxiesOrvik = {u"a", u"b"};
  p[1].GenreConfigProxy = gcpUrlConfig;
  p[1].UrlConfigProxies = u"http://wpad/x.pac?a=1&b=2";
  p[2].GenreConfigProxy = gcpWpad;
  TContenuSelecProposition c(Sessions.Get(), p);
  c.ChargerContenu();
  EXPECT_EQ(c.SelectionInitiale(), std::vector<int32_t>{0});
  EXPECT_TRUE(c.CelluleHtml());
  EXPECT_FALSE(c.Editable());
  EXPECT_EQ(c.GetTexteCellule(0, 0),
            u"<b>Utiliser des paramètres personnalisés</b><br/><table><tr><td>Pour les connexions HTTP :</td><td>"
            u"&lt;b&gt;p&lt;/b&gt;:1</td></tr><tr><td>Pour les connexions HTTPS :</td><td>(pas de serveur proxy)"
            u"</td></tr><tr><td>Serveurs en accès direct :</td><td>a, b</td></tr></table>");
  EXPECT_EQ(c.GetTexteCellule(0, 1),
            u"<b>Utiliser une adresse de configuration automatique (peut être lent)</b><br/>"
            u"http://wpad/x.pac?a=1&amp;b=2");
  c.ValiderSelection({1});
  EXPECT_EQ(Sessions->GetGenreConfigProxy(), gcpUrlConfig);
  EXPECT_EQ(Sessions->GetUrlConfigProxies(), u"http://wpad/x.pac?a=1&b=2");
}

}  // namespace
