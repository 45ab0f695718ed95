#pragma once

#include <QtWidgets/QPushButton>

class SettingsCardLabel;

/**
 * A settings card: a flat, focusable button around a SettingsCardLabel with a chevron; a click,
 * Return or Space opens its page. Read out as its title with the summary as description.
 */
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

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    SettingsCardLabel *m_label;
};
