#pragma once
// The invoice issue: the one way into the invoice layouts. It reads the print format of the
// invoice's series, has the invoice certified where the format demands it, and prints the format's
// layout with its copies.
#include <QString>
#include <functional>

#include "platform/text/Decimal.h"

namespace tramonta
{

// Copy labels handed to the layouts that print one.
inline const QString CopiaOriginal = QStringLiteral("ORIGINAL - CLIENTE");
inline const QString CopiaArchivo = QStringLiteral("COPIA - ARCHIVO");

// What became of an issue: the layout was run (its own failures it has said itself), the
// certification the format demands did not certify the invoice, or nothing could be issued (no
// format row, a format without a layout in the table or one not known, no connection).
enum class ResultadoEmision { Impresa, NoCertificada, NoEmitida };

// Issues the invoice `serie`-`numero`. `total` reaches format 311 only, `pago` formats 40 to 42,
// `cambio` no route; both callers pass 0 for each.
//
// It catches nothing: a failed format read (ErrorBaseDatos), and what a layout that lets its
// failures through throws (ErrorBaseDatos, ErrorImpresora, ErrorRutina), reach the caller, and the
// copies after the failure are not printed. A series without a format row is said here
// (MensajeError) and nothing is issued. A failed certification returns normally: a Guatemala
// format says nothing of its own, an El Salvador one shows "No se logro firmar documento, no se
// puede imprimir" unless the certification has said it all (ResultadoCertificacion::explicada). Once
// the layout has run, the certification's step for a printed invoice runs (alImprimir). Unknown
// formats are ignored in silence. The outcome tells the caller which of these it was.
ResultadoEmision EmitirFactura(const QString& serie, long long numero, const Decimal& total = {},
                               const Decimal& pago = {}, const Decimal& cambio = {});

// ---------------------------------------------------------------- the certification steps
// They belong to the electronic-invoicing subsystem, which supplies them at start-up. Until one is
// supplied, a format that needs it counts as not certified: nothing is printed.

// What a certification did, for the issue that asked for it.
struct ResultadoCertificacion {
    // A certification that says no more than whether it certified: nothing told of its own, nothing
    // to do once printed. What a test double answers.
    ResultadoCertificacion(bool certificada = false) : certificada(certificada) {}

    // Not certified, and the certification's own box has told the cashier the whole truth (for
    // example that the document was received and is to be issued again from elsewhere): the issue
    // adds no box of its own, whose words would say the signing failed.
    static ResultadoCertificacion Explicada()
    {
        ResultadoCertificacion r(false);
        r.explicada = true;
        return r;
    }

    // Certified, now or already.
    bool certificada = false;
    bool explicada = false;
    // Run once the issue has run its layout (the invoice is printed): it drops what the workstation
    // kept of the invoice until then. Dropped unrun when nothing prints (not certified, no layout, a
    // failure that a layout let through).
    std::function<void()> alImprimir;

    explicit operator bool() const { return certificada; }
};

// Document kind ("FAC"), series, number.
using CertificadorFEL =
    std::function<ResultadoCertificacion(const QString& tipo, const QString& serie, long long numero)>;
// Series, number, DTE type ("03", "01", "11").
using CertificadorDTE =
    std::function<ResultadoCertificacion(const QString& serie, long long numero, const QString& tipoDte)>;

// An empty function takes the step away again.
void FijarCertificarFEL(CertificadorFEL certificar);
void FijarCertificarDTE(CertificadorDTE certificar);

} // namespace tramonta
