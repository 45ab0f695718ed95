#pragma once

#include "import/archive/HTMLElement.h"

#include <QtCore/QStringView>

#include <array>
#include <functional>
#include <memory>
#include <string_view>

/**
 * A small, forgiving HTML parser for exported pages: no implied end tags and no HTML5 tree
 * fix-ups. It never fails; input that ends inside a construct ends the parse with what was
 * built so far.
 */
class HTMLDocument
{
public:
    /** Never opened as containers. */
    static constexpr std::array<std::u16string_view, 13> voidElements{
        u"area", u"base", u"br", u"col", u"embed", u"hr", u"img",
        u"input", u"link", u"meta", u"source", u"track", u"wbr"};
    /** Content skipped unread up to the matching end tag. */
    static constexpr std::array<std::u16string_view, 2> rawTextElements{u"script", u"style"};
    static constexpr std::array<std::pair<std::u16string_view, char16_t>, 6> namedReferences{{
        {u"amp", u'&'}, {u"lt", u'<'}, {u"gt", u'>'},
        {u"quot", u'"'}, {u"apos", u'\''}, {u"nbsp", u'\u00A0'}}};

    /**
     * Open elements nested deeper than this are still kept, but further start tags become
     * siblings at this depth, so hostile nesting cannot grow the tree without bound.
     */
    static constexpr int maxDepth = 256;

    HTMLDocument() = delete;

    /**
     * Called for an element that was open for children when it closes (by its own end tag, an
     * ancestor's or the end of the input), with its parent; true takes it out of the tree. A
     * reader can so consume the rows of a large table one at a time instead of holding them all.
     */
    using Closed = std::function<bool(const HTMLElement &element, const HTMLElement &parent)>;

    /** The root ("#document") of the page's tree. */
    static std::unique_ptr<HTMLElement> parse(QStringView html, const Closed &closed = {});
};
