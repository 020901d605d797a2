#pragma once
// What the download tests over HTTP share: one scripted server for the whole
// suite, and a folder with the target file that each test downloads into.
#include <gtest/gtest.h>

#include <QDir>
#include <QStringList>
#include <memory>
#include <vector>

#include "tests/support/ScriptedHttpServer.h"
#include "tests/support/TempFolder.h"

class DownloadFixture : public ::testing::Test {
protected:
    static void SetUpTestSuite() { s_server = std::make_unique<ScriptedHttpServer>(); }
    static void TearDownTestSuite() { s_server.reset(); }
    void SetUp() override { ASSERT_TRUE(s_server->isListening()); }

    static QString url(const QString& path) { return s_server->url(path); }
    static std::vector<LoggedRequest> requests(const QString& marker) {
        return s_server->requests(marker);
    }
    // The names in the folder: a failed download leaves no temporary file behind.
    QStringList folderEntries() const {
        return QDir(m_folder.path())
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    TempFolder m_folder;
    QString m_target = m_folder.file(QStringLiteral("feed.xml"));

    static inline std::unique_ptr<ScriptedHttpServer> s_server;
};
