#pragma once
// What the register-period tests share: a scripted server and boxes, a user, the menu's return
// counted, every screen unloaded afterwards, an entry picked from a list, and the cashier's typing into a
// count grid.
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include "db/Sesion.h"
#include "platform/forms/ComboCodigo.h"
#include "platform/forms/Pantallas.h"
#include "platform/forms/Rejilla.h"
#include "shell/RegistroOpciones.h"
#include "support/Elegir.h"
#include "support/Pruebas.h"
#include "support/ScriptedDb.h"
#include "support/ScriptedDialogs.h"

namespace tramonta::pruebas
{

// The answer of qorGetMonedas "09": id, face value, kind, name.
inline Recordset denominaciones(std::vector<Recordset::Fila> filas)
{
    return ScriptedDb::Filas({"IdTabla", "Valor", "TipoD", "Denominacion"}, std::move(filas));
}

inline Recordset denominacionesGtq()
{
    return denominaciones({{Valor(2LL), D("100.00"), Valor("GTQ BILLETE"), Valor("BILLETE DE 100")},
                           {Valor(3LL), D("50.00"), Valor("GTQ BILLETE"), Valor("BILLETE DE 50")},
                           {Valor(10LL), D("0.25"), Valor("GTQ MONEDA"), Valor("MONEDA DE 0.25")},
                           {Valor(13LL), D("100.00"), Valor("USD BILLETE"), Valor("BILLETE DE 100")}});
}

inline Recordset periodo(long long id)
{
    return ScriptedDb::Filas({"IdAperturaCierre"}, {{Valor(id)}});
}

// The backing documents "09" lists for the period: one Q 100.00 deposit per id.
inline Recordset respaldosDelPeriodo(std::vector<long long> ids)
{
    std::vector<Recordset::Fila> filas;
    for (long long id : ids)
        filas.push_back({Valor(id), Valor("GTQ"), Valor("Deposito a Cuenta"), Valor(""),
                         Valor("BANCO INDUSTRIAL"), Valor("001-012345-6"), Valor("778899"), D("100.00"),
                         D("0"), D("0"), D("100.00"), D("1.00000"), D("100.00")});
    return ScriptedDb::Filas({"IdTabla", "IdMoneda", "Tipo", "NumeroBolsa", "Banco", "Cuenta", "NumeroBoleta",
                              "ValorEFE", "ValorCHP", "ValorCHO", "Total", "Tasa", "TTotal"},
                             std::move(filas));
}

// The cashier's hands on a count grid: a cell opened with a double-click, keys typed into its editor.
struct Teclado {
    Rejilla* vsData;

    QPoint centro(int fila, int columna) const
    {
        return vsData->visualRect(vsData->model()->index(fila - 1, columna - 1)).center();
    }
    // False when the grid refuses the edit.
    bool abrirCelda(int fila, int columna)
    {
        QTest::mouseClick(vsData->viewport(), Qt::LeftButton, {}, centro(fila, columna));
        QTest::mouseDClick(vsData->viewport(), Qt::LeftButton, {}, centro(fila, columna));
        procesar();
        return vsData->Editando();
    }
    QLineEdit* editor() const { return qobject_cast<QLineEdit*>(QApplication::focusWidget()); }
    // Replaces the cell's text by what `teclas` types and ends the edit with Enter.
    void escribir(int fila, int columna, const QString& teclas)
    {
        ASSERT_TRUE(abrirCelda(fila, columna));
        QLineEdit* e = editor();
        ASSERT_NE(e, nullptr);
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Backspace);
        QTest::keyClicks(e, teclas);
        QTest::keyClick(e, Qt::Key_Return);
        procesar();
    }
    // Replaces the cell's text by a paste of `texto` (Ctrl+V past the key filter), then Enter.
    void pegar(int fila, int columna, const QString& texto)
    {
        ASSERT_TRUE(abrirCelda(fila, columna));
        QLineEdit* e = editor();
        ASSERT_NE(e, nullptr);
        QGuiApplication::clipboard()->setText(texto);
        e->selectAll();
        QTest::keyClick(e, Qt::Key_V, Qt::ControlModifier);
        ASSERT_EQ(e->text(), texto);
        QTest::keyClick(e, Qt::Key_Return);
        procesar();
        procesar(); // a refusal is shown once the edit has returned
    }
};

} // namespace tramonta::pruebas
