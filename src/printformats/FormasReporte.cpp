/*
 * Holds the steps the report forms share: printing labelled copies, drawing QR codes, settling a
 * series' printer and keeping viewed forms alive. A form in the viewer is owned by one list, which
 * `MostrarForma` fills and `SoltarForma` empties. An observer, when set, hears of each printed
 * copy and each form shown.
 */
#include "printformats/FormasReporte.h"

#include <QPainter>
#include <list>
#include <mutex>
#include <qrencode.h>
#include <vector>

#include "db/Sesion.h"
#include "platform/dialogs/Dialogos.h"
#include "platform/loader/BibliotecaDinamica.h"
#include "platform/printing/Impresora.h"
#include "shell/Ini.h"

namespace tramonta
{

namespace
{

ObservadorForma& observador()
{
    static ObservadorForma o;
    return o;
}

std::list<std::unique_ptr<Informe>>& abiertas()
{
    static std::list<std::unique_ptr<Informe>> l;
    return l;
}

// The QR library, opened the first time a code is drawn (only the electronic invoices' forms carry
// one). Null when it cannot be opened: then no code can be made, as when the library refuses one.
struct FuncionesQr {
    decltype(&QRcode_encodeString8bit) codificar;
    decltype(&QRcode_free) soltar;
};

// The table is published only when both functions are found, so a caller gets the pair or null.
// The search runs once; a failure is not tried again.
const FuncionesQr* funcionesQr()
{
    static std::once_flag una;
    static BibliotecaDinamica b(TRAMONTA_ARCHIVO_QRENCODE, "la biblioteca de códigos QR (libqrencode)");
    static FuncionesQr f{};
    static const FuncionesQr* tabla = nullptr;
    std::call_once(una, [] {
        if (b.Buscar(f.codificar, "QRcode_encodeString8bit") && b.Buscar(f.soltar, "QRcode_free"))
            tabla = &f;
    });
    return tabla;
}

} // namespace

bool ImprimirCopias(Informe& forma, const QString& rotulo, const QStringList& copias)
{
    for (const QString& copia : copias) {
        // The label is set before `Restart` so that the new run carries it. The first copy that
        // fails ends the loop, and an empty list counts as success.
        forma.etiqueta(rotulo).Text = copia;
        forma.Restart();
        if (!forma.PrintReport())
            return false;
        AvisarObservador(forma);
    }
    return true;
}

QImage ImagenQR(const QString& texto, int margen, int modulo)
{
    const FuncionesQr* q = funcionesQr();
    if (!q)
        return {};
    const QByteArray datos = texto.toUtf8();
    QRcode* qr = q->codificar(datos.constData(), 0, QR_ECLEVEL_L);
    if (!qr)
        return {};
    // The margin counts modules on both sides: a 21-module code with margin 2 and module 3 gives
    // (21 + 4) * 3 = 75 pixels, its first module at pixel 6.
    const int lado = (qr->width + 2 * margen) * modulo;
    QImage imagen(lado, lado, QImage::Format_RGB32);
    imagen.fill(Qt::white);
    {
        // The inner block ends the painter before the image is returned.
        QPainter p(&imagen);
        for (int y = 0; y < qr->width; ++y)
            for (int x = 0; x < qr->width; ++x)
                if (qr->data[y * qr->width + x] & 1)
                    p.fillRect((x + margen) * modulo, (y + margen) * modulo, modulo, modulo, Qt::black);
    }
    q->soltar(qr);
    return imagen;
}

QString ImpresoraDeSerie(const QString& serie, const QString& nombre)
{
    // The copies never go wherever the last ticket left the current printer.
    if (nombre.isEmpty())
        return ImpresoraPorDefecto();
    if (ImpresorasInstaladas().contains(nombre))
        return nombre;
    const QString defecto = ImpresoraPorDefecto();
    Dialogos::Informar(QStringLiteral("La impresora \"%1\" de la serie %2 no esta instalada; la factura "
                                      "se imprime en la impresora predeterminada (%3).")
                           .arg(nombre, serie, defecto),
                       QStringLiteral("Aviso"));
    return defecto;
}

void MostrarForma(std::unique_ptr<Informe> forma)
{
    auto& l = abiertas();
    // The list owns the form before it is shown; a refused `Show` destroys it again.
    l.push_back(std::move(forma));
    Informe& f = *l.back();
    if (!f.Show()) {
        l.pop_back();
        return;
    }
    AvisarObservador(f);
}

int FormasEnVista()
{
    return static_cast<int>(abiertas().size());
}

void CerrarFormasEnVista()
{
    // The pointers are copied first, because a closing view may call `SoltarForma` and change the
    // list under the loop.
    std::vector<Informe*> formas;
    for (const auto& f : abiertas())
        formas.push_back(f.get());
    for (Informe* f : formas)
        f->CerrarVista();
}

// Removal destroys the form; a pointer not in the list changes nothing.
void SoltarForma(Informe* forma)
{
    abiertas().remove_if([forma](const std::unique_ptr<Informe>& f) { return f.get() == forma; });
}

// Returns the former observer, so the caller can put it back.
ObservadorForma FijarObservadorFormas(ObservadorForma o)
{
    ObservadorForma previo = std::move(observador());
    observador() = std::move(o);
    return previo;
}

void AvisarObservador(Informe& forma)
{
    if (observador())
        observador()(forma);
}

} // namespace tramonta
