#pragma once
// A back end that prints nothing and writes what would be printed as a transcript, one line per
// operation, for tests that compare documents with a golden file:
//   documento "PDF" "Factura A-12"   a document starts (printer, title when given)
//   papel 203.2x279.4mm              paper of its own (at the start, or for the pages that follow)
//   fuente "FontB11[255]" 10 negrita the font changed since the previous text
//   texto 0,240 "Nit: 12"            a line at x,y (twips, or "cm" when the layout works in cm);
//                                    a trailing ";" when the print stays on the line, then
//                                    the colour ("#ffffff") when it is not black
//   linea 0,0 10800,0 #000000        a line, frame or fill drawn (Dibujar): "marco x,y wxh #color",
//                                    "relleno x,y wxh #color", "imagen x,y wxh <pixels>"
//   pagina nueva                     NewPage ("pagina nueva (llena)" when the page was full)
//   fin / cancelado                  EndDoc / KillDoc
// Texts are quoted with \" \\ \r \n \t and \xNN escapes. Pages are Letter with no margins unless
// the paper was set.
#include <QString>
#include <QStringList>
#include <memory>

#include "platform/printing/Impresora.h"

namespace tramonta
{

class ImpresorasGrabadas : public ProveedorImpresoras
{
public:
    // `porDefecto` empty = the first printer.
    explicit ImpresorasGrabadas(QStringList impresoras = {ImpresoraPdf}, QString porDefecto = {});

    QStringList Instaladas() override { return impresoras_; }
    QString PorDefecto() override;
    std::unique_ptr<DocumentoImpresion> Abrir(const PedidoDocumento& pedido) override;

    const QStringList& Lineas() const { return *lineas_; }
    // The lines, each ended by "\n".
    QString Transcripcion() const;
    // Documents ended with EndDoc.
    int Terminados() const { return *terminados_; }
    void Olvidar();

    // The next document fails to start, or to end, with `mensaje`.
    void FallarAlAbrir(const QString& mensaje) { fallaAbrir_ = mensaje; }
    void FallarAlTerminar(const QString& mensaje) { *fallaTerminar_ = mensaje; }

private:
    QStringList impresoras_;
    QString porDefecto_;
    QString fallaAbrir_;
    std::shared_ptr<QStringList> lineas_ = std::make_shared<QStringList>();
    std::shared_ptr<int> terminados_ = std::make_shared<int>(0);
    std::shared_ptr<QString> fallaTerminar_ = std::make_shared<QString>();
};

// A number as the transcript writes it: at most `decimales` places, no trailing zeros.
QString NumeroTranscripcion(double valor, int decimales);
// A text quoted and escaped as the transcript writes it.
QString TextoTranscripcion(const QString& texto);

} // namespace tramonta
