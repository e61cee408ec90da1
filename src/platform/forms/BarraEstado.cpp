/*
 * Keeps one label and one style per panel in `paneles_`; panel n sits at index n-1. Panels are
 * only appended, so a number handed out stays valid. The first date or time panel starts a
 * one-second timer that rewrites the text of such panels and leaves plain ones alone.
 */
#include "platform/forms/BarraEstado.h"

#include <QDateTime>
#include <QLabel>
#include <stdexcept>

#include "platform/forms/Twips.h"
#include "platform/text/Formato.h"

namespace tramonta
{

BarraEstado::BarraEstado(const QString& nombre, QWidget* padre) : QStatusBar(padre)
{
    setObjectName(nombre);
    setSizeGripEnabled(false);
    reloj_.setInterval(1000);
    connect(&reloj_, &QTimer::timeout, this, &BarraEstado::refrescar);
}

int BarraEstado::AgregarPanel(const QString& texto, Estilo estilo, int anchoTwips)
{
    auto* etiqueta = new QLabel(texto, this);
    etiqueta->setTextFormat(Qt::PlainText);
    etiqueta->setObjectName(QStringLiteral("Panel%1").arg(paneles_.size() + 1));
    if (anchoTwips > 0)
        etiqueta->setFixedWidth(TwipsAPixeles(anchoTwips));
    // Stretch 0 keeps a fixed-width panel at its size; stretch 1 makes the others share the room
    // left.
    addWidget(etiqueta, anchoTwips > 0 ? 0 : 1);
    paneles_.emplace_back(etiqueta, estilo);
    // The panel must already be in `paneles_` here, so that this first refresh fills it without
    // waiting a second for the timer.
    if (estilo != Estilo::Texto) {
        refrescar();
        reloj_.start();
    }
    return Paneles();
}

QLabel* BarraEstado::EtiquetaPanel(int numero) const
{
    if (numero < 1 || numero > Paneles())
        throw std::out_of_range(
            QStringLiteral("%1: no hay panel %2").arg(objectName()).arg(numero).toStdString());
    return paneles_[numero - 1].first;
}

QString BarraEstado::Panel(int numero) const
{
    return EtiquetaPanel(numero)->text();
}

// On a date or time panel the text lasts only until the next tick.
void BarraEstado::FijarPanel(int numero, const QString& texto)
{
    EtiquetaPanel(numero)->setText(texto);
}

void BarraEstado::refrescar()
{
    const QDateTime ahora = QDateTime::currentDateTime();
    for (auto& [etiqueta, estilo] : paneles_) {
        if (estilo == Estilo::Fecha)
            // The workstation's short date, as every other short date of the program.
            etiqueta->setText(Formato(ahora, QStringLiteral("Short Date")));
        else if (estilo == Estilo::Hora)
            // The morning and afternoon texts of the one regional setting, as the lists show them.
            etiqueta->setText(Formato(ahora, QStringLiteral("h:mm AMPM")));
    }
}

} // namespace tramonta
