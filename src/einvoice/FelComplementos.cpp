/*
 * Builds the optional XML parts of a FEL document as text, in two stages. While the header row is
 * open, FragmentoComplementos picks a complement and FragmentoAdenda writes the addendum of the
 * kind. InsertarComplementos runs later, without the row, because the bill-of-exchange complement
 * needs the grand total, known only after the items are summed. The steering values in Conduccion
 * tie the stages together: `tipo` is the kind asked for and `Tipo` the document type read from the
 * row, two fields that differ only in case. An export fragment lacks the dte:Complementos wrapper
 * that the note and special-invoice fragments bring along.
 */
#include "einvoice/FelComplementos.h"

#include "einvoice/Codigos.h"
#include "einvoice/FelTexto.h"

namespace tramonta::fel
{

namespace
{

// The constants below are built from this one at start-up, in order of definition, so it must stay
// first.
const QString kSat = QStringLiteral("http://www.sat.gob.gt");
const QString kNsNotas = kSat + QStringLiteral("/face2/ComplementoReferenciaNota/0.1.0");
const QString kNsEspecial = kSat + QStringLiteral("/face2/ComplementoFacturaEspecial/0.1.0");
const QString kNsExportacion = kSat + QStringLiteral("/face2/ComplementoExportaciones/0.1.0");
const QString kNsCambiaria = kSat + QStringLiteral("/dte/fel/CompCambiaria/0.1.0");
const QString kUriNotas = kSat + QStringLiteral("/fel/notas.xsd");
const QString kUriEspecial = kSat + QStringLiteral("/fel/especial.xsd");
const QString kUriExportacion = kSat + QStringLiteral("/fel/exportacion.xsd");
const QString kUriCambiaria = kSat + QStringLiteral("/fel/cambiaria.xsd");

// Shared by the note's complement and the "NABN" addendum, so both give the same reason.
const QString kMotivoAjuste = QStringLiteral("Devoluciones y Rebajas sobre ventas");

// Returns a whole dte:Complementos block, which InsertarComplementos adds as it stands.
QString referenciaNota(const Recordset& enc)
{
    TextoFEL t;
    t.Inicio(8, "dte:Complementos");
    // The opening tag and the empty reference element are joined by a space into one line, which
    // is why this is a Linea and not an Inicio, though a Fin still closes the complement below.
    t.Linea(12, TextoFEL::Etiqueta("dte:Complemento", {{"IDComplemento", QStringLiteral("Notas")},
                                                       {"NombreComplemento", QStringLiteral("Notas")},
                                                       {"URIComplemento", kUriNotas}}) +
                    QLatin1Char(' ') +
                    TextoFEL::Vacia("cno:ReferenciasNota",
                                    {{"xmlns:cno", kNsNotas},
                                     {"FechaEmisionDocumentoOrigen", ColumnaFecha(enc, "FechaFac")},
                                     {"MotivoAjuste", kMotivoAjuste},
                                     {"NumeroAutorizacionDocumentoOrigen", Columna(enc, "Cae")},
                                     {"NumeroDocumentoOrigen", Columna(enc, "FelNumero")},
                                     {"SerieDocumentoOrigen", Columna(enc, "FelSerie")},
                                     {"Version", QStringLiteral("0.0")},
                                     {"xsi:schemaLocation", kNsNotas}}));
    t.Fin(12, "dte:Complemento");
    t.Fin(8, "dte:Complementos");
    return t.texto();
}

// Like the note reference, this returns a whole block with its own wrapper.
QString facturaEspecial(const Recordset& enc)
{
    // What is left to pay after both retentions: a final price of 1000.00 with 50.00 of ISR and
    // 107.14 of tax leaves 842.86.
    const Decimal menos = ColumnaNumero(enc, "Precio_Final") - ColumnaNumero(enc, "montoISR") -
                          ColumnaNumero(enc, "montoImpuesto");
    TextoFEL t;
    t.Inicio(8, "dte:Complementos");
    t.Inicio(11, "dte:Complemento",
             {{"IDComplemento", QStringLiteral("Especial")},
              {"NombreComplemento", QStringLiteral("Especial")},
              {"URIComplemento", kUriEspecial}});
    t.Inicio(
        14, "cfe:RetencionesFacturaEspecial",
        {{"xmlns:cfe", kNsEspecial}, {"Version", QStringLiteral("1")}, {"xsi:schemaLocation", kNsEspecial}});
    // Both retentions are written as the column gives them; only the computed difference goes
    // through TextoImporte.
    t.Texto(17, "cfe:RetencionISR", Columna(enc, "montoISR"));
    t.Texto(17, "cfe:RetencionIVA", Columna(enc, "montoImpuesto"));
    t.Texto(17, "cfe:TotalMenosRetenciones", TextoImporte(menos));
    t.Fin(14, "cfe:RetencionesFacturaEspecial");
    t.Fin(11, "dte:Complemento");
    t.Fin(8, "dte:Complementos");
    return t.texto();
}

// Returns a bare dte:Complemento: for a "FCAM" it shares one dte:Complementos with the Cambiaria
// complement, so the wrapper is left to InsertarComplementos.
QString exportacion(const Recordset& enc)
{
    const QString nombre = Columna(enc, "tNombre");
    // A longer address is cut here, so one of 90 characters loses its last 20, while a shorter one
    // stays whole. The receiver block of the document writes the same column uncut.
    const QString direccion = Columna(enc, "tDireccion").left(70);
    const QString nif = Columna(enc, "Nif");
    TextoFEL t;
    t.Inicio(12, "dte:Complemento",
             {{"IDComplemento", QStringLiteral("Exportacion")},
              {"NombreComplemento", QStringLiteral("Exportacion")},
              {"URIComplemento", kUriExportacion}});
    t.Inicio(15, "cex:Exportacion",
             {{"xmlns:cex", kNsExportacion},
              {"Version", QStringLiteral("1")},
              {"xsi:schemaLocation", kNsExportacion}});
    // Consignee and buyer are the same customer here: name, address and code are written twice
    // from the same three values.
    t.Texto(20, "cex:NombreConsignatarioODestinatario", nombre);
    t.Cdata(20, "cex:DireccionConsignatarioODestinatario", direccion);
    t.Texto(20, "cex:CodigoConsignatarioODestinatario", nif);
    t.Texto(20, "cex:NombreComprador", nombre);
    t.Cdata(20, "cex:DireccionComprador", direccion);
    t.Texto(20, "cex:CodigoComprador", nif);
    t.Texto(20, "cex:OtraReferencia", QStringLiteral("EXPORTACION"));
    t.Texto(20, "cex:INCOTERM", Columna(enc, "Intcoterm"));
    t.Texto(20, "cex:NombreExportador", Columna(enc, "RazonSocial"));
    t.Texto(20, "cex:CodigoExportador", Columna(enc, "CodigoE"));
    t.Fin(15, "cex:Exportacion");
    t.Fin(12, "dte:Complemento");
    return t.texto();
}

} // namespace

QString FragmentoComplementos(const Conduccion& s, const Recordset& enc)
{
    QString fragmento;
    // A "NABN" note gets no reference complement; FragmentoAdenda carries its origin document
    // instead.
    if (EsCodigo(s.tipo, "NCDA") && !EsCodigo(s.Tipo, "NABN"))
        fragmento = referenciaNota(enc);
    if (EsCodigo(s.tipo, "FESP"))
        fragmento = facturaEspecial(enc);
    if (EsCodigo(s.Exportacion, "SI"))
        fragmento = exportacion(enc);
    return fragmento;
}

// The columns read depend on the kind, so the header query of each kind must supply those named in
// its branch. A kind that matches no branch gives an empty text.
QString FragmentoAdenda(const Conduccion& s, const Recordset& enc)
{
    TextoFEL t;
    if (EsCodigo(s.tipo, "FAC")) {
        t.Inicio(0, "dte:Adenda");
        t.Texto(3, "Referencia", Columna(enc, "Referencia"));
        t.Texto(3, "NumeroPedido", Columna(enc, "NumeroPedido"));
        t.Texto(3, "TipoPago", Columna(enc, "tTipoPago"));
        t.Texto(3, "Vendedor", Columna(enc, "tVendedor"));
        // The column itself, also when the steering value was not read (types other than "FCAM").
        t.Texto(3, "FechaVencimiento", ColumnaFecha(enc, "Vence"));
        t.Texto(3, "CodigoCliente", Columna(enc, "CodigoCliente"));
        t.Texto(3, "TelefonoCliente", Columna(enc, "TelefonoCliente"));
        t.Cdata(3, "Observaciones", Columna(enc, "Instrucciones"));
        // For an invoice this element is filled from Usuario; the other two kinds read a HechoPor
        // column.
        t.Texto(3, "HechoPor", Columna(enc, "Usuario"));
        t.Texto(3, "OrdenCompra", Columna(enc, "OCCliente"));
        t.Texto(3, "Nif", Columna(enc, "Nif"));
        t.Fin(0, "dte:Adenda");
    } else if (EsCodigo(s.tipo, "NCDA")) {
        t.Inicio(0, "dte:Adenda");
        t.Texto(3, "CodigoCliente", Columna(enc, "CodigoCliente"));
        t.Texto(3, "TelefonoCliente", Columna(enc, "TelefonoCliente"));
        t.Texto(3, "Referencia", Columna(enc, "Referencia"));
        t.Texto(3, "HechoPor", Columna(enc, "HechoPor"));
        // The same five values that referenciaNota writes as attributes, here as elements, since a
        // "NABN" note has no complement to hold them.
        if (EsCodigo(s.Tipo, "NABN")) {
            t.Texto(3, "FechaEmisionDocumentoOrigen", ColumnaFecha(enc, "FechaFac"));
            t.Texto(3, "MotivoAjuste", kMotivoAjuste);
            t.Texto(3, "NumeroAutorizacionDocumentoOrigen", Columna(enc, "Cae"));
            t.Texto(3, "NumeroDocumentoOrigen", Columna(enc, "FelNumero"));
            t.Texto(3, "SerieDocumentoOrigen", Columna(enc, "FelSerie"));
        }
        t.Fin(0, "dte:Adenda");
    } else if (EsCodigo(s.tipo, "FESP")) {
        t.Inicio(0, "dte:Adenda");
        t.Texto(3, "CodigoProveedor", Columna(enc, "CodigoProveedor"));
        t.Texto(3, "TelefonoProveedor", Columna(enc, "TelefonoProveedor"));
        t.Texto(3, "Referencia", Columna(enc, "Referencia"));
        t.Texto(3, "HechoPor", Columna(enc, "HechoPor"));
        t.Fin(0, "dte:Adenda");
    }
    return t.texto();
}

// Gives an empty text when no case applies, for example a "FAC" of type "FACT" that is not an
// export.
QString InsertarComplementos(const Conduccion& s, const QString& fragmento, const QString& granTotal)
{
    TextoFEL t;
    if (EsCodigo(s.tipo, "FAC") && EsCodigo(s.Tipo, "FCAM")) {
        t.Inicio(7, "dte:Complementos");
        // The export goes inside the wrapper just opened, ahead of the Cambiaria complement, so
        // that both share it.
        if (EsCodigo(s.Exportacion, "SI"))
            t.Agregar(fragmento);
        t.Inicio(10, "dte:Complemento",
                 {{"IDComplemento", QStringLiteral("Cambiaria")},
                  {"NombreComplemento", QStringLiteral("Cambiaria")},
                  {"URIComplemento", kUriCambiaria}});
        t.Inicio(12, "cfc:AbonosFacturaCambiaria",
                 {{"xmlns:cfc", kNsCambiaria},
                  {"Version", QStringLiteral("1")},
                  {"xsi:schemaLocation", kNsCambiaria}});
        // The whole amount falls due in a single instalment: a total of 500.00 gives instalment 1
        // of 500.00 on the date in Vence, which is read from the header just for "FCAM".
        t.Inicio(14, "cfc:Abono");
        t.Texto(16, "cfc:NumeroAbono", QStringLiteral("1"));
        t.Texto(16, "cfc:FechaVencimiento", s.Vence);
        t.Texto(16, "cfc:MontoAbono", granTotal);
        t.Fin(14, "cfc:Abono");
        t.Fin(12, "cfc:AbonosFacturaCambiaria");
        t.Fin(10, "dte:Complemento");
        t.Fin(8, "dte:Complementos");
    }
    // Here the export is the only complement, so the wrapper is opened and closed around it alone.
    if (EsCodigo(s.Tipo, "FACT") && EsCodigo(s.Exportacion, "SI")) {
        t.Inicio(7, "dte:Complementos");
        t.Agregar(fragmento);
        t.Fin(7, "dte:Complementos");
    }
    // The note and special-invoice fragments bring their own dte:Complementos, so none is written
    // here.
    if (EsCodigo(s.tipo, "FESP") || (EsCodigo(s.tipo, "NCDA") && !EsCodigo(s.Tipo, "NABN")))
        t.Agregar(fragmento);
    return t.texto();
}

} // namespace tramonta::fel
