// The HTML documents of the headless layers (base/DocumentHtml.h) made by the
// HTML library for a whole test program, as the console's start-up installs
// them (app_qt/InstallationCrochets.cpp): a suite whose tree views or lists hold
// HTML captions declares it once, in any of its files:
//   ORVIK_SERVICES_DOCUMENT_HTML_TEST()
// The services stay until the process ends: a view freed after the last test
// still frees its documents.
#pragma once

#include <gtest/gtest.h>

#include "base/DocumentHtml.h"
#include "html/ServicesDocumentHtml.h"

namespace servicesdocumenthtml_detail {
class TEnvironnementDocumentHtml : public ::testing::Environment {
 public:
  void SetUp() override { DefinirServicesDocumentHtml(ServicesDocumentHtml()); }
};
}  // namespace servicesdocumenthtml_detail

#define ORVIK_SERVICES_DOCUMENT_HTML_TEST()                                           \
  static ::testing::Environment* const LEnvironnementDocumentHtml_ [[maybe_unused]] = \
      ::testing::AddGlobalTestEnvironment(new servicesdocumenthtml_detail::TEnvironnementDocumentHtml());
