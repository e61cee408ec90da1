#pragma once
// A text box with the old runtime's hooks:
// - FiltroTecla sees each typed character (13 Enter, 27 Esc, 8 backspace and printable text; never
//   pasted text, never Ctrl combinations) after the screen's own KeyPress, and answers the character
//   to insert: the same, another one, or 0 to swallow it. Filters such as SoloNumeros or ValidaPunto
//   plug in here:  Valor->FiltroTecla = [](QChar c, CajaTexto& caja) { return ...; };
//   Text put into the box by code or by a paste passes no filter.
// - SeleccionarAlEnfocar(true): the whole text is selected whenever the box receives the focus.
// - recibioFoco / perdioFoco: GotFocus and LostFocus (where the screens reformat an amount on leaving).
#include <QLineEdit>
#include <functional>

namespace tramonta
{

class CajaTexto : public QLineEdit
{
    Q_OBJECT
public:
    explicit CajaTexto(const QString& nombre, QWidget* padre = nullptr);

    QString Tag;
    std::function<QChar(QChar caracter, CajaTexto& caja)> FiltroTecla;

    // The limit applies to what is typed or pasted, never to the text the program writes: a box that
    // reformats its value on leaving (thousands separators, decimals) must show and keep all of it.
    // Hides QLineEdit's own limit, which would cut that text.
    void setMaxLength(int limite);
    int maxLength() const { return limite_; }
    // True while a key, a paste, a drop or an input-method entry of the user is being applied.
    bool EditaUsuario() const { return editaUsuario_ > 0; }
    // True while a paste or a drop of the user is being applied.
    bool Pegando() const { return pegando_ > 0; }
    // A paste or drop past the limit is taken whole instead of cut, for a box whose reader refuses
    // what is longer than the limit (amounts): a cut paste would be another value, silently.
    void PegarEntero(bool activo) { pegarEntero_ = activo; }
    bool PegaEntero() const { return pegarEntero_; }

    void SeleccionarAlEnfocar(bool activo) { seleccionarAlEnfocar_ = activo; }
    // As if Home and then Shift+End were pressed: the whole text selected, the caret at its end.
    void SeleccionarTodo();

signals:
    void recibioFoco();
    void perdioFoco();
    void dobleClic();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void inputMethodEvent(QInputMethodEvent* e) override;
    void dropEvent(QDropEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;

private:
    int limite_ = 32767;
    int editaUsuario_ = 0;
    int pegando_ = 0;
    bool pegarEntero_ = false;
    bool seleccionarAlEnfocar_ = false;
    bool recienEnfocada_ = false;
};

} // namespace tramonta
