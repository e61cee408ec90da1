// The older electronic invoice: the document FACTURA byte for byte, the registration against a
// loopback service, the receipt ticket, the stored answer and the per-unit failure records.
#include <QProcess>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include "FormasPruebas.h"
#include "collection_outputs/FacturaRegistro.h"
#include "collection_outputs/TicketRegistro.h"
#include "collections/frmMov_CobrosCon.h"
#include "einvoice/RegistroSoap.h"
#include "shell/Ini.h"
#include "support/PeerHttp.h"

namespace tramonta::pruebas
{
namespace
{

// SetUp answers SELECT GETDATE() with this moment, so the time read from the database is the same
// in each run and the golden files can hold it.
const QDateTime HoraCaja = Momento(2024, 3, 5, 14, 7, 5);
// The text is 99 characters long, 62 in the first literal and 37 in the second. The slicing test
// depends on that length: 35 + 40 + 24. The closing "!" shows whether the last character arrived.
const QString Cae100 = QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
                                      "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ!");

// An invoice of a ticket series as qorGetFacturas "09" answers it: three lines, one with an
// ampersand, one with the CDATA end marker and an empty TIPO, one with blank-only TIPO.
FacturaPrueba Factura09(const Valor& formato = Valor(50LL), const Valor& iva = Valor(D("0")))
{
    FacturaPrueba f;
    // The amounts agree with each other: the lines add up to 25.00 + 37.50 + 25.00 = 87.50, the
    // TOTAL, and VALOR 78.125 plus an IVA of 9.375 gives the same 87.50. Several texts carry
    // blanks at their ends on purpose, so do not tidy them: the tests compare what becomes of
    // those blanks.
    f.encabezado = {
        {"eResolucion", " 2024-1-05-123 "},
        {"eSerie", "FTK "},
        {"eMoneda", "GTQ"},
        {"tNombre", "  JUAN PEREZ  "},
        {"tDireccion", "4A CALLE 5-10 ZONA 1"},
        {"tNit", Valor::Nulo()},
        {"Fecha", Momento(2024, 3, 5, 10, 15, 0)},
        {"IVA", iva},
        {"VALOR", D("78.125")},
        {"TOTAL", D("87.50")},
        {"eEmpresa", " 1 "},
        {"eSucursal", "02"},
        {"eOperacion", "V"},
        {"eGeneracion", "1"},
        {"IdCliente", "C00001"},
        {"SERIE_PED", "PCA"},
        {"NUMERO_PED", 1002LL},
        {"IdVendedor", "V07"},
        {"Formato", formato},
        {"eRes1", "Resolucion No. 2024-1-05-123 de fecha"},
        {"eRes2", "05/03/2024 serie FTK del 1 al 50000"},
    };
    // Quantity, price and line total go through D and become decimals, while the other columns
    // stay texts exactly as typed, blanks included. The description tests need those blanks.
    auto linea = [](const char* cant, const char* emp, const char* med, const char* desc, const char* tipo,
                    const char* precio, const char* tlinea, const char* id) {
        return Campos{{"CANTIDAD", D(cant)}, {"EMPAQUE", emp},  {"MEDIDA", med},
                      {"DESCRIPCION", desc}, {"TIPO", tipo},    {"PRECIO", D(precio)},
                      {"TLINEA", D(tlinea)}, {"IDARTICULO", id}};
    };
    f.lineas = {
        linea("2", "UNIDAD", "PZA", "TORNILLO & TUERCA 1/4", "GALVANIZADO", "12.50", "25.00", "T-14"),
        linea("1", "ROLLO", "20 M", "CINTA ]]> NEGRA", "", "37.50", "37.50", "C-2"),
        linea("5", "PAR", "T-G", " GUANTES DE CUERO ", "  ", "5.00", "25.00", "G-3"),
    };
    return f;
}

// The answer of the registration service with its seven fields.
std::string Respuesta(const QString& cae)
{
    // The cae is joined in without escaping, so it may hold no "<" or "&", or the peer would
    // answer with broken XML.
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?><soap:Envelope "
           "xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body><RegistraFacturaResponse>"
           "<pResultado>1</pResultado><pDescripcion>Registrada</pDescripcion><pIdSat>40321</pIdSat>"
           "<pIdSerieSat>FACE-63-FTK-001</pIdSerieSat><pCae>" +
           cae.toStdString() +
           "</pCae><pSerie>FTK</pSerie><pNoDocumento>7</pNoDocumento>"
           "</RegistraFacturaResponse></soap:Body></soap:Envelope>";
}

// The printed texts of a transcript, in order, as the transcript quotes them.
QStringList Impresos(const QStringList& lineas)
{
    // Group 2 is the text with its quotes. The greedy match runs to the last quote of the line, so
    // quotes inside a printed text do not cut it short. Lines that do not begin with "texto", such
    // as "documento", "fin" or "cancelado", fall out here.
    static const QRegularExpression re(QStringLiteral("^texto [-0-9.,]+( cm)? (\".*\")$"));
    QStringList r;
    for (const QString& l : lineas) {
        const auto m = re.match(l);
        if (m.hasMatch())
            r << m.captured(2);
    }
    return r;
}

// Quotes expected texts the way the transcript does, so that they can be compared directly with
// what Impresos returns.
QStringList Citados(const QStringList& textos)
{
    QStringList r;
    for (const QString& t : textos)
        r << TextoTranscripcion(t);
    return r;
}

// A printer that fails at its k-th printed text, once; everything else is recorded.
class ImpresoraQueFalla : public ProveedorImpresoras
{
public:
    // The count starts at 1: with k = 18 the 18th write throws and the 17 before it go through.
    explicit ImpresoraQueFalla(int k) : k_(k) {}
    QStringList Instaladas() override { return grabador_.Instaladas(); }
    QString PorDefecto() override { return grabador_.PorDefecto(); }
    std::unique_ptr<DocumentoImpresion> Abrir(const PedidoDocumento& pedido) override
    {
        // The wrapper keeps a reference to this printer and counts in its counter, so the printer
        // must outlive each document it opens.
        return std::make_unique<Documento>(grabador_.Abrir(pedido), *this);
    }
    const QStringList& Lineas() const { return grabador_.Lineas(); }

private:
    class Documento : public DocumentoImpresion
    {
    public:
        Documento(std::unique_ptr<DocumentoImpresion> d, ImpresoraQueFalla& i) : d_(std::move(d)), i_(i) {}
        QSizeF AreaImprimible() const override { return d_->AreaImprimible(); }
        void Escribir(const Trazo& t) override
        {
            // The counter goes up before the comparison and the throw comes before the write is
            // passed on, so the failed text never reaches the recording. The next write finds 19
            // against 18 and goes through, which makes the failure happen just once.
            if (++i_.escritos_ == i_.k_)
                throw ErrorImpresora(QStringLiteral("La impresora no responde"));
            d_->Escribir(t);
        }
        void PaginaNueva(bool a) override { d_->PaginaNueva(a); }
        void CambiarPapel(const QSizeF& mm) override { d_->CambiarPapel(mm); }
        void Terminar() override { d_->Terminar(); }
        void Abortar() override { d_->Abortar(); }

    private:
        std::unique_ptr<DocumentoImpresion> d_;
        ImpresoraQueFalla& i_;
    };

    // The fixture's ticket printer is installed.
    ImpresorasGrabadas grabador_{{ImpresoraPdf, QStringLiteral("TM-T88")}};
    int k_;
    // Lives in the printer and not in the document, so the count runs on across documents and is
    // not reset.
    int escritos_ = 0;
};

// Common ground for the tests: a program folder, ini files, a fixed clock and the two open
// collection forms from which a ticket is issued. Tests that reach the service only have to set
// SYSDATA.eServicio and the answer of qorGetFacturas "09".
class FacturaRegistro : public PruebaForma
{
protected:
    void SetUp() override
    {
        PruebaForma::SetUp();
        FijarCarpetaPrograma(carpeta.ruta());
        FijarCarpetaLog(carpeta.archivo(QStringLiteral("log")));
        EscribirIni(RutaVeloraIni(), QStringLiteral("REGISTRO"), QStringLiteral("NAMESPACE"),
                    QStringLiteral("http://registro.example/ws"));
        // SYSDATA outlives the test and the tests overwrite this address, so the earlier value is
        // kept here for TearDown to put back.
        servicio_ = SYSDATA.eServicio;
        db.ResponderSentencia("SELECT GETDATE() AS FECHA", ScriptedDb::Filas({"FECHA"}, {{HoraCaja}}));
        // PRNFACTURAS ends in two blanks, yet the tests expect the job on "TM-T88" with no warning
        // box, so the blanks must not count as part of the name. The branch sections exist for 50,
        // with four lines, and for 112, with seven.
        Ini("[POS]\nPRNFACTURAS=TM-T88  \n"
            "[TICKETPOS]\nFIRMA1=FERRETERIA LA PAZ\nFIRMA2=Materiales de construccion\n"
            "CONTACTO1=www.lapaz.example\nCONTACTO2=ventas@lapaz.example\n"
            "LEGAL1=FERRETERIA LA PAZ,\nLEGAL2=SOCIEDAD ANONIMA\nLEGAL3=NIT: 1234567-8\n"
            "LEGAL4=Sujeto a pagos trimestrales\nLEGAL5=Agente de retencion del IVA\n"
            "SERVICIO1=Tel. 2200-0000\nSERVICIO2=servicio@lapaz.example\n"
            "[TICKETPOS50]\nSUCURSAL1=SUCURSAL CENTRO\nSUCURSAL2=6A AVENIDA 9-20 ZONA 1\n"
            "SUCURSAL3=GUATEMALA\nSUCURSAL4=Tel. 2230-0000\n"
            "[TICKETPOS112]\nSUCURSAL1=SUCURSAL NORTE\nSUCURSAL2=CALZADA SAN JUAN 12-00\nSUCURSAL3=NO VA\n"
            "SUCURSAL4=ZONA 7\nSUCURSAL5=MIXCO\nSUCURSAL6=Tel. 2440-0000\nSUCURSAL7=Horario 8 a 18\n");
        // The Tag is the same "3" that the document tests pass to DocumentoFactura by hand. The
        // amounts on the other form fit the invoice: 100.00 received less the total of 87.50
        // leaves 12.50 change.
        auto* con = Pantallas::de<frmMov_CobrosCon>();
        con->Tag = QStringLiteral("3");
        auto* cobro = Cobro();
        cobro->Cobrado->Caption(QStringLiteral("100.00"));
        cobro->Cambio->Caption(QStringLiteral("12.50"));
    }
    void TearDown() override
    {
        // The global settings are put back before the base class takes down its own part, the
        // reverse of the order in SetUp.
        SYSDATA.eServicio = servicio_;
        FijarCarpetaLog({});
        FijarCarpetaPrograma({});
        PruebaForma::TearDown();
    }

    // Failure records and stored answers both go through this one call. They are told apart by
    // @Resultado, which a failure record does not carry, so a size of 1 after a good run also
    // means that no failure was recorded.
    std::vector<LlamadaRegistrada> Registros() const { return db.LlamadasA("qorSetFacturas", "01"); }

    QString servicio_;
    // The registration service is reached over https only.
    ConfianzaTls confianza_;
};

// ---------------------------------------------------------------- the document

TEST_F(FacturaRegistro, ElDocumentoCoincideConSuDoradoByteAByte)
{
    Recordset datos = Factura09().Respuesta();
    UnidadesRegistro u(QStringLiteral("FTK"), 7);
    // Building the document walks the recordset to its end, so whoever uses the same rows
    // afterwards has to go back to the first one.
    const QString doc = DocumentoFactura(datos, 7, QStringLiteral("3"), QStringLiteral("cajero1"), u);

    EXPECT_EQ(u.Fallos(), 0);
    EXPECT_TRUE(datos.Fin()) << "left after its last row";
    EXPECT_TRUE(CoincideConDorado(doc, Dorado(QStringLiteral("factura_registro.xml"))));
    EXPECT_TRUE(doc.endsWith(QStringLiteral("</FACTURA>\r\n")));
    // Equal counts mean that no LF stands without its CR.
    EXPECT_EQ(doc.count(QStringLiteral("\r\n")), doc.count(u'\n')) << "every line ends with CR LF";

    // Well formed, and the peer reads back the values as they were.
    QXmlStreamReader xml(doc);
    QStringList descripciones;
    // The fixture's tNit is Null and must come back as an empty element. Starting from "?" keeps
    // an element that is missing altogether from passing as an empty one.
    QString nit = QStringLiteral("?");
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement) {
            if (xml.name() == QLatin1String("DESCRIPCION"))
                descripciones << xml.readElementText();
            else if (xml.name() == QLatin1String("NITCONTRIBUYENTE"))
                nit = xml.readElementText();
        }
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    // Each description is DESCRIPCION, one blank, then TIPO, with nothing trimmed. An empty TIPO
    // therefore leaves one blank at the end, and the gloves end in four: one of their own, the
    // joining one and the two of TIPO.
    EXPECT_EQ(descripciones, (QStringList{"TORNILLO & TUERCA 1/4 GALVANIZADO", "CINTA ]]> NEGRA ",
                                          " GUANTES DE CUERO    "}));
    EXPECT_EQ(nit, QString());
}

TEST_F(FacturaRegistro, ConIvaElValorNetoEsElValorSinFormato)
{
    struct Caso {
        Valor iva;
        const char* neto;
    };
    // With an IVA of 9.375 the net value is VALOR with all three decimals, 78.125 and not 78.13. A
    // zero IVA and a Null one both give 0.00.
    const Caso casos[] = {{Valor(D("0")), "0.00"}, {Valor(D("9.375")), "78.125"}, {Valor::Nulo(), "0.00"}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.neto);
        Recordset datos = Factura09(Valor(50LL), c.iva).Respuesta();
        UnidadesRegistro u(QStringLiteral("FTK"), 7);
        const QString doc = DocumentoFactura(datos, 7, QStringLiteral("3"), QStringLiteral("cajero1"), u);
        // The line breaks and the nine blanks are part of the search, so the element must stand
        // alone on its line at the right depth.
        EXPECT_TRUE(doc.contains(
            QStringLiteral("\r\n         <VALORNETO>%1</VALORNETO>\r\n").arg(QString::fromLatin1(c.neto))));
        EXPECT_TRUE(doc.contains(QStringLiteral("\r\n         <EXENTO>0.00</EXENTO>\r\n")));
        EXPECT_TRUE(doc.contains(QStringLiteral("\r\n         <DESCUENTO>0.00</DESCUENTO>\r\n")));
    }
}

TEST_F(FacturaRegistro, UnCampoQueNoSeLeeFaltaSeMuestraYSeRegistra)
{
    FacturaPrueba f = Factura09();
    // This column is absent from the answer, whereas TOTAL below is present but Null. Both lead to
    // a failure, each in a different element.
    f.encabezado.remove(QStringLiteral("eMoneda"));
    f.encabezado[QStringLiteral("TOTAL")] = Valor::Nulo(Valor::Tipo::Decimal);
    Recordset datos = f.Respuesta();
    UnidadesRegistro u(QStringLiteral("FTK"), 7);
    const QString doc = DocumentoFactura(datos, 7, QStringLiteral("3"), QStringLiteral("cajero1"), u);

    EXPECT_EQ(u.Fallos(), 2) << "MONEDA and TOTAL_LETRAS";
    EXPECT_FALSE(doc.contains(QStringLiteral("<MONEDA>")));
    EXPECT_FALSE(doc.contains(QStringLiteral("<TOTAL_LETRAS>")));
    // A Null total is written as an empty element and is no failure in itself; only its wording in
    // letters fails. The count is therefore 2 and not 3.
    EXPECT_TRUE(doc.contains(QStringLiteral("         <TOTAL></TOTAL>\r\n")));
    EXPECT_EQ(cajas.Mostradas().size(), 2u);
    ASSERT_EQ(Registros().size(), 2u);
    // The cashier's box and the failure record must carry the same text, in the same order.
    EXPECT_EQ(Registros()[0].parametro(QStringLiteral("@Descripcion"))->textoONada(),
              cajas.Mostradas()[0].texto);
    EXPECT_EQ(Registros()[0].parametro(QStringLiteral("@Resultado")), nullptr) << "a failure record";
}

// ---------------------------------------------------------------- the whole road

TEST_F(FacturaRegistro, UnaRespuestaCompletaSeImprimeYSeGuarda)
{
    PeerHttp peer(TlsComun());
    peer.Responder({200, Respuesta(Cae100), "text/xml"});
    SYSDATA.eServicio = peer.Url(QStringLiteral("/registro.asmx"));
    RecordingPrinter impresora({ImpresoraPdf, QStringLiteral("TM-T88")});
    impresora.PintarEnPdf();
    // Formato 112 matches the ini section with seven branch lines, the longer of the two.
    db.Responder("qorGetFacturas", "09", Factura09(Valor(112LL)).Respuesta());

    EmitirTicketPOS(QStringLiteral("FTK"), 7);

    EXPECT_TRUE(cajas.Mostradas().empty()) << cajas.Informaciones().join(" | ").toStdString();
    EXPECT_TRUE(
        CoincideConDorado(impresora.Transcripcion(), Dorado(QStringLiteral("ticket_registrado.txt"))));
    EXPECT_TRUE(impresora.PaginasFieles());
    EXPECT_EQ(impresora.Terminados(), 1);
    EXPECT_TRUE(impresora.Lineas().front().startsWith(QStringLiteral("documento \"TM-T88\"")));

    const auto lectura = db.LlamadasA("qorGetFacturas", "09");
    // The invoice is read once for both uses: the document runs through the rows first, then the
    // ticket goes back to the first row and runs through them again.
    ASSERT_EQ(lectura.size(), 1u);
    EXPECT_EQ(lectura[0].describir(),
              "qorGetFacturas @Opcion=Texto:'09' @Serie=Texto:'FTK' @Numero=Entero:7");
    EXPECT_FALSE(lectura[0].apertura.ladoServidor);
    EXPECT_EQ(lectura[0].apertura.tiempoComando, 0);

    ASSERT_EQ(peer.Peticiones().size(), 1u);
    EXPECT_NE(peer.Peticiones()[0].cuerpo.find("<NOFACTURA>7</NOFACTURA>"), std::string::npos)
        << "the document went inside the envelope";

    ASSERT_EQ(Registros().size(), 1u);
    // The whole call is compared, so the order and type of the parameters count too. @Numero is
    // the integer the caller gave, while @pNoDocumento is the text "7" from the service. The CAE
    // is stored in one piece although the ticket prints it in several.
    EXPECT_EQ(Registros()[0].describir(),
              "qorSetFacturas @Opcion=Texto:'01' @Serie=Texto:'FTK' @Numero=Entero:7 @Resultado=Texto:'1' "
              "@Descripcion=Texto:'Registrada' @IdSat=Texto:'40321' @IdSerieSat=Texto:'FACE-63-FTK-001' "
              "@Cae=Texto:'" +
                  Cae100 + "' @pSerie=Texto:'FTK' @pNoDocumento=Texto:'7' @Usuario=Texto:'cajero1'");
    // The collection form must be closed once the ticket is done. The failure tests below ask the
    // same, so no error may leave it open.
    EXPECT_FALSE(CobroAbierto());
}

// A ticket printer name that is not installed keeps the printer used last, and the cashier is told
// in one box which printer was asked for and which one the ticket goes to.
TEST_F(FacturaRegistro, UnaImpresoraNoInstaladaSeAvisaYElTicketSaleEnLaActual)
{
    PeerHttp peer(TlsComun());
    peer.Responder({200, Respuesta(Cae100), "text/xml"});
    SYSDATA.eServicio = peer.Url(QStringLiteral("/registro.asmx"));
    RecordingPrinter impresora({ImpresoraPdf, QStringLiteral("TM-T88"), QStringLiteral("EPSON TM-U220")});
    // Replaces the printer name written by SetUp with one that is not in the installed list.
    EscribirIni(Sesion.ArchivoIni, QStringLiteral("POS"), QStringLiteral("PRNFACTURAS"),
                QStringLiteral("NoExiste"));
    // The ticket falls back on the current printer, so one has to be chosen first. Taking the
    // second ticket printer rather than TM-T88 shows that the current one is used and not the
    // usual one.
    ASSERT_TRUE(SeleccionarImpresora(QStringLiteral("EPSON TM-U220")));
    db.Responder("qorGetFacturas", "09", Factura09(Valor(112LL)).Respuesta());

    EmitirTicketPOS(QStringLiteral("FTK"), 7);

    EXPECT_EQ(impresora.Terminados(), 1);
    EXPECT_TRUE(impresora.Lineas().front().startsWith(QStringLiteral("documento \"EPSON TM-U220\"")));
    EXPECT_EQ(cajas.Informaciones(),
              QStringList{"Aviso: La impresora \"NoExiste\" (PRNFACTURAS de [POS]) no esta instalada; "
                          "\"Factura FTK-7\" se imprime en la impresora \"EPSON TM-U220\"."});
}

// Characters XML cannot carry in a customer's name, tax number, address or a description: the
// service still receives a body that a strict parser reads, with the values less those characters,
// and the ticket and the record carry its answer instead of "N/A".
TEST_F(FacturaRegistro, ValoresQueXmlNoAdmiteNoRompenElSobre)
{
    struct Caso {
        const char* nombre;
        const char* columna;
        QString valor;
        const char* etiqueta;
        QString leido;
    };
    // In the address, "]]" and ">" only meet once U+FFFF is taken out. The CDATA end mark must
    // therefore be dealt with after the removal, or it would slip through and close the section
    // early. The description is read back with GALVANIZADO because the first line's TIPO is joined
    // to it.
    const Caso casos[] = {
        {"control in the name", "tNombre", QStringLiteral("JUAN\x01 PEREZ"), "NOMBRECONTRIBUYENTE",
         QStringLiteral("JUAN PEREZ")},
        {"U+FFFE in the tax number", "tNit",
         QStringLiteral("1234") + QChar(0xFFFE) + QStringLiteral("-5 & <6>"), "NITCONTRIBUYENTE",
         QStringLiteral("1234-5 & <6>")},
        {"U+FFFF and the CDATA end in the address", "tDireccion",
         QStringLiteral("4A CALLE ]]") + QChar(0xFFFF) + QStringLiteral("> ZONA 1"), "DIRECCIONCONTRIBUYENTE",
         QStringLiteral("4A CALLE ]]> ZONA 1")},
        {"escape and quote in a description", "DESCRIPCION", QStringLiteral("TUBO \x1b\"PVC\""),
         "DESCRIPCION", QStringLiteral("TUBO \"PVC\" GALVANIZADO")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        // Clears the calls of the previous case; the check for exactly one record below counts
        // from here.
        db.Olvidar();
        PeerHttp peer(TlsComun());
        peer.Responder({200, Respuesta(Cae100), "text/xml"});
        SYSDATA.eServicio = peer.Url(QStringLiteral("/registro.asmx"));
        RecordingPrinter impresora({ImpresoraPdf, QStringLiteral("TM-T88")});
        FacturaPrueba f = Factura09(Valor(112LL));
        // The description belongs to a line, the other columns to the header, so the value has to
        // be planted in a different place.
        if (QLatin1String(c.columna) == QLatin1String("DESCRIPCION"))
            f.lineas[0][QStringLiteral("DESCRIPCION")] = Valor(c.valor);
        else
            f.encabezado[QLatin1String(c.columna)] = Valor(c.valor);
        db.Responder("qorGetFacturas", "09", f.Respuesta());
        // Issuing a ticket closes this form, so each pass needs a new one; SetUp only provided it
        // for the first.
        Pantallas::de<frmMov_CobrosData>();

        EmitirTicketPOS(QStringLiteral("FTK"), 7);

        ASSERT_EQ(peer.Peticiones().size(), 1u);
        const QByteArray cuerpo = QByteArray::fromStdString(peer.Peticiones()[0].cuerpo);
        ASSERT_FALSE(cuerpo.isEmpty()) << "the envelope parsed and was sent";
        QXmlStreamReader xml(cuerpo);
        // Marks that the element has not been seen yet. Only its first appearance is kept, which
        // matters for DESCRIPCION: three lines carry it and the value was planted in the first.
        QString leido = QStringLiteral("(falta)");
        while (!xml.atEnd())
            if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String(c.etiqueta) &&
                leido == QLatin1String("(falta)"))
                leido = xml.readElementText();
        EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString() << "\n" << cuerpo.toStdString();
        EXPECT_EQ(leido, c.leido);
        // And as xmllint, a reader of its own, sees it.
        QProcess xmllint;
        // The "-" makes xmllint read the body from its standard input, and --noout leaves only its
        // error messages and its exit code, which is 0 for well-formed XML.
        xmllint.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), QStringLiteral("-")});
        ASSERT_TRUE(xmllint.waitForStarted()) << "xmllint (libxml2-utils) is installed by install-deps";
        xmllint.write(cuerpo);
        // Without this end of input xmllint would go on waiting for more and waitForFinished would
        // run into its time limit.
        xmllint.closeWriteChannel();
        ASSERT_TRUE(xmllint.waitForFinished());
        EXPECT_EQ(xmllint.exitCode(), 0) << xmllint.readAllStandardError().toStdString();
        ASSERT_EQ(Registros().size(), 1u);
        EXPECT_EQ(Registros()[0].parametro(QStringLiteral("@Cae"))->textoONada(), Cae100);
        EXPECT_TRUE(cajas.Mostradas().empty()) << cajas.Informaciones().join(" | ").toStdString();
    }
}

TEST_F(FacturaRegistro, SinRespuestaNoHayMensajeYSeGuardaNA)
{
    // Nothing listens on this port, so the connection is refused and the service gives no answer
    // at all.
    SYSDATA.eServicio = QStringLiteral("https://127.0.0.1:%1/registro.asmx").arg(PuertoCerrado());
    RecordingPrinter impresora({ImpresoraPdf, QStringLiteral("TM-T88")});
    impresora.PintarEnPdf();
    // The ini written by SetUp has no [TICKETPOS68] section, so this ticket also covers a format
    // without branch lines of its own.
    db.Responder("qorGetFacturas", "09", Factura09(Valor(68LL)).Respuesta());

    EmitirTicketPOS(QStringLiteral("FTK"), 7);

    EXPECT_TRUE(cajas.Mostradas().empty()) << cajas.Informaciones().join(" | ").toStdString();
    EXPECT_TRUE(
        CoincideConDorado(impresora.Transcripcion(), Dorado(QStringLiteral("ticket_sin_respuesta.txt"))));
    EXPECT_TRUE(impresora.PaginasFieles());
    ASSERT_EQ(Registros().size(), 1u);
    // A service that does not answer is not treated as a failure: no box and no failure record,
    // just the usual record with "N/A" in all seven answer fields.
    for (const char* p :
         {"@Resultado", "@Descripcion", "@IdSat", "@IdSerieSat", "@Cae", "@pSerie", "@pNoDocumento"})
        EXPECT_EQ(Registros()[0].parametro(QString::fromLatin1(p))->textoONada(), "N/A") << p;
    EXPECT_FALSE(CobroAbierto());
}

TEST_F(FacturaRegistro, UnaFallaDeImpresoraEnUnaLineaSeMuestraSeRegistraYLoDemasSigue)
{
    SYSDATA.eServicio = QStringLiteral("https://127.0.0.1:%1/").arg(PuertoCerrado());
    db.Responder("qorGetFacturas", "09", Factura09().Respuesta());
    // The 18th printed text is the customer's name line (after firm, letterhead and tax number).
    auto falla = std::make_shared<ImpresoraQueFalla>(18);
    // The former printers are kept so that they can be put back as soon as the ticket is out.
    auto previo = InstalarImpresoras(falla);

    EmitirTicketPOS(QStringLiteral("FTK"), 7);
    const QStringList lineas = falla->Lineas();
    // Comes before the checks on purpose: a failed ASSERT leaves the test at once and would
    // otherwise leave the failing printer installed for the tests that follow.
    InstalarImpresoras(previo);

    ASSERT_EQ(cajas.Mostradas().size(), 1u);
    EXPECT_EQ(cajas.Mostradas()[0].clase, CajaMostrada::Clase::Mensaje);
    EXPECT_EQ(cajas.Mostradas()[0].texto, "La impresora no responde");
    const auto registros = Registros();
    ASSERT_EQ(registros.size(), 2u) << "one failure record, then the answer";
    // Compared whole to show what a failure record leaves out: it has the invoice, the error text
    // and the user, but no @Resultado or other answer field.
    EXPECT_EQ(registros[0].describir(),
              "qorSetFacturas @Opcion=Texto:'01' @Serie=Texto:'FTK' @Numero=Entero:7 "
              "@Descripcion=Texto:'La impresora no responde' @Usuario=Texto:'cajero1'");
    EXPECT_NE(registros[1].parametro(QStringLiteral("@Resultado")), nullptr);
    // Just the failed text is missing. The address that follows it is there and the last text is
    // SERVICIO2, so the ticket ran to its end. The name is searched for with three blanks after
    // the colon, one from the label and two from the stored value.
    const QStringList impresos = Impresos(lineas);
    EXPECT_FALSE(impresos.contains(TextoTranscripcion(QStringLiteral("Nombre:   JUAN PEREZ  "))));
    EXPECT_TRUE(impresos.contains(TextoTranscripcion(QStringLiteral("Direccion: 4A CALLE 5-10 ZONA 1"))));
    EXPECT_EQ(impresos.last(), TextoTranscripcion(QStringLiteral("servicio@lapaz.example")));
    // The lines before the failed one stay in the ticket: one job, never dropped.
    EXPECT_EQ(lineas.filter(QRegularExpression(QStringLiteral("^documento "))).size(), 1);
    EXPECT_FALSE(lineas.contains(QStringLiteral("cancelado")));
    EXPECT_EQ(lineas.last(), "fin");
    EXPECT_FALSE(CobroAbierto());
}

TEST_F(FacturaRegistro, UnaImpresoraQueNoArrancaDaUnSoloMensaje)
{
    SYSDATA.eServicio = QStringLiteral("https://127.0.0.1:%1/").arg(PuertoCerrado());
    db.Responder("qorGetFacturas", "09", Factura09().Respuesta());
    RecordingPrinter impresora({ImpresoraPdf, QStringLiteral("TM-T88")});
    // Here the job cannot be opened at all, unlike the case above, where a single write fails.
    impresora.FallarAlAbrir(QStringLiteral("La cola TM-T88 no existe"));

    EmitirTicketPOS(QStringLiteral("FTK"), 7);

    // Without a job none of the ticket's texts can be printed, yet the cashier gets one box and
    // not one for each text. The answer is still stored after the failure.
    EXPECT_EQ(cajas.Informaciones().size(), 1);
    EXPECT_EQ(Registros().size(), 2u) << "the failure, then the answer";
    EXPECT_EQ(impresora.Terminados(), 0);
    EXPECT_FALSE(CobroAbierto());
}

TEST_F(FacturaRegistro, UnaFacturaQueNoSeEncuentraNoSeEnvia)
{
    PeerHttp peer(TlsComun());
    SYSDATA.eServicio = peer.Url();
    RecordingPrinter impresora({ImpresoraPdf, QStringLiteral("TM-T88")});
    // An answer with the right columns and no rows, so what is tested is an empty result and not a
    // missing column.
    db.Responder("qorGetFacturas", "09", ScriptedDb::Filas(Factura09().Respuesta().Columnas()));

    EmitirTicketPOS(QStringLiteral("FTK"), 7);

    EXPECT_EQ(cajas.Informaciones(),
              QStringList{"Tramonta Caja: No se encontro la factura FTK-7 para registrarla"});
    // The single record is the failure. No answer is stored, because the invoice was neither sent
    // nor printed.
    ASSERT_EQ(Registros().size(), 1u);
    EXPECT_EQ(Registros()[0].parametro(QStringLiteral("@Descripcion"))->textoONada(),
              "No se encontro la factura FTK-7 para registrarla");
    EXPECT_TRUE(peer.Peticiones().empty());
    EXPECT_TRUE(impresora.Lineas().isEmpty());
    EXPECT_FALSE(CobroAbierto());
}

TEST_F(FacturaRegistro, UnRegistroDeFallaQueFallaDaUnMensajeYTermina)
{
    RecordingPrinter impresora({ImpresoraPdf, QStringLiteral("TM-T88")});
    // Both calls fail: the reading of the invoice and the record that should report it.
    db.FallarComando("qorGetFacturas", "09", "Timeout expired");
    db.FallarComando("qorSetFacturas", "01", "Permiso denegado");

    EmitirTicketPOS(QStringLiteral("FTK"), 7);

    // The second error is shown but not recorded in its turn, since that record would fail in the
    // same way and the chain would have no end.
    EXPECT_EQ(
        cajas.Informaciones(),
        (QStringList{"Tramonta Caja: Timeout expired",
                     "Tramonta Caja: No se pudo registrar la falla de la factura FTK-7:\nPermiso denegado"}));
    EXPECT_FALSE(CobroAbierto());
}

// ---------------------------------------------------------------- the ticket's own rules

class TicketRegistro : public FacturaRegistro
{
protected:
    // Prints a ticket straight from the given rows and answer, without form, service or database,
    // and returns its texts in order. Every call also checks that no unit failed and that the rows
    // were read to the end. Without r the answer fields are those of a default RespuestaRegistro.
    QStringList Imprimir(FacturaPrueba f, RespuestaRegistro r = {})
    {
        RecordingPrinter impresora;
        Recordset datos = f.Respuesta();
        datos.Siguiente(); // the ticket goes back to the first row itself
        UnidadesRegistro u(QStringLiteral("FTK"), 7);
        DatosTicketRegistro t;
        t.serie = QStringLiteral("FTK");
        t.numero = 7;
        t.respuesta = r;
        // The blanks around the amount must not reach the ticket: it is expected as "1,300.00",
        // set to the right in its 15 places.
        t.cobrado = QStringLiteral(" 1,300.00 ");
        t.cambio = QStringLiteral("65.50");
        t.usuario = QStringLiteral("cajero1");
        ImprimirTicketRegistro(datos, t, u);
        EXPECT_EQ(u.Fallos(), 0);
        EXPECT_TRUE(datos.Fin());
        return Impresos(impresora.Lineas());
    }
};

TEST_F(TicketRegistro, LaResolucionSeEnvuelveEnCuarenta)
{
    struct Caso {
        QString res1, res2;
        QStringList lineas;
    };
    const QString a29 = QString(29, u'a');
    // The first case is the limit that still fits: 20 + 1 + 19 = 40 characters on one line. In the
    // second, the line breaks after the blank, which stays at the end of the first piece. In the
    // third, five of the 45 x are left over and go on with the blank and "yy".
    const Caso casos[] = {
        {QString(20, u'r'), QString(19, u's'), {QString(20, u'r') + u' ' + QString(19, u's')}},
        // 41 characters, the only blank at position 30.
        {a29, QString(11, u'b'), {a29 + u' ', QString(11, u'b')}},
        // No blank within the first 40: cut hard at 40.
        {QString(45, u'x'), QStringLiteral("yy"), {QString(40, u'x'), QStringLiteral("xxxxx yy")}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.res1.toStdString());
        FacturaPrueba f = Factura09();
        f.encabezado[QStringLiteral("eRes1")] = c.res1;
        f.encabezado[QStringLiteral("eRes2")] = c.res2;
        const QStringList impresos = Imprimir(f);
        const QStringList esperadas = Citados(c.lineas);
        // Finds the first expected piece and compares from there, so the pieces must follow each
        // other with nothing in between.
        const qsizetype i = impresos.indexOf(esperadas.front());
        ASSERT_GE(i, 0);
        EXPECT_EQ(impresos.mid(i, esperadas.size()), esperadas);
        EXPECT_EQ(impresos.value(i + esperadas.size()), TextoTranscripcion(QStringLiteral(" ")))
            << "the blank line after the text";
    }
}

TEST_F(TicketRegistro, TotalesAQuinceYElCaeEnCuatroTrozos)
{
    FacturaPrueba f = Factura09();
    f.encabezado[QStringLiteral("TOTAL")] = D("1234.5");
    RespuestaRegistro r;
    r.pCae = Cae100;
    const QStringList impresos = Imprimir(f, r);
    // Amounts fill 15 places from the right: "1,234.50" has 8 characters and gets 7 blanks,
    // "65.50" has 5 and gets 10.
    EXPECT_TRUE(impresos.contains(TextoTranscripcion(QStringLiteral("Total : Q.       1,234.50"))));
    EXPECT_TRUE(impresos.contains(TextoTranscripcion(QStringLiteral("Pago  : Q.       1,300.00"))));
    EXPECT_TRUE(impresos.contains(TextoTranscripcion(QStringLiteral("Cambio: Q.          65.50"))));
    // The label takes 5 of the 40 characters of the first line, which leaves 35 for the code. The
    // next line takes 40 and the third the remaining 24. The fourth piece is empty but is still
    // printed, so the ticket keeps its four lines.
    const qsizetype i = impresos.indexOf(TextoTranscripcion(QStringLiteral("CAE: ") + Cae100.left(35)));
    ASSERT_GE(i, 0);
    EXPECT_EQ(impresos.mid(i + 1, 3), Citados({Cae100.mid(35, 40), Cae100.mid(75), QString()}));
    // A total of more than 15 characters prints unpadded.
    f.encabezado[QStringLiteral("TOTAL")] = D("1000000000");
    // "1,000,000,000.00" has 16 characters, one more than the field, and must come out whole and
    // not cut.
    EXPECT_TRUE(Imprimir(f).contains(TextoTranscripcion(QStringLiteral("Total : Q.1,000,000,000.00"))));
}

// The ticket's amounts under the registration document's currency: a dollar invoice is the quetzal
// ticket with "US$" wherever that one has "Q."; a Null or missing currency prints as quetzales.
TEST_F(TicketRegistro, LosImportesSalenConElSignoDeLaMonedaDelDocumento)
{
    const QStringList quetzales = Imprimir(Factura09());
    // Makes sure there are amounts to compare; without them the checks below would pass on a
    // ticket that shows no sign at all.
    ASSERT_GE(quetzales.filter(QStringLiteral("Q.")).size(), 5);
    FacturaPrueba dolares = Factura09();
    dolares.encabezado[QStringLiteral("eMoneda")] = QStringLiteral("USD");
    QStringList enDolares = Imprimir(dolares);
    EXPECT_TRUE(enDolares.filter(QStringLiteral("Q.")).isEmpty()) << enDolares.join(u'\n').toStdString();
    EXPECT_TRUE(enDolares.contains(TextoTranscripcion(QStringLiteral("Pago  : US$       1,300.00"))));
    // Putting the old sign back must give the quetzal ticket exactly. This shows that the sign
    // stands outside the 15 places: "US$" is one character longer than "Q.", but the padding after
    // it stays the same.
    for (QString& l : enDolares)
        l.replace(QStringLiteral("US$"), QStringLiteral("Q."));
    EXPECT_EQ(enDolares, quetzales);
    FacturaPrueba nula = Factura09();
    // A Null currency must also raise no failure, since Imprimir expects a count of 0 each time it
    // is called.
    nula.encabezado[QStringLiteral("eMoneda")] = Valor();
    EXPECT_EQ(Imprimir(nula), quetzales);
}

} // namespace
} // namespace tramonta::pruebas
