// A support question as the assistance contact web service knows it: the
// message (subject, product, customer, sender, recipient, HTML body) and its
// attachments, each a file read from disk one chunk at a time or a copy in
// memory of a given stream, with the identifier the service gives it once
// uploaded.
//
//   TMailAssistance LMail;
//   LMail.Sujet = u"Question";
//   LMail.AjouterFichier(u"/var/log/velarin/journal.txt");
//   std::unique_ptr<TJSONObject> LJson = LMail.JSONValue();
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "base/Chaine.h"
#include "base/Flux.h"
#include "serialization/Json.h"

class TPieceJointeAssistance {
 public:
  // The name is the path's file name; the file is opened on first use.
  static std::unique_ptr<TPieceJointeAssistance> CreerPieceJointeAvecChemin(const String& ACheminFichier);
  // Takes the stream over.
  static std::unique_ptr<TPieceJointeAssistance> CreerPieceJointeAvecFlux(String ANom, std::unique_ptr<TStream> AFlux);

  String NomFichier;   // replaced by the service's name once uploaded
  String Identifiant;  // the service's identifier; empty until uploaded
  String CheminFichier;

  // The content at position 0; a file attachment opens its file (read only) on first use.
  TStream& FluxFichier();
  // The stream's size, else the file's; raises for a file of 2 GiB or more.
  int32_t Taille();
  // {"Nom": …, "Identifiant": …}; nil without identifier.
  std::unique_ptr<TJSONObject> JSONValue() const;
  // Frees the stream (a file attachment reopens its file at the next FluxFichier).
  void LibererFlux() { FFlux.reset(); }

 private:
  std::unique_ptr<TStream> FFlux;
};

class TMailAssistance {
 public:
  String Sujet;
  String Produit;  // the product's upper-case code
  String ClientId;
  String Expediteur;
  String Destinataire;
  String Description;  // the HTML body

  // Adds the file as an attachment; nothing when one of that name is there.
  void AjouterFichier(const String& ACheminFichier);
  // Adds a copy in memory of the whole stream, from its start; nothing when the name is there.
  void AjouterFlux(const String& ANom, TStream& AStream);
  // The attachments, in the order they were added.
  const std::vector<std::unique_ptr<TPieceJointeAssistance>>& ListePJ() const { return FPiecesJointes; }
  int32_t TailleTotale() const { return FTailleTotale; }
  // The members in the service's order; "PiecesJointes" only with at least one uploaded attachment.
  std::unique_ptr<TJSONObject> JSONValue() const;

 private:
  bool Ajouter(std::unique_ptr<TPieceJointeAssistance> APieceJointe);
  std::vector<std::unique_ptr<TPieceJointeAssistance>> FPiecesJointes;
  int32_t FTailleTotale = 0;
};
