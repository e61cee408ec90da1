/*
 * Runs the general lookup dialog: the user searches, picks a row, and the row's values land in
 * controls of the calling screen. Everything about the call travels in the global
 * ParametrosConsulta, which the caller fills before opening. Load shapes the list from the
 * definition of the lookup type, BuscarConsulta fills it, and Elegir delivers the choice in the
 * way ModoConsulta says. The caller is disabled while the dialog is open and must be enabled again
 * when it closes.
 */
#include "shell/zConsultas.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QVBoxLayout>

#include "db/Operacion.h"
#include "platform/forms/CajaMascara.h"
#include "platform/forms/CajaTexto.h"
#include "platform/forms/Etiqueta.h"
#include "platform/forms/Lista.h"
#include "platform/forms/Pantallas.h"
#include "platform/text/Formato.h"
#include "shell/ConsultasRegistro.h"
#include "shell/ConsultasTipos.h"
#include "shell/FiltrosTeclado.h"

namespace tramonta
{

// One set for the whole program, read live by the methods below and not copied, so it must stay
// unchanged while a lookup is open.
RegistroParametrosConsulta ParametrosConsulta;
bool BuscarAlCargar = false;

namespace
{

QFont fuenteTahoma(double puntos)
{
    QFont f(QStringLiteral("Tahoma"));
    f.setPointSizeF(puntos);
    return f;
}

// A date as the old runtime's IsDate took one: the lookup's own "dd-mmm-yyyy", the regional short
// date, or the server's ISO form.
std::optional<QDate> leerFecha(const QString& texto)
{
    // Empty or unreadable text gives no date, and the caller chooses the substitute.
    const QString t = texto.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    const RegionFormato& region = RegionFormatoActual();
    const QStringList partes = t.split(QLatin1Char('-'));
    if (partes.size() == 3) {
        // The month is matched by the region's abbreviations, ignoring case. Where "mar" is the
        // third, "05-mar-2024" gives m = 2 and so month 3. An ISO date also splits into three
        // parts, but its numeric middle matches no month name and it falls through to the patterns
        // below.
        for (int m = 0; m < region.mesesAbreviados.size(); ++m) {
            if (partes[1].compare(region.mesesAbreviados[m], Qt::CaseInsensitive) != 0)
                continue;
            bool okDia = false;
            bool okAnio = false;
            QDate d(partes[2].toInt(&okAnio), m + 1, partes[0].toInt(&okDia));
            if (okDia && okAnio && d.isValid())
                return d;
        }
    }
    // The regional pattern goes first, so it wins where both could read the text.
    for (const QString& patron : {region.fechaCorta, QStringLiteral("yyyy-MM-dd")}) {
        QDate d = QDate::fromString(t, patron);
        if (d.isValid())
            return d;
    }
    // fromString needs the whole text to match, so a date followed by a time needs a pattern of
    // its own. The time is dropped.
    QDateTime dt = QDateTime::fromString(t, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (dt.isValid())
        return dt.date();
    return std::nullopt;
}

void escribirTexto(QWidget* control, const QString& texto)
{
    // qobject_cast gives null for a null pointer, so an unset control is simply ignored, as is any
    // other kind of widget.
    if (auto* caja = qobject_cast<QLineEdit*>(control))
        caja->setText(texto);
    else if (auto* combo = qobject_cast<QComboBox*>(control))
        combo->setCurrentText(texto);
    else if (auto* etiqueta = qobject_cast<QLabel*>(control))
        etiqueta->setText(texto);
}

} // namespace

zConsultas::zConsultas() : Pantalla(QStringLiteral("zConsultas"))
{
    Caption(QStringLiteral("Consulta"));
    auto* l = new QVBoxLayout(this);
    Consulta = new CajaTexto(QStringLiteral("Consulta"), this);
    Consulta->setMaxLength(100);
    Consulta->setFont(fuenteTahoma(9.75));
    Consulta->SeleccionarAlEnfocar(true);
    // Typed letters become capitals; pasted text keeps its case.
    Consulta->FiltroTecla = [](QChar c, CajaTexto&) { return QChar(Mayusculas(c.unicode())); };
    lvData = new Lista(QStringLiteral("lvData"), this);
    lvData->setFont(fuenteTahoma(9.75));
    lvData->AgregarColumna(QStringLiteral("Codigo"), 1200);
    lvData->AgregarColumna(QStringLiteral("Descripcion"), 5500);
    Param1 = new Etiqueta(QStringLiteral("Param1"), this);
    Param1->setVisible(false);
    l->addWidget(Consulta);
    l->addWidget(lvData);
    resize(560, 420);
    connect(lvData, &Lista::dobleClic, this, [this](int) { Elegir(); });
}

void zConsultas::Load()
{
    if (ParametrosConsulta.FormaLlamadora)
        ParametrosConsulta.FormaLlamadora->setEnabled(false);
    // Elegir compares the mode with literals in capitals, so "tag" must become "TAG" here or no
    // branch would match.
    ParametrosConsulta.ModoConsulta = ParametrosConsulta.ModoConsulta.toUpper();

    if (const DefinicionConsulta* tipo = BuscarDefinicionConsulta(ParametrosConsulta.TipoConsulta)) {
        if (!tipo->caption.isEmpty())
            Caption(tipo->caption);
        // The constructor already made two columns, which are renamed and resized; further ones
        // are added. A definition of four columns reuses 0 and 1 and adds 2 and 3.
        for (int c = 0; c < int(tipo->columnas.size()); ++c) {
            const auto& col = tipo->columnas[c];
            if (c < lvData->Columnas()) {
                lvData->headerItem()->setText(c, col.titulo);
                lvData->FijarAnchoColumna(c, col.ancho);
            } else {
                lvData->AgregarColumna(col.titulo, col.ancho);
            }
        }
        if (tipo->fuente > 0)
            lvData->setFont(fuenteTahoma(tipo->fuente));
        // The definition has the last word when it sets a value; otherwise the one already in the
        // global stands.
        if (tipo->buscarAlCargar)
            BuscarAlCargar = *tipo->buscarAlCargar;
    }
    if (BuscarAlCargar)
        BuscarConsulta();
}

void zConsultas::BuscarConsulta()
{
    // Emptied before the checks, so a search that cannot run leaves no rows from the previous one
    // to be picked.
    lvData->Limpiar();
    const DefinicionConsulta* tipo = BuscarDefinicionConsulta(ParametrosConsulta.TipoConsulta);
    if (!tipo)
        return;
    const QString texto = TextoParaBuscar(*tipo, Consulta->text());
    // Shows the user the text really searched for. The box is left alone when nothing changed,
    // because setText would move the cursor.
    if (texto != Consulta->text())
        Consulta->setText(texto);
    const QString tag =
        ParametrosConsulta.FormaLlamadora ? ParametrosConsulta.FormaLlamadora->Tag : QString();
    // No command means that there is nothing to ask the server, and the list stays empty.
    std::optional<Comando> llamada = LlamadaDeConsulta(*tipo, texto, tag, ParametrosConsulta.SqlConsulta);
    if (!llamada)
        return;

    Operacion op;
    if (!op.Abierta())
        return;
    Recordset rs = op.Ejecutar(*llamada);
    for (; !rs.Fin(); rs.Siguiente()) {
        // The first value becomes column 0, which Elegir later delivers as the code, and the rest
        // fill the following columns. The row must have at least one value, since first() on an
        // empty list is not allowed.
        QStringList fila = FilaDeConsulta(*tipo, rs);
        lvData->AgregarItem(fila.first(), fila.mid(1));
    }
    rs.Cerrar();
}

void zConsultas::Elegir()
{
    if (lvData->Cantidad() == 0)
        return;
    const int i = lvData->Seleccionado();
    if (i < 0)
        return;
    // Lookups differ in their number of columns; one the list lacks reads as empty text.
    auto sub = [&](int n) { return n < lvData->Columnas() ? lvData->Texto(i, n) : QString(); };
    const QString codigo = lvData->Texto(i, 0);
    const QString nombre = sub(1);
    auto& p = ParametrosConsulta;
    const QString& modo = p.ModoConsulta;

    // A target the caller left unset is skipped rather than written through a null reference.
    auto texto = [](auto* control, const QString& t) {
        if (control)
            control->setText(t);
    };
    auto tag = [](auto* control, const QString& t) {
        if (control)
            control->Tag = t;
    };
    if (modo == QLatin1String("TAG")) {
        // The code first, so a change handler of the target that reads its Tag sees the new code.
        tag(p.ControlDestino.data(), codigo);
        texto(p.ControlDestino.data(), nombre);
    } else if (modo == QLatin1String("NOR")) {
        texto(p.ControlDestino.data(), codigo);
    } else if (modo == QLatin1String("TXT")) {
        // The second target may be a box, a combo or a label, so its text goes through
        // escribirTexto, which finds out the kind.
        texto(p.ControlDestino.data(), codigo);
        escribirTexto(p.ControlDestino2, nombre);
    } else if (modo == QLatin1String("CLV")) {
        texto(p.ControlDestino.data(), codigo);
        texto(p.EtiquetaDestino1.data(), nombre);
        // Column 3 is the text shown and column 2 the value kept behind it in the Tag.
        texto(p.EtiquetaDestino2.data(), sub(3));
        tag(p.EtiquetaDestino2.data(), sub(2));
    } else if (modo == QLatin1String("LBL")) {
        texto(p.ControlDestino.data(), codigo);
        texto(p.EtiquetaDestino1.data(), nombre);
    } else if (modo == QLatin1String("LOT")) {
        tag(p.ControlDestino.data(), codigo);
        texto(p.ControlDestino.data(), nombre);
        const QDate hoy = QDate::currentDate();
        // Missing or unreadable dates fall back to today for the first target and to 365 days from
        // today for the second.
        if (p.FechaDestino1)
            p.FechaDestino1->setDate(leerFecha(sub(2)).value_or(hoy));
        if (p.FechaDestino2)
            p.FechaDestino2->setDate(leerFecha(sub(3)).value_or(hoy.addDays(365)));
    } else if (EsModoQueRegistra(modo)) {
        // A refusal keeps the dialog open with its list, for another pick or a close.
        if (!RegistrarEleccion(*this, modo, {codigo, nombre, {sub(2), sub(3), sub(4)}}))
            return;
    }
    // A mode that matches no branch writes nothing and still closes the dialog.
    Cerrar();
}

void zConsultas::KeyPress(Tecla& t)
{
    // 13 is Enter and 27 is Esc. Enter searches from the box and picks from the list; Esc goes
    // back one step, from the list to the box and from the box out of the dialog. The character is
    // cleared before acting, so later readers of the key find none.
    const ushort c = t.caracter.unicode();
    if (t.control == Consulta) {
        if (c == 13) {
            t.caracter = QChar();
            BuscarConsulta();
        } else if (c == 27) {
            t.caracter = QChar();
            Cerrar();
        }
    } else if (t.control == lvData) {
        if (c == 13) {
            t.caracter = QChar();
            Elegir();
        } else if (c == 27) {
            t.caracter = QChar();
            Consulta->setFocus();
        }
    }
}

void zConsultas::KeyUp(Tecla& t)
{
    // Down moves into the list only when it has rows, so the focus never lands on an empty list.
    if (t.control == Consulta && t.Es(Qt::Key_Down) && lvData->Cantidad() > 0)
        lvData->setFocus();
}

void zConsultas::Unload()
{
    // Opened through MostrarConsulta the forms layer gives the caller back; opened any other way the
    // dialog does it itself.
    Pantalla* llamadora = ParametrosConsulta.FormaLlamadora;
    if (llamadora && llamadora != Llamador()) {
        // Enabled first, because a disabled window cannot take the focus.
        llamadora->setEnabled(true);
        llamadora->DarFoco();
    }
}

void MostrarConsulta()
{
    auto* dialogo = Pantallas::de<zConsultas>();
    // The caller must have filled ParametrosConsulta by now, since the dialog takes no other
    // arguments.
    Pantallas::abrirModal(ParametrosConsulta.FormaLlamadora, dialogo);
}

} // namespace tramonta
