#pragma once
// Small helpers the stand-in's procedure handlers share: parameters by name, a one-column refusal
// answer, a Null amount read as zero, and the calling computer's name.
#include <QSysInfo>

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

inline Decimal decimal(const Valor& v)
{
    return v.esNulo() ? Decimal() : v.aDecimal();
}

// The calling computer as the server sees it (HOST_NAME()): the first label of the host name, in
// upper case, at most 15 characters.
inline QString equipoQueLlama()
{
    return QSysInfo::machineHostName().section(u'.', 0, 0).toUpper().left(15);
}

} // namespace tramonta::ayudas_suite
