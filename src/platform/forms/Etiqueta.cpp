/*
 * Plain-text label that turns mouse events into signals: `clic` needs a left release inside the
 * label, so dragging off it cancels, while `dobleClic` accepts any button.
 */
#include "platform/forms/Etiqueta.h"

#include <QMouseEvent>

namespace tramonta
{

Etiqueta::Etiqueta(const QString& nombre, QWidget* padre, const QString& caption) : QLabel(caption, padre)
{
    setObjectName(nombre);
    setTextFormat(Qt::PlainText);
}

void Etiqueta::mouseReleaseEvent(QMouseEvent* e)
{
    QLabel::mouseReleaseEvent(e);
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
        emit clic();
}

void Etiqueta::mouseDoubleClickEvent(QMouseEvent* e)
{
    QLabel::mouseDoubleClickEvent(e);
    emit dobleClic();
}

} // namespace tramonta
