// The backing-document entry: the fields each type enables and clears, the seven checks in order
// with their focus, the rate read before a new document is saved, the cascades currency -> bank ->
// account and operator -> account, a new document saved and the opener's list refilled, and the
// stored document of the closing confirmation: locked fields, its PDF chosen and uploaded, saved
// with its own rate.
#include "register/frmMov_CajasRespaldos.h"

#include <QTcpServer>

#include "Comun.h"
#include "register/SubirRespaldo.h"
#include "shell/Empresa.h"
#include "shell/Ini.h"
#include "shell/zCommon.h"
#include "support/PeerFtp.h"
#include "support/PruebaGuionada.h"
#include "support/TempDir.h"

namespace tramonta::pruebas
{
namespace
{

// SetUp scripts the operator list under this exact statement, so a change to the query that fills
// IdOperadorTC has to be repeated here. The scripted rows keep its order by name: CREDOMATIC, id
// 2, comes before VISANET GUATEMALA, id 1.
const QString ConsultaOperadores =
    QStringLiteral("Select IdOperadorTC, Nombre From CajasOperadoresTC Order By Nombre");

// The screen that opens the entry: the cut or the closing confirmation.
class PantallaAbridora : public Pantalla
{
public:
    // Nothing of the real cut is loaded: the tests need a parent that is disabled while the entry
    // is open and enabled again once it closes.
    PantallaAbridora() : Pantalla(QStringLiteral("frmMov_CortesCaja")) {}
};

// Builds the single row that answers qorGetCajas19 option 22. An idDocumento of 0 means the
// document has no PDF yet, so the entry opens with an empty cRespaldoDoc Tag; another value, such
// as 31, means one is already stored and no upload is needed.
Recordset documento(const char* tipo, long long idDocumento)
{
    // "P" gives a POS closing with operator 1 and its name. Another code gives a deposit, with
    // operator 0 and a null operator name. Bank 1 and account 2 are filled in both cases, and both
    // exist in the lists SetUp scripts.
    const bool pos = QString::fromLatin1(tipo) == "P";
    return ScriptedDb::Filas({"IdMoneda", "Moneda", "Tipo", "TipoD", "IdCuenta", "Cuenta", "IdBanco", "Banco",
                              "IdOperadorTC", "OperadorTC", "NumeroBolsa", "Numeroboleta", "ValorEfe",
                              "ValorChP", "ValorChO", "IdDocumento"},
                             {{Valor("USD"), Valor("DOLARES AMERICANOS"), Valor(tipo),
                               Valor(pos ? "Cierre de POS TC" : "Deposito a Cuenta"), Valor(2LL),
                               Valor("001-098765-4"), Valor("1"), Valor("BANCO INDUSTRIAL"),
                               Valor(pos ? 1LL : 0LL), pos ? Valor("VISANET GUATEMALA") : Valor(), Valor(""),
                               Valor("778899"), D("1500"), D("20.5"), D("0"), Valor(idDocumento)}});
}

// SetUp scripts the server's answers, abrir opens the entry from a shown opener, and grabar
// presses the save button. A test then reads what reached the cashier from cajas, what reached the
// server from db, and how often the opener's list was refilled from rellenos.
class CajasRespaldos : public PruebaGuionada
{
protected:
    void SetUp() override
    {
        Sesion.IdUsuario = QStringLiteral("super");
        db.ResponderSentencia(
            ConsultaOperadores,
            ScriptedDb::Filas({"IdOperadorTC", "Nombre"},
                              {{Valor(2LL), Valor("CREDOMATIC")}, {Valor(1LL), Valor("VISANET GUATEMALA")}}));
        db.Responder(
            "qorGetMonedas", "08",
            ScriptedDb::Filas({"IdMoneda", "Descripcion"}, {{Valor("GTQ"), Valor("QUETZALES")},
                                                            {Valor("USD"), Valor("DOLARES AMERICANOS")}}));
        // The answer depends on procedure and option, not on the parameters: both currencies get
        // these two banks and both banks get the two accounts below. Whether the right currency or
        // bank was asked for therefore shows in the recorded calls, not in the rows.
        db.Responder("qorGetBancosCatalogo", "20",
                     ScriptedDb::Filas({"Banco", "Codigo"}, {{Valor("BANCO INDUSTRIAL"), Valor("1")},
                                                             {Valor("BANRURAL"), Valor("2")}}));
        db.Responder("qorGetBancosCatalogo", "21",
                     ScriptedDb::Filas({"Cuenta", "IdTabla"}, {{Valor("001-012345-6"), Valor(1LL)},
                                                               {Valor("001-098765-4"), Valor(2LL)}}));
        // Account 4 is not among the listed accounts 1 and 2, so an @IdBancoCuenta of 4 can only
        // have come from the operator.
        db.Responder("qorGetCajasOperadoresTC", "03", ScriptedDb::Filas({"IdBancoCuenta"}, {{Valor(4LL)}}));
        // An Error recordset without text is the server's way of accepting a save; with a text, as
        // in the refusal test further down, it is a rejection whose message is shown.
        db.Responder("qorSetCajas19", "13", ScriptedDb::Error());
        db.Responder("qorSetCajas19", "14", ScriptedDb::Error());
    }
    void TearDown() override
    {
        // Screens a test left open hold a callback that captures this fixture, so they are
        // unloaded, and the pending events run, while the fixture still exists.
        Pantallas::descargarTodas();
        procesar();
    }
    // Builds the answer of qorGetTasas. ERROR 0 goes with a usable TASA, as in tasa(0, "",
    // "7.70"); another ERROR is a refusal and ERRDESC carries its message.
    static Recordset tasa(long long error, const char* texto, const char* valor)
    {
        return ScriptedDb::Filas({"ERROR", "ERRDESC", "TASA"}, {{Valor(error), Valor(texto), D(valor)}});
    }
    // Mode 2 opens with the rate the list shows for the document (7.68125 unless told).
    frmMov_CajasRespaldos* abrir(const QString& modo, const QString& id = {},
                                 std::optional<Decimal> tasaDelDocumento = D("7.68125"))
    {
        // Answers a test scripts before it opens the screen replace these.
        if (!guionPropio) {
            // The rate of the day, 7.70, differs from the 7.68125 that mode 2 receives from the
            // opener, so the @Tasa of a recorded save tells which of the two was used.
            db.Responder("qorGetTasas", "02", tasa(0, "", "7.70"));
            db.Responder("qorSetCajas19", "07", ScriptedDb::Error());
        }
        abridor = Pantallas::de<PantallaAbridora>();
        abridor->Mostrar();
        procesar();
        // The callback counts refills instead of refilling a list. The document's rate is handed
        // over in mode 2 alone: a new document gets nullopt even though the parameter has a
        // default value.
        auto* r = AbrirRespaldo(
            abridor, modo, id, [this] { ++rellenos; }, modo == "2" ? tasaDelDocumento : std::nullopt);
        procesar();
        return r;
    }
    // A new deposit of Q 100.00 into account 001-012345-6, ready to save.
    frmMov_CajasRespaldos* depositoListo()
    {
        auto* r = abrir("1");
        // The order follows the cascades: choosing a currency loads the banks and empties the
        // accounts, and choosing a bank loads its accounts. With the account chosen before the
        // bank there would be no row to choose.
        elegir(r->IdMoneda, "QUETZALES");
        elegir(r->Tipo, "Deposito a Cuenta");
        elegir(r->IdBanco, "BANCO INDUSTRIAL");
        elegir(r->IdCuenta, "001-012345-6");
        r->NumeroBoleta->setText("556677");
        r->ValorEfe->setText("100.00");
        return r;
    }
    void grabar(frmMov_CajasRespaldos* r)
    {
        r->btActualizar->click();
        procesar();
    }

    ScriptedDialogs cajas;
    PantallaAbridora* abridor = nullptr;
    int rellenos = 0;
    // Set it to true before calling abrir or depositoListo. It holds back both default answers,
    // the rate and option 07, so a test that expects a save to be sent has to script that one as
    // well.
    bool guionPropio = false;
};

TEST_F(CajasRespaldos, ElModoNuevoLlenaMonedasYTiposYTodoQuedaHabilitado)
{
    auto* r = abrir("1");
    EXPECT_EQ(r->Caption(), "Respaldo de Cierre");
    EXPECT_FALSE(abridor->isEnabled());
    EXPECT_EQ(r->IdMoneda->Cantidad(), 2);
    // Column 0 of the type list is the shown text and column 1 the code that is sent, for example
    // "Deposito a Cuenta" with "D".
    ASSERT_EQ(r->Tipo->Cantidad(), 3);
    EXPECT_EQ(r->Tipo->Columna(0, 0), "Transporte de Valores");
    EXPECT_EQ(r->Tipo->Columna(1, 1), "D");
    EXPECT_EQ(r->Tipo->Columna(2, 0), "Cierre de POS TC");
    // No type is chosen on opening. HabilitarCampos does nothing for an empty code, which agrees
    // with all the fields below being enabled at first.
    EXPECT_EQ(r->Tipo->Tag, "");
    EXPECT_EQ(r->IdOperadorTC->Cantidad(), 2);
    EXPECT_FALSE(r->cRespaldoDoc->isVisible());
    for (QWidget* w :
         std::initializer_list<QWidget*>{r->IdMoneda, r->Tipo, r->IdOperadorTC, r->NumeroBolsa, r->IdBanco,
                                         r->IdCuenta, r->NumeroBoleta, r->ValorEfe, r->ValorChP, r->ValorChO})
        EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();
}

TEST_F(CajasRespaldos, HabilitarCamposSegunElTipo)
{
    // What each type leaves in the fields it touches: enabled, text, Tag (for the lists).
    struct Campo {
        bool habilitado;
        const char* texto;
        const char* tag; // nullptr: not a list
    };
    struct Caso {
        const char* tipo;
        Campo bolsa, banco, cuenta, operador, chp, cho;
    };
    // Clearing differs by field. A type without operator leaves that list blank with Tag "0",
    // which is sent as @IdOperadorTC 0, while a POS closing leaves bank and account with an empty
    // Tag. A POS closing disables the bag but keeps its text "B-77"; a deposit disables it and
    // empties it.
    const Caso casos[] = {
        {"Transporte de Valores",
         {true, "B-77", nullptr},
         {true, "BANCO INDUSTRIAL", "1"},
         {true, "001-012345-6", "1"},
         {false, "", "0"},
         {true, "5.00", nullptr},
         {true, "6.00", nullptr}},
        {"Deposito a Cuenta",
         {false, "", nullptr},
         {true, "BANCO INDUSTRIAL", "1"},
         {true, "001-012345-6", "1"},
         {false, "", "0"},
         {true, "5.00", nullptr},
         {true, "6.00", nullptr}},
        {"Cierre de POS TC",
         {false, "B-77", nullptr},
         {false, "", ""},
         {false, "", ""},
         {true, "CREDOMATIC", "2"},
         {false, "0.00", nullptr},
         {false, "0.00", nullptr}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.tipo);
        auto* r = abrir("1");
        elegir(r->IdMoneda, "QUETZALES");
        elegir(r->IdBanco, "BANCO INDUSTRIAL");
        elegir(r->IdCuenta, "001-012345-6");
        elegir(r->IdOperadorTC, "CREDOMATIC");
        r->IdCuenta->Tag = "1"; // the operator's account replaced the chosen one; back to the chosen
        r->NumeroBolsa->setText("B-77");
        r->NumeroBoleta->setText("42");
        r->ValorEfe->setText("9.00");
        r->ValorChP->setText("5.00");
        r->ValorChO->setText("6.00");
        // The type is chosen last so that it acts on fields already filled; otherwise a cleared
        // field could not be told from one that was never filled.
        elegir(r->Tipo, c.tipo);

        auto revisarCaja = [](QLineEdit* caja, const Campo& e) {
            SCOPED_TRACE(caja->objectName().toStdString());
            EXPECT_EQ(caja->isEnabled(), e.habilitado);
            EXPECT_EQ(caja->text(), QString::fromLatin1(e.texto));
        };
        auto revisarLista = [](ComboCodigo* lista, const Campo& e) {
            SCOPED_TRACE(lista->objectName().toStdString());
            EXPECT_EQ(lista->isEnabled(), e.habilitado);
            EXPECT_EQ(lista->Texto(), QString::fromLatin1(e.texto));
            EXPECT_EQ(lista->Tag, QString::fromLatin1(e.tag));
        };
        revisarCaja(r->NumeroBolsa, c.bolsa);
        revisarLista(r->IdBanco, c.banco);
        revisarLista(r->IdCuenta, c.cuenta);
        revisarLista(r->IdOperadorTC, c.operador);
        revisarCaja(r->ValorChP, c.chp);
        revisarCaja(r->ValorChO, c.cho);
        // Never touched by the type.
        EXPECT_TRUE(r->ValorEfe->isEnabled());
        EXPECT_EQ(r->ValorEfe->text(), "9.00");
        EXPECT_EQ(r->NumeroBoleta->text(), "42");
        EXPECT_TRUE(r->IdMoneda->isEnabled());
        EXPECT_EQ(r->IdMoneda->Tag, "GTQ");
        // Closing the entry makes the next type start from a newly opened screen. The enabled
        // state depends on the types chosen before, as the next test shows for the cheque boxes.
        r->Cerrar();
        procesar();
    }
}

TEST_F(CajasRespaldos, DespuesDeUnCierreDePosLosChequesSiguenEnCeroHastaElegirDeposito)
{
    auto* r = abrir("1");
    elegir(r->Tipo, "Cierre de POS TC");
    // Transporte de Valores enables the bank again but does not touch the cheque boxes, so they
    // stay disabled at 0.00 after a POS closing. In the table above they are enabled for this type
    // because the screen had just opened.
    elegir(r->Tipo, "Transporte de Valores");
    EXPECT_FALSE(r->ValorChP->isEnabled());
    EXPECT_EQ(r->ValorChO->text(), "0.00");
    EXPECT_TRUE(r->IdBanco->isEnabled());
    elegir(r->Tipo, "Deposito a Cuenta");
    EXPECT_TRUE(r->ValorChP->isEnabled());
    EXPECT_TRUE(r->ValorChO->isEnabled());

    // An empty type code changes nothing.
    r->Tipo->Tag.clear();
    // The deposit chosen before had disabled the bag, so it is enabled by hand. If HabilitarCampos
    // acted on an empty code as on a deposit, the box would be disabled again.
    r->NumeroBolsa->setEnabled(true);
    r->HabilitarCampos();
    EXPECT_TRUE(r->NumeroBolsa->isEnabled());
}

TEST_F(CajasRespaldos, LasCascadasDeMonedaBancoCuentaYOperador)
{
    auto* r = abrir("1");
    elegir(r->IdMoneda, "DOLARES AMERICANOS");
    // The whole list of calls is compared, so this also proves that the banks were asked for once,
    // and not again for some other field.
    EXPECT_EQ(llamadas("qorGetBancosCatalogo", "20"),
              QStringList({"qorGetBancosCatalogo @Opcion=Texto:'20' @IdMoneda=Texto:'USD'"}));
    elegir(r->IdBanco, "BANRURAL");
    EXPECT_EQ(llamadas("qorGetBancosCatalogo", "21"),
              QStringList({"qorGetBancosCatalogo @Opcion=Texto:'21' @IdBanco=Texto:'2'"}));
    elegir(r->IdCuenta, "001-098765-4");
    EXPECT_EQ(r->IdCuenta->Tag, "2");

    // A bank chosen again refills the accounts: the chosen one is gone.
    elegir(r->IdBanco, "BANCO INDUSTRIAL");
    EXPECT_EQ(r->IdCuenta->Texto(), "");
    EXPECT_EQ(r->IdCuenta->Tag, "");
    elegir(r->IdCuenta, "001-012345-6");
    // A currency chosen again empties the account list.
    elegir(r->IdMoneda, "QUETZALES");
    EXPECT_EQ(r->IdCuenta->Cantidad(), 0);
    EXPECT_EQ(r->IdCuenta->Tag, "");

    // The operator's bank account goes into the account's code; its shown text stays.
    elegir(r->Tipo, "Cierre de POS TC");
    elegir(r->IdOperadorTC, "VISANET GUATEMALA");
    // The operator travels as an integer, while currency and bank travel as text; the comparison
    // covers the type of the parameter as well as its value.
    EXPECT_EQ(llamadas("qorGetCajasOperadoresTC", "03"),
              QStringList({"qorGetCajasOperadoresTC @Opcion=Texto:'03' @IdOperadorTC=Entero:1"}));
    EXPECT_EQ(r->IdCuenta->Tag, "4");
    EXPECT_EQ(r->IdCuenta->Texto(), "");
}

TEST_F(CajasRespaldos, LasSieteRevisionesEnOrdenConSuMensajeYSuFoco)
{
    struct Caso {
        const char* nombre;
        std::function<void(frmMov_CajasRespaldos*)> preparar;
        const char* mensaje;
        const char* foco; // nullptr: not moved
    };
    // Each case starts from a deposit that could be saved and spoils it. The account is judged by
    // its shown text: "001-012345-6" begins with a digit and passes, "CUENTA MONETARIA" does not,
    // and the focus then goes to the bank. An empty slip number gets the same message as one with
    // letters.
    const Caso casos[] = {
        {"sin tipo",
         [](auto* r) {
             // The type's code is kept in Tag, so the case empties it as well as the selection.
             r->Tipo->Seleccionar(-1);
             r->Tipo->Tag.clear();
         },
         "Debe seleccionar un tipo de respaldo", "Tipo"},
        {"bolsa vacia", [](auto* r) { elegir(r->Tipo, "Transporte de Valores"); },
         "El numero de bolsa es obligatorio", "NumeroBolsa"},
        {"pos sin operador", [](auto* r) { elegir(r->Tipo, "Cierre de POS TC"); },
         "Debe seleccionar el operador del POS", nullptr},
        {"todo en cero", [](auto* r) { r->ValorEfe->setText("0.00"); },
         "El valor del respaldo debe ser mayor a cero", "ValorEfe"},
        {"todo vacio",
         [](auto* r) {
             // Empty boxes count as zero, so the total is 0 and the message is the same as for a
             // written 0.00. The pasted -100 in the next case gives a total of -100 and ends the
             // same way.
             r->ValorEfe->clear();
             r->ValorChP->clear();
             r->ValorChO->clear();
         },
         "El valor del respaldo debe ser mayor a cero", "ValorEfe"},
        {"pegado negativo", [](auto* r) { r->ValorEfe->setText("-100"); },
         "El valor del respaldo debe ser mayor a cero", "ValorEfe"},
        {"sin cuenta", [](auto* r) { r->IdCuenta->Seleccionar(-1); },
         "Debe seleccionar una cuenta a depositar", "IdBanco"},
        {"cuenta que no empieza con numero", [](auto* r) { r->IdCuenta->FijarTexto("CUENTA MONETARIA"); },
         "Debe seleccionar una cuenta a depositar", "IdBanco"},
        {"boleta vacia en deposito", [](auto* r) { r->NumeroBoleta->clear(); },
         "El nuemero de Boleta / Cierre no puede tener letras", "NumeroBoleta"},
        {"boleta con letras", [](auto* r) { r->NumeroBoleta->setText("12A"); },
         "El nuemero de Boleta / Cierre no puede tener letras", "NumeroBoleta"},
        {"pos con boleta con letras",
         [](auto* r) {
             // For a POS closing the operator must be present before the slip number is reached.
             // The account text is empty here and is not objected to, so the account check does
             // not apply to this type.
             elegir(r->Tipo, "Cierre de POS TC");
             elegir(r->IdOperadorTC, "CREDOMATIC");
             r->NumeroBoleta->setText("LOTE 5");
         },
         "El nuemero de Boleta / Cierre no puede tener letras", "NumeroBoleta"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        auto* r = depositoListo();
        // The focus is left on the exit button so that a check that does not move it can be
        // recognised: clicking btActualizar from code does not take the focus, and btRegresar
        // still has it afterwards.
        r->btRegresar->setFocus();
        c.preparar(r);
        // Forgets what opening and preparing the screen recorded, so the single dialog and the
        // absence of saves below belong to this attempt alone. One dialog also means the checks
        // stop at the first failure.
        cajas.Olvidar();
        db.Olvidar();
        grabar(r);
        ASSERT_EQ(cajas.Mostradas().size(), 1u);
        EXPECT_EQ(cajas.Mostradas()[0].titulo, "Error");
        EXPECT_EQ(cajas.Mostradas()[0].texto, QString::fromUtf8(c.mensaje));
        EXPECT_EQ(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(),
                  QString::fromLatin1(c.foco ? c.foco : "btRegresar"));
        EXPECT_TRUE(db.LlamadasA("qorSetCajas19").empty());
        EXPECT_TRUE(Pantallas::cargada<frmMov_CajasRespaldos>());
        EXPECT_EQ(rellenos, 0);
        r->Cerrar();
        procesar();
    }
}

TEST_F(CajasRespaldos, UnaBolsaSinBoletaSeAcepta)
{
    auto* r = depositoListo();
    elegir(r->Tipo, "Transporte de Valores");
    r->NumeroBolsa->setText("TV-9");
    // An empty slip number is accepted with a bag; the same empty box on a deposit is refused by
    // the slip check above.
    r->NumeroBoleta->clear();
    grabar(r);
    EXPECT_TRUE(cajas.Mostradas().empty()) << cajas.Informaciones().join("|").toStdString();
    EXPECT_EQ(llamadas("qorSetCajas19", "07").size(), 1);
}

TEST_F(CajasRespaldos, UnDocumentoNuevoSeGrabaConLaTasaLeidaYRellenaLaListaDelAbridor)
{
    auto* r = depositoListo();
    // The thousands separator is accepted and removed before sending: "1,250.5" leaves as the
    // decimal 1250.5.
    r->ValorChP->setText("1,250.5");
    grabar(r);
    EXPECT_TRUE(cajas.Mostradas().empty()) << cajas.Informaciones().join("|").toStdString();
    EXPECT_EQ(llamadas("qorGetTasas"), QStringList({"qorGetTasas @OPCION=Texto:'02' @DE=Texto:'GTQ'"}));
    // Codes come from the lists' Tag and not from their text: account "001-012345-6" is sent as 1,
    // and the operator a deposit clears as 0. The rate is the 7.70 just read from the server.
    EXPECT_EQ(llamadas("qorSetCajas19"),
              QStringList({"qorSetCajas19 @Opcion=Texto:'07' @IdMoneda=Texto:'GTQ' @Tipo=Texto:'D' "
                           "@NumeroBolsa=Texto:'' @NumeroBoletaR=Texto:'556677' @IdBancoCuenta=Entero:1 "
                           "@IdOperadorTC=Entero:0 @ValorEfe=Decimal:100 @ValorChP=Decimal:1250.5 "
                           "@ValorChO=Decimal:0 @Tasa=Decimal:7.70"}));
    EXPECT_EQ(rellenos, 1);
    EXPECT_FALSE(Pantallas::cargada<frmMov_CajasRespaldos>());
    EXPECT_TRUE(abridor->isEnabled());
}

TEST_F(CajasRespaldos, UnCierreDePosLlevaLaCuentaDelOperador)
{
    auto* r = depositoListo();
    elegir(r->Tipo, "Cierre de POS TC");
    elegir(r->IdOperadorTC, "VISANET GUATEMALA");
    grabar(r);
    ASSERT_EQ(llamadas("qorSetCajas19", "07").size(), 1);
    const auto l = db.LlamadasA("qorSetCajas19", "07")[0];
    // Choosing the POS type cleared account 1 and choosing the operator put 4 in its place. The
    // account list shows no text, yet its code is what gets saved.
    EXPECT_EQ(l.parametro("@IdBancoCuenta")->aEntero(), 4);
    EXPECT_EQ(l.parametro("@IdOperadorTC")->aEntero(), 1);
    EXPECT_EQ(l.parametro("@ValorChP")->aDecimal(), Decimal());
}

TEST_F(CajasRespaldos, UnaTasaRechazadaSeMuestraYNoSeRevisaNiGrabaNada)
{
    guionPropio = true;
    db.Responder("qorGetTasas", "02", tasa(3, "No hay tasa de cambio del dia para la moneda GTQ", "0"));
    auto* r = abrir("1");
    // The form is still empty, so a field check would have complained about the missing type.
    // Seeing just the rate's message shows that the rate is read first, here with an empty
    // currency, and that a refusal stops the save before the checks.
    grabar(r);
    ASSERT_EQ(cajas.Mostradas().size(), 1u);
    // The two kinds of refusal differ in their title: "ERROR" for the rate, "Error" for the field
    // checks.
    EXPECT_EQ(cajas.Mostradas()[0].titulo, "ERROR");
    EXPECT_EQ(cajas.Mostradas()[0].texto, "No hay tasa de cambio del dia para la moneda GTQ");
    EXPECT_EQ(llamadas("qorGetTasas"), QStringList({"qorGetTasas @OPCION=Texto:'02' @DE=Texto:''"}));
    EXPECT_TRUE(db.LlamadasA("qorSetCajas19").empty());
}

// La tasa se lee con las revisiones del conteo: una respuesta que no es una tasa no se envia como 0.
TEST_F(CajasRespaldos, UnaTasaQueNoValeNadaOQueNoLlegaNoSeGraba)
{
    guionPropio = true;
    // Zero and negative rates are quoted in the notice, where -7.70 appears as -7.7. A null rate,
    // an answer without rows and a refusal with an empty ERRDESC share the general message, so the
    // cashier is never shown a blank dialog.
    const struct {
        const char* nombre;
        Recordset respuesta;
        QString aviso;
    } casos[] = {
        {"cero", tasa(0, "", "0"),
         "El servidor devolvio una tasa de cambio de 0 para GTQ: no sirve para valorar esa moneda."},
        {"negativa", tasa(0, "", "-7.70"),
         "El servidor devolvio una tasa de cambio de -7.7 para GTQ: no sirve para valorar esa moneda."},
        {"nula", ScriptedDb::Filas({"ERROR", "ERRDESC", "TASA"}, {{Valor(0LL), Valor(""), Valor()}}),
         "El servidor no devolvio la tasa de cambio de GTQ."},
        {"sin fila", ScriptedDb::Filas({"ERROR", "ERRDESC", "TASA"}),
         "El servidor no devolvio la tasa de cambio de GTQ."},
        {"rechazo sin texto", tasa(3, "", "0"), "El servidor no devolvio la tasa de cambio de GTQ."},
    };
    db.Responder("qorSetCajas19", "07", ScriptedDb::Error());
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        db.Responder("qorGetTasas", "02", c.respuesta);
        db.Olvidar();
        cajas.Olvidar();
        auto* r = depositoListo();
        grabar(r);
        ASSERT_EQ(cajas.Mostradas().size(), 1u);
        EXPECT_EQ(cajas.Mostradas()[0].titulo, "ERROR");
        EXPECT_EQ(cajas.Mostradas()[0].texto, c.aviso);
        EXPECT_TRUE(db.LlamadasA("qorSetCajas19").empty());
        ASSERT_TRUE(Pantallas::cargada<frmMov_CajasRespaldos>());
        r->Cerrar();
        procesar();
    }
}

// Un total que el servidor no podria guardar a su tasa no se envia.
TEST_F(CajasRespaldos, UnRespaldoQueASuTasaNoSePuedeLlevarNoSeGraba)
{
    guionPropio = true;
    db.Responder("qorGetTasas", "02", tasa(0, "", "1000000000000000000000000000000"));
    db.Responder("qorSetCajas19", "07", ScriptedDb::Error());
    auto* r = depositoListo();
    // Neither figure is refused alone: the rate is positive and the amount is a valid deposit. It
    // is the amount multiplied by the rate that cannot be stored, so this check needs both.
    r->ValorEfe->setText("100000000.00");
    grabar(r);
    ASSERT_EQ(cajas.Informaciones().size(), 1);
    EXPECT_TRUE(cajas.Informaciones()[0].startsWith("Error: El valor del respaldo a la tasa de cambio "));
    EXPECT_TRUE(db.LlamadasA("qorSetCajas19").empty());
}

TEST_F(CajasRespaldos, UnRechazoDelServidorSeMuestraYLaPantallaQuedaComoEstaba)
{
    guionPropio = true;
    db.Responder("qorGetTasas", "02", tasa(0, "", "1"));
    db.Responder("qorSetCajas19", "07", ScriptedDb::Error("La cuenta a depositar no es de la moneda GTQ"));
    auto* r = depositoListo();
    grabar(r);
    // Informaciones joins title and text, so the part before the colon is the dialog's title and
    // the rest is the server's text unchanged.
    EXPECT_EQ(cajas.Informaciones(), QStringList({"Error: La cuenta a depositar no es de la moneda GTQ"}));
    ASSERT_TRUE(Pantallas::cargada<frmMov_CajasRespaldos>());
    // The amount and the account's code survive the rejection, so the cashier can correct the
    // document and save again without entering it anew.
    EXPECT_EQ(r->ValorEfe->text(), "100.00");
    EXPECT_EQ(r->IdCuenta->Tag, "1");
    EXPECT_EQ(rellenos, 0);
}

TEST_F(CajasRespaldos, SalirNoGrabaNiRellenaYDevuelveElAbridor)
{
    auto* r = depositoListo();
    r->btRegresar->click();
    procesar();
    EXPECT_FALSE(Pantallas::cargada<frmMov_CajasRespaldos>());
    EXPECT_TRUE(db.LlamadasA("qorSetCajas19").empty());
    EXPECT_EQ(rellenos, 0);
    EXPECT_TRUE(abridor->isEnabled());
}

TEST_F(CajasRespaldos, LosImportesAceptanSoloNumerosYSeFormateanAlSalir)
{
    auto* r = abrir("1");
    r->ValorEfe->setFocus();
    procesar();
    // The letter and the second decimal point are dropped as they are typed, which leaves 1234.56.
    // The thousands separator appears when the box loses the focus, and a box left without typing
    // shows 0.00.
    QTest::keyClicks(r->ValorEfe, "12a34.5.6");
    EXPECT_EQ(r->ValorEfe->text(), "1234.56");
    r->ValorChP->setFocus();
    procesar();
    EXPECT_EQ(r->ValorEfe->text(), "1,234.56");
    r->ValorChO->setFocus();
    procesar();
    EXPECT_EQ(r->ValorChP->text(), "0.00");
}

// ---- mode 2: the closing confirmation

TEST_F(CajasRespaldos, ElDocumentoGuardadoSeCargaConLoQueNoSeCorrigeBloqueado)
{
    db.Responder("qorGetCajas19", "22", documento("D", 0));
    auto* r = abrir("2", "1045");
    EXPECT_EQ(llamadas("qorGetCajas19", "22"),
              QStringList({"qorGetCajas19 @Opcion=Texto:'22' @IdTabla=Entero:1045"}));
    EXPECT_EQ(r->IdMoneda->Texto(), "DOLARES AMERICANOS");
    EXPECT_EQ(r->IdMoneda->Tag, "USD");
    EXPECT_EQ(r->Tipo->Texto(), "Deposito a Cuenta");
    EXPECT_EQ(r->Tipo->Tag, "D");
    EXPECT_EQ(r->ValorEfe->text(), "1,500.00");
    EXPECT_EQ(r->ValorChP->text(), "20.50");
    EXPECT_EQ(r->NumeroBoleta->text(), "778899");
    EXPECT_EQ(r->IdBanco->Texto(), "BANCO INDUSTRIAL");
    EXPECT_EQ(r->IdBanco->Tag, "1");
    EXPECT_EQ(r->IdCuenta->Texto(), "001-098765-4");
    EXPECT_EQ(r->IdCuenta->Tag, "2");
    // Loading a document runs the same cascade as choosing by hand: the banks of its currency
    // first, then the accounts of its bank, once each. The stored bank and account must still be
    // selected after those refills.
    EXPECT_EQ(llamadas("qorGetBancosCatalogo"),
              QStringList({"qorGetBancosCatalogo @Opcion=Texto:'20' @IdMoneda=Texto:'USD'",
                           "qorGetBancosCatalogo @Opcion=Texto:'21' @IdBanco=Texto:'1'"}));
    EXPECT_TRUE(r->cRespaldoDoc->isVisible());
    EXPECT_EQ(r->cRespaldoDoc->Tag, "");
    // Currency, type, operator and amounts are locked. The bag, the bank, the account and the slip
    // number stay open to correction, and the bag is enabled even for a deposit, unlike in a new
    // document.
    for (QWidget* w : std::initializer_list<QWidget*>{r->IdMoneda, r->Tipo, r->IdOperadorTC, r->ValorEfe,
                                                      r->ValorChP, r->ValorChO})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    for (QWidget* w :
         std::initializer_list<QWidget*>{r->NumeroBolsa, r->IdBanco, r->IdCuenta, r->NumeroBoleta})
        EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();
}

TEST_F(CajasRespaldos, UnCierreDePosGuardadoNoDejaCorregirBancoNiNumeros)
{
    db.Responder("qorGetCajas19", "22", documento("P", 0));
    auto* r = abrir("2", "1046");
    EXPECT_EQ(r->IdOperadorTC->Texto(), "VISANET GUATEMALA");
    for (QWidget* w :
         std::initializer_list<QWidget*>{r->NumeroBolsa, r->IdBanco, r->IdCuenta, r->NumeroBoleta})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
}

TEST_F(CajasRespaldos, SinPdfNoSeGrabaYUnDialogoCanceladoConservaElArchivoElegido)
{
    db.Responder("qorGetCajas19", "22", documento("D", 0));
    auto* r = abrir("2", "1045");
    grabar(r);
    // The type, value, account and slip checks pass with the stored data, so the missing PDF is
    // what stops the save.
    EXPECT_EQ(cajas.Informaciones(), QStringList({"Error: Debe seleccionar un documento de respaldo"}));
    EXPECT_TRUE(db.LlamadasA("qorSetCajas19").empty());

    cajas.ResponderArchivo("/home/super/respaldos/deposito.pdf");
    r->cRespaldoDoc->click();
    procesar();
    EXPECT_EQ(r->cRespaldoDoc->Tag, "/home/super/respaldos/deposito.pdf");
    EXPECT_EQ(Pantallas::de<zCommon>()->CD.Filter, "Documentos Permitidos (*.pdf)|*.pdf");
    // An empty answer stands for a cancelled dialog. The path chosen earlier must stay in Tag,
    // because that is where the save looks for the file.
    cajas.ResponderArchivo(""); // cancelled
    r->cRespaldoDoc->click();
    procesar();
    EXPECT_EQ(r->cRespaldoDoc->Tag, "/home/super/respaldos/deposito.pdf");
}

TEST_F(CajasRespaldos, ConElPdfYaGuardadoSeGrabaSinSubirYConLaTasaDelDocumento)
{
    db.Responder("qorGetCajas19", "22", documento("D", 31));
    auto* r = abrir("2", "1045");
    // This mark in Tag says the document already has its PDF. It satisfies the PDF check without
    // naming a file, so neither the upload nor its registration with option 14 takes place.
    EXPECT_EQ(r->cRespaldoDoc->Tag, SinDocumentoNuevo);
    r->NumeroBoleta->setText("778900");
    grabar(r);
    EXPECT_TRUE(cajas.Mostradas().empty()) << cajas.Informaciones().join("|").toStdString();
    EXPECT_TRUE(db.LlamadasA("qorGetTasas").empty());
    EXPECT_TRUE(db.LlamadasA("qorSetCajas19", "14").empty());
    // A correction uses option 13 and adds @IdTabla to identify the document. The locked fields
    // are sent too, with their stored values, and @Tasa is the document's own 7.68125 and not the
    // 7.70 of the day.
    EXPECT_EQ(llamadas("qorSetCajas19", "13"),
              QStringList({"qorSetCajas19 @Opcion=Texto:'13' @IdTabla=Entero:1045 @IdMoneda=Texto:'USD' "
                           "@Tipo=Texto:'D' @NumeroBolsa=Texto:'' @NumeroBoletaR=Texto:'778900' "
                           "@IdBancoCuenta=Entero:2 @IdOperadorTC=Entero:0 @ValorEfe=Decimal:1500 "
                           "@ValorChP=Decimal:20.5 @ValorChO=Decimal:0 @Tasa=Decimal:7.68125"}));
    EXPECT_EQ(rellenos, 1);
    EXPECT_FALSE(Pantallas::cargada<frmMov_CajasRespaldos>());
}

TEST_F(CajasRespaldos, SinLaTasaDelDocumentoLaCorreccionNoSeGraba)
{
    db.Responder("qorGetCajas19", "22", documento("D", 31));
    // The server has a rate of 7.70 scripted and could have given it. The refusal shows that the
    // screen does not use the rate of the day in place of the one the document was valued with.
    auto* r = abrir("2", "1045", std::nullopt);
    r->NumeroBoleta->setText("778900");
    grabar(r);
    EXPECT_EQ(cajas.Informaciones(),
              QStringList({"Error: No se conoce la tasa de cambio del respaldo; no se puede grabar la "
                           "correccion."}));
    EXPECT_TRUE(db.LlamadasA("qorSetCajas19").empty());
    EXPECT_TRUE(Pantallas::cargada<frmMov_CajasRespaldos>());
    EXPECT_EQ(rellenos, 0);
}

// Every way an amount reaches a box of a new deposit of Q 100.00 in cash: what the box shows once
// left, what the cashier is told, and what is sent.
TEST_F(CajasRespaldos, LoQueMuestraCadaImporteEsLoQueSeEnvia)
{
    const QString cero = "Error: El valor del respaldo debe ser mayor a cero";
    std::vector<CasoImporte> casos = casosImporteDeposito(cero);
    // The total is checked before each box: a negative cash amount leaves nothing to deposit.
    casos.push_back({Via::Pegada, "ValorEfe", "-100", "-100.00", cero, "", ""});
    // The first function opens a ready deposit, the second names the slip number box of that
    // screen, and the third builds the expected call from the cash and cheque amounts. The cast in
    // the second relies on the first returning this same screen.
    revisarImportes(casos,
                    {[this]() -> Pantalla* { return depositoListo(); },
                     [](Pantalla* r) { return static_cast<frmMov_CajasRespaldos*>(r)->NumeroBoleta; },
                     [](const QString& efe, const QString& chp) {
                         return "qorSetCajas19 @Opcion=Texto:'07' @IdMoneda=Texto:'GTQ' @Tipo=Texto:'D' "
                                "@NumeroBolsa=Texto:'' @NumeroBoletaR=Texto:'556677' @IdBancoCuenta=Entero:1 "
                                "@IdOperadorTC=Entero:0 @ValorEfe=Decimal:" +
                                efe + " @ValorChP=Decimal:" + chp + " @ValorChO=Decimal:0 @Tasa=Decimal:7.70";
                     },
                     {}},
                    db, cajas);
}

class CajasRespaldosConServidor : public CajasRespaldos
{
protected:
    void SetUp() override
    {
        CajasRespaldos::SetUp();
        FijarCarpetaPrograma(programa.ruta());
        // The upload takes its port from the ini, so this line points it to the test's own server;
        // the failed upload test rewrites the same entry.
        EscribirIni(RutaVeloraIni(), "FTP", "PUERTO", QString::number(ftp.Puerto()));
        EscribirArchivo(programa.archivo("credenciales"), ("clave_ftp = " + ftp.Clave() + "\n").toUtf8());
        qputenv("TRAMONTA_CREDENCIALES", programa.archivo("credenciales").toUtf8());
        // SYSDATA is global and outlives the test, so it is copied before being changed and
        // TearDown puts the copy back.
        previo = SYSDATA;
        SYSDATA.XFTP = "127.0.0.1";
        // Client 1 and agency "gt" form the remote folder "1.gt", and the document's id gives the
        // file name: document 1045 ends up as 1.gt/1045.pdf.
        SYSDATA.IdCliente = 1;
        SYSDATA.IdAgencia = "gt";
        EscribirArchivo(programa.archivo("deposito.pdf"), Pdf, 0644);
        db.Responder("qorGetCajas19", "22", documento("D", 0));
    }
    void TearDown() override
    {
        // The base class goes first so that the screens are closed while the settings they were
        // opened with are still in place.
        CajasRespaldos::TearDown();
        SYSDATA = previo;
        qunsetenv("TRAMONTA_CREDENCIALES");
        FijarCarpetaPrograma({});
    }
    frmMov_CajasRespaldos* conPdf()
    {
        auto* r = abrir("2", "1045");
        // The answer has to be waiting before the click, since the click is what opens the file
        // dialog.
        cajas.ResponderArchivo(programa.archivo("deposito.pdf"));
        r->cRespaldoDoc->click();
        procesar();
        return r;
    }

    const QByteArray Pdf = QByteArray("%PDF-1.5\n") + QByteArray(4096, 'r') + "\n%%EOF\n";
    PeerFtp ftp;
    TempDir programa;
    RegistroSysData previo;
};

TEST_F(CajasRespaldosConServidor, ElPdfSeSubeSeRegistraYLuegoSeGrabaElDocumento)
{
    auto* r = conPdf();
    grabar(r);
    EXPECT_TRUE(cajas.Informaciones().isEmpty()) << cajas.Informaciones().join("|").toStdString();
    EXPECT_EQ(ftp.Leer("1.gt/1045.pdf"), Pdf);
    QStringList orden;
    for (const auto& l : db.Llamadas())
        if (l.texto == "qorSetCajas19")
            orden << l.parametro("@Opcion")->aTexto();
    // Option 14 registers the uploaded PDF and option 13 saves the document. In the opposite order
    // a failure in between would leave a confirmed document without its PDF.
    EXPECT_EQ(orden, QStringList({"14", "13"}));
    EXPECT_EQ(rellenos, 1);
}

TEST_F(CajasRespaldosConServidor, UnaSubidaFallidaDaSuMensajeYElDeLaPantallaYNoGraba)
{
    // Listening on port 0 makes the system pick a free port. Once the probe is closed nobody
    // answers there, so the connection fails at once without depending on a fixed number.
    QTcpServer sondeo;
    ASSERT_TRUE(sondeo.listen(QHostAddress::LocalHost, 0));
    const int libre = sondeo.serverPort();
    sondeo.close();
    EscribirIni(RutaVeloraIni(), "FTP", "PUERTO", QString::number(libre));
    auto* r = conPdf();
    grabar(r);
    const QStringList vistas = cajas.Informaciones();
    ASSERT_EQ(vistas.size(), 2);
    // Just the beginning is compared because the rest of the description comes from the connection
    // error. This message is followed by the screen's own, and neither the registration nor the
    // save is sent.
    EXPECT_TRUE(vistas[0].startsWith("Error: Error al conectarse a:127.0.0.1'. Description: "))
        << vistas[0].toStdString();
    EXPECT_EQ(vistas[1], "Error: Hubo un problema al cargar su respaldo, intente denuevo");
    EXPECT_TRUE(db.LlamadasA("qorSetCajas19").empty());
    EXPECT_TRUE(Pantallas::cargada<frmMov_CajasRespaldos>());
    EXPECT_EQ(rellenos, 0);
}

} // namespace
} // namespace tramonta::pruebas

namespace tramonta::pruebas
{
namespace
{

TEST_F(CajasRespaldos, UnDocumentoQueYaNoExisteSeDiceYNadaSeGraba)
{
    // The columns are those of a real answer and there are no rows, which is how the server
    // reports an id it does not have.
    db.Responder("qorGetCajas19", "22", ScriptedDb::Filas(documento("D", 0).Columnas()));
    auto* r = abrir("2", "999");
    EXPECT_EQ(cajas.Informaciones(), QStringList({"Error: No se encontró el respaldo 999."}));
    EXPECT_TRUE(db.LlamadasA("qorGetBancosCatalogo").empty());
    cajas.Olvidar();
    grabar(r);
    // Nothing was loaded, so the type is empty and the first field check stops the save. This also
    // shows that the type is checked before the PDF, which is missing too.
    EXPECT_EQ(cajas.Informaciones(), QStringList({"Error: Debe seleccionar un tipo de respaldo"}));
    EXPECT_TRUE(db.LlamadasA("qorSetCajas19").empty());
}

} // namespace
} // namespace tramonta::pruebas
