/*
 * Answers a TDS client from a SQLite file, so that tests can run the program's SQL Server path
 * against the demo database. The peer hands each request to atender, which rebuilds the command,
 * runs it on a fresh SQLite connection and turns the rows into typed TDS columns and text cells.
 * The file served and the row-altering hook are shared with the peer's handler under one mutex.
 * Tests reach the bridge by installing an opener and using its connection string, through
 * DemoPorPuente or, when an environment variable asks for it, CadenaDemo.
 */
#include "support/PuenteTds.h"

#include <QDir>
#include <QFile>
#include <QUuid>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <sqlite3.h>

#include "db/Conexion.h"
#include "db/Sesion.h"
#include "db/sqlite/ConexionSqlite.h"
#include "suitedb/SuiteDb.h"
#include "support/CasosDemo.h"

namespace tramonta::pruebas
{

namespace
{

// Matches exact lower-case names without a size: "decimal" is Decimal, while "decimal(10,2)" or
// "INT" would fall through to Texto, as every unlisted type does.
Valor::Tipo tipoDeNombre(const QString& t)
{
    static const std::set<QString> enteros = {QStringLiteral("int"), QStringLiteral("bigint"),
                                              QStringLiteral("smallint"), QStringLiteral("tinyint")};
    static const std::set<QString> decimales = {QStringLiteral("decimal"), QStringLiteral("numeric"),
                                                QStringLiteral("money"), QStringLiteral("smallmoney")};
    static const std::set<QString> fechas = {QStringLiteral("datetime"), QStringLiteral("smalldatetime"),
                                             QStringLiteral("datetime2"), QStringLiteral("date")};
    static const std::set<QString> bytes = {QStringLiteral("varbinary"), QStringLiteral("binary"),
                                            QStringLiteral("image")};
    if (enteros.count(t))
        return Valor::Tipo::Entero;
    if (decimales.count(t))
        return Valor::Tipo::Decimal;
    if (fechas.count(t))
        return Valor::Tipo::FechaHora;
    if (t == QLatin1String("bit"))
        return Valor::Tipo::Booleano;
    if (bytes.count(t))
        return Valor::Tipo::Bytes;
    return Valor::Tipo::Texto;
}

// Never returns, which lets ValorDeParametro use the parsed value right after its check.
[[noreturn]] void sinLeer(const ParametroTds& p)
{
    throw ErrorBaseDatos(QStringLiteral("El puente no puede leer el parámetro %1.").arg(p.describir()));
}

// The most digits left of the point among a column's decimals.
int digitosEnteros(const Decimal& d)
{
    // Works on the text: "-12.50" loses its sign and fraction and gives 2. "0.75" gives 0, as a
    // lone zero needs no digit of the precision.
    std::string t = d.texto();
    if (!t.empty() && t[0] == '-')
        t.erase(0, 1);
    size_t punto = t.find('.');
    std::string entera = punto == std::string::npos ? t : t.substr(0, punto);
    while (entera.size() > 1 && entera[0] == '0')
        entera.erase(0, 1);
    return entera == "0" ? 0 : int(entera.size());
}

// What SQL Server type a column of the stand-in's rows gets, and each cell's text for it.
ColumnaTds columnaDe(const QString& nombre, const Recordset::TodasLas& filas, int c)
{
    // SQLite rows carry a type in each cell, but a TDS column has just one, so all rows are looked
    // at before choosing. With no rows at all the column becomes NVarChar.
    ColumnaTds col;
    col.nombre = nombre;
    std::set<Valor::Tipo> tipos;
    std::optional<Valor::Tipo> tipoNulo;
    bool fueraDeInt = false, largo = false;
    int escala = 0, enteros = 1;
    for (const auto& f : filas) {
        const Valor& v = f[size_t(c)];
        if (v.esNulo()) {
            // The first null's type is kept for a column that has nothing but nulls; any real
            // value overrides it.
            if (!tipoNulo)
                tipoNulo = v.tipo();
            continue;
        }
        tipos.insert(v.tipo());
        switch (v.tipo()) {
        case Valor::Tipo::Entero:
            // One value outside 32 bits, such as 2147483648, makes the whole column BigInt.
            fueraDeInt = fueraDeInt || v.aEntero() > INT32_MAX || v.aEntero() < INT32_MIN;
            // Digits counted on the text: the lowest bigint has no absolute value in 64 bits.
            enteros = std::max(enteros, int(QString::number(v.aEntero()).remove(u'-').size()));
            break;
        case Valor::Tipo::Decimal:
            escala = std::max(escala, v.aDecimal().escala());
            enteros = std::max(enteros, digitosEnteros(v.aDecimal()));
            break;
        case Valor::Tipo::Texto:
            largo = largo || v.aTexto().size() > 4000;
            break;
        default:
            break;
        }
    }
    if (tipos.empty() && tipoNulo)
        tipos.insert(*tipoNulo);
    // Whole numbers among decimals are not a real mixture: the column goes as Decimal, which is
    // why the Entero case above counts digits too.
    if (tipos == std::set<Valor::Tipo>{Valor::Tipo::Entero, Valor::Tipo::Decimal})
        tipos = {Valor::Tipo::Decimal};
    if (tipos.size() > 1) {
        std::fprintf(stderr, "PuenteTds: la columna %s mezcla tipos; va como nvarchar\n",
                     nombre.toUtf8().constData());
        tipos = {Valor::Tipo::Texto};
        // Lengths are measured again because the first pass looked only at cells that were already
        // text; past 4000 characters nvarchar needs its max form.
        for (const auto& f : filas)
            largo = largo || (!f[size_t(c)].esNulo() && f[size_t(c)].aTexto().size() > 4000);
    }
    const Valor::Tipo tipo = tipos.empty() ? Valor::Tipo::Texto : *tipos.begin();
    switch (tipo) {
    case Valor::Tipo::Entero:
        col.tipo = fueraDeInt ? TipoTds::BigInt : TipoTds::Int;
        break;
    case Valor::Tipo::Decimal:
        col.tipo = TipoTds::Decimal;
        col.precision = 38;
        // Integer digits take priority within the 38 available. 100.125 and 12.50 give 3 integer
        // digits and scale min(3, 35) = 3; with 30 integer digits and a scale of 10, only 8
        // decimals remain.
        col.escala = std::min(escala, 38 - enteros);
        break;
    case Valor::Tipo::FechaHora:
        col.tipo = TipoTds::DateTime;
        break;
    case Valor::Tipo::Booleano:
        col.tipo = TipoTds::Bit;
        break;
    case Valor::Tipo::Bytes:
        col.tipo = TipoTds::VarBinaryMax;
        break;
    case Valor::Tipo::Texto:
        col.tipo = largo ? TipoTds::NVarCharMax : TipoTds::NVarChar;
        break;
    }
    return col;
}

CeldaTds celdaDe(const ColumnaTds& col, const Valor& v)
{
    // Null is the absent optional, so an empty string stays distinct from it.
    if (v.esNulo())
        return std::nullopt;
    switch (col.tipo) {
    case TipoTds::Int:
    case TipoTds::BigInt:
        return QString::number(v.aEntero());
    case TipoTds::Decimal:
    case TipoTds::Money:
        return v.aDecimal().conEscala(col.escala).qtexto();
    case TipoTds::DateTime: {
        QDateTime d = v.aFechaHora();
        // SQLite can hold dates that SQL Server's datetime can't, so the range is checked here,
        // both ends included. The exception leaves RespuestaDeFilas, and atender answers with its
        // message instead of rows.
        if (d.date() < QDate(1753, 1, 1) || d.date() > QDate(9999, 12, 31))
            throw ErrorBaseDatos(
                QStringLiteral("The conversion of a nvarchar data type to a datetime data type "
                               "resulted in an out-of-range value."));
        return d.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    }
    case TipoTds::Bit:
        return v.aBooleano() ? QStringLiteral("1") : QStringLiteral("0");
    case TipoTds::VarBinaryMax:
        // Bytes 01 FF become "0x01ff", and no bytes "0x"; ValorDeParametro reads the same form
        // back.
        return QStringLiteral("0x") + QString::fromLatin1(v.aBytes().toHex());
    case TipoTds::NVarChar:
    case TipoTds::NVarCharMax:
        return v.aTexto();
    }
    return v.aTexto();
}

// The number SQLite changes whenever another connection commits to the file.
long long versionDatos(sqlite3* db)
{
    // No handle gives 0, as does a failed query, so a missing file reads the same before and after
    // and never looks written to.
    if (!db)
        return 0;
    sqlite3_stmt* st = nullptr;
    long long v = 0;
    if (sqlite3_prepare_v2(db, "PRAGMA data_version", -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW)
        v = sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
    return v;
}

} // namespace

Valor ValorDeParametro(const ParametroTds& p)
{
    const Valor::Tipo tipo = tipoDeNombre(p.tipo);
    // A null keeps the declared type, so a null int reaches the command as a null Entero and not
    // as text.
    if (!p.valor)
        return Valor::Nulo(tipo);
    const QString& t = *p.valor;
    switch (tipo) {
    case Valor::Tipo::Entero: {
        bool ok = false;
        // The whole text must be an integer: "12.0" or an empty text is refused rather than cut
        // short.
        long long n = t.toLongLong(&ok);
        if (!ok)
            sinLeer(p);
        return Valor(n);
    }
    case Valor::Tipo::Decimal: {
        auto d = Decimal::leer(t);
        if (!d)
            sinLeer(p);
        return Valor(*d);
    }
    case Valor::Tipo::FechaHora: {
        auto f = LeerFechaIso(t.toStdString());
        if (!f)
            sinLeer(p);
        return Valor(*f);
    }
    case Valor::Tipo::Booleano:
        // Anything but "1" is false.
        return Valor(t == QLatin1String("1"));
    case Valor::Tipo::Bytes:
        // mid(2) drops the "0x" prefix without looking at it.
        return Valor::Bytes(QByteArray::fromHex(t.mid(2).toLatin1()));
    case Valor::Tipo::Texto:
        return Valor(t);
    }
    return Valor(t);
}

RespuestaTds RespuestaDeFilas(const Recordset& filas)
{
    RespuestaTds r;
    // No columns means no result set at all, as for a command that only writes. Columns without
    // rows still go out as an empty result.
    if (filas.Columnas().isEmpty())
        return r;
    std::vector<ColumnaTds> columnas;
    const auto& todas = filas.TodasLasFilas();
    // All column types are settled before the first cell is written, since a cell's text depends
    // on its column's type and scale.
    for (int c = 0; c < filas.Columnas().size(); ++c)
        columnas.push_back(columnaDe(filas.Columnas()[c], todas, c));
    std::vector<FilaTds> celdas;
    celdas.reserve(todas.size());
    for (const auto& f : todas) {
        FilaTds fila;
        for (size_t c = 0; c < columnas.size(); ++c)
            fila.push_back(celdaDe(columnas[c], f[c]));
        celdas.push_back(std::move(fila));
    }
    r.Resultado(std::move(columnas), std::move(celdas));
    return r;
}

PuenteTds::PuenteTds() : PuenteTds(0, {}, {}) {}

PuenteTds::PuenteTds(quint16 puerto, const CertificadoPrueba& certificado, const QString& clave)
    : peer_(puerto)
{
    certificado_ = certificado;
    if (certificado_.certificado.isEmpty()) {
        QDir().mkpath(dir_.archivo(QStringLiteral("puente")));
        certificado_ = CrearCertificadoPrueba(dir_.archivo(QStringLiteral("puente")), {"127.0.0.1"});
    }
    // An empty `clave` gets a random password; peer_ and Abrir both use this field, so the two
    // ends agree.
    clave_ = clave.isEmpty() ? QUuid::createUuid().toString(QUuid::WithoutBraces) : clave;
    peer_.Aceptar(QStringLiteral("qor"), clave_);
    peer_.Cifrar(CifradoPeerTds::Completo, certificado_.certificado, certificado_.clave);
    peer_.Atender([this](const PeticionTds& p) { return atender(p); });
}

void PuenteTds::Servir(const QString& rutaBase)
{
    // Waits for a request in progress, so the file can't change between its steps.
    std::lock_guard<std::mutex> g(m_);
    base_ = rutaBase;
}

QString PuenteTds::Cadena() const
{
    return QStringLiteral("Provider=SQLOLEDB.1;Persist Security Info=False;User ID=qor;"
                          "Initial Catalog=TramontaOne;Data Source=") +
           peer_.Origen();
}

AjustesTds PuenteTds::Ajustes() const
{
    AjustesTds a;
    a.cifrado.requerido = true;
    a.cifrado.certificado = certificado_.certificado;
    return a;
}

std::shared_ptr<ConexionAbierta> PuenteTds::Abrir(const OpcionesApertura& op) const
{
    // The connection string carries no password, so it is passed separately, along with the
    // certificate the peer presents.
    return AbrirTds(LeerCadenaConexion(op.cadena), op, clave_, Ajustes());
}

RespuestaTds PuenteTds::atender(const PeticionTds& p)
{
    // One call at a time, as the program makes them; each on a connection of its own to the file.
    std::lock_guard<std::mutex> g(m_);
    Comando comando = p.procedimiento ? Comando::Procedimiento(p.texto) : Comando::Sentencia(p.texto);
    for (const auto& x : p.parametros)
        comando.Param(x.nombre, ValorDeParametro(x));
    // A second, read-only connection that watches for writes. data_version changes only for
    // commits made by other connections and can be compared only on one handle, so this one stays
    // open across the call and is read before and after it.
    sqlite3* testigo = nullptr;
    const QByteArray ruta = QFile::encodeName(base_);
    if (QFile::exists(base_))
        sqlite3_open_v2(ruta.constData(), &testigo, SQLITE_OPEN_READONLY, nullptr);
    const long long antes = versionDatos(testigo);
    RespuestaTds r;
    try {
        OpcionesApertura op;
        op.cadena = CadenaSuiteDb(base_);
        // The calling workstation is the client's, as a server knows it from the login.
        op.equipo = p.host;
        auto conexion = AbrirSqlite(base_, op);
        Recordset filas = conexion->Ejecutar(comando);
        conexion->Cerrar();
        // Runs before the conversion, so column types and scales follow the altered rows.
        if (alterar_)
            alterar_(p, filas);
        RespuestaTds conFilas = RespuestaDeFilas(filas);
        // A procedure that wrote before it read answers its write's count first, as one without
        // SET NOCOUNT does.
        if (p.procedimiento && testigo && versionDatos(testigo) != antes)
            r.Cuenta(1);
        // Appended after the count, if there is one, so the client meets the write's count before
        // the rows.
        for (auto& parte : conFilas.partes)
            r.partes.push_back(std::move(parte));
    } catch (const ErrorBaseDatos& e) {
        // Replaces r whole, so a failure never follows a partial result. Only procedures carry a
        // non-zero status.
        r = RespuestaTds().Error(e.mensaje()).Estado(p.procedimiento ? -6 : 0);
    } catch (const std::exception& e) {
        r = RespuestaTds().Error(QString::fromUtf8(e.what())).Estado(p.procedimiento ? -6 : 0);
    }
    // Reached after success and after a caught error alike. SQLite accepts a null handle here, and
    // a failed open may leave one that still has to be closed.
    sqlite3_close_v2(testigo);
    return r;
}

void PuenteTds::AlterarFilas(std::function<void(const PeticionTds&, Recordset&)> alterar)
{
    // The hook itself runs with this mutex held, so it must not call AlterarFilas or Servir on the
    // same bridge: it would wait for itself.
    std::lock_guard<std::mutex> g(m_);
    alterar_ = std::move(alterar);
}

PuenteTds& PuenteComun()
{
    static PuenteTds puente;
    // The test log says that the pass went over the bridge, and how much.
    static const bool informe = [] {
        // Registered after `puente` is built, and exit work runs in reverse order, so the report
        // is printed while the bridge still exists.
        std::atexit([] {
            std::fprintf(stderr, "PuenteTds: %d peticiones, %d sesiones\n", PuenteComun().Peer().Peticiones(),
                         int(PuenteComun().Peer().Logins().size()));
        });
        return true;
    }();
    Q_UNUSED(informe);
    return puente;
}

DemoPorPuente::DemoPorPuente(const QString& ruta) : puente_(PuenteComun())
{
    // Sessions held from before are closed first, ahead of the change of file and opener.
    CerrarSesionesRetenidas();
    puente_.Servir(ruta);
    // Captures the shared bridge and not this object, so the opener holds no pointer to a
    // DemoPorPuente that may be gone.
    InstalarAbridor([&puente = puente_](const OpcionesApertura& op) { return puente.Abrir(op); });
    Sesion.CadenaConexion = puente_.Cadena();
}

DemoPorPuente::~DemoPorPuente()
{
    // Connections are closed while the opener is still installed, the reverse of the constructor's
    // order. Sesion.CadenaConexion keeps the bridge's string.
    CerrarConexion();
    CerrarSesionesRetenidas();
    InstalarAbridor({});
}

bool PorPuente()
{
    const QByteArray v = qgetenv("TRAMONTA_PUENTE_TDS");
    // Unset, empty and "0" mean no; any other value means yes, even "no".
    return !v.isEmpty() && v != "0";
}

QString CadenaDemo(const QString& ruta)
{
    // Noted before the choice of route, so the case counts with or without the bridge.
    AnotarCasoDemo();
    if (!PorPuente())
        return CadenaSuiteDb(ruta);
    PuenteTds& puente = PuenteComun();
    puente.Servir(ruta);
    // Set again for every test: a test of scripted rows restores the real back ends when it ends.
    InstalarAbridor([&puente](const OpcionesApertura& op) -> std::shared_ptr<ConexionAbierta> {
        const QString origen = LeerCadenaConexion(op.cadena).value(QStringLiteral("data source"));
        // A string that names a SQLite file skips the bridge, so a test can still open another
        // file directly: "sqlite:/tmp/a.db" loses its 7-character prefix and opens /tmp/a.db.
        if (origen.startsWith(QLatin1String("sqlite:"), Qt::CaseInsensitive))
            return AbrirSqlite(origen.mid(7), op);
        return puente.Abrir(op);
    });
    return puente.Cadena();
}

} // namespace tramonta::pruebas
