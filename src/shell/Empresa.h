#pragma once
// The company settings (the one row of SYSDATA, loaded once after login), the named parameters of
// the table Parametros, and the settings of the Guatemala certifier.
#include <QString>

namespace tramonta
{

// Each value is named after its SYSDATA column; empty texts and 0 until the login loads them.
struct RegistroSysData {
    QString eServicio;
    QString NOMCORP;
    int LOGO_INDEX = 0; // 27 once the logo has been added to the shared image list
    QString IdAgencia;
    QString XHTTP;
    QString XFTP;
    QString ContaFormatoCuentas;
    int IdCliente = 0;
};
extern RegistroSysData SYSDATA;

// Loads SYSDATA (and the logo into the shared image list) and stamps the user's last login. False
// when it could not: the reason has been shown, and the login must not go on.
bool CargarSysData();

// The value of a named parameter; "" for a missing row or a Null (also after a failure, which has
// been shown). Opens and closes a connection of its own.
QString GetParametro(const QString& clave);

struct RegistroParametrosFEL {
    QString FelUsuario1;
    QString FelUsuario2;
    QString FelPassword1;
    QString FelPassword2;
    QString FelMail1;
    QString corpNIT;
    int DEBUG = 0;
};
extern RegistroParametrosFEL ParametrosFEL;

// Refills ParametrosFEL from Parametros and from the settings file (FEL/DEBUG).
void CargarParametrosFEL();

} // namespace tramonta
