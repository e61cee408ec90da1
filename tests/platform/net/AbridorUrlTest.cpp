#include <gtest/gtest.h>

#include "platform/net/AbridorUrl.h"
#include "support/GrabadorUrls.h"

namespace tramonta
{
namespace
{

TEST(AbridorUrl, UnGrabadorTomaElLugarDelEscritorioYLoDevuelveAlTerminar)
{
    {
        pruebas::GrabadorUrls urls;
        EXPECT_TRUE(AbrirUrl(QUrl(QStringLiteral("http://docs.example/ftpCajas/1.gt/25.pdf"))));
        EXPECT_TRUE(AbrirUrl(QUrl::fromLocalFile(QStringLiteral("/tmp/reporte.xlsx"))));
        {
            pruebas::GrabadorUrls falla(false);
            EXPECT_FALSE(AbrirUrl(QUrl(QStringLiteral("http://otro.example/"))));
            EXPECT_EQ(falla.abiertas.size(), 1);
        }
        // The outer recorder is back once the inner one is gone.
        EXPECT_TRUE(AbrirUrl(QUrl(QStringLiteral("http://docs.example/b.pdf"))));
        ASSERT_EQ(urls.abiertas.size(), 3);
        EXPECT_EQ(urls.abiertas[0].toString(), QStringLiteral("http://docs.example/ftpCajas/1.gt/25.pdf"));
        EXPECT_EQ(urls.abiertas[1].toLocalFile(), QStringLiteral("/tmp/reporte.xlsx"));
    }
    // The desktop's own handler: an invalid address is refused without asking the desktop.
    EXPECT_FALSE(AbrirUrl(QUrl()));
}

} // namespace
} // namespace tramonta
