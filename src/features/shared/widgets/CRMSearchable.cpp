#include "features/shared/widgets/CRMSearchable.h"

#include "features/shared/brand/SymbolIcon.h"

#include <QtGui/QAction>
#include <QtGui/QKeyEvent>
#include <QtGui/QShortcut>

using namespace Qt::StringLiterals;

CRMSearchable::CRMSearchable(const QString &prompt, QWidget *parent)
    : QLineEdit(parent)
    , m_find(new QShortcut(QKeySequence::Find, this))
{
    setPlaceholderText(prompt);
    setClearButtonEnabled(true);
    setAccessibleName(u"Suchen"_s);
    setInputMethodHints(Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase);
    // The icon's button is named by its action.
    addAction(SymbolIcon::icon(u"magnifyingglass"), QLineEdit::LeadingPosition)->setText(u"Suchen"_s);
    // Only the visible field of the window answers, so lists in one window do not compete.
    m_find->setContext(Qt::WindowShortcut);
    connect(m_find, &QShortcut::activated, this, &CRMSearchable::focusSearch);
}

void CRMSearchable::setSearchText(const QString &text)
{
    if (this->text() != text)
        setText(text);
}

void CRMSearchable::keyPressEvent(QKeyEvent *event)
{
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (modifiers == Qt::NoModifier
        && (event->key() == Qt::Key_Down || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        Q_EMIT resultsRequested();
        event->accept();
        return;
    }
    if (event->key() != Qt::Key_Escape || event->modifiers() != Qt::NoModifier) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    if (!text().isEmpty()) {
        // An edit of the user's, so listeners of textEdited follow and undo brings it back.
        selectAll();
        del();
    } else {
        focusNextChild();
    }
    event->accept();
}

void CRMSearchable::focusSearch()
{
    setFocus(Qt::ShortcutFocusReason);
    selectAll();
}

#include "moc_CRMSearchable.cpp"
