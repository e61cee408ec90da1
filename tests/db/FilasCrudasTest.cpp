// The SQLite reader's rows taken raw: each cell's kind and bytes as fetched, the values they make
// equal to a Recordset's of the same statement, and the bytes kept of a row equal only to the same
// cells.
#include <gtest/gtest.h>

#include "db/FilasCrudas.h"
#include "db/sqlite/BibliotecaSqlite.h"
#include "db/sqlite/ConexionSqlite.h"
#include "support/TempDir.h"

using namespace tramonta;

namespace
{

// Every row as handed, with the values its cells make.
class Recogidas : public LectorFilas
{
public:
    void Empezar(const QStringList& c, const QByteArray& f, HacerValor h) override
    {
        columnas = c;
        forma = f;
        hacer = std::move(h);
    }
    void Fila(std::span<const CeldaCruda> celdas) override
    {
        std::vector<CeldaCruda::Tipo> t;
        Recordset::Fila v;
        for (size_t c = 0; c < celdas.size(); ++c) {
            t.push_back(celdas[c].tipo);
            v.push_back(hacer(c, celdas[c]));
        }
        tipos.push_back(t);
        valores.push_back(v);
        std::vector<size_t> todas(celdas.size());
        for (size_t c = 0; c < todas.size(); ++c)
            todas[c] = c;
        guardadas.Agregar(celdas, todas);
        // The kept bytes equal the cells they were kept from, and give each back.
        EXPECT_TRUE(guardadas.Igual(guardadas.Filas() - 1, celdas, todas));
        for (size_t c = 0; c < celdas.size(); ++c)
            EXPECT_EQ(hacer(c, guardadas.Celda(guardadas.Filas() - 1, c)).describir(), v[c].describir());
    }
    QStringList columnas;
    QByteArray forma;
    HacerValor hacer;
    std::vector<std::vector<CeldaCruda::Tipo>> tipos;
    std::vector<Recordset::Fila> valores;
    FilasEnBytes guardadas;
};

class FilasCrudasSqlite : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(Sqlite3().open_v2(dir.archivo("t.db").toUtf8().constData(), &db,
                                    SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr),
                  SQLITE_OK);
        EjecutarScriptSqlite(db, QStringLiteral(R"(
CREATE TABLE T (a TEXT, n INTEGER, d DATETIME, v DECIMAL(18,2), b BIT, r REAL, x BLOB);
INSERT INTO T VALUES ('PCA', 1, '2024-07-01 08:00:00', '12.50', 1, 1.5, x'00ff');
INSERT INTO T VALUES ('ÑANDÚ', 2, ' 2024-07-01 08:00:01.250 ', 13, 0, 2, NULL);
INSERT INTO T VALUES (NULL, NULL, NULL, NULL, NULL, NULL, NULL);
INSERT INTO T VALUES ('', 4, '2024-07-02', 14.25, '1', -0.0, '');
INSERT INTO T VALUES ('PCA', 5, '2024-07-01 08:00:00', '12.5', 1, 1.5, x'00fe');
)"));
    }
    void TearDown() override { Sqlite3().close_v2(db); }
    pruebas::TempDir dir;
    sqlite3* db = nullptr;
    const QString sql = QStringLiteral("SELECT a, n, d, v, b, r, x FROM T ORDER BY rowid");
};

TEST_F(FilasCrudasSqlite, EachRawCellMakesTheValueARecordsetHoldsOfIt)
{
    const Recordset rs = ConsultarSqlite(db, sql);
    Recogidas r;
    ConsultarSqlite(db, sql, {}, r);
    EXPECT_EQ(r.columnas, rs.Columnas());
    ASSERT_EQ(r.valores.size(), size_t(rs.Filas()));
    for (size_t f = 0; f < r.valores.size(); ++f)
        for (size_t c = 0; c < 7; ++c) {
            SCOPED_TRACE(testing::Message() << "row " << f << " column " << c);
            EXPECT_EQ(r.valores[f][c].describir(), rs.Celda(f, c).describir());
            EXPECT_TRUE(r.valores[f][c] == rs.Celda(f, c));
        }
    using T = CeldaCruda::Tipo;
    // A DECIMAL column has SQLite's numeric affinity: its "12.50" is stored as a floating number.
    const std::vector<T> primera = {T::Texto, T::Entero, T::Texto, T::Real, T::Entero, T::Real, T::Bytes};
    EXPECT_EQ(r.tipos[0], primera);
    EXPECT_EQ(r.tipos[2], std::vector<T>(7, T::Nulo));
    // A Boolean column is read as SQLite's number of whatever it holds.
    EXPECT_EQ(r.tipos[3][4], T::Entero);
}

TEST_F(FilasCrudasSqlite, KeptBytesEqualOnlyTheSameCells)
{
    Recogidas r;
    ConsultarSqlite(db, sql, {}, r);
    ASSERT_EQ(r.guardadas.Filas(), 5u);
    // Rows 0 and 4 differ only in the number and the blob's last byte: no two rows' bytes are equal.
    for (size_t i = 0; i < 5; ++i)
        for (size_t k = 0; k < 5; ++k)
            EXPECT_EQ(r.guardadas.Fila(i) == r.guardadas.Fila(k), i == k) << i << " " << k;
}

// Two cells compare what they hold whichever form each is in: a text still as read against a string
// of its own, ASCII or not, valid UTF-8 or not.
TEST(ValorIgualdad, ATextAsReadEqualsTheSameStringAndNoOther)
{
    TextosLeidos textos;
    struct Caso {
        const char* leido; // bytes
        QString propio;
        bool igual;
    };
    const Caso casos[] = {
        {"PCA", QStringLiteral("PCA"), true},
        {"PCA", QStringLiteral("PCB"), false},
        {"PCA", QStringLiteral("PC"), false},
        {"PC", QStringLiteral("PCA"), false},
        {"", QString(""), true},
        {"ÑANDÚ", QStringLiteral("ÑANDÚ"), true},
        {"ÑANDÚ", QStringLiteral("ÑANDU"), false},
        {"AÑ", QStringLiteral("AN"), false},
        {"A\xff", QString::fromUtf8("A\xff"), true}, // not UTF-8: read as U+FFFD on both sides
        {"A\xff", QStringLiteral("A"), false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.leido);
        const Valor leido(textos.Guardar(c.leido));
        const Valor propio(c.propio);
        EXPECT_EQ(leido == propio, c.igual);
        EXPECT_EQ(propio == leido, c.igual);
        EXPECT_EQ(leido == Valor(textos.Guardar(c.propio.toUtf8().toStdString())), c.igual);
    }
    EXPECT_FALSE(Valor(textos.Guardar("5")) == Valor(5));
    EXPECT_FALSE(Valor::Nulo(Valor::Tipo::Texto) == Valor(QString()));
    EXPECT_TRUE(Valor::Nulo(Valor::Tipo::Decimal) == Valor::Nulo(Valor::Tipo::Decimal));
    EXPECT_FALSE(Valor::Nulo(Valor::Tipo::Decimal) == Valor::Nulo(Valor::Tipo::Entero));
    EXPECT_TRUE(Valor(Decimal::desdeMantisa(1250, 2)) == Valor(Decimal::desdeMantisa(125, 1)));
    EXPECT_FALSE(Valor(Decimal::desdeMantisa(1250, 2)) == Valor(Decimal::desdeMantisa(1251, 2)));
}

} // namespace
