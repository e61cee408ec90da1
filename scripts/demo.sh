#!/usr/bin/env bash
# Builds the program, lays out its demo folder beside the build and starts it on the embedded demo
# database. Without a display it runs on a private X display served over VNC on this machine only
# (TigerVNC, localhost, with a one-time password) and says how to connect.
# Arguments go to the program, e.g.  scripts/demo.sh -u demo -p demo2024 -c 0
set -euo pipefail
cd "$(dirname "$0")/.."
raiz=$PWD
scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTRAMONTA_TESTS=OFF -DTRAMONTA_BENCH=OFF
cmake --build build --target tramonta-caja

programa="$raiz/build/bin/tramonta-caja"
demo="$raiz/build/demo"
base="$demo/suite-demo.db"
ini="$raiz/build/bin/Velora.ini"
mkdir -p "$demo"

# The settings file sits beside the executable: one connection entry on the stand-in database.
# An existing file is kept as it is (entries added by the connection list stay).
if [ ! -f "$ini" ]; then
    cat >"$ini" <<FIN
[GENERAL]
CONEXIONES=1

[CONEXION1]
NOMBRE=Demostración
SERVER=sqlite:$base
DATABASE=TramontaOne
WS1=
WS2=
WEBSERVICE=0
FIN
fi
# The demo workstation is cash register 1 (the unsigned-invoices screen lists that register's).
grep -qi '^\[CAJA\]' "$ini" || printf '\n[CAJA]\nCAJA=1\n' >>"$ini"

# The demo's own credentials file, readable by its owner only. The stand-in needs no SQL password;
# the file is there so the program starts as an installation does.
if [ -z "${TRAMONTA_CREDENCIALES:-}" ]; then
    export TRAMONTA_CREDENCIALES="$demo/credenciales"
    if [ ! -f "$TRAMONTA_CREDENCIALES" ]; then
        (umask 077 && printf '# Solo para la demostración\nclave_sql = demo-sin-uso\n' >"$TRAMONTA_CREDENCIALES")
    fi
    chmod 600 "$TRAMONTA_CREDENCIALES"
    # The demo document server's password, made once for this demo folder.
    if ! grep -q '^[[:space:]]*clave_ftp[[:space:]]*=' "$TRAMONTA_CREDENCIALES"; then
        printf 'clave_ftp = %s\n' "$(head -c 32 /dev/urandom | base64 | tr -dc 'A-Za-z0-9' | head -c 16)" \
            >>"$TRAMONTA_CREDENCIALES"
    fi
    # The El Salvador issuer of the demo documents (the demo names no signing service).
    if ! grep -q '^[[:space:]]*nit_dte[[:space:]]*=' "$TRAMONTA_CREDENCIALES"; then
        printf 'nit_dte = 06142803901121\nclave_firma_dte = demo-sin-uso\n' >>"$TRAMONTA_CREDENCIALES"
    fi
fi

# The document server of the backing documents' PDFs: FTP on this machine only, account "ftpCajas"
# with the password of the credentials file, files under build/demo/documentos/ftpCajas. The
# settings file points the upload at its port.
puerto_ftp=2121
documentos="$demo/documentos/ftpCajas"
mkdir -p "$documentos"
if ! grep -qi '^\[FTP\]' "$ini"; then
    printf '\n[FTP]\nUSUARIO=ftpCajas\nPUERTO=%s\n' "$puerto_ftp" >>"$ini"
fi
ftp_pid=
/usr/bin/python3 - "$documentos" "$TRAMONTA_CREDENCIALES" "$puerto_ftp" "$demo/ftp.log" <<'FIN' &
import logging, sys
from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer
raiz, credenciales, puerto, registro = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4]
clave = None
with open(credenciales, encoding="utf-8") as f:
    for linea in f:
        nombre, igual, valor = linea.partition("=")
        if igual and nombre.strip() == "clave_ftp":
            clave = valor.strip()
if not clave:
    sys.exit("Servidor de documentos: el archivo de credenciales no tiene clave_ftp.")
logging.basicConfig(filename=registro, level=logging.INFO)
usuarios = DummyAuthorizer()
usuarios.add_user("ftpCajas", clave, raiz, perm="elradfmw")
FTPHandler.authorizer = usuarios
try:
    servidor = FTPServer(("127.0.0.1", puerto), FTPHandler)
except OSError as e:
    sys.exit(f"Servidor de documentos: no se pudo abrir 127.0.0.1:{puerto} ({e}).")
servidor.serve_forever()
FIN
ftp_pid=$!
echo "Servidor de documentos (FTP): 127.0.0.1:$puerto_ftp, archivos en $documentos"
# Its web side, where the closing's backing documents are viewed: the same files over HTTP on this
# machine only (the demo company's XHTTP is 127.0.0.1:8081).
puerto_http=8081
/usr/bin/python3 -m http.server "$puerto_http" --bind 127.0.0.1 --directory "$demo/documentos" \
    >"$demo/http.log" 2>&1 &
http_pid=$!
echo "Servidor de documentos (HTTP): http://127.0.0.1:$puerto_http/ftpCajas/"

# The program creates the database with its demo data on first use, authorising this computer as a
# cash register. A database made earlier, perhaps under another host name, is brought up to date.
if [ -f "$base" ]; then
    /usr/bin/python3 - "$base" "$(hostname)" <<'FIN'
import sqlite3, sys
ruta, equipo = sys.argv[1], sys.argv[2]
corto = equipo.split(".")[0].upper()[:15]
con = sqlite3.connect(ruta)
tablas = {r[0] for r in con.execute("SELECT name FROM sqlite_master WHERE type = 'table'")}
if {"Cajas", "CajasEquipos"} <= tablas:
    for nombre in {equipo.upper(), corto}:
        con.execute("INSERT OR IGNORE INTO CajasEquipos (IdCaja, IdEquipo, IdUsuarioCrea, FechaCrea) "
                    "SELECT IdCaja, ?, 'demo', datetime('now', 'localtime') FROM Cajas WHERE IdCaja IN (1, 2)",
                    (nombre,))
    con.commit()
if "SYSDATA" in tablas:
    con.execute("UPDATE SYSDATA SET XHTTP = '127.0.0.1:8081' WHERE XHTTP = '127.0.0.1'")
    con.commit()
con.close()
FIN
fi

echo "Usuarios de demostración: README.md, sección \"Usuarios de demostración\"."

servidor=
terminar() {
    [ -n "$ftp_pid" ] && kill "$ftp_pid" 2>/dev/null || true
    [ -n "$http_pid" ] && kill "$http_pid" 2>/dev/null || true
    [ -n "$servidor" ] && kill "$servidor" 2>/dev/null || true
}
trap terminar EXIT

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
    "$programa" "$@"
    exit
fi

# No display: a private one, reachable over VNC from this machine only.
n=1
while [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ]; do n=$((n + 1)); done
puerto=$((5900 + n))
vnc="$demo/vnc"
mkdir -p "$vnc"
chmod 700 "$vnc"
clave=$(head -c 32 /dev/urandom | base64 | tr -dc 'A-Za-z0-9' | head -c 8)
(umask 077 && printf '%s\n' "$clave" | vncpasswd -f >"$vnc/passwd")
Xvnc ":$n" -localhost -rfbport "$puerto" -SecurityTypes VncAuth -PasswordFile "$vnc/passwd" \
    -geometry 1280x800 -depth 24 -desktop "Tramonta Caja" >"$vnc/Xvnc.log" 2>&1 &
servidor=$!
for _ in $(seq 50); do
    [ -e "/tmp/.X11-unix/X$n" ] && break
    kill -0 "$servidor" 2>/dev/null || { cat "$vnc/Xvnc.log" >&2; exit 1; }
    sleep 0.1
done
echo "Sin pantalla: el programa se muestra por VNC solo en este equipo."
echo "  Conéctese con un visor VNC a localhost:$puerto (pantalla :$n), contraseña: $clave"
echo "  Desde otro equipo: ssh -L $puerto:localhost:$puerto <este equipo>, y el visor a localhost:$puerto."
DISPLAY=":$n" QT_QPA_PLATFORM=xcb "$programa" "$@"
