#pragma once
// What the catalogue screen tests share: a scripted server and boxes, a user, the menu's return
// counted, and every screen unloaded afterwards.
#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>
#include <ostream>

#include "db/Sesion.h"
#include "platform/forms/Pantallas.h"
#include "platform/settings/PerfilUsuario.h"
#include "shell/RegistroOpciones.h"
#include "support/PruebaGuionada.h"
#include "support/Pruebas.h"
#include "support/ScriptedDb.h"
#include "support/ScriptedDialogs.h"
#include "support/TempDir.h"

namespace tramonta::pruebas
{

inline Recordset::Fila fila(std::initializer_list<Valor> valores)
{
    return Recordset::Fila(valores);
}

class PruebaCatalogo : public PruebaGuionada
{
protected:
    void SetUp() override
    {
        Sesion.IdUsuario = QStringLiteral("super");
        Sesion.CadenaConexion = QStringLiteral("Data Source=servidor");
        // Column widths go to a profile of the test's own, never to the account's.
        FijarRutaPerfilUsuario(perfil.archivo("Perfil.ini"));
        FijarVolverAlMenu([this] { ++vueltasAlMenu; });
    }
    void TearDown() override
    {
        FijarVolverAlMenu({});
        Pantallas::descargarTodas();
        procesar();
        FijarRutaPerfilUsuario({});
    }

    // Descriptions of the calls made to one procedure and option.
    int cuantas(const QString& procedimiento, const QString& opcion = {}) const
    {
        return int(db.LlamadasA(procedimiento, opcion).size());
    }

    TempDir perfil;
    ScriptedDialogs cajas;
    int vueltasAlMenu = 0;
};

} // namespace tramonta::pruebas
