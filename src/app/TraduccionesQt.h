#pragma once
// Qt's own texts in Spanish: the standard buttons of message boxes and dialogs ("Aceptar",
// "Cancelar") and the rest of Qt's dialogs, from Qt's own translations (qtbase_es, Debian's
// qt6-translations-l10n). Without that file Qt's English texts stay.
#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace tramonta
{

// Installs the translation into `app`; answers it (owned by `app`), or null when the file is missing.
inline QTranslator* CargarTraduccionesQt(QCoreApplication& app)
{
    auto* t = new QTranslator(&app);
    if (!t->load(QStringLiteral("qtbase_es"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete t;
        return nullptr;
    }
    app.installTranslator(t);
    return t;
}

} // namespace tramonta
