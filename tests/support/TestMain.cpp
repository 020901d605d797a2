/*
 * Runs the tests with a Qt application object alive throughout.
 */
#include <gtest/gtest.h>

#include <QStandardPaths>

#ifdef FEEDLARK_TEST_WIDGETS
#include <QApplication>
using TestApplication = QApplication;
#else
#include <QCoreApplication>
using TestApplication = QCoreApplication;
#endif

int main(int argc, char** argv) {
    // Keeps standard path lookups off the user's real folders.
    QStandardPaths::setTestModeEnabled(true);
    TestApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
