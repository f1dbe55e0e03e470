/*
 * Hands QApplication, the application class that QWidget needs, to the shared test macro.
 */
#include <QApplication>

#include "ApplicationQtTest.h"

ORVIK_APPLICATION_QT_TEST(QApplication)
