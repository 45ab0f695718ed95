#pragma once

#include "features/shared/text/SpellChecker.h"

#include <QtGui/QSyntaxHighlighter>

#include <memory>

/** Underlines the words of a document that the dictionary does not know, while enabled. */
class SpellCheckHighlighter : public QSyntaxHighlighter
{
    Q_OBJECT

public:
    SpellCheckHighlighter(QTextDocument *document, std::shared_ptr<SpellChecker> checker);

    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    SpellChecker *checker() const { return m_checker.get(); }

protected:
    void highlightBlock(const QString &text) override;

private:
    std::shared_ptr<SpellChecker> m_checker;
    bool m_enabled = true;
};
