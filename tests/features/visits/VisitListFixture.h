#pragma once

#include "domain/tags/TagColor.h"
#include "domain/tags/TagKind.h"
#include "features/lists/ListStateStore.h"
#include "features/shared/navigation/MainNavigation.h"
#include "features/visits/VisitListModel.h"
#include "repositories/RepositoryStore.h"

#include <QtCore/QUuid>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

/** One stored visit as the old records or another device may have left it. */
struct ListVisit
{
    /** "2026-02-14"; none for an undated visit. */
    std::optional<QString> day = QStringLiteral("2026-02-14");
    QString status = QStringLiteral("completed");
    std::optional<QString> payment = std::nullopt;
    std::optional<qint64> amountCents = std::nullopt;
    std::optional<qint64> tipCents = std::nullopt;
    std::optional<QString> service = std::nullopt;
    /** Seconds after the fixed test instant; later visits of a day stand first. */
    int createdAfter = 0;
    /** Taken over from the old records. */
    bool imported = false;
};

/**
 * A saved store that the visit list reads: clients, pets and visits written as stored rows (so
 * a visit may hold values this version does not know), tags through the repository, with the
 * main window's list state (kept nowhere) and navigation on the visits section.
 */
class VisitListFixture : public testing::Test
{
protected:
    VisitListFixture();
    ~VisitListFixture() override;

    /** A client with one pet; the pet's id. */
    QUuid addOwnerAndPet(const QString &owner, const std::optional<QString> &pet,
                         const QString &species = QStringLiteral("dog"),
                         const std::optional<QString> &breed = std::nullopt);
    /** Written as a stored row: only before the list first reads. */
    QUuid addListVisit(const QUuid &pet, const ListVisit &visit = {});
    /** A completed visit on that day, saved through the repository as the form saves it. */
    QUuid saveVisit(const QUuid &pet, int year, int month, int day);
    /** A new flag or group on the visit. */
    QUuid tagVisit(const QUuid &visit, TagKind kind, const QString &name);
    void colorVisit(const QUuid &visit, TagColorValue color);

    /** The list over the fixture's list state and navigation, made and shown on first use. */
    VisitListModel &list();
    /** Every section's title with its count, in order. */
    QStringList sectionTitles();
    /** One column's texts of every visit row, section after section, of the fixture's list or another. */
    QStringList columnTexts(VisitColumn column);
    static QStringList columnTexts(VisitColumn column, const VisitListModel &list);

    RepositoryStore store;
    ListStateStore listState{QStringLiteral("test.visit-list"), nullptr};
    MainNavigation navigation{SidebarSection::Visits};

private:
    std::unique_ptr<VisitListModel> m_list;
};
