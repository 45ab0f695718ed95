/*
 * Checks the HTML parser, its tree and the queries on it. Small inputs are parsed and flattened by
 * outline() into one string, so that a whole tree compares in one assertion; further tests cover
 * character references, element lookup and text, the callback that can drop elements while
 * parsing, and nesting far beyond the depth cap. The expected trees follow the tags as written,
 * with no end tags or table parts implied as a browser would do.
 */
#include "import/archive/HTMLDocument.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

/** The tree in a compact form: elements as name[attr=value]{children}, texts quoted. */
QString outline(const HTMLElement &element)
{
    // Recurses once per level, so it suits shallow trees only; the deep-nesting test below walks
    // its tree in a loop instead.
    QString result = element.name();
    QList<HTMLElement::Attribute> attributes = element.attributes();
    // Sorting a copy makes the string independent of the order in which attributes() lists them.
    std::sort(attributes.begin(), attributes.end());
    for (const auto &[name, value] : std::as_const(attributes))
        result += u'[' + name + u'=' + value + u']';
    if (element.children().empty())
        return result;
    result += u'{';
    for (const HTMLNode &child : element.children())
        result += child.element() ? outline(*child.element()) : u'"' + child.text() + u'"';
    return result + u'}';
}

QString parsed(const QString &html)
{
    // The temporary root lives until the end of this expression, by which time outline() has
    // copied the tree into a string.
    return outline(*HTMLDocument::parse(html));
}

struct TreeCase
{
    const char *name;
    QString html;
    QString expected;
};

// Traced for the first case: the second p opens inside the first, its end tag closes that inner
// one, and "c" lands in the outer p. An ignored end tag or a skipped comment still splits the text
// around it, as in "x" and "y".
const TreeCase treeCases[] = {
    {"NoImpliedEndTags", u"<p>a<p>b</p>c"_s, u"#document{p{\"a\"p{\"b\"}\"c\"}}"_s},
    {"EndTagClosesEverythingAbove", u"<div><span>x</div>y"_s, u"#document{div{span{\"x\"}}\"y\"}"_s},
    {"UnmatchedEndTagIgnored", u"<b>x</i>y</b>"_s, u"#document{b{\"x\"\"y\"}}"_s},
    {"VoidAndSelfClosing", u"<p>a<br>b<br/>c<img src=x><x-y/>d</p>"_s,
     u"#document{p{\"a\"br\"b\"br\"c\"img[src=x]x-y\"d\"}}"_s},
    {"SlashBeforeAnAttributeIsNotSelfClosing", u"<div / id=a>x</div>"_s, u"#document{div[id=a]{\"x\"}}"_s},
    {"SlashInUnquotedValue", u"<a href=/x/>t</a>"_s, u"#document{a[href=/x/]{\"t\"}}"_s},
    {"ScriptAndStyleSkipped", u"a<script>if (x < y) {}</p></SCRIPT >b<style>p{}</style>c"_s,
     u"#document{\"a\"script\"b\"style\"c\"}"_s},
    {"CommentsAndDoctypeSkipped", u"<!DOCTYPE html><?xml x?>a<!-- <b> -->b<!---->c"_s,
     u"#document{\"a\"\"b\"\"c\"}"_s},
    {"UnterminatedCommentStops", u"<p>a<!-- b"_s, u"#document{p{\"a\"}}"_s},
    {"UnterminatedDoctypeStops", u"a<!DOCTYPE"_s, u"#document{\"a\"}"_s},
    {"TagWithoutItsCloseStops", u"a<div class=\"x"_s, u"#document{\"a\"}"_s},
    {"UnterminatedScriptStops", u"a<script>b"_s, u"#document{\"a\"script}"_s},
    {"LessThanAsText", u"a < b <1 </ c<"_s, u"#document{\"a < b <1 </ c<\"}"_s},
    {"EndTagMarkerAtTheEnd", u"a</"_s, u"#document{\"a</\"}"_s},
    {"AttributeForms",
     u"<td ID='A&amp;b' Data-X=\"\" checked v=1 =stray title = \"t\" title=last>x</td>"_s,
     u"#document{td[checked=][data-x=][id=A&b][title=last][v=1]{\"x\"}}"_s},
    {"EndTagAttributesDiscarded", u"<b>x</b class=y>z"_s, u"#document{b{\"x\"}\"z\"}"_s},
    {"NamesLowerCased", u"<DIV Class=K>x</div>"_s, u"#document{div[class=K]{\"x\"}}"_s},
};

class HTMLDocumentTree : public testing::TestWithParam<TreeCase>
{
};

} // namespace

TEST_P(HTMLDocumentTree, BuildsTheTree)
{
    EXPECT_EQ(parsed(GetParam().html), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, HTMLDocumentTree, testing::ValuesIn(treeCases),
                         [](const auto &row) { return std::string(row.param.name); });

TEST(HTMLDocument, DecodesCharacterReferences)
{
    // Each reference is decoded once, so an escaped ampersand followed by "lt;" does not go on to
    // become a less-than sign. What cannot be decoded, such as a surrogate or a number past
    // 0x10FFFF, stays as written.
    const std::pair<QString, QString> cases[] = {
        {u"&amp;lt;"_s, u"&lt;"_s},
        {u"&AMP; &amp &unknown;"_s, u"&AMP; &amp &unknown;"_s},
        {u"&#x41;&#X41;&#65;"_s, u"AAA"_s},
        {u"&#0;&#xD800;&#x110000;&#;&#x;&#12a;"_s, u"&#0;&#xD800;&#x110000;&#;&#x;&#12a;"_s},
        {u"&quot;&apos;&lt;&gt;&nbsp;"_s, u"\"'<>\u00A0"_s},
        {u"&#x1F436;"_s, u"\U0001F436"_s},
        // The ";" may be at most 11 scalars after the "&".
        {u"&#000000065;"_s, u"A"_s},
        {u"&#0000000065;"_s, u"&#0000000065;"_s},
        {u"\U0001F436&amp;"_s, u"\U0001F436&"_s},
    };
    // The two zero-padded cases sit on either side of the limit: with nine digits the semicolon is
    // the 11th scalar after the ampersand, with ten it is the 12th.
    for (const auto &[html, text] : cases)
        EXPECT_EQ(HTMLDocument::parse(html)->text(), text) << html.toStdString();
}

TEST(HTMLDocument, AnswersTheQueriesOfTheExportReader)
{
    const auto root = HTMLDocument::parse(
        u"<article id=P1><h1 class=\"page-title\">Bello</h1>"
        "<table class=' properties\tfoo '><tr><th>Datum</th><td><time datetime=2023-03-12>12. März</time></td></tr>"
        "<tr><th>Notiz</th><td>a<br>b</td></tr></table><div class=page-body><p>x</p><p>y</p></div></article>"_s);

    const HTMLElement *table = root->first([](const HTMLElement &e) { return e.hasClass(u"properties"); });
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->classes(), QStringList({u"properties"_s, u"foo"_s}));
    EXPECT_EQ(table->childElements().size(), 2);
    EXPECT_EQ(table->elements(u"td"_s).size(), 2);
    // A br turns into a line break in text(), while neighbouring paragraphs join without one, as
    // the final check on the root shows.
    EXPECT_EQ(table->elements(u"td"_s)[1]->text(), u"a\nb"_s);

    const HTMLElement *article = root->elements(u"article"_s).value(0);
    ASSERT_NE(article, nullptr);
    EXPECT_EQ((*article)[u"id"_s], u"P1"_s);
    // A missing attribute gives nullopt, which differs from an attribute with an empty value.
    EXPECT_EQ((*article)[u"class"_s], std::nullopt);
    EXPECT_TRUE(article->classes().isEmpty());

    const QList<const HTMLElement *> all = root->descendants([](const HTMLElement &) { return true; });
    QStringList order;
    for (const HTMLElement *element : all)
        order.append(element->name());
    // Parents come before their children, in document order, and the root itself is not listed.
    EXPECT_EQ(order.join(u' '), u"article h1 table tr th td time tr th td br div p p"_s);
    EXPECT_EQ(root->first([](const HTMLElement &e) { return e.name() == u"time"; })->operator[](u"datetime"_s),
              u"2023-03-12"_s);
    EXPECT_EQ(root->first([](const HTMLElement &e) { return e.name() == u"ul"; }), nullptr);
    EXPECT_EQ(root->text(), u"BelloDatum12. MärzNotiza\nbxy"_s);
}

TEST(HTMLDocument, OffersEveryClosingElementAndDropsWhatIsTaken)
{
    // Closed by their own end tag, an ancestor's or the end of the input, innermost first.
    QStringList closed;
    // The second row has no end tag, so the third opens inside its td.
    const auto root = HTMLDocument::parse(
        u"<table><tr><td>a</td></tr><tr><td>b<tr><td>c</table><p>d"_s,
        [&closed](const HTMLElement &element, const HTMLElement &parent) {
            closed.append(element.name() + u'<' + parent.name() + u':' + element.text());
            // Only rows directly in a table are taken. The nested row has a td as its parent, so
            // it stays, and its "c" is still part of the outer row's text, "bc".
            return element.name() == u"tr" && parent.name() == u"table";
        });
    // The table's text is empty by the time it closes, because both of its rows have been dropped.
    EXPECT_EQ(closed, (QStringList{u"td<tr:a"_s, u"tr<table:a"_s, u"td<tr:c"_s, u"tr<td:c"_s, u"td<tr:bc"_s,
                                   u"tr<table:bc"_s, u"table<#document:"_s, u"p<#document:d"_s}));
    EXPECT_EQ(outline(*root), u"#document{tablep{\"d\"}}"_s);
}

TEST(HTMLDocument, SurvivesHostileNesting)
{
    // Unclosed tags nest no deeper than the cap; the queries and teardown never recurse.
    const int tags = 200'000;
    const QString html = u"<div>"_s.repeated(tags) + u"deep"_s;
    const auto root = HTMLDocument::parse(html);
    // Tags past the cap are still kept as elements; they only stop nesting deeper.
    EXPECT_EQ(root->elements(u"div"_s).size(), tags);
    EXPECT_EQ(root->text(), u"deep"_s);

    int depth = 0;
    for (const HTMLElement *element = root.get(); !element->childElements().isEmpty();
         element = element->childElements().constFirst())
        ++depth;
    EXPECT_EQ(depth, HTMLDocument::maxDepth + 1);
}
