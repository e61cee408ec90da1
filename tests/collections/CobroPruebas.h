#pragma once
// What the collection-screen tests share: a scripted server and boxes, a cashier, the company
// switches restored afterwards, a settings file of their own, the invoices handed to the output
// step, and every screen unloaded at the end.
#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>
#include <ostream>

#include "collections/SalidaFactura.h"
#include "collections/frmMov_CobrosCon.h"
#include "collections/frmMov_CobrosData.h"
#include "db/Sesion.h"
#include "platform/forms/Pantallas.h"
#include "shell/Empresa.h"
#include "shell/RegistroOpciones.h"
#include "support/PruebaGuionada.h"
#include "support/Pruebas.h"
#include "support/ScriptedDb.h"
#include "support/ScriptedDialogs.h"
#include "support/TempDir.h"

namespace tramonta::pruebas
{

// The collection header of an order as the server answers it.
inline Recordset Encabezado(const char* valor, const char* cobrado, long long tipo = 1,
                            const char* nombre = "Contado efectivo", const char* impuesto = "12")
{
    return ScriptedDb::Filas(
        {"IdTipoPago", "fPago", "VALOR", "COBRADO", "Impuesto"},
        {{Valor(tipo), Valor(nombre), Valor(D(valor)), Valor(D(cobrado)), Valor(D(impuesto))}});
}

// The currencies of qorGetMonedas "08": quetzales and dollars.
inline Recordset Monedas()
{
    return ScriptedDb::Filas({"IdMoneda", "Descripcion"}, {{Valor("GTQ"), Valor("QUETZALES")},
                                                           {Valor("USD"), Valor("DOLARES AMERICANOS")}});
}

// A rate as qorGetTasas "01" answers it without an error, with the currency of the sale.
inline Recordset Tasa(const char* tasa, const char* monedaVenta = "GTQ")
{
    return ScriptedDb::Filas({"ERROR", "ERRDESC", "TASA", "MONEDA_V"},
                             {{Valor(0), Valor(""), Valor(D(tasa)), Valor(monedaVenta)}});
}

class PruebaCobro : public PruebaGuionada
{
protected:
    void SetUp() override
    {
        empresa_ = SYSDATA;
        SYSDATA.IdAgencia = QStringLiteral("gt");
        SYSDATA.IdCliente = 5;
        Sesion.IdUsuario = QStringLiteral("cajero");
        Sesion.CadenaConexion = QStringLiteral("Data Source=servidor");
        Sesion.ArchivoIni = dir.archivo(QStringLiteral("Velora.ini"));
        FijarVolverAlMenu([] {});
        FijarSalidaFactura([this](const QString& serie, long long numero) {
            facturas << serie + QLatin1Char('-') + QString::number(numero);
        });
    }
    void TearDown() override
    {
        Pantallas::descargarTodas();
        procesar();
        FijarSalidaFactura({});
        FijarVolverAlMenu({});
        SYSDATA = empresa_;
    }

    // The pending-orders screen of register `caja`, loaded but not shown (it only carries the register).
    frmMov_CobrosCon* pendientes(const QString& caja = QStringLiteral("1"))
    {
        auto* con = Pantallas::de<frmMov_CobrosCon>();
        con->tRefresh->stop();
        con->Tag = caja;
        return con;
    }

    // The collection screen for an order, opened as the pending-orders screen opens it.
    frmMov_CobrosData* abrirCobro(const char* serie = "PCA", const char* numero = "1002",
                                  const char* cliente = "FERRETERIA EL MARTILLO, S.A.")
    {
        auto* cobro = EntregarPedidoACobro(serie, numero, cliente);
        Pantallas::abrirModal(Pantallas::cargada<frmMov_CobrosCon>(), cobro);
        procesar();
        return cobro;
    }

    int cuantas(const QString& procedimiento, const QString& opcion = {}) const
    {
        return int(db.LlamadasA(procedimiento, opcion).size());
    }
    // Every call from now on, by procedure name and option.
    QStringList nombresDesde(size_t desde) const
    {
        QStringList r;
        const auto& todas = db.Llamadas();
        for (size_t i = desde; i < todas.size(); ++i) {
            const Valor* op = todas[i].parametro(QStringLiteral("@Opcion"));
            r << todas[i].texto + (op ? QLatin1Char(' ') + op->textoONada() : QString());
        }
        return r;
    }

    ScriptedDialogs cajas;
    TempDir dir;
    QStringList facturas;

private:
    RegistroSysData empresa_;
};

} // namespace tramonta::pruebas

inline void PrintTo(const QStringList& l, std::ostream* os)
{
    *os << "{\"" << l.join(QStringLiteral("\", \"")).toStdString() << "\"}";
}
