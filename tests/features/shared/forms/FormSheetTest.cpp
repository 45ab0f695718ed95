/*
 * Checks how a FormSheet ties a form model to its buttons, to the message boxes and to the
 * registry of open forms. TestForm stands in for a real model: a test sets its flags, and its
 * signal makes the sheet update the save button and the registry. Saving asks the model and closes
 * on success, while cancelling asks the user first if there are changes. MessageBox answers
 * without a user and records what it would have shown, so each test sets an answer before it acts
 * and reads the record afterwards. Two further tests use OpenFormRegistry directly and with two
 * sheets.
 */
#include "features/shared/forms/EditFormModel.h"
#include "features/shared/forms/FormSheet.h"
#include "features/shared/forms/OpenFormRegistry.h"
#include "features/shared/widgets/MessageBox.h"

#include "support/TestSupport.h"

#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class TestForm : public EditFormModel
{
public:
    bool changed = false;
    bool valid = true;
    // Unset lets save succeed; a value, even an empty string, makes it fail with that message.
    std::optional<QString> failure;
    int saves = 0;

    bool hasChanges() const override { return changed; }
    bool canSave() const override { return valid && changed; }
    bool save() override
    {
        // Counted before the outcome is known, so failed attempts count too.
        ++saves;
        if (failure) {
            failSave(*failure);
            return false;
        }
        return true;
    }
    void set(bool isChanged, bool isValid)
    {
        changed = isChanged;
        valid = isValid;
        // The sheet learns of new flags through this signal, so tests go through set rather than
        // writing the fields alone.
        Q_EMIT stateChanged();
    }
};

// The box expected whenever a changed form is cancelled: title, text and the buttons in order.
const MessageBox::Shown discardQuestion{u"Änderungen verwerfen?"_s,
                                        u"Die Eingaben wurden noch nicht gespeichert."_s,
                                        {u"Verwerfen"_s, u"Weiter bearbeiten"_s}};

class FormSheetTest : public testing::Test
{
protected:
    FormSheetTest()
    {
        // The standing answer for tests that set none: a question about discarding is refused and
        // the sheet stays open.
        MessageBox::setUnattendedAnswer(MessageBox::Answer::Cancel);
        auto *content = new QLineEdit;
        field = content;
        sheet = std::make_unique<FormSheet>(u"Kunde bearbeiten"_s, &form, content, nullptr, &registry);
        sheet->open();
    }
    ~FormSheetTest() override { MessageBox::reset(); }

    bool isOpen() const { return sheet->isVisible(); }

    OpenFormRegistry registry;
    TestForm form;
    QLineEdit *field = nullptr;
    // Declared last and so destroyed first, while the form and the registry it points to still
    // exist.
    std::unique_ptr<FormSheet> sheet;
};

TEST_F(FormSheetTest, SaveFollowsTheFormsVerdict)
{
    struct Row
    {
        bool changed;
        bool valid;
        bool enabled;
    };
    // Saving needs a form that is both changed and valid; each of the first two rows lacks one of
    // these.
    for (const Row row : {Row{false, true, false}, Row{true, false, false}, Row{true, true, true}}) {
        form.set(row.changed, row.valid);
        EXPECT_EQ(sheet->saveButton()->isEnabled(), row.enabled) << row.changed << row.valid;
    }
    form.set(true, false);
    // Calls the request directly, past the disabled button, to show that the sheet checks the
    // verdict itself.
    sheet->requestSave();
    EXPECT_EQ(form.saves, 0);
}

TEST_F(FormSheetTest, SuccessfulSaveClosesOnce)
{
    form.set(true, true);
    QTest::mouseClick(sheet->saveButton(), Qt::LeftButton);
    EXPECT_EQ(form.saves, 1);
    EXPECT_FALSE(isOpen());
    EXPECT_EQ(sheet->result(), QDialog::Accepted);
    EXPECT_TRUE(MessageBox::takeShown().isEmpty());
}

TEST_F(FormSheetTest, ReturnSavesFromATextField)
{
    form.set(true, true);
    field->setFocus();
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(form.saves, 1);
    EXPECT_FALSE(isOpen());
}

TEST_F(FormSheetTest, FailedSaveShowsTheMessageAndKeepsTheSheet)
{
    // The second message is empty: the box must still appear, with its title and a blank text.
    for (const std::optional<QString> &message : {std::optional(u"Die Datenbank ist geschlossen."_s),
                                                  std::optional(QString())}) {
        form.set(true, true);
        form.failure = message;
        QTest::mouseClick(sheet->saveButton(), Qt::LeftButton);
        EXPECT_TRUE(isOpen());
        // Once the box has been shown, the model no longer holds the error, so the next attempt
        // starts without it.
        EXPECT_FALSE(form.isShowingError());
        const QList<MessageBox::Shown> expected{{u"Nicht gespeichert"_s, *message, {u"OK"_s}}};
        EXPECT_EQ(MessageBox::takeShown(), expected);
    }
}

TEST_F(FormSheetTest, CancelWithoutChangesClosesWithoutAsking)
{
    QTest::mouseClick(sheet->cancelButton(), Qt::LeftButton);
    EXPECT_FALSE(isOpen());
    EXPECT_TRUE(MessageBox::takeShown().isEmpty());
}

TEST_F(FormSheetTest, CancelWithChangesAsksAndKeepsEditingOnRefusal)
{
    form.set(true, true);
    MessageBox::setNextAnswer(MessageBox::Answer::Cancel);
    QTest::mouseClick(sheet->cancelButton(), Qt::LeftButton);
    EXPECT_TRUE(isOpen());
    // takeShown also empties the record, so every call returns just what came since the last one.
    EXPECT_EQ(MessageBox::takeShown(), QList<MessageBox::Shown>{discardQuestion});

    MessageBox::setNextAnswer(MessageBox::Answer::Confirm);
    QTest::mouseClick(sheet->cancelButton(), Qt::LeftButton);
    EXPECT_FALSE(isOpen());
    EXPECT_EQ(sheet->result(), QDialog::Rejected);
    EXPECT_EQ(form.saves, 0);
}

TEST_F(FormSheetTest, EscapeAndCloseGoThroughCancel)
{
    form.set(true, true);
    QTest::keyClick(sheet.get(), Qt::Key_Escape);
    EXPECT_TRUE(isOpen());
    // close returns false when the widget refuses the close event, here because the question was
    // answered with Cancel.
    EXPECT_FALSE(sheet->close());
    EXPECT_TRUE(isOpen());
    // One question for Escape and one for close, both answered by the fixture's standing Cancel.
    EXPECT_EQ(MessageBox::takeShown(), (QList<MessageBox::Shown>{discardQuestion, discardQuestion}));

    MessageBox::setNextAnswer(MessageBox::Answer::Confirm);
    QTest::keyClick(sheet.get(), Qt::Key_Escape);
    EXPECT_FALSE(isOpen());
}

TEST_F(FormSheetTest, CountsItselfWhileShown)
{
    EXPECT_EQ(registry.openCount(), 1);
    EXPECT_EQ(registry.openFormTitles(), QStringList{u"Kunde bearbeiten"_s});
    EXPECT_FALSE(registry.hasUnsavedChanges());
    // Changed but not valid: input that cannot be saved yet still counts as unsaved.
    form.set(true, false);
    EXPECT_TRUE(registry.hasUnsavedChanges());

    MessageBox::setNextAnswer(MessageBox::Answer::Confirm);
    sheet->requestCancel();
    EXPECT_EQ(registry.openCount(), 0);
    EXPECT_FALSE(registry.hasUnsavedChanges());
}

TEST(OpenFormRegistry, CountsFormsAndNeverGoesBelowZero)
{
    OpenFormRegistry registry;
    QSignalSpy counts(&registry, &OpenFormRegistry::openCountChanged);
    const quint64 client = registry.formOpened(u"Kunde"_s);
    const quint64 pet = registry.formOpened(u"Tier"_s);
    EXPECT_EQ(registry.openCount(), 2);
    EXPECT_EQ(registry.openFormTitles(), (QStringList{u"Kunde"_s, u"Tier"_s}));

    registry.setHasChanges(pet, true);
    EXPECT_TRUE(registry.hasUnsavedChanges());
    // Closing a form drops its changes as well, though pet was never marked as unchanged again.
    registry.formClosed(pet);
    EXPECT_FALSE(registry.hasUnsavedChanges());
    registry.formClosed(client);
    // Closing the same id twice must neither lower the count below zero nor send another signal.
    registry.formClosed(client);
    EXPECT_EQ(registry.openCount(), 0);
    // Two openings and two closings make four; marking changes and the repeated closing add none.
    EXPECT_EQ(counts.count(), 4);
}

TEST(OpenFormRegistry, TwoSheetsCountTwo)
{
    OpenFormRegistry registry;
    TestForm first;
    TestForm second;
    FormSheet a(u"A"_s, &first, new QWidget, nullptr, &registry);
    FormSheet b(u"B"_s, &second, new QWidget, nullptr, &registry);
    a.open();
    b.open();
    EXPECT_EQ(registry.openCount(), 2);
    // Neither form has changes, so both sheets close without a question.
    a.requestCancel();
    b.requestCancel();
    EXPECT_EQ(registry.openCount(), 0);
}

} // namespace
