// A screen that opened the backing-document entry and waits disabled behind it: the title bar's
// close request leaves it there for the entry to give back to, and when code closes it anyway the
// entry's save reaches nothing that has gone.
#include "Comun.h"
#include "register/frmMov_CajasCerrarConfirma.h"
#include "register/frmMov_CajasRespaldos.h"
#include "register/frmMov_CortesCaja.h"
#include "support/CierreDelGestor.h"

namespace tramonta::pruebas
{
namespace
{

// The stored deposit 26 of the closing, its PDF already on the document server.
Recordset documentoGuardado()
{
    // The bank code, the account and the currency match the catalogue answers queued in SetUp. The
    // entry opens from these values already filled in, so the confirmation cases need only change
    // the slip number.
    return ScriptedDb::Filas(
        {"IdMoneda", "Moneda", "Tipo", "TipoD", "IdCuenta", "Cuenta", "IdBanco", "Banco", "IdOperadorTC",
         "OperadorTC", "NumeroBolsa", "Numeroboleta", "ValorEfe", "ValorChP", "ValorChO", "Tasa",
         "IdDocumento"},
        {{Valor("GTQ"), Valor("QUETZALES"), Valor("D"), Valor("Deposito a Cuenta"), Valor(1LL),
          Valor("001-012345-6"), Valor("1"), Valor("BANCO INDUSTRIAL"), Valor(0LL), Valor(), Valor(""),
          Valor("778899"), D("100"), D("0"), D("0"), D("1"), Valor(31LL)}});
}

// Also decides which procedure options the counters below look at: 09 and 07 for the cut, 19 and
// 13 for the confirmation.
enum class QuienAbre { Corte, Confirmacion };
// The title bar only asks for a close, which the screen may refuse; closing from code goes through
// regardless.
enum class ComoSeCierra { BarraDeTitulo, DesdeCodigo };

struct CasoAbridor {
    const char* nombre;
    QuienAbre abridor;
    ComoSeCierra cierre;

    // GoogleTest finds this by argument-dependent lookup and prints the case's name in messages,
    // instead of the raw bytes of the struct.
    friend void PrintTo(const CasoAbridor& c, std::ostream* os) { *os << c.nombre; }
};

class AbridorCerrado : public ::testing::TestWithParam<CasoAbridor>
{
protected:
    void SetUp() override
    {
        Sesion.IdUsuario = QStringLiteral("super");
        Sesion.CadenaConexion = QStringLiteral("Data Source=servidor");
        // The callback holds a pointer to the fixture, so TearDown has to replace it before the
        // fixture is destroyed.
        FijarVolverAlMenu([this] { ++vueltasAlMenu; });
        db.Responder("qorGetCajas19", "07",
                     ScriptedDb::Filas({"Serie", "Numero", "Fecha", "tNit", "tNombre", "Valor", "Iva",
                                        "Total", "Otros", "Estado"}));
        db.ResponderSentencia("SELECT Valor FROM Parametros WHERE Parametro = @Parametro",
                              ScriptedDb::Filas({"Valor"}, {{Valor("N")}}));
        db.Responder("qorGetCajas19", "09", respaldosDelPeriodo({7}));
        db.Responder("qorGetCajas19", "21",
                     ScriptedDb::Filas({"IdAperturaCierre", "Descripcion", "Fecha"},
                                       {{Valor(41LL), Valor("CAJA EXPRESS"),
                                         Valor(QDateTime(QDate(2026, 12, 14), QTime(18, 30)))}}));
        db.Responder("qorGetCajas19", "19", respaldosDelPeriodo({25, 26}));
        db.Responder("qorGetCajas19", "22", documentoGuardado());
        db.ResponderSentencia(
            "Select IdOperadorTC, Nombre From CajasOperadoresTC Order By Nombre",
            ScriptedDb::Filas({"IdOperadorTC", "Nombre"}, {{Valor(1LL), Valor("VISANET")}}));
        db.Responder("qorGetMonedas", "08",
                     ScriptedDb::Filas({"IdMoneda", "Descripcion"}, {{Valor("GTQ"), Valor("QUETZALES")}}));
        db.Responder("qorGetBancosCatalogo", "20",
                     ScriptedDb::Filas({"Banco", "Codigo"}, {{Valor("BANCO INDUSTRIAL"), Valor("1")}}));
        db.Responder("qorGetBancosCatalogo", "21",
                     ScriptedDb::Filas({"Cuenta", "IdTabla"}, {{Valor("001-012345-6"), Valor(1LL)}}));
        db.Responder("qorGetTasas", "02",
                     ScriptedDb::Filas({"ERROR", "ERRDESC", "TASA"}, {{Valor(0LL), Valor(""), D("1")}}));
        // In spite of the name, these answers stand for saves that go through: the test expects
        // one call and no dialog after it.
        db.Responder("qorSetCajas19", "07", ScriptedDb::Error());
        db.Responder("qorSetCajas19", "13", ScriptedDb::Error());
    }
    void TearDown() override
    {
        // The callback goes first, so that unloading the screens cannot count as a return to the
        // menu. Events are then processed while the scripted database and dialogs still exist.
        FijarVolverAlMenu({});
        Pantallas::descargarTodas();
        procesar();
    }
    // The opener shown, waiting behind the entry it opened: a new document from the cut, the
    // stored document 26 from the confirmation.
    frmMov_CajasRespaldos* abrirEntrada()
    {
        if (GetParam().abridor == QuienAbre::Corte) {
            auto* c = Pantallas::de<frmMov_CortesCaja>();
            c->Mostrar();
            procesar();
            c->SSTab1->setCurrentIndex(2);
            procesar();
            abridor = c;
            lista = c->vsRespaldos;
            c->cNuevo->click();
        } else {
            auto* c = Pantallas::de<frmMov_CajasCerrarConfirma>();
            c->Mostrar();
            procesar();
            abridor = c;
            lista = c->vsRespaldos;
            // The row is set first because the double click signal carries none. Document 26 is
            // the second of the two queued for this list, 25 and 26.
            c->vsRespaldos->FijarFilaActual(2);
            emit c->vsRespaldos->dobleClic();
        }
        procesar();
        // Null when the entry did not open. This function returns a value, so it can only use
        // EXPECT, and the caller must assert the pointer before using it.
        auto* r = Pantallas::cargada<frmMov_CajasRespaldos>();
        EXPECT_NE(r, nullptr);
        EXPECT_FALSE(abridor->isEnabled());
        return r;
    }
    void llenarYGrabar(frmMov_CajasRespaldos* r)
    {
        // A new document starts empty and needs all its fields, while the stored one arrives
        // filled and only its slip changes, from 778899 to 556677. Saving closes the entry, so `r`
        // must not be used afterwards.
        if (GetParam().abridor == QuienAbre::Corte) {
            elegir(r->IdMoneda, "QUETZALES");
            elegir(r->Tipo, "Deposito a Cuenta");
            elegir(r->IdBanco, "BANCO INDUSTRIAL");
            elegir(r->IdCuenta, "001-012345-6");
            r->ValorEfe->setText("100.00");
        }
        r->NumeroBoleta->setText("556677");
        r->btActualizar->click();
        procesar();
    }
    int lecturasDeLaLista() const
    {
        // Counts the calls since the test began, including those made while opening, so it means
        // something only as a difference from an earlier reading.
        return int(
            db.LlamadasA("qorGetCajas19", GetParam().abridor == QuienAbre::Corte ? "09" : "19").size());
    }
    int grabaciones() const
    {
        return int(
            db.LlamadasA("qorSetCajas19", GetParam().abridor == QuienAbre::Corte ? "07" : "13").size());
    }

    ScriptedDb db;
    ScriptedDialogs cajas;
    // A QPointer turns null when its object is destroyed, which lets the test ask whether the
    // opener is gone without touching freed memory.
    QPointer<Pantalla> abridor;
    QPointer<Rejilla> lista;
    int vueltasAlMenu = 0;
};

TEST_P(AbridorCerrado, LaEntradaGrabaYNadaLlegaAUnaPantallaQueYaNoEsta)
{
    auto* r = abrirEntrada();
    ASSERT_NE(r, nullptr);
    // Taken once the entry is open, so the reads that filled the opener's list are already in the
    // base.
    const int lecturas = lecturasDeLaLista();

    if (GetParam().cierre == ComoSeCierra::BarraDeTitulo)
        PedirCierreDelGestor(abridor);
    else
        abridor->Cerrar();
    // Lets the close take full effect before the pointer and the menu counter are examined.
    procesar();

    if (GetParam().cierre == ComoSeCierra::BarraDeTitulo) {
        // A screen waiting behind another takes no input: the entry comes forward instead.
        ASSERT_FALSE(abridor.isNull());
        EXPECT_TRUE(abridor->Cargada());
        EXPECT_TRUE(abridor->isVisible());
        EXPECT_FALSE(abridor->isEnabled());
        EXPECT_TRUE(r->isActiveWindow());
        EXPECT_EQ(vueltasAlMenu, 0);
    } else {
        // The opener is really destroyed, not just hidden, and its closing returned to the menu
        // once.
        EXPECT_TRUE(abridor.isNull());
        EXPECT_EQ(vueltasAlMenu, 1);
    }

    // Run in both cases: the entry has to outlive its opener and still save.
    llenarYGrabar(r);
    // A new document of the cut is sent only after the entry has read the cut's list itself.
    const int propia = GetParam().abridor == QuienAbre::Corte ? 1 : 0;
    EXPECT_TRUE(cajas.Mostradas().empty()) << cajas.Informaciones().join("|").toStdString();
    EXPECT_EQ(grabaciones(), 1);
    EXPECT_EQ(Pantallas::cargada<frmMov_CajasRespaldos>(), nullptr);

    if (GetParam().cierre == ComoSeCierra::BarraDeTitulo) {
        ASSERT_FALSE(abridor.isNull());
        EXPECT_TRUE(abridor->isEnabled());
        EXPECT_EQ(Pantallas::activa(), abridor.data());
        EXPECT_EQ(lecturasDeLaLista(), lecturas + propia + 1) << "the opener's list is refilled";
    } else {
        EXPECT_EQ(lecturasDeLaLista(), lecturas + propia) << "no refill of a screen that is gone";
        // Still one: the entry closing after its save must not return to the menu a second time.
        EXPECT_EQ(vueltasAlMenu, 1);
    }
}

// Both openers with both ways of closing. The names become part of the test names, so they must be
// unique and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    CadaAbridor, AbridorCerrado,
    ::testing::Values(
        CasoAbridor{"CorteDesdeLaBarraDeTitulo", QuienAbre::Corte, ComoSeCierra::BarraDeTitulo},
        CasoAbridor{"CorteDesdeCodigo", QuienAbre::Corte, ComoSeCierra::DesdeCodigo},
        CasoAbridor{"ConfirmacionDesdeLaBarraDeTitulo", QuienAbre::Confirmacion, ComoSeCierra::BarraDeTitulo},
        CasoAbridor{"ConfirmacionDesdeCodigo", QuienAbre::Confirmacion, ComoSeCierra::DesdeCodigo}),
    [](const auto& info) { return std::string(info.param.nombre); });

} // namespace
} // namespace tramonta::pruebas
