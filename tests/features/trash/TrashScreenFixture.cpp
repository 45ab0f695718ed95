/*
 * Prepares what the trash tests share: a saved store with a client, her pet and a visit, helpers
 * that move cards to the trash or commit something unrelated, and functions that turn a thrown
 * error into its user-facing text. The cards are created straight in the store's context, whereas
 * the helpers' changes go through the repository.
 */
#include "TrashScreenFixture.h"

#include "domain/clients/ClientDraft.h"
#include "domain/trash/TrashGate.h"
#include "features/shared/brand/AppPalette.h"
#include "persistence/errors/UserFacingMessage.h"
#include "persistence/model/trash/TrashEntryMO.h"

#include <QtCore/QDir>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

using namespace Qt::StringLiterals;

void trashShoot(QWidget &widget, const QString &name)
{
    const QString folder = qEnvironmentVariable("TANDOR_VIEW_SHOTS");
    // Light comes last so that it is the palette left in force. Events are processed after each
    // switch so the widget has taken it on before the grab, which is checked even when no folder
    // is set.
    for (const AppearanceMode mode : {AppearanceMode::Dark, AppearanceMode::Light}) {
        AppPalette::apply(mode);
        QCoreApplication::processEvents();
        const QPixmap picture = widget.grab();
        EXPECT_FALSE(picture.isNull()) << name.toStdString();
        if (!folder.isEmpty()) {
            const QString suffix = mode == AppearanceMode::Dark ? u"-dark"_s : u"-light"_s;
            picture.save(QDir(folder).filePath(name + suffix + u".png"_s));
        }
    }
}

QString thrownMessage(const std::function<void()> &read)
{
    try {
        read();
    } catch (...) {
        return UserFacingMessage::text(std::current_exception());
    }
    return {};
}

std::optional<QString> trashReadError(const CRMRepository &repository)
{
    try {
        repository.trashItems();
    } catch (...) {
        return UserFacingMessage::text(std::current_exception());
    }
    return std::nullopt;
}

TrashScreenFixture::TrashScreenFixture(StoreEnvironment environment) : store(environment)
{
    ClientMO *anna = addClient(store.context(), u"Anna Muster"_s);
    PetMO *bello = addPet(anna, u"Bello"_s);
    client = *anna->id();
    pet = *bello->id();
    visit = *addVisit(bello)->id();
    store.context().save();
}

QString TrashScreenFixture::serverTrashRefusal()
{
    return u"Löschen ist verfügbar, sobald der Server den Papierkorb anbietet (Server-Update "
           u"1.9.0) – bitte zuerst „Jetzt synchronisieren“."_s;
}

void TrashScreenFixture::moveToTrash(TrashRootType root, const QUuid &id)
{
    // The default gate leaves `sync` out of it, so this works in a SyncTest store too.
    store.repository.moveToTrash(root, id, TrashGate{});
}

void TrashScreenFixture::commitElsewhere()
{
    ClientDraft draft;
    draft.displayName = u"Bernd Elsewhere"_s;
    store.repository.createClient(draft);
}

qint64 TrashScreenFixture::savedEntries() const
{
    return store.savedCount(TrashEntryMO::entityName);
}
