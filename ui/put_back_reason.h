#pragma once

#include <QLineEdit>

#include "ui/field_note.h"
#include "ui/typed_number.h"

namespace ui {

// Tells, in one short phrase, why a field shows other than what was typed into it: in a note
// beside the field for the eye, and to a screen reader.
void TellWhyPutBack(FieldNote& note, QLineEdit& field, const TypedNumber& typed, int minimum, int maximum);

}  // namespace ui
