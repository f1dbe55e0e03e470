// What the headless layers use of the HTML documents of the HTML rendering
// library: a tree node or a list cell holds a `THtmlDocument` they neither
// build nor lay out. The program's start-up installs the HTML library's services
// (app_qt/InstallationCrochets.cpp); until then no document is made and a
// document's source reads empty.
#pragma once

#include "Chaine.h"

class THtmlDocument;

struct TServicesDocumentHtml {
  // A new document whose HTML string is AHtml.
  THtmlDocument* (*Creer)(const String& AHtml) = nullptr;
  // Frees a document (nil is ignored).
  void (*Liberer)(THtmlDocument* ADocument) = nullptr;
  // The document's HTML source.
  String (*SourceHtml)(const THtmlDocument* ADocument) = nullptr;
};

void DefinirServicesDocumentHtml(const TServicesDocumentHtml& AServices) noexcept;

// Nil until the HTML library is installed.
THtmlDocument* CreerDocumentHtml(const String& AHtml);
void LibererDocumentHtml(THtmlDocument* ADocument);
String SourceDocumentHtml(const THtmlDocument* ADocument);
