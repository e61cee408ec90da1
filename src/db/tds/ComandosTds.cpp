// The commands: what goes on the wire for a procedure or a statement (its RPC parameters, the
// sp_executesql wrapping), how each answer is read into a Recordset, and what db-lib reports, on a
// command or at the login, said in Spanish and kept per thread.
#include "db/tds/ComandosTds.h"

#include <QRegularExpression>
#include <algorithm>
#include <cerrno>
#include <deque>
#include <mutex>
#include <optional>

namespace tramonta
{

namespace
{

// Converts through db-lib's character form into a buffer of four bytes per source byte plus 64, so
// 17 bytes of data get 132 and an empty value still gets 64. A failed conversion gives a null text
// instead of throwing.
QString textoColumna(DBPROCESS* proc, int tipo, BYTE* dato, DBINT largo)
{
    std::vector<BYTE> buf(std::max<DBINT>(64, largo * 4 + 64));
    DBINT n = tds::dblib().dbconvert(proc, tipo, dato, largo, SYBCHAR, buf.data(), DBINT(buf.size()));
    if (n < 0)
        return {};
    return QString::fromUtf8(reinterpret_cast<const char*>(buf.data()), n).trimmed();
}

// Reads column c, counted from 1, of the row dbnextrow has just fetched. A Null keeps the kind of
// its column, so the caller can still tell a missing date from a missing number.
Valor leerColumna(DBPROCESS* proc, int c)
{
    int tipo = tds::dblib().dbcoltype(proc, c);
    BYTE* dato = tds::dblib().dbdata(proc, c);
    DBINT largo = tds::dblib().dbdatlen(proc, c);
    auto nulo = [&](Valor::Tipo t) { return Valor::Nulo(t); };
    switch (tipo) {
    case SYBINT1:
    case SYBINT2:
    case SYBINT4:
    case SYBINT8:
    case SYBINTN: {
        if (!dato)
            return nulo(Valor::Tipo::Entero);
        // The integer widths are all widened to eight bytes here, so one branch serves from
        // tinyint to bigint.
        DBBIGINT v = 0;
        tds::dblib().dbconvert(proc, tipo, dato, largo, SYBINT8, reinterpret_cast<BYTE*>(&v), sizeof v);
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
        // The number goes by way of its decimal text, which avoids the binary rounding of a
        // double. A double is used below only when Decimal::leer cannot read that text.
        QString t = textoColumna(proc, tipo, dato, largo);
        if (auto d = Decimal::leer(t))
            return Valor(*d);
        double f = 0;
        tds::dblib().dbconvert(proc, tipo, dato, largo, SYBFLT8, reinterpret_cast<BYTE*>(&f), sizeof f);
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
        // A date db-lib cannot take apart is returned as text, so a date column may then yield a
        // Valor of kind Texto.
        if (tds::dblib().dbanydatecrack(proc, &f, tipo, dato) != SUCCEED)
            return Valor(textoColumna(proc, tipo, dato, largo));
        // db-lib counts months from 0 here and QDate from 1: datemonth 11 becomes December.
        QDate d(f.dateyear, f.datemonth + 1, f.datedmonth);
        // Nanoseconds are cut, not rounded, to the milliseconds QTime holds: 123456700 gives 123.
        QTime h(f.datehour, f.dateminute, f.datesecond, f.datensecond / 1000000);
        return Valor(QDateTime(d, h));
    }
    case SYBBINARY:
    case SYBVARBINARY:
    case SYBIMAGE:
        if (!dato)
            return Valor::Nulo(Valor::Tipo::Bytes);
        // The length is passed explicitly so that zero bytes inside the data do not end it.
        // QByteArray copies the bytes, which db-lib may overwrite at the next row.
        return Valor::Bytes(QByteArray(reinterpret_cast<const char*>(dato), largo));
    case SYBCHAR:
    case SYBVARCHAR:
    case SYBTEXT:
    case SYBNTEXT:
    case SYBNVARCHAR:
        if (!dato)
            return nulo(Valor::Tipo::Texto);
        // Unlike textoColumna this does not trim, so the trailing blanks of a fixed-length char
        // column reach the caller.
        return Valor(QString::fromUtf8(reinterpret_cast<const char*>(dato), largo));
    default:
        if (!dato)
            return nulo(Valor::Tipo::Texto);
        return Valor(textoColumna(proc, tipo, dato, largo));
    }
}

// Values for dbrpcparam; they must live until the call has been sent. Input parameters take
// maxlen -1; a Null goes with no value and datalen 0, typed.
struct ParametroRpc {
    // The db-lib type announced to dbrpcparam; it is set for a Null too, which still travels
    // typed.
    int tipo = SYBVARCHAR;
    // The datalen for dbrpcparam: the byte count for text, binary and decimal, -1 for the
    // fixed-size types, 0 for a Null.
    DBINT largo = 0;
    // Owns the value's bytes; dbrpcparam is given a pointer into this array, not a copy.
    QByteArray dato;
    bool nulo = false;
};

// db-lib sends SYBVARCHAR as nvarchar(n) with n = the UTF-8 length when the client charset is
// UTF-8, but as varchar(8000) once 2n passes 8000 bytes, which would lose what Latin-1 cannot
// hold; longer texts go as SYBNTEXT, which travels as nvarchar(max).
bool textoLargo(const QString& t)
{
    // The limit is on UTF-8 bytes, not characters: 2001 letters "ñ" take 4002 bytes and already
    // count as long, while 4000 plain ASCII letters do not.
    return t.toUtf8().size() > 4000;
}

// Works in two passes: the first picks the wire type, the second fills in the bytes. Nulls leave
// between them, with a type but no data. Throws ErrorBaseDatos when db-lib cannot convert a number
// or a date.
ParametroRpc prepararParametro(const Valor& v)
{
    ParametroRpc p;
    switch (v.tipo()) {
    case Valor::Tipo::Texto:
        p.tipo = (!v.esNulo() && textoLargo(v.aTexto())) ? SYBNTEXT : SYBVARCHAR;
        break;
    case Valor::Tipo::Entero:
        p.tipo = SYBINT4;
        // 2147483647 still goes as a four-byte integer; 2147483648 goes as an eight-byte one.
        // TipoSqlServer uses the same bounds, so the declared type and the sent type agree.
        if (!v.esNulo() && (v.aEntero() > INT32_MAX || v.aEntero() < INT32_MIN))
            p.tipo = SYBINT8;
        break;
    case Valor::Tipo::Decimal:
        p.tipo = SYBDECIMAL;
        break;
    case Valor::Tipo::FechaHora:
        p.tipo = SYBDATETIME;
        break;
    case Valor::Tipo::Booleano:
        p.tipo = SYBBIT;
        break;
    case Valor::Tipo::Bytes:
        // varbinary(n) ends at 8000 bytes, so 8001 bytes go as image.
        p.tipo = (!v.esNulo() && v.aBytes().size() > 8000) ? SYBIMAGE : SYBVARBINARY;
        break;
    }
    if (v.esNulo()) {
        p.nulo = true;
        return p;
    }
    switch (v.tipo()) {
    case Valor::Tipo::Texto:
        p.dato = v.aTexto().toUtf8();
        p.largo = DBINT(p.dato.size());
        break;
    case Valor::Tipo::Bytes:
        p.dato = v.aBytes();
        p.largo = DBINT(p.dato.size());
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
        // The precision and scale travel inside DBDECIMAL; db-lib takes its size as datalen.
        Decimal d = v.aDecimal();
        std::string t = d.texto();
        DBDECIMAL dec{};
        DBTYPEINFO info{};
        // 38 is SQL Server's greatest precision. With the number's own scale it matches what
        // TipoSqlServer declares: a number of scale 2 goes as decimal(38,2).
        info.precision = 38;
        info.scale = d.escala();
        if (tds::dblib().dbconvert_ps(nullptr, SYBCHAR, reinterpret_cast<const BYTE*>(t.data()),
                                      DBINT(t.size()), SYBDECIMAL, reinterpret_cast<BYTE*>(&dec), sizeof dec,
                                      &info) < 0)
            throw ErrorBaseDatos(
                QStringLiteral("No se pudo convertir el número %1.").arg(QString::fromStdString(t)));
        p.dato = QByteArray(reinterpret_cast<const char*>(&dec), sizeof dec);
        p.largo = DBINT(sizeof dec);
        break;
    }
    case Valor::Tipo::FechaHora: {
        // The text puts year, month and day in a fixed order, whatever the locale. The server's
        // datetime counts in steps of 1/300 second, so the milliseconds may come back slightly
        // changed.
        QByteArray t = v.aFechaHora().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")).toLatin1();
        DBDATETIME f{};
        if (tds::dblib().dbconvert(nullptr, SYBCHAR, reinterpret_cast<const BYTE*>(t.constData()),
                                   DBINT(t.size()), SYBDATETIME, reinterpret_cast<BYTE*>(&f), sizeof f) < 0)
            throw ErrorBaseDatos(
                QStringLiteral("No se pudo convertir la fecha %1.").arg(QString::fromLatin1(t)));
        p.dato = QByteArray(reinterpret_cast<const char*>(&f), sizeof f);
        p.largo = -1;
        break;
    }
    }
    return p;
}

// Values db-lib cannot put on the wire as they are: it sends a zero-length text or binary as Null,
// and a Null decimal with precision 0, which the server refuses.
bool sinFormaRpc(const Valor& v)
{
    // Nulls are settled first: a Null decimal needs the detour, while a Null text or binary can be
    // sent as it is.
    if (v.esNulo())
        return v.tipo() == Valor::Tipo::Decimal;
    if (v.tipo() == Valor::Tipo::Texto)
        return v.aTexto().isEmpty();
    if (v.tipo() == Valor::Tipo::Bytes)
        return v.aBytes().isEmpty();
    return false;
}

// Gives the SQL literal for a value sinFormaRpc picked out, and must be called for no other: a
// value that is not Null is taken to be empty, so a filled one would be lost.
QString constanteLocal(const Valor& v)
{
    if (v.esNulo())
        return QStringLiteral("NULL");
    return v.tipo() == Valor::Tipo::Texto ? QStringLiteral("N''") : QStringLiteral("0x");
}

// Names that go into the text of a wrapped call: our own identifiers, never outside input.
bool esNombreParametro(const QString& n)
{
    // Accented letters are accepted, so "@Año" passes; "Año" without the "@" and "@a b" do not.
    static const QRegularExpression re(QStringLiteral("^@[\\p{L}_#][\\p{L}\\p{N}_@#$]*$"));
    return re.match(n).hasMatch();
}

bool esNombreProcedimiento(const QString& n)
{
    // One to four names joined by dots: "dbo.Guardar" passes, while "[dbo].[Guardar]" and
    // "base..Guardar" do not, since brackets and empty parts are not matched.
    static const QRegularExpression re(
        QStringLiteral("^[\\p{L}_#][\\p{L}\\p{N}_@#$]*(\\.[\\p{L}_#][\\p{L}\\p{N}_@#$]*){0,3}$"));
    return re.match(n).hasMatch();
}

} // namespace

namespace tds
{

// The error text pending on this thread; empty means no error. The db-lib handlers write it,
// because they cannot throw through the C library, and the code that made the call reads it
// afterwards.
QString& ultimoError()
{
    thread_local QString e;
    return e;
}

// Written only while ultimoError is still empty, so it keeps the number of the first db-lib error
// and not that of the follow-ups.
int& primerNumero()
{
    thread_local int n = 0;
    return n;
}

// What the handlers need to word an error: the server, the waiting time, and whether a login is
// under way. It is kept per thread, so it must be set on the thread that makes the db-lib call.
ContextoTds& contexto()
{
    thread_local ContextoTds c;
    return c;
}

namespace
{

// db-lib's own text after the cashier's: "<what happened> (<library text>)."
QString conDetalle(const QString& texto, QString detalle)
{
    // The library's own full stop is dropped, since one is added after the bracket: "Falló" with
    // "Timed out." gives "Falló (Timed out)."
    if (detalle.endsWith(QLatin1Char('.')))
        detalle.chop(1);
    return detalle.isEmpty() ? texto + QLatin1Char('.')
                             : texto + QStringLiteral(" (") + detalle + QStringLiteral(").");
}

// A db-lib error, said in Spanish with the server's name, by its class.
QString textoError(int dberr, const QString& detalle)
{
    const ContextoTds& c = contexto();
    const QString servidor = c.servidor;
    switch (dberr) {
    case SYBECONN:
    case SYBESOCK:
        return conDetalle(QStringLiteral("No se pudo conectar con el servidor %1: no acepta la conexión (no "
                                         "está en marcha o no escucha en ese puerto)")
                              .arg(servidor),
                          detalle);
    case SYBETIME:
        // The same time-out is worded in two ways: during a login there was no connection yet,
        // afterwards an open one is given up.
        if (c.login)
            return conDetalle(
                QStringLiteral("No se pudo conectar con el servidor %1: no respondió en %2 segundos")
                    .arg(servidor)
                    .arg(c.segundos),
                detalle);
        return conDetalle(
            QStringLiteral("El servidor %1 no respondió en %2 segundos; la conexión se dio por perdida")
                .arg(servidor)
                .arg(c.segundos),
            detalle);
    case SYBESEOF:
    case SYBEREAD:
    case SYBEWRIT:
        if (c.login)
            return conDetalle(
                QStringLiteral("No se pudo conectar con el servidor %1: cortó la conexión").arg(servidor),
                detalle);
        return conDetalle(QStringLiteral("La conexión con el servidor %1 se perdió").arg(servidor), detalle);
    case SYBEFCON:
        // The driver says only "connection failed" when the server cannot encrypt or its certificate
        // is refused: the cashier is told what this program demands.
        if (c.login && c.cifradoExigido)
            return QStringLiteral(
                       "No se pudo establecer una conexión cifrada con el servidor %1: no la ofrece o "
                       "su certificado no es de confianza. La conexión exige cifrado y un "
                       "certificado válido del servidor (sección [SQLSERVER], claves CIFRADO y "
                       "CERTIFICADO de Velora.ini) (%2).")
                .arg(servidor, detalle);
        return conDetalle(QStringLiteral("No se pudo conectar con el servidor %1").arg(servidor), detalle);
    default:
        return conDetalle(QStringLiteral("Falló la comunicación con el servidor %1").arg(servidor), detalle);
    }
}

int manejarError(DBPROCESS*, int severidad, int dberr, int oserr, char* dberrstr, char* oserrstr)
{
    Q_UNUSED(severidad);
    // Must come before ultimoError is filled below, as both steps use its being empty to recognise
    // the first error.
    if (ultimoError().isEmpty())
        primerNumero() = dberr;
    QString m = QString::fromUtf8(dberrstr ? dberrstr : "");
    // The system's text only where a system call failed; on a time-out it is left-over noise
    // ("Operation now in progress"), and with no error at all it reads "Success".
    if (oserr > 0 && oserr != EINPROGRESS && dberr != SYBETIME && oserrstr && *oserrstr)
        m += QStringLiteral(": ") + QString::fromUtf8(oserrstr);
    // Later errors do not replace the first text, nor one that manejarMensaje has already stored
    // from the server.
    if (ultimoError().isEmpty())
        ultimoError() = textoError(dberr, m);
    // INT_CANCEL makes the db-lib call in progress return failure, so control comes back to C++
    // code that can throw; INT_EXIT would end the program.
    return INT_CANCEL;
}

int manejarMensaje(DBPROCESS*, DBINT numero, int, int severidad, char* texto, char*, char*, int)
{
    // Severity 10 and below are informational (database or language changed).
    if (severidad > 10) {
        QString m = QString::fromUtf8(texto ? texto : "");
        // The server's own text wins over db-lib's generic follow-up ("General SQL Server error").
        // At login it is the server's refusal, in the server's language: the cashier is told so.
        if (contexto().login)
            m = conDetalle(
                numero == 18456
                    ? QStringLiteral("El servidor %1 rechazó el inicio de sesión: el "
                                     "usuario o la contraseña no son válidos")
                          .arg(contexto().servidor)
                    : QStringLiteral("El servidor %1 rechazó el inicio de sesión").arg(contexto().servidor),
                m);
        // Assigned without looking at what is there: with several server errors the last one
        // stays, and a db-lib error already noted gives way to it.
        ultimoError() = m;
    }
    return 0;
}

Recordset leerResultados(DBPROCESS* proc);

} // namespace

// Must run before other db-lib use on any thread. The library is loaded outside the once-only
// block, so a failed load throws without using up the flag, and a later call can try again.
void iniciarDbLib()
{
    QString sinBiblioteca;
    if (!CargarDbLib(sinBiblioteca))
        throw ErrorBaseDatos(sinBiblioteca);
    static std::once_flag una;
    std::call_once(una, [] {
        tds::dblib().dbinit();
        tds::dblib().dberrhandle(manejarError);
        tds::dblib().dbmsghandle(manejarMensaje);
    });
}

[[noreturn]] void fallar(const QString& defecto)
{
    // Copied before the clearing, which also matters when the caller passes ultimoError() itself
    // as the default. Clearing keeps this error from being reported again by the next failure.
    QString m = ultimoError().isEmpty() ? defecto : ultimoError();
    ultimoError().clear();
    throw ErrorBaseDatos(m);
}

// Builds the call, sends it and reads the whole answer, with failures thrown through fallar. The
// texts given to fallar here are used only when the handlers have left no better one.
Recordset ejecutarEn(DBPROCESS* proc, const Comando& comando)
{
    ultimoError().clear();
    // Done before the connection is touched, so a name PrepararEnvio refuses leaves no call begun
    // on it.
    EnvioTds envio = PrepararEnvio(comando);
    QByteArray nombre = envio.procedimiento.toUtf8();
    // A call left half-built by an earlier failure would be sent along with this one.
    tds::dblib().dbrpcinit(proc, "", DBRPCRESET);
    if (tds::dblib().dbrpcinit(proc, nombre.constData(), 0) != SUCCEED)
        fallar(QStringLiteral("No se pudo preparar la llamada a %1.").arg(comando.texto()));
    // db-lib keeps pointers to these names and values until the call is sent. A deque leaves its
    // earlier elements in place as it grows, where a vector would move them.
    std::deque<ParametroRpc> datos;
    std::deque<QByteArray> nombres;
    for (const auto& p : envio.parametros) {
        datos.push_back(prepararParametro(p.valor));
        nombres.push_back(p.nombre.toUtf8());
        auto& d = datos.back();
        BYTE* valor = d.nulo ? nullptr : reinterpret_cast<BYTE*>(d.dato.data());
        if (tds::dblib().dbrpcparam(proc, nombres.back().constData(), 0, d.tipo, -1, d.largo, valor) !=
            SUCCEED) {
            // Drops the parameters added so far, because the call will not be sent.
            tds::dblib().dbrpcinit(proc, "", DBRPCRESET);
            fallar(QStringLiteral("No se pudo pasar el parámetro %1.").arg(p.nombre));
        }
    }
    // dbrpcsend puts the call on the wire and dbsqlok waits for the first of the answer; the
    // second is not tried if the first fails.
    if (tds::dblib().dbrpcsend(proc) != SUCCEED || tds::dblib().dbsqlok(proc) != SUCCEED) {
        // Cancelling discards what is left of the answer so that the connection can take another
        // command; on a dead connection there is nothing to cancel.
        if (!tds::dblib().dbdead(proc))
            tds::dblib().dbcancel(proc);
        fallar(QStringLiteral("El servidor rechazó la llamada a %1.").arg(comando.texto()));
    }
    return leerResultados(proc);
}

namespace
{

// Reads the answer to its end but keeps only the first result that has columns. For a procedure
// that inserts, then selects three columns, then two, the three-column result is returned. The
// rest must still be read: later errors arrive there, and the connection takes no new command
// before the end.
Recordset leerResultados(DBPROCESS* proc)
{
    bool primero = true;
    QStringList columnas;
    std::optional<CeldasLeidas> leidas;
    RETCODE rc;
    while ((rc = tds::dblib().dbresults(proc)) != NO_MORE_RESULTS) {
        if (rc == FAIL) {
            tds::dblib().dbcancel(proc);
            fallar(QStringLiteral("Error al leer la respuesta del servidor %1.").arg(contexto().servidor));
        }
        int n = tds::dblib().dbnumcols(proc);
        // Statements such as INSERT give a result without columns; it is passed over without using
        // up primero.
        bool tomar = primero && n > 0;
        if (tomar) {
            primero = false;
            for (int c = 1; c <= n; ++c)
                columnas << QString::fromUtf8(tds::dblib().dbcolname(proc, c));
            leidas.emplace(size_t(n));
        }
        RETCODE fila;
        while ((fila = tds::dblib().dbnextrow(proc)) != NO_MORE_ROWS) {
            if (fila == FAIL) {
                tds::dblib().dbcancel(proc);
                fallar(QStringLiteral("Error al leer una fila de la respuesta del servidor %1.")
                           .arg(contexto().servidor));
            }
            // Rows of the later results are fetched and dropped, and so are compute rows, for
            // which dbnextrow returns something other than REG_ROW.
            if (!tomar || fila != REG_ROW)
                continue;
            // Cells are added row after row in column order, which is how CeldasLeidas, told the
            // column count, can find them again.
            for (int c = 1; c <= n; ++c)
                leidas->Agregar(leerColumna(proc, c));
        }
    }
    // An error raised after the rows (a later statement of the procedure) is still a failure.
    if (!ultimoError().isEmpty())
        fallar(ultimoError());
    // With no result that has columns this is an empty Recordset without column names; a query
    // that found no rows still brings its names.
    return Recordset(columnas, leidas ? std::move(*leidas) : CeldasLeidas(0));
}

} // namespace

// Lifts the session's limit on long values, beyond which the server would cut them. It reports
// failure by returning false and leaves the text in ultimoError, which must be empty on entry: an
// older error there would also give false.
bool prepararSesion(DBPROCESS* proc)
{
    if (tds::dblib().dbcmd(proc, "SET TEXTSIZE 2147483647") != SUCCEED ||
        tds::dblib().dbsqlexec(proc) != SUCCEED)
        return false;
    RETCODE rc;
    // The results are read to the end even though the statement returns no rows, so that the
    // connection is free for the next command.
    while ((rc = tds::dblib().dbresults(proc)) != NO_MORE_RESULTS)
        if (rc == FAIL)
            return false;
    return ultimoError().isEmpty();
}

} // namespace tds

// Chooses between two forms: a procedure whose values can all travel is called directly by name,
// and the rest goes as text through sp_executesql. One value without an RPC form is enough to wrap
// the whole call.
EnvioTds PrepararEnvio(const Comando& comando)
{
    EnvioTds e;
    const auto& ps = comando.parametros();
    bool envolver =
        std::any_of(ps.begin(), ps.end(), [](const Parametro& p) { return sinFormaRpc(p.valor); });
    if (comando.esProcedimiento() && !envolver) {
        e.procedimiento = comando.texto();
        e.parametros = ps;
        return e;
    }
    QString texto = comando.texto();
    std::vector<Parametro> pasados;
    QStringList locales;
    if (envolver) {
        // Checked only when wrapping, because only then does the name become part of the SQL text.
        if (comando.esProcedimiento() && !esNombreProcedimiento(texto))
            throw ErrorBaseDatos(QStringLiteral("El nombre del procedimiento %1 no es válido.").arg(texto));
        QStringList argumentos;
        for (const auto& p : ps) {
            if (!esNombreParametro(p.nombre))
                throw ErrorBaseDatos(
                    QStringLiteral("El nombre del parámetro %1 no es válido.").arg(p.nombre));
            // On the left is the procedure's parameter, on the right the variable of the same name
            // inside the wrapping text, either passed in or declared there.
            argumentos << p.nombre + QStringLiteral(" = ") + p.nombre;
            if (sinFormaRpc(p.valor))
                locales << QStringLiteral("DECLARE %1 %2 = %3;")
                               .arg(p.nombre, TipoSqlServer(p.valor), constanteLocal(p.valor));
            else
                pasados.push_back(p);
        }
        if (comando.esProcedimiento())
            texto = QStringLiteral("EXEC ") + texto +
                    (argumentos.isEmpty() ? QString() : QStringLiteral(" ")) +
                    argumentos.join(QStringLiteral(", "));
        // Guardar with @Id = 5 and an empty @Nota becomes "DECLARE @Nota nvarchar(4000) = N'';
        // EXEC Guardar @Id = @Id, @Nota = @Nota", and only @Id is passed. The declarations come
        // first because the statement uses them.
        texto = locales.join(QLatin1Char(' ')) + QLatin1Char(' ') + texto;
    } else {
        pasados = ps;
    }
    e.procedimiento = QStringLiteral("sp_executesql");
    // sp_executesql expects the statement first, then the declarations, then the values, so the
    // order of these additions matters.
    e.parametros.push_back({QStringLiteral("@stmt"), Valor(texto)});
    // Left out when nothing is passed, as for a plain statement or when each value became a local:
    // an empty @params text would itself have no RPC form.
    if (!pasados.empty()) {
        e.parametros.push_back({QStringLiteral("@params"), Valor(DeclaracionParametros(pasados))});
        for (const auto& p : pasados)
            e.parametros.push_back(p);
    }
    return e;
}

// The SQL type for a value, used both in the DECLARE of a local and in @params.
QString TipoSqlServer(const Valor& v)
{
    switch (v.tipo()) {
    case Valor::Tipo::Texto:
        // Counted in UTF-16 units, as nvarchar(n) is. Shorter texts all share the length 4000, so
        // the declaration does not change with each text and the server can reuse its plan.
        return (!v.esNulo() && v.aTexto().size() > 4000) ? QStringLiteral("nvarchar(max)")
                                                         : QStringLiteral("nvarchar(4000)");
    case Valor::Tipo::Entero:
        if (!v.esNulo() && (v.aEntero() > INT32_MAX || v.aEntero() < INT32_MIN))
            return QStringLiteral("bigint");
        return QStringLiteral("int");
    case Valor::Tipo::Decimal:
        // Declares the number's own scale, as a smaller one would round it: a scale of 3 gives
        // decimal(38,3). A Null has no digits to keep and takes scale 0.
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

// Gives the list sp_executesql wants, for example "@Id int, @Nota nvarchar(4000)". The names go in
// unchecked here; PrepararEnvio checks them when it wraps a call.
QString DeclaracionParametros(const std::vector<Parametro>& parametros)
{
    QStringList partes;
    for (const auto& p : parametros)
        partes << p.nombre + QLatin1Char(' ') + TipoSqlServer(p.valor);
    return partes.join(QStringLiteral(", "));
}

} // namespace tramonta
