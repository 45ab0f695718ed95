/*
 * Covers text entry: spell-check underlines, the note editor, the settings card with its switches
 * and the input hints of single-line fields. The editor and the settings card both work on a
 * UserDefaults object, and a value stored there reaches them while they are open. The fixture
 * backs that object with a settings file in a temporary directory, so the tests leave the user's
 * own settings alone. The spell-check test needs an installed German dictionary and is skipped
 * without one.
 */
#include "features/shared/text/NoteEditor.h"
#include "features/shared/text/SpellCheckHighlighter.h"
#include "features/shared/text/TextInputPolicy.h"
#include "features/shared/text/TextInputSettingsSection.h"
#include "platform/UserDefaults.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QtCore/QTemporaryDir>
#include <QtGui/QTextBlock>
#include <QtGui/QTextDocument>
#include <QtGui/QTextLayout>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QScrollBar>

using namespace Qt::StringLiterals;

namespace {

// The ranges of the first block that carry the spell-check underline.
QList<QString> underlinedWords(const QTextDocument &document)
{
    QList<QString> words;
    const QTextBlock block = document.firstBlock();
    // A syntax highlighter puts its formats into the block's layout and leaves the document's own
    // character formats as they are, so the underline can only be found here.
    for (const QTextLayout::FormatRange &range : block.layout()->formats()) {
        if (range.format.underlineStyle() == QTextCharFormat::SpellCheckUnderline)
            words.append(block.text().mid(range.start, range.length));
    }
    return words;
}

class SpellCheck : public testing::Test
{
protected:
    void SetUp() override
    {
        checker = SpellChecker::german();
        if (!checker)
            GTEST_SKIP() << "no de_DE Hunspell dictionary installed";
    }

    std::shared_ptr<SpellChecker> checker;
};

TEST_F(SpellCheck, UnderlinesOnlyTheMisspeltGermanWord)
{
    QTextDocument document(u"Der Hund hat heute 12 kg und war sehr ängstlihc."_s);
    SpellCheckHighlighter highlighter(&document, checker);
    highlighter.rehighlight(); // a new highlighter runs only on the next turn of the event loop
    EXPECT_EQ(underlinedWords(document), QList<QString>{u"ängstlihc"_s});
    EXPECT_TRUE(checker->suggestions(u"ängstlihc"_s).contains(u"ängstlich"_s));

    highlighter.setEnabled(false);
    // Switching off removes the existing underlines at once, without another rehighlight() call.
    EXPECT_TRUE(underlinedWords(document).isEmpty());
}

class NoteEditorTest : public testing::Test
{
private:
    // Declared before the defaults, whose settings file lies in it; the settings are thus closed
    // before the directory is removed.
    QTemporaryDir dir;

protected:
    UserDefaults defaults{std::make_unique<QSettings>(dir.filePath(u"settings.ini"_s),
                                                      QSettings::IniFormat)};
};

TEST_F(NoteEditorTest, FollowsTheStoredSwitchesWhileOpen)
{
    NoteEditor editor(u"Notiz"_s, u"Notiz zum Kunden (optional)"_s, 8, defaults);
    EXPECT_EQ(editor.accessibleName(), u"Notiz"_s);
    EXPECT_EQ(editor.placeholderText(), u"Notiz zum Kunden (optional)"_s);
    EXPECT_EQ(editor.options(), TextInputOptions());
    EXPECT_TRUE(editor.highlighter()->isEnabled());

    defaults.setValue(UserDefaults::autoCorrection, false);
    // The second value is the automatic correction. The underline depends on the spell-checking
    // switch alone, so the highlighter stays enabled until that one is turned off below.
    EXPECT_EQ(editor.options(), (TextInputOptions{true, false, true}));
    EXPECT_TRUE(editor.highlighter()->isEnabled());

    defaults.setValue(UserDefaults::spellChecking, false);
    EXPECT_FALSE(editor.highlighter()->isEnabled());
}

// Replacing the whole text would put the caret at the start and empty the undo history. A text
// equal to the current one must therefore leave the document alone.
TEST_F(NoteEditorTest, AnEqualTextFromOutsideKeepsCaretAndUndo)
{
    NoteEditor editor(u"Text"_s, u"Text (optional)"_s, 20, defaults);
    editor.setNoteText(u"Bürste"_s);
    QTextCursor cursor = editor.textCursor();
    cursor.setPosition(2);
    editor.setTextCursor(cursor);
    editor.insertPlainText(u"x"_s);
    ASSERT_TRUE(editor.document()->isUndoAvailable());

    editor.setNoteText(editor.noteText());
    // The caret stood at 2 and the inserted x moved it on: "Bürste" became "Büxrste" with the
    // caret at 3.
    EXPECT_EQ(editor.textCursor().position(), 3);
    EXPECT_TRUE(editor.document()->isUndoAvailable());
}

TEST_F(NoteEditorTest, KeepsTheRoomOfItsLinesWhateverItsText)
{
    NoteEditor editor(u"Bemerkung"_s, u"Bemerkung (optional)"_s, 4, defaults);
    editor.resize(300, editor.height());
    editor.show();
    // The height of the empty editor is the reference: neither four lines, which just fit, nor ten
    // may change it.
    const int empty = editor.height();
    editor.setNoteText(u"eins\nzwei\ndrei\nvier"_s);
    EXPECT_EQ(editor.height(), empty);
    // A maximum of 0 means that there is nothing to scroll.
    EXPECT_EQ(editor.verticalScrollBar()->maximum(), 0) << "four lines show whole";
    editor.setNoteText(u"1\n2\n3\n4\n5\n6\n7\n8\n9\n10"_s);
    EXPECT_EQ(editor.height(), empty);
    EXPECT_GT(editor.verticalScrollBar()->maximum(), 0) << "longer text scrolls inside";
}

TEST_F(NoteEditorTest, SettingsCardWritesAndShowsTheSwitches)
{
    TextInputSettingsSection section(defaults);
    EXPECT_EQ(section.title(), u"Texteingabe"_s);
    EXPECT_TRUE(section.spellCheckingSwitch()->isChecked());

    // The two halves test opposite directions: here the switch writes to the defaults, further
    // down a value written to the defaults moves the switch.
    section.autoCapitalizationSwitch()->setChecked(false);
    EXPECT_FALSE(defaults.value(UserDefaults::autoCapitalization));

    defaults.setValue(UserDefaults::spellChecking, false);
    EXPECT_FALSE(section.spellCheckingSwitch()->isChecked());
}

TEST(TextInputPolicy, SingleLineFieldsAskForNoPredictionOrCapitals)
{
    TextInputPolicy::install(*qApp);
    QLineEdit field;
    field.show();
    QApplication::setActiveWindow(&field);
    field.setFocus();
    QApplication::processEvents();
    QFocusEvent focusIn(QEvent::FocusIn); // offscreen windows may not get real focus
    // sendEvent() delivers the event before it returns, so the hints can be read right after it.
    QApplication::sendEvent(&field, &focusIn);
    EXPECT_TRUE(field.inputMethodHints().testFlag(Qt::ImhNoPredictiveText));
    EXPECT_TRUE(field.inputMethodHints().testFlag(Qt::ImhNoAutoUppercase));
}

} // namespace
