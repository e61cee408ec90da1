// Backing documents on the demo database through the real database layer: a cashier adds a
// deposit at the cut and sees it in the list; the supervisor attaches its PDF at the closing
// confirmation, which stores it on a loopback document server and records it.

#include "Comun.h"
#include "db/Conexion.h"
#include "register/ListaRespaldos.h"
#include "register/frmMov_CajasRespaldos.h"
#include "shell/Empresa.h"
#include "shell/Ini.h"
#include "suitedb/SuiteDb.h"
#include "support/PeerFtp.h"
#include "support/PuenteTds.h"
#include "support/TempDir.h"

namespace tramonta::pruebas
{
namespace
{

using L = ListaRespaldos;

class CorteDemo : public Pantalla
{
public:
    CorteDemo() : Pantalla(QStringLiteral("frmMov_CortesCaja"))
    {
        vsRespaldos = new Rejilla(QStringLiteral("vsRespaldos"), this);
        lista = new ListaRespaldos(vsRespaldos, this);
    }
    void getRespaldos() { lista->LlenarDelCorte(); }
    Rejilla* vsRespaldos;
    ListaRespaldos* lista;
};

class RespaldosDemo : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PrepararSuiteDb();
        Sesion.CadenaConexion = CadenaDemo(dir.archivo("suite.db"));
        Sesion.IdUsuario = QStringLiteral("cajero");
        FijarCarpetaPrograma(dir.ruta());
        EscribirIni(RutaVeloraIni(), "FTP", "PUERTO", QString::number(ftp.Puerto()));
        EscribirArchivo(dir.archivo("credenciales"), ("clave_ftp = " + ftp.Clave() + "\n").toUtf8());
        qputenv("TRAMONTA_CREDENCIALES", dir.archivo("credenciales").toUtf8());
        previo = SYSDATA;
        SYSDATA.XFTP = "127.0.0.1";
        SYSDATA.IdCliente = 5;
        SYSDATA.IdAgencia = "gt";
    }
    void TearDown() override
    {
        Pantallas::descargarTodas();
        procesar();
        SYSDATA = previo;
        qunsetenv("TRAMONTA_CREDENCIALES");
        FijarCarpetaPrograma({});
    }
    Recordset leer(long long id)
    {
        EXPECT_TRUE(AbrirConexion());
        CierreConexion cierre;
        return Conexion.Ejecutar(
            Comando::Procedimiento("qorGetCajas19").Param("@Opcion", "22").Param("@IdTabla", id));
    }

    TempDir dir;
    PeerFtp ftp;
    ScriptedDialogs cajas;
    RegistroSysData previo;
};

TEST_F(RespaldosDemo, UnDepositoDelCorteQuedaListadoYSuPdfSeSubeEnLaConfirmacion)
{
    auto* corte = Pantallas::de<CorteDemo>();
    corte->Mostrar();
    corte->getRespaldos();
    ASSERT_EQ(corte->vsRespaldos->Filas(), 5); // the demo's bags, deposit and batch close

    auto* r = AbrirRespaldo(corte, "1", {}, [corte] { corte->getRespaldos(); });
    procesar();
    elegir(r->IdMoneda, "DOLARES AMERICANOS");
    elegir(r->Tipo, "Deposito a Cuenta");
    elegir(r->IdBanco, "BANCO INDUSTRIAL");
    elegir(r->IdCuenta, "001-098765-4");
    r->NumeroBoleta->setText("556677");
    r->ValorEfe->setText("100.00");
    r->ValorChP->setText("25.50");
    r->btActualizar->click();
    procesar();
    ASSERT_TRUE(cajas.Mostradas().empty()) << cajas.Informaciones().join("|").toStdString();
    EXPECT_FALSE(Pantallas::cargada<frmMov_CajasRespaldos>());
    EXPECT_TRUE(corte->isEnabled());

    Rejilla* g = corte->vsRespaldos;
    ASSERT_EQ(g->Filas(), 6);
    EXPECT_EQ(g->TextoMostrado(5, L::Moneda), "USD");
    EXPECT_EQ(g->TextoMostrado(5, L::Tipo), "Deposito a Cuenta");
    EXPECT_EQ(g->TextoMostrado(5, L::Cuenta), "001-098765-4");
    EXPECT_EQ(g->TextoMostrado(5, L::NumeroBoleta), "556677");
    EXPECT_EQ(g->TextoMostrado(5, L::SubTotal), "125.5");
    EXPECT_EQ(g->TextoMostrado(5, L::Tasa), "7.7");     // the day's rate of the demo
    EXPECT_EQ(g->TextoMostrado(5, L::Total), "966.35"); // 125.50 x 7.70
    const QString id = g->Texto(5, L::IdTabla);

    // At the closing confirmation the supervisor attaches the PDF.
    Sesion.IdUsuario = QStringLiteral("demo");
    const QByteArray pdf = QByteArray("%PDF-1.4\n") + QByteArray(3000, 'd') + "\n%%EOF\n";
    EscribirArchivo(dir.archivo("boleta 556677.pdf"), pdf, 0644);
    auto* m2 = AbrirRespaldo(
        corte, "2", id, [corte] { corte->getRespaldos(); }, Decimal::leer(g->Texto(5, L::Tasa)));
    procesar();
    EXPECT_EQ(m2->IdCuenta->Texto(), "001-098765-4");
    cajas.ResponderArchivo(dir.archivo("boleta 556677.pdf"));
    m2->cRespaldoDoc->click();
    procesar();
    m2->btActualizar->click();
    procesar();
    ASSERT_TRUE(cajas.Informaciones().isEmpty()) << cajas.Informaciones().join("|").toStdString();
    EXPECT_EQ(ftp.Leer("5.gt/" + id + ".pdf"), pdf);
    Recordset doc = leer(id.toLongLong());
    EXPECT_GT(doc["IdDocumento"].aEntero(), 0);
    EXPECT_EQ(corte->vsRespaldos->Filas(), 6);
    // Saved again with the rate it was made with.
    EXPECT_EQ(corte->vsRespaldos->TextoMostrado(5, L::Tasa), "7.7");
}

} // namespace
} // namespace tramonta::pruebas
