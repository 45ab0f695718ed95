#pragma once

#include "features/pets/PetFormModel.h"
#include "features/shared/forms/FormSheet.h"

#include <functional>
#include <memory>

class CRMRepository;
class PetFormContent;
class UserDefaults;

/** The sheet that creates or edits one pet; it owns the model of its one opening. */
class PetFormView : public FormSheet
{
    Q_OBJECT

public:
    using SavedAction = std::function<void(const QUuid &petID)>;

    /**
     * Reads what the mode needs into a fresh model and opens the sheet window-modal over parent
     * with open(). onSaved runs once, with the saved pet's id, as the sheet closes after a
     * successful save; the sheet deletes itself when closed.
     */
    static PetFormView *present(CRMRepository &repository, PetFormModel::Mode mode,
                                SavedAction onSaved, QWidget *parent);

    /** defaults: the text-input switches the note editor follows; must outlive the sheet. */
    PetFormView(std::unique_ptr<PetFormModel> model, SavedAction onSaved, UserDefaults &defaults,
                QWidget *parent = nullptr);
    ~PetFormView() override;

    PetFormModel &model() const { return *m_model; }
    PetFormContent &content() const { return *m_content; }

private:
    /** present() reads the application's stored switches through its own handle. */
    std::unique_ptr<PetFormModel> m_model;
    PetFormContent *m_content;
};
