/*
 * Builds the sample invoice and the surroundings that layout tests print in, and checks what they
 * print. An invoice is flattened into rows and queued on the scripted database, the code under
 * test prints it, and the transcript is reduced to its texts for comparison. The session, the
 * printer and the installed printers are shared objects changed in place, so preparation comes
 * before printing. Failures in the middle of a document come from a wrapper round the recording
 * printer's documents, driven by a countdown.
 */
#include "support/Pruebas.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <cstdlib>
#include <gtest/gtest.h>

#include "db/Sesion.h"
#include "platform/printing/Impresora.h"
#include "platform/text/Formato.h"

namespace tramonta::pruebas
{

FacturaFEL FacturaFEL::Demo()
{
    FacturaFEL f;
    f.encabezado = {
        {"Cobrado", D("100.00")},
        {"TOTAL", D("87.50")},
        {"Cae", "9A3B1C2D-4996-43E8-A5B2-1A2B3C4D5E6F"},
        {"FechaCert", QDateTime(QDate(2024, 8, 5), QTime(15, 3, 58))},
        // 46 characters: the break falls after "ORO ".
        {"NombreComercial", "FERRETERIA EL MARTILLO DE ORO SUCURSAL ZONA 1"},
        {"Direccion", "6a Avenida 10-20 Zona 1, Guatemala"},
        {"RazonSocial", "DISTRIBUIDORA TRAMONTA, SOCIEDAD ANONIMA"},
        {"Nit", "1234567-8"},
        {"tNit", "4455667-1"},
        {"tNombre", "CONSTRUCTORA Y MATERIALES LA ESPERANZA, S.A."},
        {"tDireccion", "KM 15 CARRETERA AL PACIFICO"},
        {"IdSerieSat", "9A3B1C2D"},
        {"IdSat", "1234567890"},
        {"SERIE_PED", "PCA"},
        {"NUMERO_PED", 1042LL},
        {"Referencia", "FEL-12"},
    };
    f.items = {
        {D("2"), "A-1001", "TORNILLO GALVANIZADO 1/4 X 2", "", "CAJA", "UNIDAD", D("12.50"), D("25.00")},
        {D("1"), "B-2002", "CINTA AISLANTE NEGRA", "OFERTA", "ROLLO", "UNIDAD", D("37.50"), D("37.50")},
        // Longer than the line: printed whole; a Null type prints no line.
        {D("5"), "C-3003", "GUANTES DE CUERO REFORZADO PARA TRABAJO PESADO TALLA GRANDE", Valor(), "PAR",
         "UNIDAD", D("5.00"), D("25.00")},
    };
    return f;
}

// Header columns come first, in the map's key order and not as Demo lists them, then ten item
// columns. Demo's 16 header entries and 3 items give 3 rows of 26 cells. With no items there are
// no rows, and the header values are lost with them.
Recordset FacturaFEL::Filas() const
{
    QStringList columnas;
    for (const auto& [nombre, valor] : encabezado)
        columnas << nombre;
    columnas << QStringList{"Cantidad", "IdArticulo", "Descripcion", "Tipo",     "Empaque",
                            "Medida",   "Precio",     "TLinea",      "ItemCode", "dArticulo"};
    std::vector<Recordset::Fila> filas;
    for (const ItemFEL& i : items) {
        Recordset::Fila fila;
        for (const auto& [nombre, valor] : encabezado)
            fila.push_back(valor);
        // The order must match the first eight names added to columnas above, since cells are
        // matched to columns by position.
        for (const Valor* v :
             {&i.cantidad, &i.articulo, &i.descripcion, &i.tipo, &i.empaque, &i.medida, &i.precio, &i.linea})
            fila.push_back(*v);
        // The code and description under the names the page and Consolas invoices read.
        fila.push_back(i.articulo);
        fila.push_back(i.descripcion);
        filas.push_back(fila);
    }
    return ScriptedDb::Filas(columnas, filas);
}

QStringList ComprobarMonedaDelTicket(const std::function<QStringList(const Valor&)>& imprimir,
                                     const QString& propia,
                                     const std::vector<std::pair<QString, QString>>& cambios,
                                     const QStringList& sinColumna)
{
    for (const Valor& v : {Valor(propia), Valor(propia.toLower() + u' '), Valor(), Valor(QString())})
        EXPECT_EQ(imprimir(v), sinColumna) << v.textoONada().toStdString();

    // `cambios` must hold at least one pair, as the first is read without a check.
    const QString& dolar = cambios.front().first;
    const QString& signo = cambios.front().second;
    const QStringList dolares = imprimir(Valor(QStringLiteral("USD")));
    EXPECT_TRUE(dolares.filter(signo).isEmpty()) << dolares.join(u'\n').toStdString();
    QStringList comoPropia = dolares;
    // Pairs apply in order to text already changed by earlier ones, so where one dollar text
    // contains another the longer has to come first.
    for (QString& l : comoPropia)
        for (const auto& [enDolares, enPropia] : cambios)
            l.replace(enDolares, enPropia);
    EXPECT_EQ(comoPropia, sinColumna);
    // filter gives the lines that contain the text, so a line with two amounts counts once on
    // either side.
    EXPECT_EQ(dolares.filter(dolar).size(), sinColumna.filter(signo).size());
    return dolares;
}

void PrepararCajero(const TempDir& carpeta, const QByteArray& ajustes)
{
    FijarRegionFormato(RegionFormato::Espanol());
    Sesion.IdUsuario = QStringLiteral("cajero1");
    Sesion.CadenaConexion = QStringLiteral("Data Source=servidor");
    // Set before the write below, which takes its path from here.
    Sesion.ArchivoIni = carpeta.archivo(QStringLiteral("Velora.ini"));
    EscribirArchivo(Sesion.ArchivoIni, ajustes);
    Printer.Reiniciar();
}

ImpresorasPdf::ImpresorasPdf() : previo_(InstalarImpresoras(nullptr))
{
    // The folder is dir_'s, which exists by now because members are built before the constructor's
    // body runs.
    FijarCarpetaPdf(dir_.ruta());
}

ImpresorasPdf::~ImpresorasPdf()
{
    // Runs before dir_ is destroyed, so the PDF printers no longer point at the folder when it
    // goes. The setting returns to empty, not to an earlier folder.
    FijarCarpetaPdf(QString());
    InstalarImpresoras(previo_);
}

QStringList ImpresorasPdf::Archivos() const
{
    QStringList r;
    // Sorted by name and not by printing time: "10.pdf" comes before "2.pdf".
    for (const QString& a : QDir(dir_.ruta()).entryList({"*.pdf"}, QDir::Files, QDir::Name))
        r << dir_.archivo(a);
    return r;
}

void GuardarPrimeraPagina(const QString& pdf, const char* variable)
{
    // Does nothing when the variable is unset. pdftoppm takes its last argument as a prefix and
    // adds the page number and .png to it; its exit code is ignored, so a failed picture doesn't
    // fail the test.
    if (const char* png = std::getenv(variable))
        QProcess::execute(QStringLiteral("pdftoppm"),
                          {"-png", "-r", "110", "-f", "1", "-l", "1", pdf, QString::fromLocal8Bit(png)});
}

void ResponderFactura(ScriptedDb& db, const FacturaFEL& factura, const std::vector<QDateTime>& horas)
{
    db.Responder("qorGetEDocumento", "01", factura.Filas());
    // Queues one answer for each time given; an empty `horas` leaves the clock without any from
    // here.
    for (const QDateTime& h : horas)
        db.ResponderSentencia("SELECT GETDATE() AS FECHA", ScriptedDb::Filas({"FECHA"}, {{h}}));
}

QStringList TextosImpresos(const QStringList& transcripcion)
{
    // The greedy group runs to the last quote of the line, so quotes inside the text survive:
    // texto 5,10 "TUBO 1/2" PVC" gives TUBO 1/2" PVC. Lines of another form are skipped.
    static const QRegularExpression texto(QStringLiteral("^texto [^ ]+ \"(.*)\"$"));
    QStringList r;
    for (const QString& l : transcripcion) {
        const auto m = texto.match(l);
        if (m.hasMatch())
            r << m.captured(1);
    }
    return r;
}

namespace
{

// Passes everything on to the real document except the one print chosen to fail. The countdown and
// message are shared with ImpresorasConFalla, so FallarEnLinea also reaches a document that is
// already open.
class DocumentoConFalla : public DocumentoImpresion
{
public:
    DocumentoConFalla(std::unique_ptr<DocumentoImpresion> real, std::shared_ptr<int> linea,
                      std::shared_ptr<QString> mensaje)
        : real_(std::move(real)), linea_(std::move(linea)), mensaje_(std::move(mensaje))
    {
    }
    QSizeF AreaImprimible() const override { return real_->AreaImprimible(); }
    void Escribir(const Trazo& trazo) override
    {
        // Zero means no failure is due. Set to 3, it lets two prints through and throws on the
        // third without recording it; being 0 again, it lets later ones through. Only Escribir
        // counts, not page or paper changes.
        if (*linea_ > 0 && --*linea_ == 0)
            throw ErrorImpresora(*mensaje_);
        real_->Escribir(trazo);
    }
    void PaginaNueva(bool automatica) override { real_->PaginaNueva(automatica); }
    void CambiarPapel(const QSizeF& milimetros) override { real_->CambiarPapel(milimetros); }
    void Terminar() override { real_->Terminar(); }
    void Abortar() override { real_->Abortar(); }

private:
    std::unique_ptr<DocumentoImpresion> real_;
    std::shared_ptr<int> linea_;
    std::shared_ptr<QString> mensaje_;
};

} // namespace

ImpresorasConFalla::ImpresorasConFalla(QStringList impresoras)
    : grabador_(std::make_shared<ImpresorasGrabadas>(std::move(impresoras)))
{
}

ImpresorasConFalla::~ImpresorasConFalla() = default;

std::unique_ptr<DocumentoImpresion> ImpresorasConFalla::Abrir(const PedidoDocumento& pedido)
{
    // Every document gets the same countdown, which runs on from one to the next: set to 5, with
    // three prints in the first document, it fails on the second print of the next.
    return std::make_unique<DocumentoConFalla>(grabador_->Abrir(pedido), linea_, mensaje_);
}

} // namespace tramonta::pruebas
