/*
 * Stores each item's whole column list as its item data and shows column 0. With no item current,
 * the placeholder carries the free text. Changes made by code run under a signal blocker, so only
 * a pick by the user reaches alActivar(), which sets Tag before emitting `elegido`.
 */
#include "platform/forms/ComboCodigo.h"

namespace tramonta
{

ComboCodigo::ComboCodigo(const QString& nombre, QWidget* padre) : QComboBox(padre)
{
    setObjectName(nombre);
    setEditable(false);
    mostrarLibre(QString());
    connect(this, qOverload<int>(&QComboBox::activated), this, &ComboCodigo::alActivar);
}

void ComboCodigo::Limpiar()
{
    QSignalBlocker bloqueo(this);
    clear();
    mostrarLibre(QString());
    Tag.clear();
}

void ComboCodigo::AgregarItem(const QStringList& columnas)
{
    QSignalBlocker bloqueo(this);
    const int antes = currentIndex();
    addItem(columnas.value(0), columnas);
    if (antes < 0)
        setCurrentIndex(-1); // adding to an empty box would otherwise show the first item
}

void ComboCodigo::AgregarItemSeparado(const QString& item)
{
    // "Quetzal;GTQ" gives column 0 "Quetzal" and column 1 "GTQ".
    AgregarItem(item.split(QLatin1Char(';')));
}

QString ComboCodigo::Columna(int item, int columna) const
{
    if (item < 0 || item >= count())
        return {};
    // A column the item lacks comes back as an empty string.
    return itemData(item).toStringList().value(columna);
}

void ComboCodigo::Seleccionar(int indice)
{
    QSignalBlocker bloqueo(this);
    if (indice < 0 || indice >= count()) {
        mostrarLibre(QString());
        Tag.clear();
        return;
    }
    setCurrentIndex(indice);
    Tag = Columna(indice, 1);
}

QString ComboCodigo::Texto() const
{
    // `textoLibre_` may be left over from before an item was chosen, so it counts only while the
    // index is -1.
    return currentIndex() >= 0 ? currentText() : textoLibre_;
}

void ComboCodigo::mostrarLibre(const QString& texto)
{
    // An empty placeholder would make the box fall back to its first item.
    textoLibre_ = texto;
    setPlaceholderText(texto.isEmpty() ? QStringLiteral(" ") : texto);
    setCurrentIndex(-1);
}

void ComboCodigo::FijarTexto(const QString& texto)
{
    QSignalBlocker bloqueo(this);
    // With repeated descriptions the first item wins. Tag isn't updated, so it may belong to
    // another item.
    for (int i = 0; i < count(); ++i) {
        if (Columna(i, 0) == texto) {
            setCurrentIndex(i);
            return;
        }
    }
    mostrarLibre(texto);
}

void ComboCodigo::alActivar(int indice)
{
    Tag = Columna(indice, 1);
    emit elegido(indice);
}

} // namespace tramonta
