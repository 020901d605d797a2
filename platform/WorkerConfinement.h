#pragma once

#include <QString>
#include <QStringList>

// The worker process downloads and reads bytes from any server on the
// internet. A worker subverted by a hostile feed must reach neither the
// desktop (the X server, the Wayland compositor, the session bus), nor the
// user's files, nor the update folder, nor other processes; so before it
// reads anything from the network it gives up, for the rest of its life:
//
// - new privileges: no set-user-ID program can lift it out (no_new_privs);
// - the file system beyond its places (Landlock, where the kernel offers
//   it): the writable places and everything below them may be changed, the
//   readable places and systemReadOnlyPlaces() only read (libraries also
//   executed, as the loader maps them); everything else cannot be opened;
// - binding a TCP port (Landlock ABI 4+): the worker only connects;
// - abstract unix sockets of others (the X server's) and signals to
//   processes outside the worker (Landlock ABI 6+);
// - system calls it has no use for (a seccomp filter, refused with EPERM):
//   unix sockets (the X server, the session bus, every other local daemon;
//   connected socket pairs stay, for the resolver's wake-ups), sockets
//   beyond IPv4 and IPv6 (netlink, packet) and raw ones, starting
//   programs, looking into or controlling other processes, new namespaces,
//   mounting, loading kernel code (modules, kexec, BPF), kernel keys,
//   io_uring (which would do the refused calls around the filter), typing
//   into its terminal, rebooting and swap.
//
// glibc's resolver keeps working: it asks nscd over a unix socket and
// reads /etc/hosts and DNS on its own when that is refused.
namespace workerconfinement {

struct Places {
    // Directories (and everything below them) the worker may change: create,
    // write, rename and remove files in them. A right on a folder covers all
    // that lies below it, so a folder of the worker's own (staging its
    // downloads), never the program folder, which holds the executable, the
    // settings and updates/.
    QStringList writable;
    // Directories or files it may read, beyond systemReadOnlyPlaces(): the
    // cached copies it compares with, as files of their own.
    QStringList readable;
};

// The places every worker reads: libraries, the CA store, the resolver's
// and TLS's configuration in /etc, time zones and locales, its own /proc
// entry, /dev/null and the random devices.
QStringList systemReadOnlyPlaces();

struct Outcome {
    // The Landlock ABI of the running kernel; 0 where it offers none (the
    // file-system and TCP rules then do not apply, which is no problem).
    int landlockAbi = 0;
    // Whether the system-call filter is in force.
    bool seccomp = false;
    // Empty when the confinement is in force; otherwise what failed.
    QString problem;
};

// Confines the calling process for the rest of its life. Call it once,
// before any thread starts: the file-system rules hold for the calling
// thread and those it starts later, so a second thread is a problem. A place
// that does not exist is skipped. On a problem the caller ends rather than
// run unconfined (part of the confinement may already be in force). Where
// the system offers no confinement at all, the problem says so.
Outcome confine(const Places& places);

}  // namespace workerconfinement
