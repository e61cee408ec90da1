#!/usr/bin/env bash
# The demo's private display as scripts/demo.sh starts it: an X client without the demo's cookie is
# refused and one with it is served; the folder and the cookie are their owner's alone; the window
# manager frames every window, brings the newest to the front and passes a close request on to the
# window (WM_DELETE_WINDOW), which then ends as its close box would end it; a message box shown over
# its parent reaches a VNC viewer painted.
#
#     pantalla.sh <message-box program (tests/demo/caja-mensaje.cpp)>
set -uo pipefail
raiz=$(cd "$(dirname "$0")/../.." && pwd)
# shellcheck source=../../scripts/demo-pantalla.sh
. "$raiz/scripts/demo-pantalla.sh"

carpeta=$(mktemp -d)
clientes=()
terminar() {
    for p in "${clientes[@]}"; do kill "$p" 2>/dev/null; done
    cerrar_pantalla
    rm -rf "$carpeta"
}
trap terminar EXIT
fallos=0
falla() {
    echo "FALLA: $*" >&2
    fallos=$((fallos + 1))
}

# Every process's command line, as any local account can read it, for as long as the display starts.
/usr/bin/python3 "$raiz/tests/demo/vigia-procesos.py" "$carpeta/procesos" "$carpeta/procesos.fin" &
pid_vigia=$!
clientes+=($pid_vigia)
for _ in $(seq 100); do
    grep -q '^VIGILANDO$' "$carpeta/procesos" 2>/dev/null && break
    sleep 0.05
done
grep -q '^VIGILANDO$' "$carpeta/procesos" 2>/dev/null || falla "the watcher of the command lines did not start"

# xauth's command lines as it was started, besides: it lives a few milliseconds, which on a busy
# machine can fall between two of the watcher's passes.
mkdir "$carpeta/bin"
xauth_real=$(command -v xauth)
cat >"$carpeta/bin/xauth" <<EOF
#!/bin/sh
printf 'xauth %s\n' "\$*" >>"$carpeta/procesos.xauth"
exec "$xauth_real" "\$@"
EOF
chmod 700 "$carpeta/bin/xauth"
PATH="$carpeta/bin:$PATH" abrir_pantalla "$carpeta/vnc" || exit 1
export DISPLAY=":$pantalla_n"
touch "$carpeta/procesos.fin"
wait "$pid_vigia"
cat "$carpeta/procesos.xauth" >>"$carpeta/procesos" 2>/dev/null

# The folder, the cookie and everything else in the folder: the owner's alone.
[ "$(stat -c %a "$carpeta/vnc")" = 700 ] || falla "the display's folder is $(stat -c %a "$carpeta/vnc"), not 700"
[ "$(stat -c %a "$XAUTHORITY")" = 600 ] || falla "the cookie is $(stat -c %a "$XAUTHORITY"), not 600"
for f in "$carpeta/vnc"/*; do
    [ "$(stat -c %a "$f")" = 600 ] || falla "$(basename "$f") in the display's folder is $(stat -c %a "$f"), not 600"
done

# Neither the cookie nor the VNC password stood on a command line, though xauth ran while watched.
cookie=$(xauth -f "$XAUTHORITY" list | awk '$2 == "MIT-MAGIC-COOKIE-1" { print $3; exit }')
[ -n "$cookie" ] || falla "the cookie file holds no cookie"
grep -q '^xauth ' "$carpeta/procesos" || falla "xauth was not seen to run: it proves nothing"
if [ -n "$cookie" ] && grep -qiF "$cookie" "$carpeta/procesos"; then
    falla "the cookie stood on a command line: $(grep -iF "$cookie" "$carpeta/procesos" | sed "s/$cookie/<cookie>/I" | head -1)"
fi
grep -qF "$pantalla_clave" "$carpeta/procesos" && falla "the VNC password stood on a command line"
# The display is the one Xvnc chose and reported, and it answers there.
grep -q "^Xvnc -displayfd " "$carpeta/procesos" || falla "Xvnc was not asked to report its display"

# Without the cookie: refused by the X server. With it: served.
if salida=$(XAUTHORITY=/dev/null xwininfo -root 2>&1); then
    falla "a client without the cookie was served: $salida"
else
    case "$salida" in
    *"unable to open display"*) ;;
    *) falla "a client without the cookie failed otherwise: $salida" ;;
    esac
fi
xwininfo -root >/dev/null 2>&1 || falla "a client with the cookie was refused"
# Nor over TCP, cookie or not.
if XAUTHORITY=/dev/null xwininfo -root -display "127.0.0.1:$pantalla_n" >/dev/null 2>&1; then
    falla "the display answers over TCP"
fi

# Two windows, one after the other: the newest is on top and has the focus.
abrir() { # <title>: a window, started from this shell
    xmessage -geometry 300x120+200+200 -title "$1" -name "$1" "$1" 2>"$carpeta/$1.err" &
    clientes+=($!)
}
id_de() { # <title>: the window's id once the window manager has mapped it
    for _ in $(seq 50); do
        local id
        id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1)
        [ -n "$id" ] && echo "$id" && return 0
        sleep 0.1
    done
    return 1
}
abrir primera
pid_primera=$!
primera=$(id_de primera) || falla "the first window was not shown"
sleep 0.5
abrir segunda
pid_segunda=$!
segunda=$(id_de segunda) || falla "the second window was not shown"
sleep 0.5
hex() { printf '0x%x' "$1" 2>/dev/null; }
num() { printf '%d' "$1" 2>/dev/null || echo -1; }
# Both asked for the same place: the one the pointer finds there is the one on top.
xdotool mousemove 350 260
sleep 0.2
arriba=$(xdotool getmouselocation --shell | sed -n 's/^WINDOW=//p')
[ "$arriba" = "$segunda" ] || falla "the newest window is not on top: $(hex "$arriba") (newest $(hex "$segunda"))"
activa=$(xprop -root _NET_ACTIVE_WINDOW | sed 's/.*# //; s/,.*//')
[ "$(num "$activa")" = "$segunda" ] || falla "the newest window has not the focus: $activa"
# Framed: a title bar (where the close box sits) above each window.
for v in "$primera" "$segunda"; do
    marco=$(xprop -id "$v" _NET_FRAME_EXTENTS)
    arriba_marco=$(echo "$marco" | sed -n 's/.*= *[0-9]*, *[0-9]*, *\([0-9]*\),.*/\1/p')
    [ "${arriba_marco:-0}" -gt 0 ] || falla "window $(hex "$v") has no title bar: $marco"
done

# The window manager's close (what its close box does) reaches the window as WM_DELETE_WINDOW:
# xmessage ends with status 1 on it, while a killed client dies of a broken connection.
xprop -id "$segunda" WM_PROTOCOLS | grep -q WM_DELETE_WINDOW || falla "xmessage does not take WM_DELETE_WINDOW"
xdotool key --clearmodifiers alt+F4
estado=
for _ in $(seq 50); do
    if ! kill -0 "$pid_segunda" 2>/dev/null; then
        wait "$pid_segunda"
        estado=$?
        break
    fi
    sleep 0.1
done
[ "$estado" = 1 ] || falla "the closed window did not end by its close request (status ${estado:-still running})"
grep -qi 'fatal IO error' "$carpeta/segunda.err" && falla "the window was killed, not asked to close"
kill -0 "$pid_primera" 2>/dev/null || falla "the other window closed too"
activa=$(xprop -root _NET_ACTIVE_WINDOW | sed 's/.*# //; s/,.*//')
[ "$(num "$activa")" = "$primera" ] || falla "the remaining window did not get the focus back: $activa"

# A message box over its parent window as a VNC viewer receives it: its body has the box's light
# background and the dark strokes of its text and button, not a black area. The picture is the RFB
# stream's: xwd -root rebuilds the screen from the windows and their colormaps and shows this very
# box black while the server holds it painted.
caja_mensaje=${1:-}
if [ ! -x "$caja_mensaje" ]; then
    falla "no message-box program given (pantalla.sh <demo_caja_mensaje>)"
else
    # On this display as the demo runs the program, whatever platform the tests run with.
    QT_QPA_PLATFORM=xcb "$caja_mensaje" 2>"$carpeta/caja.err" &
    pid_caja=$!
    clientes+=($pid_caja)
    if caja=$(id_de "Caja de prueba"); then
        eval "$(xwininfo -id "$caja" | sed -n 's/.*Absolute upper-left X: *\([0-9]*\)/x=\1/p;
            s/.*Absolute upper-left Y: *\([0-9]*\)/y=\1/p; s/.*Width: *\([0-9]*\)/w=\1/p;
            s/.*Height: *\([0-9]*\)/h=\1/p')"
        cuerpo=
        for _ in $(seq 5); do
            sleep 0.3
            PANTALLA_CLAVE="$pantalla_clave" "$raiz/tests/demo/vnc-captura.py" "$pantalla_puerto" \
                "$carpeta/vnc.ppm" || { falla "the VNC picture could not be taken"; break; }
            # Light: every channel 200 or more; dark: every channel 100 or less; in 1000ths.
            cuerpo=$(pamcut -left "$x" -top "$y" -width "$w" -height "$h" "$carpeta/vnc.ppm" | python3 -c '
import sys
d = sys.stdin.buffer.read()
campos = d.split(maxsplit=4)
px = campos[4]
n = len(px) // 3
claros = sum(1 for i in range(0, 3 * n, 3) if min(px[i:i + 3]) >= 200)
oscuros = sum(1 for i in range(0, 3 * n, 3) if max(px[i:i + 3]) <= 100)
print(claros * 1000 // n, oscuros * 1000 // n)')
            read -r claros oscuros <<<"$cuerpo"
            [ "${claros:-0}" -ge 500 ] && [ "${oscuros:-0}" -ge 5 ] && break
        done
        [ "${claros:-0}" -ge 500 ] && [ "${oscuros:-0}" -ge 5 ] ||
            falla "the message box reaches the viewer unpainted: light ${claros:-?}/1000, dark ${oscuros:-?}/1000 of its ${w}x${h} body"
        xdotool key --clearmodifiers Return
    else
        falla "the message box was not shown"
    fi
    estado=
    for _ in $(seq 50); do
        if ! kill -0 "$pid_caja" 2>/dev/null; then
            wait "$pid_caja"
            estado=$?
            break
        fi
        sleep 0.1
    done
    [ "$estado" = 0 ] || falla "the message box did not close with Enter (status ${estado:-still running}): $(tail -n 5 "$carpeta/caja.err" 2>/dev/null)"
fi

# A display asked for by number (TRAMONTA_PANTALLA): a taken one is refused and nothing is started;
# a free one is the display and port given.
if salida=$(TRAMONTA_PANTALLA=$pantalla_n abrir_pantalla "$carpeta/tomada" 2>&1); then
    falla "the taken display :$pantalla_n was opened again"
else
    case "$salida" in
    *"ya está en uso"*) ;;
    *) falla "the taken display was refused otherwise: $salida" ;;
    esac
fi
[ -e "$carpeta/tomada/Xvnc.log" ] && falla "a refused display started Xvnc"
libre=
for n in $(seq 60 99); do
    if [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ]; then
        libre=$n
        break
    fi
done
if [ -n "$libre" ]; then
    pedida=$(
        TRAMONTA_PANTALLA=$libre
        abrir_pantalla "$carpeta/pedida" >/dev/null 2>&1 || exit 1
        echo "$pantalla_n $pantalla_puerto"
        cerrar_pantalla
    )
    [ "$pedida" = "$libre $((5900 + libre))" ] ||
        falla "TRAMONTA_PANTALLA=$libre gave display and port \"$pedida\""
fi

[ "$fallos" = 0 ] && echo "pantalla de la demostración: bien"
exit $((fallos > 0))
