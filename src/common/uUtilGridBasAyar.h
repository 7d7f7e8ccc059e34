#pragma once

namespace db {
class DataSet;
class DataSource;
} // namespace db
namespace ui {
class GridView;
}

// Binds a grid view to its data source and resets its filtering and sorting.
// SetupGrid tolerates a data set that fails to open (the grid stays empty);
// SetupGridStrict names a missing argument and lets opening errors through.
class TGridInitHelper
{
public:
    TGridInitHelper() = delete;

    static void SetupGrid(ui::GridView *AGridView, db::DataSource *ADataSource);
    static void SetupGrid(ui::GridView *AGridView, db::DataSource *ADataSource,
                          db::DataSet *ADataSet);
    // Opens a closed data set; an error while opening is swallowed.
    static void SafeOpenDataSet(db::DataSet *ADataSet);
    static void SetupGridStrict(ui::GridView *AGridView, db::DataSource *ADataSource,
                                db::DataSet *ADataSet);

private:
    static void BindAndReset(ui::GridView *AGridView, db::DataSource *ADataSource, bool strict);
};
