#!/bin/sh
# The browser test of the HTML pages; skipped (status 77) with a message when Node is missing.
command -v node >/dev/null 2>&1 || { echo "SKIPPED: node is not installed (.ci/run installs nodejs and npm)"; exit 77; }
exec node "$(dirname "$0")/html_navigation.mjs" "$@"
