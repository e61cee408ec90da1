/*
 * Feeds a report layout with the rows of a database command. OrigenComando returns a function that
 * opens an Operacion at each run, executes the command and passes its rows through TablaDesde,
 * which turns each Valor into a Dato. Failures leave it as ErrorDatosInforme: Mostrado() when the
 * connection did not open, otherwise one that carries the error's text.
 */
#include "db/OrigenInforme.h"

#include "db/Operacion.h"

namespace tramonta
{

namespace
{

// Binary cells come out as the same Dato() that a Null gives, and a Booleano as the text "True" or
// "False".
Dato datoDe(const Valor& v)
{
    if (v.esNulo())
        return Dato();
    switch (v.tipo()) {
    case Valor::Tipo::Entero:
        return Dato(Decimal(v.aEntero()));
    case Valor::Tipo::Decimal:
        return Dato(v.aDecimal());
    case Valor::Tipo::FechaHora:
        return Dato(v.aFechaHora());
    case Valor::Tipo::Bytes:
        return Dato();
    case Valor::Tipo::Texto:
    case Valor::Tipo::Booleano:
        break;
    }
    return Dato(v.aTexto());
}

} // namespace

TablaDatos TablaDesde(const Recordset& rs)
{
    std::vector<std::vector<Dato>> filas;
    filas.reserve(rs.TodasLasFilas().size());
    for (const auto& f : rs.TodasLasFilas()) {
        std::vector<Dato> fila;
        fila.reserve(f.size());
        for (const Valor& v : f)
            fila.push_back(datoDe(v));
        filas.push_back(std::move(fila));
    }
    return TablaDatos(rs.Columnas(), std::move(filas));
}

OrigenDatos OrigenComando(Comando comando, const QString& cursor, int tiempo)
{
    // Captured by value, since the function runs after OrigenComando has returned.
    return [comando = std::move(comando), cursor, tiempo]() -> TablaDatos {
        // Thrown after the operation has ended: the layout shows the failure with the cursor back.
        QString fallo;
        {
            Operacion op(cursor, tiempo);
            if (!op.Abierta())
                throw ErrorDatosInforme::Mostrado();
            try {
                Recordset rs = op.Ejecutar(comando);
                TablaDatos t = TablaDesde(rs);
                rs.Cerrar();
                return t;
            } catch (const ErrorBaseDatos& e) {
                fallo = e.mensaje();
            }
        }
        throw ErrorDatosInforme(fallo);
    };
}

} // namespace tramonta
