/*
 * Passes a typed search text to a grid's find function, or empties it when the text is too short
 * to search with. Both methods ignore a null grid.
 */
#include "common/uUtilKayitBul.h"

#include "fmt/TextRules.h"
#include "ui/GridView.h"

namespace {

// The data controller's update, ended however the block is left.
class ControllerUpdate
{
public:
    explicit ControllerUpdate(ui::GridView *view)
        : m_view(view)
    {
        m_view->beginUpdate();
    }
    ~ControllerUpdate() { m_view->endUpdate(); }
    ControllerUpdate(const ControllerUpdate &) = delete;
    ControllerUpdate &operator=(const ControllerUpdate &) = delete;

private:
    ui::GridView *m_view;
};

} // namespace

void TGridSearchUtils::ApplySearch(ui::GridView *AGrid, const QString &SearchText, int MinLength)
{
    if (!AGrid)
        return;
    const QString text = fmt::trimControl(SearchText);
    // The length is taken after trimming: " ab " with MinLength 3 counts as 2 and clears the
    // search. The separate empty test matters when MinLength is 0 or less.
    if (text.isEmpty() || text.size() < MinLength) {
        ClearSearch(AGrid);
        return;
    }
    ControllerUpdate update(AGrid);
    AGrid->setFindText(text);
}

void TGridSearchUtils::ClearSearch(ui::GridView *AGrid)
{
    if (!AGrid)
        return;
    ControllerUpdate update(AGrid);
    AGrid->setFindText(QString());
}
