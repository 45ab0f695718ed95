#include "features/intake/IntakeChangesSection.h"

#include "features/intake/IntakeCardModel.h"

using namespace Qt::StringLiterals;

IntakeChangesSection::IntakeChangesSection(IntakeCardModel &model, QWidget *parent)
    : FormSection(u"Änderungen / Probleme"_s, parent), m_model(model)
{
    connect(&m_model, &IntakeCardModel::changed, this, &IntakeChangesSection::rebuild);
    rebuild();
}

IntakeChangesSection::~IntakeChangesSection() = default;

void IntakeChangesSection::rebuild()
{
}
