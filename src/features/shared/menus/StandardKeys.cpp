#include "features/shared/menus/StandardKeys.h"

namespace {

// The usual key first, then whatever else the desktop's theme binds; some themes bind none for
// quitting.
QList<QKeySequence> standardKeys(QKeySequence::StandardKey key, const QKeySequence &usual)
{
    QList<QKeySequence> keys{usual};
    for (const QKeySequence &bound : QKeySequence::keyBindings(key)) {
        if (bound != usual)
            keys.append(bound);
    }
    return keys;
}

} // namespace

namespace StandardKeys {

QList<QKeySequence> quit()
{
    return standardKeys(QKeySequence::Quit, Qt::CTRL | Qt::Key_Q);
}

QList<QKeySequence> close()
{
    return standardKeys(QKeySequence::Close, Qt::CTRL | Qt::Key_W);
}

} // namespace StandardKeys
