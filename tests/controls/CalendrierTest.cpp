// The month calendar and the date edit: the first day of the grid checked
// against Python's calendar for every weekday of the 1st and two first days of
// the week, always 42 days; the HTML of forbidden days; the month list in both
// modes and in another locale; clicks on days; the date edit's refusals, its
// events, its bounds and its drop-down.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
#include <cstdio>
#include <memory>

#include "FrappeTest.h"
#include "OutilsTestControles.h"
#include "ReglagesTest.h"
#include "base/DatesCiviles.h"
#include "base/FormatSettings.h"
#include "base/ObjetInterfacable.h"
#include "controls/CalendrierMois.h"
#include "controls/EditionDateCalendrier.h"
#include "drawing/ZoneDessin.h"
#include "html/CouleursCss.h"
#include "html/HtmlDocument.h"

namespace {

// What python3 prints for the script (one line).
std::string SortiePython(const std::string& AScript) {
  const std::string LCommande = "/usr/bin/python3 -c \"" + AScript + "\"";
  std::unique_ptr<FILE, int (*)(FILE*)> p(popen(LCommande.c_str(), "r"), pclose);
  if (!p) return {};
  char LLigne[256] = {};
  if (fgets(LLigne, sizeof LLigne, p.get()) == nullptr) return {};
  std::string r(LLigne);
  while (!r.empty() && (r.back() == '\n' || r.back() == '\r')) r.pop_back();
  return r;
}

std::string DateIso(TDateTime ADate) {
  const TypeDateCivile d = DecoderDate(ADate);
  char LTexte[16];
  std::snprintf(LTexte, sizeof LTexte, "%04d-%02d-%02d", d.Annee, d.Mois, d.Jour);
  return LTexte;
}

class Calendrier : public TestControles {
 protected:
  TReglagesPourTest FReglages{FormatSettingsDeLaLocale("fr_FR")};
  TKVMonthCalendar* NouveauCalendrier() {
    auto* C = Dans<TKVMonthCalendar>();
    C->SetTodayDefault(false);
    return C;
  }
  // The centre of the cell of a day, in the zone (the calendar shown and painted).
  static QPoint CentreJour(TKVCustomMonthCalendar* C, TDateTime AJour) {
    const String LId = Format(u"%d", static_cast<int64_t>(AJour));
    for (THtmlContent* n : C->Document().FlatChildNodes())
      if (n->GetId() == LId) {
        const TRect R = n->GetZoneRect();
        return QPoint((R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2);
      }
    ADD_FAILURE() << "no cell for the day";
    return {};
  }
  static void Peindre(TControl* C) {
    C->show();
    C->grab();
    QCoreApplication::processEvents();
  }
};

TEST_F(Calendrier, PremierJourDeLaGrilleCommePython) {
  // Months of 2024-2025 whose 1st falls on each weekday (Sunday to Saturday).
  const int LMois[7][2] = {{2024, 9}, {2024, 4}, {2024, 10}, {2024, 5}, {2024, 2}, {2024, 3}, {2024, 6}};
  auto* C = NouveauCalendrier();
  for (TbsDaysOfWeek LPremierJour : {TbsDaysOfWeek::Mon, TbsDaysOfWeek::Sun}) {
    C->SetFirstDayOfWeek(LPremierJour);
    // Python numbers the weekdays from Monday 0 to Sunday 6.
    const int LPython = LPremierJour == TbsDaysOfWeek::Mon ? 0 : 6;
    for (int j = 0; j < 7; ++j) {
      const int a = LMois[j][0], m = LMois[j][1];
      SCOPED_TRACE(testing::Message() << a << "-" << m << " first day " << LPython);
      ASSERT_EQ(DecoderDate(EncoderDate(a, m, 1)).JourSemaine, j);
      C->SetDate(EncoderDate(a, m, 15));
      const std::string LAttendu =
          SortiePython("import calendar; print(next(calendar.Calendar(" + std::to_string(LPython) +
                       ").itermonthdates(" + std::to_string(a) + "," + std::to_string(m) + ")))");
      ASSERT_FALSE(LAttendu.empty());
      EXPECT_EQ(DateIso(C->JourPosition(0)), LAttendu);
      // 42 consecutive days holding the whole month.
      EXPECT_EQ(C->JourPosition(41) - C->JourPosition(0), 41);
      EXPECT_LE(C->JourPosition(0), EncoderDate(a, m, 1));
      EXPECT_GT(C->JourPosition(0), EncoderDate(a, m, 1) - 7);
      // The HTML table has 42 day cells and 7 names.
      const String H = C->EcrireMois();
      size_t LCellules = 0;
      for (size_t p = H.find(u"<td id="); p != String::npos; p = H.find(u"<td id=", p + 1)) ++LCellules;
      EXPECT_EQ(LCellules, 42u);
    }
  }
  // A February of 28 days starting on a Monday ends with 14 days of March.
  C->SetFirstDayOfWeek(TbsDaysOfWeek::Mon);
  C->SetDate(EncoderDate(2021, 2, 10));
  EXPECT_EQ(C->JourPosition(0), EncoderDate(2021, 2, 1));
  EXPECT_EQ(C->JourPosition(41), EncoderDate(2021, 3, 14));
}

TEST_F(Calendrier, JoursInterditsEnGrisDansLEnTete) {
  auto* C = NouveauCalendrier();
  C->SetDate(EncoderDate(2024, 3, 15));
  C->InterdireJour(TbsDaysOfWeek::Sun);
  const String H = C->EcrireMois();
  EXPECT_NE(H.find(u"<td style=\"color: 9211020;\">dim.</td>"), String::npos);
  EXPECT_NE(H.find(u"<td style=\"color: black;\">lun.</td>"), String::npos);
  // Monday first: the names start with lundi and end with dimanche.
  EXPECT_LT(H.find(u"lun."), H.find(u"dim."));
  // A forbidden date and a date before the minimum are disabled.
  EXPECT_TRUE(C->InterdireDate(EncoderDate(2024, 3, 12)));
  EXPECT_FALSE(C->InterdireDate(EncoderDate(2024, 3, 12)));
  EXPECT_TRUE(C->JourDesactive(EncoderDate(2024, 3, 12)));
  EXPECT_TRUE(C->JourDesactive(EncoderDate(2024, 3, 17)));  // a Sunday
  EXPECT_FALSE(C->JourDesactive(EncoderDate(2024, 3, 13)));
}

TEST_F(Calendrier, ListeDesMoisSelonLeModeEtLaLocale) {
  auto* C = NouveauCalendrier();
  C->SetDate(EncoderDate(2024, 6, 10));
  C->HandleNeeded();
  ASSERT_EQ(C->ListeMois()->ItemCount(), 12);
  EXPECT_EQ(C->ListeMois()->Item(0), u"janvier");
  EXPECT_EQ(C->ListeMois()->GetItemIndex(), 5);
  EXPECT_EQ(C->ChampAnnee()->GetValue(), 2024);
  EXPECT_TRUE(C->ChampAnnee()->GetVisible());

  C->SetDateMin(EncoderDate(2024, 3, 1));
  C->SetDateMax(EncoderDate(2025, 2, 28));
  C->SetModeAffichageMois(MAM_TousEntreMinEtMax);
  ASSERT_EQ(C->ListeMois()->ItemCount(), 12);
  EXPECT_EQ(C->ListeMois()->Item(0), u"mars 2024");
  EXPECT_EQ(C->ListeMois()->Item(11), u"février 2025");
  EXPECT_FALSE(C->ChampAnnee()->GetVisible());
  // Choosing a month moves the date there, keeping the day.
  C->ListeMois()->SetItemIndex(10);
  C->ListeMois()->OnChange(C->ListeMois());
  EXPECT_EQ(C->GetDate(), EncoderDate(2025, 1, 10));

  // Another locale: English names, Sunday first in the header when asked.
  TReglagesPourTest LAnglais(FormatSettingsDeLaLocale("en_US"));
  auto* E = NouveauCalendrier();
  E->SetFirstDayOfWeek(TbsDaysOfWeek::Sun);
  E->SetDate(EncoderDate(2024, 6, 10));
  E->HandleNeeded();
  EXPECT_EQ(E->ListeMois()->Item(0), u"January");
  const String H = E->EcrireMois();
  EXPECT_LT(H.find(u">Sun<"), H.find(u">Mon<"));
}

TEST_F(Calendrier, BornesEtAnnee) {
  auto* C = NouveauCalendrier();
  C->SetDate(EncoderDate(2024, 6, 10));
  C->HandleNeeded();
  // A minimum after the date moves the date.
  C->SetDateMin(EncoderDate(2024, 7, 1));
  EXPECT_EQ(C->GetDate(), EncoderDate(2024, 7, 1));
  // A year outside 1761..9999 changes nothing; another year moves the date by the difference.
  C->ChampAnnee()->SetValue(1700);
  EXPECT_EQ(C->GetDate(), EncoderDate(2024, 7, 1));
  C->ChampAnnee()->SetValue(2026);
  EXPECT_EQ(C->GetDate(), EncoderDate(2026, 7, 1));
}

TEST_F(Calendrier, ClicSurUnJour) {
  auto* C = NouveauCalendrier();
  C->SetDate(EncoderDate(2024, 3, 15));
  C->InterdireDate(EncoderDate(2024, 3, 20));
  int LClics = 0;
  C->OnNumberClick = [&](TComponent*) { ++LClics; };
  Peindre(FFenetre);
  TKVDrawingZone* Z = C->Zone();
  // A disabled day: nothing.
  Cliquer(Z, CentreJour(C, EncoderDate(2024, 3, 20)));
  EXPECT_EQ(LClics, 0);
  EXPECT_EQ(C->GetDate(), EncoderDate(2024, 3, 15));
  // The day names: nothing.
  Cliquer(Z, QPoint(5, 3));
  EXPECT_EQ(LClics, 0);
  // An enabled day of the next month.
  const TDateTime LCible = C->JourPosition(41);
  Cliquer(Z, CentreJour(C, LCible));
  EXPECT_EQ(LClics, 1);
  EXPECT_EQ(C->GetDate(), LCible);
  EXPECT_EQ(DecoderDate(C->GetDate()).Mois, 4);
}

// A personalisation: forbids the 20th through the calendar it is attached to,
// marks the 12th in bold red with a 2-pixel border, frames every day and widens
// the calendar.
class TPersonnalisationEssai : public TImplemente<TObjetInterfacable, IPersonnalisationCalendrier> {
 public:
  using TImplemente::TImplemente;
  void Attacher(IGestionCalendrier* ACalendrier) override {
    Attache = ACalendrier;
    ACalendrier->InterdireDate(EncoderDate(2024, 3, 20));
  }
  void MarquerDates(TDateTime APremier, TDateTime ADernier, TDicoDatesMarquees& ADates,
                    const TypeStyleDateMarquees& AStyleDefaut) override {
    Premier = APremier;
    Dernier = ADernier;
    Defaut = AStyleDefaut;
    TypeStyleDateMarquees LStyle = AStyleDefaut;
    LStyle.FontStyles = TFontStyles{fsBold};
    LStyle.FontCouleur = clRed;
    LStyle.LargeurBordure = 2;
    ADates[static_cast<int64_t>(EncoderDate(2024, 3, 12))] = LStyle;
  }
  void ParametrerAffichage(double& ARatioLargeur, bool& ACadrerJours, bool&) override {
    ARatioLargeur = 2.0;
    ACadrerJours = true;
  }
  IGestionCalendrier* Attache = nullptr;
  TDateTime Premier = 0, Dernier = 0;
  TypeStyleDateMarquees Defaut;
};

TEST_F(Calendrier, PersonnalisationCalendrierEtBoldDays) {
  auto* C = NouveauCalendrier();
  C->SetDate(EncoderDate(2024, 3, 15));
  TRef<TPersonnalisationEssai> P = NouveauRef<TPersonnalisationEssai>(false);
  C->SetPersonnalisationCalendrier(P.Get());
  EXPECT_EQ(C->GetPersonnalisationCalendrier().Get(), P.Get());
  // Attached: it forbade its day through the calendar.
  EXPECT_EQ(P->Attache, static_cast<IGestionCalendrier*>(C));
  EXPECT_TRUE(C->JourDesactive(EncoderDate(2024, 3, 20)));
  // Setting the date asks for the marks of the 42 visible days, with the default style.
  C->SetDate(EncoderDate(2024, 3, 16));
  EXPECT_EQ(P->Premier, C->JourPosition(0));
  EXPECT_EQ(P->Dernier, C->JourPosition(41));
  EXPECT_EQ(P->Defaut.FontCouleur, static_cast<TColor>(0x00776E6B));
  EXPECT_EQ(P->Defaut.CouleurBordure, static_cast<TColor>(0x00C5C5C5));
  EXPECT_EQ(P->Defaut.LargeurBordure, 1);
  // The marked day in its style; the settings it changed (every day framed) show in the grid.
  const String LMois = C->EcrireMois();
  const String LCellule = Format(u"<td id=\"%d\" border=\"2\"", static_cast<int64_t>(EncoderDate(2024, 3, 12)));
  const size_t i = LMois.find(LCellule);
  ASSERT_NE(i, String::npos) << ChaineVersUtf8(LMois);
  const String LSuite = LMois.substr(i, LMois.find(u"</td>", i) - i);
  EXPECT_NE(LSuite.find(u"bold"), String::npos) << ChaineVersUtf8(LSuite);
  const String LCinq = Format(u"<td id=\"%d\" border=\"0\" style=\"border: 1px %s solid;",
                              static_cast<int64_t>(EncoderDate(2024, 3, 5)), CouleurVersHtml(0x00E2E2E2));
  EXPECT_NE(LMois.find(LCinq), String::npos) << ChaineVersUtf8(LMois);
  // BoldDays is kept; the grid does not depend on it.
  EXPECT_FALSE(C->GetBoldDays());
  C->SetBoldDays(true);
  EXPECT_TRUE(C->GetBoldDays());
  EXPECT_EQ(C->EcrireMois(), LMois);
  C->SetPersonnalisationCalendrier(nullptr);
}

// ---------------------------------------------------------------------------
// Date edit

class EditionDate : public Calendrier {
 protected:
  TKVEditDateCalendar* NouvelleEdition() {
    auto* E = Dans<TKVEditDateCalendar>();
    E->SetWidth(120);
    return E;
  }
  // The whole text pasted over the selected text, as one change.
  static void Remplacer(TKVEditDateCalendar* E, StringView ATexte) {
    QGuiApplication::clipboard()->setText(ChaineVersQString(ATexte));
    E->LigneQt()->selectAll();
    ToucheQt(E, Qt::Key_V, Qt::ControlModifier);
  }
};

TEST_F(EditionDate, MasqueEtTexteSelonLeFormatCourt) {
  auto* E = NouvelleEdition();
  EXPECT_EQ(E->GetEditMask(), u"!90\\/90\\/0000;1;0");
  EXPECT_EQ(E->FormatAffichage(), u"dd/mm/yyyy");
  EXPECT_EQ(E->MasqueVide(), u"00/00/0000");
  EXPECT_EQ(E->GetDate(), Aujourdhui());
  E->SetDate(EncoderDate(2024, 3, 5));
  EXPECT_EQ(E->GetEditText(), u"05/03/2024");
  // Year first in another locale.
  TReglagesPourTest LSuedois(FormatSettingsDeLaLocale("sv_SE"));
  auto* Y = NouvelleEdition();
  EXPECT_EQ(Y->FormatAffichage(),
            Format(u"yyyy%smm%sdd", FormatSettings().DateSeparator, FormatSettings().DateSeparator));
  Y->SetDate(EncoderDate(2024, 3, 5));
  EXPECT_EQ(Y->GetDate(), EncoderDate(2024, 3, 5));
}

TEST_F(EditionDate, RefusDitPourquoiEtLaDateResteLa) {
  auto* E = NouvelleEdition();
  E->SetDate(EncoderDate(2024, 3, 13));
  E->InterdireJour(TbsDaysOfWeek::Sun);
  E->InterdireDate(EncoderDate(2024, 3, 14));
  E->SetDateMax(EncoderDate(2030, 12, 31));
  int LChangements = 0;
  E->OnDateChange = [&](TComponent*) { ++LChangements; };
  E->SetFocus();
  struct TCas {
    const char* Nom;
    const char16_t* Texte;
    String Message;
  };
  const TCas LCas[] = {
      {"dimanche", u"17/03/2024", u"Ce jour de la semaine (dimanche) n'est pas autorisé"},
      {"date interdite", u"14/03/2024", u"Cette date ne fait pas partie des dates autorisées"},
      {"hors bornes", u"01/01/2031", u"La date doit être comprise entre 31/12/1900 et 31/12/2030"},
      {"format", u"31/02/2024", u"Ce format de date n'est pas valide"},
  };
  for (const TCas& c : LCas) {
    SCOPED_TRACE(c.Nom);
    Remplacer(E, c.Texte);
    ASSERT_TRUE(E->InfoAffichee());
    EXPECT_EQ(E->FenetreInfo()->Texte(), c.Message);
    EXPECT_EQ(E->GetDate(), EncoderDate(2024, 3, 13));
  }
  EXPECT_EQ(LChangements, 0);
  // A good date hides the tip and changes the date.
  Remplacer(E, u"15/03/2024");
  EXPECT_FALSE(E->InfoAffichee());
  EXPECT_EQ(E->GetDate(), EncoderDate(2024, 3, 15));
  EXPECT_GE(LChangements, 1);
  // A refused text comes back to the last good date when validated.
  Remplacer(E, u"17/03/2024");
  bool LTraite = false;
  E->OnValiderSaisie(E, LTraite);
  EXPECT_TRUE(LTraite);
  EXPECT_EQ(E->GetEditText(), u"15/03/2024");
}

TEST_F(EditionDate, OnDateChangingPeutChangerLaDate) {
  auto* E = NouvelleEdition();
  E->SetDate(EncoderDate(2024, 3, 13));
  TDateTime LAncienne = -1;
  E->OnDateChanging = [&](TComponent*, TDateTime AOld, TDateTime& ANew) {
    LAncienne = AOld;
    if (ANew == EncoderDate(2024, 3, 20)) ANew = EncoderDate(2024, 3, 22);
  };
  E->SetFocus();
  Remplacer(E, u"20/03/2024");
  EXPECT_EQ(LAncienne, EncoderDate(2024, 3, 13));
  EXPECT_EQ(E->GetDate(), EncoderDate(2024, 3, 22));
  EXPECT_EQ(E->GetEditText(), u"22/03/2024");
}

TEST_F(EditionDate, ViderAppelleOnDateChangingAvecZero) {
  auto* E = NouvelleEdition();
  E->SetDate(EncoderDate(2024, 3, 13));
  std::vector<TDateTime> LNouvelles;
  int LChangements = 0;
  E->OnDateChanging = [&](TComponent*, TDateTime, TDateTime& ANew) { LNouvelles.push_back(ANew); };
  E->OnDateChange = [&](TComponent*) { ++LChangements; };
  E->SetFocus();
  E->LigneQt()->selectAll();
  ToucheQt(E, Qt::Key_Delete);
  ASSERT_FALSE(LNouvelles.empty());
  EXPECT_EQ(LNouvelles.back(), 0);
  EXPECT_GE(LChangements, 1);
  EXPECT_EQ(E->GetDate(), 0);
}

TEST_F(EditionDate, BornesDeplacentLaDateSansEvenement) {
  auto* E = NouvelleEdition();
  E->SetDate(EncoderDate(2024, 3, 13));
  int LChangements = 0;
  E->OnDateChange = [&](TComponent*) { ++LChangements; };
  E->SetDateMin(EncoderDate(2024, 4, 1));
  EXPECT_EQ(E->GetDate(), EncoderDate(2024, 4, 1));
  EXPECT_EQ(LChangements, 0);
  // The handler is back afterwards.
  ASSERT_TRUE(static_cast<bool>(E->OnDateChange));
  E->SetDateMin(EncoderDate(2200, 1, 1));
  EXPECT_EQ(E->GetDateMax(), EncoderDate(2200, 1, 1));
}

TEST_F(EditionDate, CalendrierDeroulePrendLeJourClique) {
  auto* E = NouvelleEdition();
  E->SetDate(EncoderDate(2024, 3, 13));
  int LFermetures = 0;
  E->OnCloseUp = [&](TComponent*) { ++LFermetures; };
  Peindre(FFenetre);
  // The side button drops the calendar down under the edit.
  Presser(E->BoutonZone(), QPoint(3, 3));
  Relacher(E->BoutonZone(), QPoint(3, 3));
  ASSERT_TRUE(E->DropDownAffiche());
  TKVPopupMonthCalendar* C = E->Calendrier();
  ASSERT_NE(C, nullptr);
  EXPECT_TRUE(C->isVisible());
  EXPECT_EQ(C->pos().y(), E->mapToGlobal(QPoint(0, 0)).y() - 2 + E->GetHeight());
  EXPECT_EQ(C->GetDate(), EncoderDate(2024, 3, 13));
  // The month list has the keyboard at once, without a click. (The offscreen
  // platform activates every window it shows; run under xvfb-run with
  // QT_QPA_PLATFORM=xcb, this fails when the drop-down is not activated.)
  const auto LListeAuClavier = [&] {
    QWidget* f = QApplication::focusWidget();
    return f != nullptr && (f == C->ListeMois() || C->ListeMois()->isAncestorOf(f)) && C->isActiveWindow();
  };
  ASSERT_TRUE(AttendreQue(LListeAuClavier));
  Peindre(C);
  Cliquer(C->Zone(), CentreJour(C, EncoderDate(2024, 3, 21)));
  EXPECT_FALSE(E->DropDownAffiche());
  EXPECT_EQ(LFermetures, 1);
  EXPECT_EQ(E->GetDate(), EncoderDate(2024, 3, 21));
  // Freed by the posted event.
  AttendreQue([&] { return E->Calendrier() == nullptr; });
  // A key in the edit while it is down cancels.
  int LAnnulations = 0;
  E->OnCancel = [&](TComponent*) { ++LAnnulations; };
  E->DropDown();
  ToucheQt(E, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
  EXPECT_EQ(LAnnulations, 1);
  EXPECT_FALSE(E->DropDownAffiche());
  EXPECT_EQ(E->GetDate(), EncoderDate(2024, 3, 21));
}

TEST_F(EditionDate, PresDuCoinLeCalendrierSOuvreAuDessus) {
  auto* E = NouvelleEdition();
  FFenetre->show();
  const QRect LTravail = FFenetre->screen()->availableGeometry();
  // The window moved so that the edit stands at the bottom-right corner of the work area.
  const QPoint LEdition = E->mapToGlobal(QPoint(0, 0));
  FFenetre->move(FFenetre->pos() + QPoint(LTravail.right() - 5 - (LEdition.x() + E->GetWidth()),
                                          LTravail.bottom() - 5 - (LEdition.y() + E->GetHeight())));
  QCoreApplication::processEvents();
  E->DropDown();
  TKVPopupMonthCalendar* C = E->Calendrier();
  ASSERT_NE(C, nullptr);
  const QPoint P = E->mapToGlobal(QPoint(0, 0)) - QPoint(2, 2);
  EXPECT_EQ(C->pos().y(), P.y() - C->GetHeight());
  EXPECT_EQ(C->pos().x(), P.x() + E->GetWidth() - C->GetWidth());
  E->CloseUp(false);
}

}  // namespace
