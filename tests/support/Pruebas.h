#pragma once
// What the tests share: an amount from its text, pending events run, readable strings in failures;
// and for the layout tests a certified FEL invoice as qorGetEDocumento "01" answers it, the
// server's clock, and printers that fail in the middle of a document.
#include <QByteArray>
#include <QCoreApplication>
#include <QDateTime>
#include <QEvent>
#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <utility>
#include <vector>

#include "platform/printing/ImpresoraGrabadora.h"
#include "support/RecordingPrinter.h"
#include "support/ScriptedDb.h"
#include "support/TempDir.h"

namespace tramonta::pruebas
{

// An amount written as the test reads it, "1.23".
inline Decimal D(const char* t)
{
    return *Decimal::leer(t);
}

// Runs what is pending, then the deletions screens asked for when they closed.
inline void procesar()
{
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

#ifdef TRAMONTA_GOLDEN_DIR
// A file of the including test executable's own golden folder.
inline QString Dorado(const QString& nombre)
{
    return QStringLiteral(TRAMONTA_GOLDEN_DIR "/") + nombre;
}
inline QString Dorado(const char* nombre)
{
    return Dorado(QString::fromUtf8(nombre));
}
#endif

// One item row of the invoice.
struct ItemFEL {
    Valor cantidad;
    Valor articulo;
    Valor descripcion;
    Valor tipo;
    Valor empaque;
    Valor medida;
    Valor precio;
    Valor linea;
};

// The header of a certified invoice; tests change what their case is about.
struct FacturaFEL {
    std::map<QString, Valor> encabezado;
    std::vector<ItemFEL> items;

    static FacturaFEL Demo();
    // The rows as the server gives them: every item row carries the header columns.
    Recordset Filas() const;
};

// The cashier of the layout tests ("cajero1") in Spanish formats on a scripted server, with
// `ajustes` as the settings file Velora.ini in `carpeta`; the current printer cleared.
void PrepararCajero(const TempDir& carpeta, const QByteArray& ajustes);

// A layout printing the currency of its rows, `imprimir(moneda)` giving its lines from rows whose
// currency column holds `moneda`, against its lines from rows without the column (`sinColumna`):
// its own currency `propia` (also in small letters and a blank), a Null and an empty code print
// those lines; dollars print none of the first of `cambios`' own-currency texts, and are those lines
// once each pair of `cambios` (a dollars' text, then its own currency's) is replaced in turn, with as
// many of the first dollars' text as they have of its own. Gives the dollars' lines.
QStringList ComprobarMonedaDelTicket(const std::function<QStringList(const Valor&)>& imprimir,
                                     const QString& propia,
                                     const std::vector<std::pair<QString, QString>>& cambios,
                                     const QStringList& sinColumna);

// The settings of the thermal tickets: the POS series' printer and the ticket footer.
inline const QByteArray AjustesTicketPOS = "[POS]\n"
                                           "PRNFACTURAS=TM-T88\n"
                                           "[FORMATO250]\n"
                                           "PIE1=Tel: 2420-0000\n"
                                           "PIE2=email: servicio@tramonta.example\n";

// qorGetEDocumento "01" answers `factura`; the server's clock answers the times in order.
void ResponderFactura(ScriptedDb& db, const FacturaFEL& factura,
                      const std::vector<QDateTime>& horas = {QDateTime(QDate(2024, 8, 5), QTime(15, 4, 9)),
                                                             QDateTime(QDate(2024, 8, 5), QTime(15, 4, 10))});

// The text of the printed lines of a transcript, in order.
QStringList TextosImpresos(const QStringList& transcripcion);

// The printers as PDF files in a folder of their own while it lives; the printers installed
// before come back afterwards.
class ImpresorasPdf
{
public:
    ImpresorasPdf();
    ~ImpresorasPdf();
    ImpresorasPdf(const ImpresorasPdf&) = delete;
    ImpresorasPdf& operator=(const ImpresorasPdf&) = delete;
    // The files printed so far, by name, with their folder.
    QStringList Archivos() const;

private:
    TempDir dir_;
    std::shared_ptr<ProveedorImpresoras> previo_;
};

// The first page of `pdf` kept as a picture where the environment variable `variable` names a file.
void GuardarPrimeraPagina(const QString& pdf, const char* variable);

// Printers whose document fails at its `linea`-th print (from 1), once; otherwise they record as
// the recording printer does.
class ImpresorasConFalla : public ProveedorImpresoras
{
public:
    explicit ImpresorasConFalla(QStringList impresoras);
    ~ImpresorasConFalla() override;
    void FallarEnLinea(int linea, const QString& mensaje)
    {
        *linea_ = linea;
        *mensaje_ = mensaje;
    }
    QStringList Instaladas() override { return grabador_->Instaladas(); }
    QString PorDefecto() override { return grabador_->PorDefecto(); }
    std::unique_ptr<DocumentoImpresion> Abrir(const PedidoDocumento& pedido) override;
    QString Transcripcion() const { return grabador_->Transcripcion(); }
    const QStringList& Lineas() const { return grabador_->Lineas(); }

private:
    std::shared_ptr<ImpresorasGrabadas> grabador_;
    std::shared_ptr<int> linea_ = std::make_shared<int>(0);
    std::shared_ptr<QString> mensaje_ = std::make_shared<QString>();
};

} // namespace tramonta::pruebas

// Readable failures for QString comparisons.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace tramonta
{
// Readable failures for amounts.
inline void PrintTo(const Decimal& d, std::ostream* os)
{
    *os << d.texto();
}
} // namespace tramonta
