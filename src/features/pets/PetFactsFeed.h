#pragma once

#include "domain/pets/facts/PetFactSummary.h"
#include "features/shared/navigation/ReloadKey.h"

#include <QtCore/QObject>
#include <QtCore/QUuid>

#include <functional>
#include <optional>

class CRMRepository;

/**
 * The facts of one pet as the fact screens show them: read once per repository revision and
 * only while a screen shows them (a hidden one reads when shown again), with the error of a
 * failed read and of the last failed action. The actions write by fact id; what they change
 * shows through the reload their revision brings. The screens' models derive from it and make
 * what they show in makeViews().
 */
class PetFactsFeed : public QObject
{
    Q_OBJECT

public:
    PetFactsFeed(CRMRepository &repository, const QUuid &petID, QObject *parent = nullptr);
    ~PetFactsFeed() override;

    const QUuid &petID() const { return m_petID; }
    /** No facts while the read failed; the load error says so. */
    const PetFactSummary &summary() const { return m_summary; }
    const std::optional<QString> &loadError() const { return m_loadError; }
    /** The last failed action's German text; kept until an action succeeds. */
    const std::optional<QString> &message() const { return m_message; }

    void setShown(bool shown);
    bool isShown() const { return m_shown; }
    void reload();

    /** "Übernehmen" of a proposal. */
    void accept(const QUuid &factID);
    /** "Verwerfen" and "Wieder gültig". */
    void setStatus(const QUuid &factID, const PetFactStatus &status);
    /** "Als Notiz übernehmen". */
    void appendToPetNote(const QUuid &factID);

Q_SIGNALS:
    /** Anything shown changed: the facts, an error or what the model made of them. */
    void changed();

protected:
    /** Called after every read, before changed(). */
    virtual void makeViews() {}

private:
    void write(const std::function<void()> &operation);

    CRMRepository &m_repository;
    QUuid m_petID;
    PetFactSummary m_summary;
    std::optional<QString> m_loadError;
    std::optional<QString> m_message;
    std::optional<ReloadKey> m_loaded;
    bool m_shown = false;
};
