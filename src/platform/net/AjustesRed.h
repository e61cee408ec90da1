#pragma once
// The settings every network call of the program obeys: the certificate authorities that TLS
// peers are checked against and the time limits. Read once at start-up from the workstation's
// settings file (section "RED"), then given to every HTTP client and FTP upload.
//
// Usage:
//     FijarAjustesRed(LeerAjustesRed(ArchivoIni(RutaVeloraIni())));   // at start-up
//     HttpCliente http;                                               // takes AjustesRedActuales()
//
// Also here: the start-up check that the network and JSON services work on this machine, and the
// redaction of addresses in texts that are shown, logged or stored.
//
//     AnticiparComprobacionRed();                  // first thing in main()
//     if (auto f = ComprobarServiciosRed()) ...    // at the start step: the answer
#include <QString>
#include <optional>

namespace tramonta
{

class ArchivoIni;

struct AjustesRed {
    // A file of PEM certificates that TLS peers must chain to; empty: the system's store.
    QString archivoCA;
    // Seconds to open the connection (the TLS handshake, and for FTP the login, included) and for a
    // whole HTTP request.
    int segundosConexion = 15;
    int segundosTotal = 60;
    // FTP: a transfer slower than one byte a second for this long is given up.
    int segundosLentitud = 30;
    // The largest answer read from a web service; a larger one is refused as it arrives, so a
    // runaway peer can neither fill the memory nor reach the screen or the database.
    long long bytesRespuesta = 16LL * 1024 * 1024;
    // The web proxy ("host:port" or "http://host:port") that https requests to other machines go
    // through, as a tunnel; empty: none. Nothing else ever goes through a proxy, whatever the
    // environment's proxy variables say: a plain request would hand its body to the proxy.
    QString proxy;
};

// Section "RED": "CA" (path), "CONEXION", "TOTAL", "LENTITUD" (seconds, 1 or more), "RESPUESTA"
// (megabytes, 1 to 1024), "PROXY" (address). A missing or unusable value keeps the default.
AjustesRed LeerAjustesRed(const ArchivoIni& ini);
void FijarAjustesRed(const AjustesRed& ajustes);
const AjustesRed& AjustesRedActuales();

// Whether HTTP (with TLS), FTP and the JSON objects can be used; the failure's number and
// description when not.
struct FalloRed {
    long long numero = 0;
    QString descripcion;
};
// Once started by AnticiparComprobacionRed, the network half of the check is that process's answer.
std::optional<FalloRed> ComprobarServiciosRed();
// Starts the network half of the check in a process of its own, forked at once: it loads and sets up
// libcurl there, while the program goes on starting without loading it (a certification or an upload
// loads it when first used). That process runs at a lower priority and off the processor the program
// is on, when there is another. Only as the program's first step, before any thread is started.
void AnticiparComprobacionRed();
// The descriptor on which that process answers while its answer has not been read (-1 otherwise): a
// caller that must not wait for it watches it, and asks ComprobarServiciosRed once it can be read.
int ComprobacionRedPendiente();

// `url` without user name, password, query and fragment: "https://host:8443/ruta". Text that is no
// address comes back as "(dirección no válida)".
QString RedactarUrl(const QString& url);

} // namespace tramonta
