#pragma once
// What the invoice-issue tests on the demo database share: a suite database of their own, a cashier,
// a settings file of their own with the test's printer choices, the printers recorded, and the FEL
// certification standing in as accepted, each certified invoice kept as "TYPE SERIE-NUMBER".
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

#include "db/Sesion.h"
#include "platform/forms/Pantallas.h"
#include "platform/printing/Impresora.h"
#include "platform/text/Formato.h"
#include "printformats/EmitirFactura.h"
#include "suitedb/SuiteDb.h"
#include "support/Pruebas.h"
#include "support/PuenteTds.h"
#include "support/RecordingPrinter.h"
#include "support/ScriptedDialogs.h"
#include "support/TempDir.h"

namespace tramonta::pruebas
{

class PruebaEmisionDemo : public ::testing::Test
{
protected:
    PruebaEmisionDemo(QByteArray ini, QStringList impresoras)
        : impresora(std::move(impresoras)), ini_(std::move(ini))
    {
    }

    void SetUp() override
    {
        FijarRegionFormato(RegionFormato::Espanol());
        PrepararSuiteDb();
        Sesion.CadenaConexion = CadenaDemo(dir.archivo("suite.db"));
        Sesion.IdUsuario = QStringLiteral("cajero");
        Sesion.ArchivoIni = dir.archivo("Velora.ini");
        EscribirArchivo(Sesion.ArchivoIni, ini_);
        Printer.Reiniciar();
        FijarCertificarFEL([this](const QString& tipo, const QString& serie, long long numero) {
            certificadas << QStringLiteral("%1 %2-%3").arg(tipo, serie).arg(numero);
            return true;
        });
    }
    // An issued form loads the common screen (the logo's list): the next case starts without it.
    void TearDown() override
    {
        FijarCertificarFEL({});
        Pantallas::descargarTodas();
    }

    QStringList textos() const { return TextosImpresos(impresora.Lineas()); }

    TempDir dir;
    ScriptedDialogs cajas;
    RecordingPrinter impresora;
    QStringList certificadas;

private:
    QByteArray ini_;
};

} // namespace tramonta::pruebas
