#pragma once
// The workstation's settings file Velora.ini in the program folder, the two routines every
// subsystem reads and writes it with, and one connection entry of it.
#include <QString>
#include <vector>

namespace tramonta
{

// The folder of the executable; tests put it elsewhere.
QString CarpetaPrograma();
void FijarCarpetaPrograma(const QString& carpeta); // empty = the executable's folder again

// The program folder followed by "/Velora.ini".
QString RutaVeloraIni();

// The key's value, cut to 254 characters; the default when the file, the section or the key is
// missing. Section and key names ignore case.
QString LeerIni(const QString& archivo, const QString& seccion, const QString& clave, const QString& defecto);

// Writes the value with every carriage return and line feed turned into a blank, creating the
// file, section or key when missing. Nothing is reported; a name holding "[", "]" or a line
// break is not written.
void EscribirIni(const QString& archivo, const QString& seccion, const QString& clave, const QString& valor);

// One connection entry: section "CONEXION" + its number, count in GENERAL/CONEXIONES.
struct DatosConexion {
    QString NOMBRE;
    QString SERVER;
    QString DATABASE;
    QString WS1;
    QString WS2;
    QString WEBSERVICE;

    // "CONEXION1" for the entry at position 0.
    static QString Seccion(int numero);
    // The entry `numero` (from 1) with the given default for its WEBSERVICE key.
    static DatosConexion Leer(const QString& archivo, int numero, const QString& defectoWebService = {});
};

// A SERVER (or DATABASE) value that can stand in a connection string: one with ";", "=" or a
// control character could add keys of its own ("host;User ID=sa") and is refused where it is typed
// and where it is read.
bool ValorConexionAceptable(const QString& valor);
extern const QString MensajeServidorNoValido;

// The entries 1 to GENERAL/CONEXIONES, in file order.
std::vector<DatosConexion> LeerConexiones(const QString& archivo);

} // namespace tramonta
