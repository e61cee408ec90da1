#pragma once
// The model behind the pending-orders list: the orders of the last answer of the register's list,
// in the answer's order, with the texts the list shows for them. Each reload is compared with the
// one before it, so that the list is told which rows changed rather than rebuilt:
//
//   PedidosPendientes pedidos;
//   pedidos.Leer(rs);                      // throws on an unusable answer, leaving the rows as they were
//   const auto c = pedidos.UltimoCambio(); // rows [c.desde, c.desde + c.viejas) became c.nuevas rows
//   pedidos.Textos(i);                     // SERIE, NUMERO, FECHA, CLIENTE, MONEDA, VALOR as shown
//
// The values stay in the answers that brought them ("lotes"), row after row. A lote no row reads any
// more is let go, and lotes of a few rows each are gathered into one.
//
// Over a back end that hands its rows raw, a reload reads them through a LecturaPedidos instead: the
// model keeps the bytes of the last answer's rows, each row fetched is compared with them as it
// comes, and values are made only for the rows that differ (on a steady tick, none):
//
//   LecturaPedidos lectura(pedidos);
//   Recordset rs = conexion.Ejecutar(comando, lectura);
//   lectura.Empezada() ? pedidos.Leer(lectura) : pedidos.Leer(rs);
#include <QHash>
#include <QString>
#include <QStringList>
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "db/FilasCrudas.h"
#include "db/Recordset.h"
#include "platform/forms/Lista.h"

namespace tramonta
{

// The values of orders as one answer brought them (PedidosPendientes.cpp).
struct LotePedidos;
class PedidosPendientes;

// One reload's rows taken raw, compared with the model's as they come; the model is not touched
// until PedidosPendientes::Leer takes it. Made for one answer.
class LecturaPedidos : public LectorFilas
{
public:
    explicit LecturaPedidos(const PedidosPendientes& modelo) : modelo_(modelo) {}
    void Empezar(const QStringList& columnas, const QByteArray& forma, HacerValor hacer) override;
    void Fila(std::span<const CeldaCruda> celdas) override;
    // The rows came raw: the answer to read is this one.
    bool Empezada() const { return empezada_; }
    // The server's refusal in the first row's text column ERR, as a Recordset's reader finds it.
    std::optional<QString> Rechazo() const { return rechazo_; }

private:
    friend class PedidosPendientes;
    const PedidosPendientes& modelo_;
    bool empezada_ = false;
    bool comparable_ = false; // the model's kept bytes came in the same form
    std::array<size_t, 6> lugares_{};
    int err_ = -1;
    QString falta_; // a column of the list the answer lacks
    QByteArray forma_;
    HacerValor hacer_;
    size_t filas_ = 0;
    size_t cabeza_ = 0;  // rows, from the first, equal to the model's at their places
    FilasEnBytes resto_; // the rows from the first that differs on
    std::optional<QString> rechazo_;
};

class PedidosPendientes
{
public:
    // What the last Leer changed: `nuevas` rows from `desde` on took the place of `viejas` rows; the
    // rows before and after them are the same, row for row.
    struct Cambio {
        int desde = 0;
        int viejas = 0;
        int nuevas = 0;
    };

    PedidosPendientes();
    ~PedidosPendientes();

    // Brings the rows to the answer's; an answer without rows empties them. Throws on an unusable
    // answer (a missing column, a Null, a date that is none), leaving them as they were. The answer's
    // values stay in it, or are moved out of it, for the rows it brings.
    void Leer(Recordset& rs);
    // The same for an answer whose rows came raw; throws as above, leaving the rows as they were.
    void Leer(LecturaPedidos& lectura);

    int Filas() const { return int(filas_.size()); }
    // The last answer was the one before it, row for row.
    bool IgualQueAntes() const { return igualQueAntes_; }
    Cambio UltimoCambio() const { return cambio_; }

    // The texts of order `i` as the list shows them, made when first asked for.
    const QStringList& Textos(int i);
    // Its series and number as the list shows them, without making its other texts.
    std::pair<QString, QString> SerieNumero(int i) const;
    // Orders [desde, desde + cuantas) for the list to take in one go, their texts made as the list
    // reads them; they keep their values alive however the model moves on.
    std::shared_ptr<TextosDiferidos> Entrantes(int desde, int cuantas) const;

    // The rows of values the model holds room for, in every lote it keeps, and how many lotes it
    // keeps: a measure of what it costs.
    size_t FilasGuardadas() const;
    size_t Lotes() const;

    // The most lotes kept at once besides those the rule on reserved rows gathers.
    static constexpr size_t MaximoLotes = 8;
    // Orders put into the list in one go up to this many get their texts made at once.
    static constexpr int PocasEntrantes = 16;

private:
    friend class LecturaPedidos;
    struct Fila {
        const LotePedidos* lote = nullptr;
        size_t fila = 0;
        QStringList textos; // empty until first needed: most rows are never compared
        const Valor& crudo(size_t c) const;
    };
    // Lets go the lotes no row reads, and gathers the rows into one when lotes kept for a few rows
    // each hold far more than the rows.
    void soltarLotes();
    // Copies the values of every row not read from `queda` into one lote of their own; the lotes
    // kept are `queda` (unless null) and that one.
    void juntarFuera(const LotePedidos* queda);
    // The reload's work, from either kind of answer (PedidosPendientes.cpp).
    template <class Respuesta> void leer(Respuesta& respuesta);
    struct DeRecordset;
    struct DeLectura;

    // An order that left, where its values still are and, when it came raw, its bytes.
    struct Ida {
        const LotePedidos* lote = nullptr;
        size_t fila = 0;
        std::string crudo;
    };

    std::vector<Fila> filas_;
    // The lotes some row reads from.
    std::vector<std::shared_ptr<const LotePedidos>> lotes_;
    // Orders that left a few at a time, by series and number, and where their values still are.
    QHash<QString, Ida> idas_;
    // The bytes of the rows of the last answer, row for row, when it came raw (in `forma_`); none
    // when it came as a Recordset.
    FilasEnBytes crudas_;
    QByteArray forma_;
    bool igualQueAntes_ = false;
    Cambio cambio_;
};

} // namespace tramonta
