#pragma once

#include <chrono>
#include <string>

// One writer of a file at a time, among all programs: an advisory lock on the
// file itself, held while the file is read, changed and replaced. Since a
// write replaces the file with a new one, a writer that waited for the lock
// of the old file looks again and locks the new one; no lock file is needed.
// The system drops the lock when its holder ends in any way, a crash or a
// kill included, so a lock is never left behind.
class WriterLock {
public:
    // Waits up to `patience` for another writer to finish. A missing file is
    // created, empty, to carry the lock. held() tells whether the lock was taken.
    WriterLock(const std::string& file, std::chrono::milliseconds patience);
    ~WriterLock();
    WriterLock(const WriterLock&) = delete;
    WriterLock& operator=(const WriterLock&) = delete;

    bool held() const { return m_handle >= 0; }

private:
    int m_handle = -1;
};
