#include "features/shared/widgets/PlainToolTip.h"

using namespace Qt::StringLiterals;

QString PlainToolTip::html(const QString &plain)
{
    if (plain.isEmpty())
        return {};
    QString escaped = plain.toHtmlEscaped();
    escaped.replace(u'\n', u"<br>"_s);
    return u"<qt>"_s + escaped + u"</qt>"_s;
}
