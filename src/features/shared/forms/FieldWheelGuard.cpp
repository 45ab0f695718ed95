#include "features/shared/forms/FieldWheelGuard.h"

#include <QtCore/QEvent>
#include <QtWidgets/QAbstractSpinBox>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>

void FieldWheelGuard::install(QApplication &application)
{
    if (!application.findChild<FieldWheelGuard *>(QString(), Qt::FindDirectChildrenOnly))
        application.installEventFilter(new FieldWheelGuard(&application));
}

bool FieldWheelGuard::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::Polish && type != QEvent::Wheel)
        return false;
    if (!qobject_cast<QComboBox *>(watched) && !qobject_cast<QAbstractSpinBox *>(watched))
        return false;
    auto *field = static_cast<QWidget *>(watched);
    if (type == QEvent::Polish) {
        // Wheel focus would let the first turn of the wheel focus the field and change it.
        if (field->focusPolicy() == Qt::WheelFocus)
            field->setFocusPolicy(Qt::StrongFocus);
        return false;
    }
    if (field->hasFocus())
        return false;
    // Filtered but ignored: QApplication hands the wheel on to the parents, so the page scrolls.
    event->ignore();
    return true;
}

#include "moc_FieldWheelGuard.cpp"
