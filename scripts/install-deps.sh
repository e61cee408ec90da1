#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the demo need. Idempotent: apt-get runs
# only when something is missing, and its package lists are refreshed once.
set -euo pipefail

paquetes=(
    build-essential cmake ninja-build pkg-config
    # the linker: a fraction of ld.bfd's CPU for the same executables
    mold
    qt6-base-dev libgl-dev
    freetds-dev
    libsqlite3-dev
    # the stand-in's password hashing
    libgcrypt20-dev
    libcurl4-openssl-dev
    nlohmann-json3-dev
    libpugixml-dev
    libqrencode-dev
    # zbarimg reads the printed QR codes back in tests
    zbar-tools
    # report export: the OLE2 container of .xls files; xlrd reads them back in tests, pdftoppm
    # shows printed pages
    libgsf-1-dev python3-xlrd poppler-utils
    libgtest-dev libgmock-dev
    # the loopback peers of the tests and of the demo (HTTPS through OpenSSL; the demo certifier
    # checks the FEL documents against the tax authority's schemas with libxml2), and the demo's
    # certificates
    libcpp-httplib-dev libssl-dev openssl libxml2-dev
    # the document server's FTP with TLS (pyftpdlib's TLS handler needs pyOpenSSL)
    python3 python3-pyftpdlib python3-openssl
    # the anchor of the FEL document bench: the same tree built by lxml
    python3-lxml
    fonts-liberation fonts-dejavu-core
    libbenchmark-dev
    libxlsxwriter-dev
    # the El Salvador documents are checked against the tax authority's JSON schemas
    python3-jsonschema
    # xmllint: the FEL documents are checked against the tax authority's schemas
    libxml2-utils
    # the sources are checked against the repository's .clang-format
    clang-format
    # the fuzz targets are built as libFuzzer programs in CI (scripts/test-fuzz.sh): clang and its
    # libFuzzer and sanitizer run times
    clang libclang-rt-dev
    # the demo's private display when there is none: VNC on localhost only, X clients only with the
    # display's cookie (xauth)
    tigervnc-standalone-server tigervnc-tools xauth
    # its window manager: every window gets its title bar and close box, the newest comes to the
    # front with the focus
    jwm
    # the display's test and the demo's walk: X clients that list, raise and close windows
    x11-utils xdotool
    # the display's test cuts a message box out of the picture a VNC viewer receives (pamcut)
    netpbm
    # Qt's own texts in Spanish (the standard buttons "Aceptar", "Cancelar"), loaded at start
    qt6-translations-l10n
)

faltan=()
for p in "${paquetes[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
        faltan+=("$p")
    fi
done

[ ${#faltan[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update
$sudo apt-get install -y --no-install-recommends "${faltan[@]}"
