#include <QApplication>

#include "suitedb/SuiteDb.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    tramonta::PrepararSuiteDb();
    return 0;
}
