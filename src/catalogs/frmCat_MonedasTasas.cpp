/*
 * Loads the rates between the current currency and a chosen target into a grid and sends each
 * accepted edit to qorSetTasas. Activation fills the target list first and the rates second,
 * because the rates depend on the selected target; a pick by the user reloads only the rates. An
 * edit passes through three steps: AntesDeEditar admits the cell and remembers its rate in
 * tasaAnterior_, TeclaEnEdicion filters the keys, and DespuesDeEditar validates, rounds, compares
 * with the remembered rate and stores. There is no save button, so leaving the screen has nothing
 * pending to write.
 */
#include "catalogs/frmCat_MonedasTasas.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

#include "db/Operacion.h"
#include "db/Sesion.h"
#include "platform/dialogs/Dialogos.h"
#include "platform/text/Formato.h"
#include "shell/FiltrosTeclado.h"
#include "shell/ImportesTecleados.h"
#include "shell/Presentacion.h"
#include "shell/Rutinas.h"

namespace tramonta
{

namespace
{
// Grid column numbers, used for the headings, the loading and the edits alike. They start at 1
// because column 0 is the narrow one at the left edge, which holds no data.
enum ColumnaTasa { IdTipoPago = 1, TipoPago = 2, TasaVenta = 3, TasaCompra = 4 };
} // namespace

frmCat_MonedasTasas::frmCat_MonedasTasas() : Pantalla(QStringLiteral("frmCat_MonedasTasas"))
{
    Caption(QStringLiteral("Tasas de Cambio"));
    lMoneda = new Etiqueta(QStringLiteral("lMoneda"), this, QStringLiteral("  Monedas Tasas"));
    QFont f = lMoneda->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.3);
    lMoneda->setFont(f);
    Label1 = new Etiqueta(QStringLiteral("Label1"), this, QStringLiteral("Moneda Destino:"));
    cbMoneda = Nombrado(new QComboBox(this), "cbMoneda");
    // Fixed pitch, so that the padded codes line up.
    QFont fijo(QStringLiteral("Courier New"));
    fijo.setStyleHint(QFont::Monospace);
    fijo.setFixedPitch(true);
    cbMoneda->setFont(fijo);
    Label2 = new Etiqueta(QStringLiteral("Label2"), this,
                          QStringLiteral("Recuerde que la tasa de contado efectivo sera usada para toda "
                                         "transaccion que no sea de venta."));
    Label2->setWordWrap(true);

    vsData = new Rejilla(QStringLiteral("vsData"), this);
    vsData->FijarColumnas(5);
    vsData->FijarFilas(1);
    vsData->FijarTexto(0, IdTipoPago, QStringLiteral("IdTipoPago"));
    vsData->FijarTexto(0, TipoPago, QStringLiteral("Tipo de Pago"));
    vsData->FijarTexto(0, TasaVenta, QStringLiteral("Tasa Venta"));
    vsData->FijarTexto(0, TasaCompra, QStringLiteral("Tasa Compra"));
    vsData->FijarAnchoColumna(0, 105);
    vsData->FijarAnchoColumna(IdTipoPago, 0);
    // Hidden from the user but still filled: DespuesDeEditar reads the payment type of the edited
    // row from this column.
    vsData->OcultarColumna(IdTipoPago);
    vsData->FijarAnchoColumna(TipoPago, 3450);
    vsData->FijarAnchoColumna(TasaVenta, 1200);
    vsData->FijarAnchoColumna(TasaCompra, 1200);
    vsData->AlinearColumna(TipoPago, Rejilla::Alineacion::Izquierda);
    vsData->AlinearColumna(TasaVenta, Rejilla::Alineacion::Derecha);
    vsData->AlinearColumna(TasaCompra, Rejilla::Alineacion::Derecha);
    vsData->FijarEditable(true);
    vsData->AntesDeEditar = [this](int fila, int columna, bool& cancelar) {
        AntesDeEditar(fila, columna, cancelar);
    };
    vsData->TeclaEnEdicion = [this](int, int, QChar& caracter) { TeclaEnEdicion(caracter); };

    btRegresar = Nombrado(new QPushButton(QStringLiteral("Salir"), this), "btRegresar");

    auto* destino = new QHBoxLayout;
    destino->addWidget(Label1);
    destino->addWidget(cbMoneda, 1);
    auto* pie = new QHBoxLayout;
    pie->addStretch(1);
    pie->addWidget(btRegresar);
    auto* todo = new QVBoxLayout(this);
    todo->addWidget(lMoneda);
    todo->addLayout(destino);
    todo->addWidget(Label2);
    todo->addWidget(vsData, 1);
    todo->addLayout(pie);
    resize(520, 360);

    // A pick by the user; the selection made while filling does not reload by itself.
    connect(cbMoneda, &QComboBox::activated, this, [this](int) { CargarTasas(); });
    connect(vsData, &Rejilla::despuesDeEditar, this, &frmCat_MonedasTasas::DespuesDeEditar);
    connect(btRegresar, &QPushButton::clicked, this, [this] { Cerrar(); });
}

// The order matters: CargarTasas takes its target from the selection that CargarMonedas leaves in
// cbMoneda.
void frmCat_MonedasTasas::Activate()
{
    CargarMonedas();
    CargarTasas();
}

// The padding is kept, so a three-letter code comes back as five characters, blanks included, and
// goes to the procedures in that form. The list entries must keep the code in their first five
// positions for this to work.
QString frmCat_MonedasTasas::MonedaDestino() const
{
    return cbMoneda->currentIndex() < 0 ? QString() : cbMoneda->currentText().left(5);
}

void frmCat_MonedasTasas::CargarMonedas()
{
    // Cleared before the operation opens: if that fails, the list stays empty, MonedaDestino
    // returns an empty text and CargarTasas shows no rates.
    cbMoneda->clear();
    {
        // The enclosing block ends the operation and its recordset before the selection is made.
        Operacion op;
        if (!op.Abierta())
            return;
        Recordset rs = op.Ejecutar(Comando::Procedimiento(QStringLiteral("qorGetMonedas"))
                                       .Param(QStringLiteral("@OPCION"), QStringLiteral("E"))
                                       .Param(QStringLiteral("@IDMONEDA"), lMoneda->Tag));
        for (; !rs.Fin(); rs.Siguiente())
            cbMoneda->addItem(Rellenar(TextoMostrado(rs["IDMONEDA"]), 5, QStringLiteral("D")) +
                              QStringLiteral(" - ") + TextoMostrado(rs["DESCRIPCION"]));
    }
    cbMoneda->setCurrentIndex(cbMoneda->count() > 0 ? 0 : -1);
}

void frmCat_MonedasTasas::CargarTasas()
{
    // Only the heading row is kept, so none of the early returns below can leave the rates of
    // another target on view.
    vsData->FijarFilas(1);
    const QString destino = MonedaDestino();
    // Without a target currency there are no rates to show.
    if (destino.isEmpty())
        return;
    Operacion op;
    if (!op.Abierta())
        return;
    Recordset rs = op.Ejecutar(Comando::Procedimiento(QStringLiteral("qorGetTasas"))
                                   .Param(QStringLiteral("@OPCION"), QStringLiteral("B"))
                                   .Param(QStringLiteral("@DE"), lMoneda->Tag)
                                   .Param(QStringLiteral("@A"), destino));
    // Row 0 is the heading, so data starts at row 1: three payment types give four rows. A null
    // rate is shown as zero.
    vsData->FijarFilas(1 + rs.Filas());
    for (int r = 1; !rs.Fin(); rs.Siguiente(), ++r) {
        vsData->FijarTexto(r, IdTipoPago, TextoMostrado(rs["IDTIPOPAGO"]));
        vsData->FijarTexto(r, TipoPago, TextoMostrado(rs["DESCRIPCION"]));
        vsData->FijarTexto(r, TasaVenta, FormatoTasa(NoNulo(rs["TASA_V"], Decimal())));
        vsData->FijarTexto(r, TasaCompra, FormatoTasa(NoNulo(rs["TASA_C"], Decimal())));
    }
}

// Only the two rate columns can be edited. The rate is remembered as parsed from the cell's text,
// so it has the precision shown there; DespuesDeEditar needs it both to undo a refused entry and
// to detect an unchanged one.
void frmCat_MonedasTasas::AntesDeEditar(int fila, int columna, bool& cancelar)
{
    if (columna != TasaVenta && columna != TasaCompra) {
        cancelar = true;
        return;
    }
    tasaAnterior_ = ValorNumerico(vsData->Texto(fila, columna));
}

// The key is judged against the text already in the editor, which is why the open editor has to be
// found first. If the focus is not on a line box inside the grid, a visible one in its viewport is
// taken; with none, the key is judged against an empty text.
void frmCat_MonedasTasas::TeclaEnEdicion(QChar& caracter)
{
    // The open cell editor is the grid's line box that has the focus; a closed one may linger
    // hidden until it is deleted.
    QLineEdit* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    if (!editor || !vsData->isAncestorOf(editor)) {
        editor = nullptr;
        for (auto* caja : vsData->viewport()->findChildren<QLineEdit*>())
            if (caja->isVisible())
                editor = caja;
    }
    const QString texto = editor ? editor->text() : QString();
    // SoloNumeros sees the key first and ValidaPunto then judges its result against the text. The
    // outcome replaces the caller's character through the reference.
    caracter = QChar(ValidaPunto(texto, SoloNumeros(caracter.unicode())));
}

// Runs once the cell already holds the new text, so refusing an entry means writing tasaAnterior_
// back. An empty result from ImporteTecleado and a negative rate share that path and differ only
// in the message.
void frmCat_MonedasTasas::DespuesDeEditar(int fila, int columna)
{
    // A paste gets past the key filter: a negative rate, or one the exact decimal cannot carry, puts
    // the rate back as it was and sends nothing.
    const QString escrita = vsData->Texto(fila, columna);
    const auto leida = ImporteTecleado(escrita);
    if (!leida || leida->signo() < 0) {
        vsData->FijarTexto(fila, columna, FormatoTasa(tasaAnterior_));
        MensajeError(leida ? QStringLiteral("LA TASA NO PUEDE SER NEGATIVA")
                           : MensajeImporteRechazado(escrita, MensajeImporteExcesivo));
        return;
    }
    // Sent as the cell shows it, to five places.
    const Decimal tasaNueva = leida->redondeadoLejos(5).normalizado();
    // Rewritten even when the rate is unchanged, so the typed text always ends in the common rate
    // format.
    vsData->FijarTexto(fila, columna, FormatoTasa(tasaNueva));
    if (tasaNueva == tasaAnterior_)
        return;
    const QString actual = lMoneda->Tag;
    const QString destino = MonedaDestino();
    // Selling: from the current currency to the target; buying: the other way round.
    const bool venta = columna == TasaVenta;
    // With current currency X and target Y, a selling rate is stored from X to Y and a buying rate
    // from Y to X. CargarTasas asks only for X to Y and gets both rates in each row, so the swap
    // belongs to saving alone.
    Consultar(Comando::Procedimiento(QStringLiteral("qorSetTasas"))
                  .Param(QStringLiteral("@OPCION"), QStringLiteral("A"))
                  .Param(QStringLiteral("@DE"), venta ? actual : destino)
                  .Param(QStringLiteral("@A"), venta ? destino : actual)
                  .Param(QStringLiteral("@IDTIPOPAGO"),
                         ValorNumerico(vsData->Texto(fila, IdTipoPago)).parteEntera())
                  .Param(QStringLiteral("@TASA"), tasaNueva)
                  .Param(QStringLiteral("@IDUSUARIO"), Sesion.IdUsuario));
}

} // namespace tramonta
