#pragma once
// The certification of a Guatemala FEL document with the certifier: the state on the server first
// (qorGetFel), then the document built and encoded, the signing request, the certification request,
// and every outcome stored with qorSetFEL. Only a certified document answers true.
//
// Settings (Velora.ini, section "FEL"): "FIRMA" and "CERTIFICACION" the addresses of the signing
// and certification services (empty: no answer, which is stored like any missing answer);
// "CONEXION" and "TOTAL" seconds for them in place of those of section "RED"; "DEBUG" 1 opens the
// exchange viewer after a refused signing or certification. The certifier's users, keys and copy
// address come from Parametros (CargarParametrosFEL).
//
// The document reference (Tipo "-" serie "-" numero) is the certifier's guard against a document
// certified twice: a repeated attempt for one document sends the same one.
//
// Both addresses must be https: the keys travel in the requests. The keys FelPassword1 and
// FelPassword2 are masked wherever a text echoes them in boxes, the viewer and its files, and the
// stored description; the certifier's values and the certified document are stored as received.
//
// A "true" answer certifies only with values of the shape a certifier gives (our reading of the tax
// authority's numbering, which the certifier does not state): `serie` 1 to 8 letters or digits,
// `numero` 1 to 10 digits (1 to 4294967295), `uuid` 8-4-4-4-12 hexadecimal digits other than the nil
// UUID, and a certified document (`xml_certificado`) that is not blank. Anything else is stored as a failed
// attempt with RespuestaFelInvalida, said in a box, and nothing is printed; the invoice waits among the
// unsigned ones. The values must also be one certification's, as the tax authority numbers it: the
// series the authorisation's first 8 hexadecimal digits, the number the next 8 read as a decimal, and
// the certified document Base64 of XML whose NumeroAutorizacion is that authorisation (with that series
// and number where it states them). An answer that mixes another document's values is a failed
// attempt the same way, with RespuestaFelDiscordante. The certified document must also be the document
// sent: its DTE's own DatosEmision (GTDocumento/SAT/DTE/DatosEmision, each in the FEL namespace: issuer,
// receiver, date of issue, items, totals and complements) equal, element by element, to the one built
// and signed, whatever else the document carries (an addendum holding a copy counts for nothing); else
// RespuestaFelOtroDocumento, a failed attempt too.
#include <QString>

#include "einvoice/FacturasSinRegistro.h"
#include "printformats/EmitirFactura.h"

namespace tramonta
{

// `tipo` "FAC" or "FESP" (series and number) or "NCDA" (`numero` = the note's id). A failing
// database call or a document that cannot be built passes on as its exception; nothing is stored.
// Certified (now or already) for an invoice ("FAC") carries the step that, once it has printed, drops
// what this workstation kept of it (FacturasSinRegistro).
ResultadoCertificacion CertificarFEL(const QString& tipo, const QString& serie, long long numero);

inline const QString RespuestaFelInvalida =
    QStringLiteral("La respuesta del certificador no trae una serie, un número, una autorización y un "
                   "documento certificado válidos");

// %1: the authorisation the answer gives.
inline const QString RespuestaFelDiscordante =
    QStringLiteral("La respuesta del certificador no concuerda con su autorización %1: la serie y el número "
                   "no son los de esa autorización o el documento certificado no la nombra. La factura no se "
                   "da por certificada.");

// A certification that could not be recorded: the certifier certified the document and the write of
// that state (qorSetFEL) failed or lost its answer. Nothing is printed; the invoice is said as
// certified and not recorded. It was put among FacturasSinRegistro, with the certification, before the
// write was sent, and stays there until an issue prints it: the next issue on this connection finds it
// certified on the server, or records the kept certification without asking the certifier again. %1:
// the reference, %2: the authorisation, %3: the cause on a line of its own, or empty.
inline const QString CertificadaSinRegistro =
    QStringLiteral("La factura %1 quedó certificada (autorización %2), pero el servidor no confirmó que "
                   "quedara registrada como certificada. No se imprimió: vuelva a emitirla desde \"Facturas "
                   "sin firma electronica\"; se registrará esa misma certificación y se imprimirá.%3");

// %1: the authorisation the answer gives.
inline const QString RespuestaFelOtroDocumento =
    QStringLiteral("El documento certificado que devolvió el certificador con la autorización %1 no es el "
                   "documento enviado (emisor, receptor, fecha de emisión, totales o líneas distintos): la "
                   "factura no se da por certificada.");

// Said after the certifier's refusal of an invoice (its signing or its certification answer not
// "true"), on a line of its own after the certifier's last text, or alone when the certifier gave
// none: the invoice left the screen it was issued from and waits in the unsigned list. %1: the
// series, %2: the number.
inline const QString FacturaEnEspera =
    QStringLiteral("La factura %1-%2 no quedo certificada: queda en \"Facturas sin firma electronica\", "
                   "desde donde puede emitirse de nuevo.");

// One qorSetFEL call: "CER" stores option "01" ("FAC"), "04" ("FESP") or "03" ("NCDA", with
// @IdNCR); any other status "02" for "FAC" and "FESP" and nothing for "NCDA". The keys of
// ParametrosFEL are masked in `Descripcion` and in no other text. The texts other than RespuestaB64
// are cut to 4000 characters: our assumption of what the server's parameters
// hold, not a size the server states (the certifier's values, checked above, are far shorter).
// False when the connection did not open (said by it); a failed command throws ErrorBaseDatos.
bool GuardarFEL(const QString& estado, const QString& tipo, const QString& serie, long long numero,
                const QString& Resultado, const QString& Descripcion, const QString& IdSat,
                const QString& IdSerieSat, const QString& cae, const QString& RespuestaB64);

} // namespace tramonta
