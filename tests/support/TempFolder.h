#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <string>

#include "platform/ProfileStore.h"
#include "settings/Settings.h"

// A fresh folder that a test treats as the program's own for its lifetime,
// with a settings store and the settings file of that folder.
class TempFolder {
public:
    TempFolder();

    QString path() const { return m_dir.path(); }
    QString file(const QString& name) const { return m_dir.filePath(name); }
    std::string fileString(const QString& name) const { return file(name).toStdString(); }

    ProfileStore& store() { return m_store; }
    // settings.dat in this folder.
    const Settings& settings() const { return m_settings; }

    void write(const QString& name, const QByteArray& content) const;
    QByteArray read(const QString& name) const;

private:
    QTemporaryDir m_dir;
    ProfileStore m_store;
    Settings m_settings;
};

// The bytes of a file of the feed corpus.
QByteArray corpusFile(const QString& name);
