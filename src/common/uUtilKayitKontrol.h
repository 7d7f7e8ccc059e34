#pragma once

// A record window's guard against another desk's change: the values the
// window was filled from are kept with it, and its save first checks, inside
// the save's transaction, that the stored record still holds them (and locks
// it until the save ends).

#include <QString>
#include <QVariant>

class QObject;

namespace db {
class DataSet;
class Query;
} // namespace db

// Keeps row Row of Source (the list or single-record query the window was
// filled from) with Form: every field that is not read-only (computed) and
// not ID.
void KayitYuklendi(QObject *Form, const db::DataSet &Source, int Row);

// In the save's transaction, before the UPDATE: the record ID = Id of Table
// still holds what KayitYuklendi kept, else EHata "Bu kayıt siz açtıktan
// sonra başka bir bilgisayarda değiştirildi (…). …" naming the changed
// fields. A row that is gone passes (the UPDATE then reports it), and so
// does a form with nothing kept (a new record).
// A row another desk's open save holds gives EHata "Bu kayıt şu anda başka
// bir bilgisayarda kaydediliyor. …".
void KayitDegismediMi(QObject *Form, db::Query &Qry, const QString &Table, const QVariant &Id);

// The engine's report that another transaction holds a row: lock conflict on
// a no-wait transaction, deadlock, update conflict, concurrent transaction.
bool KilitCakismasi(long GdsCode);
