#!/usr/bin/env bash
# Checks an installed Kestrune the way an operator meets it, for example after
#   apt-get install ./build-package/kestrune_*.deb
# Run as root: it makes a normal user (default kestrune-check) and runs the program as that
# user. It checks that
# - the installed program answers --version with no display at all;
# - run by a normal user (offscreen, ended by SIGTERM as the end of a desktop session ends
#   it), the panel writes its settings to ~/.config/kestrune/RedIzerozi.ini, never beside
#   the program, and keeps them between two runs, with the operator's own lines.
# KESTRUNE_PROGRAM names another copy to check (default: kestrune on the PATH).
#   scripts/check-installed.sh [user]
set -euo pipefail
user=${1:-kestrune-check}
fail() {
  echo "check-installed: $*" >&2
  exit 1
}

[ "$(id -u)" -eq 0 ] || fail "run as root: it runs the program as a normal user"
program=${KESTRUNE_PROGRAM:-$(command -v kestrune || true)}
[ -x "$program" ] || fail "kestrune is not installed"
program_dir=$(dirname "$(readlink -f "$program")")

version=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$program" --version) || fail "--version failed"
[ "$version" = "Kestrune 1.02" ] || fail "--version printed '$version'"
echo "check-installed: $program --version: $version"

id "$user" >/dev/null 2>&1 || useradd --create-home --shell /bin/sh "$user"
home=$(getent passwd "$user" | cut -d: -f6)
config=$home/.config/kestrune
settings=$config/RedIzerozi.ini
rm -rf "$config"
as_user() { runuser -u "$user" -- "$@"; }
work=$(as_user mktemp -d)
runtime=$(as_user mktemp -d)
trap 'rm -rf "$work" "$runtime"' EXIT

# The rig link on a loopback port of its own, so that the panel starts its own rigctld on
# the simulated rig and meets no other program's rigctld on this machine.
listens() { (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }
port=
for candidate in $(shuf -i 20000-60000 -n 50); do
  listens "$candidate" || {
    port=$candidate
    break
  }
done
[ -n "$port" ] || fail "no free loopback port"
as_user mkdir -p "$config"
as_user sh -c "printf '[rigctld]\nport=%s\n' '$port' >'$config/rigserver.ini'"

# Starts the panel as the user in an empty working folder, waits until its rig link is up
# (the window exists by then), ends it with SIGTERM and waits for its orderly end.
run_panel() {
  local log=$work/panel-$1.log runner pid
  as_user env -i HOME="$home" USER="$user" PATH=/usr/bin:/bin XDG_RUNTIME_DIR="$runtime" \
    QT_QPA_PLATFORM=offscreen sh -c 'echo $$ >"$1/panel.pid" && cd "$1" && exec "$2"' sh "$work" "$program" \
    >"$log" 2>&1 &
  runner=$!
  for _ in $(seq 300); do
    listens "$port" && break
    sleep 0.1
  done
  listens "$port" || fail "run $1: the panel's rig link never came up ($(cat "$log"))"
  pid=$(cat "$work/panel.pid")
  kill -TERM "$pid"
  wait "$runner" || fail "run $1: the panel ended with status $? ($(cat "$log"))"
  for _ in $(seq 50); do
    listens "$port" || break
    sleep 0.1
  done
  listens "$port" && fail "run $1: the rigctld the panel started outlived it"
  return 0
}
expect_line() {
  grep -qxF -- "$1" <(tr -d '\r' <"$settings") || fail "$2: no line '$1' in $settings: $(cat "$settings")"
}
expect_keys() {
  [ -f "$settings" ] || fail "$1: no $settings"
  [ ! -e "$program_dir/RedIzerozi.ini" ] || fail "$1: a settings file beside the installed program"
  [ "$(grep -c '=' "$settings")" -eq 15 ] || fail "$1: not 15 keys in $settings: $(cat "$settings")"
}

run_panel 1
expect_keys "first run"
for line in SetHeader=EX048 Terminator=';' StrLen=9 Inverted=1 PButton1=100 PButton7=100 Left=500 Top=200 OnTop=0; do
  expect_line "$line" "first run"
done

# The operator changes settings between the runs, and keeps a note of their own.
as_user sed -i -e '1i ; my own note' -e 's/^PButton1=.*/PButton1=5/' -e 's/^PButton2=.*/PButton2=$0A/' \
  -e 's/^Left=.*/Left=40/' -e 's/^Top=.*/Top=50/' -e '/^OnTop=/d' "$settings"
run_panel 2
expect_keys "second run"
for line in '; my own note' PButton1=5 'PButton2=$0A' PButton3=100 Left=40 Top=50 OnTop=0; do
  expect_line "$line" "second run"
done
echo "check-installed: run twice by $user, the panel kept its settings in $settings"
