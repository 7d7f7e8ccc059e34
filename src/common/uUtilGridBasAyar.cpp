/*
 * Attaches a data source to a grid view and clears what the view still held from earlier use. Each
 * setup method first makes sure the data set is open, in its own tolerant or strict way, and then
 * hands over to BindAndReset, which does the view's work inside one update block.
 */
#include "common/uUtilGridBasAyar.h"

#include "common/uHata.h"
#include "db/DataSet.h"
#include "db/DataSource.h"
#include "ui/GridView.h"

namespace {

// Ends the view's update however the block is left.
class ViewUpdate
{
public:
    // The view must be non-null and outlive this object; the callers check the pointer before
    // BindAndReset is reached.
    explicit ViewUpdate(ui::GridView *view)
        : m_view(view)
    {
        m_view->beginUpdate();
    }
    ~ViewUpdate() { m_view->endUpdate(); }
    // A copy would call endUpdate a second time for a single beginUpdate.
    ViewUpdate(const ViewUpdate &) = delete;
    ViewUpdate &operator=(const ViewUpdate &) = delete;

private:
    ui::GridView *m_view;
};

} // namespace

void TGridInitHelper::SetupGrid(ui::GridView *AGridView, db::DataSource *ADataSource)
{
    if (!AGridView || !ADataSource)
        return;
    SafeOpenDataSet(ADataSource->dataSet());
    BindAndReset(AGridView, ADataSource, false);
}

void TGridInitHelper::SetupGrid(ui::GridView *AGridView, db::DataSource *ADataSource,
                                db::DataSet *ADataSet)
{
    if (!AGridView || !ADataSource)
        return;
    // A null data set is accepted: the source is given null, the opening step returns at once and
    // the view is still bound.
    ADataSource->setDataSet(ADataSet);
    SafeOpenDataSet(ADataSet);
    BindAndReset(AGridView, ADataSource, false);
}

void TGridInitHelper::SafeOpenDataSet(db::DataSet *ADataSet)
{
    if (!ADataSet || ADataSet->isActive())
        return;
    try {
        ADataSet->open();
    } catch (...) {
        // The grid shows a closed data set as an empty list.
    }
}

void TGridInitHelper::SetupGridStrict(ui::GridView *AGridView, db::DataSource *ADataSource,
                                      db::DataSet *ADataSet)
{
    if (!AGridView)
        throw EHata(QStringLiteral("SetupGridStrict: GridView is NIL"));
    if (!ADataSource)
        throw EHata(QStringLiteral("SetupGridStrict: DataSource is NIL"));
    if (!ADataSet)
        throw EHata(QStringLiteral("SetupGridStrict: DataSet is NIL"));
    // The three argument checks come before this, so a missing argument changes nothing. If
    // opening then fails, the source already has the data set but the view has not been touched.
    ADataSource->setDataSet(ADataSet);
    if (!ADataSet->isActive())
        ADataSet->open();
    BindAndReset(AGridView, ADataSource, true);
}

void TGridInitHelper::BindAndReset(ui::GridView *AGridView, db::DataSource *ADataSource,
                                   bool strict)
{
    ViewUpdate update(AGridView);
    AGridView->setDataSource(ADataSource);
    // Only the strict setup also drops the selection and the focused row; SetupGrid leaves both to
    // the view.
    if (strict)
        AGridView->clearSelection();
    AGridView->clearFilter();
    AGridView->clearSorting();
    if (strict)
        AGridView->setFocusedRow(-1);
}
