// Resultado: the value or its failure, its no-value form for work with nothing to give, and a value
// that can only be moved (a lock held) carried as well.
#include <QString>
#include <gtest/gtest.h>
#include <memory>

#include "platform/text/Resultado.h"

namespace tramonta::pruebas
{
namespace
{

TEST(Resultado, TheNoValueFormIsDoneUnlessGivenAFailureWhichItCarriesWhole)
{
    const Resultado<void> hecho;
    EXPECT_TRUE(hecho);
    struct Caso {
        const char* texto;
        bool rechazo;
    };
    for (const Caso& c : {Caso{"No se pudo escribir el archivo /x: no queda espacio en el disco", false},
                          Caso{"El servidor rechazo la operacion", true}, Caso{"", false}}) {
        SCOPED_TRACE(c.texto);
        const Resultado<void> r = Falla{QString::fromUtf8(c.texto), c.rechazo};
        ASSERT_FALSE(r) << "a failure, even one without words";
        EXPECT_EQ(r.error(), QString::fromUtf8(c.texto));
        EXPECT_EQ(r.falla().rechazo, c.rechazo);
    }
}

TEST(Resultado, AValueThatCanOnlyBeMovedIsCarriedAndHandedOn)
{
    Resultado<std::unique_ptr<int>> r = std::make_unique<int>(7);
    ASSERT_TRUE(r);
    ASSERT_NE(*r, nullptr);
    EXPECT_EQ(**r, 7);
    std::unique_ptr<int> tomado = std::move(*r);
    EXPECT_EQ(*tomado, 7);
    const Resultado<std::unique_ptr<int>> fallido = Falla{QStringLiteral("no")};
    EXPECT_FALSE(fallido);
    EXPECT_EQ(fallido.error(), QStringLiteral("no"));
}

} // namespace
} // namespace tramonta::pruebas
