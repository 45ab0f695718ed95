#pragma once

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QtGlobal>

/** Collects the log messages of one scope instead of printing them. */
class LogCapture
{
public:
    LogCapture()
    {
        s_messages.clear();
        m_previous = qInstallMessageHandler(&collect);
    }
    ~LogCapture() { qInstallMessageHandler(m_previous); }
    LogCapture(const LogCapture &) = delete;
    LogCapture &operator=(const LogCapture &) = delete;

    /** The texts of the messages of one type, of one category (its full name) when given. */
    QStringList texts(QtMsgType type, const QString &category = {}) const
    {
        QStringList texts;
        for (const Message &message : std::as_const(s_messages)) {
            if (message.type == type && (category.isEmpty() || message.category == category))
                texts.append(message.text);
        }
        return texts;
    }

private:
    struct Message
    {
        QtMsgType type;
        QString category;
        QString text;
    };

    static void collect(QtMsgType type, const QMessageLogContext &context, const QString &text)
    {
        s_messages.append({type, QString::fromUtf8(context.category), text});
    }

    static inline QList<Message> s_messages;
    QtMessageHandler m_previous;
};
