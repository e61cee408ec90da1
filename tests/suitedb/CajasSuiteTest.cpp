// The register catalogue, its accounting references and the lookup lists of the stand-in, through
// the real database layer.
#include <gtest/gtest.h>

#include <QSysInfo>

#include "PruebaArea.h"
#include "suitedb/SuiteDb.h"

using namespace tramonta;
using namespace tramonta::pruebas;

namespace
{

// Helpers for the catalogue tests. A save is put together in two steps, guardar() for the
// procedure and its option and campos() for the shared fields, so that a test can add the
// register's id in between when it modifies one.
class SuiteCajas : public PruebaArea
{
protected:
    // Reads one column from the current row to the end, in the server's order. The comparisons
    // with a QStringList therefore check the sorting as well as the values.
    QStringList columna(Recordset rs, const char* nombre)
    {
        QStringList v;
        for (; !rs.Fin(); rs.Siguiente())
            v << rs[nombre].textoONada();
        return v;
    }
    // Only builds the command; nothing reaches the database until it is passed to llamar().
    static Comando guardar(const QString& opcion)
    {
        return Comando::Procedimiento("qorSetCajas").Param("@Opcion", opcion);
    }
    // Fills in the fields that creating and modifying have in common, changing the caller's
    // command in place. Only the description and the cash account vary; the other values are
    // fixed, and the tests below rely on them, such as section 3 and user cajero1.
    static void campos(Comando& c, const QString& descripcion, const QString& cuenta)
    {
        c.Param("@Descripcion", descripcion)
            .Param("@SeriePedido", "PCA")
            .Param("@SerieFactura", "FEL")
            .Param("@CxC_Transaccion", "RC")
            .Param("@SerieCF", "")
            .Param("@IdUsuario", "cajero1")
            .Param("@IdCajaMaster", 0)
            .Param("@IdCuentaEfectivo", cuenta)
            .Param("@IdSucursal", "1")
            .Param("@IdSeccion", "3")
            .Param("@IdCentroCosto", "2");
    }
};

TEST_F(SuiteCajas, ListsRegistersBySearchTextAndReadsOneWithItsDescriptions)
{
    EXPECT_EQ(
        columna(llamar(Comando::Procedimiento("qorGetCajas").Param("@OPCION", "08").Param("@Consulta", "")),
                "Descripcion"),
        QStringList({"CAJA PRINCIPAL", "CAJA EXPRESS"}));
    // Part of a word is enough: EXPR finds only CAJA EXPRESS, which is register 2.
    EXPECT_EQ(
        columna(
            llamar(Comando::Procedimiento("qorGetCajas").Param("@OPCION", "08").Param("@Consulta", "EXPR")),
            "IdCaja"),
        QStringList({"2"}));

    Recordset rs = llamar(Comando::Procedimiento("qorGetCajas").Param("@Opcion", "01").Param("@IdCaja", 1));
    // Fatal if the row is missing, since the checks below all read from it.
    ASSERT_EQ(rs.Filas(), 1);
    EXPECT_EQ(rs["Descripcion"].aTexto(), "CAJA PRINCIPAL");
    EXPECT_EQ(rs["SeriePedido"].aTexto(), "PCA");
    // The row carries each code together with its description. The columns do not follow one
    // naming pattern: PCA is explained in dSeriePedido, but RC in SerieRecibos.
    EXPECT_EQ(rs["dSeriePedido"].aTexto(), "PEDIDOS CAJA PRINCIPAL");
    EXPECT_EQ(rs["Cxc_Transaccion"].aTexto(), "RC");
    EXPECT_EQ(rs["SerieRecibos"].aTexto(), "RECIBOS DE CAJA");
    EXPECT_EQ(rs["dSerieCF"].aTexto(), "CREDITO FISCAL ELECTRONICO");
    EXPECT_EQ(rs["IdCuentaEfectivo"].aTexto(), "10101001");
    EXPECT_EQ(rs["Sucursal"].aTexto(), "OFICINAS CENTRALES");
    EXPECT_EQ(rs["CentroCosto"].aTexto(), "VENTAS");
    EXPECT_EQ(rs["Seccion"].aTexto(), "CAJAS");
    // The demo ties register 1 to the machine that runs the test, so the expected name is derived
    // from the host and not written as a constant.
    EXPECT_EQ(rs["IdEquipo"].aTexto(), QSysInfo::machineHostName().section(u'.', 0, 0).toUpper().left(15));
    EXPECT_EQ(rs["IdUsuarioCrea"].aTexto(), "admin");
    EXPECT_FALSE(rs["FechaCrea"].esNulo());
    // A register that has not been modified has no modification date; the next test shows the date
    // appearing after a change.
    EXPECT_TRUE(rs["FechaModifica"].esNulo());
}

TEST_F(SuiteCajas, CreatesAndModifiesARegisterWithItsAudit)
{
    Comando nuevo = guardar("01");
    campos(nuevo, "  CAJA TERRAZA ", "10101003");
    Recordset r = llamar(nuevo);
    // The id is read only once the save is known to have worked; with an error there would be no
    // new register to modify.
    ASSERT_EQ(r["Error"].aTexto(), "");
    long long id = r["IdCaja"].aEntero();

    Comando cambio = guardar("02");
    // Option 02 needs to be told which register to change, while option 01 hands out the id
    // itself.
    cambio.Param("@IdCaja", id);
    // Description and account differ from those of the creation, so reading the new values back
    // proves that the second save took effect.
    campos(cambio, "CAJA TERRAZA NORTE", "10101001");
    ASSERT_EQ(llamar(cambio)["Error"].aTexto(), "");

    Recordset rs = llamar(Comando::Procedimiento("qorGetCajas").Param("@Opcion", "01").Param("@IdCaja", id));
    EXPECT_EQ(rs["Descripcion"].aTexto(), "CAJA TERRAZA NORTE");
    EXPECT_EQ(rs["IdCuentaEfectivo"].aTexto(), "10101001");
    // campos() sent only the code 3; the name is looked up through branch 1 and cost centre 2.
    EXPECT_EQ(rs["Seccion"].aTexto(), "MOSTRADOR");
    EXPECT_EQ(rs["IdCajaMaster"].aEntero(), 0);
    EXPECT_EQ(rs["IdUsuarioCrea"].aTexto(), "cajero1");
    EXPECT_EQ(rs["IdUsuarioModifica"].aTexto(), "cajero1");
    EXPECT_FALSE(rs["FechaModifica"].esNulo());
}

TEST_F(SuiteCajas, RefusesWhatTheServerWouldRefuse)
{
    // An idCaja of 0 means that the parameter is not sent at all, as when creating a register.
    struct Caso {
        const char* opcion;
        long long idCaja;
        const char* descripcion;
        const char* cuenta;
        const char* error;
    } casos[] = {
        {"01", 0, "CAJA X", "10101", "La cuenta contable 10101 no existe o no es de detalle"},
        {"01", 0, "CAJA X", "99999999", "La cuenta contable 99999999 no existe o no es de detalle"},
        {"01", 0, "   ", "", "Debe ingresar la descripcion de la caja"},
        {"02", 77, "CAJA X", "", "La caja 77 no existe"},
    };
    for (const auto& c : casos) {
        Comando cmd = guardar(c.opcion);
        if (c.idCaja)
            cmd.Param("@IdCaja", c.idCaja);
        campos(cmd, c.descripcion, c.cuenta);
        // The description and account are added to the failure text, because several cases share
        // an option.
        EXPECT_EQ(llamar(cmd)["Error"].aTexto(), c.error) << c.descripcion << " " << c.cuenta;
    }
    // The two registers of the demo and no more: the refused saves left no row.
    EXPECT_EQ(
        llamar(Comando::Procedimiento("qorGetCajas").Param("@OPCION", "08").Param("@Consulta", "")).Filas(),
        2);
}

TEST_F(SuiteCajas, BranchesCostCentresAndSectionsChain)
{
    EXPECT_EQ(
        columna(llamar(Comando::Procedimiento("qorGetContaSucursales").Param("@Opcion", "03")), "Sucursal"),
        QStringList({"OFICINAS CENTRALES", "SUCURSAL ZONA 10"}));
    // The centres listed are those of the branch given, which is why the branch has to be chosen
    // first.
    EXPECT_EQ(columna(llamar(Comando::Procedimiento("qorGetContaCentroCosto")
                                 .Param("@Opcion", "03")
                                 .Param("@IdSucursal", "1")),
                      "CentroCosto"),
              QStringList({"ADMINISTRACION", "VENTAS"}));
    EXPECT_EQ(columna(llamar(Comando::Procedimiento("qorGetContaSecciones")
                                 .Param("@Opcion", "03")
                                 .Param("@IdSucursal", "1")
                                 .Param("@IdCentroCosto", "2")),
                      "IdSeccion"),
              QStringList({"2", "3"}));
    // Centre 2 has sections under branch 1 but none under branch 2, so the filter must use both
    // values and not the centre alone.
    EXPECT_EQ(llamar(Comando::Procedimiento("qorGetContaSecciones")
                         .Param("@Opcion", "03")
                         .Param("@IdSucursal", "2")
                         .Param("@IdCentroCosto", "2"))
                  .Filas(),
              0);
}

TEST_F(SuiteCajas, LedgerAccountsByOptionAndSearchText)
{
    // Runs one search and keeps only the account ids; the option decides how the text is matched.
    auto cuentas = [&](const char* opcion, const char* texto) {
        return columna(llamar(Comando::Procedimiento("qorGetContaCuentas")
                                  .Param("@Opcion", opcion)
                                  .Param("@Cuenta", texto)),
                       "IdCuenta");
    };
    EXPECT_EQ(cuentas("03", "").size(), 17);
    // The text may be typed with dashes: 1-01-01 finds the accounts whose ids begin with 10101.
    // The next check uses the same option with a word in lower case, so it searches names too.
    EXPECT_EQ(cuentas("05", "1-01-01"), QStringList({"10101001", "10101002", "10101003", "10101010"}));
    EXPECT_EQ(cuentas("05", "comisiones"), QStringList({"50101002"}));
    // The ids found all begin with the 2 that was typed; 10101002, which has a 2 only at its end,
    // is not among them.
    EXPECT_EQ(cuentas("09", "2"), QStringList({"2", "201", "20101"}));
    // Option 07 reads a single account by its exact id, in another parameter, so the helper above
    // does not fit.
    EXPECT_EQ(llamar(Comando::Procedimiento("qorGetContaCuentas")
                         .Param("@Opcion", "07")
                         .Param("@IdCuenta", "10101001"))
                  .Filas(),
              1);
}

TEST_F(SuiteCajas, SeriesForTheRegisterDropDowns)
{
    EXPECT_EQ(columna(llamar(Comando::Procedimiento("qorGetPedidos").Param("@Opcion", "02")), "Serie"),
              QStringList({"PCA", "PCB", "PWEB"}));
    EXPECT_EQ(columna(llamar(Comando::Procedimiento("qorGetFacturas").Param("@Opcion", "08")), "Serie"),
              QStringList({"CFE",  "CR1",  "CR32", "CSV",  "FCO",  "FEL",  "FELB", "FELC", "FELD",
                           "FELP", "FELT", "FM11", "FM15", "FM19", "FM25", "FM35", "FM37", "FM38",
                           "FMC",  "FSV",  "FTK",  "HN1",  "HNC",  "NIC",  "XSV"}));
    // These codes are what a register stores in CxC_Transaccion; campos() sends the first of them.
    EXPECT_EQ(columna(llamar(Comando::Procedimiento("qorGetCajas").Param("@Opcion", "12")), "Codigo"),
              QStringList({"RC", "RCB"}));
}

TEST_F(SuiteCajas, LookupListsOfCustomersAndBankAccounts)
{
    Recordset cli =
        llamar(Comando::Procedimiento("qorGetClientesI").Param("@Opcion", "A").Param("@Consulta", "FERR"));
    ASSERT_EQ(cli.Filas(), 1);
    EXPECT_EQ(cli["Codigo"].aTexto(), "C00002");
    EXPECT_EQ(cli["Nit"].aTexto(), "1234567-8");
    Recordset bancos = llamar(Comando::Procedimiento("qorGetBancos").Param("@Opcion", "F"));
    // Fatal on a wrong count, so that the columns below are not read from an unexpected list.
    ASSERT_EQ(bancos.Filas(), 4);
    EXPECT_EQ(bancos["IdTabla"].aEntero(), 1);
    // One display text made of the bank, the account number and the currency in brackets.
    EXPECT_EQ(bancos["BancoCuenta"].aTexto(), "BANCO INDUSTRIAL - 001-012345-6 (GTQ)");
}

TEST_F(SuiteCajas, KindsOfOtherModulesAnswerNoRowsButTheirColumns)
{
    Recordset rs =
        llamar(Comando::Procedimiento("qorGetDuas").Param("@Opcion", "05").Param("@Consulta", "X"));
    EXPECT_EQ(rs.Filas(), 0);
    // The column names must be there without any row, so a caller can still lay out an empty list.
    EXPECT_EQ(rs.Columnas(), QStringList({"IdDua", "DUA", "TipoDua", "Fecha", "Vence"}));
}

TEST_F(SuiteCajas, AnOptionNobodyAnswersIsAnErrorOfTheServer)
{
    // Opened here, outside EXPECT_THROW, so a failure to connect stops the test and cannot pass
    // for the expected error.
    ASSERT_TRUE(AbrirConexion());
    CierreConexion cierre;
    // An unknown option must raise an exception and not answer an empty list, which a caller would
    // take for a search without results.
    EXPECT_THROW(Conexion.Ejecutar(Comando::Procedimiento("qorGetContaCuentas").Param("@Opcion", "99")),
                 ErrorBaseDatos);
}

} // namespace
