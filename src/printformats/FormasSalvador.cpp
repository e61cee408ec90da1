#include "printformats/FormasSalvador.h"

#include <memory>

#include "db/Operacion.h"
#include "db/OrigenInforme.h"
#include "db/Sesion.h"
#include "platform/dialogs/Dialogos.h"
#include "platform/reports/Rotulos.h"
#include "printformats/MaquetaLineas.h"
#include "shell/Ini.h"
#include "shell/Rutinas.h"

namespace tramonta
{

namespace
{

QString titulo(arFormatoDTE::Tipo t)
{
    switch (t) {
    case arFormatoDTE::Tipo::CreditoFiscal:
        return QStringLiteral("COMPROBANTE DE CRÉDITO FISCAL");
    case arFormatoDTE::Tipo::Factura:
        return QStringLiteral("FACTURA");
    case arFormatoDTE::Tipo::Exportacion:
        return QStringLiteral("FACTURA DE EXPORTACIÓN");
    }
    return {};
}

struct VarianteDTE {
    arFormatoDTE::Tipo tipo;
    int opcion;
    QStringList copias;
};

} // namespace

arFormatoDTE::arFormatoDTE(Tipo tipo)
    : FormaFactura(QStringLiteral("Documento tributario electrónico")), tipo_(tipo)
{
    using namespace rotulos;
    Margenes = {720, 720, 720, 720};
    const bool pagare = tipo == Tipo::CreditoFiscal;

    // The issuer, the document and the customer, with the column titles: on every page, so that a
    // page read alone still says which document it belongs to.
    Seccion& gh = PageHeader;
    gh.Height = 3420;
    RotuladorFormas.dato(gh, "fEmisor", 0, 0, 6600, 500, "RAZONSOCIAL", {}, {11, true});
    RotuladorFormas.dato(gh, "fDireccion", 0, 540, 6600, 260, "DireccionRS");
    RotuladorFormas.rotulo(gh, "lNit", 0, 840, 600, 240, QStringLiteral("NIT:"), {9, true});
    RotuladorFormas.dato(gh, "fNit", 600, 840, 2400, 240, "nit");
    RotuladorFormas.rotulo(gh, "lNrc", 3000, 840, 600, 240, QStringLiteral("NRC:"), {9, true});
    RotuladorFormas.dato(gh, "fNrc", 3600, 840, 2400, 240, "nrc");

    Caja& marco = gh.AgregarCaja(QStringLiteral("bDocumento"), 6840, 0, 3960, 1140);
    (void)marco;
    RotuladorFormas
        .rotulo(gh, "lDte", 6900, 60, 3840, 240, QStringLiteral("DOCUMENTO TRIBUTARIO ELECTRÓNICO"),
                {8, true})
        .Alignment = Alineacion::Centro;
    // Two lines: "COMPROBANTE DE CRÉDITO FISCAL" does not fit the frame's width in one.
    RotuladorFormas.rotulo(gh, "lTitulo", 6900, 290, 3840, 540, titulo(tipo), {11, true}).Alignment =
        Alineacion::Centro;
    EtiquetaInforme& original =
        RotuladorFormas.rotulo(gh, "lblOriginal", 6900, 840, 3840, 280, QString(), {10, true});
    original.Alignment = Alineacion::Centro;

    RotuladorFormas.rotulo(gh, "lCodigo", 0, 1260, 2100, 240, QStringLiteral("Código de generación:"),
                           {9, true});
    RotuladorFormas.dato(gh, "fCodigo", 2100, 1260, 5000, 240, "IdDocumento");
    RotuladorFormas.rotulo(gh, "lControl", 0, 1500, 2100, 240, QStringLiteral("Número de control:"),
                           {9, true});
    RotuladorFormas.dato(gh, "fControl", 2100, 1500, 5000, 240, "Control");
    RotuladorFormas.rotulo(gh, "lFecha", 0, 1740, 2100, 240, QStringLiteral("Fecha de emisión:"), {9, true});
    RotuladorFormas.dato(gh, "fFecha", 2100, 1740, 3000, 240, "Fecha", QStringLiteral("dd/mm/yyyy hh:nn:ss"));
    RotuladorFormas.rotulo(gh, "lSerie", 7200, 1260, 1200, 240, QStringLiteral("Serie:"), {9, true});
    RotuladorFormas.dato(gh, "fSerie", 8400, 1260, 2400, 240, "Serie");
    RotuladorFormas.rotulo(gh, "lNumero", 7200, 1500, 1200, 240, QStringLiteral("Número:"), {9, true});
    RotuladorFormas.dato(gh, "fNumero", 8400, 1500, 2400, 240, "Numero");

    gh.AgregarLinea(QStringLiteral("lnCliente"), 0, 2040, 10800, 2040);
    RotuladorFormas.rotulo(gh, "lCliente", 0, 2100, 1500, 240, QStringLiteral("Cliente:"), {9, true});
    RotuladorFormas.dato(gh, "fCliente", 1500, 2100, 9300, 240, "tNombre");
    RotuladorFormas.rotulo(gh, "lDirCliente", 0, 2340, 1500, 240, QStringLiteral("Dirección:"), {9, true});
    RotuladorFormas.dato(gh, "fDirCliente", 1500, 2340, 9300, 240, "tDireccion");
    RotuladorFormas.rotulo(
        gh, "lNitCliente", 0, 2580, 1500, 240,
        tipo == Tipo::CreditoFiscal ? QStringLiteral("NIT / NRC:") : QStringLiteral("Documento:"), {9, true});
    RotuladorFormas.dato(gh, "fNitCliente", 1500, 2580, 9300, 240, "tNit");

    Caja& cab = gh.AgregarCaja(QStringLiteral("bColumnas"), 0, 3000, 10800, 300);
    cab.BackColor = QColor(225, 225, 225);
    RotuladorFormas.rotulo(gh, "lCantidad", 60, 3030, 1200, 240, QStringLiteral("Cantidad"), {9, true})
        .Alignment = Alineacion::Derecha;
    RotuladorFormas.rotulo(gh, "lDescripcion", 1440, 3030, 5800, 240, QStringLiteral("Descripción"),
                           {9, true});
    RotuladorFormas.rotulo(gh, "lPrecio", 7300, 3030, 1600, 240, QStringLiteral("Precio unitario"), {9, true})
        .Alignment = Alineacion::Derecha;
    RotuladorFormas.rotulo(gh, "lVenta", 9000, 3030, 1740, 240, QStringLiteral("Ventas"), {9, true})
        .Alignment = Alineacion::Derecha;

    // The prices as the document states them: without the tax on a tax-credit voucher.
    Detail.Height = 260;
    RotuladorFormas.dato(Detail, "fCant", 60, 10, 1200, 240, "Cantidad").Alignment = Alineacion::Derecha;
    RotuladorFormas.dato(Detail, "fDesc", 1440, 10, 5800, 240, "Descripcion");
    RotuladorFormas.dato(Detail, "fPrecio", 7300, 10, 1600, 240, "Precio", Montos);
    RotuladorFormas.dato(Detail, "fLinea", 9000, 10, 1740, 240, "TLinea", Montos);

    // Totals, the amount in words, the QR code and the operations; the note on a tax-credit voucher,
    // whose totals are its sum of sales, the VAT, the subtotal, the VAT perceived and the total.
    Seccion& grupo = AgregarGrupo(QStringLiteral("ghDocumento"), QStringLiteral("gfDocumento"));
    grupo.Height = 0;
    Seccion& gf = Pie(grupo);
    gf.Height = pagare ? 5100 : 3000;
    gf.AgregarLinea(QStringLiteral("lnTotal"), 0, 60, 10800, 60);
    double y = 120;
    if (pagare) {
        const std::pair<const char*, const char*> filas[] = {
            {"Sumas", "SUMAS"},
            {"Iva", "13% IVA"},
            {"SubTotal", "SUB-TOTAL"},
            {"Percibido", "IVA PERCIBIDO"},
        };
        for (const auto& [nombre, texto] : filas) {
            const QByteArray rotulo = QByteArray("l") + nombre;
            const QByteArray campo = QByteArray("f") + nombre;
            RotuladorFormas
                .rotulo(gf, rotulo.constData(), 7000, y, 1900, 260, QString::fromUtf8(texto), {9, true})
                .Alignment = Alineacion::Derecha;
            RotuladorFormas.rotulo(gf, campo.constData(), 9000, y, 1740, 260, QString(), 9).Alignment =
                Alineacion::Derecha;
            y += 260;
        }
    }
    RotuladorFormas
        .rotulo(gf, "lTotal", pagare ? 7000 : 7300, y, pagare ? 1900 : 1600, 280, QStringLiteral("TOTAL US$"),
                {10, true})
        .Alignment = Alineacion::Derecha;
    RotuladorFormas.dato(gf, "fTotal", 9000, y, 1740, 280, "TOTAL", Montos, {10, true});
    RotuladorFormas.rotulo(gf, "lLetras", 0, 120, 6800, 480, QString(), {9, true});

    Imagen& qr = gf.AgregarImagen(QStringLiteral("QRCode"), 0, 720, 1800, 1800);
    (void)qr;
    RotuladorFormas.rotulo(
        gf, "lConsulta", 1980, 780, 4900, 480,
        QStringLiteral("Consulte la validez de este documento en el portal del Ministerio de Hacienda "
                       "leyendo el código QR."),
        8);
    RotuladorFormas.rotulo(gf, "lEmitida", 1980, 1440, 1300, 240, QStringLiteral("Emitida por:"), {8, true});
    RotuladorFormas.rotulo(gf, "lblOInicial", 3300, 1440, 4200, 240, QString(), 8);
    RotuladorFormas.rotulo(gf, "lImpresa", 1980, 1680, 1300, 240, QStringLiteral("Impresa por:"), {8, true});
    RotuladorFormas.rotulo(gf, "lblOActual", 3300, 1680, 4200, 240, QString(), 8);

    if (pagare) {
        RotuladorFormas.rotulo(gf, "lTituloPagare", 0, 2700, 10800, 260, QStringLiteral("PAGARÉ"), {10, true})
            .Alignment = Alineacion::Centro;
        RotuladorFormas.rotulo(gf, "lFechaPagare", 0, 3000, 10800, 240, QString(), 9);
        // Room for six lines: the note with names of 100 characters each.
        RotuladorFormas.rotulo(gf, "lPagare", 0, 3270, 10800, 1320, QString(), 9).Alignment =
            Alineacion::Izquierda;
        gf.AgregarLinea(QStringLiteral("lnFirma"), 6600, 4860, 10800, 4860);
        RotuladorFormas.rotulo(gf, "lFirma", 6600, 4880, 4200, 220, QStringLiteral("FIRMA DEL CLIENTE"), 8)
            .Alignment = Alineacion::Centro;
    }

    // "página n de m" at the foot of every page.
    PageFooter.Height = 300;
    RotuladorFormas.rotulo(PageFooter, "lPagina", 8300, 40, 760, 240, QStringLiteral("página"), 8).Alignment =
        Alineacion::Derecha;
    Campo& pagina = RotuladorFormas.dato(PageFooter, "fPagina", 9090, 40, 300, 240, "", {}, 8);
    pagina.SummaryType = Campo::Resumen::NumeroPagina;
    pagina.Alignment = Alineacion::Centro;
    RotuladorFormas.rotulo(PageFooter, "lDe", 9390, 40, 240, 240, QStringLiteral("de"), 8).Alignment =
        Alineacion::Centro;
    Campo& total = RotuladorFormas.dato(PageFooter, "fPaginas", 9630, 40, 300, 240, "", {}, 8);
    total.SummaryType = Campo::Resumen::TotalPaginas;
    total.Alignment = Alineacion::Centro;
}

QString EnlaceConsultaDTE(const QString& idDocumento, const QDateTime& fecha)
{
    const QString base = LeerIni(Sesion.ArchivoIni, QStringLiteral("FESV"), QStringLiteral("CONSULTAPUBLICA"),
                                 QStringLiteral("https://admin.factura.gob.sv"));
    return base + QStringLiteral("/consultaPublica?ambiente=01&codGen=") + idDocumento +
           QStringLiteral("&fechaEmi=") + fecha.date().toString(QStringLiteral("yyyy-MM-dd"));
}

QStringList CopiasFormato40()
{
    return {QStringLiteral("ORIGINAL - CLIENTE"), QStringLiteral("DUPLICADO - EMISOR"),
            QStringLiteral("TRIPLICADO - CLIENTE"), QStringLiteral("CUADRUPLICADO - ARCHIVO")};
}

QStringList CopiasFormato41()
{
    return {QStringLiteral("ORIGINAL - EMISOR"), QStringLiteral("DUPLICADO - CLIENTE"),
            QStringLiteral("TRIPLICADO - CONTABILIDAD")};
}

QStringList CopiasFormato42()
{
    return {QStringLiteral("ORIGINAL - CLIENTE"), QStringLiteral("DUPLICADO - EMISOR"),
            QStringLiteral("TRIPLICADO - CONTABILIDAD")};
}

namespace
{

// What a tax-credit voucher adds up, as its DTE does: the sales without the tax as the lines state
// them, the VAT of the units sold and the perception, each rounded to the cent (half to even) once
// summed. The rows are walked on a copy, from the one the read stands on.
void LlenarTotalesCreditoFiscal(arFormatoDTE& forma, Recordset rs)
{
    Decimal sumas, iva;
    const Decimal percibido = rs["Percepcion"].aDecimal().redondeadoPar(2);
    for (; !rs.Fin(); rs.Siguiente()) {
        sumas += rs["TLinea"].aDecimal();
        iva += rs["Cantidad"].aDecimal() * rs["Impuesto"].aDecimal();
    }
    iva = iva.redondeadoPar(2);
    forma.etiqueta(QStringLiteral("fSumas")).Text = FormatoImporte(sumas);
    forma.etiqueta(QStringLiteral("fIva")).Text = FormatoImporte(iva);
    forma.etiqueta(QStringLiteral("fSubTotal")).Text = FormatoImporte(sumas + iva);
    forma.etiqueta(QStringLiteral("fPercibido")).Text = FormatoImporte(percibido);
}

Comando lecturaDTE(int opcion, const QString& serie, long long numero)
{
    return Comando::Procedimiento(QStringLiteral("qorGetFESalvador"))
        .Param(QStringLiteral("@Opcion"), opcion)
        .Param(QStringLiteral("@Serie"), serie)
        .Param(QStringLiteral("@Numero"), numero);
}

void imprimirDTE(const QString& serie, long long numero, const Decimal& pago, const VarianteDTE& v)
{
    auto forma = std::make_unique<arFormatoDTE>(v.tipo);
    // The PDF printer names its file after it.
    forma->Caption = QStringLiteral("Documento tributario electrónico %1-%2").arg(serie).arg(numero);
    const QString impresora = LeerIni(Sesion.ArchivoIni, serie, QStringLiteral("PRNFACTURAS"), QString());
    const bool imprimir = pago == Decimal(1);
    const bool pagare = v.tipo == arFormatoDTE::Tipo::CreditoFiscal;

    QString enlace;
    QString inicial;
    const bool leido = EjecutarOperacion([&](Operacion& op) {
        Recordset rs = op.Ejecutar(lecturaDTE(v.opcion, serie, numero));
        if (rs.Fin())
            return op.MostrarError(
                QStringLiteral("No se encontro el documento %1-%2").arg(serie).arg(numero));
        const QDateTime fecha = rs["Fecha"].aFechaHora();
        enlace = EnlaceConsultaDTE(rs["IdDocumento"].aTexto(), fecha);
        const Decimal total = rs["TOTAL"].aDecimal();
        forma->etiqueta(QStringLiteral("lLetras")).Text =
            QStringLiteral("SON: ") + NumeroALetras(total) + QStringLiteral(" DOLARES");
        if (pagare) {
            forma->etiqueta(QStringLiteral("lPagare")).Text =
                QStringLiteral("YO, ") + rs["tNombre"].aTexto() +
                QStringLiteral(" PAGARE EN ESTA CIUDAD, A LA ORDEN DE ") + rs["RAZONSOCIAL"].aTexto() +
                QStringLiteral(" POR MERCADERIAS Y/O SERVICIOS RECIBIDOS EN ESTA FECHA, LA CANTIDAD DE ") +
                NumeroALetras(total) + QStringLiteral(" DOLARES, EL DIA ") +
                FechaLarga(rs["VENCE"].aFechaHora()).toUpper() +
                QStringLiteral(" SEGUN EL CREDITO FISCAL PRESENTE, EN CASO DE MORA RECONOCERE EL COBRO DE 2% "
                               "DE INTERES MENSUAL");
            forma->etiqueta(QStringLiteral("lFechaPagare")).Text =
                QStringLiteral("SAN SALVADOR, ") + FechaLarga(fecha).toUpper();
            LlenarTotalesCreditoFiscal(*forma, rs);
        }
        inicial = rs["Usuario"].aTexto() + QStringLiteral("  ") + FormatoFechaHora(fecha);
    });
    if (!leido)
        return;
    forma->etiqueta(QStringLiteral("lblOInicial")).Text = inicial;
    if (imprimir) {
        forma->etiqueta(QStringLiteral("lblOActual")).Text = inicial;
    } else {
        try {
            forma->etiqueta(QStringLiteral("lblOActual")).Text =
                Sesion.IdUsuario + QStringLiteral("  ") + HoraServidor();
        } catch (const FallaMostrada&) {
            return;
        }
    }

    // A code that cannot be made would leave the document without its proof of validity.
    const QImage qr = ImagenQR(enlace);
    if (qr.isNull()) {
        MensajeError(QStringLiteral("No se pudo generar el codigo QR del documento %1-%2; no se imprime.")
                         .arg(serie)
                         .arg(numero));
        return;
    }
    forma->imagen(QStringLiteral("QRCode")).Picture = qr;
    forma->Origen = OrigenComando(lecturaDTE(v.opcion, serie, numero));

    if (imprimir) {
        forma->DeviceName = ImpresoraDeSerie(serie, impresora);
        ImprimirCopias(*forma, QStringLiteral("lblOriginal"), v.copias);
        return;
    }
    forma->etiqueta(QStringLiteral("lblOriginal")).Text = QString();
    forma->Restart();
    MostrarForma(std::move(forma));
}

} // namespace

void ImprimirFormato40(const QString& serie, long long numero, const Decimal& pago)
{
    imprimirDTE(serie, numero, pago, {arFormatoDTE::Tipo::CreditoFiscal, 9, CopiasFormato40()});
}

void ImprimirFormato41(const QString& serie, long long numero, const Decimal& pago)
{
    imprimirDTE(serie, numero, pago, {arFormatoDTE::Tipo::Factura, 9, CopiasFormato41()});
}

void ImprimirFormato42(const QString& serie, long long numero, const Decimal& pago)
{
    imprimirDTE(serie, numero, pago, {arFormatoDTE::Tipo::Exportacion, 24, CopiasFormato42()});
}

} // namespace tramonta
