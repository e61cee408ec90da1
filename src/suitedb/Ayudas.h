#pragma once
// Small helpers the stand-in's procedure handlers share: parameters by name, a one-column refusal
// answer, a Null amount read as zero (or a default), whether a currency exists, the answer of a rate
// reading, and the calling workstation.
#include "db/sqlite/ConexionSqlite.h"

namespace tramonta::ayudas_suite
{

inline Parametro p(const char* nombre, const Valor& v)
{
    return {QString::fromLatin1(nombre), v};
}

// The answer of a write: its Error column, empty when it went through.
inline Recordset respuesta(const QString& error)
{
    return Recordset({QStringLiteral("Error")}, {{Valor(error)}});
}

inline Decimal decimal(const Valor& v, const Decimal& defecto = Decimal())
{
    return v.esNulo() ? defecto : v.aDecimal();
}

inline bool existeMoneda(const ContextoProcedimiento& ctx, const QString& id)
{
    return !ctx.Consultar(QStringLiteral("SELECT 1 FROM Monedas WHERE IdMoneda = @id"), {p("@id", id)}).Fin();
}

// The answer of a rate reading: ERROR, ERRDESC and the rate.
inline Recordset respuestaTasa(long long error, const QString& texto, const Decimal& tasa = {})
{
    return Recordset({QStringLiteral("ERROR"), QStringLiteral("ERRDESC"), QStringLiteral("TASA")},
                     {{Valor(error), Valor(texto), Valor(tasa)}});
}

// The calling workstation as the server sees it (HOST_NAME()): the host name of the connection's
// login, in the form the register tables hold (see NombreDeEsteEquipo).
inline QString equipoQueLlama(const ContextoProcedimiento& ctx)
{
    return ctx.Equipo();
}

} // namespace tramonta::ayudas_suite
