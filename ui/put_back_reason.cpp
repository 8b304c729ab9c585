/*
 * Picks a Japanese phrase for the verdict and announces it on the field's window. Any verdict but
 * OutOfRange gets the not-an-integer phrase.
 */
#include "ui/put_back_reason.h"

#include "ui/announcer.h"

namespace ui {

void TellWhyPutBack(QLineEdit& field, TypedVerdict verdict, int minimum, int maximum) {
    const QString reason = verdict == TypedVerdict::OutOfRange
                               ? QStringLiteral("%1 から %2 の範囲外のため、元に戻しました").arg(minimum).arg(maximum)
                               : QStringLiteral("整数ではないため、元に戻しました");
    Announce(*field.window(), reason);
}

}  // namespace ui
