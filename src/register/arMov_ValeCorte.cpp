/*
 * Lays out a one-page voucher, fills it and shows its preview. The constructor places named
 * labels, lines and an image; Mostrar then looks the labels up by those same names, writes the
 * texts of Datos into them and shows the report. A file-wide pointer remembers the voucher shown
 * last for Abierto. A voucher that was shown deletes itself when its preview closes.
 */
#include "register/arMov_ValeCorte.h"

#include "platform/forms/Pantallas.h"
#include "register/frmMov_ValeCierre.h"
#include "register/frmMov_ValeCorte.h"

namespace tramonta
{

namespace
{

arMov_ValeCorte* abierto = nullptr;

} // namespace

arMov_ValeCorte::arMov_ValeCorte() : Informe(QStringLiteral("Vale"))
{
    PrintWidth = 12240;
    PageHeader.Height = 0;
    PageFooter.Height = 0;
    ReportFooter.Height = 0;
    Detail.Height = 8220;
    auto etiqueta = [this](const char* nombre, double l, double t, double w, double h,
                           const char* texto = "") {
        // The label's address is returned so that a call can go on to set a property, as VALOR
        // does with its alignment.
        return &Detail.AgregarEtiqueta(QString::fromLatin1(nombre), l, t, w, h, QString::fromUtf8(texto));
    };
    etiqueta("Label1", 7560, 180, 1080, 270, "NUMERO:");
    etiqueta("Numero", 8640, 180, 1350, 270);
    etiqueta("SINGO", 7560, 540, 450, 270);
    // The amount stands clear of its sign.
    etiqueta("VALOR", 8010, 540, 1980, 270)->Alignment = Alineacion::Derecha;
    etiqueta("Label2", 90, 1170, 1170, 270, "RECIBI DE:");
    etiqueta("NomCom", 1980, 1170, 8010, 270);
    Detail.AgregarLinea(QStringLiteral("Line1"), 1980, 1440, 9990, 1440);
    etiqueta("Label3", 90, 1710, 1800, 270, "LA CANTIDAD DE:");
    etiqueta("ValLetras", 1980, 1710, 8010, 270);
    Detail.AgregarLinea(QStringLiteral("Line2"), 1980, 1980, 9990, 1980);
    etiqueta("Label4", 90, 2250, 1800, 270, "POR CONCEPTO:");
    etiqueta("Razon", 1980, 2250, 8010, 1260);
    Detail.AgregarLinea(QStringLiteral("Line3"), 4950, 4680, 9990, 4680);
    etiqueta("Nombre", 4950, 4770, 5040, 270);
    Detail.AgregarImagen(QStringLiteral("Image2"), 90, 4680, 1080, 360);
}

arMov_ValeCorte::~arMov_ValeCorte()
{
    // An older voucher closing must not clear the pointer to a newer one.
    if (abierto == this)
        abierto = nullptr;
}

arMov_ValeCorte* arMov_ValeCorte::Abierto()
{
    return abierto;
}

arMov_ValeCorte* arMov_ValeCorte::Mostrar(const Datos& d)
{
    auto* vale = new arMov_ValeCorte;
    vale->etiqueta(QStringLiteral("Numero")).Text = QString::number(d.numero);
    vale->etiqueta(QStringLiteral("NomCom")).Text = d.nomCorp;
    vale->etiqueta(QStringLiteral("VALOR")).Text = d.valor;
    vale->etiqueta(QStringLiteral("Nombre")).Text = d.nombre;
    vale->etiqueta(QStringLiteral("Razon")).Text = d.razon;
    vale->etiqueta(QStringLiteral("SINGO")).Text = d.signo;
    vale->etiqueta(QStringLiteral("ValLetras")).Text = d.letras;
    if (!vale->Show()) {
        delete vale;
        return nullptr;
    }
    abierto = vale;
    return vale;
}

void arMov_ValeCorte::ReportStart()
{
    // The height 7920 stands for 5.5 inches, which makes 1440 units to the inch: 12240 is 8.5
    // inches and each margin half an inch.
    Papel = QSizeF(12240, 7920);
    Margenes = {720, 720, 720, 720};
}

void arMov_ValeCorte::PreviewClosed()
{
    if (auto* s = Pantallas::cargada<frmMov_ValeCierre>())
        s->Cerrar();
    if (auto* s = Pantallas::cargada<frmMov_ValeCorte>())
        s->Cerrar();
    // Must stay the last statement, since no member may be touched after it.
    delete this;
}

} // namespace tramonta
