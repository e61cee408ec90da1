// Two processes on one stand-in file: each call is one transaction that holds the write lock from its
// first read, so two tills paying one order at the same moment store one payment, and a call that
// cannot have the lock within its wait says so instead of running. Stand-in rule: one transaction per
// call is how the stand-in runs; a real server gives what its procedures' own transactions give.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "db/sqlite/ConexionSqlite.h"
#include "suitedb/SuiteDb.h"
#include "support/Pruebas.h"
#include "support/TempDir.h"

using namespace tramonta;
using namespace tramonta::pruebas;

namespace
{

const char* const VariableHijo = "TRAMONTA_PAGO_CONCURRENTE";
const char* const CasoHijo = "ConcurrentCalls.DISABLED_ChildPaysAtTheBarrier";

// Waits until `ruta` exists, or `ms` have passed; whether it exists.
bool esperarArchivo(const QString& ruta, int ms)
{
    QElapsedTimer t;
    t.start();
    while (!QFile::exists(ruta)) {
        if (t.elapsed() > ms)
            return false;
        QThread::msleep(5);
    }
    return true;
}

void marcar(const QString& ruta, const QByteArray& contenido = {})
{
    QFile f(ruta);
    if (f.open(QIODevice::WriteOnly))
        f.write(contenido);
}

// The child's meeting point: the folder both processes share, and who it is.
struct Cita {
    QString carpeta, yo, otro;
    bool hecha = false;
};
Cita& cita()
{
    static Cita c;
    return c;
}

// Right before a payment's insert is prepared (its checks done), each process waits for the other to
// reach the same point. Without a lock held across the call both get there, both having seen the order
// unpaid; with it, the other waits for the lock, so the wait ends by its bound and the call goes on.
int autorizar(void*, int accion, const char* tabla, const char*, const char*, const char*)
{
    Cita& c = cita();
    if (accion == SQLITE_INSERT && tabla &&
        QString::fromUtf8(tabla).compare("CobrosPagos", Qt::CaseInsensitive) == 0 && !c.hecha) {
        c.hecha = true;
        marcar(QDir(c.carpeta).filePath("inserta-" + c.yo));
        esperarArchivo(QDir(c.carpeta).filePath("inserta-" + c.otro), 2000);
    }
    return SQLITE_OK;
}

int instalarCita(sqlite3* db, char**, const sqlite3_api_routines*)
{
    sqlite3_set_authorizer(db, autorizar, nullptr);
    return SQLITE_OK;
}

Comando pago(const Decimal& saldo, const QString& usuario)
{
    return Comando::Procedimiento("qorSetCajas")
        .Param("@OPCION", "07")
        .Param("@SERIE_F", "PCA")
        .Param("@NUMERO_F", 1002LL)
        .Param("@IDMONEDA", "GTQ")
        .Param("@TASA", D("1"))
        .Param("@VALOR", saldo)
        .Param("@PAGO", saldo)
        .Param("@USUARIO", usuario)
        .Param("@CAMBIO", D("0"));
}

Recordset llamar(const QString& ruta, const Comando& c, int segundos = 0)
{
    OpcionesApertura op;
    op.tiempoComando = segundos;
    auto conexion = AbrirSqlite(ruta, op);
    Recordset r = conexion->Ejecutar(c);
    conexion->Cerrar();
    return r;
}

Decimal saldo(const QString& ruta)
{
    Recordset rs = llamar(ruta, Comando::Procedimiento("qorGetPedidosPos")
                                    .Param("@OPCION", "B")
                                    .Param("@SERIE", "PCA")
                                    .Param("@NUMERO", 1002LL));
    return rs["VALOR"].aDecimal() - rs["COBRADO"].aDecimal();
}

} // namespace

// Run only as a child of the case below: pays PCA-1002 once both children stand at the barrier, and
// writes the server's refusal (empty when the payment was taken).
TEST(ConcurrentCalls, DISABLED_ChildPaysAtTheBarrier)
{
    const QStringList partes = qEnvironmentVariable(VariableHijo).split(u'|');
    ASSERT_EQ(partes.size(), 3);
    Cita& c = cita();
    c.carpeta = partes[0];
    c.yo = partes[1];
    c.otro = c.yo == "1" ? "2" : "1";
    const QString ruta = partes[2];
    PrepararSuiteDb();
    sqlite3_auto_extension(reinterpret_cast<void (*)()>(&instalarCita));
    const QDir carpeta(c.carpeta);
    const Decimal debe = saldo(ruta);
    marcar(carpeta.filePath("listo-" + c.yo));
    ASSERT_TRUE(esperarArchivo(carpeta.filePath("salida"), 60000));
    QString rechazo;
    try {
        llamar(ruta, pago(debe, "cajero" + c.yo));
    } catch (const ErrorBaseDatos& e) {
        rechazo = e.mensaje();
    }
    sqlite3_cancel_auto_extension(reinterpret_cast<void (*)()>(&instalarCita));
    marcar(carpeta.filePath("resultado-" + c.yo), rechazo.toUtf8() + "\n");
}

TEST(ConcurrentCalls, TwoProcessesPayingOneOrderAtOnceStoreOnePayment)
{
    PrepararSuiteDb();
    TempDir dir;
    const QString ruta = dir.archivo("suite.db");
    const Decimal debe = saldo(ruta);
    ASSERT_GT(debe.signo(), 0);
    const QDir carpeta(dir.ruta());

    QProcess hijos[2];
    for (int i = 0; i < 2; ++i) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(VariableHijo, dir.ruta() + "|" + QString::number(i + 1) + "|" + ruta);
        hijos[i].setProcessEnvironment(env);
        hijos[i].setProcessChannelMode(QProcess::ForwardedChannels);
        hijos[i].start(QCoreApplication::applicationFilePath(),
                       {"--gtest_also_run_disabled_tests", QStringLiteral("--gtest_filter=") + CasoHijo});
        ASSERT_TRUE(hijos[i].waitForStarted(30000));
    }
    // Both children hold the order's balance before either is let go.
    for (const char* listo : {"listo-1", "listo-2"})
        ASSERT_TRUE(esperarArchivo(carpeta.filePath(listo), 60000)) << listo;
    marcar(carpeta.filePath("salida"));
    QStringList resultados;
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(hijos[i].waitForFinished(120000));
        EXPECT_EQ(hijos[i].exitCode(), 0);
        QFile f(carpeta.filePath("resultado-" + QString::number(i + 1)));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        resultados << QString::fromUtf8(f.readAll()).trimmed();
    }
    resultados.sort();
    ASSERT_EQ(resultados.size(), 2);
    EXPECT_EQ(resultados[0], "") << "one payment is taken";
    EXPECT_TRUE(resultados[1].contains("ya esta pagado")) << resultados[1].toStdString();
    Recordset pagos =
        llamar(ruta, Comando::Sentencia("SELECT COUNT(*) AS n, SUM(Pago) AS total FROM CobrosPagos "
                                        "WHERE Serie = 'PCA' AND Numero = 1002"));
    EXPECT_EQ(pagos["n"].aEntero(), 1);
    EXPECT_EQ(saldo(ruta), Decimal());
}

// Another process holds the file's write lock: a call waits its bounded time, then says why it did
// nothing; once the lock is free the same call runs.
TEST(ConcurrentCalls, ACallThatCannotHaveTheWriteLockInTimeSaysSo)
{
    PrepararSuiteDb();
    TempDir dir;
    const QString ruta = dir.archivo("suite.db");
    const Comando monedas = Comando::Procedimiento("qorGetMonedas").Param("@Opcion", "08");
    ASSERT_FALSE(llamar(ruta, monedas).Fin());
    sqlite3* otro = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(ruta).constData(), &otro), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(otro, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    try {
        llamar(ruta, monedas, 1);
        ADD_FAILURE() << "the call ran while another held the write lock";
    } catch (const ErrorBaseDatos& e) {
        EXPECT_EQ(e.mensaje(), "La base de datos está ocupada por otra llamada: no se obtuvo su bloqueo de "
                               "escritura tras esperar 1 s, y no se hizo nada. Intente de nuevo.");
    }
    sqlite3_exec(otro, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(otro);
    EXPECT_FALSE(llamar(ruta, monedas, 1).Fin());
}
