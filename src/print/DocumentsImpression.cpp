/*
 * Keeps the pages of a print job filed by document and writes a letter's postal fields as XML.
 * Filing a page through the list checks its number against the documents, then puts it both in the
 * document of its name and in a single document that gathers the pages of them all. Each document
 * holds a sorted page set whose storage is copied only when a change is about to touch a shared
 * copy. The output range lives in the list and moves as pages are filed or a bound is set.
 */
#include "DocumentsImpression.h"

#include <algorithm>
#include <utility>

#include "base/ErreursConteneurs.h"
#include "base/Format.h"
#include "serialization/Xml.h"

namespace {
inline constexpr TChaineRessource SAffranchissementEnvoiCourant{u"Envoi Courant J+3"};
inline constexpr TChaineRessource SAffranchissementEnvoiEconomique{u"Envoi Economique J+4"};
inline constexpr TChaineRessource SAffranchissementLettreVerte{u"Lettre Verte J+3"};
inline constexpr TChaineRessource SAffranchissementEcopli{u"Ecopli Economique J+4"};
}  // namespace

// ---------------------------------------------------------------- page sets

void TypeEnsemblePages::Detacher() {
  // Comes before any write to the slots: a new set has no storage yet, and a shared one must be
  // copied or the change would show in the other sets. A sole owner keeps its storage.
  if (!FItems)
    FItems = std::make_shared<TypeArrayOfPages>();
  else if (FItems.use_count() > 1)
    FItems = std::make_shared<TypeArrayOfPages>(*FItems);
}

bool TypeEnsemblePages::Ajouter(const TPage& APage) {
  // Tested before detaching, so refusing a duplicate costs no copy of shared storage.
  if (Contient(APage)) return false;
  Detacher();
  TypeArrayOfPages& L = *FItems;
  // The vector's size is the capacity and FCount the number of slots in use, so the set is full
  // when they meet.
  if (FCount >= static_cast<int32_t>(L.size())) {
    size_t n = L.size();
    // Grows by half, from 8 at the start: 8, 12, 18, 27.
    L.resize(n > 7 ? n + n / 2 : 8);
  }
  auto LFin = L.begin() + FCount;
  auto LPlace = std::lower_bound(L.begin(), LFin, APage);
  // Shifts the larger pages one slot right, from the end so that none is overwritten before it
  // moves. Adding 4 to 2, 5, 7 gives 2, _, 5, 7, then 2, 4, 5, 7. The slot at LFin exists thanks
  // to the growth above.
  std::move_backward(LPlace, LFin, LFin + 1);
  *LPlace = APage;
  ++FCount;
  return true;
}

bool TypeEnsemblePages::Contient(const TPage& APage) const {
  // An empty set may have no storage at all, so FItems must not be read here.
  if (FCount == 0) return false;
  // Searches only the slots in use; those after FCount hold default or old pages that are not in
  // order.
  return std::binary_search(FItems->begin(), FItems->begin() + FCount, APage);
}

const TPage& TypeEnsemblePages::Items(int32_t APosition) const {
  // With three pages, -1 gives 2 and -3 gives 0, while -4 gives -1 and raises.
  int32_t i = APosition < 0 ? FCount + APosition : APosition;
  if (i < 0 || i >= FCount) throw ERangeError(ChargerRessource(SErreurVerificationEtendue));
  return (*FItems)[static_cast<size_t>(i)];
}

TypeArrayOfPages TypeEnsemblePages::VersTableau() const {
  if (FCount == 0) return {};
  // Copies the pages in use, without the spare slots.
  return TypeArrayOfPages(FItems->begin(), FItems->begin() + FCount);
}

void TypeEnsemblePages::Vider() {
  // Detaching first leaves this set with storage of its own, of the same size; the sets that
  // shared it keep their pages.
  if (FItems && FItems.use_count() > 1) Detacher();
  FCount = 0;
}

// ---------------------------------------------------------------- postage and recipients

String LibelleAffranchissement(TypeAffranchissementMailevaOrvikTessaline AValeur) {
  switch (AValeur) {
    case AMKV_LETTRE_GRAND_COMPTE:
      return ChargerRessource(SAffranchissementEnvoiCourant);
    case AMKV_ECOPLI_GRAND_COMPTE:
      return ChargerRessource(SAffranchissementEnvoiEconomique);
    // Two postage values share the green letter label, so a label does not lead back to a single
    // value.
    case AMKV_LETTRE_VERTE:
    case AMKV_STD_LETTRE_PRIORITAIRE:
      return ChargerRessource(SAffranchissementLettreVerte);
    case AMKV_ECOPLI_ECONOMIQUE:
      return ChargerRessource(SAffranchissementEcopli);
  }
  return String();
}

int32_t CodeAffranchissement(TypeAffranchissementMailevaOrvikTessaline AValeur) { return uint8_t(AValeur); }

// The postal fields as children of ANoeudPere, in the document's order: texts
// as they are (the country only when known), Booleans "true"/"false", numbers
// in decimal.
void TypeDestinataireMaileva::EcrireNoeudXML(const TNoeudXml& ANoeudPere) const {
  const auto Booleen = [](bool AValeur) { return String(AValeur ? u"true" : u"false"); };
  // Holds pointers to the fields, which spares copying the texts; empty ones are written too,
  // unlike the country below.
  const std::pair<StringView, const String*> LTextes[] = {
      {u"Civ", &Civ},
      {u"Nom", &Nom},
      {u"Prenom", &Prenom},
      {u"Civ2", &Civ2},
      {u"Nom2", &Nom2},
      {u"Prenom2", &Prenom2},
      {u"NomEntite", &NomEntite},
      {u"AdrLigne1", &AdresseLigne1},
      {u"AdrLigne2", &AdresseLigne2},
      {u"AdrLigne3", &AdresseLigne3},
      {u"AdrLigne4", &AdresseLigne4},
      {u"CP", &CodePostal},
      {u"Ville", &Ville},
  };
  for (const auto& [LNom, LValeur] : LTextes) TXMLUtils::AjouterNoeudTexte(ANoeudPere, LNom, *LValeur);
  if (!Pays.empty()) TXMLUtils::AjouterNoeudTexte(ANoeudPere, u"Pays", Pays);
  // Holds the texts by value, since most are built here and exist nowhere else.
  const std::pair<StringView, String> LValeurs[] = {
      {u"Coul", Booleen(EnCouleur)},
      {u"Reduc", Booleen(AvecReduction)},
      {u"FPaysage", Booleen(FormatPaysage)},
      {u"RV", Booleen(RectoVerso)},
      {u"PND", Booleen(PND)},
      {u"Affranchissement", Format(u"%d", CodeAffranchissement(Affranchissement))},
      {u"AjusterAffranchissement", Booleen(AjusterAffranchissement)},
      {u"AjoutPageGarde", Booleen(AjoutPageDeGarde)},
      {u"NPages", Format(u"%d", static_cast<int32_t>(NombrePages))},
      {u"Email", Email},
      {u"Destinataire2AAfficherEnPremier", Booleen(Destinataire2AAfficherEnPremier)},
  };
  for (const auto& [LNom, LValeur] : LValeurs) TXMLUtils::AjouterNoeudTexte(ANoeudPere, LNom, LValeur);
}

// ---------------------------------------------------------------- documents

bool TDocument::AjouterPage(int32_t ANumeroPage, TPrinterOrientation AOrientation) {
  TPage LPage;
  LPage.Init(ANumeroPage, AOrientation);
  return FPages.Ajouter(LPage);
}

String TDocument::NomEnAscii() const { return ChaineEnNomAscii(FNom); }

TListeDocuments::TListeDocuments() : FDocumentUnique(std::make_unique<TDocument>()) {}

TListeDocuments::~TListeDocuments() = default;

void TListeDocuments::Clear() {
  FListeDocuments.clear();
  // The single document is emptied, not replaced, so references to it stay valid; those to the
  // listed documents do not.
  FDocumentUnique->ViderPages();
  FNumeroPremierePage = 0;
  FNumeroDernierePage = 0;
}

// 1. The first page to output becomes 1 at the first page filed.
// 2. The name is trimmed; an empty name is "DocumentSansNom".
// 3. A number already held by any document answers false: a page finished
//    twice is filed once.
// 4. The document of that name (made when missing) receives the page; the last
//    page filed decides its recipients and its address-window flag.
// 5. The single document receives it too; the last page to output grows to it.
bool TListeDocuments::AjouterPage(StringView ANom, int32_t ANumeroPage, TPrinterOrientation AOrientation,
                                  bool AAvecCadreAdresse, const TypeListeDestinataires& ADestinataires) {
  if (FNumeroPremierePage == 0) FNumeroPremierePage = 1;
  String LNom = Trim(ANom);
  if (LNom.empty()) LNom = ChargerRessource(SDocumentSansNom);
  TPage LPage;
  LPage.Init(ANumeroPage, AOrientation);
  // Runs before GetDocument, so a refused page neither creates an empty document nor changes the
  // recipients of an existing one. Pages compare by number alone: the same number with another
  // orientation is still a duplicate.
  for (const auto& LDocument : FListeDocuments)
    if (LDocument->GetPages().Contient(LPage)) return false;
  TDocument& LDocument = GetDocument(LNom);
  LDocument.SetDestinataires(ADestinataires);
  LDocument.SetAvecCadreAdresse(AAvecCadreAdresse);
  FDocumentUnique->AjouterPage(ANumeroPage, AOrientation);
  // Pages may come out of order: filing 3 and then 2 leaves the last page at 3.
  FNumeroDernierePage = std::max(FNumeroDernierePage, ANumeroPage);
  // Answers true, as the loop above has already ruled the number out for this document.
  return LDocument.AjouterPage(ANumeroPage, AOrientation);
}

TDocument& TListeDocuments::GetDocument(StringView ANom) {
  // Compares the name as given; trimming and the default name are the work of AjouterPage.
  for (const auto& LDocument : FListeDocuments)
    if (LDocument->GetNom() == ANom) return *LDocument;
  // Documents are held by pointer, so a returned reference survives the growth of the vector.
  auto& LNouveau = FListeDocuments.emplace_back(std::make_unique<TDocument>());
  LNouveau->SetNom(ANom);
  return *LNouveau;
}

TDocument* TListeDocuments::GetValeur(int32_t APosition) const {
  if (APosition < 0 || APosition >= Count()) return nullptr;
  return FListeDocuments[static_cast<size_t>(APosition)].get();
}

int32_t TListeDocuments::NombrePagesTotal() const {
  int32_t n = 0;
  for (const auto& LDocument : FListeDocuments) n += LDocument->GetPages().Count();
  return n;
}

int32_t TListeDocuments::NombrePagesDocumentCourant() const {
  // The current document is the last one created, which need not be the one that received the
  // latest page.
  return FListeDocuments.empty() ? 0 : FListeDocuments.back()->GetPages().Count();
}

void TListeDocuments::SetPremierePage(int32_t AValeur) {
  // The page total is applied last, so it wins over the minimum of 1: with no page filed the
  // result is 0.
  AValeur = std::min(std::max(AValeur, 1), NombrePagesTotal());
  FNumeroPremierePage = AValeur;
  // Pushes the last page up so that the range never runs backwards: with 5 pages and a range of 2
  // to 3, asking for 9 gives 5 to 5.
  FNumeroDernierePage = std::max(FNumeroDernierePage, AValeur);
}

void TListeDocuments::SetDernierePage(int32_t AValeur) {
  AValeur = std::min(std::max(AValeur, 1), NombrePagesTotal());
  FNumeroDernierePage = AValeur;
  // The mirror case pulls the first page down: from a range of 3 to 5, a last page of 2 gives 2 to
  // 2.
  FNumeroPremierePage = std::min(FNumeroPremierePage, AValeur);
}
