#pragma once
// What the register-period tests share: a scripted server and boxes, a user, the menu's return
// counted, every screen unloaded afterwards, an entry picked from a list, the cashier's typing into a
// count grid, an amount brought into a box each way it can come, and the amount cases of the two
// deposit entries.
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

#include "db/Sesion.h"
#include "platform/forms/CajaTexto.h"
#include "platform/forms/ComboCodigo.h"
#include "platform/forms/Pantallas.h"
#include "platform/forms/Rejilla.h"
#include "shell/ImportesTecleados.h"
#include "shell/RegistroOpciones.h"
#include "support/Elegir.h"
#include "support/Pruebas.h"
#include "support/ScriptedDb.h"
#include "support/ScriptedDialogs.h"

namespace tramonta::pruebas
{

// Events processed until the closing result's check of the waiting orders has run to its end (its
// steps go on the ticks of its timer `tRevision`; the screen may close at its end): false when it has
// not within `ms`.
inline bool EsperarRevision(QWidget* pantalla, int ms = 60000)
{
    QPointer<QWidget> p(pantalla);
    QElapsedTimer reloj;
    reloj.start();
    for (;;) {
        procesar();
        auto* tic = p ? p->findChild<QTimer*>(QStringLiteral("tRevision")) : nullptr;
        if (!tic || !tic->isActive())
            return true;
        if (reloj.elapsed() > ms)
            return false;
    }
}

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

// The register's currency, quetzales (`Moneda` of qorGetCajas "15", padded as fixed-width codes come),
// and the currencies taken at the desk, quetzales and dollars (qorGetMonedas "08").
inline void responderMonedasDeCaja(ScriptedDb& db)
{
    db.Responder("qorGetCajas", "15",
                 ScriptedDb::Filas({"Error", "Codigo", "Descripcion", "Moneda"},
                                   {{Valor(""), Valor("RC"), Valor("RECIBOS DE CAJA"), Valor("GTQ  ")}}));
    db.Responder("qorGetMonedas", "08",
                 ScriptedDb::Filas({"IdMoneda", "Descripcion"},
                                   {{Valor("GTQ"), Valor("QUETZALES")}, {Valor("USD"), Valor("DOLARES")}}));
}

// What a server says of the currencies of denominacionesGtq(), in the columns the count reads: the
// register's currency and the desk's (responderMonedasDeCaja), each one's denominations ("C" per
// currency) and the dollar's rate (qorGetTasas "02").
inline void responderMonedas(ScriptedDb& db, const Decimal& tasaDolar = D("7.70"))
{
    responderMonedasDeCaja(db);
    const QStringList columnas{"IDTABLA", "DENOMINACION", "VALOR", "TIPO"};
    db.ResponderSi(
        "qorGetMonedas", "C", "@IDMONEDA", "GTQ",
        ScriptedDb::Filas(columnas, {{Valor(2LL), Valor("BILLETE DE 100"), D("100.00"), Valor("B")},
                                     {Valor(3LL), Valor("BILLETE DE 50"), D("50.00"), Valor("B")},
                                     {Valor(10LL), Valor("MONEDA DE 0.25"), D("0.25"), Valor("M")}}));
    db.ResponderSi(
        "qorGetMonedas", "C", "@IDMONEDA", "USD",
        ScriptedDb::Filas(columnas, {{Valor(13LL), Valor("BILLETE DE 100"), D("100.00"), Valor("B")}}));
    db.Responder("qorGetTasas", "02",
                 ScriptedDb::Filas({"ERROR", "ERRDESC", "TASA"}, {{Valor(0LL), Valor(""), tasaDolar}}));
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

// How an amount reaches a box or a cell: typed key by key through its key filter, pasted past it, or
// written by the program.
enum class Via { Tecleada, Pegada, Programa };

// Replaces what `caja` holds by `texto` as `via` brings it and leaves the box for `siguiente`. The
// program writes after the box was left, so that nothing the box does on leaving reaches the text.
inline void llevarACaja(QLineEdit* caja, Via via, const QString& texto, QWidget* siguiente)
{
    caja->setFocus();
    caja->selectAll();
    if (via == Via::Tecleada) {
        QTest::keyClick(caja, Qt::Key_Backspace);
        QTest::keyClicks(caja, texto);
    } else if (via == Via::Pegada) {
        QGuiApplication::clipboard()->setText(texto);
        QTest::keyClick(caja, Qt::Key_V, Qt::ControlModifier);
    }
    siguiente->setFocus();
    procesar();
    if (via == Via::Programa)
        caja->setText(texto);
}

// An amount brought into one box of a deposit entry that holds Q 100.00 in cash and is otherwise
// ready to save.
struct CasoImporte {
    Via via;
    const char* caja;
    QString entrada;
    QString mostrado; // the box once left, and after a refusal
    QString aviso;    // the one box the cashier is shown; empty: saved
    QString efe, chp; // the cash and own-cheques amounts sent when saved
};

// The amount cases on which the deposit-slip and the backing-document entries agree: both read their
// boxes alike and word the refusals alike. `cero` is the entry's own refusal of a deposit of nothing.
inline std::vector<CasoImporte> casosImporteDeposito(const QString& cero)
{
    const QString veinte(20, u'9');
    const QString treintaYOcho(38, u'9');
    const QString cuarenta(40, u'9');
    const QString excesivo = QStringLiteral("Error: El monto es demasiado grande, no se puede registrar");
    const QString negativo = QStringLiteral("Error: El monto no puede ser negativo");
    // In the entries' own sentence case, as their other refusals.
    const QString noEsMonto =
        QStringLiteral("Error: El texto no es un monto: escriba solo cifras y un punto decimal");
    return {
        {Via::Tecleada, "ValorChP", "1250.5", "1,250.50", "", "100", "1250.5"},
        {Via::Pegada, "ValorChP", "1250.5", "1,250.50", "", "100", "1250.5"},
        {Via::Tecleada, "ValorChP", "-50", "50.00", "", "100", "50"},
        {Via::Pegada, "ValorChP", "-50", "-50.00", negativo, "", ""},
        {Via::Programa, "ValorChP", "-50", "-50", negativo, "", ""},
        {Via::Pegada, "ValorEfe", "0", "0.00", cero, "", ""},
        {Via::Pegada, "ValorChP", "0.001", "0.00", "", "100", "0"},
        {Via::Pegada, "ValorChP", "10.125", "10.13", "", "100", "10.13"},
        {Via::Programa, "ValorChP", "10.125", "10.13", "", "100", "10.13"},
        {Via::Tecleada, "ValorChP", "12abc", "12.00", "", "100", "12"},
        {Via::Tecleada, "ValorChP", "1E15", "115.00", "", "100", "115"},
        {Via::Pegada, "ValorEfe", veinte, "99,999,999,999,999,999,999.00", "", veinte, "0"},
        {Via::Pegada, "ValorChP", "1,250.50", "1,250.50", "", "100", "1250.5"},
        {Via::Pegada, "ValorChP", "1,234,567.5", "1,234,567.50", "", "100", "1234567.5"},
        {Via::Pegada, "ValorChP", ".5", "0.50", "", "100", "0.5"},
        // What typed keys could not have written stays as pasted and is refused as no amount.
        {Via::Pegada, "ValorChP", "abc", "abc", noEsMonto, "", ""},
        {Via::Pegada, "ValorChP", "12abc", "12abc", noEsMonto, "", ""},
        {Via::Pegada, "ValorEfe", "1E15", "1E15", noEsMonto, "", ""},
        {Via::Pegada, "ValorEfe", "1D3", "1D3", noEsMonto, "", ""},
        {Via::Pegada, "ValorChP", "12,50", "12,50", noEsMonto, "", ""},
        {Via::Pegada, "ValorChP", "1,25,0.5", "1,25,0.5", noEsMonto, "", ""},
        {Via::Pegada, "ValorChP", "1.250,50", "1.250,50", noEsMonto, "", ""},
        {Via::Pegada, "ValorChP", "1.2.3", "1.2.3", noEsMonto, "", ""},
        {Via::Pegada, "ValorChP", " 12", " 12", noEsMonto, "", ""},
        {Via::Pegada, "ValorChP", "&H10", "&H10", noEsMonto, "", ""},
        // Longer than the box takes: never cut to the amount its first 20 characters make.
        {Via::Pegada, "ValorEfe", treintaYOcho, treintaYOcho, excesivo, "", ""},
        {Via::Pegada, "ValorEfe", veinte + "9", "999,999,999,999,999,999,999.00", excesivo, "", ""},
        {Via::Programa, "ValorEfe", treintaYOcho, treintaYOcho, excesivo, "", ""},
        {Via::Programa, "ValorEfe", cuarenta, cuarenta, excesivo, "", ""},
    };
}

// A deposit entry as the amount cases drive it.
struct EntradaDeposito {
    std::function<Pantalla*()> abrir;             // Q 100.00 in cash, ready to save
    std::function<QWidget*(Pantalla*)> siguiente; // the field the cashier moves to from a box
    std::function<QString(const QString& efe, const QString& chp)> grabado; // the save's qorSetCajas19
    std::function<void()> despues; // after each case, the entry closed or saved
};

// Each case on a fresh entry: what the box shows once left, the one box the cashier is shown, and the
// call sent, or none on a refusal that leaves the box as it was.
inline void revisarImportes(const std::vector<CasoImporte>& casos, const EntradaDeposito& entrada,
                            ScriptedDb& db, ScriptedDialogs& cajas)
{
    for (const CasoImporte& c : casos) {
        SCOPED_TRACE((c.entrada + " in " + c.caja + " via " + QString::number(int(c.via))).toStdString());
        Pantalla* p = entrada.abrir();
        ASSERT_NE(p, nullptr);
        auto* caja = p->findChild<CajaTexto*>(QString::fromLatin1(c.caja));
        ASSERT_NE(caja, nullptr);
        llevarACaja(caja, c.via, c.entrada, entrada.siguiente(p));
        if (c.via != Via::Programa) {
            EXPECT_EQ(caja->text(), c.mostrado);
        }
        db.Olvidar();
        cajas.Olvidar();
        auto* grabar = p->findChild<QPushButton*>(QStringLiteral("btActualizar"));
        ASSERT_NE(grabar, nullptr);
        grabar->click();
        procesar();
        if (c.aviso.isEmpty()) {
            EXPECT_TRUE(cajas.Mostradas().empty()) << cajas.Informaciones().join("|").toStdString();
            EXPECT_EQ(db.DescripcionesA(QStringLiteral("qorSetCajas19")),
                      QStringList{entrada.grabado(c.efe, c.chp)});
        } else {
            EXPECT_EQ(cajas.Informaciones(), QStringList{c.aviso});
            EXPECT_TRUE(db.LlamadasA(QStringLiteral("qorSetCajas19")).empty());
            EXPECT_EQ(caja->text(), c.mostrado);
            p->Cerrar();
        }
        procesar();
        if (entrada.despues)
            entrada.despues();
    }
}

} // namespace tramonta::pruebas
