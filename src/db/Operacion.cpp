/*
 * Runs commands against the server and turns what goes wrong into an exception, a shown message or
 * a returned Falla. Operacion opens the shared `Conexion` in its constructor and closes it in its
 * destructor; EjecutarOperacion runs a caller's steps around one, Consultar builds on that and
 * EjecutarYComprobar on Consultar. ConsultarEnSilencio goes another way, with a connection of its
 * own and no Operacion. Both ways get their Resultado from leerRespuesta, where the second value
 * of Falla tells a refusal read from the rows (true) from a command that failed (false).
 */
#include "db/Operacion.h"

#include "platform/dialogs/Dialogos.h"

namespace tramonta
{

Operacion::Operacion(const QString& cursor, int tiempo)
{
    abierta_ = AbrirConexion(cursor, tiempo);
    detenida_ = !abierta_;
}

Operacion::~Operacion()
{
    CerrarConexion();
}

namespace
{
// The answer of `ejecutar`, its rows all fetched and let go of the connection, or why there is none.
template <typename F> Resultado<Recordset> leerRespuesta(F&& ejecutar, const LectorRechazo& leer)
{
    try {
        Recordset rs = ejecutar();
        // The rows are all fetched: let go of the connection so that the close really closes it.
        rs.RetenerConexion(nullptr);
        if (leer)
            if (auto rechazo = leer(rs))
                return Falla{*rechazo, true};
        return rs;
    } catch (const ErrorBaseDatos& e) {
        return Falla{e.mensaje(), false};
    }
}
} // namespace

Recordset Operacion::Ejecutar(const Comando& comando)
{
    return Conexion.Ejecutar(comando);
}

Resultado<Recordset> Operacion::Intentar(const Comando& comando, const LectorRechazo& leer)
{
    return leerRespuesta([&] { return Conexion.Ejecutar(comando); }, leer);
}

Resultado<Recordset> Operacion::Intentar(const Comando& comando, LectorFilas& crudas,
                                         const LectorRechazo& leer)
{
    return leerRespuesta([&] { return Conexion.Ejecutar(comando, crudas); }, leer);
}

namespace
{
Resultado<Recordset> consultarEnSilencio(const Comando& comando, LectorFilas* crudas,
                                         const LectorRechazo& leer, const QString& cursor, int tiempo)
{
    CursorEspera espera;
    std::shared_ptr<ConexionAbierta> propia;
    // Closes the connection on every way out, a throwing command included. It holds a reference
    // because `propia` is still null here and is filled later, inside the lambda; being declared
    // after `propia`, it is destroyed first, while the pointer still exists.
    struct Cierre {
        std::shared_ptr<ConexionAbierta>& c;
        ~Cierre()
        {
            if (c)
                c->Cerrar();
        }
    } cierre{propia};
    return leerRespuesta(
        [&] {
            // Opened inside the lambda, so that an ErrorBaseDatos from the opening also becomes a
            // Falla in leerRespuesta.
            propia = AbrirConexionPropia(cursor, tiempo);
            return crudas ? propia->EjecutarCrudas(comando, *crudas) : propia->Ejecutar(comando);
        },
        leer);
}
} // namespace

Resultado<Recordset> ConsultarEnSilencio(const Comando& comando, const LectorRechazo& leer,
                                         const QString& cursor, int tiempo)
{
    return consultarEnSilencio(comando, nullptr, leer, cursor, tiempo);
}

Resultado<Recordset> ConsultarEnSilencio(const Comando& comando, LectorFilas& crudas,
                                         const LectorRechazo& leer, const QString& cursor, int tiempo)
{
    return consultarEnSilencio(comando, &crudas, leer, cursor, tiempo);
}

void Operacion::MostrarError(const QString& texto, const QString& titulo)
{
    espera_.Terminar();
    detenida_ = true;
    Dialogos::Informar(texto, titulo);
}

bool EjecutarOperacion(const std::function<void(Operacion&)>& pasos, const QString& cursor, int tiempo)
{
    Operacion op(cursor, tiempo);
    if (!op.Abierta())
        return false;
    try {
        pasos(op);
    } catch (const ErrorBaseDatos& e) {
        // `op` is still alive here, so `Conexion` is closed only after MostrarError has returned.
        op.MostrarError(e.mensaje());
    }
    return !op.Detenida();
}

std::optional<Recordset> Consultar(const Comando& comando, const QString& cursor, int tiempo)
{
    std::optional<Recordset> rs;
    // The answer can be ignored: `rs` is still empty whenever the connection did not open or
    // MostrarError was called.
    EjecutarOperacion(
        [&](Operacion& op) {
            Resultado<Recordset> r = op.Intentar(comando);
            if (!r)
                return op.MostrarError(r.error());
            rs = std::move(*r);
        },
        cursor, tiempo);
    return rs;
}

bool EjecutarYComprobar(const Comando& comando, const QString& sinFila)
{
    auto rs = Consultar(comando);
    if (!rs)
        return false;
    // Consultar's operation has ended by now, so `Conexion` is closed and the cursor restored
    // before a refusal is shown.
    if (auto rechazo = LeerRechazo(*rs, sinFila)) {
        MensajeError(*rechazo);
        return false;
    }
    return true;
}

std::optional<QString> LeerRechazo(const Recordset& rs, const QString& sinFila)
{
    if (rs.Fin())
        return sinFila;
    // An answer without this column throws ErrorBaseDatos here, which leerRespuesta reports as a
    // failure and not as a refusal.
    const Valor& error = rs["Error"];
    QString texto = error.textoONada();
    if (texto.isEmpty())
        return std::nullopt;
    return texto;
}

std::optional<QString> LeerRechazoErrDesc(const Recordset& rs, const QString& sinFila)
{
    if (rs.Fin())
        return sinFila;
    const Valor& error = rs["ERROR"];
    // Any other number is a refusal, negative ones too. A Booleano True reads as -1 and so
    // refuses, the text "0" accepts, and text that is no number throws ErrorBaseDatos.
    if (error.esNulo() || error.aEntero() == 0)
        return std::nullopt;
    return rs["ERRDESC"].textoONada();
}

} // namespace tramonta
