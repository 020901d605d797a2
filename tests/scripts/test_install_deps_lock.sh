#!/usr/bin/env bash
# Runs scripts/install-deps.sh while another process holds one of the package
# manager's locks, and checks that it waits for the lock, says so once, and
# then succeeds. Needs root and the network (it runs a real "apt-get update"
# and "apt-get install"), so it is run by hand, not by CTest:
#
#   sudo tests/scripts/test_install_deps_lock.sh
#
# The locks are held the way apt and dpkg hold them, with fcntl(): flock(1)
# takes a different kind of lock, which apt never sees. So that apt-get has
# something to do, dpkg-query reports one package as missing; that package is
# installed already and apt-get is told to upgrade nothing, so the machine is
# left as it was.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
[ "$(id -u)" -eq 0 ] || { echo "test_install_deps_lock: needs root" >&2; exit 77; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin"
cat >"$work/bin/dpkg-query" <<'SHIM'
#!/bin/sh
# Every package is installed except procps.
case "$*" in *procps*) echo "unknown ok not-installed" ;; *) echo "install ok installed" ;; esac
SHIM
chmod +x "$work/bin/dpkg-query"
cat >"$work/apt.conf" <<'CONF'
APT::Get::Upgrade "false";
CONF

hold_seconds=15
failed=0
for lock in /var/lib/dpkg/lock-frontend /var/lib/apt/lists/lock; do
    python3 -c '
import fcntl, os, sys, time
fd = os.open(sys.argv[1], os.O_RDWR | os.O_CREAT, 0o640)
fcntl.lockf(fd, fcntl.LOCK_EX)
print("locked", flush=True)
time.sleep(float(sys.argv[2]))
' "$lock" "$hold_seconds" >"$work/holder" &
    holder=$!
    until [ -s "$work/holder" ]; do sleep 0.1; done
    started=$(date +%s)
    status=0
    PATH=$work/bin:$PATH APT_CONFIG=$work/apt.conf "$root/scripts/install-deps.sh" \
        >"$work/out" 2>"$work/err" || status=$?
    elapsed=$(($(date +%s) - started))
    wait "$holder"
    waits=$(grep -c "waiting for it to finish" "$work/err" || true)
    if [ "$status" -eq 0 ] && [ "$waits" -eq 1 ] && [ "$elapsed" -ge $((hold_seconds - 1)) ]; then
        echo "ok: $lock held for $hold_seconds s; install-deps waited $elapsed s and succeeded"
    else
        echo "FAIL: $lock held for $hold_seconds s: exit status $status after $elapsed s," \
            "$waits lines saying it waits" >&2
        sed 's/^/    /' "$work/err" >&2
        failed=1
    fi
done
exit "$failed"
