/*
 * Builds a grid with one heading row and fills it from the query that CortesDelDia builds for
 * option "27", one grid row per record. The constructor fixes columns, headings and alignment;
 * Load then runs the query through CargarDetalle, which relies on that layout. Unload hands
 * control back to the closing count.
 */
#include "register/frmMov_CobrosDet.h"

#include <QVBoxLayout>

#include "db/Operacion.h"
#include "platform/forms/Pantallas.h"
#include "platform/text/Formato.h"
#include "register/CierresAnteriores.h"
#include "register/frmMov_CajasCerrar.h"
#include "shell/ImportesTecleados.h"
#include "shell/Presentacion.h"
#include "shell/Rutinas.h"

namespace tramonta
{

namespace
{

// Numbering starts at 1 because column 0 has a blank heading and gets no data. The last name is
// therefore the column count, 7, not a column.
enum Col { ColTipo = 1, ColMoneda, ColCobrado, ColCortado, ColSaldo, ColRelleno, ColumnasDetalle };

} // namespace

frmMov_CobrosDet::frmMov_CobrosDet() : Pantalla(QStringLiteral("frmMov_CobrosDet"))
{
    Caption(QStringLiteral("Detalle de cobros"));
    setFont(QFont(QStringLiteral("Tahoma"), 9));

    VsDetalle = new Rejilla(QStringLiteral("VsDetalle"), this);
    VsDetalle->FijarColumnas(ColumnasDetalle);
    VsDetalle->FijarFilas(1);
    // Both arrays are indexed by grid column and read up to ColumnasDetalle, so a new column needs
    // an entry in each or the loop runs past their end.
    const char* encabezados[] = {
        "", "Tipo de cobro", "Moneda", "Monto Cobrado", "Monto Cortado", "Saldo en Caja", ""};
    const int anchos[] = {150, 960, 960, 960, 960, 960, 135};
    for (int c = 0; c < ColumnasDetalle; ++c) {
        VsDetalle->FijarTexto(0, c, QString::fromLatin1(encabezados[c]));
        VsDetalle->FijarAnchoColumna(c, anchos[c]);
    }
    for (int c : {ColCobrado, ColCortado}) {
        VsDetalle->AlinearColumna(c, Rejilla::Alineacion::Derecha);
        VsDetalle->AlinearEncabezado(c, Rejilla::Alineacion::Derecha);
    }
    VsDetalle->FormatoColumna(ColCortado,
                              [](const QString& t) { return FormatoDeCelda(t, QStringLiteral("#,###.##")); });
    VsDetalle->FijarEditable(false);
    VsDetalle->AntesDeEditar = [](int, int, bool& cancelar) { cancelar = true; };

    auto* todo = new QVBoxLayout(this);
    todo->addWidget(VsDetalle);
    resize(620, 320);
}

void frmMov_CobrosDet::Load()
{
    CargarDetalle();
}

void frmMov_CobrosDet::Unload()
{
    // The lookup may give null, in which case there is nothing to enable.
    if (auto* cierre = Pantallas::cargada<frmMov_CajasCerrar>())
        cierre->setEnabled(true);
}

void frmMov_CobrosDet::CargarDetalle()
{
    const Comando consulta = CortesDelDia(QStringLiteral("27"));
    // Back to the heading row alone, so that a second call does not append the same records again.
    VsDetalle->FijarFilas(1);
    {
        // A step that fails is passed over without a word: the grid keeps the rows read so far.
        Operacion op;
        // When the operation did not open, the grid is left with its headings only.
        if (op.Abierta()) {
            try {
                Recordset rs = op.Ejecutar(consulta);
                const QString montos = PatronImporte;
                for (; !rs.Fin(); rs.Siguiente()) {
                    const int f = VsDetalle->AgregarFila();
                    VsDetalle->FijarTexto(f, ColTipo, rs["TIPO"].textoONada());
                    VsDetalle->FijarTexto(f, ColMoneda, rs["IDMONEDA"].textoONada());
                    VsDetalle->FijarTexto(f, ColCobrado, Formato(ValorNumerico(rs["COBRADO"]), montos));
                    VsDetalle->FijarTexto(f, ColCortado, Formato(ValorNumerico(rs["CORTADO"]), montos));
                    // The balance is the query's own DIFERENCIA; it is not worked out here from
                    // the two amounts before it.
                    VsDetalle->FijarTexto(f, ColSaldo, Formato(ValorNumerico(rs["DIFERENCIA"]), montos));
                }
            } catch (const ErrorBaseDatos&) {
            }
        }
    }
    // Reached after a database error too, so the rows read before it are also fitted.
    VsDetalle->AjustarColumnas(1);
}

} // namespace tramonta
