#pragma once
// The certification of an El Salvador DTE: the state on the server first (qorGetFESalvador 5), then
// the document built, stored and signed by the signing service, then the authorisation token and
// the reception by the tax authority. Every text the signer or the tax authority receives or
// returns is stored through GuardarDTE (qorSetFESalvador), the one writer of the exchange.
//
// Settings, from Parametros at every call: FESVFirmador (signing service), FESVAmbiente
// (environment code), FESVToken (authorisation service), FESVRecepcion (reception service). Time-outs
// and certificate checks are those of section "RED" of the settings file.
//
// The issuer's tax number and the password of its signing key are installation secrets, read from
// the credentials file each time a signing request is built (keys ClaveNitDte, ClaveFirmaDte). The
// password and the token are sent and never put in a text of ours; where a peer echoes them they
// are masked in boxes, the viewer and its files, and the stored error text. The documents and the
// peers' answers are stored exactly as built or received. The signer may be a plain http address
// on this machine's loopback; the token and reception services must be https. The signer's refused
// address or oversized answer is said in its box like a missing answer; a token or reception service
// refused or answering above the size limit is a transmission failure like any other, said by the
// dispatcher's one message.
#include <QString>

#include "printformats/EmitirFactura.h"

namespace tramonta
{

inline const QString ClaveNitDte = QStringLiteral("nit_dte");
inline const QString ClaveFirmaDte = QStringLiteral("clave_firma_dte");

// True when the document is certified, now or earlier. `tipoDte` "03", "01" or "11" from the
// dispatcher; "04", "05", "07" and "14" are handled as well. Every failure has been said (a
// database failure, a missing row, the signer's transport error, the viewer after a refusal) except
// the states 0 and Null and a failed token, which the dispatcher's own message covers. A document the
// server counts as signed whose reception this workstation keeps (RecibidoSinRegistro) has that
// reception recorded instead of a transmission. Certified carries the step that, once the invoice has
// printed, drops what this workstation kept of it (FacturasSinRegistro); a reception whose record
// failed is not certified and explicada (RecibidoSinRegistro has said it all).
ResultadoCertificacion CertificarDTE(const QString& serie, long long numero, const QString& tipoDte);

// Token, the stored signing answer read back, the reception request stored and posted, its answer
// stored. True when the tax authority answers "PROCESADO" with a stamp, a string of the shape
// EsSelloRecepcion checks, and names the `codigoGeneracion` and `ambiente` sent (both strings, equal
// as written). A "PROCESADO" without a stamp is a failed reception: RecepcionSinSello in a box, the
// viewer as after a refusal, and stored with @Respuesta EstadoSinSello and @Recibido empty, so that the
// server does not count the invoice as received; one for another document or environment likewise,
// with RecepcionDeOtroDocumento. A reception whose record fails is RecibidoSinRegistro. The
// environment code is the one the last CertificarDTE read. Its answer is CertificarDTE's.
ResultadoCertificacion TransmitirDTE(const QString& serie, long long numero, const QString& tipoDte);

// A reception stamp as the tax authority writes it: 40 characters, the year in four digits, then
// capital letters and digits.
bool EsSelloRecepcion(const QString& sello);
inline const QString EstadoSinSello = QStringLiteral("SIN SELLO");
// %1: the document ("01 FSV-1001").
inline const QString RecepcionSinSello =
    QStringLiteral("Hacienda respondió PROCESADO para el documento %1 sin un sello de recepción válido: el "
                   "documento no se da por recibido.");

// %1: the document ("01 FSV-1001"); %2 and %3: the code and environment sent.
inline const QString RecepcionDeOtroDocumento =
    QStringLiteral("Hacienda respondió PROCESADO para el documento %1 sin nombrar el código de generación %2 "
                   "y el ambiente %3 enviados: el documento no se da por recibido.");

// A reception that could not be recorded: the tax authority answered "PROCESADO" with its stamp for
// this document and the write of it (qorSetFESalvador 3) failed or lost its answer. Nothing is printed.
// The reception was put among FacturasSinRegistro (the answer as received, its state and stamp, with
// the document's type, series, number and generation code, for this connection) before the write was
// sent, and stays there until the invoice prints: the next CertificarDTE of the document on this
// connection records it from there while the server still counts the document as signed and holds
// that generation code; the document is not posted to the tax authority again. %1: the document
// ("01 FSV-1001"), %2: the stamp, %3: the cause on a line of its own, or empty.
inline const QString RecibidoSinRegistro =
    QStringLiteral("Hacienda recibió el documento %1 (sello de recepción %2), pero el servidor no confirmó "
                   "que quedara registrado como recibido. No se imprimió: vuelva a emitirlo desde \"Facturas "
                   "sin firma electronica\"; se registrará esa misma recepción, sin enviarlo de nuevo, y se "
                   "imprimirá.%3");

// One qorSetFESalvador call with @Opcion, @TipoDTE, @Serie, @Numero and the option's own texts:
// 5 @JSonDTE; 2 @JSonFirmado; 1 @JSonRespuesta; 4 @JSonEnviado; 3 @JSonRespuesta, @Respuesta,
// @Recibido (texto1 to texto3 in that order). False when it could not be stored (the reason has
// been shown) or the option is none of these (nothing is sent).
bool GuardarDTE(int opcion, const QString& serie, long long numero, const QString& tipoDte,
                const QString& texto1, const QString& texto2 = {}, const QString& texto3 = {});

} // namespace tramonta
