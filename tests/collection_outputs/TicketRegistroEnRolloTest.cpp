// The older electronic invoice's ticket (series FTK, format 50) on the PDF printer's receipt roll
// with a customer name and address of 100 characters: each reads back whole, in order, inside the
// roll's margins and at the ticket's own size, wrapped at blanks; the address's word longer than the
// roll is printed smaller, never below 6 points.
#include "FormasPruebas.h"
#include "collection_outputs/TicketRegistro.h"
#include "support/PaginaPintada.h"

namespace tramonta::pruebas
{
namespace
{

class RegistrationTicketOnTheRoll : public PruebaForma
{
};

TEST_F(RegistrationTicketOnTheRoll, LongNameAndAddressWrapAtTheTicketsSize)
{
    ASSERT_EQ(NombreCienLetras.size(), 100);
    ASSERT_EQ(DireccionCienLetras.size(), 100);
    FacturaPrueba f;
    f.encabezado = {{"tNombre", NombreCienLetras},
                    {"tDireccion", DireccionCienLetras},
                    {"tNit", "1234567-8"},
                    {"TOTAL", D("25.00")},
                    {"eMoneda", "GTQ"},
                    {"Formato", 50LL},
                    {"eRes1", "Resolucion 1"},
                    {"eRes2", "serie FTK"},
                    {"SERIE_PED", "PCA"},
                    {"NUMERO_PED", 1002LL}};
    f.lineas = {{{"CANTIDAD", D("2")},
                 {"EMPAQUE", "UNIDAD"},
                 {"MEDIDA", "PZA"},
                 {"DESCRIPCION", "TORNILLO 1/4"},
                 {"TIPO", ""},
                 {"PRECIO", D("12.50")},
                 {"TLINEA", D("25.00")},
                 {"IDARTICULO", "T-14"}}};
    const ImpresorasPdf salida;
    ASSERT_TRUE(SeleccionarImpresora(ImpresoraPdf));
    Recordset datos = f.Respuesta();
    UnidadesRegistro u(QStringLiteral("FTK"), 7);
    DatosTicketRegistro t;
    t.serie = QStringLiteral("FTK");
    t.numero = 7;
    t.cobrado = QStringLiteral("25.00");
    t.cambio = QStringLiteral("0.00");
    t.usuario = QStringLiteral("cajero1");
    ImprimirTicketRegistro(datos, t, u);
    EXPECT_EQ(u.Fallos(), 0);
    EXPECT_TRUE(cajas.Mostradas().empty()) << cajas.Informaciones().join(u'\n').toStdString();

    const QStringList pdfs = salida.Archivos();
    ASSERT_EQ(pdfs.size(), 1);
    std::vector<PalabraPdf> palabras;
    ASSERT_TRUE(EsTiraDeRollo(pdfs.first(), 3, &palabras));
    // The ticket's letter is FontB11 at 7 points.
    ComprobarClienteLargoEnTira(palabras, QStringLiteral("Nombre: "), 7);
}

} // namespace
} // namespace tramonta::pruebas
