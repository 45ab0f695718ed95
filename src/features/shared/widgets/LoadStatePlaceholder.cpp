/*
 * Maps a load phase to a content value and shows it through one of two child widgets, or through
 * neither. Each change runs through `setPhase`, which stores its inputs, computes the content and
 * updates both children. The stored inputs let a new not-found title be applied without the caller
 * repeating the phase.
 */
#include "features/shared/widgets/LoadStatePlaceholder.h"

#include "features/shared/widgets/ContentUnavailableView.h"

#include <QtWidgets/QProgressBar>
#include <QtWidgets/QVBoxLayout>

using namespace Qt::StringLiterals;

LoadStatePlaceholder::LoadStatePlaceholder(const QString &notFoundTitle, QWidget *parent)
    : QWidget(parent),
      m_notFoundTitle(notFoundTitle),
      m_progress(new QProgressBar(this)),
      m_unavailable(new ContentUnavailableView(this))
{
    // An empty range from 0 to 0 turns the bar into a busy indicator without a percentage.
    m_progress->setRange(0, 0);
    m_progress->setTextVisible(false);
    m_progress->setMaximumWidth(160);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_progress, 0, Qt::AlignCenter);
    layout->addWidget(m_unavailable);
    // Brings the children in line with the phase from the start; otherwise both would appear
    // together.
    setPhase(LoadPhase::Loading);
}

LoadStatePlaceholder::Content LoadStatePlaceholder::contentFor(LoadPhase phase,
                                                               const QString &failureMessage,
                                                               const QString &notFoundTitle)
{
    switch (phase) {
    // Leaves the switch for the default content, whose kind Nothing hides both children.
    case LoadPhase::Loaded:
        break;
    case LoadPhase::Loading:
        return {Content::Kind::Progress, {}, {}, {}};
    case LoadPhase::Failed:
        return {Content::Kind::Unavailable, u"Daten konnten nicht geladen werden"_s,
                u"exclamationmark.triangle"_s, failureMessage};
    case LoadPhase::NotFound:
        return {Content::Kind::Unavailable, notFoundTitle, u"questionmark.folder"_s, {}};
    }
    return {};
}

void LoadStatePlaceholder::setPhase(LoadPhase phase, const QString &failureMessage)
{
    m_phase = phase;
    // Replaced on every call, so going from Failed to Loading without a message also drops the old
    // failure text.
    m_failureMessage = failureMessage;
    m_content = contentFor(phase, failureMessage, m_notFoundTitle);
    m_progress->setVisible(m_content.kind == Content::Kind::Progress);
    m_unavailable->setVisible(m_content.kind == Content::Kind::Unavailable);
    m_unavailable->setContent(m_content.title, m_content.symbolName, m_content.description);
}

void LoadStatePlaceholder::setNotFoundTitle(const QString &title)
{
    // The title must be stored first because `setPhase` reads it. In any phase but NotFound the
    // content stays the same: a failed card keeps its message, and the new title waits.
    m_notFoundTitle = title;
    setPhase(m_phase, m_failureMessage);
}

#include "moc_LoadStatePlaceholder.cpp"
