/*
 * Displays one booking as a page of sections that follows the card model. Signals of the model
 * drive it: changed() picks between progress, an unavailable notice and the page, and
 * showSections() then either rebuilds the sections that depend on the read values or, when nothing
 * differs, only adjusts the disclosures. Assignment and changes are created once and update
 * themselves. Showing and hiding the view is passed to the model, and its requests to navigate or
 * edit a visit are carried out here.
 */
#include "features/intake/IntakeDetailView.h"

#include "domain/navigation/DetailRoute.h"
#include "features/intake/IntakeAssignSection.h"
#include "features/intake/IntakeCardModel.h"
#include "features/intake/IntakeCardSections.h"
#include "features/intake/IntakeChangesSection.h"
#include "features/intake/IntakeStatusCard.h"
#include "features/organisation/CardHeader.h"
#include "features/shared/forms/FormPage.h"
#include "features/shared/forms/FormSection.h"
#include "features/shared/navigation/MainNavigation.h"
#include "features/shared/navigation/NavigationEnvironment.h"
#include "features/shared/time/SalonDayClock.h"
#include "features/shared/widgets/ContentUnavailableView.h"
#include "features/shared/widgets/DisclosureGroup.h"
#include "features/shared/widgets/InlineNotice.h"
#include "features/shared/widgets/WidgetDisposal.h"
#include "features/visits/VisitFormView.h"

#include <QtWidgets/QFormLayout>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The places of the sections on the page, top to bottom.
enum IntakeDetailSlot { HeaderSlot, StatusSlot, IdentitySlot, AssignSlot, ChangesSlot, BookingSlot, TechnicalSlot };

} // namespace

IntakeDetailView::IntakeDetailView(CRMRepository &repository, const TrashSyncState &sync,
                                   const QUuid &intakeID, QWidget *parent)
    : QWidget(parent),
      m_model(new IntakeCardModel(repository, intakeID, this)),
      m_sync(sync),
      m_clock(new SalonDayClock({}, this)),
      m_stack(new QStackedWidget(this)),
      m_progress(new QProgressBar),
      m_unavailable(new ContentUnavailableView),
      m_scroll(new QScrollArea)
{
    // An equal minimum and maximum turn the bar into a busy indicator without a percentage.
    m_progress->setRange(0, 0);
    m_progress->setTextVisible(false);
    m_progress->setMaximumWidth(160);
    auto *progressPage = new QWidget;
    auto *progressLayout = new QVBoxLayout(progressPage);
    progressLayout->addWidget(m_progress, 0, Qt::AlignCenter);
    // The progress page must be added first: showState() selects it and showsProgress() recognises
    // it by index 0.
    m_stack->addWidget(progressPage);
    m_stack->addWidget(m_unavailable);
    m_stack->addWidget(m_scroll);
    m_page = FormPage::install(*m_scroll);
    // The stretch stays last and keeps the sections at the top; replaceSection() counts only
    // sections, so it inserts ahead of it.
    m_page->addStretch(1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins({});
    layout->addWidget(m_stack);

    m_title = m_model->windowTitle();
    connect(m_model, &IntakeCardModel::changed, this, &IntakeDetailView::showState);
    connect(m_model, &IntakeCardModel::messageChanged, this, &IntakeDetailView::showMessage);
    connect(m_model, &IntakeCardModel::windowTitleChanged, this, [this](const QString &title) {
        // Stored before the signal goes out, so a receiver that calls cardTitle() already gets the
        // new title.
        m_title = title;
        Q_EMIT cardTitleChanged(title);
    });
    connect(m_model, &IntakeCardModel::pushRequested, this, &IntakeDetailView::push);
    connect(m_model, &IntakeCardModel::visitFormRequested, this, &IntakeDetailView::openVisitForm);
    // Puts the stack into a state that fits the model now, without waiting for its first signal.
    showState();
}

IntakeDetailView::~IntakeDetailView() = default;

QString IntakeDetailView::cardTitle() const
{
    return m_title;
}

bool IntakeDetailView::showsProgress() const
{
    return m_stack->currentIndex() == 0;
}

QList<QWidget *> IntakeDetailView::shownSections() const
{
    QList<QWidget *> sections;
    for (int index = 0; index < m_page->count(); ++index) {
        // The trailing stretch has no widget. isHidden() is used because isVisible() would be
        // false for every section while the view itself is not on screen.
        QWidget *widget = m_page->itemAt(index)->widget();
        if (widget && !widget->isHidden())
            sections.append(widget);
    }
    return sections;
}

void IntakeDetailView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Tells the model that the card is on screen; hideEvent() withdraws this, so the two must stay
    // paired.
    m_model->setShown(true);
}

void IntakeDetailView::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_model->setShown(false);
}

void IntakeDetailView::showState()
{
    if (!m_model->isLoaded()) {
        m_stack->setCurrentIndex(0);
        return;
    }
    // Loaded but without an item means either that reading failed, which shows the error, or that
    // the booking does not exist.
    if (!m_model->item()) {
        if (const auto &error = m_model->loadError())
            m_unavailable->setContent(u"Termineingang konnte nicht geladen werden"_s, u"exclamationmark.triangle"_s,
                                      *error);
        else
            m_unavailable->setContent(u"Eintrag nicht gefunden"_s, u"questionmark.folder"_s, QString());
        m_stack->setCurrentWidget(m_unavailable);
        return;
    }
    // The sections are brought up to date before the page is brought forward, so old content does
    // not show first.
    showSections();
    m_stack->setCurrentWidget(m_scroll);
}

// `current` refers to the view's own member, so after the assignment that member already names the
// fresh section, or null when the slot is to stay empty. Sections may be placed in any order,
// since the slot alone decides the position.
template <typename Section>
void IntakeDetailView::replaceSection(Section *&current, Section *fresh, int slot)
{
    if (current) {
        // Taken out of the layout first, so the old section no longer counts when the new position
        // is worked out.
        m_page->removeWidget(current);
        disposeWidget(current);
    }
    current = fresh;
    if (!fresh)
        return;
    // The fresh section goes after every placed section of an earlier slot.
    const QList<QWidget *> order{m_headerSection, m_status, m_identity, m_assign, m_changes, m_booking, m_technical};
    // The list above must keep the order of IntakeDetailSlot. On a first pass with header, status
    // and identity placed, the technical section finds three earlier ones and goes to 3; booking
    // also counts three, goes to 3 and pushes technical to 4.
    int position = 0;
    for (int earlier = 0; earlier < slot; ++earlier)
        if (order.at(earlier) && m_page->indexOf(order.at(earlier)) >= 0)
            ++position;
    m_page->insertWidget(position, fresh);
    // Shown at once, not only on the next turn of the event loop, so no reload leaves a gap.
    fresh->show();
}

void IntakeDetailView::showSections()
{
    // Needs a loaded item, which showState() has checked before calling.
    const IntakeListItem &item = *m_model->item();
    // On the first pass m_shownItem is empty and so differs from any item, which forces a build.
    // The lock is compared too because the status card receives it only when it is constructed.
    const bool sameRead = m_shownItem == item && m_shownCards == m_model->cards()
        && m_shownCardsError == m_model->cardsError() && m_shownLocked == m_model->decisionsLocked();
    if (!sameRead) {
        m_shownItem = item;
        m_shownCards = m_model->cards();
        m_shownCardsError = m_model->cardsError();
        m_shownLocked = m_model->decisionsLocked();

        auto *headerSection = new FormSection({}, m_scroll->widget());
        m_header = new CardHeader({item.record.title(), std::nullopt, std::nullopt, item.record.state.germanLabel(),
                                   u"tray.and.arrow.down"_s, CardTags(), std::nullopt},
                                  {}, headerSection);
        headerSection->addRow(m_header);
        m_message = new InlineNotice(InlineNotice::Kind::Warning, headerSection);
        headerSection->addRow(m_message);
        replaceSection(m_headerSection, headerSection, HeaderSlot);
        // The message line was just made anew with the header and is still blank, so the current
        // message has to be written into it again.
        showMessage();

        FormSection *status = nullptr;
        // The old card goes away with its section, so the pointer is cleared first and stays null
        // when there is no next step.
        m_statusCard = nullptr;
        if (const auto &step = m_model->nextStep()) {
            status = new FormSection({}, m_scroll->widget());
            // The handler holds the model, which outlives every card it builds.
            IntakeCardModel *model = m_model;
            m_statusCard = new IntakeStatusCard(*step, m_model->decisionsLocked(),
                                                [model](const IntakeNextStep::Action &action) {
                                                    model->perform(action);
                                                },
                                                status);
            status->addRow(m_statusCard);
        }
        replaceSection(m_status, status, StatusSlot);

        replaceSection(m_identity,
                       IntakeCardSections::identity(item, m_model->cards(), m_model->cardsError(),
                                                    m_scroll->widget()), IdentitySlot);

        // The technical data belongs to the booking; it is built with the other read values.
        IntakeCardModel *model = m_model;
        replaceSection(m_technical,
                       IntakeCardSections::technical(item.record, m_model->showsTechnical(),
                                                     [model](bool open) { model->setShowsTechnical(open); },
                                                     m_scroll->widget()),
                       TechnicalSlot);
        replaceSection(m_booking,
                       IntakeCardSections::booking(item, m_model->bookingDisclosureOpen(),
                                                   [model](bool open) { model->setShowsBooking(open); },
                                                   m_scroll->widget()),
                       BookingSlot);
    } else {
        // Same values, so the widgets stay and only the open state is carried over. The plain line
        // shown without booking data has no group, hence the null check.
        if (DisclosureGroup *booking = IntakeCardSections::disclosureOf(m_booking))
            booking->setExpanded(m_model->bookingDisclosureOpen());
        if (DisclosureGroup *technical = IntakeCardSections::disclosureOf(m_technical))
            technical->setExpanded(m_model->showsTechnical());
    }

    // The colleagues' sections follow the model by themselves; the card only places them.
    if (!m_assign) {
        replaceSection(m_assign, new IntakeAssignSection(*m_model, m_scroll->widget()), AssignSlot);
    }
    if (!m_changes) {
        replaceSection(m_changes, new IntakeChangesSection(*m_model, m_scroll->widget()), ChangesSlot);
    }
    // Comes after placing, because replaceSection() shows each fresh section regardless of what
    // the model wants.
    m_assign->setVisible(m_model->showsAssignSection());
    m_changes->setVisible(m_model->showsChangesSection());
}

void IntakeDetailView::showMessage()
{
    // Null until the first sections are built; a message arriving earlier is picked up when
    // showSections() calls this. An absent message sets an empty text.
    if (m_message)
        m_message->setText(m_model->message().value_or(QString()));
}

void IntakeDetailView::push(const DetailRoute &route)
{
    // Looked up at each push, so it reflects where the view sits at that moment. A card window's
    // own push wins over the main navigation; with neither, the request is dropped.
    const NavigationEnvironment::Values environment = NavigationEnvironment::of(this);
    if (environment.cardWindowPush)
        environment.cardWindowPush(route);
    else if (environment.mainNavigation)
        environment.mainNavigation->push(route);
}

void IntakeDetailView::openVisitForm(const QUuid &visitID)
{
    // Saving raises the revision, which reloads the card; cancelling changes nothing.
    VisitFormView::present(m_model->repository(), m_sync, VisitFormModel::Mode::edit(visitID), m_clock->now(), {},
                           this);
}

#include "moc_IntakeDetailView.cpp"
