/*
 * Floats a text and a busy bar over the lower edge of the window it is given, outside that
 * window's layouts. setText shows or hides it and place computes its geometry. Since no layout
 * moves it along, an event filter on the window places and raises it again after changes there.
 */
#include "app/QuitNotice.h"

#include <QtCore/QEvent>
#include <QtGui/QAccessible>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

constexpr int widest = 520;
constexpr int edge = 16;

} // namespace

QuitNotice::QuitNotice(QWidget &window)
    : QFrame(&window), m_text(new QLabel(this)), m_busy(new QProgressBar(this))
{
    setObjectName(u"quitWaiting"_s);
    setFrameShape(QFrame::StyledPanel);
    // A child widget paints no background by default; the content below would show through.
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Window);
    setAccessibleName(u"Beenden wartet"_s);
    m_text->setTextFormat(Qt::PlainText);
    m_text->setWordWrap(true);
    // Busy without an end in sight: the work's own progress is on its page.
    m_busy->setRange(0, 0);
    m_busy->setTextVisible(false);
    m_busy->setMaximumHeight(6);
    m_busy->setAccessibleName(u"Arbeit läuft"_s);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 10, 14, 10);
    layout->addWidget(m_text);
    layout->addWidget(m_busy);
    window.installEventFilter(this);
    // Hidden explicitly, so that showing the window does not show the notice with it.
    hide();
}

QString QuitNotice::text() const
{
    return m_text->text();
}

void QuitNotice::setText(const QString &text)
{
    m_text->setText(text);
    m_text->setAccessibleName(text);
    setVisible(!text.isEmpty());
    if (text.isEmpty())
        return;
    place();
    raise();
    QAccessibleEvent announced(m_text, QAccessible::Alert);
    QAccessible::updateAccessibility(&announced);
}

// Queued, because ChildAdded arrives while the new child is still being inserted. The event itself
// is passed on, so the window handles it as usual.
bool QuitNotice::eventFilter(QObject *watched, QEvent *event)
{
    // A new central widget is stacked above: the notice goes back on top.
    if (isVisible() && (event->type() == QEvent::Resize || event->type() == QEvent::ChildAdded))
        QMetaObject::invokeMethod(this, [this] { place(); raise(); }, Qt::QueuedConnection);
    return QFrame::eventFilter(watched, event);
}

void QuitNotice::place()
{
    const QWidget *window = parentWidget();
    // A window 1180 wide gives 520 at x = 330; one 400 wide gives 368 at x = 16.
    const int width = std::min(widest, window->width() - 2 * edge);
    // heightForWidth is -1 when the layout's height does not depend on its width.
    const int height = heightForWidth(width) > 0 ? heightForWidth(width) : sizeHint().height();
    setGeometry((window->width() - width) / 2, window->height() - height - edge, width, height);
}

#include "moc_QuitNotice.cpp"
