/*
 * Fills two global records, the company row and the certifier settings, from the database and the
 * settings file. Sesion must already hold the user and the settings file's path, since the login
 * stamp and the DEBUG setting read them. Each database read runs inside an operation, and a
 * required column without a usable value raises an error that abandons the load.
 */
#include "shell/Empresa.h"

#include <limits>

#include "db/Operacion.h"
#include "db/Sesion.h"
#include "platform/dialogs/Dialogos.h"
#include "platform/forms/Pantallas.h"
#include "shell/Ini.h"
#include "shell/Presentacion.h"
#include "shell/Rutinas.h"
#include "shell/zCommon.h"

namespace tramonta
{

RegistroSysData SYSDATA;
RegistroParametrosFEL ParametrosFEL;

namespace
{

// A column the row is expected to fill; a Null there is refused with a clear reason instead of
// reading as something it is not. Shown like any failed read of the operation.
class FaltaValor : public ErrorBaseDatos
{
public:
    explicit FaltaValor(const QString& columna)
        : ErrorBaseDatos(QStringLiteral("Los datos de la empresa (SYSDATA) no tienen un valor válido en %1.")
                             .arg(columna))
    {
    }
};

// Refuses only a Null: an empty text in the column passes and is returned as it is.
QString textoRequerido(const Recordset& rs, const char* columna)
{
    const Valor& v = rs[columna];
    if (v.esNulo())
        throw FaltaValor(QString::fromLatin1(columna));
    return v.aTexto();
}

// Keeps the value within 16 bits: 32767 passes, 32768 is refused as if the column had no valid
// value. Callers test for Null first, because they treat it differently from column to column.
int entero16(const Valor& v, const char* columna)
{
    long long n = v.aEntero();
    if (n < std::numeric_limits<short>::min() || n > std::numeric_limits<short>::max())
        throw FaltaValor(QString::fromLatin1(columna));
    return int(n);
}

} // namespace

bool CargarSysData()
{
    return EjecutarOperacion([](Operacion& op) {
        Recordset rs = op.Ejecutar(Comando::Sentencia(QStringLiteral("SELECT * FROM SYSDATA")));
        if (rs.Fin())
            return op.MostrarError(QStringLiteral("No se encontraron los datos de la empresa (SYSDATA)."));
        // Filled in a local record and copied to SYSDATA only after every column has been read, so
        // a refusal halfway leaves the global values untouched.
        RegistroSysData d;
        d.eServicio = textoRequerido(rs, "eServicio");
        d.NOMCORP = textoRequerido(rs, "NOMCORP");
        if (rs["LOGO_INDEX"].esNulo())
            throw FaltaValor(QStringLiteral("LOGO_INDEX"));
        d.LOGO_INDEX = entero16(rs["LOGO_INDEX"], "LOGO_INDEX");
        d.IdAgencia = TextoMostrado(rs["IdAgencia"]);
        d.XHTTP = TextoMostrado(rs["XHTTP"]);
        d.XFTP = TextoMostrado(rs["XFTP"]);
        d.ContaFormatoCuentas = TextoMostrado(rs["ContaFormatoCuentas"]);
        d.IdCliente = rs["IdCliente"].esNulo() ? 0 : entero16(rs["IdCliente"], "IdCliente");
        // The index read from the row stands unless there is a logo and adding it succeeds; only
        // then does the added image's index replace it.
        if (!rs["LOGO"].esNulo() && Pantallas::de<zCommon>()->AgregarLogo(rs["LOGO"].aBytes()))
            d.LOGO_INDEX = IndiceLogo;
        rs.Cerrar();
        SYSDATA = d;
        // Passes a function rather than the text, so each call reads the format SYSDATA holds at
        // that moment, even after a reload.
        FijarMascaraCuentas([] { return SYSDATA.ContaFormatoCuentas; });

        // The one change to stored data made outside a stored procedure.
        op.Ejecutar(
            Comando::Sentencia(
                QStringLiteral("UPDATE Usuarios SET LastLogin = GETDATE() WHERE IdUsuario = @IdUsuario"))
                .Param(QStringLiteral("@IdUsuario"), Valor(Sesion.IdUsuario)));
    });
}

QString GetParametro(const QString& clave)
{
    QString valor = QLatin1String("");
    EjecutarOperacion([&](Operacion& op) {
        Recordset rs = op.Ejecutar(
            Comando::Sentencia(QStringLiteral("SELECT Valor FROM Parametros WHERE Parametro = @Parametro"))
                .Param(QStringLiteral("@Parametro"), Valor(clave)));
        if (!rs.Fin())
            valor = TextoMostrado(rs["Valor"]);
    });
    return valor;
}

// Each parameter is read by an operation of its own, so one that fails leaves its field "" and the
// following ones are still tried.
void CargarParametrosFEL()
{
    ParametrosFEL.FelUsuario1 = GetParametro(QStringLiteral("FelUsuario1"));
    ParametrosFEL.FelUsuario2 = GetParametro(QStringLiteral("FelUsuario2"));
    ParametrosFEL.FelPassword1 = GetParametro(QStringLiteral("FelPassword1"));
    ParametrosFEL.FelPassword2 = GetParametro(QStringLiteral("FelPassword2"));
    ParametrosFEL.FelMail1 = GetParametro(QStringLiteral("FelMail1"));
    ParametrosFEL.corpNIT = GetParametro(QStringLiteral("corpNIT"));
    // Only a whole number counts: "1.5" or "1x" read 0 (debug off), as anything else does.
    bool entero = false;
    // The 16-bit conversion also fails on "40000", which therefore reads 0, while the trim lets "
    // 1 " count as 1.
    const int debug =
        LeerIni(Sesion.ArchivoIni, QStringLiteral("FEL"), QStringLiteral("DEBUG"), QStringLiteral("0"))
            .trimmed()
            .toShort(&entero);
    ParametrosFEL.DEBUG = entero ? debug : 0;
}

} // namespace tramonta
