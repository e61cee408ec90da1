#include "db/tds/ConexionTds.h"

#include <deque>
#include <mutex>

#include <sybfront.h> // must come before sybdb.h
#include <sybdb.h>

namespace tramonta {

namespace {

// db-lib reports through global handlers; everything runs on the one UI thread.
QString& ultimoError()
{
    static QString e;
    return e;
}

int manejarError(DBPROCESS*, int severidad, int dberr, int, char* dberrstr, char* oserrstr)
{
    Q_UNUSED(severidad);
    Q_UNUSED(dberr);
    QString m = QString::fromUtf8(dberrstr ? dberrstr : "");
    if (oserrstr && *oserrstr)
        m += QStringLiteral(" (") + QString::fromUtf8(oserrstr) + QLatin1Char(')');
    if (ultimoError().isEmpty())
        ultimoError() = m;
    return INT_CANCEL;
}

int manejarMensaje(DBPROCESS*, DBINT, int, int severidad, char* texto, char*, char*, int)
{
    // Severity 10 and below are informational (database or language changed).
    if (severidad > 10) {
        QString m = QString::fromUtf8(texto ? texto : "");
        // The server's own text wins over db-lib's generic follow-up ("General SQL Server error").
        ultimoError() = m;
    }
    return 0;
}

void iniciarDbLib()
{
    static std::once_flag una;
    std::call_once(una, [] {
        dbinit();
        dberrhandle(manejarError);
        dbmsghandle(manejarMensaje);
    });
}

[[noreturn]] void fallar(const QString& defecto)
{
    QString m = ultimoError().isEmpty() ? defecto : ultimoError();
    ultimoError().clear();
    throw ErrorBaseDatos(m);
}

QString textoColumna(DBPROCESS* proc, int tipo, BYTE* dato, DBINT largo)
{
    std::vector<BYTE> buf(std::max<DBINT>(64, largo * 4 + 64));
    DBINT n = dbconvert(proc, tipo, dato, largo, SYBCHAR, buf.data(), DBINT(buf.size()));
    if (n < 0)
        return {};
    return QString::fromUtf8(reinterpret_cast<const char*>(buf.data()), n).trimmed();
}

Valor leerColumna(DBPROCESS* proc, int c)
{
    int tipo = dbcoltype(proc, c);
    BYTE* dato = dbdata(proc, c);
    DBINT largo = dbdatlen(proc, c);
    auto nulo = [&](Valor::Tipo t) { return Valor::Nulo(t); };
    switch (tipo) {
    case SYBINT1:
    case SYBINT2:
    case SYBINT4:
    case SYBINT8:
    case SYBINTN: {
        if (!dato)
            return nulo(Valor::Tipo::Entero);
        DBBIGINT v = 0;
        dbconvert(proc, tipo, dato, largo, SYBINT8, reinterpret_cast<BYTE*>(&v), sizeof v);
        return Valor(static_cast<long long>(v));
    }
    case SYBBIT:
    case SYBBITN:
        if (!dato)
            return nulo(Valor::Tipo::Booleano);
        return Valor(*dato != 0);
    case SYBDECIMAL:
    case SYBNUMERIC:
    case SYBMONEY:
    case SYBMONEY4:
    case SYBMONEYN:
    case SYBFLT8:
    case SYBFLTN:
    case SYBREAL: {
        if (!dato)
            return nulo(Valor::Tipo::Decimal);
        QString t = textoColumna(proc, tipo, dato, largo);
        if (auto d = Decimal::leer(t))
            return Valor(*d);
        double f = 0;
        dbconvert(proc, tipo, dato, largo, SYBFLT8, reinterpret_cast<BYTE*>(&f), sizeof f);
        return Valor(Decimal::desdeDouble(f, 12));
    }
    case SYBDATETIME:
    case SYBDATETIME4:
    case SYBDATETIMN:
    case SYBMSDATE:
    case SYBMSDATETIME2:
    case SYBMSDATETIMEOFFSET:
    case SYBDATE:
    case SYBBIGDATETIME: {
        if (!dato)
            return nulo(Valor::Tipo::FechaHora);
        DBDATEREC2 f{};
        if (dbanydatecrack(proc, &f, tipo, dato) != SUCCEED)
            return Valor(textoColumna(proc, tipo, dato, largo));
        QDate d(f.dateyear, f.datemonth + 1, f.datedmonth);
        QTime h(f.datehour, f.dateminute, f.datesecond, f.datensecond / 1000000);
        return Valor(QDateTime(d, h));
    }
    case SYBBINARY:
    case SYBVARBINARY:
    case SYBIMAGE:
        if (!dato)
            return Valor::Nulo(Valor::Tipo::Bytes);
        return Valor::Bytes(QByteArray(reinterpret_cast<const char*>(dato), largo));
    case SYBCHAR:
    case SYBVARCHAR:
    case SYBTEXT:
    case SYBNTEXT:
    case SYBNVARCHAR:
        if (!dato)
            return nulo(Valor::Tipo::Texto);
        return Valor(QString::fromUtf8(reinterpret_cast<const char*>(dato), largo));
    default:
        if (!dato)
            return nulo(Valor::Tipo::Texto);
        return Valor(textoColumna(proc, tipo, dato, largo));
    }
}

// Values for dbrpcparam; they must live until the call has been sent.
struct ParametroRpc {
    int tipo = SYBVARCHAR;
    DBINT maximo = -1;
    DBINT largo = 0;
    QByteArray dato;
    bool nulo = false;
};

ParametroRpc prepararParametro(DBPROCESS* proc, const Valor& v)
{
    ParametroRpc p;
    switch (v.tipo()) {
    case Valor::Tipo::Texto:
        p.tipo = SYBVARCHAR;
        p.maximo = 8000;
        break;
    case Valor::Tipo::Entero:
        p.tipo = SYBINT4;
        if (!v.esNulo() && (v.aEntero() > INT32_MAX || v.aEntero() < INT32_MIN))
            p.tipo = SYBINT8;
        p.maximo = -1;
        break;
    case Valor::Tipo::Decimal:
        p.tipo = SYBDECIMAL;
        p.maximo = -1;
        break;
    case Valor::Tipo::FechaHora:
        p.tipo = SYBDATETIME;
        p.maximo = -1;
        break;
    case Valor::Tipo::Booleano:
        p.tipo = SYBBIT;
        p.maximo = -1;
        break;
    case Valor::Tipo::Bytes:
        p.tipo = SYBVARBINARY;
        p.maximo = 8000;
        break;
    }
    if (v.esNulo()) {
        p.nulo = true;
        p.largo = 0;
        return p;
    }
    switch (v.tipo()) {
    case Valor::Tipo::Texto:
        p.dato = v.aTexto().toUtf8();
        p.largo = DBINT(p.dato.size());
        if (p.largo > 8000) {
            p.tipo = SYBTEXT;
            p.maximo = -1;
        }
        break;
    case Valor::Tipo::Bytes:
        p.dato = v.aBytes();
        p.largo = DBINT(p.dato.size());
        if (p.largo > 8000) {
            p.tipo = SYBIMAGE;
            p.maximo = -1;
        }
        break;
    case Valor::Tipo::Entero: {
        long long n = v.aEntero();
        if (p.tipo == SYBINT4) {
            DBINT i = DBINT(n);
            p.dato = QByteArray(reinterpret_cast<const char*>(&i), sizeof i);
        } else {
            DBBIGINT i = n;
            p.dato = QByteArray(reinterpret_cast<const char*>(&i), sizeof i);
        }
        p.largo = -1;
        break;
    }
    case Valor::Tipo::Booleano:
        p.dato = QByteArray(1, v.aBooleano() ? 1 : 0);
        p.largo = -1;
        break;
    case Valor::Tipo::Decimal: {
        Decimal d = v.aDecimal();
        std::string t = d.texto();
        DBDECIMAL dec{};
        DBTYPEINFO info{};
        info.precision = 38;
        info.scale = d.escala();
        if (dbconvert_ps(proc, SYBCHAR, reinterpret_cast<const BYTE*>(t.data()), DBINT(t.size()), SYBDECIMAL,
                         reinterpret_cast<BYTE*>(&dec), sizeof dec, &info) < 0)
            throw ErrorBaseDatos(QStringLiteral("No se pudo convertir el número %1.").arg(QString::fromStdString(t)));
        p.dato = QByteArray(reinterpret_cast<const char*>(&dec), sizeof dec);
        p.largo = -1;
        break;
    }
    case Valor::Tipo::FechaHora: {
        QByteArray t = v.aFechaHora().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")).toLatin1();
        DBDATETIME f{};
        if (dbconvert(proc, SYBCHAR, reinterpret_cast<const BYTE*>(t.constData()), DBINT(t.size()), SYBDATETIME,
                      reinterpret_cast<BYTE*>(&f), sizeof f) < 0)
            throw ErrorBaseDatos(QStringLiteral("No se pudo convertir la fecha %1.").arg(QString::fromLatin1(t)));
        p.dato = QByteArray(reinterpret_cast<const char*>(&f), sizeof f);
        p.largo = -1;
        break;
    }
    }
    return p;
}

class ConexionTds : public ConexionAbierta {
public:
    explicit ConexionTds(DBPROCESS* proc) : proc_(proc) {}
    ~ConexionTds() override { Cerrar(); }

    Recordset Ejecutar(const Comando& comando) override
    {
        if (!proc_)
            throw ErrorBaseDatos(QStringLiteral("La conexión está cerrada."));
        ultimoError().clear();
        std::vector<Parametro> parametros;
        QString procedimiento;
        if (comando.esProcedimiento()) {
            procedimiento = comando.texto();
            parametros = comando.parametros();
        } else {
            procedimiento = QStringLiteral("sp_executesql");
            parametros.push_back({QStringLiteral("@stmt"), Valor(comando.texto())});
            if (!comando.parametros().empty()) {
                parametros.push_back({QStringLiteral("@params"), Valor(DeclaracionParametros(comando.parametros()))});
                for (const auto& p : comando.parametros())
                    parametros.push_back(p);
            }
        }
        QByteArray nombre = procedimiento.toUtf8();
        if (dbrpcinit(proc_, nombre.constData(), 0) != SUCCEED)
            fallar(QStringLiteral("No se pudo preparar la llamada a %1.").arg(procedimiento));
        std::deque<ParametroRpc> datos;
        std::deque<QByteArray> nombres;
        for (const auto& p : parametros) {
            datos.push_back(prepararParametro(proc_, p.valor));
            nombres.push_back(p.nombre.toUtf8());
            auto& d = datos.back();
            BYTE* valor = d.nulo ? nullptr : reinterpret_cast<BYTE*>(d.dato.data());
            if (dbrpcparam(proc_, nombres.back().constData(), 0, d.tipo, d.maximo, d.largo, valor) != SUCCEED)
                fallar(QStringLiteral("No se pudo pasar el parámetro %1.").arg(p.nombre));
        }
        if (dbrpcsend(proc_) != SUCCEED || dbsqlok(proc_) != SUCCEED) {
            dbcancel(proc_);
            fallar(QStringLiteral("El servidor rechazó la llamada a %1.").arg(procedimiento));
        }
        return leerResultados();
    }

    void Cerrar() override
    {
        if (proc_)
            dbclose(proc_);
        proc_ = nullptr;
    }

private:
    Recordset leerResultados()
    {
        bool primero = true;
        QStringList columnas;
        std::vector<Recordset::Fila> filas;
        RETCODE rc;
        while ((rc = dbresults(proc_)) != NO_MORE_RESULTS) {
            if (rc == FAIL) {
                dbcancel(proc_);
                fallar(QStringLiteral("Error al leer la respuesta del servidor."));
            }
            int n = dbnumcols(proc_);
            bool tomar = primero && n > 0;
            if (tomar) {
                primero = false;
                for (int c = 1; c <= n; ++c)
                    columnas << QString::fromUtf8(dbcolname(proc_, c));
            }
            RETCODE fila;
            while ((fila = dbnextrow(proc_)) != NO_MORE_ROWS) {
                if (fila == FAIL) {
                    dbcancel(proc_);
                    fallar(QStringLiteral("Error al leer una fila de la respuesta del servidor."));
                }
                if (!tomar || fila != REG_ROW)
                    continue;
                Recordset::Fila f;
                f.reserve(n);
                for (int c = 1; c <= n; ++c)
                    f.push_back(leerColumna(proc_, c));
                filas.push_back(std::move(f));
            }
        }
        // An error raised after the rows (a later statement of the procedure) is still a failure.
        if (!ultimoError().isEmpty())
            fallar(ultimoError());
        return Recordset(columnas, std::move(filas));
    }

    DBPROCESS* proc_;
};

} // namespace

QString DestinoTds::nombreServidor() const
{
    if (!instancia.isEmpty())
        return host + QLatin1Char('\\') + instancia;
    if (puerto > 0)
        return host + QLatin1Char(':') + QString::number(puerto);
    return host;
}

DestinoTds LeerDestinoTds(const QString& origen)
{
    DestinoTds d;
    QString t = origen.trimmed();
    if (t.startsWith(QLatin1String("tcp:"), Qt::CaseInsensitive))
        t = t.mid(4);
    int coma = t.indexOf(QLatin1Char(','));
    if (coma >= 0) {
        d.puerto = t.mid(coma + 1).trimmed().toInt();
        t = t.left(coma).trimmed();
    }
    int barra = t.indexOf(QLatin1Char('\\'));
    if (barra >= 0) {
        d.instancia = t.mid(barra + 1).trimmed();
        t = t.left(barra).trimmed();
    }
    // An explicit port wins over the instance name, as with the other SQL Server clients.
    if (d.puerto > 0)
        d.instancia.clear();
    d.host = t;
    return d;
}

QString TipoSqlServer(const Valor& v)
{
    switch (v.tipo()) {
    case Valor::Tipo::Texto:
        return (!v.esNulo() && v.aTexto().size() > 4000) ? QStringLiteral("nvarchar(max)")
                                                          : QStringLiteral("nvarchar(4000)");
    case Valor::Tipo::Entero:
        if (!v.esNulo() && (v.aEntero() > INT32_MAX || v.aEntero() < INT32_MIN))
            return QStringLiteral("bigint");
        return QStringLiteral("int");
    case Valor::Tipo::Decimal:
        return QStringLiteral("decimal(38,%1)").arg(v.esNulo() ? 0 : v.aDecimal().escala());
    case Valor::Tipo::FechaHora:
        return QStringLiteral("datetime");
    case Valor::Tipo::Booleano:
        return QStringLiteral("bit");
    case Valor::Tipo::Bytes:
        return QStringLiteral("varbinary(max)");
    }
    return {};
}

QString DeclaracionParametros(const std::vector<Parametro>& parametros)
{
    QStringList partes;
    for (const auto& p : parametros)
        partes << p.nombre + QLatin1Char(' ') + TipoSqlServer(p.valor);
    return partes.join(QStringLiteral(", "));
}

std::shared_ptr<ConexionAbierta> AbrirTds(const QMap<QString, QString>& cadena, const OpcionesApertura& op,
                                          const QString& clave)
{
    iniciarDbLib();
    ultimoError().clear();
    DestinoTds destino = LeerDestinoTds(cadena.value(QStringLiteral("data source")));
    if (destino.host.isEmpty())
        throw ErrorBaseDatos(QStringLiteral("La conexión no indica el servidor (Data Source)."));
    LOGINREC* login = dblogin();
    if (!login)
        throw ErrorBaseDatos(QStringLiteral("No se pudo preparar el inicio de sesión con el servidor."));
    QByteArray usuario = cadena.value(QStringLiteral("user id")).toUtf8();
    QByteArray pwd = clave.toUtf8();
    QByteArray base = cadena.value(QStringLiteral("initial catalog")).toUtf8();
    DBSETLUSER(login, usuario.constData());
    DBSETLPWD(login, pwd.constData());
    DBSETLAPP(login, "Tramonta Caja");
    DBSETLCHARSET(login, "UTF-8");
    DBSETLVERSION(login, DBVERSION_74);
    if (!base.isEmpty())
        DBSETLDBNAME(login, base.constData());
    dbsetlogintime(op.tiempoConexion);
    dbsettime(op.tiempoComando);
    QByteArray servidor = destino.nombreServidor().toUtf8();
    DBPROCESS* proc = dbopen(login, servidor.constData());
    pwd.fill('\0');
    dbloginfree(login);
    if (!proc)
        fallar(QStringLiteral("No se pudo conectar con el servidor %1.").arg(destino.nombreServidor()));
    return std::make_shared<ConexionTds>(proc);
}

} // namespace tramonta
