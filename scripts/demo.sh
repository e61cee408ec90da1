#!/usr/bin/env bash
# Builds the program, lays out its demo folder beside the build and starts it on the embedded demo
# database, with the demo's peers on this machine: the document server, the FEL certifier, the older
# registration service, the El Salvador signer and tax authority. Without a display it runs on a
# private X display served over VNC on this machine only (TigerVNC, localhost, with a one-time
# password; X clients only with the display's cookie; JWM as its window manager) and says how
# to connect. One demo runs at a time in a build folder: a second start says so and touches nothing.
# Arguments go to the program, e.g.  scripts/demo.sh -u demo -p demo2024 -c 0
set -euo pipefail
cd "$(dirname "$0")/.."
raiz=$PWD
demo="$raiz/build/demo"
# The demo's folder holds its database, keys, logs and uploaded documents: its owner's alone, also
# when an earlier demo made it.
(umask 077 && mkdir -p "$demo")
chmod 700 "$demo"
# Held for as long as this demo (or anything it started) runs.
exec 9>>"$demo/en-marcha"
if ! flock -n 9; then
    otro=$(cat "$demo/en-marcha" 2>/dev/null || true)
    echo "La demostración ya está en marcha${otro:+ (scripts/demo.sh, proceso $otro)}: termínela antes de" \
        "empezar otra. No se tocó nada de la que corre (su contraseña VNC, sus registros)." >&2
    exit 1
fi
echo $$ >"$demo/en-marcha"
scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTRAMONTA_TESTS=OFF -DTRAMONTA_BENCH=OFF -DTRAMONTA_DEMO=ON
cmake --build build -j"${TRAMONTA_JOBS:-$(nproc)}" --target tramonta-caja base-demo par-fel par-registro par-firmador par-hacienda
# From here on everything made (folders, logs, the uploaded documents, the program's PDFs) is made
# for its owner only; the build above keeps the usual permissions.
umask 077

bin="$raiz/build/bin"
programa="$bin/tramonta-caja"
# A runtime folder of the program's own when the session gives none (Qt warns at every start
# otherwise): its owner's alone, as Qt requires.
if [ -z "${XDG_RUNTIME_DIR:-}" ] || [ ! -d "$XDG_RUNTIME_DIR" ] || [ ! -O "$XDG_RUNTIME_DIR" ]; then
    export XDG_RUNTIME_DIR="$demo/runtime"
    mkdir -p "$XDG_RUNTIME_DIR"
    chmod 700 "$XDG_RUNTIME_DIR"
fi
base="$demo/suite-demo.db"
ini="$raiz/build/bin/Velora.ini"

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
# A section the settings file lacks is added whole; one that is there is kept as it is.
seccion() {
    local nombre=$1
    shift
    grep -qi "^\[$nombre\]" "$ini" || printf '\n[%s]\n%s\n' "$nombre" "$(printf '%s\n' "$@")" >>"$ini"
}
# The demo workstation is cash register 1 (the unsigned-invoices screen lists that register's).
seccion CAJA CAJA=1

aleatoria() { head -c 32 /dev/urandom | base64 | tr -dc 'A-Za-z0-9' | head -c 16; }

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
        printf 'clave_ftp = %s\n' "$(aleatoria)" >>"$TRAMONTA_CREDENCIALES"
    fi
    # The El Salvador issuer of the demo documents and the password of its signing key, which the
    # demo signer checks.
    if ! grep -q '^[[:space:]]*nit_dte[[:space:]]*=' "$TRAMONTA_CREDENCIALES"; then
        printf 'nit_dte = 06142803901121\nclave_firma_dte = %s\n' "$(aleatoria)" >>"$TRAMONTA_CREDENCIALES"
    fi
    # The demo certifier's keys for the company's signing and certification; the demo writes them
    # into the company's parameters (FelPassword2, FelPassword1) below.
    if ! grep -q '^[[:space:]]*fel_llave_firma[[:space:]]*=' "$TRAMONTA_CREDENCIALES"; then
        printf 'fel_llave_firma = %s\nfel_llave_certificacion = %s\n' "$(aleatoria)" "$(aleatoria)" \
            >>"$TRAMONTA_CREDENCIALES"
    fi
fi

# The demo's certificate authority and the certificate of its HTTPS peers (127.0.0.1 and
# localhost), made once; the program trusts that authority only ([RED] CA).
tls="$demo/tls"
mkdir -p "$tls"
chmod 700 "$tls"
if [ ! -f "$tls/ca.pem" ] || [ ! -f "$tls/servidor.pem" ]; then
    (
        umask 077
        openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -days 3650 \
            -subj "/CN=Tramonta Caja demo CA" -keyout "$tls/ca.key" -out "$tls/ca.pem" \
            -addext "basicConstraints=critical,CA:TRUE" -addext "keyUsage=critical,keyCertSign,cRLSign"
        openssl req -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -subj "/CN=127.0.0.1" \
            -keyout "$tls/servidor.key" -out "$tls/servidor.csr"
        printf 'subjectAltName=IP:127.0.0.1,DNS:localhost\nbasicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n' \
            >"$tls/servidor.ext"
        openssl x509 -req -in "$tls/servidor.csr" -CA "$tls/ca.pem" -CAkey "$tls/ca.key" -CAcreateserial \
            -days 825 -sha256 -extfile "$tls/servidor.ext" -out "$tls/servidor.pem"
    ) 2>"$tls/openssl.log"
fi

# The demo's peers on this machine and where the settings point at them.
puerto_fel=8441
puerto_hacienda=8442
puerto_registro=8443
puerto_firmador=8113
seccion RED "CA=$tls/ca.pem"
seccion FEL "FIRMA=https://127.0.0.1:$puerto_fel/sign_solicitud_firmas/firma_xml" \
    "CERTIFICACION=https://127.0.0.1:$puerto_fel/fel/certificacion/v2/dte/"
seccion REGISTRO "NAMESPACE=http://127.0.0.1:$puerto_registro/WebService"
# The demo's fixed settings (scripts/demo-velora.ini): without a receipt printer the tickets and
# forms come out as PDF files (~/TramontaCaja/pdf), and the firm's lines of the receipt tickets.
/usr/bin/python3 - "$ini" "$raiz/scripts/demo-velora.ini" <<'FIN'
import re, sys
ini, plantilla = sys.argv[1], sys.argv[2]
with open(ini, encoding="utf-8", errors="replace") as f:
    actuales = {m.group(1).strip().lower() for m in re.finditer(r"^\[([^\]]+)\]", f.read(), re.M)}
with open(plantilla, encoding="utf-8") as f:
    bloques = re.split(r"(?m)^(?=\[)", f.read())
with open(ini, "a", encoding="utf-8") as f:
    for b in bloques:
        m = re.match(r"\[([^\]]+)\]", b)
        if m and m.group(1).strip().lower() not in actuales:
            f.write("\n" + b.rstrip("\n") + "\n")
FIN

# The document server of the backing documents' PDFs: FTP with explicit TLS (the demo's certificate,
# so the login and every file go encrypted) on this machine only, account "ftpCajas" with the password
# of the credentials file, files under build/demo/documentos/ftpCajas. The settings file points the
# upload at its port.
puerto_ftp=2121
documentos="$demo/documentos/ftpCajas"
mkdir -p "$documentos"
if ! grep -qi '^\[FTP\]' "$ini"; then
    printf '\n[FTP]\nUSUARIO=ftpCajas\nPUERTO=%s\n' "$puerto_ftp" >>"$ini"
fi
# Everything started from here on stops with the script.
# shellcheck source=demo-pantalla.sh
. "$raiz/scripts/demo-pantalla.sh"
servicios=()
terminar() {
    for p in "${servicios[@]}"; do kill "$p" 2>/dev/null || true; done
    cerrar_pantalla
}
trap terminar EXIT
# Waits until a service started in the background (pid $2) has written "PUERTO <n>" into its log
# ($3): answers 0, or 1 after saying why it did not start ($1 names it), from its log.
esperar_servicio() {
    local nombre=$1 pid=$2 registro=$3
    servicios+=("$pid")
    for _ in $(seq 50); do
        grep -q '^PUERTO ' "$registro" 2>/dev/null && return 0
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    echo "$nombre no arrancó; la demostración sigue sin él:" >&2
    sed 's/^/  /' "$registro" >&2
    return 1
}
# A document server started in the background and awaited as esperar_servicio does ($1 names it, $2
# its log, $3 its port, the rest its arguments). The Python on stdin reads its arguments from
# sys.argv[2:] and defines crear(direccion), which makes the server; what follows is the same for
# both: it binds 127.0.0.1 only, says a taken port with its reason, writes "PUERTO <n>" and serves.
servir_en_puerto=$(
    cat <<'FIN'
puerto = int(sys.argv[1])
try:
    servidor = crear(("127.0.0.1", puerto))
except OSError as e:
    motivo = "la dirección ya está en uso (address in use)" if e.errno == errno.EADDRINUSE else str(e)
    sys.exit(f"no se pudo abrir 127.0.0.1:{puerto}: {motivo}")
print("PUERTO", puerto, flush=True)
servidor.serve_forever()
FIN
)
servidor_documentos() {
    local nombre=$1 registro=$2 puerto=$3 codigo
    shift 3
    codigo="$(cat)
$servir_en_puerto"
    /usr/bin/python3 -c "$codigo" "$puerto" "$@" >"$registro" 2>&1 &
    esperar_servicio "$nombre" $! "$registro"
}
servidor_documentos "Servidor de documentos (FTP)" "$demo/ftp.log" "$puerto_ftp" \
    "$documentos" "$TRAMONTA_CREDENCIALES" "$tls/servidor.pem" "$tls/servidor.key" <<'FIN' &&
import errno, logging, sys
from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import TLS_DTPHandler, TLS_FTPHandler
from pyftpdlib.servers import FTPServer
# libcurl starts a data connection's handshake as soon as it connects, before STOR; pyftpdlib's data
# channel would take that early read for a hang-up and close.
class DatosTls(TLS_DTPHandler):
    def readable(self):
        return True if self._ssl_accepting else super().readable()
raiz, credenciales = sys.argv[2], sys.argv[3]
TLS_FTPHandler.certfile, TLS_FTPHandler.keyfile = sys.argv[4], sys.argv[5]
# Nothing in the clear: no login and no transfer before AUTH TLS and PROT P.
TLS_FTPHandler.tls_control_required = True
TLS_FTPHandler.tls_data_required = True
TLS_FTPHandler.dtp_handler = DatosTls
clave = None
with open(credenciales, encoding="utf-8") as f:
    for linea in f:
        nombre, igual, valor = linea.partition("=")
        if igual and nombre.strip() == "clave_ftp":
            clave = valor.strip()
if not clave:
    sys.exit("el archivo de credenciales no tiene clave_ftp.")
logging.basicConfig(stream=sys.stderr, level=logging.INFO)
usuarios = DummyAuthorizer()
usuarios.add_user("ftpCajas", clave, raiz, perm="elradfmw")
TLS_FTPHandler.authorizer = usuarios
def crear(direccion):
    return FTPServer(direccion, TLS_FTPHandler)
FIN
    echo "Servidor de documentos (FTP): 127.0.0.1:$puerto_ftp, archivos en $documentos"
# Its web side, where the closing's backing documents are viewed: the same files over HTTP on this
# machine only (the demo company's XHTTP is 127.0.0.1:8081).
puerto_http=8081
servidor_documentos "Servidor de documentos (HTTP)" "$demo/http.log" "$puerto_http" "$demo/documentos" <<'FIN' &&
import errno, functools, http.server, sys
manejador = functools.partial(http.server.SimpleHTTPRequestHandler, directory=sys.argv[2])
def crear(direccion):
    return http.server.ThreadingHTTPServer(direccion, manejador)
FIN
    echo "Servidor de documentos (HTTP): http://127.0.0.1:$puerto_http/ftpCajas/"

# The demo database with its demo data is made before the program first opens it, authorising this
# computer as a cash register. It then gets this installation's own values: the peers' addresses and
# the certifier's keys of the credentials file. A database made earlier, perhaps under another host
# name, is brought up to date. The document server gets a PDF of each of the demo's own backing
# documents that it lacks, so that "XR03" > "Ver Respaldos" opens them.
"$bin/base-demo" "$base" "$documentos"
# It holds the users' password hashes and the certifier's keys: its owner's alone, also when made
# by an earlier demo.
chmod 600 "$base"
/usr/bin/python3 - "$base" "$(hostname)" "$TRAMONTA_CREDENCIALES" "$puerto_fel" "$puerto_hacienda" \
    "$puerto_registro" "$puerto_firmador" <<'FIN'
import sqlite3, sys
ruta, equipo, credenciales = sys.argv[1], sys.argv[2], sys.argv[3]
fel, hacienda, registro, firmador = sys.argv[4:8]
claves = {}
with open(credenciales, encoding="utf-8") as f:
    for linea in f:
        nombre, igual, valor = linea.partition("=")
        if igual and not nombre.strip().startswith("#"):
            claves[nombre.strip()] = valor.strip()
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
    con.execute("UPDATE SYSDATA SET eServicio = ? WHERE IFNULL(eServicio, '') = ''",
                (f"https://127.0.0.1:{registro}/WebService/RegistroFacturas.asmx",))
    con.commit()
if "Parametros" in tablas:
    # Addresses left empty point at the demo's peers; the keys are the credentials file's.
    for nombre, valor in (("FESVFirmador", f"http://127.0.0.1:{firmador}/firmardocumento/"),
                          ("FESVToken", f"https://127.0.0.1:{hacienda}/seguridad/auth"),
                          ("FESVRecepcion", f"https://127.0.0.1:{hacienda}/fesv/recepciondte")):
        con.execute("UPDATE Parametros SET Valor = ? WHERE Parametro = ? AND IFNULL(Valor, '') = ''",
                    (valor, nombre))
    for nombre, clave in (("FelPassword1", "fel_llave_certificacion"), ("FelPassword2", "fel_llave_firma")):
        if claves.get(clave):
            con.execute("UPDATE Parametros SET Valor = ? WHERE Parametro = ?", (claves[clave], nombre))
    con.commit()
con.close()
FIN

# The peers, each a program of ours on 127.0.0.1 (build/bin/par-*), logging one line per request
# into build/demo/<peer>.log. A peer that cannot start is said, with its reason, and the demo goes
# on without it.
arrancar_par() {
    local nombre=$1
    shift
    "$bin/$nombre" "$@" >"$demo/$nombre.log" 2>&1 &
    esperar_servicio "$nombre" $! "$demo/$nombre.log"
}
certificado=(--certificado "$tls/servidor.pem" --clave "$tls/servidor.key")
arrancar_par par-fel --puerto "$puerto_fel" "${certificado[@]}" --credenciales "$TRAMONTA_CREDENCIALES" \
    --esquemas "$raiz/tests/einvoice/sat" --usuario DEMO_FEL &&
    echo "Certificador FEL (firma y certificación): https://127.0.0.1:$puerto_fel/"
arrancar_par par-registro --puerto "$puerto_registro" "${certificado[@]}" &&
    echo "Registro de facturas (SOAP): https://127.0.0.1:$puerto_registro/WebService/RegistroFacturas.asmx"
arrancar_par par-firmador --puerto "$puerto_firmador" --credenciales "$TRAMONTA_CREDENCIALES" &&
    echo "Firmador de El Salvador: http://127.0.0.1:$puerto_firmador/firmardocumento/"
arrancar_par par-hacienda --puerto "$puerto_hacienda" "${certificado[@]}" --esquemas "$raiz/tests/einvoice/mh" \
    --validador "$raiz/tests/einvoice/validar_dte.py" &&
    echo "Hacienda de El Salvador (token y recepción): https://127.0.0.1:$puerto_hacienda/"

echo "Usuarios de demostración: README.md, sección \"Demo users\"."

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
    "$programa" "$@"
    exit
fi

# No display: a private one, reachable over VNC from this machine only, with its window manager;
# the program gets the display's cookie (XAUTHORITY).
abrir_pantalla "$demo/vnc" || exit 1
echo "Sin pantalla: el programa se muestra por VNC solo en este equipo."
echo "  Conéctese con un visor VNC a localhost:$pantalla_puerto (pantalla :$pantalla_n), contraseña: $pantalla_clave"
echo "  Desde otro equipo: ssh -L $pantalla_puerto:localhost:$pantalla_puerto <este equipo>, y el visor a localhost:$pantalla_puerto."
DISPLAY=":$pantalla_n" QT_QPA_PLATFORM=xcb "$programa" "$@"
