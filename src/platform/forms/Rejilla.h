#pragma once
// A flex grid: row 0 is the fixed header row and column 0 a fixed, narrow column; data start at
// row 1, column 1. Every cell holds text; Valor() reads it as a number (empty or not a number = 0).
//
//   vsData->FijarFilas(1);                       // cut down to the header row
//   int f = vsData->AgregarFila();               // rows go at the bottom, in the order added
//   vsData->AgregarFilas(filas);                 // many rows in one go
//   vsData->FijarTexto(f, 1, rs["IdCaja"].aTexto());
//   vsData->AjustarColumnas(1);                  // widths of columns 1..last to their contents
//   if (vsData->HayFilaActual()) ... vsData->Texto(vsData->FilaActual(), 1) ...
//
// - Widths are in twips. Hidden columns keep their values and stay hidden when widths are fitted.
// - A column's display format turns the stored text into the text shown; Texto() gives the stored one.
// - "General" alignment puts text to the left and numbers to the right.
// - Selection is by whole rows, one at a time, unless SeleccionarPorFilas(false). With data rows there
//   is always a current row (row 1 after the first row is added); FilaActual() is 0 without one.
// - Editing (FijarEditable): a double-click, F2 or a typed character opens the cell. AntesDeEditar
//   may cancel; TeclaEnEdicion sees each typed character (change it, or 0 to drop it);
//   `despuesDeEditar` follows the end of an edit that was not abandoned with Esc. Check-box cells
//   toggle under the same three events.
// - A double-click on a cell emits `dobleClic` (also when it opens an editor); Enter in the grid
//   reaches the screen's KeyPress like any key.
// - A cell outside the grid throws std::out_of_range.
// - The grid keeps its rows in a model of its own (ModeloRejilla), each as the list of texts it was
//   given (shared with the caller's): a cell's shown text is made only when it is painted or measured, so a
//   grid of tens of thousands of rows costs its texts and little more. Rows from a FilasDiferidas
//   (AgregarFilasDiferidas) do not even hold texts: each cell's is made from the source when read.
#include <QTableView>
#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

#include "platform/forms/ModeloRejilla.h"
#include "platform/text/Decimal.h"

namespace tramonta
{

class Rejilla : public QTableView
{
    Q_OBJECT
public:
    enum class Alineacion { General, Izquierda, Centro, Derecha };
    using Formato = std::function<QString(const QString& texto)>;

    explicit Rejilla(const QString& nombre, QWidget* padre = nullptr);

    // The data rows and columns, counted from 0 (as the view counts them).
    int rowCount() const;
    int columnCount() const;
    int currentRow() const { return currentIndex().row(); }
    int currentColumn() const { return currentIndex().column(); }
    // Makes that cell (counted from 0) the current one, selected as a click would select it.
    void setCurrentCell(int fila, int columna);

    // Counts include the fixed row and column.
    int Filas() const { return rowCount() + 1; }
    void FijarFilas(int filas);
    int Columnas() const { return columnCount() + 1; }
    void FijarColumnas(int columnas);
    // Appends a row (cells from column 1 on, when given) and answers its number.
    int AgregarFila(const QStringList& desdeColumna1 = {});
    // Appends the rows at once, each as AgregarFila would: the way to fill a grid with many rows.
    void AgregarFilas(const std::vector<QStringList>& desdeColumna1);
    // Appends the source's rows, their texts made when read; the grid keeps the source while it
    // shows one of them.
    void AgregarFilasDiferidas(std::shared_ptr<const FilasDiferidas> filas);
    void QuitarFila(int fila);

    QString Texto(int fila, int columna) const;
    void FijarTexto(int fila, int columna, const QString& texto);
    Decimal Valor(int fila, int columna) const;
    QString TextoMostrado(int fila, int columna) const;

    int FilaActual() const { return currentRow() >= 0 ? currentRow() + 1 : 0; }
    void FijarFilaActual(int fila);
    int ColumnaActual() const { return currentColumn() >= 0 ? currentColumn() + 1 : 0; }
    // The grid holds a data row and the current row is one (the rule of every row action).
    bool HayFilaActual() const { return Filas() > 1 && FilaActual() >= 1; }

    void OcultarColumna(int columna, bool oculta = true);
    bool ColumnaOculta(int columna) const;
    int AnchoColumna(int columna) const;
    void FijarAnchoColumna(int columna, int twips);
    void AlinearColumna(int columna, Alineacion alineacion);
    void AlinearEncabezado(int columna, Alineacion alineacion);
    void FormatoColumna(int columna, Formato formato);
    // Fits the widths of columns `desde`..`hasta` (-1 = the last) to their contents and headers.
    void AjustarColumnas(int desde = 1, int hasta = -1);

    void FijarNegrita(int fila1, int columna1, int fila2, int columna2, bool negrita = true);
    // Columns 1 to the last of one row.
    void FilaEnNegrita(int fila, bool negrita = true);
    bool EsNegrita(int fila, int columna) const;

    void FijarCasilla(int fila, int columna, bool marcada);
    bool Casilla(int fila, int columna) const;

    void FijarEditable(bool editable);
    bool Editable() const { return editable_; }
    // A cell editor is open.
    bool Editando() const { return state() == EditingState; }
    void SeleccionarPorFilas(bool porFilas);

    std::function<void(int fila, int columna, bool& cancelar)> AntesDeEditar;
    std::function<void(int fila, int columna, QChar& caracter)> TeclaEnEdicion;

    // Where the cell's text sits: its column's alignment, "General" resolved by the cell's text.
    Qt::Alignment AlineacionMostrada(int fila, int columna) const;

signals:
    void despuesDeEditar(int fila, int columna);
    void dobleClic();

protected:
    bool edit(const QModelIndex& indice, EditTrigger disparo, QEvent* evento) override;
    void keyboardSearch(const QString&) override {}
    void mouseDoubleClickEvent(QMouseEvent* e) override;

private:
    void verificar(int fila, int columna) const;
    void asegurarFilaActual();

    ModeloRejilla* modelo_;

    std::vector<Alineacion> alineaciones_;
    std::vector<Formato> formatos_;
    QString esquina_;
    bool editable_ = false;
};

} // namespace tramonta
