// Cash receipts: the customers' open documents, the receipt concepts, each register's receipt
// transaction type with its numbering, and the receipts themselves with their cash and cheque lines
// and the documents they settle.
#include <QDateTime>

#include "suitedb/Areas.h"
#include "suitedb/Ayudas.h"
#include "suitedb/Opciones.h"

namespace tramonta
{

namespace
{

// Trimmed so that a code sent padded with blanks still equals the stored one in the SQL
// comparisons.
QString textoDelParametro(const ContextoProcedimiento& ctx, const char* parametro)
{
    return ctx.Texto(QString::fromLatin1(parametro)).trimmed();
}

// Rounding to the two places of the amount columns comes before the callers' checks, so what they
// test is what gets stored: 0.004 becomes 0.00 and is refused as not above zero.
Decimal montoDelParametro(const ContextoProcedimiento& ctx, const char* parametro)
{
    return ctx.Numero(QString::fromLatin1(parametro)).redondeadoPar(2);
}

// Looks only at whether a first row exists, so callers select a constant.
bool hayFilas(const ContextoProcedimiento& ctx, const QString& sql, const std::vector<Parametro>& parametros)
{
    return !ctx.Consultar(sql, parametros).Fin();
}

// ---- qorGetCajas

// "15": the register's receipt transaction type and its currency. A refusal of its receipts still
// names the currency of a register that exists, which the count of its cash reads.
Recordset datosCaja(ContextoProcedimiento& ctx)
{
    using namespace ayudas_suite;
    const long long caja = ctx.Entero(QStringLiteral("@IdCaja"));
    const QStringList columnas = {QStringLiteral("Error"), QStringLiteral("Codigo"),
                                  QStringLiteral("Descripcion"), QStringLiteral("Moneda")};
    // The server's fixed-width codes come padded; the screens trim the currency themselves.
    auto moneda = [](const Valor& v) { return Valor(v.textoONada().leftJustified(5, u' ')); };
    // A refusal has the same four columns as a good answer, with code and description empty, so
    // the caller reads both alike and tells them apart by Error.
    auto rechazo = [&](const QString& texto, const Valor& deCaja) {
        return Recordset(columnas, {{Valor(texto), Valor(QString()), Valor(QString()), deCaja}});
    };
    // The left join keeps a register whose series has no description, so an empty result can only
    // mean that the register does not exist.
    Recordset rs =
        ctx.Consultar(QStringLiteral("SELECT c.Cxc_Transaccion, IFNULL(s.Descripcion, '') AS Descripcion, "
                                     "c.IdMoneda, c.Estado FROM Cajas c "
                                     "LEFT JOIN SeriesRecibos s ON s.Codigo = c.Cxc_Transaccion "
                                     "WHERE c.IdCaja = @c"),
                      {p("@c", caja)});
    if (rs.Fin())
        return rechazo(QStringLiteral("La caja %1 no existe").arg(caja), Valor(QString()));
    const QString tran = rs["Cxc_Transaccion"].textoONada().trimmed();
    // A transaction type without a numbering row is refused here already, because
    // guardarEncabezado could not give its receipts a number. This test comes before the state, so
    // a closed register without a series is told about the series.
    if (tran.isEmpty() ||
        !hayFilas(ctx, QStringLiteral("SELECT 1 FROM RecibosCorrelativos WHERE Cxc_Transaccion = @t"),
                  {p("@t", tran)}))
        return rechazo(QStringLiteral("La caja %1 no tiene una serie de recibos asignada").arg(caja),
                       moneda(rs["IdMoneda"]));
    if (rs["Estado"].textoONada() != QLatin1String("ABIERTA"))
        return rechazo(QStringLiteral("La caja %1 no esta abierta").arg(caja), moneda(rs["IdMoneda"]));
    // The empty Error marks success. The currency is padded to five characters, "GTQ" with two
    // blanks after it; a longer code would not be cut.
    return Recordset(columnas, {{Valor(QString()), Valor(tran), rs["Descripcion"], moneda(rs["IdMoneda"])}});
}

// Option "13". These are the codes guardarEncabezado accepts as a concept.
Recordset conceptos(ContextoProcedimiento& ctx)
{
    return ctx.Consultar(QStringLiteral("SELECT Codigo, Descripcion FROM RecibosConceptos ORDER BY Codigo"));
}

// "14": the system banks a cheque can be drawn on.
Recordset bancos(ContextoProcedimiento& ctx)
{
    return ctx.Consultar(QStringLiteral("SELECT Codigo, Nombre FROM BancosSis ORDER BY Nombre"));
}

// The parameters that pick one receipt, shared by the three queries below, which must therefore
// call them @t and @n. Both are needed: each transaction type has its own numbering, so a number
// alone can belong to several receipts.
std::vector<Parametro> identidad(const ContextoProcedimiento& ctx)
{
    using namespace ayudas_suite;
    return {p("@t", textoDelParametro(ctx, "@CCTran")), p("@n", ctx.Entero(QStringLiteral("@CCNum")))};
}

// "17": the receipt's header as its ticket prints it.
Recordset encabezadoRecibo(ContextoProcedimiento& ctx)
{
    // The inner joins answer no row when the receipt, its customer or its numbering is missing.
    // The series is read from RecibosCorrelativos at the time of the call, not from the receipt,
    // so changing it there also changes how older receipts print.
    return ctx.Consultar(
        QStringLiteral("SELECT c.Nit, r.IdCliente AS Cliente, c.Nombre, c.Direccion, s.Serie, r.Valor "
                       "FROM Recibos r JOIN Clientes c ON c.IdCliente = r.IdCliente "
                       "JOIN RecibosCorrelativos s ON s.Cxc_Transaccion = r.Cxc_Transaccion "
                       "WHERE r.Cxc_Transaccion = @t AND r.Numero = @n"),
        identidad(ctx));
}

// "18": the documents it settled.
Recordset abonosRecibo(ContextoProcedimiento& ctx)
{
    // A document whose transaction type has no description is still listed, under its bare code.
    // IdTabla gives the order in which the documents were settled.
    return ctx.Consultar(
        QStringLiteral("SELECT IFNULL(t.Descripcion, a.CCAbo) AS Descripcion, a.NumAbo AS Numero, "
                       "a.Valor FROM RecibosAbonos a "
                       "LEFT JOIN CxcTransacciones t ON t.Codigo = a.CCAbo "
                       "WHERE a.Cxc_Transaccion = @t AND a.Numero = @n ORDER BY a.IdTabla"),
        identidad(ctx));
}

// "16": its payment lines, in the order they were stored.
Recordset pagosRecibo(ContextoProcedimiento& ctx)
{
    // A currency missing from Monedas shows its id instead of a description. Banco and NumeroEx
    // are null on cash lines, as guardarLinea stores them.
    return ctx.Consultar(
        QStringLiteral("SELECT l.Tipo_Pago, IFNULL(m.Descripcion, l.IdMoneda) AS Moneda, l.Valor, "
                       "l.Tasa, l.Total, l.Banco, l.NumeroEx AS Numero_Ex FROM RecibosPagos l "
                       "LEFT JOIN Monedas m ON m.IdMoneda = l.IdMoneda "
                       "WHERE l.Cxc_Transaccion = @t AND l.Numero = @n ORDER BY l.IdTabla"),
        identidad(ctx));
}

// ---- qorGetClientes "01": the customer's documents with a balance, in one currency

Recordset documentosAbiertos(ContextoProcedimiento& ctx)
{
    using namespace ayudas_suite;
    // Saldo is decimal text, so it is cast before the test: compared as text, '0.00' sorts after
    // '0' and a settled document would stay in the list. Floating point is enough to tell the
    // sign, and the balance itself is returned as stored. The currency matches in either case, as
    // its column is declared NOCASE.
    return ctx.Consultar(
        QStringLiteral("SELECT d.Cxc_Transaccion AS CxC_Transaccion, t.Descripcion, d.Numero, d.Fecha, "
                       "d.Saldo FROM CxcDocumentos d "
                       "JOIN CxcTransacciones t ON t.Codigo = d.Cxc_Transaccion "
                       "WHERE d.IdCliente = @c AND d.IdMoneda = @m AND CAST(d.Saldo AS REAL) > 0 "
                       "ORDER BY d.Fecha, d.Cxc_Transaccion, d.Numero"),
        {p("@c", textoDelParametro(ctx, "@IdCliente")), p("@m", textoDelParametro(ctx, "@IdMoneda"))});
}

// ---- qorGetMonedas "A": every currency, the base first

Recordset todasLasMonedas(ContextoProcedimiento& ctx)
{
    // The same order monedaBaseDelPeriodo uses, so the first row here is the currency the
    // collections take as base.
    return ctx.Consultar(
        QStringLiteral("SELECT IdMoneda, Descripcion FROM Monedas ORDER BY EsBase DESC, IdMoneda"));
}

// ---- qorSetCajas

bool existeRecibo(const ContextoProcedimiento& ctx, const QString& tran, long long numero)
{
    using namespace ayudas_suite;
    // Guards guardarLinea and guardarAbono, so neither stores a row for a receipt that has no
    // header.
    return hayFilas(ctx, QStringLiteral("SELECT 1 FROM Recibos WHERE Cxc_Transaccion = @t AND Numero = @n"),
                    {p("@t", tran), p("@n", numero)});
}

// "09": the receipt's header; the number is the server's, the next of its transaction type.
Recordset guardarEncabezado(ContextoProcedimiento& ctx)
{
    using namespace ayudas_suite;
    // All the checks come before the first write, so a refused receipt uses up no number and
    // leaves no gap in the numbering.
    const QString tran = textoDelParametro(ctx, "@Cxc_transaccion");
    const QString cliente = textoDelParametro(ctx, "@IdCliente");
    const QString moneda = textoDelParametro(ctx, "@IdMoneda");
    const QString concepto = textoDelParametro(ctx, "@Concepto");
    const Decimal valor = montoDelParametro(ctx, "@Valor");
    // Kept as the raw value so that its type can be tested below.
    const Valor fecha = ctx.Param(QStringLiteral("@Fecha"));
    Recordset correlativo = ctx.Consultar(
        QStringLiteral("SELECT Ultimo FROM RecibosCorrelativos WHERE Cxc_Transaccion = @t"), {p("@t", tran)});
    if (correlativo.Fin())
        return respuesta(QStringLiteral("La transaccion de recibos %1 no existe").arg(tran));
    if (!hayFilas(ctx, QStringLiteral("SELECT 1 FROM Clientes WHERE IdCliente = @c"), {p("@c", cliente)}))
        return respuesta(QStringLiteral("El cliente %1 no existe").arg(cliente));
    if (!hayFilas(ctx, QStringLiteral("SELECT 1 FROM Monedas WHERE IdMoneda = @m"), {p("@m", moneda)}))
        return respuesta(QStringLiteral("La moneda %1 no existe").arg(moneda));
    if (!hayFilas(ctx, QStringLiteral("SELECT 1 FROM RecibosConceptos WHERE Codigo = @c"),
                  {p("@c", concepto)}))
        return respuesta(QStringLiteral("El concepto %1 no existe").arg(concepto));
    // A null or a value of another type, such as a date sent as text, is refused rather than
    // converted.
    if (fecha.esNulo() || fecha.tipo() != Valor::Tipo::FechaHora)
        return respuesta(QStringLiteral("La fecha del recibo no es valida"));
    if (valor.signo() <= 0)
        return respuesta(QStringLiteral("El valor del recibo debe ser mayor a cero"));
    // The counter holds the last number given, not the next: RC starts at 1041, so its first new
    // receipt is 1042, and RCB starts at 0 and gives 1.
    const long long numero = correlativo["Ultimo"].aEntero() + 1;
    // The counter must move along with the header. Left behind, it would give the next receipt
    // this same number, which the primary key of Recibos rejects.
    ctx.Ejecutar(QStringLiteral("UPDATE RecibosCorrelativos SET Ultimo = @n WHERE Cxc_Transaccion = @t"),
                 {p("@n", numero), p("@t", tran)});
    // Fecha is the receipt's date as the caller sent it, while FechaCrea records the clock at the
    // moment of storing.
    ctx.Ejecutar(
        QStringLiteral("INSERT INTO Recibos (Cxc_Transaccion, Numero, Fecha, IdCliente, IdMoneda, Valor, "
                       "IdUsuario, Concepto, Descripcion, FechaCrea) "
                       "VALUES (@t, @n, @f, @c, @m, @v, @u, @co, @d, @ahora)"),
        {p("@t", tran), p("@n", numero), p("@f", fecha), p("@c", cliente), p("@m", moneda), p("@v", valor),
         p("@u", ctx.Texto(QStringLiteral("@IdUsuario"))), p("@co", concepto),
         p("@d", ctx.Texto(QStringLiteral("@Descripcion"))), p("@ahora", QDateTime::currentDateTime())});
    // The caller has to keep this number: options "10", "11" and "12" find the receipt by it, as
    // @Numero.
    return Recordset({QStringLiteral("Error"), QStringLiteral("Numero")},
                     {{Valor(QString()), Valor(numero)}});
}

// "10" and "11": one payment line of a stored receipt. A line the server cannot take is left out; the
// caller reads no answer.
Recordset guardarLinea(ContextoProcedimiento& ctx, const QString& tipo)
{
    using namespace ayudas_suite;
    const QString tran = textoDelParametro(ctx, "@Cxc_transaccion");
    const long long numero = ctx.Entero(QStringLiteral("@Numero"));
    const Decimal total = montoDelParametro(ctx, "@Total");
    // Total is tested after rounding, so a line worth less than half a cent is left out as well.
    if (!existeRecibo(ctx, tran, numero) || total.signo() <= 0)
        return Recordset();
    // Decides whether the bank and document number are stored. Cash lines hold null there even if
    // the caller sends values.
    const bool cheque = tipo == QLatin1String("CH");
    // The rate is rounded to the five places of its column and the amounts to two, so a rate of
    // 7.756789 is stored as 7.75679. IdTabla is assigned by SQLite and later gives pagosRecibo its
    // order.
    ctx.Ejecutar(
        QStringLiteral("INSERT INTO RecibosPagos (Cxc_Transaccion, Numero, Tipo_Pago, IdCaja, IdMoneda, "
                       "MonTran, Banco, NumeroEx, Valor, Tasa, Total) "
                       "VALUES (@t, @n, @tipo, @caja, @m, @mt, @b, @ex, @v, @tasa, @total)"),
        {p("@t", tran), p("@n", numero), p("@tipo", tipo), p("@caja", ctx.Entero(QStringLiteral("@IdCaja"))),
         p("@m", textoDelParametro(ctx, "@IdMoneda")), p("@mt", textoDelParametro(ctx, "@MonTran")),
         p("@b", cheque ? Valor(ctx.Texto(QStringLiteral("@Banco"))) : Valor()),
         p("@ex", cheque ? Valor(ctx.Texto(QStringLiteral("@NumeroEx"))) : Valor()),
         p("@v", montoDelParametro(ctx, "@Valor")),
         p("@tasa", ctx.Numero(QStringLiteral("@Tasa")).redondeadoPar(5)), p("@total", total)});
    return Recordset();
}

// "12": one document settled by the receipt, for its whole balance (never more than it owes).
Recordset guardarAbono(ContextoProcedimiento& ctx)
{
    using namespace ayudas_suite;
    // Takes an amount off the document's balance and records the settlement. An amount below the
    // balance is accepted too: 310.75 against the 1310.75 owed on FC 1540 leaves 1000.00 open.
    const QString tran = textoDelParametro(ctx, "@Cxc_transaccion");
    const long long numero = ctx.Entero(QStringLiteral("@Numero"));
    const QString cliente = textoDelParametro(ctx, "@IdCliente");
    const QString cc = textoDelParametro(ctx, "@CCAbo");
    const long long num = ctx.Entero(QStringLiteral("@NumAbo"));
    const Decimal valor = montoDelParametro(ctx, "@Valor");
    if (!existeRecibo(ctx, tran, numero) || valor.signo() <= 0)
        return Recordset();
    // The customer is part of the search, so a document number that belongs to someone else finds
    // nothing and is left alone.
    Recordset doc =
        ctx.Consultar(QStringLiteral("SELECT Saldo FROM CxcDocumentos WHERE Cxc_Transaccion = @cc "
                                     "AND Numero = @num AND IdCliente = @c"),
                      {p("@cc", cc), p("@num", num), p("@c", cliente)});
    // An amount equal to the balance passes and brings it to zero. The balance read is the one
    // earlier settlements left, so paying the 1200.00 of FC 1501 twice stops at the second call,
    // before anything is written.
    if (doc.Fin() || doc["Saldo"].aDecimal() < valor)
        return Recordset();
    // Amounts are decimal text: the new balance is worked out here, not by SQLite in floating point.
    ctx.Ejecutar(QStringLiteral("UPDATE CxcDocumentos SET Saldo = @saldo WHERE Cxc_Transaccion = @cc "
                                "AND Numero = @num"),
                 {p("@saldo", doc["Saldo"].aDecimal() - valor), p("@cc", cc), p("@num", num)});
    // The balance alone does not tell which receipt lowered it. This row does, and abonosRecibo
    // lists the receipt's documents from it.
    ctx.Ejecutar(
        QStringLiteral("INSERT INTO RecibosAbonos (Cxc_Transaccion, Numero, IdCliente, CCAbo, NumAbo, Valor) "
                       "VALUES (@t, @n, @c, @cc, @num, @v)"),
        {p("@t", tran), p("@n", numero), p("@c", cliente), p("@cc", cc), p("@num", num), p("@v", valor)});
    // The answer is empty whether or not the settlement was stored, so a caller that must know has
    // to read option "18".
    return Recordset();
}

// Creates the tables and fills in the demo data. The statements are plain CREATE TABLE, so the
// script fails on a database that already has them.
void crearTablasRecibos(sqlite3* db)
{
    // A type name containing TEXT gives the column text affinity in SQLite, so amounts are kept as
    // text and not as floating point. Among the demo documents, FC 1540 is partly paid and FC 1490
    // has a zero balance, which documentosAbiertos leaves out. The AUTOINCREMENT ids record the
    // order in which lines and settlements were added.
    EjecutarScriptSqlite(db, QStringLiteral(R"(
CREATE TABLE CxcTransacciones (Codigo TEXT PRIMARY KEY, Descripcion TEXT NOT NULL);
INSERT INTO CxcTransacciones VALUES
    ('FC', 'FACTURAS CAMBIARIAS'), ('ND', 'NOTAS DE DEBITO'), ('FE', 'FACTURAS ELECTRONICAS');

CREATE TABLE CxcDocumentos (
    Cxc_Transaccion TEXT NOT NULL, Numero INTEGER NOT NULL, IdCliente TEXT NOT NULL, Fecha DATETIME NOT NULL,
    IdMoneda TEXT NOT NULL COLLATE NOCASE, Valor DECIMAL_TEXT(18,2) NOT NULL, Saldo DECIMAL_TEXT(18,2) NOT NULL,
    PRIMARY KEY (Cxc_Transaccion, Numero));
INSERT INTO CxcDocumentos VALUES
    ('FC', 1501, 'C00002', '2024-06-03 00:00:00.000', 'GTQ', 1200.00, 1200.00),
    ('FC', 1533, 'C00002', '2024-06-18 00:00:00.000', 'GTQ', 845.50, 845.50),
    ('ND', 77, 'C00002', '2024-06-20 00:00:00.000', 'GTQ', 650.00, 650.00),
    ('FE', 20411, 'C00002', '2024-07-02 00:00:00.000', 'USD', 300.00, 300.00),
    ('FC', 1540, 'C00003', '2024-06-25 00:00:00.000', 'GTQ', 2310.75, 1310.75),
    ('FE', 20430, 'C00003', '2024-07-08 00:00:00.000', 'GTQ', 99.99, 99.99),
    ('FC', 1548, 'C00005', '2024-07-01 00:00:00.000', 'GTQ', 560.00, 560.00),
    ('FC', 1490, 'C00004', '2024-05-30 00:00:00.000', 'GTQ', 125.00, 0);

CREATE TABLE RecibosConceptos (Codigo TEXT PRIMARY KEY, Descripcion TEXT NOT NULL);
INSERT INTO RecibosConceptos VALUES
    ('01', 'CANCELACION DE FACTURAS'), ('02', 'ABONO A CUENTA'), ('03', 'PAGO DE NOTAS DE DEBITO');

-- The numbering and the printed series of each receipt transaction type.
CREATE TABLE RecibosCorrelativos (Cxc_Transaccion TEXT PRIMARY KEY, Serie TEXT NOT NULL, Ultimo INTEGER NOT NULL);
INSERT INTO RecibosCorrelativos VALUES ('RC', 'A', 1041), ('RCB', 'B', 0);

CREATE TABLE Recibos (
    Cxc_Transaccion TEXT NOT NULL, Numero INTEGER NOT NULL, Fecha DATETIME NOT NULL, IdCliente TEXT NOT NULL,
    IdMoneda TEXT NOT NULL, Valor DECIMAL_TEXT(18,2) NOT NULL, IdUsuario TEXT, Concepto TEXT, Descripcion TEXT,
    FechaCrea DATETIME, PRIMARY KEY (Cxc_Transaccion, Numero));
CREATE TABLE RecibosPagos (
    IdTabla INTEGER PRIMARY KEY AUTOINCREMENT, Cxc_Transaccion TEXT NOT NULL, Numero INTEGER NOT NULL,
    Tipo_Pago TEXT NOT NULL, IdCaja INTEGER, IdMoneda TEXT NOT NULL, MonTran TEXT, Banco TEXT, NumeroEx TEXT,
    Valor DECIMAL_TEXT(18,2) NOT NULL, Tasa DECIMAL_TEXT(18,5) NOT NULL, Total DECIMAL_TEXT(18,2) NOT NULL);
CREATE TABLE RecibosAbonos (
    IdTabla INTEGER PRIMARY KEY AUTOINCREMENT, Cxc_Transaccion TEXT NOT NULL, Numero INTEGER NOT NULL,
    IdCliente TEXT NOT NULL, CCAbo TEXT NOT NULL, NumAbo INTEGER NOT NULL, Valor DECIMAL_TEXT(18,2) NOT NULL);
)"));
}

} // namespace

// Hands over two steps to be run later: crear builds the tables, registrar ties the handlers to
// their procedure options. The handlers query those tables, so crear must have run on the database
// before any of them is called.
AreaSuite AreaRecibos()
{
    AreaSuite a;
    a.nombre = QStringLiteral("recibos");
    a.crear = crearTablasRecibos;
    a.registrar = [] {
        const QString get = QStringLiteral("qorGetCajas");
        RegistrarOpcionProcedimiento(get, QStringLiteral("13"), conceptos);
        RegistrarOpcionProcedimiento(get, QStringLiteral("14"), bancos);
        RegistrarOpcionProcedimiento(get, QStringLiteral("15"), datosCaja);
        RegistrarOpcionProcedimiento(get, QStringLiteral("16"), pagosRecibo);
        RegistrarOpcionProcedimiento(get, QStringLiteral("17"), encabezadoRecibo);
        RegistrarOpcionProcedimiento(get, QStringLiteral("18"), abonosRecibo);
        RegistrarOpcionProcedimiento(QStringLiteral("qorGetClientes"), QStringLiteral("01"),
                                     documentosAbiertos);
        RegistrarOpcionProcedimiento(QStringLiteral("qorGetMonedas"), QStringLiteral("A"), todasLasMonedas);
        const QString set = QStringLiteral("qorSetCajas");
        // A receipt is stored over several calls. "09" comes first, as it creates the header and
        // assigns the number; the lines and settlements of the other options are dropped without
        // it.
        RegistrarOpcionProcedimiento(set, QStringLiteral("09"), guardarEncabezado);
        // "10" and "11" share guardarLinea, and each wrapper only fixes the payment type: EF here
        // and CH for the cheque, the one that stores a bank.
        RegistrarOpcionProcedimiento(set, QStringLiteral("10"), [](ContextoProcedimiento& ctx) {
            return guardarLinea(ctx, QStringLiteral("EF"));
        });
        RegistrarOpcionProcedimiento(set, QStringLiteral("11"), [](ContextoProcedimiento& ctx) {
            return guardarLinea(ctx, QStringLiteral("CH"));
        });
        RegistrarOpcionProcedimiento(set, QStringLiteral("12"), guardarAbono);
    };
    return a;
}

} // namespace tramonta
