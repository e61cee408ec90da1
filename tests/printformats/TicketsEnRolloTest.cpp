// The Costa Rica (format 32) and Nicaragua (29) tickets on the PDF printer's receipt roll with a
// customer name and address of 100 characters: each reads back whole, in order, inside the roll's
// margins and at the ticket's own size, wrapped at blanks; a word longer than the roll is printed
// smaller, never below 6 points, and cut where even that size fills the roll.
#include <functional>
#include <gtest/gtest.h>

#include "db/Sesion.h"
#include "platform/printing/Impresora.h"
#include "printformats/TicketsRegionales.h"
#include "support/PaginaPintada.h"
#include "support/Pruebas.h"
#include "support/ScriptedDb.h"
#include "support/ScriptedDialogs.h"
#include "support/TempDir.h"

namespace tramonta::pruebas
{
namespace
{

Recordset filasLargas()
{
    return ScriptedDb::Filas(
        {"tNit", "tNombre", "tDireccion", "SERIE_PED", "NUMERO_PED", "Cantidad", "IdArticulo", "Descripcion",
         "Tipo", "Empaque", "Medida", "Precio", "Impuesto", "tlinea"},
        {{"3101-123456", NombreCienLetras, DireccionCienLetras, "PCR", 77LL, D("2"), "A-1", "CEMENTO GRIS",
          " ", "SACO", "UNIDAD", D("113.00"), D("13.00"), D("226.00")}});
}

struct CasoTicketRollo {
    const char* nombre;
    std::function<void()> imprimir;
    int copias;
    const char* rotuloNombre;
    double puntos; // the ticket's letter

    friend void PrintTo(const CasoTicketRollo& c, std::ostream* os) { *os << c.nombre; }
};

class TicketOnTheRoll : public ::testing::TestWithParam<CasoTicketRollo>
{
protected:
    void SetUp() override
    {
        PrepararCajero(carpeta, "[POS]\nPRNFACTURAS=PDF\n");
        db.Responder("qorGetFacturas", "09", filasLargas());
    }

    TempDir carpeta;
    ScriptedDb db;
    ScriptedDialogs cajas;
};

TEST_P(TicketOnTheRoll, LongNameAndAddressWrapAtTheTicketsSize)
{
    const CasoTicketRollo& c = GetParam();
    const ImpresorasPdf salida;
    c.imprimir();
    EXPECT_TRUE(cajas.Mostradas().empty()) << cajas.Informaciones().join(u'\n').toStdString();
    const QStringList pdfs = salida.Archivos();
    ASSERT_EQ(pdfs.size(), c.copias);
    for (const QString& pdf : pdfs) {
        std::vector<PalabraPdf> palabras;
        ASSERT_TRUE(EsTiraDeRollo(pdf, 3, &palabras));
        ASSERT_NO_FATAL_FAILURE(
            ComprobarClienteLargoEnTira(palabras, QString::fromLatin1(c.rotuloNombre), c.puntos));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Tickets, TicketOnTheRoll,
    ::testing::Values(
        CasoTicketRollo{"CostaRica32", [] { ImprimirFormato1(QStringLiteral("CR32"), 5); }, 1, "Nombre: ", 7},
        CasoTicketRollo{"Nicaragua29",
                        [] {
                            ImprimirFormato29(QStringLiteral("NIC"), 5, QStringLiteral("ORIGINAL - CLIENTE"));
                            ImprimirFormato29(QStringLiteral("NIC"), 5, QStringLiteral("COPIA - ARCHIVO"));
                        },
                        2, "Cliente: ", 9}),
    [](const ::testing::TestParamInfo<CasoTicketRollo>& i) { return std::string(i.param.nombre); });

} // namespace
} // namespace tramonta::pruebas
