#pragma once
// The preview window of a report layout: pages, zoom, print, and the tools a layout adds by
// caption. It never blocks its caller and may outlive the screen that opened it; closing it tells
// the layout (PreviewClosed) once the click or call that closed it has finished.
#include <QWidget>
#include <memory>

class QAction;
class QComboBox;
class QLabel;
class QScrollArea;
class QToolBar;

namespace tramonta
{

class Informe;

class VistaPrevia : public QWidget
{
    Q_OBJECT
public:
    explicit VistaPrevia(Informe* informe);
    ~VistaPrevia() override;

    int PaginaActual() const { return pagina_; } // 0-based
    int Paginas() const;
    void IrAPagina(int pagina);
    double Zoom() const { return zoom_; }
    void FijarZoom(double zoom);
    QToolBar* Barra() const { return barra_; }
    // The toolbar tool with that caption, or null.
    QAction* Herramienta(const QString& caption) const;
    Informe* informe() const { return informe_; }

    // For the layout: its pages changed / a tool was added / it is going away.
    void Refrescar();
    void ActualizarHerramientas();
    static void Soltar(VistaPrevia* vista);

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void pintar();
    void imprimir();

    Informe* informe_;
    std::shared_ptr<bool> vivoInforme_;
    QToolBar* barra_;
    QComboBox* cbZoom_;
    QLabel* lPagina_;
    QScrollArea* area_;
    QLabel* hoja_;
    QAction* separadorHerramientas_ = nullptr;
    int pagina_ = 0;
    double zoom_ = 1.0;
};

} // namespace tramonta
