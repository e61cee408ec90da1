/*
 * Stands in for the program's dialogs during a test: the constructor installs an Impl in Dialogos
 * and the destructor puts back what was there before. A box shown in between is recorded, then the
 * AlMostrar callback runs, and last the answer is taken from a queue the test has filled. Record,
 * queues and callback live in the Impl shared with Dialogos, so instances that overlap must be
 * destroyed in reverse order.
 */
#include "support/ScriptedDialogs.h"

#include <functional>

namespace tramonta::pruebas
{

class ScriptedDialogs::Impl : public ImplementacionDialogos
{
public:
    std::vector<CajaMostrada> mostradas;
    std::deque<bool> siNo;
    // Open and save boxes share `archivos`, so their answers must be queued in the order the boxes
    // appear.
    std::deque<QString> textos, archivos, impresoras;
    std::function<void(const CajaMostrada&)> alMostrar;

    // Runs before the answer is taken, so a callback that queues one while the queue is empty
    // answers the very box being shown.
    void anotar(CajaMostrada c)
    {
        mostradas.push_back(c);
        if (alMostrar)
            alMostrar(mostradas.back());
    }
    static QString tomar(std::deque<QString>& d)
    {
        if (d.empty())
            return {};
        QString t = d.front();
        d.pop_front();
        return t;
    }

    void informar(const QString& texto, const QString& titulo) override
    {
        anotar({CajaMostrada::Clase::Informacion, texto, titulo, {}});
    }
    void avisarError(const QString& texto, const QString& titulo) override
    {
        anotar({CajaMostrada::Clase::Error, texto, titulo, {}});
    }
    void mensaje(const QString& texto) override
    {
        anotar({CajaMostrada::Clase::Mensaje, texto, Dialogos::TituloPrograma, {}});
    }
    bool preguntarSiNo(const QString& texto, const QString& titulo) override
    {
        anotar({CajaMostrada::Clase::SiNo, texto, titulo, {}});
        if (siNo.empty())
            return false;
        bool r = siNo.front();
        siNo.pop_front();
        return r;
    }
    QString pedirTexto(const QString& pregunta, const QString& titulo, const QString& defecto) override
    {
        anotar({CajaMostrada::Clase::Texto, pregunta, titulo, defecto});
        return tomar(textos);
    }
    QString abrirArchivo(const QString& titulo, const QString& carpeta, const QString&) override
    {
        // The folder goes in `texto`; the filter is not recorded.
        anotar({CajaMostrada::Clase::AbrirArchivo, carpeta, titulo, {}});
        return tomar(archivos);
    }
    QString guardarArchivo(const QString& titulo, const QString& carpeta, const QString&) override
    {
        anotar({CajaMostrada::Clase::GuardarArchivo, carpeta, titulo, {}});
        return tomar(archivos);
    }
    QString elegirImpresora(const QStringList& lista, const QString& actual) override
    {
        // The printers are joined, as in `A|B`, and the current one is kept as `defecto`.
        anotar({CajaMostrada::Clase::Impresora, lista.join(QLatin1Char('|')), QString(), actual});
        return tomar(impresoras);
    }
};

ScriptedDialogs::ScriptedDialogs() : impl_(std::make_shared<Impl>())
{
    previo_ = Dialogos::Instalar(impl_);
}

ScriptedDialogs::~ScriptedDialogs()
{
    Dialogos::Instalar(previo_);
}

// Yes and No share one queue: ResponderSi(2) then ResponderNo() answers yes, yes, no. A count of
// zero or less adds nothing.
void ScriptedDialogs::ResponderSi(int veces)
{
    for (int i = 0; i < veces; ++i)
        impl_->siNo.push_back(true);
}
void ScriptedDialogs::ResponderNo(int veces)
{
    for (int i = 0; i < veces; ++i)
        impl_->siNo.push_back(false);
}
void ScriptedDialogs::ResponderTexto(const QString& t)
{
    impl_->textos.push_back(t);
}
void ScriptedDialogs::ResponderArchivo(const QString& r)
{
    impl_->archivos.push_back(r);
}
void ScriptedDialogs::ResponderImpresora(const QString& n)
{
    impl_->impresoras.push_back(n);
}
void ScriptedDialogs::AlMostrar(std::function<void(const CajaMostrada&)> f)
{
    impl_->alMostrar = std::move(f);
}
const std::vector<CajaMostrada>& ScriptedDialogs::Mostradas() const
{
    return impl_->mostradas;
}

QStringList ScriptedDialogs::Informaciones() const
{
    QStringList r;
    for (const auto& c : impl_->mostradas)
        if (c.clase == CajaMostrada::Clase::Informacion || c.clase == CajaMostrada::Clase::Mensaje ||
            c.clase == CajaMostrada::Clase::Error)
            r << c.titulo + QStringLiteral(": ") + c.texto;
    return r;
}

// Forgets the shown boxes only; queued answers and the callback stay.
void ScriptedDialogs::Olvidar()
{
    impl_->mostradas.clear();
}

} // namespace tramonta::pruebas
