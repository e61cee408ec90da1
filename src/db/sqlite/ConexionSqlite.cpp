#include "db/sqlite/ConexionSqlite.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include "db/sqlite/BibliotecaSqlite.h"

namespace tramonta
{

namespace
{

struct Registro {
    QHash<QString, ManejadorProcedimiento> procedimientos;
    QHash<QString, ManejadorProcedimiento> sentencias; // by their text, simplified and lower-cased
    RevisionRespuesta revisar;
    std::function<void(sqlite3*)> crear;
    std::mutex preparando;
    std::function<void()> preparar;
};

Registro& registro()
{
    static Registro r;
    return r;
}

[[noreturn]] void fallar(sqlite3* db, const QString& contexto)
{
    throw ErrorBaseDatos(contexto + QStringLiteral(": ") + QString::fromUtf8(Sqlite3().errmsg(db)));
}

class Sentencia
{
public:
    Sentencia(sqlite3* db, const QString& sql) : db_(db)
    {
        QByteArray t = sql.toUtf8();
        if (Sqlite3().prepare_v2(db, t.constData(), int(t.size()), &st_, nullptr) != SQLITE_OK)
            fallar(db, QStringLiteral("Error en la sentencia"));
    }
    ~Sentencia() { Sqlite3().finalize(st_); }
    sqlite3_stmt* get() const { return st_; }

    void enlazar(const std::vector<Parametro>& parametros)
    {
        int n = Sqlite3().bind_parameter_count(st_);
        for (int i = 1; i <= n; ++i) {
            const char* nombre = Sqlite3().bind_parameter_name(st_, i);
            QString buscado = nombre ? QString::fromUtf8(nombre) : QString();
            const Valor* v = nullptr;
            for (const auto& p : parametros)
                if (p.nombre.compare(buscado, Qt::CaseInsensitive) == 0)
                    v = &p.valor;
            if (!v)
                throw ErrorBaseDatos(
                    QStringLiteral("Debe declarar la variable escalar \"%1\".").arg(buscado));
            enlazar(i, *v);
        }
    }

private:
    void enlazar(int i, const Valor& v)
    {
        int rc = SQLITE_OK;
        if (v.esNulo()) {
            rc = Sqlite3().bind_null(st_, i);
        } else {
            switch (v.tipo()) {
            case Valor::Tipo::Entero:
                rc = Sqlite3().bind_int64(st_, i, v.aEntero());
                break;
            case Valor::Tipo::Booleano:
                rc = Sqlite3().bind_int(st_, i, v.aBooleano() ? 1 : 0);
                break;
            case Valor::Tipo::Bytes: {
                QByteArray b = v.aBytes();
                rc = Sqlite3().bind_blob(st_, i, b.constData(), int(b.size()), SQLITE_TRANSIENT);
                break;
            }
            case Valor::Tipo::FechaHora: {
                QByteArray t = v.aFechaHora().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")).toUtf8();
                rc = Sqlite3().bind_text(st_, i, t.constData(), int(t.size()), SQLITE_TRANSIENT);
                break;
            }
            case Valor::Tipo::Decimal:
            case Valor::Tipo::Texto: {
                QByteArray t = v.aTexto().toUtf8();
                rc = Sqlite3().bind_text(st_, i, t.constData(), int(t.size()), SQLITE_TRANSIENT);
                break;
            }
            }
        }
        if (rc != SQLITE_OK)
            fallar(db_, QStringLiteral("Error al pasar un parámetro"));
    }

    sqlite3* db_;
    sqlite3_stmt* st_ = nullptr;
};

enum class Clase { Libre, Entero, Decimal, Fecha, Bit };

Clase claseDeclarada(const char* decl)
{
    if (!decl)
        return Clase::Libre;
    QString d = QString::fromUtf8(decl).toUpper();
    if (d.contains(QLatin1String("DATE")) || d.contains(QLatin1String("TIME")))
        return Clase::Fecha;
    if (d.contains(QLatin1String("BIT")) || d.contains(QLatin1String("BOOL")))
        return Clase::Bit;
    if (d.contains(QLatin1String("DEC")) || d.contains(QLatin1String("NUMERIC")) ||
        d.contains(QLatin1String("MONEY")) || d.contains(QLatin1String("REAL")) ||
        d.contains(QLatin1String("FLOA")) || d.contains(QLatin1String("DOUB")))
        return Clase::Decimal;
    if (d.contains(QLatin1String("INT")))
        return Clase::Entero;
    return Clase::Libre;
}

// The texts of the same column on the rows before: a column that repeats its text (a series, a
// currency, an empty message) shares one string instead of making it again on every row. Two are
// kept, so that a column that goes back and forth between two values (two currencies) shares too.
// A number written as text (an amount, a rate) that repeats is read once in the same way.
struct TextosPrevios {
    QString ultimo;     // null when there was none
    QString penultimo;  // the one before it that differed from it
    std::string cifras; // the bytes `numero` was read from
    std::optional<Decimal> numero;
    DiaLeido dia; // of a date column
    // Rows in a row whose value was none of those kept: a column that keeps giving new values (a
    // name, an amount) stops looking among them, and looks again now and then.
    unsigned fallos = 0;

    bool buscar() const { return fallos < 8 || fallos % 256 == 0; }
    void acierto() { fallos = 0; }
    void fallo() { ++fallos; }
};

// Whether the bytes are the text of `previo`: ASCII, and as many as its characters.
[[gnu::always_inline]] inline bool mismoTexto(const char* bytes, int n, const QString& previo)
{
    if (previo.size() != n)
        return false;
    const QChar* q = previo.constData();
    for (int i = 0; i < n; ++i)
        if (uchar(bytes[i]) >= 0x80 || q[i].unicode() != uchar(bytes[i]))
            return false;
    return true;
}

// One cell as every read takes it from the row: NULL, a blob, a whole or floating number, or a
// text. A Boolean column is read as the whole number SQLite makes of whatever it holds, a date
// column's number as SQLite's text of it: what the cell becomes then needs nothing else of the row.
// The cell is read through its value, valid until the next step: one lookup of the column, not one
// per call. Such a value is unguarded by SQLite's locks; the connection is only its thread's.
// Made in place in the loop over a row's cells: a call per cell costs a tenth of the read.
[[gnu::always_inline]] inline CeldaCruda leerCeldaSqlite(const FuncionesSqlite& sq, sqlite3_value* celda,
                                                         Clase clase)
{
    const int tipo = sq.value_type(celda);
    if (tipo == SQLITE_NULL)
        return {};
    if (tipo == SQLITE_BLOB) {
        const char* b = static_cast<const char*>(sq.value_blob(celda));
        const int n = sq.value_bytes(celda);
        return CeldaCruda::DeBytes(CeldaCruda::Tipo::Bytes, {b ? b : "", b ? size_t(n) : 0});
    }
    if (clase == Clase::Bit)
        return CeldaCruda::DeEntero(sq.value_int64(celda));
    if (clase != Clase::Fecha) {
        if (tipo == SQLITE_INTEGER)
            return CeldaCruda::DeEntero(sq.value_int64(celda));
        if (tipo == SQLITE_FLOAT)
            return CeldaCruda::DeReal(sq.value_double(celda));
    }
    const char* t = reinterpret_cast<const char*>(sq.value_text(celda));
    const int n = sq.value_bytes(celda);
    return CeldaCruda::DeBytes(CeldaCruda::Tipo::Texto, {t ? t : "", t ? size_t(n) : 0});
}

// The Valor of a cell of a column of `clase`. `previos` holds the column's texts on the rows before,
// updated here; a text that is none of them goes into `textos` once its column has stopped looking
// among them (with no `textos`, into a string of its own). The value is made where it stays: `poner`
// takes what makes it.
template <class Poner>
void hacerValorSqlite(const CeldaCruda& celda, Clase clase, TextosPrevios& previos, TextosLeidos* textos,
                      Poner&& poner)
{
    using Tipo = CeldaCruda::Tipo;
    if (celda.tipo == Tipo::Nulo) {
        switch (clase) {
        case Clase::Entero:
            return poner(Valor::Nulo(Valor::Tipo::Entero));
        case Clase::Decimal:
            return poner(Valor::Nulo(Valor::Tipo::Decimal));
        case Clase::Fecha:
            return poner(Valor::Nulo(Valor::Tipo::FechaHora));
        case Clase::Bit:
            return poner(Valor::Nulo(Valor::Tipo::Booleano));
        case Clase::Libre:
            return poner(Valor::Nulo(Valor::Tipo::Texto));
        }
    }
    if (celda.tipo == Tipo::Bytes)
        return poner(Valor::Bytes(QByteArray(celda.bytes.data(), qsizetype(celda.bytes.size()))));
    // A QString is made only for a value that stays text.
    const std::string_view b = celda.bytes;
    auto texto = [&] { return QString::fromUtf8(b.data(), qsizetype(b.size())); };
    switch (clase) {
    case Clase::Bit:
        return poner(celda.entero != 0);
    case Clase::Fecha:
        if (const auto f = LeerFechaIso(b, &previos.dia))
            return poner(*f);
        return poner(Valor(texto()).aFechaHora()); // also a date with other blanks around it; else it throws
    case Clase::Decimal: {
        if (celda.tipo == Tipo::Real)
            return poner(Decimal::desdeDouble(celda.real, 12));
        if (celda.tipo == Tipo::Entero)
            return poner(Decimal(celda.entero));
        const bool buscar = previos.buscar();
        if (buscar && previos.numero && b == previos.cifras) {
            previos.acierto();
            return poner(*previos.numero);
        }
        auto d = Decimal::leer(b);
        if (!d)
            return poner(texto());
        if (buscar) {
            previos.fallo();
            previos.cifras.assign(b);
            previos.numero = d;
        } else {
            previos.fallo();
        }
        return poner(*d);
    }
    case Clase::Entero:
    case Clase::Libre:
        break;
    }
    if (celda.tipo == Tipo::Entero)
        return poner(celda.entero);
    if (celda.tipo == Tipo::Real)
        return poner(Decimal::desdeDouble(celda.real, 12));
    if (!previos.buscar()) {
        previos.fallo();
        if (textos)
            return poner(textos->Guardar(b));
        return poner(texto());
    }
    if (!previos.ultimo.isNull() && mismoTexto(b.data(), int(b.size()), previos.ultimo)) {
        previos.acierto();
        return poner(previos.ultimo);
    }
    if (!previos.penultimo.isNull() && mismoTexto(b.data(), int(b.size()), previos.penultimo)) {
        previos.acierto();
        std::swap(previos.ultimo, previos.penultimo);
        return poner(previos.ultimo);
    }
    previos.fallo();
    previos.penultimo = std::move(previos.ultimo);
    previos.ultimo = texto();
    poner(previos.ultimo);
}

// A statement's answer as the reader takes it: its columns, the class each is read as, and its rows
// one at a time, each cell fetched once.
class LecturaSqlite
{
public:
    LecturaSqlite(sqlite3* db, const QString& sql, const std::vector<Parametro>& parametros)
        : db_(db), st_(db, sql), sq_(Sqlite3())
    {
        st_.enlazar(parametros);
        // Asked once for the whole answer: its rows read every value through it.
        const int n = sq_.column_count(st_.get());
        for (int c = 0; c < n; ++c) {
            columnas_ << QString::fromUtf8(sq_.column_name(st_.get(), c));
            clases_.push_back(claseDeclarada(sq_.column_decltype(st_.get(), c)));
        }
        celdas_.resize(clases_.size());
    }
    const QStringList& Columnas() const { return columnas_; }
    const std::vector<Clase>& Clases() const { return clases_; }
    // Steps to the next row; false after the last one.
    bool Paso()
    {
        const int rc = sq_.step(st_.get());
        if (rc == SQLITE_DONE)
            return false;
        if (rc != SQLITE_ROW)
            fallar(db_, QStringLiteral("Error al leer"));
        return true;
    }
    // Cell `c` of the row stepped to, valid until the next step.
    CeldaCruda Celda(size_t c) const
    {
        return leerCeldaSqlite(sq_, sq_.column_value(st_.get(), int(c)), clases_[c]);
    }
    // The next row's cells, valid until the next call; false after the last row.
    bool Siguiente()
    {
        if (!Paso())
            return false;
        for (size_t c = 0; c < clases_.size(); ++c)
            celdas_[c] = Celda(c);
        return true;
    }
    std::span<const CeldaCruda> Celdas() const { return celdas_; }

private:
    sqlite3* db_;
    Sentencia st_;
    const FuncionesSqlite& sq_;
    QStringList columnas_;
    std::vector<Clase> clases_;
    std::vector<CeldaCruda> celdas_;
};

// How the cells of columns of these classes become values, one letter a column.
QByteArray formaDe(const std::vector<Clase>& clases)
{
    QByteArray f;
    for (Clase c : clases)
        f += char('0' + int(c));
    return f;
}

// Makes a value of a cell of one of the columns, kept or fresh, as the reader makes it; its texts
// become strings of their own (what is made so is kept long after the answer).
HacerValor hacedorDe(std::vector<Clase> clases)
{
    struct Estado {
        std::vector<Clase> clases;
        std::vector<TextosPrevios> previos;
    };
    auto e = std::make_shared<Estado>();
    e->previos.resize(clases.size());
    e->clases = std::move(clases);
    return [e](size_t columna, const CeldaCruda& celda) {
        Valor v;
        hacerValorSqlite(celda, e->clases.at(columna), e->previos[columna], nullptr,
                         [&v](auto&& valor) { v = Valor(std::forward<decltype(valor)>(valor)); });
        return v;
    };
}

// Said when another call holds the file's write lock for longer than the call may wait.
QString textoOcupada(int segundos)
{
    return QStringLiteral(
               "La base de datos está ocupada por otra llamada: no se obtuvo su bloqueo de escritura "
               "tras esperar %1 s, y no se hizo nada. Intente de nuevo.")
        .arg(segundos);
}

// One call as one transaction that takes the write lock before its first read: two tills' calls on one
// file run one after the other, so that neither passes a check that the other's write makes false.
// A call that fails leaves nothing of itself.
class TransaccionLlamada
{
public:
    TransaccionLlamada(sqlite3* db, int segundos) : db_(db), segundos_(segundos)
    {
        paso("BEGIN IMMEDIATE");
        abierta_ = true;
    }
    ~TransaccionLlamada()
    {
        if (abierta_)
            Sqlite3().exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    TransaccionLlamada(const TransaccionLlamada&) = delete;
    TransaccionLlamada& operator=(const TransaccionLlamada&) = delete;

    void Confirmar()
    {
        paso("COMMIT");
        abierta_ = false;
    }

private:
    void paso(const char* sql)
    {
        const int rc = Sqlite3().exec(db_, sql, nullptr, nullptr, nullptr);
        if (rc == SQLITE_OK)
            return;
        // The busy wait of the connection ran out.
        if ((rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED)
            throw ErrorBaseDatos(textoOcupada(segundos_));
        fallar(db_, QStringLiteral("Error en la transacción"));
    }

    sqlite3* db_;
    int segundos_;
    bool abierta_ = false;
};

class ConexionSqlite : public ConexionAbierta
{
public:
    ConexionSqlite(sqlite3* db, QString equipo, int segundosEspera)
        : db_(db), equipo_(std::move(equipo)), segundosEspera_(segundosEspera)
    {
    }
    ~ConexionSqlite() override { Cerrar(); }

    Recordset Ejecutar(const Comando& comando) override
    {
        if (!db_)
            throw ErrorBaseDatos(QStringLiteral("La conexión está cerrada."));
        if (!comando.esProcedimiento() &&
            comando.texto().simplified().compare(QLatin1String("SELECT GETDATE() AS FECHA"),
                                                 Qt::CaseInsensitive) == 0)
            return Recordset({QStringLiteral("FECHA")}, {{Valor(QDateTime::currentDateTime())}});
        TransaccionLlamada transaccion(db_, segundosEspera_);
        Recordset respuesta = ejecutar(comando, nullptr);
        transaccion.Confirmar();
        return respuesta;
    }

    Recordset EjecutarCrudas(const Comando& comando, LectorFilas& crudas) override
    {
        if (!db_ || (!comando.esProcedimiento() &&
                     comando.texto().simplified().compare(QLatin1String("SELECT GETDATE() AS FECHA"),
                                                          Qt::CaseInsensitive) == 0))
            return Ejecutar(comando);
        TransaccionLlamada transaccion(db_, segundosEspera_);
        Recordset respuesta = ejecutar(comando, &crudas);
        transaccion.Confirmar();
        return respuesta;
    }

    void Cerrar() override
    {
        if (db_)
            Sqlite3().close_v2(db_);
        db_ = nullptr;
    }

private:
    // `crudas`: where the rows go raw, when the caller takes them so.
    Recordset ejecutar(const Comando& comando, LectorFilas* crudas)
    {
        if (!comando.esProcedimiento()) {
            QString t = comando.texto().simplified();
            auto s = registro().sentencias.constFind(t.toLower());
            if (s != registro().sentencias.constEnd()) {
                ContextoProcedimiento ctx(db_, comando, equipo_);
                return s.value()(ctx);
            }
            if (crudas) {
                ConsultarSqlite(db_, comando.texto(), comando.parametros(), *crudas);
                return Recordset();
            }
            return ConsultarSqlite(db_, comando.texto(), comando.parametros());
        }
        auto it = registro().procedimientos.constFind(comando.texto().toLower());
        if (it == registro().procedimientos.constEnd())
            throw ErrorBaseDatos(
                QStringLiteral("No se encontró el procedimiento almacenado '%1'.").arg(comando.texto()));
        ContextoProcedimiento ctx(db_, comando, equipo_, crudas);
        Recordset respuesta = it.value()(ctx);
        // Rows handed raw were revised as they went.
        if (registro().revisar && !ctx.RespondioCrudas())
            registro().revisar(comando, respuesta);
        return respuesta;
    }

    sqlite3* db_;
    QString equipo_;
    int segundosEspera_;
};

} // namespace

Valor ContextoProcedimiento::Param(const QString& nombre) const
{
    const Valor* v = comando_.parametro(nombre);
    return v ? *v : Valor();
}

QString ContextoProcedimiento::Texto(const QString& nombre) const
{
    return Param(nombre).textoONada();
}

long long ContextoProcedimiento::Entero(const QString& nombre) const
{
    Valor v = Param(nombre);
    try {
        return v.esNulo() ? 0 : v.aEntero();
    } catch (const ErrorBaseDatos&) {
        return 0;
    }
}

Decimal ContextoProcedimiento::Numero(const QString& nombre) const
{
    Valor v = Param(nombre);
    try {
        return v.esNulo() ? Decimal() : v.aDecimal();
    } catch (const ErrorBaseDatos&) {
        return Decimal();
    }
}

Recordset ContextoProcedimiento::Consultar(const QString& sql, const std::vector<Parametro>& p) const
{
    return ConsultarSqlite(db_, sql, p);
}

Recordset ContextoProcedimiento::Consultar(const QString& sql, const std::vector<Parametro>& p,
                                           const std::function<bool(std::span<Valor>)>& revisar) const
{
    return ConsultarSqlite(db_, sql, p, revisar);
}

Recordset ContextoProcedimiento::Responder(const QString& sql, const std::vector<Parametro>& p)
{
    if (!crudas_ || respondioCrudas_)
        return ConsultarSqlite(db_, sql, p);
    RevisionColumnas revisar;
    if (registro().revisar)
        revisar = [this](const Recordset& primera) {
            Recordset revisada = primera;
            registro().revisar(comando_, revisada);
            return revisada.Columnas();
        };
    respondioCrudas_ = true;
    ConsultarSqlite(db_, sql, p, *crudas_, revisar);
    return Recordset();
}

int ContextoProcedimiento::Ejecutar(const QString& sql, const std::vector<Parametro>& p) const
{
    return EjecutarSqlite(db_, sql, p);
}

long long ContextoProcedimiento::UltimoId() const
{
    return Sqlite3().last_insert_rowid(db_);
}

void RegistrarProcedimiento(const QString& nombre, ManejadorProcedimiento manejador)
{
    registro().procedimientos.insert(nombre.toLower(), std::move(manejador));
}

void FijarRevisionRespuestas(RevisionRespuesta revisar)
{
    registro().revisar = std::move(revisar);
}

void RegistrarSentencia(const QString& texto, ManejadorProcedimiento manejador)
{
    registro().sentencias.insert(texto.simplified().toLower(), std::move(manejador));
}

bool ProcedimientoRegistrado(const QString& nombre)
{
    return registro().procedimientos.contains(nombre.toLower());
}

void RegistrarCreacionBase(std::function<void(sqlite3*)> crear)
{
    registro().crear = std::move(crear);
}

void PrepararAntesDeAbrir(std::function<void()> preparar)
{
    std::lock_guard<std::mutex> cerrojo(registro().preparando);
    registro().preparar = std::move(preparar);
}

std::shared_ptr<ConexionAbierta> AbrirSqlite(const QString& ruta, const OpcionesApertura& opciones)
{
    {
        std::lock_guard<std::mutex> cerrojo(registro().preparando);
        if (const std::function<void()> preparar = std::exchange(registro().preparar, {}))
            preparar();
    }
    bool nueva = !QFileInfo::exists(ruta);
    sqlite3* db = nullptr;
    QByteArray r = QFile::encodeName(ruta);
    // A connection is opened for one operation on the thread that runs it and ends with the rows it
    // answered, which no other thread reads: SQLite's lock around every call on it guards nothing.
    if (Sqlite3().open_v2(r.constData(), &db,
                          SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                          nullptr) != SQLITE_OK) {
        QString m = QStringLiteral("No se pudo abrir la base de datos %1: %2")
                        .arg(ruta, QString::fromUtf8(db ? Sqlite3().errmsg(db) : "sin memoria"));
        Sqlite3().close_v2(db);
        throw ErrorBaseDatos(m);
    }
    // The wait for another call's write lock is bounded (the command's limit, or half a minute when it
    // has none) and told when it runs out.
    const int espera = opciones.tiempoComando > 0 ? opciones.tiempoComando : 30;
    auto conexion = std::make_shared<ConexionSqlite>(
        db, opciones.equipo.isEmpty() ? NombreDeEsteEquipo() : opciones.equipo, espera);
    Sqlite3().busy_timeout(db, espera * 1000);
    Sqlite3().exec(db, "PRAGMA foreign_keys = ON", nullptr, nullptr, nullptr);
    if (nueva && registro().crear) {
        try {
            EjecutarScriptSqlite(db, QStringLiteral("BEGIN"));
            registro().crear(db);
            EjecutarScriptSqlite(db, QStringLiteral("COMMIT"));
        } catch (...) {
            Sqlite3().exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            conexion->Cerrar();
            QFile::remove(ruta);
            throw;
        }
    }
    return conexion;
}

Recordset ConsultarSqlite(sqlite3* db, const QString& sql, const std::vector<Parametro>& parametros)
{
    return ConsultarSqlite(db, sql, parametros, {});
}

Recordset ConsultarSqlite(sqlite3* db, const QString& sql, const std::vector<Parametro>& parametros,
                          const std::function<bool(std::span<Valor>)>& revisar)
{
    LecturaSqlite lectura(db, sql, parametros);
    const std::vector<Clase>& clases = lectura.Clases();
    const size_t n = clases.size();
    CeldasLeidas celdas(n);
    std::vector<TextosPrevios> previos(n);
    TextosLeidos textos;
    while (lectura.Paso()) {
        if (n == 0)
            celdas.FilaSinColumnas();
        else
            celdas.EmpezarFila();
        // Each cell made as soon as it is fetched.
        for (size_t c = 0; c < n; ++c)
            hacerValorSqlite(lectura.Celda(c), clases[c], previos[c], &textos, [&celdas](auto&& valor) {
                celdas.AgregarEnFila(std::forward<decltype(valor)>(valor));
            });
        // Worked on while its cells are fresh in the cache, not in a later pass over the answer.
        if (revisar && !revisar(celdas.UltimaFila()))
            celdas.QuitarUltimaFila();
    }
    return Recordset(lectura.Columnas(), std::move(celdas));
}

void ConsultarSqlite(sqlite3* db, const QString& sql, const std::vector<Parametro>& parametros,
                     LectorFilas& lector, const RevisionColumnas& revisarColumnas)
{
    LecturaSqlite lectura(db, sql, parametros);
    const size_t n = lectura.Clases().size();
    // The columns the consumer is given, as places in the row: all of them unless the revision
    // leaves some out.
    std::vector<size_t> lugares;
    std::vector<CeldaCruda> elegidas;
    bool todas = true;
    const auto empezar = [&](const Recordset& primera) {
        QStringList columnas = lectura.Columnas();
        if (revisarColumnas)
            columnas = revisarColumnas(primera);
        std::vector<Clase> clases;
        for (const QString& nombre : columnas) {
            const auto i = lectura.Columnas().indexOf(nombre);
            if (i < 0)
                throw ErrorBaseDatos(QStringLiteral("Falta la columna ") + nombre);
            lugares.push_back(size_t(i));
            clases.push_back(lectura.Clases()[size_t(i)]);
        }
        todas = lugares.size() == n;
        for (size_t k = 0; todas && k < n; ++k)
            todas = lugares[k] == k;
        elegidas.resize(lugares.size());
        lector.Empezar(columnas, formaDe(clases), hacedorDe(std::move(clases)));
    };
    bool empezado = false;
    while (lectura.Siguiente()) {
        const std::span<const CeldaCruda> fila = lectura.Celdas();
        if (!empezado) {
            // The revision sees the first row as a Recordset holds it.
            Recordset primera;
            if (revisarColumnas) {
                const HacerValor hacer = hacedorDe(lectura.Clases());
                Recordset::Fila valores;
                for (size_t c = 0; c < n; ++c)
                    valores.push_back(hacer(c, fila[c]));
                primera = Recordset(lectura.Columnas(), {std::move(valores)});
            }
            empezar(primera);
            empezado = true;
        }
        if (todas) {
            lector.Fila(fila);
            continue;
        }
        for (size_t k = 0; k < lugares.size(); ++k)
            elegidas[k] = fila[lugares[k]];
        lector.Fila(elegidas);
    }
    if (!empezado)
        empezar(Recordset(lectura.Columnas(), std::vector<Recordset::Fila>{}));
}

int EjecutarSqlite(sqlite3* db, const QString& sql, const std::vector<Parametro>& parametros)
{
    Sentencia st(db, sql);
    st.enlazar(parametros);
    int rc;
    while ((rc = Sqlite3().step(st.get())) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE)
        fallar(db, QStringLiteral("Error al ejecutar"));
    return Sqlite3().changes(db);
}

void EjecutarScriptSqlite(sqlite3* db, const QString& script)
{
    char* error = nullptr;
    if (Sqlite3().exec(db, script.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK) {
        QString m = QString::fromUtf8(error ? error : "error");
        Sqlite3().free(error);
        throw ErrorBaseDatos(QStringLiteral("Error en el guion de la base: ") + m);
    }
}

} // namespace tramonta
