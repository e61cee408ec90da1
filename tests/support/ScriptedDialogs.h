#pragma once
// Boxes for tests: records what was shown and plays preset answers, in order.
#include <QString>
#include <QStringList>
#include <deque>
#include <memory>
#include <vector>

#include "platform/dialogs/Dialogos.h"

namespace tramonta::pruebas
{

struct CajaMostrada {
    enum class Clase { Informacion, Mensaje, Error, SiNo, Texto, AbrirArchivo, GuardarArchivo, Impresora };
    Clase clase;
    QString texto;
    QString titulo;
    QString defecto;
};

class ScriptedDialogs
{
public:
    ScriptedDialogs();  // installs itself
    ~ScriptedDialogs(); // restores the Qt boxes

    // Answers for the boxes to come; with none left, Yes/No answers No and the others empty.
    void ResponderSi(int veces = 1);
    void ResponderNo(int veces = 1);
    void ResponderTexto(const QString& texto);
    void ResponderArchivo(const QString& ruta);
    void ResponderImpresora(const QString& nombre);
    // Runs while a box is up (a box shown from inside a timer tick, for instance).
    void AlMostrar(std::function<void(const CajaMostrada&)> f);

    const std::vector<CajaMostrada>& Mostradas() const;
    // "Titulo: texto" of each information, error or plain box, in order.
    QStringList Informaciones() const;
    void Olvidar();

private:
    class Impl;
    std::shared_ptr<Impl> impl_;
    std::shared_ptr<ImplementacionDialogos> previo_;
};

} // namespace tramonta::pruebas
