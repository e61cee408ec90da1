/*
 * Asks for a date range and a grouping and shows the collections report for them. Load sets both
 * dates to today and fills the grouping list; Imprimir turns the chosen entry into a row of
 * Agrupaciones, which decides the query option, the break column and the report's texts. The date
 * pickers come from SelectorFecha, whose private subclass writes and reads dates with the regional
 * month names, and DisponerFiltro lays out the form. Neither function depends on this screen's
 * class.
 */
#include "register/frmRep_Cobros.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLocale>
#include <QVBoxLayout>

#include "db/OrigenInforme.h"
#include "db/Sesion.h"
#include "platform/forms/Pantallas.h"
#include "platform/text/Formato.h"
#include "register/InformesCobros.h"
#include "register/LogoEmpresa.h"
#include "shell/Empresa.h"
#include "shell/Presentacion.h"
#include "shell/RegistroOpciones.h"

namespace tramonta
{

namespace
{

// Ties a grouping's texts to its query. columna has to be a column returned for opcion, as the
// report both breaks on it and prints it.
struct Agrupacion {
    QChar letra;
    const char* opcion;
    const char* columna;
    const char* titulo;
    const char* texto;
};

// By the first letter of the chosen entry: option, break column (also the column shown), caption.
const Agrupacion Agrupaciones[] = {
    {u'C', "09", "CAJA", "CAJA", "AGRUPADO POR CAJA"},
    {u'S', "10", "SERIE", "SERIE", "AGRUPADO POR SERIE DE FACTURA"},
    {u'U', "11", "IDUSUARIO", "USUARIO", "AGRUPADO POR USUARIO"},
};

} // namespace

namespace
{

// Qt's Spanish month abbreviations are not the workstation's ("sept" against "sep"): the picker
// shows and reads its dates with the same regional texts the reports print.
class SelectorFechaRegional : public QDateEdit
{
public:
    using QDateEdit::QDateEdit;

protected:
    QString textFromDateTime(const QDateTime& fecha) const override { return FormatoFecha(fecha.date()); }

    // A text that cannot be read gives back the date already held, so a half-typed entry does not
    // wipe the value. A date that can be read starts at midnight.
    QDateTime dateTimeFromText(const QString& texto) const override
    {
        const QDate d = leer(texto);
        return d.isValid() ? QDateTime(d, QTime(0, 0)) : dateTime();
    }

    // Unreadable text is reported as Intermediate and not as Invalid, because Invalid would make
    // the editor reject the keystrokes needed to complete a date.
    QValidator::State validate(QString& texto, int&) const override
    {
        return leer(texto).isValid() ? QValidator::Acceptable : QValidator::Intermediate;
    }

private:
    // Reads day, abbreviated month and year separated by hyphens. For "15-dic-2026", with "dic" at
    // index 11 of the regional list, the month is 12. A day that does not exist, such as 31
    // February, yields an invalid QDate, which both callers test for.
    static QDate leer(const QString& texto)
    {
        const QStringList partes = texto.trimmed().split(u'-');
        if (partes.size() != 3)
            return {};
        bool diaOk = false, anioOk = false;
        const int dia = partes[0].toInt(&diaOk);
        const int anio = partes[2].toInt(&anioOk);
        // A month that is not found gives -1 + 1 = 0 and is refused below. The typed text is
        // lowered first, so the match counts on the list being in lower case.
        const int mes = RegionFormatoActual().mesesAbreviados.indexOf(partes[1].toLower()) + 1;
        if (!diaOk || !anioOk || mes < 1)
            return {};
        return QDate(anio, mes, dia);
    }
};

} // namespace

// The picker belongs to padre, which deletes it with its other children; callers keep only a
// pointer.
QDateEdit* SelectorFecha(const char* nombre, QWidget* padre)
{
    auto* f = new SelectorFechaRegional(padre);
    f->setObjectName(QString::fromLatin1(nombre));
    f->setLocale(QLocale(QLocale::Spanish, QLocale::Guatemala));
    // Its sections, in Qt's codes, are those of the same pattern.
    f->setDisplayFormat(PatronFecha);
    f->setCalendarPopup(true);
    f->setMinimumWidth(130);
    return f;
}

// Places each label and field pair on its own row in the order given, with the buttons at the
// right below them. The outer layout is installed on pantalla, so this must be called once, on a
// widget that has no layout yet.
void DisponerFiltro(QWidget* pantalla, std::initializer_list<std::pair<QWidget*, QWidget*>> filas,
                    QPushButton* imprimir, QPushButton* salida)
{
    auto* rejilla = new QGridLayout;
    int fila = 0;
    for (const auto& [rotulo, campo] : filas) {
        rejilla->addWidget(rotulo, fila, 0);
        rejilla->addWidget(campo, fila, 1);
        ++fila;
    }
    auto* botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(imprimir);
    botones->addWidget(salida);
    auto* todo = new QVBoxLayout(pantalla);
    todo->addLayout(rejilla);
    todo->addSpacing(8);
    todo->addLayout(botones);
}

frmRep_Cobros::frmRep_Cobros() : Pantalla(QStringLiteral("frmRep_Cobros"))
{
    Caption(QStringLiteral("Reporte de Cobros"));
    setFont(QFont(QStringLiteral("Tahoma"), 9));
    Label1 = Nombrado(new QLabel(QStringLiteral("FECHA INICIAL:"), this), "Label1");
    fInicial = SelectorFecha("fInicial", this);
    Label2 = Nombrado(new QLabel(QStringLiteral("FECHA FINAL:"), this), "Label2");
    fFinal = SelectorFecha("fFinal", this);
    Label3 = Nombrado(new QLabel(QStringLiteral("Agrupado por:"), this), "Label3");
    Agrupar = new QComboBox(this);
    Agrupar->setObjectName(QStringLiteral("Agrupar"));
    cImprimir = new QPushButton(QStringLiteral("Imprimir"), this);
    cImprimir->setObjectName(QStringLiteral("cImprimir"));
    cSalida = new QPushButton(QStringLiteral("Salida"), this);
    cSalida->setObjectName(QStringLiteral("cSalida"));

    DisponerFiltro(this, {{Label1, fInicial}, {Label2, fFinal}, {Label3, Agrupar}}, cImprimir, cSalida);

    connect(cImprimir, &QPushButton::clicked, this, [this] { Imprimir(); });
    connect(cSalida, &QPushButton::clicked, this, [this] { Cerrar(); });
}

void frmRep_Cobros::Load()
{
    fInicial->setDate(QDate::currentDate());
    fFinal->setDate(QDate::currentDate());
    // Cleared first so that loading again does not repeat the entries. Their first letters, C, S
    // and U, are the keys Imprimir looks up, so a renamed entry must keep its letter or have the
    // table changed with it.
    Agrupar->clear();
    Agrupar->addItems({QStringLiteral("Caja"), QStringLiteral("Serie Factura"), QStringLiteral("Usuario")});
    Agrupar->setCurrentIndex(0);
}

void frmRep_Cobros::Imprimir()
{
    // The report is used by reference, so the settings made below are written into that object.
    // Each run sets the origin, grouping and texts again, which keeps a grouping by user from
    // showing up in a later one by register.
    arRep_CobrosCaja& rep = InformeCobrosCaja();
    rep.Restart();
    rep.NuevaEjecucion();

    const QChar letra = Agrupar->currentText().isEmpty() ? QChar() : Agrupar->currentText().at(0).toUpper();
    // The first row is the fallback: an empty selection or an unknown letter prints by register.
    // "Serie Factura" gives S, hence option "10" and column SERIE.
    const Agrupacion* elegida = &Agrupaciones[0];
    for (const Agrupacion& a : Agrupaciones)
        if (a.letra == letra)
            elegida = &a;

    // Read once, so the range sent to the query and the one printed in lRangos are the same.
    const QDate desde = fInicial->date();
    const QDate hasta = fFinal->date();
    rep.Origen = OrigenComando(
        Comando::Procedimiento(QStringLiteral("qorGetCajas"))
            .Param(QStringLiteral("@FECHA_INICIAL"), desde.toString(QStringLiteral("yyyy-MM-dd")))
            .Param(QStringLiteral("@FECHA_FINAL"), hasta.toString(QStringLiteral("yyyy-MM-dd")))
            .Param(QStringLiteral("@Opcion"), QString::fromLatin1(elegida->opcion)));
    // The group's break and the field printed in its heading use the same column; if they
    // differed, the heading would not name the group it opens.
    rep.Grupo(QStringLiteral("ghAgrupa")).DataField = QString::fromLatin1(elegida->columna);
    rep.etiqueta(QStringLiteral("lblAgrupa")).Text = QString::fromLatin1(elegida->titulo);
    rep.campo(QStringLiteral("fAgrupa")).DataField = QString::fromLatin1(elegida->columna);
    rep.etiqueta(QStringLiteral("lTipo")).Text = QString::fromLatin1(elegida->texto);
    rep.etiqueta(QStringLiteral("NomCorp")).Text = SYSDATA.NOMCORP;
    rep.etiqueta(QStringLiteral("lRangos")).Text =
        QStringLiteral("DE:  ") + FormatoFecha(desde) + QStringLiteral("  A:  ") + FormatoFecha(hasta);
    rep.imagen(QStringLiteral("LogCorp")).Picture = LogoEmpresa();
    rep.etiqueta(QStringLiteral("lUsuario")).Text = Sesion.IdUsuario;
    // Comes last because the data origin and the texts have to be in place before the report is
    // shown.
    rep.Show();
}

void frmRep_Cobros::Unload()
{
    VolverAlMenu();
}

} // namespace tramonta
