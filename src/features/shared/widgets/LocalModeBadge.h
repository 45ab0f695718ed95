#pragma once

#include "domain/sync/StoreEnvironment.h"

#include <QtCore/QList>
#include <QtWidgets/QWidget>

/** Tells, at the foot of the sidebar, that the open store works without a server. */
class LocalModeBadge : public QWidget
{
    Q_OBJECT

public:
    explicit LocalModeBadge(StoreEnvironment environment, QWidget *parent = nullptr);

    struct Line
    {
        QString text;
        QString symbolName;
        /** The orange, semibold warning of real data under review. */
        bool isWarning = false;

        friend bool operator==(const Line &, const Line &) = default;
    };

    /** Top to bottom. */
    static QList<Line> lines(StoreEnvironment environment);
    /** The colour of a line's text and symbol, readable on the sidebar of the palette. */
    static QColor lineColor(const Line &line, const QPalette &palette);
    static QString helpText();
};
