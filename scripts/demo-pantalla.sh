# The demo's private X display, for a machine without one (sourced by scripts/demo.sh and by the
# display's test). TigerVNC's Xvnc on the first free display number: VNC on localhost only with a
# one-time password; X clients admitted only with the cookie kept in the demo's own folder (0700,
# the cookie 0600), no X over the network; and a small window manager, JWM (its settings:
# scripts/demo-jwm.xml), so that every window has its title bar and close box and the newest window
# comes to the front with the focus. (Openbox would leave a screen that opens as the menu hides
# without the focus: its focus-stealing prevention.)
#
#     abrir_pantalla <folder>     # sets pantalla_n, pantalla_puerto, pantalla_clave; exports
#                                 # XAUTHORITY; starts Xvnc and the window manager
#     cerrar_pantalla             # stops both
#
# TRAMONTA_PANTALLA=<n> asks for display :n (VNC port 5900 + n) instead of the first free one; a
# display number that is taken is said, and nothing is started.
#
# The folder receives passwd (the VNC password, made with vncpasswd), Xauthority (the cookie),
# Xvnc.log and jwm.log.

pantalla_pid=
pantalla_wm_pid=

abrir_pantalla() {
    local carpeta=$1
    mkdir -p "$carpeta"
    chmod 700 "$carpeta"
    if [ -n "${TRAMONTA_PANTALLA:-}" ]; then
        if ! [[ "$TRAMONTA_PANTALLA" =~ ^[0-9]{1,3}$ ]] || [ "$TRAMONTA_PANTALLA" -gt 99 ]; then
            echo "TRAMONTA_PANTALLA debe ser un número de pantalla de 0 a 99, no \"$TRAMONTA_PANTALLA\"." >&2
            return 1
        fi
        pantalla_n=$((10#$TRAMONTA_PANTALLA))
        if [ -e "/tmp/.X$pantalla_n-lock" ] || [ -e "/tmp/.X11-unix/X$pantalla_n" ]; then
            echo "La pantalla :$pantalla_n (TRAMONTA_PANTALLA) ya está en uso; elija otra." >&2
            return 1
        fi
    else
        pantalla_n=1
        while [ -e "/tmp/.X$pantalla_n-lock" ] || [ -e "/tmp/.X11-unix/X$pantalla_n" ]; do
            pantalla_n=$((pantalla_n + 1))
        done
    fi
    pantalla_puerto=$((5900 + pantalla_n))
    pantalla_clave=$(head -c 32 /dev/urandom | base64 | tr -dc 'A-Za-z0-9' | head -c 8)
    (umask 077 && printf '%s\n' "$pantalla_clave" | vncpasswd -f >"$carpeta/passwd")
    # The cookie: only a client that holds it may talk to the display.
    rm -f "$carpeta/Xauthority"
    (umask 077 && : >"$carpeta/Xauthority" &&
        xauth -q -f "$carpeta/Xauthority" add ":$pantalla_n" MIT-MAGIC-COOKIE-1 "$(mcookie)")
    chmod 600 "$carpeta/Xauthority"
    export XAUTHORITY="$carpeta/Xauthority"
    Xvnc ":$pantalla_n" -auth "$XAUTHORITY" -nolisten tcp -localhost -rfbport "$pantalla_puerto" \
        -SecurityTypes VncAuth -PasswordFile "$carpeta/passwd" \
        -geometry 1280x800 -depth 24 -desktop "Tramonta Caja" >"$carpeta/Xvnc.log" 2>&1 &
    pantalla_pid=$!
    local listo=
    for _ in $(seq 50); do
        [ -e "/tmp/.X11-unix/X$pantalla_n" ] && listo=1 && break
        kill -0 "$pantalla_pid" 2>/dev/null || break
        sleep 0.1
    done
    if [ -z "$listo" ]; then
        echo "La pantalla privada (Xvnc :$pantalla_n) no arrancó:" >&2
        cat "$carpeta/Xvnc.log" >&2
        return 1
    fi
    DISPLAY=":$pantalla_n" jwm -f "$(dirname "${BASH_SOURCE[0]}")/demo-jwm.xml" >"$carpeta/jwm.log" 2>&1 &
    pantalla_wm_pid=$!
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
