/*
 * Fills the window with a single notice panel when the local store could not be opened, giving the
 * failure's message, advice on what to do and the location.
 */
#include "app/StoreErrorView.h"

#include "app/NoticePanel.h"

#include <QtWidgets/QVBoxLayout>

using namespace Qt::StringLiterals;

// The advice depends on setAside: only when the store was not moved may the text say that nothing
// was deleted, replaced or moved.
StoreErrorView::StoreErrorView(const StoreOpenFailure &failure, QWidget *parent)
    : QWidget(parent),
      m_panel(new NoticePanel(
          u"Lokale Datenbank nicht verfügbar"_s, u"exclamationmark.triangle"_s,
          {failure.message,
           // A store moved aside was moved; the message itself says where it lies.
           failure.setAside
               ? u"Bitte beenden Sie die App und lassen Sie das Problem prüfen, bevor Sie "
                 u"weiterarbeiten."_s
               : u"Es wurden keine Daten gelöscht, ersetzt oder in einen Ersatzspeicher "
                 u"verschoben. Bitte beenden Sie die App und lassen Sie das Problem prüfen, "
                 u"bevor Sie weiterarbeiten."_s},
          failure.locationDescription, this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_panel);
}

#include "moc_StoreErrorView.cpp"
