#pragma once

#include <QtCore/QString>

#include <optional>

/** One changed field of a history entry, with its German label and display values. */
struct ChangeHistoryFieldChange
{
    /** What is shown as the field's value before the change. */
    class Old
    {
    public:
        enum class Kind { Known, None, Unknown };

        /** The before-value's display text. */
        static Old known(QString text) { return {Kind::Known, std::move(text)}; }
        /** The change has no before-value; nothing is shown. */
        static Old none() { return {Kind::None, {}}; }
        /** A before-value existed but is not known. */
        static Old unknown() { return {Kind::Unknown, {}}; }

        Kind kind() const { return m_kind; }
        /** Empty unless the kind is Known. */
        const QString &text() const { return m_text; }

        friend bool operator==(const Old &, const Old &) = default;

    private:
        Old(Kind kind, QString text) : m_kind(kind), m_text(std::move(text)) {}

        Kind m_kind;
        QString m_text;
    };

    /** The payload key. */
    QString name;
    QString label;
    Old old = Old::none();
    /** The display value after the change; absent when the server withholds it. */
    std::optional<QString> newValue;

    friend bool operator==(const ChangeHistoryFieldChange &, const ChangeHistoryFieldChange &) = default;
};
