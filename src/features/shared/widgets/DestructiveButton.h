#pragma once

class QAbstractButton;

/** A button that removes something reads red while enabled; disabled it dims as usual. */
class DestructiveButton
{
public:
    DestructiveButton() = delete;

    /** Again after the palette changed. */
    static void mark(QAbstractButton *button);
};
