#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "db/Valor.h"

using namespace tramonta;

// What is done to the texts kept from one reader before the last of them goes.
enum class PasoTextosLeidos {
    SoltarPrimeroAlLector,
    SoltarUnaCeldaMientrasLee,
    CopiarYSoltarEnOtroHilo,
    LlenarVariosBloques
};

struct CasoTextosLeidos {
    const char* nombre;
    PasoTextosLeidos paso;
    int textos;
};

namespace
{

std::string textoDe(int i)
{
    return "CLIENTE " + std::to_string(i);
}

} // namespace

class TextosLeidosCaso : public ::testing::TestWithParam<CasoTextosLeidos>
{
};

// Every text a reader kept reads what it was given whatever goes first (the reader, a cell, a copy
// on another thread), and once the last of them goes no block is left behind.
TEST_P(TextosLeidosCaso, EveryKeptTextReadsItsBytesAndTheLastToGoFreesItsBlock)
{
    const CasoTextosLeidos& c = GetParam();
    const long antes = TextosLeidos::BloquesVivos();
    std::vector<std::optional<Valor>> celdas;
    {
        std::optional<TextosLeidos> lector(std::in_place);
        for (int i = 0; i < c.textos; ++i) {
            celdas.emplace_back(Valor(lector->Guardar(textoDe(i))));
            if (c.paso == PasoTextosLeidos::SoltarUnaCeldaMientrasLee && i == 1)
                celdas[0].reset(); // the reader keeps writing into the block the dropped cell shared
        }
        if (c.paso == PasoTextosLeidos::CopiarYSoltarEnOtroHilo) {
            std::vector<Valor> copias;
            for (const auto& v : celdas)
                copias.push_back(*v);
            std::thread([copias = std::move(copias)]() mutable {
                for (size_t i = 0; i < copias.size(); ++i)
                    EXPECT_EQ(copias[i].aTexto().toStdString(), textoDe(int(i)));
                copias.clear();
            }).join();
        }
        if (c.paso == PasoTextosLeidos::SoltarPrimeroAlLector)
            lector.reset();
        else
            EXPECT_GT(TextosLeidos::BloquesVivos(), antes);
    }
    for (size_t i = 0; i < celdas.size(); ++i)
        if (celdas[i]) {
            EXPECT_EQ(celdas[i]->aTexto().toStdString(), textoDe(int(i))) << "cell " << i;
        }
    EXPECT_GT(TextosLeidos::BloquesVivos(), antes);
    celdas.clear();
    EXPECT_EQ(TextosLeidos::BloquesVivos(), antes);
}

INSTANTIATE_TEST_SUITE_P(
    Casos, TextosLeidosCaso,
    ::testing::Values(
        CasoTextosLeidos{"ReaderGoesFirst", PasoTextosLeidos::SoltarPrimeroAlLector, 5},
        CasoTextosLeidos{"CellDroppedWhileReading", PasoTextosLeidos::SoltarUnaCeldaMientrasLee, 5},
        CasoTextosLeidos{"CopiesDroppedOnAnotherThread", PasoTextosLeidos::CopiarYSoltarEnOtroHilo, 20},
        // A dozen bytes each, in blocks of a few thousand: several blocks.
        CasoTextosLeidos{"ManyBlocks", PasoTextosLeidos::LlenarVariosBloques, 3000}),
    [](const ::testing::TestParamInfo<CasoTextosLeidos>& i) { return std::string(i.param.nombre); });
