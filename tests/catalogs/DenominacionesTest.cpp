/*
 * Drives the denominations list and its entry form against a scripted server, whose answers are
 * set beforehand and whose calls are read back afterwards. A test first calls abrir, which shows
 * the list for GTQ and gives it the focus; keys sent with tecla then open the form, which datos
 * looks up. Saves are judged by the parameters that reach qorSetMonedas, not by the rows of the
 * list. The last part repeats the typing and saving path with values that grow when formatted.
 */
#include "Comun.h"
#include "catalogs/frmCat_MonedasDen.h"
#include "catalogs/frmCat_MonedasDenData.h"

using namespace tramonta;
using namespace tramonta::pruebas;

namespace
{

class DenominacionesTest : public PruebaCatalogo
{
protected:
    // One note and one coin with different keys, types and sizes: 1000 shows the thousands
    // separator and 0.25 the cents. leer's result is dereferenced unchecked, so the literal must
    // be a readable number.
    static Recordset denominaciones()
    {
        return ScriptedDb::Filas({"IDTABLA", "DENOMINACION", "VALOR", "TIPO"},
                                 {fila({41, "BILLETE DE 1000", Decimal(1000), "B"}),
                                  fila({42, "MONEDA DE 0.25", *Decimal::leer("0.25"), "M"})});
    }

    // The order matters: the answer must be scripted and the Tag set before Mostrar, because the
    // list queries with that Tag as @IDMONEDA. The focus comes last, since tecla sends its keys to
    // lvData.
    void abrir(Recordset respuesta = denominaciones())
    {
        db.Responder("qorGetMonedas", "C", respuesta);
        lista = Pantallas::de<frmCat_MonedasDen>();
        lista->lMoneda->Tag = "GTQ";
        lista->lMoneda->Caption("QUETZALES");
        lista->Mostrar();
        procesar();
        lista->lvData->setFocus();
        procesar();
    }

    void tecla(int codigo)
    {
        QTest::keyClick(lista->lvData, Qt::Key(codigo));
        procesar();
    }

    // Null while the form is not loaded, which tests use to check that it closed. Looking it up on
    // each call avoids keeping a pointer to a form that a save has unloaded.
    frmCat_MonedasDenData* datos() const { return Pantallas::cargada<frmCat_MonedasDenData>(); }

    frmCat_MonedasDen* lista = nullptr;
};

TEST_F(DenominacionesTest, TheListReadsTheCurrencysDenominationsAndKeepsTheKeyHidden)
{
    abrir();
    EXPECT_EQ(lista->Caption(), "Denominaciones Monedas");
    EXPECT_EQ(llamadas("qorGetMonedas", "C"),
              QStringList{"qorGetMonedas @OPCION=Texto:'C' @IDMONEDA=Texto:'GTQ'"});
    ASSERT_EQ(lista->lvData->Cantidad(), 2);
    // The key stays readable in column 0 although its width is zero; modifying a row depends on
    // it.
    EXPECT_EQ(lista->lvData->Texto(0, 0), "41");
    EXPECT_EQ(lista->lvData->Texto(0, 1), "BILLETE DE 1000");
    EXPECT_EQ(lista->lvData->Texto(0, 2), "1,000.00");
    EXPECT_EQ(lista->lvData->Texto(1, 2), "0.25");
    EXPECT_EQ(lista->lvData->Texto(1, 3), "M");
    EXPECT_EQ(lista->lvData->AnchoColumna(0), 0);
    EXPECT_EQ(lista->lvData->EtiquetaColumna(0), "");
    EXPECT_EQ(lista->lvData->EtiquetaColumna(3), "C3");
}

TEST_F(DenominacionesTest, InsertAddsANewCoinWithKeyZero)
{
    abrir();
    tecla(Qt::Key_Insert);
    ASSERT_NE(datos(), nullptr);
    // The list is disabled while the form is open and must be enabled again once it closes.
    EXPECT_FALSE(lista->isEnabled());
    // The form's Tag is the option sent as @OPCION: "C" adds and "D" modifies.
    EXPECT_EQ(datos()->Tag, "C");
    EXPECT_EQ(datos()->lMoneda->Tag, "GTQ");
    EXPECT_EQ(datos()->lMoneda->Caption(), "QUETZALES");
    EXPECT_EQ(datos()->cbTipo->currentText(), "M.- Monedas");
    EXPECT_EQ(datos()->cbTipo->count(), 2);
    EXPECT_TRUE(datos()->Descripcion->text().isEmpty());

    datos()->Descripcion->setFocus();
    QTest::keyClicks(datos()->Descripcion, "moneda de 5");
    datos()->Valor->setFocus();
    // The letter, the second point and the minus sign are dropped as they are typed, leaving 1, 2,
    // point, 5, 0.
    QTest::keyClicks(datos()->Valor, "1a2.5.0-");
    EXPECT_EQ(datos()->Valor->text(), "12.50") << "digits and one point";
    datos()->Valor->setText("1500");
    datos()->btActualizar->setFocus();
    procesar();
    EXPECT_EQ(datos()->Descripcion->text(), "MONEDA DE 5");
    EXPECT_EQ(datos()->Valor->text(), "1,500.00") << "reformatted on leaving";

    datos()->btActualizar->click();
    procesar();
    EXPECT_EQ(datos(), nullptr);
    const auto grabados = db.LlamadasA("qorSetMonedas");
    ASSERT_EQ(grabados.size(), 1u);
    QStringList nombres;
    // Names are gathered in the order sent, so the comparison fails on a changed order as well as
    // on a missing parameter.
    for (const auto& p : grabados[0].parametros)
        nombres << p.nombre;
    EXPECT_EQ(nombres, (QStringList{"@OPCION", "@IDMONEDA", "@DENOMINACION", "@VALOR", "@TIPO", "@IDTABLA"}));
    EXPECT_EQ(grabados[0].parametro("@OPCION")->aTexto(), "C");
    EXPECT_EQ(grabados[0].parametro("@IDMONEDA")->aTexto(), "GTQ");
    EXPECT_EQ(grabados[0].parametro("@DENOMINACION")->aTexto(), "MONEDA DE 5");
    // The box shows "1,500.00", yet the value must travel as the decimal 1500, without the
    // separator.
    EXPECT_EQ(grabados[0].parametro("@VALOR")->tipo(), Valor::Tipo::Decimal);
    EXPECT_EQ(grabados[0].parametro("@VALOR")->aDecimal(), Decimal(1500));
    EXPECT_EQ(grabados[0].parametro("@TIPO")->aTexto(), "M");
    EXPECT_EQ(grabados[0].parametro("@IDTABLA")->describir(), "Entero:0");
    EXPECT_TRUE(lista->isEnabled());
    // One query on opening and one on returning from the form.
    EXPECT_EQ(cuantas("qorGetMonedas", "C"), 2) << "the list refills when it gets the focus back";
}

TEST_F(DenominacionesTest, EnterModifiesTheSelectedNoteWithItsKey)
{
    abrir();
    lista->lvData->Seleccionar(0);
    tecla(Qt::Key_Return);
    ASSERT_NE(datos(), nullptr);
    EXPECT_EQ(datos()->Tag, "D");
    // The key's path: column 0 of the selected row, then the button's Tag as "41", then @IDTABLA
    // as the integer 41.
    EXPECT_EQ(datos()->btActualizar->Tag, "41");
    EXPECT_EQ(datos()->cbTipo->Tag, "B");
    EXPECT_EQ(datos()->cbTipo->currentText(), "B.- Billetes");
    EXPECT_EQ(datos()->Descripcion->text(), "BILLETE DE 1000");
    EXPECT_EQ(datos()->Valor->text(), "1,000.00");

    // Saved without touching anything, so the formatted "1,000.00" must be read back as 1000.
    datos()->btActualizar->click();
    procesar();
    const auto grabados = db.LlamadasA("qorSetMonedas");
    ASSERT_EQ(grabados.size(), 1u);
    EXPECT_EQ(grabados[0].parametro("@OPCION")->aTexto(), "D");
    EXPECT_EQ(grabados[0].parametro("@IDTABLA")->describir(), "Entero:41");
    EXPECT_EQ(grabados[0].parametro("@VALOR")->aDecimal(), Decimal(1000));
    EXPECT_EQ(grabados[0].parametro("@TIPO")->aTexto(), "B");
}

TEST_F(DenominacionesTest, ModifyingACoinShowsMonedas)
{
    abrir();
    lista->lvData->Seleccionar(1);
    tecla(Qt::Key_Return);
    ASSERT_NE(datos(), nullptr);
    EXPECT_EQ(datos()->cbTipo->currentText(), "M.- Monedas");
    EXPECT_EQ(datos()->Valor->text(), "0.25");
}

TEST_F(DenominacionesTest, DeleteDoesNothing)
{
    abrir();
    // Forgets the query made on opening, so an empty record means that Delete itself called
    // nothing.
    db.Olvidar();
    tecla(Qt::Key_Delete);
    EXPECT_EQ(datos(), nullptr);
    EXPECT_TRUE(db.Llamadas().empty());
    EXPECT_TRUE(cajas.Mostradas().empty());
    EXPECT_EQ(lista->lvData->Cantidad(), 2);
}

TEST_F(DenominacionesTest, OnAnEmptyListEnterDoesNothingAndInsertStillAdds)
{
    // Columns without rows: Enter has no key to take, while Insert needs none.
    abrir(ScriptedDb::Filas({"IDTABLA", "DENOMINACION", "VALOR", "TIPO"}));
    ASSERT_EQ(lista->lvData->Cantidad(), 0);
    tecla(Qt::Key_Return);
    EXPECT_EQ(datos(), nullptr);
    tecla(Qt::Key_Insert);
    ASSERT_NE(datos(), nullptr);
    EXPECT_EQ(datos()->Tag, "C");
}

TEST_F(DenominacionesTest, ChecksRefuseShortDescriptionsAndZeroValues)
{
    abrir();
    // Descriptions are measured without their outer blanks, so "  AB  " counts as two characters
    // and is refused, while "ABC" passes on to the checks of the value.
    struct Caso {
        const char* descripcion;
        const char* valor;
        const char* mensaje;
    } casos[] = {
        {"AB", "5", "ERROR: DEBE INGRESAR UNA DESCRIPCION"},
        {"  AB  ", "5", "ERROR: DEBE INGRESAR UNA DESCRIPCION"},
        {"ABC", "", "ERROR: EL VALOR NO PUEDE SER CERO"},
        {"ABC", "0.00", "ERROR: EL VALOR NO PUEDE SER CERO"},
        {"ABC", "0.001", "ERROR: EL VALOR NO PUEDE SER CERO"}, // 0.00 as shown
        // Pasted: a negative face value would count every piece of it against the fund.
        {"ABC", "-100", "ERROR: EL MONTO NO PUEDE SER NEGATIVO"},
        {"ABC", "99999999999999999999999999999999999999",
         "ERROR: EL MONTO ES DEMASIADO GRANDE, NO SE PUEDE REGISTRAR"},
        {"ABC", "9999999999999999999999999999999999999999",
         "ERROR: EL MONTO ES DEMASIADO GRANDE, NO SE PUEDE REGISTRAR"},
    };
    tecla(Qt::Key_Insert);
    for (const auto& c : casos) {
        // Clears the boxes of the previous case, so each comparison sees just its own message.
        cajas.Olvidar();
        datos()->Descripcion->setText(c.descripcion);
        // Set by program, which skips the filter on typed keys; that is how "-100" gets as far as
        // the save check.
        datos()->Valor->setText(c.valor);
        datos()->btActualizar->click();
        procesar();
        EXPECT_EQ(cajas.Informaciones(), QStringList{c.mensaje}) << c.descripcion << "/" << c.valor;
        // A refusal must leave the form open, and the next case writes to it, so the test stops
        // here if it is gone.
        ASSERT_NE(datos(), nullptr);
    }
    EXPECT_EQ(cuantas("qorSetMonedas"), 0);
}

TEST_F(DenominacionesTest, TheFaceValueSentIsTheOneShownInCents)
{
    abrir();
    tecla(Qt::Key_Insert);
    datos()->Descripcion->setText("MONEDA DE 5");
    // Half a cent rounds up: 0.125 becomes 0.13. click() does not move the focus, so the rounding
    // cannot depend on leaving the box.
    datos()->Valor->setText("0.125");
    datos()->btActualizar->click();
    procesar();
    const auto grabados = db.LlamadasA("qorSetMonedas");
    ASSERT_EQ(grabados.size(), 1u);
    EXPECT_EQ(grabados[0].parametro("@VALOR")->aDecimal(), *Decimal::leer("0.13"));
}

TEST_F(DenominacionesTest, SalirClosesWithoutSavingAndTheListClosesBackToItsCaller)
{
    abrir();
    tecla(Qt::Key_Insert);
    datos()->btRegresar->click();
    procesar();
    EXPECT_EQ(datos(), nullptr);
    EXPECT_EQ(cuantas("qorSetMonedas"), 0);
    EXPECT_TRUE(lista->isEnabled());
    lista->btRegresar->click();
    procesar();
    EXPECT_EQ(Pantallas::cargada<frmCat_MonedasDen>(), nullptr);
    // The counter is raised by the callback set in the base fixture; closing this list must not
    // call it.
    EXPECT_EQ(vueltasAlMenu, 0) << "it returns to the currency list, not to the menu";
}

// The box's limit binds typing only: a value whose formatted text is longer than the limit is shown
// and sent whole.
struct CasoValor {
    // Entered key by key, so the box's limit applies to this text.
    const char* tecleado;
    const char* mostrado;
    // Read with Decimal::leer and compared as a number, so it is written without separators.
    const char* enviado;

    // The case's name in ctest: what is typed, stable from build to build.
    friend void PrintTo(const CasoValor& c, std::ostream* os) { *os << "tecleado " << c.tecleado; }
};

// Takes abrir, tecla and datos from the plain fixture and adds the parameter, so each case runs on
// a newly built fixture.
class ValorDenominacionTest : public DenominacionesTest, public ::testing::WithParamInterface<CasoValor>
{
};

TEST_P(ValorDenominacionTest, AValueLongerOnceFormattedIsShownAndSentWhole)
{
    const auto& c = GetParam();
    abrir();
    tecla(Qt::Key_Insert);
    ASSERT_NE(datos(), nullptr);
    datos()->Descripcion->setFocus();
    QTest::keyClicks(datos()->Descripcion, "billete grande");
    datos()->Valor->setFocus();
    QTest::keyClicks(datos()->Valor, c.tecleado);
    datos()->btActualizar->setFocus();
    // Lets the loss of focus be handled, which is when the typed text is reformatted.
    procesar();
    EXPECT_EQ(datos()->Valor->text(), c.mostrado);
    datos()->btActualizar->click();
    procesar();
    const auto grabados = db.LlamadasA("qorSetMonedas");
    ASSERT_EQ(grabados.size(), 1u);
    EXPECT_EQ(grabados[0].parametro("@VALOR")->aDecimal(), *Decimal::leer(c.enviado));
}

// The second case grows the most, from 12 characters to 18. The first gains separators and a final
// zero, the third a single comma.
INSTANTIATE_TEST_SUITE_P(Casos, ValorDenominacionTest,
                         ::testing::Values(CasoValor{"123456789.5", "123,456,789.50", "123456789.5"},
                                           CasoValor{"999999999999", "999,999,999,999.00", "999999999999"},
                                           CasoValor{"1000.25", "1,000.25", "1000.25"}));

} // namespace
