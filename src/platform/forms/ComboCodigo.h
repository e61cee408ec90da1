#pragma once
// A drop-down of coded items. Each item has columns: column 0, the description, is what the list and
// the box show; the others (column 1 the code) stay hidden. When the user picks an item, column 1 is
// copied into Tag and then `elegido` is emitted; screens read the code from Tag.
// After Limpiar() and after a fill nothing is selected: the box is empty and Tag is empty.
#include <QComboBox>
#include <QStringList>

namespace tramonta
{

class ComboCodigo : public QComboBox
{
    Q_OBJECT
public:
    explicit ComboCodigo(const QString& nombre, QWidget* padre = nullptr);

    QString Tag;

    // Removes every item; text and Tag empty.
    void Limpiar();
    void AgregarItem(const QStringList& columnas);
    // One item as the component took it: the columns separated by ";" ("Quetzal;GTQ").
    void AgregarItemSeparado(const QString& item);

    int Cantidad() const { return count(); }
    QString Columna(int item, int columna) const;
    // Index of the item shown, -1 when none.
    int Indice() const { return currentIndex(); }
    // Shows item `indice` and copies its column 1 into Tag (no `elegido`); out of range shows nothing
    // and empties Tag.
    void Seleccionar(int indice);

    QString Texto() const;
    // Shows `texto`: the item whose description it is, or the bare text when no item has it. Tag
    // stays as it is.
    void FijarTexto(const QString& texto);

signals:
    void elegido(int indice);

private:
    void alActivar(int indice);
    void mostrarLibre(const QString& texto);

    QString textoLibre_; // shown while no item is
};

} // namespace tramonta
