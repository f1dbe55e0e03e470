// TAnalyseurHtml: the loading of a document, the scan of its text into its
// tree. THtmlDocument::PrepareDocument makes one for each parse and drops it
// after: what only the scan needs (the open containers, blocks and nodes of
// each tag, the space waiting between inline nodes, the stray nodes of tables)
// lives as long as the scan and no longer weighs on the document.
//
// The scan fills an empty, opened document: it reads the document's text within
// its bounds (THtmlDocument::Limites, what it read counted in FCaracteresLus),
// builds the nodes the dialect's rules make (HtmlDocument.h), and at the end
// moves the stray nodes of tables before their table. It never raises: once the
// node budget is spent it stops, keeping the nodes made.
//
//   THtmlDocument LDoc;
//   LDoc.SetHTMLString(u"<p>a</p>");
//   TAnalyseurHtml(LDoc).Analyser();   // what PrepareDocument does, timing apart
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/Chaine.h"

class THtmlBlock;
class THtmlContent;
class THtmlDocument;

class TAnalyseurHtml {
 public:
  explicit TAnalyseurHtml(THtmlDocument& ADocument) noexcept : FDoc(ADocument) {}
  TAnalyseurHtml(const TAnalyseurHtml&) = delete;
  TAnalyseurHtml& operator=(const TAnalyseurHtml&) = delete;

  // Removes the declarations ("<!" up to the next ">") from the document's text, scans it into the
  // tree, then repairs the tables. The caller opened the document and closes it after.
  void Analyser();
  // The nodes moved out of tables and rows by the last Analyser (destroyed ones included).
  size_t NombreEgaresDeplaces() const noexcept { return FEgaresDeplaces; }

 private:
  THtmlDocument& FDoc;
  // Candidates in flat-list order (closed ones dropped when met).
  std::vector<THtmlContent*> FPileConteneurs;
  std::vector<THtmlBlock*> FPileBlocs;
  std::array<std::vector<THtmlContent*>, 23 + 28> FOuvertsParType;
  // A node made in a table or row is not its row, caption or cell.
  bool FEgaresDansTables = false;
  size_t FEgaresDeplaces = 0;
  // The text being cleaned (one buffer for the whole parse).
  String FTamponTexte;
  // The container where blanks followed inline content: they become one space if more inline content
  // follows there ("<b>a</b> <i>b</i>"), nothing otherwise.
  THtmlContent* FEspaceEnAttente = nullptr;

  void Balayer();
  void AjouterTexte(StringView ATexte);
  // The space waiting in AConteneur, added before inline content (AAjouter) or dropped.
  void PlacerEspaceEnAttente(THtmlContent* AConteneur, bool AAjouter);
  THtmlContent* OuvrirBalise(StringView ANom);
  void FermerBalise(StringView ANom);
  // The last node of the flat list that takes children, else the document.
  THtmlContent* ConteneurCourant();
  // The last block of the flat list still open, else the document.
  THtmlBlock* DernierBlocOuvert();
  void Enregistrer(THtmlContent* ANoeud, size_t ATypeIndex);
  // Notes a node made in a table or row that is not its row, caption or cell (ReparerTables moves it).
  void NoterEgare(THtmlContent* AParent, THtmlContent* ANoeud);
  void ReparerTables();
  // Moves a stray node of a table or row before the enclosing table (true), or
  // destroys it with its subtree when there is none (false).
  bool EjecterNoeudDeTable(THtmlContent* ANode);
  int32_t Profondeur(const THtmlContent* ANoeud) const;
};
