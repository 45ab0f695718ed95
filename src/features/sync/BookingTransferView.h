#pragma once

#include <QtWidgets/QWidget>

class BookingTransferModel;
class FormSection;
class QVBoxLayout;
class SyncEngine;

/**
 * The settings page "Terminübernahme": whether the server's takeover of past salon bookings
 * runs and is sound, as the last server session reported it. Shows the engine's values as
 * they change; it has no buttons and starts nothing.
 */
class BookingTransferView : public QWidget
{
    Q_OBJECT

public:
    explicit BookingTransferView(SyncEngine &engine, QWidget *parent = nullptr);
    ~BookingTransferView() override;

    static QString navigationTitle();

    BookingTransferModel &model() const { return *m_model; }
    FormSection *section() const { return m_section; }
    /** Every text the section shows, labels and values in order: for tests. */
    QStringList shownTexts() const;

private:
    void showModel();

    BookingTransferModel *m_model;
    QVBoxLayout *m_layout;
    FormSection *m_section = nullptr;
};
