#pragma once
// An older login window of the module: it checks the user against the users table itself instead
// of calling the login procedure, and connects to each entry's own catalogue (DATABASE). Nothing in
// the program opens it; it fills the same login record and runs the same chain after the login
// (company settings, version check, menu), without the demand for a new password.
#include <QPushButton>
#include <QStringList>

#include "platform/forms/CajaTexto.h"
#include "platform/forms/ComboCodigo.h"
#include "platform/forms/Etiqueta.h"
#include <QString>

#include "platform/forms/Pantalla.h"

namespace tramonta
{

// The user's row by id and password, both as typed parameters.
inline const QString SentenciaUsuario =
    QStringLiteral("SELECT Nombre FROM USUARIOS WHERE idUSUARIO = @IdUsuario AND CLAVE = @Clave");

class frmLogin : public Pantalla
{
    Q_OBJECT
public:
    frmLogin();

    CajaTexto* tUsuario;
    CajaTexto* tClave;
    ComboCodigo* tConexion; // the entries by NOMBRE
    QPushButton* cIngresar;
    QPushButton* cSalir;
    Etiqueta* tVersion;
    Etiqueta* tFecha;
    Etiqueta* Label1;

    // SERVER and DATABASE of the entry at the same position of tConexion.
    QStringList Servidores;
    QStringList BasesDatos;

    // The table read, the password check and the chain.
    void Ingresar();

protected:
    void Load() override;
    void Activate() override;
    void Unload() override;

private:
    bool ingresado_ = false;
};

} // namespace tramonta
