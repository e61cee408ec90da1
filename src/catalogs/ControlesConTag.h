#pragma once
// A push button and a plain drop-down with the old runtime's Tag, where a hand-over keeps a key in
// a button or a drop-down that shows no code column.
#include <QComboBox>
#include <QPushButton>

namespace tramonta
{

class BotonConTag : public QPushButton
{
public:
    BotonConTag(const QString& nombre, const QString& caption, QWidget* padre = nullptr)
        : QPushButton(caption, padre)
    {
        setObjectName(nombre);
    }
    QString Tag;
};

class ComboConTag : public QComboBox
{
public:
    explicit ComboConTag(const QString& nombre, QWidget* padre = nullptr) : QComboBox(padre)
    {
        setObjectName(nombre);
    }
    QString Tag;
};

} // namespace tramonta
