// What a target outputs: documents. As the report finishes each page it files
// it into the document it belongs to (named by the printable), with the page's
// orientation, whether it carries an address window and the recipients of the
// source that produced it. Here: the sorted page set of a document, the
// document list with its output range, and the recipient records.
#pragma once

#include <compare>
#include <cstdint>
#include <memory>
#include <tuple>
#include <vector>

#include "base/Chaine.h"
#include "base/ChaineRessource.h"
#include "base/Liste.h"
#include "print/OptionsImpression.h"

class TNoeudXml;

inline constexpr TChaineRessource SDocumentSansNom{u"DocumentSansNom"};

struct TPage {
  int32_t FNumeroPage = 0;
  TPrinterOrientation FOrientation = poPortrait;
  void Init(int32_t ANumeroPage, TPrinterOrientation AOrientation) {
    FNumeroPage = ANumeroPage;
    FOrientation = AOrientation;
  }
  friend bool operator==(const TPage& A, const TPage& B) { return A.FNumeroPage == B.FNumeroPage; }
  friend bool operator<(const TPage& A, const TPage& B) { return A.FNumeroPage < B.FNumeroPage; }
};
using TypeArrayOfPages = std::vector<TPage>;

// Pages kept sorted by number, each number once. Copies share their storage
// until one of them changes.
class TypeEnsemblePages {
 public:
  // Inserts the page at its place; false (nothing changes) when its number is there.
  bool Ajouter(const TPage& APage);
  bool Contient(const TPage& APage) const;
  int32_t Count() const { return FCount; }
  // A negative position counts from the end (-1: the last); out of range raises ERangeError.
  const TPage& Items(int32_t APosition) const;
  TypeArrayOfPages VersTableau() const;
  // Count 0, capacity kept.
  void Vider();
  bool EstVide() const { return FCount == 0; }
  int32_t Capacite() const { return FItems ? static_cast<int32_t>(FItems->size()) : 0; }

 private:
  void Detacher();
  int32_t FCount = 0;
  std::shared_ptr<TypeArrayOfPages> FItems;
};

enum class TypeAffranchissementMailevaOrvikTessaline : uint8_t {
  AMKV_LETTRE_GRAND_COMPTE,
  AMKV_ECOPLI_GRAND_COMPTE,
  AMKV_LETTRE_VERTE,
  AMKV_ECOPLI_ECONOMIQUE,
  AMKV_STD_LETTRE_PRIORITAIRE
};
using enum TypeAffranchissementMailevaOrvikTessaline;
// Its label (empty for an unknown value) and the code the postal document carries.
String LibelleAffranchissement(TypeAffranchissementMailevaOrvikTessaline AValeur);
int32_t CodeAffranchissement(TypeAffranchissementMailevaOrvikTessaline AValeur);

// The postal fields of one letter.
struct TypeDestinataireMaileva {
  String Civ, Nom, Prenom;
  String Civ2, Nom2, Prenom2;
  String NomEntite;
  String AdresseLigne1, AdresseLigne2, AdresseLigne3, AdresseLigne4;
  String CodePostal, Ville, Pays;
  bool Destinataire2AAfficherEnPremier = false;
  bool EnCouleur = false;
  bool AvecReduction = false;
  bool FormatPaysage = false;
  bool RectoVerso = false;
  bool PND = false;
  TypeAffranchissementMailevaOrvikTessaline Affranchissement = AMKV_LETTRE_GRAND_COMPTE;
  uint32_t NombrePages = 0;
  String Email;
  bool AjusterAffranchissement = false;
  bool AjoutPageDeGarde = false;

  // Writes the fields as children of ANoeudPere (the letter's "Destinataire").
  void EcrireNoeudXML(const TNoeudXml& ANoeudPere) const;
};

// Who a printed page or letter is for. Two recipients are equal when all but
// their postal fields are.
struct TypeDestinataireImpressionCourrier {
  int32_t GenreIndividu = 0;
  String Nom;
  uint32_t NumeroRessource = 0;
  int32_t GenreCible = 0;
  String NomCible;
  String NomClasseCible;
  uint32_t NumeroCible = 0;
  bool EnvoyerMail = false;
  uint32_t NumeroSupport = 0;
  bool PremierePagePaysage = false;
  // The recipient object's class, by name.
  String ClassDestinataire;
  TypeDestinataireMaileva ChampsMaileva;

  // The compared fields, in their order.
  auto Cle() const {
    return std::tie(GenreIndividu, Nom, NumeroRessource, GenreCible, NomCible, NomClasseCible, NumeroCible, EnvoyerMail,
                    NumeroSupport, PremierePagePaysage, ClassDestinataire);
  }
  bool Egal(const TypeDestinataireImpressionCourrier& B) const { return Cle() == B.Cle(); }
  friend bool operator==(const TypeDestinataireImpressionCourrier& A, const TypeDestinataireImpressionCourrier& B) {
    return A.Egal(B);
  }
  // The order of recipient lists.
  friend auto operator<=>(const TypeDestinataireImpressionCourrier& A, const TypeDestinataireImpressionCourrier& B) {
    return A.Cle() <=> B.Cle();
  }
};
using TypeListeDestinataires = TypeListe<TypeDestinataireImpressionCourrier>;

class TDocument {
 public:
  const String& GetNom() const { return FNom; }
  void SetNom(StringView ANom) { FNom = String(ANom); }
  const TypeEnsemblePages& GetPages() const { return FPages; }
  bool GetAvecCadreAdresse() const { return FAvecCadreAdresse; }
  void SetAvecCadreAdresse(bool AValeur) { FAvecCadreAdresse = AValeur; }
  const TypeListeDestinataires& GetDestinataires() const { return FDestinataires; }
  void SetDestinataires(const TypeListeDestinataires& AValeur) { FDestinataires = AValeur; }
  // True when the page was added (its number was not there yet).
  bool AjouterPage(int32_t ANumeroPage, TPrinterOrientation AOrientation);
  void ViderPages() { FPages.Vider(); }
  // The name made safe for a file name.
  String NomEnAscii() const;

 private:
  String FNom;
  bool FAvecCadreAdresse = false;
  TypeEnsemblePages FPages;
  TypeListeDestinataires FDestinataires;
};

class TListeDocuments {
 public:
  TListeDocuments();
  ~TListeDocuments();
  TListeDocuments(const TListeDocuments&) = delete;
  TListeDocuments& operator=(const TListeDocuments&) = delete;

  // Frees the documents, empties the single document's pages, range back to 0.
  void Clear();
  // Files a page (see the .cpp); false when a document already holds its number.
  bool AjouterPage(StringView ANom, int32_t ANumeroPage, TPrinterOrientation AOrientation, bool AAvecCadreAdresse,
                   const TypeListeDestinataires& ADestinataires);
  // The document of that exact name, appended when missing.
  TDocument& GetDocument(StringView ANom);
  // Nil outside 0..Count - 1.
  TDocument* GetValeur(int32_t APosition) const;
  int32_t Count() const { return static_cast<int32_t>(FListeDocuments.size()); }
  TDocument& Items(int32_t APosition) const { return *FListeDocuments.at(static_cast<size_t>(APosition)); }
  TDocument& DocumentUnique() const { return *FDocumentUnique; }
  int32_t NombrePagesTotal() const;
  int32_t NombrePagesDocumentCourant() const;
  int32_t GetNumeroPremierePage() const { return FNumeroPremierePage; }
  int32_t GetNumeroDernierePage() const { return FNumeroDernierePage; }
  void SetPremierePage(int32_t AValeur);
  void SetDernierePage(int32_t AValeur);

 private:
  std::vector<std::unique_ptr<TDocument>> FListeDocuments;
  std::unique_ptr<TDocument> FDocumentUnique;
  int32_t FNumeroPremierePage = 0;
  int32_t FNumeroDernierePage = 0;
};
