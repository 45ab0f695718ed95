#pragma once

#include <QtGui/QFont>
#include <QtWidgets/QApplication>

/** The application's font half as large again, as a user who reads better so sets it before starting. */
class LargerApplicationFont
{
public:
    LargerApplicationFont()
        : m_before(QApplication::font())
    {
        QFont larger = m_before;
        larger.setPointSizeF(m_before.pointSizeF() * 1.5);
        QApplication::setFont(larger);
    }
    ~LargerApplicationFont() { QApplication::setFont(m_before); }
    LargerApplicationFont(const LargerApplicationFont &) = delete;
    LargerApplicationFont &operator=(const LargerApplicationFont &) = delete;

private:
    QFont m_before;
};
