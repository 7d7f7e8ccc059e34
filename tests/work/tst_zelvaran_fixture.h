#pragma once

// Shared set-up of the work-window tests: a fresh program folder with the
// delivered database, a connected data module, Turkish regional settings and
// small helpers to read the database beside the window.

#include "app/AppTestUtil.h"
#include "app/CurrentUser.h"
#include "data/uDM.h"
#include "db/Connection.h"
#include "db/MemTable.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "support/AppTestFolder.h"
#include "ui/GridView.h"
#include "work/uZelvaran.h"

#include <QApplication>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>

#include <QPointer>

namespace velmora::test {

class ZelvaranFixture
{
public:
    bool setUp(QString *error)
    {
        sandboxSettings(m_settings);
        QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
        // Logged in as a user with every right; the rights tests take them away.
        CurrentUser = TCurrentUser();
        CurrentUser.UserName = QStringLiteral("Admin");
        CurrentUser.EKLE = CurrentUser.DUZENLE = CurrentUser.SIL = CurrentUser.OKU = 1;
        if (!m_folder.create()) {
            *error = m_folder.errorString();
            return false;
        }
        try {
            m_folder.connectDataModule();
        } catch (const std::exception &e) {
            *error = QString::fromUtf8(e.what());
            return false;
        }
        return true;
    }

    void exec(const QString &sql) { m_folder.exec(sql); }

    // Runs and commits a statement on an attachment of its own, as another
    // program (or the server's administrator) would.
    void execElsewhere(const QString &sql)
    {
        std::unique_ptr<db::Connection> connection = m_folder.base().connect();
        db::Transaction write;
        write.setConnection(connection.get());
        db::Query q;
        q.setConnection(connection.get());
        q.setTransaction(&write);
        q.setSql(sql);
        write.start();
        q.execute();
        write.commit();
    }

    // Every row of a statement, read committed, as the window would see it.
    static QList<QVariantList> rows(const QString &sql)
    {
        db::Query q;
        q.setConnection(DM->ConFbVelmora);
        q.setTransaction(DM->TransFbDefault);
        q.setSql(sql);
        q.open();
        QList<QVariantList> result;
        for (int r = 0; r < q.recordCount(); ++r) {
            QVariantList row;
            for (int f = 0; f < q.fieldCount(); ++f)
                row << q.value(r, f);
            result << row;
        }
        return result;
    }

    static QVariant scalar(const QString &sql)
    {
        const QList<QVariantList> r = rows(sql);
        return r.isEmpty() || r.first().isEmpty() ? QVariant() : r.first().first();
    }

private:
    QTemporaryDir m_settings;
    AppTestFolder m_folder;
};

// A shown work window, loaded on "Profil"; deleted with the holder unless
// it closed (and so freed) itself.
class OpenForm
{
public:
    OpenForm()
        : m_form(new TfrmZelvaran)
    {
        m_form->show();
    }
    ~OpenForm() { delete m_form.data(); }
    OpenForm(const OpenForm &) = delete;
    OpenForm &operator=(const OpenForm &) = delete;

    TfrmZelvaran *get() const { return m_form.data(); }
    TfrmZelvaran *operator->() const { return m_form.data(); }
    bool isAlive() const { return !m_form.isNull(); }

private:
    QPointer<TfrmZelvaran> m_form;
};

// The table's values of one row, in field order.
inline QVariantList tableRow(db::DataSet *table, int row)
{
    QVariantList values;
    for (int f = 0; f < table->fieldCount(); ++f)
        values << table->value(row, f);
    return values;
}

inline bool sameValue(const QVariant &a, const QVariant &b)
{
    const bool an = !a.isValid() || a.isNull();
    const bool bn = !b.isValid() || b.isNull();
    if (an || bn)
        return an == bn;
    return QVariant::compare(a, b) == QPartialOrdering::Equivalent;
}

} // namespace velmora::test
