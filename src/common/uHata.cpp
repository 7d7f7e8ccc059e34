#include "common/uHata.h"

#include "db/Error.h"
#include "ui/MessageBox.h"

#include <QApplication>

QString ErrorText(const std::exception &e)
{
    if (const auto *dbError = dynamic_cast<const db::Error *>(&e))
        return dbError->message();
    if (const auto *appError = dynamic_cast<const EHata *>(&e))
        return appError->message();
    return QString::fromUtf8(e.what());
}

void RaiseWithPrefix(const QString &prefix, const std::exception &e)
{
    throw EHata(prefix + ErrorText(e));
}

void ShowErrorBox(const QString &message)
{
    ui::messageBox(QApplication::activeWindow(), message, QStringLiteral("Tarvenis"),
                   QMessageBox::Critical, QMessageBox::Ok, QMessageBox::Ok);
}
