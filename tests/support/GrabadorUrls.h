#pragma once
// Stands in for the desktop's URL handler while it lives: records every address the program asks
// to open and answers `exito`, so that no browser or viewer starts during a test.
//
// Usage:
//     GrabadorUrls urls;
//     pantalla->VerRespaldo();
//     EXPECT_EQ(urls.abiertas, QList<QUrl>{QUrl("http://docs.example/ftpCajas/1.gt/25.pdf")});
#include <QList>
#include <QStringList>
#include <QUrl>

#include "platform/net/AbridorUrl.h"

namespace tramonta::pruebas
{

class GrabadorUrls
{
public:
    explicit GrabadorUrls(bool exito = true)
        : exito(exito), previo_(InstalarAbridorUrl([this](const QUrl& u) {
              abiertas << u;
              return this->exito;
          }))
    {
    }
    ~GrabadorUrls() { InstalarAbridorUrl(previo_); }
    GrabadorUrls(const GrabadorUrls&) = delete;
    GrabadorUrls& operator=(const GrabadorUrls&) = delete;

    // The addresses asked for, as text.
    QStringList direcciones() const
    {
        QStringList r;
        for (const QUrl& u : abiertas)
            r << u.toString();
        return r;
    }

    QList<QUrl> abiertas;
    bool exito;

private:
    AbridorUrl previo_;
};

} // namespace tramonta::pruebas
