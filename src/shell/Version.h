#pragma once
// The version step after login: the database may expect a newer program (the suite's updater is
// started and this program ends), and the server says whether this version may run and when to ask
// again (the shared timer repeats the question for the rest of the run).
#include <QString>
#include <QStringList>
#include <functional>

namespace tramonta
{

// Two version texts compared character by character by code, without trimming and without regard
// to numbers: the first differing character decides; a text that begins the other is the smaller.
// Negative, 0 or positive as `a` is smaller than, equal to or greater than `b`.
int CompararVersiones(const QString& a, const QString& b);

// Starts `programa` detached with its arguments, one value each (no shell, no command string).
// False when it could not be started.
using IniciadorProceso = std::function<bool(const QString& programa, const QStringList& argumentos)>;
bool IniciarProceso(const QString& programa, const QStringList& argumentos);
// Replaces how programs are started (tests); an empty function restores the real start. Answers
// the previous one.
IniciadorProceso InstalarIniciadorProceso(IniciadorProceso iniciador);

// The suite's updater in the program folder.
QString ProgramaActualizador();
// Its arguments: "/s" server (trimmed), "/m" "5", "/u" user, "/p" password, "/c" entry position.
QStringList ArgumentosActualizador(const QString& servidor, const QString& usuario, const QString& clave,
                                   int entrada);

// Compares the version the database expects (SYSDATA.TQVER) with this program's. Newer in the
// database: starts the updater with the login window's user, password and entry, and ends the
// program. Otherwise the server's check (ValidaVersion) decides. True when the program may go on;
// false when it is ending, or when the check could not be made (the reason has been shown and the
// login must not go on).
bool VerificarActualizacion();

// Asks the server whether `version` of `modulo` may run, on a connection of its own. A refusal is
// shown and ends the program; an acceptance sets the shared timer to repeat the question after the
// interval the server answered (0 = no further question). A server that cannot be asked is shown;
// the timer then keeps its former interval, so a periodic check is tried again later. True only on
// acceptance.
bool ValidaVersion(const QString& modulo, const QString& version);

} // namespace tramonta
