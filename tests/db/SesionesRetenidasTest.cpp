// What the program keeps of the SQL Server link between operations, counted from outside: the
// threads and descriptors of the process after many collections' worth of overlapping operations.
// The sessions held for the next operation are the one pool that grows with use: each keeps its
// socket and the thread its calls run on, and the pool never holds more than its limit.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <chrono>
#include <thread>
#include <vector>

#include "EnlaceTds.h"
#include "db/Conexion.h"
#include "db/tds/ConexionTds.h"

using namespace tramonta;
using namespace tramonta::pruebas;

namespace
{

// The threads and the open descriptors of this process.
struct Cuentas {
    int hilos = 0;
    int descriptores = 0;
};

Cuentas contar()
{
    return {
        int(QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size()),
        int(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size())};
}

// The counts once the threads and sockets let go have ended, both sides of the loopback link
// (within a few seconds); the last counts read when they do not come down to `hasta`.
Cuentas contarAlAsentarse(const Cuentas& hasta)
{
    QElapsedTimer t;
    t.start();
    Cuentas c = contar();
    while ((c.hilos > hasta.hilos || c.descriptores > hasta.descriptores) && t.elapsed() < 5000) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        c = contar();
    }
    return c;
}

class SesionesRetenidasTds : public PruebaEnlaceTds
{
protected:
    void SetUp() override
    {
        PruebaEnlaceTds::SetUp();
        Conectar(peer_.Origen(), "[SQLSERVER]\nCIFRADO=request\nRETENER=60\n");
        peer_.Responder("qorGetCajas", RespuestaTds().Resultado({{"IdCaja", TipoTds::Int}},
                                                                {{QString("1")}, {QString("2")}}));
    }

    // An operation whose rows stay open: its session is lent until they close.
    Recordset leer()
    {
        EXPECT_TRUE(AbrirConexion());
        Recordset rs = Conexion.Ejecutar(Comando::Procedimiento("qorGetCajas"));
        CerrarConexion();
        return rs;
    }
};

TEST_F(SesionesRetenidasTds, AfterManyCollectionsTheThreadsAndDescriptorsAreThoseOfAFullPoolOfHeldSessions)
{
    const int limite = 4; // the sessions the pool holds at most
    // The loopback peer runs in this process and keeps a thread for each connection it had open at
    // once: it is first made to have more at once than the collections below open, so that what
    // is counted from here on is the program's.
    {
        std::vector<Recordset> abiertas;
        for (int k = 0; k < 8; ++k)
            abiertas.push_back(leer());
    }
    CerrarSesionesRetenidas();
    ASSERT_TRUE(peer_.EsperarSinConexiones(5000));
    const Cuentas base = contarAlAsentarse(contar());
    // The pool full: as many operations at once as it holds, handed back.
    {
        std::vector<Recordset> abiertas;
        for (int k = 0; k < limite; ++k)
            abiertas.push_back(leer());
    }
    ASSERT_EQ(SesionesRetenidas(), limite);
    const Cuentas llena = contar();
    // Each held session keeps at least its socket and the thread its calls run on.
    EXPECT_GE(llena.hilos - base.hilos, limite);
    EXPECT_GE(llena.descriptores - base.descriptores, limite);

    // Collections one after another: the collection screen's rows open while the payment screens
    // read theirs, and now and then the list's tick and other reads at the same time, up to six
    // sessions at once.
    for (int cobro = 0; cobro < 300; ++cobro) {
        const int aLaVez = 2 + (cobro * 7 % 11 == 0 ? 4 : cobro % 3 == 0 ? 1 : 0);
        {
            std::vector<Recordset> abiertas;
            for (int k = 0; k < aLaVez; ++k)
                abiertas.push_back(leer());
            for (Recordset& rs : abiertas)
                EXPECT_FALSE(rs.Fin()) << cobro;
        }
        ASSERT_LE(SesionesRetenidas(), limite) << cobro;
        if (cobro % 50 == 49) {
            const Cuentas c = contarAlAsentarse(llena);
            EXPECT_LE(c.hilos, llena.hilos) << "threads after " << cobro + 1 << " collections";
            EXPECT_LE(c.descriptores, llena.descriptores)
                << "descriptors after " << cobro + 1 << " collections";
        }
    }
    EXPECT_EQ(SesionesRetenidas(), limite);

    // Let go, the pool leaves the process as it found it.
    CerrarSesionesRetenidas();
    ASSERT_TRUE(peer_.EsperarSinConexiones(5000));
    const Cuentas fin = contarAlAsentarse(base);
    EXPECT_LE(fin.hilos, base.hilos);
    EXPECT_LE(fin.descriptores, base.descriptores);
}

} // namespace
