#pragma once

#include "features/shared/forms/FormSheet.h"

#include <memory>

class CalendarDate;
class CRMRepository;
class PetFactFormContent;
class PetFactFormModel;
class PetFactSheet;
class QUuid;
class UserDefaults;

/** The sheet that records or corrects one pet fact; it owns the model of its one opening. */
class PetFactFormSheet : public FormSheet
{
    Q_OBJECT

public:
    /**
     * Reads the fact to correct into a fresh model and opens the sheet window-modal over parent
     * with open(). `today` is the salon's day. The sheet deletes itself when closed.
     */
    static PetFactFormSheet *present(CRMRepository &repository, UserDefaults &defaults,
                                     const QUuid &petID, const PetFactSheet &sheet,
                                     CalendarDate today, QWidget *parent);

    PetFactFormSheet(std::unique_ptr<PetFactFormModel> model, UserDefaults &defaults,
                     QWidget *parent = nullptr);
    ~PetFactFormSheet() override;

    PetFactFormModel &model() const { return *m_model; }
    PetFactFormContent &content() const { return *m_content; }

private:
    std::unique_ptr<PetFactFormModel> m_model;
    PetFactFormContent *m_content;
};
