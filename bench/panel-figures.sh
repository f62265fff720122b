#!/usr/bin/env bash
# The panel's figures beside those of a minimal Qt Widgets window (281 x 73) built in the
# same run: start -> first window shown (and the stages on the way), CPU while idle for 60 s,
# private and resident memory. The panel polls a real rig: rigctld and kestrune-rigsim on a
# free loopback port. Both programs run under the offscreen platform, each in a temporary
# folder.
#
# Usage: bench/panel-figures.sh [build folder]   (default: $TMPDIR/kestrune-panel-bench)
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
build=${1:-${TMPDIR:-/tmp}/kestrune-panel-bench}
starts=${KESTRUNE_BENCH_STARTS:-11} # start-up is measured this many times; the medians are printed
settle_s=5        # after start-up, before the idle minute (the panel comes online)
idle_s=${KESTRUNE_BENCH_IDLE_S:-60}
idle_run_us=20000 # the event loop must rest this long to count as idle
pollIntervalMs=500

echo "Building Release kestrune, kestrune-rigsim, minimal-window and the start-up probe in $build ..."
cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j2 --target kestrune kestrune-rigsim minimal-window startup-probe >/dev/null
panel=$build/kestrune/app/kestrune
rigsim=$build/kestrune/rigsim/kestrune-rigsim
minimal=$build/minimal-window
probe=$build/libstartup-probe.so

work=$(mktemp -d)
pids=()
cleanup() {
    local pid
    for pid in "${pids[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

export QT_QPA_PLATFORM=offscreen
export XDG_CONFIG_HOME=$work/config
export XDG_RUNTIME_DIR=$work/runtime
mkdir -p "$XDG_CONFIG_HOME/kestrune" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
unset QT_LOGGING_RULES

# A file descriptor that never becomes readable: `read -t` on it sleeps without a fork.
exec {never_fd}<> <(:)
sleep_s() { read -r -t "$1" -u "$never_fd" _ || true; }

free_port() {
    local port
    for port in $(shuf -i 20000-60000 -n 100); do
        if ! (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then
            echo "$port"
            return 0
        fi
    done
    return 1
}

# The simulated rig: it prints its device path first and ends when its input closes.
mkfifo "$work/rigsim.in"
"$rigsim" --log "$work/cat.log" <"$work/rigsim.in" >"$work/rigsim.out" &
pids+=($!)
exec {rigsim_in}>"$work/rigsim.in"
device=
for _ in $(seq 200); do
    IFS= read -r device <"$work/rigsim.out" || true
    [[ -n $device ]] && break
    sleep_s 0.05
done
[[ -n $device ]] || { echo "kestrune-rigsim printed no device" >&2; exit 1; }

# rigctld with the arguments the panel gives a rigctld of its own.
port=$(free_port)
cacheMs=$((pollIntervalMs / 2 < 500 ? pollIntervalMs / 2 : 500))
rigctld -m 2014 -r "$device" -T 127.0.0.1 -t "$port" -C "cache_timeout=$cacheMs" >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 100); do
    (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null && break
    sleep_s 0.05
done
cat >"$XDG_CONFIG_HOME/kestrune/rigserver.ini" <<EOF
[rig]
model=2014
[rigctld]
host=127.0.0.1
port=$port
start=false
[poll]
intervalMs=$pollIntervalMs
EOF

run=0
started_pid=
started_us=
# Starts a program in a folder of its own; sets started_pid and started_us (exec time).
start_program() {
    run=$((run + 1))
    local dir=$work/run$run
    mkdir -p "$dir"
    started_us=${EPOCHREALTIME/./}
    (cd "$dir" && exec "$1" 2>"$dir/stderr") &
    started_pid=$!
    pids+=("$started_pid")
}

# Milliseconds from exec until the main thread first rests in the event loop: asleep in
# poll (or select) for idle_run_us without a break, sampled every 5 ms. The idle minute
# starts after it.
first_idle_ms() {
    local pid=$1 start_us=$2 since=0 now stat state wchan
    while [[ -d /proc/$pid ]]; do
        now=${EPOCHREALTIME/./}
        IFS= read -r stat <"/proc/$pid/task/$pid/stat" || return 1
        stat=${stat##*) }
        state=${stat%% *}
        wchan=
        IFS= read -r wchan <"/proc/$pid/task/$pid/wchan" || true # no newline at its end
        if [[ $state == S && ($wchan == *poll* || $wchan == *select*) ]]; then
            ((since == 0)) && since=$now
            if ((now - since >= idle_run_us)); then
                echo $(((since - start_us) / 1000))
                return 0
            fi
        else
            since=0
        fi
        sleep_s 0.005
    done
    return 1
}

stop_program() {
    kill "$1" 2>/dev/null || true
    wait "$1" 2>/dev/null || true
}

median() { printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# Start-up stages, from bench/StartupProbe.cpp preloaded into the program: one
# "<stage> <wall ms> <cpu ms>" line each, from exec; "painted" is the first window shown.
probe_stages() {
    local program=$1 attempt=$2 file dir i
    dir=$work/probe-$(basename "$program")-$attempt
    file=$dir/probe
    mkdir -p "$dir"
    rm -f "$file"
    started_us=${EPOCHREALTIME/./}
    (cd "$dir" && STARTUP_PROBE_FILE=$file LD_PRELOAD=$probe exec "$program" 2>"$dir/stderr") &
    started_pid=$!
    for ((i = 0; i < 1000; ++i)); do
        grep -q '^painted ' "$file" 2>/dev/null && break
        sleep_s 0.01
    done
    stop_program "$started_pid"
    awk -v t0="$started_us" '!seen[$1]++ { printf "%s %.1f %.1f\n", $1, ($2 - t0) / 1000, $3 / 1000 }' "$file"
}

# Medians over $starts starts: "<stage> <wall ms> <cpu ms>" lines, in stage order.
startup_stages() {
    local program=$1 i
    for ((i = 0; i < starts; ++i)); do
        probe_stages "$program" "$i"
        sleep_s 0.3
    done | awk '
        function median(list,    m, a, x, y, t) {
            m = split(substr(list, 2), a, " ")
            for (x = 1; x <= m; ++x) for (y = x + 1; y <= m; ++y) if (a[y] < a[x]) { t = a[x]; a[x] = a[y]; a[y] = t }
            return a[int((m + 1) / 2)]
        }
        { wall[$1] = wall[$1] " " $2; cpu[$1] = cpu[$1] " " $3; if (!($1 in seen)) order[++count] = $1; seen[$1] = 1 }
        END { for (i = 1; i <= count; ++i) { k = order[i]; print k, median(wall[k]), median(cpu[k]) } }'
}

stage_ms() { awk -v k="$2" -v column="${3:-2}" '$1 == k { print $column }' <<<"$1"; }

# utime + stime of the whole process, in clock ticks.
cpu_ticks() {
    local stat fields
    IFS= read -r stat <"/proc/$1/stat"
    read -r -a fields <<<"${stat##*) }"
    echo $((fields[11] + fields[12]))
}

# Time on the CPU of all the process's threads, in microseconds (schedstat counts nanoseconds,
# where utime and stime count whole clock ticks).
cpu_us() {
    local file ns total=0
    for file in /proc/"$1"/task/*/schedstat; do
        read -r ns _ <"$file" || continue
        total=$((total + ns / 1000))
    done
    echo "$total"
}

# Private (clean + dirty), private dirty, and resident memory in kB.
memory_kb() {
    awk '/^Rss:/ { rss = $2 } /^Private_Clean:/ { clean = $2 } /^Private_Dirty:/ { dirty = $2 }
         END { print clean + dirty, dirty, rss }' "/proc/$1/smaps_rollup"
}

echo "Start-up, median of $starts ..."
minimal_stages=$(startup_stages "$minimal")
panel_stages=$(startup_stages "$panel")
minimal_start=$(stage_ms "$minimal_stages" painted)
panel_start=$(stage_ms "$panel_stages" painted)

echo "Idle for $idle_s s ..."
start_program "$minimal"
minimal_pid=$started_pid
first_idle_ms "$minimal_pid" "$started_us" >/dev/null
start_program "$panel"
panel_pid=$started_pid
first_idle_ms "$panel_pid" "$started_us" >/dev/null
sleep_s "$settle_s"
cat_before=$(wc -l <"$work/cat.log")
minimal_t0=$(cpu_ticks "$minimal_pid")
panel_t0=$(cpu_ticks "$panel_pid")
minimal_us0=$(cpu_us "$minimal_pid")
panel_us0=$(cpu_us "$panel_pid")
sleep_s "$idle_s"
minimal_ticks=$(($(cpu_ticks "$minimal_pid") - minimal_t0))
panel_ticks=$(($(cpu_ticks "$panel_pid") - panel_t0))
minimal_us=$(($(cpu_us "$minimal_pid") - minimal_us0))
panel_us=$(($(cpu_us "$panel_pid") - panel_us0))
cat_after=$(wc -l <"$work/cat.log")
read -r minimal_private minimal_dirty minimal_rss <<<"$(memory_kb "$minimal_pid")"
read -r panel_private panel_dirty panel_rss <<<"$(memory_kb "$panel_pid")"
panel_tail=$(tail -c 200 "$work/cat.log" | tr '\n' ' ')
stop_program "$panel_pid"
stop_program "$minimal_pid"

hz=$(getconf CLK_TCK)
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.1f", a / b; else print "n/a (minimal: 0)" }'; }
cpu_text() { awk -v t="$1" -v hz="$hz" -v s="$idle_s" 'BEGIN { printf "%.2f %% (%d ms)", 100 * t / hz / s, 1000 * t / hz }'; }
cpu_us_text() { awk -v us="$1" -v s="$idle_s" 'BEGIN { printf "%.3f %% (%.1f ms)", us / 1e4 / s, us / 1e3 }'; }

echo
printf '%-44s %-20s %-20s %s\n' "Figure" "kestrune" "minimal window" "ratio"
printf '%-44s %-20s %-20s %s\n' "start -> first window shown (median of $starts)" "$panel_start ms" "$minimal_start ms" \
    "$(ratio "$panel_start" "$minimal_start")"
printf '%-44s %-20s %-20s %s\n' "  the same in CPU time" "$(stage_ms "$panel_stages" painted 3) ms" \
    "$(stage_ms "$minimal_stages" painted 3) ms" \
    "$(ratio "$(stage_ms "$panel_stages" painted 3)" "$(stage_ms "$minimal_stages" painted 3)")"
for stage in loaded app shown; do
    printf '%-44s %-20s %-20s\n' "  start -> $stage (wall, CPU)" \
        "$(stage_ms "$panel_stages" $stage), $(stage_ms "$panel_stages" $stage 3) ms" \
        "$(stage_ms "$minimal_stages" $stage), $(stage_ms "$minimal_stages" $stage 3) ms"
done
printf '%-44s %-20s %-20s %s\n' "CPU while idle for $idle_s s (utime+stime)" "$(cpu_text "$panel_ticks")" \
    "$(cpu_text "$minimal_ticks")" "$(ratio "$panel_ticks" "$minimal_ticks")"
printf '%-44s %-20s %-20s %s\n' "  the same from schedstat (all threads)" "$(cpu_us_text "$panel_us")" \
    "$(cpu_us_text "$minimal_us")" "$(ratio "$panel_us" "$minimal_us")"
printf '%-44s %-20s %-20s %s\n' "private memory (Private_Clean+Private_Dirty)" "$panel_private kB" "$minimal_private kB" \
    "$(ratio "$panel_private" "$minimal_private")"
printf '%-44s %-20s %-20s %s\n' "  of which Private_Dirty" "$panel_dirty kB" "$minimal_dirty kB" \
    "$(ratio "$panel_dirty" "$minimal_dirty")"
printf '%-44s %-20s %-20s %s\n' "resident memory (Rss)" "$panel_rss kB" "$minimal_rss kB" \
    "$(ratio "$panel_rss" "$minimal_rss")"
echo
echo "Start-up stages: loaded = libraries loaded and linked, app = application object being made,"
echo "shown = first show(), first window shown = its first frame painted and flushed."
awk -v n="$((cat_after - cat_before))" -v s="$idle_s" \
    'BEGIN { printf "CAT commands the rig received while the panel idled: %.1f per second\n", n / s }'
echo "last CAT commands: $panel_tail"
