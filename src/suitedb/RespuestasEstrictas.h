#pragma once
// The stand-in's strict mode: each procedure answers exactly the columns the real suite's answer is
// known to carry (a table per procedure and option), no more. The handlers may send more, for the
// demo's own checks; in strict mode those are dropped at the answer, so the program is seen to work
// on the columns a real server sends. A known column a handler does not send, and a call whose answer
// has no entry in the table, are refused in strict mode.
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "db/Comando.h"
#include "db/Recordset.h"

namespace tramonta
{

// On with TRAMONTA_SUITE_ESTRICTA set (not "0"), unless a test forces it one way.
bool SuiteEstricta();
void ForzarSuiteEstricta(std::optional<bool> estricta);

// The columns the real suite answers to `procedimiento` with `opcion` ("" for one without options),
// compared without regard to case; nothing when the table does not know the call.
std::optional<QStringList> ColumnasDeRespuesta(const QString& procedimiento, const QString& opcion);

// What the stand-in does to every procedure answer: in strict mode keeps the suite's columns of the
// call, refusing (ErrorBaseDatos) as above; otherwise nothing.
void RecortarRespuesta(const Comando& comando, Recordset& respuesta);

// The refusals of the strict check on the stand-in's answers so far, each with its reason: a screen
// may pass a failed read over in silence, so the test programs fail on any of these at their end.
QStringList RechazosEstrictos();

// One entry of the table of columns: the call it is for.
struct EntradaColumnas {
    QString procedimiento;
    QString opcion;
};
// The first call that `entradas` name twice (procedure and option compared as the table compares
// them), as a sentence naming it; nothing when each is named once.
std::optional<QString> EntradaRepetida(const std::vector<EntradaColumnas>& entradas);

// Puts the strict check on every procedure answer of the stand-in (PrepararSuiteDb calls it). A table
// that names a call twice is refused here (std::logic_error, naming it), before anything is answered.
void InstalarRespuestasEstrictas();

} // namespace tramonta
