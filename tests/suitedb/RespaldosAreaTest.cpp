// The stand-in's backing documents: the cut's list of the open period, the closing's list of a
// given one, a new document with the server's checks, its correction until the closing is
// confirmed, the record of its PDF, and the banks, accounts and rate the entry screen looks up.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "db/Conexion.h"
#include "db/Sesion.h"
#include "suitedb/Respaldos.h"
#include "suitedb/SuiteDb.h"
#include "support/Pruebas.h"
#include "support/ScriptedDialogs.h"
#include "support/TempDir.h"

using namespace tramonta;
using namespace tramonta::pruebas;

namespace
{

// Runs the backing-document calls of qorGetCajas19 and qorSetCajas19, and the lookups around them,
// against a demo database file, and checks the rows and error texts that come back. A Doc holds
// the fields of one document, conDocumento turns it into parameters, and the fixture's agregar and
// corregir send them and return the server's error text, empty when the write is accepted. What
// was stored is then read back through corte, periodo or leer. States such as a closed or
// confirmed period are written straight into the SQLite file with conArchivo. The default values
// form a valid quetzal deposit of 100.00, so a test sets just the fields it is about.
struct Doc {
    const char* moneda = "GTQ";
    const char* tipo = "D";
    const char* bolsa = "";
    const char* boleta = "123456";
    long long cuenta = 1;
    long long operador = 0;
    const char* efe = "100.00";
    const char* chp = "0";
    const char* cho = "0";
    const char* tasa = "1";
};

// A cash-transport bag in `moneda`, on the demo's account of that currency.
Doc bolsa(const char* numero, const char* moneda = "GTQ", const char* efectivo = "1250.00")
{
    Doc d;
    d.tipo = "V";
    d.bolsa = numero;
    d.moneda = moneda;
    // The account has to match the currency, 2 for dollars and 1 for quetzales, or the server
    // refuses the document. QByteArray makes this a comparison of text; two const char pointers
    // would compare addresses. The rate stays at the default 1 even for dollars, so tests that use
    // this helper look at ValorEFE and not at converted totals.
    d.cuenta = QByteArray(moneda) == "USD" ? 2 : 1;
    d.efe = efectivo;
    return d;
}

// Shared by the add (option 07) and the correction (option 13). The caller has already set @Opcion
// and, for a correction, @IdTabla. A correction therefore sends the whole document again, not just
// the fields that changed.
Comando conDocumento(Comando c, const Doc& d)
{
    return c.Param("@IdMoneda", d.moneda)
        .Param("@Tipo", d.tipo)
        .Param("@NumeroBolsa", d.bolsa)
        .Param("@NumeroBoletaR", d.boleta)
        .Param("@IdBancoCuenta", d.cuenta)
        .Param("@IdOperadorTC", d.operador)
        .Param("@ValorEfe", D(d.efe))
        .Param("@ValorChP", D(d.chp))
        .Param("@ValorChO", D(d.cho))
        .Param("@Tasa", D(d.tasa));
}

class AreaRespaldos : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PrepararSuiteDb();
        Sesion.CadenaConexion = CadenaSuiteDb(dir.archivo("suite.db"));
        // The file has to exist with its tables before conArchivo opens it directly: sqlite3_open
        // on a missing path gives an empty database, and an UPDATE or INSERT there would fail for
        // lack of the table.
        llamar(Comando::Procedimiento("qorGetCajas19").Param("@Opcion", "09")); // creates the file
    }
    Recordset llamar(const Comando& c)
    {
        // EXPECT and not ASSERT, because GoogleTest's ASSERT macros need a function that returns
        // void. A failed opening is recorded as a test failure and the call is still attempted.
        EXPECT_TRUE(AbrirConexion());
        CierreConexion cierre;
        return Conexion.Ejecutar(c);
    }
    // Lends f a direct SQLite handle on the test's file. It returns void so that ASSERT_EQ can be
    // used here; an ASSERT inside a lambda passed as f leaves just that lambda, so the handle is
    // still closed.
    template <class F> void conArchivo(F f)
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(dir.archivo("suite.db").toUtf8().constData(), &db), SQLITE_OK);
        f(db);
        sqlite3_close(db);
    }
    Recordset corte() { return llamar(Comando::Procedimiento("qorGetCajas19").Param("@Opcion", "09")); }
    // Moves from the first row to the last, where the lists put the newest document. The recordset
    // must still be on its first row; with one row or none the loop does nothing.
    static void ultima(Recordset& rs)
    {
        for (int i = 1; i < rs.Filas(); ++i)
            rs.Siguiente();
    }
    // Lists the documents of the period with this id, open or closed, where corte follows the open
    // one.
    Recordset periodo(long long id)
    {
        return llamar(
            Comando::Procedimiento("qorGetCajas19").Param("@Opcion", "19").Param("@IdAperturaCierre", id));
    }
    // Reads one document by id; an id that does not exist gives no rows instead of an error.
    Recordset leer(long long id)
    {
        return llamar(Comando::Procedimiento("qorGetCajas19").Param("@Opcion", "22").Param("@IdTabla", id));
    }
    // Each call is a real attempt to store the document. An empty result means it was accepted,
    // otherwise the text is the server's reason.
    QString agregar(const Doc& d)
    {
        return llamar(
                   conDocumento(Comando::Procedimiento("qorSetCajas19").Param("@Opcion", "07"), d))["Error"]
            .aTexto();
    }
    QString corregir(long long id, const Doc& d)
    {
        return llamar(conDocumento(
            Comando::Procedimiento("qorSetCajas19").Param("@Opcion", "13").Param("@IdTabla", id), d))["Error"]
            .aTexto();
    }
    // Collects one column as text from the current row to the end; no rows give an empty list.
    static QStringList columna(Recordset rs, const char* nombre)
    {
        QStringList v;
        for (; !rs.Fin(); rs.Siguiente())
            v << rs[nombre].textoONada();
        return v;
    }

    // GoogleTest builds a new fixture object for each test, so documents added by one test do not
    // show up in the row counts of another.
    TempDir dir;
    ScriptedDialogs cajas;
};

TEST_F(AreaRespaldos, ElCorteListaLaBolsaDelPeriodoAbiertoDeLaDemo)
{
    Recordset rs = corte();
    // The bag first, then the deposit, the dollar bag and the card batch close.
    ASSERT_EQ(rs.Filas(), 4);
    EXPECT_EQ(rs["IdTabla"].aEntero(), 1);
    EXPECT_EQ(rs["IdMoneda"].aTexto(), "GTQ");
    EXPECT_EQ(rs["Tipo"].aTexto(), "Transporte de Valores");
    EXPECT_EQ(rs["NumeroBolsa"].aTexto(), "TV-000118");
    EXPECT_EQ(rs["Banco"].aTexto(), "BANCO INDUSTRIAL");
    EXPECT_EQ(rs["Cuenta"].aTexto(), "001-012345-6");
    EXPECT_EQ(rs["ValorEFE"].aDecimal(), Decimal(1200));
    EXPECT_EQ(rs["Total"].aDecimal(), Decimal(1200));
    EXPECT_EQ(rs["Tasa"].aDecimal(), Decimal(1));
    EXPECT_EQ(rs["TTotal"].aDecimal(), Decimal(1200));
    // The remaining three rows are joined into one string, so a single comparison checks both
    // their values and their order. Trailing zeros are dropped first, and the dollar bag shows the
    // conversion: 50 at 7.70 is 385.
    QStringList otros;
    for (rs.Siguiente(); !rs.Fin(); rs.Siguiente())
        otros << QStringLiteral("%1 %2 %3 %4")
                     .arg(rs["IdMoneda"].aTexto(), rs["Tipo"].aTexto(),
                          rs["Total"].aDecimal().normalizado().qtexto(),
                          rs["TTotal"].aDecimal().normalizado().qtexto());
    EXPECT_EQ(otros.join(" | ").toStdString(),
              "GTQ Deposito a Cuenta 5070 5070 | USD Transporte de Valores 50 385 | "
              "GTQ Cierre de POS TC 924 924");
}

TEST_F(AreaRespaldos, UnDocumentoNuevoQuedaEnElPeriodoAbiertoYSeLeeDeVuelta)
{
    // The three amounts add up to 100 + 20.50 + 4.25 = 124.75. The five-decimal rate shows that
    // rounding comes after the multiplication: 124.75 x 7.68125 = 958.2359375, stored as 958.24,
    // while a rate cut to 7.68 would give 958.08.
    Doc d;
    d.moneda = "USD";
    d.cuenta = 2;
    d.efe = "100";
    d.chp = "20.50";
    d.cho = "4.25";
    d.tasa = "7.68125";
    ASSERT_EQ(agregar(d), "");
    Recordset rs = corte();
    ASSERT_EQ(rs.Filas(), 5);
    ultima(rs);
    const long long id = rs["IdTabla"].aEntero();
    EXPECT_EQ(rs["Tipo"].aTexto(), "Deposito a Cuenta");
    EXPECT_EQ(rs["Total"].aDecimal(), D("124.75"));
    EXPECT_EQ(rs["TTotal"].aDecimal(), D("958.24")); // 958.2359375
    // The demo's open period has id 1, so asking for it by id must give the same five documents as
    // the cut.
    EXPECT_EQ(periodo(1).Filas(), 5);

    Recordset uno = leer(id);
    ASSERT_EQ(uno.Filas(), 1);
    EXPECT_EQ(uno["IdMoneda"].aTexto(), "USD");
    EXPECT_EQ(uno["Moneda"].aTexto(), "DOLARES AMERICANOS");
    // Here Tipo is the one-letter code and TipoD the description, while in the lists Tipo holds
    // the description.
    EXPECT_EQ(uno["Tipo"].aTexto(), "D");
    EXPECT_EQ(uno["TipoD"].aTexto(), "Deposito a Cuenta");
    EXPECT_EQ(uno["IdCuenta"].aEntero(), 2);
    EXPECT_EQ(uno["Cuenta"].aTexto(), "001-098765-4");
    EXPECT_EQ(uno["IdBanco"].aTexto(), "1");
    EXPECT_EQ(uno["Banco"].aTexto(), "BANCO INDUSTRIAL");
    EXPECT_EQ(uno["Numeroboleta"].aTexto(), "123456");
    EXPECT_EQ(uno["ValorChP"].aDecimal(), D("20.50"));
    // The entry takes the rate from the list it was opened from, as the suite answers it.
    EXPECT_FALSE(uno.TieneColumna("Tasa"));
    EXPECT_EQ(rs["Tasa"].aDecimal(), D("7.68125"));
    // Zero means that no PDF has been recorded yet. The operator sent as 0 comes back as a null
    // name.
    EXPECT_EQ(uno["IdDocumento"].aEntero(), 0);
    EXPECT_TRUE(uno["OperadorTC"].esNulo());
}

TEST_F(AreaRespaldos, ElServidorRechazaLoQueNoPuedeGuardar)
{
    // Each case starts from the valid default Doc and changes one field, so the expected text
    // belongs to that change. In the negative case the total is still 100 - 5 = 95, which shows
    // that each amount is checked and not just the sum. With XXX, account 1 does not match the
    // currency either, so the expected text also fixes that the currency is checked before the
    // account.
    struct Caso {
        const char* nombre;
        Doc doc;
        const char* error;
    };
    auto con = [](auto cambio) {
        Doc d;
        cambio(d);
        return d;
    };
    const Caso casos[] = {
        {"moneda", con([](Doc& d) { d.moneda = "XXX"; }), "La moneda XXX no existe"},
        {"tipo", con([](Doc& d) { d.tipo = "Q"; }), "El tipo de respaldo Q no es valido"},
        {"cero", con([](Doc& d) { d.efe = "0"; }), "El valor del respaldo debe ser mayor a cero"},
        {"negativo", con([](Doc& d) { d.chp = "-5"; }), "Los valores del respaldo no pueden ser negativos"},
        {"tasa", con([](Doc& d) { d.tasa = "0"; }), "La tasa de cambio del respaldo debe ser mayor a cero"},
        {"bolsa", con([](Doc& d) { d.tipo = "V"; }), "El numero de bolsa es obligatorio"},
        {"sin cuenta", con([](Doc& d) { d.cuenta = 0; }), "Debe seleccionar una cuenta a depositar"},
        {"otra moneda", con([](Doc& d) { d.cuenta = 2; }), "La cuenta a depositar no es de la moneda GTQ"},
        {"operador", con([](Doc& d) { d.tipo = "P"; }), "Debe seleccionar el operador del POS"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        EXPECT_EQ(agregar(c.doc), QString::fromUtf8(c.error));
    }
    // The demo's four documents are still the only ones: a refused add leaves no row behind.
    EXPECT_EQ(corte().Filas(), 4);
}

TEST_F(AreaRespaldos, UnCierreDePosLlevaLaCuentaDelOperador)
{
    Doc d;
    d.tipo = "P";
    // Type P needs an operator other than 0. The test sends the account as well and does not leave
    // it to be filled in from the operator.
    d.operador = 1;
    d.cuenta = 4;
    d.boleta = "889900";
    ASSERT_EQ(agregar(d), "");
    Recordset rs = corte();
    ultima(rs);
    EXPECT_EQ(rs["Tipo"].aTexto(), "Cierre de POS TC");
    EXPECT_EQ(rs["Banco"].aTexto(), "BANCO G&T CONTINENTAL");
    Recordset uno = leer(rs["IdTabla"].aEntero());
    EXPECT_EQ(uno["IdOperadorTC"].aEntero(), 1);
    EXPECT_EQ(uno["OperadorTC"].aTexto(), "VISANET GUATEMALA");
}

TEST_F(AreaRespaldos, SinCajaAbiertaNoSeAgregaNada)
{
    // Without a WHERE the update closes every register, so no open period is left for the
    // workstation.
    conArchivo([](sqlite3* db) {
        ASSERT_EQ(
            sqlite3_exec(db, "UPDATE CajasAperturaCierre SET Estado = 'CERRADA'", nullptr, nullptr, nullptr),
            SQLITE_OK);
    });
    // With no open period the cut's list is empty and raises no error, while an add is refused
    // with a message.
    EXPECT_EQ(corte().Filas(), 0);
    EXPECT_EQ(agregar(Doc{}), "La caja de este equipo no esta abierta, no se puede agregar el respaldo");
}

TEST_F(AreaRespaldos, LosDocumentosSembradosSeListanPorPeriodoYSeCorrigenHastaLaConfirmacion)
{
    long long deposito = 0, sinCuenta = 0;
    // Period 7 is closed but not confirmed. The correction further down still succeeds, so it is
    // the confirmation, not the closing, that locks a document.
    conArchivo([&](sqlite3* db) {
        ASSERT_EQ(
            sqlite3_exec(db,
                         "INSERT INTO CajasAperturaCierre (IdAperturaCierre, IdCaja, Estado, Confirmada) "
                         "VALUES (7, 2, 'CERRADA', 'NO')",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
        RespaldoSembrado r;
        r.idAperturaCierre = 7;
        r.tipo = "D";
        r.numeroBoleta = "778899";
        r.idBancoCuenta = 3;
        r.valorEfe = Decimal(1500);
        r.idDocumento = 12;
        deposito = SembrarRespaldo(db, r);
        // Type and account are left at the defaults of RespaldoSembrado. The list must still
        // include this document, with null bank and account, instead of dropping it for having no
        // account to match.
        RespaldoSembrado v;
        v.idAperturaCierre = 7;
        v.numeroBolsa = "B-1";
        v.valorEfe = Decimal(10);
        sinCuenta = SembrarRespaldo(db, v);
    });
    Recordset rs = periodo(7);
    ASSERT_EQ(columna(rs, "IdTabla"), QStringList({QString::number(deposito), QString::number(sinCuenta)}));
    // Back to the first row and on to the second, which is the document without an account.
    rs.Primero();
    rs.Siguiente();
    EXPECT_TRUE(rs["Banco"].esNulo());
    EXPECT_TRUE(rs["Cuenta"].esNulo());
    EXPECT_EQ(leer(deposito)["IdDocumento"].aEntero(), 12);
    EXPECT_TRUE(leer(sinCuenta)["IdCuenta"].esNulo());

    Doc d;
    d.cuenta = 1;
    d.boleta = "778900";
    d.efe = "1500";
    EXPECT_EQ(corregir(deposito, d), "");
    Recordset uno = leer(deposito);
    EXPECT_EQ(uno["Cuenta"].aTexto(), "001-012345-6");
    EXPECT_EQ(uno["Numeroboleta"].aTexto(), "778900");
    EXPECT_EQ(corregir(999, d), "El respaldo 999 no existe");

    // Nothing but Confirmada changes, so the refusal below of the same correction that was
    // accepted before can come from nothing else.
    conArchivo([](sqlite3* db) {
        sqlite3_exec(db, "UPDATE CajasAperturaCierre SET Confirmada = 'SI' WHERE IdAperturaCierre = 7",
                     nullptr, nullptr, nullptr);
    });
    EXPECT_EQ(
        corregir(deposito, d),
        QStringLiteral("El cierre del respaldo %1 ya fue confirmado, no se puede modificar").arg(deposito));
}

TEST_F(AreaRespaldos, ElRegistroDelPdfLeDaSuDocumento)
{
    EXPECT_EQ(leer(1)["IdDocumento"].aEntero(), 0);
    // Option 14 gives the document an IdDocumento: document 1 goes from 0 to a positive number,
    // and the test does not depend on which one.
    Recordset r = llamar(Comando::Procedimiento("qorSetCajas19")
                             .Param("@Opcion", "14")
                             .Param("@IdTabla", 1LL)
                             .Param("@IdUsuario", "super"));
    EXPECT_EQ(r["Error"].aTexto(), "");
    EXPECT_GT(leer(1)["IdDocumento"].aEntero(), 0);
    EXPECT_EQ(
        llamar(
            Comando::Procedimiento("qorSetCajas19").Param("@Opcion", "14").Param("@IdTabla", 555LL))["Error"]
            .aTexto(),
        "El respaldo 555 no existe");
    EXPECT_EQ(leer(555).Filas(), 0);
}

TEST_F(AreaRespaldos, BancosPorMonedaYCuentasPorBanco)
{
    auto bancos = [&](const char* moneda) {
        return llamar(
            Comando::Procedimiento("qorGetBancosCatalogo").Param("@Opcion", "20").Param("@IdMoneda", moneda));
    };
    auto cuentas = [&](const char* banco) {
        return llamar(
            Comando::Procedimiento("qorGetBancosCatalogo").Param("@Opcion", "21").Param("@IdBanco", banco));
    };
    // Banks are ordered by name and not by code, which is why the codes come out as 3, 1, 2. An
    // empty currency gives an empty list, not all the banks.
    EXPECT_EQ(columna(bancos("GTQ"), "Banco"),
              QStringList({"BANCO G&T CONTINENTAL", "BANCO INDUSTRIAL", "BANRURAL"}));
    EXPECT_EQ(columna(bancos("GTQ"), "Codigo"), QStringList({"3", "1", "2"}));
    EXPECT_EQ(columna(bancos("USD"), "Banco"), QStringList({"BANCO INDUSTRIAL"}));
    EXPECT_EQ(columna(bancos(""), "Banco"), QStringList());
    // Accounts are listed by bank alone: account 1 is in quetzales and account 2 in dollars, and
    // both appear. The check that the account matches the document's currency is made when the
    // document is saved.
    EXPECT_EQ(columna(cuentas("1"), "Cuenta"), QStringList({"001-012345-6", "001-098765-4"}));
    EXPECT_EQ(columna(cuentas("1"), "IdTabla"), QStringList({"1", "2"}));
    EXPECT_EQ(columna(cuentas(""), "Cuenta"), QStringList());
}

TEST_F(AreaRespaldos, LaTasaDeUnaMonedaEsLaDelDia)
{
    // Failures come back as fields of the answer, a nonzero ERROR with its text in ERRDESC, and
    // not as an exception, so a caller has to look at ERROR before using TASA.
    auto tasa = [&](const char* moneda) {
        return llamar(Comando::Procedimiento("qorGetTasas").Param("@OPCION", "02").Param("@DE", moneda));
    };
    Recordset base = tasa("GTQ");
    EXPECT_EQ(base["ERROR"].aEntero(), 0);
    EXPECT_EQ(base["TASA"].aDecimal(), Decimal(1));
    EXPECT_EQ(tasa("USD")["TASA"].aDecimal(), D("7.70"));
    EXPECT_EQ(tasa("EUR")["TASA"].aDecimal(), D("8.35"));
    Recordset vacia = tasa("");
    EXPECT_NE(vacia["ERROR"].aEntero(), 0);
    EXPECT_EQ(vacia["ERRDESC"].aTexto(), "Debe seleccionar la moneda del respaldo");
    // A currency that exists but has no rate for the day gets a different message from one that
    // does not exist.
    EXPECT_EQ(tasa("MXN")["ERRDESC"].aTexto(), "No hay tasa de cambio del dia para la moneda MXN");
    EXPECT_EQ(tasa("ZZZ")["ERRDESC"].aTexto(), "La moneda ZZZ no existe");
}

TEST_F(AreaRespaldos, UnaBolsaYaRegistradaEnElPeriodoSeRechazaAlAgregarlaYAlCorregirOtra)
{
    ASSERT_EQ(agregar(bolsa("TV-2001")), "");
    const int antes = corte().Filas();
    struct Caso {
        const char* nombre;
        Doc doc;
    };
    // The bag is one in its currency, whatever its spelling or the blanks around it; the demo's own bag
    // counts as well.
    const Caso casos[] = {{"la misma", bolsa("TV-2001")},
                          {"minusculas y blancos", bolsa(" tv-2001 ")},
                          {"la de la demo", bolsa("TV-000118")},
                          {"la de la demo en dolares", bolsa("TV-000119", "USD")}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        // Each expectation sends the document again. This works because a refused add stores
        // nothing, which the row count after the loop confirms. The text after << is evaluated
        // only when the expectation fails.
        EXPECT_TRUE(agregar(c.doc).startsWith("La bolsa ")) << agregar(c.doc).toStdString();
        EXPECT_TRUE(agregar(c.doc).contains("ya esta registrada en este periodo en " + QString(c.doc.moneda)))
            << agregar(c.doc).toStdString();
    }
    EXPECT_EQ(corte().Filas(), antes);
    // A deposit carries no bag: its slip number may repeat a bag's.
    Doc deposito;
    deposito.boleta = "2001";
    EXPECT_EQ(agregar(deposito), "");

    // The bag is looked up by its number because the deposit was added after it, so the last row
    // is no longer the bag. An id still at 0 means it was not found, and the ASSERT stops the test
    // there.
    Recordset rs = corte();
    long long id = 0;
    for (; !rs.Fin(); rs.Siguiente())
        if (rs["NumeroBolsa"].aTexto() == "TV-2001")
            id = rs["IdTabla"].aEntero();
    ASSERT_GT(id, 0);
    // Its own correction keeps its number; turning the demo's bag into it is refused.
    EXPECT_EQ(corregir(id, bolsa("TV-2001")), "");
    EXPECT_TRUE(corregir(1, bolsa("TV-2001")).contains("ya esta registrada en este periodo"));
    // The refused correction must leave the stored document as it was, with its own bag number.
    EXPECT_EQ(leer(1)["NumeroBolsa"].aTexto(), "TV-000118");
}

// Una bolsa que lleva quetzales y dolares es dos documentos bajo un numero: el de cada moneda se agrega
// una vez, y el segundo de una misma moneda se rechaza.
TEST_F(AreaRespaldos, UnaBolsaConDosMonedasEsUnDocumentoPorMoneda)
{
    const int antes = corte().Filas();
    EXPECT_EQ(agregar(bolsa("TV-3001", "GTQ", "800.00")), "");
    EXPECT_EQ(agregar(bolsa("TV-3001", "USD", "40.00")), "");
    // The amount differs from the 40.00 already stored, so the refusal rests on the bag number and
    // currency, not on the amount.
    EXPECT_TRUE(
        agregar(bolsa("TV-3001", "USD", "10.00")).contains("ya esta registrada en este periodo en USD"));
    EXPECT_TRUE(
        agregar(bolsa("TV-3001", "GTQ", "5.00")).contains("ya esta registrada en este periodo en GTQ"));
    QStringList documentos;
    // The list is fetched once, in the loop's initializer. conEscala(2) writes each amount with
    // two decimals, so the expected text is 800.00 and not 800.
    for (Recordset rs = corte(); !rs.Fin(); rs.Siguiente())
        if (rs["NumeroBolsa"].aTexto() == "TV-3001")
            documentos << rs["IdMoneda"].aTexto() + " " + rs["ValorEFE"].aDecimal().conEscala(2).qtexto();
    EXPECT_EQ(documentos, (QStringList{"GTQ 800.00", "USD 40.00"}));
    // Of the four adds, the two accepted ones each leave one row.
    EXPECT_EQ(corte().Filas(), antes + 2);
}

} // namespace
