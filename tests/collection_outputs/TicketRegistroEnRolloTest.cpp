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

const QString NombreCien = QStringLiteral(
    "DISTRIBUIDORA COMERCIAL E INDUSTRIAL DE FERRETERIA PINTURAS Y MATERIALES DE CONSTRUCCION EL PORVENIR");
const QString DireccionCien = QStringLiteral(
    "BODEGA 17, KILOMETRO 14.50, WWW.FERRETERIA-PINTURAS-Y-MATERIALES-DE-CONSTRUCCION-EL-PORVENIR.EXAMPLE");

class RegistrationTicketOnTheRoll : public PruebaForma
{
};

TEST_F(RegistrationTicketOnTheRoll, LongNameAndAddressWrapAtTheTicketsSize)
{
    ASSERT_EQ(NombreCien.size(), 100);
    ASSERT_EQ(DireccionCien.size(), 100);
    FacturaPrueba f;
    f.encabezado = {{"tNombre", NombreCien},   {"tDireccion", DireccionCien},
                    {"tNit", "1234567-8"},     {"TOTAL", D("25.00")},
                    {"eMoneda", "GTQ"},        {"Formato", 50LL},
                    {"eRes1", "Resolucion 1"}, {"eRes2", "serie FTK"},
                    {"SERIE_PED", "PCA"},      {"NUMERO_PED", 1002LL}};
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
    const TextoEnTira nombre =
        BuscarEnTira(palabras, QStringLiteral("Nombre: ") + NombreCien, QStringLiteral("Serie:"));
    ASSERT_TRUE(nombre.hallado);
    EXPECT_NEAR(nombre.escala, 1, 0.03);
    EXPECT_GE(nombre.lineas, 2);
    const TextoEnTira direccion =
        BuscarEnTira(palabras, QStringLiteral("Direccion: ") + DireccionCien, QStringLiteral("Serie:"));
    ASSERT_TRUE(direccion.hallado);
    // The ticket's letter is FontB11 at 7 points.
    EXPECT_GE(direccion.escala * 7, TamanoMinimoRollo - 0.2);
    EXPECT_GE(direccion.lineas, 2);
    const TextoEnTira inicio = BuscarEnTira(
        palabras, QStringLiteral("Direccion: BODEGA 17, KILOMETRO 14.50,"), QStringLiteral("Serie:"));
    ASSERT_TRUE(inicio.hallado);
    EXPECT_NEAR(inicio.escala, 1, 0.03);
}

} // namespace
} // namespace tramonta::pruebas
