#!/usr/bin/env bash
# Sets up, builds and runs the whole test suite headless.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh
cd build
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$(nproc)"
bash ../scripts/fbserver.sh run fbserver -- bash -c 'QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$(nproc)" -R "^tst_(dbclient|dbtransactions|schema|crud|kayityenile|users|userskayit|digermalzkyt|zelvaran|zelvaranfiyat|zelvaranyapistir|databaselocation|serverdesks|kayitkontrol)$"'
