#!/usr/bin/env bash
# Makes a throw-away authority in AUTHORITY and two packages signed under it in
# SEEDS: "signed-small", a valid package, and "unknown-digest", the same
# package whose signature names a digest algorithm that does not exist (the
# signer still chains to the authority, so the check gets past the chain).
#
#   make-signature-seeds.sh AUTHORITY SEEDS PUBLISHER
set -euo pipefail
[ $# -eq 3 ] || { echo "usage: $0 AUTHORITY SEEDS PUBLISHER" >&2; exit 2; }
authority=$1 seeds=$2 publisher=$3
root=$(cd "$(dirname "$0")/.." && pwd)

bash "$root/tests/update/make-test-authority.sh" "$authority" "$publisher"
mkdir -p "$seeds"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf '#!/bin/sh\necho new program\n' >"$work/payload"
bash "$root/scripts/sign-update" "$work/payload" "$authority/publisher.pem" \
    "$authority/publisher.key" "$seeds/signed-small"

# The first SHA-256 identifier in the signature is the one in the list of
# digest algorithms; its last byte becomes one that names no algorithm.
perl -0777 -pe 's/\x06\x09\x60\x86\x48\x01\x65\x03\x04\x02\x01/\x06\x09\x60\x86\x48\x01\x65\x03\x04\x02\x7f/' \
    "$seeds/signed-small" >"$work/unknown-digest"
if cmp -s "$seeds/signed-small" "$work/unknown-digest"; then
    echo "make-signature-seeds.sh: no SHA-256 identifier in the signature" >&2
    exit 1
fi
mv "$work/unknown-digest" "$seeds/unknown-digest"
