/*
 * Reads an event journal, stored as numbered XML files, and shows it newest event first in a paged
 * four-column list. Charger asks an ISourceJournalEvenements for enough files to fill a page and
 * keeps their event nodes, then Afficher sets the row count and the buttons; the cells and hints
 * are worked out from those nodes on demand. FPage and FPagesDebut, the file number where each
 * known page starts, carry the paging from one load to the next. The server variant adds a source,
 * a refresh subscription and an option box, and the dialog and modal form host the plain frame.
 * Initialiser has to be called before anything is shown.
 */
#include "FrameJournalEvenements.h"

#include <algorithm>

#include "assistance/CourrierAssistanceUtile.h"
#include "base/DateFormat.h"
#include "base/DatesCiviles.h"
#include "base/Exceptions.h"
#include "base/Format.h"
#include "base/FormatSettings.h"
#include "base/MessageSimple.h"
#include "base/SortieDePortee.h"
#include "base/TexteHtml.h"
#include "controls/BoiteDeDialogue.h"
#include "controls/CasesHtml.h"
#include "controls/ControlesStandard.h"
#include "controls/FlatBoutonImage.h"
#include "controls/Label.h"
#include "controls/OutilsFiches.h"
#include "controls/SkinPanel.h"
#include "drawing/CouleursControles.h"
#include "drawing/RessourcesGraphiques.h"
#include "grid_qt/InfoColonne.h"
#include "http/SessionsClientsHttp.h"
#include "relay_qt/TableUtilisateursConnectes.h"
#include "serialization/PieceJointeJournalEvenement.h"
#include "servers/GestionServeurAdministre.h"
#include "servers/ServicesServeurAdministre.gen.h"

namespace {

constexpr TypeCodeChar CGlyphePrecedent = 0xE9D6;
constexpr TypeCodeChar CGlypheSuivant = 0xE9D5;
// The levels' pictograms: information, warning, error.
constexpr TypeCodeChar CGlypheInformation = 0xF05A;
constexpr TypeCodeChar CGlypheAvertissement = 0xF071;
constexpr TypeCodeChar CGlypheErreur = 0xF06A;
constexpr TypeCodeChar CGlypheEnvoyerJournal = 0xF0E0;
constexpr TColor CCouleurInformation = RGB(41, 121, 204);
// An amber dark enough for the pictogram on white (3:1).
constexpr TColor CCouleurAvertissement = RGB(202, 127, 18);

struct TypeDescriptionColonneJournal {
  const char16_t* Nom;
  const TChaineRessource* Titre;
  int32_t Largeur;
  TAlignment Alignement;
};
// The index of an entry is the value of its column in TypeColListeEvenements: ColonneJournal casts
// the index to the enumeration and the column class casts it back. Both must be kept in the same
// order, and PlacerNavigation also counts on the message column being entry 3.
const TypeDescriptionColonneJournal CColonnes[] = {{u"Date", &SJournalColDate, 120, taCenter},
                                                   {u"Niveau", &SJournalColNiveau, 30, taCenter},
                                                   {u"Categorie", &SJournalColCategorie, 60, taCenter},
                                                   {u"Message", &SJournalColMessage, 500, taLeftJustify}};

// Goes from a grid column name back to its enumeration value by its rank in CColonnes. An unknown
// name is treated as the message column.
TypeColListeEvenements ColonneJournal(StringView ANom) {
  for (size_t i = 0; i < std::size(CColonnes); ++i)
    if (ANom == CColonnes[i].Nom) return static_cast<TypeColListeEvenements>(i);
  return TypeColListeEvenements::colMessage;
}

String Enfant(const TNoeudXml& ANoeud, StringView ANom) { return TXMLUtils::ValeurTexte(ANoeud, ANom); }

// The EVENT elements of a document's ROOT/EVENTS elements (only the first EVENTS with APremier).
std::vector<TNoeudXml> Evenements(const TDocumentXml& ADocument, bool APremier) {
  std::vector<TNoeudXml> r;
  // A source that returned no document gives an empty list, so Charger counts it as a file with 0
  // events.
  if (!ADocument) return r;
  for (const TNoeudXml& e : TXMLUtils::SelectionnerNoeuds(ADocument.Racine(), u"/ROOT/EVENTS")) {
    for (const TNoeudXml& v : e.ElementsFils())
      if (v.NomLocal() == u"EVENT") r.push_back(v);
    if (APremier) break;
  }
  return r;
}

// Tells whether an older file follows this one. Only the exact text "true" counts, and an empty
// document answers no, which ends the loop in Charger.
bool JournalSuivant(const TDocumentXml& ADocument) {
  return ADocument && TXMLUtils::ValeurTexte(ADocument.Racine(), u"/ROOT/JOURNALSUIVANT") == u"true";
}

// Reads exactly n digits from position i and leaves i just after them, so calls can be chained
// along a text. "07" with n = 2 gives 0 * 10 + 0, then 0 * 10 + 7 = 7. It returns false when fewer
// than n characters remain or one is not a digit; signs and spaces are refused too.
bool LireNombre(StringView s, size_t& i, size_t n, int32_t& AValeur) {
  if (i + n > s.size()) return false;
  AValeur = 0;
  for (size_t k = 0; k < n; ++k, ++i) {
    if (s[i] < u'0' || s[i] > u'9') return false;
    AValeur = AValeur * 10 + (s[i] - u'0');
  }
  return true;
}

// A column that holds no event data: at each paint it asks the frame for the text or the node of
// the row. It does not own the frame, which must therefore outlive it.
class TInfoColonneListeEvenements : public TInfoColonne {
 public:
  TInfoColonneListeEvenements(TFrameJournalDesEvenements* AFrame, TypeColListeEvenements AColonne)
      : TInfoColonne(CColonnes[size_t(AColonne)].Nom, ChargerRessource(*CColonnes[size_t(AColonne)].Titre),
                     ChargerRessource(*CColonnes[size_t(AColonne)].Titre), CColonnes[size_t(AColonne)].Largeur,
                     String(), false, nullptr),
        FFrame(AFrame),
        FColonne(AColonne) {}
  void DessinerCellule(int32_t, int32_t ARow, TRect& ARect, TListRQTDrawState AEtat) override {
    // Grid rows include the title row while the frame counts events from 0, so with one fixed row,
    // grid row 1 is rank 0.
    const int32_t r = ARow - GetGrille()->Tailles().GetFixedRows();
    const String t = FFrame->TexteCellule(FColonne, r);
    TypeInfosCell c;
    if (FColonne == TypeColListeEvenements::colNiveau) {
      // The level as a pictogram of the glyph font, in its colour.
      const String s = Enfant(FFrame->EvenementDuRang(r), u"STATUT");
      // A status other than 0, 1 or 2, or a missing one, leaves the code at 0 and the cell is
      // drawn blank.
      const TypeCodeChar LCode = s == u"0"   ? CGlypheInformation
                                 : s == u"1" ? CGlypheAvertissement
                                 : s == u"2" ? CGlypheErreur
                                             : 0;
      const TColor LCouleur = s == u"0" ? CCouleurInformation : s == u"1" ? CCouleurAvertissement : clRed;
      c = LCode != 0
              ? TypeInfosCell::CreateTessFontInfos(TypeInfoChar::CreateBasic(LCode, LCouleur, efsNormal, rNormal),
                                                   taCenter, taVerticalCenter, String(), taCenter)
              : TypeInfosCell::CreateStd(String(), taCenter, String());
    } else {
      c = TypeInfosCell::CreateStd(t, CColonnes[size_t(FColonne)].Alignement, String());
    }
    GetGrille()->Peintres().DrawInfosCell(ARect, c, AEtat, false);
  }
  void DessinerCelluleTitre(int32_t, int32_t, TRect& ARect, TListRQTDrawState AEtat) override {
    GetGrille()->Peintres().DrawFixedCell(ARect, TitreCourt, AEtat, taCenter, {TFontStyle::fsBold}, clNone, bsSolid);
  }

 private:
  TFrameJournalDesEvenements* FFrame;
  TypeColListeEvenements FColonne;
};

// Stands between the server and the frame so that the server never holds the frame itself. The
// server may keep a reference to this object after the frame is gone: once Detacher has run, a
// refresh does nothing.
template <class T>
class TAbonnementJournal : public TImplemente<TObjetInterfacable, IActualisable> {
 public:
  explicit TAbonnementJournal(T* AFrame) : TImplemente(true), FFrame(AFrame) {}
  void Actualiser() override {
    if (FFrame != nullptr) FFrame->Actualiser();
  }
  void Detacher() { FFrame = nullptr; }

 private:
  T* FFrame;
};

}  // namespace

String DateEvenementAffichee(StringView ADate) {
  if (ADate.empty()) return String();
  size_t i = 0;
  int32_t a = 0, m = 0, j = 0, h = 0, n = 0, s = 0;
  // Consumes one character and checks it; the bound test comes first, so a text that is cut short
  // fails instead of being read past its end.
  const auto Sep = [&](char16_t c) { return i < ADate.size() && ADate[i++] == c; };
  TDateTime d = 0;
  if (!LireNombre(ADate, i, 4, a) || !Sep(u'-') || !LireNombre(ADate, i, 2, m) || !Sep(u'-') ||
      !LireNombre(ADate, i, 2, j) || !Sep(u'T') || !LireNombre(ADate, i, 2, h) || !Sep(u':') ||
      !LireNombre(ADate, i, 2, n) || !Sep(u':') || !LireNombre(ADate, i, 2, s) || h > 23 || n > 59 || s > 59 ||
      !EssayerEncoderDate(a, m, j, d))
    return u"???";
  // The time is added as a fraction of a day: 18:00:00 is 64800 seconds, and 64800 / 86400 = 0.75.
  d += (h * 3600 + n * 60 + s) / 86400.0;
  return FormaterDate(FormatSettings().ShortDateFormat, d) + u" " + FormaterHeure(FormatSettings().LongTimeFormat, d);
}

// --- The frame

TFrameJournalDesEvenements::TFrameJournalDesEvenements(TComponent* AOwner) : TKVSkinFrame(AOwner) {
  SetName(u"FrameJournalDesEvenements");
  SetCouleurDynamique(CouleurFondSkin);
  SetBounds(0, 0, 560, 400);
  PanelBoutons = CreerPanneauFiche(this, u"PanelBoutons", alNone, 0);
  PanelBoutons->SetHeight(28);
  PanelBoutons->SetAlign(alBottom);
  BtnRafraichir = CreerBoutonFiche(PanelBoutons, u"BtnRafraichir", ChargerRessource(SJournalRafraichir));
  BtnRafraichir->SetBounds(4, 2, 90, 24);
  BtnRafraichir->OnClick = [this](TComponent*) { BtnRafraichirClick(); };
  PanelNavigation = CreerPanneauFiche(PanelBoutons, u"PanelNavigation", alNone, 0);
  PanelNavigation->SetBounds(300, 0, 120, 28);
  BtnPrecedent = Creer<TKVFlatBoutonImage>(PanelNavigation);
  BtnPrecedent->SetName(u"BtnPrecedent");
  BtnPrecedent->SetParent(PanelNavigation);
  BtnPrecedent->SetBounds(4, 2, 24, 24);
  BtnPrecedent->SetCaractereGlyphe(CGlyphePrecedent, clNone);
  BtnPrecedent->SetHint(ChargerRessource(SJournalPrecedents));
  BtnPrecedent->SetShowHint(true);
  BtnPrecedent->OnClick = [this](TComponent*) { BtnPrecedentClick(); };
  LabelIndex = Creer<TKVLabel>(PanelNavigation);
  LabelIndex->SetName(u"LabelIndex");
  LabelIndex->SetParent(PanelNavigation);
  LabelIndex->SetAlignment(taCenter);
  LabelIndex->SetBounds(32, 6, 56, 16);
  BtnSuivant = Creer<TKVFlatBoutonImage>(PanelNavigation);
  BtnSuivant->SetName(u"BtnSuivant");
  BtnSuivant->SetParent(PanelNavigation);
  BtnSuivant->SetBounds(92, 2, 24, 24);
  BtnSuivant->SetCaractereGlyphe(CGlypheSuivant, clNone);
  BtnSuivant->SetHint(ChargerRessource(SJournalSuivants));
  BtnSuivant->SetShowHint(true);
  BtnSuivant->OnClick = [this](TComponent*) { BtnSuivantClick(); };
  BtnAssistance = Creer<TKVFlatBoutonImage>(PanelBoutons);
  BtnAssistance->SetName(u"BtnAssistance");
  BtnAssistance->SetParent(PanelBoutons);
  // The sending picture when the program carries it, else an envelope glyph.
  if (ExisteRessourceGraphique(u"EnvoyerJournalSav", CTypeRessourcePng))
    BtnAssistance->SetNomImageRessource(u"EnvoyerJournalSav");
  else
    BtnAssistance->SetCaractereGlyphe(CGlypheEnvoyerJournal, clNone);
  BtnAssistance->SetHint(ChargerRessource(SJournalAssistance));
  BtnAssistance->SetShowHint(true);
  BtnAssistance->SetWidth(28);
  BtnAssistance->SetAlign(alRight);
  // Hidden until Initialiser, which shows it only if EnvoyerAssistance has been set by then.
  BtnAssistance->SetVisible(false);
  BtnAssistance->OnClick = [this](TComponent*) { BtnAssistanceClick(); };

  ListeEvenements = Creer<TKVSkinListe>(this);
  ListeEvenements->SetName(u"ListeEvenements");
  ListeEvenements->SetParent(this);
  ListeEvenements->SetAlign(alClient);
  TOrvikListe* g = ListeEvenements->Grille();
  g->Tailles().SetRQTOptions({});
  ListeEvenements->SetScrollBars(ssVertical);
  ListeEvenements->Boutons().SetAvecBouton(TypeBoutonInterne::bRecherche, true);
  ListeEvenements->SetShowHintTitre(true);
  ListeEvenements->SurAccederHint = [this](TObjetControle* ASender, int32_t ACol, int32_t ALigne, const String& ANomCol,
                                           int32_t& ALargeurSup) {
    return ListeEvenementsSurAccederHint(ASender, ACol, ALigne, ANomCol, ALargeurSup);
  };
  ListeEvenements->SurForcerHint = [this](TObjetControle* ASender, int32_t ANumLigne, const String& ANomCol) {
    return ListeEvenementsSurForcerHint(ASender, ANumLigne, ANomCol);
  };
  // The list is emptied first so that it holds just these four columns. The column count is read
  // back from the displayed columns, so it has to be set after they are added.
  g->TablesColonnes().ViderColonnes();
  g->Tailles().SetFixedRows(1);
  for (TypeColListeEvenements c : {TypeColListeEvenements::colDate, TypeColListeEvenements::colNiveau,
                                   TypeColListeEvenements::colCategorie, TypeColListeEvenements::colMessage})
    ListeEvenements->AjouterColonne(std::make_unique<TInfoColonneListeEvenements>(this, c));
  g->Tailles().SetColCount(g->TablesColonnes().ColonnesAffichees().Count());
  // During this constructor the call reaches this class's own version, even when a derived frame
  // is being built. That is why TFrameJournalDesEvenementsAS calls AjouterControles again from its
  // constructor.
  AjouterControles();
  // There is no source yet, so this first pass only puts the list, the label and the buttons in
  // their empty state.
  Actualiser();
}

TFrameJournalDesEvenements::~TFrameJournalDesEvenements() = default;

// Gives the frame its source and starts again at the first page. The frame keeps its own counted
// reference to the source, so a caller may pass a temporary one. EnvoyerAssistance must be set
// beforehand, because the visibility of its button is decided here.
void TFrameJournalDesEvenements::Initialiser(ISourceJournalEvenements* ASource, std::vector<String> ACategories,
                                             std::vector<String> ADescripteurs) {
  FSource = TRef(ASource);
  FCategories = std::move(ACategories);
  FDescripteurs = std::move(ADescripteurs);
  FPagesDebut = {0};
  FPage = 0;
  // With exactly one category the column would repeat the same value on every row, so it is
  // hidden; with an empty list or several categories it stays. The column count must follow the
  // change.
  ListeEvenements->Grille()->TablesColonnes().SetColonneAffichee(u"Categorie"_s, FCategories.size() != 1);
  ListeEvenements->Grille()->Tailles().SetColCount(
      ListeEvenements->Grille()->TablesColonnes().ColonnesAffichees().Count());
  BtnAssistance->SetVisible(static_cast<bool>(EnvoyerAssistance));
  Actualiser();
}

// Fills the page from file FPagesDebut[FPage] onward, file 0 being the newest. The first file is
// taken whatever its size, then older ones are added while the total stays within
// CEvenementsParPage. If the limit were 100 and the files held 60, 30 and 20 events, the totals
// would be 60, then 90, and 110 would be too many: this page keeps files 0 and 1, and the next one
// starts at file 2.
void TFrameJournalDesEvenements::Charger() {
  FDocuments.clear();
  FEvenements.clear();
  FAvecDocument = false;
  if (!FSource) return;
  try {
    // BtnSuivantClick raises FPage without a test, and the list of starts may have shrunk since,
    // so the page is brought back to the last known one: page 3 with 3 starts becomes page 2.
    if (FPage >= static_cast<int32_t>(FPagesDebut.size())) FPage = static_cast<int32_t>(FPagesDebut.size()) - 1;
    int32_t i = FPagesDebut[static_cast<size_t>(FPage)];
    // Descriptors, when given, replace the first file by an extract of the journal.
    TDocumentXml d = FDescripteurs.empty() ? FSource->GetDocumentJournal(FCategories, i)
                                           : FSource->GetDocumentExtrait(FDescripteurs);
    if (!d) return;
    std::vector<TDocumentXml> LDocuments{d};
    // The first document contributes all its EVENTS elements, while the older files read below
    // contribute only their first one.
    std::vector<TNoeudXml> LEvenements = Evenements(d, false);
    int32_t LTotal = static_cast<int32_t>(LEvenements.size());
    int32_t n = 0;
    TDocumentXml LDernier = d;
    while (JournalSuivant(LDernier)) {
      ++i;
      TDocumentXml f = FSource->GetDocumentJournal(FCategories, i);
      std::vector<TNoeudXml> e = Evenements(f, true);
      n = static_cast<int32_t>(e.size());
      const bool LDernierePage = FPage == static_cast<int32_t>(FPagesDebut.size()) - 1;
      // On the last known page the event count decides where to stop. The file just read is left
      // out of this page, and i and n keep its number and size for the code after the loop.
      if (LDernierePage && LTotal + n > CEvenementsParPage) break;
      // When the next page's start is already known, that start decides, not the count, so a page
      // seen again covers the same file numbers. With starts 0, 2 and 5, page 0 reads files 0 and
      // 1 and stops at 2.
      if (!LDernierePage && i >= FPagesDebut[static_cast<size_t>(FPage) + 1]) break;
      // An older file's events come before the newer ones.
      if (n > 0) LEvenements.insert(LEvenements.begin(), e.begin(), e.end());
      LDocuments.push_back(f);
      LTotal += n;
      // The file has been absorbed, so its count is cleared. After the loop, n above 0 therefore
      // means that a file with events was read but left for the next page.
      n = 0;
      LDernier = f;
    }
    if (n > 0) {
      // The next page starts at file i; the starts learnt beyond it stay while it does not move.
      const size_t LSuivante = static_cast<size_t>(FPage) + 1;
      if (FPagesDebut.size() <= LSuivante || FPagesDebut[LSuivante] != i) FPagesDebut.resize(LSuivante + 1);
      FPagesDebut[LSuivante] = i;
    } else {
      // No events remain beyond this page: later starts are dropped, which disables the next
      // button in Afficher.
      FPagesDebut.resize(static_cast<size_t>(FPage) + 1);
    }
    // The members are filled only once all the reads have succeeded, so a failure halfway never
    // leaves a partial page.
    FDocuments = std::move(LDocuments);
    FEvenements = std::move(LEvenements);
    FAvecDocument = true;
  } catch (const Exception& E) {
    // Grave exceptions go on to the caller. After any other, the frame shows its state without a
    // document instead of reporting an error.
    if (EstGraveNePasIgnorer(E)) throw;
    FDocuments.clear();
    FEvenements.clear();
    FAvecDocument = false;
  }
}

// Brings the list and the navigation in line with what Charger left; it reads nothing from the
// source. A document without events still counts as a document: the list has no rows, but the page
// number is shown and the free zone stays hidden.
void TFrameJournalDesEvenements::Afficher() {
  TOrvikListe* g = ListeEvenements->Grille();
  if (FAvecDocument) {
    ListeEvenements->SetNombreLignes(NombreEvenements(), 0, 1);
    LabelIndex->SetCaption(Format(u"%d", FPage + 1));
    BtnPrecedent->SetEnabled(FPage > 0);
    // The next button needs a known start after the current page: with 2 starts it is enabled on
    // page 0 and disabled on page 1.
    BtnSuivant->SetEnabled(static_cast<int32_t>(FPagesDebut.size()) > FPage + 1);
  } else {
    ListeEvenements->SetNombreLignes(0, 0, 0);
    LabelIndex->SetCaption(String());
    BtnPrecedent->SetEnabled(false);
    BtnSuivant->SetEnabled(false);
  }
  ListeEvenements->GetZoneLibre().SetVisible(!FSource || !FAvecDocument);
  g->Invalidate();
}

void TFrameJournalDesEvenements::Actualiser() {
  Charger();
  Afficher();
}

void TFrameJournalDesEvenements::BtnPrecedentClick() {
  if (FPage > 0) --FPage;
  Actualiser();
}

void TFrameJournalDesEvenements::BtnSuivantClick() {
  ++FPage;
  Actualiser();
}

// Unlike Actualiser, which reloads the current page, the button forgets the starts learnt so far
// and goes back to file 0.
void TFrameJournalDesEvenements::BtnRafraichirClick() {
  FPagesDebut = {0};
  FPage = 0;
  Actualiser();
}

// FEvenements runs from the oldest event to the newest and the list shows the reverse: with 3
// events, row 0 is index 2 and row 2 is index 0. A rank outside the page, such as -1 for the title
// row, gives an empty node, which the callers test.
TNoeudXml TFrameJournalDesEvenements::EvenementDuRang(int32_t ARow) const {
  const int32_t n = NombreEvenements();
  if (ARow < 0 || ARow >= n) return TNoeudXml();
  return FEvenements[static_cast<size_t>(n - 1 - ARow)];
}

String TFrameJournalDesEvenements::MessageEvenement(const TNoeudXml& AEvenement, bool AUneLigne) {
  String m = Enfant(AEvenement, u"MESSAGE");
  if (!AUneLigne) return m;
  String r;
  r.reserve(m.size());
  for (size_t i = 0; i < m.size(); ++i) {
    // Only the pair of carriage return and line feed becomes a space, a single one for both
    // characters; either of them alone is kept as it is.
    if (m[i] == u'\r' && i + 1 < m.size() && m[i + 1] == u'\n') {
      r += u' ';
      ++i;
    } else {
      r += m[i];
    }
  }
  return r;
}

String TFrameJournalDesEvenements::TexteCellule(TypeColListeEvenements AColonne, int32_t ARow) const {
  const TNoeudXml e = EvenementDuRang(ARow);
  if (!e) return String();
  switch (AColonne) {
    case TypeColListeEvenements::colDate:
      return DateEvenementAffichee(Enfant(e, u"DATE"));
    case TypeColListeEvenements::colNiveau:
      // The level is drawn as a pictogram, so its text is the same wording as its hint.
      return HintCellule(AColonne, ARow);
    case TypeColListeEvenements::colCategorie: {
      String c;
      // When an event has several CATEGORIE children, the last one is shown.
      for (const TNoeudXml& f : e.ElementsFils())
        if (f.NomLocal() == u"CATEGORIE") c = TXMLUtils::ValeurTexte(f, u".");
      return c;
    }
    case TypeColListeEvenements::colMessage:
      return MessageEvenement(e, true);
  }
  return String();
}

// The full text behind a cell: the message with its line breaks, or the level in words. The date
// and category columns have none and give an empty string.
String TFrameJournalDesEvenements::HintCellule(TypeColListeEvenements AColonne, int32_t ARow) const {
  const TNoeudXml e = EvenementDuRang(ARow);
  if (!e) return String();
  if (AColonne == TypeColListeEvenements::colMessage) return MessageEvenement(e, false);
  if (AColonne == TypeColListeEvenements::colNiveau) {
    const String s = Enfant(e, u"STATUT");
    if (s == u"0") return ChargerRessource(SJournalInformation);
    if (s == u"1") return ChargerRessource(SJournalAvertissement);
    if (s == u"2") return ChargerRessource(SJournalErreur);
  }
  return String();
}

String TFrameJournalDesEvenements::ListeEvenementsSurAccederHint(TObjetControle*, int32_t, int32_t ALigne,
                                                                 const String& ANomCol, int32_t&) {
  const TypeColListeEvenements c = ColonneJournal(ANomCol);
  // The list's row number includes the single title row, hence the 1 taken off; the title itself
  // becomes -1 and gets an empty hint.
  String h = HintCellule(c, ALigne - 1);
  // A message that is an HTML page shows as one.
  if (c == TypeColListeEvenements::colMessage && h.find(u"<!DOCTYPE HTML") != String::npos)
    return AjouterMarqueurHtml(h, 700);
  return h;
}

// These are the two columns whose cells show less than HintCellule returns: a pictogram for the
// level, and a message flattened to one line.
bool TFrameJournalDesEvenements::ListeEvenementsSurForcerHint(TObjetControle*, int32_t, const String& ANomCol) {
  return ANomCol == u"Niveau" || ANomCol == u"Message";
}

void TFrameJournalDesEvenements::BtnAssistanceClick() {
  if (EnvoyerAssistance && FSource) EnvoyerAssistance(FSource.Get());
}

void TFrameJournalDesEvenements::PlacerNavigation() {
  // A resize can arrive while the constructor is still building the frame, hence the test.
  if (PanelNavigation == nullptr || PanelBoutons == nullptr) return;
  PanelNavigation->SetLeft((PanelBoutons->GetWidth() - PanelNavigation->GetWidth()) / 2);
  // The message column takes the list's free width.
  TOrvikListe* g = ListeEvenements->Grille();
  int32_t LAutres = 0, LMessage = -1;
  for (int32_t i = 0; i < g->TablesColonnes().ColonnesAffichees().Count(); ++i) {
    if (g->TablesColonnes().ColonneAffichee(i)->Nom == u"Message")
      LMessage = i;
    else
      LAutres += g->Tailles().GetColWidths(i);
  }
  // For a list 800 wide with a 16-pixel scroll bar and other columns of 120, 30 and 60, this
  // leaves 800 - 16 - 210 - 8 = 566. That exceeds the basic 500 at normal scale, so the message
  // column takes it; at or below the scaled basic width, the column is left as it is.
  const int32_t LLibre = ListeEvenements->GetWidth() - ListeEvenements->GetLargeurAscenseurV() - LAutres - 8;
  if (LMessage >= 0 && LLibre > g->Mesures().ZoomerAuDPI(CColonnes[3].Largeur))
    g->Tailles().SetColWidths(LMessage, LLibre);
}

void TFrameJournalDesEvenements::Resize() {
  TKVSkinFrame::Resize();
  PlacerNavigation();
}

// --- The relay's screen

TDocumentXml TSourceJournalServeur::GetDocumentJournal(const std::vector<String>& ACategories, int32_t ANumeroJournal) {
  TRef<IServiceFournisseurJournalEvenements> s;
  // The service is looked up at each call, not kept. No server, no service or an empty answer all
  // give an empty document, which the frame treats as no journal.
  if (FServeur == nullptr || !FServeur->TryGetServiceType(s)) return TDocumentXml();
  const String t = s->GetJournal(ACategories, ANumeroJournal);
  return t.empty() ? TDocumentXml() : TDocumentXml::Charger(t);
}

TDocumentXml TSourceJournalServeur::GetDocumentExtrait(const std::vector<String>& ATextes) {
  TRef<IServiceFournisseurJournalEvenements> s;
  if (FServeur == nullptr || !FServeur->TryGetServiceType(s)) return TDocumentXml();
  const String t = s->GetExtractionJournal(ATextes);
  return t.empty() ? TDocumentXml() : TDocumentXml::Charger(t);
}

TFrameJournalDesEvenementsAS::TFrameJournalDesEvenementsAS(TComponent* AOwner, TGestionServeurAdministre* AServeur,
                                                           std::vector<String> ACategories)
    : TFrameJournalDesEvenements(AOwner), FServeur(AServeur) {
  SetName(u"FrameJournalDesEvenementsAS");
  // The base constructor could not reach this class's version, so the check box is created here.
  AjouterControles();
  // The journal goes to the assistance as the question's attachment, with the server's information and
  // the console's HTTP sessions and wait.
  EnvoyerAssistance = [this](ISourceJournalEvenements* ASource) {
    TRef<IInformationApplication> LInformation;
    // The server's own information comes first, and the application's extension is used only if
    // there is none. With neither, nothing is sent. The sessions and the wait are optional and are
    // passed on even when empty.
    if (FServeur != nullptr) LInformation = FServeur->GetInformationApplication();
    if (!LInformation && !TryGetExtension(LInformation)) return;
    TRef<ISessionsClientsHttp> LSessions;
    TRef<IAttente> LAttente;
    TryGetExtension(LSessions);
    TryGetExtension(LAttente);
    TCourrierAssistanceUtile::Lancer(LInformation, LSessions, LAttente, nullptr, nullptr,
                                     {NouveauRef<TPieceJointeJournalEvenement>(ASource)}, objSansBaseJointe);
  };
  // The order matters: EnvoyerAssistance is already set, so Initialiser shows its button. The
  // source is a temporary that lives until the end of this statement, and the frame takes its own
  // reference within it.
  Initialiser(NouveauRef<TSourceJournalServeur>(AServeur).Get(), std::move(ACategories));
  FAbonnement = NouveauRef<TAbonnementJournal<TFrameJournalDesEvenementsAS>>(this);
  if (FServeur != nullptr) FServeur->AbonnerActualisation(FAbonnement.Get(), false);
  AfficherOptionRapport();
}

// The subscription is detached before it is withdrawn, so a refresh arriving in between no longer
// reaches a frame being destroyed. SansLever wraps both steps because an exception leaving a
// destructor would end the program.
TFrameJournalDesEvenementsAS::~TFrameJournalDesEvenementsAS() {
  SansLever("~TFrameJournalDesEvenementsAS", [this] {
    static_cast<TAbonnementJournal<TFrameJournalDesEvenementsAS>*>(FAbonnement.Get())->Detacher();
    if (FServeur != nullptr) FServeur->DesabonnerActualisation(FAbonnement.Get(), false);
  });
}

void TFrameJournalDesEvenementsAS::AjouterControles() {
  // Creates the box only once, so repeated calls are harmless.
  if (ChkRapportErreurs != nullptr) return;
  ChkRapportErreurs = Creer<TKVCheckBox>(this);
  ChkRapportErreurs->SetName(u"ChkRapportErreurs");
  ChkRapportErreurs->SetParent(this);
  ChkRapportErreurs->SetCaption(ChargerRessource(SRapportsErreursAuto));
  ChkRapportErreurs->SetHeight(20);
  ChkRapportErreurs->SetAlignWithMargins(true);
  ChkRapportErreurs->SetMargins(TMargins{4, 4, 4, 8});
  ChkRapportErreurs->SetAlign(alTop);
  ChkRapportErreurs->OnClick = [this](TComponent*) { ChkRapportClick(); };
}

void TFrameJournalDesEvenementsAS::Actualiser() {
  TFrameJournalDesEvenements::Actualiser();
  AfficherOptionRapport();
}

void TFrameJournalDesEvenementsAS::AfficherOptionRapport() {
  if (ChkRapportErreurs == nullptr || FServeur == nullptr) return;
  try {
    TRef<IServiceAdministrationApplicatifServeur> s;
    // The state is set through SetCheckedSansClick because a click handler call would send the
    // value just read back to the server. If the reading fails without being grave, the box keeps
    // its previous state.
    if (FServeur->TryGetServiceType(s)) ChkRapportErreurs->SetCheckedSansClick(s->GetConfigRapportErreur());
  } catch (const Exception& E) {
    if (EstGraveNePasIgnorer(E)) throw;
  }
}

// Writes the box's new state to the server at once. A failure that is not grave is shown to the
// user as an interrupted connection.
void TFrameJournalDesEvenementsAS::ChkRapportClick() {
  try {
    FServeur->GetServiceAdministrationApplicatifServeur()->SetConfigRapportErreur(ChkRapportErreurs->GetChecked());
  } catch (const Exception& E) {
    if (EstGraveNePasIgnorer(E)) throw;
    AfficherInformation(ChargerRessource(SConnexionInterrompue));
  }
}

TControl* TInstanciateurJournalDesEvenements::InstancierFrame(TComponent* AOwner) {
  // Holding Shift and Ctrl while the screen opens replaces the tab's categories with an empty
  // list, which also keeps the category column displayed.
  std::vector<String> LCategories = ShiftEtCtrlTenus() ? std::vector<String>{} : Categories();
  // An entity of another type makes the cast give null; the source then returns empty documents.
  return Creer<TFrameJournalDesEvenementsAS>(AOwner, dynamic_cast<TGestionServeurAdministre*>(GetEntite()),
                                             std::move(LCategories));
}

// --- The dialog and the modal form

TKVBoiteDeDialogueGenerale* CreerDialogueJournalEvenements(TComponent* AOwner, const String& ATitre,
                                                           ISourceJournalEvenements* ASource,
                                                           std::vector<String> ACategories,
                                                           std::vector<String> ADescripteurs) {
  // The frame is created without an owner and handed to the dialog as its content, then filled.
  // The caller receives the dialog and has to delete it, as AfficherJournalEvenements does.
  auto* LFrame = Creer<TFrameJournalDesEvenements>(nullptr);
  auto* D = Creer<TKVBoiteDeDialogueGenerale>(AOwner, TKVBDBoutons{KVBFermer}, ATitre, LFrame);
  D->SetName(u"DialogueJournalEvenements");
  D->SetResizeable(true);
  LFrame->SetAlign(alClient);
  LFrame->Initialiser(ASource, std::move(ACategories), std::move(ADescripteurs));
  return D;
}

bool AfficherJournalEvenements(TComponent* AOwner, const String& ATitre, ISourceJournalEvenements* ASource,
                               std::vector<String> ACategories, std::vector<String> ADescripteurs) {
  TKVBoiteDeDialogueGenerale* D =
      CreerDialogueJournalEvenements(AOwner, ATitre, ASource, std::move(ACategories), std::move(ADescripteurs));
  // Deletes the dialog on leaving the function, even if ShowModal throws.
  const auto LLiberer = SurSortie([D] { delete D; });
  D->ShowModal();
  return true;
}

TFicheModaleJournalEvenements::TFicheModaleJournalEvenements(TComponent* AOwner) : TKVSkinForm(AOwner) {
  SetName(u"FicheModaleJournalEvenements");
  SetPosition(poOwnerFormCenter);
  SetCouleurDynamique(CouleurFondSkin);
  SetBounds(0, 0, 760, 460);
  SetCaption(ChargerRessource(SJournalDesEvenements));
  PanelBas = CreerPanneauFiche(this, u"PanelBas", alNone, 0);
  PanelBas->SetHeight(36);
  PanelBas->SetAlign(alBottom);
  BtnFermer = CreerBoutonFiche(PanelBas, u"BtnFermer", ChargerRessource(SJournalFermer));
  BtnFermer->SetWidth(90);
  BtnFermer->SetAlignWithMargins(true);
  BtnFermer->SetMargins(TMargins{4, 4, 8, 4});
  BtnFermer->SetAlign(alRight);
  BtnFermer->OnClick = [this](TComponent*) { SetModalResult(mrOk); };
  // The frame has no source until Preparer gives it one, so it starts empty.
  Frame = Creer<TFrameJournalDesEvenements>(this);
  Frame->SetParent(this);
  Frame->SetAlign(alClient);
}

void TFicheModaleJournalEvenements::Preparer(ISourceJournalEvenements* ASource, std::vector<String> ACategories,
                                             std::vector<String> ADescripteurs) {
  // Initialiser comes first because it decides whether the category column is displayed, and only
  // displayed columns count in the width below.
  Frame->Initialiser(ASource, std::move(ACategories), std::move(ADescripteurs));
  TOrvikListe* g = Frame->ListeEvenements->Grille();
  // The 8 pixels match those PlacerNavigation takes off. With a 16-pixel scroll bar and columns of
  // 120, 30, 60 and 500, the form gets 24 + 710 = 734; without the category column it gets 674. It
  // never goes below 600.
  int32_t w = Frame->ListeEvenements->GetLargeurAscenseurV() + 8;
  for (int32_t i = 0; i < g->TablesColonnes().ColonnesAffichees().Count(); ++i) w += g->Tailles().GetColWidths(i);
  SetClientWidth(std::max(w, 600));
}

void TFicheModaleJournalEvenements::Afficher(ISourceJournalEvenements* ASource, std::vector<String> ACategories,
                                             std::vector<String> ADescripteurs) {
  Preparer(ASource, std::move(ACategories), std::move(ADescripteurs));
  ShowModal();
}
