/*
 * Drives the currency list, its edit screen and the three sub-screens opened from it, against
 * scripted database answers. A case prepares the answers, opens the list, clicks, lets the events
 * run and then compares the calls sent, the boxes shown and which screens are still loaded. The
 * list is read with option B and one currency with option D; saves go out with E for a new
 * currency and F for a modified one, and count as accepted only when a row with ERROR 0 comes
 * back. An accepted save closes the edit screen and starts the list's timer, which reloads it
 * later.
 */
#include <QCheckBox>

#include "Comun.h"
#include "catalogs/Catalogos.h"
#include "catalogs/frmCat_MonedasCon.h"
#include "catalogs/frmCat_MonedasData.h"
#include "catalogs/frmCat_MonedasDen.h"
#include "catalogs/frmCat_MonedasTasas.h"
#include "catalogs/frmCat_MonedasVal.h"

using namespace tramonta;
using namespace tramonta::pruebas;

namespace
{

// The order is deliberately not alphabetical: sorted codes would put EUR first, so the case on
// server order would fail if the list sorted them. Rows count from 0 here, so USD is row 1 and EUR
// row 2.
Recordset listaMonedas()
{
    return ScriptedDb::Filas(
        {"IDMONEDA", "DESCRIPCION", "ACEPTA_CAJA"},
        {fila({"GTQ", "QUETZALES", "S"}), fila({"USD", "DOLARES", "S"}), fila({"EUR", "EUROS", "N"})});
}

// Answers must be scripted before the list is opened. A case that needs its own list or save
// answer calls responder first and abrirLista after it; the others get the default ones.
class MonedasTest : public PruebaCatalogo
{
protected:
    void SetUp() override
    {
        PruebaCatalogo::SetUp();
        // The same dollar row answers whatever currency is asked for, so cases that modify GTQ or
        // EUR can check only the code. ACEPTA_CAJA is N here but S for USD in the list, which
        // shows which of the two reads fills the check box.
        db.Responder(
            "qorGetMonedas", "D",
            ScriptedDb::Filas({"DESCRIPCION", "SIGNO", "ACEPTA_CAJA"}, {fila({"DOLARES", "US$", "N"})}));
    }

    // Answers of the list read and of the save; without a call here the list has three currencies
    // and every save is accepted.
    void responder(Recordset lista, Recordset grabar)
    {
        // Keeps abrirLista from scripting its default answers on top of these.
        respondido_ = true;
        db.Responder("qorGetMonedas", "B", lista);
        // Given without an option, so it answers new currencies (E) and modifications (F) alike.
        db.Responder("qorSetMonedas", grabar);
    }

    // May be called again in the same case after the list was closed: the answers are scripted the
    // first time only, and a screen is shown each time.
    frmCat_MonedasCon* abrirLista()
    {
        if (!respondido_)
            responder(listaMonedas(), ScriptedDb::Filas({"ERROR", "ERRDESC"}, {fila({0, ""})}));
        auto* lista = Pantallas::de<frmCat_MonedasCon>();
        lista->Mostrar();
        procesar();
        return lista;
    }

    // Looked up at each use and not kept, because the edit screen goes away after an accepted save
    // or btRegresar; null then means that it closed.
    frmCat_MonedasData* datos() const { return Pantallas::cargada<frmCat_MonedasData>(); }

    // Needs the edit screen open, as datos() is used without a check. The three boxes are
    // overwritten, so nothing is left over from an earlier round of a loop.
    void escribir(const char* id, const char* descripcion, const char* signo)
    {
        datos()->IdMoneda->setText(id);
        datos()->Descripcion->setText(descripcion);
        datos()->Signo->setText(signo);
    }

private:
    bool respondido_ = false;
};

TEST_F(MonedasTest, TheListShowsCodeAndDescriptionInServerOrder)
{
    auto* lista = abrirLista();
    EXPECT_EQ(lista->Caption(), "Monedas");
    EXPECT_EQ(llamadas("qorGetMonedas"), QStringList{"qorGetMonedas @OPCION=Texto:'B'"});
    ASSERT_EQ(lista->lvData->Cantidad(), 3);
    EXPECT_EQ(lista->lvData->Texto(0, 0), "GTQ");
    EXPECT_EQ(lista->lvData->Texto(2, 0), "EUR");
    EXPECT_EQ(lista->lvData->Texto(1, 1), "DOLARES");
    // These labels are also the keys under which the column widths are stored for each user, so
    // changing them would lose the remembered widths.
    EXPECT_EQ(lista->lvData->EtiquetaColumna(0), "C1");
    EXPECT_EQ(lista->lvData->EtiquetaColumna(1), "C2");
    EXPECT_EQ(lista->cDenominaciones->toolTip(), "Denominaciones de Moneda");
}

TEST_F(MonedasTest, ANewCurrencyIsSavedWithOptionEAndTheListReloadsOnceHalfASecondLater)
{
    auto* lista = abrirLista();
    lista->cNuevo->click();
    procesar();
    ASSERT_NE(datos(), nullptr);
    EXPECT_TRUE(NuevoRegistro);
    EXPECT_TRUE(lista->isEnabled()) << "the list stays usable for a new currency";
    EXPECT_TRUE(datos()->IdMoneda->isEnabled());
    // The scripted dollar row is available, so a read made by mistake would fill the boxes checked
    // next.
    EXPECT_EQ(cuantas("qorGetMonedas", "D"), 0) << "nothing is loaded for a new currency";
    EXPECT_TRUE(datos()->Descripcion->text().isEmpty());
    EXPECT_FALSE(datos()->chkCaja->isChecked());

    escribir("HNL", "LEMPIRAS", "L");
    datos()->chkCaja->setChecked(true);
    datos()->btActualizar->click();
    procesar();
    // The checked box is sent as the letter S, and the option goes last.
    EXPECT_EQ(
        llamadas("qorSetMonedas"),
        QStringList{"qorSetMonedas @IDMONEDA=Texto:'HNL' @DESCRIPCION=Texto:'LEMPIRAS' @SIGNO=Texto:'L' "
                    "@ACEPTA_CAJA=Texto:'S' @OPCION=Texto:'E'"});
    EXPECT_EQ(datos(), nullptr) << "the edit screen closes";
    EXPECT_TRUE(cajas.Mostradas().empty());
    EXPECT_TRUE(lista->tRefresh->isActive());
    EXPECT_EQ(lista->tRefresh->interval(), 500);
    // Only the opening read so far; the reload waits for the timer.
    EXPECT_EQ(cuantas("qorGetMonedas", "B"), 1) << "not reloaded at once";

    // Longer than two intervals of 500 ms. A timer left running would fire at about 500 and 1000
    // ms and bring the count to 3 instead of 2.
    QTest::qWait(1200);
    EXPECT_EQ(cuantas("qorGetMonedas", "B"), 2) << "one reload, then the timer is off";
    EXPECT_FALSE(lista->tRefresh->isActive());
}

TEST_F(MonedasTest, AModificationLoadsTheCurrencyAndSavesWithOptionF)
{
    auto* lista = abrirLista();
    lista->lvData->Seleccionar(1);
    lista->cModificar->click();
    procesar();
    ASSERT_NE(datos(), nullptr);
    EXPECT_FALSE(NuevoRegistro);
    // Unlike a new currency, a modification locks the list until the edit screen closes.
    EXPECT_FALSE(lista->isEnabled());
    EXPECT_EQ(llamadas("qorGetMonedas", "D"),
              QStringList{"qorGetMonedas @OPCION=Texto:'D' @IDMONEDA=Texto:'USD'"});
    // The code identifies the record being modified, so it can be seen but not changed.
    EXPECT_FALSE(datos()->IdMoneda->isEnabled());
    EXPECT_EQ(datos()->IdMoneda->text(), "USD");
    EXPECT_EQ(datos()->Descripcion->text(), "DOLARES");
    EXPECT_EQ(datos()->Signo->text(), "US$");
    EXPECT_FALSE(datos()->chkCaja->isChecked()) << "ACEPTA_CAJA 'N'";

    datos()->Descripcion->setText("DOLARES AMERICANOS");
    datos()->btActualizar->click();
    procesar();
    // The untouched sign and check box go back as they were loaded; only the description differs.
    EXPECT_EQ(llamadas("qorSetMonedas"),
              QStringList{"qorSetMonedas @IDMONEDA=Texto:'USD' @DESCRIPCION=Texto:'DOLARES AMERICANOS' "
                          "@SIGNO=Texto:'US$' @ACEPTA_CAJA=Texto:'N' @OPCION=Texto:'F'"});
    EXPECT_EQ(datos(), nullptr);
    EXPECT_TRUE(lista->isEnabled()) << "closing gives the list back";
    EXPECT_TRUE(lista->tRefresh->isActive());
}

TEST_F(MonedasTest, ARefusedSaveShowsTheServersTextAndKeepsWhatWasTyped)
{
    db.Responder("qorSetMonedas",
                 ScriptedDb::Filas({"ERROR", "ERRDESC"}, {fila({1, "La moneda ya existe"})}));
    auto* lista = abrirLista();
    lista->cNuevo->click();
    procesar();
    escribir("USD", "OTRA", "$");
    datos()->btActualizar->click();
    procesar();
    EXPECT_EQ(cajas.Informaciones(), QStringList{"ERROR: La moneda ya existe"});
    ASSERT_NE(datos(), nullptr) << "the edit screen stays";
    EXPECT_EQ(datos()->IdMoneda->text(), "USD");
    EXPECT_EQ(datos()->Descripcion->text(), "OTRA");
    EXPECT_EQ(datos()->Signo->text(), "$");
    EXPECT_FALSE(lista->tRefresh->isActive()) << "nothing is reloaded";
}

TEST_F(MonedasTest, ARefusedModificationIsNotReloadedOverWhatWasTyped)
{
    // ERROR 2 here: a number other than 0 is a refusal, not just 1.
    responder(listaMonedas(), ScriptedDb::Filas({"ERROR", "ERRDESC"}, {fila({2, "No se pudo grabar"})}));
    auto* lista = abrirLista();
    lista->lvData->Seleccionar(1);
    lista->cModificar->click();
    procesar();
    // Differs from the DOLARES of the scripted read, so loading the record again after the refusal
    // would show up as lost text.
    datos()->Descripcion->setText("CAMBIADA");
    datos()->btActualizar->click();
    procesar();
    EXPECT_EQ(cajas.Informaciones(), QStringList{"ERROR: No se pudo grabar"});
    ASSERT_NE(datos(), nullptr);
    EXPECT_EQ(datos()->Descripcion->text(), "CAMBIADA");
    EXPECT_EQ(cuantas("qorGetMonedas", "D"), 1) << "the box closing is no new activation";
    // The edit screen is still open, so the list must stay locked.
    EXPECT_FALSE(lista->isEnabled());
}

TEST_F(MonedasTest, ASaveWithoutAnAnswerRowIsNotTakenAsSaved)
{
    // The columns are there but no row. A missing row must not be taken for ERROR 0.
    responder(listaMonedas(), ScriptedDb::Filas({"ERROR", "ERRDESC"}));
    auto* lista = abrirLista();
    lista->cNuevo->click();
    procesar();
    escribir("HNL", "LEMPIRAS", "L");
    datos()->btActualizar->click();
    procesar();
    ASSERT_EQ(cajas.Informaciones().size(), 1);
    // Only the prefix is compared, since the server gave no text to show.
    EXPECT_TRUE(cajas.Informaciones().first().startsWith("ERROR: "));
    ASSERT_NE(datos(), nullptr);
    EXPECT_FALSE(lista->tRefresh->isActive());
}

// Checks run in the order code, description, sign. In the third case both description and sign are
// blank, yet only the message on the description may appear.
TEST_F(MonedasTest, FieldChecksStopAtTheFirstFailureAndSendNothing)
{
    struct Caso {
        const char* id;
        const char* descripcion;
        const char* signo;
        const char* mensaje;
    } casos[] = {
        {"", "LEMPIRAS", "L", "Debe de ingresar un codigo de moneda válido"},
        {"   ", "LEMPIRAS", "L", "Debe de ingresar un codigo de moneda válido"},
        {"HNL", " ", "", "Debe de ingresar una descripcion de moneda válida"},
        {"HNL", "LEMPIRAS", "  ", "Debe de ingresar un signo de moneda válido"},
    };
    abrirLista()->cNuevo->click();
    procesar();
    for (const auto& c : casos) {
        // Forgets the boxes of the previous round, so the comparison below sees this case's
        // message alone. The same edit screen serves the whole loop, because a failed check does
        // not close it.
        cajas.Olvidar();
        escribir(c.id, c.descripcion, c.signo);
        datos()->btActualizar->click();
        procesar();
        EXPECT_EQ(cajas.Informaciones(), QStringList{QStringLiteral("ERROR: ") + c.mensaje}) << c.id;
        ASSERT_NE(datos(), nullptr);
    }
    // Counted once after the loop, so it covers every case in it.
    EXPECT_EQ(cuantas("qorSetMonedas"), 0);
}

TEST_F(MonedasTest, TextsAreSentAsTypedWithTheirBlanks)
{
    abrirLista()->cNuevo->click();
    procesar();
    // A description may have blanks at its ends, and a sign may have one in the middle; neither is
    // trimmed or refused.
    escribir("HN", " LEMPIRAS ", "L $");
    datos()->btActualizar->click();
    procesar();
    // An ASSERT, because front() on an empty list would be undefined if nothing had been sent.
    ASSERT_EQ(cuantas("qorSetMonedas"), 1);
    const auto l = db.LlamadasA("qorSetMonedas").front();
    EXPECT_EQ(l.parametro("@IDMONEDA")->aTexto(), "HN");
    EXPECT_EQ(l.parametro("@DESCRIPCION")->aTexto(), " LEMPIRAS ");
    EXPECT_EQ(l.parametro("@SIGNO")->aTexto(), "L $");
    EXPECT_EQ(l.parametro("@ACEPTA_CAJA")->aTexto(), "N");
}

// A code or a sign pasted with what no key types (a blank around it, a tab, a right-to-left mark, a
// right-to-left override) would be a second currency that looks like the first: refused, nothing
// sent.
TEST_F(MonedasTest, ACodeOrSignHoldingWhatNoKeyTypesIsRefused)
{
    // The two messages follow two rules. A code may hold no blank at all, so "US D" is refused; a
    // sign is refused only for blanks at its ends, so "L $" passes in the case above while " L."
    // does not.
    const QString codigo = QStringLiteral("El codigo de moneda tiene espacios o caracteres que no se teclean "
                                          "(tabuladores, marcas invisibles): escribalo de nuevo");
    const QString signo =
        QStringLiteral("El signo de moneda tiene caracteres que no se teclean (tabuladores, "
                       "marcas invisibles) o espacios al inicio o al final: escribalo de nuevo");
    const struct {
        QString id, signo, mensaje;
    } casos[] = {
        {QStringLiteral("\u200FGTQ"), QStringLiteral("Q."), codigo},
        {QStringLiteral(" USD"), QStringLiteral("US$"), codigo},
        {QStringLiteral("US D"), QStringLiteral("US$"), codigo},
        {QStringLiteral("G\tQ"), QStringLiteral("Q."), codigo},
        {QStringLiteral("GTQ\u00A0"), QStringLiteral("Q."), codigo},
        {QStringLiteral("HNL"), QStringLiteral("\u202EL."), signo},
        {QStringLiteral("HNL"), QStringLiteral(" L."), signo},
        {QStringLiteral("HNL"), QStringLiteral("L.\n"), signo},
    };
    abrirLista()->cNuevo->click();
    procesar();
    for (const auto& c : casos) {
        // Names the failing pair in the test output, since all cases share the same checks.
        SCOPED_TRACE(c.id.toStdString() + " / " + c.signo.toStdString());
        cajas.Olvidar();
        // The boxes are filled directly because these texts are QString and escribir takes plain C
        // strings.
        datos()->IdMoneda->setText(c.id);
        datos()->Descripcion->setText(QStringLiteral("MONEDA"));
        datos()->Signo->setText(c.signo);
        datos()->btActualizar->click();
        procesar();
        EXPECT_EQ(cajas.Informaciones(), QStringList{QStringLiteral("ERROR: ") + c.mensaje});
        ASSERT_NE(datos(), nullptr);
    }
    EXPECT_EQ(cuantas("qorSetMonedas"), 0);
}

// A currency stored before the rule on codes and signs (a sign with blanks around it, a code with a
// blank) is still a currency the firm keeps: modified, its stored code and sign are saved as they
// are; a sign typed anew is weighed as a new one.
// Without the fixture's one-currency answer: each case scripts its own.
class MonedasGuardadas : public PruebaCatalogo
{
protected:
    frmCat_MonedasData* datos() const { return Pantallas::cargada<frmCat_MonedasData>(); }
};

// The rule is applied to what changed, not to what is stored. A stored sign " $ " saved again as "
// $ " goes through, but changing it to " US$ " is refused, because that is a new sign with blanks
// around it.
TEST_F(MonedasGuardadas, AStoredCodeOrSignTheRuleWouldRefuseIsSavedUnchangedWhenModified)
{
    // guardado is the sign the server returns, and grabado says whether the save must be sent.
    const struct {
        const char* caso;
        QString codigo, guardado, escrito; // escrito: the sign in the box at the save
        bool grabado;
    } casos[] = {
        {"a stored sign with blanks around it", "USD", " $ ", " $ ", true},
        {"a stored sign with a tab", "EUR", QString::fromUtf8("€	"), QString::fromUtf8("€	"),
         true},
        {"a stored code with a blank", "US D", "US$", "US$", true},
        {"a stored code with blanks and a sign with blanks", " HN ", " L ", " L ", true},
        {"a stored sign changed into another with blanks", "USD", " $ ", " US$ ", false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        // Clears the calls of the previous round; otherwise the count of saves below would add up
        // over the cases.
        db.Olvidar();
        cajas.Olvidar();
        db.Responder(
            "qorGetMonedas", "B",
            ScriptedDb::Filas({"IDMONEDA", "DESCRIPCION", "ACEPTA_CAJA"}, {fila({c.codigo, "MONEDA", "S"})}));
        // The sign comes from this read; the list answer above carries only the code, the
        // description and the S.
        db.Responder(
            "qorGetMonedas", "D",
            ScriptedDb::Filas({"DESCRIPCION", "SIGNO", "ACEPTA_CAJA"}, {fila({"MONEDA", c.guardado, "S"})}));
        db.Responder("qorSetMonedas", ScriptedDb::Filas({"ERROR", "ERRDESC"}, {fila({0, ""})}));
        auto* lista = Pantallas::de<frmCat_MonedasCon>();
        lista->Mostrar();
        procesar();
        lista->lvData->Seleccionar(0);
        lista->cModificar->click();
        procesar();
        ASSERT_NE(datos(), nullptr);
        EXPECT_EQ(datos()->IdMoneda->text(), c.codigo);
        EXPECT_EQ(datos()->Signo->text(), c.guardado);
        datos()->Descripcion->setText("MONEDA NUEVA");
        // In the first four cases this writes the stored text back, which must count as unchanged.
        datos()->Signo->setText(c.escrito);
        datos()->btActualizar->click();
        procesar();
        if (c.grabado) {
            EXPECT_TRUE(cajas.Informaciones().isEmpty()) << cajas.Informaciones().join(" | ").toStdString();
            ASSERT_EQ(cuantas("qorSetMonedas"), 1);
            const auto l = db.LlamadasA("qorSetMonedas").front();
            EXPECT_EQ(l.parametro("@IDMONEDA")->aTexto(), c.codigo);
            // Sent with its blanks or tab: passing the check must not mean being trimmed on the
            // way.
            EXPECT_EQ(l.parametro("@SIGNO")->aTexto(), c.guardado);
            EXPECT_EQ(l.parametro("@DESCRIPCION")->aTexto(), "MONEDA NUEVA");
            EXPECT_EQ(l.parametro("@OPCION")->aTexto(), "F");
            EXPECT_EQ(datos(), nullptr);
        } else {
            EXPECT_EQ(cuantas("qorSetMonedas"), 0);
            ASSERT_EQ(cajas.Informaciones().size(), 1);
            // The start of the message is enough to tell that the sign, not the code, was refused.
            EXPECT_TRUE(cajas.Informaciones()[0].startsWith("ERROR: El signo de moneda"))
                << cajas.Informaciones()[0].toStdString();
            ASSERT_NE(datos(), nullptr);
        }
        // The refused case leaves its edit screen open and each round opens a list of its own, so
        // everything is unloaded before the next one.
        Pantallas::descargarTodas();
        procesar();
    }
}

TEST_F(MonedasTest, SalirClosesTheEditScreenWithoutSaving)
{
    auto* lista = abrirLista();
    // No row is chosen first: this relies on the list having a current row once it is loaded.
    lista->cModificar->click();
    procesar();
    datos()->btRegresar->click();
    procesar();
    EXPECT_EQ(datos(), nullptr);
    EXPECT_EQ(cuantas("qorSetMonedas"), 0);
    EXPECT_TRUE(lista->isEnabled());
    // The timer belongs to accepted saves; leaving without saving must not start it.
    EXPECT_FALSE(lista->tRefresh->isActive());
}

TEST_F(MonedasTest, ModifyWhileANewCurrencyIsOpenTurnsItIntoTheModification)
{
    auto* lista = abrirLista();
    lista->cNuevo->click();
    procesar();
    // The list stayed enabled while the new currency was open, so it can be brought back and used.
    lista->Mostrar();
    procesar();
    lista->lvData->Seleccionar(2);
    lista->cModificar->click();
    procesar();
    EXPECT_FALSE(NuevoRegistro);
    EXPECT_FALSE(lista->isEnabled());
    // The code is what proves the switch, since the scripted option D row describes dollars for
    // any currency.
    EXPECT_EQ(datos()->IdMoneda->text(), "EUR");
    EXPECT_FALSE(datos()->IdMoneda->isEnabled());
    EXPECT_EQ(llamadas("qorGetMonedas", "D"),
              QStringList{"qorGetMonedas @OPCION=Texto:'D' @IDMONEDA=Texto:'EUR'"});
}

TEST_F(MonedasTest, WithAnEmptyListTheRecordButtonsDoNothing)
{
    // The empty Recordset stands for the save answer, which this case never asks for.
    responder(ScriptedDb::Filas({"IDMONEDA", "DESCRIPCION", "ACEPTA_CAJA"}), Recordset());
    auto* lista = abrirLista();
    for (QPushButton* b : {lista->cModificar, lista->cDenominaciones, lista->cTasas, lista->cValores})
        b->click();
    // Emitted for row 0 although the list has no rows, so the handler has to check for a record
    // itself.
    emit lista->lvData->dobleClic(0);
    procesar();
    EXPECT_EQ(datos(), nullptr);
    EXPECT_EQ(Pantallas::cargada<frmCat_MonedasDen>(), nullptr);
    EXPECT_EQ(Pantallas::cargada<frmCat_MonedasTasas>(), nullptr);
    EXPECT_EQ(Pantallas::cargada<frmCat_MonedasVal>(), nullptr);
    EXPECT_TRUE(lista->isEnabled());
    EXPECT_EQ(db.Llamadas().size(), 1u) << "only the list read";
}

TEST_F(MonedasTest, TheSubScreensReceiveTheSelectedCurrencyInTheirLabel)
{
    auto* lista = abrirLista();
    lista->lvData->Seleccionar(1);

    lista->cDenominaciones->click();
    procesar();
    auto* den = Pantallas::cargada<frmCat_MonedasDen>();
    ASSERT_NE(den, nullptr);
    // The Tag carries the code and the caption the description, both taken from the selected row.
    EXPECT_EQ(den->lMoneda->Tag, "USD");
    EXPECT_EQ(den->lMoneda->Caption(), "DOLARES");
    EXPECT_FALSE(lista->isEnabled());
    // Each sub-screen is closed before the next is opened: the list is disabled meanwhile, and a
    // click on a button of a disabled window does nothing.
    den->btRegresar->click();
    procesar();
    EXPECT_TRUE(lista->isEnabled());

    lista->cTasas->click();
    procesar();
    auto* tasas = Pantallas::cargada<frmCat_MonedasTasas>();
    ASSERT_NE(tasas, nullptr);
    EXPECT_EQ(tasas->lMoneda->Tag, "USD");
    EXPECT_EQ(tasas->lMoneda->Caption(), "DOLARES");
    tasas->btRegresar->click();
    procesar();

    lista->cValores->click();
    procesar();
    auto* val = Pantallas::cargada<frmCat_MonedasVal>();
    ASSERT_NE(val, nullptr);
    EXPECT_EQ(val->lMoneda->Tag, "USD");
    EXPECT_EQ(val->lMoneda->Caption(), "DOLARES");
    val->btRegresar->click();
    procesar();
    EXPECT_TRUE(lista->isEnabled());
}

TEST_F(MonedasTest, ADoubleClickModifiesAndSalirReturnsToTheMenu)
{
    auto* lista = abrirLista();
    lista->lvData->Seleccionar(0);
    emit lista->lvData->dobleClic(0);
    procesar();
    ASSERT_NE(datos(), nullptr);
    // The double click was on row 0, so the code must be that of the first currency in the list.
    EXPECT_EQ(datos()->IdMoneda->text(), "GTQ");
    datos()->btRegresar->click();
    procesar();
    lista->btRegresar->click();
    procesar();
    EXPECT_EQ(Pantallas::cargada<frmCat_MonedasCon>(), nullptr);
    // Exactly one return, from closing the list; closing the edit screen before it must not count.
    EXPECT_EQ(vueltasAlMenu, 1);
}

TEST_F(MonedasTest, ColumnWidthsAreRememberedPerUser)
{
    auto* lista = abrirLista();
    EXPECT_EQ(lista->lvData->AnchoColumna(0), 1440) << "a first opening";
    lista->lvData->FijarAnchoColumna(1, 2880);
    // Closing comes before the check because the stored width is read straight afterwards. Column
    // 1 is stored under its label C2.
    lista->btRegresar->click();
    procesar();
    EXPECT_EQ(LeerPerfil("super-CMO", "C2", ""), "2880");

    lista = abrirLista();
    EXPECT_EQ(lista->lvData->AnchoColumna(1), 2880);
    lista->btRegresar->click();
    procesar();
    // Changed only after the list was closed, so the 2880 stays stored under the first user's
    // name. The new name has no width stored, and the column falls back to 1440.
    Sesion.IdUsuario = "otro";
    lista = abrirLista();
    EXPECT_EQ(lista->lvData->AnchoColumna(1), 1440) << "another user keeps widths of his own";
}

} // namespace
