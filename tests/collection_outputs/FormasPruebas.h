#pragma once
// What the dot-matrix form tests share: a three-line invoice as each query option answers it, the
// settings file, the recording printer, and reading where a text landed in the transcript.
#include <QMap>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <optional>

#include "collections/frmMov_CobrosData.h"
#include "db/Sesion.h"
#include "platform/forms/Pantallas.h"
#include "platform/printing/Impresora.h"
#include "platform/text/Formato.h"
#include "shell/Empresa.h"
#include "support/Pruebas.h"
#include "support/RecordingPrinter.h"
#include "support/ScriptedDb.h"
#include "support/ScriptedDialogs.h"
#include "support/TempDir.h"

namespace tramonta::pruebas
{

// A form layout function itself, so that case tables can name and compare them.
using LayoutMatriz = bool (*)(const QString& serie, long long numero, double largo);

using Campos = QMap<QString, Valor>;

// An invoice as qorGetFacturas answers it: the header columns repeated on every line row.
struct FacturaPrueba {
    Campos encabezado;
    std::vector<Campos> lineas;

    Recordset Respuesta() const
    {
        QStringList columnas = encabezado.keys();
        if (!lineas.empty())
            columnas += lineas.front().keys();
        std::vector<Recordset::Fila> filas;
        for (const Campos& l : lineas) {
            Recordset::Fila f;
            for (const Valor& v : encabezado)
                f.push_back(v);
            for (const Valor& v : l)
                f.push_back(v);
            filas.push_back(f);
        }
        return ScriptedDb::Filas(columnas, filas);
    }
};

inline QDateTime Momento(int a, int m, int d, int h = 0, int min = 0, int s = 0)
{
    return QDateTime(QDate(a, m, d), QTime(h, min, s));
}

// Option "D": customer columns with a "t", breakdown columns, unit price without tax.
inline FacturaPrueba FacturaD(const QString& serie = QStringLiteral("FM11"),
                              const QString& desglose = QStringLiteral("N"))
{
    FacturaPrueba f;
    f.encabezado = {
        {"SERIE", serie},
        {"NUMERO", 1507LL},
        {"Fecha", Momento(2024, 8, 5, 10, 15, 30)},
        {"Vence", Momento(2024, 9, 4)},
        {"tNit", "08011999123456"},
        {"tNombre", "FERRETERIA EL MARTILLO"},
        {"tDireccion", "BARRIO EL CENTRO, TEGUCIGALPA"},
        {"tCliente", "C00002"},
        {"Entrega", "BODEGA 3, COLONIA KENNEDY"},
        {"Instrucciones", "ENTREGAR ANTES DE LAS 10"},
        {"PED_ID", "   1042"},
        {"DIAS", 30LL},
        {"PAGO", "CREDITO"},
        {"IdVendedor", "V07"},
        {"Hora_Operado", Momento(2024, 8, 5, 10, 15, 30)},
        {"Hora_Impreso", Momento(2024, 8, 5, 14, 7, 5)},
        {"Desglozar", desglose},
        {"IdTipoPrecio", "N"},
    };
    auto linea = [](const char* cant, const char* factor, const char* base, const char* tipo, const char* id,
                    const char* articulo, const char* pres, const char* ps, const char* simp,
                    const char* timp, const char* pf, const char* imp) {
        return Campos{{"Cantidad", D(cant)},  {"Factor", D(factor)},   {"Base", base},
                      {"Tipo", tipo},         {"IdArticulo", id},      {"Articulo", articulo},
                      {"Presentacion", pres}, {"PSImpuesto", D(ps)},   {"SImpuesto", D(simp)},
                      {"tImpuesto", D(timp)}, {"Precio_Final", D(pf)}, {"Impuesto", D(imp)}};
    };
    f.lineas = {
        linea("2", "12", "UNIDAD", "UNIDAD", "A-100", "JABON DE TOCADOR", "CAJA 12 U", "120.00", "240.00",
              "36.00", "138.00", "18.00"),
        linea("1.5", "24", "BOTELLA", "BOTELLA 1 L", "B-2040", "ACEITE VEGETAL", "FARDO 24 U", "480.00",
              "720.00", "108.00", "552.00", "72.00"),
        linea("3", "1", "BOLSA", "BOLSA", "C-7", "AZUCAR BLANCA 1 LB", "BOLSA", "8.50", "25.50", "0.00",
              "8.50", "0.00"),
    };
    return f;
}

// Option "O": customer columns without a "t" and the line value.
inline FacturaPrueba FacturaO(const QString& serie = QStringLiteral("FM25"))
{
    FacturaPrueba f;
    f.encabezado = {
        {"SERIE", serie},
        {"NUMERO", 1507LL},
        {"Fecha", Momento(2024, 8, 5, 9, 0, 0)},
        {"Nit", "1234567-8"},
        {"Nombre", "COMERCIAL LA ESPERANZA"},
        {"Direccion", "CALZADA ROOSEVELT 22-50 ZONA 7"},
        {"IdCliente", "C00003"},
        {"Entrega", "MISMA DIRECCION"},
        {"PED_ID", "  877"},
        {"DIAS", 0LL},
        {"PAGO", "CONTADO"},
        {"IdVendedor", "V02"},
    };
    auto linea = [](const char* cant, const char* id, const char* articulo, const char* pres, const char* pf,
                    const char* imp, const char* simp, const char* timp, const char* valor) {
        return Campos{{"Cantidad", D(cant)},  {"IdArticulo", id},      {"Articulo", articulo},
                      {"Presentacion", pres}, {"Precio_Final", D(pf)}, {"Impuesto", D(imp)},
                      {"SImpuesto", D(simp)}, {"tImpuesto", D(timp)},  {"Valor", D(valor)}};
    };
    f.lineas = {
        linea("2", "A-100", "JABON DE TOCADOR", "CAJA 12 U", "112.00", "12.00", "200.00", "24.00", "224.00"),
        linea("10", "D-55", "FRIJOL NEGRO", "QUINTAL", "1120.00", "120.00", "10000.00", "1200.00",
              "11200.00"),
        linea("0.5", "E-9", "ARROZ", "ARROBA", "56.00", "6.00", "25.00", "3.00", "28.00"),
    };
    return f;
}

class PruebaForma : public ::testing::Test
{
protected:
    void SetUp() override { PrepararCajero(carpeta, ""); }
    void TearDown() override
    {
        Pantallas::descargarTodas();
        Printer.Reiniciar();
    }

    void Ini(const QByteArray& contenido) { EscribirArchivo(Sesion.ArchivoIni, contenido); }

    void Responder(const QString& opcion, const FacturaPrueba& f)
    {
        db.Responder("qorGetFacturas", opcion, f.Respuesta());
    }

    // The collection screen that invoiced, loaded as the output step finds it.
    frmMov_CobrosData* Cobro() { return Pantallas::de<frmMov_CobrosData>(); }
    bool CobroAbierto() const { return Pantallas::cargada<frmMov_CobrosData>() != nullptr; }

    TempDir carpeta;
    ScriptedDb db;
    ScriptedDialogs cajas;
};

// "x,y" of the transcript line that printed exactly `texto`; empty when none did.
inline QString Donde(const QStringList& lineas, const QString& texto)
{
    const QString fin = QStringLiteral(" cm ") + TextoTranscripcion(texto);
    for (const QString& l : lineas)
        if (l.startsWith(QLatin1String("texto ")) && l.endsWith(fin))
            return l.mid(6, l.size() - 6 - fin.size());
    return {};
}

// Every "x,y" where `texto` printed, in order.
inline QStringList TodosDonde(const QStringList& lineas, const QString& texto)
{
    QStringList r;
    const QString fin = QStringLiteral(" cm ") + TextoTranscripcion(texto);
    for (const QString& l : lineas)
        if (l.startsWith(QLatin1String("texto ")) && l.endsWith(fin))
            r << l.mid(6, l.size() - 6 - fin.size());
    return r;
}

// The texts printed at the given row y (as the transcript writes it), left to right as printed.
inline QStringList TextosEnFila(const QStringList& lineas, const QString& y)
{
    QStringList r;
    static const QRegularExpression re(QStringLiteral("^texto ([-0-9.]+),([-0-9.]+) cm \"(.*)\"$"));
    for (const QString& l : lineas) {
        const auto m = re.match(l);
        if (m.hasMatch() && m.captured(2) == y)
            r << m.captured(1) + QStringLiteral(":") + m.captured(3);
    }
    return r;
}

} // namespace tramonta::pruebas
