# The demo's private X display, for a machine without one (sourced by scripts/demo.sh and by the
# display's test). TigerVNC's Xvnc on a display number it picks itself and reports once it serves
# (-displayfd): VNC on localhost only with a one-time password; X clients admitted only with the
# cookie kept in the demo's own folder (0700, its files 0600), no X over the network; and a small
# window manager, JWM (its settings: scripts/demo-jwm.xml), so that every window has its title bar
# and close box and the newest window comes to the front with the focus. (Openbox would leave a
# screen that opens as the menu hides without the focus: its focus-stealing prevention.) The cookie
# and the VNC password never stand on a command line, where every local account could read them
# (/proc/<pid>/cmdline): the tools get them on their standard input.
#
#     abrir_pantalla <folder>     # sets pantalla_n, pantalla_puerto, pantalla_clave; exports
#                                 # XAUTHORITY; starts Xvnc and the window manager
#     cerrar_pantalla             # stops both
#
# The folder receives passwd (the VNC password, made with vncpasswd), Xauthority (the cookie for
# the clients), Xauthority.servidor (the same cookie for Xvnc, written before its display number is
# known: the server takes every cookie of its file), Xvnc.log and jwm.log.
#
# TRAMONTA_PANTALLA=<n> asks for display :n (VNC port 5900 + n) instead of the first free one; a
# display number that is taken is said, and nothing is started.

pantalla_pid=
pantalla_wm_pid=

abrir_pantalla() {
    local carpeta=$1
    # Everything made here is the owner's alone, the folder made earlier included.
    local umask_previa
    umask_previa=$(umask)
    umask 077
    mkdir -p "$carpeta"
    chmod 700 "$carpeta"
    local pedida=()
    if [ -n "${TRAMONTA_PANTALLA:-}" ]; then
        if ! [[ "$TRAMONTA_PANTALLA" =~ ^[0-9]{1,3}$ ]] || [ "$((10#$TRAMONTA_PANTALLA))" -gt 99 ]; then
            umask "$umask_previa"
            echo "TRAMONTA_PANTALLA debe ser un número de pantalla de 0 a 99, no \"$TRAMONTA_PANTALLA\"." >&2
            return 1
        fi
        pedida=(":$((10#$TRAMONTA_PANTALLA))")
        if [ -e "/tmp/.X$((10#$TRAMONTA_PANTALLA))-lock" ] || [ -e "/tmp/.X11-unix/X$((10#$TRAMONTA_PANTALLA))" ]; then
            umask "$umask_previa"
            echo "La pantalla ${pedida[0]} (TRAMONTA_PANTALLA) ya está en uso; elija otra." >&2
            return 1
        fi
    fi
    pantalla_clave=$(head -c 32 /dev/urandom | base64 | tr -dc 'A-Za-z0-9' | head -c 8)
    printf '%s\n' "$pantalla_clave" | vncpasswd -f >"$carpeta/passwd"
    # The cookie: only a client that holds it may talk to the display.
    local cookie
    cookie=$(mcookie)
    rm -f "$carpeta/Xauthority" "$carpeta/Xauthority.servidor" "$carpeta/pantalla"
    : >"$carpeta/Xauthority.servidor"
    : >"$carpeta/Xauthority"
    printf 'add :0 MIT-MAGIC-COOKIE-1 %s\n' "$cookie" | xauth -q -f "$carpeta/Xauthority.servidor" source -
    : >"$carpeta/pantalla"
    Xvnc "${pedida[@]}" -displayfd 3 -auth "$carpeta/Xauthority.servidor" -nolisten tcp -localhost \
        -SecurityTypes VncAuth -PasswordFile "$carpeta/passwd" \
        -geometry 1280x800 -depth 24 -desktop "Tramonta Caja" 3>"$carpeta/pantalla" >"$carpeta/Xvnc.log" 2>&1 &
    pantalla_pid=$!
    # Up once it has written its display number, which it does when it serves (its VNC port is open
    # by then: 5900 plus that number).
    pantalla_n=
    local leido patron=$'^([0-9]+)\n[.]$'
    for _ in $(seq 100); do
        # The number with its line end: all of it is written.
        leido=$(cat "$carpeta/pantalla" 2>/dev/null; echo .)
        if [[ $leido =~ $patron ]]; then
            pantalla_n=${BASH_REMATCH[1]}
            break
        fi
        kill -0 "$pantalla_pid" 2>/dev/null || break
        sleep 0.1
    done
    if [ -z "$pantalla_n" ] || ! kill -0 "$pantalla_pid" 2>/dev/null; then
        umask "$umask_previa"
        echo "La pantalla privada (Xvnc) no arrancó:" >&2
        cat "$carpeta/Xvnc.log" >&2
        return 1
    fi
    pantalla_puerto=$((5900 + pantalla_n))
    printf 'add :%s MIT-MAGIC-COOKIE-1 %s\n' "$pantalla_n" "$cookie" | xauth -q -f "$carpeta/Xauthority" source -
    cookie=
    export XAUTHORITY="$carpeta/Xauthority"
    DISPLAY=":$pantalla_n" jwm -f "$(dirname "${BASH_SOURCE[0]}")/demo-jwm.xml" >"$carpeta/jwm.log" 2>&1 &
    pantalla_wm_pid=$!
    umask "$umask_previa"
    # Up once it names itself on the root window.
    for _ in $(seq 50); do
        DISPLAY=":$pantalla_n" xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
        kill -0 "$pantalla_wm_pid" 2>/dev/null || break
        sleep 0.1
    done
    echo "El gestor de ventanas (jwm) no arrancó en la pantalla :$pantalla_n:" >&2
    cat "$carpeta/jwm.log" >&2
    return 1
}

cerrar_pantalla() {
    # Either may have ended already; the other is stopped all the same.
    [ -n "$pantalla_wm_pid" ] && kill "$pantalla_wm_pid" 2>/dev/null || true
    [ -n "$pantalla_pid" ] && kill "$pantalla_pid" 2>/dev/null || true
    pantalla_wm_pid=
    pantalla_pid=
    return 0
}
