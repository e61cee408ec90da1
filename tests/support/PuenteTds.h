#pragma once
// A SQL Server made of the stand-in: the loopback TDS peer answers every procedure and statement by
// running the stand-in's own handler on the typed values it decoded, and writes the rows with the
// types a SQL Server gives such columns. It speaks TLS with a certificate of its own and records
// every call as the peer does. The handlers take the host name of the session's login as the calling
// workstation, as a server's HOST_NAME() does.
//
// Column types of the answers, by what the stand-in's column holds:
//   whole numbers        int (bigint when a value needs it)
//   decimals             decimal(38,s), s the largest scale among the column's values
//   dates                datetime
//   Booleans             bit
//   texts                nvarchar(4000), nvarchar(max) when a value is longer than 4,000 characters
//   bytes                varbinary(max)
//   only Nulls           the type the Null carries
// A column whose values are of several kinds goes as nvarchar of their texts (and is reported).
#include <QString>
#include <functional>
#include <memory>
#include <mutex>

#include "db/Recordset.h"
#include "db/tds/ConexionTds.h"
#include "support/PeerHttp.h"
#include "support/PeerTds.h"
#include "support/TempDir.h"

namespace tramonta::pruebas
{

// A decoded parameter as the stand-in's handlers take it.
Valor ValorDeParametro(const ParametroTds& p);
// The rows of a handler as a SQL Server answers them (types as above).
RespuestaTds RespuestaDeFilas(const Recordset& filas);

class PuenteTds
{
public:
    PuenteTds(); // listening, with TLS, when constructed
    // On `puerto` (0: one the system picks), with this certificate and key (PEM files; none: one of
    // its own) and this password of the login "qor" (empty: one of its own).
    PuenteTds(quint16 puerto, const CertificadoPrueba& certificado, const QString& clave);
    PuenteTds(const PuenteTds&) = delete;
    PuenteTds& operator=(const PuenteTds&) = delete;

    // The stand-in database file the bridge serves from now on (made with its demo data on first use).
    void Servir(const QString& rutaBase);
    PeerTds& Peer() { return peer_; }
    const PeerTds& Peer() const { return peer_; }
    // "Data Source=127.0.0.1,<port>" with the demo's login and catalog.
    QString Cadena() const;
    // The link's settings: encryption required, checked against the bridge's certificate.
    AjustesTds Ajustes() const;
    QString Clave() const { return clave_; }
    const CertificadoPrueba& Certificado() const { return certificado_; }
    // Opens a connection to the bridge through the SQL Server back end, with these settings and
    // this password in place of the settings file's and the credentials file's.
    std::shared_ptr<ConexionAbierta> Abrir(const OpcionesApertura& op) const;
    // Changes the stand-in's rows of a call before they are sent, as a server that keeps its values
    // otherwise (money to four places, say) would answer them; empty = as the stand-in gives them.
    void AlterarFilas(std::function<void(const PeticionTds&, Recordset&)> alterar);

private:
    RespuestaTds atender(const PeticionTds& p);

    TempDir dir_;
    CertificadoPrueba certificado_;
    QString clave_;
    std::mutex m_;
    QString base_;
    std::function<void(const PeticionTds&, Recordset&)> alterar_;
    PeerTds peer_;
};

// The bridge of this test program, made on first use.
PuenteTds& PuenteComun();

// For one test that needs the bridge whatever this run walks (to cut the link at a call): the demo
// database in `ruta` served by the bridge and the session's connection going through it; with the
// object go the connection, the sessions kept and the way connections open.
class DemoPorPuente
{
public:
    explicit DemoPorPuente(const QString& ruta);
    ~DemoPorPuente();
    DemoPorPuente(const DemoPorPuente&) = delete;
    DemoPorPuente& operator=(const DemoPorPuente&) = delete;
    PuenteTds& Puente() { return puente_; }

private:
    PuenteTds& puente_;
};
// Whether this run walks the stand-in through the bridge (TRAMONTA_PUENTE_TDS set, not "0").
bool PorPuente();
// The connection string of the demo database kept in `ruta`: the stand-in's own, or over the
// bridge the bridge's, with the way connections open set to reach it.
QString CadenaDemo(const QString& ruta);

} // namespace tramonta::pruebas
