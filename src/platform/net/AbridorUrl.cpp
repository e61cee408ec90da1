/*
 * Passes addresses to a replaceable function kept in one static, which starts as the desktop's
 * handler.
 */
#include "platform/net/AbridorUrl.h"

#include <QDesktopServices>

namespace tramonta
{

namespace
{

bool conEscritorio(const QUrl& url)
{
    return url.isValid() && QDesktopServices::openUrl(url);
}

AbridorUrl& abridor()
{
    static AbridorUrl a = conEscritorio;
    return a;
}

} // namespace

bool AbrirUrl(const QUrl& url)
{
    return abridor()(url);
}

AbridorUrl InstalarAbridorUrl(AbridorUrl a)
{
    // Copied first, because the assignment below overwrites the stored function.
    AbridorUrl previo = abridor();
    abridor() = a ? std::move(a) : AbridorUrl(conEscritorio);
    return previo;
}

} // namespace tramonta
