#include "collections/PedidosPendientes.h"

#include <QChar>
#include <QHash>
#include <algorithm>
#include <array>
#include <iterator>

#include "shell/Presentacion.h"
#include "shell/Rutinas.h"

namespace tramonta
{

namespace
{

// Result columns in the list's column order.
const std::array<QString, 6> ColumnasFila = {QStringLiteral("SERIE"),    QStringLiteral("NUMERO"),
                                             QStringLiteral("FECHA"),    QStringLiteral("TNOMBRE"),
                                             QStringLiteral("IDMONEDA"), QStringLiteral("VALOR")};
constexpr int ColumnaFecha = 2;

} // namespace

// The values of orders as one answer brought them, in its cells. The model's rows and the list's
// rows not yet shown share it. A first fill keeps the whole answer so, no value moved; a later
// answer gives only its new orders' values to a lote of their own.
struct LotePedidos {
    Recordset filas;
    std::array<size_t, 6> columnas; // where the list's columns are in `filas`
    const Valor& valor(size_t fila, size_t c) const { return filas.Celda(fila, columnas[c]); }
};

namespace
{

// The texts of one order as the list shows them.
QStringList textosPedido(const LotePedidos& lote, size_t fila)
{
    QStringList t;
    t.reserve(6);
    for (size_t c = 0; c < 6; ++c) {
        const Valor& v = lote.valor(fila, c);
        t << (int(c) == ColumnaFecha ? FormatoFechaHora(v.aFechaHora()) : TextoDeValor(v));
    }
    return t;
}

// The orders put into the list in one go, their texts made as the list reads them. They keep the
// lotes their values are in: the model's rows move on with the next reload.
class PedidosEntrantes : public TextosDiferidos
{
public:
    QStringList Textos(int fila) const override
    {
        const size_t k = size_t(fila);
        return hechos[k].isEmpty() ? textosPedido(*filas[k].first, filas[k].second) : hechos[k];
    }
    std::vector<std::shared_ptr<const LotePedidos>> lotes;
    std::vector<std::pair<const LotePedidos*, size_t>> filas;
    std::vector<QStringList> hechos; // those already made, or empty
};

// One order put into the list (one came back, one arrived), with no more than it needs: the lote
// its values are in, or its texts.
class PedidoEntrante : public TextosDiferidos
{
public:
    QStringList Textos(int) const override { return lote ? textosPedido(*lote, fila) : hechos; }
    std::shared_ptr<const LotePedidos> lote;
    size_t fila = 0;
    QStringList hechos;
};

// A lote of its own for values laid out in the list's columns, row after row.
std::shared_ptr<LotePedidos> lotePropio(CeldasLeidas celdas)
{
    return std::make_shared<LotePedidos>(
        LotePedidos{Recordset(QStringList(ColumnasFila.begin(), ColumnasFila.end()), std::move(celdas)),
                    {0, 1, 2, 3, 4, 5}});
}

int indiceColumna(const Recordset& rs, const QString& nombre)
{
    const QStringList& columnas = rs.Columnas();
    for (int i = 0; i < columnas.size(); ++i)
        if (columnas.at(i).compare(nombre, Qt::CaseInsensitive) == 0)
            return i;
    throw ErrorBaseDatos(QStringLiteral("Falta la columna ") + nombre);
}

} // namespace

PedidosPendientes::PedidosPendientes() = default;
PedidosPendientes::~PedidosPendientes() = default;

const Valor& PedidosPendientes::Fila::crudo(size_t c) const
{
    return lote->valor(fila, c);
}

const QStringList& PedidosPendientes::Textos(int i)
{
    Fila& f = filas_[size_t(i)];
    if (f.textos.isEmpty())
        f.textos = textosPedido(*f.lote, f.fila);
    return f.textos;
}

std::pair<QString, QString> PedidosPendientes::SerieNumero(int i) const
{
    const Fila& f = filas_[size_t(i)];
    if (!f.textos.isEmpty())
        return {f.textos.at(0), f.textos.at(1)};
    return {TextoDeValor(f.crudo(0)), TextoDeValor(f.crudo(1))};
}

std::shared_ptr<TextosDiferidos> PedidosPendientes::Entrantes(int desde, int cuantas) const
{
    // A few orders in a lote of a few rows (orders that arrived) get their texts now: a row the list
    // never shows would otherwise keep that lote for as long as it waits, after the model gathered
    // its values elsewhere.
    const auto ahora = [&](const Fila& f) {
        return !f.textos.isEmpty() ||
               (cuantas <= PocasEntrantes && f.lote->filas.FilasReservadas() <= size_t(PocasEntrantes));
    };
    if (cuantas == 1) {
        auto entra = std::make_shared<PedidoEntrante>();
        const Fila& f = filas_[size_t(desde)];
        if (ahora(f)) {
            entra->hechos = f.textos.isEmpty() ? textosPedido(*f.lote, f.fila) : f.textos;
        } else {
            for (const auto& l : lotes_)
                if (l.get() == f.lote)
                    entra->lote = l;
            entra->fila = f.fila;
        }
        return entra;
    }
    auto entran = std::make_shared<PedidosEntrantes>();
    entran->filas.reserve(size_t(cuantas));
    entran->hechos.reserve(size_t(cuantas));
    std::vector<const LotePedidos*> leidos;
    for (int k = desde; k < desde + cuantas; ++k) {
        const Fila& f = filas_[size_t(k)];
        entran->filas.emplace_back(f.lote, f.fila);
        if (ahora(f)) {
            entran->hechos.push_back(f.textos.isEmpty() ? textosPedido(*f.lote, f.fila) : f.textos);
            continue;
        }
        entran->hechos.emplace_back();
        if (leidos.empty() || leidos.back() != f.lote)
            leidos.push_back(f.lote);
    }
    // Only the lotes its rows read: the others may go as the model moves on.
    for (const auto& l : lotes_)
        if (std::find(leidos.begin(), leidos.end(), l.get()) != leidos.end())
            entran->lotes.push_back(l);
    return entran;
}

size_t PedidosPendientes::Lotes() const
{
    return lotes_.size();
}

size_t PedidosPendientes::FilasGuardadas() const
{
    size_t n = 0;
    for (const auto& l : lotes_)
        n += l->filas.FilasReservadas();
    return n;
}

// Series and number as the lookups key an order.
QString clavePedido(const Valor& serie, const Valor& numero)
{
    return TextoDeValor(serie) + QChar(0x1f) + TextoDeValor(numero);
}

// Its texts are made when first needed; what would keep them from being made is found when the row
// is read: a Null, a date that is none.
void comprobarValor(const Valor& v, int c, DiasSinCambioDeHora& dias)
{
    if (c == ColumnaFecha || v.tipo() == Valor::Tipo::FechaHora) {
        if (!dias.Seguro(v))
            (void)v.aFechaHora();
    } else if (v.esNulo()) {
        throw ErrorUsoNulo();
    }
}

// An answer read into a Recordset: its rows compared through their values.
struct PedidosPendientes::DeRecordset {
    Recordset& rs;
    const PedidosPendientes& modelo;
    std::array<size_t, 6> indices{};
    Recordset::TodasLas todas;

    DeRecordset(Recordset& r, const PedidosPendientes& m) : rs(r), modelo(m), todas(r.TodasLasFilas())
    {
        if (!todas.empty())
            for (size_t c = 0; c < ColumnasFila.size(); ++c)
                indices[c] = size_t(indiceColumna(rs, ColumnasFila[c]));
    }
    size_t Filas() const { return todas.size(); }
    bool mismos(size_t i, const LotePedidos* lote, size_t fila) const
    {
        const Recordset::VistaFila f = todas[i];
        for (size_t c = 0; c < indices.size(); ++c)
            if (!(f[indices[c]] == lote->valor(fila, c)))
                return false;
        return true;
    }
    bool Igual(size_t i, size_t k) const { return mismos(i, modelo.filas_[k].lote, modelo.filas_[k].fila); }
    bool IgualIda(size_t i, const Ida& ida) const { return mismos(i, ida.lote, ida.fila); }
    size_t Cabeza() const
    {
        size_t cabeza = 0;
        while (cabeza < todas.size() && cabeza < modelo.filas_.size() && Igual(cabeza, cabeza))
            ++cabeza;
        return cabeza;
    }
    bool Cola(size_t i, size_t k) const { return Igual(i, k); }
    QString Clave(size_t i) const { return clavePedido(todas[i][indices[0]], todas[i][indices[1]]); }
    void Comprobar(size_t i, DiasSinCambioDeHora& dias)
    {
        for (size_t c = 0; c < indices.size(); ++c)
            comprobarValor(todas[i][indices[c]], int(c), dias);
    }
    // The lote of the new rows `leidas`, and whether its rows are numbered as the answer's.
    std::shared_ptr<LotePedidos> Lote(const std::vector<size_t>& leidas, bool& entera)
    {
        // Most of the answer new (the first fill): the answer is kept as it is. Otherwise its new
        // orders' values are moved out, so that a few new orders do not keep a whole answer.
        entera = leidas.size() * 2 >= todas.size();
        if (entera) {
            auto lote = std::make_shared<LotePedidos>(LotePedidos{std::move(rs), indices});
            lote->filas.Cerrar(); // the values stay; the connection they came from goes
            return lote;
        }
        CeldasLeidas celdas(indices.size(), leidas.size());
        for (size_t i : leidas)
            for (size_t c = 0; c < indices.size(); ++c)
                celdas.Agregar(std::move(rs.Celda(i, indices[c])).Propio());
        return lotePropio(std::move(celdas));
    }
    // Nothing of its rows' bytes is kept: the next answer is compared through the values.
    std::string Crudo(size_t) const { return {}; }
    void Terminar(PedidosPendientes& m)
    {
        m.crudas_.Limpiar();
        m.crudas_.Ajustar();
        m.forma_.clear();
    }
};

// An answer whose rows came raw: its rows compared by their bytes with the kept ones, the values
// made only for the rows that are new.
struct PedidosPendientes::DeLectura {
    LecturaPedidos& l;
    const PedidosPendientes& modelo;
    CeldasLeidas hechas{6};

    DeLectura(LecturaPedidos& lectura, const PedidosPendientes& m) : l(lectura), modelo(m) {}
    size_t Filas() const { return l.filas_; }
    std::string_view Nueva(size_t i) const
    {
        return i < l.cabeza_ ? modelo.crudas_.Fila(i) : l.resto_.Fila(i - l.cabeza_);
    }
    bool Igual(size_t i, size_t k) const { return l.comparable_ && Nueva(i) == modelo.crudas_.Fila(k); }
    bool IgualIda(size_t i, const Ida& ida) const
    {
        return l.comparable_ && !ida.crudo.empty() && Nueva(i) == ida.crudo;
    }
    size_t Cabeza() const { return l.cabeza_; }
    bool Cola(size_t i, size_t k) const { return Igual(i, k); }
    Valor Hacer(size_t i, size_t c) const
    {
        const CeldaCruda celda =
            i < l.cabeza_ ? modelo.crudas_.Celda(i, c) : l.resto_.Celda(i - l.cabeza_, c);
        return l.hacer_(l.lugares_[c], celda);
    }
    QString Clave(size_t i) const { return clavePedido(Hacer(i, 0), Hacer(i, 1)); }
    void Comprobar(size_t i, DiasSinCambioDeHora& dias)
    {
        for (size_t c = 0; c < 6; ++c)
            comprobarValor(hechas.Agregar(Hacer(i, c)), int(c), dias);
    }
    // The values made for the new rows, in their order.
    std::shared_ptr<LotePedidos> Lote(const std::vector<size_t>&, bool& entera)
    {
        entera = false;
        return lotePropio(std::move(hechas));
    }
    std::string Crudo(size_t k) const
    {
        const std::string_view f = modelo.crudas_.Fila(k);
        return std::string(f);
    }
    void Terminar(PedidosPendientes& m)
    {
        FilasEnBytes todas;
        todas.Reservar(l.filas_, modelo.crudas_.Bytes() + l.resto_.Bytes());
        for (size_t i = 0; i < l.filas_; ++i)
            todas.AgregarCrudo(Nueva(i));
        m.crudas_.swap(todas);
        m.forma_ = l.forma_;
    }
};

void LecturaPedidos::Empezar(const QStringList& columnas, const QByteArray& forma, HacerValor hacer)
{
    for (size_t c = 0; c < ColumnasFila.size(); ++c) {
        qsizetype i = 0;
        while (i < columnas.size() && columnas.at(i).compare(ColumnasFila[c], Qt::CaseInsensitive) != 0)
            ++i;
        if (i == columnas.size()) {
            falta_ = ColumnasFila[c];
            break;
        }
        lugares_[c] = size_t(i);
    }
    for (qsizetype i = 0; i < columnas.size() && err_ < 0; ++i)
        if (columnas.at(i).compare(QLatin1String("ERR"), Qt::CaseInsensitive) == 0)
            err_ = int(i);
    // Kept bytes of another form (another back end's answer, columns in other places) are no measure.
    forma_ = forma;
    for (size_t c : lugares_)
        forma_ += QByteArray::number(qulonglong(c)) + ',';
    comparable_ = !modelo_.forma_.isEmpty() && modelo_.forma_ == forma_ &&
                  modelo_.crudas_.Filas() == modelo_.filas_.size();
    hacer_ = std::move(hacer);
    empezada_ = true;
}

void LecturaPedidos::Fila(std::span<const CeldaCruda> celdas)
{
    // A missing column fails an answer with rows; one without rows empties the list.
    if (!falta_.isEmpty())
        throw ErrorBaseDatos(QStringLiteral("Falta la columna ") + falta_);
    if (filas_ == 0 && err_ >= 0) {
        const QString texto = hacer_(size_t(err_), celdas[size_t(err_)]).textoONada();
        if (!texto.trimmed().isEmpty())
            rechazo_ = texto;
    }
    if (filas_ == cabeza_ && comparable_ && cabeza_ < modelo_.crudas_.Filas() &&
        modelo_.crudas_.Igual(cabeza_, celdas, lugares_)) {
        ++cabeza_;
        ++filas_;
        return;
    }
    resto_.Agregar(celdas, lugares_);
    ++filas_;
}

void PedidosPendientes::Leer(Recordset& rs)
{
    DeRecordset respuesta(rs, *this);
    leer(respuesta);
}

void PedidosPendientes::Leer(LecturaPedidos& lectura)
{
    DeLectura respuesta(lectura, *this);
    leer(respuesta);
}

template <class Respuesta> void PedidosPendientes::leer(Respuesta& r)
{
    igualQueAntes_ = false;
    const size_t n = r.Filas(), m = filas_.size();
    if (n == 0) {
        cambio_ = {0, int(m), 0};
        filas_.clear();
        lotes_.clear();
        idas_.clear();
        r.Terminar(*this);
        return;
    }

    // Most ticks bring the same rows in the same order, and most others differ from the last one in
    // one place (an order invoiced, one arrived): only the rows between the equal head and the equal
    // tail are made again.
    const size_t cabeza = r.Cabeza();
    if (cabeza == n && n == m) {
        igualQueAntes_ = true;
        cambio_ = {int(n), 0, 0};
        return;
    }
    size_t cola = 0;
    while (cola < n - cabeza && cola < m - cabeza && r.Cola(n - 1 - cola, m - 1 - cola))
        ++cola;
    const size_t viejas = m - cabeza - cola, nuevas = n - cabeza - cola;

    // Between them, the texts of an order whose values are the same as at the last reload are kept.
    QHash<QString, size_t> previas;
    if (viejas > 0 && nuevas > 0) {
        previas.reserve(qsizetype(viejas));
        for (size_t k = cabeza; k < cabeza + viejas; ++k)
            previas.insert(clavePedido(filas_[k].crudo(0), filas_[k].crudo(1)), k);
    }
    std::vector<Fila> medio;
    medio.reserve(nuevas);
    std::vector<size_t> leidas;           // the answer's rows that are new orders, in medio's empty places
    std::vector<char> tomadas(viejas, 0); // the old rows kept in medio
    QStringList vueltas;                  // orders that left and came back with the same values
    DiasSinCambioDeHora dias;
    for (size_t i = cabeza; i < cabeza + nuevas; ++i) {
        // Its series and number as the lookups key them, made once and only when one is looked in.
        QString k;
        const auto claveFila = [&]() -> const QString& {
            if (k.isNull())
                k = r.Clave(i);
            return k;
        };
        const auto previa = previas.isEmpty() ? previas.constEnd() : previas.constFind(claveFila());
        if (previa != previas.constEnd() && r.Igual(i, *previa)) {
            medio.push_back(filas_[*previa]);
            tomadas[*previa - cabeza] = 1;
            continue;
        }
        // An order that left and is back as it was reads its values where they still are.
        if (!idas_.isEmpty()) {
            const auto ida = idas_.constFind(claveFila());
            if (ida != idas_.constEnd() && r.IgualIda(i, *ida)) {
                medio.push_back(Fila{ida->lote, ida->fila, {}});
                vueltas << ida.key();
                continue;
            }
        }
        r.Comprobar(i, dias);
        medio.emplace_back();
        leidas.push_back(i);
    }
    // Nothing has been touched until every new row could be read.
    if (!leidas.empty()) {
        bool entera = false;
        std::shared_ptr<LotePedidos> lote = r.Lote(leidas, entera);
        size_t k = 0;
        for (Fila& v : medio)
            if (!v.lote) {
                v.lote = lote.get();
                v.fila = entera ? leidas[k] : k;
                ++k;
            }
        lotes_.push_back(std::move(lote));
    }
    // The orders that leave now, when a few do: their values stay in their lotes while some row
    // reads those, for the order to come back to.
    for (const QString& k : vueltas)
        idas_.remove(k);
    const size_t salen = viejas - size_t(std::count(tomadas.begin(), tomadas.end(), 1));
    if (salen > 0 && salen <= size_t(PocasEntrantes))
        for (size_t k = cabeza; k < cabeza + viejas; ++k)
            if (!tomadas[k - cabeza])
                idas_.insert(clavePedido(filas_[k].crudo(0), filas_[k].crudo(1)),
                             Ida{filas_[k].lote, filas_[k].fila, r.Crudo(k)});
    r.Terminar(*this);
    cambio_ = {int(cabeza), int(viejas), int(nuevas)};
    if (viejas == m) {
        // Every row is new (the first reload): they are taken as they are.
        filas_ = std::move(medio);
    } else {
        const auto desde = filas_.begin() + std::ptrdiff_t(cabeza);
        const size_t comunes = std::min(viejas, nuevas);
        std::move(medio.begin(), medio.begin() + std::ptrdiff_t(comunes), desde);
        if (viejas > nuevas)
            filas_.erase(desde + std::ptrdiff_t(comunes), desde + std::ptrdiff_t(viejas));
        else
            filas_.insert(desde + std::ptrdiff_t(comunes),
                          std::make_move_iterator(medio.begin() + std::ptrdiff_t(comunes)),
                          std::make_move_iterator(medio.end()));
    }
    soltarLotes();
    for (auto i = idas_.begin(); i != idas_.end();)
        i = std::any_of(lotes_.begin(), lotes_.end(), [&](const auto& l) { return l.get() == i->lote; })
                ? std::next(i)
                : idas_.erase(i);
}

void PedidosPendientes::soltarLotes()
{
    if (lotes_.size() < 2)
        return;
    // A lote no row reads any more goes; one that rows still read stays whole.
    std::vector<char> leido(lotes_.size(), 0);
    const LotePedidos* ultimo = nullptr;
    for (const Fila& v : filas_) {
        if (v.lote == ultimo)
            continue;
        ultimo = v.lote;
        for (size_t l = 0; l < lotes_.size(); ++l)
            if (lotes_[l].get() == v.lote)
                leido[l] = 1;
    }
    size_t quedan = 0, guardadas = 0;
    for (size_t l = 0; l < lotes_.size(); ++l)
        if (leido[l]) {
            guardadas += lotes_[l]->filas.FilasReservadas(); // what it costs, not what it shows
            lotes_[quedan++] = std::move(lotes_[l]);
        }
    lotes_.resize(quedan);
    // Lotes kept whole for a few rows each: the rows' values are copied into one lote of their own
    // (copied: the list's rows not yet shown may still read the old ones).
    if (guardadas > 2 * filas_.size() + CeldasLeidas::FilasPorBloque) {
        juntarFuera(nullptr);
        return;
    }
    // Orders that came back one at a time, each in a lote of its own: what a lote costs besides its
    // rows would pile up over a day, so the rows of all but the largest lote are gathered into one.
    if (lotes_.size() > MaximoLotes) {
        size_t mayor = 0;
        for (size_t l = 1; l < lotes_.size(); ++l)
            if (lotes_[l]->filas.FilasReservadas() > lotes_[mayor]->filas.FilasReservadas())
                mayor = l;
        juntarFuera(lotes_[mayor].get());
    }
}

void PedidosPendientes::juntarFuera(const LotePedidos* queda)
{
    size_t cuantas = 0;
    for (const Fila& v : filas_)
        cuantas += v.lote != queda;
    CeldasLeidas celdas(ColumnasFila.size(), cuantas);
    for (const Fila& v : filas_)
        if (v.lote != queda)
            for (size_t c = 0; c < ColumnasFila.size(); ++c)
                celdas.Agregar(Valor(v.crudo(c)).Propio());
    auto lote = lotePropio(std::move(celdas));
    size_t k = 0;
    for (Fila& v : filas_)
        if (v.lote != queda) {
            v.lote = lote.get();
            v.fila = k++;
        }
    std::vector<std::shared_ptr<const LotePedidos>> quedan;
    for (auto& l : lotes_)
        if (l.get() == queda)
            quedan.push_back(std::move(l));
    quedan.push_back(std::move(lote));
    lotes_ = std::move(quedan);
}

} // namespace tramonta
