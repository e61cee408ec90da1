// The El Salvador forms 40, 41 and 42 against a server that answers each call with its own columns
// and no others, written here from what each call holds: the form's read (the document's date, code,
// total and user; the note's customer, payee and due date), the DTE's header (the issuer, the
// document's control number, the receiver, the perception) and its items. Each printed page names
// the issuer, the document and the customer, and its words say the total it prints.
#include <QApplication>
#include <gtest/gtest.h>

#include "db/Conexion.h"
#include "platform/reports/Informe.h"
#include "printformats/FormasReporte.h"
#include "printformats/FormasSalvador.h"
#include "shell/Presentacion.h"
#include "shell/Rutinas.h"
#include "support/PaginaPintada.h"
#include "support/Pruebas.h"
#include "support/ScriptedDialogs.h"
#include "support/TempDir.h"

namespace tramonta::pruebas
{
namespace
{

const QDateTime FechaEmision(QDate(2024, 7, 30), QTime(14, 5, 9));

struct Renglon {
    const char* cantidad;
    const char* final_;
    const char* neto;
};

// One document as the server holds it.
struct DocumentoServidor {
    const char* nombre;
    void (*imprimir)(const QString&, long long, const Decimal&);
    const char* serie;
    long long numero;
    const char* tipo;  // of its DTE
    int opcion;        // of the form's own read
    const char* total; // the form's read's TOTAL, as the server computes it
    const char* percepcion;
    std::vector<Renglon> renglones;
    const char* totalImpreso; // what the DTE charges
    const char* palabras;     // its words
    int copias;

    friend void PrintTo(const DocumentoServidor& d, std::ostream* os) { *os << d.nombre; }
};

const char* const Emisor = "DISTRIBUIDORA TRAMONTA EL SALVADOR, S.A. DE C.V.";
const char* const DireccionEmisor = "Calle El Progreso 3520, Colonia Escalon, San Salvador";
const char* const NitEmisor = "06142803901121";
const char* const NrcEmisor = "1234567";
const char* const Cliente = "FERRETERIA EL BUEN PRECIO, S.A. DE C.V.";
const char* const DireccionCliente = "Av. Las Magnolias 210, local 4";

QString control(const DocumentoServidor& d)
{
    return QStringLiteral("DTE-%1-M001P001-%2").arg(QLatin1String(d.tipo)).arg(d.numero, 15, 10, QChar(u'0'));
}

// How the printed customer is identified: a tax-credit voucher's NIT and NRC, the others' document.
QString documentoCliente(const DocumentoServidor& d)
{
    const QLatin1String tipo(d.tipo);
    return tipo == QLatin1String("03")   ? QStringLiteral("06140101951015 / 2345678")
           : tipo == QLatin1String("01") ? QStringLiteral("04567890-1")
                                         : QStringLiteral("A12345678");
}

// The form's read: option 9 names the note's customer, payee and due date besides what 24 names.
Recordset lecturaForma(const DocumentoServidor& d)
{
    QStringList columnas{"Fecha", "IdDocumento", "TOTAL", "Usuario"};
    Recordset::Fila fila{Valor(FechaEmision), Valor(QStringLiteral("5D1E7A52-3C8B-4F0E-9A41-0B6C2D9E1F01")),
                         Valor(D(d.total)), Valor(QStringLiteral("vendedor2"))};
    if (d.opcion == 9) {
        columnas << "tNombre"
                 << "RAZONSOCIAL"
                 << "VENCE";
        fila.push_back(Valor(QString::fromLatin1(Cliente)));
        fila.push_back(Valor(QString::fromLatin1(Emisor)));
        fila.push_back(Valor(QDateTime(QDate(2024, 8, 29), QTime(0, 0))));
    }
    return ScriptedDb::Filas(columnas, {fila});
}

// The DTE's header: every column of the header row, with the receiver each type names.
Recordset encabezadoDte(const DocumentoServidor& d)
{
    const QLatin1String tipo(d.tipo);
    const bool credito = tipo == QLatin1String("03");
    const bool exportacion = tipo == QLatin1String("11");
    auto texto = [](const char* t) { return t ? Valor(QString::fromUtf8(t)) : Valor(); };
    const std::vector<std::pair<const char*, Valor>> columnas{
        {"Dias", Valor(0LL)},
        {"Percepcion", Valor(D(d.percepcion))},
        {"FESVTipoDTE", texto(d.tipo)},
        {"Control", Valor(control(d))},
        {"IdDocumento", texto("5D1E7A52-3C8B-4F0E-9A41-0B6C2D9E1F01")},
        {"Fecha", Valor(FechaEmision)},
        {"TipoCCF", Valor()},
        {"NumCCF", Valor()},
        {"FechaCCF", Valor()},
        {"nit", texto(NitEmisor)},
        {"nrc", texto(NrcEmisor)},
        {"RazonSocial", texto(Emisor)},
        {"codActividad", texto("46900")},
        {"descActividad", texto("Venta al por mayor de otros productos")},
        {"FESVTipoEstablecimiento", texto("01")},
        {"Region1Code", texto("06")},
        {"LocalityCode", texto("14")},
        {"DireccionRS", texto(DireccionEmisor)},
        {"telefono", texto("22604000")},
        {"correo", texto("facturas@tramonta.com.sv")},
        {"FEIDTipoDocumento", credito ? Valor() : texto(exportacion ? "37" : "13")},
        {"FENumeroDocumento", credito ? Valor() : texto(exportacion ? "A12345678" : "04567890-1")},
        {"reNit", credito ? texto("06140101951015") : Valor()},
        {"reNrc", credito ? texto("2345678") : Valor()},
        {"reIdActividad", credito ? texto("47190") : Valor()},
        {"reActividad", credito ? texto("Venta al por menor de otros productos") : Valor()},
        {"Actividad", Valor()},
        {"reNombre", texto(Cliente)},
        {"expPais", exportacion ? texto("GT") : Valor()},
        {"expPaisNombre", exportacion ? texto("GUATEMALA") : Valor()},
        {"expPersona", exportacion ? Valor(1LL) : Valor()},
        {"reDireccion", texto(DireccionCliente)},
        {"reDepartamento", exportacion ? Valor() : texto("05")},
        {"reMunicipio", exportacion ? Valor() : texto("01")},
        {"reTelefono", texto("22889900")},
        {"reMail", texto("compras@elbuenprecio.com.sv")},
    };
    QStringList nombres;
    Recordset::Fila fila;
    for (const auto& [nombre, valor] : columnas) {
        nombres << QString::fromLatin1(nombre);
        fila.push_back(valor);
    }
    return ScriptedDb::Filas(nombres, {fila});
}

Recordset articulosDte(const DocumentoServidor& d)
{
    std::vector<Recordset::Fila> filas;
    int n = 0;
    for (const Renglon& r : d.renglones)
        filas.push_back({Valor(1LL), Valor(D(r.cantidad)), Valor(QStringLiteral("ARTICULO %1").arg(++n)),
                         Valor(D(r.final_)), Valor(D(r.neto)), Valor(D(r.final_) - D(r.neto))});
    return ScriptedDb::Filas({"tipoItem", "Cantidad", "Descripcion", "Precio_Final", "Precio", "Impuesto"},
                             filas);
}

// FSV-1003 of a consumer invoice with a header perception of 2.50, which its DTE does not charge:
// the server's TOTAL counts it (29.67), the form prints 27.17. The tax-credit voucher charges it.
const DocumentoServidor Documentos[] = {
    {"TaxCreditVoucher",
     ImprimirFormato40,
     "CSV",
     2003,
     "03",
     9,
     "29.67",
     "2.50",
     {{"1", "27.17", "24.044248"}},
     "29.67",
     "VEINTINUEVE CON 67/100",
     4},
    {"InvoiceWithAPerception",
     ImprimirFormato41,
     "FSV",
     1003,
     "01",
     9,
     "29.67",
     "2.50",
     {{"1", "27.17", "24.044248"}},
     "27.17",
     "VEINTISIETE CON 17/100",
     3},
    {"ExportInvoice",
     ImprimirFormato42,
     "XSV",
     5003,
     "11",
     24,
     "113.30",
     "0",
     {{"100", "1.10", "1.10"}, {"3", "1.10", "1.10"}},
     "113.30",
     "CIENTO TRECE CON 30/100",
     3},
};

class DteFormsOnTheirCallsColumns : public ::testing::TestWithParam<DocumentoServidor>
{
protected:
    void SetUp() override
    {
        PrepararCajero(carpeta, "[CSV]\nPRNFACTURAS=PDF\n[FSV]\nPRNFACTURAS=PDF\n[XSV]\nPRNFACTURAS=PDF\n");
        previo = FijarObservadorFormas([this](Informe& f) { fieles.push_back(bool(InformeFiel(f))); });
        const DocumentoServidor& d = GetParam();
        db.Responder("qorGetFESalvador", QString::number(d.opcion), lecturaForma(d));
        db.Responder("qorGetFESalvador", "6", encabezadoDte(d));
        db.Responder("qorGetFESalvador", "7", articulosDte(d));
    }
    void TearDown() override
    {
        FijarObservadorFormas(previo);
        CerrarFormasEnVista();
        QApplication::processEvents();
    }

    // The first copy's words by printed line.
    QStringList imprimir()
    {
        const DocumentoServidor& d = GetParam();
        d.imprimir(QString::fromLatin1(d.serie), d.numero, D("1"));
        EXPECT_TRUE(cajas.Mostradas().empty()) << cajas.Informaciones().join(u'\n').toStdString();
        const QStringList pdfs = salida.Archivos();
        EXPECT_EQ(pdfs.size(), d.copias);
        EXPECT_EQ(fieles, std::vector<bool>(size_t(d.copias), true));
        return pdfs.isEmpty() ? QStringList() : RenglonesPrimeraPagina(LeerTextoPdf(pdfs.first()));
    }

    TempDir carpeta;
    ScriptedDb db;
    ScriptedDialogs cajas;
    ImpresorasPdf salida;
    ObservadorForma previo;
    std::vector<bool> fieles; // each printed copy painted and read back whole
};

TEST_P(DteFormsOnTheirCallsColumns, PrintTheIssuerTheDocumentAndTheCustomer)
{
    const DocumentoServidor& d = GetParam();
    const QStringList lineas = imprimir();
    const QString pagina = lineas.join(u'\n');
    const QString tituloDocumento = QLatin1String(d.tipo) == QLatin1String("03")
                                        ? QStringLiteral("NIT / NRC: ")
                                        : QStringLiteral("Documento: ");
    for (const QString& esperado :
         {QString::fromLatin1(Emisor), QString::fromLatin1(DireccionEmisor),
          QStringLiteral("NIT: ") + QLatin1String(NitEmisor),
          QStringLiteral("NRC: ") + QLatin1String(NrcEmisor),
          QStringLiteral("Número de control: ") + control(d),
          QStringLiteral("Serie: ") + QLatin1String(d.serie), QStringLiteral("Número: %1").arg(d.numero),
          QStringLiteral("Cliente: ") + QLatin1String(Cliente),
          QStringLiteral("Dirección: ") + QLatin1String(DireccionCliente),
          tituloDocumento + documentoCliente(d)})
        EXPECT_TRUE(pagina.contains(esperado)) << esperado.toStdString() << "\n" << pagina.toStdString();
}

TEST_P(DteFormsOnTheirCallsColumns, TheWordsSayTheTotalPrinted)
{
    const DocumentoServidor& d = GetParam();
    const QStringList lineas = imprimir();
    const QStringList conTotal = lineas.filter(QStringLiteral("TOTAL US$"));
    ASSERT_EQ(conTotal.size(), 1) << lineas.join(u'\n').toStdString();
    QString impreso = conTotal.first().section(u' ', -1);
    EXPECT_EQ(impreso, QLatin1String(d.totalImpreso));
    // The printed total is the DTE's: the lines' exact sum (with the tax), plus the perception where
    // the document charges one.
    Decimal lineasFinales;
    for (const Renglon& r : d.renglones)
        lineasFinales += D(r.cantidad) * D(r.final_);
    const bool credito = QLatin1String(d.tipo) == QLatin1String("03");
    EXPECT_EQ(FormatoImporte((lineasFinales + (credito ? D(d.percepcion) : Decimal())).redondeadoPar(2)),
              impreso);

    const QString palabras = QStringLiteral("SON: %1 DOLARES").arg(QLatin1String(d.palabras));
    EXPECT_EQ(NumeroALetras(*Decimal::leer(QString(impreso).remove(u','))).simplified(),
              QLatin1String(d.palabras));
    EXPECT_TRUE(lineas.join(u' ').contains(palabras)) << lineas.join(u'\n').toStdString();
    if (credito) {
        // The promissory note owes the same amount.
        EXPECT_TRUE(lineas.join(u' ').contains(
            QStringLiteral("LA CANTIDAD DE %1 DOLARES").arg(QLatin1String(d.palabras))))
            << lineas.join(u'\n').toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Forms, DteFormsOnTheirCallsColumns, ::testing::ValuesIn(Documentos),
                         [](const ::testing::TestParamInfo<DocumentoServidor>& i) {
                             return std::string(i.param.nombre);
                         });

} // namespace
} // namespace tramonta::pruebas
