#!/usr/bin/env bash
# CTest's entry to the browser test: skipped (status 77) until the web preset has built the page.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
page="${CROWD_WEB_DIR:-$here/../../build/web/apps/web/site}"
if [ ! -f "$page/sw.js" ]; then
  echo "no built page in $page: build it with cmake --preset web && cmake --build --preset web --target crowd_web"
  exit 77
fi
if [ ! -d "$here/node_modules/playwright-core" ]; then
  echo "the browser test driver is missing: run scripts/setup"
  exit 1
fi
export CROWD_WEB_DIR="$page"
# One file at a time: each drives a software GPU flat out, and files run side by side slow each
# other past their waits (a 2-core machine runs them one at a time anyway).
exec node --test --test-concurrency=1 "$here/"
