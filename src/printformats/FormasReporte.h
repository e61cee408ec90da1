#pragma once
// What the invoice report forms (formats 40 to 42 and 311) share: the QR picture, the series'
// printer, the forms left open in the viewer, and a look at each form as it prints or shows.
#include <QImage>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "platform/reports/Informe.h"
#include "platform/reports/Rotulos.h"

namespace tramonta
{

// The invoice forms' labels and fields: the engine's face at 9 points.
inline constexpr rotulos::Rotulador RotuladorFormas{9};

// The QR code of `texto` (UTF-8, error correction L) drawn in memory: `modulo` pixels per module
// and a quiet zone of `margen` modules. A null image when the text cannot be encoded (or the QR
// library, opened when a code is first drawn, cannot be loaded).
QImage ImagenQR(const QString& texto, int margen = 3, int modulo = 5);

// The printer read for the series (PRNFACTURAS of its section), as given. An empty name is the
// system's default printer; so is a name that no installed printer has, which is said once.
QString ImpresoraDeSerie(const QString& serie, const QString& nombre);

// A form on the viewer path: shown (after its run) and kept alive until its viewer closes. A run
// that failed has been shown and the form is dropped.
void MostrarForma(std::unique_ptr<Informe> forma);
// Drops a form kept by MostrarForma; it is gone afterwards.
void SoltarForma(Informe* forma);

// The print path: each copy's label in `rotulo`, run and printed on the form's printer, then told
// to the observer. False once a copy fails (the failure has been shown); later copies are not made.
bool ImprimirCopias(Informe& forma, const QString& rotulo, const QStringList& copias);

// The base of the invoice forms: unloads itself when its viewer closes.
class FormaFactura : public Informe
{
public:
    using Informe::Informe;

protected:
    void PreviewClosed() override { SoltarForma(this); }
};
// Forms still open in a viewer.
int FormasEnVista();
// Closes every viewer, as the user would; the forms unload once the events have run.
void CerrarFormasEnVista();

// Tests: called with the form after each printed copy and once it is shown. Answers the previous.
using ObservadorForma = std::function<void(Informe& forma)>;
ObservadorForma FijarObservadorFormas(ObservadorForma observador);
void AvisarObservador(Informe& forma);

} // namespace tramonta
