#include "domain/intake/IntakeDisplayText.h"

#include <QtCore/QTextBoundaryFinder>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

enum class IntakeDisplayCluster { Plain, LineBreak, Control, Dropped };

IntakeDisplayCluster intakeDisplayClassify(QStringView cluster)
{
    if (cluster == u"\r\n")
        return IntakeDisplayCluster::LineBreak;
    if (cluster.size() != 1)
        return IntakeDisplayCluster::Plain;
    const char16_t c = cluster.front().unicode();
    switch (c) {
    case u'\n':
    case u'\r':
    case u'\v':
    case u'\f':
    case 0x0085:
    case 0x2028:
    case 0x2029:
        return IntakeDisplayCluster::LineBreak;
    default:
        break;
    }
    // Embeddings, overrides and isolates would turn the rest of a label around.
    if ((c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069))
        return IntakeDisplayCluster::Dropped;
    if (cluster.front().category() == QChar::Other_Control)
        return IntakeDisplayCluster::Control;
    return IntakeDisplayCluster::Plain;
}

QString intakeDisplayTamed(const QString &text, qsizetype limit, bool keepsLines)
{
    limit = std::max<qsizetype>(limit, 1);
    // Look only at a window that surely holds `limit` characters: a huge value costs no more
    // than a short one. The window's last cluster may be cut in two and is never shown.
    const qsizetype window = std::min(text.size(), limit * 16 + 16);
    const bool windowCut = window < text.size();
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text.constData(), window);

    QString shown;
    qsizetype count = 0;
    qsizetype lines = 1;
    qsizetype beforeLast = 0; // length of `shown` before its last character
    bool shortened = false;
    qsizetype start = 0;
    while (start < window) {
        qsizetype end = finder.toNextBoundary();
        if (end < 0)
            end = window;
        if (end == window && windowCut) {
            shortened = true;
            break;
        }
        const QStringView cluster = QStringView(text).sliced(start, end - start);
        start = end;
        const IntakeDisplayCluster kind = intakeDisplayClassify(cluster);
        if (kind == IntakeDisplayCluster::Dropped)
            continue;
        if (count == limit) {
            shortened = true;
            break;
        }
        if (kind == IntakeDisplayCluster::LineBreak && keepsLines && lines == IntakeDisplayText::blockLineLimit) {
            shortened = true;
            break;
        }
        beforeLast = shown.size();
        if (kind == IntakeDisplayCluster::LineBreak && keepsLines) {
            shown += u'\n';
            ++lines;
        } else if (kind == IntakeDisplayCluster::Plain) {
            shown += cluster;
        } else {
            shown += u' ';
        }
        ++count;
    }
    if (!shortened)
        return shown;
    // The ellipsis takes the place of the last character when the limit is reached.
    if (count == limit)
        shown.truncate(beforeLast);
    while (!shown.isEmpty() && shown.back().isSpace())
        shown.chop(1);
    return shown + u"…"_s;
}

} // namespace

QString IntakeDisplayText::line(const QString &text, qsizetype limit)
{
    return intakeDisplayTamed(text, limit, false);
}

QString IntakeDisplayText::block(const QString &text, qsizetype limit)
{
    return intakeDisplayTamed(text, limit, true);
}
