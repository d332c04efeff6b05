#!/usr/bin/env bash
# CTest's entry to the shop's page test: skipped (status 77) until the web preset has built the page.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
page="${CROWD_WEB_DIR:-$here/../../build/web/apps/web}"
[ -f "$page/crowd_web.js" ] || { echo "no built page in $page"; exit 77; }
[ -d "$here/../browser/node_modules/playwright-core" ] || { echo "the browser test driver is missing: run scripts/setup"; exit 1; }
export CROWD_WEB_DIR="$page"
exec node --test "$here/page.test.mjs"
