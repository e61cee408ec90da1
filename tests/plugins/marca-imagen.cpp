// A picture-format plugin that reads nothing and leaves its mark when loaded (Marca.h). Its one format,
// "marcatramonta", is no picture's: Qt loads it only to ask it whether it reads a picture of a format
// not given, or when something asks for that format.
#include <QImageIOPlugin>

#include "Marca.h"

namespace
{

const tramonta::pruebas::MarcaAlCargar marca("imageformats");

} // namespace

class MarcaImagen : public QImageIOPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "org.qt-project.Qt.QImageIOHandlerFactoryInterface" FILE "marca-imagen.json")
public:
    Capabilities capabilities(QIODevice*, const QByteArray&) const override { return {}; }
    QImageIOHandler* create(QIODevice*, const QByteArray&) const override { return nullptr; }
};

#include "marca-imagen.moc"
