#include "work/uCopyDataSetToVTUtils.h"

#include "db/DataSet.h"
#include "db/MemTable.h"
#include "db/Scopes.h"

namespace {

bool SameFields(const db::DataSet &Source, const db::DataSet &Target)
{
    if (Source.fieldCount() != Target.fieldCount())
        return false;
    for (int i = 0; i < Source.fieldCount(); ++i) {
        const db::FieldDef &a = Source.fieldDef(i);
        const db::FieldDef &b = Target.fieldDef(i);
        if (a.name != b.name || a.kind != b.kind || a.size != b.size || b.required || b.readOnly)
            return false;
    }
    return true;
}

} // namespace

void CopyDataSetToVT(db::DataSet &Source, db::MemTable &Target)
{
    const db::ControlsDisabled off(Target);

    Target.close();
    // A table that has the source's fields already keeps them, and the
    // storage of its rows is reused for the copies.
    if (!SameFields(Source, Target)) {
        Target.clearRows();
        Target.removeFields();
        for (int i = 0; i < Source.fieldCount(); ++i) {
            const db::FieldDef &from = Source.fieldDef(i);
            db::FieldDef def;
            def.name = from.name;
            def.kind = from.kind;
            def.size = from.size;
            Target.addField(def);
        }
    }
    Target.open();
    Target.copyRowsFrom(Source);
    // The source ends past its last row, as after reading it through.
    Source.last();
    Source.next();
}

void ReloadDataSetToVT(db::DataSet &Source, db::MemTable &Target)
{
    // Read first: a read that fails (a lost connection) leaves the rows the
    // user sees, and what he typed into them, as they were.
    Source.close();
    Source.open();
    // Display links hear of it once, when the copy is complete.
    const db::ControlsDisabled off(Target);
    Target.clearRows();
    CopyDataSetToVT(Source, Target);
}
