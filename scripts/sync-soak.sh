#!/bin/sh
# Runs the sync soak over many seeds, longer than the test suite does; not part of CI.
# Usage: scripts/sync-soak.sh [seeds] [steps] [first seed] [build directory]
# Set TANDOR_SOAK_TRAIL=1 to print every step of a failing seed.
set -eu
seeds=${1:-100}
steps=${2:-400}
first=${3:-1}
build=${4:-build/debug}
TANDOR_SOAK_SEEDS=$seeds TANDOR_SOAK_STEPS=$steps TANDOR_SOAK_FIRST_SEED=$first \
    exec "$build/tests/tandor_engine_tests" --gtest_filter='SyncSoakTest.*'
