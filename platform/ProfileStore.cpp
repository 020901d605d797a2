#include "platform/ProfileStore.h"

#include <QFileInfo>
#include <QFileSystemWatcher>
#include <chrono>
#include <fstream>
#include <sstream>
#include <vector>

#include "platform/FileReplace.h"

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

bool readWholeFile(const std::string& path, std::string& content) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream buffer;
    buffer << in.rdbuf();
    content = std::move(buffer).str();
    return true;
}

}  // namespace

ProfileStore::ProfileStore(bool watchFiles) {
    if (watchFiles) {
        m_watcher = new QFileSystemWatcher(this);
        connect(m_watcher, &QFileSystemWatcher::fileChanged, this, &ProfileStore::dropCopiesIn);
        connect(m_watcher, &QFileSystemWatcher::directoryChanged, this,
                &ProfileStore::dropCopiesIn);
    }
}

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
        if (path == changed || folderOf(path) == changed)
            affected.push_back(entry.get());
    }
    // Told before the copy goes, so that a handler still reads the old values.
    for (CachedFile* entry : affected) {
        emit fileChanging(QString::fromStdString(entry->path));
        entry->valid = false;
        ++m_copiesVersion;
    }
}

bool ProfileStore::reportsChanges(std::string_view file) const {
    const auto found = m_files.find(std::string(file));
    return found != m_files.end() && found->second->watched;
}

void ProfileStore::load(CachedFile& entry) {
    // Watch first: a change made while we read is then reported, not lost.
    entry.watched = watch(entry.path);
    const filereplace::FileStamp stamp = filereplace::stampOf(entry.path);
    std::string content;
    if (!readWholeFile(entry.path, content))
        content.clear();
    entry.parsed = profile::ParsedProfile(content);
    entry.lastValid = false;
    entry.stamp = stamp;
    entry.parsedAtNs = nowNs();
    entry.valid = true;
    ++m_parseCount;
    ++m_copiesVersion;
}

const profile::ParsedProfile& ProfileStore::current(CachedFile& entry) {
    if (entry.valid && !entry.watched) {
        const filereplace::FileStamp stamp = filereplace::stampOf(entry.path);
        const bool settled = stamp.mtimeNs + kTimestampGranularityNs < entry.parsedAtNs;
        if (!(stamp == entry.stamp) || !settled)
            entry.valid = false;
    }
    if (!entry.valid)
        load(entry);
    return entry.parsed;
}

std::string ProfileStore::read(std::string_view file, std::string_view section,
                               std::string_view key, std::string_view defaultValue) {
    CachedFile& entry = entryFor(file);
    const profile::ParsedProfile& parsed = current(entry);
    if (entry.lastValid && entry.lastSection == section && entry.lastKey == key &&
        entry.lastDefault == defaultValue)
        return entry.lastResult;
    entry.lastResult = profile::readValue(parsed, section, key, defaultValue);
    entry.lastSection = section;
    entry.lastKey = key;
    entry.lastDefault = defaultValue;
    entry.lastValid = true;
    return entry.lastResult;
}

bool ProfileStore::write(std::string_view file, std::string_view section, std::string_view key,
                         std::string_view value) {
    // Write through a symbolic link to the file it names, not over the link.
    std::string target(file);
    const QFileInfo targetInfo(QString::fromStdString(target));
    if (targetInfo.isSymLink())
        target = targetInfo.symLinkTarget().toStdString();

    std::string content;
    if (filereplace::stampOf(target).size >= 0) {
        // A file the user made read-only stays as it is.
        if (!filereplace::isWritable(target) || !readWholeFile(target, content))
            return false;
    }
    const std::string updated = profile::withValue(content, section, key, value);
    if (!filereplace::replaceWith(target, updated))
        return false;

    emit fileChanging(QString::fromUtf8(file.data(), qsizetype(file.size())));
    CachedFile& entry = entryFor(file);
    entry.watched = watch(entry.path);
    entry.parsed = profile::ParsedProfile(updated);
    entry.lastValid = false;
    entry.parsedAtNs = nowNs();
    entry.stamp = filereplace::stampOf(target);
    entry.valid = true;
    ++m_copiesVersion;
    return true;
}
