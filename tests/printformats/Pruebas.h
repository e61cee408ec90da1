#pragma once
// What the layout tests share: a certified FEL invoice as qorGetEDocumento "01" answers it, the
// server's clock, and printers that fail in the middle of a document.
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <memory>

#include "platform/printing/ImpresoraGrabadora.h"
#include "support/RecordingPrinter.h"
#include "support/ScriptedDb.h"

namespace tramonta::pruebas
{

inline QString Dorado(const char* nombre)
{
    return QStringLiteral(TRAMONTA_GOLDEN_DIR "/") + QLatin1String(nombre);
}

inline Decimal Dec(const char* t)
{
    return *Decimal::leer(t);
}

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

// qorGetEDocumento "01" answers `factura`; the server's clock answers the times in order.
void ResponderFactura(ScriptedDb& db, const FacturaFEL& factura,
                      const std::vector<QDateTime>& horas = {QDateTime(QDate(2024, 8, 5), QTime(15, 4, 9)),
                                                             QDateTime(QDate(2024, 8, 5), QTime(15, 4, 10))});

// The text of the printed lines of a transcript, in order.
QStringList TextosImpresos(const QStringList& transcripcion);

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
