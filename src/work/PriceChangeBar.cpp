/*
 * Tells the user of one window that prices were changed on another computer, and words the
 * question asked when a save meets such changes. FiyatDegistiBariEkle builds the bar, places it in
 * the form and calls Dinle, which registers an event name for each tab that has a table and starts
 * the wait. Posted then shows the bar when ForeignPriceEvents reports foreign changes, and the
 * user reloads the tab or hides the bar. The conflict functions work without the bar:
 * FiyatCakismasiSor shows the text from FiyatCakismasiMetni and returns the choice, leaving its
 * execution to the caller.
 */
#include "work/PriceChangeBar.h"

#include "common/Look.h"
#include "data/uDM.h"
#include "db/Connection.h"
#include "db/Error.h"
#include "db/Events.h"
#include "db/MemTable.h"
#include "ui/GridView.h"
#include "ui/MessageBox.h"
#include "work/PriceColumns.h"
#include "work/PriceHistory.h"
#include "work/PriceSave.h"
#include "work/uZelvaran.h"

#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Decides whether Dinle registers anything. The order matters: DM may be null, and the protocol is
// read only from an open connection.
bool onServer()
{
    return DM && DM->ConFbVelmora->isConnected() &&
           DM->ConFbVelmora->option(QStringLiteral("Protocol")) == u"Remote";
}

// NULL gets its own word, so that an empty cell is not mistaken for a price of 0, which reads
// "0,00" under tr_TR.
QString priceText(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return QStringLiteral("boş");
    return QLocale().toString(value.toDouble(), 'f', 2);
}

// "20x20 / 30x10" from the row's size cells.
QString sizeText(const db::MemTable &vt, int row)
{
    QStringList parts;
    for (int f = 0; f < vt.fieldCount(); ++f) {
        // Size cells are joined in field order and blank ones are dropped. A row without any still
        // gets a label, so its line in the question is never nameless.
        if (!IsSizeField(vt.fieldDef(f).name))
            continue;
        const QString text = vt.value(row, f).toString().trimmed();
        if (!text.isEmpty())
            parts << text;
    }
    return parts.isEmpty() ? QStringLiteral("(ebatsız satır)") : parts.join(QStringLiteral(" / "));
}

} // namespace

TFiyatDegistiBar::TFiyatDegistiBar(TfrmZelvaran *Form)
    : QFrame(Form)
    , FForm(Form)
{
    setObjectName(QStringLiteral("pnlFiyatDegisti"));
    setAccessibleName(QStringLiteral("Fiyat değişikliği uyarısı"));
    setFrameShape(QFrame::StyledPanel);
    // The selector uses the object name set above, which keeps the colour and border off the label
    // and buttons inside; rename both together.
    setStyleSheet(QStringLiteral("#pnlFiyatDegisti { background: #fff4c2; border: 1px solid "
                                 "#e0b84c; border-radius: 3px; }"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(8, 3, 4, 3);
    row->setSpacing(8);

    lblFiyatDegisti =
        new QLabel(QStringLiteral("Fiyatlar başka bir bilgisayarda değiştirildi."), this);
    lblFiyatDegisti->setObjectName(QStringLiteral("lblFiyatDegisti"));
    lblFiyatDegisti->setFont(Look::BarFont());
    row->addWidget(lblFiyatDegisti, 1);

    btnFiyatYenile = new QPushButton(QStringLiteral("Yenile"), this);
    btnFiyatYenile->setObjectName(QStringLiteral("btnFiyatYenile"));
    btnFiyatYenile->setAccessibleName(QStringLiteral("Yenile"));
    btnFiyatYenile->setToolTip(QStringLiteral("Bu sekmeyi veri tabanından yeniden yükler"));
    row->addWidget(btnFiyatYenile);

    btnFiyatDegistiKapat = new QPushButton(QStringLiteral("×"), this);
    btnFiyatDegistiKapat->setObjectName(QStringLiteral("btnFiyatDegistiKapat"));
    btnFiyatDegistiKapat->setAccessibleName(QStringLiteral("Uyarıyı kapat"));
    btnFiyatDegistiKapat->setToolTip(QStringLiteral("Uyarıyı kapat"));
    btnFiyatDegistiKapat->setFlat(true);
    btnFiyatDegistiKapat->setFixedWidth(24);
    row->addWidget(btnFiyatDegistiKapat);

    connect(btnFiyatYenile, &QPushButton::clicked, this, &TFiyatDegistiBar::btnFiyatYenileClick);
    // Closing only hides the bar. The listener keeps running, and the next foreign change shows it
    // again.
    connect(btnFiyatDegistiKapat, &QPushButton::clicked, this, &QWidget::hide);
    // An explicitly hidden child stays hidden when its parent is shown, so the bar does not appear
    // with the form before Posted asks for it.
    hide();
}

TFiyatDegistiBar::~TFiyatDegistiBar() = default;

void TFiyatDegistiBar::Dinle()
{
    // A second call does nothing once a listener exists, which also keeps the connected signal
    // from being tied to Baslat twice.
    if (FListener || !onServer())
        return;
    QStringList names;
    for (const TTabBilgi &info : FForm->FTabList) {
        if (!info.TableName.isEmpty())
            names << PriceEventName(info.TableName);
    }
    if (names.isEmpty())
        return;
    try {
        auto *listener = new db::EventListener(DM->ConFbVelmora, names, this);
        connect(listener, &db::EventListener::posted, this, &TFiyatDegistiBar::Posted);
        // Set only after the constructor has succeeded: if that throws, FListener stays null and a
        // later Dinle can try again.
        FListener = listener;
        // A lost connection stops the wait; the next connect starts it again.
        connect(DM->ConFbVelmora, &db::Connection::connected, this, [this] {
            // Skips a listener that is still waiting, so that it is not started a second time.
            if (FListener && !FListener->isListening())
                Baslat();
        });
    } catch (const db::Error &e) {
        qWarning("Fiyat olayları dinlenemiyor: %s", e.what());
        return;
    }
    Baslat();
}

void TFiyatDegistiBar::Baslat()
{
    try {
        FListener->start();
        // Reached only when start() did not throw; the record of own events is reset at each start
        // of the wait, before new counts are compared with it.
        ForgetOwnPriceEvents();
    } catch (const db::Error &e) {
        // The window works without the bar; only the news from other desks is missing.
        qWarning("Fiyat olayları dinlenemiyor: %s", e.what());
    }
}

// False both when no listener was ever made and when its wait has stopped.
bool TFiyatDegistiBar::Dinliyor() const
{
    return FListener && FListener->isListening();
}

void TFiyatDegistiBar::Posted(const QString &Name, int Count)
{
    // Events caused by this program's own saves are meant to be left out of the result; a result
    // of 0 leaves the bar as it is, shown or hidden.
    if (ForeignPriceEvents(Name, Count) > 0)
        show();
}

void TFiyatDegistiBar::btnFiyatYenileClick()
{
    TTabBilgi Info;
    if (!FForm->GetActiveTabInfo(Info)) {
        hide();
        return;
    }
    // What is typed into an open cell editor counts as well.
    if (!Info.View->postEditor())
        return;
    if (FForm->HasUnsavedPrices() &&
        ui::messageBox(FForm,
                       QStringLiteral("Bu sekmede kaydedilmemiş fiyat değişiklikleri var. "
                                      "Yenilenirse bu değişiklikler silinecek. Yenilensin mi?"),
                       QStringLiteral("Onay"), QMessageBox::Question,
                       QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
        return;
    // Hidden before the reload, not after it, so that a change reported meanwhile can show the bar
    // again without being wiped out.
    hide();
    FForm->cxPageControl1Change();
}

TFiyatDegistiBar *FiyatDegistiBariEkle(TfrmZelvaran *Form)
{
    // The form owns the bar as its parent; callers must not delete the returned pointer.
    auto *bar = new TFiyatDegistiBar(Form);
    // Above the lists, below the calculator strip.
    if (QWidget *client = Form->findChild<QWidget *>(QStringLiteral("pnlZelvaranClient"))) {
        if (auto *rows = qobject_cast<QVBoxLayout *>(client->layout()))
            rows->insertWidget(1, bar);
    }
    // Runs even when the client panel or its layout was not found; the bar then is a child of the
    // form outside that layout.
    bar->Dinle();
    return bar;
}

// Who wrote each cell last and when, from the newest saves in the price
// history; empty where the database has no history or the cell is not in it.
static QHash<QPair<int, QString>, QString> lastWriters(const TTabBilgi &Info)
{
    QHash<QPair<int, QString>, QString> writers;
    if (!PriceHistoryAvailable() || Info.TableName.isEmpty())
        return writers;
    try {
        TFiyatGecmisiSuzgec filter;
        filter.List = Info.TableName;
        for (const TFiyatGecmisiSatiri &row : ReadPriceHistory(filter, 2000)) {
            // The key is the record's ID with the column name, not a row position. The first entry
            // met for a cell is kept, so the result depends on the history arriving newest first.
            const QPair<int, QString> key(row.RowId, row.Column);
            if (!writers.contains(key))
                writers.insert(key,
                               QStringLiteral("%1, %2").arg(
                                   row.User, QLocale().toString(row.Time, QLocale::ShortFormat)));
        }
    } catch (const db::Error &) {
        // The question matters more than its detail: ask without the names.
        writers.clear();
    }
    return writers;
}

// Row and Field of each conflict are positions in Info.VT, so the table must not be reloaded or
// reordered between collecting the conflicts and building this text.
QString FiyatCakismasiMetni(const TTabBilgi &Info, const std::vector<TFiyatCakismasi> &Cells)
{
    constexpr std::size_t shown = 12;
    const QHash<QPair<int, QString>, QString> writers = lastWriters(Info);
    const int idField = Info.VT->fieldIndex(u"ID");
    QStringList lines;
    for (std::size_t i = 0; i < Cells.size() && i < shown; ++i) {
        const TFiyatCakismasi &c = Cells[i];
        const QString field = Info.VT->fieldDef(c.Field).name;
        // The five values go in with one arg call, so a "%1" inside a size text is not taken for a
        // placeholder.
        QString line = QStringLiteral("• %1, %2: yüklenen %3, şimdi %4, sizdeki %5")
                           .arg(sizeText(*Info.VT, c.Row), PriceCaption(field), priceText(c.Loaded),
                                priceText(c.Stored), priceText(c.Current));
        // Without an ID field the history cannot be matched to a row, and the line goes out
        // without the writer.
        if (idField >= 0) {
            const QString who =
                writers.value(QPair<int, QString>(Info.VT->value(c.Row, idField).toInt(), field));
            if (!who.isEmpty())
                line += QStringLiteral(" (değiştiren: %1)").arg(who);
        }
        lines << line;
    }
    // The test also keeps the unsigned subtraction from wrapping: 30 conflicts give 12 lines and
    // "… ve 18 hücre daha", 12 give no extra line.
    if (Cells.size() > shown)
        lines << QStringLiteral("… ve %1 hücre daha").arg(Cells.size() - shown);
    return QStringLiteral("Siz düzenlerken bu fiyatlar başka bir bilgisayarda değiştirildi; "
                          "hiçbir fiyat kaydedilmedi:\n\n%1\n\n"
                          "Evet: sizin değiştirdiğiniz hücreler bunların üzerine yazılır, "
                          "öbür değişiklikler korunur.\n"
                          "Hayır: bu hücreler öbür bilgisayardaki değerleriyle yüklenir, "
                          "öbür değişiklikleriniz ekranda kalır.\n"
                          "İptal: hiçbir şey yapılmaz, değişiklikleriniz ekranda kalır.")
        .arg(lines.join(u'\n'));
}

// The buttons carry the meanings spelled out in the message, so the text and this switch must
// change together.
TCakismaSecimi FiyatCakismasiSor(QWidget *Parent, const TTabBilgi &Info,
                                 const std::vector<TFiyatCakismasi> &Cells)
{
    switch (ui::messageBox(Parent, FiyatCakismasiMetni(Info, Cells),
                           QStringLiteral("Fiyatlar Değişmiş"), QMessageBox::Warning,
                           QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                           QMessageBox::Cancel)) {
    case QMessageBox::Yes:
        return TCakismaSecimi::UzerineYaz;
    case QMessageBox::No:
        return TCakismaSecimi::Yenile;
    // Anything but a clear Yes or No counts as cancelling, so a dismissed question neither
    // overwrites nor reloads prices.
    default:
        return TCakismaSecimi::Vazgec;
    }
}

// Only informs: nothing is retried here, and the user has to start the save again.
void FiyatKilitliUyarisi(QWidget *Parent)
{
    ui::messageBox(Parent,
                   QStringLiteral("Bu fiyatlar şu anda başka bir bilgisayarda kaydediliyor. "
                                  "Biraz sonra \"Fiyat Kaydet\"e yeniden basın; "
                                  "değişiklikleriniz ekranda duruyor."),
                   QStringLiteral("Uyarı"), QMessageBox::Warning);
}
