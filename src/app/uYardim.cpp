/*
 * Shows a help window with a fixed Turkish text on making a quotation. OpenNew builds the dialog
 * on the heap and shows it without blocking the caller. The constructor fills the text box from
 * helpText and ends with FormCreate, which sets the size and the deletion on close. Both Escape
 * and the title bar's button end in closeEvent, which hands over to FormClose.
 */
#include "app/uYardim.h"

#include <QCloseEvent>
#include <QKeySequence>
#include <QShortcut>
#include <QStringList>
#include <QTextEdit>
#include <QVBoxLayout>

#include "app/WindowPlacement.h"

namespace {

// Each list entry is one line of the text, and an empty QString() gives a blank line. A long
// sentence may span two entries, so an edit has to keep the trailing blank where one entry runs on
// into the next.
QString helpText()
{
    // Line by line, trailing blanks included.
    static const QStringList lines = {
        QStringLiteral("Programın Kullanımı;"),
        QString(),
        QStringLiteral(
            "1. Hangi grup profilin fiyatı verilecekse önce ilgili grup sekmesine tıklanır."),
        QString(),
        QStringLiteral(
            "2. Liseteden istenen EBAT seçeneğini tıklanır. Devamında FİYAT seçeneği tıklanır. "),
        QStringLiteral("Üst bölümde seçilen EBAT ve FİYAT bilgileri kontrol edilir."),
        QString(),
        QStringLiteral(
            "3. İSKONTO oranı belirlenir. İstenirse yanındaki kaydet butonuna tıklanarak sonraki "),
        QStringLiteral("işlemler için İskonto Oranı kaydedilir."),
        QString(),
        QStringLiteral(
            "4. KDV oranı belirlenir. İstenirse yanındaki kaydet butonuna tıklanarak sonraki "),
        QStringLiteral("işlemler için KDV oranı kaydedilir."),
        QString(),
        QStringLiteral("5. Miktar kutusunda istenen profil sayısı belirlenir."),
        QString(),
        QStringLiteral(
            "6. TEKLİFE EKLE butonu ile teklif listesine eklenir. İstenirse teklif isteyen "),
        QStringLiteral("müşterinin adı üstteki kutuya yazılır. bu bilgi raporda çıkacaktır."),
        QString(),
        QStringLiteral(
            "7. Bu işlenler istenen malzemeler bitene kadar tekrar edilir. TEKLİFİ YAZDIR "),
        QStringLiteral("butonu ile teklif yazdırılabilir."),
        QString(),
        QStringLiteral("8. Yeni teklif için YENİ TEKLİF butonu kullanılarak işlemler sıfırlanır."),
    };
    return lines.join(u'\n');
}

} // namespace

TfrmYardim::TfrmYardim(QWidget *Owner)
    : QDialog(Owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmYardim"));
    setWindowTitle(QStringLiteral("Program Kullanımı Hakkında"));

    reYardim = new QTextEdit(this);
    reYardim->setObjectName(QStringLiteral("reYardim"));
    reYardim->setAccessibleName(QStringLiteral("Program Kullanımı Hakkında"));
    reYardim->setAcceptRichText(false);
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(13);
    reYardim->setFont(font);
    // Lines wrap at the widget's width, so a horizontal bar has nothing to scroll to.
    reYardim->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    reYardim->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    reYardim->setLineWrapMode(QTextEdit::WidgetWidth);
    reYardim->document()->setDocumentMargin(8);
    reYardim->setPlainText(helpText());

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(reYardim);

    // The shortcut belongs to the whole window, so it works while the text box holds the focus.
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, &QWidget::close);

    FormCreate();
}

// The pointer is valid only until the user closes the window, which then deletes itself; a caller
// that keeps it needs a QPointer.
TfrmYardim *TfrmYardim::OpenNew(QWidget *Owner)
{
    auto *help = new TfrmYardim(Owner);
    help->setWindowTitle(QStringLiteral("Program Kullanımı Hakkında"));
    help->show();
    return help;
}

void TfrmYardim::FormCreate()
{
    // Because closing deletes the object, an instance must come from new and not live on the
    // stack.
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(500, 500);
}

void TfrmYardim::FormClose(QCloseEvent *e)
{
    setAttribute(Qt::WA_DeleteOnClose);
    e->accept();
}

void TfrmYardim::closeEvent(QCloseEvent *e)
{
    FormClose(e);
}

void TfrmYardim::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // Only the first showing centres the window, so a later one leaves it where the user moved it.
    if (!m_placed) {
        m_placed = true;
        CenterOnOwner(this);
        reYardim->setFocus();
    }
}
