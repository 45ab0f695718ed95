#pragma once

#include "domain/navigation/DetailRoute.h"

#include <QtCore/QList>
#include <QtCore/QObject>

/** A card window's own card stack: the route it was opened for and the cards pushed on it. */
class CardWindowNavigation : public QObject
{
    Q_OBJECT

public:
    explicit CardWindowNavigation(const DetailRoute &root, QObject *parent = nullptr);

    const DetailRoute &root() const { return m_root; }
    const QList<DetailRoute> &path() const { return m_path; }
    /** Signals only when the list differs. */
    void setPath(const QList<DetailRoute> &path);
    void push(const DetailRoute &route);
    /** Drops the top card; nothing on an empty path. */
    void goBack();

Q_SIGNALS:
    void pathChanged();

private:
    DetailRoute m_root;
    QList<DetailRoute> m_path;
};
