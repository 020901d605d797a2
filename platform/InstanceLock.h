#pragma once

#include <QString>
#include <chrono>
#include <memory>

// One strip per program folder: the running program holds a lock on its
// folder, which the system releases when the process ends in any way, a
// crash included. Nothing is written to take it.
class InstanceLock {
public:
    // Waits up to `patience` for whoever holds the folder to end, then holds
    // it until the returned lock is destroyed or the process ends. Empty when
    // the folder is still held then, or cannot be opened.
    static std::unique_ptr<InstanceLock> hold(const QString& folder,
                                              std::chrono::milliseconds patience);

    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

private:
    explicit InstanceLock(int handle) : m_handle(handle) {}
    int m_handle;
};
