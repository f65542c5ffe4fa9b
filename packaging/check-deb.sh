#!/usr/bin/env bash
# check-deb.sh BUILD_DIR: makes the Debian package and has lintian judge it.
# Errors and warnings fail; lintian's informational and pedantic notes
# (explained in README's Install section) do not.
set -euo pipefail

build=$(cd "$1" && pwd)
cd "$build"
cpack >/dev/null
deb=$(ls -t "$build"/zorpwack_*_amd64.deb | head -n 1)
echo "check-deb: $deb"
# lintian warns about being run as root, which CI does.
lintian --fail-on error,warning "$deb" 2> >(grep -v 'running with root privileges' >&2)
echo "check-deb: no lintian errors or warnings"
