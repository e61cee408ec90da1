// The stand-in's opening of a register's period: the denominations to count, the next period id,
// the opening with the server's rules, the counted lines, and the tables a closing reads.
#include <QSysInfo>
#include <gtest/gtest.h>

#include "PruebaArea.h"
#include "suitedb/SuiteDb.h"

using namespace tramonta;
using namespace tramonta::pruebas;

namespace
{

// Helpers around the procedures that open a register and store its count. Those that write through
// a procedure return its Error text, where an empty string means the server accepted the call, so
// a test can compare the exact refusal.
class AreaApertura : public PruebaArea
{
protected:
    // The caller chooses the period id, normally the one siguiente() has just given. The defaults
    // describe an acceptable opening by cajero with no initial fund, so a test of a refusal
    // changes only the argument it is about.
    QString abrir(long long caja, long long periodo, const char* fondo = "0", const char* usuario = "cajero")
    {
        return llamar(Comando::Procedimiento("qorSetCajas19")
                          .Param("@OPCION", "01")
                          .Param("@IDCAJA", caja)
                          .Param("@idUSUARIO", usuario)
                          .Param("@Fondo", D(fondo))
                          .Param("@IdAperturaCierre", periodo))["Error"]
            .aTexto();
    }
    // Adds one counted line to a period. Only the quantity and the denomination's id are sent; the
    // currency, the value and the total of the stored line are worked out on the server side.
    QString contar(long long periodo, const char* cantidad, long long denominacion)
    {
        return llamar(Comando::Procedimiento("qorSetCajas19")
                          .Param("@Opcion", "02")
                          .Param("@IdAperturaCierre", periodo)
                          .Param("@Cantidad", D(cantidad))
                          .Param("@IdDenominacion", denominacion))["Error"]
            .aTexto();
    }
    // Reading the next id does not reserve it. Two calls in a row give the same number until an
    // opening is stored, which the tests use to show that a refused opening left nothing behind.
    long long siguiente()
    {
        return llamar(Comando::Procedimiento("qorGetCajas").Param("@Opcion", "45"))["IdAperturaCierre"]
            .aEntero();
    }
    // Both currency and name are needed, since "BILLETE DE 1" exists in quetzales and in dollars.
    long long idDenominacion(const char* moneda, const char* nombre)
    {
        return llamar(Comando::Sentencia("SELECT IdTabla FROM MonedasDenominaciones WHERE IdMoneda = @m AND "
                                         "Denominacion = @d")
                          .Param("@m", moneda)
                          .Param("@d", nombre))["IdTabla"]
            .aEntero();
    }
    // Grants or withdraws this machine's right to use register 2. INSERT OR IGNORE lets the grant
    // be repeated without failing on a row that is already there, and the machine's name must be
    // derived just as the server side expects it or the row would match nothing.
    void autorizar(bool si)
    {
        const QString equipo = QSysInfo::machineHostName().section(u'.', 0, 0).toUpper().left(15);
        llamar(Comando::Sentencia(si ? "INSERT OR IGNORE INTO CajasEquipos (IdCaja, IdEquipo) VALUES (2, @e)"
                                     : "DELETE FROM CajasEquipos WHERE IdCaja = 2 AND IdEquipo = @e")
                   .Param("@e", equipo));
    }
};

TEST_F(AreaApertura, TheCountListsTheDeskCurrenciesDenominationsBaseFirstNotesBeforeCoins)
{
    Recordset rs = llamar(Comando::Procedimiento("qorGetMonedas").Param("@Opcion", "09"));
    // Twelve rows in quetzales at 0 to 11 and ten in dollars at 12 to 21. The positions checked
    // below are the edges of those groups, where a wrong sort order would show first.
    EXPECT_EQ(rs.Filas(), 22);
    QStringList filas;
    for (; !rs.Fin(); rs.Siguiente())
        filas << rs["TipoD"].aTexto() + "|" + rs["Denominacion"].aTexto() + "|" +
                     rs["Valor"].aDecimal().qtexto();
    EXPECT_EQ(filas.first(), "GTQ BILLETE|BILLETE DE 200|200");
    // Note and coin are both worth 1, so only the rule of notes before coins decides which of the
    // two comes first.
    EXPECT_EQ(filas[6], "GTQ BILLETE|BILLETE DE 1|1");
    EXPECT_EQ(filas[7], "GTQ MONEDA|MONEDA DE 1|1");
    EXPECT_EQ(filas[11], "GTQ MONEDA|MONEDA DE 0.05|0.05");
    EXPECT_EQ(filas[12], "USD BILLETE|BILLETE DE 100|100");
    EXPECT_EQ(filas[17], "USD BILLETE|BILLETE DE 1|1");
    EXPECT_EQ(filas.last(), "USD MONEDA|MONEDA DE 0.01|0.01");
    EXPECT_FALSE(filas.join(",").contains("EUR"));
}

TEST_F(AreaApertura, EachDenominationCarriesItsCurrencyAndWhatItIsWorthInQuetzales)
{
    // The open period of register 1 took US$ 50.00 for Q 385.00; quetzales are worth 1.
    QStringList monedas;
    for (Recordset rs = llamar(Comando::Procedimiento("qorGetMonedas").Param("@Opcion", "09")); !rs.Fin();
         rs.Siguiente()) {
        // normalizado() drops trailing zeros before the rate becomes text, so 385.00 / 50.00
        // compares as "7.7" however many decimals the division kept.
        const QString m = rs["IdMoneda"].aTexto() + " " + rs["Tasa"].aDecimal().normalizado().qtexto();
        // Collects distinct pairs of currency and rate. If two denominations of one currency
        // carried different rates, a third entry would appear and the comparison at the end would
        // fail.
        if (!monedas.contains(m))
            monedas << m;
        EXPECT_TRUE(rs["TipoD"].aTexto().startsWith(rs["IdMoneda"].aTexto()))
            << rs["TipoD"].aTexto().toStdString();
    }
    EXPECT_EQ(monedas, (QStringList{"GTQ 1", "USD 7.7"}));
}

TEST_F(AreaApertura, AnOpeningStoresThePeriodItsCountAndTheRegistersState)
{
    // The demo's register 1 is open with period 1; the next opening takes 2.
    ASSERT_EQ(siguiente(), 2);
    // The fund matches the lines counted below: 12 x 100 + 12 x 0.25 = 1203.
    EXPECT_EQ(abrir(2, 2, "1203.00", "cajero"), "");
    const long long cien = idDenominacion("GTQ", "BILLETE DE 100");
    const long long cora = idDenominacion("GTQ", "MONEDA DE 0.25");
    EXPECT_EQ(contar(2, "12", cien), "");
    EXPECT_EQ(contar(2, "12", cora), "");
    EXPECT_EQ(siguiente(), 3);

    Recordset p =
        llamar(Comando::Sentencia("SELECT IdCaja, Estado, FondoInicial, IdUsuarioApertura, FechaApertura "
                                  "FROM CajasAperturaCierre WHERE IdAperturaCierre = 2"));
    ASSERT_FALSE(p.Fin());
    EXPECT_EQ(p["IdCaja"].aEntero(), 2);
    EXPECT_EQ(p["Estado"].aTexto(), "ABIERTA");
    EXPECT_EQ(p["FondoInicial"].aDecimal(), D("1203"));
    EXPECT_EQ(p["IdUsuarioApertura"].aTexto(), "cajero");
    EXPECT_FALSE(p["FechaApertura"].esNulo());

    Recordset c =
        llamar(Comando::Sentencia("SELECT Momento, IdDenominacion, IdMoneda, Valor, Cantidad, Total "
                                  "FROM CajasAperturaCierreConteo WHERE IdAperturaCierre = 2 "
                                  "ORDER BY IdTabla"));
    // Each line is rebuilt as text with the denomination's id replaced by its face value, so the
    // expected list does not depend on the ids. The text keeps the decimals of the product: 12 x
    // 0.25 reads 3.00, while 12 x 100 reads 1200.
    QStringList lineas;
    for (; !c.Fin(); c.Siguiente())
        lineas << QStringLiteral("%1 %2 %3 %4x%5=%6")
                      .arg(c["Momento"].aTexto())
                      .arg(c["IdDenominacion"].aEntero() == cien ? "100" : "0.25")
                      .arg(c["IdMoneda"].aTexto(), c["Cantidad"].aDecimal().qtexto(),
                           c["Valor"].aDecimal().qtexto(), c["Total"].aDecimal().qtexto());
    EXPECT_EQ(lineas, (QStringList{"APERTURA 100 GTQ 12x100=1200", "APERTURA 0.25 GTQ 12x0.25=3.00"}));

    Recordset caja = llamar(Comando::Sentencia("SELECT Estado, IdUsuarioEstado FROM Cajas WHERE IdCaja = 2"));
    EXPECT_EQ(caja["Estado"].aTexto(), "ABIERTA");
    EXPECT_EQ(caja["IdUsuarioEstado"].aTexto(), "cajero");
    // The register leaves the opening list and joins the open ones; the cut offers it alone, as the
    // register this workstation opened last.
    Recordset paraAbrir = llamar(Comando::Procedimiento("qorGetCajas19").Param("@OPCION", "01"));
    // Register 1 was open from the start and 2 has just been opened, so none is left to offer and
    // the next list has both.
    EXPECT_EQ(paraAbrir.Filas(), 0);
    Recordset abiertas = llamar(Comando::Procedimiento("qorGetCajas19").Param("@OPCION", "02"));
    EXPECT_EQ(abiertas.Filas(), 2);
    Recordset corte = llamar(Comando::Procedimiento("qorGetCajas19").Param("@OPCION", "06"));
    ASSERT_EQ(corte.Filas(), 1);
    EXPECT_EQ(corte["IdCaja"].aEntero(), 2);
}

TEST_F(AreaApertura, TheServerRefusesWhatItMustNotOpen)
{
    // Each call breaks one rule and keeps the rest acceptable, so the message shows which check
    // answered. No call here succeeds, and the next period id therefore stays at 2 throughout.
    EXPECT_EQ(abrir(9, 2), "La caja 9 no existe.");
    EXPECT_EQ(abrir(1, 2), "La caja CAJA PRINCIPAL ya se encuentra aperturada.");
    EXPECT_TRUE(abrir(2, 1).startsWith("La apertura 1 ya fue registrada"));
    // 1 belongs to the demo's period and 0 to none, but both lie below the next id and get the
    // same answer.
    EXPECT_TRUE(abrir(2, 0).startsWith("La apertura 0 ya fue registrada"));
    EXPECT_EQ(abrir(2, 2, "-1"), "El fondo inicial no puede ser negativo.");
    // A user made only of blanks counts as missing.
    EXPECT_EQ(abrir(2, 2, "0", "  "), "No se indicó el usuario que apertura la caja.");
    autorizar(false);
    EXPECT_TRUE(abrir(2, 2).startsWith("El equipo "));
    // The right has to be restored first, or the machine would still be a reason to refuse and the
    // case of the unconfirmed closing would not stand alone.
    autorizar(true);
    llamar(Comando::Sentencia("UPDATE Cajas SET Confirmada = 'NO' WHERE IdCaja = 2"));
    EXPECT_EQ(abrir(2, 2), "El cierre anterior de la caja CAJA EXPRESS no ha sido confirmado.");
    // Nothing of the refused openings was stored.
    EXPECT_EQ(siguiente(), 2);
    EXPECT_EQ(llamar(Comando::Sentencia("SELECT Estado FROM Cajas WHERE IdCaja = 2"))["Estado"].aTexto(),
              "CERRADA");
}

TEST_F(AreaApertura, LinesGoOnlyToAnOpenPeriodWithAKnownDenominationAndAQuantity)
{
    const long long cien = idDenominacion("GTQ", "BILLETE DE 100");
    EXPECT_EQ(contar(7, "1", cien), "La apertura 7 no existe o ya fue cerrada.");
    // Fatal on failure, because without an open period 2 the next two refusals would be about the
    // period and not about the denomination or the quantity.
    ASSERT_EQ(abrir(2, 2), "");
    EXPECT_EQ(contar(2, "1", 999), "La denominación 999 no existe.");
    EXPECT_EQ(contar(2, "0", cien), "La cantidad debe ser mayor que cero.");
    Recordset n = llamar(Comando::Sentencia("SELECT COUNT(*) AS N FROM CajasAperturaCierreConteo WHERE "
                                            "IdAperturaCierre = 2"));
    EXPECT_EQ(n["N"].aEntero(), 0);
}

TEST_F(AreaApertura, TheDemosOpenRegisterHasItsPeriodAndCount)
{
    // No WHERE here: the demo must hold exactly one period in the whole table.
    Recordset p = llamar(Comando::Sentencia("SELECT IdCaja, Estado, FondoInicial FROM CajasAperturaCierre"));
    ASSERT_EQ(p.Filas(), 1);
    EXPECT_EQ(p["IdCaja"].aEntero(), 1);
    EXPECT_EQ(p["FondoInicial"].aDecimal(), D("500"));
    Recordset c = llamar(Comando::Sentencia("SELECT Cantidad, Total FROM CajasAperturaCierreConteo "
                                            "WHERE IdAperturaCierre = 1 ORDER BY IdTabla"));
    // The counted lines have to add up to the initial fund of 500 checked above, which keeps the
    // demo's two tables consistent with each other.
    Decimal total;
    for (; !c.Fin(); c.Siguiente())
        total += c["Total"].aDecimal();
    EXPECT_EQ(total, D("500"));
}

} // namespace
