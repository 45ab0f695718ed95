#pragma once

#include "domain/tags/QuickTagRequest.h"
#include "domain/tags/TagColor.h"
#include "domain/tags/TagDefinitionRecord.h"

#include <QtCore/QHash>
#include <QtCore/QObject>

#include <optional>

class CRMRepository;

/**
 * The quick tag sheet without its widgets: name, symbol and colour of a new flag or group for
 * one card, the existing definition saving would give instead, and the outcome of saving.
 *
 * While the user types, names are matched in memory against the definitions read once per
 * repository revision, by the rule and in the order of CRMRepository::existingDefinition(), so
 * the sheet names the definition quickCreateTag() will reuse.
 */
class QuickTagSheetModel : public QObject
{
    Q_OBJECT

public:
    QuickTagSheetModel(CRMRepository &repository, const QuickTagRequest &request,
                       QObject *parent = nullptr);
    ~QuickTagSheetModel() override;

    const QuickTagRequest &request() const { return m_request; }
    bool isFlag() const;
    /** "Neues Flag für „Anna“", "Neue Gruppe für „Anna“" */
    QString title() const;

    const QString &name() const { return m_name; }
    void setName(const QString &name);
    /** A symbol name of TagIcon::choices(). */
    const QString &icon() const { return m_icon; }
    void setIcon(const QString &icon);
    const std::optional<TagColor> &color() const { return m_color; }
    void setColor(const std::optional<TagColor> &color);

    /** The definition saving would give the card instead of making a new one. */
    const std::optional<TagDefinitionRecord> &existing() const { return m_existing; }
    /** The information line about existing(); none without one. */
    std::optional<QString> existingText() const;
    /** A reused group keeps its colour, so the colour is not offered then. */
    bool canChooseColor() const;
    /** Why the definitions could not be read for the name check; none when they could. */
    const std::optional<QString> &lookupError() const { return m_lookupError; }

    /** A group needs a name; a flag without one is named after its symbol. */
    bool canCreate() const;
    /** Creates or reuses the definition and gives it to the card; false with message() set. */
    bool create();
    /** The German text of the last failed save. */
    const std::optional<QString> &message() const { return m_message; }

    // The preview chip.
    /** Orange for a flag; for a group the existing one's colour, else the chosen one, else blue. */
    TagColor previewColor() const;
    QString previewSymbol() const;
    /** The cleaned name; "Name" for a group without one; empty for a flag without one. */
    QString previewText() const;
    /** previewText() stands in for a name not typed yet. */
    bool previewIsPlaceholder() const;
    /** The cleaned name, else the symbol's label. */
    QString previewAccessibleName() const;

    /** Trimmed, with inner runs of white space as one blank. */
    static QString cleaned(const QString &text);
    static constexpr const char16_t *initialIcon = u"exclamationmark.triangle";

Q_SIGNALS:
    /** Any state above may have changed. */
    void changed();

private:
    void refreshExisting();
    void readDefinitions();

    CRMRepository &m_repository;
    QuickTagRequest m_request;
    QString m_name;
    QString m_icon;
    std::optional<TagColor> m_color;
    std::optional<TagDefinitionRecord> m_existing;
    std::optional<QString> m_message;
    std::optional<QString> m_lookupError;

    // The definitions of the request's kind, in definition order, by matching key.
    QHash<QString, TagDefinitionRecord> m_byKey;
    std::optional<qint64> m_readRevision;
};
