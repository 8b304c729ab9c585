#include "ui/put_back_reason.h"

#include <QEvent>

namespace ui {
namespace {

// Lives on the field while it says why, holding the description it replaced.
class PutBackReason final : public QObject {
public:
    explicit PutBackReason(QLineEdit& field) : QObject(&field), field_(field), usual_(field.accessibleDescription()) {
        setObjectName(Name());
        field.installEventFilter(this);
    }

    static QString Name() { return QStringLiteral("putBackReason"); }

    void Say(const QString& reason) { field_.setAccessibleDescription(reason); }

    // Removes itself; the usual description is back.
    void Forget() {
        field_.setAccessibleDescription(usual_);
        deleteLater();
        field_.removeEventFilter(this);
        setParent(nullptr);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::FocusIn) Forget();
        return false;
    }

private:
    QLineEdit& field_;
    QString usual_;
};

PutBackReason* Reason(QLineEdit& field) {
    return static_cast<PutBackReason*>(field.findChild<QObject*>(PutBackReason::Name(), Qt::FindDirectChildrenOnly));
}

QString Phrase(TypedVerdict verdict, int minimum, int maximum) {
    if (verdict == TypedVerdict::OutOfRange) {
        return QStringLiteral("%1 から %2 の範囲外のため、元に戻しました").arg(minimum).arg(maximum);
    }
    return QStringLiteral("整数ではないため、元に戻しました");
}

}  // namespace

void TellWhyPutBack(QLineEdit& field, TypedVerdict verdict, int minimum, int maximum) {
    PutBackReason* reason = Reason(field);
    if (reason == nullptr) reason = new PutBackReason(field);
    reason->Say(Phrase(verdict, minimum, maximum));
}

void ForgetWhyPutBack(QLineEdit& field) {
    if (PutBackReason* reason = Reason(field)) reason->Forget();
}

}  // namespace ui
