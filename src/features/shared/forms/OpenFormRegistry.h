#pragma once

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QStringList>

/**
 * The edit forms on screen. The session refuses to close or switch the store while any is
 * open; the titles and the unsaved flag let it say which forms are in the way.
 */
class OpenFormRegistry : public QObject
{
    Q_OBJECT

public:
    explicit OpenFormRegistry(QObject *parent = nullptr);

    /** The one registry of the process, the one every form sheet and the session use. */
    static OpenFormRegistry &shared();

    int openCount() const { return static_cast<int>(m_forms.size()); }
    /** At least one open form holds input that is not saved. */
    bool hasUnsavedChanges() const;
    /** Titles of the open forms in the order they opened. */
    QStringList openFormTitles() const;

    /** Counts a form in; the handle names it in the calls below. */
    quint64 formOpened(const QString &title);
    void setHasChanges(quint64 handle, bool hasChanges);
    /** Counts the form out; a handle that is not open changes nothing, so the count stays >= 0. */
    void formClosed(quint64 handle);

Q_SIGNALS:
    void openCountChanged(int openCount);
    /** Count, titles or the unsaved flag changed. */
    void changed();

private:
    struct Form
    {
        quint64 handle;
        QString title;
        bool hasChanges;
    };

    Form *find(quint64 handle);

    QList<Form> m_forms;
    quint64 m_nextHandle = 1;
};
