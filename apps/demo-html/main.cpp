// orvik-demo-html [--sombre] [--capture FICHIER.png]
//
// Shows the HTML viewer with a form, a table and a selection, beside check
// boxes and radio buttons whose captions are HTML, in the light or the dark
// theme. With --capture, the window is saved to a PNG once shown and the
// program ends (run it under xvfb-run for a real window).
#include <QApplication>
#include <cstdio>
#include <cstring>
#include <string>

#include "base/OptionsLibrairies.h"
#include "controls/CasesHtml.h"
#include "controls/GestionnaireBulles.h"
#include "controls/VisionneuseHtml.h"
#include "drawing/Bulle.h"
#include "drawing/CaptureFenetre.h"
#include "drawing/CouleursControles.h"
#include "drawing/GlypheTessFont.h"
#include "html/EnregistrementMoteurHtml.h"

namespace {

constexpr char16_t CDocumentDemo[] =
    u"<h2>Fiche de l'élève</h2>"
    u"<p>Nom <input type=\"text\" name=\"nom\" value=\"Dupont\"> Prénom <input type=\"text\" name=\"prenom\" "
    u"value=\"Marie\"></p>"
    u"<p>Classe <select name=\"classe\"><option>3e B</option><option>4e A</option></select> "
    u"<input type=\"checkbox\" name=\"demi\" checked> Demi-pensionnaire "
    u"<input type=\"radio\" name=\"r\" checked> Externe <input type=\"radio\" name=\"r\"> Interne</p>"
    u"<p><textarea name=\"notes\" rows=\"2\" cols=\"40\">Très bon trimestre.</textarea></p>"
    u"<p><input type=\"submit\" name=\"ok\" value=\"Enregistrer\"> <input type=\"button\" name=\"annuler\" "
    u"value=\"Annuler\"></p>"
    u"<table border=\"1\" cellpadding=\"3\"><tr><th>Matière</th><th>Moyenne</th><th>Appréciation</th></tr>"
    u"<tr><td>Français</td><td align=\"right\">14,5</td><td>Travail régulier</td></tr>"
    u"<tr><td>Mathématiques</td><td align=\"right\">16</td><td>Très bien</td></tr>"
    u"<tr><td>Histoire</td><td align=\"right\">12</td><td>Peut mieux faire</td></tr></table>"
    u"<p>Le relais répond ; voir <a href=\"https://www.exemple.fr/aide\">l'aide en ligne</a> ou écrire au "
    u"<a href=\"mailto:support@exemple.fr\">support</a>. Un paragraphe assez long pour revenir à la ligne "
    u"et montrer la sélection sur plusieurs lignes du texte.</p>";

}  // namespace

int main(int argc, char** argv) {
  bool LSombre = false;
  std::string LCapture;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--sombre") == 0) LSombre = true;
    if (std::strcmp(argv[i], "--capture") == 0 && i + 1 < argc) LCapture = argv[++i];
  }
  QApplication LApplication(argc, argv);
  OptionsLibrairies().GestionThemesVCL.themeactif = true;
  OptionsLibrairies().GestionThemesVCL.ModeSombre = LSombre;
  ChargerPoliceTessFont();
  // The hints as the console shows them (app_qt/InstallationCrochets.cpp).
  DefinirCouleurBullesApplication(CCouleurBullesCommunes);
  DefinirOnShowHintApplication(&GestionBullesCommunes);
  EnregistrerMoteurHtml();

  auto* LFenetre = Creer<TWinControl>(nullptr);
  LFenetre->setWindowTitle(QStringLiteral("Orvik — visionneuse HTML"));
  LFenetre->SetBounds(0, 0, 640, 460);
  LFenetre->SetColor(CouleurFondSkin());

  auto* LVisionneuse = Creer<TKVHTMLViewer>(LFenetre);
  LVisionneuse->SetParent(LFenetre);
  LVisionneuse->SetBounds(0, 0, 440, 460);
  LVisionneuse->Font().SetColor(CouleurTexteSelonEtat(true));
  LVisionneuse->PoliceModifiee();
  LVisionneuse->SetColor(CouleurFondFenetre());
  LVisionneuse->SetHTMLString(CDocumentDemo);

  int32_t LHaut = 12;
  auto Case = [&]<class T>(T* C, StringView ACaption, bool AHtml) {
    C->SetParent(LFenetre);
    C->SetBounds(452, LHaut, 17, 17);
    C->Font().SetColor(CouleurTexteSelonEtat(true));
    C->PoliceModifiee();
    C->SetHTMLCaption(AHtml);
    C->SetWordWrap(true);
    C->SetTargetWidth(180);
    C->SetCaption(ACaption);
    LHaut += C->GetHeight() + 8;
    return C;
  };
  Case(Creer<TKVCheckBox>(LFenetre), u"&Notifier les parents", false)->SetChecked(true);
  Case(Creer<TKVCheckBox>(LFenetre),
       u"J'accepte <a href=\"https://www.exemple.fr/cgu\">les conditions</a> "
       u"d'<b>utilisation</b>",
       true);
  auto* LGrise = Case(Creer<TKVCheckBox>(LFenetre), u"Case grisée", false);
  LGrise->SetAllowGrayed(true);
  LGrise->SetState(cbGrayed);
  Case(Creer<TKVRadioButton>(LFenetre), u"<span style=\"color: #C00000;\">Absent</span> le matin", true);
  Case(Creer<TKVRadioButton>(LFenetre), u"Présent", false)->SetChecked(true);
  Case(Creer<TKVCheckBox>(LFenetre), u"Désactivée", false)->SetEnabled(false);

  LFenetre->show();
  // A selection over three lines of the last paragraph.
  LVisionneuse->LayoutDocument(dmHaut);
  THtmlContent* LDernier = nullptr;
  for (THtmlContent* n : LVisionneuse->Document().FlatChildNodes())
    if (THtmlInLine* t = n->CommeEnLigne(); t && t->FInLineType == hiText && !t->FRects.empty()) LDernier = t;
  if (LDernier != nullptr) {
    const TRect R = LDernier->FRects.back();
    LVisionneuse->SourisEnfoncee(mbLeft, {}, 60, R.Top - 2 * R.Height() + 3 - LVisionneuse->GetPosition());
    LVisionneuse->SourisDeplacee(TShiftState{TShiftStateItem::ssLeft}, R.Left + 5,
                                 R.Top + 3 - LVisionneuse->GetPosition());
  }
  // lint-permis(boucle-modale-sans-arret): the demo's main loop; SIGTERM keeps its default effect here
  if (LCapture.empty()) return LApplication.exec();
  const int LCode = CapturerFenetreApresAffichage(LFenetre, LCapture) ? 0 : 1;
  delete LFenetre;
  if (LCode != 0) std::fprintf(stderr, "orvik-demo-html: could not save %s\n", LCapture.c_str());
  return LCode;
}
