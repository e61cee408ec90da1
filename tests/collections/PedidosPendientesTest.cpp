// The pending orders' model on its own: the rows each answer brings, what changed from the answer
// before, the texts the list shows, and what it keeps of the answers.
#include <gtest/gtest.h>

#include "collections/PedidosPendientes.h"
#include "db/Valor.h"
#include "platform/text/Formato.h"
#include "support/Pruebas.h"

using namespace tramonta;
using namespace tramonta::pruebas;

namespace
{

struct Orden {
    QString serie;
    long long numero;
    QString cliente;
    const char* valor = "12.50";
    const char* mostrado = "12.5"; // as the old runtime wrote the number
};

const QDateTime Fecha(QDate(2024, 8, 5), QTime(10, 15));

// An answer as the server gives it: its columns in an order of its own, with one the list does not
// show. `comoLeidos`: the clients' names kept as a reader of many rows keeps them, as their bytes.
Recordset respuesta(const std::vector<Orden>& ordenes, bool comoLeidos = false)
{
    const QStringList columnas = {"IDMONEDA", "SERIE", "NUMERO", "FECHA", "TNOMBRE", "VALOR", "IDCAJA"};
    CeldasLeidas celdas(size_t(columnas.size()), ordenes.size());
    TextosLeidos nombres;
    for (const Orden& o : ordenes) {
        celdas.Agregar(QStringLiteral("GTQ"));
        celdas.Agregar(o.serie);
        celdas.Agregar(o.numero);
        celdas.Agregar(Fecha);
        if (comoLeidos)
            celdas.Agregar(nombres.Guardar(o.cliente.toUtf8().toStdString()));
        else
            celdas.Agregar(o.cliente);
        celdas.Agregar(D(o.valor));
        celdas.Agregar(7);
    }
    return Recordset(columnas, std::move(celdas));
}

QStringList textos(const Orden& o)
{
    return {o.serie, QString::number(o.numero), "05-ago-2024 10:15:00 a.m.", o.cliente, "GTQ", o.mostrado};
}

void leer(PedidosPendientes& p, const std::vector<Orden>& ordenes, bool comoLeidos = false)
{
    Recordset rs = respuesta(ordenes, comoLeidos);
    p.Leer(rs);
}

// `cuantas` orders of series A numbered from 0, each for the client `cliente` names (%1: its number).
std::vector<Orden> ordenesA(int cuantas, const QString& cliente)
{
    std::vector<Orden> ordenes;
    for (int i = 0; i < cuantas; ++i)
        ordenes.push_back({"A", i, cliente.arg(i)});
    return ordenes;
}

// The order at `lugar` leaves the answer (it goes back to sales) and, on the next answer, returns.
void salirYVolver(PedidosPendientes& p, const std::vector<Orden>& ordenes, size_t lugar)
{
    std::vector<Orden> sin = ordenes;
    sin.erase(sin.begin() + std::ptrdiff_t(lugar));
    leer(p, sin);
    leer(p, ordenes);
}

// The model's rows as the list shows them, against the orders of the answer.
void comparar(PedidosPendientes& p, const std::vector<Orden>& ordenes)
{
    ASSERT_EQ(p.Filas(), int(ordenes.size()));
    for (int i = 0; i < p.Filas(); ++i) {
        EXPECT_EQ(p.SerieNumero(i),
                  std::make_pair(ordenes[size_t(i)].serie, QString::number(ordenes[size_t(i)].numero)))
            << i;
        EXPECT_EQ(p.Textos(i), textos(ordenes[size_t(i)])) << i;
    }
}

const Orden A{"A", 1, "ANA"}, B{"A", 2, "BETO"}, C{"B", 3, "CARLA"}, E{"B", 4, "ELSA"};

TEST(PendingOrders, TheFirstAnswerBringsEveryOrderAsTheListShowsIt)
{
    FijarRegionFormato(RegionFormato::Espanol());
    PedidosPendientes p;
    leer(p, {A, B, C});
    EXPECT_FALSE(p.IgualQueAntes());
    const auto c = p.UltimoCambio();
    EXPECT_EQ(std::make_tuple(c.desde, c.viejas, c.nuevas), std::make_tuple(0, 0, 3));
    comparar(p, {A, B, C});
    EXPECT_EQ(p.Textos(0)[5], "12.5");
}

TEST(PendingOrders, EachAnswerNamesTheRowsThatChangedFromTheOneBefore)
{
    Orden bCambiada = B;
    bCambiada.valor = "99.00";
    bCambiada.mostrado = "99";
    const struct {
        const char* como;
        std::vector<Orden> despues;
        int desde, viejas, nuevas;
    } casos[] = {
        {"the same answer", {A, B, C}, 3, 0, 0},
        {"an order invoiced in the middle", {A, C}, 1, 1, 0},
        {"a new order at the end", {A, B, C, E}, 3, 0, 1},
        {"a new order first", {E, A, B, C}, 0, 0, 1},
        {"an order's value changed", {A, bCambiada, C}, 1, 1, 1},
        {"every order gone", {}, 0, 3, 0},
        {"the orders in another order", {C, A, B}, 0, 3, 3},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.como);
        PedidosPendientes p;
        leer(p, {A, B, C});
        const size_t antes = p.FilasGuardadas();
        leer(p, c.despues);
        const auto cambio = p.UltimoCambio();
        EXPECT_EQ(std::make_tuple(cambio.desde, cambio.viejas, cambio.nuevas),
                  std::make_tuple(c.desde, c.viejas, c.nuevas));
        EXPECT_EQ(p.IgualQueAntes(), c.viejas == 0 && c.nuevas == 0);
        comparar(p, c.despues);
        if (p.IgualQueAntes()) {
            EXPECT_EQ(p.FilasGuardadas(), antes) << "the same answer keeps nothing more";
        }
    }
}

TEST(PendingOrders, AnUnusableAnswerLeavesTheRowsAsTheyWere)
{
    PedidosPendientes p;
    leer(p, {A, B});
    Recordset sinColumna({"SERIE", "NUMERO", "FECHA", "TNOMBRE", "VALOR"},
                         {{Valor("A"), Valor(1), Valor(Fecha), Valor("ANA"), Valor(D("1"))}});
    EXPECT_THROW(p.Leer(sinColumna), ErrorBaseDatos);
    comparar(p, {A, B});

    Recordset conNulo = respuesta({A, C});
    conNulo.Celda(1, 4) = Valor::Nulo(Valor::Tipo::Texto);
    EXPECT_ANY_THROW(p.Leer(conNulo));
    comparar(p, {A, B});

    // The next good answer is compared with the rows it left.
    leer(p, {A, C});
    const auto c = p.UltimoCambio();
    EXPECT_EQ(std::make_tuple(c.desde, c.viejas, c.nuevas), std::make_tuple(1, 1, 1));
    comparar(p, {A, C});
}

// Neither the answers' rows nor, when the names came as a reader keeps them, the blocks of their
// texts: once the first answer's orders are all gone, no block of any answer is held.
TEST(PendingOrders, AnswersThatBringAFewNewOrdersEachAreNotKeptWhole)
{
    for (const bool comoLeidos : {false, true}) {
        SCOPED_TRACE(comoLeidos ? "names as read" : "names as strings");
        const long bloques = TextosLeidos::BloquesVivos();
        std::vector<Orden> ordenes = ordenesA(600, QStringLiteral("CLIENTE Ñ %1"));
        PedidosPendientes p;
        leer(p, ordenes, comoLeidos);
        // Each tick one order is invoiced and another arrives.
        for (int i = 600; i < 1400; ++i) {
            ordenes.erase(ordenes.begin());
            ordenes.push_back({"A", i, QStringLiteral("CLIENTE Ñ %1").arg(i)});
            leer(p, ordenes, comoLeidos);
            ASSERT_LE(p.FilasGuardadas(), 2 * ordenes.size() + CeldasLeidas::FilasPorBloque) << i;
        }
        comparar(p, ordenes);
        EXPECT_EQ(TextosLeidos::BloquesVivos(), bloques);
    }
}

TEST(PendingOrders, OrdersComingBackOneAtATimeAreGatheredIntoFewLotes)
{
    std::vector<Orden> ordenes = ordenesA(500, QStringLiteral("CLIENTE %1"));
    PedidosPendientes p;
    leer(p, ordenes);
    // A different order each time goes back to sales and, on the next answer, returns.
    for (int k = 0; k < 200; ++k) {
        const size_t lugar = size_t(k * 37 % 500);
        salirYVolver(p, ordenes, lugar);
        ASSERT_LE(p.Lotes(), PedidosPendientes::MaximoLotes + 1) << k;
        ASSERT_EQ(p.UltimoCambio().nuevas, 1) << k;
    }
    comparar(p, ordenes);
}

TEST(PendingOrders, AFewOrdersHandedToTheListKeepNoAnswerAlive)
{
    const long bloques = TextosLeidos::BloquesVivos();
    std::vector<Orden> ordenes = ordenesA(600, QStringLiteral("CLIENTE Ñ %1"));
    PedidosPendientes p;
    leer(p, ordenes, true);
    // An order arrives in the middle.
    ordenes.insert(ordenes.begin() + 300, Orden{"B", 9000, QStringLiteral("CLIENTE QUE LLEGA")});
    leer(p, ordenes, true);
    ASSERT_EQ(p.UltimoCambio().desde, 300);
    const std::shared_ptr<TextosDiferidos> entra = p.Entrantes(300, 1);
    // The model moves on and lets every answer go; the row handed over has its texts still.
    leer(p, {}, true);
    EXPECT_EQ(TextosLeidos::BloquesVivos(), bloques);
    EXPECT_EQ(entra->Textos(0), textos(ordenes[300]));
}

TEST(PendingOrders, AnOrderThatComesBackAsItLeftReadsTheValuesItHadAndKeepsNothingMore)
{
    std::vector<Orden> ordenes = ordenesA(600, QStringLiteral("CLIENTE %1"));
    PedidosPendientes p;
    leer(p, ordenes);
    const size_t guardadas = p.FilasGuardadas();
    for (int k = 0; k < 50; ++k) {
        const size_t lugar = size_t(k * 37 % 600);
        salirYVolver(p, ordenes, lugar);
        ASSERT_EQ(p.UltimoCambio().desde, int(lugar)) << k;
        ASSERT_EQ(p.FilasGuardadas(), guardadas) << k;
        ASSERT_EQ(p.Lotes(), 1u) << k;
    }
    // One that comes back changed brings its new values.
    std::vector<Orden> sin = ordenes;
    sin.erase(sin.begin() + 10);
    leer(p, sin);
    ordenes[10].valor = "99.00";
    ordenes[10].mostrado = "99";
    leer(p, ordenes);
    comparar(p, ordenes);
}

TEST(PendingOrders, OneOrderHandedToTheListKeepsItsTextsWhenTheModelMovesOn)
{
    // From the first answer's lote, from a lote of its own (an order that arrived), and with its
    // texts already made.
    for (const int caso : {0, 1, 2}) {
        SCOPED_TRACE(caso);
        PedidosPendientes p;
        leer(p, {A, B, C});
        if (caso == 1) {
            leer(p, {A, E, B, C});
            ASSERT_EQ(p.UltimoCambio().nuevas, 1);
        } else if (caso == 2) {
            (void)p.Textos(1);
        }
        const Orden& orden = caso == 1 ? E : B;
        const std::shared_ptr<TextosDiferidos> entra = p.Entrantes(1, 1);
        leer(p, {C});
        leer(p, {});
        EXPECT_EQ(entra->Textos(0), textos(orden));
    }
}

TEST(PendingOrders, OrdersHandedToTheListKeepTheirTextsWhenTheModelMovesOn)
{
    PedidosPendientes p;
    leer(p, {A, B, C});
    const std::shared_ptr<TextosDiferidos> entran = p.Entrantes(1, 2);
    leer(p, {E});
    leer(p, {});
    EXPECT_EQ(entran->Textos(0), textos(B));
    EXPECT_EQ(entran->Textos(1), textos(C));
}

} // namespace
