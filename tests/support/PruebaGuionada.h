#pragma once
// The base of a screen test on scripted answers: the scripted database, and the calls it recorded
// to one procedure (and option) as the cases compare them.
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

#include "support/ScriptedDb.h"

namespace tramonta::pruebas
{

class PruebaGuionada : public ::testing::Test
{
protected:
    QStringList llamadas(const QString& procedimiento, const QString& opcion = {}) const
    {
        return db.DescripcionesA(procedimiento, opcion);
    }

    ScriptedDb db;
};

} // namespace tramonta::pruebas
