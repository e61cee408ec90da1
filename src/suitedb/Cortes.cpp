// What a cut reads of the period of this workstation's register: its invoices with the amounts the
// cut totals (value before tax, tax, total and the perception of tax-credit invoices) and whether
// each is active or annulled, and its collections summed by currency and payment type; and the
// deletion of one of the period's backing documents.
//
// Invoices carry Estado ("I" active, "A" annulled) and Otros (the perception charged on top of the
// total), added here to the invoice table. The cut totals in the base currency: an invoice in another
// currency is answered at what it was worth when collected, at the rate its collection converted
// with. The demo's open period of register 1 holds, besides the invoices of the other areas, a few of
// its own with their payments, made earlier the same day: cash in both currencies, card and cheque,
// an annulled invoice and a tax-credit invoice with perception.
#include <QDateTime>
#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <span>

#include "db/sqlite/ConexionSqlite.h"
#include "suitedb/Areas.h"
#include "suitedb/Ayudas.h"
#include "suitedb/Opciones.h"
#include "suitedb/PeriodoCaja.h"
#include "suitedb/Respaldos.h"

namespace tramonta
{

namespace
{

struct Periodo {
    long long caja = 0;
    QDateTime apertura; // invalid: the register is not open
};

// The open period of this workstation's register.
Periodo periodoDelCorte(const ContextoProcedimiento& ctx)
{
    const CajaDelEquipo c = LeerCajaDelEquipo(ctx);
    if (c.periodo <= 0 || !c.apertura.isValid())
        return {};
    return {c.caja, c.apertura};
}

// The period's invoices in another currency than the base one, each with the rate its collection
// converted with; read apart, so that a period in the base currency reads its invoices as before.
std::map<std::pair<QString, long long>, Decimal> tasasDeFacturasEnDivisa(const ContextoProcedimiento& ctx,
                                                                         const Periodo& periodo)
{
    using namespace ayudas_suite;
    TasasDeCobro tasas(ctx.db());
    // "Other than the base" as the two ranges around it, which the index seeks; an inequality would
    // have it read every invoice of the register.
    Recordset rs = ctx.Consultar(QStringLiteral(R"(
SELECT Serie, Numero, Fecha, IdMoneda, SeriePedido, NumeroPedido FROM Facturas
WHERE IdCaja = @caja AND (IdMoneda < @base COLLATE NOCASE OR IdMoneda > @base COLLATE NOCASE))"),
                                 {p("@caja", periodo.caja), p("@base", tasas.base())});
    std::map<std::pair<QString, long long>, Decimal> r;
    for (; !rs.Fin(); rs.Siguiente()) {
        if (rs["Fecha"].esNulo() || rs["Fecha"].aFechaHora() < periodo.apertura ||
            tasas.esBase(rs["IdMoneda"].aTexto()))
            continue;
        r[{rs["Serie"].aTexto(), rs["Numero"].aEntero()}] =
            tasas.dePedido(rs["SeriePedido"].textoONada(), rs["NumeroPedido"].aEntero(),
                           rs["IdMoneda"].aTexto(), rs["Fecha"].aFechaHora());
    }
    return r;
}

// Whether a row's date comes before a moment, without asking the zone's rules for each row: on a day
// with no clock change in it a date and time is its midnight's moment plus its time of day, and the
// rows come a day at a time.
class AntesDe
{
public:
    explicit AntesDe(const QDateTime& momento) : momento_(momento), ms_(momento.toMSecsSinceEpoch()) {}

    bool operator()(const Valor& fecha)
    {
        // A time on the day last found without a change is as safe as that day was.
        const FechaSinZona* sinZona = fecha.esNulo() ? nullptr : fecha.fechaSinZona();
        if (sinZona && sinZona->fecha == dia_ && dia_.isValid() && sinZona->hora.isValid())
            return medianoche_ + sinZona->hora.msecsSinceStartOfDay() < ms_;
        if (!dias_.Seguro(fecha))
            return fecha.aFechaHora() < momento_;
        const FechaSinZona& f = *fecha.fechaSinZona();
        if (f.fecha != dia_) {
            dia_ = f.fecha;
            medianoche_ = QDateTime(dia_, QTime(0, 0)).toMSecsSinceEpoch();
        }
        return medianoche_ + f.hora.msecsSinceStartOfDay() < ms_;
    }

private:
    QDateTime momento_;
    qint64 ms_;
    DiasSinCambioDeHora dias_;
    QDate dia_;
    qint64 medianoche_ = 0;
};

// A total that includes its tax, split into the value before tax (total / divisor, two places,
// rounded half to even) and the tax (the rest). A till's amounts fit in 64-bit whole numbers at those
// places, which spares a period's many rows the general division; any other goes through Decimal,
// to the same figures.
std::pair<Decimal, Decimal> separarImpuesto(const Decimal& total, const Decimal& divisor)
{
    static constexpr long long potencias[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000};
    static constexpr long long limite = 1LL << 62;
    // What a mantissa scaled by each power stays below.
    constexpr auto cotas = [] {
        std::array<long long, std::size(potencias)> c{};
        for (size_t i = 0; i < c.size(); ++i)
            c[i] = limite / potencias[i];
        return c;
    }();
    const int desplazamiento = 2 + divisor.escala() - total.escala();
    const Decimal::Mantisa d = divisor.mantisa();
    if (total.escala() <= 2 && desplazamiento >= 0 && desplazamiento < int(cotas.size()) && d > 0 &&
        d < limite && total.mantisa() > -cotas[size_t(desplazamiento)] &&
        total.mantisa() < cotas[size_t(desplazamiento)]) {
        const long long n = static_cast<long long>(total.mantisa()) * potencias[desplazamiento];
        const long long dd = static_cast<long long>(d);
        long long q = n / dd;
        const long long resto = n % dd < 0 ? -(n % dd) : n % dd;
        if (resto > dd - resto || (resto == dd - resto && q % 2 != 0))
            q += n < 0 ? -1 : 1;
        const long long centavos = static_cast<long long>(total.mantisa()) * potencias[2 - total.escala()];
        return {Decimal::desdeMantisa(q, 2), Decimal::desdeMantisa(centavos - q, 2)};
    }
    const Decimal valor = total.dividido(divisor, 2);
    return {valor, total - valor};
}

// "07": the invoices of the period, in the order they were made.
Recordset ventas(ContextoProcedimiento& ctx)
{
    using namespace ayudas_suite;
    AsegurarColumnasFacturas(ctx.db());
    const Periodo periodo = periodoDelCorte(ctx);
    if (!periodo.apertura.isValid())
        return Recordset({QStringLiteral("Serie"), QStringLiteral("Numero"), QStringLiteral("Fecha"),
                          QStringLiteral("tNit"), QStringLiteral("tNombre"), QStringLiteral("Valor"),
                          QStringLiteral("Iva"), QStringLiteral("Total"), QStringLiteral("Otros"),
                          QStringLiteral("Estado")},
                         std::vector<Recordset::Fila>{});
    enum { Serie_, Numero_, Fecha_, Nit_, Nombre_, Valor_, Iva_, Total_, Otros_, Estado_, Cuantas_ };
    const auto divisas = tasasDeFacturasEnDivisa(ctx, periodo);
    // Most periods hold none or a handful of them: a row's number tells first whether it may be one.
    std::vector<long long> numerosEnDivisa;
    for (const auto& [clave, tasa] : divisas)
        numerosEnDivisa.push_back(clave.second);
    std::sort(numerosEnDivisa.begin(), numerosEnDivisa.end());
    AntesDe antesDeAbrir(periodo.apertura);
    // The tax rate is the same on most rows: its divisor is worked out once per rate.
    std::optional<Decimal> tasaPrevia;
    Decimal divisor;
    // The statement reads the answer's columns (the total, tax included, is the stored value); each
    // row's amounts are worked out in its cells as it is read, and a row from before the opening is
    // left out then: a period can hold tens of thousands of rows, which are not gone over again.
    const auto revisar = [&](std::span<tramonta::Valor> r) {
        const tramonta::Valor& fecha = r[Fecha_];
        if (fecha.esNulo() || antesDeAbrir(fecha))
            return false;
        // A decimal cell is read in place; any other through its conversion.
        const auto importe = [](const tramonta::Valor& v) {
            const Decimal* d = v.decimalGuardado();
            return d ? *d : decimal(v);
        };
        Decimal total = importe(r[Valor_]);
        Decimal otros = importe(r[Otros_]);
        // A decimal perception that is not converted stays as it was read.
        bool otrosComoEstan = r[Otros_].decimalGuardado() != nullptr;
        const tramonta::Valor& numero = r[Numero_];
        if (!numerosEnDivisa.empty() && !numero.esNulo() &&
            std::binary_search(numerosEnDivisa.begin(), numerosEnDivisa.end(), numero.aEntero())) {
            const auto it = divisas.find({r[Serie_].aTexto(), numero.aEntero()});
            if (it != divisas.end()) {
                total = (total * it->second).redondeadoLejos(2).conEscala(2);
                otros = (otros * it->second).redondeadoLejos(2).conEscala(2);
                otrosComoEstan = false;
            }
        }
        const Decimal tasaIva = importe(r[Iva_]);
        if (!tasaPrevia || tasaIva.mantisa() != tasaPrevia->mantisa() ||
            tasaIva.escala() != tasaPrevia->escala()) {
            tasaPrevia = tasaIva;
            divisor = Decimal(1) + tasaIva.dividido(Decimal(100), 6);
        }
        // The value before tax, from the total that includes it.
        const auto [valor, iva] = separarImpuesto(total, divisor);
        r[Valor_] = tramonta::Valor(valor);
        r[Iva_] = tramonta::Valor(iva);
        r[Total_] = tramonta::Valor(total);
        if (!otrosComoEstan)
            r[Otros_] = tramonta::Valor(otros);
        return true;
    };
    return ctx.Consultar(QStringLiteral(R"(
SELECT f.Serie AS Serie, f.Numero AS Numero, f.Fecha AS Fecha, COALESCE(c.Nit, 'CF') AS tNit,
       COALESCE(c.Nombre, f.Nombre) AS tNombre, f.Valor AS Valor, f.Impuesto AS Iva, NULL AS Total,
       f.Otros AS Otros, f.Estado AS Estado
FROM Facturas f LEFT JOIN Clientes c ON c.IdCliente = f.IdCliente
WHERE f.IdCaja = @caja
ORDER BY f.Fecha, f.Serie, f.Numero)"),
                         {p("@caja", periodo.caja)}, revisar);
}

// "08": what the period's active invoices collected, by currency and payment type: the amount in
// the currency received and its worth in the base currency, change taken off.
Recordset cobrosDelCorte(ContextoProcedimiento& ctx)
{
    const Periodo periodo = periodoDelCorte(ctx);
    std::vector<Recordset::Fila> filas;
    if (periodo.apertura.isValid())
        for (const LineaCobrada& l :
             LineasCobradas(ctx.db(), PagosCobrados(ctx.db(), periodo.caja, periodo.apertura)))
            filas.push_back({Valor(l.moneda), Valor(l.tipo), Valor(l.valor), Valor(l.total)});
    return Recordset({QStringLiteral("IdMoneda"), QStringLiteral("Tipo"), QStringLiteral("Valor"),
                      QStringLiteral("Total")},
                     std::move(filas));
}

// qorSetCajas19 "08": a backing document of the open period is deleted; a deposit slip imported
// as that document can be imported again.
Recordset eliminarRespaldo(ContextoProcedimiento& ctx)
{
    using namespace ayudas_suite;
    CrearTablasRespaldos(ctx.db());
    const long long id = ctx.Entero(QStringLiteral("@IdTabla"));
    Recordset rs = ctx.Consultar(QStringLiteral(R"(
SELECT r.IdTabla FROM CajasRespaldos r JOIN CajasAperturaCierre a ON a.IdAperturaCierre = r.IdAperturaCierre
WHERE r.IdTabla = @id AND a.Estado = 'ABIERTA')"),
                                 {p("@id", id)});
    if (rs.Fin())
        return respuesta(QStringLiteral("El respaldo %1 no es de un periodo abierto").arg(id));
    ctx.Ejecutar(QStringLiteral("DELETE FROM CajasRespaldos WHERE IdTabla = @id"), {p("@id", id)});
    Recordset boletas = ctx.Consultar(
        QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'CajasBoletas'"));
    if (!boletas.Fin())
        ctx.Ejecutar(
            QStringLiteral("UPDATE CajasBoletas SET Estado = 'VALIDADA', IdRespaldo = NULL, Tasa = NULL, "
                           "FechaImporta = NULL WHERE IdRespaldo = @id"),
            {p("@id", id)});
    return respuesta(QString());
}

void crearTablasCortes(sqlite3* db)
{
    AsegurarColumnasFacturas(db);
    // The cut looks for its period's invoices in another currency among all of them: the index, in
    // the comparison's collation, finds them without going through the register's other invoices.
    EjecutarScriptSqlite(
        db, QStringLiteral("CREATE INDEX IF NOT EXISTS FacturasPorCajaYMonedaSinCaso ON Facturas "
                           "(IdCaja, IdMoneda COLLATE NOCASE)"));
    if (ConsultarSqlite(db, QStringLiteral("SELECT 1 FROM CajasAperturaCierre WHERE IdAperturaCierre = 1 AND "
                                           "IdCaja = 1 AND Estado = 'ABIERTA'"))
            .Fin())
        return;
    EjecutarScriptSqlite(db, QStringLiteral(R"(
INSERT INTO Facturas (Serie, Numero, Documento, Fecha, SeriePedido, NumeroPedido, IdCaja, IdUsuario, IdCliente,
                      Nombre, IdMoneda, Valor, Impuesto, IdTipoPago, Estado, Otros) VALUES
    ('FCT', 101, 'F', MAX(strftime('%Y-%m-%d %H:%M:%S.000', 'now', 'localtime', '-420 minutes'),
         strftime('%Y-%m-%d 00:00:01.000', 'now', 'localtime')), 'PCC', 7101, 1, 'cajero',
     'C00002', 'FERRETERIA EL MARTILLO, S.A.', 'GTQ', '1680.00', 12, 1, 'I', '0.00'),
    ('FCT', 102, 'F', MAX(strftime('%Y-%m-%d %H:%M:%S.000', 'now', 'localtime', '-400 minutes'),
         strftime('%Y-%m-%d 00:00:02.000', 'now', 'localtime')), 'PCC', 7102, 1, 'cajero',
     'C00001', 'CONSUMIDOR FINAL', 'GTQ', '385.00', 12, 1, 'I', '0.00'),
    ('FCT', 103, 'F', MAX(strftime('%Y-%m-%d %H:%M:%S.000', 'now', 'localtime', '-380 minutes'),
         strftime('%Y-%m-%d 00:00:03.000', 'now', 'localtime')), 'PCC', 7103, 1, 'cajero',
     'C00003', 'COMERCIAL LA ESPERANZA', 'GTQ', '2240.00', 12, 3, 'A', '0.00'),
    ('FCT', 104, 'F', MAX(strftime('%Y-%m-%d %H:%M:%S.000', 'now', 'localtime', '-360 minutes'),
         strftime('%Y-%m-%d 00:00:04.000', 'now', 'localtime')), 'PCC', 7104, 1, 'cajero',
     'C00004', 'MARIA JOSE PEREZ LOPEZ', 'GTQ', '924.00', 12, 6, 'I', '0.00'),
    ('CCF', 21, 'C', MAX(strftime('%Y-%m-%d %H:%M:%S.000', 'now', 'localtime', '-340 minutes'),
         strftime('%Y-%m-%d 00:00:05.000', 'now', 'localtime')), 'PCC', 7105, 1, 'cajero',
     'C00005', 'ABARROTERIA SAN JUAN', 'GTQ', '3360.00', 12, 1, 'I', '30.00');
INSERT INTO CobrosPagos (Serie, Numero, Forma, IdMoneda, Tasa, Saldo, Pago, Cambio, NumeroCaja, IdUsuario, Fecha) VALUES
    ('PCC', 7101, 'E', 'GTQ', '1', '1680.00', '1700.00', '20.00', '1', 'cajero',
     MAX(strftime('%Y-%m-%d %H:%M:%S.000', 'now', 'localtime', '-420 minutes'),
         strftime('%Y-%m-%d 00:00:01.000', 'now', 'localtime'))),
    ('PCC', 7102, 'E', 'USD', '0.1298701299', '385.00', '385.00', '0', '1', 'cajero',
     MAX(strftime('%Y-%m-%d %H:%M:%S.000', 'now', 'localtime', '-400 minutes'),
         strftime('%Y-%m-%d 00:00:02.000', 'now', 'localtime'))),
    ('PCC', 7103, 'C', 'GTQ', '1', '2240.00', '2240.00', '0', '1', 'cajero',
     MAX(strftime('%Y-%m-%d %H:%M:%S.000', 'now', 'localtime', '-380 minutes'),
         strftime('%Y-%m-%d 00:00:03.000', 'now', 'localtime'))),
    ('PCC', 7104, 'T', 'GTQ', '1', '924.00', '924.00', '0', '1', 'cajero',
     MAX(strftime('%Y-%m-%d %H:%M:%S.000', 'now', 'localtime', '-360 minutes'),
         strftime('%Y-%m-%d 00:00:04.000', 'now', 'localtime'))),
    ('PCC', 7105, 'E', 'GTQ', '1', '3390.00', '3400.00', '10.00', '1', 'cajero',
     MAX(strftime('%Y-%m-%d %H:%M:%S.000', 'now', 'localtime', '-340 minutes'),
         strftime('%Y-%m-%d 00:00:05.000', 'now', 'localtime')));
)"));
}

} // namespace

AreaSuite AreaCortes()
{
    AreaSuite a;
    a.nombre = QStringLiteral("cortes de caja");
    a.crear = crearTablasCortes;
    a.registrar = [] {
        RegistrarOpcionProcedimiento(QStringLiteral("qorGetCajas19"), QStringLiteral("07"), ventas);
        RegistrarOpcionProcedimiento(QStringLiteral("qorGetCajas19"), QStringLiteral("08"), cobrosDelCorte);
        RegistrarOpcionProcedimiento(QStringLiteral("qorSetCajas19"), QStringLiteral("08"), eliminarRespaldo);
    };
    return a;
}

} // namespace tramonta
