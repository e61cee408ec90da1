/*
 * Fills a grid with the backing documents that qorGetCajas19 returns and answers questions about
 * its current row. One table of column designs serves both steps: the constructor takes headers,
 * widths and formats from it, and the refill takes from it the field name behind each cell. The
 * two query builders differ only in the option and the period, so either can feed the same refill.
 * The row readers go back to the grid's own text and keep no copy of the records.
 */
#include "register/ListaRespaldos.h"

#include "db/Operacion.h"
#include "platform/text/Formato.h"
#include "register/AyudasCaja.h"
#include "shell/ImportesTecleados.h"
#include "shell/Presentacion.h"
#include "shell/Rutinas.h"

namespace tramonta
{

namespace
{

struct DisenoColumna {
    const char* encabezado;
    const char* campo;
    int ancho;
    const QString* formato; // null: general alignment, no format
};

// An entry's position is its column number, so the order here must match the enum Columna. Column
// 0 has no field name, which is why Llenar starts reading at column 1.
const DisenoColumna Columnas[ListaRespaldos::NumeroColumnas] = {
    {"", nullptr, 150, nullptr},
    {"IdTabla", "IdTabla", 960, nullptr},
    {"Moneda", "IdMoneda", 960, nullptr},
    {"Tipo", "Tipo", 960, nullptr},
    {"Bolsa No.", "NumeroBolsa", 960, nullptr},
    {"Banco", "Banco", 960, nullptr},
    {"Cuenta", "Cuenta", 960, nullptr},
    {"Boleta", "NumeroBoleta", 960, nullptr},
    {"Efectivo", "ValorEFE", 960, &FormatoImporteCelda},
    {"Cheques Propios", "ValorCHP", 1425, &FormatoImporteCelda},
    {"Cheques Otros", "ValorCHO", 1455, &FormatoImporteCelda},
    {"Sub Total", "Total", 960, &FormatoImporteCelda},
    {"Tasa", "Tasa", 960, &PatronTasaBreve},
    {"Total", "TTotal", 960, &FormatoImporteCelda},
};

} // namespace

ListaRespaldos::ListaRespaldos(Rejilla* vsRespaldos, QObject* padre)
    : QObject(padre), vsRespaldos_(vsRespaldos)
{
    vsRespaldos_->FijarColumnas(NumeroColumnas);
    vsRespaldos_->FijarFilas(1);
    for (int c = 0; c < NumeroColumnas; ++c) {
        const DisenoColumna& d = Columnas[c];
        vsRespaldos_->FijarTexto(0, c, QString::fromLatin1(d.encabezado));
        vsRespaldos_->FijarAnchoColumna(c, d.ancho);
        if (d.formato) {
            // The formatter takes its own copy of the pattern, because the grid goes on using it
            // after this constructor has returned.
            const QString formato = *d.formato;
            vsRespaldos_->AlinearColumna(c, Rejilla::Alineacion::Derecha);
            vsRespaldos_->AlinearEncabezado(c, Rejilla::Alineacion::Derecha);
            vsRespaldos_->FormatoColumna(c,
                                         [formato](const QString& t) { return FormatoDeCelda(t, formato); });
        }
    }
    // Hidden but still filled: IdTablaActual reads the document's id from this column.
    vsRespaldos_->OcultarColumna(IdTabla);
    vsRespaldos_->SeleccionarPorFilas(true);
}

Comando ListaRespaldos::ConsultaCorte()
{
    return Comando::Procedimiento(QStringLiteral("qorGetCajas19"))
        .Param(QStringLiteral("@Opcion"), QStringLiteral("09"));
}

Comando ListaRespaldos::ConsultaPeriodo(long long idAperturaCierre)
{
    return Comando::Procedimiento(QStringLiteral("qorGetCajas19"))
        .Param(QStringLiteral("@Opcion"), QStringLiteral("19"))
        .Param(QStringLiteral("@IdAperturaCierre"), idAperturaCierre);
}

void ListaRespaldos::Llenar(const Comando& consulta)
{
    vsRespaldos_->FijarFilas(1);
    const bool leida = EjecutarOperacion([&](Operacion& op) {
        Recordset rs = op.Ejecutar(consulta);
        for (; !rs.Fin(); rs.Siguiente()) {
            QStringList celdas;
            // Banco and Cuenta are Null for a document without an account; any other Null is shown
            // empty too rather than stopping the refill halfway. Amounts keep every digit.
            for (int c = 1; c < NumeroColumnas; ++c)
                celdas << TextoDeCelda(rs[QString::fromLatin1(Columnas[c].campo)]);
            vsRespaldos_->AgregarFila(celdas);
        }
        rs.Cerrar();
    });
    // The query can fail after some rows were added, and a partial list could pass for the whole
    // one.
    if (!leida)
        vsRespaldos_->FijarFilas(1);
    vsRespaldos_->AjustarColumnas(1);
}

QString ListaRespaldos::IdTablaActual() const
{
    if (!vsRespaldos_->HayFilaActual())
        return {};
    return vsRespaldos_->Texto(vsRespaldos_->FilaActual(), IdTabla);
}

std::optional<Decimal> ListaRespaldos::TasaActual() const
{
    if (!vsRespaldos_->HayFilaActual())
        return std::nullopt;
    // Text that is empty or not a number gives no value here, and a rate of 0 or below is turned
    // down next, so callers get either a positive rate or nothing.
    const auto tasa = Decimal::leer(vsRespaldos_->Texto(vsRespaldos_->FilaActual(), Tasa).trimmed());
    if (!tasa || tasa->signo() <= 0)
        return std::nullopt;
    return tasa;
}

} // namespace tramonta
