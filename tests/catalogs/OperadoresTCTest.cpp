// The card-operator list and edit screens, with their account and bank-account lookups, against
// scripted answers.
#include "Comun.h"
#include "catalogs/Catalogos.h"
#include "catalogs/frmCat_OperadoresTCCon.h"
#include "catalogs/frmCat_OperadoresTCData.h"
#include "catalogs/zCuentasConta.h"
#include "platform/forms/Lista.h"
#include "platform/text/Formato.h"
#include "shell/Empresa.h"
#include "shell/Rutinas.h"
#include "shell/zConsultas.h"

using namespace tramonta;
using namespace tramonta::pruebas;

namespace
{

// One time before noon and one after, so the audit captions show both halves of the 12-hour clock:
// 09:00:00 AM and 04:45:30 PM.
const QDateTime AltaCuenta(QDate(2024, 7, 1), QTime(9, 0));
const QDateTime Cambio(QDate(2024, 8, 2), QTime(16, 45, 30));

// Row order differs from id order: grid row 1 is operator 2 and row 2 is operator 1, so a test can
// tell a row number from an id.
Recordset listaOperadores()
{
    return ScriptedDb::Filas({"IdOperadorTC", "Nombre"},
                             {fila({2, "CREDOMATIC"}), fila({1, "VISANET GUATEMALA"})});
}

// One rate has decimals and the other is a whole number, which shows that 1 is displayed as 1.00.
// The accounts are bare digits, as the database holds them; the mask is added by the boxes.
Recordset credomatic()
{
    return ScriptedDb::Filas(
        {"IdOperadorTC", "Nombre", "Comision", "IdCuentaComision", "Retencion", "IdCuentaRetencion",
         "IdBancoCuenta", "BancoCuenta", "IdUsuarioCrea", "FechaCrea", "IdUsuarioModifica", "FechaModifica"},
        {fila({2, "CREDOMATIC", *Decimal::leer("4.25"), "50101002", Decimal(1), "20101003", 1,
               "BANCO INDUSTRIAL - 001-012345-6 (GTQ)", "demo", AltaCuenta, "admin", Cambio})});
}

// The same row answers whichever account is asked about; the checks depend on a row coming back,
// so it serves for the retention account too.
Recordset cuentaExiste()
{
    return ScriptedDb::Filas({"IdCuenta", "Cuenta", "TipoCuenta"},
                             {fila({"50101002", "COMISIONES TARJETAS DE CREDITO", "DETALLE"})});
}

// Headings without a row are how the server says that the account does not exist.
Recordset cuentaNoExiste()
{
    return ScriptedDb::Filas({"IdCuenta", "Cuenta", "TipoCuenta"});
}

class OperadoresTCTest : public PruebaCatalogo
{
protected:
    // The base set-up runs first, as the answers below are registered on the database it prepares.
    // Only answers that stay the same for all the tests are given here; abrirLista registers the
    // ones a test may replace.
    void SetUp() override
    {
        PruebaCatalogo::SetUp();
        // The expected texts rely on this region: month names such as Aug, AM and PM, and a comma
        // between thousands.
        FijarRegionFormato(RegionFormato::Ingles());
        SYSDATA.ContaFormatoCuentas = QStringLiteral("#-##-##-###");
        FijarMascaraCuentas([] { return SYSDATA.ContaFormatoCuentas; });
        ParametrosConsulta = {};
        // This answer is operator 2 whatever id is asked for.
        db.Responder("qorGetCajasOperadoresTC", "02", credomatic());
        // Lookup row 0 is account 1 and row 1 is account 4, so the id that reaches the Tag cannot
        // be mistaken for the row.
        db.Responder("qorGetBancos", "F",
                     ScriptedDb::Filas({"IdTabla", "BancoCuenta"},
                                       {fila({1, "BANCO INDUSTRIAL - 001-012345-6 (GTQ)"}),
                                        fila({4, "BANCO G&T CONTINENTAL - 90-0011223-3 (GTQ)"})}));
        // In the ledger lookup's grid, where row 0 is the heading, 20101003 is row 1 and 50101002
        // is row 2.
        db.Responder("qorGetContaCuentas", "05",
                     ScriptedDb::Filas({"IdCuenta", "Cuenta", "TipoCuenta"},
                                       {fila({"20101003", "RETENCIONES ISR POR PAGAR", "DETALLE"}),
                                        fila({"50101002", "COMISIONES TARJETAS DE CREDITO", "DETALLE"})}));
    }
    void TearDown() override
    {
        // The region is shared by the whole program, so it goes back to Spanish for the tests that
        // follow.
        FijarRegionFormato(RegionFormato::Espanol());
        PruebaCatalogo::TearDown();
    }

    // The answers of the list, the account checks and the saves, in order; the last one stays. A test
    // that gives none gets a list of two operators, accounts that exist and saves that succeed.
    std::vector<Recordset> listas, revisiones, grabadas;

    // The answers are registered here and not in SetUp, so a test must fill listas, revisiones and
    // grabadas before it calls this, nuevo or modificar. Filling them later has no effect on a
    // list already open.
    frmCat_OperadoresTCCon* abrirLista()
    {
        responder("qorGetCajasOperadoresTC", "01", listas, listaOperadores());
        responder("qorGetContaCuentas", "07", revisiones, cuentaExiste());
        responder("qorSetCajasOperadoresTC", "", grabadas, ScriptedDb::Error(""));
        auto* l = Pantallas::de<frmCat_OperadoresTCCon>();
        l->Mostrar();
        procesar();
        return l;
    }
    // Null once the edit screen has closed, which is how the tests tell an accepted save from a
    // refused one.
    frmCat_OperadoresTCData* datos() const { return Pantallas::cargada<frmCat_OperadoresTCData>(); }
    frmCat_OperadoresTCData* nuevo()
    {
        abrirLista()->Toolbar1->Pulsar("N");
        procesar();
        return datos();
    }
    // The row is a grid row, counted from 1 below the heading; the default row is operator 2.
    frmCat_OperadoresTCData* modificar(int fila = 1)
    {
        auto* l = abrirLista();
        l->vsData->FijarFilaActual(fila);
        l->Toolbar1->Pulsar("M");
        procesar();
        return datos();
    }
    void tecla(QWidget* w, Qt::Key k)
    {
        // Moving the focus, and letting the events run, makes the box that was left reformat its
        // text before the key arrives.
        w->setFocus();
        procesar();
        QTest::keyClick(w, k);
        procesar();
    }
    // Goes through real key presses, so the box's key filter and length limit apply; setText in
    // the tests goes round them. The old text is selected first and replaced by the first key, so
    // an empty text changes nothing and leaves the selection in place.
    void escribir(CajaTexto* caja, const QString& texto)
    {
        caja->setFocus();
        procesar();
        caja->selectAll();
        QTest::keyClicks(caja, texto);
    }
    // Picks the bank account of that row of the bank-account lookup, opened with F1.
    void elegirBanco(int fila)
    {
        tecla(datos()->IdBancoCuenta, Qt::Key_F1);
        auto* consulta = Pantallas::cargada<zConsultas>();
        // A failure here returns only from the helper, and the test carries on without a bank
        // account.
        ASSERT_NE(consulta, nullptr);
        consulta->lvData->Seleccionar(fila);
        consulta->Elegir();
        procesar();
    }
    void responder(const char* proc, const char* opcion, const std::vector<Recordset>& r,
                   const Recordset& defecto)
    {
        // An empty vector registers the default and then skips the loop; otherwise the given
        // answers are queued in order and the default is not used.
        if (r.empty())
            db.Responder(proc, opcion, defecto);
        for (const auto& x : r)
            db.Responder(proc, opcion, x);
    }
    QStringList grabaciones() const { return llamadas("qorSetCajasOperadoresTC"); }
};

TEST_F(OperadoresTCTest, TheListShowsTheOperatorsAndReloadsOnlyWhenAsked)
{
    auto* l = abrirLista();
    EXPECT_EQ(l->Caption(), "Operadores Tarjetas de Credito");
    EXPECT_EQ(llamadas("qorGetCajasOperadoresTC", "01"),
              QStringList{"qorGetCajasOperadoresTC @Opcion=Texto:'01'"});
    EXPECT_EQ(l->vsData->Texto(0, 1), "IdOperador");
    EXPECT_EQ(l->vsData->Texto(0, 2), "Operador");
    // The heading row counts, so two operators make three rows.
    ASSERT_EQ(l->vsData->Filas(), 3);
    EXPECT_EQ(l->vsData->Texto(1, 1), "2");
    EXPECT_EQ(l->vsData->Texto(2, 2), "VISANET GUATEMALA");
    EXPECT_EQ(l->Toolbar1->Claves(), QStringList({"N", "M", "E", "S"}));
    EXPECT_EQ(l->Toolbar1->Boton("N")->toolTip(), "Agregar Registro");
    EXPECT_EQ(l->Toolbar1->Boton("M")->toolTip(), "Modificar Registro");
    EXPECT_EQ(l->Toolbar1->Boton("E")->toolTip(), "Eliminar Registro");
    EXPECT_EQ(l->Toolbar1->Boton("S")->text(), "Salida");

    l->Toolbar1->Pulsar("E");
    l->Ocultar();
    l->Mostrar();
    procesar();
    // Counts calls to all procedures, so the single call is the load made when the list first
    // opened.
    EXPECT_EQ(db.Llamadas().size(), 1u) << "neither Eliminar nor an activation calls the server";
}

TEST_F(OperadoresTCTest, SalidaClosesTheListAndTheMenuReturns)
{
    abrirLista()->Toolbar1->Pulsar("S");
    procesar();
    EXPECT_EQ(Pantallas::cargada<frmCat_OperadoresTCCon>(), nullptr);
    EXPECT_EQ(vueltasAlMenu, 1);
}

TEST_F(OperadoresTCTest, ANewOperatorIsSavedWithTheCommissionAccountCheckedAndTheListReloads)
{
    auto* d = nuevo();
    ASSERT_NE(d, nullptr);
    // NuevoRegistro is shared state set by the list before the edit screen opens; it decides
    // between an empty screen and one that reads the operator.
    EXPECT_TRUE(NuevoRegistro);
    EXPECT_EQ(d->Caption(), "Operadores Tarjeta de Credito");
    EXPECT_FALSE(Pantallas::cargada<frmCat_OperadoresTCCon>()->isEnabled());
    EXPECT_EQ(cuantas("qorGetCajasOperadoresTC", "02"), 0) << "nothing is read for a new operator";
    EXPECT_TRUE(d->Auditoria->IdUsuarioCrea->Caption().isEmpty());
    EXPECT_EQ(d->IdCuentaComision->Mascara(), "#-##-##-###");
    EXPECT_EQ(d->IdCuentaRetencion->Mascara(), "#-##-##-###");

    escribir(d->Nombre, "BAC TARJETAS");
    escribir(d->Comision, "3.5");
    // Home puts the cursor at the first place of the mask, so the digits typed next fill it from
    // the left.
    tecla(d->IdCuentaComision, Qt::Key_Home);
    QTest::keyClicks(d->IdCuentaComision, "50101002");
    EXPECT_EQ(d->Comision->text(), "3.50") << "reformatted when the focus left it";
    elegirBanco(1);
    // The box shows the description, while its Tag keeps the id; the save sends the Tag as
    // @IdBancoCuenta.
    EXPECT_EQ(d->IdBancoCuenta->Tag, "4");
    EXPECT_EQ(d->IdBancoCuenta->text(), "BANCO G&T CONTINENTAL - 90-0011223-3 (GTQ)");
    EXPECT_TRUE(d->isEnabled());

    d->btActualizar->click();
    procesar();
    EXPECT_EQ(llamadas("qorGetContaCuentas", "07"),
              QStringList{"qorGetContaCuentas @Opcion=Texto:'07' @IdCuenta=Texto:'50101002'"})
        << "the retention account is not checked at a rate of 0";
    // The commission goes as the number 3.5 and not as the shown 3.50, the account goes without
    // the mask's hyphens, and a new operator has no @IdOperadorTC.
    EXPECT_EQ(grabaciones(),
              QStringList{"qorSetCajasOperadoresTC @Opcion=Texto:'01' @Nombre=Texto:'BAC TARJETAS' "
                          "@Comision=Decimal:3.5 @IdCuentaComision=Texto:'50101002' @Retencion=Decimal:0 "
                          "@IdCuentaRetencion=Texto:'' @IdBancoCuenta=Entero:4 @IdUsuario=Texto:'super'"});
    EXPECT_TRUE(cajas.Mostradas().empty());
    EXPECT_EQ(datos(), nullptr) << "the edit screen closes";
    // One load when the list opened and one after the save.
    EXPECT_EQ(cuantas("qorGetCajasOperadoresTC", "01"), 2) << "the list reloads after the save";
    EXPECT_TRUE(Pantallas::cargada<frmCat_OperadoresTCCon>()->isEnabled());
}

TEST_F(OperadoresTCTest, AModificationReadsTheOperatorOnceAndSavesWithItsId)
{
    auto* d = modificar(1);
    ASSERT_NE(d, nullptr);
    EXPECT_FALSE(NuevoRegistro);
    EXPECT_EQ(llamadas("qorGetCajasOperadoresTC", "02"),
              QStringList{"qorGetCajasOperadoresTC @Opcion=Texto:'02' @IdOperadorTC=Entero:2"});
    EXPECT_EQ(d->IdOperadorTC->Caption(), "2");
    EXPECT_EQ(d->Nombre->text(), "CREDOMATIC");
    EXPECT_EQ(d->Comision->text(), "4.25");
    EXPECT_EQ(d->Retencion->text(), "1.00");
    EXPECT_EQ(d->IdCuentaComision->Texto(), "5-01-01-002");
    EXPECT_EQ(d->IdCuentaRetencion->Texto(), "2-01-01-003");
    EXPECT_EQ(d->IdBancoCuenta->Tag, "1");
    EXPECT_EQ(d->IdBancoCuenta->text(), "BANCO INDUSTRIAL - 001-012345-6 (GTQ)");
    EXPECT_EQ(d->Auditoria->IdUsuarioCrea->Caption(), "demo");
    EXPECT_EQ(d->Auditoria->FechaCrea->Caption(), "01-Jul-2024 09:00:00 AM");
    EXPECT_EQ(d->Auditoria->IdUsuarioModifica->Caption(), "admin");
    EXPECT_EQ(d->Auditoria->FechaModifica->Caption(), "02-Aug-2024 04:45:30 PM");

    // Back from a lookup the operator is not read again, so what was typed stays.
    escribir(d->Nombre, "CREDOMATIC GT");
    tecla(d->IdCuentaRetencion, Qt::Key_F1);
    ASSERT_NE(Pantallas::cargada<zCuentasConta>(), nullptr);
    // Closed without a pick, so the edit screen is activated again with nothing changed by the
    // lookup.
    Pantallas::cargada<zCuentasConta>()->Cerrar();
    procesar();
    EXPECT_EQ(cuantas("qorGetCajasOperadoresTC", "02"), 1);
    EXPECT_EQ(d->Nombre->text(), "CREDOMATIC GT");

    d->btActualizar->click();
    procesar();
    // Both rates are above 0 (4.25 and 1), so both accounts are checked, commission first.
    EXPECT_EQ(llamadas("qorGetContaCuentas", "07"),
              QStringList({"qorGetContaCuentas @Opcion=Texto:'07' @IdCuenta=Texto:'50101002'",
                           "qorGetContaCuentas @Opcion=Texto:'07' @IdCuenta=Texto:'20101003'"}));
    EXPECT_EQ(
        grabaciones(),
        QStringList{"qorSetCajasOperadoresTC @Opcion=Texto:'02' @IdOperadorTC=Entero:2 "
                    "@Nombre=Texto:'CREDOMATIC GT' @Comision=Decimal:4.25 @IdCuentaComision=Texto:'50101002' "
                    "@Retencion=Decimal:1 @IdCuentaRetencion=Texto:'20101003' @IdBancoCuenta=Entero:1 "
                    "@IdUsuario=Texto:'super'"});
    EXPECT_EQ(datos(), nullptr);
    EXPECT_EQ(cuantas("qorGetCajasOperadoresTC", "01"), 2);
}

TEST_F(OperadoresTCTest, ADoubleClickOnTheGridModifiesOnlyWithADataRow)
{
    // The first answer has no rows and the second has two, so the same list is tried empty and
    // then filled.
    listas = {ScriptedDb::Filas({"IdOperadorTC", "Nombre"}), listaOperadores()};
    auto* l = abrirLista();
    emit l->vsData->dobleClic();
    l->Toolbar1->Pulsar("M");
    procesar();
    EXPECT_EQ(datos(), nullptr);

    // Asks for the list again, which takes the second answer and gives the grid rows to select.
    l->getOperadoresTC();
    l->vsData->FijarFilaActual(2);
    emit l->vsData->dobleClic();
    procesar();
    ASSERT_NE(datos(), nullptr);
    // The scripted read answers with operator 2 for any id, so a caption of 1 has to come from the
    // selected list row.
    EXPECT_EQ(datos()->IdOperadorTC->Caption(), "1");
    EXPECT_FALSE(l->isEnabled());
}

TEST_F(OperadoresTCTest, SalirClosesTheEditScreenWithoutSavingOrReloadingTheList)
{
    auto* d = modificar(1);
    escribir(d->Nombre, "OTRO");
    d->btRegresar->click();
    procesar();
    EXPECT_EQ(datos(), nullptr);
    EXPECT_EQ(cuantas("qorSetCajasOperadoresTC"), 0);
    // The one load is the opening of the list; leaving without a save adds none.
    EXPECT_EQ(cuantas("qorGetCajasOperadoresTC", "01"), 1);
    auto* l = Pantallas::cargada<frmCat_OperadoresTCCon>();
    EXPECT_TRUE(l->isEnabled());
    EXPECT_EQ(Pantallas::activa(), l);
}

struct CasoValidacion {
    const char* nombre;
    const char* comision;
    const char* retencion;
    bool cuentaComisionExiste;
    bool cuentaRetencionExiste;
    // When false, the bank lookup is never opened and the box's Tag stays empty.
    bool conBanco;
    QString mensaje;  // empty: the save goes to the server
    QString enfocado; // the control that has the focus after a refusal
    int revisiones;   // account checks made

    // The case's name in ctest: what is typed and which accounts and bank exist.
    friend void PrintTo(const CasoValidacion& c, std::ostream* os)
    {
        *os << "nombre '" << c.nombre << "'"
            << " comision " << (*c.comision ? c.comision : "nada") << " retencion "
            << (*c.retencion ? c.retencion : "nada") << (c.cuentaComisionExiste ? "" : " sin cuenta comision")
            << (c.cuentaRetencionExiste ? "" : " sin cuenta retencion") << (c.conBanco ? "" : " sin banco");
    }
};

class ValidacionOperadorTest : public OperadoresTCTest, public ::testing::WithParamInterface<CasoValidacion>
{
};

TEST_P(ValidacionOperadorTest, TheSaveChecksInOrderAndStopsAtTheFirstFault)
{
    const CasoValidacion& c = GetParam();
    // The answers are used in call order, not matched to an account. At a commission rate of 0 the
    // first check made is the retention one, and it takes the first answer: with 0.00 and 1.5,
    // cuentaComisionExiste = false is what makes the retention account invalid.
    revisiones = {c.cuentaComisionExiste ? cuentaExiste() : cuentaNoExiste(),
                  c.cuentaRetencionExiste ? cuentaExiste() : cuentaNoExiste()};
    auto* d = nuevo();
    // setText puts the texts in exactly as given, blanks included, without the key filter.
    d->Nombre->setText(QString::fromUtf8(c.nombre));
    d->Comision->setText(QString::fromUtf8(c.comision));
    d->Retencion->setText(QString::fromUtf8(c.retencion));
    d->IdCuentaComision->FijarTexto("50101002");
    d->IdCuentaRetencion->FijarTexto("20101003");
    if (c.conBanco)
        elegirBanco(0);
    d->btActualizar->click();
    procesar();
    EXPECT_EQ(cuantas("qorGetContaCuentas", "07"), c.revisiones);
    if (c.mensaje.isEmpty()) {
        EXPECT_TRUE(cajas.Informaciones().isEmpty()) << cajas.Informaciones().join("; ").toStdString();
        EXPECT_EQ(cuantas("qorSetCajasOperadoresTC"), 1);
        return;
    }
    EXPECT_EQ(cajas.Informaciones(), QStringList{c.mensaje});
    EXPECT_EQ(cuantas("qorSetCajasOperadoresTC"), 0);
    ASSERT_NE(datos(), nullptr) << "the edit screen stays open";
    EXPECT_EQ(d->Nombre->text(), QString::fromUtf8(c.nombre));
    // The bank-account refusals leave enfocado empty, so the focus is not compared for them.
    if (!c.enfocado.isEmpty()) {
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        EXPECT_EQ(QApplication::focusWidget()->objectName(), c.enfocado);
    }
}

// The name needs four characters, blanks included: BAC is refused, BAC with a trailing blank
// passes. Then come the commission account, the retention account and the bank account, each
// account being checked only at a rate above 0. With rates 2 and 1.5 and no bank, both accounts
// are asked about before the bank message, hence 2 checks; with rates 0 and 0, missing accounts do
// not matter and the bank message comes after 0 checks.
INSTANTIATE_TEST_SUITE_P(
    Casos, ValidacionOperadorTest,
    ::testing::Values(CasoValidacion{"BAC", "0", "0", true, true, true, "Error: Ingrese un nombre válido",
                                     "Nombre", 0},
                      CasoValidacion{"    ", "", "", true, true, true, "", "", 0},
                      CasoValidacion{"BAC ", "", "", true, true, true, "", "", 0},
                      CasoValidacion{"VISA", "2.00", "0", false, true, true,
                                     "Error: Cuenta de Comision Inválida", "IdCuentaComision", 1},
                      CasoValidacion{"VISA", "0.00", "1.5", false, true, true,
                                     "Error: Cuenta de Retencion Inválida", "IdCuentaRetencion", 1},
                      CasoValidacion{"VISA", "2", "1.5", true, false, true,
                                     "Error: Cuenta de Retencion Inválida", "IdCuentaRetencion", 2},
                      CasoValidacion{"VISA", "0", "0", false, false, false,
                                     "Error: Debe seleccionar una cuenta bancaria", "", 0},
                      CasoValidacion{"VISA", "2", "1.5", true, true, false,
                                     "Error: Debe seleccionar una cuenta bancaria", "", 2},
                      CasoValidacion{"VISA", "2", "1.5", true, true, true, "", "", 2}));

TEST_F(OperadoresTCTest, ARefusedSaveShowsTheServersTextAndKeepsWhatWasTyped)
{
    // The first save is refused with a text. The second answer has the Error column but no row, so
    // it neither refuses nor confirms, and the screen must not take it for a success.
    grabadas = {ScriptedDb::Error("Ya existe un operador con el nombre CREDOMATIC"),
                ScriptedDb::Filas({"Error"})};
    auto* d = modificar(1);
    escribir(d->Comision, "5");
    QTest::mouseClick(d->btActualizar, Qt::LeftButton);
    procesar();
    EXPECT_EQ(cajas.Informaciones(), QStringList{"Error: Ya existe un operador con el nombre CREDOMATIC"});
    ASSERT_NE(datos(), nullptr);
    EXPECT_EQ(d->Comision->text(), "5.00");
    EXPECT_EQ(cuantas("qorGetCajasOperadoresTC", "01"), 1) << "the list is not reloaded";

    d->btActualizar->click();
    procesar();
    // The first refusal is still among the recorded dialogs, so only the last one is compared.
    EXPECT_EQ(cajas.Informaciones().last(), "Error: El servidor no confirmó que el operador fuera grabado.");
    EXPECT_NE(datos(), nullptr);
}

TEST_F(OperadoresTCTest, AnEmptyCommissionIsSentAsZeroWithTheAccountBoxAsItIs)
{
    auto* d = nuevo();
    d->Nombre->setText("AMEX");
    // Three digits are not a complete account, yet the save goes through: the empty rate counts as
    // 0 and the account is not checked.
    d->IdCuentaComision->FijarTexto("123");
    elegirBanco(0);
    d->btActualizar->click();
    procesar();
    EXPECT_EQ(cuantas("qorGetContaCuentas", "07"), 0);
    // This local hides the fixture's grabadas: it holds the calls that were made, not the answers
    // to give.
    const auto grabadas = db.LlamadasA("qorSetCajasOperadoresTC");
    ASSERT_EQ(grabadas.size(), 1u);
    const auto& l = grabadas[0];
    EXPECT_EQ(l.parametro("@Comision")->describir(), "Decimal:0");
    EXPECT_EQ(l.parametro("@IdCuentaComision")->describir(), "Texto:'123'");
}

// What the percentage boxes hold, however it got there, is what is sent, in hundredths.
TEST_F(OperadoresTCTest, ThePercentagesSentAreThoseShown)
{
    // 3.456 is rounded to 3.46 before it is sent. A negative value in either box stops the save,
    // and so does a value of 40 nines. The values are set directly because the boxes would not let
    // them be typed.
    struct Caso {
        QString comision;
        QString retencion;
        QString aviso; // empty: saved
        QString enviadaComision;
    } casos[] = {
        {"3.456", "", "", "3.46"},
        {"-3.5", "", "Error: EL MONTO NO PUEDE SER NEGATIVO", ""},
        {"", "-1", "Error: EL MONTO NO PUEDE SER NEGATIVO", ""},
        {QString(40, u'9'), "", "Error: EL MONTO ES DEMASIADO GRANDE, NO SE PUEDE REGISTRAR", ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.comision.toStdString() + "/" + c.retencion.toStdString());
        // Each pass starts with no recorded calls or dialogs, so the count of one save and the
        // single message belong to that case alone.
        db.Olvidar();
        cajas.Olvidar();
        auto* d = nuevo();
        d->Nombre->setText("AMEX");
        elegirBanco(0);
        d->IdCuentaComision->FijarTexto("50101002");
        d->Comision->setText(c.comision);
        d->Retencion->setText(c.retencion);
        d->btActualizar->click();
        procesar();
        const auto grabadas = db.LlamadasA("qorSetCajasOperadoresTC");
        if (c.aviso.isEmpty()) {
            ASSERT_EQ(grabadas.size(), 1u) << cajas.Informaciones().join("|").toStdString();
            // Compared as decimals, so the way the number is written does not matter.
            EXPECT_EQ(grabadas[0].parametro("@Comision")->aDecimal(),
                      *Decimal::leer(c.enviadaComision.toStdString()));
        } else {
            EXPECT_EQ(cajas.Informaciones(), QStringList{c.aviso});
            EXPECT_TRUE(grabadas.empty());
            // A refusal leaves the edit screen open, so it is closed by hand; an accepted save has
            // closed it already.
            d->Cerrar();
        }
        // Unloads the list as well, so the next pass opens both screens afresh.
        Pantallas::descargarTodas();
        procesar();
    }
}

TEST_F(OperadoresTCTest, TheRateBoxesTakeDigitsAndOneDecimalPointAndAreFormattedOnLeaving)
{
    auto* d = nuevo();
    // The letter and the second point are dropped as they are typed: 3, point, 5, 7 remain, giving
    // 3.57.
    escribir(d->Comision, "3a.5.7");
    EXPECT_EQ(d->Comision->text(), "3.57");
    escribir(d->Retencion, "12");
    EXPECT_EQ(d->Comision->text(), "3.57");
    d->Nombre->setFocus();
    procesar();
    EXPECT_EQ(d->Retencion->text(), "12.00");
    // Typing nothing only selects the 12.00; the Backspace after it is what empties the box.
    escribir(d->Retencion, "");
    QTest::keyClick(d->Retencion, Qt::Key_Backspace);
    d->Nombre->setFocus();
    procesar();
    EXPECT_EQ(d->Retencion->text(), "") << "an empty box stays empty";
    EXPECT_EQ(d->Comision->maxLength(), 6);
    EXPECT_EQ(d->Nombre->maxLength(), 50);
    EXPECT_EQ(d->IdBancoCuenta->maxLength(), 100);
    EXPECT_TRUE(d->IdBancoCuenta->isReadOnly());
}

TEST_F(OperadoresTCTest, TheAccountBoxesOpenTheLedgerLookupAndReceiveThePick)
{
    auto* d = nuevo();
    tecla(d->IdCuentaComision, Qt::Key_F1);
    auto* cuentas = Pantallas::cargada<zCuentasConta>();
    ASSERT_NE(cuentas, nullptr);
    EXPECT_EQ(ParametrosConsulta.TipoConsulta, 2);
    EXPECT_EQ(ParametrosConsulta.ModoConsulta, "MED");
    // The lookup learns from these shared parameters which screen called it and which box receives
    // the pick, so they must change when the other account box opens it.
    EXPECT_EQ(ParametrosConsulta.FormaLlamadora, d);
    EXPECT_EQ(ParametrosConsulta.MascaraDestino, d->IdCuentaComision);
    // The calling screen stays disabled while the lookup is open and is enabled again once it
    // closes.
    EXPECT_FALSE(d->isEnabled());
    // Row 2 of the scripted ledger is 50101002, which the box shows with its mask as 5-01-01-002.
    cuentas->vsData->FijarFilaActual(2);
    cuentas->Elegir();
    procesar();
    EXPECT_EQ(d->IdCuentaComision->Texto(), "5-01-01-002");
    EXPECT_TRUE(d->isEnabled());

    emit d->IdCuentaRetencion->dobleClic();
    procesar();
    ASSERT_NE(Pantallas::cargada<zCuentasConta>(), nullptr);
    EXPECT_EQ(ParametrosConsulta.MascaraDestino, d->IdCuentaRetencion);
    Pantallas::cargada<zCuentasConta>()->vsData->FijarFilaActual(1);
    Pantallas::cargada<zCuentasConta>()->Elegir();
    procesar();
    EXPECT_EQ(d->IdCuentaRetencion->Texto(), "2-01-01-003");
}

TEST_F(OperadoresTCTest, TheBankAccountLookupListsAtOnceAndADoubleClickOpensItToo)
{
    auto* d = nuevo();
    emit d->IdBancoCuenta->dobleClic();
    procesar();
    auto* consulta = Pantallas::cargada<zConsultas>();
    ASSERT_NE(consulta, nullptr);
    EXPECT_EQ(consulta->Caption(), "Cuentas Bancarias");
    EXPECT_EQ(ParametrosConsulta.TipoConsulta, 25);
    EXPECT_EQ(ParametrosConsulta.ModoConsulta, "TAG");
    EXPECT_EQ(ParametrosConsulta.ControlDestino, d->IdBancoCuenta);
    // The accounts are requested on opening, with no search text among the parameters.
    EXPECT_EQ(llamadas("qorGetBancos", "F"), QStringList{"qorGetBancos @Opcion=Texto:'F'"});
    EXPECT_EQ(consulta->lvData->Cantidad(), 2);
    EXPECT_FALSE(d->isEnabled());
    consulta->Cerrar();
    procesar();
    EXPECT_TRUE(d->isEnabled());
    EXPECT_TRUE(d->IdBancoCuenta->Tag.isEmpty()) << "closed without a pick";
}

// The rate boxes' limit binds typing only: a commission or retention whose formatted text is longer
// than the limit is shown and sent whole.
struct CasoTasaOperador {
    // The rates are typed and also read by Decimal::leer in the test, so they are written without
    // thousands separators.
    const char* comision;
    const char* retencion;
    const char* mostradaComision;
    const char* mostradaRetencion;

    // The case's name in ctest: the rates typed, stable from build to build.
    friend void PrintTo(const CasoTasaOperador& c, std::ostream* os)
    {
        *os << "comision " << c.comision << " retencion " << c.retencion;
    }
};

class TasaOperadorTest : public OperadoresTCTest, public ::testing::WithParamInterface<CasoTasaOperador>
{
};

TEST_P(TasaOperadorTest, ARateLongerOnceFormattedIsShownAndSentWhole)
{
    const auto& c = GetParam();
    auto* d = nuevo();
    ASSERT_NE(d, nullptr);
    escribir(d->Nombre, "AMEX");
    escribir(d->Comision, c.comision);
    escribir(d->Retencion, c.retencion);
    // Retencion is formatted only when the focus leaves it; Comision was already left when typing
    // in Retencion began.
    d->Nombre->setFocus();
    procesar();
    EXPECT_EQ(d->Comision->text(), c.mostradaComision);
    EXPECT_EQ(d->Retencion->text(), c.mostradaRetencion);
    elegirBanco(0);
    d->btActualizar->click();
    procesar();
    const auto grabadas = db.LlamadasA("qorSetCajasOperadoresTC");
    ASSERT_EQ(grabadas.size(), 1u);
    // The expected value is read from what was typed, so 1,000.50 on the screen has to be sent as
    // 1000.5, neither cut off nor misread at the comma.
    EXPECT_EQ(grabadas[0].parametro("@Comision")->aDecimal(), *Decimal::leer(c.comision));
    EXPECT_EQ(grabadas[0].parametro("@Retencion")->aDecimal(), *Decimal::leer(c.retencion));
}

// 1000.5 and 999999 just fit the limit of 6 characters when typed, but grow to 8 and 10 once
// formatted as 1,000.50 and 999,999.00. The 4.25 stays at 4 characters and shows that a short rate
// is unaffected.
INSTANTIATE_TEST_SUITE_P(Casos, TasaOperadorTest,
                         ::testing::Values(CasoTasaOperador{"1000.5", "2500", "1,000.50", "2,500.00"},
                                           CasoTasaOperador{"4.25", "999999", "4.25", "999,999.00"}));

} // namespace
