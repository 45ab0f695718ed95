#include "features/intake/IntakeAssignSection.h"

#include "features/intake/IntakeCardModel.h"

using namespace Qt::StringLiterals;

IntakeAssignSection::IntakeAssignSection(IntakeCardModel &model, QWidget *parent)
    : FormSection(u"Zuordnen"_s, parent), m_model(model)
{
    connect(&m_model, &IntakeCardModel::changed, this, &IntakeAssignSection::rebuild);
    rebuild();
}

IntakeAssignSection::~IntakeAssignSection() = default;

void IntakeAssignSection::rebuild()
{
}
