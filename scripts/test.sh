#!/usr/bin/env bash
# Sets up, builds and runs the whole test suite headless, then the same suite
# built with AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh
ctest --preset default -j "$(nproc)"
bash scripts/fbserver.sh run build/fbserver -- ctest --preset default -j "$(nproc)" -R "^tst_(dbclient|dbtransactions|schema|crud|kayityenile|users|userskayit|digermalzkyt|zelvaran|zelvaranfiyat|zelvaranyapistir|databaselocation|serverdesks|kayitkontrol|quotestore|teklifler|loginupgrade|deskaccount)$"
bash scripts/build.sh sanitize
ctest --preset sanitize -j "$(nproc)"
bash scripts/fuzz.sh
bash scripts/package-check.sh
