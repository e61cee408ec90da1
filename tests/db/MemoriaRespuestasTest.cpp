#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include "db/Recordset.h"
#include "platform/forms/MemoriaProceso.h"

using namespace tramonta;

namespace
{

long fallosMenores()
{
    rusage uso{};
    getrusage(RUSAGE_THREAD, &uso);
    return uso.ru_minflt;
}

// An answer the size of a register's pending list at 50,000 orders: seven columns, a text in two.
Recordset respuestaGrande(size_t filas)
{
    const QStringList columnas{"ERR", "Serie", "Numero", "Fecha", "Nombre", "IdMoneda", "Valor"};
    CeldasLeidas celdas(size_t(columnas.size()));
    for (size_t f = 0; f < filas; ++f) {
        celdas.Agregar(QString());
        celdas.Agregar(QStringLiteral("PC2"));
        celdas.Agregar(static_cast<long long>(100000 + f));
        celdas.Agregar(static_cast<long long>(f * 37));
        celdas.Agregar(QStringLiteral("FERRETERIA EL MARTILLO, S.A."));
        celdas.Agregar(QStringLiteral("GTQ"));
        celdas.Agregar(static_cast<long long>(f % 250000));
    }
    return Recordset(columnas, std::move(celdas));
}

} // namespace

// A refresh reads the list's answer again while the screen still holds the previous one, then drops
// the older: the memory the dropped answer freed serves the next one, not fresh pages from the system.
TEST(ProcessHeap, ARepeatedLargeAnswerReusesTheMemoryOfTheOneBefore)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's allocator keeps freed memory aside on purpose";
#endif
    PrepararMemoriaProceso();
    constexpr size_t Filas = 50000;
    const size_t paginas = Filas * 7 * sizeof(Valor) / size_t(sysconf(_SC_PAGESIZE));
    Recordset mostrada = respuestaGrande(Filas);
    for (int tick = 0; tick < 2; ++tick)
        mostrada = respuestaGrande(Filas);
    const long antes = fallosMenores();
    mostrada = respuestaGrande(Filas);
    const long fallos = fallosMenores() - antes;
    ASSERT_EQ(mostrada.Filas(), int(Filas));
    EXPECT_LT(fallos, long(paginas / 10)) << "pages of the answer's cells: " << paginas;
}
