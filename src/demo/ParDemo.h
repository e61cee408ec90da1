#pragma once
// What the demo's peers share: their command line, the demo credentials file, a loopback web
// server (TLS when given a certificate) with a cap on what it takes in, and small text helpers.
//
//     par-xxx --puerto 8441 --certificado servidor.pem --clave servidor.key --credenciales archivo
//
// Each peer listens on 127.0.0.1 only, writes "PUERTO <n>" on its standard output once it listens
// (port 0 picks a free one, for tests) and one line per request on its standard error: method,
// path and status, never a header or a body, which carry keys.
#include <httplib.h>

#include <QByteArray>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

namespace tramonta::demo
{

using Json = nlohmann::ordered_json;

struct OpcionesPar {
    int puerto = 0;
    std::string certificado; // PEM; with `clave`, the peer speaks HTTPS
    std::string clave;
    std::string credenciales; // the demo credentials file
    std::string esquemas;     // folder of the tax authority's schemas
    std::string validador;    // the JSON schema checker (El Salvador)
    std::string usuario;      // the account the certifier knows the company by
};

// Reads the command line; on a mistake it says so and ends the program.
OpcionesPar LeerOpciones(int argc, char** argv, const char* nombre);

// The value of `clave` in the credentials file ("clave = valor" lines, "#" comments); ends the
// program when the file cannot be read or lacks it.
std::string Credencial(const OpcionesPar& o, const std::string& clave);

// A server for `o`: TLS when a certificate was given, bodies above 2 MB refused, time-outs.
std::unique_ptr<httplib::Server> CrearServidor(const OpcionesPar& o, const char* nombre);

// Binds 127.0.0.1, says the port and serves until the process is stopped. Returns the exit code.
int Servir(httplib::Server& servidor, const OpcionesPar& o, const char* nombre);

// The answer as JSON, with the status given.
void ResponderJson(httplib::Response& res, const Json& cuerpo, int estado = 200);

// Base64 (standard alphabet); DeBase64 answers false on anything that is not Base64.
std::string Base64(const QByteArray& bytes);
bool DeBase64(const std::string& texto, QByteArray& bytes);
std::string Base64Url(const QByteArray& bytes);

// Compares secrets in time independent of where they differ.
bool IgualesSecreto(const std::string& a, const std::string& b);

// `n` random bytes as upper-case hexadecimal.
std::string HexAleatorio(int n);

// A string member of `j`, "" when missing or not a string.
std::string Cadena(const Json& j, const char* nombre);

} // namespace tramonta::demo
