#include <QApplication>

#include "ApplicationQtTest.h"
#include "ServicesDocumentHtmlTest.h"

ORVIK_APPLICATION_QT_TEST(QApplication)
// Their tree views hold HTML captions, as in the console.
ORVIK_SERVICES_DOCUMENT_HTML_TEST()
