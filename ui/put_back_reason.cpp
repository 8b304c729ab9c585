/*
 * Chooses one phrase by the verdict and gives it to both the note and the announcer.
 */
#include "ui/put_back_reason.h"

#include "ui/announcer.h"

namespace ui {

void TellWhyPutBack(FieldNote& note, QLineEdit& field, const TypedNumber& typed, int minimum, int maximum) {
    // Every verdict but Clamped gets the not-an-integer text.
    const QString reason =
        typed.verdict == TypedVerdict::Clamped
            ? QStringLiteral("%1 から %2 の範囲外のため、%3 にしました").arg(minimum).arg(maximum).arg(typed.value)
            : QStringLiteral("整数ではないため、元に戻しました");
    note.Show(field, reason);
    Announce(*field.window(), reason);
}

}  // namespace ui
