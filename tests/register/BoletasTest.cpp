// The deposit-slip list in its three modes and the slip entry: the toolbar and list per mode, the
// selected-row rule, each step's call, the import's rate-then-import-then-close, the entry's
// cascade of currency, bank and account, its checks and the exact save.
#include "register/frmMov_BoletasCon.h"
#include "register/frmMov_BoletasData.h"

#include <QSet>

#include "Comun.h"
#include "support/PruebaGuionada.h"

namespace tramonta::pruebas
{
namespace
{

using B = frmMov_BoletasCon;

// The names follow the order of the values in boleta(), since a row carries values only. The 13
// fields land in grid columns 1 to 13, so a change here also moves the headings and columns the
// grid test expects.
Recordset boletas(std::vector<Recordset::Fila> filas)
{
    return ScriptedDb::Filas({"IdTabla", "IdMoneda", "Caja", "Fecha", "Estado", "Moneda", "Banco", "Cuenta",
                              "NumeroBoleta", "ValorEfe", "ValorChp", "ValorCho", "Total"},
                             std::move(filas));
}

// One slip row. Own cheques are fixed at 0 and other cheques at 250.00, so the total is the cash
// plus 250.00: cash of "1500.00" gives 1750.00, and "80.50" gives 330.50. Only the id, currency
// key, state and cash vary. The currency description stays QUETZALES even for a USD row, so tests
// tell currencies apart by IdMoneda.
Recordset::Fila boleta(long long id, const char* moneda, const char* estado, const char* efectivo)
{
    return {Valor(id),
            Valor(moneda),
            Valor("CAJA PRINCIPAL"),
            Valor(QDateTime(QDate(2024, 8, 6), QTime(9, 30))),
            Valor(estado),
            Valor("QUETZALES"),
            Valor("BANCO INDUSTRIAL"),
            Valor("001-012345-6"),
            Valor("778899"),
            D(efectivo),
            D("0"),
            D("250.00"),
            D(efectivo) + D("250.00")};
}

// The one-row answer of the rate procedure. A refusal can show in two ways: a non-zero ERROR with
// its text, or ERROR 0 with a rate of 0, which the import must also turn down.
Recordset tasa(long long error, const char* desc, const char* valor)
{
    return ScriptedDb::Filas({"ERROR", "ERRDESC", "TASA"}, {{Valor(error), Valor(desc), D(valor)}});
}

// A bare screen whose only use is to take the active place from the list, so that a test can give
// it back.
class PantallaOtra : public Pantalla
{
public:
    PantallaOtra() : Pantalla(QStringLiteral("PantallaOtra")) {}
};

// Shared ground for the list and the entry tests. A test scripts its special answers with
// responder() first, then calls abrir(), which fills in the usual answers around them. GoogleTest
// builds a new fixture for each test, so the counter, the noted answers and the flag start afresh.
class Boletas : public PruebaGuionada
{
protected:
    void SetUp() override
    {
        Sesion.IdUsuario = QStringLiteral("cajero");
        Sesion.CadenaConexion = QStringLiteral("Data Source=servidor");
        FijarVolverAlMenu([this] { ++vueltasAlMenu; });
    }
    // A test's own answer; the usual ones are scripted only for what a test did not script.
    void responder(const char* procedimiento, const char* opcion, const Recordset& r)
    {
        // The key "procedure/option" is noted so that respuestasUsuales(), which runs later from
        // abrir(), leaves this answer alone. Once the usual answers are in place the note has no
        // effect, and the call simply scripts the new answer.
        propias.insert(QString::fromLatin1(procedimiento) + u'/' + QString::fromLatin1(opcion));
        db.Responder(QString::fromLatin1(procedimiento), QString::fromLatin1(opcion), r);
    }
    // Runs at the first abrir() of a test rather than in SetUp(), because the test body must have
    // its chance to call responder() before the usual answers are chosen.
    void respuestasUsuales()
    {
        // Tests that open the list several times come here again. Without this guard a later pass
        // would script the usual answers over one given straight to db.
        if (usuales)
            return;
        usuales = true;
        auto usual = [this](const char* procedimiento, const char* opcion, const Recordset& r) {
            if (!propias.contains(QString::fromLatin1(procedimiento) + u'/' + QString::fromLatin1(opcion)))
                db.Responder(QString::fromLatin1(procedimiento), QString::fromLatin1(opcion), r);
        };
        // Options 04, 05 and 10 are the list queries of modes I, V and X. All three answer the
        // same two slips, 12 in GTQ on grid row 1 and 15 in USD on row 2, so the id in a recorded
        // call tells which row was acted on.
        for (const char* o : {"04", "05", "10"})
            usual(
                "qorGetCajas19", o,
                boletas({boleta(12, "GTQ", "INGRESADA", "1500.00"), boleta(15, "USD", "VALIDADA", "80.50")}));
        // An Error() without a text is the server's acceptance; the same call with a text is a
        // refusal. Option 03 here is the question asked before a new slip is entered.
        usual("qorGetCajas19", "03", ScriptedDb::Error());
        // The acceptances of the write calls: 03 saves a slip, 04 sends it, 05 deletes it, 06
        // validates it and 09 imports it.
        for (const char* o : {"03", "04", "05", "06", "09"})
            usual("qorSetCajas19", o, ScriptedDb::Error());
        usual("qorGetTasas", "A", tasa(0, "", "7.7"));
        usual("qorGetMonedas", "08",
              ScriptedDb::Filas({"IdMoneda", "Descripcion"},
                                {{Valor("GTQ"), Valor("QUETZALES")}, {Valor("USD"), Valor("DOLARES")}}));
        // The banks do not depend on the currency asked for, so a test sees a refill in the
        // recorded call and in the emptied choice, not in different rows.
        usual("qorGetBancosCatalogo", "20",
              ScriptedDb::Filas({"Banco", "Codigo"},
                                {{Valor("BANCO INDUSTRIAL"), Valor("1")}, {Valor("BANRURAL"), Valor("2")}}));
        // The account's key is a number, unlike the bank's text code. Choosing index 1 therefore
        // ends up as @IdBancoCuenta=Entero:2 in the save.
        usual("qorGetBancosCatalogo", "21",
              ScriptedDb::Filas({"Cuenta", "IdTabla"},
                                {{Valor("001-012345-6"), Valor(1LL)}, {Valor("001-098765-4"), Valor(2LL)}}));
    }
    void TearDown() override
    {
        // The callback captures this fixture, so it is removed before the screens are unloaded and
        // before the fixture is destroyed.
        FijarVolverAlMenu({});
        Pantallas::descargarTodas();
        procesar();
    }
    B* abrir(const QString& modo)
    {
        respuestasUsuales();
        auto* l = Pantallas::de<B>();
        // The mode goes into Tag before Mostrar(), because the list query and the visible buttons
        // depend on it from the first showing.
        l->Tag = modo;
        l->Mostrar();
        procesar();
        return l;
    }
    void pulsar(B* l, const char* clave)
    {
        l->Toolbar1->Pulsar(QString::fromLatin1(clave));
        procesar();
    }
    void dobleClic(Rejilla* g, int fila)
    {
        // Grid rows count the heading as row 0 while the model does not, so grid row 1 is model
        // row 0. Column 3 lies past the two hidden key columns; a hidden column would give no
        // rectangle to click in.
        const QPoint p = g->visualRect(g->model()->index(fila - 1, 3)).center();
        // The point is in viewport coordinates, so the clicks go to the viewport and not to the
        // grid itself.
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, p);
        QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, p);
        procesar();
    }

    ScriptedDialogs cajas;
    // Returns to the menu, counted through the callback set in SetUp(). Tests use it to tell a
    // close that shows the menu from one that leaves the way to another screen.
    int vueltasAlMenu = 0;
    // Keys of the form "qorGetTasas/A", one for each answer that the test scripted itself.
    QSet<QString> propias;
    bool usuales = false;
};

// Every mode is checked against the full set of seven buttons, so one that appears where it should
// not fails the test as much as one that is missing.
TEST_F(Boletas, EachModeListsItsSlipsAndShowsItsButtons)
{
    struct Caso {
        const char* modo;
        const char* opcion;
        QStringList visibles;
    };
    const Caso casos[] = {
        {"I", "04", {"N", "E", "SO", "S"}}, {"V", "05", {"V", "D", "S"}}, {"X", "10", {"IM", "S"}}};
    const QStringList todas{"N", "E", "SO", "V", "D", "IM", "S"};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.modo);
        // Olvidar() drops the recorded calls but keeps the scripted answers, so each pass compares
        // exactly one list query.
        db.Olvidar();
        auto* l = abrir(QString::fromLatin1(c.modo));
        EXPECT_EQ(l->Caption(), "Administracion de Boletas de Deposito");
        EXPECT_EQ(db.Descripciones(),
                  QStringList{
                      QStringLiteral("qorGetCajas19 @Opcion=Texto:'%1'").arg(QString::fromLatin1(c.opcion))});
        EXPECT_EQ(l->Toolbar1->Claves(), todas);
        for (const auto& k : todas)
            EXPECT_EQ(l->Toolbar1->BotonVisible(k), c.visibles.contains(k)) << k.toStdString();
        // "Denegar", shown in mode "V", can be clicked and has nothing to do.
        EXPECT_EQ(l->Toolbar1->Boton("D")->isEnabled(), QString(c.modo) == "V");
        // The screen is closed so that the next pass loads a new one under its own mode.
        l->Cerrar();
        procesar();
    }
}

TEST_F(Boletas, TheGridShowsTheSlipsWithTheKeysHidden)
{
    auto* l = abrir("I");
    auto* g = l->vsData;
    // Three rows are the heading and two slips; the 14 columns below are the unnamed column 0 and
    // the 13 fields.
    ASSERT_EQ(g->Filas(), 3);
    EXPECT_EQ(g->Columnas(), 14);
    const char* encabezados[] = {"",         "IdTabla",         "IdMoneda",      "Caja",   "Fecha",
                                 "Estado",   "Moneda",          "Banco",         "Cuenta", "Boleta",
                                 "Efectivo", "Cheques Propios", "Cheques Otros", "Total"};
    for (int c = 1; c < 14; ++c)
        EXPECT_EQ(g->Texto(0, c), encabezados[c]);
    EXPECT_TRUE(g->ColumnaOculta(B::IdTabla));
    EXPECT_TRUE(g->ColumnaOculta(B::IdMoneda));
    EXPECT_EQ(g->Texto(1, B::IdTabla), "12");
    EXPECT_EQ(g->Texto(2, B::IdMoneda), "USD");
    EXPECT_EQ(g->Texto(1, B::Boleta), "778899");
    // The shown text groups thousands and drops trailing zeros but keeps the decimal point:
    // 1500.00 reads "1,500." and 80.50 reads "80.5". Texto() gives the cell's value,
    // TextoMostrado() what the user sees.
    EXPECT_EQ(g->TextoMostrado(1, B::Efectivo), "1,500.");
    EXPECT_EQ(g->TextoMostrado(2, B::Efectivo), "80.5");
    EXPECT_EQ(g->TextoMostrado(1, B::Total), "1,750.");
    // Only the presence of a date is checked, which leaves its format free.
    EXPECT_FALSE(g->Texto(1, B::Fecha).isEmpty());
    EXPECT_EQ(g->AlineacionMostrada(1, B::Efectivo) & Qt::AlignHorizontal_Mask, Qt::AlignRight);
}

TEST_F(Boletas, RowActionsDoNothingWithoutASlip)
{
    // Scripted before the first abrir(), so the two usual slips do not replace these empty lists.
    for (const char* o : {"04", "05", "10"})
        responder("qorGetCajas19", o, boletas({}));
    for (const char* modo : {"I", "V", "X"}) {
        SCOPED_TRACE(modo);
        auto* l = abrir(QString::fromLatin1(modo));
        // All four row actions are triggered in each mode, including those whose button is hidden
        // there, because the rule must sit in the actions and not in the toolbar.
        for (const char* k : {"E", "SO", "V", "IM"})
            l->vsData->setEnabled(true), l->Toolbar1->Boton(QString::fromLatin1(k))->trigger();
        procesar();
        // The import is also called directly, since it can be reached by a double click as well as
        // by its button.
        l->ImportarDeposito();
        EXPECT_TRUE(llamadas("qorSetCajas19").isEmpty());
        EXPECT_TRUE(llamadas("qorGetTasas").isEmpty());
        EXPECT_TRUE(cajas.Mostradas().empty());
        // A completed import closes the list, so a list that is still loaded shows that nothing
        // was imported.
        EXPECT_NE(Pantallas::cargada<B>(), nullptr);
        l->Cerrar();
        procesar();
    }
}

TEST_F(Boletas, DeleteAsksFirstAndSendsTheCurrentSlip)
{
    auto* l = abrir("I");
    l->vsData->FijarFilaActual(2);
    db.Olvidar();
    // The answer is set before the click because the question is asked while the click is being
    // handled.
    cajas.ResponderNo();
    pulsar(l, "E");
    ASSERT_EQ(cajas.Mostradas().size(), 1u);
    EXPECT_EQ(cajas.Mostradas()[0].clase, CajaMostrada::Clase::SiNo);
    EXPECT_EQ(cajas.Mostradas()[0].texto, "Desea eliminar el deposito seleccionado?");
    EXPECT_EQ(cajas.Mostradas()[0].titulo, "Eliminar?");
    // After a "no" there is neither a delete nor a refill, so the list stays as it was.
    EXPECT_TRUE(db.Descripciones().isEmpty());
    EXPECT_EQ(l->vsData->Filas(), 3);

    cajas.ResponderSi();
    pulsar(l, "E");
    // Row 2 is slip 15. The delete comes first and the list query second, so the refill reflects
    // what the server did.
    EXPECT_EQ(db.Descripciones(), (QStringList{"qorSetCajas19 @Opcion=Texto:'05' @IdTabla=Entero:15",
                                               "qorGetCajas19 @Opcion=Texto:'04'"}));
}

TEST_F(Boletas, SendingAndValidatingCallTheServerWithoutAQuestion)
{
    auto* l = abrir("I");
    db.Olvidar();
    pulsar(l, "SO");
    // No row was chosen here, so slip 12 shows that the first row is current once the list has
    // loaded.
    EXPECT_EQ(db.Descripciones(), (QStringList{"qorSetCajas19 @Opcion=Texto:'04' @IdTabla=Entero:12",
                                               "qorGetCajas19 @Opcion=Texto:'04'"}));
    l->Cerrar();
    procesar();

    // A user other than the one from SetUp() proves that @IdUsuario is read from the session at
    // the time of the call.
    Sesion.IdUsuario = QStringLiteral("demo");
    l = abrir("V");
    l->vsData->FijarFilaActual(2);
    db.Olvidar();
    pulsar(l, "V");
    // Validation sends a rate of 0 and asks for none, as no qorGetTasas call comes before it. Only
    // the import needs a rate.
    EXPECT_EQ(
        db.Descripciones(),
        (QStringList{
            "qorSetCajas19 @Opcion=Texto:'06' @IdTabla=Entero:15 @Tasa=Decimal:0 @IdUsuario=Texto:'demo'",
            "qorGetCajas19 @Opcion=Texto:'05'"}));
    pulsar(l, "D");
    // The calls were not forgotten after the validation, so the 2 are still that call and its
    // refill: "D" added nothing.
    EXPECT_EQ(db.Descripciones().size(), 2);
    EXPECT_TRUE(cajas.Mostradas().empty());
    EXPECT_TRUE(l->Cargada());
}

TEST_F(Boletas, ImportReadsTheRateThenImportsThenCloses)
{
    auto* l = abrir("X");
    // The USD slip is chosen so that @DE shows the currency being taken from the slip's hidden key
    // column and not from a fixed value.
    l->vsData->FijarFilaActual(2);
    db.Olvidar();
    pulsar(l, "IM");
    EXPECT_EQ(db.Descripciones(),
              (QStringList{"qorGetTasas @OPCION=Texto:'A' @DE=Texto:'USD' @IdTipoPago=Entero:1",
                           "qorSetCajas19 @Opcion=Texto:'09' @Tasa=Decimal:7.7 @IdTabla=Entero:15"}));
    // Each of the two calls closes its own connection. No list query follows, because the screen
    // closes instead of refilling.
    EXPECT_EQ(db.Cierres(), 2);
    EXPECT_EQ(Pantallas::cargada<B>(), nullptr);
    // The cut screen takes over, not the menu.
    EXPECT_EQ(vueltasAlMenu, 0);
}

TEST_F(Boletas, ARefusedRateImportsNothingAndTheListStays)
{
    struct Caso {
        Recordset respuesta;
        QString mostrado;
    };
    // The first case is refused by the server, whose text is shown. In the second the server
    // reports no error but gives a rate of 0, and the screen itself refuses. That message names
    // GTQ because the first slip is current.
    const Caso casos[] = {
        {tasa(3, "No hay tasa de cambio del dia", "0"), "ERROR: No hay tasa de cambio del dia"},
        {tasa(0, "", "0"),
         "ERROR: La tasa de cambio de la moneda GTQ no es válida; no se importó el depósito."},
    };
    for (const auto& c : casos) {
        responder("qorGetTasas", "A", c.respuesta);
        auto* l = abrir("X");
        db.Olvidar();
        cajas.Olvidar();
        pulsar(l, "IM");
        EXPECT_EQ(cajas.Informaciones(), QStringList{c.mostrado});
        EXPECT_TRUE(llamadas("qorSetCajas19").isEmpty());
        EXPECT_NE(Pantallas::cargada<B>(), nullptr);
        // As many closings as openings means that the early exit on a refusal leaves no connection
        // open.
        EXPECT_EQ(db.Cierres(), static_cast<int>(db.Aperturas().size()));
        l->Cerrar();
        procesar();
    }
}

TEST_F(Boletas, DoubleClickImportsOnlyInModeX)
{
    auto* l = abrir("V");
    db.Olvidar();
    dobleClic(l->vsData, 1);
    // The record is wholly empty, so in mode V a double click does not even refill the list.
    EXPECT_TRUE(db.Descripciones().isEmpty());
    l->Cerrar();
    procesar();

    l = abrir("X");
    db.Olvidar();
    dobleClic(l->vsData, 1);
    EXPECT_EQ(llamadas("qorSetCajas19"),
              QStringList{"qorSetCajas19 @Opcion=Texto:'09' @Tasa=Decimal:7.7 @IdTabla=Entero:12"});
    EXPECT_EQ(Pantallas::cargada<B>(), nullptr);
}

TEST_F(Boletas, NewAsksTheServerAboutTheRegisterFirst)
{
    // The server's refusal must stop the entry before it is loaded, and the list must remain
    // usable.
    responder("qorGetCajas19", "03", ScriptedDb::Error("La caja no esta abierta"));
    auto* l = abrir("I");
    pulsar(l, "N");
    EXPECT_EQ(cajas.Informaciones(), QStringList{"Error: La caja no esta abierta"});
    EXPECT_EQ(Pantallas::cargada<frmMov_BoletasData>(), nullptr);
    EXPECT_TRUE(l->isEnabled());

    // The usual answers are already in place, so the acceptance is scripted straight on db and
    // replaces the refusal for the second attempt.
    db.Responder("qorGetCajas19", "03", ScriptedDb::Error());
    pulsar(l, "N");
    auto* d = Pantallas::cargada<frmMov_BoletasData>();
    ASSERT_NE(d, nullptr);
    // The list is disabled while the entry is open, which keeps its rows from being acted on in
    // the meantime.
    EXPECT_FALSE(l->isEnabled());
    // Leaving the entry gives the list back, refilled.
    db.Olvidar();
    d->btRegresar->click();
    procesar();
    EXPECT_EQ(Pantallas::cargada<frmMov_BoletasData>(), nullptr);
    EXPECT_TRUE(l->isEnabled());
    EXPECT_EQ(db.Descripciones(), QStringList{"qorGetCajas19 @Opcion=Texto:'04'"});
    EXPECT_TRUE(llamadas("qorSetCajas19").isEmpty());
}

TEST_F(Boletas, ClosingShowsTheMenuInModesIAndV)
{
    for (const char* modo : {"I", "V", "X"}) {
        // The count is reset for each mode, so that the return made by one close is not credited
        // to the next. Mode X expects 0.
        vueltasAlMenu = 0;
        auto* l = abrir(QString::fromLatin1(modo));
        pulsar(l, "S");
        EXPECT_EQ(Pantallas::cargada<B>(), nullptr);
        EXPECT_EQ(vueltasAlMenu, QString::fromLatin1(modo) == "X" ? 0 : 1) << modo;
    }
}

TEST_F(Boletas, TheListRefillsWheneverItBecomesActive)
{
    auto* l = abrir("V");
    auto* otra = Pantallas::de<PantallaOtra>();
    otra->Mostrar();
    procesar();
    // Forgotten after the other screen is up, so the single query found below can only come from
    // the list becoming active again.
    db.Olvidar();
    l->DarFoco();
    procesar();
    EXPECT_EQ(db.Descripciones(), QStringList{"qorGetCajas19 @Opcion=Texto:'05'"});
}

// ---- the entry ----

class BoletasData : public Boletas
{
protected:
    // Opens the entry by way of the list, so option 03 must be accepted. The calls made while
    // loading are forgotten, and tests see only what they cause. EXPECT_NE is used because the
    // ASSERT macros need a function that returns void.
    frmMov_BoletasData* abrirEntrada()
    {
        auto* l = abrir("I");
        pulsar(l, "N");
        auto* d = Pantallas::cargada<frmMov_BoletasData>();
        EXPECT_NE(d, nullptr);
        db.Olvidar();
        return d;
    }
    // Qt emits activated() only for a choice made by the user, not for setCurrentIndex(). It is
    // therefore emitted by hand, so that the screen reacts as it would to a click.
    static void elegir(ComboCodigo* c, int i)
    {
        c->setCurrentIndex(i);
        emit c->activated(i);
        procesar();
    }
    // Currency, bank and account chosen.
    void elegirTodo(frmMov_BoletasData* d)
    {
        // The order matters: a currency empties the bank and the account, and the accounts are
        // filled only after a bank is chosen.
        elegir(d->IdMoneda, 0);
        elegir(d->IdBanco, 0);
        elegir(d->IdCuenta, 1);
    }
    // A successful save unloads the entry, so afterwards callers must ask Pantallas::cargada()
    // instead of using d.
    void grabar(frmMov_BoletasData* d)
    {
        d->btActualizar->click();
        procesar();
    }
};

TEST_F(BoletasData, LoadFillsTheCurrenciesWithNothingChosen)
{
    auto* l = abrir("I");
    db.Olvidar();
    pulsar(l, "N");
    auto* d = Pantallas::cargada<frmMov_BoletasData>();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->Caption(), "Boletas de Deposito");
    // The register is asked about first and the currencies are read only after it is accepted.
    // Banks wait for a currency, so no third call is made.
    EXPECT_EQ(db.Descripciones(),
              (QStringList{"qorGetCajas19 @Opcion=Texto:'03'", "qorGetMonedas @Opcion=Texto:'08'"}));
    EXPECT_EQ(d->IdMoneda->Cantidad(), 2);
    EXPECT_EQ(d->IdMoneda->Columna(1, 1), "USD");
    EXPECT_TRUE(d->IdMoneda->Tag.isEmpty());
    EXPECT_EQ(d->IdBanco->Cantidad(), 0);
    EXPECT_EQ(d->NumeroBoleta->maxLength(), 30);
    for (auto* c : {d->ValorEfe, d->ValorChP, d->ValorChO}) {
        EXPECT_EQ(c->maxLength(), 20);
        EXPECT_TRUE(c->text().isEmpty());
    }
    EXPECT_EQ(d->Label6->Caption(), "Cheques Propios:");
    EXPECT_EQ(d->btActualizar->text(), "Grabar");
    EXPECT_EQ(d->btRegresar->text(), "Salir");
}

TEST_F(BoletasData, ACurrencyFillsItsBanksAndABankItsAccounts)
{
    auto* d = abrirEntrada();
    elegir(d->IdMoneda, 1);
    EXPECT_EQ(d->IdMoneda->Tag, "USD");
    EXPECT_EQ(db.Descripciones(),
              QStringList{"qorGetBancosCatalogo @Opcion=Texto:'20' @IdMoneda=Texto:'USD'"});
    EXPECT_EQ(d->IdBanco->Cantidad(), 2);
    elegir(d->IdBanco, 1);
    EXPECT_EQ(d->IdBanco->Tag, "2");
    // The bank's code travels as text, taken from the Tag that the choice has just set.
    EXPECT_EQ(db.Descripciones().last(), "qorGetBancosCatalogo @Opcion=Texto:'21' @IdBanco=Texto:'2'");
    elegir(d->IdCuenta, 1);
    EXPECT_EQ(d->IdCuenta->Tag, "2");

    // Another currency empties both choices; no account until a bank is chosen.
    db.Olvidar();
    elegir(d->IdMoneda, 0);
    EXPECT_EQ(db.Descripciones(),
              QStringList{"qorGetBancosCatalogo @Opcion=Texto:'20' @IdMoneda=Texto:'GTQ'"});
    EXPECT_TRUE(d->IdBanco->Tag.isEmpty());
    EXPECT_TRUE(d->IdBanco->Texto().isEmpty());
    // The banks are back because the currency query has refilled them, but none is chosen. The
    // accounts stay at 0 because their query needs a bank.
    EXPECT_EQ(d->IdBanco->Cantidad(), 2);
    EXPECT_TRUE(d->IdCuenta->Tag.isEmpty());
    EXPECT_EQ(d->IdCuenta->Cantidad(), 0);
}

TEST_F(BoletasData, TheChecksRefuseInTheirOrder)
{
    struct Caso {
        int elegidos; // 0 none, 1 currency, 2 + bank, 3 + account
        const char* boleta;
        const char* efectivo;
        const char* propios;
        const char* mensaje; // null: saved
    };
    // Each refused case breaks the rule it names while the rules before it hold, which fixes the
    // order. A number made only of zeros counts as missing, yet "007" is accepted. A single cent
    // in own cheques is enough for a deposit, and "1,250.50" may carry its thousands comma.
    const Caso casos[] = {
        {0, "123", "10", "", "Debe seleccionar una moneda"},
        {1, "123", "10", "", "Debe seleccionar un banco"},
        {2, "123", "10", "", "Debe seleccionar una cuenta"},
        {3, "", "10", "", "El numero de boleta es obligatorio"},
        {3, "0", "10", "", "El numero de boleta es obligatorio"},
        {3, "000", "10", "", "El numero de boleta es obligatorio"},
        {3, "12a4", "10", "", "El numero de boleta solo puede tener digitos"},
        {3, "123", "", "", "El valor del deposito no puede ser cero"},
        {3, "123", "0.00", "0", "El valor del deposito no puede ser cero"},
        {3, "123", "", "0.01", nullptr},
        {3, "007", "1,250.50", "", nullptr},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.boleta) + "/" + c.efectivo + "/" + std::to_string(c.elegidos));
        auto* d = abrirEntrada();
        if (c.elegidos >= 1)
            elegir(d->IdMoneda, 0);
        if (c.elegidos >= 2)
            elegir(d->IdBanco, 0);
        if (c.elegidos >= 3)
            elegir(d->IdCuenta, 0);
        // Put in as a paste would, so that the checks see what no filter let through.
        d->NumeroBoleta->setText(QString::fromLatin1(c.boleta));
        d->ValorEfe->setText(QString::fromLatin1(c.efectivo));
        d->ValorChP->setText(QString::fromLatin1(c.propios));
        db.Olvidar();
        cajas.Olvidar();
        grabar(d);
        if (c.mensaje) {
            EXPECT_EQ(cajas.Informaciones(),
                      QStringList{QStringLiteral("Error: ") + QString::fromUtf8(c.mensaje)});
            EXPECT_TRUE(llamadas("qorSetCajas19").isEmpty());
            EXPECT_NE(Pantallas::cargada<frmMov_BoletasData>(), nullptr);
            EXPECT_EQ(d->NumeroBoleta->text(), c.boleta);
            // Only a refusal leaves d loaded, so only this branch may close it.
            d->Cerrar();
        } else {
            EXPECT_TRUE(cajas.Mostradas().empty());
            EXPECT_EQ(llamadas("qorSetCajas19").size(), 1);
            EXPECT_EQ(Pantallas::cargada<frmMov_BoletasData>(), nullptr);
        }
        procesar();
        // abrirEntrada() opens the list anew in each pass, so this one is closed first.
        Pantallas::cargada<B>()->Cerrar();
        procesar();
    }
}

TEST_F(BoletasData, TheSaveSendsAThirtyDigitNumberExactly)
{
    auto* d = abrirEntrada();
    elegirTodo(d);
    d->NumeroBoleta->setFocus();
    // 32 digits are typed and the box keeps the first 30, dropping the final "12". Thirty digits
    // exceed a 64-bit integer and the precision of a double, so the expected Decimal shows that no
    // digit is lost on the way.
    QTest::keyClicks(d->NumeroBoleta, "12345678901234567890123456789012");
    EXPECT_EQ(d->NumeroBoleta->text(), "123456789012345678901234567890");
    d->ValorEfe->setText("1,500.25");
    d->ValorChO->setText("99.5");
    db.Olvidar();
    grabar(d);
    // The amounts are sent without the thousands comma, 1,500.25 as 1500.25, and the own-cheques
    // box that was left empty is sent as 0.
    EXPECT_EQ(llamadas("qorSetCajas19"),
              QStringList{"qorSetCajas19 @Opcion=Texto:'03' @IdBancoCuenta=Entero:2 @IdMoneda=Texto:'GTQ' "
                          "@NumeroBoleta=Decimal:123456789012345678901234567890 @ValorEFE=Decimal:1500.25 "
                          "@ValorCHP=Decimal:0 @valorCHO=Decimal:99.5"});
    EXPECT_EQ(Pantallas::cargada<frmMov_BoletasData>(), nullptr);
    // The list has its focus back and shows the new slip.
    auto* l = Pantallas::cargada<B>();
    ASSERT_NE(l, nullptr);
    EXPECT_TRUE(l->isEnabled());
    EXPECT_EQ(llamadas("qorGetCajas19", "04").size(), 1);
}

// Every way an amount reaches a box of a slip of Q 100.00 in cash: what the box shows once left,
// what the cashier is told, and what is sent.
TEST_F(BoletasData, WhatEachAmountBoxShowsIsWhatIsSent)
{
    std::vector<CasoImporte> cases = casosImporteDeposito("Error: El valor del deposito no puede ser cero");
    // Each box is checked on its own before the total: a negative cash amount is said as such.
    cases.push_back(
        {Via::Pegada, "ValorEfe", "-100", "-100.00", "Error: El monto no puede ser negativo", "", ""});
    revisarImportes(
        cases,
        {[this]() -> Pantalla* {
             // Each case starts from a slip that could be saved as it stands, so what is refused
             // or sent differs only through the amount under test.
             auto* d = abrirEntrada();
             elegirTodo(d);
             d->NumeroBoleta->setText("123");
             d->ValorEfe->setText("100.00");
             return d;
         },
         [](Pantalla* d) { return static_cast<frmMov_BoletasData*>(d)->NumeroBoleta; },
         [](const QString& efe, const QString& chp) {
             // Only cash and own cheques vary between cases; other cheques are never filled in and
             // stay at 0.
             return "qorSetCajas19 @Opcion=Texto:'03' @IdBancoCuenta=Entero:2 @IdMoneda=Texto:'GTQ' "
                    "@NumeroBoleta=Decimal:123 @ValorEFE=Decimal:" +
                    efe + " @ValorCHP=Decimal:" + chp + " @valorCHO=Decimal:0";
         },
         [] { Pantallas::cargada<B>()->Cerrar(); }},
        db, cajas);
}

TEST_F(BoletasData, ARefusalOfTheServerKeepsEverything)
{
    // Scripted before the entry is opened, otherwise the usual acceptance of option 03 would be
    // used.
    responder("qorSetCajas19", "03", ScriptedDb::Error("La boleta 778899 ya fue ingresada"));
    auto* d = abrirEntrada();
    elegirTodo(d);
    d->NumeroBoleta->setText("778899");
    d->ValorEfe->setText("100.00");
    grabar(d);
    EXPECT_EQ(cajas.Informaciones(), QStringList{"Error: La boleta 778899 ya fue ingresada"});
    EXPECT_NE(Pantallas::cargada<frmMov_BoletasData>(), nullptr);
    EXPECT_EQ(d->IdCuenta->Tag, "2");
    EXPECT_EQ(d->NumeroBoleta->text(), "778899");
    EXPECT_EQ(d->ValorEfe->text(), "100.00");
    // The list is still disabled because the entry has not closed.
    EXPECT_FALSE(Pantallas::cargada<B>()->isEnabled());
}

TEST_F(BoletasData, TheBoxesFilterTypingAndFormatAmountsWhenLeft)
{
    auto* d = abrirEntrada();
    d->NumeroBoleta->setFocus();
    // The number box takes digits only, so the letter, the point and the dash are dropped and 123
    // remains.
    QTest::keyClicks(d->NumeroBoleta, "1a2.3-");
    EXPECT_EQ(d->NumeroBoleta->text(), "123");
    d->ValorEfe->setFocus();
    // An amount box takes one decimal point. The "x" and the second point are dropped, and the 6
    // typed after it becomes the second decimal: 1234.56.
    QTest::keyClicks(d->ValorEfe, "1x234.5.6");
    EXPECT_EQ(d->ValorEfe->text(), "1234.56");
    // Enter moves on and the amount is written back with two decimals; an empty box stays empty.
    QTest::keyClick(d->ValorEfe, Qt::Key_Return);
    procesar();
    EXPECT_EQ(d->ValorEfe->text(), "1,234.56");
    EXPECT_EQ(QApplication::focusWidget(), d->ValorChP);
    QTest::keyClick(d->ValorChP, Qt::Key_Return);
    procesar();
    EXPECT_TRUE(d->ValorChP->text().isEmpty());
    EXPECT_EQ(QApplication::focusWidget(), d->ValorChO);
    // Escape goes back one box, the reverse of Enter.
    QTest::keyClick(d->ValorChO, Qt::Key_Escape);
    procesar();
    EXPECT_EQ(QApplication::focusWidget(), d->ValorChP);
}

} // namespace
} // namespace tramonta::pruebas
