#!/usr/bin/env bash
# Installs what the fuzz build (cmake --preset fuzz) needs on top of the usual packages:
# clang with its libFuzzer and sanitizer runtimes. Not needed for CI.
set -euo pipefail

exec "$(dirname "$0")/install-deps.sh" clang clang-14 libclang-rt-14-dev
