// The unsigned-invoices screen on the demo database: which invoices each user and register sees,
// and what a double-click does.
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "FelPruebas.h"
#include "db/Comando.h"
#include "einvoice/FelDocumento.h"
#include "einvoice/frmMov_FacturasSinFirma.h"
#include "printformats/EmitirFactura.h"
#include "printformats/Maquetas.h"
#include "shell/Ini.h"
#include "support/Pruebas.h"

using namespace tramonta;
using namespace tramonta::pruebas;

namespace
{

// Fixture of the tests below. Each sets the register in an ini file of the test's own, changes
// rows of the demo database through Sql, then loads the form and compares its grid as
// "Serie-Numero" strings. The certification hooks, the print formats and the file of unrecorded
// invoices lie outside the form, so a test that changes them has to put them back or clear them
// itself.
class FacturasSinFirma : public PruebaFelDemo
{
protected:
    void SetUp() override
    {
        // The base setup goes first, so the ini path set after it is the one in force when the
        // test body starts.
        PruebaFelDemo::SetUp();
        Sesion.ArchivoIni = dir.archivo(QStringLiteral("Velora.ini"));
    }
    // Runs one statement on a connection opened for it. The @v parameter is bound only when valor
    // is not null; an empty but non-null string is still bound. A failed ASSERT here leaves only
    // this helper, not the test that called it.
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
        // OR REPLACE lets a test set the value whether or not the row is already there, given a
        // unique key on Parametro.
        Sql(QStringLiteral("INSERT OR REPLACE INTO Parametros (Parametro, Valor) VALUES ('FEL', @v)"), valor);
    }
    // "Serie-Numero" of each listed row.
    static QStringList Lista(const frmMov_FacturasSinFirma& f)
    {
        QStringList l;
        // Row 0 is the header, so a grid of 4 rows gives 3 entries and one with the header alone
        // gives an empty list.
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
    // FELB-3 shows up both for register 2 and for the user jbrenal at register 1, so the user's
    // name outweighs the register there. An empty register and one that is no number both give an
    // empty list.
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
        // The register is written before the form is built and loaded, so each case starts with
        // its own user and register.
        Caja(QString::fromLatin1(c.caja));
        frmMov_FacturasSinFirma f;
        f.GetFacturasSinFirma();
        EXPECT_EQ(Lista(f), c.lista);
        f.GetFacturasSinFirma(); // reloaded, never appended
        EXPECT_EQ(Lista(f), c.lista);
    }
    // Checked after all the cases, so it also covers the two unreadable registers: they give an
    // empty list without a message.
    EXPECT_TRUE(cajas.Informaciones().isEmpty());
}

TEST_F(FacturasSinFirma, RegisterWithThousandsCommaIsReadAsNumber)
{
    // FELT-2 is moved to register 1005, leaving FSV-1001 and FELB-2 in register 1. If reading
    // "1,005" stopped at the comma, those two would be listed instead of FELT-2.
    Sql(QStringLiteral("UPDATE Facturas SET IdCaja = 1005 WHERE Serie = 'FELT' AND Numero = 2"));
    Caja(QStringLiteral("1,005"));
    frmMov_FacturasSinFirma f;
    f.GetFacturasSinFirma();
    EXPECT_EQ(Lista(f), QStringList{QStringLiteral("FELT-2")});
    // Compares the text as displayed, not the stored text that Lista reads; row 1 is the only data
    // row here.
    EXPECT_EQ(f.vsData->TextoMostrado(1, 6), QStringLiteral("45.25"));
}

TEST_F(FacturasSinFirma, DoubleClickOnHeaderOrWithFelOtherThanSIssuesNothing)
{
    Caja(QStringLiteral("1"));
    frmMov_FacturasSinFirma f;
    f.GetFacturasSinFirma();
    // The header and three invoices. The later checks count from this state.
    ASSERT_EQ(f.vsData->Filas(), 4);
    // Header: nothing at all, not even a reload.
    Sql(QStringLiteral("DELETE FROM Facturas WHERE Serie = 'FELT' AND Numero = 2"));
    // The row deleted above is still in the grid. A count that stays at 4 after the click
    // therefore shows that no reload took place.
    f.vsData->FijarFilaActual(0);
    f.vsData_DblClick();
    EXPECT_EQ(f.vsData->Filas(), 4);
    // A data row with FEL "N": only the reload.
    Fel(QStringLiteral("N"));
    f.vsData->FijarFilaActual(1);
    f.vsData_DblClick();
    // FELT-2 is gone now, which proves the reload, while FSV-1001 on the clicked row is still
    // listed, so it was not issued.
    EXPECT_EQ(Lista(f), (QStringList{QStringLiteral("FSV-1001"), QStringLiteral("FELB-2")}));
    EXPECT_TRUE(cajas.Informaciones().isEmpty());
}

TEST_F(FacturasSinFirma, IssuedInvoiceLeavesTheListAfterTheReload)
{
    Caja(QStringLiteral("1"));
    Fel(QStringLiteral("S"));
    // A certifier that certifies: the stand-in records the certification as the real step would.
    FijarCertificarFEL([this](const QString&, const QString& serie, long long numero) {
        // The number goes into the text through arg and the series is bound as @v, the one
        // parameter Sql offers. This row is what marks the invoice as certified in the database by
        // the time the form reloads.
        Sql(QStringLiteral("INSERT INTO FacturasFEL (Serie, Numero, IdSerieSat, IdSat, Cae, FechaCert) "
                           "VALUES (@v, %1, 'A1', 1, 'X', '2024-08-06 12:00:00')")
                .arg(numero),
            serie);
        return true;
    });
    frmMov_FacturasSinFirma f;
    f.GetFacturasSinFirma();
    // Makes sure row 2 is the FELB invoice before the click, so a change in the list's order fails
    // here and does not issue another invoice.
    ASSERT_EQ(f.vsData->Texto(2, 1), QStringLiteral("FELB"));
    f.vsData->FijarFilaActual(2);
    f.vsData_DblClick();
    // The stub captures this fixture, so it is taken out before the fixture is destroyed.
    FijarCertificarFEL({});
    EXPECT_EQ(Lista(f), (QStringList{QStringLiteral("FSV-1001"), QStringLiteral("FELT-2")}));
    // Its ticket is printed on the PDF printer, into the test's own folder and nowhere else.
    ASSERT_EQ(salida.Archivos().size(), 1);
    // Only the start of the file name is compared; what follows the second dash is left open.
    EXPECT_TRUE(QFileInfo(salida.Archivos().first()).fileName().startsWith(QLatin1String("Factura FELB-2-")))
        << salida.Archivos().first().toStdString();
}

TEST_F(FacturasSinFirma, AFailedIssueIsSaidOnceByTheIssueAndTheInvoiceStaysListed)
{
    Caja(QStringLiteral("1"));
    Fel(QStringLiteral("S"));
    int impresas = 0;
    Maquetas m = MaquetasActuales();
    // Both formats only count their calls. The lambdas hold a reference to the local counter, so
    // the earlier formats must be back in place before this test returns.
    m.ImprimirFormato301 = [&](const QString&, long long) { ++impresas; };
    m.ImprimirFormato40 = [&](const QString&, long long, const Decimal&) { ++impresas; };
    const Maquetas previas = InstalarMaquetas(m);
    // This stub shows its own message and then fails. The expected list holds that message alone,
    // so the code that issues the invoice must not add a second one.
    FijarCertificarFEL([](const QString&, const QString&, long long) {
        MensajeError(QStringLiteral("El certificador rechazo el documento"));
        return false;
    });
    // This stub fails silently, so the message expected for format 40 has to come from the code
    // that issues the invoice.
    FijarCertificarDTE([](const QString&, long long, const QString&) { return false; });
    // The format is changed once the invoice is listed; an invoice of a format that needs no
    // certification leaves the list at the reload.
    struct Caso {
        const char* nombre;
        long long formato;
        QStringList cajas;
        // Format 301 goes through the FEL stub and format 40 through the DTE stub. Format 999
        // reaches neither: no message and nothing printed.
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
        // Each pass leaves FELB with the format it tried, 999 after the last one. It goes back to
        // 301 so that FELB-2 is listed again when the next form loads.
        Sql(QStringLiteral("UPDATE SeriesFacturas SET Formato = 301 WHERE Serie = @v"),
            QStringLiteral("FELB"));
        cajas.Olvidar();
        frmMov_FacturasSinFirma f;
        f.GetFacturasSinFirma();
        // Besides the list itself, this secures that row 2, clicked below, is FELB-2.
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
    // Both hooks and the formats are put back, since they live outside the fixture and would
    // otherwise reach the next test.
    FijarCertificarFEL({});
    FijarCertificarDTE({});
    InstalarMaquetas(previas);
}

// This workstation's file of certified invoices not recorded, as a new run reads it. A sound file of
// an earlier version names no connection: its entry is offered only where its document is the one the
// connection holds, and otherwise stays in the file untouched. One that is not the program's, or cut
// short, is kept under another name, said once, and what could be read of it is still offered.
TEST_F(FacturasSinFirma, TheFileOfCertifiedInvoicesNotRecordedIsReadAtStartAndADamagedOneIsSetAsideAndSaid)
{
    Caja(QStringLiteral("1"));
    const QByteArray encabezado = "TramontaCaja facturas certificadas sin registro 1\n";
    // Six fields divided by tabs: series, number, date, tax number, customer and total. The
    // damaged cases below each break one rule of this layout or of the header.
    const QByteArray linea = "FEL\t9\t17/12/2026 08:00\tCF\tCONSUMIDOR FINAL\t290.64\n";
    // What the database alone gives for register 1. It must be listed in every case, whatever
    // state the file is in.
    const QStringList servidor{"FSV-1001", "FELB-2", "FELT-2"};
    struct Caso {
        const char* nombre;
        QByteArray bytes;
        bool sano;
    };
    // The cuts are exact: left(20) leaves "TramontaCaja factura", and left(12) leaves the series,
    // the number and "17/12/" with no line end. In the UTF-8 case, byte D1 needs a continuation
    // byte and gets an A; the literal is split there because the A would otherwise be read as part
    // of the hex escape. The last case passes the size limit, as the header comes on top of a full
    // limit of bytes.
    const Caso casos[] = {
        {"sound", encabezado + linea, true},
        {"another program's text", "[Caja]\nCaja=1\n", false},
        {"empty", "", false},
        {"cut in its header", encabezado.left(20), false},
        {"cut in a line", encabezado + linea.left(12), false},
        {"a field missing", encabezado + "FEL\t9\t17/12/2026 08:00\tCF\t290.64\n", false},
        {"a number that is none", encabezado + "FEL\tnueve\t17/12/2026 08:00\tCF\tCF\t290.64\n", false},
        {"a number of zero", encabezado + "FEL\t0\t17/12/2026 08:00\tCF\tCF\t290.64\n", false},
        {"no series", encabezado + "\t9\t17/12/2026 08:00\tCF\tCF\t290.64\n", false},
        {"not UTF-8",
         encabezado + "FEL\t9\t17/12/2026 08:00\tCF\tPE\xd1"
                      "A\t290.64\n",
         false},
        {"too large", encabezado + QByteArray(TamanoMaximoFacturasSinRegistro, 'x') + "\n", false},
    };
    const QString ruta = RutaFacturasSinRegistro();
    // The path must lie in the test's own folder before anything is written, or the loop would
    // overwrite the workstation's real file.
    ASSERT_TRUE(ruta.startsWith(dir.ruta())) << ruta.toStdString();
    ASSERT_TRUE(QDir().mkpath(QFileInfo(ruta).absolutePath()));
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        // Files set aside by the previous case are removed, so the count of one below belongs to
        // this case only.
        for (const QString& a : ListasSinRegistroApartadas())
            QFile::remove(a);
        {
            // The inner block closes the file, and so flushes it, before the program reads it.
            QFile archivo(ruta);
            ASSERT_TRUE(archivo.open(QIODevice::WriteOnly | QIODevice::Truncate));
            ASSERT_EQ(archivo.write(c.bytes), c.bytes.size());
        }
        // Drops what is held in memory, so the next load reads the file just written, as a fresh
        // start would.
        OlvidarFacturasSinRegistro();
        cajas.Olvidar();
        frmMov_FacturasSinFirma f;
        f.GetFacturasSinFirma();
        f.GetFacturasSinFirma(); // said once, not at each reload
        EXPECT_EQ(Lista(f), servidor);
        if (c.sano) {
            // FEL-9 is no document of this database: not offered here, and left for its own.
            EXPECT_TRUE(cajas.Informaciones().isEmpty()) << cajas.Informaciones().join(u'\n').toStdString();
            // Removing an entry that is not offered here still returns true, yet the file must
            // keep its bytes, as the comparison below shows.
            EXPECT_TRUE(QuitarFacturaSinRegistro(QStringLiteral("FEL"), 9));
            EXPECT_TRUE(ListasSinRegistroApartadas().isEmpty());
            QFile archivo(ruta);
            ASSERT_TRUE(archivo.open(QIODevice::ReadOnly));
            EXPECT_EQ(archivo.readAll(), c.bytes) << "left as it was";
        } else {
            const QStringList apartados = ListasSinRegistroApartadas();
            ASSERT_EQ(apartados.size(), 1);
            // The whole list is compared, so a second message from the second load would fail
            // here. The text names both the original path and the one the file was moved to.
            EXPECT_EQ(cajas.Informaciones(), QStringList{QStringLiteral("Error: ") +
                                                         ArchivoSinRegistroDanado.arg(ruta, apartados[0])});
            QFile archivo(apartados[0]);
            ASSERT_TRUE(archivo.open(QIODevice::ReadOnly));
            EXPECT_EQ(archivo.readAll(), c.bytes) << "kept as it was";
            EXPECT_FALSE(QFileInfo::exists(ruta)) << "nothing of it could be read";
        }
    }
}

} // namespace

namespace
{

// An El Salvador reception kept in the file: its answer goes back to the server as it came, tabs and
// line breaks included, and a line of it that is not whole makes the file one not to take.
TEST_F(FacturasSinFirma, AKeptReceptionComesBackFromTheFileAsItWasWrittenAndADamagedOneIsIgnored)
{
    Caja(QStringLiteral("1"));
    FacturaSinRegistro r;
    r.Serie = QStringLiteral("FSV");
    r.Numero = 1002;
    r.Fecha = QStringLiteral("30/07/2024 14:05");
    r.Nit = QStringLiteral("04567890-1");
    r.Cliente = QStringLiteral("MARÍA JOSÉ HERNÁNDEZ");
    r.Total = QStringLiteral("26.05");
    r.TipoDte = QStringLiteral("01");
    r.CodigoGeneracion = QStringLiteral("5D1E7A52-3C8B-4F0E-9A41-0B6C2D9E1F01");
    // Tabs, both kinds of line end and letters outside ASCII are what a file of one line per entry
    // and tabs between fields could not hold unencoded. The description and the certificate of the
    // other entry put the same strain on their fields.
    r.Respuesta =
        QStringLiteral("{\n\t\"estado\": \"PROCESADO\",\r\n\t\"descripcionMsg\": \"RECIBIDO ñ\"\n}");
    r.Estado = QStringLiteral("PROCESADO");
    r.Sello = QStringLiteral("2024A1B2C3D4E5F6A7B8C9D0E1F2A3B4C5D6E7F8");
    // The Guatemala entry leaves its date, tax number and total unset, so empty fields must also
    // survive the round trip.
    FacturaSinRegistro g;
    g.Serie = QStringLiteral("FEL");
    g.Numero = 9;
    g.Cliente = QStringLiteral("CONSUMIDOR FINAL");
    g.Uuid = QStringLiteral("5E7F9A1B-3A9B-4C1D-8E2F-112233445566");
    g.Resultado = QStringLiteral("true");
    g.Descripcion = QStringLiteral("Certificado\tcon tabulador");
    g.IdSat = QStringLiteral("983256093");
    g.IdSerieSat = QStringLiteral("5E7F9A1B");
    g.CertificadoB64 = QStringLiteral("PD94bWwg\r\nPz4=");

    const QString ruta = RutaFacturasSinRegistro();
    EXPECT_TRUE(AnotarFacturaSinRegistro(g));
    EXPECT_TRUE(AnotarFacturaSinRegistro(r));
    // Without this the list could come from memory and the test would prove nothing about the
    // file.
    OlvidarFacturasSinRegistro();
    const std::vector<FacturaSinRegistro> leidas = FacturasSinRegistro();
    ASSERT_EQ(leidas.size(), 2u);
    // Entries come back in the order they were noted: g first, then r.
    for (const auto& [leida, escrita] : {std::pair{leidas[0], g}, std::pair{leidas[1], r}}) {
        // Turns an entry into a list of strings so that one comparison covers all these fields. A
        // field added to FacturaSinRegistro is checked only if it is added here too.
        const auto campos = [](const FacturaSinRegistro& f) {
            return QStringList{f.Serie,       QString::number(f.Numero),
                               f.Fecha,       f.Nit,
                               f.Cliente,     f.Total,
                               f.Uuid,        f.Resultado,
                               f.Descripcion, f.IdSat,
                               f.IdSerieSat,  f.CertificadoB64,
                               f.TipoDte,     f.CodigoGeneracion,
                               f.Respuesta,   f.Estado,
                               f.Sello};
        };
        EXPECT_EQ(campos(leida), campos(escrita));
    }
    frmMov_FacturasSinFirma f;
    f.GetFacturasSinFirma();
    // Kept entries follow the database's own rows. FEL-9 is offered here, unlike in the test of
    // the version 1 file, because this entry was noted under the present connection.
    EXPECT_EQ(Lista(f), (QStringList{"FSV-1001", "FELB-2", "FELT-2", "FEL-9", "FSV-1002"}));

    QFile archivo(ruta);
    ASSERT_TRUE(archivo.open(QIODevice::ReadOnly));
    const QByteArray bytes = archivo.readAll();
    archivo.close();
    const QList<QByteArray> lineas = bytes.split('\n');
    // The header, two entries and the empty piece after the last line end. The reception r is
    // therefore at index 2.
    ASSERT_EQ(lineas.size(), 4) << bytes.toStdString();
    const QByteArray linea = lineas[2] + '\n';
    const QByteArray v1 = "TramontaCaja facturas certificadas sin registro 1\n";
    // The header is taken from the file just written, so each case built with it differs from a
    // good file in a single field.
    const QByteArray v2 = lineas[0] + '\n';
    struct Caso {
        const char* nombre;
        QByteArray bytes;
    };
    const QList<QByteArray> c = lineas[2].split('\t');
    // Fixes the layout that the cases below index into: 10 is the type, 13 the stamp and 14 the
    // answer in Base64, which is how its tabs and line ends fit on one line.
    ASSERT_EQ(c.size(), 15);
    // Builds a whole file, header and one line, from a copy of the good fields with field i
    // replaced; c itself stays intact for the next call.
    auto con = [&](int i, const QByteArray& valor) {
        QList<QByteArray> otra = c;
        otra[i] = valor;
        return v2 + otra.join('\t') + '\n';
    };
    // In the first case the line is good and only the header is wrong for it: version 1 has no
    // place for a reception.
    const Caso casos[] = {
        {"a reception in a file of the first version", v1 + linea},
        {"a reception without its type", con(10, "")},
        {"a reception without its stamp", con(13, "")},
        {"an answer that is not Base64", con(14, "no*es*base64")},
        {"an empty answer", con(14, "")},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        {
            QFile a(ruta);
            ASSERT_TRUE(a.open(QIODevice::WriteOnly | QIODevice::Truncate));
            ASSERT_EQ(a.write(k.bytes), k.bytes.size());
        }
        for (const QString& a : ListasSinRegistroApartadas())
            QFile::remove(a);
        OlvidarFacturasSinRegistro();
        cajas.Olvidar();
        // This call is what reads the file and sets it aside, so it must come before the set-aside
        // files are listed.
        EXPECT_TRUE(FacturasSinRegistro().empty());
        const QStringList apartados = ListasSinRegistroApartadas();
        ASSERT_EQ(apartados.size(), 1);
        // No form is loaded in this loop, so the notice is read straight from the list of notices
        // and not from the message boxes.
        EXPECT_EQ(AvisosFacturasSinRegistro(), QStringList{ArchivoSinRegistroDanado.arg(ruta, apartados[0])});
    }
}

// Entries of the earlier files name no connection: each is offered only where its document is the one
// this connection holds (for FEL its date, tax number, customer and total as built here; for a DTE its
// generation code), and removed only there.
TEST_F(FacturasSinFirma, AnEntryOfAnEarlierFileIsOfferedOnlyWhereItsDocumentIsTheConnectionsOwn)
{
    Caja(QStringLiteral("1"));
    FacturaSinRegistro propio;
    // The expected values are taken from the document built for FELT-2 on this database, so the
    // line matches by construction and does not depend on copied dates or amounts.
    MostradoDeFel(ConstruirFEL(QStringLiteral("FAC"), QStringLiteral("FELT"), 2).xml, propio);
    // An empty date would mean that nothing was read from the XML, and the matching case would
    // then fail for the wrong reason.
    ASSERT_FALSE(propio.Fecha.isEmpty());
    // Ends just before the total, which each FEL case adds: the real one, or 1.00 to differ in
    // that field alone.
    const QByteArray fel = "FELT\t2\t" + propio.Fecha.toUtf8() + "\t" + propio.Nit.toUtf8() + "\t" +
                           propio.Cliente.toUtf8() + "\t";
    // Ends just before the generation code, the one thing that differs between the two DTE cases.
    // With resto it makes 11 fields, four fewer than the 15 of a line written now.
    const QByteArray dte = "FSV\t1001\t30/07/2024 14:05\t04567890-1\tMARIA\t26.05\t01\t";
    const QByteArray resto = "\tPROCESADO\t2024A1B2C3D4E5F6A7B8C9D0E1F2A3B4C5D6E7F8\t" +
                             QByteArray("{\"estado\":\"PROCESADO\"}").toBase64() + "\n";
    struct Caso {
        const char* nombre;
        QByteArray linea;
        bool ofrecida;
    };
    const Caso casos[] = {
        {"a FEL document as built here", fel + propio.Total.toUtf8() + "\n", true},
        {"a FEL document of another total", fel + "1.00\n", false},
        {"a DTE of the generation code held here", dte + "5D1E7A52-3C8B-4F0E-9A41-0B6C2D9E1F01" + resto,
         true},
        {"a DTE of another generation code", dte + "00000000-1111-2222-3333-444444444444" + resto, false},
    };
    const QString ruta = RutaFacturasSinRegistro();
    ASSERT_TRUE(QDir().mkpath(QFileInfo(ruta).absolutePath()));
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        const QByteArray bytes = "TramontaCaja facturas certificadas sin registro 2\n" + c.linea;
        {
            QFile archivo(ruta);
            ASSERT_TRUE(archivo.open(QIODevice::WriteOnly | QIODevice::Truncate));
            ASSERT_EQ(archivo.write(bytes), bytes.size());
        }
        OlvidarFacturasSinRegistro();
        cajas.Olvidar();
        // Counts only the entries offered to this connection, while FacturasSinRegistro below
        // returns the entry in all four cases.
        EXPECT_EQ(FacturasSinRegistroDeEstaConexion().size(), c.ofrecida ? 1u : 0u);
        const FacturaSinRegistro f = FacturasSinRegistro().at(0);
        EXPECT_TRUE(QuitarFacturaSinRegistro(f.Serie, f.Numero));
        // The file holds a single entry, so removing it makes the file disappear. An entry that is
        // not this connection's keeps the file in place, although the removal returned true.
        EXPECT_EQ(QFileInfo::exists(ruta), !c.ofrecida) << "removed only where it is offered";
        // All four files are sound, so even an entry that is not offered must pass without a
        // message.
        EXPECT_TRUE(cajas.Informaciones().isEmpty()) << cajas.Informaciones().join(u'\n').toStdString();
    }
}

} // namespace
