#include "common/uHata.h"

#include "common/uUtilOtomatikMesaj.h"
#include "data/uDM.h"
#include "db/Connection.h"
#include "db/Error.h"
#include "ui/MessageBox.h"

#include <QApplication>

namespace {

// Engine error codes (the first of the status vector).
constexpr long gdsArithmetic = 335544321;     // numeric overflow or string truncation
constexpr long gdsDeadlock = 335544336;       // update conflicts with concurrent update
constexpr long gdsLockConflict = 335544345;   // lock conflict on no wait transaction
constexpr long gdsNotValid = 335544347;       // validation error for column
constexpr long gdsNoDuplicate = 335544349;    // attempt to store duplicate value
constexpr long gdsNoPrivilege = 335544352;    // no permission for ... access to ...
constexpr long gdsShutdown = 335544528;       // database shut down
constexpr long gdsUniqueKey = 335544665;      // violation of PRIMARY or UNIQUE KEY
constexpr long gdsNetworkError = 335544721;   // unable to complete network request
constexpr long gdsConnectionLost = 335544741; // connection lost to database
constexpr long gdsUpdateConflict = 335544451; // update conflicts with concurrent update
constexpr long gdsAttachmentShut = 335544856; // connection shutdown

const QString kLostConnection =
    QStringLiteral("Veri tabanı bağlantısı kesildi. Programı kapatıp yeniden açın.");

QString refusalOf(const db::Error &e)
{
    const QString &text = e.message();
    switch (e.gdsCode()) {
    case gdsArithmetic:
        if (text.contains(QLatin1String("string right truncation")))
            return QStringLiteral("Yazılan metin alanın alabileceğinden uzun.");
        if (text.contains(QLatin1String("numeric value is out of range")))
            return QStringLiteral("Sayı, alanın alabileceği sınırların dışında.");
        return QStringLiteral("Yazılan değer alanın alabileceğinden büyük ya da uzun.");
    case gdsNotValid:
        if (text.contains(QLatin1String("*** null ***")))
            return QStringLiteral("Zorunlu bir alan boş bırakılmış.");
        return QStringLiteral("Girilen değer alanın kurallarına uymuyor.");
    case gdsDeadlock:
    case gdsLockConflict:
    case gdsUpdateConflict:
        return QStringLiteral("Kayıt bu arada başka bir kullanıcı tarafından değiştirilmiş ya da "
                              "kilitlenmiş. Listeyi yenileyip tekrar deneyin.");
    case gdsNoDuplicate:
    case gdsUniqueKey:
        return QStringLiteral("Aynı bilgilerle bir kayıt zaten var.");
    case gdsNoPrivilege:
        return QStringLiteral("Veri tabanı kullanıcısının bu bilgilere erişim yetkisi yok. "
                              "Veri tabanı yöneticinize başvurun.");
    case gdsShutdown:
    case gdsNetworkError:
    case gdsConnectionLost:
    case gdsAttachmentShut:
        return kLostConnection;
    default:
        break;
    }
    // The data layer's own word for a connection that is gone.
    if (e.gdsCode() == 0 && text == QLatin1String("The connection to the database is not open"))
        return kLostConnection;
    return QString();
}

// A notice of the failure stays on top of every window: it moves to the top
// of the main window, out of the way of the error box centred below it.
void moveNoticesAside(QWidget *boxParent)
{
    QWidget *main = TfrmOtomatikMesaj::MainWindow();
    QWidget *owner = boxParent ? boxParent->window() : main;
    if (!owner)
        return;
    const QRect area = (main ? main : owner)->frameGeometry();
    const QPoint boxCentre = owner->frameGeometry().center();
    int top = area.top() + 40;
    for (QWidget *window : QApplication::topLevelWidgets()) {
        auto *notice = qobject_cast<TfrmOtomatikMesaj *>(window);
        if (!notice || !notice->isVisible())
            continue;
        QRect frame = notice->frameGeometry();
        frame.moveTopLeft(QPoint(boxCentre.x() - frame.width() / 2, top));
        // Never above the box's centre line when the window is too small.
        if (frame.bottom() > boxCentre.y() - 100)
            frame.moveBottom(boxCentre.y() - 100);
        notice->move(frame.topLeft());
        top = frame.bottom() + 8;
    }
}

} // namespace

QString ErrorText(const std::exception &e)
{
    if (const auto *dbError = dynamic_cast<const db::Error *>(&e))
        return dbError->message();
    if (const auto *appError = dynamic_cast<const EHata *>(&e))
        return appError->message();
    return QString::fromUtf8(e.what());
}

QString ErrorDetail(const std::exception &e)
{
    if (const auto *appError = dynamic_cast<const EHata *>(&e))
        return appError->detail();
    if (const auto *dbError = dynamic_cast<const db::Error *>(&e)) {
        if (!refusalOf(*dbError).isEmpty())
            return dbError->message();
    }
    return QString();
}

QString DatabaseRefusalText(const std::exception &e)
{
    if (const auto *dbError = dynamic_cast<const db::Error *>(&e))
        return refusalOf(*dbError);
    return QString();
}

void RequireDatabaseConnection()
{
    if (!DM || !DM->ConFbVelmora || !DM->ConFbVelmora->isConnected())
        throw EHata(kLostConnection);
}

void RaiseWithPrefix(const QString &prefix, const std::exception &e)
{
    if (const auto *dbError = dynamic_cast<const db::Error *>(&e)) {
        const QString refusal = refusalOf(*dbError);
        if (!refusal.isEmpty())
            throw EHata(prefix + refusal, dbError->className(), dbError->message());
        throw EHata(prefix + dbError->message(), dbError->className());
    }
    if (const auto *appError = dynamic_cast<const EHata *>(&e))
        throw EHata(prefix + appError->message(), appError->className(), appError->detail());
    throw EHata(prefix + ErrorText(e));
}

void ShowErrorBox(const QString &message, const QString &detail)
{
    ui::MessageBoxRequest request;
    request.parent = QApplication::activeWindow();
    request.text = message;
    request.caption = QStringLiteral("Tarvenis");
    request.icon = QMessageBox::Critical;
    request.buttons = QMessageBox::Ok;
    request.defaultButton = QMessageBox::Ok;
    request.detail = detail;
    moveNoticesAside(request.parent);
    ui::messageBox(request);
}

void ShowErrorBox(const std::exception &e)
{
    const QString refusal = DatabaseRefusalText(e);
    ShowErrorBox(refusal.isEmpty() ? ErrorText(e) : refusal, ErrorDetail(e));
}
