// The unsigned-invoices screen's own withholding-agent tickets, diffed against the golden
// transcripts of the tickets they vary (250 and 251) for the same invoice: only the legend, the
// payment and the change lines may differ, and every later line stands one legend line higher.
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include "db/Sesion.h"
#include "einvoice/frmMov_FacturasSinFirma.h"
#include "platform/printing/Impresora.h"
#include "platform/text/Formato.h"
#include "printformats/EmitirFactura.h"
#include "support/Pruebas.h"
#include "support/ScriptedDialogs.h"
#include "support/TempDir.h"

namespace tramonta::pruebas
{
namespace
{

const QString Retenedor = QStringLiteral("AGENTE RETENEDOR, NO EFECTUAR RETENSION");

QStringList LineasDorado(const char* nombre)
{
    QFile f(QStringLiteral(TRAMONTA_GOLDEN_DIR "/../../printformats/golden/") + QLatin1String(nombre));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << nombre;
    return QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

// A transcript line cut into its place and the rest ("texto 0,1610 \"x\"" -> 1610, "texto \"x\"").
struct Linea {
    int y = -1; // -1: no place (fonts, pages, the document)
    QString resto;
    bool operator==(const Linea&) const = default;
};

Linea Partir(const QString& l)
{
    static const QRegularExpression texto(QStringLiteral("^texto (\\d+),(\\d+) (.*)$"));
    const auto m = texto.match(l);
    if (!m.hasMatch())
        return {-1, l};
    return {m.captured(2).toInt(), QStringLiteral("texto ") + m.captured(3)};
}

// The twin's transcript with the differences the withholding-agent ticket is allowed: the two
// legend lines become one (every later line one legend line higher, up to the next page), and the
// payment and change lines lose their amount.
QStringList Esperado(const QStringList& gemelo)
{
    QStringList r;
    int subir = 0;
    int ultimaY = 0;
    int avance = 0;
    for (qsizetype i = 0; i < gemelo.size(); ++i) {
        Linea l = Partir(gemelo[i]);
        // A page the twin filled holds the shorter ticket's next line still: the lines of the new
        // page follow on the old one, where its last line left off.
        if (l.resto == QStringLiteral("pagina nueva (llena)") && subir > 0) {
            subir = -(ultimaY - subir + avance);
            continue;
        }
        if (l.y >= 0 && subir >= 0) {
            avance = l.y - ultimaY;
            ultimaY = l.y;
        }
        if (l.resto == QStringLiteral("texto \"Sujeto a pagos trimestrales ISR\"")) {
            const Linea siguiente = Partir(gemelo[i + 1]);
            EXPECT_EQ(siguiente.resto, QStringLiteral("texto \"Agente de Retención de IVA\""));
            subir = siguiente.y - l.y;
            r << QStringLiteral("texto 0,%1 \"%2\"").arg(l.y).arg(Retenedor);
            ++i;
            continue;
        }
        if (l.resto.startsWith(QStringLiteral("pagina nueva")))
            subir = 0;
        if (l.resto.startsWith(QStringLiteral("texto \"Pago  : Q.")))
            l.resto = QStringLiteral("texto \"Pago  : Q.%1\"").arg(QString(15, u' '));
        if (l.resto.startsWith(QStringLiteral("texto \"Cambio: Q.")))
            l.resto = QStringLiteral("texto \"Cambio: Q.%1\"").arg(QString(15, u' '));
        if (l.y < 0)
            r << l.resto;
        else
            r << QStringLiteral("texto 0,%1 %2").arg(l.y - subir).arg(l.resto.mid(6));
    }
    return r;
}

class TicketRetenedor : public ::testing::Test
{
protected:
    void SetUp() override { PrepararCajero(carpeta, AjustesTicketPOS); }
    QStringList lineas() const { return impresora.Transcripcion().split(u'\n', Qt::SkipEmptyParts); }

    TempDir carpeta;
    ScriptedDb db;
    ScriptedDialogs cajas;
    RecordingPrinter impresora{{QStringLiteral("PDF"), QStringLiteral("TM-T88")}};
};

TEST_F(TicketRetenedor, EachTicketIsItsTwinsGoldenButForTheLinesItMayChange)
{
    struct Caso {
        const char* gemelo;
        std::function<void()> imprimir;
        std::vector<QDateTime> horas; // the server's clock as the twin's golden had it
    };
    const QDate dia(2024, 8, 5);
    const Caso casos[] = {
        {"ticket_250.txt",
         [] { ImprimirTicketRetenedor(QStringLiteral("FEL"), 12); },
         {QDateTime(dia, QTime(15, 4, 9)), QDateTime(dia, QTime(15, 4, 10))}},
        {"ticket_251.txt",
         [] { ImprimirTicketRetenedorCopia(QStringLiteral("FEL"), 12, CopiaOriginal); },
         {QDateTime(dia, QTime(15, 4, 10))}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.gemelo);
        impresora.Olvidar();
        ResponderFactura(db, FacturaFEL::Demo(), c.horas);
        c.imprimir();
        EXPECT_TRUE(cajas.Mostradas().empty()) << cajas.Informaciones().join(u'\n').toStdString();
        EXPECT_EQ(impresora.Terminados(), 1);

        const QStringList gemelo = LineasDorado(c.gemelo);
        const QStringList propio = lineas();
        const QStringList esperado = Esperado(gemelo);
        EXPECT_EQ(propio.join(u'\n').toStdString(), esperado.join(u'\n').toStdString());
        // One printed line fewer than the twin.
        EXPECT_EQ(TextosImpresos(propio).size(), TextosImpresos(gemelo).size() - 1);
        // Whatever the invoice, no amount paid nor change.
        EXPECT_TRUE(TextosImpresos(propio).contains(QStringLiteral("Pago  : Q.") + QString(15, u' ')));
        EXPECT_TRUE(TextosImpresos(propio).contains(QStringLiteral("Cambio: Q.") + QString(15, u' ')));
        EXPECT_TRUE(TextosImpresos(propio).contains(QStringLiteral("Total : Q.          87.50")));
    }
}

TEST_F(TicketRetenedor, TheAmountPaidIsNeverReadSoNoneOrANullSaysNothing)
{
    for (bool quitar : {false, true}) {
        SCOPED_TRACE(quitar ? "no Cobrado column" : "Cobrado Null");
        FacturaFEL f = FacturaFEL::Demo();
        if (quitar)
            f.encabezado.erase(QStringLiteral("Cobrado"));
        else
            f.encabezado[QStringLiteral("Cobrado")] = Valor::Nulo(Valor::Tipo::Decimal);
        for (int copia = 0; copia < 2; ++copia) {
            impresora.Olvidar();
            ResponderFactura(db, f);
            if (copia)
                ImprimirTicketRetenedorCopia(QStringLiteral("FEL"), 12, CopiaArchivo);
            else
                ImprimirTicketRetenedor(QStringLiteral("FEL"), 12);
            EXPECT_TRUE(cajas.Mostradas().empty()) << cajas.Informaciones().join(u'\n').toStdString();
            EXPECT_EQ(impresora.Terminados(), 1);
            EXPECT_TRUE(TextosImpresos(lineas()).contains(QStringLiteral("Pago  : Q.") + QString(15, u' ')));
        }
    }
}

TEST_F(TicketRetenedor, TheTwoCopiesDifferOnlyInTheirLabel)
{
    // The same clock for both, so that only the label can differ.
    const QDateTime hora(QDate(2024, 8, 5), QTime(15, 4, 9));
    ResponderFactura(db, FacturaFEL::Demo(), {hora});
    ImprimirTicketRetenedorCopia(QStringLiteral("FEL"), 12, CopiaOriginal);
    const QStringList original = lineas();
    impresora.Olvidar();
    ImprimirTicketRetenedorCopia(QStringLiteral("FEL"), 12, CopiaArchivo);
    const QStringList archivo = lineas();
    ASSERT_EQ(original.size(), archivo.size());
    for (qsizetype i = 0; i < original.size(); ++i)
        if (original[i] != archivo[i]) {
            EXPECT_TRUE(original[i].endsWith(QStringLiteral("\"ORIGINAL - CLIENTE\"")))
                << original[i].toStdString();
            EXPECT_TRUE(archivo[i].endsWith(QStringLiteral("\"COPIA - ARCHIVO\"")))
                << archivo[i].toStdString();
        }
}

} // namespace
} // namespace tramonta::pruebas
