#include "register/ConteoDenominaciones.h"

#include <QColor>
#include <QFont>
#include <QPalette>

#include "db/Operacion.h"
#include "platform/text/Formato.h"
#include "shell/FiltrosTeclado.h"
#include "shell/Rutinas.h"

namespace tramonta
{

namespace
{

const QString FormatoCantidad = QStringLiteral("#,###.##");
const QString FormatoFondo = QStringLiteral("##,##0.00");
constexpr int AnchoColumna = 960;

QString textoDe(const Valor& v)
{
    return v.esNulo() ? QString() : TextoDeValor(v);
}

} // namespace

ConteoDenominaciones::ConteoDenominaciones(Rejilla* vsData, Etiqueta* lFondoInicial, QObject* padre)
    : QObject(padre), vsData_(vsData), lFondoInicial_(lFondoInicial)
{
    vsData_->FijarColumnas(NumeroColumnas);
    vsData_->FijarFilas(1);
    const QString encabezados[] = {QString(),
                                   QStringLiteral("IdDen"),
                                   QStringLiteral("Valor"),
                                   QStringLiteral("Tipo"),
                                   QStringLiteral("Denominacion"),
                                   QStringLiteral("Cantidad"),
                                   QStringLiteral("Valor")};
    for (int c = 0; c < NumeroColumnas; ++c) {
        vsData_->FijarTexto(0, c, encabezados[c]);
        vsData_->FijarAnchoColumna(c, c == 0 ? 300 : AnchoColumna);
    }
    vsData_->AlinearEncabezado(IdDen, Rejilla::Alineacion::Izquierda);
    for (int c : {Cantidad, ValorFila}) {
        vsData_->AlinearColumna(c, Rejilla::Alineacion::Derecha);
        vsData_->AlinearEncabezado(c, Rejilla::Alineacion::Derecha);
        vsData_->FormatoColumna(c, [](const QString& t) { return Formato(t, FormatoCantidad); });
    }
    vsData_->OcultarColumna(IdDen);
    vsData_->OcultarColumna(ValorFacial);
    // The cashier moves from cell to cell and types the quantity where it belongs.
    vsData_->SeleccionarPorFilas(false);
    vsData_->FijarEditable(true);
    vsData_->AntesDeEditar = [](int, int columna, bool& cancelar) { cancelar = columna != Cantidad; };
    vsData_->TeclaEnEdicion = [](int, int, QChar& caracter) {
        caracter = QChar(SoloEnteros(caracter.unicode()));
    };
    connect(vsData_, &Rejilla::despuesDeEditar, this, &ConteoDenominaciones::despuesDeEditar);
}

void ConteoDenominaciones::Reiniciar()
{
    fondo_ = Decimal();
    lFondoInicial_->Caption(QStringLiteral("0.00"));
}

void ConteoDenominaciones::CargarDenominaciones()
{
    vsData_->FijarFilas(1);
    const bool leida = EjecutarOperacion([this](Operacion& op) {
        Recordset rs = op.Ejecutar(Comando::Procedimiento(QStringLiteral("qorGetMonedas"))
                                       .Param(QStringLiteral("@Opcion"), QStringLiteral("09")));
        for (; !rs.Fin(); rs.Siguiente())
            vsData_->AgregarFila({textoDe(rs["IdTabla"]), textoDe(rs["Valor"]), textoDe(rs["TipoD"]),
                                  textoDe(rs["Denominacion"])});
        rs.Cerrar();
    });
    if (!leida)
        vsData_->FijarFilas(1);
    vsData_->AjustarColumnas(1);
    // The cashier starts typing at the first quantity.
    if (vsData_->Filas() > 1)
        vsData_->setCurrentCell(0, Cantidad - 1);
    // The quantities are gone, so is their total: nothing counted before may be saved with this grid.
    CalcularFondo();
}

void ConteoDenominaciones::despuesDeEditar(int fila, int columna)
{
    if (columna != Cantidad)
        return;
    const Decimal valor = vsData_->Valor(fila, Cantidad) * vsData_->Valor(fila, ValorFacial);
    vsData_->FijarTexto(fila, ValorFila, valor.qtextoVB());
    vsData_->AjustarColumnas(1);
    CalcularFondo();
}

void ConteoDenominaciones::CalcularFondo()
{
    fondo_ = Decimal();
    for (int f = 1; f < vsData_->Filas(); ++f)
        fondo_ += vsData_->Valor(f, ValorFila);
    lFondoInicial_->Caption(Formato(fondo_, FormatoFondo));
}

Decimal ConteoDenominaciones::FondoDeEtiqueta() const
{
    return ValorNumerico(lFondoInicial_->Caption());
}

std::vector<ConteoDenominaciones::LineaContada> ConteoDenominaciones::LineasContadas() const
{
    std::vector<LineaContada> lineas;
    for (int f = 1; f < vsData_->Filas(); ++f) {
        const Decimal cantidad = vsData_->Valor(f, Cantidad);
        if (cantidad > Decimal())
            lineas.push_back({cantidad, ValorNumerico(vsData_->Texto(f, IdDen)).parteEntera()});
    }
    return lineas;
}

void EstiloTituloConteo(Etiqueta* titulo)
{
    QFont f = titulo->font();
    f.setPointSizeF(f.pointSizeF() * 1.6);
    f.setBold(true);
    titulo->setFont(f);
    titulo->setAutoFillBackground(true);
    QPalette fondo = titulo->palette();
    fondo.setColor(QPalette::Window, QColor(0x1f, 0x3a, 0x5f));
    fondo.setColor(QPalette::WindowText, Qt::white);
    titulo->setPalette(fondo);
    titulo->setMinimumHeight(36);
}

} // namespace tramonta
