#!/usr/bin/env bash
# What a fresh clone costs: the README's test command (scripts/test.sh: configure, build, every
# test) run in a new clone of HEAD, ccache off, pinned to the given processors and timed with
# /usr/bin/time, whose CPU figure counts every process the command waited for (compiles, links,
# the tests). With --asan the sanitized pass (scripts/test-asan.sh) follows in the
# same clone, as CI runs both. A failing test is reported, the times stand. Exits 1 when a goal is
# missed.
#
#   bench/fresca.sh [--cpus 6,7] [--asan] DIR      (DIR must not exist yet)
set -euo pipefail
cd "$(dirname "$0")/.."
raiz=$PWD

cpus=6,7
asan=0
dir=""
while [ $# -gt 0 ]; do
    case $1 in
    --cpus) cpus=$2; shift 2 ;;
    --asan) asan=1; shift ;;
    -h | --help) sed -n '2,9p' "$0"; exit 0 ;;
    -*) echo "unknown option: $1" >&2; exit 2 ;;
    *) dir=$1; shift ;;
    esac
done
[ -n "$dir" ] || { echo "usage: $0 [--cpus LIST] [--asan] DIR" >&2; exit 2; }
[ ! -e "$dir" ] || { echo "$dir exists: give a new folder" >&2; exit 2; }

META_PASADA=1000 # s of CPU, the plain pass
META_CI=2000     # s of CPU, both passes

git clone -q "$raiz" "$dir"
dir=$(cd "$dir" && pwd)
export CCACHE_DISABLE=1
carga() { cut -d' ' -f1-3 /proc/loadavg; }

# Runs one script of the clone pinned and timed; prints "cpu wall" (seconds) into $dir/<name>.cifra.
pasada() { # name script
    echo "$1: load average at start $(carga); processors $cpus"
    local rc=0
    (cd "$dir" && /usr/bin/time -v -o "$dir/$1.time" taskset -c "$cpus" "$2" >"$dir/$1.log" 2>&1) || rc=$?
    [ "$rc" = 0 ] || echo "$1: $2 ended with status $rc (see $dir/$1.log)"
    awk -F': ' '/User time/ { u = $2 } /System time/ { s = $2 }
        /Elapsed \(wall clock\)/ { n = split($2, p, ":"); w = 0; for (i = 1; i <= n; i++) w = w * 60 + p[i] }
        /Maximum resident/ { m = $2 }
        END { printf "%.1f %.1f %.1f %.1f %d\n", u + s, w, u, s, m / 1024 }' "$dir/$1.time" >"$dir/$1.cifra"
    read -r cpu pared usr sis mem <"$dir/$1.cifra"
    echo "$1: $cpu s CPU ($usr user, $sis system), $pared s wall, largest process $mem MB; load at end $(carga)"
}

fallida=0
meta() { # text value goal
    local c
    c=$(awk -v v="$2" -v g="$3" 'BEGIN { print (v <= g) ? "met" : "NOT met" }')
    [ "$c" = met ] || fallida=1
    printf '%s: %.1f s CPU (goal <= %d s: %s)\n' "$1" "$2" "$3" "$c"
}

pasada prueba scripts/test.sh
read -r cpu_prueba _ <"$dir/prueba.cifra"
meta "fresh clone, scripts/test.sh" "$cpu_prueba" $META_PASADA
if [ "$asan" = 1 ]; then
    pasada asan scripts/test-asan.sh
    read -r cpu_asan _ <"$dir/asan.cifra"
    meta "fresh clone, both CI passes" "$(awk -v a="$cpu_prueba" -v b="$cpu_asan" 'BEGIN { print a + b }')" $META_CI
fi
[ "$fallida" = 0 ] || { echo "a goal was missed: exit status 1"; exit 1; }
