// The El Salvador forms on the demo database, printed on the PDF printer and read back, against the
// DTE built from the same document and against the sums of its rows worked out here: shelf prices
// whose line totals rounded to cents do not add to the document's sums, half-cent nets, and lines
// of an invoice and an export invoice that do not add to their total at cents.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "EmisionEnDemo.h"
#include "db/Conexion.h"
#include "db/sqlite/ConexionSqlite.h"
#include "einvoice/DteDocumento.h"
#include "printformats/FormasSalvador.h"
#include "shell/Presentacion.h"
#include "shell/Rutinas.h"
#include "suitedb/SuiteDb.h"
#include "support/PaginaPintada.h"

namespace tramonta::pruebas
{
namespace
{

// One row of the document: quantity, price with the tax, price without it.
struct RenglonDte {
    const char* cantidad;
    const char* final_;
    const char* neto;
};

struct DocumentoDte {
    const char* nombre;
    const char* serie;
    int numero;
    int modelo; // the demo document whose header it copies
    const char* tipo;
    void (*imprimir)(const QString&, long long, const Decimal&);
    int copias;
    std::vector<RenglonDte> renglones;
};

void PrintTo(const DocumentoDte& d, std::ostream* os)
{
    *os << d.nombre;
}

Decimal R(const Decimal& d, int decimales)
{
    return d.redondeadoPar(decimales);
}

QString cuatro(const Decimal& d)
{
    return Formato(d, QStringLiteral("#,##0.0000"));
}

// A figure of the DTE document as text that the program's amounts read back exactly.
Decimal deJson(const QJsonValue& v, int decimales)
{
    return *Decimal::leer(QString::number(v.toDouble(), 'f', decimales));
}

// The words of the first page by printed line, left to right.
QStringList renglonesPdf(const QString& pdf)
{
    const TextoPdf t = LeerTextoPdf(pdf);
    return RenglonesPrimeraPagina(t);
}

// The last word of the printed line that holds `rotulo`: the figure printed against it.
QString figuraDe(const QStringList& lineas, const QString& rotulo)
{
    const QStringList con = lineas.filter(rotulo);
    if (con.size() != 1)
        return QStringLiteral("<%1 lines with %2>").arg(con.size()).arg(rotulo);
    return con.first().section(QLatin1Char(' '), -1);
}

class DteOnPaper : public PruebaEmisionDemo, public ::testing::WithParamInterface<DocumentoDte>
{
protected:
    DteOnPaper()
        : PruebaEmisionDemo("[CSV]\nPRNFACTURAS=PDF\n[FSV]\nPRNFACTURAS=PDF\n[XSV]\nPRNFACTURAS=PDF\n",
                            {QStringLiteral("PDF")})
    {
    }

    // The document in the demo file: its header copied from the demo document `modelo`, its rows
    // as given, and the form's own rows with the line totals a server rounds to cents.
    void insertar(const DocumentoDte& d)
    {
        // The file and its demo data are made at its first open, which over the bridge waits for the
        // first call: open it here.
        OpcionesApertura op;
        op.cadena = CadenaSuiteDb(dir.archivo("suite.db"));
        AbrirSqlite(dir.archivo("suite.db"), op)->Cerrar();
        QString sql =
            QStringLiteral(
                "CREATE TEMP TABLE d AS SELECT * FROM DteDocumentos WHERE Serie = '%1' AND Numero = %3;"
                "UPDATE d SET Numero = %2, Percepcion = '0';"
                "INSERT INTO DteDocumentos SELECT * FROM d; DROP TABLE d;"
                "CREATE TEMP TABLE f AS SELECT * FROM FormasDte WHERE Serie = '%1' AND Numero = %3;"
                "UPDATE f SET Numero = %2, Total = '%4';"
                "INSERT INTO FormasDte SELECT * FROM f; DROP TABLE f;")
                .arg(QLatin1String(d.serie))
                .arg(d.numero)
                .arg(d.modelo)
                .arg(totalFinal(d).qtexto());
        int n = 1;
        for (const RenglonDte& r : d.renglones) {
            const Decimal cantidad = D(r.cantidad), final_ = D(r.final_), neto = D(r.neto);
            sql += QStringLiteral(
                       "INSERT INTO DteLineas VALUES ('%1', %2, %3, 1, '%4', 'ARTICULO %3', '%5', '%6', "
                       "'%7');"
                       "INSERT INTO FormasDteLineas VALUES ('%1', %2, %3, '%8', '%9');")
                       .arg(QLatin1String(d.serie))
                       .arg(d.numero)
                       .arg(n++)
                       .arg(cantidad.qtexto(), final_.qtexto(), neto.qtexto(), (final_ - neto).qtexto(),
                            R(cantidad * final_, 2).qtexto(), R(cantidad * neto, 2).qtexto());
        }
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(dir.archivo("suite.db").toUtf8().constData(), &db), SQLITE_OK);
        EjecutarScriptSqlite(db, sql);
        sqlite3_close(db);
    }

    static Decimal totalFinal(const DocumentoDte& d)
    {
        Decimal t;
        for (const RenglonDte& r : d.renglones)
            t += D(r.cantidad) * D(r.final_);
        return R(t, 2);
    }
};

TEST_P(DteOnPaper, EveryFigureIsTheDtesAndTheSumOfItsRows)
{
    const DocumentoDte& d = GetParam();
    insertar(d);
    const ImpresorasPdf salida;
    const QString serie = QString::fromLatin1(d.serie);
    const QString tipo = QString::fromLatin1(d.tipo);
    const std::optional<ObjetoJson> dte = ConstruirDTE(serie, d.numero, tipo, QStringLiteral("00"));
    ASSERT_TRUE(dte.has_value()) << cajas.Informaciones().join(u'\n').toStdString();
    const QJsonObject doc = QJsonDocument::fromJson(dte->Emitir().toUtf8()).object();
    const QJsonObject resumen = doc.value(QStringLiteral("resumen")).toObject();
    const QJsonArray cuerpo = doc.value(QStringLiteral("cuerpoDocumento")).toArray();
    ASSERT_EQ(cuerpo.size(), qsizetype(d.renglones.size()));

    d.imprimir(serie, d.numero, D("1"));
    EXPECT_TRUE(cajas.Mostradas().empty()) << cajas.Informaciones().join(u'\n').toStdString();
    const QStringList pdfs = salida.Archivos();
    ASSERT_EQ(pdfs.size(), d.copias);
    const QStringList lineas = renglonesPdf(pdfs.first());

    // Each row: its unit price and amount as the DTE states them, to its four decimals, which are
    // the row's own price (without the tax on a tax-credit voucher) and that times its quantity.
    const bool neto = tipo == QLatin1String("03");
    Decimal sumaFinal, sumaNeta;
    for (size_t i = 0; i < d.renglones.size(); ++i) {
        SCOPED_TRACE(i + 1);
        const RenglonDte& r = d.renglones[i];
        const Decimal cantidad = D(r.cantidad);
        const Decimal unitario = D(neto ? r.neto : r.final_);
        sumaFinal += cantidad * D(r.final_);
        sumaNeta += cantidad * D(r.neto);
        const QJsonObject item = cuerpo.at(qsizetype(i)).toObject();
        EXPECT_EQ(deJson(item.value(QStringLiteral("precioUni")), 4), R(unitario, 4));
        EXPECT_EQ(deJson(item.value(QStringLiteral("ventaGravada")), 4), R(cantidad * unitario, 4));
        const QString linea = lineas.filter(QStringLiteral("ARTICULO %1").arg(i + 1)).value(0);
        ASSERT_FALSE(linea.isEmpty()) << lineas.join(u'\n').toStdString();
        const QStringList p = linea.split(QLatin1Char(' '));
        EXPECT_EQ(p.value(p.size() - 2), cuatro(R(unitario, 4))) << linea.toStdString();
        EXPECT_EQ(p.last(), cuatro(R(cantidad * unitario, 4))) << linea.toStdString();
    }

    // The totals: the exact sums of the rows rounded once, which the DTE states too.
    const Decimal total = neto ? R(sumaNeta + (sumaFinal - sumaNeta), 2)
                               : (tipo == QLatin1String("11") ? R(sumaNeta, 2) : R(sumaFinal, 2));
    EXPECT_EQ(deJson(resumen.value(QStringLiteral("totalPagar")), 2), total);
    EXPECT_EQ(figuraDe(lineas, QStringLiteral("TOTAL US$")), FormatoImporte(total));
    if (neto) {
        const Decimal iva = R(sumaFinal - sumaNeta, 2);
        EXPECT_EQ(deJson(resumen.value(QStringLiteral("totalGravada")), 2), R(sumaNeta, 2));
        EXPECT_EQ(figuraDe(lineas, QStringLiteral("SUMAS")), FormatoImporte(R(sumaNeta, 2)));
        const QJsonObject tributo = resumen.value(QStringLiteral("tributos")).toArray().at(0).toObject();
        EXPECT_EQ(deJson(tributo.value(QStringLiteral("valor")), 2), iva);
        EXPECT_EQ(figuraDe(lineas, QStringLiteral("13% IVA")), FormatoImporte(iva));
        EXPECT_EQ(deJson(resumen.value(QStringLiteral("montoTotalOperacion")), 2), R(sumaFinal, 2));
        EXPECT_EQ(figuraDe(lineas, QStringLiteral("SUB-TOTAL")), FormatoImporte(R(sumaFinal, 2)));
        EXPECT_EQ(deJson(resumen.value(QStringLiteral("ivaPerci1")), 2), Decimal());
        EXPECT_EQ(figuraDe(lineas, QStringLiteral("IVA PERCIBIDO")), FormatoImporte(Decimal()));
    }
}

// A document with a VAT perception of 2.50. A tax-credit voucher prints it and adds it to its total;
// a consumer invoice, whose DTE (type 01) has no member for a perception, charges none. On each form
// the total is the sum of the figures printed above it, equal to the DTE's, and the amount in words
// says it.
class DtePerception : public DteOnPaper
{
};

TEST_F(DtePerception, EachFormsTotalIsTheSumOfTheFiguresItPrints)
{
    const DocumentoDte documentos[] = {
        {"Invoice", "FSV", 1102, 1001, "01", ImprimirFormato41, 3, {{"1", "27.17", "24.044248"}}},
        {"TaxCreditVoucher", "CSV", 2103, 2001, "03", ImprimirFormato40, 4, {{"1", "27.17", "24.044248"}}},
    };
    const ImpresorasPdf salida;
    for (const DocumentoDte& d : documentos) {
        SCOPED_TRACE(d.nombre);
        insertar(d);
        const bool credito = QLatin1String(d.tipo) == QLatin1String("03");
        // What the server charges: the perception only where the document states one.
        const QString total = credito ? QStringLiteral("29.67") : QStringLiteral("27.17");
        ASSERT_TRUE(AbrirConexion());
        Conexion.Ejecutar(Comando::Sentencia(
                              "UPDATE DteDocumentos SET Percepcion = '2.50' WHERE Serie = @s AND Numero = @n")
                              .Param("@s", QString::fromLatin1(d.serie))
                              .Param("@n", d.numero));
        Conexion.Ejecutar(
            Comando::Sentencia("UPDATE FormasDte SET Total = @t WHERE Serie = @s AND Numero = @n")
                .Param("@t", total)
                .Param("@s", QString::fromLatin1(d.serie))
                .Param("@n", d.numero));
        CerrarConexion();

        const QString serie = QString::fromLatin1(d.serie);
        const std::optional<ObjetoJson> dte =
            ConstruirDTE(serie, d.numero, QString::fromLatin1(d.tipo), QStringLiteral("00"));
        ASSERT_TRUE(dte.has_value()) << cajas.Informaciones().join(u'\n').toStdString();
        const QJsonObject resumen = QJsonDocument::fromJson(dte->Emitir().toUtf8())
                                        .object()
                                        .value(QStringLiteral("resumen"))
                                        .toObject();

        const QStringList antes = salida.Archivos();
        d.imprimir(serie, d.numero, D("1"));
        EXPECT_TRUE(cajas.Mostradas().empty()) << cajas.Informaciones().join(u'\n').toStdString();
        QStringList nuevos = salida.Archivos();
        for (const QString& a : antes)
            nuevos.removeAll(a);
        ASSERT_EQ(nuevos.size(), d.copias);
        const QStringList lineas = renglonesPdf(nuevos.first());
        const QString impreso = figuraDe(lineas, QStringLiteral("TOTAL US$"));
        auto cifra = [&](const QString& rotulo) {
            return D(figuraDe(lineas, rotulo).remove(u',').toLatin1().constData());
        };

        Decimal sumados;
        if (credito) {
            EXPECT_EQ(cifra(QStringLiteral("SUMAS")) + cifra(QStringLiteral("13% IVA")),
                      cifra(QStringLiteral("SUB-TOTAL")));
            EXPECT_EQ(figuraDe(lineas, QStringLiteral("IVA PERCIBIDO")), QStringLiteral("2.50"));
            sumados = cifra(QStringLiteral("SUB-TOTAL")) + cifra(QStringLiteral("IVA PERCIBIDO"));
            EXPECT_EQ(deJson(resumen.value(QStringLiteral("ivaPerci1")), 2), D("2.50"));
        } else {
            EXPECT_TRUE(lineas.filter(QStringLiteral("PERCIBIDO")).isEmpty())
                << lineas.join(u'\n').toStdString();
            for (const QString& l : lineas.filter(QStringLiteral("ARTICULO ")))
                sumados += D(l.section(u' ', -1).remove(u',').toLatin1().constData());
            sumados = sumados.redondeadoPar(2);
            EXPECT_FALSE(resumen.contains(QStringLiteral("ivaPerci1")));
            EXPECT_EQ(deJson(resumen.value(QStringLiteral("montoTotalOperacion")), 2), sumados);
        }
        EXPECT_EQ(impreso, FormatoImporte(sumados)) << lineas.join(u'\n').toStdString();
        EXPECT_EQ(impreso, total);
        EXPECT_EQ(FormatoImporte(deJson(resumen.value(QStringLiteral("totalPagar")), 2)), impreso);
        const QJsonObject pago = resumen.value(QStringLiteral("pagos")).toArray().at(0).toObject();
        EXPECT_EQ(FormatoImporte(deJson(pago.value(QStringLiteral("montoPago")), 2)), impreso);
        EXPECT_TRUE(lineas.join(u' ').contains(QStringLiteral("SON: ") +
                                               NumeroALetras(D(total.toLatin1().constData())).simplified() +
                                               QStringLiteral(" DOLARES")))
            << lineas.join(u'\n').toStdString();
    }
}

// Six shelf prices with nets of six decimals (final / 1.13): their line totals at cents add to
// 718.60, the exact sum is 718.584073 (SUMAS 718.58), and with a VAT of 93.42 the subtotal and the
// total are 812.00. Half-cent nets: at cents the lines would read 0.34, 2.68, 0.15, 1.01 and 0.01,
// while the sum is 4.165 (4.16). The invoice's three lines of 0.335 add to 1.00 at cents but print
// 0.3350 each; the export invoice's lines of 152.425 and 0.0025 add to 152.43.
INSTANTIATE_TEST_SUITE_P(
    Documents, DteOnPaper,
    ::testing::Values(
        DocumentoDte{"ShelfPricesOnATaxCreditVoucher",
                     "CSV",
                     2101,
                     2001,
                     "03",
                     ImprimirFormato40,
                     4,
                     {{"2", "1.15", "1.017699"},
                      {"1", "0.99", "0.876106"},
                      {"7", "99.99", "88.486726"},
                      {"1", "8.88", "7.858407"},
                      {"5", "4.44", "3.929204"},
                      {"10", "7.77", "6.876106"}}},
        DocumentoDte{"HalfCentNetsOnATaxCreditVoucher",
                     "CSV",
                     2102,
                     2001,
                     "03",
                     ImprimirFormato40,
                     4,
                     {{"1", "0.37855", "0.335"},
                      {"1", "3.02275", "2.675"},
                      {"1", "0.16385", "0.145"},
                      {"1", "1.13565", "1.005"},
                      {"2", "0.002825", "0.0025"}}},
        DocumentoDte{"InvoiceLinesThatDoNotAddAtCents",
                     "FSV",
                     1101,
                     1001,
                     "01",
                     ImprimirFormato41,
                     3,
                     {{"1", "0.335", "0.296460"}, {"1", "0.335", "0.296460"}, {"1", "0.335", "0.296460"}}},
        DocumentoDte{"ExportLinesThatDoNotAddAtCents",
                     "XSV",
                     5101,
                     5001,
                     "11",
                     ImprimirFormato42,
                     3,
                     {{"1", "152.425", "152.425"}, {"2", "0.0025", "0.0025"}}}),
    [](const ::testing::TestParamInfo<DocumentoDte>& i) { return std::string(i.param.nombre); });

} // namespace
} // namespace tramonta::pruebas
