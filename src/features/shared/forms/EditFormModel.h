#pragma once

#include <QtCore/QObject>
#include <QtCore/QString>

#include <optional>
#include <utility>

/**
 * What every edit form hands its FormSheet: whether the draft differs from what was loaded,
 * whether it may be saved now, and the save itself. A failed save keeps its German message
 * and raises the error flag; the sheet then shows "Nicht gespeichert" with that message.
 */
class EditFormModel : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    virtual bool hasChanges() const = 0;
    virtual bool canSave() const = 0;
    /** Validates and writes; true when saved. On failure call failSave() and return false. */
    virtual bool save() = 0;

    const std::optional<QString> &errorMessage() const { return m_errorMessage; }
    bool isShowingError() const { return m_isShowingError; }
    /** The sheet lowers the flag when its alert closes. */
    void setShowingError(bool showing);

Q_SIGNALS:
    /** hasChanges() or canSave() may have changed. */
    void stateChanged();
    void errorChanged();

protected:
    /** Keeps the message for the alert and raises the flag. */
    void failSave(const QString &message);
    /** Forgets the last failure, as a new save attempt starts. */
    void clearSaveError();
    /**
     * Runs edit on a copy of draft and keeps the copy only when it differs, so that setting a
     * field to the value it has tells nobody. True when the draft changed and stateChanged()
     * was raised.
     */
    template <typename Draft, typename Edit>
    bool applyDraftEdit(Draft &draft, Edit &&edit)
    {
        Draft edited = draft;
        std::forward<Edit>(edit)(edited);
        if (edited == draft)
            return false;
        draft = std::move(edited);
        Q_EMIT stateChanged();
        return true;
    }

private:
    std::optional<QString> m_errorMessage;
    bool m_isShowingError = false;
};
