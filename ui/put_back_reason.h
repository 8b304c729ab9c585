#pragma once

#include <QLineEdit>

#include "ui/typed_number.h"

namespace ui {

// Tells a screen reader why a field's typed text was put back: the reason, one short phrase,
// becomes the field's description, which a screen reader speaks when the description of the
// focused control changes. The usual description returns when the field is next entered or
// takes a typed value, so the reason is not heard again later.
void TellWhyPutBack(QLineEdit& field, TypedVerdict verdict, int minimum, int maximum);
void ForgetWhyPutBack(QLineEdit& field);

}  // namespace ui
