// The collection road to its end on the demo database, as a cashier walks it: a pending order of
// register 1 is paid, invoiced into the register's form series, and the invoice comes out of the PDF
// printer; the collection screen closes and the order leaves the pending list.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTest>

#include "FormasPruebas.h"
#include "collection_outputs/ImprimirFactura.h"
#include "collections/SalidaFactura.h"
#include "collections/frmMov_CobrosCon.h"
#include "collections/frmMov_CobrosEfe.h"
#include "db/Conexion.h"
#include "shell/RegistroOpciones.h"
#include "suitedb/SuiteDb.h"

namespace tramonta::pruebas
{
namespace
{

void procesar()
{
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

class DemoCobroFactura : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FijarRegionFormato(RegionFormato::Espanol());
        empresa_ = SYSDATA;
        SYSDATA.IdAgencia = QStringLiteral("gt");
        SYSDATA.IdCliente = 5;
        PrepararSuiteDb();
        Sesion.CadenaConexion = CadenaSuiteDb(dir.archivo("suite.db"));
        Sesion.IdUsuario = QStringLiteral("cajero");
        Sesion.ArchivoIni = dir.archivo("Velora.ini");
        FijarVolverAlMenu([] {});
        FijarSalidaFactura(ImprimirFactura);
        PantallasCobro().CobrosData = [](const QString& s, const QString& n, const QString& c) -> Pantalla* {
            return EntregarPedidoACobro(s, n, c);
        };
        FijarCarpetaPdf(pdf.ruta());
        InstalarImpresoras(nullptr);
    }
    void TearDown() override
    {
        Pantallas::descargarTodas();
        procesar();
        PantallasCobro().CobrosData = {};
        FijarSalidaFactura({});
        FijarVolverAlMenu({});
        FijarCarpetaPdf({});
        InstalarImpresoras(nullptr);
        SYSDATA = empresa_;
    }

    // The register invoices into `serie` from now on.
    void SerieDeLaCaja(const QString& serie)
    {
        ASSERT_TRUE(AbrirConexion());
        CierreConexion cierre;
        Conexion.Ejecutar(Comando::Sentencia("UPDATE Cajas SET SerieFactura = @s WHERE IdCaja = 1").Param("@s", serie));
    }

    static int fila(Lista* lista, const QString& serie, const QString& numero)
    {
        for (int i = 0; i < lista->Cantidad(); ++i)
            if (lista->Texto(i, 0) == serie && lista->Texto(i, 1) == numero)
                return i;
        return -1;
    }

    TempDir dir;
    TempDir pdf;
    ScriptedDialogs cajas;

private:
    RegistroSysData empresa_;
};

TEST_F(DemoCobroFactura, UnPedidoCobradoSaleImpresoEnSuFormaYDejaLaLista)
{
    SerieDeLaCaja(QStringLiteral("FM11"));
    EscribirArchivo(Sesion.ArchivoIni, "[FM11]\nPRNFACTURAS=PDF\n");

    auto* con = Pantallas::de<frmMov_CobrosCon>();
    con->Tag = QStringLiteral("1");
    con->Mostrar();
    procesar();
    const int i = fila(con->lvData, "PCA", "1002");
    ASSERT_GE(i, 0);
    con->lvData->Seleccionar(i);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QApplication::sendEvent(con->lvData, &enter);
    procesar();
    auto* cobro = Pantallas::cargada<frmMov_CobrosData>();
    ASSERT_NE(cobro, nullptr) << cajas.Informaciones().join(" | ").toStdString();

    QTest::keyClick(cobro->cFacturar, Qt::Key_F10);
    procesar();
    auto* efe = Pantallas::cargada<frmMov_CobrosEfe>();
    ASSERT_NE(efe, nullptr);
    efe->CobroC->setText(QStringLiteral("300"));
    efe->Convertir();
    efe->cAplicar->click();
    procesar();
    ASSERT_EQ(Pantallas::cargada<frmMov_CobrosEfe>(), nullptr) << cajas.Informaciones().join(" | ").toStdString();
    ASSERT_EQ(cobro->Saldo->Caption(), "0.00");

    cobro->cFacturar->click();
    procesar();

    EXPECT_TRUE(cajas.Informaciones().isEmpty()) << cajas.Informaciones().join(" | ").toStdString();
    EXPECT_EQ(Pantallas::cargada<frmMov_CobrosData>(), nullptr) << "the form closes the collection screen";
    const QStringList impresas = QDir(pdf.ruta()).entryList({QStringLiteral("Factura FM11-2*.pdf")}, QDir::Files);
    ASSERT_EQ(impresas.size(), 1) << QDir(pdf.ruta()).entryList().join(" ").toStdString();
    const PaginasPdf paginas = LeerPaginasPdf(QDir(pdf.ruta()).filePath(impresas.front()));
    ASSERT_EQ(paginas.medidas.size(), 1);
    EXPECT_EQ(paginas.medidas[0], QSizeF(576, 792)) << "8 by 11 inches, the series' length";
    const QByteArray guardar = qgetenv("TRAMONTA_PDF_COBRO");
    if (!guardar.isEmpty())
        QFile::copy(QDir(pdf.ruta()).filePath(impresas.front()), QString::fromLocal8Bit(guardar));

    EXPECT_TRUE(con->isEnabled());
    EXPECT_TRUE(con->tRefresh->isActive());
    EXPECT_EQ(fila(con->lvData, "PCA", "1002"), -1) << "the invoiced order has left the list";
}

} // namespace
} // namespace tramonta::pruebas
