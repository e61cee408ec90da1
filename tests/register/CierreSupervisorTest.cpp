// The supervisor's screens after a closing: the confirmation (the closing read once, its documents,
// a document opened in the entry screen, "Confirmar" after Yes, a refusal, nothing waiting), the
// backing-documents screen with its viewing address, and the closing report screen (its checks in
// order, the registers with and without "XE01", the closed periods, a reprint with its date line).
#include "register/frmMov_CajasCerrarConfirma.h"
#include "register/frmMov_CajasRespaldos.h"
#include "register/frmRep_CierreCaja.h"
#include "register/frmRep_CierreRespaldos.h"

#include <functional>

#include "Comun.h"
#include "db/OrigenInforme.h"
#include "platform/net/AbridorUrl.h"
#include "register/ReporteCierre.h"
#include "register/arMov_CierreCaja.h"
#include "shell/Empresa.h"
#include "shell/Presentacion.h"
#include "shell/Rutinas.h"
#include "support/GrabadorUrls.h"
#include "support/PaginaPintada.h"
#include "support/PruebaGuionada.h"

namespace tramonta::pruebas
{
namespace
{

// The id is a Valor rather than a plain number so that a test can also pass a Null of integer type
// or a 0. The date carries an hour, 18:30, while the screens are expected to show the day alone.
Recordset cierre(Valor id, const char* caja = "CAJA EXPRESS")
{
    return ScriptedDb::Filas({"IdAperturaCierre", "Descripcion", "Fecha"},
                             {{id, Valor(caja), Valor(QDateTime(QDate(2026, 12, 14), QTime(18, 30)))}});
}

// Ids run from 25 upward and row 0 of a grid is its header, so grid row n holds document 24 + n:
// row 1 is 25, row 2 is 26. With 0 the answer keeps its columns but has no rows.
Recordset documentos(int cuantos)
{
    std::vector<Recordset::Fila> filas;
    for (int i = 0; i < cuantos; ++i)
        filas.push_back({Valor(static_cast<long long>(25 + i)), Valor("GTQ"), Valor("Transporte de Valores"),
                         Valor("TV-1"), Valor("BANCO INDUSTRIAL"), Valor("001-012345-6"), Valor(""), D("100"),
                         D("0"), D("0"), D("100"), D("1"), D("100")});
    // The thirteen names stand in the same order as the values pushed above; a column added here
    // needs its value at the same place in every row.
    return ScriptedDb::Filas({"IdTabla", "IdMoneda", "Tipo", "NumeroBolsa", "Banco", "Cuenta", "NumeroBoleta",
                              "ValorEFE", "ValorCHP", "ValorCHO", "Total", "Tasa", "TTotal"},
                             std::move(filas));
}

// Common ground for the supervisor's screens: a known user, a counter of returns to the menu, and
// recorders for the dialogs shown and the addresses opened. A new fixture is built for each test,
// so counts start from zero.
class Supervisor : public PruebaGuionada
{
protected:
    void SetUp() override
    {
        // This name is what the expected calls contain, as @IdUsuario in the confirmation and as
        // @USUARIO in the permission query.
        Sesion.IdUsuario = QStringLiteral("super");
        // The callback holds a pointer to this fixture, so TearDown has to replace it before the
        // fixture is destroyed.
        FijarVolverAlMenu([this] { ++vueltasAlMenu; });
    }
    void TearDown() override
    {
        // The report is a single shared instance that outlives the test, so its view is closed
        // here. The menu callback is emptied before the screens are unloaded, so that unloading
        // them can't reach the counter.
        arMov_CierreCaja::Instancia().CerrarVista();
        FijarVolverAlMenu({});
        Pantallas::descargarTodas();
        procesar();
    }
    // Returns the screen that is still loaded after the events have run, not the pointer it was
    // opened with. A screen that closes itself while opening leaves that first pointer unusable,
    // and the lookup then gives null, which the callers test for.
    frmMov_CajasCerrarConfirma* confirmacion()
    {
        auto* c = Pantallas::de<frmMov_CajasCerrarConfirma>();
        c->Mostrar();
        procesar();
        procesar();
        return Pantallas::cargada<frmMov_CajasCerrarConfirma>();
    }

    ScriptedDialogs cajas;
    GrabadorUrls urls;
    // Goes up by one each time the menu callback runs: 1 after a confirmed closing, 0 when a
    // refusal keeps the screen open.
    int vueltasAlMenu = 0;
};

TEST_F(Supervisor, TheConfirmationReadsTheClosingOnceListsItsDocumentsAndConfirmsAfterYes)
{
    // Answers are chosen by procedure and @Opcion: "21" finds the closing that waits, "19" lists
    // its documents, and "15" of the other procedure confirms it.
    db.Responder("qorGetCajas19", "21", cierre(Valor(41LL)));
    db.Responder("qorGetCajas19", "19", documentos(2));
    // An Error() without text is the server's way of accepting: further down the screen closes and
    // no message appears. The next test passes a text and gets a refusal.
    db.Responder("qorSetCajas19", "15", ScriptedDb::Error());
    auto* c = confirmacion();
    ASSERT_NE(c, nullptr);
    // Tag keeps the closing's id as text, and the calls for the documents and for the confirmation
    // both send that id as an integer.
    EXPECT_EQ(c->Tag, "41");
    EXPECT_EQ(c->idCaja->Caption(), "CAJA EXPRESS");
    EXPECT_EQ(c->Fecha->Caption(), FechaLarga(QDate(2026, 12, 14)));
    // The header counts as a row, so two documents make three.
    EXPECT_EQ(c->vsRespaldos->Filas(), 3);
    EXPECT_EQ(llamadas("qorGetCajas19", "19"),
              QStringList{"qorGetCajas19 @Opcion=Texto:'19' @IdAperturaCierre=Entero:41"});

    // Enter on a document row opens it in the entry screen, mode 2; coming back reads nothing again.
    c->vsRespaldos->FijarFilaActual(2);
    c->vsRespaldos->setFocus();
    QTest::keyClick(c->vsRespaldos, Qt::Key_Return);
    procesar();
    auto* r = Pantallas::cargada<frmMov_CajasRespaldos>();
    ASSERT_NE(r, nullptr);
    // Row 2 is the second document, 25 + 1 = 26.
    EXPECT_EQ(r->Tag, "26");
    EXPECT_EQ(r->Parametro->Caption(), "2");
    // The row's rate goes with it: the correction is saved at the document's own rate.
    EXPECT_EQ(r->TasaDelDocumento, std::optional<Decimal>(D("1")));
    // The confirmation stays disabled for as long as the entry screen is open over it and is
    // enabled again when that screen closes.
    EXPECT_FALSE(c->isEnabled());
    r->getRespaldosDelAbridor(); // what the entry does after a save
    r->Cerrar();
    procesar();
    EXPECT_TRUE(c->isEnabled());
    EXPECT_EQ(llamadas("qorGetCajas19", "21").size(), 1);
    // One read belongs to the opening and one to getRespaldosDelAbridor(); closing the entry adds
    // no third. The closing itself, option "21", is still read only once.
    EXPECT_EQ(llamadas("qorGetCajas19", "19").size(), 2);
    EXPECT_EQ(c->Tag, "41");

    // No: nothing sent. Yes: "15" with the user and the period, and the screen closes silently.
    cajas.Olvidar();
    cajas.ResponderNo();
    c->btActualizar->click();
    procesar();
    EXPECT_TRUE(llamadas("qorSetCajas19", "15").isEmpty());
    // The recorder was emptied just before the click, so a single entry means that the question
    // was shown and that answering No brought no further message.
    ASSERT_EQ(cajas.Mostradas().size(), 1u);
    EXPECT_EQ(cajas.Mostradas()[0].titulo, "Cerrar?");
    EXPECT_EQ(cajas.Mostradas()[0].texto,
              "Se procede a confirmar el cierrea, este proceso\n\rno tiene ni anulacion ni "
              "reversion, revise\n\rmuy bien su informacion antes de proceder.\n\r");
    // The No left the screen open, so the same pointer can be clicked again. After the Yes the
    // screen is unloaded and c must not be used any more.
    cajas.ResponderSi();
    c->btActualizar->click();
    procesar();
    EXPECT_EQ(
        llamadas("qorSetCajas19", "15"),
        QStringList{"qorSetCajas19 @Opcion=Texto:'15' @IdUsuario=Texto:'super' @IdAperturaCierre=Entero:41"});
    EXPECT_EQ(Pantallas::cargada<frmMov_CajasCerrarConfirma>(), nullptr);
    EXPECT_TRUE(cajas.Informaciones().isEmpty());
    // The No did not count: the one return to the menu comes from the screen closing after the
    // Yes.
    EXPECT_EQ(vueltasAlMenu, 1);
}

TEST_F(Supervisor, ARefusedConfirmationIsShownAndTheScreenStays)
{
    db.Responder("qorGetCajas19", "21", cierre(Valor(41LL)));
    db.Responder("qorGetCajas19", "19", documentos(0));
    // A text in the answer makes it a refusal, and the user sees that text behind the prefix
    // "Error: ".
    db.Responder("qorSetCajas19", "15", ScriptedDb::Error("Faltan documentos de respaldo"));
    auto* c = confirmacion();
    ASSERT_NE(c, nullptr);
    // An empty list: double-click and Enter do nothing.
    emit c->vsRespaldos->dobleClic();
    c->vsRespaldos->setFocus();
    QTest::keyClick(c->vsRespaldos, Qt::Key_Return);
    procesar();
    EXPECT_EQ(Pantallas::cargada<frmMov_CajasRespaldos>(), nullptr);
    cajas.ResponderSi();
    c->btActualizar->click();
    procesar();
    EXPECT_EQ(cajas.Informaciones(), QStringList{"Error: Faltan documentos de respaldo"});
    // The comparison is with the same pointer, so the screen was not closed and opened again. It
    // also keeps its Tag, and the user can confirm later without a new read.
    EXPECT_EQ(Pantallas::cargada<frmMov_CajasCerrarConfirma>(), c);
    EXPECT_EQ(c->Tag, "41");
    EXPECT_EQ(vueltasAlMenu, 0);
}

TEST_F(Supervisor, NoClosingWaitingClosesTheScreenWithItsText)
{
    struct Caso {
        const char* nombre;
        Recordset respuesta;
    };
    // Three ways for the server to say that nothing waits: a Null id, an id of 0, and no row at
    // all. They must end alike, with the same text and the screen gone.
    const Caso casos[] = {
        {"Null", cierre(Valor::Nulo(Valor::Tipo::Entero))},
        {"cero", cierre(Valor(0LL))},
        {"sin filas", ScriptedDb::Filas({"IdAperturaCierre", "Descripcion", "Fecha"})},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        // The same procedure and option are scripted again on each turn, and the new answer takes
        // the place of the earlier one.
        db.Responder("qorGetCajas19", "21", c.respuesta);
        cajas.Olvidar();
        EXPECT_EQ(confirmacion(), nullptr);
        EXPECT_EQ(cajas.Informaciones(), QStringList{"Error: El cierre ya fue validado"});
        // The id is checked before the documents are asked for, so no "19" goes out with a Null or
        // a 0. The recorded calls are not cleared between turns, so this covers the earlier ones
        // too.
        EXPECT_TRUE(llamadas("qorGetCajas19", "19").isEmpty());
    }
    // Three screens opened and closed themselves, and each went back to the menu once.
    EXPECT_EQ(vueltasAlMenu, 3);
}

TEST_F(Supervisor, TheViewingAddressIsBuiltFromCheckedParts)
{
    struct Caso {
        const char* host;
        long long cliente;
        const char* agencia;
        const char* id;
        const char* url; // empty: refused
    };
    // The first four rows are accepted: host "docs", client 12, agency "SV" and document 7 lead to
    // the path /ftpCajas/12.SV/7.pdf. A port is allowed and blanks around a part are trimmed. The
    // other nine each spoil one part, since a slash, an at sign or a question mark inside a part
    // would change the host, the folder or the query of the address.
    const Caso casos[] = {
        {"docs.example.com", 1, "gt", "25", "http://docs.example.com/ftpCajas/1.gt/25.pdf"},
        {"127.0.0.1:8081", 5, "gt", "1045", "http://127.0.0.1:8081/ftpCajas/5.gt/1045.pdf"},
        {"docs", 12, "SV", "7", "http://docs/ftpCajas/12.SV/7.pdf"},
        {" docs ", 1, " gt ", " 25 ", "http://docs/ftpCajas/1.gt/25.pdf"},
        {"docs/otra", 1, "gt", "25", ""},
        {"user@docs", 1, "gt", "25", ""},
        {"", 1, "gt", "25", ""},
        {"docs", 1, "../x", "25", ""},
        {"docs", 1, "g/t", "25", ""},
        {"docs", 1, "", "25", ""},
        {"docs", 1, "gt", "25?x=1", ""},
        {"docs", 1, "gt", "", ""},
        {"docs", -1, "gt", "25", ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(testing::Message() << c.host << " " << c.agencia << " " << c.id);
        // A refused address is empty and turns into an empty string, so the same comparison serves
        // the accepted and the refused rows.
        EXPECT_EQ(frmRep_CierreRespaldos::DireccionRespaldo(c.host, c.cliente, c.agencia, c.id).toString(),
                  QString::fromLatin1(c.url));
    }
}

TEST_F(Supervisor, TheBackingDocumentsScreenRefillsAtEachActivationAndOpensTheCurrentPdf)
{
    // The host, the client and the agency of the address come from SYSDATA; only the document's id
    // comes from the grid.
    SYSDATA.XHTTP = QStringLiteral("docs.example.com");
    SYSDATA.IdCliente = 1;
    SYSDATA.IdAgencia = QStringLiteral("gt");
    db.Responder("qorGetCajas19", "19", documentos(0));
    auto* s = Pantallas::de<frmRep_CierreRespaldos>();
    s->Tag = "41";
    s->Mostrar();
    procesar();
    EXPECT_EQ(s->Caption(), "Detalle de Respaldos en Cierre");
    // The grid has only its header here, so there is no document to open and the double-click must
    // open no address.
    emit s->vsRespaldos->dobleClic();
    EXPECT_TRUE(urls.abiertas.isEmpty());

    db.Responder("qorGetCajas19", "19", documentos(2));
    s->Tag = "42";
    // Another screen has to take the activation first, so that giving the focus back to s is a new
    // activation. That is when the grid is filled again, this time for the Tag changed to "42".
    Pantalla otra(QStringLiteral("otra"));
    Pantallas::activar(&otra);
    s->DarFoco();
    procesar();
    ASSERT_EQ(s->vsRespaldos->Filas(), 3);
    // The earlier read for 41 is in the list as well, so only the last call tells which closing
    // the refill asked for.
    EXPECT_EQ(llamadas("qorGetCajas19", "19").last(),
              "qorGetCajas19 @Opcion=Texto:'19' @IdAperturaCierre=Entero:42");
    s->vsRespaldos->FijarFilaActual(1);
    emit s->vsRespaldos->dobleClic();
    EXPECT_EQ(urls.direcciones(), QStringList{"http://docs.example.com/ftpCajas/1.gt/25.pdf"});
    // Enter does nothing here.
    s->vsRespaldos->setFocus();
    QTest::keyClick(s->vsRespaldos, Qt::Key_Return);
    EXPECT_EQ(urls.abiertas.size(), 1);

    // The agency changes while the screen is open, and the next double-click already refuses it:
    // the address is built from SYSDATA at the moment of the click, not when the grid is filled.
    SYSDATA.IdAgencia = QStringLiteral("../gt");
    emit s->vsRespaldos->dobleClic();
    EXPECT_EQ(urls.abiertas.size(), 1);
    ASSERT_EQ(cajas.Informaciones().size(), 1);
    EXPECT_TRUE(
        cajas.Informaciones()[0].startsWith("Error: La dirección del servidor de documentos no es válida"));
    // SYSDATA outlives the test, so the bad agency is emptied here and does not reach the tests
    // that run after this one.
    SYSDATA.IdAgencia = QString();
}

// Adds the answers the report screen needs. Option "17" gives the registers for a user with
// "XE01", "16" the one register for a user without it, and "18" the closed periods.
class ReporteCierreScreen : public Supervisor
{
protected:
    void SetUp() override
    {
        // The base SetUp has to run as well: it sets the user that the permission call sends and
        // the callback that counts returns to the menu.
        Supervisor::SetUp();
        db.Responder("qorGetCajas19", "16",
                     ScriptedDb::Filas({"IdCaja", "Descripcion"}, {{Valor(2LL), Valor("CAJA EXPRESS")}}));
        db.Responder("qorGetCajas19", "17",
                     ScriptedDb::Filas({"IdCaja", "Descripcion"}, {{Valor(1LL), Valor("CAJA PRINCIPAL")},
                                                                   {Valor(2LL), Valor("CAJA EXPRESS")}}));
        db.Responder("qorGetCajas19", "18",
                     ScriptedDb::Filas({"IdAperturaCierre", "Fecha", "Descripcion"},
                                       {{Valor(41LL), Valor(QDateTime(QDate(2026, 12, 14), QTime(18, 30))),
                                         Valor("CAJA EXPRESS")}}));
    }
    // The permission answers in a column named ERROR, where 1 means granted and 0 means not
    // granted. It is scripted before the screen is created because the screen chooses its list of
    // registers while opening.
    frmRep_CierreCaja* abrir(bool xe01)
    {
        db.Responder("qorPermisos", ScriptedDb::Filas({"ERROR"}, {{Valor(xe01 ? 1LL : 0LL)}}));
        auto* r = Pantallas::de<frmRep_CierreCaja>();
        r->Mostrar();
        procesar();
        return r;
    }
};

TEST_F(ReporteCierreScreen, TheRegistersWithAndWithoutXE01)
{
    auto* r = abrir(true);
    // Two registers plus the entry for all of them, whose id is 0. Columna takes the item first
    // and then the column: 0 is the name, 1 the id as text.
    ASSERT_EQ(r->idCaja->Cantidad(), 3);
    EXPECT_EQ(r->idCaja->Columna(0, 0), "TODAS LAS CAJAS");
    EXPECT_EQ(r->idCaja->Columna(0, 1), "0");
    EXPECT_EQ(r->idCaja->Columna(2, 0), "CAJA EXPRESS");
    EXPECT_EQ(llamadas("qorPermisos"),
              QStringList{"qorPermisos @USUARIO=Texto:'super' @IDMENU=Texto:'XE01' @Especial=Texto:''"});
    EXPECT_TRUE(llamadas("qorGetCajas19", "16").isEmpty());
    // Only the header: opening the screen lists no periods until the user filters.
    EXPECT_EQ(r->vsData->Filas(), 1);
    r->Cerrar();
    procesar();

    r = abrir(false);
    // Without the permission the entry for all registers is missing too, so the user's own
    // register is the only choice.
    ASSERT_EQ(r->idCaja->Cantidad(), 1);
    EXPECT_EQ(r->idCaja->Columna(0, 0), "CAJA EXPRESS");
    EXPECT_TRUE(cajas.Mostradas().empty()); // no refusal shown
    EXPECT_EQ(llamadas("qorGetCajas19", "16").size(), 1);
}

TEST_F(ReporteCierreScreen, FiltrarChecksInOrderThenListsTheClosedPeriods)
{
    auto* r = abrir(true);
    struct Caso {
        const char* nombre;
        const char* inicial;
        const char* final;
        int caja; // item chosen, -1 none
        const char* mensaje;
        // The control that must hold the focus after the refusal. When the final date is before
        // the initial one, that is the initial date.
        QWidget* foco;
    };
    // The first row has everything wrong and still gets only the message for the initial date, so
    // checking stops at the first failure. 31-02-2026 is complete but not a day of the calendar,
    // while 14-12-2 is incomplete. The register is checked last, once both dates are good.
    const Caso casos[] = {
        {"sin fechas", "", "", -1, "Ingrese una fecha inicial válida", r->fechaInicial},
        {"inicial imposible", "31-02-2026", "14-12-2026", 0, "Ingrese una fecha inicial válida",
         r->fechaInicial},
        {"final incompleta", "14-12-2026", "14-12-2", 0, "Ingrese una fecha final válida", r->fechaFinal},
        {"final antes", "14-12-2026", "13-12-2026", 0, "La fecha final debe ser mayor o igual a la inicial",
         r->fechaInicial},
        {"sin caja", "14-12-2026", "14-12-2026", -1, "Debe seleccionar una caja", r->idCaja},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        cajas.Olvidar();
        r->fechaInicial->FijarTexto(QString::fromLatin1(c.inicial));
        r->fechaFinal->FijarTexto(QString::fromLatin1(c.final));
        if (c.caja < 0)
            r->idCaja->Seleccionar(-1);
        else
            r->idCaja->Seleccionar(c.caja);
        r->Filtrar();
        // The messages contain accented letters and are therefore decoded as UTF-8; the dates
        // typed above are plain digits and dashes.
        EXPECT_EQ(cajas.Informaciones(), QStringList{"Error: " + QString::fromUtf8(c.mensaje)});
        EXPECT_EQ(QApplication::focusWidget(), c.foco);
        EXPECT_TRUE(llamadas("qorGetCajas19", "18").isEmpty());
    }
    // Equal dates are accepted; "TODAS LAS CAJAS" sends 0.
    cajas.Olvidar();
    r->fechaInicial->FijarTexto("14-12-2026");
    r->fechaFinal->FijarTexto("14-12-2026");
    r->idCaja->Seleccionar(0);
    r->cFiltrar->click();
    procesar();
    EXPECT_TRUE(cajas.Informaciones().isEmpty());
    // What is typed as 14-12-2026 travels as the text 2026-12-14.
    EXPECT_EQ(
        llamadas("qorGetCajas19", "18"),
        QStringList{"qorGetCajas19 @Opcion=Texto:'18' @IdCaja=Entero:0 @fechaInicial=Texto:'2026-12-14' "
                    "@fechaFinal=Texto:'2026-12-14'"});
    ASSERT_EQ(r->vsData->Filas(), 2);
    EXPECT_EQ(r->vsData->Texto(1, 1), "41");
    // The hidden column holds the period's id, which a reprint and the backing-documents screen
    // need.
    EXPECT_TRUE(r->vsData->ColumnaOculta(1));
    EXPECT_EQ(r->vsData->Texto(1, 3), "CAJA EXPRESS");
    r->idCaja->Seleccionar(2);
    r->cFiltrar->click();
    procesar();
    // Item 2 is CAJA EXPRESS, whose id is also 2; the call carries the id.
    EXPECT_TRUE(llamadas("qorGetCajas19", "18").last().contains("@IdCaja=Entero:2"));
}

TEST_F(ReporteCierreScreen, AReprintCarriesItsDateLineAndALaterFinalCloseNone)
{
    // Answers with columns and no rows are enough here, because the checks look only at the
    // heading of the report.
    db.Responder("qorGetCajas19", "19",
                 ScriptedDb::Filas({"IdAperturaCierre", "IdMoneda", "Tipo", "Total", "TTotal"}));
    for (const char* o : {"13", "14", "15"})
        db.Responder("qorGetCajas19", o, ScriptedDb::Filas({"IdMoneda"}));
    auto* r = abrir(false);
    // Nothing to reprint on an empty grid or its header row.
    emit r->vsData->dobleClic();
    r->cRespaldos->click();
    procesar();
    EXPECT_TRUE(llamadas("qorGetCajas19", "19").isEmpty());
    EXPECT_EQ(Pantallas::cargada<frmRep_CierreRespaldos>(), nullptr);

    r->fechaInicial->FijarTexto("14-12-2026");
    r->fechaFinal->FijarTexto("15-12-2026");
    r->idCaja->Seleccionar(0);
    r->cFiltrar->click();
    procesar();
    r->vsData->FijarFilaActual(1);
    emit r->vsData->dobleClic();
    procesar();
    arMov_CierreCaja& rep = arMov_CierreCaja::Instancia();
    ASSERT_NE(rep.Vista(), nullptr);
    EXPECT_EQ(llamadas("qorGetCajas19", "19"),
              QStringList{"qorGetCajas19 @Opcion=Texto:'19' @IdAperturaCierre=Entero:41"});
    // The filter runs to the 15th but the period is of the 14th, so the line must take its date
    // from the row and not from the filter.
    const QString linea = QStringLiteral("Ventas del dia: ") + FechaLarga(QDate(2026, 12, 14));
    // The quotes that Dump() puts around a text are part of the search, so the whole text must
    // match and not just a piece of it.
    EXPECT_TRUE(rep.Dump().contains(QLatin1Char('"') + linea + QLatin1Char('"')))
        << rep.Dump().left(1500).toStdString();
    EXPECT_TRUE(rep.Dump().contains(QLatin1String("\"CAJA EXPRESS\"")));

    // The final close that follows leaves the date line empty.
    EncabezadoCierre e;
    // Only the period and the register are filled in. The same report instance has just printed a
    // reprint, so its date line must be cleared and not carried over.
    e.idAperturaCierre = 42;
    e.caja = QStringLiteral("CAJA PRINCIPAL");
    ASSERT_TRUE(MostrarReporteCierre(e));
    EXPECT_FALSE(rep.Dump().contains(QLatin1String("Ventas del dia")));

    // "Ver Respaldos" hands the period over and waits disabled.
    db.Responder("qorGetCajas19", "19", documentos(1));
    r->cRespaldos->click();
    procesar();
    auto* s = Pantallas::cargada<frmRep_CierreRespaldos>();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->Tag, "41");
    EXPECT_FALSE(r->isEnabled());
    s->Cerrar();
    procesar();
    EXPECT_TRUE(r->isEnabled());
    // Closing the documents screen led back to the report screen that opened it, not to the menu.
    EXPECT_EQ(vueltasAlMenu, 0);
}

// A server answers the fund by denomination with no column beyond what the report binds: the fund
// totals of the reprint and of the print at the final close are the sums of the rows they stand under.
TEST_F(ReporteCierreScreen, TheFundTotalsAddTheRowsOfAnAnswerWithNoOtherColumns)
{
    struct FilaFondo {
        const char* tipo;
        const char* valor;
        const char* aCantidad;
        const char* cCantidad;
    };
    // Opening: 200 × 2 + 50 × 1 + 0.25 × 4 = 451.00. Closing: 200 × 3 + 50 × 0 + 0.25 × 7 =
    // 601.75.
    const FilaFondo filas[] = {
        {"GTQ BILLETE", "200", "2", "3"}, {"GTQ BILLETE", "50", "1", "0"}, {"GTQ MONEDA", "0.25", "4", "7"}};
    std::vector<Recordset::Fila> fondo;
    Decimal apertura, cierre;
    for (const FilaFondo& f : filas) {
        // The row values and the expected totals come from the same products, so changing a row in
        // the table above keeps both in step.
        const Decimal a = D(f.valor) * D(f.aCantidad), c = D(f.valor) * D(f.cCantidad);
        fondo.push_back(
            {Valor(1LL), Valor(f.tipo), Valor("Q"), D(f.valor), D(f.aCantidad), a, D(f.cCantidad), c});
        apertura += a;
        cierre += c;
    }
    db.Responder(
        "qorGetCajas19", "14",
        ScriptedDb::Filas({"Grupo", "Tipo", "Signo", "Valor", "aCantidad", "aValor", "cCantidad", "cValor"},
                          std::move(fondo)));
    db.Responder("qorGetCajas19", "19",
                 ScriptedDb::Filas({"IdAperturaCierre", "IdMoneda", "Tipo", "NumeroBolsa", "Banco", "Cuenta",
                                    "NumeroBoleta", "Total", "Tasa", "TTotal", "REPORTDATE"}));
    db.Responder("qorGetCajas19", "15", ScriptedDb::Filas({"IdMoneda", "Tipo", "Valor", "Tasa", "Total"}));
    db.Responder(
        "qorGetCajas19", "13",
        ScriptedDb::Filas({"IdMoneda", "Tipo", "Valor", "Tasa", "Total", "Respaldos", "Diferencia"}));
    // With equal totals, a report that swapped the opening and the closing column would still
    // pass.
    ASSERT_NE(apertura, cierre);
    auto r = abrir(false);
    r->fechaInicial->FijarTexto("14-12-2026");
    r->fechaFinal->FijarTexto("14-12-2026");
    r->idCaja->Seleccionar(0);
    r->cFiltrar->click();
    procesar();
    arMov_CierreCaja& rep = arMov_CierreCaja::Instancia();
    // Both ways of printing go through the same report instance and the same period, 41, and must
    // give the same totals.
    const struct {
        const char* nombre;
        std::function<void()> imprimir;
    } casos[] = {{"reprint",
                  [&] {
                      r->vsData->FijarFilaActual(1);
                      emit r->vsData->dobleClic();
                      procesar();
                  }},
                 {"final close", [] {
                      EncabezadoCierre e;
                      e.idAperturaCierre = 41;
                      e.caja = QStringLiteral("CAJA EXPRESS");
                      MostrarReporteCierre(e);
                  }}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        // Closing the view of the previous turn first makes the check on Vista() prove that this
        // print opened a new one.
        rep.CerrarVista();
        c.imprimir();
        ASSERT_NE(rep.Vista(), nullptr);
        QStringList totales, filasLeidas;
        // Reads what was painted on the page, not the data behind it, and keeps only the sections
        // whose name begins with srDeno. Field1 is the opening total, Field2 the closing total,
        // and faValor appears once per denomination.
        for (const TextoLeido& t : LeerInformePintado(rep)) {
            if (!t.seccion.startsWith(QLatin1String("srDeno")))
                continue;
            if (t.control == QLatin1String("Field1") || t.control == QLatin1String("Field2"))
                totales << t.leido;
            if (t.control == QLatin1String("faValor"))
                filasLeidas << t.leido;
        }
        EXPECT_EQ(filasLeidas.size(), 3);
        // The lists must be equal in length too, so each total has to be printed exactly once, the
        // opening before the closing.
        EXPECT_EQ(totales, (QStringList{FormatoImporte(apertura), FormatoImporte(cierre)}));
        EXPECT_TRUE(InformeFiel(rep));
    }
}

} // namespace
} // namespace tramonta::pruebas
