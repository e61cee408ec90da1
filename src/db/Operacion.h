#pragma once
// One database operation, the way every screen talks to the server: wait cursor, `Conexion` opened
// for it (or the operation stops: the reason has been shown once), closed on every path, and a
// failed command shown through MensajeError.
//
// Usage, from the shortest to the most hand-made:
//
//   // One command, its rows read afterwards. Nullopt: it could not run, the user has been told.
//   auto rs = Consultar(Comando::Procedimiento("qorGetBancosSis").Param("@OPCION", "A"));
//   if (!rs)
//       return;
//   for (; !rs->Fin(); rs->Siguiente()) ...
//
//   // Several commands, or rows read while the wait cursor is up. False: it stopped (not opened, a
//   // failed command shown, or MostrarError); what the steps did up to there stays done.
//   bool hecho = EjecutarOperacion([&](Operacion& op) {
//       Recordset rs = op.Ejecutar(...);
//       if (rs.Fin())
//           return op.MostrarError("No se encontro el pedido");  // cursor back first
//       ...
//   });
//
//   // A screen that handles a failed command in its own way keeps the try itself.
//   Operacion op;
//   if (!op.Abierta())
//       return;
//   try { Recordset rs = op.Ejecutar(...); ... } catch (const ErrorBaseDatos& e) { ...its own... }
//
// A save or check answered by a text `Error` column, refusal shown, in one line:
//
//   if (!EjecutarYComprobar(guardar, "El servidor no confirmó que la caja fuera grabada."))
//       return;
//
// Refusals the server answers inside the rows are read with LeerRechazo / LeerRechazoErrDesc:
//
//   if (auto rechazo = LeerRechazo(*rs, "El servidor no confirmó ...")) {
//       MensajeError(*rechazo);
//       return;
//   }
//
// A caller that must stay silent (a timer tick) gets the failure as a value and decides itself:
//
//   Resultado<Recordset> r = ConsultarEnSilencio(consulta, leerRechazo);
//   if (!r && r.falla().rechazo) ...   // the server said no; else it could not run
//
// Cursor and time-out: "" and 0 except where the caller's table says otherwise ("S", 10 for the
// login). An operation that needs several independent commands with their own connection runs one
// Operacion per command.
#include <QString>
#include <functional>
#include <optional>

#include "db/Conexion.h"
#include "platform/forms/CursorEspera.h"
#include "platform/text/Resultado.h"

namespace tramonta
{

// Reads the server's refusal in an answer's rows: nullopt when the answer is an acceptance. An
// answer it cannot read throws ErrorBaseDatos, a failure rather than a refusal.
using LectorRechazo = std::function<std::optional<QString>(const Recordset&)>;

class Operacion
{
public:
    // Puts up the wait cursor and opens `Conexion`; a failure to open has been shown once.
    explicit Operacion(const QString& cursor = {}, int tiempo = 0);
    // Closes `Conexion` (nothing to close after a failed open) and restores the cursor.
    ~Operacion();
    Operacion(const Operacion&) = delete;
    Operacion& operator=(const Operacion&) = delete;

    // False when the connection did not open: run no command.
    bool Abierta() const { return abierta_; }
    // Runs one command on `Conexion`. A failure throws ErrorBaseDatos with the server's text.
    Recordset Ejecutar(const Comando& comando);
    // The same, showing nothing: the rows (readable after the connection is closed), or why not,
    // the refusal read from them by `leer` included.
    Resultado<Recordset> Intentar(const Comando& comando, const LectorRechazo& leer = {});
    // The same, with the rows handed raw to `crudas` where the back end can (ConexionAbierta); `leer`
    // then reads an answer without rows.
    Resultado<Recordset> Intentar(const Comando& comando, LectorFilas& crudas,
                                  const LectorRechazo& leer = {});
    // Shows `texto` through MensajeError (or in an information box titled `titulo`, "ERROR" where a
    // screen uses that title) with the normal cursor back, and marks the operation as stopped
    // (EjecutarOperacion answers false). Answers void so that a step can `return op.MostrarError(...)`.
    void MostrarError(const QString& texto, const QString& titulo = QStringLiteral("Error"));
    // A failure has been shown (MostrarError, or a failed open).
    bool Detenida() const { return detenida_; }
    // The normal cursor back before the operation ends (a question box, for instance).
    void TerminarEspera() { espera_.Terminar(); }

private:
    CursorEspera espera_;
    bool abierta_ = false;
    bool detenida_ = false;
};

// Runs `pasos` as one operation. False when the connection did not open (pasos is not run), when
// pasos threw ErrorBaseDatos (shown through MensajeError) or called MostrarError; true otherwise.
// Other exceptions pass on after the connection is closed.
bool EjecutarOperacion(const std::function<void(Operacion&)>& pasos, const QString& cursor = {},
                       int tiempo = 0);

// One command as a whole operation: its rows (readable after the connection is closed), or nullopt
// when it could not run (the reason has been shown).
std::optional<Recordset> Consultar(const Comando& comando, const QString& cursor = {}, int tiempo = 0);

// One command as a whole operation on a connection of its own (see AbrirConexionPropia), the wait
// cursor up while it runs, and nothing shown: the rows, or why not (not opened, failed, or refused
// as `leer` reads the rows).
Resultado<Recordset> ConsultarEnSilencio(const Comando& comando, const LectorRechazo& leer = {},
                                         const QString& cursor = {}, int tiempo = 0);
// The same, the rows handed raw to `crudas` where the back end can (Operacion::Intentar).
Resultado<Recordset> ConsultarEnSilencio(const Comando& comando, LectorFilas& crudas,
                                         const LectorRechazo& leer = {}, const QString& cursor = {},
                                         int tiempo = 0);

// One command whose first row's text column `Error` answers it (a save, a check): true when
// accepted; a failure, a refusal or a missing row (`sinFila` as the reason) has been shown through
// MensajeError.
bool EjecutarYComprobar(const Comando& comando, const QString& sinFila);

// The refusal in a first row's text column `Error`: nullopt when it is empty or Null (accepted),
// else its text. An answer without a row is a refusal with `sinFila` as its reason.
std::optional<QString> LeerRechazo(const Recordset& rs, const QString& sinFila);

// The refusal in a first row's whole-number `ERROR` (also spelled `Error`) with its reason in
// `ERRDESC` / `ErrDesc`: nullopt when the number is 0 or Null, else the reason (possibly empty).
// An answer without a row is a refusal with `sinFila` as its reason.
std::optional<QString> LeerRechazoErrDesc(const Recordset& rs, const QString& sinFila);

} // namespace tramonta
