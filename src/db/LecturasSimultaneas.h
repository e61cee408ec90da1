#pragma once
// Many independent reads (one item's calls each, an order's say) spread over several connections of
// the caller's own, kept while the object lives: over a distant server what the caller waits is then
// one round trip per connection in turn, not one per read. Nothing is shown; the wait cursor is up
// while it reads.
//
//   LecturasSimultaneas lecturas(4);
//   std::vector<Resultado<Recordset>> r(n, Falla{});
//   lecturas.Repartir(0, n, [&](size_t i, const LecturasSimultaneas::Leer& leer) {
//       r[i] = leer(consulta(i));
//   });
//
// Where the connections are Simultanea (SQL Server sessions, whose calls already run on threads of
// their own), each is called from a thread of its own and Repartir waits for all of them: `paso` then
// touches only what is item i's own. Otherwise the items go one after another on the caller's thread,
// on one connection. An item's reads go in order on one connection. A connection whose read could not
// run is left for the rest of the call (the items left go on the others, or one after another on
// a connection opened anew) and replaced at the next.
#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "db/Conexion.h"
#include "platform/text/Resultado.h"

namespace tramonta
{

class LecturasSimultaneas
{
public:
    // One read of an item: the rows (readable after the connection is closed), or why not.
    using Leer = std::function<Resultado<Recordset>(const Comando&)>;

    // At most `conexiones` connections, opened as AbrirConexionPropia opens them when first needed.
    explicit LecturasSimultaneas(int conexiones, const QString& cursor = {}, int tiempo = 0);
    // Hands every connection back.
    ~LecturasSimultaneas();
    LecturasSimultaneas(const LecturasSimultaneas&) = delete;
    LecturasSimultaneas& operator=(const LecturasSimultaneas&) = delete;

    // Runs paso(i, leer) for every i in [desde, hasta), each item once. An exception of a paso passes
    // to the caller once every connection has stopped.
    void Repartir(size_t desde, size_t hasta, const std::function<void(size_t, const Leer&)>& paso);

private:
    struct Puesto;
    // Closes and forgets the connections whose read failed.
    void soltarRotas();
    int maximo_;
    QString cursor_;
    int tiempo_;
    std::vector<std::unique_ptr<Puesto>> puestos_;
};

} // namespace tramonta
