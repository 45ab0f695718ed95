#pragma once

#include "features/shared/widgets/LoadState.h"

#include <QtWidgets/QWidget>

class ContentUnavailableView;
class QProgressBar;

/**
 * What a card shows instead of its content until its record is loaded: a progress bar while
 * loading, the failure, or the caller's not-found title. Stays empty once loaded.
 */
class LoadStatePlaceholder : public QWidget
{
    Q_OBJECT

public:
    /** notFoundTitle: the card's own text, such as "Kunde nicht gefunden". */
    explicit LoadStatePlaceholder(const QString &notFoundTitle, QWidget *parent = nullptr);

    struct Content
    {
        enum class Kind { Nothing, Progress, Unavailable };
        Kind kind = Kind::Nothing;
        QString title;
        QString symbolName;
        QString description;

        friend bool operator==(const Content &, const Content &) = default;
    };

    static Content contentFor(LoadPhase phase, const QString &failureMessage,
                              const QString &notFoundTitle);

    template <typename T>
    void setState(const LoadState<T> &state)
    {
        setPhase(state.phase(), state.failureMessage());
    }
    void setPhase(LoadPhase phase, const QString &failureMessage = {});
    /** A card whose record turned out to be in the trash says so instead. */
    void setNotFoundTitle(const QString &title);

    const Content &content() const { return m_content; }

private:
    QString m_notFoundTitle;
    LoadPhase m_phase = LoadPhase::Loading;
    QString m_failureMessage;
    Content m_content;
    QProgressBar *m_progress;
    ContentUnavailableView *m_unavailable;
};
