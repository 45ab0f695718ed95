#pragma once

#include "import/archive/HTMLElement.h"

#include <QtCore/QStringView>

#include <array>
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
    static constexpr std::array<std::u32string_view, 13> voidElements{
        U"area", U"base", U"br", U"col", U"embed", U"hr", U"img",
        U"input", U"link", U"meta", U"source", U"track", U"wbr"};
    /** Content skipped unread up to the matching end tag. */
    static constexpr std::array<std::u32string_view, 2> rawTextElements{U"script", U"style"};
    static constexpr std::array<std::pair<std::u32string_view, char32_t>, 6> namedReferences{{
        {U"amp", U'&'}, {U"lt", U'<'}, {U"gt", U'>'},
        {U"quot", U'"'}, {U"apos", U'\''}, {U"nbsp", U'\u00A0'}}};

    /**
     * Open elements nested deeper than this are still kept, but further start tags become
     * siblings at this depth, so hostile nesting cannot grow the tree without bound.
     */
    static constexpr int maxDepth = 256;

    HTMLDocument() = delete;

    /** The root ("#document") of the page's tree. */
    static std::unique_ptr<HTMLElement> parse(QStringView html);
};
