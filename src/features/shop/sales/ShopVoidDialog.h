#pragma once

#include <QtWidgets/QDialog>

class QLineEdit;
class QPushButton;

/**
 * "Stornieren?" with an optional reason. Opened with open(); confirmed() carries the reason as
 * typed. Return and Esc cancel, so the storno is never booked by a stray key.
 */
class ShopVoidDialog : public QDialog
{
    Q_OBJECT

public:
    explicit ShopVoidDialog(QWidget *parent = nullptr);

    QLineEdit *reasonField() const { return m_reason; }
    QPushButton *voidButton() const { return m_void; }
    QPushButton *cancelButton() const { return m_cancel; }

Q_SIGNALS:
    void confirmed(const QString &note);

private:
    QLineEdit *m_reason;
    QPushButton *m_void;
    QPushButton *m_cancel;
};
