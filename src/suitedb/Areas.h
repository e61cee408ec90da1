#pragma once
// One function per area of the stand-in database; SuiteDb.cpp lists them in creation order.
#include "suitedb/SuiteDb.h"

namespace tramonta {
AreaSuite AreaEmpresa();
AreaSuite AreaMonedas();
AreaSuite AreaMenu();
} // namespace tramonta
