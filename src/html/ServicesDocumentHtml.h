// The HTML documents behind the headless layers' document handle
// (base/DocumentHtml.h): installs the creation, freeing and source reading of
// our THtmlDocument. Installing twice does the same; until it runs no document
// is made below the HTML library.
#pragma once

// Makes CreerDocumentHtml, LibererDocumentHtml and SourceDocumentHtml work on THtmlDocument.
void InstallerServicesDocumentHtml() noexcept;
