// Per-user column widths: read while a list screen loads, written when it closes, per user and list
// code, in the workstation's profile and never in Velora.ini.
#include <QFile>
#include <QStyledItemDelegate>
#include <functional>
#include <gtest/gtest.h>

#include "catalogs/AnchosColumnas.h"
#include "db/Sesion.h"
#include "platform/forms/Lista.h"
#include "platform/forms/Twips.h"
#include "platform/settings/PerfilUsuario.h"
#include "shell/Ini.h"
#include "support/Pruebas.h"
#include "support/TempDir.h"

using namespace tramonta;
using namespace tramonta::pruebas;

namespace
{

class AnchosColumnasTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FijarRutaPerfilUsuario(dir.archivo("perfil/Perfil.ini"));
        FijarCarpetaPrograma(dir.ruta());
        Sesion.IdUsuario = QStringLiteral("super");
    }
    void TearDown() override
    {
        FijarRutaPerfilUsuario({});
        FijarCarpetaPrograma({});
    }
    // Like the denomination list: a hidden key column without a tag, then three tagged columns
    // designed at other widths.
    static std::unique_ptr<Lista> lista()
    {
        auto l = std::make_unique<Lista>(QStringLiteral("lvData"));
        l->AgregarColumna("idTabla", 0);
        l->AgregarColumna("Denominacion", 2500, "C1");
        l->AgregarColumna("Valor", 800, "C2");
        l->AgregarColumna("Tipo", 3000, "C3");
        return l;
    }
    static std::vector<int> anchos(const Lista& l)
    {
        std::vector<int> r;
        for (int c = 0; c < l.Columnas(); ++c)
            r.push_back(l.AnchoColumna(c));
        return r;
    }
    TempDir dir;
};

TEST_F(AnchosColumnasTest, AFirstOpeningGivesEveryTaggedColumnOneInch)
{
    auto l = lista();
    LeerAnchosColumnas(l.get(), "-CMD");
    EXPECT_EQ(anchos(*l), (std::vector<int>{0, 1440, 1440, 1440}));
}

TEST_F(AnchosColumnasTest, ResizedWidthsComeBackForTheSameUserAndListOnly)
{
    {
        auto l = lista();
        LeerAnchosColumnas(l.get(), "-CMD");
        l->FijarAnchoColumna(1, 2880);
        l->FijarAnchoColumna(3, 720);
        EscribirAnchosColumnas(l.get(), "-CMD");
    }
    EXPECT_EQ(LeerPerfil("super-CMD", "C1", "?"), "2880");
    EXPECT_EQ(LeerPerfil("super-CMD", "C2", "?"), "1440");
    EXPECT_EQ(LeerPerfil("super-CMD", "C3", "?"), "720");

    auto mismo = lista();
    LeerAnchosColumnas(mismo.get(), "-CMD");
    EXPECT_EQ(anchos(*mismo), (std::vector<int>{0, 2880, 1440, 720}));

    auto otraLista = lista();
    LeerAnchosColumnas(otraLista.get(), "-CMO");
    EXPECT_EQ(anchos(*otraLista), (std::vector<int>{0, 1440, 1440, 1440}));

    Sesion.IdUsuario = QStringLiteral("cajero1");
    auto otroUsuario = lista();
    LeerAnchosColumnas(otroUsuario.get(), "-CMD");
    EXPECT_EQ(anchos(*otroUsuario), (std::vector<int>{0, 1440, 1440, 1440}));

    EXPECT_FALSE(QFile::exists(RutaVeloraIni()));
}

TEST_F(AnchosColumnasTest, TheHiddenKeyColumnIsNeitherReadNorWritten)
{
    // Whatever the store holds under any name, the untagged column stays hidden.
    EscribirPerfil("super-CMD", "C1", "0");
    EscribirPerfil("super-CMD", "idTabla", "3000");
    auto l = lista();
    LeerAnchosColumnas(l.get(), "-CMD");
    EXPECT_EQ(l->AnchoColumna(0), 0);
    EXPECT_EQ(l->AnchoColumna(1), 0); // a column the user dragged shut stays shut
    EscribirAnchosColumnas(l.get(), "-CMD");
    EXPECT_EQ(LeerPerfil("super-CMD", "", "none"), "none");
    EXPECT_EQ(LeerPerfil("super-CMD", "idTabla", "?"), "3000");
}

TEST_F(AnchosColumnasTest, AStoredValueThatIsNotANumberGivesTheDefault)
{
    struct Caso {
        const char* guardado;
        int ancho;
    };
    for (const Caso& c : {Caso{"abc", 1440}, Caso{"", 1440}, Caso{" 2160 ", 2160}, Caso{"2160.4", 2160},
                          Caso{"-50", 0}, Caso{"1e30", 1440}}) {
        EscribirPerfil("super-CMO", "C1", QString::fromLatin1(c.guardado));
        auto l = lista();
        LeerAnchosColumnas(l.get(), "-CMO");
        EXPECT_EQ(l->AnchoColumna(1), c.ancho) << c.guardado;
    }
}

TEST_F(AnchosColumnasTest, AUserIdThatCannotNameASectionKeepsTheDefaultsAndWritesNothing)
{
    Sesion.IdUsuario = QStringLiteral("a]b");
    auto l = lista();
    l->FijarAnchoColumna(1, 2880);
    EscribirAnchosColumnas(l.get(), "-CMD");
    EXPECT_FALSE(QFile::exists(RutaPerfilUsuario()));
    LeerAnchosColumnas(l.get(), "-CMD");
    EXPECT_EQ(l->AnchoColumna(1), 1440);
}

// Counts the cells whose size the view asks for: what a fit costs.
class DelegadoQueCuenta : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& opcion, const QModelIndex& indice) const override
    {
        ++medidas;
        return QStyledItemDelegate::sizeHint(opcion, indice);
    }
    mutable int medidas = 0;
};

// Once the first fill is fitted, a tick that puts in or rewrites a row looks at that row alone: a
// column widens to a longer text and never narrows when the text goes.
TEST_F(AnchosColumnasTest, AfterTheFirstFitOnlyTheChangedRowsAreMeasuredAndColumnsOnlyWiden)
{
    auto l = lista();
    auto* delegado = new DelegadoQueCuenta(l.get());
    l->setItemDelegate(delegado);
    l->resize(800, 400);
    l->show();
    LeerAnchosColumnas(l.get(), "-CMD");
    AjustarAnchosAlContenido(l.get(), "-CMD");
    std::vector<QStringList> filas;
    for (int i = 0; i < 3000; ++i)
        filas.push_back({QString::number(i), QStringLiteral("BILLETE DE %1").arg(i), "1.00", "B"});
    l->InsertarItems(0, filas);
    procesar();
    const int pulgada = TwipsAPixeles(AnchoColumnaInicial);
    const int denominacion = l->columnWidth(1);
    ASSERT_GE(denominacion, pulgada);
    EXPECT_EQ(l->columnWidth(2), pulgada);

    const QString larga = QStringLiteral("BILLETE CONMEMORATIVO DEL BICENTENARIO DE LA INDEPENDENCIA");
    struct Caso {
        const char* que;
        std::function<void()> cambiar;
        int columna;
    };
    const Caso casos[] = {
        {"a row put in",
         [&] {
             l->InsertarItems(1500, {{"x", larga, "1.00", "B"}});
         },
         1},
        {"a row rewritten", [&] { l->FijarTexto(10, 3, larga); }, 3},
    };
    for (const Caso& c : casos) {
        delegado->medidas = 0;
        c.cambiar();
        procesar();
        EXPECT_LE(delegado->medidas, 2 * l->Columnas()) << c.que;
        EXPECT_GT(l->columnWidth(c.columna), l->fontMetrics().horizontalAdvance(larga)) << c.que;
    }
    const int ancha = l->columnWidth(1);
    EXPECT_GT(ancha, denominacion);

    // The long text leaves: the column keeps its width, and no column is fitted again (the view
    // itself measures a row for its height).
    delegado->medidas = 0;
    l->QuitarItems(1500, 1);
    procesar();
    EXPECT_EQ(l->columnWidth(1), ancha);
    EXPECT_LE(delegado->medidas, l->Columnas());
}

} // namespace
