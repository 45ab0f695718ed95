#pragma once

#include "domain/tags/TagColor.h"

#include <QtWidgets/QWidget>

#include <optional>

class QAbstractButton;
class QLabel;

/**
 * The colour picker of the tag forms: one round swatch per colour of TagColor::palette(), with
 * "Keine Farbe" in front when the colour may stay empty. A colour of a newer version stays
 * selected and is named, so saving without touching the picker keeps it.
 */
class ColorChoice : public QWidget
{
    Q_OBJECT

public:
    /** optional: offers "Keine Farbe". */
    explicit ColorChoice(bool optional, QWidget *parent = nullptr);

    bool isOptional() const { return m_optional; }
    const std::optional<TagColor> &selection() const { return m_selection; }
    /** Shows the value; announces nothing. */
    void setSelection(const std::optional<TagColor> &selection);

    /** Null unless optional. */
    QAbstractButton *noColorButton() const { return m_noColor; }
    /** In palette order. */
    const QList<QAbstractButton *> &colorButtons() const { return m_colors; }
    /** "Keine" or the German name of the selection. */
    QString selectionName() const;
    /** "(<stored name>)" for a colour this version does not know, else empty. */
    QString unknownColorText() const;

    static constexpr int spacing = 6;

Q_SIGNALS:
    /** The user picked a colour or "Keine Farbe". */
    void selectionChanged(const std::optional<TagColor> &selection);

private:
    void choose(const std::optional<TagColor> &selection);
    void refresh();

    bool m_optional;
    std::optional<TagColor> m_selection;
    QAbstractButton *m_noColor = nullptr;
    QList<QAbstractButton *> m_colors;
    QLabel *m_unknown;
    QLabel *m_name;
};
