#pragma once

#include <QtCore/QObject>
#include <QtGui/QPalette>

#include <functional>
#include <vector>

class QWidget;

/**
 * Colours a widget derives from the palette in force (a secondary or warning text, a tinted
 * symbol), worked out again whenever that palette changes, so switching between light and dark
 * leaves no colour of the other appearance behind. The base is the parent's palette (the
 * application's for a window), never the widget's own, which holds the colours set here.
 */
class PaletteTint : public QObject
{
    Q_OBJECT

public:
    using Color = std::function<QColor(const QPalette &base)>;
    using Apply = std::function<void(const QPalette &base)>;

    /** Sets the role of the widget's palette to the colour, now and after every change. */
    static void set(QWidget *widget, QPalette::ColorRole role, Color color);
    /**
     * Runs apply with the base palette now and after every change of the widget's palette, in
     * place of what an earlier call asked for.
     */
    static void follow(QWidget *widget, Apply apply);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit PaletteTint(QWidget *widget);
    static PaletteTint &of(QWidget *widget);
    void apply();

    QWidget *m_widget;
    std::vector<std::pair<QPalette::ColorRole, Color>> m_roles;
    Apply m_follower;
    bool m_applying = false;
};
