#pragma once
// What an amount box or a count cell holds, read the one way every screen reads it before it shows
// or sends it. A key filter only shapes what is typed; text pasted or written by the program reaches
// these readers the same way, so they are the guard.
#include <QLineEdit>
#include <QString>
#include <optional>

#include "db/Valor.h"
#include "platform/forms/CajaTexto.h"
#include "platform/text/Decimal.h"

namespace tramonta
{

// What a screen says about refused values.
extern const QString MensajeImporteExcesivo;
extern const QString MensajeImporteNoEsMonto;
extern const QString MensajeImporteNegativo;
extern const QString MensajeCantidadNoEntera;

// An amount typed into a box, read as ValorNumerico reads it (thousands commas dropped); nullopt
// when typed keys could not have written it (anything but digits, one point and thousands commas in
// their places, a leading minus aside: "1E15", "12,50", "1 000" are none), or when it cannot be
// carried as written: beyond what the exact type holds, more significant digits than are kept, or
// too long to be written with its cents.
std::optional<Decimal> ImporteTecleado(const QString& texto);

// The amount as the box shows it once it has been left: ImporteTecleado rounded to cents, half away
// from zero, as "##,##0.00" rounds. What a screen that shows cents sends.
std::optional<Decimal> ImporteEnCentavos(const QString& texto);

// True when the amount written with its cents reads back as itself: what a label or box showing it
// can hand on without a digit lost.
bool ImporteRepresentable(const Decimal& monto);

// A number of pieces: empty is none (0); otherwise digits only, without sign, point, blank or
// thousands separator. nullopt for anything else, or for a count beyond what the exact type holds.
std::optional<Decimal> CantidadTecleada(const QString& texto);

// The text an amount box shows once it is left: its amount written "##,##0.00", or the text left as
// it is when it cannot be carried, so that the refusal at the save matches what the cashier sees.
QString ImporteAlSalir(const QString& texto);

// An amount box read for a save, as ImporteEnCentavos, and only an amount that fits the box as typed
// keys write it: a paste longer than the box takes is never cut down to another amount.
std::optional<Decimal> ImporteDeCaja(const CajaTexto& caja);

// An amount box read for a save: ImporteDeCaja, written back into the box when it held text (the
// value sent is the value shown). A text that is no amount is refused with MensajeError of
// MensajeImporteNoEsMonto, an amount that cannot be carried with `excesivo`, a negative one with `negativo`,
// each in the wording of the screen that asks (`noEsMonto` too, for a screen whose messages are not
// in capitals); both answer nullopt.
std::optional<Decimal> ImporteParaGrabar(CajaTexto* caja, const QString& excesivo, const QString& negativo,
                                         const QString& noEsMonto = MensajeImporteNoEsMonto);

// A value as a grid cell holds it: a Null is empty, an amount its exact digits (the old runtime's
// 15-digit text would show "1E+20"), anything else as TextoDeValor writes it.
QString TextoDeCelda(const Valor& valor);

// A grid cell's display format applied to its text; the text unchanged when the number it holds
// cannot be written in that format (more digits than the exact type carries once the places are
// added). A cell is painted at any time: it never throws.
QString FormatoDeCelda(const QString& texto, const QString& patron);

// True when typed keys could have written `texto` as an amount (digits, one point, thousands commas in
// their places, a leading minus), whatever its size.
bool EscritoComoImporte(const QString& texto);

// What a screen says about a refused amount: `noEsMonto` (MensajeImporteNoEsMonto unless the screen
// words it in its own case) when the text is not written as an amount at all ("abc", "12,50", "+25",
// full-width digits), else `excesivo`.
QString MensajeImporteRechazado(const QString& texto, const QString& excesivo,
                                const QString& noEsMonto = MensajeImporteNoEsMonto);

} // namespace tramonta
