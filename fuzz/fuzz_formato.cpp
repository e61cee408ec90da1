// Formato with outside patterns and values: the first line is the pattern, the rest the number (or
// text). A pattern may be refused with our errors; it may never crash.
#include <QDateTime>
#include <QString>
#include <cstdint>

#include "platform/text/Formato.h"
#include "platform/text/Val.h"

using namespace tramonta;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t largo)
{
    const QString todo = QString::fromUtf8(reinterpret_cast<const char*>(datos), qsizetype(largo));
    const qsizetype corte = todo.indexOf(u'\n');
    const QString patron = corte < 0 ? todo : todo.left(corte);
    const QString valor = corte < 0 ? QStringLiteral("-1234.565") : todo.mid(corte + 1);
    try {
        (void)Formato(Val(valor), patron);
    } catch (const ErrorFormato&) {
    } catch (const ErrorDesbordeDecimal&) {
    }
    try {
        (void)Formato(valor, patron);
    } catch (const ErrorFormato&) {
    } catch (const ErrorDesbordeDecimal&) {
    }
    (void)Formato(QDateTime(QDate(2024, 2, 29), QTime(13, 5, 9)), patron);
    (void)Formato(QDate(1999, 12, 31), patron);
    return 0;
}
