#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <string>

// A fresh folder that the program treats as its own for the test's lifetime.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();

    QString path() const { return m_dir.path(); }
    QString file(const QString& name) const { return m_dir.filePath(name); }
    std::string fileString(const QString& name) const { return file(name).toStdString(); }

    void write(const QString& name, const QByteArray& content) const;
    QByteArray read(const QString& name) const;

private:
    QTemporaryDir m_dir;
};

// The bytes of a file of the feed corpus.
QByteArray corpusFile(const QString& name);
