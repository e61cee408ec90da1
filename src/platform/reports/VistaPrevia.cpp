/*
 * Shows an Informe's pages one at a time in a window and prints them. Moving between pages,
 * zooming and refreshing all end in `pintar`, which draws the current page anew. Window and layout
 * point at each other and either may go first, so the window tests the shared flag `vivoInforme_`
 * before it follows `informe_`. `Informe::Show` opens the window or refreshes the one already
 * open; closing it unlinks both sides and tells the layout later, from the event loop.
 */
#include "platform/reports/VistaPrevia.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QPixmap>
#include <QScreen>
#include <QScrollArea>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include "platform/dialogs/Dialogos.h"
#include "platform/printing/Impresora.h"
#include "platform/reports/Informe.h"
#include "platform/reports/PintarInforme.h"

namespace tramonta
{

// Holding a share of `vivo_` keeps the flag readable after the layout is destroyed. The first
// drawing comes last because it needs the label, the sheet and the toolbar built above it.
VistaPrevia::VistaPrevia(Informe* informe) : QWidget(nullptr), informe_(informe), vivoInforme_(informe->vivo_)
{
    // Qt destroys the window once it is closed, so `closeEvent` has to clear the layout's pointer
    // to it.
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("VistaPrevia"));
    setWindowTitle(informe->Caption);
    auto* capa = new QVBoxLayout(this);
    capa->setContentsMargins(0, 0, 0, 0);
    barra_ = new QToolBar(this);
    barra_->setObjectName(QStringLiteral("Toolbar"));
    capa->addWidget(barra_);

    QAction* imprimir = barra_->addAction(QStringLiteral("Imprimir"));
    imprimir->setObjectName(QStringLiteral("btImprimir"));
    connect(imprimir, &QAction::triggered, this, [this] { this->imprimir(); });
    barra_->addSeparator();
    QAction* primera = barra_->addAction(QStringLiteral("|<"));
    primera->setObjectName(QStringLiteral("btPrimera"));
    connect(primera, &QAction::triggered, this, [this] { IrAPagina(0); });
    QAction* anterior = barra_->addAction(QStringLiteral("<"));
    anterior->setObjectName(QStringLiteral("btAnterior"));
    connect(anterior, &QAction::triggered, this, [this] { IrAPagina(pagina_ - 1); });
    lPagina_ = new QLabel(this);
    lPagina_->setObjectName(QStringLiteral("lPagina"));
    barra_->addWidget(lPagina_);
    QAction* siguiente = barra_->addAction(QStringLiteral(">"));
    siguiente->setObjectName(QStringLiteral("btSiguiente"));
    connect(siguiente, &QAction::triggered, this, [this] { IrAPagina(pagina_ + 1); });
    QAction* ultima = barra_->addAction(QStringLiteral(">|"));
    ultima->setObjectName(QStringLiteral("btUltima"));
    connect(ultima, &QAction::triggered, this, [this] { IrAPagina(Paginas() - 1); });
    barra_->addSeparator();
    cbZoom_ = new QComboBox(this);
    cbZoom_->setObjectName(QStringLiteral("cbZoom"));
    for (int z : {50, 75, 100, 125, 150, 200})
        cbZoom_->addItem(QStringLiteral("%1%").arg(z), z / 100.0);
    // Index 2 is 100%, which matches the initial `zoom_` of 1.0. `activated` fires only on the
    // user's choice, so when `FijarZoom` sets the index it is not called again.
    cbZoom_->setCurrentIndex(2);
    connect(cbZoom_, &QComboBox::activated, this,
            [this](int i) { FijarZoom(cbZoom_->itemData(i).toDouble()); });
    barra_->addWidget(cbZoom_);
    separadorHerramientas_ = barra_->addSeparator();

    area_ = new QScrollArea(this);
    area_->setObjectName(QStringLiteral("Paginas"));
    area_->setAlignment(Qt::AlignHCenter);
    area_->setBackgroundRole(QPalette::Dark);
    hoja_ = new QLabel;
    hoja_->setObjectName(QStringLiteral("Hoja"));
    area_->setWidget(hoja_);
    capa->addWidget(area_, 1);
    resize(900, 700);
    ActualizarHerramientas();
    Refrescar();
}

VistaPrevia::~VistaPrevia()
{
    // Covers a window destroyed without being closed; after a normal close `informe_` is already
    // null.
    if (informe_ && *vivoInforme_ && informe_->vista_ == this)
        informe_->vista_ = nullptr;
}

int VistaPrevia::Paginas() const
{
    // Counting 0 pages for a layout that is gone is what makes `pintar` clear the sheet instead of
    // reaching for a page.
    return informe_ && *vivoInforme_ ? static_cast<int>(informe_->Pages().size()) : 0;
}

void VistaPrevia::IrAPagina(int pagina)
{
    // The inner max keeps the range valid with no pages (0 to 0). With 5 pages, asking for 7 gives
    // 4 and asking for -1 gives 0, so the arrows need no checks of their own.
    pagina_ = std::clamp(pagina, 0, std::max(0, Paginas() - 1));
    pintar();
}

void VistaPrevia::FijarZoom(double zoom)
{
    zoom_ = std::clamp(zoom, 0.1, 8.0);
    // A zoom that is not in the list, such as 1.1, still applies, but the box goes on showing its
    // previous entry.
    const int i = cbZoom_->findData(zoom_);
    if (i >= 0)
        cbZoom_->setCurrentIndex(i);
    pintar();
}

QAction* VistaPrevia::Herramienta(const QString& caption) const
{
    // The property marks tools added by the layout, so one captioned "<" is not mistaken for the
    // window's own button.
    for (QAction* a : barra_->actions())
        if (a->property("herramienta").toBool() && a->text() == caption)
            return a;
    return nullptr;
}

void VistaPrevia::Refrescar()
{
    if (informe_ && *vivoInforme_)
        setWindowTitle(informe_->Caption);
    // Going to the same page again clamps it: if the layout shrank from 10 pages to 3 while index
    // 7 was showing, index 2 is shown.
    IrAPagina(pagina_);
}

void VistaPrevia::ActualizarHerramientas()
{
    if (!informe_ || !*vivoInforme_)
        return;
    for (const QString& caption : informe_->Herramientas()) {
        // Captions already on the bar are skipped, so this can run after each added tool without
        // repeating the earlier ones.
        if (Herramienta(caption))
            continue;
        auto* a = new QAction(caption, barra_);
        a->setProperty("herramienta", true);
        barra_->addAction(a);
        connect(a, &QAction::triggered, this, [this, caption] {
            if (informe_ && *vivoInforme_)
                informe_->ToolbarClick(caption);
        });
    }
}

void VistaPrevia::Soltar(VistaPrevia* vista)
{
    // With the pointer cleared first, `closeEvent` returns early and a layout that is going away
    // gets no PreviewClosed.
    vista->informe_ = nullptr;
    vista->close();
}

void VistaPrevia::closeEvent(QCloseEvent* e)
{
    QWidget::closeEvent(e);
    if (!informe_ || !*vivoInforme_)
        return;
    Informe* inf = informe_;
    // Cleared before the notice is queued, so a second close event cannot send another one.
    informe_ = nullptr;
    if (inf->vista_ == this)
        inf->vista_ = nullptr;
    // The layout may unload itself there; never while the click that closed us is still running.
    std::shared_ptr<bool> vivo = vivoInforme_;
    // The lambda captures the layout and its flag but not `this`, since the window may be deleted
    // before it runs; the flag is tested then because the layout may be gone too.
    QTimer::singleShot(0, [inf, vivo] {
        if (*vivo)
            inf->PreviewClosed();
    });
}

void VistaPrevia::pintar()
{
    const int n = Paginas();
    lPagina_->setText(n == 0 ? QStringLiteral(" 0 / 0 ")
                             : QStringLiteral(" %1 / %2 ").arg(pagina_ + 1).arg(n));
    if (n == 0) {
        hoja_->clear();
        hoja_->resize(1, 1);
        return;
    }
    // Zoom multiplies the drawing resolution rather than stretching a picture: 96 dots to the inch
    // at 1.5 draws the page at 144.
    const double ppp = (screen() ? screen()->logicalDotsPerInch() : 96.0) * zoom_;
    const QImage img = ImagenPagina(informe_->Pages()[static_cast<size_t>(pagina_)], ppp);
    hoja_->setPixmap(QPixmap::fromImage(img));
    hoja_->resize(img.size());
}

void VistaPrevia::imprimir()
{
    if (!informe_ || !*vivoInforme_)
        return;
    const QString actual = Printer.DeviceName();
    const QString elegida = Dialogos::ElegirImpresora(ImpresorasInstaladas(), actual);
    if (elegida.isEmpty())
        return;
    // `ImprimirPaginas` prints on the current Printer, so the chosen one is selected just for this
    // job. The catch below shows a printing error and lets execution reach the line that puts the
    // previous printer back.
    if (elegida != actual)
        Printer.Elegir(elegida);
    try {
        ImprimirPaginas(informe_->Pages(), informe_->Caption);
    } catch (const ErrorImpresora& e) {
        MensajeError(e.mensaje());
    }
    if (elegida != actual)
        Printer.Elegir(actual);
}

VistaPrevia* Informe::Show()
{
    // Pages are generated only if they have not been yet; when `Run` returns false no window is
    // opened and the caller gets null.
    if (!generado_ && !Run())
        return nullptr;
    if (!vista_)
        vista_ = new VistaPrevia(this);
    else
        vista_->Refrescar();
    vista_->show();
    vista_->raise();
    vista_->activateWindow();
    return vista_;
}

void Informe::CerrarVista()
{
    // Goes through `closeEvent`, which sets `vista_` to null and queues PreviewClosed, unlike
    // `Soltar`.
    if (vista_)
        vista_->close();
}

} // namespace tramonta
