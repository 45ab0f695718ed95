#pragma once

#include <QtWidgets/QWidget>

#include <optional>

class QLabel;

/** A labelled value on a card; a missing or blank value shows a dimmed "—". */
class ValueRow : public QWidget
{
    Q_OBJECT

public:
    ValueRow(const QString &label, const std::optional<QString> &value, bool prominent = false,
             QWidget *parent = nullptr);

    /** The value unchanged when it has more than blanks and line breaks; else none. */
    static std::optional<QString> presentValue(const std::optional<QString> &value);

    void setValue(const std::optional<QString> &value);

    QString label() const;
    QString shownText() const;
    bool showsDash() const { return m_showsDash; }
    bool isSemibold() const;

private:
    QLabel *m_label;
    QLabel *m_value;
    bool m_prominent;
    bool m_showsDash = false;
};
