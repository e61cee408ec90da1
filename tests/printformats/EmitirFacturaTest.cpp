// The invoice issue: every format's route (certification, layout, copies and labels) as one table,
// failed certifications, unknown formats, and what reaches the caller.
#include <gtest/gtest.h>

#include "db/Conexion.h"
#include "db/Sesion.h"
#include "platform/dialogs/Dialogos.h"
#include "printformats/EmitirFactura.h"
#include "printformats/FacturasFEL.h"
#include "printformats/FormaCambiaria.h"
#include "printformats/FormasSalvador.h"
#include "printformats/Maquetas.h"
#include "printformats/TicketsFEL.h"
#include "printformats/TicketsRegionales.h"
#include "support/ScriptedDb.h"
#include "support/ScriptedDialogs.h"

namespace tramonta::pruebas
{
namespace
{

// Checks which certification and layout calls EmitirFactura makes, in what order and with which
// arguments, and what the caller and the cashier get when something fails. The Emision fixture
// replaces the layout table and both certification hooks with recorders that append a line to the
// shared list pasos, while the scripted database supplies the format number and the scripted
// dialogs keep the boxes shown. A test first queues a format, then issues the invoice, then
// compares pasos and the boxes. Layouts and hooks are global, so TearDown must put them back. The
// last test stands apart and inspects the program's real layout table.
class Emision : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Sesion.CadenaConexion = QStringLiteral("Data Source=servidor");
        Maquetas m;
        // The three recorder makers match the three layout signatures: serie and number, plus a
        // copy label, or plus an amount. They capture the name as a pointer, which is sound
        // because the callers pass string literals.
        auto simple = [this](const char* nombre) {
            return [this, nombre](const QString& s, long long n) {
                anotar(QStringLiteral("%1 %2-%3").arg(QLatin1String(nombre), s).arg(n));
            };
        };
        // Puts the label between single quotes so that an empty label still shows in the log, as
        // in "ImprimirFormato310 FEL-12 ''".
        auto copia = [this](const char* nombre) {
            return [this, nombre](const QString& s, long long n, const QString& c) {
                anotar(QStringLiteral("%1 %2-%3 '%4'").arg(QLatin1String(nombre), s).arg(n).arg(c));
            };
        };
        auto importe = [this](const char* nombre) {
            return [this, nombre](const QString& s, long long n, const Decimal& d) {
                anotar(QStringLiteral("%1 %2-%3 %4").arg(QLatin1String(nombre), s).arg(n).arg(d.qtexto()));
            };
        };
        m.ImprimirFormato1 = simple("ImprimirFormato1");
        m.ImprimirFormato29 = copia("ImprimirFormato29");
        m.ImprimirFormato40 = importe("ImprimirFormato40");
        m.ImprimirFormato41 = importe("ImprimirFormato41");
        m.ImprimirFormato42 = importe("ImprimirFormato42");
        m.ImprimirFormato250 = simple("ImprimirFormato250");
        m.ImprimirFormato251 = copia("ImprimirFormato251");
        m.ImprimirFormato300 = copia("ImprimirFormato300");
        m.ImprimirFormato301 = simple("ImprimirFormato301");
        m.ImprimirFormato304 = copia("ImprimirFormato304");
        m.ImprimirFormato310 = copia("ImprimirFormato310");
        m.ImprimirFormato311 = importe("ImprimirFormato311");
        // The call hands back the table it replaces, and TearDown needs that table to undo the
        // change for later tests.
        previas = InstalarMaquetas(m);
        certificar(true);
    }

    void TearDown() override
    {
        // Both kinds of global hook are undone here: the layouts go back to the saved table and
        // the certifications to empty functions. The lambdas hold this fixture's address, so one
        // left installed would point at a destroyed object.
        InstalarMaquetas(previas);
        FijarCertificarFEL({});
        FijarCertificarDTE({});
    }

    void anotar(const QString& paso)
    {
        // Each step runs with the connection of the format read closed.
        abiertaDurante |= Conexion.Abierta() || db.Aperturas().size() != static_cast<size_t>(db.Cierres());
        pasos << paso;
    }

    void certificar(bool resultado)
    {
        // The two hooks take their arguments in a different order: FEL gets the type first, DTE
        // gets it last. The recorded text keeps that order, so "CertificarFEL FAC FEL-12" and
        // "CertificarDTE FEL-12 03" are both as the hook received them.
        FijarCertificarFEL([this, resultado](const QString& tipo, const QString& s, long long n) {
            anotar(QStringLiteral("CertificarFEL %1 %2-%3").arg(tipo, s).arg(n));
            return resultado;
        });
        FijarCertificarDTE([this, resultado](const QString& s, long long n, const QString& tipo) {
            anotar(QStringLiteral("CertificarDTE %1-%2 %3").arg(s).arg(n).arg(tipo));
            return resultado;
        });
    }

    void formato(const Valor& f)
    {
        // Answers the format query with one row and one column. Taking a Valor lets the same
        // helper queue a number or a typed Null.
        db.Responder("qorGetFacturas2", "01", ScriptedDb::Filas({"Formato"}, {{f}}));
    }

    // Total 5, paid 1, change 7: each route shows which amount it hands on.
    void emitir() { EmitirFactura(QStringLiteral("FEL"), 12, Decimal(5), Decimal(1), Decimal(7)); }

    ScriptedDb db;
    ScriptedDialogs cajas;
    Maquetas previas;
    // The log shared by the recorders, in call order. Tests that loop over cases clear it before
    // each issue.
    QStringList pasos;
    bool abiertaDurante = false;
};

// The labels as the copy recorder writes them, quotes included, ready to append to an expected
// step.
const QString OriginalCitado = QStringLiteral("'ORIGINAL - CLIENTE'");
const QString ArchivoCitado = QStringLiteral("'COPIA - ARCHIVO'");

// Each row gives a format and the full list of steps it must cause, so an extra, missing or
// reordered call fails. The amounts tell the routes apart: emitir passes total 5, paid 1 and
// change 7, so 40, 41 and 42 end in 1 because they receive the amount paid, and 311 ends in 5
// because it receives the total. Format 32 shares the layout of format 1, and 310 prints twice
// with an empty label. The numbers beside the known ones guard against a route chosen by range.
TEST_F(Emision, CadaFormatoSigueSuRuta)
{
    const QString fel = QStringLiteral("CertificarFEL FAC FEL-12");
    struct Caso {
        int formato;
        QStringList pasos;
    } casos[] = {
        {1, {"ImprimirFormato1 FEL-12"}},
        {32, {"ImprimirFormato1 FEL-12"}},
        {29, {"ImprimirFormato29 FEL-12 " + OriginalCitado, "ImprimirFormato29 FEL-12 " + ArchivoCitado}},
        {40, {"CertificarDTE FEL-12 03", "ImprimirFormato40 FEL-12 1"}},
        {41, {"CertificarDTE FEL-12 01", "ImprimirFormato41 FEL-12 1"}},
        {42, {"CertificarDTE FEL-12 11", "ImprimirFormato42 FEL-12 1"}},
        {250, {fel, "ImprimirFormato250 FEL-12"}},
        {251,
         {fel, "ImprimirFormato251 FEL-12 " + OriginalCitado, "ImprimirFormato251 FEL-12 " + ArchivoCitado}},
        {300, {fel, "ImprimirFormato300 FEL-12 " + OriginalCitado}},
        {301, {fel, "ImprimirFormato301 FEL-12"}},
        {304,
         {fel, "ImprimirFormato304 FEL-12 " + OriginalCitado, "ImprimirFormato304 FEL-12 " + ArchivoCitado}},
        {310, {"ImprimirFormato310 FEL-12 ''", "ImprimirFormato310 FEL-12 ''"}},
        {311, {"ImprimirFormato311 FEL-12 5"}},
        // Anything else: nothing, and nothing said.
        {0, {}},
        {-1, {}},
        {2, {}},
        {28, {}},
        {30, {}},
        {31, {}},
        {33, {}},
        {39, {}},
        {43, {}},
        {249, {}},
        {252, {}},
        {299, {}},
        {302, {}},
        {303, {}},
        {305, {}},
        {309, {}},
        {312, {}},
        {32767, {}},
    };
    for (const Caso& c : casos) {
        pasos.clear();
        // Forgets the earlier calls, so the check below sees the single query of this issue
        // instead of a growing list.
        db.Olvidar();
        formato(c.formato);
        emitir();
        EXPECT_EQ(pasos, c.pasos) << "formato " << c.formato;
        EXPECT_FALSE(abiertaDurante) << "formato " << c.formato;
        // Stops the test unless there was exactly one call, which also protects the index on the
        // next line.
        ASSERT_EQ(db.Llamadas().size(), 1u);
        EXPECT_EQ(db.Llamadas()[0].describir(), "qorGetFacturas2 @Opcion=Texto:'01' @Serie=Texto:'FEL'");
    }
    // The boxes are not cleared inside the loop, so this one check covers every row, the unknown
    // formats included.
    EXPECT_TRUE(cajas.Mostradas().empty());
}

TEST_F(Emision, UnaCertificacionFallidaNoImprime)
{
    // Replaces the succeeding hooks from SetUp. They still record, so the log proves that the
    // certification was tried and that no layout followed.
    certificar(false);
    struct Caso {
        int formato;
        QString certificacion;
        QStringList mensajes;
    } casos[] = {
        // Guatemala: the certification has said what went wrong; the dispatcher adds nothing.
        {250, "CertificarFEL FAC FEL-12", {}},
        {251, "CertificarFEL FAC FEL-12", {}},
        {300, "CertificarFEL FAC FEL-12", {}},
        {301, "CertificarFEL FAC FEL-12", {}},
        {304, "CertificarFEL FAC FEL-12", {}},
        // El Salvador: one box, whatever stopped it.
        {40, "CertificarDTE FEL-12 03", {"Error: No se logro firmar documento, no se puede imprimir"}},
        {41, "CertificarDTE FEL-12 01", {"Error: No se logro firmar documento, no se puede imprimir"}},
        {42, "CertificarDTE FEL-12 11", {"Error: No se logro firmar documento, no se puede imprimir"}},
    };
    for (const Caso& c : casos) {
        pasos.clear();
        cajas.Olvidar();
        formato(c.formato);
        emitir();
        // One entry is the whole expected log: had a layout run after the refusal, a second entry
        // would appear.
        EXPECT_EQ(pasos, QStringList{c.certificacion}) << "formato " << c.formato;
        EXPECT_EQ(cajas.Informaciones(), c.mensajes) << "formato " << c.formato;
    }
}

// Una certificacion de El Salvador que ya dijo toda la verdad en su aviso (recibido por Hacienda, a
// emitir de nuevo) no lleva detras el aviso de firma fallida; la siguiente que falla sin decirlo, si.
TEST_F(Emision, UnaCertificacionQueYaLoExplicoNoLlevaElAvisoDeFirmaFallida)
{
    // Captured by reference, so changing it switches the behaviour of the hook already installed
    // without installing another.
    bool explicar = true;
    FijarCertificarDTE([&](const QString&, long long, const QString&) -> ResultadoCertificacion {
        if (!explicar)
            return false;
        MensajeError(QStringLiteral("Hacienda recibió el documento"));
        // Explicada is a failure whose reason has already been shown. The dispatcher must still
        // return NoCertificada but add no box of its own, whereas a plain false gets the general
        // signing message.
        return ResultadoCertificacion::Explicada();
    });
    for (int f : {40, 41, 42}) {
        cajas.Olvidar();
        explicar = true;
        formato(f);
        EXPECT_EQ(EmitirFactura(QStringLiteral("FEL"), 12), ResultadoEmision::NoCertificada);
        EXPECT_EQ(cajas.Informaciones(), QStringList{"Error: Hacienda recibió el documento"}) << f;
        // Clears the explained failure's box, so the second half shows that the next plain failure
        // gets its message again and nothing is remembered from the first.
        cajas.Olvidar();
        explicar = false;
        EXPECT_EQ(EmitirFactura(QStringLiteral("FEL"), 12), ResultadoEmision::NoCertificada);
        EXPECT_EQ(cajas.Informaciones(),
                  QStringList{"Error: No se logro firmar documento, no se puede imprimir"})
            << f;
    }
}

// The step a certification leaves for a printed invoice runs once, after every copy, and only when the
// invoice printed: not when the certification failed, nor when a layout let a failure through, nor in
// a later issue.
TEST_F(Emision, ElPasoTrasImprimirCorreUnaVezYSoloSiSeImprimio)
{
    auto conPaso = [this](bool certifica) {
        // The variadic generic lambda accepts any arguments, so one maker serves both hooks
        // despite their different parameter orders. It does not record the certification itself,
        // which is why the expected lists start at the layout.
        return [this, certifica](auto&&...) {
            ResultadoCertificacion r(certifica);
            // The step is attached even when the certification fails, so the rows with false prove
            // that the dispatcher leaves it alone, not that it was absent.
            r.alImprimir = [this] { anotar(QStringLiteral("alImprimir")); };
            return r;
        };
    };
    struct Caso {
        int formato;
        bool certifica;
        QStringList pasos;
        ResultadoEmision resultado;
    } casos[] = {
        {251,
         true,
         {"ImprimirFormato251 FEL-12 " + OriginalCitado, "ImprimirFormato251 FEL-12 " + ArchivoCitado,
          "alImprimir"},
         ResultadoEmision::Impresa},
        {301, true, {"ImprimirFormato301 FEL-12", "alImprimir"}, ResultadoEmision::Impresa},
        {41, true, {"ImprimirFormato41 FEL-12 1", "alImprimir"}, ResultadoEmision::Impresa},
        {301, false, {}, ResultadoEmision::NoCertificada},
        {41, false, {}, ResultadoEmision::NoCertificada},
    };
    for (const Caso& c : casos) {
        pasos.clear();
        FijarCertificarFEL(conPaso(c.certifica));
        FijarCertificarDTE(conPaso(c.certifica));
        formato(c.formato);
        // The fourth argument is the amount paid, which format 41 prints as 1. The third stays at
        // its empty value because these routes do not show it.
        EXPECT_EQ(EmitirFactura(QStringLiteral("FEL"), 12, {}, Decimal(1)), c.resultado) << c.formato;
        EXPECT_EQ(pasos, c.pasos) << c.formato;
        // The next issue, of a format without certification, runs no step left by the one before.
        pasos.clear();
        // The hooks still carry the step, but format 1 does not certify. An "alImprimir" here
        // could come only from a step kept from the previous issue.
        formato(1);
        emitir();
        EXPECT_EQ(pasos, QStringList{"ImprimirFormato1 FEL-12"}) << c.formato;
    }

    Maquetas m = MaquetasActuales();
    // Certification succeeds and then the layout throws. This layout records nothing, so an empty
    // log means the step did not run on the way out.
    m.ImprimirFormato301 = [](const QString&, long long) {
        throw ErrorBaseDatos(QStringLiteral("Uso no válido de Null"));
    };
    InstalarMaquetas(m);
    pasos.clear();
    FijarCertificarFEL(conPaso(true));
    formato(301);
    EXPECT_THROW(emitir(), ErrorBaseDatos);
    EXPECT_TRUE(pasos.isEmpty());
}

TEST_F(Emision, SinLosPasosDeCertificacionNadaSeCertifica)
{
    // Empty functions stand for hooks that nobody installed. Each must count as a failed
    // certification and not be called, since calling an empty std::function throws.
    FijarCertificarFEL({});
    FijarCertificarDTE({});
    formato(301);
    emitir();
    formato(41);
    emitir();
    EXPECT_TRUE(pasos.isEmpty());
    // The single box belongs to format 41. Format 301 prints nothing and adds no message, the same
    // as when its certification fails.
    EXPECT_EQ(cajas.Informaciones(),
              QStringList{"Error: No se logro firmar documento, no se puede imprimir"});
}

TEST_F(Emision, UnFalloDeUnaMaquetaDetieneLasCopiasYLlegaAlLlamador)
{
    Maquetas m = MaquetasActuales();
    m.ImprimirFormato29 = [this](const QString&, long long, const QString& copia) {
        // Records the label before throwing, so the log shows how far the copies got: the first
        // was tried and the second never began.
        pasos << copia;
        throw ErrorBaseDatos(QStringLiteral("Uso no válido de Null"));
    };
    InstalarMaquetas(m);
    formato(29);
    EXPECT_THROW(emitir(), ErrorBaseDatos);
    EXPECT_EQ(pasos, QStringList{"ORIGINAL - CLIENTE"});
}

TEST_F(Emision, SerieSinFormatoLoDiceYNoEmite)
{
    // Two ways of having no format: a query without rows, and below it a row whose Formato is
    // Null. Both must give the same message and stop before any certification or layout, and both
    // must close the connection.
    db.Responder("qorGetFacturas2", "01", ScriptedDb::Filas({"Formato"}));
    emitir();
    formato(Valor::Nulo(Valor::Tipo::Entero));
    emitir();
    EXPECT_TRUE(pasos.isEmpty());
    EXPECT_EQ(cajas.Informaciones(), QStringList({"Error: La serie FEL no tiene formato de impresion",
                                                  "Error: La serie FEL no tiene formato de impresion"}));
    EXPECT_EQ(db.Aperturas().size(), static_cast<size_t>(db.Cierres()));
}

TEST_F(Emision, LecturaFallidaLlegaAlLlamadorYUnaConexionFallidaSeDiceUnaVez)
{
    // A failed command travels to the caller as an exception, but the connection opened for it
    // must be closed first.
    db.FallarComando("qorGetFacturas2", "01", QStringLiteral("Could not find stored procedure"));
    EXPECT_THROW(emitir(), ErrorBaseDatos);
    EXPECT_EQ(db.Aperturas().size(), static_cast<size_t>(db.Cierres()));

    db.FallarApertura(QStringLiteral("Unable to connect"));
    // A failed opening behaves differently: emitir returns normally and the user is told in a box.
    // The count of one spans the whole test.
    emitir();
    EXPECT_TRUE(pasos.isEmpty());
    EXPECT_EQ(cajas.Informaciones().size(), 1);
}

TEST_F(Emision, UnFormatoSinMaquetaTodaviaLoDiceSinCertificar)
{
    Maquetas m = MaquetasActuales();
    // An empty member must be noticed before certifying. The hook from SetUp would succeed and be
    // recorded, so the empty log proves the order; otherwise an invoice could be certified and
    // then have no layout to print it.
    m.ImprimirFormato300 = {};
    InstalarMaquetas(m);
    formato(300);
    emitir();
    EXPECT_TRUE(pasos.isEmpty());
    EXPECT_EQ(cajas.Informaciones(),
              QStringList{"Error: El formato de impresion 300 no esta disponible en este programa"});
}

// The program's table leaves no member empty, and each holds the layout it is named for.
TEST(MaquetasDelPrograma, CadaMiembroEsLaMaquetaDeSuNombre)
{
    const Maquetas m = MaquetasDelPrograma();
    // Looks inside the stored function: target gives null if the member is empty or holds another
    // type, such as a lambda, and otherwise the pointer to compare. Comparing addresses catches
    // two layouts of the same signature swapped, 40 and 41 for example, which the compiler
    // accepts.
    auto es = [](const auto& miembro, auto funcion) {
        const auto* f = miembro.template target<decltype(funcion)>();
        return f != nullptr && *f == funcion;
    };
    EXPECT_TRUE(es(m.ImprimirFormato1, &ImprimirFormato1));
    EXPECT_TRUE(es(m.ImprimirFormato29, &ImprimirFormato29));
    EXPECT_TRUE(es(m.ImprimirFormato40, &ImprimirFormato40));
    EXPECT_TRUE(es(m.ImprimirFormato41, &ImprimirFormato41));
    EXPECT_TRUE(es(m.ImprimirFormato42, &ImprimirFormato42));
    EXPECT_TRUE(es(m.ImprimirFormato250, &ImprimirFormato250));
    EXPECT_TRUE(es(m.ImprimirFormato251, &ImprimirFormato251));
    EXPECT_TRUE(es(m.ImprimirFormato300, &ImprimirFormato300));
    EXPECT_TRUE(es(m.ImprimirFormato301, &ImprimirFormato301));
    EXPECT_TRUE(es(m.ImprimirFormato304, &ImprimirFormato304));
    EXPECT_TRUE(es(m.ImprimirFormato310, &ImprimirFormato310));
    EXPECT_TRUE(es(m.ImprimirFormato311, &ImprimirFormato311));
}

} // namespace
} // namespace tramonta::pruebas
