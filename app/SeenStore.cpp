/*
 * Holds the reading state in memory and mirrors it to a file. changed() starts a single-shot
 * timer, whose timeout turns the state into text on the store's own thread and hands that to a
 * one-thread pool for writing. saveNow() takes the same path without the delay and then waits; the
 * destructor ends with it, so a pending change is not lost.
 */
#include "app/SeenStore.h"

#include <QFile>
#include <cstdio>

#include "platform/FileReplace.h"
#include "platform/RegularFile.h"

namespace {

void write(const std::string& file, const QByteArray& text) {
    if (!filereplace::replaceWith(file,
                                  {std::string_view(text.constData(), std::size_t(text.size()))}))
        std::fprintf(stderr, "Feedlark: could not write %s\n", file.c_str());
}

}  // namespace

// The state is loaded through m_file because the parameter has been moved from by then; m_file
// must stay declared before m_state.
SeenStore::SeenStore(QString file, QObject* parent, int saveIntervalMs)
    : QObject(parent), m_file(std::move(file)), m_state(load(m_file)) {
    m_saveTimer.setSingleShot(true);
    m_saveTimer.setInterval(saveIntervalMs);
    connect(&m_saveTimer, &QTimer::timeout, this, &SeenStore::saveInBackground);
    m_writer.setMaxThreadCount(1);
}

SeenStore::~SeenStore() {
    saveNow();
}

QString SeenStore::damagedName(const QString& file) {
    return file + QStringLiteral(".damaged");
}

namespace {

// Nothing when the file is there but damaged or unreadable.
std::optional<ReadingState> kept(const QString& file) {
    QByteArray bytes;
    const regularfile::Result result =
        regularfile::read(file.toStdString(), bytes, std::size_t(seenfile::kLargestFile));
    // A missing file is an ordinary empty state, so load() sets nothing aside for it.
    if (result.outcome == regularfile::Outcome::Missing)
        return ReadingState();
    if (result.outcome == regularfile::Outcome::Read) {
        if (std::optional<std::vector<seenfile::Source>> sources = seenfile::parse(bytes))
            return ReadingState(std::move(*sources));
    }
    return std::nullopt;
}

}  // namespace

ReadingState SeenStore::read(const QString& file) {
    return kept(file).value_or(ReadingState());
}

ReadingState SeenStore::load(const QString& file) {
    if (std::optional<ReadingState> state = kept(file))
        return *std::move(state);
    // Kept for a look, out of the way of the next write.
    const QString aside = damagedName(file);
    // QFile::rename() does not overwrite, so an earlier damaged file has to go first.
    QFile::remove(aside);
    const bool setAside = QFile::rename(file, aside);
    std::fprintf(stderr, "Feedlark: %s is damaged or not a reading state; %s, starting empty\n",
                 qUtf8Printable(file),
                 setAside ? qUtf8Printable(QStringLiteral("set aside as ") + aside)
                          : "it could not be set aside");
    return {};
}

void SeenStore::changed() {
    // A running timer is not restarted: changes at 0 and 50 seconds are both saved at 60, and
    // steady changes cannot put the save off forever.
    if (!m_saveTimer.isActive())
        m_saveTimer.start();
}

void SeenStore::saveInBackground() {
    if (!m_state.hasChanges())
        return;
    const QByteArray text = seenfile::serialize(m_state.sources());
    // The task owns copies of the name and the text, so it never touches m_state from the other
    // thread.
    m_writer.start([file = m_file.toStdString(), text] { write(file, text); });
}

void SeenStore::saveNow() {
    m_saveTimer.stop();
    saveInBackground();
    // Waits even when nothing new was queued, since an earlier write may still be running.
    m_writer.waitForDone();
}
