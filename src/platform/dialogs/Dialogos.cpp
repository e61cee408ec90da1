#include "platform/dialogs/Dialogos.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

namespace tramonta {

namespace {

QWidget* ventanaActiva() { return QApplication::activeWindow(); }

class DialogosQt : public ImplementacionDialogos {
public:
    void informar(const QString& texto, const QString& titulo) override
    {
        QMessageBox caja(QMessageBox::Information, titulo, texto, QMessageBox::Ok, ventanaActiva());
        caja.exec();
    }
    void mensaje(const QString& texto) override
    {
        QMessageBox caja(QMessageBox::NoIcon, Dialogos::TituloPrograma, texto, QMessageBox::Ok, ventanaActiva());
        caja.exec();
    }
    bool preguntarSiNo(const QString& texto, const QString& titulo) override
    {
        QMessageBox caja(QMessageBox::Question, titulo, texto, QMessageBox::NoButton, ventanaActiva());
        QAbstractButton* si = caja.addButton(QStringLiteral("Sí"), QMessageBox::YesRole);
        caja.addButton(QStringLiteral("No"), QMessageBox::NoRole);
        caja.exec();
        return caja.clickedButton() == si;
    }
    QString pedirTexto(const QString& pregunta, const QString& titulo, const QString& defecto) override
    {
        bool ok = false;
        QString t = QInputDialog::getText(ventanaActiva(), titulo, pregunta, QLineEdit::Normal, defecto, &ok);
        return ok ? t : QString();
    }
    QString abrirArchivo(const QString& titulo, const QString& carpeta, const QString& filtro) override
    {
        return QFileDialog::getOpenFileName(ventanaActiva(), titulo, carpeta, filtro);
    }
    QString guardarArchivo(const QString& titulo, const QString& carpeta, const QString& filtro) override
    {
        return QFileDialog::getSaveFileName(ventanaActiva(), titulo, carpeta, filtro);
    }
    QString elegirImpresora(const QStringList& impresoras, const QString& actual) override
    {
        bool ok = false;
        int i = std::max<int>(0, impresoras.indexOf(actual));
        QString t = QInputDialog::getItem(ventanaActiva(), QStringLiteral("Imprimir"),
                                          QStringLiteral("Impresora:"), impresoras, i, false, &ok);
        return ok ? t : QString();
    }
};

std::shared_ptr<ImplementacionDialogos>& actual()
{
    static std::shared_ptr<ImplementacionDialogos> impl = std::make_shared<DialogosQt>();
    return impl;
}

} // namespace

namespace Dialogos {

void Informar(const QString& texto, const QString& titulo) { actual()->informar(texto, titulo); }
void Mensaje(const QString& texto) { actual()->mensaje(texto); }
bool PreguntarSiNo(const QString& texto, const QString& titulo) { return actual()->preguntarSiNo(texto, titulo); }
QString PedirTexto(const QString& pregunta, const QString& titulo, const QString& defecto)
{
    return actual()->pedirTexto(pregunta, titulo, defecto);
}
QString AbrirArchivo(const QString& titulo, const QString& carpeta, const QString& filtro)
{
    return actual()->abrirArchivo(titulo, carpeta, filtro);
}
QString GuardarArchivo(const QString& titulo, const QString& carpeta, const QString& filtro)
{
    return actual()->guardarArchivo(titulo, carpeta, filtro);
}
QString ElegirImpresora(const QStringList& impresoras, const QString& actualNombre)
{
    return actual()->elegirImpresora(impresoras, actualNombre);
}

std::shared_ptr<ImplementacionDialogos> Instalar(std::shared_ptr<ImplementacionDialogos> impl)
{
    auto previo = actual();
    actual() = impl ? std::move(impl) : std::make_shared<DialogosQt>();
    return previo;
}

} // namespace Dialogos

void MensajeError(const QString& texto) { Dialogos::Informar(texto, QStringLiteral("Error")); }

} // namespace tramonta
