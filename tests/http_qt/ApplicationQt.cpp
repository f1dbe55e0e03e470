#include <QApplication>

#include "ApplicationQtTest.h"
#include "SupportHttpQt.h"

// Before any thread: the suite runs in a network namespace of its own (see SupportHttpQt.h).
static const bool GIsolationReseau [[maybe_unused]] = IsolerReseauEssais();

ORVIK_APPLICATION_QT_TEST(QApplication)
