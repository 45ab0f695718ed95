#pragma once

#include "features/session/StoreOpenFailure.h"

#include <QtCore/QString>

#include <memory>
#include <optional>
#include <variant>

class AppDependencies;

/**
 * How the application stands with its store: open and ready, unavailable (nothing was created,
 * replaced or moved), waiting for the user to set up the first production store, or running
 * inside a test host without any store. Every outcome of opening is one of these; none throws.
 */
class AppLaunchState
{
public:
    enum class Kind { Ready, StoreUnavailable, ProductionSetupRequired, TestHost };

    static AppLaunchState ready(std::shared_ptr<AppDependencies> dependencies);
    static AppLaunchState storeUnavailable(StoreOpenFailure failure);
    static AppLaunchState productionSetupRequired(QString locationDescription);
    static AppLaunchState testHost();

    Kind kind() const { return static_cast<Kind>(m_value.index()); }

    /** The open store's set; null unless ready. */
    std::shared_ptr<AppDependencies> dependencies() const;
    /** Set only when the store is unavailable. */
    const StoreOpenFailure *failure() const;
    /** The missing production store's path; empty unless setup is required. */
    QString setupLocationDescription() const;
    /** What the opening had to do first and the user must learn, such as ending a cut-off restore. */
    const std::optional<QString> &notice() const { return m_notice; }
    void setNotice(std::optional<QString> notice) { m_notice = std::move(notice); }

private:
    struct Ready
    {
        std::shared_ptr<AppDependencies> dependencies;
    };
    struct SetupRequired
    {
        QString locationDescription;
    };
    struct TestHost
    {
    };
    // In the order of Kind.
    using Value = std::variant<Ready, StoreOpenFailure, SetupRequired, TestHost>;

    explicit AppLaunchState(Value value) : m_value(std::move(value)) {}

    Value m_value;
    std::optional<QString> m_notice;
};
