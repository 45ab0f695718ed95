#include "FuzzChecks.h"

#include "import/archive/HTMLDocument.h"
#include "import/archive/ZipArchive.h"
#include "import/source/NotionExportReader.h"

#include <QtCore/QHash>

#include <cstdint>

using namespace Qt::StringLiterals;

namespace {

/** A row that the overview's callback took out of the tree, and where it stood. */
struct TakenRow
{
    /** How many of the children left in the parent came before it. */
    size_t keptBefore;
    QString tree;
};

using TakenRows = QHash<const HTMLElement *, QList<TakenRow>>;

/**
 * Writes the subtree as text that tells any two trees apart, with every taken row put back
 * where it stood; counts the rows put back.
 */
void write(const HTMLElement &element, const TakenRows &taken, QString &out, qsizetype &putBack)
{
    out += u'<' + element.name();
    for (const auto &[name, value] : element.attributes()) {
        out += u' ' + QString::number(name.size()) + u':' + name + QString::number(value.size())
               + u':' + value;
    }
    out += u'>';
    const QList<TakenRow> rows = taken.value(&element);
    qsizetype row = 0;
    const std::vector<HTMLNode> &children = element.children();
    for (size_t i = 0; i <= children.size(); ++i) {
        for (; row < rows.size() && rows[row].keptBefore == i; ++row, ++putBack)
            out += rows[row].tree;
        if (i == children.size())
            break;
        if (const HTMLElement *child = children[i].element())
            write(*child, taken, out, putBack);
        else
            out += u'"' + QString::number(children[i].text().size()) + u':' + children[i].text();
    }
    out += u"</>"_s;
}

QString written(const HTMLElement &root, const TakenRows &taken, qsizetype &putBack)
{
    QString out;
    write(root, taken, out, putBack);
    return out;
}

void checkTree(const HTMLElement &root)
{
    for (const HTMLElement *element : root.descendants([](const HTMLElement &) { return true; })) {
        require(!element->name().isEmpty(), "an element has a name");
        for (const HTMLNode &child : element->children())
            require(child.element() || !child.text().isEmpty(), "a text node is never empty");
        (void)element->classes();
        (void)(*element)[u"id"_s];
    }
    (void)root.text();
    (void)root.first([](const HTMLElement &element) { return element.hasClass(u"page-body"); });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString html = QString::fromUtf8(bytes);
    const auto whole = HTMLDocument::parse(html);
    checkTree(*whole);

    // Parsed again as the overview reader parses it, taking its rows out while the page is
    // parsed: what stays in the tree and the rows taken must make up the whole page, and the
    // parents the reader keeps pointers to must stay in the tree.
    TakenRows taken;
    qsizetype takenCount = 0;
    const auto kept = HTMLDocument::parse(html, [&](const HTMLElement &element, const HTMLElement &parent) {
        require(!parent.children().empty() && parent.children().back().element() == &element,
                "a closing element is its parent's last child");
        if (!NotionExportReader::takesRowWhileParsing(element, parent))
            return false;
        qsizetype inside = 0;
        QString tree = written(element, taken, inside);
        require(inside == 0, "a taken row holds no taken row");
        taken[&parent].append({parent.children().size() - 1, std::move(tree)});
        ++takenCount;
        return true;
    });
    checkTree(*kept);
    qsizetype putBack = 0;
    require(written(*kept, taken, putBack) == written(*whole, {}, putBack),
            "the tree left and the rows taken make up the whole page");
    require(putBack == takenCount, "every taken row's parent stays in the tree");

    // The page as the one file of an export.
    try {
        checkExport(NotionExportReader::read({ZipArchive::Entry(u"Kunden.html"_s, bytes)}));
    } catch (const NotionExportReader::Failure &) {
    }
    return 0;
}
