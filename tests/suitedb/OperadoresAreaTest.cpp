// Sub-registers, the workstations authorised for a register and the card operators of the stand-in,
// through the real database layer.
#include <gtest/gtest.h>

#include "PruebaArea.h"
#include "suitedb/SuiteDb.h"
#include <QSysInfo>

using namespace tramonta;
using namespace tramonta::pruebas;

namespace
{

// This workstation's name as the program sends it.
QString NombreEquipo()
{
    // The domain part is cut off before the length limit is applied. A host called
    // caja-principal-01.local becomes CAJA-PRINCIPAL-01 and then, at 15 characters,
    // CAJA-PRINCIPAL-.
    return QSysInfo::machineHostName().section(u'.', 0, 0).toUpper().left(15);
}

// Wraps the register, workstation and card operator calls so that a test reads as names in and an
// error text or a list out. An empty error text means that the server accepted the call.
class SuiteOperadores : public PruebaArea
{
protected:
    static QStringList columna(Recordset rs, const char* nombre)
    {
        QStringList v;
        for (; !rs.Fin(); rs.Siguiente())
            v << rs[nombre].textoONada();
        return v;
    }
    // Gives the names of the workstations authorised for one register, in the order the server
    // lists them.
    QStringList equipos(long long caja)
    {
        return columna(
            llamar(Comando::Procedimiento("qorGetCajas").Param("@OPCION", "44").Param("@IdCaja", caja)),
            "IdEquipo");
    }
    // Returns the server's refusal text, empty when the workstation was added, so refusals can be
    // compared word for word.
    QString agregar(const QString& equipo, long long caja)
    {
        return llamar(Comando::Procedimiento("qorSetCajas")
                          .Param("@Opcion", "30")
                          .Param("@IdEquipo", equipo)
                          .Param("@IdCaja", caja)
                          .Param("@IdUsuario", "demo"))["Error"]
            .aTexto();
    }
    // The answer is not looked at. Tests see the effect by calling equipos or validarEquipo
    // afterwards.
    void quitar(const QString& equipo, long long caja)
    {
        llamar(Comando::Procedimiento("qorSetCajas")
                   .Param("@Opcion", "31")
                   .Param("@IdEquipo", equipo)
                   .Param("@IdCaja", caja)
                   .Param("@IdUsuario", "demo"));
    }
    // Sends the workstation's name without a register, so the answer tells whether it is
    // authorised for any register at all.
    QString validarEquipo()
    {
        return llamar(Comando::Procedimiento("qorGetCajas")
                          .Param("@Opcion", "42")
                          .Param("@IdEquipo", NombreEquipo()))["Error"]
            .aTexto();
    }
    // Builds the command for both creating, option 01, and changing, option 02; a change must
    // still add @IdOperadorTC. The results of Decimal::leer are dereferenced unchecked, so
    // comision and retencion have to be readable numbers.
    static Comando operador(const QString& opcion, const QString& nombre, const char* comision,
                            const QString& cuentaComision, const char* retencion,
                            const QString& cuentaRetencion, long long banco)
    {
        return Comando::Procedimiento("qorSetCajasOperadoresTC")
            .Param("@Opcion", opcion)
            .Param("@Nombre", nombre)
            .Param("@Comision", *Decimal::leer(comision))
            .Param("@IdCuentaComision", cuentaComision)
            .Param("@Retencion", *Decimal::leer(retencion))
            .Param("@IdCuentaRetencion", cuentaRetencion)
            .Param("@IdBancoCuenta", banco)
            .Param("@IdUsuario", "demo");
    }
};

TEST_F(SuiteOperadores, AMasterListsOnlyItsOwnSubRegisters)
{
    // Lists by master register. It queries again at each call, so the same lambda serves before
    // and after the registers are created.
    auto subCajas = [&](long long master) {
        return columna(
            llamar(
                Comando::Procedimiento("qorGetCajas").Param("@OPCION", "39").Param("@IdCajaMaster", master)),
            "Descripcion");
    };
    EXPECT_TRUE(subCajas(1).isEmpty());
    // ASSERT_EQ needs a function returning void, which this lambda is. A failure leaves only the
    // lambda, and the test goes on to the list checks.
    auto nueva = [&](const char* descripcion, long long master) {
        Recordset r = llamar(Comando::Procedimiento("qorSetCajas")
                                 .Param("@Opcion", "01")
                                 .Param("@Descripcion", descripcion)
                                 .Param("@SeriePedido", "PCA")
                                 .Param("@SerieFactura", "FEL")
                                 .Param("@CxC_Transaccion", "RC")
                                 .Param("@SerieCF", "")
                                 .Param("@IdUsuario", "demo")
                                 .Param("@IdCajaMaster", master)
                                 .Param("@IdCuentaEfectivo", "")
                                 .Param("@IdSucursal", "1")
                                 .Param("@IdSeccion", "2")
                                 .Param("@IdCentroCosto", "2"));
        ASSERT_EQ(r["Error"].aTexto(), "");
    };
    nueva("SUB CAJA A", 1);
    nueva("SUB CAJA B", 1);
    nueva("SUB EXPRESS", 2);
    // A register saved with master 0 stands alone. It makes the last check meaningful: asking for
    // master 0 must not return it.
    nueva("CAJA SUELTA", 0);
    EXPECT_EQ(subCajas(1), QStringList({"SUB CAJA A", "SUB CAJA B"}));
    EXPECT_EQ(subCajas(2), QStringList({"SUB EXPRESS"}));
    EXPECT_TRUE(subCajas(0).isEmpty()) << "0 names no master";
}

TEST_F(SuiteOperadores, WorkstationsAreListedWithWhoAuthorisedThemAndWhen)
{
    EXPECT_TRUE(equipos(1).contains(NombreEquipo())) << "this workstation works as the demo register";
    Recordset rs = llamar(Comando::Procedimiento("qorGetCajas").Param("@OPCION", "44").Param("@IdCaja", 2));
    // The checks on the row sit inside an if, so they would pass in silence were the row missing.
    // visto makes its absence a failure.
    bool visto = false;
    for (; !rs.Fin(); rs.Siguiente())
        if (rs["IdEquipo"].aTexto() == "CAJA02-EXPRESS") {
            visto = true;
            EXPECT_EQ(rs["IdUsuarioCrea"].aTexto(), "demo");
            EXPECT_EQ(rs["FechaCrea"].aFechaHora(), QDateTime(QDate(2024, 7, 15), QTime(14, 5, 12)));
        }
    EXPECT_TRUE(visto);
    EXPECT_FALSE(equipos(1).contains("CAJA02-EXPRESS")) << "each register lists its own";
}

TEST_F(SuiteOperadores, AddingAWorkstationIsRefusedWithAReason)
{
    struct Caso {
        QString equipo;
        long long caja;
        QString error;
    };
    // The third case is in lower case while the list holds CAJA01-RESPALDO: the comparison ignores
    // case, but the message repeats the name as typed. The last name has 101 characters, one over
    // the limit of 100.
    const std::vector<Caso> casos = {
        {"   ", 1, "Debe ingresar el nombre del equipo"},
        {"PC-NUEVA", 99, "La caja 99 no existe"},
        {"caja01-respaldo", 1, "El equipo caja01-respaldo ya está autorizado para la caja 1"},
        {QString(101, u'X'), 1, "El nombre del equipo no puede pasar de 100 caracteres"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(agregar(c.equipo, c.caja), c.error) << c.equipo.toStdString();
    // The name refused for register 1 is accepted for register 2, so a duplicate is judged per
    // register.
    EXPECT_EQ(agregar("CAJA01-RESPALDO", 2), "") << "another register may have the same workstation";
}

TEST_F(SuiteOperadores, RemovingThisWorkstationFromEveryRegisterMakesTheCheckRefuseIt)
{
    // The steps below need this workstation to start out authorised, for register 1 and for
    // register 2.
    ASSERT_EQ(validarEquipo(), "");
    for (long long caja : {1, 2}) {
        ASSERT_TRUE(equipos(caja).contains(NombreEquipo()));
        quitar(NombreEquipo(), caja);
        EXPECT_FALSE(equipos(caja).contains(NombreEquipo()));
        // After the first removal register 2 still authorises the workstation, so the check must
        // go on accepting it. Only after the second must it refuse.
        if (caja == 1) {
            EXPECT_EQ(validarEquipo(), "") << "still authorised for the other register";
        }
    }
    EXPECT_TRUE(validarEquipo().contains(NombreEquipo()));
    // Being added to a single register is enough for the check to accept the workstation again.
    EXPECT_EQ(agregar(NombreEquipo(), 2), "");
    EXPECT_EQ(validarEquipo(), "");
    quitar("NO-EXISTE", 1);
    // This workstation went back to register 2 only, so register 1 is left with one other name,
    // and the removal of NO-EXISTE must not touch it.
    EXPECT_EQ(equipos(1).size(), 1) << "removing an absent name changes nothing";
}

TEST_F(SuiteOperadores, OperatorsAreListedByNameAndReadWithTheirBankAccount)
{
    Recordset lista = llamar(Comando::Procedimiento("qorGetCajasOperadoresTC").Param("@Opcion", "01"));
    // CREDOMATIC has id 2 and still comes first, which shows that the list goes by name and not by
    // id.
    EXPECT_EQ(columna(lista, "Nombre"), QStringList({"CREDOMATIC", "VISANET GUATEMALA"}));
    Recordset rs = llamar(
        Comando::Procedimiento("qorGetCajasOperadoresTC").Param("@Opcion", "02").Param("@IdOperadorTC", 2));
    ASSERT_EQ(rs.Filas(), 1);
    EXPECT_EQ(rs["Nombre"].aTexto(), "CREDOMATIC");
    EXPECT_EQ(rs["Comision"].aDecimal(), *Decimal::leer("4.25"));
    EXPECT_EQ(rs["IdCuentaComision"].aTexto(), "50101002");
    EXPECT_EQ(rs["Retencion"].aDecimal(), Decimal(1));
    EXPECT_EQ(rs["IdCuentaRetencion"].aTexto(), "20101003");
    EXPECT_EQ(rs["IdBancoCuenta"].aEntero(), 1);
    // The server composes this text from the bank, the account number and the currency in
    // brackets, so the id and its readable form come in one row.
    EXPECT_EQ(rs["BancoCuenta"].aTexto(), "BANCO INDUSTRIAL - 001-012345-6 (GTQ)");
    EXPECT_EQ(rs["IdUsuarioCrea"].aTexto(), "demo");
    EXPECT_EQ(rs["FechaModifica"].aFechaHora(), QDateTime(QDate(2024, 8, 2), QTime(16, 45, 30)));
    // Option 03 is asked here just for the bank account id of operator 1, which differs from
    // operator 2's, so a mix-up of the two would show.
    EXPECT_EQ(llamar(Comando::Procedimiento("qorGetCajasOperadoresTC")
                         .Param("@Opcion", "03")
                         .Param("@IdOperadorTC", 1))["IdBancoCuenta"]
                  .aEntero(),
              4);
}

TEST_F(SuiteOperadores, AnOperatorIsCreatedAndChanged)
{
    Recordset r = llamar(operador("01", "BAC TARJETAS", "3.5", "50101002", "0", "", 3));
    ASSERT_EQ(r["Error"].aTexto(), "") << "a retention of 0 needs no account";
    // The new operator's id comes back in the answer to the creation, and the change and the
    // reading below both depend on it.
    const long long id = r["IdOperadorTC"].aEntero();
    // At a rate of 0 the account is kept as it came, unchecked.
    Comando cambio = operador("02", "BAC CREDOMATIC TARJETAS", "3.5", "50101002", "0", "123", 4);
    // operador leaves the id out, because a creation has none to send, so a change adds it before
    // the call.
    cambio.Param("@IdOperadorTC", id);
    ASSERT_EQ(llamar(cambio)["Error"].aTexto(), "");
    Recordset rs = llamar(
        Comando::Procedimiento("qorGetCajasOperadoresTC").Param("@Opcion", "02").Param("@IdOperadorTC", id));
    EXPECT_EQ(rs["Nombre"].aTexto(), "BAC CREDOMATIC TARJETAS");
    EXPECT_EQ(rs["Comision"].aDecimal(), *Decimal::leer("3.5"));
    EXPECT_EQ(rs["IdBancoCuenta"].aEntero(), 4);
    // 123 was sent with a retention of 0. It comes back as sent, although an unknown account is
    // refused when its rate is above 0.
    EXPECT_EQ(rs["IdCuentaRetencion"].aTexto(), "123");
    EXPECT_EQ(rs["IdUsuarioModifica"].aTexto(), "demo");
    EXPECT_FALSE(rs["FechaModifica"].esNulo());
}

TEST_F(SuiteOperadores, TheServerRefusesAnOperatorItCannotKeep)
{
    struct Caso {
        QString nombre;
        const char* comision;
        QString cuentaComision;
        const char* retencion;
        QString cuentaRetencion;
        long long banco;
        QString error;
    };
    // Each case breaks one rule and keeps the others, so the text shows which check spoke. An
    // account is demanded only for a rate above 0: 2 with no account is refused, while 0 with none
    // passes on to the bank check in the last case. The repeated name is matched without its outer
    // blanks and without regard to case. The 101 comes with an existing account, so that only the
    // range is wrong.
    const std::vector<Caso> casos = {
        {"    ", "0", "", "0", "", 1, "Debe ingresar el nombre del operador"},
        {" visanet guatemala ", "0", "", "0", "", 1, "Ya existe un operador con el nombre visanet guatemala"},
        {"NUEVO", "2", "", "0", "", 1, "Debe ingresar la cuenta de comision"},
        {"NUEVO", "0", "", "1.5", "", 1, "Debe ingresar la cuenta de retencion"},
        {"NUEVO", "2", "999", "0", "", 1, "La cuenta contable 999 de comision no existe"},
        {"NUEVO", "101", "50101002", "0", "", 1, "El porcentaje de comision debe estar entre 0 y 100"},
        {"NUEVO", "0", "", "0", "", 0, "La cuenta bancaria 0 no existe"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(llamar(operador("01", c.nombre, c.comision, c.cuentaComision, c.retencion,
                                  c.cuentaRetencion, c.banco))["Error"]
                      .aTexto(),
                  c.error)
            << c.nombre.toStdString();
    // The data would do for a new operator. Only the id 77 is unknown, so the refusal must come
    // from looking up the operator to change.
    Comando ausente = operador("02", "X", "0", "", "0", "", 1);
    ausente.Param("@IdOperadorTC", 77);
    EXPECT_EQ(llamar(ausente)["Error"].aTexto(), "El operador 77 no existe");
    // Two is the demo's own count, so none of the refused saves left a row. It also relies on
    // starting from the demo data, since the test above adds an operator.
    EXPECT_EQ(llamar(Comando::Procedimiento("qorGetCajasOperadoresTC").Param("@Opcion", "01")).Filas(), 2);
}

} // namespace
