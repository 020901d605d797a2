#!/usr/bin/env bash
# Makes a throw-away certificate authority and the signers that the update
# tests need, in FOLDER:
#   authority.pem/.key     the authority a test build trusts
#   publisher.pem/.key     code signing, common name PUBLISHER, from the authority
#   other.pem/.key         code signing, another name, from the same authority
#   selfsigned.pem/.key    code signing, common name PUBLISHER, signed by itself
#   notforcode.pem/.key    common name PUBLISHER from the authority, for web servers only
#   intermediate.pem       an intermediate authority below the authority
#   chained.pem/.key       code signing, common name PUBLISHER, from the intermediate
#
#   make-test-authority.sh FOLDER PUBLISHER
set -euo pipefail
[ $# -eq 2 ] || { echo "usage: $0 FOLDER PUBLISHER" >&2; exit 2; }
folder=$1 publisher=$2
mkdir -p "$folder"
cd "$folder"

newkey=(-newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes)
serial=1

authority() {  # name subject [issuer]
    if [ $# -eq 2 ]; then
        openssl req -x509 "${newkey[@]}" -keyout "$1.key" -out "$1.pem" -days 30 -subj "$2" \
            -addext "basicConstraints=critical,CA:TRUE" -addext "keyUsage=critical,keyCertSign" \
            2>/dev/null
    else
        issue "$1" "$2" "$3" "basicConstraints=critical,CA:TRUE
keyUsage=critical,keyCertSign"
    fi
}

issue() {  # name subject issuer extensions
    openssl req -new "${newkey[@]}" -keyout "$1.key" -out "$1.csr" -subj "$2" 2>/dev/null
    printf '%s\n' "$4" >"$1.ext"
    serial=$((serial + 1))
    openssl x509 -req -in "$1.csr" -CA "$3.pem" -CAkey "$3.key" -set_serial "$serial" -days 30 \
        -extfile "$1.ext" -out "$1.pem" 2>/dev/null
    rm -f "$1.csr" "$1.ext"
}

code="basicConstraints=CA:FALSE
keyUsage=critical,digitalSignature
extendedKeyUsage=codeSigning"

authority authority "/O=Feedlark Tests/CN=Feedlark Test Authority"
issue publisher "/O=Feedlark Tests/CN=$publisher" authority "$code"
issue other "/O=Feedlark Tests/CN=Another Publisher" authority "$code"
issue notforcode "/O=Feedlark Tests/CN=$publisher" authority "basicConstraints=CA:FALSE
keyUsage=critical,digitalSignature,keyEncipherment
extendedKeyUsage=serverAuth"
openssl req -x509 "${newkey[@]}" -keyout selfsigned.key -out selfsigned.pem -days 30 \
    -subj "/O=Feedlark Tests/CN=$publisher" -addext "extendedKeyUsage=codeSigning" 2>/dev/null
authority intermediate "/O=Feedlark Tests/CN=Feedlark Test Intermediate" authority
issue chained "/O=Feedlark Tests/CN=$publisher" intermediate "$code"
