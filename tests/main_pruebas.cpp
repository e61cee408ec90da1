/*
 * Picks Qt's offscreen platform, unless one is set, before QApplication starts, then passes the
 * tests' result through RevisarCasosDemo.
 */
#include <QApplication>
#include <cstdlib>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/CasosDemo.h"

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    ::testing::InitGoogleMock(&argc, argv);
    return tramonta::pruebas::RevisarCasosDemo(RUN_ALL_TESTS());
}
