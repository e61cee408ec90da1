// The boxes as the program shows them once it has loaded Qt's Spanish texts at start: their
// standard buttons read in Spanish, those of the printer choice too.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QTimer>

#include "app/TraduccionesQt.h"
#include "platform/dialogs/Dialogos.h"

using namespace tramonta;

namespace
{

// The button texts, sorted and joined by "|", of the modal box `mostrar` opens, read while it is up; then it
// is closed.
std::string BotonesDeLaCaja(const std::function<void()>& mostrar)
{
    QStringList textos;
    QTimer::singleShot(0, [&] {
        QWidget* caja = QApplication::activeModalWidget();
        if (!caja)
            return;
        for (auto* b : caja->findChildren<QAbstractButton*>())
            if (b->isVisibleTo(caja) && !b->text().isEmpty())
                textos << b->text().remove(QLatin1Char('&'));
        if (auto* d = qobject_cast<QDialog*>(caja))
            d->reject();
        else
            caja->close();
    });
    mostrar();
    textos.sort();
    return textos.join(QLatin1Char('|')).toStdString();
}

TEST(TraduccionesQt, LosBotonesDeLasCajasYDeLaEleccionDeImpresoraDicenAceptarYCancelar)
{
    auto previos = Dialogos::Instalar(nullptr); // the Qt boxes themselves
    QTranslator* traduccion = CargarTraduccionesQt(*qApp);
    ASSERT_NE(traduccion, nullptr) << "qtbase_es.qm is missing (Debian package qt6-translations-l10n)";

    EXPECT_EQ(
        BotonesDeLaCaja([] { Dialogos::Informar(QStringLiteral("Sin conexión."), QStringLiteral("Error")); }),
        "Aceptar");
    EXPECT_EQ(BotonesDeLaCaja([] { MensajeError(QStringLiteral("Sin conexión.")); }), "Aceptar");
    EXPECT_EQ(
        BotonesDeLaCaja([] {
            Dialogos::ElegirImpresora({QStringLiteral("PDF"), QStringLiteral("Caja")}, QStringLiteral("PDF"));
        }),
        "Aceptar|Cancelar");

    qApp->removeTranslator(traduccion);
    delete traduccion;
    Dialogos::Instalar(previos);
}

} // namespace
