#pragma once
// One small document that both back ends print: a receipt's first lines in the printer's own
// fonts, a page font, and a field placed in centimetres as the pre-printed forms do.
#include "platform/printing/Impresora.h"

namespace tramonta::pruebas
{

inline void ImprimirDocumentoPequeno()
{
    Printer.TituloDocumento(QStringLiteral("Recibo 7"));
    Printer.FontName(QStringLiteral("FontB12[255]"));
    Printer.Print(QStringLiteral("      EMPRESA DE PRUEBA"));
    Printer.Print(QStringLiteral(" "));
    Printer.FontName(QStringLiteral("FontB11[255]"));
    Printer.FontBold(true);
    Printer.Print(QStringLiteral("Nit Cliente: "), Salto::Ninguno);
    Printer.FontBold(false);
    Printer.Print(QStringLiteral("1234567-8"));
    Printer.Print(QStringLiteral("Total:        1,234.50\r"));
    Printer.FontName(QStringLiteral("Arial Narrow"));
    Printer.FontSize(9);
    Printer.FontItalic(true);
    Printer.Print(QStringLiteral("Gracias por su compra"));
    Printer.FontItalic(false);
    Printer.ScaleMode(Escala::Centimetros);
    Printer.FontName(QStringLiteral("Draft 20cpi"));
    Printer.FontSize(10);
    Printer.CurrentX(12.5f);
    Printer.CurrentY(6.3f);
    Printer.Print(QStringLiteral("A-123"));
    Printer.EndDoc();
}

} // namespace tramonta::pruebas
