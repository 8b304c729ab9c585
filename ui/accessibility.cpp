/*
 * Gives Qt's accessibility layer an interface for each of the program's own widget classes.
 * InstallAccessibility registers Factory, which picks a role by class name; up-downs get an
 * adapter that passes reads and writes of the value straight to the widget, so no second copy of
 * it can go stale.
 */
#include "ui/accessibility.h"

#include <QAccessibleWidget>

#include "ui/announcer.h"
#include "ui/up_down.h"

namespace ui {
namespace {

class UpDownAccessible final : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit UpDownAccessible(UpDown* upDown) : QAccessibleWidget(upDown, QAccessible::SpinBox) {}

    // Qt finds the value methods only through this override. The cast matters: the two bases lie
    // at different addresses, and a bare `this` turned into void* would point at the wrong one.
    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::ValueInterface) return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Value) return QString::number(upDown()->Position());
        return QAccessibleWidget::text(kind);
    }

    QVariant currentValue() const override { return upDown()->Position(); }
    // As if the arrows had been pressed until there: the change is reported like a click.
    void setCurrentValue(const QVariant& value) override { upDown()->MoveTo(value.toInt()); }
    QVariant maximumValue() const override { return upDown()->Maximum(); }
    QVariant minimumValue() const override { return upDown()->Minimum(); }
    QVariant minimumStepSize() const override { return upDown()->Increment(); }

private:
    // The cast holds because Factory makes this adapter for ui::UpDown alone.
    UpDown* upDown() const { return static_cast<UpDown*>(widget()); }
};

// Names carry the namespace, as Q_OBJECT records them, so renaming a class means changing its
// string here. Null leaves the object to Qt's other factories.
QAccessibleInterface* Factory(const QString& className, QObject* object) {
    auto* widget = qobject_cast<QWidget*>(object);
    if (widget == nullptr) return nullptr;
    if (className == QLatin1String("ui::TForm1") || className == QLatin1String("ui::TForm3")) {
        return new QAccessibleWidget(widget, QAccessible::Window);
    }
    if (className == QLatin1String("ui::PaintBox")) return new QAccessibleWidget(widget, QAccessible::Graphic);
    if (className == QLatin1String("ui::UpDown")) return new UpDownAccessible(static_cast<UpDown*>(widget));
    if (className == QLatin1String("ui::Announcer")) return new QAccessibleWidget(widget, QAccessible::Notification);
    return nullptr;
}

}  // namespace

void InstallAccessibility() { QAccessible::installFactory(Factory); }

}  // namespace ui
