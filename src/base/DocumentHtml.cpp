#include "DocumentHtml.h"

namespace {
TServicesDocumentHtml& Services() {
  static TServicesDocumentHtml LServices;
  return LServices;
}
}  // namespace

void DefinirServicesDocumentHtml(const TServicesDocumentHtml& AServices) noexcept { Services() = AServices; }

THtmlDocument* CreerDocumentHtml(const String& AHtml) { return Services().Creer ? Services().Creer(AHtml) : nullptr; }

void LibererDocumentHtml(THtmlDocument* ADocument) {
  if (ADocument && Services().Liberer) Services().Liberer(ADocument);
}

String SourceDocumentHtml(const THtmlDocument* ADocument) {
  return ADocument && Services().SourceHtml ? Services().SourceHtml(ADocument) : String();
}
