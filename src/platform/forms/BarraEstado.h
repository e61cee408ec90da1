#pragma once
// A status bar with panels, numbered from 1 as the old control numbered them. A panel shows a text
// the program writes, or by itself the current date or time.
#include <QStatusBar>
#include <QTimer>

class QLabel;

namespace tramonta
{

class BarraEstado : public QStatusBar
{
    Q_OBJECT
public:
    enum class Estilo { Texto, Fecha, Hora };

    explicit BarraEstado(const QString& nombre, QWidget* padre = nullptr);

    // Answers the new panel's number. A width of 0 lets the panel take the room left.
    int AgregarPanel(const QString& texto = {}, Estilo estilo = Estilo::Texto, int anchoTwips = 0);
    int Paneles() const { return static_cast<int>(paneles_.size()); }
    QString Panel(int numero) const;
    void FijarPanel(int numero, const QString& texto);
    QLabel* EtiquetaPanel(int numero) const;

private:
    void refrescar();

    std::vector<std::pair<QLabel*, Estilo>> paneles_;
    QTimer reloj_;
};

} // namespace tramonta
