#include "work/uCopyDataSetToVTUtils.h"

#include "db/DataSet.h"
#include "db/MemTable.h"

namespace {

class TControlsOff
{
public:
    explicit TControlsOff(db::DataSet &DataSet)
        : FDataSet(DataSet)
    {
        FDataSet.disableControls();
    }
    ~TControlsOff() { FDataSet.enableControls(); }
    TControlsOff(const TControlsOff &) = delete;
    TControlsOff &operator=(const TControlsOff &) = delete;

private:
    db::DataSet &FDataSet;
};

} // namespace

void CopyDataSetToVT(db::DataSet &Source, db::MemTable &Target)
{
    const TControlsOff off(Target);

    Target.close();
    Target.clearRows();
    Target.removeFields();

    const int count = Source.fieldCount();
    for (int i = 0; i < count; ++i) {
        const db::FieldDef &from = Source.fieldDef(i);
        db::FieldDef def;
        def.name = from.name;
        def.kind = from.kind;
        def.size = from.size;
        Target.addField(def);
    }
    Target.open();

    if (Source.isEmpty())
        return;
    Source.first();
    while (!Source.eof()) {
        Target.append();
        for (int i = 0; i < count; ++i)
            Target.field(i).setValue(Source.field(i).value());
        Target.post();
        Source.next();
    }
}
