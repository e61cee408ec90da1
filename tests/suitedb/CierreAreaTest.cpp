// The stand-in's closing of a register's period: the period being closed, the count saved again, the
// result of the demo's open period for a balanced, a short and an over count, the fund and the
// collections of the closing report, the final close with its refusals, and after it the
// confirmation and the closed periods the closing report screen finds.
#include <QDate>
#include <gtest/gtest.h>
#include <set>

#include <sqlite3.h>

#include "PruebaArea.h"
#include "db/sqlite/ConexionSqlite.h"
#include "suitedb/Respaldos.h"
#include "suitedb/SuiteDb.h"

using namespace tramonta;
using namespace tramonta::pruebas;

namespace
{

class AreaCierre : public PruebaAreaPeriodo
{
protected:
    // The closing count as the screen sends it: the fund, then one line per counted denomination.
    QString contar(std::vector<std::pair<const char*, int>> lineas, const char* usuario = "cajero1")
    {
        Decimal fondo;
        for (const auto& [nombre, n] : lineas) {
            Recordset d =
                llamar(Comando::Sentencia("SELECT Valor FROM MonedasDenominaciones WHERE IdMoneda = 'GTQ' "
                                          "AND Denominacion = @d")
                           .Param("@d", nombre));
            fondo += d["Valor"].aDecimal() * Decimal(n);
        }
        const QString error = llamar(Comando::Procedimiento("qorSetCajas19")
                                         .Param("@OPCION", "10")
                                         .Param("@idUSUARIO", usuario)
                                         .Param("@Fondo", fondo))["Error"]
                                  .aTexto();
        if (!error.isEmpty())
            return error;
        for (const auto& [nombre, n] : lineas) {
            const QString e = llamar(set("11")
                                         .Param("@Cantidad", Decimal(n))
                                         .Param("@IdDenominacion", denominacion(nombre)))["Error"]
                                  .aTexto();
            if (!e.isEmpty())
                return e;
        }
        return {};
    }
    QString cerrar(long long periodo, const char* diferencia = "0")
    {
        return llamar(set("12")
                          .Param("@IdAperturaCierre", periodo)
                          .Param("@IdUsuario", "cajero1")
                          .Param("@Diferencia", D(diferencia)))["Error"]
            .aTexto();
    }
    // "moneda tipo valor tasa total respaldos diferencia" per line, lines joined by " | ".
    std::string resultado(long long periodo)
    {
        QStringList r;
        for (Recordset rs = llamar(get("13").Param("@IdAperturaCierre", periodo)); !rs.Fin(); rs.Siguiente())
            r << QStringList{rs["IdMoneda"].aTexto(),
                             rs["Tipo"].aTexto(),
                             rs["Valor"].aDecimal().qtexto(),
                             rs["Tasa"].aDecimal().normalizado().qtexto(),
                             rs["Total"].aDecimal().qtexto(),
                             rs["Respaldos"].aDecimal().qtexto(),
                             rs["Diferencia"].aDecimal().qtexto()}
                     .join(' ');
        return r.join(" | ").toStdString();
    }
    void conArchivo(const std::function<void(sqlite3*)>& f)
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(dir.archivo("suite.db").toUtf8().constData(), &db), SQLITE_OK);
        f(db);
        sqlite3_close(db);
    }
};

TEST_F(AreaCierre, TheDemosOpenPeriodClosesBalancedShortOrOverByItsCount)
{
    struct Caso {
        const char* nombre;
        std::vector<std::pair<const char*, int>> conteo;
        const char* diferencia;
    };
    // Q 6,520.00 collected in cash against a bag of Q 1,200.00, a deposit of Q 5,070.00 and the Q 500.00
    // opening fund; the dollars and the card payment have their own bag and batch close.
    const Caso casos[] = {
        {"cuadrada", {{"BILLETE DE 100", 7}, {"BILLETE DE 50", 1}}, "0.00"},
        {"faltante", {{"BILLETE DE 100", 7}, {"BILLETE DE 20", 1}, {"BILLETE DE 5", 1}}, "-25.00"},
        {"sobrante", {{"BILLETE DE 100", 7}, {"BILLETE DE 50", 1}, {"BILLETE DE 10", 1}}, "10.00"},
    };
    ASSERT_EQ(llamar(get("11"))["IdAperturaCierre"].aEntero(), 1);
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        // Each count replaces the one before.
        ASSERT_EQ(contar(c.conteo), "");
        const QString dif = QString::fromLatin1(c.diferencia);
        const QString respaldos = (D("6520.00") + D(c.diferencia)).qtexto();
        EXPECT_EQ(resultado(1),
                  ("GTQ EFECTIVO 6520.00 1 6520.00 " + respaldos + " " + dif +
                   " | GTQ TARJETA 924.00 1 924.00 924.00 0.00 | USD EFECTIVO 50.00 7.7 385.00 385.00 0.00")
                      .toStdString());
    }
    Recordset n = llamar(Comando::Sentencia("SELECT COUNT(*) AS N FROM CajasAperturaCierreConteo WHERE "
                                            "IdAperturaCierre = 1 AND Momento = 'CIERRE'"));
    EXPECT_EQ(n["N"].aEntero(), 3);
}

TEST_F(AreaCierre, TheReportsFundAndCollectionsAndAPeriodWithSeveralDocumentsAndCurrencies)
{
    ASSERT_EQ(contar({{"BILLETE DE 100", 7}, {"BILLETE DE 50", 1}}), "");
    QStringList fondo;
    for (Recordset rs = llamar(get("14").Param("@IdAperturaCierre", 1LL)); !rs.Fin(); rs.Siguiente())
        fondo << QStringList{rs["Tipo"].aTexto(),
                             rs["Signo"].aTexto(),
                             rs["Valor"].aDecimal().qtexto(),
                             rs["aCantidad"].aDecimal().qtexto(),
                             rs["aValor"].aDecimal().qtexto(),
                             rs["cCantidad"].aDecimal().qtexto(),
                             rs["cValor"].aDecimal().qtexto()}
                     .join(' ');
    EXPECT_EQ(fondo.join(" | ").toStdString(),
              "GTQ BILLETE Q 100.00 4.00 400.00 7.00 700.00 | GTQ BILLETE Q 50.00 2.00 100.00 1.00 50.00");
    QStringList cobros;
    for (Recordset rs = llamar(get("15").Param("@IdAperturaCierre", 1LL)); !rs.Fin(); rs.Siguiente())
        cobros << QStringList{rs["IdMoneda"].aTexto(), rs["Tipo"].aTexto(), rs["Valor"].aDecimal().qtexto(),
                              rs["Tasa"].aDecimal().normalizado().qtexto(), rs["Total"].aDecimal().qtexto()}
                      .join(' ');
    // Cash in quetzales: Q 6,600.00 tendered, Q 80.00 of change; US$ 50.00 at 7.70.
    EXPECT_EQ(cobros.join(" | ").toStdString(),
              "GTQ EFECTIVO 6520.00 1 6520.00 | GTQ TARJETA 924.00 1 924.00 | USD EFECTIVO 50.00 7.7 385.00");

    // A card payment, a dollar payment and documents of both kinds: each line against its own.
    conArchivo([](sqlite3* db) {
        EjecutarScriptSqlite(db, QStringLiteral(R"(
INSERT INTO CobrosPagos (Serie, Numero, Forma, IdMoneda, Tasa, Saldo, Pago, Cambio, NumeroCaja, IdUsuario, Fecha)
VALUES ('PCA', 2001, 'T', 'GTQ', 1, 0, 420.00, 0, '1', 'admin', '2024-07-01 12:00:00.000'),
       ('PCA', 2002, 'E', 'USD', 0.1282051282, 0, 780.00, 0, '1', 'admin', '2024-07-01 12:30:00.000');
)"));
        RespaldoSembrado lote;
        lote.idAperturaCierre = 1;
        lote.tipo = QStringLiteral("P");
        lote.numeroBoleta = QStringLiteral("5512");
        lote.valorEfe = D("400.00");
        SembrarRespaldo(db, lote);
        RespaldoSembrado dolares;
        dolares.idAperturaCierre = 1;
        dolares.idMoneda = QStringLiteral("USD");
        dolares.tipo = QStringLiteral("V");
        dolares.numeroBolsa = QStringLiteral("TV-9");
        dolares.valorEfe = D("100.00");
        dolares.tasa = D("7.8");
        SembrarRespaldo(db, dolares);
    });
    EXPECT_EQ(resultado(1),
              "GTQ EFECTIVO 6520.00 1 6520.00 6520.00 0.00 | GTQ TARJETA 1344.00 1 1344.00 1324.00 -20.00 | "
              "USD EFECTIVO 150.00 7.76667 1165.00 1165.00 0.00");
}

// Total, Respaldos and Diferencia of every result line are in the register's currency, since the screen
// and the report add the lines' differences as they come; Valor is in the line's own currency and Tasa
// is its rate. The fund's totals run over every line, so the fund is one group.
TEST_F(AreaCierre, TheResultLinesAreInTheRegistersCurrencyAndTheFundIsOneGroup)
{
    ASSERT_EQ(contar({{"BILLETE DE 100", 7}, {"BILLETE DE 50", 1}}), "");
    // And a dollar note beyond what the period holds, so that the fund carries two currencies.
    Recordset usd = llamar(Comando::Sentencia("SELECT IdTabla FROM MonedasDenominaciones WHERE IdMoneda = "
                                              "'USD' AND Denominacion = 'BILLETE DE 20'"));
    ASSERT_FALSE(usd.Fin());
    ASSERT_EQ(llamar(set("11").Param("@Cantidad", D("1")).Param("@IdDenominacion", usd["IdTabla"]))["Error"]
                  .aTexto(),
              "");
    Decimal suma;
    for (Recordset rs = llamar(get("13").Param("@IdAperturaCierre", 1LL)); !rs.Fin(); rs.Siguiente()) {
        SCOPED_TRACE(rs["IdMoneda"].aTexto().toStdString() + " " + rs["Tipo"].aTexto().toStdString());
        const Decimal valor = rs["Valor"].aDecimal(), tasa = rs["Tasa"].aDecimal();
        EXPECT_GT(tasa.signo(), 0);
        EXPECT_EQ(rs["Total"].aDecimal(), (valor * tasa).redondeadoLejos(2));
        EXPECT_EQ(rs["Diferencia"].aDecimal(), rs["Respaldos"].aDecimal() - rs["Total"].aDecimal());
        suma += rs["Diferencia"].aDecimal();
    }
    // The demo's US$ 50.00 at 7.70, backed by its own bag and US$ 20.00 more: Q 154.00 over.
    EXPECT_NE(resultado(1).find("USD EFECTIVO 50.00 7.7 385.00 539.00 154.00"), std::string::npos)
        << resultado(1);
    EXPECT_EQ(suma, D("154.00"));
    std::set<QString> grupos;
    for (Recordset rs = llamar(get("14").Param("@IdAperturaCierre", 1LL)); !rs.Fin(); rs.Siguiente())
        grupos.insert(rs["Grupo"].aTexto());
    EXPECT_EQ(grupos.size(), 1u);
}

TEST_F(AreaCierre, TheFinalCloseClosesOnceAfterACountAndWaitsForItsConfirmation)
{
    EXPECT_EQ(cerrar(1), "No se ha grabado el conteo de cierre de la caja.");
    EXPECT_EQ(contar({{"BILLETE DE 100", 1}}, ""), "No se indicó el usuario que cierra la caja.");
    ASSERT_EQ(contar({{"BILLETE DE 100", 7}, {"BILLETE DE 20", 1}, {"BILLETE DE 5", 1}}), "");
    EXPECT_EQ(cerrar(7), "El período 7 no existe.");
    ASSERT_EQ(cerrar(1, "-25.00"), "");
    EXPECT_EQ(cerrar(1), "El período 1 ya fue cerrado.");

    Recordset p =
        llamar(Comando::Sentencia("SELECT a.Estado, a.IdUsuarioCierre, a.FechaCierre, c.Diferencia, "
                                  "c.FondoFinal, k.Estado AS EstadoCaja, "
                                  "k.Confirmada FROM CajasAperturaCierre a JOIN CajasCierres c ON "
                                  "c.IdAperturaCierre = a.IdAperturaCierre "
                                  "JOIN Cajas k ON k.IdCaja = a.IdCaja WHERE a.IdAperturaCierre = 1"));
    ASSERT_FALSE(p.Fin());
    EXPECT_EQ(p["Estado"].aTexto(), "CERRADA");
    EXPECT_EQ(p["IdUsuarioCierre"].aTexto(), "cajero1");
    EXPECT_EQ(p["Diferencia"].aDecimal(), D("-25.00"));
    EXPECT_EQ(p["FondoFinal"].aDecimal(), D("725.00"));
    EXPECT_EQ(p["EstadoCaja"].aTexto(), "CERRADA");
    EXPECT_EQ(p["Confirmada"].aTexto(), "NO");
    const QDate cerrado = p["FechaCierre"].aFechaHora().date();

    // Nothing is open any more: no period to close, no count taken.
    EXPECT_EQ(llamar(get("11")).Filas(), 0);
    EXPECT_EQ(contar({{"BILLETE DE 100", 1}}), "La caja de este equipo no está abierta, no se puede cerrar.");
    // The closed period keeps its result for a reprint.
    EXPECT_EQ(resultado(1),
              "GTQ EFECTIVO 6520.00 1 6520.00 6495.00 -25.00 | GTQ TARJETA 924.00 1 924.00 924.00 0.00 | "
              "USD EFECTIVO 50.00 7.7 385.00 385.00 0.00");

    // The closing waits for the supervisor.
    Recordset espera = llamar(get("21"));
    ASSERT_EQ(espera.Filas(), 1);
    EXPECT_EQ(espera["IdAperturaCierre"].aEntero(), 1);
    EXPECT_EQ(espera["Descripcion"].aTexto(), "CAJA PRINCIPAL");
    EXPECT_EQ(espera["Fecha"].aFechaHora().date(), cerrado);

    // The closing report screen finds it by its day, for its register or for all.
    auto cierres = [&](long long caja, QDate desde, QDate hasta) {
        QStringList r;
        for (Recordset rs = llamar(get("18")
                                       .Param("@IdCaja", caja)
                                       .Param("@fechaInicial", desde.toString("yyyy-MM-dd"))
                                       .Param("@fechaFinal", hasta.toString("yyyy-MM-dd")));
             !rs.Fin(); rs.Siguiente())
            r << rs["IdAperturaCierre"].aTexto() + " " + rs["Descripcion"].aTexto();
        return r;
    };
    EXPECT_EQ(cierres(1, cerrado, cerrado), QStringList{"1 CAJA PRINCIPAL"});
    EXPECT_EQ(cierres(0, cerrado.addDays(-3), cerrado), QStringList{"1 CAJA PRINCIPAL"});
    EXPECT_TRUE(cierres(2, cerrado, cerrado).isEmpty());
    EXPECT_TRUE(cierres(1, cerrado.addDays(1), cerrado.addDays(2)).isEmpty());
    EXPECT_EQ(llamar(get("16")).Filas(), 2);
    EXPECT_EQ(llamar(get("17")).Filas(), 2);

    // The confirmation: once, then the register may be opened again and nothing waits.
    auto confirmar = [&](long long periodo, const char* usuario) {
        return llamar(set("15").Param("@IdUsuario", usuario).Param("@IdAperturaCierre", periodo))["Error"]
            .aTexto();
    };
    EXPECT_EQ(confirmar(1, ""), "No se indicó el usuario que confirma el cierre.");
    ASSERT_EQ(confirmar(1, "supervisor"), "");
    EXPECT_EQ(confirmar(1, "supervisor"), "El cierre 1 ya fue confirmado.");
    EXPECT_EQ(confirmar(9, "supervisor"), "El cierre 9 no existe.");
    Recordset caja = llamar(
        Comando::Sentencia("SELECT Estado, Confirmada, IdUsuarioConfirma FROM Cajas WHERE IdCaja = 1"));
    EXPECT_EQ(caja["Estado"].aTexto(), "CERRADA");
    EXPECT_EQ(caja["Confirmada"].aTexto(), "SI");
    EXPECT_EQ(caja["IdUsuarioConfirma"].aTexto(), "supervisor");
    Recordset nada = llamar(get("21"));
    ASSERT_EQ(nada.Filas(), 1);
    EXPECT_TRUE(nada["IdAperturaCierre"].esNulo());
}

// A count is its fund ("10") and its lines ("11"), independent calls: while one user's count is being
// written, another user's fund is refused, so two counts never mix. Its own user may start it again;
// its result read ends it, and so does a count that took no line for two minutes.
// Stand-in rule: a count refused while another is being written; the suite is not known to refuse it.
TEST_F(AreaCierre, ACountBeingWrittenHoldsThePeriodAgainstAnotherUsersCount)
{
    auto fondo = [this](const char* usuario) {
        return llamar(Comando::Procedimiento("qorSetCajas19")
                          .Param("@OPCION", "10")
                          .Param("@idUSUARIO", usuario)
                          .Param("@Fondo", D("700")))["Error"]
            .aTexto();
    };
    auto retenido = [](const char* usuario) {
        return QStringLiteral("Otro equipo está grabando el conteo de cierre de esta caja (usuario %1); "
                              "espere a que termine y vuelva a grabar el suyo.")
            .arg(QString::fromLatin1(usuario));
    };
    ASSERT_EQ(contar({{"BILLETE DE 100", 7}, {"BILLETE DE 50", 1}}, "cajero1"), "");
    EXPECT_EQ(fondo("cajero2"), retenido("cajero1"));
    // A line of its own keeps it being written.
    EXPECT_EQ(llamar(set("11")
                         .Param("@Cantidad", D("1"))
                         .Param("@IdDenominacion", denominacion("BILLETE DE 5")))["Error"]
                  .aTexto(),
              "");
    EXPECT_EQ(fondo("cajero2"), retenido("cajero1"));
    // Its own user counts again (a count that could not be written whole).
    EXPECT_EQ(contar({{"BILLETE DE 100", 7}, {"BILLETE DE 50", 1}}, "CAJERO1"), "");
    EXPECT_EQ(fondo("cajero2"), retenido("CAJERO1"));
    // Its till reads the result: the count is whole, and another may count after it.
    resultado(1);
    EXPECT_EQ(fondo("cajero2"), "");
    // A till that stopped half-way holds the period no longer than two minutes.
    EXPECT_EQ(fondo("cajero1"), retenido("cajero2"));
    llamar(Comando::Sentencia("UPDATE CajasConteoEnCurso SET Ultimo = @u")
               .Param("@u", QDateTime::currentDateTime().addSecs(-121)));
    EXPECT_EQ(fondo("cajero1"), "");
    // The final close ends it as well.
    ASSERT_EQ(cerrar(1, "-50.00"), "");
    EXPECT_TRUE(llamar(Comando::Sentencia("SELECT 1 FROM CajasConteoEnCurso")).Fin());
}

TEST_F(AreaCierre, AnOpenPeriodIsNotConfirmed)
{
    Recordset p = llamar(set("15").Param("@IdUsuario", "supervisor").Param("@IdAperturaCierre", 1LL));
    EXPECT_EQ(p["Error"].aTexto(), "El período 1 no ha sido cerrado.");
}

} // namespace
