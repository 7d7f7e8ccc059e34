#include "common/uUtilKayitYaz.h"

#include "common/uHata.h"
#include "db/Transaction.h"

#include <QEventLoop>
#include <QTimer>

#include <exception>

namespace {

void rollbackQuietly(db::Transaction *transaction)
{
    try {
        if (transaction->isActive())
            transaction->rollback();
    } catch (const std::exception &) {
        // The error that led here is the one to report.
    }
}

} // namespace

void KayitYaz(db::Transaction *Transaction, const std::function<void()> &Write,
              void (*FailureNotice)())
{
    try {
        if (!Transaction->isActive())
            Transaction->start();
        Write();
        Transaction->commit();
    } catch (const std::exception &e) {
        rollbackQuietly(Transaction);
        FailureNotice();
        RaiseWithPrefix(QStringLiteral("Kayıt hatası: "), e);
    }
}

void KayitSonrasi(const std::function<void()> &Refresh, void (*SuccessNotice)(),
                  const std::function<void()> &Then)
{
    std::exception_ptr refreshError;
    try {
        Refresh();
    } catch (...) {
        refreshError = std::current_exception();
    }
    SuccessNotice();
    if (Then)
        Then();
    if (refreshError)
        std::rethrow_exception(refreshError);
}

void OlaylariIsleyerekBekle(int Ms)
{
    QEventLoop loop;
    QTimer::singleShot(Ms, &loop, &QEventLoop::quit);
    loop.exec();
}
