/*
 * Builds the JSON of one electronic tax document from the server's rows, or shows a message and
 * gives back nothing. ConstruirDTE picks the header query by document type, reads its row through
 * Fila and has the frame functions append their members to one root object. Types 07 and 14 take
 * body and summary from that same row. The others run a second query, whose lines are written and
 * added up in one pass, and the summary is then made from those sums. Data problems travel as
 * exceptions to ConstruirDTE, so a half-built document is dropped and not returned.
 */
#include "einvoice/DteDocumento.h"

#include <QStringList>
#include <limits>

#include "db/Operacion.h"
#include "einvoice/Codigos.h"
#include "platform/dialogs/Dialogos.h"
#include "shell/Rutinas.h"

namespace tramonta
{

namespace
{

// A failure while reading the server's rows into the document; its text is shown as it is.
struct FallaDocumento {
    // Ends up after the colon in ConstruirDTE's "No se pudo armar" message, so it has to be a
    // sentence the user can read.
    QString texto;
};

// Appends an empty object and takes it back by the last index, so nothing may be added to `padre`
// between the two calls. Callers fill the result and never put it back: they count on ObjetoJson
// being a handle onto the object inside its parent, not a detached copy.
ObjetoJson objeto(ObjetoJson& padre, const char* nombre)
{
    padre.AgregarObjeto(QString::fromLatin1(nombre));
    return padre.ObjetoEn(padre.Cantidad() - 1);
}

// The same append-then-take-last step as objeto, for an array member; what the caller adds to the
// result has to land in `padre`.
ArregloJson arreglo(ObjetoJson& padre, const char* nombre)
{
    padre.AgregarArreglo(QString::fromLatin1(nombre));
    return padre.ArregloEn(padre.Cantidad() - 1);
}

// Adds an unnamed object at the end of the array and returns it for filling, again by the last
// index.
ObjetoJson elemento(ArregloJson& a)
{
    a.AgregarObjeto();
    return a.ObjetoEn(a.Cantidad() - 1);
}

void nulo(ObjetoJson& o, const char* nombre)
{
    o.AgregarNulo(QString::fromLatin1(nombre));
}

void entero(ObjetoJson& o, const char* nombre, long long valor)
{
    o.AgregarEntero(QString::fromLatin1(nombre), valor);
}

void numero(ObjetoJson& o, const char* nombre, const Decimal& valor)
{
    o.AgregarNumero(QString::fromLatin1(nombre), valor);
}

// For fixed codes and words written in this source. The value is read as Latin-1, so a literal
// with accents in a UTF-8 source would come out garbled; such text needs AgregarTexto with
// QStringLiteral.
void constante(ObjetoJson& o, const char* nombre, const char* valor)
{
    o.AgregarTexto(QString::fromLatin1(nombre), QString::fromLatin1(valor));
}

// The columns of one row, read with the document's checks: a Null text becomes JSON null, a Null
// that must be a number or a date stops the document.
class Fila
{
public:
    // Keeps a reference, not a copy: the Recordset must outlive the Fila, and the columns read are
    // those of the row it stands on at that moment.
    explicit Fila(const Recordset& rs) : rs_(rs) {}

    const Valor& valor(const char* columna) const { return rs_[columna]; }

    // member = the column's text, unchanged
    void texto(ObjetoJson& o, const char* miembro, const char* columna) const
    {
        const Valor& v = valor(columna);
        if (v.esNulo())
            o.AgregarNulo(QString::fromLatin1(miembro));
        else
            o.AgregarTexto(QString::fromLatin1(miembro), v.aTexto());
    }
    // For text wanted as a QString and not as a member. It skips the Null check of the numeric
    // readers, so a Null column does not stop the document here.
    QString textoDe(const char* columna) const { return valor(columna).textoONada(); }

    // This reader and the three after it pass the column through sinNulo first, so a Null throws
    // before any conversion and cannot turn into a zero amount or an empty date.
    Decimal decimal(const char* columna) const { return valor(sinNulo(columna)).aDecimal(); }
    long long entero(const char* columna) const { return valor(sinNulo(columna)).aEntero(); }
    QString fecha(const char* columna) const
    {
        return valor(sinNulo(columna)).aFechaHora().toString(QStringLiteral("yyyy-MM-dd"));
    }
    QString hora(const char* columna) const
    {
        return valor(sinNulo(columna)).aFechaHora().toString(QStringLiteral("HH:mm:ss"));
    }

private:
    // Returns the name it was given so that the check can sit inside the call to valor. On Null it
    // throws with the column's name, which is what tells the user which datum is missing.
    const char* sinNulo(const char* columna) const
    {
        if (valor(columna).esNulo())
            throw FallaDocumento{
                QStringLiteral("La columna '%1' no tiene valor").arg(QLatin1String(columna))};
        return columna;
    }

    const Recordset& rs_;
};

// The words of an amount, as the invoices print it.
QString letras(const Decimal& monto)
{
    // NumeroALetras reports failure with ErrorRutina, which ConstruirDTE does not catch. Turning
    // it into FallaDocumento here makes an amount that cannot be worded end in the same message as
    // a missing column.
    try {
        return NumeroALetras(monto);
    } catch (const ErrorRutina& e) {
        throw FallaDocumento{QString::fromStdString(e.what())};
    }
}

Decimal R2(const Decimal& x)
{
    return x.redondeadoPar(2);
}

// To four decimals, for the unit price and the amount of a line. The sums do not use these rounded
// values.
Decimal R4(const Decimal& x)
{
    return x.redondeadoPar(4);
}

// What the header query gives the body and the summary.
struct Encabezado {
    // Above zero means a credit sale in resumenNacional; zero or less is treated as paid at once.
    long long dias = 0;
    // Already rounded when ConstruirDTE fills it, so it is written to the summary without a
    // further R2.
    Decimal perc;   // Percepcion, to cents
    QString numCCF; // type "05"
};

// ---------------------------------------------------------------- frame

void identificacion(ObjetoJson& raiz, const Fila& h, const QString& tipo, const QString& ambiente)
{
    // The branches follow `tipo`, the caller's type, while the tipoDte member is the server's
    // FESVTipoDTE. The two have to agree, or the document would have the shape of one type and the
    // name of another.
    ObjetoJson o = objeto(raiz, "identificacion");
    entero(o, "version", EsUnoDe(tipo, {"03", "04", "05"}) ? 3 : 1);
    o.AgregarTexto(QStringLiteral("ambiente"), ambiente);
    h.texto(o, "tipoDte", "FESVTipoDTE");
    h.texto(o, "numeroControl", "Control");
    h.texto(o, "codigoGeneracion", "IdDocumento");
    entero(o, "tipoModelo", 1);
    entero(o, "tipoOperacion", 1);
    nulo(o, "tipoContingencia");
    // The export invoice's schema spells the member differently.
    nulo(o, tipo == QLatin1String("11") ? "motivoContigencia" : "motivoContin");
    // Date and time are both cut from the one column Fecha: 2024-03-05 14:07:09 gives "2024-03-05"
    // and "14:07:09". A Null there stops the document.
    o.AgregarTexto(QStringLiteral("fecEmi"), h.fecha("Fecha"));
    o.AgregarTexto(QStringLiteral("horEmi"), h.hora("Fecha"));
    constante(o, "tipoMoneda", "USD");
}

void documentoRelacionado(ObjetoJson& raiz, const Fila& h, const QString& tipo)
{
    // Three cases: null for 01, 03 and 04; one related document for 05; and for 07, 11 and 14 no
    // member at all, which is not the same as a null one.
    if (EsUnoDe(tipo, {"01", "03", "04"})) {
        nulo(raiz, "documentoRelacionado");
    } else if (tipo == QLatin1String("05")) {
        ArregloJson a = arreglo(raiz, "documentoRelacionado");
        ObjetoJson d = elemento(a);
        h.texto(d, "tipoDocumento", "TipoCCF");
        entero(d, "tipoGeneracion", 2);
        h.texto(d, "numeroDocumento", "NumCCF");
        d.AgregarTexto(QStringLiteral("fechaEmision"), h.fecha("FechaCCF"));
    }
}

void emisor(ObjetoJson& raiz, const Fila& h, const QString& tipo)
{
    ObjetoJson o = objeto(raiz, "emisor");
    h.texto(o, "nit", "nit");
    h.texto(o, "nrc", "nrc");
    h.texto(o, "nombre", "RazonSocial");
    h.texto(o, "codActividad", "codActividad");
    h.texto(o, "descActividad", "descActividad");
    // Type 14 goes without these two members altogether; it does not get them as null.
    if (tipo != QLatin1String("14")) {
        nulo(o, "nombreComercial");
        h.texto(o, "tipoEstablecimiento", "FESVTipoEstablecimiento");
    }
    ObjetoJson dir = objeto(o, "direccion");
    h.texto(dir, "departamento", "Region1Code");
    h.texto(dir, "municipio", "LocalityCode");
    h.texto(dir, "complemento", "DireccionRS");
    h.texto(o, "telefono", "telefono");
    h.texto(o, "correo", "correo");
    // Type 05 gets none of these four codes, and type 07 gets its own four under other names
    // further down.
    if (EsUnoDe(tipo, {"01", "03", "04", "11", "14"}))
        for (const char* m : {"codEstableMH", "codEstable", "codPuntoVentaMH", "codPuntoVenta"})
            nulo(o, m);
    if (tipo == QLatin1String("11")) {
        entero(o, "tipoItemExpor", 3);
        nulo(o, "recintoFiscal");
        constante(o, "regimen", "EX-1.1000.000");
    }
    if (tipo == QLatin1String("07"))
        for (const char* m : {"codigoMH", "codigo", "puntoVentaMH", "puntoVenta"})
            nulo(o, m);
}

void receptor(ObjetoJson& raiz, const Fila& h, const QString& tipo)
{
    // Each type has its own identification members, so the branches differ in member names as well
    // as in columns. What they share (name, address, telephone, mail) follows after them, with
    // type 11 left out where its shape differs.
    ObjetoJson o = objeto(raiz, tipo == QLatin1String("14") ? "sujetoExcluido" : "receptor");
    if (tipo == QLatin1String("01")) {
        h.texto(o, "tipoDocumento", "FEIDTipoDocumento");
        h.texto(o, "numDocumento", "FENumeroDocumento");
        nulo(o, "nrc");
        nulo(o, "codActividad");
        nulo(o, "descActividad");
    } else if (EsUnoDe(tipo, {"03", "05"})) {
        h.texto(o, "nit", "reNit");
        h.texto(o, "nrc", "reNrc");
        h.texto(o, "codActividad", "reIdActividad");
        h.texto(o, "descActividad", "reActividad");
    } else if (tipo == QLatin1String("04")) {
        constante(o, "tipoDocumento", "36");
        h.texto(o, "numDocumento", "reNit");
        h.texto(o, "nrc", "reNrc");
        h.texto(o, "codActividad", "reIdActividad");
        h.texto(o, "descActividad", "reActividad");
    } else if (tipo == QLatin1String("07")) {
        h.texto(o, "tipoDocumento", "FEIDTipoDocumento");
        h.texto(o, "numDocumento", "FENumeroDocumento");
        h.texto(o, "nrc", "reNrc");
        h.texto(o, "codActividad", "codActividad");
        h.texto(o, "descActividad", "Actividad");
    } else if (tipo == QLatin1String("11")) {
        // Type 11 writes its name here and its address as a plain complemento below, so the shared
        // code further down skips both for it; otherwise the name would be added twice.
        h.texto(o, "nombre", "reNombre");
        h.texto(o, "codPais", "expPais");
        h.texto(o, "nombrePais", "expPaisNombre");
        h.texto(o, "tipoDocumento", "FEIDTipoDocumento");
        h.texto(o, "numDocumento", "FENumeroDocumento");
        // The one number in this function: a Null expPersona stops the document, while a Null text
        // column just becomes null.
        entero(o, "tipoPersona", h.entero("expPersona"));
        constante(o, "descActividad", "Otros");
        h.texto(o, "complemento", "reDireccion");
    } else { // "14"
        h.texto(o, "tipoDocumento", "FEIDTipoDocumento");
        h.texto(o, "numDocumento", "FENumeroDocumento");
        nulo(o, "codActividad");
        nulo(o, "descActividad");
    }
    if (tipo != QLatin1String("11"))
        h.texto(o, "nombre", "reNombre");
    if (EsUnoDe(tipo, {"03", "04", "05", "07", "11"}))
        nulo(o, "nombreComercial");
    if (tipo != QLatin1String("11")) {
        ObjetoJson dir = objeto(o, "direccion");
        h.texto(dir, "departamento", "reDepartamento");
        h.texto(dir, "municipio", "reMunicipio");
        h.texto(dir, "complemento", "reDireccion");
    }
    h.texto(o, "telefono", "reTelefono");
    h.texto(o, "correo", "reMail");
    if (tipo == QLatin1String("04"))
        constante(o, "bienTitulo", "02");
}

// ---------------------------------------------------------------- body and summary from the header

void cuerpoYResumenDeEncabezado(ObjetoJson& raiz, const Fila& h, const QString& tipo)
{
    // For the types without item rows: the body is a single line made from the header row, and the
    // summary repeats its amounts. Type 07 finishes inside its branch; what follows it is type 14
    // alone.
    ArregloJson cuerpo = arreglo(raiz, "cuerpoDocumento");
    ObjetoJson l = elemento(cuerpo);
    if (tipo == QLatin1String("07")) {
        entero(l, "numItem", 1);
        h.texto(l, "tipoDte", "TipoRE");
        entero(l, "tipoDoc", h.entero("GeneracionRE"));
        h.texto(l, "numDocumento", "NumeroRE");
        l.AgregarTexto(QStringLiteral("fechaEmision"), h.fecha("FechaRe"));
        numero(l, "montoSujetoGrav", h.decimal("Monto"));
        h.texto(l, "codigoRetencionMH", "CodigoRetencion");
        numero(l, "ivaRetenido", h.decimal("IvaRetenido"));
        h.texto(l, "descripcion", "Descripcion");

        ObjetoJson r = objeto(raiz, "resumen");
        numero(r, "totalSujetoRetencion", h.decimal("Monto"));
        numero(r, "totalIVAretenido", h.decimal("IvaRetenido"));
        r.AgregarTexto(QStringLiteral("totalIVAretenidoLetras"), letras(h.decimal("IvaRetenido")));
        return;
    }
    // "14"
    const Decimal monto = h.decimal("Monto");
    entero(l, "numItem", 1);
    entero(l, "tipoItem", 2);
    entero(l, "cantidad", 1);
    nulo(l, "codigo");
    entero(l, "uniMedida", 59);
    h.texto(l, "descripcion", "Descripcion");
    numero(l, "precioUni", monto);
    entero(l, "montoDescu", 0);
    numero(l, "compra", monto);

    ObjetoJson r = objeto(raiz, "resumen");
    numero(r, "totalCompra", monto);
    entero(r, "descu", 0);
    entero(r, "totalDescu", 0);
    numero(r, "subTotal", monto);
    entero(r, "ivaRete1", 0);
    entero(r, "reteRenta", 0);
    numero(r, "totalPagar", monto);
    r.AgregarTexto(QStringLiteral("totalLetras"), letras(monto));
    entero(r, "condicionOperacion", 1);
    nulo(r, "pagos");
    nulo(r, "observaciones");
}

// ---------------------------------------------------------------- body and summary from the items

struct Sumas {
    // Quantity times Precio_Final, Precio and Impuesto, added over the lines without rounding. The
    // summary functions round them.
    Decimal PF, P, I;
};

// Writes the lines and returns the sums the summary needs, so it has to run before either summary
// function. With no rows the array stays empty and the sums keep their starting value.
Sumas cuerpoDeArticulos(ObjetoJson& raiz, const Recordset& items, const QString& tipo, const Encabezado& e)
{
    ArregloJson cuerpo = arreglo(raiz, "cuerpoDocumento");
    Sumas s;
    // Chooses which price the line shows. For type 01 it is the final one, and its summary matches
    // that by taking totalGravada from PF, where 03, 04 and 05 take it from P.
    const bool dePrecioFinal = EsUnoDe(tipo, {"01", "11"});
    int n = 1;
    // Walks a copy because `items` is const and Siguiente moves the position. `n` advances with
    // the row and becomes numItem, starting at 1.
    for (Recordset rs = items; !rs.Fin(); rs.Siguiente(), ++n) {
        if (n > std::numeric_limits<short>::max())
            throw FallaDocumento{
                QStringLiteral("El documento tiene más de %1 líneas").arg(std::numeric_limits<short>::max())};
        const Fila f(rs);
        // All four are read whatever the type, since the sums use them all: a Null in any of them
        // stops the document even if this type's line does not show that column.
        const Decimal cantidad = f.decimal("Cantidad");
        const Decimal precioFinal = f.decimal("Precio_Final");
        const Decimal precio = f.decimal("Precio");
        const Decimal impuesto = f.decimal("Impuesto");

        ObjetoJson l = elemento(cuerpo);
        entero(l, "numItem", n);
        if (tipo != QLatin1String("11"))
            entero(l, "tipoItem", f.entero("tipoItem"));
        if (EsUnoDe(tipo, {"01", "03", "04"}))
            nulo(l, "numeroDocumento");
        else if (tipo == QLatin1String("05"))
            l.AgregarTexto(QStringLiteral("numeroDocumento"), e.numCCF);
        numero(l, "cantidad", cantidad);
        nulo(l, "codigo");
        if (tipo != QLatin1String("11"))
            nulo(l, "codTributo");
        f.texto(l, "descripcion", "Descripcion");
        entero(l, "uniMedida", 59);
        const Decimal& unitario = dePrecioFinal ? precioFinal : precio;
        numero(l, "precioUni", R4(unitario));
        // Multiplies the price as read and rounds afterwards. With quantity 100 and price 0.33333,
        // precioUni says 0.3333 but ventaGravada is 33.333, not 33.33.
        numero(l, "ventaGravada", R4(cantidad * unitario));
        entero(l, "montoDescu", 0);
        if (tipo != QLatin1String("11")) {
            entero(l, "ventaNoSuj", 0);
            entero(l, "ventaExenta", 0);
        }
        if (EsUnoDe(tipo, {"03", "04", "05"})) {
            ArregloJson t = arreglo(l, "tributos");
            // The same code that tributoIva puts in the summary, where the tax amount for the
            // whole document is given; the line carries the code without an amount. The two must
            // be changed together.
            t.AgregarTexto(QStringLiteral("20"));
        } else if (tipo == QLatin1String("11")) {
            ArregloJson t = arreglo(l, "tributos");
            t.AgregarTexto(QStringLiteral("C3"));
            entero(l, "noGravado", 0);
        } else { // "01"
            nulo(l, "tributos");
        }
        if (EsUnoDe(tipo, {"01", "03"})) {
            entero(l, "psv", 0);
            entero(l, "noGravado", 0);
        }
        if (tipo == QLatin1String("01"))
            // The schema takes at most 8 decimals; more would be a document it refuses.
            numero(l, "ivaItem", (impuesto * cantidad).redondeadoPar(8));

        // Uses the values as read, not the rounded ones just written, so that line roundings do
        // not pile up in the totals. For quantity 3, Precio 1.00, Impuesto 0.13 and Precio_Final
        // 1.13 this adds 3.39 to PF, 3.00 to P and 0.39 to I.
        s.PF += cantidad * precioFinal;
        s.P += cantidad * precio;
        s.I += cantidad * impuesto;
    }
    return s;
}

// The tax of the whole document as one entry, rounded once from the unrounded sum. Used by the
// summaries of 03, 04 and 05, whose lines carry code "20".
void tributoIva(ObjetoJson& r, const Sumas& s)
{
    ArregloJson a = arreglo(r, "tributos");
    ObjetoJson t = elemento(a);
    constante(t, "codigo", "20");
    constante(t, "descripcion", "Impuesto al Valor Agregado 13%");
    numero(t, "valor", R2(s.I));
}

void resumenExportacion(ObjetoJson& raiz, const Sumas& s, const Encabezado& e)
{
    ObjetoJson r = objeto(raiz, "resumen");
    // Rounded once and reused, so that the taxed total, the operation total, the amount to pay and
    // the words state the same figure.
    const Decimal p = R2(s.P);
    numero(r, "totalGravada", p);
    entero(r, "descuento", 0);
    entero(r, "porcentajeDescuento", 0);
    entero(r, "totalDescu", 0);
    numero(r, "montoTotalOperacion", p);
    entero(r, "totalNoGravado", 0);
    numero(r, "totalPagar", p);
    r.AgregarTexto(QStringLiteral("totalLetras"), letras(p));
    entero(r, "condicionOperacion", 1);
    ArregloJson pagos = arreglo(r, "pagos");
    ObjetoJson pago = elemento(pagos);
    constante(pago, "codigo", "01");
    numero(pago, "montoPago", R2(s.I + s.P + e.perc));
    nulo(pago, "plazo");
    nulo(pago, "referencia");
    nulo(pago, "periodo");
    for (const char* m : {"codIncoterms", "descIncoterms", "observaciones"})
        nulo(r, m);
    entero(r, "flete", 0);
    nulo(r, "numPagoElectronico");
    entero(r, "seguro", 0);
}

// Serves 01, 03, 04 and 05. The members are appended in the order of the code, which is why the
// same type is tested several times instead of having one block per type.
void resumenNacional(ObjetoJson& raiz, const Sumas& s, const QString& tipo, const Encabezado& e)
{
    ObjetoJson r = objeto(raiz, "resumen");
    // A consumer invoice states no perception (its schema has no member for one), so none is
    // charged on it: its total is what its lines make.
    const Decimal perc = tipo == QLatin1String("01") ? Decimal() : e.perc;
    // With P 100.00, I 13.00 and a perception of 1.00 this is 114.00 for 03 and 05, and 113.00 for
    // 01, where the perception is left out.
    const Decimal total = R2(s.I + s.P + perc);
    for (const char* m : {"totalNoSuj", "totalExenta", "descuNoSuj", "descuExenta", "descuGravada"})
        entero(r, m, 0);
    if (tipo != QLatin1String("05"))
        entero(r, "porcentajeDescuento", 0);
    entero(r, "totalDescu", 0);
    if (EsUnoDe(tipo, {"03", "05"})) {
        numero(r, "totalGravada", R2(s.P));
        numero(r, "subTotalVentas", R2(s.P));
        numero(r, "subTotal", R2(s.P));
        tributoIva(r, s);
    } else if (tipo == QLatin1String("01")) {
        // Type 01 states its sales with tax included, while its total comes from I + P. The two
        // agree as long as Precio plus Impuesto equals Precio_Final on the server's rows.
        numero(r, "totalGravada", R2(s.PF));
        numero(r, "subTotalVentas", R2(s.PF));
        numero(r, "subTotal", R2(s.PF));
        nulo(r, "tributos");
    }
    if (EsUnoDe(tipo, {"03", "05"}))
        numero(r, "ivaPerci1", e.perc);
    if (EsUnoDe(tipo, {"01", "03", "05"})) {
        entero(r, "ivaRete1", 0);
        entero(r, "reteRenta", 0);
    }
    if (EsUnoDe(tipo, {"01", "03"})) {
        // Before perception, unlike totalPagar: for type 03 with P 100.00, I 13.00 and perception
        // 1.00 they are 113.00 and 114.00. Type 05 has no totalPagar and states the 114.00 as its
        // montoTotalOperacion below.
        numero(r, "montoTotalOperacion", R2(s.I + s.P));
        entero(r, "totalNoGravado", 0);
        numero(r, "totalPagar", total);
        entero(r, "saldoFavor", 0);
    }
    if (tipo == QLatin1String("04")) {
        numero(r, "totalGravada", R2(s.P));
        numero(r, "subTotalVentas", R2(s.P));
        numero(r, "subTotal", R2(s.P));
        numero(r, "montoTotalOperacion", R2(s.PF));
        tributoIva(r, s);
        // No freight, insurance or electronic payment: the remittance note's schema refuses them.
        // One total in words: the note's own total.
        r.AgregarTexto(QStringLiteral("totalLetras"), letras(R2(s.PF)));
        // Leaves before the shared ending, which would add totalLetras a second time and give the
        // note a payment condition.
        return;
    }
    if (tipo == QLatin1String("05"))
        numero(r, "montoTotalOperacion", total);
    r.AgregarTexto(QStringLiteral("totalLetras"), letras(total));
    if (tipo == QLatin1String("01"))
        numero(r, "totalIva", R2(s.I));
    // Has to use the same test as the payment below, so that condition and payment tell the same
    // story: Dias 30 gives condition 2 with code "02", plazo "01" and periodo 30; Dias 0 gives
    // condition 1 with code "01" and both null.
    entero(r, "condicionOperacion", e.dias > 0 ? 2 : 1);
    if (EsUnoDe(tipo, {"01", "03"})) {
        ArregloJson pagos = arreglo(r, "pagos");
        ObjetoJson pago = elemento(pagos);
        if (e.dias > 0) {
            constante(pago, "codigo", "02");
            numero(pago, "montoPago", total);
            constante(pago, "plazo", "01");
            nulo(pago, "referencia");
            entero(pago, "periodo", e.dias);
        } else {
            constante(pago, "codigo", "01");
            numero(pago, "montoPago", total);
            nulo(pago, "plazo");
            nulo(pago, "referencia");
            nulo(pago, "periodo");
        }
        nulo(r, "numPagoElectronico");
    }
}

// ---------------------------------------------------------------- the queries

Comando consultaEncabezado(const QString& serie, int numero, const QString& tipo, int opcion)
{
    Comando c =
        Comando::Procedimiento(QStringLiteral("qorGetFESalvador")).Param(QStringLiteral("@Opcion"), opcion);
    // Option 17, used for types 07 and 14, is asked by number alone; their series serves just to
    // name the document in messages.
    if (opcion == 17)
        return c.Param(QStringLiteral("@Numero"), numero);
    return c.Param(QStringLiteral("@Serie"), serie)
        .Param(QStringLiteral("@Numero"), numero)
        .Param(QStringLiteral("@TipoDTE"), tipo);
}

// Also the check of the type: 0 makes ConstruirDTE refuse it before anything is queried. The plain
// else branches above rely on this, so a type added here needs its own case in the frame, body and
// summary functions too.
int opcionEncabezado(const QString& tipo)
{
    if (EsUnoDe(tipo, {"01", "03", "11"}))
        return 6;
    if (tipo == QLatin1String("04"))
        return 19;
    if (tipo == QLatin1String("05"))
        return 10;
    if (EsUnoDe(tipo, {"07", "14"}))
        return 17;
    return 0;
}

} // namespace

std::optional<ObjetoJson> ConstruirDTE(const QString& serie, int numero, const QString& tipoDte,
                                       const QString& ambiente)
{
    const QString documento = QStringLiteral("%1-%2").arg(serie).arg(numero);
    const int opcion = opcionEncabezado(tipoDte);
    if (opcion == 0) {
        MensajeError(QStringLiteral("Tipo de documento electrónico no válido: %1").arg(tipoDte));
        return std::nullopt;
    }
    std::optional<Recordset> encabezado = Consultar(consultaEncabezado(serie, numero, tipoDte, opcion));
    // No message is added here, unlike the empty result below, which is a query that worked but
    // found no document.
    if (!encabezado)
        return std::nullopt;
    if (encabezado->Fin()) {
        MensajeError(
            QStringLiteral("No se encontraron los datos del documento electrónico %1").arg(documento));
        return std::nullopt;
    }
    // Everything that reads a column or words an amount is inside, because both FallaDocumento and
    // ErrorBaseDatos can come from there. Either one drops `raiz` and leads to the final nullopt.
    try {
        const Fila h(*encabezado);
        Encabezado e;
        // Dias and Percepcion are read for each type, even 07 and 14, which use neither, so every
        // header query has to return both with a value.
        e.dias = h.entero("Dias");
        e.perc = R2(h.decimal("Percepcion"));
        // Read for type 05 alone, the one whose lines repeat the number of the related document.
        if (tipoDte == QLatin1String("05"))
            e.numCCF = h.textoDe("NumCCF");

        ObjetoJson raiz;
        // Members are appended as the calls run, so this sequence is the order of the sections in
        // the JSON. `h` stays on the header row throughout.
        identificacion(raiz, h, tipoDte, ambiente);
        documentoRelacionado(raiz, h, tipoDte);
        emisor(raiz, h, tipoDte);
        receptor(raiz, h, tipoDte);
        if (EsUnoDe(tipoDte, {"01", "03", "11"}))
            nulo(raiz, "otrosDocumentos");
        if (tipoDte != QLatin1String("07") && tipoDte != QLatin1String("14"))
            nulo(raiz, "ventaTercero");

        if (EsUnoDe(tipoDte, {"07", "14"})) {
            cuerpoYResumenDeEncabezado(raiz, h, tipoDte);
        } else {
            // Type 05 has its own item query, option 11; 01, 03, 04 and 11 share option 7. The
            // type is not sent, so the differences between those four are made in
            // cuerpoDeArticulos.
            std::optional<Recordset> items =
                Consultar(Comando::Procedimiento(QStringLiteral("qorGetFESalvador"))
                              .Param(QStringLiteral("@Opcion"), tipoDte == QLatin1String("05") ? 11 : 7)
                              .Param(QStringLiteral("@Serie"), serie)
                              .Param(QStringLiteral("@Numero"), numero));
            if (!items)
                return std::nullopt;
            const Sumas s = cuerpoDeArticulos(raiz, *items, tipoDte, e);
            if (tipoDte == QLatin1String("11"))
                resumenExportacion(raiz, s, e);
            else
                resumenNacional(raiz, s, tipoDte, e);
        }

        if (EsUnoDe(tipoDte, {"01", "03", "04", "05", "07"}))
            nulo(raiz, "extension");
        nulo(raiz, "apendice");
        return raiz;
    } catch (const FallaDocumento& f) {
        MensajeError(
            QStringLiteral("No se pudo armar el documento electrónico %1: %2").arg(documento, f.texto));
    } catch (const ErrorBaseDatos& e) {
        MensajeError(
            QStringLiteral("No se pudo armar el documento electrónico %1: %2").arg(documento, e.mensaje()));
    }
    return std::nullopt;
}

} // namespace tramonta
