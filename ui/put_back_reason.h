#pragma once

#include <QLineEdit>

#include "ui/typed_number.h"

namespace ui {

// Tells a screen reader, in one short phrase, why a field's typed text was put back.
// Sighted use sees only the value put back, as before.
void TellWhyPutBack(QLineEdit& field, TypedVerdict verdict, int minimum, int maximum);

}  // namespace ui
