/*
 * Binds a TagMenuButton to a TagQuickMenuModel: opening the menu reads from the model, choosing an
 * entry runs the action there, and the outcome decides between quick tag sheet, failure message or
 * nothing.
 */
#include "features/organisation/tags/TagQuickMenu.h"

#include "features/organisation/tags/QuickTagSheet.h"
#include "features/shared/menus/LiveMenu.h"
#include "features/shared/widgets/MessageBox.h"
#include "persistence/errors/UserFacingMessage.h"

#include <QtCore/QPointer>

using namespace Qt::StringLiterals;

// Both lambdas use m_model, which is constructed only after the base class, so they must not be
// called during the base constructor.
TagQuickMenu::TagQuickMenu(CRMRepository &repository, const SectionOwner &owner,
                           const QString &ownerName, QWidget *parent)
    : TagMenuButton(
          u"Zuordnen"_s, u"tag"_s, repository,
          [this]() -> TagMenuModel {
              try {
                  return m_model.menuModel();
              } catch (...) {
                  showFailure(UserFacingMessage::text(std::current_exception()));
                  // After a failed read the menu still needs content, so it gets a model without
                  // definitions or tags.
                  return TagMenuModel(m_model.owner(), {}, {});
              }
          },
          [this](const TagMenuAction &action) { perform(action); }, parent),
      m_model(repository, owner, ownerName)
{
    setToolTip(helpText());
    openOnShiftF10(this);
}

QString TagQuickMenu::helpText()
{
    return u"Farbe, Flag oder Gruppe setzen, entfernen oder neu anlegen"_s;
}

void TagQuickMenu::perform(const TagMenuAction &action)
{
    // A write can set off handlers that delete this button, so members are touched again only if
    // it still exists.
    QPointer<TagQuickMenu> self = this;
    const TagQuickMenuModel::Outcome outcome = m_model.run(action);
    if (!self)
        return;
    if (outcome.quickTag)
        QuickTagSheet::present(m_model.repository(), *outcome.quickTag, window());
    if (outcome.failure)
        showFailure(*outcome.failure);
}

void TagQuickMenu::showFailure(const QString &failure)
{
    // Not from inside the menu's own signals: the alert opens once the menu has closed.
    QMetaObject::invokeMethod(this, [this, failure] {
        // Queued with this as context, the call is dropped if the button is destroyed first.
        menu()->close();
        MessageBox::notice(this, u"Nicht gespeichert"_s, failure);
    }, Qt::QueuedConnection);
}

#include "moc_TagQuickMenu.cpp"
