#pragma once
// libcurl, opened the first time HTTP or FTP is used, with its one-time global set-up (the start-up
// check loads it in a process of its own). Only the network sources include this header.
#include <QByteArray>
#include <QString>
#include <curl/curl.h>

#include "platform/net/AjustesRed.h"

namespace tramonta::detalle
{

// The libcurl functions the program calls, with their own types.
struct FuncionesCurl {
    decltype(&curl_global_init) global_init;
    decltype(&curl_easy_init) easy_init;
    decltype(&curl_easy_cleanup) easy_cleanup;
    decltype(&curl_easy_setopt) easy_setopt;
    decltype(&curl_easy_perform) easy_perform;
    decltype(&curl_easy_getinfo) easy_getinfo;
    decltype(&curl_easy_strerror) easy_strerror;
    decltype(&curl_slist_append) slist_append;
    decltype(&curl_slist_free_all) slist_free_all;
    decltype(&curl_version_info) version_info;
};

// The table once libcurl is loaded and set up; null when it cannot be, with the reason (in the
// user's words) in `error`.
const FuncionesCurl* Curl(QString* error = nullptr);

// What every TLS link takes, whatever the system's OpenSSL configuration allows: the peer's
// certificate and host name checked against `archivoCA` (the system's store when empty), TLS 1.2
// or later, and in TLS 1.2 only suites with forward secrecy and authenticated encryption (no CBC,
// no SHA-1 MAC, no static RSA key exchange).
void FijarTls(const FuncionesCurl& k, CURL* c, const QByteArray& archivoCA);
// The cashier's words for a TLS link that failed its checks or its handshake; empty for a failure of
// another kind. `detalle` is libcurl's (or OpenSSL's) own text; `servicio` names what was expected at
// the address ("https") when a plain server answers there.
QString MotivoTls(CURLcode c, const QString& detalle, const AjustesRed& a, const QString& servicio);

} // namespace tramonta::detalle
