/*
 * Installs one application-wide event filter that adjusts a line edit's input hints when it gains
 * focus.
 */
#include "features/shared/text/TextInputPolicy.h"

#include <QtCore/QEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>

namespace {

class FieldEditorFilter : public QObject
{
public:
    using QObject::QObject;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::FocusIn) {
            if (auto *field = qobject_cast<QLineEdit *>(watched)) {
                // Adding the flags with OR keeps hints the field already has, such as digits only.
                field->setInputMethodHints(field->inputMethodHints() | Qt::ImhNoPredictiveText
                                           | Qt::ImhNoAutoUppercase);
            }
        }
        // False lets the focus event continue to the field.
        return false;
    }
};

} // namespace

void TextInputPolicy::install(QApplication &application)
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    // The application is the filter's parent and deletes it.
    application.installEventFilter(new FieldEditorFilter(&application));
}
