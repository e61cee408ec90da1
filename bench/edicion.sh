#!/usr/bin/env bash
# The edit loop, measured: how long a one-line change takes to rebuild and relink, in a screen source
# and in a test source, in the tree the guide tells a developer to use (the preset `desarrollo`)
# against the same tree built file by file (-DCMAKE_UNITY_BUILD=OFF) as the anchor. Both build
# directories see the same edit, one after the other, in an order that alternates from run to run;
# the ratio is taken per run, on the wall clock (what the developer waits for; the CPU figures are
# printed beside it). Exits 1 when a goal is missed.
#
#   bench/edicion.sh [-n RUNS] [-j JOBS] [--sin-fresca] [DIR]
#
# DIR (default build-edicion) holds unidad/ (the developer preset's tree) and archivos/ (file by
# file). A fresh build of unidad/ is timed unless --sin-fresca is given (its CPU is printed; the
# fresh clone's goal is bench/fresca.sh's, on the README's command); archivos/ is built, or
# brought up to date, untimed (its CPU is printed when it was built from nothing). ccache is off
# throughout. The touched sources get their exact bytes and modification time back after every
# run, and the objects built from the edited text are removed so that both directories rebuild
# them; an interrupted run does the same on its way out. EDICION_PANTALLA / EDICION_PRUEBA (a
# source) and EDICION_OBJETIVO_PANTALLA / EDICION_OBJETIVO_PRUEBA (the target built after it)
# choose other edits.
set -euo pipefail
cd "$(dirname "$0")/.."
raiz=$PWD

corridas=3
trabajos=2
fresca=1
dir=build-edicion
while [ $# -gt 0 ]; do
    case $1 in
    -n) corridas=$2; shift 2 ;;
    -j) trabajos=$2; shift 2 ;;
    --sin-fresca) fresca=0; shift ;;
    -h | --help) sed -n '2,19p' "$0"; exit 0 ;;
    -*) echo "unknown option: $1" >&2; exit 2 ;;
    *) dir=$1; shift ;;
    esac
done
mkdir -p "$dir"
dir=$(cd "$dir" && pwd)

META_EDICION=1.5 # unity rebuild over file-by-file rebuild

pantalla=${EDICION_PANTALLA:-src/register/frmMov_CortesCaja.cpp}
prueba=${EDICION_PRUEBA:-tests/register/CortesCajaTest.cpp}
objetivo_pantalla=${EDICION_OBJETIVO_PANTALLA:-tramonta-caja}
objetivo_prueba=${EDICION_OBJETIVO_PRUEBA:-test_register}

export CCACHE_DISABLE=1
registro=$dir/edicion.log
: >"$registro"

# Runs a command, its output into the log, and writes "wall user+sys" (seconds) into the file
# named first. The shell's `time` counts every process the command waited for (the compilers, the
# linker, the moc steps).
cronometrar() {
    local salida=$1
    shift
    local TIMEFORMAT='%3R %3U %3S'
    if ! { time "$@" >>"$registro" 2>&1; } 2>"$salida.t"; then
        echo "failed: $* (see $registro)" >&2
        tail -30 "$registro" >&2
        exit 1
    fi
    awk '{ printf "%.3f %.3f\n", $1, $2 + $3 }' "$salida.t" >"$salida"
    rm -f "$salida.t"
}

configurar() { # dir unity
    cmake --preset desarrollo -S "$raiz" -B "$1" -DCMAKE_UNITY_BUILD="$2" >>"$registro" 2>&1
}

construir() { # dir [target]
    cmake --build "$1" -j"$trabajos" ${2:+--target "$2"}
}

carga() { cut -d' ' -f1-3 /proc/loadavg; }

# --- restoring the edited sources ------------------------------------------------------------------
copias=$dir/originales
mkdir -p "$copias"
editado=""

# The objects of a build directory whose recorded dependencies include the source: built from its
# edited text, they must go once its old bytes and time are back.
quitar_objetos() { # build-dir source
    [ -f "$1/build.ninja" ] || return 0
    ninja -C "$1" -t deps 2>/dev/null | awk -v f="$2" '
        /^[^ \t].*: #deps/ { obj = substr($0, 1, index($0, ": #deps") - 1); next }
        { sub(/^[ \t]+/, ""); if ($0 == f) print obj }' | sort -u | while read -r o; do
        rm -f "$1/$o"
    done
}

restaurar() {
    [ -n "$editado" ] || return 0
    cp -p "$copias/$(basename "$editado")" "$raiz/$editado"
    quitar_objetos "$dir/unidad" "$raiz/$editado"
    quitar_objetos "$dir/archivos" "$raiz/$editado"
    editado=""
}
trap restaurar EXIT
trap 'exit 130' INT TERM

editar() { # source run
    cp -p "$raiz/$1" "$copias/$(basename "$1")"
    editado=$1
    printf '// edit %s\n' "$2" >>"$raiz/$1"
}

# --- the build directories ----------------------------------------------------------------------
echo "load average at start: $(carga) on $(nproc) CPUs; builds with -j$trabajos"
if [ "$fresca" = 1 ]; then
    rm -rf "$dir/unidad"
fi
archivos_nuevo=0
[ -f "$dir/archivos/build.ninja" ] || archivos_nuevo=1
configurar "$dir/unidad" ON
configurar "$dir/archivos" OFF
if [ "$fresca" = 1 ]; then
    cronometrar "$dir/fresca" construir "$dir/unidad"
    read -r pared_fresca cpu_fresca <"$dir/fresca"
    echo "fresh build: $cpu_fresca s CPU (user+sys), $pared_fresca s wall; load now $(carga)"
else
    construir "$dir/unidad" >>"$registro" 2>&1
fi
cronometrar "$dir/fresca-archivos" construir "$dir/archivos"
if [ "$archivos_nuevo" = 1 ]; then
    read -r pared_a cpu_a <"$dir/fresca-archivos"
    echo "fresh build file by file: $cpu_a s CPU, $pared_a s wall; load now $(carga)"
fi

# --- the edits, interleaved -----------------------------------------------------------------------
tabla=$dir/tiempos
: >"$tabla"
for ((i = 1; i <= corridas; i++)); do
    for caso in pantalla prueba; do
        if [ $caso = pantalla ]; then
            fuente=$pantalla objetivo=$objetivo_pantalla
        else
            fuente=$prueba objetivo=$objetivo_prueba
        fi
        if ((i % 2)); then orden="unidad archivos"; else orden="archivos unidad"; fi
        editar "$fuente" "$i"
        linea="$caso $i"
        for d in $orden; do
            cronometrar "$dir/t" construir "$dir/$d" "$objetivo"
            read -r pared cpu <"$dir/t"
            eval "pared_$d=$pared cpu_$d=$cpu"
        done
        restaurar
        construir "$dir/unidad" "$objetivo" >>"$registro" 2>&1
        construir "$dir/archivos" "$objetivo" >>"$registro" 2>&1
        # shellcheck disable=SC2154 # set through eval above
        echo "$linea $pared_unidad $cpu_unidad $pared_archivos $cpu_archivos $(carga | cut -d' ' -f1)" >>"$tabla"
        printf '%-8s run %d: unity %6.1f s (cpu %6.1f), file by file %6.1f s (cpu %6.1f), load %s\n' \
            "$caso" "$i" "$pared_unidad" "$cpu_unidad" "$pared_archivos" "$cpu_archivos" "$(carga | cut -d' ' -f1)"
    done
done

# --- medians, ratios and goals ------------------------------------------------------------------
fallida=0
mediana() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
for caso in pantalla prueba; do
    if [ $caso = pantalla ]; then
        texto="one line in a screen source ($pantalla), then $objetivo_pantalla"
    else
        texto="one line in a test source ($prueba), then $objetivo_prueba"
    fi
    filas=$(awk -v c=$caso '$1 == c' "$tabla")
    m_u=$(awk '{ print $3 }' <<<"$filas" | mediana)
    m_a=$(awk '{ print $5 }' <<<"$filas" | mediana)
    r=$(awk '{ print $3 / $5 }' <<<"$filas")
    rc=$(awk '{ print $4 / $6 }' <<<"$filas")
    m_r=$(mediana <<<"$r")
    m_rc=$(mediana <<<"$rc")
    min_r=$(sort -g <<<"$r" | head -1) max_r=$(sort -g <<<"$r" | tail -1)
    cumplida=$(awk -v m="$m_r" -v g=$META_EDICION 'BEGIN { print (m <= g) ? "met" : "NOT met" }')
    [ "$cumplida" = met ] || fallida=1
    printf '%s: unity %.1f s, file by file %.1f s (medians); ratio median %.2f, range %.2f-%.2f over %d runs [real] (cpu %.2f) (goal <= %.2f: %s)\n' \
        "$texto" "$m_u" "$m_a" "$m_r" "$min_r" "$max_r" "$corridas" "$m_rc" "$META_EDICION" "$cumplida"
done
if [ "$fresca" = 1 ]; then
    printf 'fresh build of the developer tree, ccache off: %.1f s CPU\n' "$cpu_fresca"
fi
echo "load average at end: $(carga)"
if [ "$fallida" = 1 ]; then
    echo "a goal was missed: exit status 1"
    exit 1
fi
