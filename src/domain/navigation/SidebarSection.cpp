/*
 * Keeps the texts and symbols of the sidebar sections in one constant table and answers text
 * lookups from it. Accessors index the table by enum value, while the listings walk it from top to
 * bottom, so its row order decides both which texts a section gets and the order the sidebar
 * shows. Which sections appear depends only on the store environment.
 */
#include "domain/navigation/SidebarSection.h"

#include <array>

using namespace Qt::StringLiterals;

namespace {

struct SectionRow
{
    SidebarSection::Value value;
    const char *raw;
    const char16_t *title;
    const char *systemImage;
};

// Row n must describe the enum value n, since rowOf does no search: Statistics is 6 and therefore
// sits in the seventh row. A new section needs a row at the same position and a larger array size.
constexpr std::array<SectionRow, 10> rows = {{
    {SidebarSection::Overview, "overview", u"Übersicht", "square.grid.2x2"},
    {SidebarSection::Clients, "clients", u"Kunden", "person.2"},
    {SidebarSection::Pets, "pets", u"Tiere", "pawprint"},
    {SidebarSection::Visits, "visits", u"Besuche", "calendar"},
    {SidebarSection::BookingIntake, "bookingIntake", u"Termineingang", "tray.and.arrow.down"},
    {SidebarSection::Shop, "shop", u"Shop", "bag"},
    {SidebarSection::Statistics, "statistics", u"Statistik", "chart.bar.xaxis"},
    {SidebarSection::ImportReview, "importReview", u"Import", "square.and.arrow.down.on.square"},
    {SidebarSection::Settings, "settings", u"Einstellungen", "gearshape"},
    {SidebarSection::Trash, "trash", u"Papierkorb", "trash"},
}};

const SectionRow &rowOf(SidebarSection section)
{
    return rows[static_cast<size_t>(section.value())];
}

// Sections without a case of their own are listed in every environment, so a new one appears
// everywhere until it is given a rule here.
bool isListed(SidebarSection section, StoreEnvironment environment)
{
    switch (section.value()) {
    case SidebarSection::BookingIntake:
        return environment == StoreEnvironment::Development
            || environment == StoreEnvironment::SyncTest
            || environment == StoreEnvironment::Production;
    case SidebarSection::ImportReview:
        return environment == StoreEnvironment::ImportReview;
    case SidebarSection::Shop:
    case SidebarSection::Trash:
        return false;
    default:
        return true;
    }
}

} // namespace

QList<SidebarSection> SidebarSection::allCases()
{
    QList<SidebarSection> cases;
    for (const SectionRow &row : rows)
        cases.append(row.value);
    return cases;
}

std::optional<SidebarSection> SidebarSection::fromRawValue(QStringView text)
{
    for (const SectionRow &row : rows) {
        if (text == QLatin1StringView(row.raw))
            return row.value;
    }
    return std::nullopt;
}

QString SidebarSection::rawValue() const
{
    return QString::fromLatin1(rowOf(*this).raw);
}

QString SidebarSection::title() const
{
    return QString::fromUtf16(rowOf(*this).title);
}

QString SidebarSection::systemImage() const
{
    return QString::fromLatin1(rowOf(*this).systemImage);
}

bool SidebarSection::hasListColumn() const
{
    return m_value == Clients || m_value == Pets || m_value == Visits || m_value == BookingIntake;
}

// For Production this gives seven sections: the ten rows minus Shop, ImportReview and Trash.
QList<SidebarSection> SidebarSection::visible(StoreEnvironment environment, std::optional<bool>)
{
    QList<SidebarSection> sections;
    for (const SectionRow &row : rows) {
        if (isListed(row.value, environment))
            sections.append(row.value);
    }
    return sections;
}
