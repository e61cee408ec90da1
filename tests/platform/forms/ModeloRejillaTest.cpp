// The grid's model (ModeloRejilla) under Qt's QAbstractItemModelTester, driven as the screens drive
// it, through the grid: every change it makes (rows added one by one, at once and from a source, rows
// taken from the middle and the bottom, columns added and taken, texts, bold cells, check boxes, an
// edit written back) keeps the model's counts, indexes, signals and data consistent.
#include <QAbstractItemModelTester>
#include <QLoggingCategory>
#include <QStringList>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

#include "platform/forms/ModeloRejilla.h"
#include "platform/forms/Rejilla.h"

namespace tramonta::pruebas
{
namespace
{

// What the tester reported, in the order it did.
QStringList& quejasDelProbador()
{
    static QStringList q;
    return q;
}

void anotarQueja(QtMsgType tipo, const QMessageLogContext& contexto, const QString& texto)
{
    if (tipo != QtDebugMsg && contexto.category && QLatin1String(contexto.category) == "qt.modeltest")
        quejasDelProbador() << texto;
}

// Rows read from a source, as a long list of orders is shown.
class FilasDeMuestra : public FilasDiferidas
{
public:
    FilasDeMuestra(size_t filas, int columnas) : filas_(filas), columnas_(columnas) {}
    size_t Filas() const override { return filas_; }
    int Columnas() const override { return columnas_; }
    QString Texto(size_t fila, int columna) const override
    {
        return QStringLiteral("R%1C%2").arg(fila).arg(columna);
    }

private:
    size_t filas_;
    int columnas_;
};

struct PasoRejilla {
    const char* que;
    std::function<void(Rejilla&)> hacer;
};

TEST(GridModel, EveryChangeTheGridMakesPassesTheModelTester)
{
    const PasoRejilla pasos[] = {
        {"columns set", [](Rejilla& r) { r.FijarColumnas(5); }},
        {"header texts",
         [](Rejilla& r) {
             for (int c = 1; c < 5; ++c)
                 r.FijarTexto(0, c, QStringLiteral("Col%1").arg(c));
         }},
        {"a row added",
         [](Rejilla& r) {
             r.AgregarFila({"1", "UNO", "10.00"});
         }},
        {"rows added at once",
         [](Rejilla& r) {
             std::vector<QStringList> filas;
             for (int i = 0; i < 40; ++i)
                 filas.push_back(
                     {QString::number(i), QStringLiteral("FILA"), QStringLiteral("%1.50").arg(i)});
             r.AgregarFilas(filas);
         }},
        {"rows from a source",
         [](Rejilla& r) { r.AgregarFilasDiferidas(std::make_shared<FilasDeMuestra>(500, 4)); }},
        {"a cell of a source's row written",
         [](Rejilla& r) { r.FijarTexto(100, 2, QStringLiteral("CAMBIADA")); }},
        {"a fixed cell written", [](Rejilla& r) { r.FijarTexto(3, 0, QStringLiteral("*")); }},
        {"a row made bold", [](Rejilla& r) { r.FilaEnNegrita(2); }},
        {"a range made bold and plain again",
         [](Rejilla& r) {
             r.FijarNegrita(5, 1, 9, 3);
             r.FijarNegrita(6, 1, 7, 2, false);
         }},
        {"check boxes",
         [](Rejilla& r) {
             r.FijarCasilla(4, 4, true);
             r.FijarCasilla(4, 4, false);
             r.FijarCasilla(200, 1, true);
             // The tester reads the first cell's roles whenever rows or columns change.
             r.FijarCasilla(1, 1, true);
             r.FilaEnNegrita(1);
         }},
        {"alignments",
         [](Rejilla& r) {
             r.AlinearColumna(3, Rejilla::Alineacion::Derecha);
             r.AlinearEncabezado(2, Rejilla::Alineacion::Centro);
         }},
        {"an edit written back",
         [](Rejilla& r) {
             r.model()->setData(r.model()->index(0, 1), QStringLiteral("EDITADA"), Qt::EditRole);
             r.model()->setData(r.model()->index(1, 3), int(Qt::Checked), Qt::CheckStateRole);
         }},
        {"a row taken from the middle", [](Rejilla& r) { r.QuitarFila(10); }},
        {"the last row taken", [](Rejilla& r) { r.QuitarFila(r.Filas() - 1); }},
        {"rows cut at the bottom", [](Rejilla& r) { r.FijarFilas(r.Filas() - 100); }},
        {"rows added by count", [](Rejilla& r) { r.FijarFilas(r.Filas() + 3); }},
        {"a column added", [](Rejilla& r) { r.FijarColumnas(7); }},
        {"columns taken", [](Rejilla& r) { r.FijarColumnas(3); }},
        {"widths fitted", [](Rejilla& r) { r.AjustarColumnas(1); }},
        {"cut down to the header row", [](Rejilla& r) { r.FijarFilas(1); }},
        {"a source again on an empty grid",
         [](Rejilla& r) { r.AgregarFilasDiferidas(std::make_shared<FilasDeMuestra>(20, 2)); }},
        {"no columns at all", [](Rejilla& r) { r.FijarColumnas(1); }},
    };
    Rejilla rejilla(QStringLiteral("vsData"));
    quejasDelProbador().clear();
    const QtMessageHandler antes = qInstallMessageHandler(anotarQueja);
    {
        QAbstractItemModelTester probador(rejilla.model(),
                                          QAbstractItemModelTester::FailureReportingMode::Warning);
        for (const PasoRejilla& p : pasos) {
            const qsizetype quejasAntes = quejasDelProbador().size();
            p.hacer(rejilla);
            EXPECT_EQ(quejasDelProbador().size(), quejasAntes)
                << p.que << ": "
                << quejasDelProbador().mid(quejasAntes).join(QLatin1String(" | ")).toStdString();
        }
    }
    qInstallMessageHandler(antes);
    EXPECT_NE(dynamic_cast<ModeloRejilla*>(rejilla.model()), nullptr) << "the grid shows its own model";
}

} // namespace
} // namespace tramonta::pruebas
