/*
 * Turns plain text into an escaped rich-text tool tip and shows it, or hides the current tip when
 * the text is empty.
 */
#include "features/shared/widgets/PlainToolTip.h"

#include <QtGui/QHelpEvent>
#include <QtWidgets/QToolTip>

using namespace Qt::StringLiterals;

QString PlainToolTip::html(const QString &plain)
{
    if (plain.isEmpty())
        return {};
    QString escaped = plain.toHtmlEscaped();
    // Replaced after escaping, or the inserted tags would be escaped too.
    escaped.replace(u'\n', u"<br>"_s);
    return u"<qt>"_s + escaped + u"</qt>"_s;
}

bool PlainToolTip::show(QHelpEvent *event, QWidget *widget, const QString &plain)
{
    if (plain.isEmpty()) {
        QToolTip::hideText();
        event->ignore();
        return false;
    }
    QToolTip::showText(event->globalPos(), html(plain), widget);
    return true;
}
