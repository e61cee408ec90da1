#include "platform/forms/Aplicacion.h"
#include "shell/Inicio.h"
#include "suitedb/SuiteDb.h"

int main(int argc, char** argv)
{
    tramonta::Aplicacion app(argc, argv);
    tramonta::PrepararSuiteDb();
    tramonta::Main();
    return app.exec();
}
