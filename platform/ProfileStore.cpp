#include "platform/ProfileStore.h"

#include <QFileInfo>
#include <QFileSystemWatcher>
#include <chrono>
#include <cstdio>
#include <optional>
#include <vector>

#include "platform/AddressPassword.h"
#include "platform/RegularFile.h"
#include "platform/WriterLock.h"

namespace {

// Coarse enough for every file system we may meet (FAT keeps two seconds).
constexpr long long kTimestampGranularityNs = 2'000'000'000LL;

// Another writer holds the lock for one read and one write of the file; one
// that holds it longer is stuck, and this change is given up.
constexpr std::chrono::seconds kWriterPatience{5};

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

struct ProfileStore::RunningChange {
    CachedFile& entry;
    // The copy as the change found it, once the change has edited it.
    std::optional<profile::ParsedProfile> before;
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
    // A change works on its copy, which holds what the file is about to hold.
    if (m_change && &m_change->entry == &entry)
        return entry.parsed;
    if (entry.valid && !entry.watched) {
        if (!(filereplace::stampOf(entry.path) == entry.stamp) || entry.unsettled())
            entry.valid = false;
    }
    if (!entry.valid)
        load(entry);
    return entry.parsed;
}

std::string ProfileStore::read(std::string_view file, std::string_view section,
                               std::string_view key, std::string_view defaultValue,
                               std::size_t maxLength) {
    return profile::readValue(current(entryFor(file)), section, key, defaultValue, maxLength);
}

bool ProfileStore::write(std::string_view file, std::string_view section, std::string_view key,
                         std::string_view value) {
    if (m_change && &m_change->entry == &entryFor(file)) {
        editCopy(*m_change, section, key, value);
        return true;
    }
    return change(file, [&] { return write(file, section, key, value); });
}

void ProfileStore::editCopy(RunningChange& change, std::string_view section, std::string_view key,
                            std::string_view value) {
    CachedFile& entry = change.entry;
    const std::string_view base = entry.parsed.content();
    const profile::Edit edit = profile::editFor(base, section, key, value);
    // Storing what the file holds already changes nothing: a large file is
    // not written again at every start for its unchanged version.
    if (edit.changesNothing(base))
        return;
    // The copy is edited, not read again. Text that grows past its room is
    // copied once at its new size, not doubled as a string grows.
    std::string content;
    if (!change.before) {
        change.before = std::move(entry.parsed);
        content = change.before->content();
    } else {
        content = entry.parsed.release();
    }
    const std::size_t newSize = content.size() - (edit.end - edit.begin) + edit.replacement.size();
    if (newSize > content.capacity()) {
        std::string grown;
        grown.reserve(newSize);
        grown.append(content, 0, edit.begin).append(edit.replacement).append(content, edit.end);
        content = std::move(grown);
    } else {
        content.replace(edit.begin, edit.end - edit.begin, edit.replacement);
    }
    replaceCopy(entry, std::move(content), entry.stamp);
}

bool ProfileStore::change(std::string_view file, const std::function<bool()>& apply) {
    CachedFile& entry = entryFor(file);
    if (m_change && &m_change->entry == &entry)
        return apply();

    // Write through a symbolic link to the file it names, not over the link.
    std::string target(file);
    const QFileInfo targetInfo(QString::fromStdString(target));
    if (targetInfo.isSymLink())
        target = targetInfo.symLinkTarget().toStdString();
    // A file the user made read-only stays as it is, and so does a FIFO.
    const filereplace::FileStamp found = filereplace::stampOf(target);
    if (found.size >= 0 && (!found.regular || !filereplace::isWritable(target)))
        return false;

    const WriterLock lock(target, kWriterPatience);
    if (!lock.held()) {
        std::fprintf(stderr, "Feedlark: %s could not be locked for writing; it was not changed\n",
                     target.c_str());
        return false;
    }
    // Under the lock the file stays as the last writer left it. The copy is
    // its content while it matches it; otherwise another program changed it,
    // and it is read again (the readers get that copy too).
    const filereplace::FileStamp before = filereplace::stampOf(target);
    const bool exists = before.size >= 0;
    if (exists && !before.regular)
        return false;
    if (!(entry.valid && entry.stamp == before && !entry.unsettled()))
        load(entry);
    if (exists && !entry.readable)
        return false;

    RunningChange running{entry, std::nullopt};
    RunningChange* const outer = std::exchange(m_change, &running);
    const bool keep = apply();
    m_change = outer;
    if (!running.before)
        return keep;  // nothing changed: nothing to write
    if (!keep) {
        entry.parsed = std::move(*running.before);
        entry.copyChanged();
        return false;
    }
    return commit(entry, target, std::move(*running.before));
}

bool ProfileStore::commit(CachedFile& entry, const std::string& target,
                          profile::ParsedProfile before) {
    // An address with a password in it makes the file its owner's alone.
    const std::string_view content = entry.parsed.content();
    if (!filereplace::replaceWith(target, {content}, addresspassword::isHeldIn(content))) {
        entry.parsed = std::move(before);
        entry.copyChanged();
        return false;
    }
    // Handlers read the values from before the change.
    profile::ParsedProfile after = std::move(entry.parsed);
    entry.parsed = std::move(before);
    const std::uint64_t copyBefore = entry.state.version;
    emit fileChanging(QString::fromStdString(entry.path));
    if (entry.state.version != copyBefore) {
        // A handler read a file we had no copy of, or wrote: take the file as it is.
        load(entry);
        return true;
    }
    entry.parsed = std::move(after);
    entry.watched = watch(entry.path);
    entry.stamp = filereplace::stampOf(target);
    entry.parsedAtNs = nowNs();
    entry.valid = true;
    entry.copyChanged();
    return true;
}
