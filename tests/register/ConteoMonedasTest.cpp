// The opening and the closing count value their count with what the server documents of currencies:
// the register's currency is `Moneda` of qorGetCajas "15" for the register counted (not the
// installation's base currency, qorGetMonedas "03"), the desk's currencies come from "08", each one's
// denominations from "C", and qorGetTasas "02" gives the units of the register's currency one unit of
// `@DE` is worth. The answers are written from those columns, not taken from the stand-in. A read that
// fails part way is no answer, and an answer the count cannot value is refused with nothing stored.
#include "register/frmMov_CajasAbrir.h"
#include "register/frmMov_CajasCerrar.h"

#include <functional>
#include <map>
#include <optional>

#include "Comun.h"
#include "shell/Presentacion.h"
#include "shell/Rutinas.h"

namespace tramonta::pruebas
{
namespace
{

using C = ConteoDenominaciones;

// A second screen of the program, so that a count screen can lose and regain being the active one.
class frmPrueba_OtraVentana : public Pantalla
{
public:
    frmPrueba_OtraVentana() : Pantalla(QStringLiteral("frmPrueba_OtraVentana")) {}
};

Recordset tasaDelDia(const Decimal& valor)
{
    return ScriptedDb::Filas({"ERROR", "ERRDESC", "TASA"}, {{Valor(0LL), Valor(""), valor}});
}

// The rows of qorGetMonedas "C" for the denominations of denominacionesGtq() given by id.
Recordset denominacionesDe(std::vector<long long> ids)
{
    const std::map<long long, std::pair<const char*, const char*>> todas = {
        {2, {"BILLETE DE 100", "100.00"}},
        {3, {"BILLETE DE 50", "50.00"}},
        {10, {"MONEDA DE 0.25", "0.25"}},
        {13, {"BILLETE DE 100", "100.00"}}};
    std::vector<Recordset::Fila> filas;
    for (long long id : ids)
        filas.push_back({Valor(id), Valor(todas.at(id).first), D(todas.at(id).second), Valor("B")});
    return ScriptedDb::Filas({"IDTABLA", "DENOMINACION", "VALOR", "TIPO"}, std::move(filas));
}

// What the server says of register 2 and the desk's currencies: the installation's base currency is
// quetzales; the register's is `monedaCaja` (padded, as fixed-width codes come); quetzales hold the
// denominations `quetzales`, dollars id 13; `tasas` the day's rate of each currency asked for. The
// period calls the screens make besides are accepted.
void servir(ScriptedDb& db, const char* monedaCaja, const std::map<QString, Decimal>& tasas,
            std::vector<long long> quetzales = {2, 3, 10})
{
    db.Responder("qorGetCajas", "45", periodo(31));
    db.Responder("qorSetCajas19", ScriptedDb::Error());
    db.Responder("qorGetCajas19", "11", periodo(41));
    db.Responder("qorGetCajas19", ScriptedDb::Filas({"IdAperturaCierre"}));
    db.Responder("qorGetMonedas", "09", denominacionesGtq());
    db.Responder("qorGetMonedas", "03",
                 ScriptedDb::Filas({"IdMoneda", "Descripcion"}, {{Valor("GTQ"), Valor("QUETZALES")}}));
    db.ResponderSi("qorGetCajas", "15", "@IdCaja", "2",
                   ScriptedDb::Filas({"Error", "Codigo", "Descripcion", "Moneda"},
                                     {{Valor(""), Valor("RC2"), Valor("RECIBOS CAJA EXPRESS"),
                                       Valor(QString::fromLatin1(monedaCaja).leftJustified(5, u' '))}}));
    db.Responder("qorGetMonedas", "08",
                 ScriptedDb::Filas({"IdMoneda", "Descripcion"},
                                   {{Valor("GTQ"), Valor("QUETZALES")}, {Valor("USD"), Valor("DOLARES")}}));
    db.ResponderSi("qorGetMonedas", "C", "@IDMONEDA", "GTQ", denominacionesDe(std::move(quetzales)));
    db.ResponderSi("qorGetMonedas", "C", "@IDMONEDA", "USD", denominacionesDe({13}));
    for (const auto& [moneda, valor] : tasas)
        db.ResponderSi("qorGetTasas", "02", "@DE", moneda, tasaDelDia(valor));
}

// The two screens that count: the opening sends its fund with "01", the closing count with "10".
struct PantallaQueCuenta {
    const char* nombre;
    std::function<Pantalla*()> crear;
    const char* opcion;
};

const PantallaQueCuenta Pantallas_[] = {
    {"opening", [] { return static_cast<Pantalla*>(Pantallas::de<frmMov_CajasAbrir>()); }, "01"},
    {"closing count", [] { return static_cast<Pantalla*>(Pantallas::de<frmMov_CajasCerrar>()); }, "10"},
};

PantallaConteo& conteoDe(Pantalla* p)
{
    if (auto* a = dynamic_cast<frmMov_CajasAbrir*>(p))
        return *a;
    return *dynamic_cast<frmMov_CajasCerrar*>(p);
}

class ConteoMonedas : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Sesion.IdUsuario = QStringLiteral("cajero1");
        Sesion.CadenaConexion = QStringLiteral("Data Source=servidor");
        FijarVolverAlMenu([] {});
    }
    void TearDown() override
    {
        FijarVolverAlMenu({});
        Pantallas::descargarTodas();
        procesar();
        servidor.reset();
    }
    // A server of its own for each case: answers given by parameter stay for the server's life.
    ScriptedDb& nuevoServidor()
    {
        Pantallas::descargarTodas();
        procesar();
        servidor.reset();
        cajas.Olvidar();
        return servidor.emplace();
    }
    // As the register selector hands register 2 over.
    PantallaConteo& abrir(const PantallaQueCuenta& cual)
    {
        Pantalla* p = cual.crear();
        PantallaConteo& c = conteoDe(p);
        c.idCaja->Caption("2");
        c.Descripcion->Caption("CAJA EXPRESS");
        p->Mostrar();
        procesar();
        teclado.vsData = c.vsData;
        return c;
    }
    // Quantities typed by row.
    void contar(const std::vector<std::pair<int, const char*>>& cantidades)
    {
        for (const auto& [fila, n] : cantidades)
            teclado.escribir(fila, C::Cantidad, QString::fromLatin1(n));
    }
    // "Grabar" (and Yes to the opening's question); a screen that saved is gone afterwards.
    void grabar(PantallaConteo& c)
    {
        if (dynamic_cast<frmMov_CajasAbrir*>(c.lMoneda->window()))
            cajas.ResponderSi();
        c.btActualizar->click();
        procesar();
    }
    // The fund each save sent.
    std::vector<Decimal> fondosEnviados(const char* opcion) const
    {
        std::vector<Decimal> r;
        for (const auto& l : servidor->LlamadasA("qorSetCajas19", QString::fromLatin1(opcion)))
            r.push_back(l.parametro("@Fondo")->aDecimal());
        return r;
    }
    static void otraVentanaYVolver(PantallaConteo& c)
    {
        auto* otra = Pantallas::de<frmPrueba_OtraVentana>();
        otra->Mostrar();
        procesar();
        static_cast<Pantalla*>(c.lMoneda->window())->DarFoco();
        procesar();
    }

    std::optional<ScriptedDb> servidor;
    ScriptedDialogs cajas;
    Teclado teclado{nullptr};
};

// A register of dollars in an installation of quetzales: its dollars count at 1, its quetzales at the
// day's rate of the quetzal in dollars, and the fund sent is in dollars; a register of the base
// currency counts as before.
TEST_F(ConteoMonedas, ARegisterWhoseCurrencyIsNotTheBaseOneCountsAndSendsItsFundInItsOwnCurrency)
{
    const struct {
        const char* moneda;
        std::map<QString, Decimal> tasas;
        const char* fondo;
        const char* porMoneda;
        QStringList tasasLeidas;
    } casos[] = {
        {"USD",
         {{"GTQ", D("0.13")}},
         "126.00",
         "GTQ 200.00 (26.00) + USD 100.00",
         {"qorGetTasas @OPCION=Texto:'02' @DE=Texto:'GTQ'"}},
        {"GTQ",
         {{"USD", D("7.70")}},
         "970.00",
         "GTQ 200.00 + USD 100.00 (770.00)",
         {"qorGetTasas @OPCION=Texto:'02' @DE=Texto:'USD'"}},
    };
    for (const PantallaQueCuenta& cual : Pantallas_)
        for (const auto& caso : casos) {
            SCOPED_TRACE(std::string(cual.nombre) + ", register in " + caso.moneda);
            ScriptedDb& db = nuevoServidor();
            servir(db, caso.moneda, caso.tasas);
            PantallaConteo& c = abrir(cual);
            EXPECT_EQ(db.DescripcionesA("qorGetCajas", "15"),
                      QStringList{"qorGetCajas @Opcion=Texto:'15' @IdCaja=Entero:2"});
            EXPECT_EQ(db.DescripcionesA("qorGetTasas"), caso.tasasLeidas);
            contar({{1, "2"}, {4, "1"}});
            EXPECT_EQ(c.lFondoInicial->Caption(), caso.fondo);
            EXPECT_EQ(c.lFondoMonedas->Caption(), caso.porMoneda);
            grabar(c);
            EXPECT_EQ(fondosEnviados(cual.opcion), std::vector<Decimal>{ValorNumerico(QString(caso.fondo))});
        }
}

// When one of the currency reads fails, what was read is no answer: the failure is shown, "Grabar"
// stores nothing, and the next activation of the screen reads the currencies again.
TEST_F(ConteoMonedas, ACurrencyReadRefusedPartWayLeavesGrabarRefusedAndIsReadAgainAtTheNextActivation)
{
    const struct {
        const char* procedimiento;
        const char* opcion;
    } fallas[] = {
        {"qorGetCajas", "15"}, {"qorGetMonedas", "08"}, {"qorGetMonedas", "C"}, {"qorGetTasas", "02"}};
    const QString sinLeer = QStringLiteral(
        "Error: No se pudieron leer las monedas de las denominaciones: el conteo no se puede grabar. Se leen "
        "de nuevo cuando vuelva a esta pantalla desde otra ventana.");
    for (const PantallaQueCuenta& cual : Pantallas_)
        for (const auto& f : fallas) {
            SCOPED_TRACE(std::string(cual.nombre) + ", " + f.procedimiento + " " + f.opcion + " fails");
            ScriptedDb& db = nuevoServidor();
            servir(db, "GTQ", {{"USD", D("7.70")}});
            db.FallarComando(f.procedimiento, f.opcion, "Se perdio la conexion con el servidor");
            PantallaConteo& c = abrir(cual);
            EXPECT_EQ(cajas.Informaciones(), QStringList{"Error: Se perdio la conexion con el servidor"});
            cajas.Olvidar();
            // Q 700.00 and a US$ 100.00 note: none of it may go out at face value.
            contar({{1, "7"}, {4, "1"}});
            grabar(c);
            EXPECT_EQ(cajas.Informaciones(), QStringList{sinLeer});
            // A screen that saved has closed: nothing more to ask of it.
            ASSERT_TRUE(db.LlamadasA("qorSetCajas19").empty());

            db.DejarDeFallar(f.procedimiento, f.opcion);
            cajas.Olvidar();
            otraVentanaYVolver(c);
            EXPECT_EQ(db.LlamadasA("qorGetCajas", "15").size(), 2u);
            EXPECT_TRUE(cajas.Mostradas().empty()) << cajas.Informaciones().join("|").toStdString();
            contar({{1, "7"}, {4, "1"}});
            grabar(c);
            EXPECT_EQ(fondosEnviados(cual.opcion), std::vector<Decimal>{D("1470")});
        }
}

// The same when the connection for the currency read does not open: the closing count's first call.
TEST_F(ConteoMonedas, ACurrencyReadWhoseConnectionDoesNotOpenLeavesGrabarRefusedUntilItIsReadAgain)
{
    ScriptedDb& db = nuevoServidor();
    servir(db, "GTQ", {{"USD", D("7.70")}});
    db.FallarApertura("No se pudo conectar con el servidor", 1);
    PantallaConteo& c = abrir(Pantallas_[1]);
    ASSERT_EQ(cajas.Informaciones().size(), 1);
    EXPECT_TRUE(cajas.Informaciones()[0].contains("No se pudo conectar con el servidor"));
    EXPECT_TRUE(db.LlamadasA("qorGetCajas", "15").empty());
    cajas.Olvidar();
    contar({{1, "7"}, {4, "1"}});
    grabar(c);
    ASSERT_TRUE(db.LlamadasA("qorSetCajas19").empty());
    otraVentanaYVolver(c);
    EXPECT_EQ(db.LlamadasA("qorGetCajas", "15").size(), 1u);
    grabar(c);
    EXPECT_EQ(fondosEnviados("10"), std::vector<Decimal>{D("1470")});
}

// Q 750.00 and one US$ 100.00 note, where the server lists that note under two currencies, or gives
// the dollar a rate too large to carry: the count is refused naming it, and nothing is stored.
TEST_F(ConteoMonedas, ADenominationUnderTwoCurrenciesAndARateTooLargeToCarryAreRefusedWithNothingStored)
{
    const Decimal enorme = D("1000000000000000000000000000000");
    const struct {
        const char* nombre;
        std::function<void(ScriptedDb&)> servidor;
        QString aviso;
    } casos[] = {
        {"the note under two currencies",
         [](ScriptedDb& db) {
             servir(db, "GTQ", {{"USD", D("7.70")}}, {2, 3, 10, 13});
         },
         "Error: La denominacion USD BILLETE BILLETE DE 100 esta en mas de una moneda (GTQ, USD): no se sabe "
         "en cual contarla y el conteo no se puede grabar."},
        {"a rate of 10^30",
         [enorme](ScriptedDb& db) {
             servir(db, "GTQ", {{"USD", enorme}});
         },
         "Error: El conteo de USD a su tasa de cambio (" + FormatoTasa(enorme) +
             ") es demasiado grande, no se puede registrar."},
    };
    for (const PantallaQueCuenta& cual : Pantallas_)
        for (const auto& caso : casos) {
            SCOPED_TRACE(std::string(cual.nombre) + ", " + caso.nombre);
            ScriptedDb& db = nuevoServidor();
            caso.servidor(db);
            PantallaConteo& c = abrir(cual);
            EXPECT_TRUE(cajas.Mostradas().empty()) << cajas.Informaciones().join("|").toStdString();
            contar({{1, "7"}, {2, "1"}, {4, "1"}});
            grabar(c);
            EXPECT_EQ(cajas.Informaciones(), QStringList{caso.aviso});
            EXPECT_TRUE(db.LlamadasA("qorSetCajas19").empty());
        }
}

} // namespace
} // namespace tramonta::pruebas
