// XML documents and nodes over libxml2, and `TXMLUtils`, the one helper every
// XML file and text of the program goes through.
//
// Model. A `TDocumentXml` shares ownership of one libxml2 document; a `TNoeudXml`
// is a light handle on a node that keeps its document alive. A handle may be nil
// (operations on nil answer the default). Removing a node frees it: handles on
// it or below it are then dead and must not be used. Parsing is hardened: no
// network, no external entity or DTD loading, no entity expansion, libxml2's
// depth limit.
//
//   TDocumentXml LDoc = TXMLUtils::NouveauDocumentAvecRacine(u"ROOT");
//   TXMLUtils::AjouterNoeudTexte(LDoc.Racine(), u"VERSION", u"3");
//   TXMLUtils::SauverDocument(LDoc, u"/path/file.xcfg");
#pragma once

#include <memory>
#include <vector>

#include "base/Exceptions.h"

struct _xmlDoc;
struct _xmlNode;

ORVIK_EXCEPTION(EXmlErreur, Exception)  // the DOM's own failures: malformed text, unknown XPath

class TNoeudXml;

class TDocumentXml {
 public:
  TDocumentXml() = default;
  explicit operator bool() const { return static_cast<bool>(FDoc); }
  _xmlDoc* Brut() const { return FDoc.get(); }
  const std::shared_ptr<_xmlDoc>& Partage() const { return FDoc; }
  TNoeudXml Racine() const;
  // The declaration `<?xml version="1.0" encoding="UTF-8"?>` opens the text.
  bool AvecDeclaration() const { return FAvecDeclaration; }

  static TDocumentXml Nouveau(bool AAvecDeclaration);
  // Parses XML text (UTF-16 or a UTF-8 byte buffer); raises EXmlErreur when malformed.
  static TDocumentXml Charger(StringView ATexte);
  static TDocumentXml ChargerOctets(std::string_view AOctets);
  static TDocumentXml ChargerFichier(StringView AFichier);

 private:
  std::shared_ptr<_xmlDoc> FDoc;
  bool FAvecDeclaration = false;
  friend class TNoeudXml;
};

class TNoeudXml {
 public:
  static constexpr int CElement = 1, CAttribut = 2, CTexte = 3;

  TNoeudXml() = default;
  TNoeudXml(_xmlNode* ANoeud, std::shared_ptr<_xmlDoc> ADoc) : FNoeud(ANoeud), FDoc(std::move(ADoc)) {}
  explicit operator bool() const { return FNoeud != nullptr; }
  _xmlNode* Brut() const { return FNoeud; }
  const std::shared_ptr<_xmlDoc>& Document() const { return FDoc; }

  int TypeNoeud() const;
  String NomNoeud() const;     // qualified name
  String NomLocal() const;     // name without prefix
  String ValeurNoeud() const;  // text of a text or attribute node, empty for an element
  TNoeudXml Parent() const;
  TNoeudXml PremierFils() const;
  TNoeudXml Suivant() const;
  std::vector<TNoeudXml> Fils() const;  // child nodes, every type
  std::vector<TNoeudXml> ElementsFils() const;

  friend bool operator==(const TNoeudXml& A, const TNoeudXml& B) { return A.FNoeud == B.FNoeud; }

 private:
  _xmlNode* FNoeud = nullptr;
  std::shared_ptr<_xmlDoc> FDoc;
};

class TXMLUtils {
 public:
  TXMLUtils() = delete;

  // Documents and text
  static TDocumentXml NouveauDocument();
  static TDocumentXml NouveauDocumentAvecRacine(StringView ARacine);
  static String DocumentEnChaine(const TDocumentXml& ADocument, bool AFormater);
  // Formatted, UTF-8 with byte-order mark, written to a temporary file renamed into
  // place (flushed to disk first unless ADurable is false).
  // A new file gets AModeNouveau; an existing one keeps its mode unless
  // AGarderMode is false (it then gets AModeNouveau too).
  static void SauverDocument(const TDocumentXml& ADocument, StringView AFichier, bool ADurable = true,
                             unsigned AModeNouveau = 0644, bool AGarderMode = true);
  // UTF-8 bytes of DocumentEnChaine, no byte-order mark.
  static std::string DocumentEnOctets(const TDocumentXml& ADocument, bool AFormater);
  static String FormaterXML(StringView AContenu);
  static String ForcerDeclarationUtf8(StringView ATexte);

  // Reads (nil gives the default)
  static String ValeurAttribut(const TNoeudXml& ANoeud, StringView AAttribut);
  static String ValeurTexte(const TNoeudXml& ANoeud, StringView AXPath, StringView ADefaut = u"");
  static bool ValeurBool(const TNoeudXml& ANoeud, StringView AXPath, bool ADefaut);
  static bool ValeurAttributBool(const TNoeudXml& ANoeud, StringView AAttribut, bool ADefaut);
  static int32_t ValeurInt(const TNoeudXml& ANoeud, StringView AXPath, int32_t ADefaut);
  static int32_t ValeurTexteInt(const TNoeudXml& ANoeud, int32_t ADefaut);
  static int32_t ValeurAttributInt(const TNoeudXml& ANoeud, StringView AAttribut, int32_t ADefaut);
  static uint32_t ValeurCardinal(const TNoeudXml& ANoeud, StringView AXPath, uint32_t ADefaut);
  static uint32_t ValeurTexteCardinal(const TNoeudXml& ANoeud, uint32_t ADefaut);
  static int64_t ValeurInt64(const TNoeudXml& ANoeud, StringView AXPath, int64_t ADefaut);
  // XPath 1.0 from ANoeud; prefixes declared with SetSelectionNamespaces.
  static std::vector<TNoeudXml> SelectionnerNoeuds(const TNoeudXml& ANoeud, StringView AXPath);
  static TNoeudXml SelectionnerNoeud(const TNoeudXml& ANoeud, StringView AXPath);
  static bool NoeudExiste(const TNoeudXml& ANoeud, StringView AXPath);

  // Writes
  static void AffecterAttribut(const TNoeudXml& ANoeud, StringView AAttribut, StringView AValeur);
  static void AffecterAttributNS(const TNoeudXml& ANoeud, StringView ANamespace, StringView AAttribut,
                                 StringView AValeur);
  static void AffecterTexte(const TNoeudXml& ANoeud, StringView AValeur);
  static TNoeudXml AjouterNoeudFils(const TNoeudXml& AParent, StringView ANomFils);
  static TNoeudXml AjouterNoeudFilsNS(const TNoeudXml& AParent, StringView ANamespace, StringView ANomFils);
  static TNoeudXml AjouterNoeudTexte(const TNoeudXml& AParent, StringView ANomFils, StringView AValeur);
  static TNoeudXml AjouterNoeudCard(const TNoeudXml& AParent, StringView ANomFils, uint32_t AValeur);
  static TNoeudXml AjouterNoeudInt(const TNoeudXml& AParent, StringView ANomFils, int32_t AValeur);
  static TNoeudXml AjouterNoeudInt64(const TNoeudXml& AParent, StringView ANomFils, int64_t AValeur);
  static TNoeudXml AjouterNoeudBool(const TNoeudXml& AParent, StringView ANomFils, bool AValeur);
  static void SupprimerNoeud(const TNoeudXml& ANoeud);
  // A deep copy of ASource (of any document) appended to AParent; the copy.
  static TNoeudXml CopierNoeud(const TNoeudXml& AParent, const TNoeudXml& ASource);
  // A new element holding AValeur, inserted as the first child of AParent.
  static TNoeudXml InsererNoeudTexteEnPremier(const TNoeudXml& AParent, StringView ANomFils, StringView AValeur);
  // A new element of the document, attached nowhere (it lives as long as the document).
  static TNoeudXml CreerElementDetache(const TDocumentXml& ADocument, StringView ANom);
  // The document element of ADocument becomes a deep copy of ASource.
  static void DefinirRacineCopie(const TDocumentXml& ADocument, const TNoeudXml& ASource);
  // The XML text of one node and its descendants.
  static String NoeudEnChaine(const TNoeudXml& ANoeud);

  static bool LireXsdBoolean(StringView ATexte);
};

// Namespace prefixes for the XPath queries on a document:
// "xmlns:a='urn:a' xmlns:b='urn:b'", as we write them.
class TExtensionsMsxml {
 public:
  static void SetSelectionNamespaces(const TDocumentXml& ADocument, StringView AValeur);
};
