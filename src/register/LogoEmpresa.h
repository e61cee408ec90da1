#pragma once
// The company logo as the report layouts take it (the shared image list's picture at LOGO_INDEX).
// Kept apart because the screen-side and the layout-side label classes share a name.
#include <QImage>

namespace tramonta
{

QImage LogoEmpresa();

} // namespace tramonta
