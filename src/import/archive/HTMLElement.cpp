/*
 * Builds, queries and tears down the element tree that HTMLDocument::parse fills. The parser
 * appends nodes through the private mutators, and each element owns its children through their
 * nodes. Subtree searches and text extraction all run through walk(), differing only in the
 * visitor they pass, while class queries share anyClass(). Pointers handed out by queries are
 * borrowed and last only as long as the element stays in the tree.
 */
#include "import/archive/HTMLElement.h"

using namespace Qt::StringLiterals;

HTMLElement::HTMLElement(QString name, QList<Attribute> attributes)
    : m_name(std::move(name)), m_attributes(std::move(attributes))
{
}

HTMLElement::~HTMLElement()
{
    // Tear the subtree down level by level so that the destructors never recurse deeply.
    std::vector<std::unique_ptr<HTMLElement>> pending;
    const auto detachChildren = [&pending](HTMLElement &element) {
        for (HTMLNode &child : element.m_children) {
            if (child.m_element)
                pending.push_back(std::move(child.m_element));
        }
    };
    detachChildren(*this);
    while (!pending.empty()) {
        // Moved out before the pop, so the element outlives its slot. It dies at the end of this
        // pass with its child elements already in pending, so its own destructor finds nothing to
        // descend into.
        std::unique_ptr<HTMLElement> element = std::move(pending.back());
        pending.pop_back();
        detachChildren(*element);
    }
}

std::optional<QString> HTMLElement::operator[](const QString &attributeName) const
{
    // Names compare exactly, so an upper-case query misses the lowered names. An attribute written
    // without a value yields an empty string, not nullopt.
    for (const Attribute &attribute : m_attributes) {
        if (attribute.first == attributeName)
            return attribute.second;
    }
    return std::nullopt;
}

QStringList HTMLElement::classes() const
{
    QStringList result;
    anyClass([&result](QStringView piece) {
        result.append(piece.toString());
        return false;
    });
    return result;
}

bool HTMLElement::hasClass(QStringView className) const
{
    // Compared in place: searches test this on every element.
    return anyClass([className](QStringView piece) { return piece == className; });
}

bool HTMLElement::anyClass(const std::function<bool(QStringView)> &test) const
{
    const QString value = (*this)[u"class"_s].value_or(QString());
    qsizetype start = 0;
    // Runs one step past the last unit so that a final piece without trailing space is tested too.
    // For "a  b", i = 1 tests "a", i = 2 finds an empty piece and skips it, and i = 4 tests "b".
    for (qsizetype i = 0; i <= value.size(); ++i) {
        if (i == value.size() || value[i].isSpace()) {
            if (i > start && test(QStringView(value).sliced(start, i - start)))
                return true;
            start = i + 1;
        }
    }
    return false;
}

QList<const HTMLElement *> HTMLElement::childElements() const
{
    QList<const HTMLElement *> result;
    for (const HTMLNode &child : m_children) {
        if (const HTMLElement *element = child.element())
            result.append(element);
    }
    return result;
}

void HTMLElement::walk(const std::function<bool(const HTMLNode &)> &visit) const
{
    // Depth-first with an explicit stack: a parent before its children, children in order.
    std::vector<std::pair<const HTMLElement *, size_t>> stack{{this, 0}};
    while (!stack.empty()) {
        const HTMLElement *element = stack.back().first;
        const size_t index = stack.back().second;
        if (index == element->m_children.size()) {
            stack.pop_back();
            continue;
        }
        // Advanced before the child is pushed, since back() then means the child; on return the
        // parent resumes at its next node.
        ++stack.back().second;
        const HTMLNode &node = element->m_children[index];
        if (!visit(node))
            return;
        if (const HTMLElement *child = node.element())
            stack.emplace_back(child, 0);
    }
}

QList<const HTMLElement *> HTMLElement::descendants(const Predicate &test) const
{
    QList<const HTMLElement *> result;
    walk([&](const HTMLNode &node) {
        if (node.element() && test(*node.element()))
            result.append(node.element());
        return true;
    });
    return result;
}

QList<const HTMLElement *> HTMLElement::elements(const QString &elementName) const
{
    return descendants([&elementName](const HTMLElement &element) { return element.m_name == elementName; });
}

const HTMLElement *HTMLElement::first(const Predicate &test) const
{
    const HTMLElement *found = nullptr;
    walk([&](const HTMLNode &node) {
        if (node.element() && test(*node.element()))
            found = node.element();
        // Stops the walk at the first match, so a later one cannot overwrite it.
        return found == nullptr;
    });
    return found;
}

QString HTMLElement::text() const
{
    QString result;
    walk([&result](const HTMLNode &node) {
        if (const HTMLElement *element = node.element()) {
            if (element->m_name == u"br")
                result.append(u'\n');
        } else {
            result.append(node.text());
        }
        return true;
    });
    return result;
}

HTMLElement *HTMLElement::appendElement(std::unique_ptr<HTMLElement> element)
{
    // Stays valid when m_children reallocates, because only the owning pointer moves; the parser
    // keeps it on its open stack.
    HTMLElement *raw = element.get();
    m_children.emplace_back(std::move(element));
    return raw;
}

void HTMLElement::appendText(QString text)
{
    m_children.emplace_back(std::move(text));
}

void HTMLElement::removeLastChild()
{
    // Needs at least one child, and destroys that child's whole subtree.
    m_children.pop_back();
}
