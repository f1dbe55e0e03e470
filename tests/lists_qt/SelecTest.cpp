// The selection form under offscreen Qt: its place beside the origin at the
// four corners of a work area, its option bits, the pseudo-modal wait (ended
// by a result, a deactivation, the form's destruction), the custom action, and
// captures of the form in the light and the dark theme. With
// ORVIK_IMAGES_TEST=<folder> the captures are kept (selec-clair-x1.png …); run
// under xvfb-run with QT_QPA_PLATFORM=xcb and QT_SCALE_FACTOR=2 for the 2×.
#include "lists_qt/Selec.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QMetaObject>

#include "EchelleEcranTest.h"
#include "OutilsTestControles.h"
#include "SupportListeSelec.h"
#include "base/DictionnaireExtensions.h"
#include "base/Format.h"
#include "base/Ressources.h"
#include "base/SortieDePortee.h"
#include "controls/ControlesStandard.h"
#include "controls/Fiche.h"
#include "controls/SkinPanel.h"
#include "drawing/CacheImages.h"
#include "drawing/RessourcesGraphiques.h"
#include "grid_qt/OrvikListe.h"
#include "grid_qt/RechercheIntelligente.h"
#include "grid_qt/SkinListe.h"

using namespace liste_selec_essai;

namespace {

// Runs AAction once the event loop the form waits in takes the next event.
void Ensuite(std::function<void()> AAction) {
  QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(AAction), Qt::QueuedConnection);
}

class TContenuForme : public TContenuEssai {
 public:
  bool* Detruit = nullptr;
  ~TContenuForme() override {
    if (Detruit != nullptr) *Detruit = true;
  }
};

// Check box pictures for the captures and the forms: a framed square, filled (checked), half filled (mixed) or empty.
TBytes PngCaseForme(int32_t ARemplissage, int32_t ACote) {
  QImage q(ACote, ACote, QImage::Format_ARGB32);
  q.fill(Qt::transparent);
  QPainter p(&q);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QColor(0x6B, 0x6E, 0x77));
  p.setBrush(Qt::white);
  p.drawRoundedRect(QRectF(0.5, 0.5, ACote - 1, ACote - 1), 2, 2);
  if (ARemplissage > 0)
    p.fillRect(QRectF(3, 3, ACote - 6, ARemplissage == 2 ? ACote - 6 : (ACote - 6) / 2.0),
               ARemplissage == 2 ? QColor(0x2E, 0x9E, 0x4F) : QColor(0x90, 0x94, 0x9C));
  p.end();
  return OctetsPng(q);
}

// The check pictures in the image cache for the time of a test.
class TCochesEnCache {
 public:
  TCochesEnCache() {
    const char16_t* const LNoms[] = {u"CocheVideAvecCadre",
                                     u"CocheGriseAvecCadre",
                                     u"CocheVerteAvecCadre",
                                     u"CocheInactiveAvecCadre",
                                     u"CocheCocheeGriseInactiveAvecCadre",
                                     u"CocheCocheeInactiveAvecCadre"};
    for (int32_t i = 0; i < 6; ++i) {
      AjouterRessource(LNoms[i], CTypeRessourcePng, PngCaseForme(i % 3, 14));
      AjouterRessource(String(LNoms[i]) + u"Petit", CTypeRessourcePng, PngCaseForme(i % 3, 12));
    }
    AjouterRessource(u"cocheInactiveAvecCadre", CTypeRessourcePng, PngCaseForme(0, 14));
    FCache = NouveauRef<TGestionCacheImages>(true, false, false);
    TSingletonDictionnaireExtensions::AjouterExtension(IGestionCacheImages::IID, FCache.Get());
  }
  ~TCochesEnCache() { TSingletonDictionnaireExtensions::SupprimerExtension(IGestionCacheImages::IID); }
  TCochesEnCache(const TCochesEnCache&) = delete;
  TCochesEnCache& operator=(const TCochesEnCache&) = delete;

 private:
  TRef<IGestionCacheImages> FCache;
};

class SelecForme : public ::testing::Test {
 protected:
  void SetUp() override {
    FEnv->Metriques = CreerFabriqueMetriquesFactices();
    FEnv->PPIEcran = PPIEcranLogique(96);
    FContenu->Textes = {u"Alpha"_s, u"Beta"_s, u"Gamma"_s};
    FContenu->Nombre = 3;
  }
  TCochesEnCache FCoches;
  TKVSelec* Forme(const TRect& AOrigine = TRect()) {
    auto* f = new TKVSelec(nullptr, u"Serveurs"_s, 1, AOrigine);
    f->ListeSelec->DefinirColonnes({0}, {120});
    return f;
  }
  TEnvironnementGraphiqueTemporaire FEnv;
  TRef<TContenuForme> FContenu = NouveauRef<TContenuForme>();
  TZoneTravailTemporaire FZone{[](TPoint) { return TRect(0, 0, 1000, 800); }};
};

TEST_F(SelecForme, PlaceePresDeLOrigineAuxQuatreCoins) {
  struct Cas {
    TRect Origine;
    int32_t Largeur, Hauteur;
    TPoint Attendu;
    int32_t HauteurAttendue;
    int32_t BasZone = 800;
  };
  const Cas LCas[] = {
      {TRect(10, 10, 30, 30), 200, 150, {35, 35}, 150},        // top left: below right of the origin
      {TRect(960, 10, 990, 30), 200, 150, {800, 35}, 150},     // top right: moved left into the area
      {TRect(10, 760, 30, 790), 200, 150, {35, 650}, 150},     // bottom left: moved up into the area
      {TRect(960, 760, 990, 790), 200, 150, {755, 650}, 150},  // bottom right, wider: left of the origin
      {TRect(960, 760, 990, 790), 150, 200, {850, 555}, 200},  // bottom right, taller: above the origin
      {TRect(10, 10, 30, 30), 200, 600, {35, 0}, 400, 400},    // taller than the area: cut at its top
      {TRect(10, 10, 30, 30), 200, 100, {35, 0}, 20, 15},      // never below 20 pixels (nor the form's minimum)
  };
  for (const Cas& k : LCas) {
    SCOPED_TRACE(::testing::Message() << k.Origine.Left << "," << k.Origine.Top << " " << k.Largeur << "x"
                                      << k.Hauteur);
    const int32_t LBas = k.BasZone;
    TZoneTravailTemporaire LZone{[LBas](TPoint) { return TRect(0, 0, 1000, LBas); }};
    std::unique_ptr<TKVSelec> f(Forme(k.Origine));
    f->SetBounds(f->GetLeft(), f->GetTop(), k.Largeur, k.Hauteur);
    f->PlacerPresOrigine();
    EXPECT_EQ(f->GetLeft(), k.Attendu.X);
    EXPECT_EQ(f->GetTop(), k.Attendu.Y);
    EXPECT_EQ(f->GetHeight(), std::max(k.HauteurAttendue, f->GetMinHeight()));
    // Placed once: the origin is forgotten.
    EXPECT_TRUE(f->Origine().IsEmpty());
  }
}

TEST_F(SelecForme, OptionsDExecution) {
  // A content that cannot load: 3, never shown.
  {
    std::unique_ptr<TKVSelec> f(Forme());
    FContenu->EchecChargement = true;
    EXPECT_EQ(f->Executer(FContenu.Get(), 0, olsColonneCoche), mrAbort);
    EXPECT_FALSE(f->GetShowing());
    FContenu->EchecChargement = false;
  }
  // Pseudo-modal: Validate ends with 1.
  {
    std::unique_ptr<TKVSelec> f(Forme());
    TKVSelec* p = f.get();
    Ensuite([p] {
      p->ListeSelec->InverserCoche(1, 0);
      p->BoutonValider->OnClick(p->BoutonValider);
    });
    EXPECT_EQ(f->Executer(FContenu.Get(), 0, olsColonneCoche), mrOk);
    EXPECT_FALSE(f->GetShowing());
    EXPECT_EQ(f->ListeSelec->GetLignesCochees(), std::vector<int32_t>{1});
  }
  // 0x20: no Validate button, Cancel reads "Fermer", validates the list and still answers 2.
  {
    std::unique_ptr<TKVSelec> f(Forme());
    TKVSelec* p = f.get();
    FContenu->Journal.clear();
    Ensuite([p] { p->BoutonFermer->OnClick(p->BoutonFermer); });
    EXPECT_EQ(f->Executer(FContenu.Get(), osSansValider, olsColonneCoche), mrCancel);
    EXPECT_FALSE(f->BoutonValider->GetVisible());
    EXPECT_EQ(f->BoutonFermer->GetCaption(), u"Fermer");
    EXPECT_NE(std::find(FContenu->Journal.begin(), FContenu->Journal.end(), "valider"), FContenu->Journal.end());
  }
  // Losing the focus closes a pop-up with 2; with 0x02 it stays open.
  {
    std::unique_ptr<TKVSelec> f(Forme());
    TKVSelec* p = f.get();
    Ensuite([p] { p->SurDesactivation(); });
    EXPECT_EQ(f->Executer(FContenu.Get(), 0, olsColonneCoche), mrCancel);
    TKVSelec* q = Forme();
    Ensuite([q] {
      q->SurDesactivation();
      EXPECT_TRUE(q->GetShowing());
      q->TerminerAvec(mrOk);
    });
    EXPECT_EQ(q->Executer(FContenu.Get(), osResteOuvertSansFocus, olsColonneCoche), mrOk);
    delete q;
  }
  // Truly modal: ending only sets the result, Qt's modal loop returns it.
  {
    std::unique_ptr<TKVSelec> f(Forme());
    TKVSelec* p = f.get();
    Ensuite([p] { p->TerminerAvec(mrOk); });
    EXPECT_EQ(f->Executer(FContenu.Get(), osVraiModal, olsColonneCoche), mrOk);
  }
  // 0x04: back at once; the form frees itself when closed.
  {
    QPointer<TKVSelec> f(Forme());
    EXPECT_EQ(f->Executer(FContenu.Get(), osRetourImmediat | osRedimensionnable, olsColonneCoche), 0);
    EXPECT_TRUE(f->GetShowing());
    EXPECT_TRUE(f->GetResizeable());
    f->Close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(f.isNull());
  }
}

TEST_F(SelecForme, DetruiteDansSaBoucleEtContenuLibere) {
  // Destroyed while Executer waits: the wait ends with the result so far (none: 2), nothing is touched after.
  bool LDetruit = false;
  TRef<TContenuForme> c = NouveauRef<TContenuForme>();
  c->Nombre = 2;
  c->Detruit = &LDetruit;
  TKVSelec* f = Forme();
  Ensuite([f] { delete f; });
  EXPECT_EQ(f->Executer(c.Get(), osLibererContenu, olsColonneCoche), mrCancel);
  // With 0x08 the form held the content: it went with the form once the screen let go too.
  EXPECT_FALSE(LDetruit);
  c = nullptr;
  EXPECT_TRUE(LDetruit);
}

TEST_F(SelecForme, ActionCustomEtBoutons) {
  std::unique_ptr<TKVSelec> f(Forme());
  f->DefinirActionCustom(String(), nullptr);
  EXPECT_FALSE(f->BoutonCustom->GetVisible());
  const int32_t LSans = f->LargeurBoutons();
  TRect LRecu;
  f->DefinirActionCustom(u"Nouveau"_s, [&LRecu](const TRect& r) {
    LRecu = r;
    return cActionMajOublierSelection;
  });
  EXPECT_TRUE(f->BoutonCustom->GetVisible());
  EXPECT_GT(f->LargeurBoutons(), LSans);
  f->SetKeyPreview(true);
  EXPECT_FALSE(f->GetKeyPreview());
  TKVSelec* p = f.get();
  TContenuForme* c = FContenu.Get();
  Ensuite([p, c, &LRecu] {
    c->Journal.clear();
    p->ListeSelec->InverserCoche(0, 0);
    p->BoutonCustom->OnClick(p->BoutonCustom);
    EXPECT_EQ(LRecu, p->PanelPrincipal->GetClientRect());
    EXPECT_EQ(c->Journal.back(), "charger");  // the changes forgotten
    // A reload that fails ends the form with 3.
    c->EchecChargement = true;
    p->BoutonCustom->OnClick(p->BoutonCustom);
  });
  EXPECT_EQ(f->Executer(FContenu.Get(), 0, olsColonneCoche), mrAbort);
  FContenu->EchecChargement = false;
  // An edit in progress disables the buttons.
  f->SurEdition(f->ListeSelec, true);
  EXPECT_FALSE(f->BoutonFermer->GetEnabled());
  EXPECT_FALSE(f->BoutonCustom->GetEnabled());
  f->SurEdition(f->ListeSelec, false);
  EXPECT_TRUE(f->BoutonFermer->GetEnabled());
}

// A content that shows what the cells can: a total line, a merged title, a colour swatch, an HTML cell, a button.
class TContenuCapture : public TContenuEssai {
 public:
  bool GetOptionsCellule(TNoyauListeSelec& l, int32_t c, int32_t ligne, TypeOptionsAffichageCellule& o) override {
    if (ligne == 0) {
      o.InitCumul(1, false);
      o.FusionLigneEntiere = true;
    }
    if (c == 2 && ligne > 0) o.InitCouleur(ligne == 1 ? 0x3070C0 : 0x40A040);
    if (c == 1 && ligne == 2) o.AfficherHtml(true);
    if (c == 1 && ligne == 3) o.AjouterBouton3Pts(u"details"_s, u"Détails"_s, nullptr, ptpRightPicCenterTxt);
    (void)l;
    return true;
  }
  void GetTexteCellule(String& t, TNoyauListeSelec&, int32_t c, int32_t l) override {
    static const char16_t* const LNoms[] = {u"Académie de Lyon", u"relais-1.lyon.example", u"relais-2.lyon.example",
                                            u"relais-3.lyon.example", u"relais-4.lyon.example"};
    if (c == 0)
      t = LNoms[l];
    else if (c == 1 && l == 2)
      t = u"<b>arrêté</b> depuis <i>lundi</i>"_s;
    else if (c == 1)
      t = l == 0 ? String() : Format(u"%d connexions", l * 7);
    else
      t.clear();
  }
  void GetTitre(String& t, TNoyauListeSelec&, int32_t c, int32_t) override {
    t = c == 0 ? u"Serveur"_s : (c == 1 ? u"État"_s : u"Couleur"_s);
  }
  bool EstLigneCumul(TNoyauListeSelec&, int32_t l) override { return l == 0; }
};

class CapturesSelec : public TestCapturesTheme {
 protected:
  TModeSombreTemporaire FSombre{GetParam()};
  TCochesEnCache FCoches;
  // "clair-x1", "sombre-x2"...: the theme and the scale the capture is taken at.
  std::string Suffixe() const {
    const QByteArray LFacteur = qgetenv("QT_SCALE_FACTOR");
    return std::string(GetParam() ? "sombre" : "clair") + "-x" +
           (LFacteur.isEmpty() ? std::string("1") : LFacteur.toStdString());
  }
};

TEST_P(CapturesSelec, FormeAvecCellules) {
  TRef<TContenuCapture> c = NouveauRef<TContenuCapture>();
  c->Nombre = 5;
  c->Initiaux = {{1, cEtatCoche}, {3, cEtatCoche}};
  std::unique_ptr<TKVSelec> f(new TKVSelec(nullptr, u"Relais"_s, 1, TRect()));
  f->ListeSelec->DefinirColonnes({0, 1, 2}, {170, 130, 60});
  f->ListeSelec->DefinirLignesTitre({1.0});
  f->DefinirActionCustom(u"Nouveau"_s, [](const TRect&) { return cActionNeutre; });
  EXPECT_EQ(f->Executer(c.Get(), osRetourImmediat | osResteOuvertSansFocus, olsColonneCoche | olsCellulesHtml), 0);
  f->ListeSelec->InverserCoche(2, 0);
  QCoreApplication::processEvents();
  const std::string LSuffixe = Suffixe();
  const QImage LImage = CaptureLisible(f.get(), "selec-" + LSuffixe);
  EXPECT_GT(LImage.width(), 300);
  GarderImageTest(LImage, "selec-" + LSuffixe);
  // The list's search bar open over its lines, filtering them.
  TKVSkinListe& p = f->ListeSelec->ListeChoix();
  ASSERT_TRUE(p.BarreRecherche().AfficherBarreRecherche());
  p.BarreRecherche().Boite()->SetText(u"relais-2"_s);
  ASSERT_TRUE(AttendreQue([&] { return !p.BarreRecherche().Boite()->RechercheEnAttente(); }));
  QCoreApplication::processEvents();
  EXPECT_EQ(f->ListeSelec->Grille()->Tailles().GetRowHeights(f->ListeSelec->LigneVersLigneGrille(1)), 0);
  GarderImageTest(CaptureLisible(f.get(), "liste-selec-recherche-" + LSuffixe), "liste-selec-recherche-" + LSuffixe);
}

// Servers and their connection counts, sorted on both columns.
class TContenuServeurs : public TContenuEssai {
 public:
  void GetTexteCellule(String& t, TNoyauListeSelec&, int32_t c, int32_t l) override {
    t = c == 0 ? Format(u"relais-%02d.lyon.example", l) : Format(u"%d connexions", (l * 37) % 100);
  }
  void GetTitre(String& t, TNoyauListeSelec&, int32_t c, int32_t) override {
    t = c == 0 ? u"Serveur"_s : u"Connexions"_s;
  }
};

TEST_P(CapturesSelec, ListeMontreSaSelection) {
  // Forty lines in a view of ten: the selected line 30 is scrolled into view after the layout.
  TRef<TContenuServeurs> c = NouveauRef<TContenuServeurs>();
  c->Nombre = 40;
  c->AvecRetour = true;
  c->RetourCochees = {30};
  TListeSelec* l = Creer<TListeSelec>(nullptr, nullptr);
  const auto LFin = SurSortie([l] { delete l; });
  l->DefinirColonnes({0, 1}, {200, 120});
  l->DefinirLignesTitre({1.0});
  l->SetNombreLignesVisibles(10);
  l->Colonnes().SetColonnesTri(0, 1);
  ASSERT_TRUE(l->SetContenu(c.Get(), 0));
  l->show();
  QCoreApplication::processEvents();
  TOrvikListe& g = *l->Grille();
  EXPECT_GT(g.Position().GetTopRow(), g.Tailles().GetFixedRows());
  EXPECT_EQ(l->ListeChoix().Tris().GetNombreTris(), 2);
  GarderImageTest(CaptureLisible(l, "liste-selec-selection-" + Suffixe()), "liste-selec-selection-" + Suffixe());
}

INSTANTIATE_TEST_SUITE_P(Themes, CapturesSelec, ::testing::Bool());

}  // namespace
