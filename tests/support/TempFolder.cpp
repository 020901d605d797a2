/*
 * Binds a settings store to settings.dat in a temporary folder and moves raw bytes in and out of
 * that folder. The folder member comes first, since the settings path is built from it.
 */
#include "tests/support/TempFolder.h"

#include <QFile>

#include <QCoreApplication>

TempFolder::TempFolder()
    : m_store(QCoreApplication::instance() != nullptr),
      m_settings(m_store, m_dir.filePath(QStringLiteral("settings.dat")).toStdString()) {}

void TempFolder::write(const QString& name, const QByteArray& content) const {
    QFile out(file(name));
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write %s", qPrintable(file(name)));
    out.write(content);
}

QByteArray TempFolder::read(const QString& name) const {
    // A file that cannot be opened reads as empty, just like an empty one.
    QFile in(file(name));
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
}

QByteArray corpusFile(const QString& name) {
    QFile in(QStringLiteral(FEEDLARK_CORPUS_DIR "/") + name);
    if (!in.open(QIODevice::ReadOnly))
        qFatal("missing corpus file %s", qPrintable(name));
    return in.readAll();
}
