// Formats 37 and 38: one lempira layout at two sets of positions. Issue and due dates in words,
// customer, order, payment condition, salesperson and times, the lines in base units or in
// presentations, the delivery block, four amount boxes (the price type may move the untaxed amount
// into the first), subtotal, tax, total and the total in words. Every position carries the offsets
// twice.
#include "collection_outputs/FormaMatriz.h"
#include "collection_outputs/FormatosMatriz.h"

#include <algorithm>

namespace tramonta
{

namespace
{

// Centimetres on the form, before any offset is added.
struct Punto {
    double x, y;
};

// The positions in which the two formats may differ. Both keep the defaults given here for the
// number and the delivery block. Any other member left out of an initializer becomes 0 without an
// error, and the designators must follow the order of declaration.
struct Posiciones37 {
    Punto numero{5.5, 3.4};
    Punto fecha, vence, nit, nombre, direccion;
    Punto pedido, condicion, vendedor, operado; // captions; the values print 0.4 lower
    Punto entrega{1, 19}, instrucciones{1, 19.5};
    double primeraLinea;
    double filaCajas; // the four boxes and the subtotal
    double letras, impuesto, total;
};

// The lines run from 8.5 to the delivery block at 19, which is 10.5 cm or 26 rows of 0.4.
const Posiciones37 Formato37{.fecha = {14.5, 2.9},
                             .vence = {11.1, 3.6},
                             .nit = {1, 3.1},
                             .nombre = {1, 3.6},
                             .direccion = {1, 4.1},
                             .pedido = {1, 6.7},
                             .condicion = {4.7, 6.7},
                             .vendedor = {8.2, 6.7},
                             .operado = {15.6, 6.7},
                             .primeraLinea = 8.5,
                             .filaCajas = 21.1,
                             .letras = 22,
                             .impuesto = 21.7,
                             .total = 22.3};

// Starting at 8.7 leaves 10.3 cm above the delivery block, so a form holds 25 rows, one fewer than
// format 37.
const Posiciones37 Formato38{.fecha = {14.5, 3.2},
                             .vence = {11.4, 3.9},
                             .nit = {1.1, 3.5},
                             .nombre = {1.1, 4},
                             .direccion = {1.1, 4.5},
                             .pedido = {1.1, 7},
                             .condicion = {4.7, 7},
                             .vendedor = {8.2, 7},
                             .operado = {15.6, 7},
                             .primeraLinea = 8.7,
                             .filaCajas = 21.3,
                             .letras = 22.7,
                             .impuesto = 22.2,
                             .total = 23};

// The form's own sign, used on the item rows only; the boxes and totals print bare figures.
const QString L = QStringLiteral("L. ");
// Both the depth of an item row and the distance from a header caption down to its value.
constexpr double Fila = 0.4;

QString fecha(const Valor& v)
{
    return FechaEnPalabras(FechaCampo(v), QStringLiteral(" de "), QStringLiteral("0"));
}

CamposForma encabezado(const Recordset& rs, const Posiciones37& p)
{
    const double FX = FormaMatriz.FX, FY = FormaMatriz.FY;
    CamposForma c;
    // Adds a field in printing order, `abajo` centimetres below the point. With Fila, the order
    // number of format 37 lands at 6.7 + 0.4 = 7.1, under its caption.
    auto en = [&](Punto q, const QString& texto, double abajo = 0) {
        c.push_back({FX + q.x, FY + q.y + abajo, texto});
    };
    en(p.fecha, fecha(rs["Fecha"]));
    en(p.vence, fecha(rs["Vence"]));
    en(p.nit, TextoCampo(rs["tNit"]));
    // The name shares its row with the due date.
    en(p.nombre, CortarAntesDe(TextoCampo(rs["tNombre"]), p.nombre.x, p.vence.x));
    en(p.direccion, TextoCampo(rs["tDireccion"]));
    en(p.pedido, QStringLiteral("PEDIDO: "));
    en(p.pedido, TextoSinBlancosIzquierda(rs["PED_ID"]), Fila);
    en(p.condicion, QStringLiteral("CONDICIONES DE PAGO: "));
    en(p.condicion, CondicionPago(rs), Fila);
    en(p.vendedor, QStringLiteral("VENDEDOR: "));
    en(p.vendedor, TextoCampo(rs["IdVendedor"]), Fila);
    en(p.operado, QStringLiteral("Hora Operado: ") + HoraCampo(rs["Hora_Operado"]));
    en(p.operado, QStringLiteral("Hora Impreso: ") + HoraCampo(rs["Hora_Impreso"]), Fila);
    return c;
}

void cuerpo(Recordset& rs, const Posiciones37& p)
{
    const double FX = FormaMatriz.FX, FY = FormaMatriz.FY;
    // The price type and the delivery texts are read before the loop, while the first row is
    // current; after the loop there is no row left to read them from.
    const QString tipoPrecio = TextoCampo(rs["IdTipoPrecio"]);
    // ImprimirEn adds the offsets a second time: with FX = 0.5 the delivery address at 1 prints at
    // 2 cm.
    auto en = [&](Punto q, const QString& texto) { ImprimirEn(FX + q.x, FY + q.y, texto); };
    const QString entrega = QStringLiteral("DIRECCION DE ENTREGA: ") + TextoCampo(rs["Entrega"]);
    const QString instrucciones = QStringLiteral("INSTRUCCIONES: ") + TextoCampo(rs["Instrucciones"]);
    const QString signo = SignoForma(L);

    const QString flag = FormaMatriz.Desglozar;
    // The taxed and exempt sums split the subtotal between them; the first box stays zero unless
    // the price type fills it.
    Decimal subtotal, impuesto, gravado, exento, primeraCaja;
    // The delivery block is the first field below the lines.
    AreaLineas area(p.primeraLinea, std::min(p.entrega.y, p.filaCajas));
    for (; !rs.Fin(); rs.Siguiente()) {
        const LineaDesglose l = Desglosar(rs, flag);
        // Must come before any field of the line is printed, because it may start the next form
        // and print the header there. The returned `y` is then a position on that new form.
        const double y = area.Ubicar(Fila);
        if (l.desglosada) {
            ImprimirEn(FX + 0.75, FY + y, ImporteDerecha(l.cantidad, 11));
            // The unit stops a blank before the article code.
            ImprimirEn(FX + 3.5, FY + y, CortarAntesDe(l.base, 3.5, 4));
            // The article code moves from 3.5 to 4 to make room for the base unit, and the
            // quantity is narrower, 11 characters instead of 14.
            ImprimirEn(FX + 4, FY + y, TextoCampo(rs["IdArticulo"]));
        } else {
            ImprimirEn(FX + 0.75, FY + y, ImporteDerecha(l.cantidad, 14));
            ImprimirEn(FX + 3.5, FY + y, TextoCampo(rs["IdArticulo"]));
        }
        // The plain positions are enough for the cut, since the offsets move both fields alike.
        // The 8.8 cm between them hold about 69 characters of 0.127 cm, including the blank before
        // the price.
        ImprimirEn(FX + 5.5, FY + y, CortarAntesDe(l.descripcion, 5.5, 14.3));
        ImprimirEn(FX + 14.3, FY + y, signo + PrecioDerecha(l.precio, 14));
        const Decimal importe = NumeroCampo(rs["SImpuesto"]);
        // Any tax on a line puts its whole untaxed amount in the taxed sum. Lines of 100 with tax
        // 15 and of 50 without tax give taxed 100, exempt 50, subtotal 150, tax 15 and total 165.
        if (NumeroCampo(rs["TImpuesto"]).signo() > 0)
            gravado += importe;
        else
            exento += importe;
        ImprimirEn(FX + 17.7, FY + y, signo + ImporteDerecha(importe, 12));
        subtotal += importe;
        impuesto += NumeroCampo(rs["tImpuesto"]);
    }
    // For price type "N" the exempt sum changes box and is not counted twice: in the example above
    // the first box shows 50 and the third 0. Subtotal and total are unaffected.
    if (tipoPrecio == u"N") {
        primeraCaja = exento;
        exento = Decimal();
    }

    // On the last form, with the totals.
    en(p.entrega, entrega);
    en(p.instrucciones, instrucciones);

    const Decimal total = subtotal + impuesto;
    // Boxes from left to right: the moved exempt sum, the taxed sum, the exempt sum and a constant
    // zero. The subtotal at 17.9 shares their row.
    ImprimirEn(FX + 2.5, FY + p.filaCajas, ImporteDerecha(primeraCaja, 12));
    ImprimirEn(FX + 6.25, FY + p.filaCajas, ImporteDerecha(gravado, 12));
    ImprimirEn(FX + 10, FY + p.filaCajas, ImporteDerecha(exento, 12));
    ImprimirEn(FX + 13.5, FY + p.filaCajas, ImporteDerecha(Decimal(), 12));
    // In both formats this row lies between those of the tax and the total, so the words can print
    // whole.
    ImprimirEn(FX + 1, FY + p.letras, MontoEnLetras(total) + NombreMonedaForma(QStringLiteral(" LEMPIRAS")));
    ImprimirEn(FX + 17.9, FY + p.filaCajas, ImporteDerecha(subtotal, 12));
    ImprimirEn(FX + 17.9, FY + p.impuesto, ImporteDerecha(impuesto, 12));
    ImprimirEn(FX + 17.9, FY + p.total, ImporteDerecha(total, 12));
}

bool imprimir(const QString& serie, long long numero, double largo, const Posiciones37& p)
{
    DefinicionForma f;
    f.opcion = QStringLiteral("D");
    f.leeDesglose = true;
    f.monedaPropia = true;
    // The offsets are read when the frame calls this, not when it is assigned, because each run
    // sets them inside ImprimirFormaMatriz. Holding `p` by reference is sound as long as callers
    // pass the constants Formato37 and Formato38, which outlive the job.
    f.numero = [&p](const Recordset& rs) {
        return CamposForma{{FormaMatriz.FX + p.numero.x, FormaMatriz.FY + p.numero.y,
                            TextoCampo(rs["SERIE"]) + QStringLiteral("-") + TextoCampo(rs["NUMERO"])}};
    };
    f.encabezado = [&p](const Recordset& rs) { return encabezado(rs, p); };
    f.cuerpo = [&p](Recordset& rs) { cuerpo(rs, p); };
    return ImprimirFormaMatriz(serie, numero, largo, f);
}

} // namespace

bool ImprimirFormato37(const QString& serie, long long numero, double largo)
{
    return imprimir(serie, numero, largo, Formato37);
}

bool ImprimirFormato38(const QString& serie, long long numero, double largo)
{
    return imprimir(serie, numero, largo, Formato38);
}

} // namespace tramonta
