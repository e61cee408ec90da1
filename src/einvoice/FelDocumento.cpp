/*
 * Builds the whole XML text of one FEL document from database rows and returns it with the
 * document type found in the header. The work takes two connections in turn: the first reads the
 * header and takes from it everything needed later, the second reads the phrases and the items. A
 * single TextoFEL receives the elements as they are reached, so the order of the calls is the
 * order of the elements in the document. The totals are summed while the items are written, and
 * the complements and the addendum, prepared from the header, are added after them. Missing or
 * malformed data ends the build with ErrorDocumentoFEL, so no partial text is returned.
 */
#include "einvoice/FelDocumento.h"

#include "db/Conexion.h"
#include "einvoice/Codigos.h"
#include "einvoice/FelComplementos.h"
#include "einvoice/FelTexto.h"
#include "shell/Empresa.h"

namespace tramonta
{

namespace
{

// Turns a failed opening into an exception, so the code after it can count on a connection. The
// `true` marks this failure apart from the data errors below, which are thrown without it.
void abrir()
{
    if (!AbrirConexion())
        throw ErrorDocumentoFEL(QStringLiteral("No se pudo abrir la conexion"), true);
}

// Starts each qorGetFelV2 read of the build; the query number picks the rows: 1 and 2 for an
// invoice's header and items, 5 and 6 for a note's, 8 for a special invoice and 3 for the phrases.
Comando lectura(int query)
{
    return std::move(
        Comando::Procedimiento(QStringLiteral("qorGetFelV2")).Param(QStringLiteral("@Query"), Valor(query)));
}

// The header read of the kind, or the item read (`items`).
Comando lecturaDocumento(const QString& tipo, const QString& serie, int numero, bool items)
{
    if (EsCodigo(tipo, "FAC"))
        return std::move(lectura(items ? 2 : 1)
                             .Param(QStringLiteral("@Serie"), Valor(serie))
                             .Param(QStringLiteral("@Numero"), Valor(numero)));
    // A note is found by its number alone; `serie` is not sent.
    if (EsCodigo(tipo, "NCDA"))
        return std::move(lectura(items ? 6 : 5).Param(QStringLiteral("@Numero"), Valor(numero)));
    // Reached by "FESP" alone, because ConstruirFEL has refused other kinds. `items` makes no
    // difference here: the same query serves as header and as items, so its rows must hold the
    // columns of both.
    return std::move(lectura(8)
                         .Param(QStringLiteral("@Serie"), Valor(serie))
                         .Param(QStringLiteral("@Numero"), Valor(numero)));
}

// A null date gives an empty text. The offset is appended without converting anything, so the
// column must already hold Guatemala time: 14:30:00 is written as T14:30:00-06:00.
QString fechaHoraEmision(const Recordset& enc)
{
    const Valor& v = enc["Fecha"];
    if (v.esNulo())
        return {};
    return v.aFechaHora().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss")) + QLatin1String("-06:00");
}

void escribirReceptor(fel::TextoFEL& t, const fel::Conduccion& s, const Recordset& enc)
{
    using namespace fel;
    const QString correo = Columna(enc, "EMail");
    const QString nombre = Columna(enc, "tNombre");
    const QString documento = Columna(enc, "FEIdTipoDocumento");
    QString id = Columna(enc, "tNit");
    QString especial;
    // The order of these tests is the priority. A special invoice comes first and takes its
    // identifier from Identidad instead of tNit, whatever the other columns say.
    if (EsCodigo(s.tipo, "FESP")) {
        id = Columna(enc, "Identidad");
        especial = QStringLiteral("CUI");
    } else if (EsCodigo(s.NitEspecial, "SI") || EsCodigo(s.Exportacion, "SI")) {
        // Tested before the document type, so an export customer whose type is "CUI" is still
        // written as "EXT".
        especial = QStringLiteral("EXT");
    } else if (EsCodigo(documento, "CUI")) {
        especial = QStringLiteral("CUI");
    } else if (EsCodigo(documento, "EXT")) {
        especial = QStringLiteral("EXT");
    }
    // Any other document type is written as a NIT: a receiver the certifier can read.
    if (especial.isEmpty())
        t.Inicio(8, "dte:Receptor",
                 {{"CorreoReceptor", correo}, {"IDReceptor", id}, {"NombreReceptor", nombre}});
    else
        t.Inicio(8, "dte:Receptor",
                 {{"CorreoReceptor", correo},
                  {"IDReceptor", id},
                  {"NombreReceptor", nombre},
                  {"TipoEspecial", especial}});
    t.Inicio(10, "dte:DireccionReceptor");
    t.Cdata(12, "dte:Direccion", Columna(enc, "tDireccion"));
    // Only the address line above comes from the row; the rest of the address is the same for
    // every receiver.
    t.Texto(12, "dte:CodigoPostal", QStringLiteral("0"));
    t.Texto(12, "dte:Municipio", QStringLiteral("GUATEMALA"));
    t.Texto(12, "dte:Departamento", QStringLiteral("GUATEMALA"));
    t.Texto(12, "dte:Pais", QStringLiteral("GT"));
    t.Fin(10, "dte:DireccionReceptor");
    t.Fin(8, "dte:Receptor");
}

// Each row holds one phrase as comma-separated text: "1,2" gives scenario 1 and phrase type 2.
// With four values the third and fourth become the resolution's number and date; with just three,
// the third is dropped.
void escribirFrases(fel::TextoFEL& t, const fel::Conduccion& s, const Recordset& frases)
{
    using namespace fel;
    t.Inicio(8, "dte:Frases");
    // The parameter is const and stepping through rows moves the cursor, so the loop works on a
    // Recordset of its own.
    Recordset rs = frases;
    for (rs.Primero(); !rs.Fin(); rs.Siguiente()) {
        const QString valor = Columna(rs, "Valor");
        const QStringList f = valor.split(QLatin1Char(','));
        // An empty value also ends here, since splitting it gives a single empty piece.
        if (f.size() < 2)
            throw ErrorDocumentoFEL(
                QStringLiteral("La frase '%1' no tiene codigo de escenario y tipo de frase").arg(valor));
        if (f.size() < 4)
            t.Vacio(10, "dte:Frase", {{"CodigoEscenario", f[0]}, {"TipoFrase", f[1]}});
        else
            t.Vacio(10, "dte:Frase",
                    {{"CodigoEscenario", f[0]},
                     {"TipoFrase", f[1]},
                     {"NumeroResolucion", f[2]},
                     {"FechaResolucion", f[3]}});
    }
    // An invoice with price type "N" gets one more phrase, of type 4, after those of the rows. The
    // same "N" selects the taxable unit code 2 in the items.
    if (EsCodigo(s.TipoPrecio, "N") && EsCodigo(s.tipo, "FAC")) {
        if (!EsCodigo(s.Exportacion, "SI"))
            t.Vacio(10, "dte:Frase", {{"CodigoEscenario", s.FelE}, {"TipoFrase", QStringLiteral("4")}});
        else
            t.Vacio(10, "dte:Frase",
                    {{"CodigoEscenario", QStringLiteral("1")}, {"TipoFrase", QStringLiteral("4")}});
    }
    t.Fin(8, "dte:Frases");
}

// With addenda on, an invoice line carries its code before the text, as in "A10|Tornillo". This is
// tested first, so an export invoice then uses Descripcion and not DescripcionP.
QString descripcion(const fel::Conduccion& s, bool adendas, const Recordset& item)
{
    using namespace fel;
    if (adendas && EsCodigo(s.tipo, "FAC"))
        return Columna(item, "Codigo") + QLatin1Char('|') + Columna(item, "Descripcion");
    return EsCodigo(s.Exportacion, "SI") ? Columna(item, "DescripcionP") : Columna(item, "Descripcion");
}

} // namespace

// Needs no open connection: it opens its own, twice. Database exceptions are not caught here and
// pass to the caller.
DocumentoFEL ConstruirFEL(const QString& tipo, const QString& serie, int numero)
{
    using namespace fel;
    // Refused before any connection is opened; lecturaDocumento relies on this, as it treats
    // whatever is neither "FAC" nor "NCDA" as "FESP".
    if (!EsCodigo(tipo, "FAC") && !EsCodigo(tipo, "NCDA") && !EsCodigo(tipo, "FESP"))
        throw ErrorDocumentoFEL(QStringLiteral("El tipo de documento '%1' no es valido").arg(tipo));

    Conduccion s;
    s.tipo = tipo;
    TextoFEL t;
    QString complementos;
    QString adenda;
    bool adendas = false;

    // Opened before the CierreConexion is created, so a failed opening throws with no guard in
    // place.
    abrir();
    {
        CierreConexion cierre;
        Recordset enc = Conexion.Ejecutar(lecturaDocumento(tipo, serie, numero, false));
        if (enc.Fin())
            throw ErrorDocumentoFEL(QStringLiteral("No se encontraron los datos del documento %1 %2-%3")
                                        .arg(tipo, serie)
                                        .arg(numero));
        // Copied out of the row because the phrases, items and complements are written after it is
        // closed.
        s.Tipo = Columna(enc, "Tipo");
        s.Exportacion = Columna(enc, "Exportacion");
        // The column is read for notes only; the other kinds count as "NO", and for them "EXT"
        // depends on the export flag or the document type.
        s.NitEspecial = EsCodigo(tipo, "NCDA") ? Columna(enc, "NitEspecial") : QStringLiteral("NO");
        s.TipoPrecio = Columna(enc, "TipoPrecio");
        if (EsCodigo(s.Tipo, "FCAM")) {
            s.FelE = Columna(enc, "FelE");
            s.Vence = ColumnaFecha(enc, "Vence");
        }

        // The declaration names an encoding, but the result is a QString: whoever turns it into
        // bytes must use iso-8859-1, or the declaration is false.
        t.Linea(0, QStringLiteral("<?xml version=\"1.0\" encoding=\"iso-8859-1\" ?>"));
        t.Inicio(0, "dte:GTDocumento",
                 {{"xmlns:ds", QStringLiteral("http://www.w3.org/2000/09/xmldsig#")},
                  {"xmlns:dte", QLatin1String(kNsDte)},
                  {"xmlns:n1", QStringLiteral("urn:tramonta:fel:sin-uso")},
                  {"xmlns:xsi", QStringLiteral("http://www.w3.org/2001/XMLSchema-instance")},
                  {"Version", QStringLiteral("0.1")},
                  {"xsi:schemaLocation", QLatin1String(kNsDte)}});
        t.Inicio(3, "dte:SAT", {{"ClaseDocumento", QStringLiteral("dte")}});
        t.Inicio(4, "dte:DTE", {{"ID", QStringLiteral("DatosCertificados")}});
        t.Inicio(6, "dte:DatosEmision", {{"ID", QStringLiteral("DatosEmision")}});
        // The Exp attribute exists only on an export; otherwise it is left out, not written as
        // "NO".
        if (EsCodigo(s.Exportacion, "SI"))
            t.Vacio(8, "dte:DatosGenerales",
                    {{"CodigoMoneda", Columna(enc, "Moneda")},
                     {"Exp", QStringLiteral("SI")},
                     {"FechaHoraEmision", fechaHoraEmision(enc)},
                     {"Tipo", s.Tipo}});
        else
            t.Vacio(8, "dte:DatosGenerales",
                    {{"CodigoMoneda", Columna(enc, "Moneda")},
                     {"FechaHoraEmision", fechaHoraEmision(enc)},
                     {"Tipo", s.Tipo}});
        t.Inicio(8, "dte:Emisor",
                 {{"AfiliacionIVA", QStringLiteral("GEN")},
                  {"CodigoEstablecimiento", Columna(enc, "Establecimiento")},
                  {"CorreoEmisor", Columna(enc, "EMail")},
                  {"NITEmisor", Columna(enc, "Nit")},
                  {"NombreComercial", Columna(enc, "NombreComercial")},
                  {"NombreEmisor", Columna(enc, "RazonSocial")}});
        t.Inicio(10, "dte:DireccionEmisor");
        t.Cdata(12, "dte:Direccion", Columna(enc, "Direccion"));
        t.Texto(12, "dte:CodigoPostal", Columna(enc, "CodigoPostal"));
        t.Texto(12, "dte:Municipio", Columna(enc, "Municipio"));
        t.Texto(12, "dte:Departamento", Columna(enc, "Departamento"));
        t.Texto(12, "dte:Pais", QStringLiteral("GT"));
        t.Fin(10, "dte:DireccionEmisor");
        t.Fin(8, "dte:Emisor");
        escribirReceptor(t, s, enc);

        // Built now, while the row is open, and kept as text until the totals are written.
        complementos = FragmentoComplementos(s, enc);
        // The setting cannot change within one document: each line uses this read.
        adendas = GetParametro(QStringLiteral("FelAdendas")) == QLatin1String("1");
        if (adendas)
            adenda = FragmentoAdenda(s, enc);
        enc.Cerrar();
    }

    // Declared outside the block because the complements need the grand total after the
    // connection's scope has ended.
    Decimal sumaImpuesto;
    Decimal granTotal;
    abrir();
    {
        CierreConexion cierre;
        // Special invoices and "NABN" notes have no dte:Frases element at all.
        if ((EsCodigo(tipo, "FAC") || EsCodigo(tipo, "NCDA")) && !EsCodigo(s.Tipo, "NABN")) {
            Recordset frases = Conexion.Ejecutar(lectura(3));
            escribirFrases(t, s, frases);
            frases.Cerrar();
        }

        t.Inicio(8, "dte:Items");
        Recordset items = Conexion.Ejecutar(lecturaDocumento(tipo, serie, numero, true));
        // A "NABN" note shows no tax, neither in its lines nor in the totals; one flag decides
        // both so that they agree.
        const bool impuestos = !EsCodigo(s.Tipo, "NABN");
        // Lines are numbered from 1 in the order the query returns the rows.
        int linea = 1;
        for (; !items.Fin(); items.Siguiente()) {
            t.Inicio(10, "dte:Item",
                     {{"BienOServicio", QStringLiteral("B")}, {"NumeroLinea", QString::number(linea)}});
            t.Texto(12, "dte:Cantidad", Columna(items, "Cantidad"));
            t.Texto(11, "dte:UnidadMedida", QStringLiteral("UND"));
            t.Cdata(11, "dte:Descripcion", descripcion(s, adendas, items));
            t.Texto(11, "dte:PrecioUnitario", Columna(items, "Precio_Final"));
            // Precio and Total come from the same column, which fits the fixed discount of 0.00:
            // if a discount were ever written, the two would have to differ.
            t.Texto(11, "dte:Precio", Columna(items, "Total"));
            t.Texto(11, "dte:Descuento", QStringLiteral("0.00"));
            if (impuestos) {
                t.Inicio(11, "dte:Impuestos");
                t.Inicio(13, "dte:Impuesto");
                t.Texto(15, "dte:NombreCorto", QStringLiteral("IVA"));
                t.Texto(15, "dte:CodigoUnidadGravable",
                        EsCodigo(s.TipoPrecio, "N") ? QStringLiteral("2") : QStringLiteral("1"));
                t.Texto(15, "dte:MontoGravable", Columna(items, "montoGravable"));
                t.Texto(15, "dte:MontoImpuesto", Columna(items, "montoImpuesto"));
                t.Fin(13, "dte:Impuesto");
                t.Fin(11, "dte:Impuestos");
            }
            t.Texto(11, "dte:Total", Columna(items, "Total"));
            t.Fin(10, "dte:Item");
            ++linea;
            // Sums the same columns that are written in the lines: totals of 112.00 and 56.00 with
            // taxes of 12.00 and 6.00 reach 168.00 and 18.00. The tax is summed for a "NABN" note
            // too, but not written.
            sumaImpuesto += ColumnaNumero(items, "montoImpuesto");
            granTotal += ColumnaNumero(items, "Total");
        }
        items.Cerrar();

        t.Fin(8, "dte:Items");
        t.Inicio(8, "dte:Totales");
        if (impuestos) {
            t.Inicio(10, "dte:TotalImpuestos");
            t.Vacio(
                12, "dte:TotalImpuesto",
                {{"NombreCorto", QStringLiteral("IVA")}, {"TotalMontoImpuesto", TextoImporte(sumaImpuesto)}});
            t.Fin(10, "dte:TotalImpuestos");
        }
        t.Texto(10, "dte:GranTotal", TextoImporte(granTotal));
        t.Fin(8, "dte:Totales");
    }

    // Must come between the end of the totals and the end of dte:DatosEmision. The total is
    // formatted as for dte:GranTotal, so the instalment of a "FCAM" shows the same figure.
    t.Agregar(InsertarComplementos(s, complementos, TextoImporte(granTotal)));
    t.Fin(6, "dte:DatosEmision");
    t.Fin(4, "dte:DTE");
    // The addendum stands after dte:DTE and inside dte:SAT, outside the emission data; it is empty
    // when FelAdendas is not "1".
    t.Agregar(adenda);
    t.Fin(2, "dte:SAT");
    t.Fin(0, "dte:GTDocumento");
    // The type goes back with the text because it is known only from the header row, not from the
    // arguments.
    return {t.texto(), s.Tipo};
}

} // namespace tramonta
