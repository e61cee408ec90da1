#pragma once
// A second till on the demo database of a register test, and a watch on the calls of the program's
// own till. The other till is another workstation and sends what the program sends, on connections
// of its own: to the stand-in's file directly, or over the TDS bridge when the run goes through it.
// The watch lets a test put the other till's calls between two calls of this one (two tills
// interleaved), or lose the answer of a call that the server has run (a link cut after a write).
#include <QString>
#include <functional>
#include <memory>

#include "db/Conexion.h"
#include "db/Sesion.h"
#include "db/sqlite/ConexionSqlite.h"
#include "support/OtroEquipo.h"
#include "support/PuenteTds.h"

namespace tramonta::pruebas
{

// Another workstation of register 1, authorised for it as the catalogue authorises a till.
class OtraCaja
{
public:
    explicit OtraCaja(QString cadena, QString equipo = EquipoOtraCaja)
        : cadena_(std::move(cadena)), equipo_(std::move(equipo))
    {
        AutorizarEquipo(cadena_, 1, equipo_);
    }
    // One call on a connection of its own, opened and closed around it.
    Recordset Ejecutar(const Comando& c) const
    {
        OpcionesApertura op;
        op.cadena = cadena_;
        op.equipo = equipo_;
        auto conexion = AbrirComoElPrograma(op);
        Recordset r = conexion->Ejecutar(c);
        conexion->Cerrar();
        return r;
    }
    // The text of the Error column a write answered; empty for a write whose answer has no columns
    // (the strict stand-in's answer to a count line), which refuses by raising its error instead.
    QString Error(const Comando& c) const
    {
        Recordset r = Ejecutar(c);
        if (r.Columnas().isEmpty())
            return QString();
        return r.Fin() ? QStringLiteral("(sin fila)") : r["Error"].textoONada();
    }

private:
    QString cadena_;
    QString equipo_;
};

// Every command the program's till runs from now on passes `despues` once it has run; when `perder`
// answers true for it, its answer is lost as a cut link loses it (the server ran it). Direct runs
// lose it here; a test over the bridge cuts the bridge's session instead.
class VigiaDeLlamadas
{
public:
    std::function<void(const Comando&)> despues;
    std::function<bool(const Comando&)> perder;
    // When it answers true, the command never reaches the server: the link was cut before it.
    std::function<bool(const Comando&)> antes;

    // `ruta`: the test's demo database, whose way of opening comes back when the watch ends.
    explicit VigiaDeLlamadas(QString ruta) : ruta_(std::move(ruta))
    {
        InstalarAbridor([this](const OpcionesApertura& op) -> std::shared_ptr<ConexionAbierta> {
            return std::make_shared<Vigilada>(AbrirComoElPrograma(op), this);
        });
    }
    ~VigiaDeLlamadas()
    {
        // The bridge's own way of opening, as CadenaDemo leaves it, or the back ends.
        if (PorPuente())
            CadenaDemo(ruta_);
        else
            InstalarAbridor({});
    }
    static bool EsOpcion(const Comando& c, const char* procedimiento, const char* opcion)
    {
        if (c.texto().compare(QLatin1String(procedimiento), Qt::CaseInsensitive) != 0)
            return false;
        const Valor* v = c.parametro(QStringLiteral("@Opcion"));
        return v && v->textoONada().trimmed() == QLatin1String(opcion);
    }

private:
    class Vigilada : public ConexionAbierta
    {
    public:
        Vigilada(std::shared_ptr<ConexionAbierta> real, VigiaDeLlamadas* vigia)
            : real_(std::move(real)), v_(vigia)
        {
        }
        Recordset Ejecutar(const Comando& c) override
        {
            if (v_->antes && v_->antes(c)) {
                real_->Cerrar();
                throw ErrorBaseDatos(QStringLiteral("La conexión con el servidor se perdió"));
            }
            Recordset r = real_->Ejecutar(c);
            if (v_->perder && v_->perder(c)) {
                real_->Cerrar();
                throw ErrorBaseDatos(QStringLiteral("La conexión con el servidor se perdió"));
            }
            if (v_->despues)
                v_->despues(c);
            return r;
        }
        void Cerrar() override { real_->Cerrar(); }

    private:
        std::shared_ptr<ConexionAbierta> real_;
        VigiaDeLlamadas* v_;
    };

    QString ruta_;
};

} // namespace tramonta::pruebas
