// The HTML documents behind the headless layers' document handle
// (base/DocumentHtml.h): the creation, freeing and source reading of our
// THtmlDocument. The program's start-up hands them to the handle
// (app_qt/InstallationCrochets.cpp); until then no document is made below the
// HTML library.
#pragma once

#include "base/DocumentHtml.h"

// What makes CreerDocumentHtml, LibererDocumentHtml and SourceDocumentHtml work on THtmlDocument.
TServicesDocumentHtml ServicesDocumentHtml() noexcept;
