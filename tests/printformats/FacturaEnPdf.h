#pragma once
// What the tests of invoices printed to PDF share: a cashier, a settings file of their own with the
// test's printer choices, a PDF folder of their own, a scripted server and boxes; and the PDFs
// written, copied where a person can look at them when TRAMONTA_PDF_TICKETS names a folder.
#include <QDir>
#include <QFile>
#include <QStringList>
#include <gtest/gtest.h>

#include "db/Sesion.h"
#include "platform/printing/Impresora.h"
#include "platform/text/Formato.h"
#include "support/Pruebas.h"
#include "support/ScriptedDb.h"
#include "support/ScriptedDialogs.h"
#include "support/TempDir.h"

namespace tramonta::pruebas
{

class PruebaFacturaPdf : public ::testing::Test
{
protected:
    explicit PruebaFacturaPdf(QByteArray ini) : ini_(std::move(ini)) {}

    void SetUp() override
    {
        PrepararCajero(carpeta, ini_);
        FijarCarpetaPdf(salida.ruta());
        InstalarImpresoras(nullptr);
    }
    void TearDown() override { InstalarImpresoras(nullptr); }

    // The PDFs written, by name.
    QStringList pdfs() const { return QDir(salida.ruta()).entryList({QStringLiteral("*.pdf")}, QDir::Files); }
    // Where a person can look at them: TRAMONTA_PDF_TICKETS=<folder>.
    void dejarALaVista(const QStringList& archivos) const
    {
        const QByteArray destino = qgetenv("TRAMONTA_PDF_TICKETS");
        if (!destino.isEmpty())
            for (const QString& a : archivos)
                QFile::copy(QDir(salida.ruta()).filePath(a),
                            QDir(QString::fromLocal8Bit(destino)).filePath(a));
    }

    TempDir carpeta;
    TempDir salida;
    ScriptedDb db;
    ScriptedDialogs cajas;

private:
    QByteArray ini_;
};

} // namespace tramonta::pruebas
