// The output step after invoicing: which output each format number runs, with which arguments, and
// whether the collection screen is left open.
#include <set>

#include "FormasPruebas.h"
#include "collection_outputs/FormatosMatriz.h"
#include "collection_outputs/ImprimirFactura.h"

namespace tramonta::pruebas
{
namespace
{

// The single row that answers option "A" of `qorGetFacturas`: the format number and the paper
// length in inches. The row follows the column order, so length goes before format, the reverse of
// the parameters. Either value may be a null `Valor`, which is how the error cases are built.
Recordset Ajustes(const Valor& formato, const Valor& largo = Valor(D("5.5")))
{
    return ScriptedDb::Filas({"LARGO", "FORMATO"}, {{largo, formato}});
}

// Runs the whole output step against scripted answers and judges the route taken by the database
// calls it leaves behind.
class SalidaPorFormato : public PruebaForma
{
protected:
    // The calls that came after the settings read, as "procedure option".
    QStringList Salidas() const
    {
        QStringList r;
        for (const LlamadaRegistrada& l : db.Llamadas()) {
            // Anything recorded that is not a procedure call is left out, since it has no option
            // to name.
            if (!l.procedimiento)
                continue;
            // The settings read records its parameter as `@OPCION`, so skipping option "A" below
            // relies on this lookup ignoring case.
            const Valor* op = l.parametro(QStringLiteral("@Opcion"));
            const QString o = op ? op->textoONada() : QString();
            if (l.texto == QLatin1String("qorGetFacturas") && o == QLatin1String("A"))
                continue;
            if (l.texto == QLatin1String("qorSetFacturas"))
                continue; // the older electronic invoice's records
            r << l.texto + u' ' + o;
        }
        // Only the first of equal entries stays and the order is kept, so `front()` is still the
        // first call the output made.
        r.removeDuplicates();
        return r;
    }
};

// The layout function a route runs; null for none or a stand-in.
LayoutMatriz FuncionDe(const RutaDeFactura& r)
{
    // `target` gives a pointer only when the `std::function` holds exactly a `LayoutMatriz`
    // function pointer. An empty one or one holding a lambda gives null, hence the null result
    // below.
    const LayoutMatriz* f = r.layout.target<LayoutMatriz>();
    return f ? *f : nullptr;
}

TEST(RutaDeFormato, CadaNumeroDeFormaTieneSuLayout)
{
    EXPECT_EQ(FuncionDe(RutaDeFormato(11)), ImprimirFormato11);
    EXPECT_EQ(FuncionDe(RutaDeFormato(15)), ImprimirFormato15);
    EXPECT_EQ(FuncionDe(RutaDeFormato(19)), ImprimirFormato19);
    EXPECT_EQ(FuncionDe(RutaDeFormato(25)), ImprimirFormato25);
    EXPECT_EQ(FuncionDe(RutaDeFormato(35)), ImprimirFormato35);
    EXPECT_EQ(FuncionDe(RutaDeFormato(37)), ImprimirFormato37);
    EXPECT_EQ(FuncionDe(RutaDeFormato(38)), ImprimirFormato38);
    // 29 and 250 go to emission and 50 to a ticket, while 0 and 36 lead nowhere; none of these
    // routes may carry a layout.
    for (int otro : {0, 29, 50, 250, 36})
        EXPECT_FALSE(RutaDeFormato(otro).layout) << otro;
}

TEST(RutaDeFormato, CadaNumeroLlevaASuSalida)
{
    const std::set<int> matriz = {11, 15, 19, 25, 35, 37, 38};
    // The numbers are not a plain range: 68, 109 and 111, for example, are missing and must lead
    // to no output.
    const std::set<int> ticket = {50, 51,  58,  59,  60,  61,  62,  63,  64,  65,  66,  67,
                                  69, 101, 102, 103, 104, 105, 106, 107, 108, 110, 112, 113};
    const std::set<int> emision = {29, 250, 251, 300, 301};
    // A set silently drops a repeated number, so the count catches a list entry typed twice or
    // lost.
    ASSERT_EQ(ticket.size(), 24u);
    // The range takes in negatives, zero, the gaps between the known numbers and values beyond the
    // highest one, 301.
    for (int f = -5; f <= 400; ++f) {
        SCOPED_TRACE(f);
        const RutaDeFactura r = RutaDeFormato(f);
        if (matriz.count(f)) {
            EXPECT_EQ(r.salida, SalidaDeFormato::FormaMatriz);
            EXPECT_NE(FuncionDe(r), nullptr);
            // 19 is the one matrix form that leaves the collection screen open.
            EXPECT_EQ(r.cierraCobro, f != 19);
        } else if (ticket.count(f)) {
            EXPECT_EQ(r.salida, SalidaDeFormato::TicketPOS);
            EXPECT_TRUE(r.cierraCobro);
        } else if (emision.count(f)) {
            EXPECT_EQ(r.salida, SalidaDeFormato::Emision);
            EXPECT_TRUE(r.cierraCobro);
        } else {
            EXPECT_EQ(r.salida, SalidaDeFormato::Ninguna);
            EXPECT_FALSE(r.cierraCobro);
        }
        // Holds in both directions: a matrix route must have a layout to run, and no other route
        // may have one.
        EXPECT_EQ(r.layout != nullptr, r.salida == SalidaDeFormato::FormaMatriz);
    }
    // The receipt-style layout is reached by no number.
    for (int f = -5; f <= 400; ++f)
        EXPECT_NE(FuncionDe(RutaDeFormato(f)), ImprimirFormatoPOS);
}

struct CasoSalida {
    int formato;
    const char* salida; // the first call of the output, "" for none
    bool cobroAbierto;
};

TEST_F(SalidaPorFormato, CadaFormatoCorreSuSalidaYDejaElCobroComoDice)
{
    const CasoSalida casos[] = {
        // The forms that name a currency first ask the invoice's own (its print data's).
        {11, "qorGetFacturas 09", false},
        {15, "qorGetFacturas O", false},
        {19, "qorGetFacturas 09", true},
        {25, "qorGetFacturas O", false},
        {35, "qorGetFacturas 09", false},
        {37, "qorGetFacturas 09", false},
        {38, "qorGetFacturas 09", false},
        {50, "qorGetFacturas 09", false},
        {113, "qorGetFacturas 09", false},
        {68, "", true},
        {109, "", true},
        {111, "", true},
        {29, "qorGetFacturas2 01", false},
        {250, "qorGetFacturas2 01", false},
        {251, "qorGetFacturas2 01", false},
        {300, "qorGetFacturas2 01", false},
        {301, "qorGetFacturas2 01", false},
        {1, "", true},
        {32, "", true},
        {40, "", true},
        {304, "", true},
        {310, "", true},
        {0, "", true},
        {-1, "", true},
        {10, "", true},
    };
    RecordingPrinter impresora;
    for (const CasoSalida& c : casos) {
        SCOPED_TRACE(c.formato);
        // The recorders live through the whole loop, so each pass clears them; otherwise the first
        // call seen could belong to the previous format.
        db.Olvidar();
        cajas.Olvidar();
        impresora.Olvidar();
        db.Responder("qorGetFacturas", "A", Ajustes(Valor((long long)c.formato)));
        // Both invoice shapes are scripted on every pass because the form decides which it reads:
        // 11 asks for "D", 15 for "O".
        Responder("D", FacturaD(QStringLiteral("S1")));
        Responder("O", FacturaO(QStringLiteral("S1")));
        // The screen has to be loaded beforehand, or finding it closed afterwards would prove
        // nothing.
        Cobro();

        ImprimirFactura(QStringLiteral("S1"), 1507);

        const QString salida = QString::fromLatin1(c.salida);
        const QStringList salidas = Salidas();
        if (salida.isEmpty()) {
            EXPECT_TRUE(salidas.isEmpty()) << salidas.join(" | ").toStdString();
            EXPECT_TRUE(cajas.Mostradas().empty()) << "no message for a format without output";
            EXPECT_TRUE(impresora.Lineas().isEmpty());
        } else {
            // Stops the test here when no call was made, because `front()` on an empty list is
            // undefined.
            ASSERT_FALSE(salidas.isEmpty());
            EXPECT_EQ(salidas.front(), salida);
            // The output got the series and the number as invoicing returned them.
            for (const LlamadaRegistrada& l : db.Llamadas()) {
                const Valor* op = l.parametro(QStringLiteral("@Opcion"));
                // Rebuilds the same "procedure option" text as `Salidas()`, so only the calls that
                // match the expected first one are checked.
                if (l.texto + u' ' + (op ? op->textoONada() : QString()) != salida)
                    continue;
                const Valor* s = l.parametro(QStringLiteral("@Serie"));
                ASSERT_NE(s, nullptr);
                EXPECT_EQ(s->textoONada(), "S1");
                // The number is checked only for `qorGetFacturas`; for the emission's
                // `qorGetFacturas2` the check ends with the series.
                if (l.texto == QLatin1String("qorGetFacturas")) {
                    const Valor* n = l.parametro(QStringLiteral("@Numero"));
                    ASSERT_NE(n, nullptr);
                    EXPECT_EQ(n->aEntero(), 1507);
                }
            }
        }
        EXPECT_EQ(CobroAbierto(), c.cobroAbierto);
        Pantallas::descargarTodas();
    }
}

TEST_F(SalidaPorFormato, LosAjustesSeLeenConCursorDelServidorYLaConexionSeCierraAntes)
{
    RecordingPrinter impresora;
    db.Responder("qorGetFacturas", "A", Ajustes(Valor(11LL), Valor(D("5.5"))));
    Responder("D", FacturaD(QStringLiteral("FCO")));
    Cobro();
    ImprimirFactura(QStringLiteral("FCO"), 1507);

    ASSERT_GE(db.Llamadas().size(), 2u);
    const LlamadaRegistrada& a = db.Llamadas()[0];
    EXPECT_EQ(a.describir(), "qorGetFacturas @OPCION=Texto:'A' @SERIE=Texto:'FCO'");
    EXPECT_TRUE(a.apertura.ladoServidor);
    EXPECT_EQ(a.apertura.tiempoComando, 0);
    // One open and one close per operation: the settings read was closed before the form's read.
    EXPECT_EQ(db.Aperturas().size(), 2u);
    // One pair is the settings read, the other the form, whose currency question shares the
    // connection of its invoice read. Format 11 therefore makes more than two calls but still
    // opens only twice.
    EXPECT_EQ(db.Cierres(), 2);
    // LARGO reaches the layout unchanged: 5.5 inches of paper.
    EXPECT_TRUE(impresora.Lineas().contains(QStringLiteral("papel 203.2x139.7mm")))
        << impresora.Transcripcion().toStdString();
    EXPECT_FALSE(CobroAbierto());
}

TEST_F(SalidaPorFormato, SinFilaSinFormatoOFallaLoDiceYElCobroQuedaAbierto)
{
    // Each case scripts its own answer through `preparar`, run after the recorders are cleared and
    // before the output step.
    struct Caso {
        const char* nombre;
        std::function<void()> preparar;
        QString mensaje;
    };
    // The failing read goes last: a scripted failure stays.
    const Caso casos[] = {
        {"sin fila",
         [&] {
             // Columns without rows: the query succeeds but knows nothing of the series.
             db.Responder("qorGetFacturas", "A", ScriptedDb::Filas({"LARGO", "FORMATO"}));
         },
         QStringLiteral("Error: La serie S9 no tiene formato de impresion")},
        {"formato nulo",
         [&] { db.Responder("qorGetFacturas", "A", Ajustes(Valor::Nulo(Valor::Tipo::Entero))); },
         QStringLiteral("Error: La serie S9 no tiene formato de impresion")},
        {"forma sin largo",
         [&] {
             // The format itself is valid here, so the message must come from the missing length,
             // which a matrix form needs for its paper.
             db.Responder("qorGetFacturas", "A", Ajustes(Valor(11LL), Valor::Nulo(Valor::Tipo::Decimal)));
         },
         QStringLiteral("Error: La serie S9 no tiene el largo de pagina de sus facturas")},
        {"la lectura falla", [&] { db.FallarComando("qorGetFacturas", "A", "Timeout expired"); },
         QStringLiteral("Error: Timeout expired")},
    };
    RecordingPrinter impresora;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        db.Olvidar();
        cajas.Olvidar();
        c.preparar();
        Cobro();
        ImprimirFactura(QStringLiteral("S9"), 3);
        EXPECT_EQ(cajas.Informaciones(), QStringList{c.mensaje});
        EXPECT_TRUE(CobroAbierto());
        // `Salidas()` leaves out the settings read, so an empty list means that nothing was
        // attempted after it.
        EXPECT_EQ(Salidas(), QStringList());
        // Compared with the number of opens, not a fixed figure, so the failing read must release
        // its connection too.
        EXPECT_EQ(db.Cierres(), int(db.Aperturas().size())) << "the connection is closed again";
        EXPECT_TRUE(impresora.Lineas().isEmpty());
        Pantallas::descargarTodas();
    }
}

// Unlike a failed settings read, which leaves the screen open, a failure once emission has begun
// is shown and the screen still closes.
TEST_F(SalidaPorFormato, UnaFallaQueLaEmisionDejaPasarSeMuestraYElCobroSeCierra)
{
    RecordingPrinter impresora;
    db.Responder("qorGetFacturas", "A", Ajustes(Valor(301LL)));
    db.FallarComando("qorGetFacturas2", "01", "Conexion perdida");
    Cobro();
    ImprimirFactura(QStringLiteral("FELT"), 8);
    EXPECT_EQ(cajas.Informaciones(), QStringList{"Error: Conexion perdida"});
    EXPECT_FALSE(CobroAbierto()) << "the invoice exists: the screen closes all the same";
}

TEST_F(SalidaPorFormato, UnaFormaPuestaEnLaTablaRecibeSerieNumeroYLargo)
{
    QStringList llamadas;
    // Starts from a copy of the current table, so only the two members changed below differ from
    // it.
    MaquetasMatriz m = MaquetasMatrizActuales();
    m.ImprimirFormato37 = [&](const QString& s, long long n, double largo) {
        llamadas << QStringLiteral("%1-%2 %3").arg(s).arg(n).arg(largo);
        return true;
    };
    m.ImprimirFormato11 = {};
    // The table outlives this test and the lambda refers to the local `llamadas`, so the previous
    // table must go back before returning. The checks in between are `EXPECT`, which carry on
    // after a failure; an `ASSERT` would return early and skip the restore.
    const MaquetasMatriz previas = InstalarMaquetasMatriz(m);
    RecordingPrinter impresora;

    db.Responder("qorGetFacturas", "A", Ajustes(Valor(37LL), Valor(D("8.5"))));
    Cobro();
    ImprimirFactura(QStringLiteral("FM37"), 1507);
    EXPECT_EQ(llamadas, QStringList{"FM37-1507 8.5"});
    EXPECT_EQ(Salidas(), QStringList()) << "the stand-in ran in the real layout's place";
    EXPECT_TRUE(CobroAbierto()) << "closing the screen is the layout's part";
    Pantallas::descargarTodas();

    // A number whose member is empty leads to no output, as a number without a form.
    db.Olvidar();
    db.Responder("qorGetFacturas", "A", Ajustes(Valor(11LL)));
    Cobro();
    ImprimirFactura(QStringLiteral("FM11"), 1507);
    EXPECT_EQ(Salidas(), QStringList());
    EXPECT_TRUE(cajas.Mostradas().empty());
    EXPECT_TRUE(CobroAbierto());
    EXPECT_TRUE(impresora.Lineas().isEmpty());
    Pantallas::descargarTodas();

    InstalarMaquetasMatriz(previas);
    // `FuncionDe` gives null for the emptied member, so equality shows that the real function is
    // in place again.
    EXPECT_EQ(FuncionDe(RutaDeFormato(11)), ImprimirFormato11) << "the program's table is back";
}

} // namespace
} // namespace tramonta::pruebas
