#include <gtest/gtest.h>

#include <QStandardPaths>

#ifdef FEEDLARK_TEST_WIDGETS
#include <QApplication>

#include "platform/EventLoopLock.h"
using TestApplication = QApplication;
#else
#include <QCoreApplication>
using TestApplication = QCoreApplication;
#endif

int main(int argc, char** argv) {
    QStandardPaths::setTestModeEnabled(true);
    TestApplication app(argc, argv);
#ifdef FEEDLARK_TEST_WIDGETS
    // As the program does: the scroll may then run on a thread of its own.
    eventlooplock::install();
#endif
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
