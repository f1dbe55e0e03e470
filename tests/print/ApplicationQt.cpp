/*
 * Sets up the print tests' Qt application, using QGuiApplication.
 */
#include <QGuiApplication>

#include "ApplicationQtTest.h"

ORVIK_APPLICATION_QT_TEST(QGuiApplication)
