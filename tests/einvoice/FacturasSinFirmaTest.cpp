// The unsigned-invoices screen on the demo database: which invoices each user and register sees,
// and what a double-click does.
#include "FelPruebas.h"
#include "db/Comando.h"
#include "einvoice/frmMov_FacturasSinFirma.h"
#include "printformats/EmitirFactura.h"
#include "printformats/Maquetas.h"
#include "shell/Ini.h"
#include "support/Pruebas.h"

using namespace tramonta;
using namespace tramonta::pruebas;

namespace
{

class FacturasSinFirma : public PruebaFelDemo
{
protected:
    void SetUp() override
    {
        PruebaFelDemo::SetUp();
        Sesion.ArchivoIni = dir.archivo(QStringLiteral("Velora.ini"));
    }
    void Sql(const QString& sql, const QString& valor = {})
    {
        ASSERT_TRUE(AbrirConexion());
        CierreConexion cierre;
        Comando c = Comando::Sentencia(sql);
        if (!valor.isNull())
            c.Param(QStringLiteral("@v"), Valor(valor));
        Conexion.Ejecutar(c);
    }
    void Caja(const QString& caja)
    {
        EscribirIni(Sesion.ArchivoIni, QStringLiteral("Caja"), QStringLiteral("Caja"), caja);
    }
    void Fel(const QString& valor)
    {
        Sql(QStringLiteral("INSERT OR REPLACE INTO Parametros (Parametro, Valor) VALUES ('FEL', @v)"), valor);
    }
    // "Serie-Numero" of each listed row.
    static QStringList Lista(const frmMov_FacturasSinFirma& f)
    {
        QStringList l;
        for (int r = 1; r < f.vsData->Filas(); ++r)
            l << f.vsData->Texto(r, 1) + QStringLiteral("-") + f.vsData->Texto(r, 2);
        return l;
    }

    // What an issue prints goes to PDF files of the test's own, not to the user's folder.
    const ImpresorasPdf salida;
};

TEST_F(FacturasSinFirma, ListsByRegisterOrForTheCrossRegisterUser)
{
    struct Caso {
        const char* usuario;
        const char* caja;
        QStringList lista;
    };
    const Caso casos[] = {
        {"cajero1", "1", {"FSV-1001", "FELB-2", "FELT-2"}},
        {"cajero1", "2", {"FELB-3"}},
        {"jbrenal", "1", {"FELB-3"}},                       // by user, whatever the register
        {"JBRENAL", "1", {"FSV-1001", "FELB-2", "FELT-2"}}, // a case variant is any other user
        {"cajero1", "", {}},
        {"cajero1", "caja", {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.usuario) + " / " + c.caja);
        Sesion.IdUsuario = QString::fromLatin1(c.usuario);
        Caja(QString::fromLatin1(c.caja));
        frmMov_FacturasSinFirma f;
        f.GetFacturasSinFirma();
        EXPECT_EQ(Lista(f), c.lista);
        f.GetFacturasSinFirma(); // reloaded, never appended
        EXPECT_EQ(Lista(f), c.lista);
    }
    EXPECT_TRUE(cajas.Informaciones().isEmpty());
}

TEST_F(FacturasSinFirma, RegisterWithThousandsCommaIsReadAsNumber)
{
    Sql(QStringLiteral("UPDATE Facturas SET IdCaja = 1005 WHERE Serie = 'FELT' AND Numero = 2"));
    Caja(QStringLiteral("1,005"));
    frmMov_FacturasSinFirma f;
    f.GetFacturasSinFirma();
    EXPECT_EQ(Lista(f), QStringList{QStringLiteral("FELT-2")});
    EXPECT_EQ(f.vsData->TextoMostrado(1, 6), QStringLiteral("45.25"));
}

TEST_F(FacturasSinFirma, DoubleClickOnHeaderOrWithFelOtherThanSIssuesNothing)
{
    Caja(QStringLiteral("1"));
    frmMov_FacturasSinFirma f;
    f.GetFacturasSinFirma();
    ASSERT_EQ(f.vsData->Filas(), 4);
    // Header: nothing at all, not even a reload.
    Sql(QStringLiteral("DELETE FROM Facturas WHERE Serie = 'FELT' AND Numero = 2"));
    f.vsData->FijarFilaActual(0);
    f.vsData_DblClick();
    EXPECT_EQ(f.vsData->Filas(), 4);
    // A data row with FEL "N": only the reload.
    Fel(QStringLiteral("N"));
    f.vsData->FijarFilaActual(1);
    f.vsData_DblClick();
    EXPECT_EQ(Lista(f), (QStringList{QStringLiteral("FSV-1001"), QStringLiteral("FELB-2")}));
    EXPECT_TRUE(cajas.Informaciones().isEmpty());
}

TEST_F(FacturasSinFirma, IssuedInvoiceLeavesTheListAfterTheReload)
{
    Caja(QStringLiteral("1"));
    Fel(QStringLiteral("S"));
    // A certifier that certifies: the stand-in records the certification as the real step would.
    FijarCertificarFEL([this](const QString&, const QString& serie, long long numero) {
        Sql(QStringLiteral("INSERT INTO FacturasFEL (Serie, Numero, IdSerieSat, IdSat, Cae, FechaCert) "
                           "VALUES (@v, %1, 'A1', 1, 'X', '2024-08-06 12:00:00')")
                .arg(numero),
            serie);
        return true;
    });
    frmMov_FacturasSinFirma f;
    f.GetFacturasSinFirma();
    ASSERT_EQ(f.vsData->Texto(2, 1), QStringLiteral("FELB"));
    f.vsData->FijarFilaActual(2);
    f.vsData_DblClick();
    FijarCertificarFEL({});
    EXPECT_EQ(Lista(f), (QStringList{QStringLiteral("FSV-1001"), QStringLiteral("FELT-2")}));
    // Its ticket is printed on the PDF printer, into the test's own folder and nowhere else.
    ASSERT_EQ(salida.Archivos().size(), 1);
    EXPECT_TRUE(QFileInfo(salida.Archivos().first()).fileName().startsWith(QLatin1String("Factura FELB-2-")))
        << salida.Archivos().first().toStdString();
}

TEST_F(FacturasSinFirma, AFailedIssueIsSaidOnceByTheIssueAndTheInvoiceStaysListed)
{
    Caja(QStringLiteral("1"));
    Fel(QStringLiteral("S"));
    int impresas = 0;
    Maquetas m = MaquetasActuales();
    m.ImprimirFormato301 = [&](const QString&, long long) { ++impresas; };
    m.ImprimirFormato40 = [&](const QString&, long long, const Decimal&) { ++impresas; };
    const Maquetas previas = InstalarMaquetas(m);
    FijarCertificarFEL([](const QString&, const QString&, long long) {
        MensajeError(QStringLiteral("El certificador rechazo el documento"));
        return false;
    });
    FijarCertificarDTE([](const QString&, long long, const QString&) { return false; });
    // The format is changed once the invoice is listed; an invoice of a format that needs no
    // certification leaves the list at the reload.
    struct Caso {
        const char* nombre;
        long long formato;
        QStringList cajas;
        bool listadaDespues;
    } casos[] = {
        {"refused in Guatemala", 301, {"Error: El certificador rechazo el documento"}, true},
        {"not signed in El Salvador",
         40,
         {"Error: No se logro firmar documento, no se puede imprimir"},
         true},
        {"unknown format", 999, {}, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        Sql(QStringLiteral("UPDATE SeriesFacturas SET Formato = 301 WHERE Serie = @v"),
            QStringLiteral("FELB"));
        cajas.Olvidar();
        frmMov_FacturasSinFirma f;
        f.GetFacturasSinFirma();
        ASSERT_EQ(Lista(f), QStringList({"FSV-1001", "FELB-2", "FELT-2"}));
        Sql(QStringLiteral("UPDATE SeriesFacturas SET Formato = %1 WHERE Serie = @v").arg(c.formato),
            QStringLiteral("FELB"));
        f.vsData->FijarFilaActual(2);
        f.vsData_DblClick();
        EXPECT_EQ(cajas.Informaciones(), c.cajas);
        EXPECT_EQ(impresas, 0);
        if (c.listadaDespues) {
            EXPECT_EQ(Lista(f), QStringList({"FSV-1001", "FELB-2", "FELT-2"}));
        }
    }
    FijarCertificarFEL({});
    FijarCertificarDTE({});
    InstalarMaquetas(previas);
}

} // namespace
