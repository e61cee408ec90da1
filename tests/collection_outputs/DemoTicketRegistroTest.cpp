// The electronic-ticket invoice of the demo database through the real database layer: the print
// data both the registration document and its receipt ticket read, and the ticket coming out of
// the PDF printer when no registration service answers.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <algorithm>

#include "FormasPruebas.h"
#include "collection_outputs/FacturaRegistro.h"
#include "db/Conexion.h"
#include "einvoice/RegistroSoap.h"
#include "suitedb/SuiteDb.h"
#include "support/CajaDemo.h"
#include "support/PaginaPintada.h"

namespace tramonta::pruebas
{
namespace
{

class DemoTicketRegistro : public CajaDemo
{
protected:
    void SetUp() override
    {
        FijarRegionFormato(RegionFormato::Espanol());
        CajaDemo::SetUp();
        EscribirArchivo(Sesion.ArchivoIni, "");
        FijarCarpetaLog(dir.archivo("log"));
        SYSDATA.eServicio = QString(); // as the demo company has it
    }
    void TearDown() override
    {
        CajaDemo::TearDown();
        FijarCarpetaLog({});
        FijarCarpetaPdf({});
        InstalarImpresoras(nullptr);
    }

    static Recordset leer(const QString& procedimiento, const QString& opcion, const QString& serie,
                          long long numero)
    {
        EXPECT_TRUE(AbrirConexion());
        CierreConexion cierre;
        return Conexion.Ejecutar(Comando::Procedimiento(procedimiento)
                                     .Param("@Opcion", opcion)
                                     .Param("@Serie", serie)
                                     .Param("@Numero", numero));
    }
};

// Every column the registration document and the receipt ticket read, header and line.
const char* const ColumnasLeidas[] = {"eResolucion", "eSerie",     "eMoneda",    "tNombre",     "tDireccion",
                                      "tNit",        "Fecha",      "IVA",        "VALOR",       "TOTAL",
                                      "eEmpresa",    "eSucursal",  "eOperacion", "eGeneracion", "IdCliente",
                                      "SERIE_PED",   "NUMERO_PED", "IdVendedor", "Formato",     "eRes1",
                                      "eRes2",       "CANTIDAD",   "EMPAQUE",    "MEDIDA",      "DESCRIPCION",
                                      "TIPO",        "PRECIO",     "TLINEA",     "IDARTICULO"};

TEST_F(DemoTicketRegistro, LaFacturaTicketTraeLoQueLeenElDocumentoYElTicket)
{
    Recordset rs = leer("qorGetFacturas", "09", "FTK", 1);
    for (const char* c : ColumnasLeidas)
        EXPECT_TRUE(rs.TieneColumna(QString::fromLatin1(c))) << c;
    ASSERT_EQ(rs.Filas(), 3);
    EXPECT_EQ(rs["eResolucion"].aTexto(), "2024-1-05-123");
    EXPECT_EQ(rs["eSerie"].aTexto(), "FTK");
    EXPECT_EQ(rs["eMoneda"].aTexto(), "GTQ");
    EXPECT_EQ(rs["Fecha"].aFechaHora(), QDateTime(QDate(2024, 8, 5), QTime(12, 10, 25)));
    // 224.00 with the tax included at 12 %: 200.00 net and 24.00 tax, line by line.
    EXPECT_EQ(rs["TOTAL"].aDecimal(), D("224.00"));
    EXPECT_EQ(rs["IVA"].aDecimal(), D("24.00"));
    EXPECT_EQ(rs["VALOR"].aDecimal(), D("200.00"));
    EXPECT_EQ(rs["IdCliente"].aTexto(), "C00003");
    EXPECT_EQ(rs["IdVendedor"].aTexto(), "cajero") << "no salesperson: the one who invoiced";
    EXPECT_EQ(rs["Formato"].aEntero(), 50);
    EXPECT_EQ(rs["tNit"].aTexto(), "7654321-0");
    for (const char* c : {"eEmpresa", "eSucursal", "eOperacion", "eGeneracion", "eRes1", "eRes2"})
        EXPECT_FALSE(rs[QString::fromLatin1(c)].aTexto().trimmed().isEmpty()) << c;
    EXPECT_EQ(rs["CANTIDAD"].aDecimal(), D("2"));
    EXPECT_EQ(rs["IDARTICULO"].aTexto(), "LLA-012");
    EXPECT_EQ(rs["TIPO"].aTexto(), "CROMADA");
    EXPECT_EQ(rs["PRECIO"].aDecimal(), D("67.20"));
    EXPECT_EQ(rs["TLINEA"].aDecimal(), D("134.40"));

    // A series without registration data reads Null there; the regional columns stay as they were.
    Recordset cr = leer("qorGetFacturas", "09", "CR1", 1);
    ASSERT_EQ(cr.Filas(), 2);
    EXPECT_TRUE(cr["eResolucion"].esNulo());
    EXPECT_TRUE(cr["eRes1"].esNulo());
    EXPECT_EQ(cr["Formato"].aEntero(), 1);
    EXPECT_EQ(cr["IVA"].aDecimal(), D("2080.00"));
    EXPECT_EQ(cr["VALOR"].aDecimal(), D("16000.00"));
    EXPECT_EQ(cr["Impuesto"].aDecimal(), D("845.00"));

    // The Honduras invoice with an exempt book: only the cement carries tax.
    Recordset hn = leer("qorGetFacturas", "09", "HN1", 42);
    EXPECT_EQ(hn["IVA"].aDecimal(), D("150.00"));
    EXPECT_EQ(hn["VALOR"].aDecimal(), D("1150.00"));

    Recordset ninguna = leer("qorGetFacturas", "09", "FTK", 999);
    EXPECT_EQ(ninguna.Filas(), 0);
    for (const char* c : ColumnasLeidas)
        EXPECT_TRUE(ninguna.TieneColumna(QString::fromLatin1(c))) << c;
}

// The ticket of the demo invoice on the PDF printer: no message box (every column reads), the
// invoice's own series and number and "CAE: N/A" since no service answered, the failure in the
// registration's log and the seven "N/A" stored. TRAMONTA_PDF_TICKET keeps the PDF to be looked at.
TEST_F(DemoTicketRegistro, SinServicioElTicketSaleEnPdfYSeGuardaNA)
{
    TempDir pdf;
    FijarCarpetaPdf(pdf.ruta());
    InstalarImpresoras(nullptr);
    EscribirArchivo(Sesion.ArchivoIni,
                    "[POS]\nPRNFACTURAS=PDF\n"
                    "[TICKETPOS]\nFIRMA1=DISTRIBUIDORA TRAMONTA, S.A.\nFIRMA2=Ferreteria y materiales\n"
                    "CONTACTO1=www.tramonta.example\nCONTACTO2=ventas@tramonta.example\n"
                    "LEGAL1=DISTRIBUIDORA TRAMONTA,\nLEGAL2=SOCIEDAD ANONIMA\nLEGAL3=NIT: 1234567-8\n"
                    "LEGAL4=Sujeto a pagos trimestrales\nLEGAL5=Agente de retencion del IVA\n"
                    "SERVICIO1=Tel. 2200-0000\nSERVICIO2=servicio@tramonta.example\n"
                    "[TICKETPOS50]\nSUCURSAL1=SUCURSAL CENTRO\nSUCURSAL2=6A AVENIDA 9-20 ZONA 1\n"
                    "SUCURSAL3=GUATEMALA\nSUCURSAL4=Tel. 2230-0000\n");

    EmitirTicketPOS(QStringLiteral("FTK"), 1);

    EXPECT_TRUE(cajas.Mostradas().empty()) << cajas.Informaciones().join(" | ").toStdString();
    const QStringList impresos =
        QDir(pdf.ruta()).entryList({QStringLiteral("Factura FTK-1*.pdf")}, QDir::Files);
    ASSERT_EQ(impresos.size(), 1) << QDir(pdf.ruta()).entryList().join(" ").toStdString();
    const QString archivo = QDir(pdf.ruta()).filePath(impresos.front());
    const QByteArray guardar = qgetenv("TRAMONTA_PDF_TICKET");
    if (!guardar.isEmpty())
        QFile::copy(archivo, QString::fromLocal8Bit(guardar));

    QProcess texto;
    texto.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), archivo, QStringLiteral("-")});
    ASSERT_TRUE(texto.waitForFinished(30000));
    // Blanks as the text extraction spaces them out.
    const QString t = QString::fromUtf8(texto.readAllStandardOutput()).simplified();
    for (const char* esperado :
         {"SUCURSAL CENTRO", "Nit Cliente: 7654321-0", "Nombre: COMERCIAL LA ESPERANZA", "Serie: FTK",
          "Numero: 1", "Pedido: PCA-9109", "CANTIDAD: 2   CODIGO:LLA-012", "LLAVE DE CHORRO 1/2 PULGADA",
          "P/U: Q. 67.20  ST/L: Q. 134.40", "224.00", "CAE: N/A", "Resolucion No. 2024-1-05-123",
          "Cajero: cajero", "servicio@tramonta.example"})
        EXPECT_TRUE(t.contains(QString::fromLatin1(esperado).simplified())) << esperado << "\n"
                                                                            << t.toStdString();

    EXPECT_TRUE(QFile::exists(QDir(dir.archivo("log")).filePath(NombreLog(QDate::currentDate()))))
        << "the unanswered registration is in its log";
    ASSERT_TRUE(AbrirConexion());
    CierreConexion cierre;
    Recordset r =
        Conexion.Ejecutar(Comando::Sentencia("SELECT Resultado, Descripcion, IdSat, IdSerieSat, Cae, pSerie, "
                                             "pNoDocumento, Usuario FROM FacturasRegistro "
                                             "WHERE Serie = 'FTK' AND Numero = 1"));
    ASSERT_EQ(r.Filas(), 1);
    for (const char* c : {"Resultado", "Descripcion", "IdSat", "IdSerieSat", "Cae", "pSerie", "pNoDocumento"})
        EXPECT_EQ(r[QString::fromLatin1(c)].aTexto(), "N/A") << c;
    EXPECT_EQ(r["Usuario"].aTexto(), "cajero");
}

// On the PDF printer the ticket is one strip of receipt roll, as long as its lines and inside a
// receipt printer's margins: the demo's three items and the same invoice with 24 items.
TEST_F(DemoTicketRegistro, ElTicketEsUnaTiraDeRolloCortaOLarga)
{
    TempDir pdf;
    FijarCarpetaPdf(pdf.ruta());
    InstalarImpresoras(nullptr);
    EscribirArchivo(Sesion.ArchivoIni, "[POS]\nPRNFACTURAS=PDF\n"
                                       "[TICKETPOS]\nFIRMA1=DISTRIBUIDORA TRAMONTA, SOCIEDAD ANONIMA\n"
                                       "[TICKETPOS50]\nSUCURSAL1=SUCURSAL CENTRO\n");
    for (const int items : {3, 24}) {
        SCOPED_TRACE(items);
        if (items > 3) {
            ASSERT_TRUE(AbrirConexion());
            CierreConexion cierre;
            for (int i = 4; i <= items; ++i)
                Conexion.Ejecutar(Comando::Sentencia("INSERT INTO FacturasDetalle (Serie, Numero, Linea, "
                                                     "Descripcion, Cantidad, Precio) VALUES ('FTK', 1, @l, "
                                                     "'LLAVE DE PASO 3/4 PULGADA', '1', '50.00')")
                                      .Param("@l", i));
        }
        for (const QString& a : QDir(pdf.ruta()).entryList(QDir::Files))
            QFile::remove(QDir(pdf.ruta()).filePath(a));
        EmitirTicketPOS(QStringLiteral("FTK"), 1);
        EXPECT_TRUE(cajas.Mostradas().empty()) << cajas.Informaciones().join(" | ").toStdString();
        const QStringList impresos =
            QDir(pdf.ruta()).entryList({QStringLiteral("Factura FTK-1*.pdf")}, QDir::Files);
        ASSERT_EQ(impresos.size(), 1) << QDir(pdf.ruta()).entryList().join(" ").toStdString();
        std::vector<PalabraPdf> palabras;
        EXPECT_TRUE(EsTiraDeRollo(QDir(pdf.ruta()).filePath(impresos.front()), 3, &palabras));
        EXPECT_EQ(std::count_if(palabras.begin(), palabras.end(),
                                [](const PalabraPdf& w) { return w.texto == QLatin1String("CANTIDAD:"); }),
                  items);
    }
}

} // namespace
} // namespace tramonta::pruebas
