#pragma once

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class HTMLNode;

/**
 * One element of a parsed page; the tree is owned through its root. Every query walks the
 * tree with an explicit stack, so a deep tree cannot exhaust the call stack.
 */
class HTMLElement
{
public:
    using Predicate = std::function<bool(const HTMLElement &)>;
    /** A lower-case name and its value with character references decoded. */
    using Attribute = std::pair<QString, QString>;

    explicit HTMLElement(QString name, QList<Attribute> attributes = {});
    ~HTMLElement();
    HTMLElement(const HTMLElement &) = delete;
    HTMLElement &operator=(const HTMLElement &) = delete;

    /** Lower case; the root is "#document". */
    const QString &name() const { return m_name; }
    /**
     * Each name once, in the order first written (a repeated name keeps the later value).
     * Elements carry only a few, and a whole export's pages stay in memory, so a short list
     * serves better than a hash per element.
     */
    const QList<Attribute> &attributes() const { return m_attributes; }
    const std::vector<HTMLNode> &children() const { return m_children; }

    /** The attribute of that (lower-case) name. */
    std::optional<QString> operator[](const QString &attributeName) const;
    /** The "class" attribute split at white space, empty pieces dropped. */
    QStringList classes() const;
    bool hasClass(QStringView className) const;
    /** Element children in order; texts left out. */
    QList<const HTMLElement *> childElements() const;
    /** Every descendant (not this element) that passes, depth-first in document order. */
    QList<const HTMLElement *> descendants(const Predicate &test) const;
    QList<const HTMLElement *> elements(const QString &elementName) const;
    /** The first descendant in the order of descendants() that passes, or null. */
    const HTMLElement *first(const Predicate &test) const;
    /** All descendant texts in document order, a line feed for every br; nothing trimmed. */
    QString text() const;

private:
    friend class HTMLDocument;

    HTMLElement *appendElement(std::unique_ptr<HTMLElement> element);
    void appendText(QString text);
    void removeLastChild();

    /** Whether some piece of the "class" attribute, split as classes() splits it, passes. */
    bool anyClass(const std::function<bool(QStringView)> &test) const;
    /** Visits the descendant nodes in document order until the visitor returns false. */
    void walk(const std::function<bool(const HTMLNode &)> &visit) const;

    QString m_name;
    QList<Attribute> m_attributes;
    std::vector<HTMLNode> m_children;
};

/** A child of an element: an element, or a text that is never empty. */
class HTMLNode
{
public:
    explicit HTMLNode(std::unique_ptr<HTMLElement> element) : m_element(std::move(element)) {}
    explicit HTMLNode(QString text) : m_text(std::move(text)) {}

    /** Null for a text node. */
    const HTMLElement *element() const { return m_element.get(); }
    /** Empty for an element node. */
    const QString &text() const { return m_text; }

private:
    friend class HTMLElement;

    std::unique_ptr<HTMLElement> m_element;
    QString m_text;
};
