#pragma once
// The ticket of a stored cash receipt, 40 columns wide on the receipt printer: the firm's letterhead,
// the customer, the receipt, its payment lines, its total, the documents it settled and the cashier.
// Everything but the letterhead and the cashier is read from the server by the receipt's identity.
#include <QString>
#include <QStringList>

namespace tramonta
{

// Columns of the ticket.
inline constexpr int AnchoRecibo = 40;

// The letterhead: installation settings of the settings file, section "RECIBO", keys NOMBRE1,
// NOMBRE2 (the firm's name in two lines; NOMBRE1 defaults to the company's name), DIRECCION,
// CIUDAD, TELEFONOS, WEB and EMAIL.
struct MembreteRecibo {
    QString nombre1;
    QString nombre2;
    QString direccion;
    QString ciudad;
    QString telefonos;
    QString web;
    QString correo;
};
MembreteRecibo LeerMembreteRecibo();

// A ticket line cut into printed lines of at most `ancho` characters: each break falls after the
// last blank within the width, or right at the width when there is none there.
QStringList EnvolverLinea(const QString& linea, int ancho = AnchoRecibo);

// Prints the receipt `NumRecibo` of the transaction type `TranRecibo` on the current printer, as one
// document. False when nothing was printed: the reason has been shown (a read that failed or found
// no receipt, a printer failure; a document cut short is dropped, never half-printed).
bool ImprimirRecibo(const QString& TranRecibo, long long NumRecibo);

} // namespace tramonta
