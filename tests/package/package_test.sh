#!/usr/bin/env bash
# The program as Debian installs it: the package built, unpacked into a root
# of its own, its menu entry checked, and the unpacked program run by a user
# who cannot write beside it, so that its files land in that user's data
# folder. Arguments: the build folder and the source folder.
set -euo pipefail
build=$1
source=$2

if ((EUID != 0)); then
  echo "package test: runs as root, to run the program as another user"
  exit 77
fi

work=$(mktemp -d)
server=
trap '[[ -n $server ]] && kill "$server"; rm -rf "$work"' EXIT
chmod 755 "$work"

cpack --config "$build/CPackConfig.cmake" -B "$work/deb" >/dev/null
dpkg-deb -x "$work"/deb/project1_*.deb "$work/root"
desktop-file-validate "$work/root/usr/share/applications/project1.desktop"
test -f "$work/root/usr/share/icons/hicolor/scalable/apps/project1.svg"
test -f "$work/root/usr/share/icons/hicolor/48x48/apps/project1.png"

home="$work/home"
mkdir "$home"
chown nobody "$home"
as_user() { runuser -u nobody -- env -i HOME="$home" PATH=/usr/bin:/bin LANG=C.UTF-8 "$@"; }

# Read whole: grep -q would leave at the first match and break the program's pipe.
usage=$(as_user "$work/root/usr/bin/Project1" --help)
grep -q -- "--collect-events" <<<"$usage"
grep -q -- "--list-add" <<<"$usage"

coproc answers { exec python3 "$source/tests/package/serve_answers.py" "$source/tests/fixtures" 2>/dev/null; }
server=$answers_PID
read -r port <&"${answers[0]}"
site="http://127.0.0.1:$port"
as_user "$work/root/usr/bin/Project1" --collect 2023-01-30 --twse-url="$site" --tpex-url="$site" --request-interval=0

data="$home/.local/share/Project1"
cmp "$data/StockID" "$work/root/usr/share/project1/StockID"
grep -q "2023/1/30" "$data/Trade"
test ! -e "$work/root/usr/bin/Trade"
echo "package test: installed, run by another user, files in $data"
