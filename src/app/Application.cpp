#include "app/Application.h"

#include "ui/MessageBox.h"

#include <exception>

TVelmoraApplication::TVelmoraApplication(int &argc, char **argv)
    : QApplication(argc, argv)
{}

bool TVelmoraApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &e) {
        ShowException(QString::fromUtf8(e.what()));
    } catch (...) {
        ShowException(QStringLiteral("Beklenmeyen bir hata oluştu."));
    }
    return false;
}

void TVelmoraApplication::ShowException(const QString &message)
{
    QString caption = QApplication::applicationDisplayName();
    if (caption.isEmpty())
        caption = QStringLiteral("Tarvenis");
    ui::messageBox(QApplication::activeWindow(), message, caption, QMessageBox::Critical,
                   QMessageBox::Ok, QMessageBox::Ok);
}
