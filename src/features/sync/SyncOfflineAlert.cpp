/*
 * Turns the engine's offline prompt request into a window-modal question box. Each change signal
 * of the engine leads to engineChanged(), which compares the request with m_box and either opens a
 * box or rejects the open one. However the box ends, its finished signal leads to answered(),
 * which forgets the box and then tells the engine what was chosen.
 */
#include "features/sync/SyncOfflineAlert.h"

#include "features/sync/SyncPhaseStatus.h"
#include "engine/SyncEngine.h"
#include "engine/SyncPhase.h"

#include <QtGui/QKeyEvent>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>

using namespace Qt::StringLiterals;

namespace {

// Both answers are plain buttons, so the box has no escape button of its own; Esc and
// closing the window still dismiss it.
class SyncOfflineAlertBox : public QMessageBox
{
public:
    using QMessageBox::QMessageBox;

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        if (event->matches(QKeySequence::Cancel)) {
            reject();
            return;
        }
        QMessageBox::keyPressEvent(event);
    }
    // QMessageBox::closeEvent() ignores the close when there is no escape button, so the QDialog
    // version is called directly; it rejects the box.
    void closeEvent(QCloseEvent *event) override { QDialog::closeEvent(event); }
};

} // namespace

const QString &SyncOfflineAlert::title()
{
    static const QString text = u"Server nicht erreichbar"_s;
    return text;
}

const QString &SyncOfflineAlert::message()
{
    static const QString text = u"Keine Verbindung zum Server. Sie können mit dem lokal "
                                u"gespeicherten Datenstand weiterarbeiten. Änderungen werden nach "
                                u"erfolgreicher Verbindung abgeglichen."_s;
    return text;
}

const QString &SyncOfflineAlert::continueOfflineButton()
{
    static const QString text = u"Offline weiterarbeiten"_s;
    return text;
}

const QString &SyncOfflineAlert::retryButton()
{
    static const QString text = u"Erneut versuchen"_s;
    return text;
}

SyncOfflineAlert::SyncOfflineAlert(SyncEngine &engine, QWidget *window)
    : QObject(window), m_engine(&engine), m_window(window)
{
    connect(&engine, &SyncEngine::changed, this, &SyncOfflineAlert::engineChanged);
    // By the time destroyed is emitted, m_engine already reads null, so the rejection reaches
    // answered() without calling into the dying engine.
    connect(&engine, &QObject::destroyed, this, [this] {
        if (m_box)
            m_box->reject();
    });
    // A prompt raised before the window existed is shown once the window is up.
    QMetaObject::invokeMethod(this, &SyncOfflineAlert::engineChanged, Qt::QueuedConnection);
}

// The box is a child of the window, not of this object, so it has to be deleted here. If the
// window deleted it first, the QPointer is null.
SyncOfflineAlert::~SyncOfflineAlert()
{
    if (m_box)
        delete m_box.data();
}

QWidget *SyncOfflineAlert::box() const
{
    return m_box;
}

void SyncOfflineAlert::engineChanged()
{
    if (!m_engine)
        return;
    if (m_engine->offlinePromptRequested() && !m_box)
        open();
    else if (!m_engine->offlinePromptRequested() && m_box)
        m_box->reject();
}

void SyncOfflineAlert::open()
{
    auto *box = new SyncOfflineAlertBox(m_window);
    box->setObjectName(u"syncOfflineAlert"_s);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    box->setIcon(QMessageBox::Warning);
    // A server that answered with an error was reached: it is named by its own words.
    const SyncPhase phase = m_engine ? m_engine->phase() : SyncPhase();
    // The count decides whether the server answered. With count 0 the box keeps title() and
    // message(); with a count above 0 the heading becomes "Störung auf dem Server" and the phase's
    // own sentence follows.
    const bool serverError = phase.kind() == SyncPhase::Kind::ServerUnavailable && phase.count() > 0;
    const QString heading = serverError ? SyncPhaseStatus::shortGermanText(phase) : title();
    box->setWindowTitle(heading);
    box->setTextFormat(Qt::PlainText);
    box->setText(heading);
    box->setInformativeText(serverError ? phase.germanText() : message());
    // The informative text has its own label, made by setInformativeText(), so this must run after
    // it. Words from a server then appear literally and not as rich text.
    const auto labels = box->findChildren<QLabel *>();
    for (QLabel *label : labels)
        label->setTextFormat(Qt::PlainText);
    QPushButton *continueOffline = box->addButton(continueOfflineButton(), QMessageBox::ActionRole);
    continueOffline->setObjectName(u"syncOfflineContinue"_s);
    QPushButton *retry = box->addButton(retryButton(), QMessageBox::ActionRole);
    retry->setObjectName(u"syncOfflineRetry"_s);
    // Esc, closing the window and reject() from code leave clickedButton() null, so both flags
    // arrive as false.
    connect(box, &QDialog::finished, this, [this, box, continueOffline, retry] {
        answered(box->clickedButton() == continueOffline, box->clickedButton() == retry);
    });
    // Set before open(), so that a change signal arriving meanwhile finds the box and opens no
    // second one.
    m_box = box;
    box->open();
}

void SyncOfflineAlert::answered(bool continueOffline, bool retry)
{
    // Forgotten first: clearing the prompt below must not close this box a second time.
    m_box = nullptr;
    if (!m_engine)
        return;
    if (continueOffline) {
        m_engine->continueOffline();
        return;
    }
    // Cleared before the new pass starts, so that a prompt requested by that pass is not wiped.
    m_engine->clearOfflinePrompt();
    if (retry)
        m_engine->run(false, false);
}

#include "moc_SyncOfflineAlert.cpp"
