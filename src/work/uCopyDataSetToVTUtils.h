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

// Reads Source again and makes Target its copy, as closing, opening and
// CopyDataSetToVT do. Target's rows are only a copy of the list, so they are
// let go first: the new read fills the storage they leave instead of fresh
// memory, and the list is held once, not twice. If the read fails, Target
// stays open and empty.
void ReloadDataSetToVT(db::DataSet &Source, db::MemTable &Target);
