// The company: its settings row and named parameters.
#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include "db/sqlite/ConexionSqlite.h"
#include "suitedb/Areas.h"

namespace tramonta
{

namespace
{

// The demo company's logo, drawn rather than shipped: a green hill under a sun, as PNG.
QByteArray LogoDemo()
{
    // The drawing works in pixel coordinates on a 128 by 128 canvas, so the positions below are
    // absolute and don't follow a change of size.
    QImage img(128, 128, QImage::Format_ARGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xF2, 0xB1, 0x34));
    p.drawEllipse(QPointF(84, 40), 18, 18);
    // The outline runs from the left edge at y 118 over the curve to the right edge at y 104, then
    // closes along the bottom corners. Painting order matters: the dark strip comes last and
    // covers the hill's lowest 10 rows.
    QPainterPath cerro;
    cerro.moveTo(0, 118);
    cerro.cubicTo(30, 50, 70, 50, 128, 104);
    cerro.lineTo(128, 128);
    cerro.lineTo(0, 128);
    cerro.closeSubpath();
    p.setBrush(QColor(0x2E, 0x7D, 0x32));
    p.drawPath(cerro);
    p.setBrush(QColor(0x1B, 0x5E, 0x20));
    p.drawRect(0, 118, 128, 10);
    // Ends painting before the image is encoded. The buffer then writes straight into png, which
    // is declared first and so outlives it.
    p.end();
    QByteArray png;
    QBuffer b(&png);
    b.open(QIODevice::WriteOnly);
    img.save(&b, "PNG");
    return png;
}

} // namespace

AreaSuite AreaEmpresa()
{
    AreaSuite a;
    a.nombre = QStringLiteral("empresa");
    a.crear = [](sqlite3* db) {
        // The script must run first, since it inserts the one SYSDATA row without its LOGO. NOCASE
        // on the key makes 'fel' and 'FEL' the same parameter, so a second spelling can't be
        // inserted.
        EjecutarScriptSqlite(db, QStringLiteral(R"(
CREATE TABLE SYSDATA (
    NOMCORP TEXT, LOGO BLOB, LOGO_INDEX INTEGER, IdAgencia TEXT, IdCliente INTEGER,
    XHTTP TEXT, XFTP TEXT, ContaFormatoCuentas TEXT, eServicio TEXT, TQVER TEXT);
INSERT INTO SYSDATA (NOMCORP, LOGO_INDEX, IdAgencia, IdCliente, XHTTP, XFTP, ContaFormatoCuentas, eServicio, TQVER)
VALUES ('Distribuidora Tramonta, S.A.', 1, 'gt', 5, '127.0.0.1:8081', '127.0.0.1', '#-##-##-###', '',
        '1.0.0.550');

CREATE TABLE Parametros (Parametro TEXT PRIMARY KEY COLLATE NOCASE, Valor TEXT);
INSERT INTO Parametros (Parametro, Valor) VALUES
    ('FEL', 'S'),
    ('CCF', 'N'),
    ('FelAdendas', '0'),
    ('FelUsuario1', 'DEMO_FEL'),
    ('FelUsuario2', 'DEMO_FEL'),
    ('FelPassword1', ''),
    ('FelPassword2', ''),
    ('FelMail1', 'facturacion@tramonta.example'),
    ('corpNIT', '12345678'),
    ('FESVFirmador', ''),
    ('FESVAmbiente', '00'),
    ('FESVToken', ''),
    ('FESVRecepcion', '');
)"));
        // The image is bound as bytes rather than written into the script. The UPDATE needs no
        // WHERE because the table has just that one row at this point.
        EjecutarSqlite(db, QStringLiteral("UPDATE SYSDATA SET LOGO = @Logo"),
                       {{QStringLiteral("@Logo"), Valor::Bytes(LogoDemo())}});
    };
    return a;
}

} // namespace tramonta
