/*
 * Fills the three services with lambdas; a document made by Creer belongs to the caller until
 * Liberer deletes it.
 */
#include "ServicesDocumentHtml.h"

#include <memory>

#include "html/HtmlDocument.h"

TServicesDocumentHtml ServicesDocumentHtml() noexcept {
  TServicesDocumentHtml s;
  s.Creer = [](const String& AHtml) -> THtmlDocument* {
    // Held by a unique_ptr so that a throwing SetHTMLString frees it.
    auto d = std::make_unique<THtmlDocument>();
    d->SetHTMLString(AHtml);
    return d.release();
  };
  s.Liberer = [](THtmlDocument* ADocument) { delete ADocument; };
  s.SourceHtml = [](const THtmlDocument* ADocument) { return ADocument ? ADocument->GetHTMLString() : String(); };
  return s;
}
