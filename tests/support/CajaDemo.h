#pragma once
// A screen test on the demo database: a suite database of its own in a temporary folder, the demo
// company's agency and customer (the company's switches restored afterwards), a user with a
// settings file beside the database, the return to the menu doing nothing, and every screen
// unloaded at the end. Header only: the tests that use it link the shell.
#include <QApplication>
#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QTest>

#include "collections/frmMov_CobrosCon.h"
#include "collections/frmMov_CobrosData.h"
#include "collections/frmMov_CobrosEfe.h"
#include "db/Sesion.h"
#include "platform/forms/Lista.h"
#include "platform/forms/Pantallas.h"
#include "shell/Empresa.h"
#include "shell/RegistroOpciones.h"
#include "suitedb/SuiteDb.h"
#include "support/PuenteTds.h"
#include "support/ScriptedDialogs.h"
#include "support/TempDir.h"

namespace tramonta::pruebas
{

class CajaDemo : public ::testing::Test
{
protected:
    explicit CajaDemo(const char* usuario = "cajero") : usuario_(QString::fromLatin1(usuario)) {}

    void SetUp() override
    {
        empresa_ = SYSDATA;
        SYSDATA.IdAgencia = QStringLiteral("gt");
        SYSDATA.IdCliente = 5;
        PrepararSuiteDb();
        Sesion.CadenaConexion = CadenaDemo(dir.archivo("suite.db"));
        Sesion.IdUsuario = usuario_;
        Sesion.ArchivoIni = dir.archivo("Velora.ini");
        FijarVolverAlMenu([] {});
    }
    void TearDown() override
    {
        Pantallas::descargarTodas();
        procesar();
        FijarVolverAlMenu({});
        SYSDATA = empresa_;
    }

    static void procesar()
    {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The row of an order in a pending-orders list; -1 when it is not there.
    static int fila(Lista* lista, const QString& serie, const QString& numero)
    {
        for (int i = 0; i < lista->Cantidad(); ++i)
            if (lista->Texto(i, 0) == serie && lista->Texto(i, 1) == numero)
                return i;
        return -1;
    }

    // Register 1's pending orders on screen and an order opened with Enter on its row: the
    // collection screen on it, or null when the order is not listed or does not open.
    frmMov_CobrosData* AbrirPedido(frmMov_CobrosCon*& con, const QString& serie, const QString& numero)
    {
        con = Pantallas::de<frmMov_CobrosCon>();
        con->Tag = QStringLiteral("1");
        con->Mostrar();
        procesar();
        const int i = fila(con->lvData, serie, numero);
        if (i < 0)
            return nullptr;
        con->lvData->Seleccionar(i);
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        QApplication::sendEvent(con->lvData, &enter);
        procesar();
        return Pantallas::cargada<frmMov_CobrosData>();
    }

    // An order opened as AbrirPedido opens it and `recibido` applied on the cash screen (F10) in its
    // first currency; the collection screen stays open on it, in `cobro`.
    void PagarEnEfectivo(frmMov_CobrosCon*& con, frmMov_CobrosData*& cobro, const QString& serie,
                         const QString& numero, const QString& recibido)
    {
        cobro = AbrirPedido(con, serie, numero);
        ASSERT_NE(cobro, nullptr) << cajas.Informaciones().join(" | ").toStdString();
        frmMov_CobrosEfe* efe = nullptr;
        ASSERT_NO_FATAL_FAILURE(AbrirEfectivo(cobro, efe));
        efe->CobroC->setText(recibido);
        efe->Convertir();
        efe->cAplicar->click();
        procesar();
    }

    // F10 on the collection screen: the cash screen it opens.
    static void AbrirEfectivo(frmMov_CobrosData* cobro, frmMov_CobrosEfe*& efe)
    {
        QTest::keyClick(cobro->cFacturar, Qt::Key_F10);
        procesar();
        efe = Pantallas::cargada<frmMov_CobrosEfe>();
        ASSERT_NE(efe, nullptr);
    }

    TempDir dir;
    ScriptedDialogs cajas;

private:
    QString usuario_;
    RegistroSysData empresa_;
};

} // namespace tramonta::pruebas
