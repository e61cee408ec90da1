#include "platform/printing/Impresora.h"

#include <QDir>
#include <algorithm>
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
    x_ = y_ = origen_ = 0;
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

QStringList PiezasDeRollo(const FuenteResuelta& fuente, const QString& texto, double ancho)
{
    auto cabe = [&](const QString& s, double escala) {
        return AnchoTexto(fuente, s) * escala <= ancho + 0.5;
    };
    if (ancho <= 0 || cabe(texto, 1))
        return {texto};
    const double puntos = fuente.fuente.pointSizeF();
    const double escalaMinima = puntos > TamanoMinimoRollo ? TamanoMinimoRollo / puntos : 1.0;
    QStringList piezas;
    QString resto = texto;
    while (!resto.isEmpty() && !cabe(resto, 1)) {
        // The last blank before which the line still fits; the blank itself goes with the cut.
        qsizetype corte = -1;
        for (qsizetype b = resto.indexOf(u' ', 1); b > 0; b = resto.indexOf(u' ', b + 1)) {
            if (!cabe(resto.left(b), 1))
                break;
            corte = b;
        }
        if (corte > 0) {
            piezas << resto.left(corte);
            resto = resto.mid(corte + 1);
            continue;
        }
        // A word wider than the roll by itself: alone on its line, smaller, and cut where even the
        // smallest size fills the roll.
        const qsizetype blanco = resto.indexOf(u' ', 1);
        const QString palabra = blanco > 0 ? resto.left(blanco) : resto;
        if (cabe(palabra, escalaMinima)) {
            piezas << palabra;
            resto = blanco > 0 ? resto.mid(blanco + 1) : QString();
            continue;
        }
        qsizetype n = 1;
        while (n < palabra.size() && cabe(palabra.left(n + 1), escalaMinima))
            ++n;
        piezas << resto.left(n);
        resto = resto.mid(n);
    }
    if (!resto.isEmpty())
        piezas << resto;
    return piezas;
}

void Impresora::Print(const QString& texto, Salto salto)
{
    const FuenteResuelta fuente = resuelta();
    abrirSiHaceFalta();
    // On a receipt roll a whole line too wide for it goes on on the lines below, cut at blanks.
    if (salto == Salto::Linea && x_ == 0) {
        qsizetype n = texto.size();
        while (n > 0 && texto[n - 1] == u'\r')
            --n;
        const QString visible = texto.left(n);
        const QStringList piezas = PiezasDeRollo(fuente, visible, documento_->AnchoRollo());
        if (piezas.size() > 1) {
            const QString retornos = texto.mid(visible.size());
            for (const QString& pieza : piezas)
                imprimirLinea(fuente, pieza + retornos, salto);
            return;
        }
    }
    imprimirLinea(fuente, texto, salto);
}

void Impresora::imprimirLinea(const FuenteResuelta& fuente, const QString& texto, Salto salto)
{
    // A layout that goes back above the page it continued on (its totals after a long run of lines)
    // writes positions of this page again.
    if (y_ < origen_)
        origen_ = 0;
    double y = y_ - origen_;
    // A line that ends below the foot goes on on the next page at its distance below the foot, as
    // continuous forms feed; one straddling the foot starts that page. Every field of the line then
    // lands on that same page. A failure loses this line only: the lines already printed stay in
    // the same job.
    const double alto = documento_->AreaImprimible().height();
    while (y > 0 && y + fuente.altoLinea > alto) {
        documento_->PaginaNueva(true);
        const double pasado = std::min(y, alto);
        origen_ += pasado;
        y -= pasado;
    }
    Trazo trazo;
    trazo.x = x_;
    trazo.y = y;
    trazo.escala = escala_;
    trazo.xEscala = aEscala(x_);
    trazo.yEscala = aEscala(y);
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
    x_ = y_ = origen_ = 0;
}

void Impresora::EndDoc()
{
    if (!documento_)
        return;
    std::unique_ptr<DocumentoImpresion> documento = std::move(documento_);
    x_ = y_ = origen_ = 0;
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
    x_ = y_ = origen_ = 0;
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
