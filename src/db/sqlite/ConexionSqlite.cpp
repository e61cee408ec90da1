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
bool mismoTexto(const char* bytes, int n, const QString& previo)
{
    if (previo.size() != n)
        return false;
    const QChar* q = previo.constData();
    for (int i = 0; i < n; ++i)
        if (uchar(bytes[i]) >= 0x80 || q[i].unicode() != uchar(bytes[i]))
            return false;
    return true;
}

// `previos` holds the column's texts on the rows before, updated here; a text that is none of them
// goes into `textos` once its column has stopped looking among them.
// The cell is read through its value, valid until the next step: one lookup of the column, not one
// per call. Such a value is unguarded by SQLite's locks; the connection is only its thread's. The
// value is made where it stays: `poner` takes what makes it.
template <class Poner>
void leerColumnaSqlite(const FuncionesSqlite& sq, sqlite3_value* celda, Clase clase, TextosPrevios& previos,
                       TextosLeidos& textos, Poner&& poner)
{
    const int tipo = sq.value_type(celda);
    if (tipo == SQLITE_NULL) {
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
    if (tipo == SQLITE_BLOB)
        return poner(
            Valor::Bytes(QByteArray(static_cast<const char*>(sq.value_blob(celda)), sq.value_bytes(celda))));
    // The bytes are read straight from the row; a QString is made only for a value that stays text.
    auto bytes = [&] {
        const char* t = reinterpret_cast<const char*>(sq.value_text(celda));
        return std::string_view(t ? t : "", t ? size_t(sq.value_bytes(celda)) : 0);
    };
    auto texto = [&] {
        const char* t = reinterpret_cast<const char*>(sq.value_text(celda));
        return QString::fromUtf8(t, sq.value_bytes(celda));
    };
    switch (clase) {
    case Clase::Bit:
        return poner(sq.value_int64(celda) != 0);
    case Clase::Fecha:
        if (const auto f = LeerFechaIso(bytes(), &previos.dia))
            return poner(*f);
        return poner(Valor(texto()).aFechaHora()); // also a date with other blanks around it; else it throws
    case Clase::Decimal: {
        if (tipo == SQLITE_FLOAT)
            return poner(Decimal::desdeDouble(sq.value_double(celda), 12));
        if (tipo == SQLITE_INTEGER)
            return poner(Decimal(static_cast<long long>(sq.value_int64(celda))));
        const std::string_view b = bytes();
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
    if (tipo == SQLITE_INTEGER)
        return poner(static_cast<long long>(sq.value_int64(celda)));
    if (tipo == SQLITE_FLOAT)
        return poner(Decimal::desdeDouble(sq.value_double(celda), 12));
    if (!previos.buscar()) {
        previos.fallo();
        return poner(textos.Guardar(bytes()));
    }
    const std::string_view b = bytes();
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

class ConexionSqlite : public ConexionAbierta
{
public:
    ConexionSqlite(sqlite3* db, QString equipo) : db_(db), equipo_(std::move(equipo)) {}
    ~ConexionSqlite() override { Cerrar(); }

    Recordset Ejecutar(const Comando& comando) override
    {
        if (!db_)
            throw ErrorBaseDatos(QStringLiteral("La conexión está cerrada."));
        if (!comando.esProcedimiento()) {
            QString t = comando.texto().simplified();
            if (t.compare(QLatin1String("SELECT GETDATE() AS FECHA"), Qt::CaseInsensitive) == 0)
                return Recordset({QStringLiteral("FECHA")}, {{Valor(QDateTime::currentDateTime())}});
            auto s = registro().sentencias.constFind(t.toLower());
            if (s != registro().sentencias.constEnd()) {
                ContextoProcedimiento ctx(db_, comando, equipo_);
                return s.value()(ctx);
            }
            return ConsultarSqlite(db_, comando.texto(), comando.parametros());
        }
        auto it = registro().procedimientos.constFind(comando.texto().toLower());
        if (it == registro().procedimientos.constEnd())
            throw ErrorBaseDatos(
                QStringLiteral("No se encontró el procedimiento almacenado '%1'.").arg(comando.texto()));
        ContextoProcedimiento ctx(db_, comando, equipo_);
        Recordset respuesta = it.value()(ctx);
        if (registro().revisar)
            registro().revisar(comando, respuesta);
        return respuesta;
    }

    void Cerrar() override
    {
        if (db_)
            Sqlite3().close_v2(db_);
        db_ = nullptr;
    }

private:
    sqlite3* db_;
    QString equipo_;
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
    auto conexion = std::make_shared<ConexionSqlite>(db, opciones.equipo.isEmpty() ? NombreDeEsteEquipo()
                                                                                   : opciones.equipo);
    Sqlite3().busy_timeout(db, opciones.tiempoComando > 0 ? opciones.tiempoComando * 1000 : 30000);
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
    Sentencia st(db, sql);
    st.enlazar(parametros);
    // Asked once for the whole answer: its rows read every value through it.
    const FuncionesSqlite& sq = Sqlite3();
    int n = sq.column_count(st.get());
    QStringList columnas;
    std::vector<Clase> clases;
    for (int c = 0; c < n; ++c) {
        columnas << QString::fromUtf8(sq.column_name(st.get(), c));
        clases.push_back(claseDeclarada(sq.column_decltype(st.get(), c)));
    }
    CeldasLeidas celdas(static_cast<size_t>(n));
    std::vector<TextosPrevios> previos(static_cast<size_t>(n));
    TextosLeidos textos;
    int rc;
    while ((rc = sq.step(st.get())) == SQLITE_ROW) {
        if (n == 0)
            celdas.FilaSinColumnas();
        else
            celdas.EmpezarFila();
        for (int c = 0; c < n; ++c)
            leerColumnaSqlite(
                sq, sq.column_value(st.get(), c), clases[size_t(c)], previos[size_t(c)], textos,
                [&celdas](auto&& valor) { celdas.AgregarEnFila(std::forward<decltype(valor)>(valor)); });
        // Worked on while its cells are fresh in the cache, not in a later pass over the answer.
        if (revisar && !revisar(celdas.UltimaFila()))
            celdas.QuitarUltimaFila();
    }
    if (rc != SQLITE_DONE)
        fallar(db, QStringLiteral("Error al leer"));
    return Recordset(columnas, std::move(celdas));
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
