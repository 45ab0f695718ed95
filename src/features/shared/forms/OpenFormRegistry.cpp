/*
 * Keeps one record per open form, in opening order. formOpened() hands out a handle, and
 * setHasChanges() and formClosed() use it to find the record again. The signals follow after the
 * data is updated, so a slot that asks the registry already reads the new state.
 */
#include "features/shared/forms/OpenFormRegistry.h"

#include <algorithm>

OpenFormRegistry::OpenFormRegistry(QObject *parent) : QObject(parent) {}

OpenFormRegistry &OpenFormRegistry::shared()
{
    static OpenFormRegistry registry;
    return registry;
}

bool OpenFormRegistry::hasUnsavedChanges() const
{
    return std::any_of(m_forms.cbegin(), m_forms.cend(),
                       [](const Form &form) { return form.hasChanges; });
}

QStringList OpenFormRegistry::openFormTitles() const
{
    QStringList titles;
    for (const Form &form : m_forms)
        titles.append(form.title);
    return titles;
}

quint64 OpenFormRegistry::formOpened(const QString &title)
{
    // The first form gets 1, the next 2. A number is not given out again after closing, so a late
    // call with an old handle cannot reach a newer form.
    const quint64 handle = m_nextHandle++;
    m_forms.append({handle, title, false});
    Q_EMIT openCountChanged(openCount());
    Q_EMIT changed();
    return handle;
}

void OpenFormRegistry::setHasChanges(quint64 handle, bool hasChanges)
{
    Form *form = find(handle);
    if (!form || form->hasChanges == hasChanges)
        return;
    form->hasChanges = hasChanges;
    Q_EMIT changed();
}

void OpenFormRegistry::formClosed(quint64 handle)
{
    const auto removed = m_forms.removeIf([handle](const Form &form) { return form.handle == handle; });
    if (removed == 0)
        return;
    Q_EMIT openCountChanged(openCount());
    Q_EMIT changed();
}

// The pointer is good only until m_forms next gains or loses a form.
OpenFormRegistry::Form *OpenFormRegistry::find(quint64 handle)
{
    for (Form &form : m_forms) {
        if (form.handle == handle)
            return &form;
    }
    return nullptr;
}

#include "moc_OpenFormRegistry.cpp"
