#pragma once

namespace db {
class DataSet;
class MemTable;
} // namespace db

// Makes Target an open copy of Source: the same fields (kind, name, text
// length) and the same rows in the same order, nulls kept. Target's display
// links are off while it is rebuilt and on again afterwards, also when the
// copy fails. Source is left open, past its last row; Target's current row
// is the last one copied (none when Source is empty).
void CopyDataSetToVT(db::DataSet &Source, db::MemTable &Target);
