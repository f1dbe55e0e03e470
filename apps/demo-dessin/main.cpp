// orvik-demo-dessin [--sombre] [--jeu NOM] [--capture FICHIER.png] [--planche FICHIER.png]
//
// Shows frames and panels of the widget foundation with one colour set, in the
// light or the dark theme. With --capture, the window is saved to a PNG once
// shown and the program ends (run it under xvfb-run for a real window). With
// --planche, the contact sheet of every pictogram of the glyph font (its name
// and code under each) is saved instead, in the light or the dark theme.
#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/OptionsLibrairies.h"
#include "controls/SkinPanel.h"
#include "controls/UtilitaireCP_Affichage.h"
#include "drawing/CaptureFenetre.h"
#include "drawing/Frames.h"
#include "drawing/GestionSkin.h"
#include "drawing/GlypheTessFont.h"
#include "drawing/MoteurTexte.h"
#include "drawing/NomsGlyphesTessFont.h"
#include "drawing/OutilsCanevas.h"
#include "drawing/Panneaux.h"
#include "drawing/PontQt.h"
#include "drawing/PrimitivesLissees.h"
#include "drawing/ZoneDessin.h"

namespace {

// The smooth primitives in a drawing zone.
void DessinerPrimitives(TComponent*, TCanvas& C, TDrawContexts) {
  TGraphicsGdiPlus G(C);
  int x = 8;
  for (bool LCoche : {false, true}) {
    TypeEtatGlyphe E;
    E.Coche = LCoche;
    DessinerCaseACocher(G, C, TRect(x, 8, x + 16, 24), E);
    E.Radio = true;
    DessinerBoutonRadio(G, C, TRect(x, 32, x + 16, 48), E);
    C.Pen().SetWidth(1);
    DessinerInterrupteur(G, C, TRect(x + 24, 8, x + 58, 24), E, 1);
    x += 70;
  }
  TypeEtatGlyphe LIndetermine;
  LIndetermine.Indetermine = true;
  DessinerCaseACocher(G, C, TRect(x, 8, x + 16, 24), LIndetermine);
  C.Brush().SetStyle(bsSolid);
  C.Brush().SetColor(JeuxCouleursStandard()[9].CouleurMoyen);
  C.Pen().SetStyle(psClear);
  DessinerPiluleGdiPlus(C, TRect(160, 30, 230, 50), 0);
  C.Pen().SetStyle(psSolid);
  C.Font().SetColor(CouleurTexteSelonEtat(true));
  DessinerEtiquette(G, C, TRect(240, 40, 240, 40), 0, u"Nouveau", 0, JeuxCouleursStandard()[5].CouleurMoyen,
                    JeuxCouleursStandard()[5].CouleurFoncee);
  const TCtrlColors LCouleurs = TCtrlColors::CreateMulti(clWhite, JeuxCouleursStandard()[12].CouleurFoncee,
                                                         JeuxCouleursStandard()[12].CouleurSombre);
  C.Brush().SetStyle(bsSolid);
  int LX = 8;
  for (TypeCharShape F : {csRoundRect, csCircle, csLosange, csHexagon, csTriangle, csFicheT}) {
    C.Brush().SetStyle(bsSolid);  // each shape leaves a clear brush behind it
    DessinerFormeAvecTexte(C, F, TRect(LX, 60, LX + 26, 86), LCouleurs, u"12", sRemplie, pLisere, false, true);
    LX += 34;
  }
  C.Font().SetColor(CouleurTexteSelonEtat(true));
  C.Brush().SetStyle(bsSolid);
  TypeInfoChar LCadenas = TypeInfoChar::CreateFull(0xF007, fsLock, taAlignBottom, fcNone, efsNormal);
  DessinerFormeTessFont(C, TRect(LX, 58, LX + 30, 88), LCadenas, csCircle,
                        TCtrlColors::CreateMulti(clWhite, 0xB57332, 0x884B11), sRemplie, pSans, false, true);
  DessinerFlecheTriangle(C, LX + 40, 66, 9, dfDroite, CouleurTexteSelonEtat(true), CouleurTexteSelonEtat(true));
  C.Brush().SetStyle(bsSolid);
  C.Brush().SetColor(JeuxCouleursStandard()[9].CouleurFoncee);
  C.FillRect(TRect(8, 96, 300, 116));
  C.Font().SetColor(clBlack);
  DessinerTexteAvecHalo(C, TRect(12, 99, 240, 115), u"Texte avec halo, coupé quand il est trop long pour sa place",
                        DT_NOPREFIX | DT_END_ELLIPSIS, {otMonoLigne, otHalo}, clWhite);
}

// The contact sheet of the glyph font: one cell per name, the pictogram drawn
// by the library at 32 pixels, the code and the name (on two lines when long).
bool EnregistrerPlanche(const std::string& AFichier) {
  const auto& LNoms = NomsGlyphesTessFont();
  constexpr int LColonnes = 12, LLargeur = 118, LHauteur = 76;
  const int LLignes = (static_cast<int>(LNoms.size()) + LColonnes - 1) / LColonnes;
  TBitmap LPlanche(LColonnes * LLargeur, LLignes * LHauteur);
  TCanvas& C = LPlanche.Canvas();
  C.Brush().SetStyle(bsSolid);
  C.Brush().SetColor(CouleurFondSkin());
  C.FillRect(TRect(0, 0, LPlanche.GetWidth(), LPlanche.GetHeight()));
  for (size_t i = 0; i < LNoms.size(); ++i) {
    const int x = static_cast<int>(i % LColonnes) * LLargeur, y = static_cast<int>(i / LColonnes) * LHauteur;
    C.Brush().SetStyle(bsClear);
    C.Pen().SetColor(CouleurCadreSkin());
    C.Rectangle(x, y, x + LLargeur + 1, y + LHauteur + 1);
    C.Font().SetColor(CouleurTexteSelonEtat(true));
    DessinerInfoCharAvecOptions(
        C, TRect(x + (LLargeur - 32) / 2, y + 4, x + (LLargeur + 32) / 2, y + 36),
        TypeInfoChar::CreateBasic(LNoms[i].Code, CouleurTexteSelonEtat(true), efsNormal, rNormal), taCenter,
        taVerticalCenter, clNone);
    String LNom = String(LNoms[i].Nom).substr(7);  // without "C_icon_"
    String LLibelle = QStringVersChaine(QString::number(LNoms[i].Code, 16).toUpper()) + u"\n";
    C.Font().SetName(u"Liberation Sans");
    C.Font().SetStyle({});
    C.Font().SetHeight(-10);
    if (C.TextWidth(LNom) > LLargeur - 6) {
      // Cut at the underscore nearest the middle.
      size_t LCoupure = String::npos;
      for (size_t p = LNom.find(u'_'); p != String::npos; p = LNom.find(u'_', p + 1))
        if (LCoupure == String::npos ||
            std::abs(int(p) - int(LNom.size() / 2)) < std::abs(int(LCoupure) - int(LNom.size() / 2)))
          LCoupure = p;
      if (LCoupure != String::npos) LNom = LNom.substr(0, LCoupure + 1) + u"\n" + LNom.substr(LCoupure + 1);
    }
    LLibelle += LNom;
    TRect R(x + 3, y + 38, x + LLargeur - 3, y + LHauteur - 1);
    C.Font().SetColor(CouleurNeutreSelonEtat(true));
    C.DrawText(LLibelle, R, DT_CENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
  }
  return LPlanche.Image().convertToFormat(QImage::Format_Indexed8).save(QString::fromStdString(AFichier));
}

template <class T>
T* Dans(TWinControl* AParent, TAlign AAlign, TRect B) {
  T* C = Creer<T>(AParent);
  C->SetBounds(B.Left, B.Top, B.Width(), B.Height());
  C->SetParent(AParent);
  C->SetAlign(AAlign);
  return C;
}

}  // namespace

int main(int argc, char** argv) {
  bool LSombre = false;
  std::string LJeu = "Citrouille", LCapture, LPlanche;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--sombre") == 0) LSombre = true;
    if (std::strcmp(argv[i], "--jeu") == 0 && i + 1 < argc) LJeu = argv[++i];
    if (std::strcmp(argv[i], "--capture") == 0 && i + 1 < argc) LCapture = argv[++i];
    if (std::strcmp(argv[i], "--planche") == 0 && i + 1 < argc) LPlanche = argv[++i];
  }
  QApplication LApplication(argc, argv);
  OptionsLibrairies().GestionThemesVCL.themeactif = true;
  OptionsLibrairies().GestionThemesVCL.ModeSombre = LSombre;
  ChargerPoliceTessFont();
  if (!LPlanche.empty()) {
    if (EnregistrerPlanche(LPlanche)) return 0;
    std::fprintf(stderr, "orvik-demo-dessin: could not save %s\n", LPlanche.c_str());
    return 1;
  }
  TRef<IGestionSkin> LSkins(NouveauRef<TGestionSkin>(true, nullptr));
  TJeuxCouleurs LJeuChoisi;
  if (LSkins->ChercherJeuCouleurs(Utf8VersChaine(LJeu), LJeuChoisi)) LSkins->SetJeuCouleurs(0, LJeuChoisi);
  const TJeuxCouleurs J = LSkins->GetJeuCouleursSkinData(0);

  auto* LFenetre = Creer<TWinControl>(nullptr);
  LFenetre->setWindowTitle(QStringLiteral("Orvik — démonstration du dessin"));
  LFenetre->SetBounds(0, 0, 680, 430);
  auto* LCadre = Dans<TKVSkinFrame>(LFenetre, alClient, TRect(0, 0, 680, 430));
  LSkins->AppliquerSkinData(LCadre, 0);

  // A title panel in the set's dark shade, a splitter, and the content.
  auto* LTitre = Dans<TKVSkinPanel>(LCadre, alTop, TRect(0, 0, 680, 34));
  LTitre->SetShowCaption(true);
  LTitre->SetCaption(ChaineVersUtf8(J.Nom) == "" ? u"Jeu" : u"Jeu de couleurs « "_s + J.Nom + u" »");
  LTitre->SetCaptionFormat(pcfCustomized);
  LTitre->Font().SetName(u"Arial");
  LTitre->Font().SetHeight(-15);
  LTitre->Font().SetStyle({fsBold});
  LTitre->Font().SetColor(clWhite);
  LTitre->PoliceModifiee();
  LTitre->SetCouleurJeu(&TJeuxCouleurs::CouleurFoncee);
  LTitre->Canvas().Font().Assign(LTitre->Font());

  auto* LGauche = Dans<TKVSkinPanel>(LCadre, alLeft, TRect(0, 0, 190, 100));
  LGauche->SetCouleurJeu(&TJeuxCouleurs::CouleurClaire, &TJeuxCouleurs::CouleurSombre);
  LGauche->SetShowCaption(true);
  LGauche->SetVerticalAlignment(taAlignTop);
  LGauche->SetCaption(u"Panneau habillé");
  Dans<TKVSplitter>(LCadre, alLeft, TRect(190, 0, 8, 100));

  // Pictograms in a flow panel.
  auto* LFlux = Dans<TKVFlowPanel>(LGauche, alBottom, TRect(0, 0, 190, 120));
  LFlux->SetAlignWithMargins(true);
  const TypeCodeChar LCodes[] = {0xF188, 0xF007, 0xF023, 0xF0A2, 0xE9B7, 0xE98A, 0xF00C, 0xF1FA, 0xE927, 0xF013};
  for (int i = 0; i < 10; ++i) {
    auto* I = Creer<TKVTessFontImage>(LFlux);
    I->SetBounds(0, 0, 34, 34);
    I->SetAlignWithMargins(true);
    I->SetMargins(TMargins{2, 2, 2, 2});
    I->SetParent(LFlux);
    TypeInfoChar LInfo =
        TypeInfoChar::CreateBasic(LCodes[i], LSombre ? J.CouleurClaire : J.CouleurFoncee, efsNormal, rNormal);
    if (i == 1) LInfo.UpdateSuperposition(fsCheckAll, fcNone, taAlignBottom);
    if (i == 3) LInfo.UpdateSuperpositionText(u"3", fcRed, taAlignTop);
    I->SetInfoChar(LInfo);
    I->SetParentColor(true);
    if (i == 9) I->SetEnabled(false);
  }

  // The right side: a grid panel with framed cells over the primitives.
  auto* LDroite = Dans<TKVSkinPanel>(LCadre, alClient, TRect(0, 0, 100, 100));
  auto* LGrille = Dans<TKVGridPanel>(LDroite, alTop, TRect(0, 0, 400, 150));
  LGrille->SetDrawBorders(true);
  LGrille->SetAlignWithMargins(true);
  LGrille->SetMargins(TMargins{8, 8, 8, 8});
  const char16_t* LLibelles[] = {u"Nom", u"Dupont", u"Classe", u"3e B"};
  for (const char16_t* L : LLibelles) {
    auto* P = Creer<TKVSkinPanel>(LGrille);
    P->SetBounds(0, 0, 150, 22);
    P->SetAlignWithMargins(true);
    P->SetParent(LGrille);
    P->SetShowCaption(true);
    P->SetAlignment(taLeftJustify);
    P->SetCaption(L);
  }
  AjusterGridPanel(LGrille);
  auto* LSep = Dans<TKVLineSep>(LDroite, alTop, TRect(0, 500, 100, 502));
  LSep->SetAlignWithMargins(true);
  auto* LZone = Dans<TKVDrawingZone>(LDroite, alClient, TRect(0, 0, 100, 100));
  LZone->OnCustomDraw = DessinerPrimitives;
  LZone->SetColor(CouleurFondSkin());

  LFenetre->show();
  // lint-permis(boucle-modale-sans-arret): the demo's main loop; SIGTERM keeps its default effect here
  if (LCapture.empty()) return LApplication.exec();
  const int LCode = CapturerFenetreApresAffichage(LFenetre, LCapture) ? 0 : 1;
  delete LFenetre;
  if (LCode != 0) std::fprintf(stderr, "orvik-demo-dessin: could not save %s\n", LCapture.c_str());
  return LCode;
}
