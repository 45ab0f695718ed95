/*
 * Declares a settings page widget that owns its model as a child object and remembers what it last
 * drew. The body is replaced when that differs from the model, while the column around it stays as
 * long as the widget.
 */
#pragma once

#include "features/settings/SettingsContext.h"

#include <QtWidgets/QWidget>

#include <memory>

class AppDiagnosticsModel;
class QVBoxLayout;

/** The "App & Diagnose" page of the settings: shows its model's groups and copies the report. */
class AppDiagnosticsView : public QWidget
{
    Q_OBJECT

public:
    explicit AppDiagnosticsView(const SettingsContext &context, QWidget *parent = nullptr);
    ~AppDiagnosticsView() override;

    static QString navigationTitle();

    AppDiagnosticsModel &model() const { return *m_model; }

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void showState();
    void openHistory();

    SettingsContext m_context;
    AppDiagnosticsModel *m_model;
    QVBoxLayout *m_column;
    /* Null until the first showState; afterwards the body currently shown, not one waiting for its
       deletion. */
    QWidget *m_body = nullptr;
    struct Shown;
    std::unique_ptr<Shown> m_shown;
};
