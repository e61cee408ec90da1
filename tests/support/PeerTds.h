#pragma once
// A SQL Server of our own for the tests of the FreeTDS back end. It listens on 127.0.0.1 on a port
// the system picks, speaks enough TDS 7.4 to take a login, decodes
// procedure calls and statements with their parameter names, types and values, records them, and
// answers each procedure from a script. It stops with the object; nothing leaves the loopback.
// It encrypts as told: not at all (it answers that it cannot), the whole session, or the login packet
// alone (an ENCRYPT_OFF answer, as a server gives a client that does not ask for more).
// Like a server, it cuts a (max) value at the session's TEXTSIZE: 4 KB until the client sets one.
// When it serves TLS, a login that arrives in the clear is refused. What a client can make it hold is
// bounded: open connections (one thread each), the size of one message, and the time a connection
// may stay silent.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace tramonta::pruebas
{

// The column types a scripted answer can carry: nvarchar(4000), nvarchar(max) (sent in chunks),
// money, varbinary(max).
enum class TipoTds { Int, BigInt, NVarChar, Decimal, DateTime, Bit, NVarCharMax, Money, VarBinaryMax };

struct ColumnaTds {
    QString nombre;
    TipoTds tipo = TipoTds::NVarChar;
    int precision = 18; // Decimal only
    int escala = 2;     // Decimal only
};

// A cell written as text: "12", "Peña", "12.50", "2024-01-31 10:15:00.000", "1", "0x00ff" (bytes);
// nullopt = Null.
using CeldaTds = std::optional<QString>;
using FilaTds = std::vector<CeldaTds>;

struct ResultadoTds {
    std::vector<ColumnaTds> columnas;
    std::vector<FilaTds> filas;
};

// A message from the server: an error (class above 10) or an informational one.
struct MensajeTds {
    QString texto;
    int numero = 50000;
    int clase = 16;
    int estado = 1;
};

// What a procedure (or statement) answers: its parts in order, then its return status.
struct RespuestaTds {
    struct Parte {
        std::optional<ResultadoTds> resultado;
        std::optional<MensajeTds> mensaje;
        std::optional<QByteArray> crudo; // bytes put into the answer as they are
        std::optional<quint64> cuenta;   // a statement's rows-affected count, without rows
    };
    std::vector<Parte> partes;
    int estado = 0; // RETURNSTATUS

    RespuestaTds& Resultado(std::vector<ColumnaTds> columnas, std::vector<FilaTds> filas);
    RespuestaTds& Error(const QString& texto, int numero = 50000, int clase = 16);
    RespuestaTds& Aviso(const QString& texto, int numero = 0);
    // Tokens written by hand (a hostile or unusual answer), placed among the parts in order.
    RespuestaTds& Crudo(const QByteArray& bytes);
    // The count of a statement inside the procedure that wrote rows and answered none.
    RespuestaTds& Cuenta(quint64 filas);
    RespuestaTds& Estado(int e)
    {
        estado = e;
        return *this;
    }
};

// One parameter as it arrived.
struct ParametroTds {
    QString nombre;
    QString
        tipo; // SQL Server's name: "nvarchar", "varchar", "int", "bigint", "decimal", "datetime", "bit"...
    int codigo = 0;    // the type byte on the wire
    int largo = 0;     // declared length in bytes (0 for fixed-length types)
    int precision = 0; // decimal, numeric
    int escala = 0;
    bool salida = false;
    std::optional<QString> valor; // as text; nullopt = Null
    // "@Nombre nvarchar='Peña'", "@IdCaja int=NULL", "@Monto decimal(38,2)=12.50"
    QString describir() const;
};

// One request: a procedure call (RPC) or a batch of statements.
struct LlamadaTds {
    QString procedimiento; // the name, "sp_executesql" included; empty for a batch
    QString lote;          // the batch text
    // A procedure called by EXEC from an sp_executesql statement: "sp_executesql", and the
    // statement's text. Its parameters are then those the EXEC names, each with the type and value
    // it had in the statement (a local's constant or a parameter of sp_executesql).
    QString envoltorio;
    QString sentencia;
    std::vector<ParametroTds> parametros;
    bool cifrada = false;                                       // it arrived through TLS
    const ParametroTds* parametro(const QString& nombre) const; // without regard to case
    QStringList describir() const;
};

struct LoginTds {
    QString usuario, clave, aplicacion, servidor, base, biblioteca, host, idioma;
    quint32 versionTds = 0; // 0x74000004 for 7.4
    quint32 tamanoPaquete = 0;
    int cifradoPedido = -1; // the client's PRELOGIN encryption byte; -1 = no PRELOGIN came
    bool cifrado = false;   // it arrived through TLS
    QString suite;          // the TLS suite it arrived through, as OpenSSL names it
    bool aceptado = false;
};

enum class CifradoPeerTds { Ninguno, Completo, SoloLogin };

// A peer's bounds unless told otherwise: connections open at once (beyond them a new one is closed as
// it arrives), bytes of one message (a longer one ends its connection; the program's largest, a
// document in base64, is a small part of it), and how long a connection may send nothing before it
// is closed: until its login is taken, and after.
inline constexpr int kMaxConexionesTds = 32;
inline constexpr qint64 kMaxMensajeTds = qint64(16) << 20;
inline constexpr int kPlazoSinLoginTds = 10 * 1000;
inline constexpr int kPlazoConLoginTds = 10 * 60 * 1000;
// The one TLS version the peer speaks: TLS 1.2, as SQL Server does inside TDS 7, or an older one
// of a legacy server.
enum class VersionTlsPeer { Tls10, Tls11, Tls12 };

// A batch of SET statements alone ("SET TEXTSIZE 2147483647"): the session's options, which a
// client sets after its login; kept apart from the calls.
struct PreparacionTds {
    QString lote;
    bool cifrada = false;
};

// A request as a server runs it: a procedure with the parameters it receives (those of an EXEC
// inside sp_executesql included), or a statement with the parameters and locals it declares.
struct PeticionTds {
    bool procedimiento = true;
    QString texto; // the procedure's name, or the statement without its leading locals
    std::vector<ParametroTds> parametros;
    QString host; // the host name the session's login carried (HOST_NAME())
};
// Answers what no script answers; it runs on the connection's thread, one request at a time per
// connection.
using ManejadorTds = std::function<RespuestaTds(const PeticionTds&)>;

class PeerTds
{
public:
    explicit PeerTds(quint16 puerto = 0); // listening when constructed; 0: on a port the system picks
    ~PeerTds();                           // closes every connection and joins its threads
    PeerTds(const PeerTds&) = delete;
    PeerTds& operator=(const PeerTds&) = delete;

    quint16 Puerto() const;
    // "127.0.0.1,<port>", the `Data Source` that reaches this peer.
    QString Origen() const;

    // Only this user and password log in; others get the server's "Login failed" error.
    void Aceptar(const QString& usuario, const QString& clave);
    // The answer for a procedure name (without regard to case), or for the statement text of a
    // call through sp_executesql. A procedure with no script answers the server's "not found".
    void Responder(const QString& procedimiento, RespuestaTds respuesta);
    // What answers the requests no script names (instead of "not found").
    void Atender(ManejadorTds manejador);
    // The next call to this procedure (with this @Opcion, when one is given) is recorded, and its
    // connection ended without an answer (a session dropped in the middle of a call); empty = none.
    void CortarEnLlamadaA(const QString& procedimiento, const QString& opcion = {});
    // The next call to this procedure (with this @Opcion, when one is given) is run and its answer
    // lost: its connection ends right after the call ran, before the answer is sent (a link cut after
    // a write was stored). Empty = none.
    void CortarTrasLlamadaA(const QString& procedimiento, const QString& opcion = {});
    // Requests that arrived since the start or the last Olvidar, across every connection.
    int Peticiones() const;
    // From the next connection on: how the peer encrypts, with this certificate and key (PEM files),
    // and, when given, only the suites of this OpenSSL list ("AES128-SHA:ECDHE-RSA-AES128-SHA"),
    // chosen in its order before the client's.
    void Cifrar(CifradoPeerTds modo, const QString& certificado = {}, const QString& clave = {},
                VersionTlsPeer version = VersionTlsPeer::Tls12, const QString& suites = {});
    // Messages that arrived in the clear after a login.
    int MensajesEnClaro() const;
    // Handshakes the client broke off (a certificate it refused).
    int FallosTls() const;
    // Ends every open connection from the server's side (a restart, a killed session).
    void CortarConexiones();
    // Accepts connections and never answers anything (a hung server).
    void Enmudecer(bool mudo = true);
    // From the next connection on: at most `conexiones` open at once and messages of at most `bytes`.
    void Limitar(int conexiones, qint64 bytes);
    // From the next connection on: the milliseconds a connection may send nothing before it is
    // closed, before its login is taken and after.
    void CerrarInactivas(int msSinLogin, int msConLogin);

    std::vector<LlamadaTds> Llamadas() const;
    // The calls to this procedure (or of this statement text through sp_executesql).
    std::vector<LlamadaTds> LlamadasA(const QString& procedimiento) const;
    std::vector<LoginTds> Logins() const;
    std::vector<PreparacionTds> Preparaciones() const;
    // The encryption byte of every PRELOGIN that arrived (0 off, 1 on, 2 not supported, 3 required).
    std::vector<int> Prelogins() const;
    int ConexionesAceptadas() const;
    int ConexionesAbiertas() const;
    // Waits up to `ms` until no connection is open; answers whether that happened.
    bool EsperarSinConexiones(int ms) const;
    void Olvidar();

private:
    class Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace tramonta::pruebas
