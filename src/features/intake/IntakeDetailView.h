#pragma once

#include "domain/intake/IntakeLinkedCards.h"
#include "domain/intake/IntakeOverview.h"

#include <QtCore/QUuid>
#include <QtWidgets/QWidget>

#include <optional>

class CRMRepository;
class CardHeader;
class ContentUnavailableView;
class FormSection;
class InlineNotice;
class IntakeAssignSection;
class IntakeCardModel;
class IntakeChangesSection;
class IntakeStatusCard;
class QProgressBar;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;
class SalonDayClock;
class TrashSyncState;
class DetailRoute;

/**
 * The intake card: header, next step, who the booking is about, assignment, changes, the
 * booking data and the technical data of one booking. The sections follow the card model,
 * which reads once per burst of revisions while the card is shown.
 */
class IntakeDetailView : public QWidget
{
    Q_OBJECT

public:
    IntakeDetailView(CRMRepository &repository, const TrashSyncState &sync, const QUuid &intakeID,
                     QWidget *parent = nullptr);
    ~IntakeDetailView() override;

    IntakeCardModel &model() const { return *m_model; }
    /** The booking's title for the window or column; "Termineingang" until loaded. */
    QString cardTitle() const;

    // What is shown, for tests

    /** Before the first load. */
    bool showsProgress() const;
    /** Shown when the booking is gone or could not be read. */
    ContentUnavailableView *unavailableView() const { return m_unavailable; }
    /** Null until a booking was shown. */
    CardHeader *header() const { return m_header; }
    InlineNotice *messageLine() const { return m_message; }
    IntakeStatusCard *statusCard() const { return m_statusCard; }
    FormSection *identitySection() const { return m_identity; }
    IntakeAssignSection *assignSection() const { return m_assign; }
    IntakeChangesSection *changesSection() const { return m_changes; }
    FormSection *bookingSection() const { return m_booking; }
    FormSection *technicalSection() const { return m_technical; }
    /** The visible sections, top to bottom. */
    QList<QWidget *> shownSections() const;

Q_SIGNALS:
    void cardTitleChanged(const QString &title);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void showState();
    void showSections();
    void showMessage();
    /** Puts `fresh` in the place of `current` at its slot on the page; either may be null. */
    template <typename Section>
    void replaceSection(Section *&current, Section *fresh, int slot);
    void push(const DetailRoute &route);
    void openVisitForm(const QUuid &visitID);

    IntakeCardModel *m_model;
    const TrashSyncState &m_sync;
    SalonDayClock *m_clock;
    QStackedWidget *m_stack;
    QProgressBar *m_progress;
    ContentUnavailableView *m_unavailable;
    QScrollArea *m_scroll;
    QVBoxLayout *m_page = nullptr;

    FormSection *m_headerSection = nullptr;
    CardHeader *m_header = nullptr;
    InlineNotice *m_message = nullptr;
    IntakeStatusCard *m_statusCard = nullptr;
    FormSection *m_status = nullptr;
    FormSection *m_identity = nullptr;
    IntakeAssignSection *m_assign = nullptr;
    IntakeChangesSection *m_changes = nullptr;
    FormSection *m_booking = nullptr;
    FormSection *m_technical = nullptr;

    /** What the sections were last built from; an equal read builds nothing. */
    std::optional<IntakeListItem> m_shownItem;
    IntakeLinkedCards m_shownCards;
    std::optional<QString> m_shownCardsError;
    bool m_shownLocked = false;
    QString m_title;
};
