#include "db/tds/ConexionTds.h"

#include <QRegularExpression>
#include <algorithm>
#include <cerrno>
#include <deque>
#include <mutex>

#include <sybfront.h> // must come before sybdb.h

#include <QCryptographicHash>
#include <chrono>
#include <dlfcn.h>
#include <poll.h>
#include <sybdb.h>
#include <sys/socket.h>
#include <thread>

#include "db/tds/HiloTds.h"

namespace
{
// While set, counts the TLS sessions that end on this thread.
thread_local int* cierresTls = nullptr;
} // namespace

// With "require", FreeTDS 1.3 meets a pre-login answer of ENCRYPT_OFF by encrypting the login packet
// alone and then ending its TLS session: all that follows would go in the clear. libsybdb reaches
// GnuTLS through its dynamic symbols, so this definition is the one it calls: it notes a TLS session
// that ends while a login is under way, and passes the call on to GnuTLS.
extern "C" void gnutls_deinit(void* sesion)
{
    using Fn = void (*)(void*);
    static const Fn real = reinterpret_cast<Fn>(dlsym(RTLD_NEXT, "gnutls_deinit"));
    if (cierresTls)
        ++*cierresTls;
    if (real)
        real(sesion);
}

namespace tramonta
{

namespace
{

// Whether the libraries' calls of gnutls_deinit reach the definition above; without it a downgraded
// link could not be told apart.
bool guardiaCifradoActiva()
{
    static const bool activa =
        dlsym(RTLD_DEFAULT, "gnutls_deinit") == reinterpret_cast<void*>(&::gnutls_deinit);
    return activa;
}

// db-lib reports through global handlers, on the thread that made the call: each session's calls
// run on a thread of its own, so what they report is kept per thread.
QString& ultimoError()
{
    thread_local QString e;
    return e;
}

// The number of the first db-lib error since the last clear.
int& primerNumero()
{
    thread_local int n = 0;
    return n;
}

// What the calls on this thread are about, for the texts the handlers write: the server, the limit
// in seconds, and whether it is the login (and whether that demands encryption).
struct ContextoTds {
    QString servidor;
    int segundos = 0;
    bool login = false;
    bool cifradoExigido = false;
};
ContextoTds& contexto()
{
    thread_local ContextoTds c;
    return c;
}

// db-lib's own text after the cashier's: "<what happened> (<library text>)."
QString conDetalle(const QString& texto, QString detalle)
{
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
    if (ultimoError().isEmpty())
        primerNumero() = dberr;
    QString m = QString::fromUtf8(dberrstr ? dberrstr : "");
    // The system's text only where a system call failed; on a time-out it is left-over noise
    // ("Operation now in progress"), and with no error at all it reads "Success".
    if (oserr > 0 && oserr != EINPROGRESS && dberr != SYBETIME && oserrstr && *oserrstr)
        m += QStringLiteral(": ") + QString::fromUtf8(oserrstr);
    if (ultimoError().isEmpty())
        ultimoError() = textoError(dberr, m);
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

// Values for dbrpcparam; they must live until the call has been sent. Input parameters take
// maxlen -1; a Null goes with no value and datalen 0, typed.
struct ParametroRpc {
    int tipo = SYBVARCHAR;
    DBINT largo = 0;
    QByteArray dato;
    bool nulo = false;
};

// db-lib sends SYBVARCHAR as nvarchar(n) with n = the UTF-8 length when the client charset is
// UTF-8, but as varchar(8000) once 2n passes 8000 bytes, which would lose what Latin-1 cannot
// hold; longer texts go as SYBNTEXT, which travels as nvarchar(max).
bool textoLargo(const QString& t)
{
    return t.toUtf8().size() > 4000;
}

ParametroRpc prepararParametro(const Valor& v)
{
    ParametroRpc p;
    switch (v.tipo()) {
    case Valor::Tipo::Texto:
        p.tipo = (!v.esNulo() && textoLargo(v.aTexto())) ? SYBNTEXT : SYBVARCHAR;
        break;
    case Valor::Tipo::Entero:
        p.tipo = SYBINT4;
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
        info.precision = 38;
        info.scale = d.escala();
        if (dbconvert_ps(nullptr, SYBCHAR, reinterpret_cast<const BYTE*>(t.data()), DBINT(t.size()),
                         SYBDECIMAL, reinterpret_cast<BYTE*>(&dec), sizeof dec, &info) < 0)
            throw ErrorBaseDatos(
                QStringLiteral("No se pudo convertir el número %1.").arg(QString::fromStdString(t)));
        p.dato = QByteArray(reinterpret_cast<const char*>(&dec), sizeof dec);
        p.largo = DBINT(sizeof dec);
        break;
    }
    case Valor::Tipo::FechaHora: {
        QByteArray t = v.aFechaHora().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")).toLatin1();
        DBDATETIME f{};
        if (dbconvert(nullptr, SYBCHAR, reinterpret_cast<const BYTE*>(t.constData()), DBINT(t.size()),
                      SYBDATETIME, reinterpret_cast<BYTE*>(&f), sizeof f) < 0)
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
    if (v.esNulo())
        return v.tipo() == Valor::Tipo::Decimal;
    if (v.tipo() == Valor::Tipo::Texto)
        return v.aTexto().isEmpty();
    if (v.tipo() == Valor::Tipo::Bytes)
        return v.aBytes().isEmpty();
    return false;
}

QString constanteLocal(const Valor& v)
{
    if (v.esNulo())
        return QStringLiteral("NULL");
    return v.tipo() == Valor::Tipo::Texto ? QStringLiteral("N''") : QStringLiteral("0x");
}

// Names that go into the text of a wrapped call: our own identifiers, never outside input.
bool esNombreParametro(const QString& n)
{
    static const QRegularExpression re(QStringLiteral("^@[\\p{L}_#][\\p{L}\\p{N}_@#$]*$"));
    return re.match(n).hasMatch();
}

bool esNombreProcedimiento(const QString& n)
{
    static const QRegularExpression re(
        QStringLiteral("^[\\p{L}_#][\\p{L}\\p{N}_@#$]*(\\.[\\p{L}_#][\\p{L}\\p{N}_@#$]*){0,3}$"));
    return re.match(n).hasMatch();
}

// Runs one command on an open process and reads its whole answer. Runs on the session's thread.
Recordset ejecutarEn(DBPROCESS* proc, const Comando& comando);
Recordset leerResultados(DBPROCESS* proc);

Recordset ejecutarEn(DBPROCESS* proc, const Comando& comando)
{
    ultimoError().clear();
    EnvioTds envio = PrepararEnvio(comando);
    QByteArray nombre = envio.procedimiento.toUtf8();
    // A call left half-built by an earlier failure would be sent along with this one.
    dbrpcinit(proc, "", DBRPCRESET);
    if (dbrpcinit(proc, nombre.constData(), 0) != SUCCEED)
        fallar(QStringLiteral("No se pudo preparar la llamada a %1.").arg(comando.texto()));
    std::deque<ParametroRpc> datos;
    std::deque<QByteArray> nombres;
    for (const auto& p : envio.parametros) {
        datos.push_back(prepararParametro(p.valor));
        nombres.push_back(p.nombre.toUtf8());
        auto& d = datos.back();
        BYTE* valor = d.nulo ? nullptr : reinterpret_cast<BYTE*>(d.dato.data());
        if (dbrpcparam(proc, nombres.back().constData(), 0, d.tipo, -1, d.largo, valor) != SUCCEED) {
            dbrpcinit(proc, "", DBRPCRESET);
            fallar(QStringLiteral("No se pudo pasar el parámetro %1.").arg(p.nombre));
        }
    }
    if (dbrpcsend(proc) != SUCCEED || dbsqlok(proc) != SUCCEED) {
        if (!dbdead(proc))
            dbcancel(proc);
        fallar(QStringLiteral("El servidor rechazó la llamada a %1.").arg(comando.texto()));
    }
    return leerResultados(proc);
}

Recordset leerResultados(DBPROCESS* proc)
{
    bool primero = true;
    QStringList columnas;
    std::vector<Recordset::Fila> filas;
    RETCODE rc;
    while ((rc = dbresults(proc)) != NO_MORE_RESULTS) {
        if (rc == FAIL) {
            dbcancel(proc);
            fallar(QStringLiteral("Error al leer la respuesta del servidor %1.").arg(contexto().servidor));
        }
        int n = dbnumcols(proc);
        bool tomar = primero && n > 0;
        if (tomar) {
            primero = false;
            for (int c = 1; c <= n; ++c)
                columnas << QString::fromUtf8(dbcolname(proc, c));
        }
        RETCODE fila;
        while ((fila = dbnextrow(proc)) != NO_MORE_ROWS) {
            if (fila == FAIL) {
                dbcancel(proc);
                fallar(QStringLiteral("Error al leer una fila de la respuesta del servidor %1.")
                           .arg(contexto().servidor));
            }
            if (!tomar || fila != REG_ROW)
                continue;
            Recordset::Fila f;
            f.reserve(n);
            for (int c = 1; c <= n; ++c)
                f.push_back(leerColumna(proc, c));
            filas.push_back(std::move(f));
        }
    }
    // An error raised after the rows (a later statement of the procedure) is still a failure.
    if (!ultimoError().isEmpty())
        fallar(ultimoError());
    return Recordset(columnas, std::move(filas));
}

bool prepararSesion(DBPROCESS* proc)
{
    if (dbcmd(proc, "SET TEXTSIZE 2147483647") != SUCCEED || dbsqlexec(proc) != SUCCEED)
        return false;
    RETCODE rc;
    while ((rc = dbresults(proc)) != NO_MORE_RESULTS)
        if (rc == FAIL)
            return false;
    return ultimoError().isEmpty();
}

// The library's side of one session, touched only on the session's thread (or, once that thread has
// been abandoned, by whichever thread comes back last).
struct ProcesoTds {
    DBPROCESS* proc = nullptr;
    int fd = -1;    // its socket
    int tiempo = 0; // the command limit set on it
    bool muerto = false;
};

void cerrarProceso(ProcesoTds& p)
{
    if (p.proc)
        dbclose(p.proc);
    p.proc = nullptr;
}

// The time a caller waits for a call whose library limit is `segundos`: the library's own expiry
// normally answers first, with its own text.
int esperaMs(int segundos)
{
    return segundos * 1000 + 2000;
}

// One SQL Server session: its process and the thread its calls run on.
class SesionTds
{
public:
    SesionTds(QString servidor, int tiempo) : servidor_(std::move(servidor)), tiempo_(tiempo) {}
    ~SesionTds()
    {
        if (!hilo_.Abandonado()) {
            auto p = proceso_;
            hilo_.Correr([p] { cerrarProceso(*p); }, 5000);
        }
        if (hilo_.Abandonado())
            soltar();
    }

    // Opens the process; throws ErrorBaseDatos.
    void Abrir(std::function<DBPROCESS*()> abrir, int segundos)
    {
        auto p = proceso_;
        auto r = hilo_.Pedir<bool>(
            [p, abrir = std::move(abrir)] {
                p->proc = abrir();
                p->fd = p->proc ? dbiordesc(p->proc) : -1;
                return true;
            },
            esperaMs(segundos));
        if (!r) {
            soltar();
            throw ErrorBaseDatos(QStringLiteral("No se pudo conectar con el servidor %1: no respondió en %2 "
                                                "segundos.")
                                     .arg(servidor_)
                                     .arg(segundos));
        }
        socketVisto_ = proceso_->fd;
    }

    Recordset Ejecutar(const Comando& comando, int segundos)
    {
        if (perdida_)
            throw ErrorBaseDatos(
                QStringLiteral("La conexión con el servidor %1 se perdió; repita la operación.")
                    .arg(servidor_));
        if (segundos <= 0)
            segundos = tiempo_;
        auto p = proceso_;
        std::optional<Recordset> r;
        try {
            r = hilo_.Pedir<Recordset>(
                [p, comando, segundos, servidor = servidor_] {
                    contexto() = {servidor, segundos, false, false};
                    if (!p->proc)
                        throw ErrorBaseDatos(QStringLiteral("La conexión está cerrada."));
                    if (p->tiempo != segundos) {
                        // The limit of this process alone; dbsettime would change every session's.
                        dbsetopt(p->proc, DBSETTIME, QByteArray::number(segundos).constData(), 0);
                        p->tiempo = segundos;
                    }
                    try {
                        return ejecutarEn(p->proc, comando);
                    } catch (...) {
                        p->muerto = dbdead(p->proc);
                        throw;
                    }
                },
                esperaMs(segundos));
        } catch (const ErrorBaseDatos&) {
            fallida_ = true;
            throw;
        }
        if (!r) {
            fallida_ = true;
            soltar();
            throw ErrorBaseDatos(
                QStringLiteral("El servidor %1 no respondió en %2 segundos; la conexión se dio por "
                               "perdida.")
                    .arg(servidor_)
                    .arg(segundos));
        }
        return std::move(*r);
    }

    bool Fallida() const { return fallida_; }

    // Fit to be handed to the next operation: nothing failed on it, and its socket has nothing to
    // read (an idle session's server sends nothing; a closed or reset one reads as ready).
    bool Sana() const
    {
        if (perdida_ || fallida_ || proceso_->muerto || socketVisto_ < 0)
            return false;
        pollfd p{socketVisto_, POLLIN | POLLRDHUP, 0};
        return ::poll(&p, 1, 0) == 0;
    }

private:
    // A call did not come back: the session is never used again; its socket is shut so that a
    // library waiting on it returns, and its process is closed by whichever call comes back.
    void soltar()
    {
        perdida_ = true;
        if (socketVisto_ >= 0)
            ::shutdown(socketVisto_, SHUT_RDWR);
        socketVisto_ = -1;
        auto p = proceso_;
        hilo_.AlTerminarAbandonado([p] { cerrarProceso(*p); });
    }

    QString servidor_;
    int tiempo_;
    HiloTds hilo_;
    std::shared_ptr<ProcesoTds> proceso_ = std::make_shared<ProcesoTds>();
    int socketVisto_ = -1;
    bool perdida_ = false;
    bool fallida_ = false;
};

// Sessions handed back, kept for the next operation with the same login and settings, as a pooled
// provider keeps them; an idle one closes after its RETENER seconds.
class Reserva
{
public:
    static Reserva& La()
    {
        static Reserva r;
        return r;
    }

    ~Reserva()
    {
        CerrarTodas();
        {
            std::lock_guard<std::mutex> g(m_);
            parar_ = true;
        }
        cambio_.notify_all();
        if (vigia_.joinable())
            vigia_.join();
    }

    // The latest held session of `clave` that passes its check, or null. Those that fail it, and
    // those of another login or other settings, are closed.
    std::unique_ptr<SesionTds> Tomar(const QByteArray& clave)
    {
        std::vector<std::unique_ptr<SesionTds>> cerrar;
        std::unique_ptr<SesionTds> r;
        {
            std::lock_guard<std::mutex> g(m_);
            for (size_t i = libres_.size(); i-- > 0;) {
                auto& l = libres_[i];
                if (l.clave != clave) {
                    cerrar.push_back(std::move(l.sesion));
                } else if (!r) {
                    if (l.sesion->Sana())
                        r = std::move(l.sesion);
                    else
                        cerrar.push_back(std::move(l.sesion));
                } else {
                    continue;
                }
                libres_.erase(libres_.begin() + long(i));
            }
        }
        return r;
    }

    void Devolver(const QByteArray& clave, std::unique_ptr<SesionTds> sesion, int retener)
    {
        if (retener <= 0 || !sesion->Sana())
            return; // closed here, on leaving
        std::unique_ptr<SesionTds> sobrante;
        {
            std::lock_guard<std::mutex> g(m_);
            libres_.push_back({clave, std::move(sesion), Reloj::now() + std::chrono::seconds(retener)});
            if (libres_.size() > MaximoLibres) {
                sobrante = std::move(libres_.front().sesion);
                libres_.erase(libres_.begin());
            }
            if (!vigia_.joinable())
                vigia_ = std::thread([this] { vigilar(); });
        }
        cambio_.notify_all();
    }

    void CerrarTodas()
    {
        std::vector<Libre> cerrar;
        {
            std::lock_guard<std::mutex> g(m_);
            cerrar.swap(libres_);
        }
    }

    int Libres() const
    {
        std::lock_guard<std::mutex> g(m_);
        return int(libres_.size());
    }

private:
    using Reloj = std::chrono::steady_clock;
    static constexpr size_t MaximoLibres = 4;
    struct Libre {
        QByteArray clave;
        std::unique_ptr<SesionTds> sesion;
        Reloj::time_point vence;
    };

    Reserva() = default;

    // Closes idle sessions as their time runs out.
    void vigilar()
    {
        std::unique_lock<std::mutex> g(m_);
        while (!parar_) {
            auto proximo = Reloj::time_point::max();
            for (const auto& l : libres_)
                proximo = std::min(proximo, l.vence);
            if (proximo == Reloj::time_point::max())
                cambio_.wait(g);
            else
                cambio_.wait_until(g, proximo);
            std::vector<std::unique_ptr<SesionTds>> cerrar;
            const auto ahora = Reloj::now();
            for (size_t i = libres_.size(); i-- > 0;)
                if (libres_[i].vence <= ahora) {
                    cerrar.push_back(std::move(libres_[i].sesion));
                    libres_.erase(libres_.begin() + long(i));
                }
            g.unlock();
            cerrar.clear();
            g.lock();
        }
    }

    mutable std::mutex m_;
    std::condition_variable cambio_;
    std::vector<Libre> libres_;
    std::thread vigia_;
    bool parar_ = false;
};

// What an operation holds: a session lent to it, handed back when it closes.
class ConexionTds : public ConexionAbierta
{
public:
    ConexionTds(std::unique_ptr<SesionTds> sesion, int tiempo, QByteArray clave, int retener)
        : sesion_(std::move(sesion)), tiempo_(tiempo), clave_(std::move(clave)), retener_(retener)
    {
    }
    ~ConexionTds() override { Cerrar(); }

    Recordset Ejecutar(const Comando& comando) override
    {
        if (!sesion_)
            throw ErrorBaseDatos(QStringLiteral("La conexión está cerrada."));
        return sesion_->Ejecutar(comando, tiempo_);
    }

    void Cerrar() override
    {
        if (sesion_)
            Reserva::La().Devolver(clave_, std::move(sesion_), retener_);
    }

private:
    std::unique_ptr<SesionTds> sesion_;
    int tiempo_;
    QByteArray clave_;
    int retener_;
};

} // namespace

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
        if (comando.esProcedimiento() && !esNombreProcedimiento(texto))
            throw ErrorBaseDatos(QStringLiteral("El nombre del procedimiento %1 no es válido.").arg(texto));
        QStringList argumentos;
        for (const auto& p : ps) {
            if (!esNombreParametro(p.nombre))
                throw ErrorBaseDatos(
                    QStringLiteral("El nombre del parámetro %1 no es válido.").arg(p.nombre));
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
        texto = locales.join(QLatin1Char(' ')) + QLatin1Char(' ') + texto;
    } else {
        pasados = ps;
    }
    e.procedimiento = QStringLiteral("sp_executesql");
    e.parametros.push_back({QStringLiteral("@stmt"), Valor(texto)});
    if (!pasados.empty()) {
        e.parametros.push_back({QStringLiteral("@params"), Valor(DeclaracionParametros(pasados))});
        for (const auto& p : pasados)
            e.parametros.push_back(p);
    }
    return e;
}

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
                                          const QString& clave, const AjustesTds& ajustes)
{
    DestinoTds destino = LeerDestinoTds(cadena.value(QStringLiteral("data source")));
    if (destino.host.isEmpty())
        throw ErrorBaseDatos(QStringLiteral("La conexión no indica el servidor (Data Source)."));
    const QString nombre = destino.nombreServidor();
    const bool requerido = ajustes.cifrado.requerido;
    if (requerido && !guardiaCifradoActiva())
        throw ErrorBaseDatos(QStringLiteral("No se puede comprobar que la conexión con el servidor %1 quede "
                                            "cifrada; no se conectó.")
                                 .arg(nombre));
    const QString configuracion = ConfiguracionFreeTds(destino, ajustes.cifrado);
    const int segundosConexion = op.tiempoConexion > 0 ? op.tiempoConexion : ajustes.conexion;
    const int segundosComando = op.tiempoComando > 0 ? op.tiempoComando : ajustes.tiempo;
    const QByteArray usuario = cadena.value(QStringLiteral("user id")).toUtf8();
    const QByteArray base = cadena.value(QStringLiteral("initial catalog")).toUtf8();
    // What a held session must share with this open to stand in for it.
    QCryptographicHash h(QCryptographicHash::Sha256);
    for (const QByteArray& parte : {configuracion.toUtf8(), usuario, base, clave.toUtf8()}) {
        h.addData(QByteArray::number(parte.size()));
        h.addData(":" + parte);
    }
    const QByteArray claveSesion = h.result();
    if (auto retenida = Reserva::La().Tomar(claveSesion))
        return std::make_shared<ConexionTds>(std::move(retenida), segundosComando, claveSesion,
                                             ajustes.retener);
    // FreeTDS reads the file set here before any other and stops at the first that has the section.
    // Set here, and only when it changes: db-lib keeps one copy for every thread, and a login left
    // running on an abandoned thread may still be reading it.
    iniciarDbLib();
    static QByteArray archivo;
    const QByteArray ruta = EscribirConfiguracionFreeTds(configuracion).toLocal8Bit();
    if (ruta != archivo) {
        archivo = ruta;
        dbsetifile(archivo.data());
    }
    // The section of the private configuration, which carries port or instance.
    const QByteArray servidor = destino.host.toUtf8();
    auto sesion = std::make_unique<SesionTds>(nombre, segundosComando);
    sesion->Abrir(
        [=]() -> DBPROCESS* {
            ultimoError().clear();
            primerNumero() = 0;
            contexto() = {nombre, segundosConexion, true, requerido};
            LOGINREC* login = dblogin();
            if (!login)
                throw ErrorBaseDatos(
                    QStringLiteral("No se pudo preparar el inicio de sesión con el servidor."));
            QByteArray pwd = clave.toUtf8();
            DBSETLUSER(login, usuario.constData());
            DBSETLPWD(login, pwd.constData());
            DBSETLAPP(login, "Tramonta Caja");
            DBSETLCHARSET(login, "UTF-8");
            DBSETLVERSION(login, DBVERSION_74);
            if (!base.isEmpty())
                DBSETLDBNAME(login, base.constData());
            dbsetlogintime(segundosConexion);
            int cierres = 0;
            if (requerido)
                cierresTls = &cierres;
            DBPROCESS* proc = dbopen(login, servidor.constData());
            cierresTls = nullptr;
            pwd.fill('\0');
            dbloginfree(login);
            contexto().login = false;
            if (!proc)
                fallar(QStringLiteral("No se pudo conectar con el servidor %1.").arg(nombre));
            if (cierres > 0) {
                // Only the login went encrypted; nothing after it has been sent, and nothing will be.
                dbclose(proc);
                ultimoError().clear();
                throw ErrorBaseDatos(
                    QStringLiteral(
                        "El servidor %1 dejó la conexión sin cifrar después del inicio de sesión: se "
                        "cerró sin enviarle nada más. La conexión exige cifrado (sección [SQLSERVER], "
                        "clave CIFRADO de Velora.ini).")
                        .arg(nombre));
            }
            // The server's own TEXTSIZE (4 KB) would cut every nvarchar(max) and varbinary(max)
            // value it answers: stored documents, signatures, base64 files. Sent only now that the
            // link is known to stay as the settings require.
            if (!prepararSesion(proc)) {
                dbclose(proc);
                fallar(QStringLiteral("No se pudo preparar la sesión con el servidor %1.").arg(nombre));
            }
            return proc;
        },
        segundosConexion);
    return std::make_shared<ConexionTds>(std::move(sesion), segundosComando, claveSesion, ajustes.retener);
}

void CerrarSesionesRetenidas()
{
    Reserva::La().CerrarTodas();
}

int SesionesRetenidas()
{
    return Reserva::La().Libres();
}

} // namespace tramonta
