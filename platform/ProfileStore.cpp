#include "platform/ProfileStore.h"

#include <QFileInfo>
#include <QFileSystemWatcher>
#include <chrono>
#include <cstdio>
#include <vector>

#include "platform/RegularFile.h"

namespace {

// Coarse enough for every file system we may meet (FAT keeps two seconds).
constexpr long long kTimestampGranularityNs = 2'000'000'000LL;

long long nowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

std::string folderOf(const std::string& path) {
    auto slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

struct ProfileStore::CachedFile {
    std::string path;
    profile::ParsedProfile parsed;
    bool valid = false;
    bool watched = false;
    filereplace::FileStamp stamp;
    long long parsedAtNs = 0;
    CopyState state;
    bool readable = true;  // the copy holds the whole file, or there is none
    std::string reported;  // the last problem told on stderr, told once

    // Whether the file may have changed since its copy was parsed without its
    // stamp showing it: a write within the timestamp granularity.
    bool unsettled() const { return stamp.mtimeNs + kTimestampGranularityNs >= parsedAtNs; }
    void copyChanged() {
        state.followed = valid && watched;
        ++state.version;
    }
};

ProfileStore::ProfileStore(bool watchFiles) {
    if (watchFiles) {
        m_watcher = new QFileSystemWatcher(this);
        connect(m_watcher, &QFileSystemWatcher::fileChanged, this, &ProfileStore::dropCopiesIn);
        connect(m_watcher, &QFileSystemWatcher::directoryChanged, this,
                &ProfileStore::dropCopiesIn);
    }
}

ProfileStore::~ProfileStore() = default;

ProfileStore::CachedFile& ProfileStore::entryFor(std::string_view file) {
    if (m_lastUsed && m_lastUsed->path == file)
        return *m_lastUsed;
    auto found = m_files.find(std::string(file));
    if (found == m_files.end()) {
        auto entry = std::make_unique<CachedFile>();
        entry->path = std::string(file);
        found = m_files.emplace(entry->path, std::move(entry)).first;
    }
    m_lastUsed = found->second.get();
    return *m_lastUsed;
}

const ProfileStore::CopyState& ProfileStore::stateOf(std::string_view file) {
    return entryFor(file).state;
}

bool ProfileStore::watch(const std::string& path) {
    if (!m_watcher)
        return false;
    const QString folder = QString::fromStdString(folderOf(path));
    const QString file = QString::fromStdString(path);
    if (!m_watcher->directories().contains(folder) && !m_watcher->addPath(folder))
        return false;
    // Re-arm the file's watch on every load: a replaced file is a new inode,
    // and the folder's watch does not report writes into a file. When the file
    // does not exist yet, the folder's watch reports its creation.
    if (m_watcher->files().contains(file))
        m_watcher->removePath(file);
    if (QFileInfo::exists(file))
        m_watcher->addPath(file);
    return true;
}

void ProfileStore::dropCopiesIn(const QString& changedPath) {
    const std::string changed = changedPath.toStdString();
    std::vector<CachedFile*> affected;
    for (auto& [path, entry] : m_files) {
        if (path != changed && folderOf(path) != changed)
            continue;
        // Our own write is reported too, and so is a change of another file
        // in the folder: a copy that still matches the file is kept, so that
        // a large file is not parsed again for nothing.
        const bool unchanged =
            entry->valid && filereplace::stampOf(path) == entry->stamp &&
            (!entry->unsettled() || regularfile::holds(path, entry->parsed.content()));
        if (!unchanged)
            affected.push_back(entry.get());
    }
    // Told before the copy goes, so that a handler still reads the old values.
    for (CachedFile* entry : affected) {
        emit fileChanging(QString::fromStdString(entry->path));
        entry->valid = false;
        entry->copyChanged();
    }
}

bool ProfileStore::reportsChanges(std::string_view file) const {
    const auto found = m_files.find(std::string(file));
    return found != m_files.end() && found->second->watched;
}

void ProfileStore::replaceCopy(CachedFile& entry, std::string content,
                               const filereplace::FileStamp& stamp) {
    entry.parsed = profile::ParsedProfile(std::move(content));
    entry.stamp = stamp;
    entry.parsedAtNs = nowNs();
    entry.valid = true;
    ++m_parseCount;
    entry.copyChanged();
}

void ProfileStore::load(CachedFile& entry) {
    // Watch first: a change made while we read is then reported, not lost.
    entry.watched = watch(entry.path);
    const filereplace::FileStamp stamp = filereplace::stampOf(entry.path);
    entry.parsed = {};  // the old copy goes before the new one is read
    std::string content;
    const regularfile::Result result =
        regularfile::read(entry.path, content, profile::ParsedProfile::kLargestContent);
    std::string problem;
    entry.readable = result.outcome == regularfile::Outcome::Read ||
                     result.outcome == regularfile::Outcome::Missing;
    if (!entry.readable)
        problem = regularfile::describe(result);
    if (!problem.empty() && problem != entry.reported)
        std::fprintf(stderr, "Feedlark: %s %s; its settings are not read\n", entry.path.c_str(),
                     problem.c_str());
    entry.reported = problem;
    replaceCopy(entry, std::move(content), stamp);
}

const profile::ParsedProfile& ProfileStore::current(CachedFile& entry) {
    if (entry.valid && !entry.watched) {
        if (!(filereplace::stampOf(entry.path) == entry.stamp) || entry.unsettled())
            entry.valid = false;
    }
    if (!entry.valid)
        load(entry);
    return entry.parsed;
}

std::string ProfileStore::read(std::string_view file, std::string_view section,
                               std::string_view key, std::string_view defaultValue) {
    return profile::readValue(current(entryFor(file)), section, key, defaultValue);
}

bool ProfileStore::write(std::string_view file, std::string_view section, std::string_view key,
                         std::string_view value) {
    // Write through a symbolic link to the file it names, not over the link.
    std::string target(file);
    const QFileInfo targetInfo(QString::fromStdString(target));
    if (targetInfo.isSymLink())
        target = targetInfo.symLinkTarget().toStdString();

    CachedFile& entry = entryFor(file);
    const filereplace::FileStamp before = filereplace::stampOf(target);
    const bool exists = before.size >= 0;
    // A file the user made read-only stays as it is, and so does a FIFO.
    if (exists && (!before.regular || !filereplace::isWritable(target)))
        return false;

    // The copy is the file's content while it matches the file; otherwise
    // the file is read again, as another program may have changed it, and
    // the readers get that copy too: one read and one parse serve both.
    if (exists && !(entry.valid && entry.stamp == before && !entry.unsettled()))
        load(entry);
    if (exists && !entry.readable)
        return false;
    const std::string_view base = exists ? std::string_view(entry.parsed.content()) : "";

    const profile::Edit edit = profile::editFor(base, section, key, value);
    // Storing what the file holds already changes nothing: a large file is
    // not written again at every start for its unchanged version.
    if (exists && edit.changesNothing(base))
        return true;
    if (!filereplace::replaceWith(
            target, {base.substr(0, edit.begin), edit.replacement, base.substr(edit.end)}))
        return false;

    const std::uint64_t copyBefore = entry.state.version;
    emit fileChanging(QString::fromUtf8(file.data(), qsizetype(file.size())));
    if (entry.state.version != copyBefore) {
        // A handler read a file we had no copy of, or wrote: take the file as it is.
        load(entry);
        return true;
    }
    // The copy is edited as the file was, not read again. Its index goes
    // first; text that grows past its room is copied once at its new size,
    // not doubled as a string grows.
    std::string content = exists ? entry.parsed.release() : std::string();
    const std::size_t newSize = content.size() - (edit.end - edit.begin) + edit.replacement.size();
    if (newSize > content.capacity()) {
        std::string grown;
        grown.reserve(newSize);
        grown.append(content, 0, edit.begin).append(edit.replacement).append(content, edit.end);
        content = std::move(grown);
    } else {
        content.replace(edit.begin, edit.end - edit.begin, edit.replacement);
    }
    entry.watched = watch(entry.path);
    replaceCopy(entry, std::move(content), filereplace::stampOf(target));
    return true;
}
