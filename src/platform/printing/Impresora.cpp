#include "platform/printing/Impresora.h"

#include <QDir>
#include <cmath>

#include "platform/printing/ImpresoraQt.h"

namespace tramonta
{

Impresora Printer;

namespace
{

std::shared_ptr<ProveedorImpresoras>& proveedorInstalado()
{
    static std::shared_ptr<ProveedorImpresoras> p;
    return p;
}

ProveedorImpresoras& proveedor()
{
    auto& p = proveedorInstalado();
    if (!p)
        p = CrearImpresorasSistema();
    return *p;
}

QString& carpetaPdf()
{
    static QString c;
    return c;
}

// Blanks only, as the old runtime's Trim: a tab or line break in a name is part of it.
QString quitarBlancos(const QString& s)
{
    qsizetype i = 0, j = s.size();
    while (i < j && s[i] == u' ')
        ++i;
    while (j > i && s[j - 1] == u' ')
        --j;
    return s.mid(i, j - i);
}

} // namespace

QString Trazo::visible() const
{
    qsizetype n = texto.size();
    while (n > 0 && texto[n - 1] == u'\r')
        --n;
    return texto.left(n);
}

std::shared_ptr<ProveedorImpresoras> InstalarImpresoras(std::shared_ptr<ProveedorImpresoras> nuevo)
{
    Printer.Reiniciar();
    auto previo = std::move(proveedorInstalado());
    proveedorInstalado() = std::move(nuevo);
    return previo;
}

void FijarCarpetaPdf(const QString& carpeta)
{
    carpetaPdf() = carpeta;
}

QString CarpetaPdf()
{
    if (carpetaPdf().isEmpty())
        return QDir::home().filePath(QStringLiteral("TramontaCaja/pdf"));
    return carpetaPdf();
}

QString NombreArchivoSeguro(const QString& nombre)
{
    QString r;
    r.reserve(nombre.size());
    for (QChar c : nombre) {
        const char16_t u = c.unicode();
        const bool peligroso =
            u == u'/' || u == u'\\' || u < 0x20 || u == 0x7f || c.category() == QChar::Other_Control;
        r += peligroso ? QChar(u'_') : c;
    }
    // Not ".", "..", nor a hidden file the user would not find.
    for (qsizetype i = 0; i < r.size() && r[i] == u'.'; ++i)
        r[i] = u'_';
    return r.isEmpty() ? QStringLiteral("_") : r;
}

QStringList ImpresorasInstaladas()
{
    return proveedor().Instaladas();
}

QString ImpresoraPorDefecto()
{
    return proveedor().PorDefecto();
}

bool SeleccionarImpresora(const QString& nombre)
{
    const QString buscado = quitarBlancos(nombre);
    for (const QString& dispositivo : proveedor().Instaladas()) {
        if (quitarBlancos(dispositivo) == buscado) {
            Printer.Elegir(dispositivo);
            return true;
        }
    }
    return false;
}

Impresora::~Impresora()
{
    // At the end of the run the back end's Qt objects may already be gone: a document still open
    // then is left to the process's end rather than torn down.
    (void)documento_.release();
}

QString Impresora::DeviceName() const
{
    if (!dispositivo_)
        dispositivo_ = proveedor().PorDefecto();
    return *dispositivo_;
}

void Impresora::Elegir(const QString& dispositivo)
{
    Reiniciar();
    dispositivo_ = dispositivo;
}

void Impresora::Reiniciar()
{
    KillDoc();
    dispositivo_.reset();
    fuente_ = EstadoFuente();
    resuelta_.reset();
    color_ = Qt::black;
    escala_ = Escala::Twips;
    x_ = y_ = 0;
    papel_.reset();
    titulo_.clear();
    rollo_ = false;
}

void Impresora::FontName(const QString& nombre)
{
    fuente_.nombre = nombre;
    resuelta_.reset();
}

void Impresora::FontSize(double puntos)
{
    fuente_.tamano = puntos;
    resuelta_.reset();
}

void Impresora::FontBold(bool negrita)
{
    fuente_.negrita = negrita;
    resuelta_.reset();
}

void Impresora::FontItalic(bool cursiva)
{
    fuente_.cursiva = cursiva;
    resuelta_.reset();
}

double Impresora::aEscala(double twips) const
{
    return escala_ == Escala::Centimetros ? twips / TwipsPorCentimetro : twips;
}

double Impresora::aTwips(double valor) const
{
    return escala_ == Escala::Centimetros ? valor * TwipsPorCentimetro : valor;
}

const FuenteResuelta& Impresora::resuelta()
{
    if (!resuelta_)
        resuelta_ = ResolverFuente(fuente_);
    return *resuelta_;
}

void Impresora::abrirSiHaceFalta()
{
    if (documento_)
        return;
    PedidoDocumento pedido{DeviceName(), titulo_, papel_, rollo_};
    documento_ = proveedor().Abrir(pedido);
}

void Impresora::Print(const QString& texto, Salto salto)
{
    const FuenteResuelta fuente = resuelta();
    abrirSiHaceFalta();
    // A failure loses this line only: the lines already printed stay in the same job.
    if (y_ > 0 && y_ + fuente.altoLinea > documento_->AreaImprimible().height()) {
        documento_->PaginaNueva(true);
        y_ = 0;
    }
    Trazo trazo;
    trazo.x = x_;
    trazo.y = y_;
    trazo.escala = escala_;
    trazo.xEscala = aEscala(x_);
    trazo.yEscala = aEscala(y_);
    trazo.texto = texto;
    trazo.salto = salto;
    trazo.estado = fuente_;
    trazo.fuente = fuente;
    trazo.color = color_;
    documento_->Escribir(trazo);
    if (salto == Salto::Linea) {
        x_ = 0;
        y_ += fuente.altoLinea;
    } else if (trazo.visible().size() != texto.size()) {
        x_ = 0;
    } else {
        x_ += AnchoTexto(fuente, texto);
    }
}

void Impresora::Dibujar(const Figura& figura)
{
    abrirSiHaceFalta();
    documento_->Dibujar(figura);
}

void Impresora::NewPage()
{
    abrirSiHaceFalta();
    try {
        documento_->PaginaNueva(false);
    } catch (const ErrorImpresora&) {
        KillDoc();
        throw;
    }
    x_ = y_ = 0;
}

void Impresora::EndDoc()
{
    if (!documento_)
        return;
    std::unique_ptr<DocumentoImpresion> documento = std::move(documento_);
    x_ = y_ = 0;
    titulo_.clear();
    rollo_ = false;
    try {
        documento->Terminar();
    } catch (const ErrorImpresora&) {
        documento->Abortar();
        throw;
    }
}

void Impresora::KillDoc()
{
    x_ = y_ = 0;
    titulo_.clear();
    rollo_ = false;
    if (!documento_)
        return;
    std::unique_ptr<DocumentoImpresion> documento = std::move(documento_);
    documento->Abortar();
}

void Impresora::FijarPapel(const QSizeF& milimetros)
{
    // A size no printer can take is refused here the way a driver refuses it: the paper stays.
    if (!(milimetros.width() > 0 && milimetros.height() > 0) || !std::isfinite(milimetros.width()) ||
        !std::isfinite(milimetros.height()))
        return;
    papel_ = milimetros;
    if (documento_)
        documento_->CambiarPapel(milimetros);
}

} // namespace tramonta
