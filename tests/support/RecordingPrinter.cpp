#include "support/RecordingPrinter.h"

#include <QFile>
#include <QRegularExpression>
#include <cstdlib>

namespace tramonta::pruebas
{

RecordingPrinter::RecordingPrinter(QStringList impresoras, QString porDefecto)
    : grabador_(std::make_shared<ImpresorasGrabadas>(std::move(impresoras), std::move(porDefecto)))
{
    previo_ = InstalarImpresoras(grabador_);
}

RecordingPrinter::~RecordingPrinter()
{
    InstalarImpresoras(previo_);
}

::testing::AssertionResult CoincideConDorado(const QString& texto, const QString& archivo)
{
    const char* actualizar = std::getenv("TRAMONTA_ACTUALIZAR_DORADOS");
    if (actualizar && QByteArray(actualizar) == "1") {
        QFile f(archivo);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return ::testing::AssertionFailure() << "cannot write " << archivo.toStdString();
        f.write(texto.toUtf8());
        return ::testing::AssertionSuccess();
    }
    QFile f(archivo);
    if (!f.open(QIODevice::ReadOnly))
        return ::testing::AssertionFailure() << "no golden file " << archivo.toStdString()
                                             << " (TRAMONTA_ACTUALIZAR_DORADOS=1 writes it); got:\n"
                                             << texto.toStdString();
    const QString esperado = QString::fromUtf8(f.readAll());
    if (esperado == texto)
        return ::testing::AssertionSuccess();
    const QStringList a = esperado.split(QLatin1Char('\n'));
    const QStringList b = texto.split(QLatin1Char('\n'));
    qsizetype i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i])
        ++i;
    return ::testing::AssertionFailure()
           << archivo.toStdString() << ": first difference at line " << (i + 1)
           << "\n  expected: " << (i < a.size() ? a[i].toStdString() : std::string("<end>"))
           << "\n  actual:   " << (i < b.size() ? b[i].toStdString() : std::string("<end>"))
           << "\nwhole text:\n"
           << texto.toStdString();
}

PaginasPdf LeerPaginasPdf(const QString& archivo)
{
    PaginasPdf r;
    QFile f(archivo);
    if (!f.open(QIODevice::ReadOnly))
        return r;
    const QString pdf = QString::fromLatin1(f.readAll());
    // Each page object carries its own MediaBox; the tree of pages ("/Type /Pages") does not count.
    static const QRegularExpression pagina(QStringLiteral("/Type\\s*/Page(?![a-zA-Z])"));
    static const QRegularExpression caja(
        QStringLiteral("/MediaBox\\s*\\[\\s*([-\\d.]+)\\s+([-\\d.]+)\\s+([-\\d.]+)\\s+([-\\d.]+)\\s*\\]"));
    static const QRegularExpression fuente(QStringLiteral("/BaseFont\\s*/([^\\s/\\]>]+)"));
    for (auto m = pagina.globalMatch(pdf); m.hasNext();) {
        const auto p = m.next();
        const auto c = caja.match(pdf, p.capturedEnd());
        if (c.hasMatch())
            r.medidas << QSizeF(c.captured(3).toDouble() - c.captured(1).toDouble(),
                                c.captured(4).toDouble() - c.captured(2).toDouble());
    }
    for (auto m = fuente.globalMatch(pdf); m.hasNext();) {
        const QString n = m.next().captured(1);
        if (!r.fuentes.contains(n))
            r.fuentes << n;
    }
    return r;
}

} // namespace tramonta::pruebas
