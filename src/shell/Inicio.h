#pragma once
// The program's start: the login record's start values, the command line, the check that the
// HTTP and JSON services can be used, and the login window.
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace tramonta
{

inline const QString CodigoDelModulo = QStringLiteral("TQ");
inline const QString VersionDelPrograma = QStringLiteral("1.0.0.550");
inline const QString FechaDeVersion = QStringLiteral("30-JUL-2024");
inline const QString NombreDelPrograma = QStringLiteral("Tramonta Caja ®");

struct ValoresLineaComandos {
    QString UsuarioCmd;
    QString ClaveCmd;
    QString ConexionCmd;
};

// Switches "-u", "-p", "-c" (also "/u", "/p", "/c", any case), each taking the next word exactly
// as given; that word is never examined as a switch. A later repetition replaces the earlier value;
// other words are ignored; a switch that is the last word gets an empty value.
ValoresLineaComandos LeerLineaComandos(const QStringList& palabras);

// A failure at start-up: its number and description, shown as "error: n" / "detalle: text".
struct FalloInicio {
    long long numero = 0;
    QString descripcion;
};
QString TextoFalloInicio(const FalloInicio& fallo);

// Whether the HTTP client and the JSON objects can be used on this machine; the failure when not.
std::optional<FalloInicio> ComprobarServiciosWeb();
// Whether the program may go on past its login window: the start's check of the network services,
// when it is still under way in a process of its own (AnticiparComprobacionRed), is awaited here and,
// when it failed, shown as the start step shows it and the program ends (false).
bool ServiciosComprobados();
// Replaces the check (tests); an empty function restores the real one.
void InstalarComprobacionServicios(std::function<std::optional<FalloInicio>()> comprobacion);

// Blanks out, in the process's own argument vector, every word that follows a password switch (as
// LeerLineaComandos reads it), so the password does not stay readable in the process list.
// argv[0] is the program's name.
void OcultarClaveCmd(int argc, char** argv);

// The start routine: fills the start values of Sesion from `palabras` (the arguments without the
// program's name), gives fLogin its caption and shows it. Any failure is shown and ends the program.
// The network half of the check, when AnticiparComprobacionRed started it, is taken as soon as it
// answers, or at the latest before a login goes on (ServiciosComprobados).
void Main(const QStringList& palabras);
// With the program's own arguments.
void Main();
// With the program's own arguments; once read, the password word of `argv` (the vector the
// application object was given) is blanked out.
void Main(int argc, char** argv);

} // namespace tramonta
