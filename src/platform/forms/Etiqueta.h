#pragma once
// A label with the old runtime's Tag; hand-overs write captions and keys into labels.
#include <QLabel>

namespace tramonta
{

class Etiqueta : public QLabel
{
    Q_OBJECT
public:
    explicit Etiqueta(const QString& nombre, QWidget* padre = nullptr, const QString& caption = {});

    QString Tag;
    QString Caption() const { return text(); }
    void Caption(const QString& texto) { setText(texto); }

signals:
    void clic();
    void dobleClic();

protected:
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
};

} // namespace tramonta
