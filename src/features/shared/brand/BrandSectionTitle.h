#pragma once

#include <QtWidgets/QWidget>

#include <optional>

class QLabel;

/** A section heading: an optional symbol in the brand's petrol, then the title in bold. */
class BrandSectionTitle : public QWidget
{
    Q_OBJECT

public:
    explicit BrandSectionTitle(const QString &title,
                               const std::optional<QString> &systemImage = std::nullopt,
                               QWidget *parent = nullptr);

    QString title() const;
    void setTitle(const QString &title);
    std::optional<QString> systemImage() const { return m_systemImage; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void updateSymbol();

    std::optional<QString> m_systemImage;
    QLabel *m_symbol = nullptr;
    QLabel *m_title = nullptr;
};
