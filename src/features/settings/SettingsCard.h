#pragma once

#include <QtWidgets/QPushButton>

class SettingsCardLabel;

/** A settings card: a flat button around a SettingsCardLabel with a chevron; a click opens its page. */
class SettingsCard : public QPushButton
{
    Q_OBJECT

public:
    SettingsCard(const QString &title, const QString &systemImage, QWidget *parent = nullptr);

    SettingsCardLabel &label() const { return *m_label; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

private:
    SettingsCardLabel *m_label;
};
