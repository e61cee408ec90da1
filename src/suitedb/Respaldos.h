#pragma once
// The backing documents of a register's period in the stand-in (cash-transport bags, bank deposits,
// card batch closes): table CajasRespaldos, one row per document, and the record of each PDF stored
// on the document server in CajasRespaldosDocumentos.
//
// Other areas and tests seed documents of their own periods with SembrarRespaldo:
//
//     RespaldoSembrado r;
//     r.idAperturaCierre = 7;
//     r.tipo = "D";
//     r.numeroBoleta = "778899";
//     r.idBancoCuenta = 1;                 // BancosCuentas.IdTabla
//     r.valorEfe = Decimal(1500);
//     long long id = SembrarRespaldo(db, r);
//
// It creates the tables first when they are missing, so the order of the areas does not matter.
#include <QString>

#include "platform/text/Decimal.h"

struct sqlite3;

namespace tramonta
{

class ConexionAbierta;

struct RespaldoSembrado {
    long long idAperturaCierre = 0;
    QString idMoneda = QStringLiteral("GTQ");
    // "V" cash-transport bag, "D" deposit into a bank account, "P" card terminal batch close.
    QString tipo = QStringLiteral("V");
    QString numeroBolsa;
    QString numeroBoleta;
    // BancosCuentas.IdTabla; 0 for none.
    long long idBancoCuenta = 0;
    // CajasOperadoresTC.IdOperadorTC; 0 for none.
    long long idOperadorTC = 0;
    Decimal valorEfe;
    Decimal valorChP;
    Decimal valorChO;
    // Units of the base currency one unit of idMoneda was worth when the document was made.
    Decimal tasa = Decimal(1);
    // Greater than 0: the document's PDF is on the document server (a row of the upload record is
    // made for it).
    long long idDocumento = 0;
    QString idUsuario = QStringLiteral("admin");
};

// Creates the backing-document tables when they are missing.
void CrearTablasRespaldos(sqlite3* db);

// Adds one document and answers its IdTabla.
long long SembrarRespaldo(sqlite3* db, const RespaldoSembrado& respaldo);

// The demo's own backing documents on its document server: a small PDF of each document the demo
// data seeded, written under `carpeta` (the server's folder of the account ftpCajas) where the
// closing's viewing address looks for it, "<IdCliente>.<IdAgencia>/<IdTabla>.pdf". A file already
// there (an upload) is kept. Reads the demo database through `base`, an open stand-in file. Answers
// how many were written.
int EscribirRespaldosDemo(ConexionAbierta& base, const QString& carpeta);

} // namespace tramonta
