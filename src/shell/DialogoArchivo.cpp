#include "shell/DialogoArchivo.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include "platform/dialogs/Dialogos.h"

namespace tramonta
{

QString DialogoArchivo::FiltroQt(const QString& filtro)
{
    if (filtro.isEmpty())
        return {};
    QStringList partes = filtro.split(QLatin1Char('|'));
    QStringList r;
    for (int i = 0; i < partes.size(); i += 2) {
        QString descripcion = partes[i].trimmed();
        QString patron = i + 1 < partes.size() ? partes[i + 1].trimmed() : descripcion;
        patron.replace(QLatin1Char(';'), QLatin1Char(' '));
        r << descripcion + QStringLiteral(" (") + patron + QLatin1Char(')');
    }
    return r.join(QStringLiteral(";;"));
}

QString DialogoArchivo::carpetaInicial() const
{
    QString carpeta = InitDir.trimmed();
    if (FileName.isEmpty())
        return carpeta;
    if (QFileInfo(FileName).isAbsolute() || carpeta.isEmpty())
        return FileName;
    return QDir(carpeta).filePath(FileName);
}

bool DialogoArchivo::tomar(const QString& ruta)
{
    cancelado_ = ruta.isEmpty();
    if (cancelado_)
        return false;
    FileName = ruta;
    FileTitle = QFileInfo(ruta).fileName();
    return true;
}

bool DialogoArchivo::ShowOpen()
{
    return tomar(Dialogos::AbrirArchivo(DialogTitle, carpetaInicial(), FiltroQt(Filter)));
}

bool DialogoArchivo::ShowSave()
{
    return tomar(Dialogos::GuardarArchivo(DialogTitle, carpetaInicial(), FiltroQt(Filter)));
}

} // namespace tramonta
