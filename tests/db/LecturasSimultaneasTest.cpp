// Many independent reads spread over several connections: on connections that may run at once each
// works on a thread of its own, every item is read once with its reads in order on one connection, a
// connection whose read fails is left and replaced, and connections that cannot run at once read one
// item after another on one.
#include <gtest/gtest.h>

#include <QThread>
#include <atomic>
#include <map>
#include <mutex>
#include <set>
#include <vector>

#include "db/LecturasSimultaneas.h"

using namespace tramonta;

namespace tramonta::pruebas
{
namespace
{

// What the connections of a test saw, shared by all of them.
struct Registro {
    std::mutex m;
    // Per read: the connection it ran on, and the item and step it was for.
    struct Lectura {
        int conexion;
        long long item;
        long long paso;
    };
    std::vector<Lectura> lecturas;
    std::atomic<int> enCurso{0};
    std::atomic<int> maximo{0};
    int abiertas = 0;
    int cerradas = 0;
};

// A connection of a back end that takes a while for every read and answers the item it was asked.
class ConexionLenta : public ConexionAbierta
{
public:
    ConexionLenta(Registro& r, int id, bool simultanea, int fallaEnLectura)
        : r_(r), id_(id), simultanea_(simultanea), fallaEn_(fallaEnLectura)
    {
    }
    Recordset Ejecutar(const Comando& comando) override
    {
        const int ahora = ++r_.enCurso;
        for (int m = r_.maximo; ahora > m && !r_.maximo.compare_exchange_weak(m, ahora);) {
        }
        QThread::msleep(15);
        --r_.enCurso;
        const long long item = comando.parametros()[0].valor.aEntero();
        const long long paso = comando.parametros()[1].valor.aEntero();
        {
            std::lock_guard<std::mutex> g(r_.m);
            r_.lecturas.push_back({id_, item, paso});
        }
        if (++hechas_ == fallaEn_)
            throw ErrorBaseDatos(QStringLiteral("Se perdio la conexion %1").arg(id_));
        return Recordset({QStringLiteral("ITEM")}, {{Valor(item)}});
    }
    void Cerrar() override
    {
        std::lock_guard<std::mutex> g(r_.m);
        ++r_.cerradas;
    }
    bool Simultanea() const override { return simultanea_; }

private:
    Registro& r_;
    int id_;
    bool simultanea_;
    int fallaEn_;
    int hechas_ = 0;
};

Comando lectura(size_t item, int paso)
{
    return Comando::Procedimiento(QStringLiteral("qorGetX"))
        .Param(QStringLiteral("@Item"), static_cast<long long>(item))
        .Param(QStringLiteral("@Paso"), static_cast<long long>(paso));
}

class LecturasSimultaneasTest : public ::testing::Test
{
protected:
    // Connections that may run at once or not; connection number `rota` fails at its read number
    // `fallaEn` (from 1; 0 = never).
    void instalar(bool simultaneas, int rota = -1, int fallaEn = 0)
    {
        InstalarAbridor([this, simultaneas, rota, fallaEn](const OpcionesApertura&) {
            int id;
            {
                std::lock_guard<std::mutex> g(r.m);
                id = r.abiertas++;
            }
            return std::make_shared<ConexionLenta>(r, id, simultaneas, id == rota ? fallaEn : 0);
        });
    }
    void TearDown() override { InstalarAbridor({}); }

    // Two reads per item, the second only once the first answered; each item's answers in its slot.
    static void leerDos(LecturasSimultaneas& l, size_t desde, size_t hasta,
                        std::vector<std::vector<Resultado<Recordset>>>& r)
    {
        l.Repartir(desde, hasta, [&](size_t i, const LecturasSimultaneas::Leer& leer) {
            r[i].push_back(leer(lectura(i, 1)));
            if (r[i].back())
                r[i].push_back(leer(lectura(i, 2)));
        });
    }

    Registro r;
};

TEST_F(LecturasSimultaneasTest, SimultaneousConnectionsReadAtOnceEachItemOnceWithItsReadsInOrderOnOne)
{
    instalar(true);
    const size_t n = 40;
    std::vector<std::vector<Resultado<Recordset>>> resultados(n);
    {
        LecturasSimultaneas l(4);
        leerDos(l, 0, n, resultados);
        EXPECT_EQ(r.abiertas, 4);
        EXPECT_EQ(r.cerradas, 0);
    }
    EXPECT_EQ(r.cerradas, 4);
    EXPECT_EQ(r.maximo, 4);
    ASSERT_EQ(r.lecturas.size(), 2 * n);
    std::map<long long, std::vector<Registro::Lectura>> porItem;
    for (const auto& x : r.lecturas)
        porItem[x.item].push_back(x);
    ASSERT_EQ(porItem.size(), n);
    for (size_t i = 0; i < n; ++i) {
        const auto& v = porItem[static_cast<long long>(i)];
        ASSERT_EQ(v.size(), 2u) << i;
        EXPECT_EQ(v[0].paso, 1);
        EXPECT_EQ(v[1].paso, 2);
        EXPECT_EQ(v[0].conexion, v[1].conexion) << i;
        // Each answer in its own item's slot.
        ASSERT_EQ(resultados[i].size(), 2u);
        for (const auto& res : resultados[i]) {
            ASSERT_TRUE(res);
            EXPECT_EQ((*res)["ITEM"].aEntero(), static_cast<long long>(i));
        }
    }
}

TEST_F(LecturasSimultaneasTest, AConnectionWhoseReadFailsIsLeftItsItemsGoOnTheOthersAndItIsReplacedNextTime)
{
    instalar(true, 1, 3);
    const size_t n = 24;
    std::vector<std::vector<Resultado<Recordset>>> resultados(n);
    LecturasSimultaneas l(3);
    leerDos(l, 0, n, resultados);
    // The third read of connection 1 failed: that item has its reason, every other item its answers.
    int fallidos = 0;
    for (size_t i = 0; i < n; ++i) {
        ASSERT_FALSE(resultados[i].empty()) << i;
        if (!resultados[i].back()) {
            ++fallidos;
            EXPECT_EQ(resultados[i].back().error(), "Se perdio la conexion 1");
        } else {
            EXPECT_EQ(resultados[i].size(), 2u) << i;
        }
    }
    EXPECT_EQ(fallidos, 1);
    size_t enLaRota = 0;
    for (const auto& x : r.lecturas)
        enLaRota += x.conexion == 1;
    EXPECT_EQ(enLaRota, 3u) << "nothing more goes on a connection whose read failed";
    EXPECT_EQ(r.lecturas.size(), 2 * n - 1);
    // The next round replaces it, and closes it first.
    std::vector<std::vector<Resultado<Recordset>>> otra(n);
    leerDos(l, 0, 6, otra);
    EXPECT_EQ(r.abiertas, 4);
    EXPECT_EQ(r.cerradas, 1);
    for (size_t i = 0; i < 6; ++i)
        EXPECT_EQ(otra[i].size(), 2u);
}

TEST_F(LecturasSimultaneasTest, ConnectionsThatCannotRunAtOnceReadOneItemAfterAnotherOnOne)
{
    instalar(false);
    const size_t n = 10;
    std::vector<std::vector<Resultado<Recordset>>> resultados(n);
    {
        LecturasSimultaneas l(4);
        leerDos(l, 0, n, resultados);
    }
    EXPECT_EQ(r.abiertas, 1);
    EXPECT_EQ(r.cerradas, 1);
    EXPECT_EQ(r.maximo, 1);
    ASSERT_EQ(r.lecturas.size(), 2 * n);
    for (size_t k = 0; k < r.lecturas.size(); ++k) {
        EXPECT_EQ(r.lecturas[k].item, static_cast<long long>(k / 2));
        EXPECT_EQ(r.lecturas[k].paso, static_cast<long long>(k % 2 + 1));
    }
}

TEST_F(LecturasSimultaneasTest, AReadThatFailsOnAConnectionOfItsOwnKindGoesOnAConnectionOpenedAnew)
{
    instalar(false, 0, 2);
    const size_t n = 4;
    std::vector<std::vector<Resultado<Recordset>>> resultados(n);
    LecturasSimultaneas l(4);
    leerDos(l, 0, n, resultados);
    // Item 0's second read failed on connection 0; the items after it went on connection 1.
    ASSERT_EQ(resultados[0].size(), 2u);
    EXPECT_FALSE(resultados[0][1]);
    for (size_t i = 1; i < n; ++i)
        EXPECT_EQ(resultados[i].size(), 2u);
    EXPECT_EQ(r.abiertas, 2);
    EXPECT_EQ(r.cerradas, 1);
    std::set<int> despues;
    for (size_t k = 2; k < r.lecturas.size(); ++k)
        despues.insert(r.lecturas[k].conexion);
    EXPECT_EQ(despues, std::set<int>{1});
}

TEST_F(LecturasSimultaneasTest, AnOpenThatFailsAnswersEveryReadWithItsReasonAndIsNotTriedAgainInTheSameRound)
{
    int intentos = 0;
    InstalarAbridor([&](const OpcionesApertura&) -> std::shared_ptr<ConexionAbierta> {
        ++intentos;
        throw ErrorBaseDatos(QStringLiteral("No se pudo conectar con el servidor"));
    });
    std::vector<Resultado<Recordset>> resultados(5, Falla{});
    LecturasSimultaneas l(4);
    l.Repartir(0, 5,
               [&](size_t i, const LecturasSimultaneas::Leer& leer) { resultados[i] = leer(lectura(i, 1)); });
    EXPECT_EQ(intentos, 1);
    for (const auto& res : resultados) {
        ASSERT_FALSE(res);
        EXPECT_EQ(res.error(), "No se pudo conectar con el servidor");
    }
}

} // namespace
} // namespace tramonta::pruebas
