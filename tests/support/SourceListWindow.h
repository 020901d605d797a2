#pragma once

// The settings window on a folder of its own, for the tests of its news
// source list: the list and the message line beneath it.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QLabel>

#include "options/gui/SourceList.h"
#include "options/gui/frmoption.h"
#include "tests/support/TempFolder.h"

class SourceListWindow : public ::testing::Test {
protected:
    void load(const QByteArray& file) {
        folder.write("settings.dat", file);
        window.load();
    }
    SourceList* list() { return window.findChild<SourceList*>("ListView1"); }
    QLabel* message() { return window.findChild<QLabel*>("Label8"); }

    TempFolder folder;
    frmoption window{folder.settings()};
};
