// A platform plugin in name only (its key "marcatramonta"): it leaves its mark when loaded
// (Marca.h) and offers no platform, so that a program asked for "marcatramonta;offscreen" goes on
// with the next one.
#include <QObject>

#include "Marca.h"

namespace
{

const tramonta::pruebas::MarcaAlCargar marca("platforms");

} // namespace

class MarcaPlataforma : public QObject
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "org.qt-project.Qt.QPA.QPlatformIntegrationFactoryInterface.5.3" FILE
                          "marca-plataforma.json")
};

#include "marca-plataforma.moc"
