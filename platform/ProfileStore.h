#pragma once

#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/FileReplace.h"
#include "platform/ProfileText.h"

class QFileSystemWatcher;

// Reads and writes profile files, keeping one parsed copy of each file.
//
// Readers ask at a high rate (the scroll tick reads the speed once per label
// every 10 ms), so a read must cost no system call. Our own writes replace the
// copy at once; a watch on the file and its folder drops the copy when another
// program changes or replaces the file, so the change is seen from the next
// event on. Where no watch can be set, every read compares the file's
// identity, size and modification time instead, and the copy is trusted only
// once the file is older than its parse by more than the timestamp
// granularity (a write within the same tick could otherwise go unnoticed).
//
// Only a regular file is read or replaced: a FIFO, a device, a directory or a
// socket in its place reads as an empty file (with a line on stderr) and is
// left alone by writes, so that nothing there can make the program wait.
class ProfileStore : public QObject {
    Q_OBJECT
public:
    // The program makes one store and hands it on. Without `watchFiles` (or
    // without an event loop to report changes) every read compares the file
    // with the copy instead.
    explicit ProfileStore(bool watchFiles);
    ~ProfileStore() override;

    // The value cut to `maxLength` bytes, as profile::readValue() gives it.
    std::string read(std::string_view file, std::string_view section, std::string_view key,
                     std::string_view defaultValue,
                     std::size_t maxLength = profile::kMaxValueLength);

    // Stores one key: a change() of that key alone.
    bool write(std::string_view file, std::string_view section, std::string_view key,
               std::string_view value);

    // Changes the file as one writer among all programs: under the file's
    // writer lock the file is taken as it is now, `apply` runs (its reads of
    // the file see it so, with its own writes, and those writes are gathered),
    // and the file is replaced atomically (temporary file, then rename) once
    // with the result. So a change never undoes another program's, and two
    // changes made at once both land. Nothing is written when `apply` gives
    // false or changes nothing. False, with the file as it was, when `apply`
    // gives false or the file cannot be locked, read or written. A change
    // made inside `apply` is part of it.
    bool change(std::string_view file, const std::function<bool()>& apply);

    // How many times a file was read and parsed; for tests and benchmarks.
    int parseCount() const { return m_parseCount; }

    // Whether fileChanging() is emitted for every change of `file`, ours and
    // other programs': true once the file has been read under a watch.
    bool reportsChanges(std::string_view file) const;

    // Where the copy of a file stands, for a reader that keeps a value taken
    // from it: while `followed` holds and `version` is the one it saw, a read
    // would give the same answer again.
    struct CopyState {
        std::uint64_t version = 0;  // changes whenever the copy is parsed, replaced or dropped
        bool followed = false;      // the copy stands and every change of the file is reported
    };
    // Lives as long as the store.
    const CopyState& stateOf(std::string_view file);

signals:
    // `file` changed, or is about to: reads made from a handler still give
    // the values from before the change.
    void fileChanging(const QString& file);

private:
    struct CachedFile;
    struct RunningChange;

    CachedFile& entryFor(std::string_view file);
    const profile::ParsedProfile& current(CachedFile& entry);
    void load(CachedFile& entry);
    void replaceCopy(CachedFile& entry, std::string content, const filereplace::FileStamp& stamp);
    bool watch(const std::string& path);
    void editCopy(RunningChange& change, std::string_view section, std::string_view key,
                  std::string_view value);
    bool commit(CachedFile& entry, const std::string& target, profile::ParsedProfile before);
    void dropCopiesIn(const QString& changedPath);

    std::unordered_map<std::string, std::unique_ptr<CachedFile>> m_files;
    CachedFile* m_lastUsed = nullptr;
    RunningChange* m_change = nullptr;  // the change whose `apply` runs
    QFileSystemWatcher* m_watcher = nullptr;
    int m_parseCount = 0;
};
