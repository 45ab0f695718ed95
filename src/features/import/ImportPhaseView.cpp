#include "features/import/ImportPhaseView.h"

#include "features/importdata/ImportDataRows.h"
#include "features/shared/widgets/Accessibility.h"
#include "features/shared/widgets/InlineNotice.h"

#include <QtWidgets/QFormLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// The bar counts in thousandths of the running step.
constexpr int phaseProgressSteps = 1000;

} // namespace

ImportPhaseView::ImportPhaseView(QWidget *parent)
    : QWidget(parent), m_progressLine(new QWidget(this)), m_progress(new QProgressBar(m_progressLine)),
      m_progressText(new QLabel(m_progressLine)), m_details(new QWidget(this)),
      m_rows(new QFormLayout(m_details)), m_failure(new InlineNotice(InlineNotice::Kind::Danger, this)),
      m_success(new InlineNotice(InlineNotice::Kind::Success, this)),
      m_warning(new InlineNotice(InlineNotice::Kind::Warning, this))
{
    setObjectName(u"importPhase"_s);
    m_progress->setObjectName(u"importProgress"_s);
    m_progress->setTextVisible(false);
    m_progressText->setTextFormat(Qt::PlainText);
    m_progress->setAccessibleName(u"Fortschritt"_s);
    auto *progressLayout = new QVBoxLayout(m_progressLine);
    progressLayout->setContentsMargins({});
    progressLayout->addWidget(m_progressText);
    progressLayout->addWidget(m_progress);

    m_rows->setContentsMargins({});
    m_rows->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    m_failure->setObjectName(u"importFailure"_s);
    m_success->setObjectName(u"importApplied"_s);
    m_warning->setObjectName(u"importAppliedWarning"_s);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins({});
    layout->addWidget(m_progressLine);
    layout->addWidget(m_details);
    layout->addWidget(m_failure);
    layout->addWidget(m_success);
    layout->addWidget(m_warning);
    setContent({});
}

void ImportPhaseView::setContent(const ImportPhaseContent &content)
{
    using Kind = ImportPhaseContent::Kind;
    if (content.rows != m_content.rows || m_rows->rowCount() != content.rows.size())
        showRows(content.rows);
    m_content = content;
    m_progressLine->setVisible(content.kind == Kind::Progress);
    m_details->setVisible(content.kind == Kind::Details);
    if (content.kind == Kind::Progress) {
        if (content.text != m_progressText->text()) {
            m_progressText->setText(content.text);
            // Which step runs, read out while the user waits.
            Accessibility::announce(*m_progressText);
        }
        // A bar paints its new value at once, and with it all else that waits to be painted in the
        // window: in a turn of its own, the next frame, that paint does not lengthen this one.
        m_progress->setUpdatesEnabled(false);
        // Without a share the bar only shows that something runs.
        m_progress->setRange(0, content.progress ? phaseProgressSteps : 0);
        m_progress->setValue(content.progress
                                 ? int(std::lround(std::clamp(*content.progress, 0.0, 1.0) * phaseProgressSteps))
                                 : 0);
        m_progress->setUpdatesEnabled(true);
    }
    m_failure->setText(content.kind == Kind::Failure ? content.text : QString());
    m_success->setText(content.kind == Kind::Success ? content.text : QString());
    m_warning->setText(content.kind == Kind::Success ? content.warning.value_or(QString()) : QString());
    // Shown without a parent it would open as a window of its own.
    if (parentWidget() || content.kind == Kind::None)
        setVisible(content.kind != Kind::None);
}

void ImportPhaseView::showRows(const QList<ImportDataContent::Row> &rows)
{
    while (m_rows->rowCount() > 0)
        m_rows->removeRow(0);
    for (const ImportDataContent::Row &row : rows)
        ImportDataRows::add(*m_rows, row, m_details);
}

#include "moc_ImportPhaseView.cpp"
