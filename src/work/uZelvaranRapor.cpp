// Printing the quotation through the user's template files (the counter slip
// and the formal offer), writing it straight to PDF, and opening the report
// designer on either file.
#include "work/uZelvaran.h"

#include "common/Look.h"
#include "common/uHata.h"
#include "common/uUtilOtomatikMesaj.h"
#include "data/DataLocation.h"
#include "data/Settings.h"
#include "db/DataSource.h"
#include "db/MemTable.h"
#include "report/Report.h"
#include "report/TemplateFile.h"
#include "ui/MessageBox.h"
#include "work/PasteParser.h"
#include "work/QuoteFileName.h"
#include "work/QuoteTotals.h"
#include "work/uFirmaBilgileri.h"

#include <QAction>
#include <QActionGroup>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHash>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QToolBar>
#include <QToolButton>

#include <unistd.h>

namespace {

// The heading object's text is read for [expressions]: a bracket the user
// typed into the title must print as itself.
QString LiteralReportText(QString text)
{
    // Doubling a bracket makes it literal, so a title "Ali [A]" is handed over as "Ali [[A]]".
    text.replace(u'[', QLatin1String("[["));
    text.replace(u']', QLatin1String("]]"));
    return text;
}

// Used for the menu entry, the save dialog and the message boxes of the PDF export, so they all
// carry the same words.
const QString &pdfCaption()
{
    static const QString text = QStringLiteral("PDF Kaydet");
    return text;
}

// The built-in copy of the formal template, used where its file is missing.
QString FormalTemplateResource()
{
    return QStringLiteral(":/work/rpZelvaranResmiTeklif.fr3");
}

// The dialog returns an empty string when the user cancels, and barPdfKaydetClick takes an empty
// path as a cancel. A replacement picker must keep to that.
TPdfDosyaSecici defaultPdfDosyaSecici()
{
    return [](QWidget *Parent, const QString &Proposed) {
        return QFileDialog::getSaveFileName(Parent, pdfCaption(), Proposed,
                                            QStringLiteral("PDF dosyası (*.pdf)"));
    };
}

// Hands out a reference to the one picker the whole program shares. SetPdfDosyaSecici assigns
// through it and barPdfKaydetClick calls through it, so a replacement holds for every later save.
TPdfDosyaSecici &pdfDosyaSecici()
{
    static TPdfDosyaSecici secici = defaultPdfDosyaSecici();
    return secici;
}

QVariant Money(qint64 cents)
{
    return CentsToDouble(cents);
}

// Gives no value for a column that is not there (index -1), a null, or text that is not a number.
// The caller then chooses between putting 0 in its place and passing on that nothing was given.
std::optional<double> NumberField(const db::DataSet &Data, int Row, int Field)
{
    if (Field < 0)
        return std::nullopt;
    const QVariant v = Data.value(Row, Field);
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok ? std::optional<double>(d) : std::nullopt;
}

// Parts of a line joined by a middle dot, the empty ones left out.
QString JoinParts(const QStringList &Parts)
{
    QStringList kept;
    for (const QString &p : Parts) {
        if (!p.trimmed().isEmpty())
            kept << p.trimmed();
    }
    return kept.join(QStringLiteral("  ·  "));
}

// A blank value takes its label with it: the empty result is dropped by JoinParts. With no tax
// office and tax number 123, the firm's tax line reads just "Vergi No: 123".
QString Labelled(const QString &Label, const QString &Value)
{
    return Value.trimmed().isEmpty() ? QString() : Label + QStringLiteral(": ") + Value.trimmed();
}

// Every line of the terms is one item.
QString TermItems(const QString &Terms)
{
    // Blank lines between terms give no bullet. Terms made only of blanks give an empty string,
    // which also keeps the "Teklif Şartları" heading off the paper.
    QStringList items;
    for (const QString &line : Terms.split(u'\n')) {
        const QString item = line.trimmed();
        if (!item.isEmpty())
            items << QStringLiteral("•  ") + item;
    }
    return items.join(u'\n');
}

void DefineFields(db::MemTable *Table, const QList<std::pair<const char *, db::FieldKind>> &Fields)
{
    for (const auto &[name, kind] : Fields)
        Table->addField(QLatin1String(name), kind);
}

// Why a folder cannot take the PDF, in Turkish; empty when it can.
QString FolderProblem(const QString &Folder)
{
    // The tests run from the broadest to the narrowest, so a missing folder is reported as missing
    // and not as one without write permission.
    const QFileInfo info(Folder);
    if (!info.exists())
        return QStringLiteral("Klasör bulunamadı.");
    if (!info.isDir())
        return QStringLiteral("Seçilen yol bir klasör değil.");
    // Creating a file in a folder takes both write and search permission on it, hence W_OK
    // together with X_OK.
    if (::access(QFile::encodeName(info.absoluteFilePath()).constData(), W_OK | X_OK) != 0)
        return QStringLiteral("Bu klasöre yazma izniniz yok.");
    return QString();
}

// What the reader calls a cell of the delivered templates; a cell of a
// template of the user's own is named by its object name.
QString CellCaption(const QString &ObjectName)
{
    // The keys are object names inside the templates. An object renamed there loses its caption
    // here and is then shown to the user by its raw name.
    static const QHash<QString, QString> captions = {
        {QStringLiteral("FirmaAdi"), QStringLiteral("Firma adı")},
        {QStringLiteral("FirmaAdres"), QStringLiteral("Firma adresi")},
        {QStringLiteral("FirmaIletisim"), QStringLiteral("Firma iletişim bilgileri")},
        {QStringLiteral("FirmaVergi"), QStringLiteral("Vergi bilgileri")},
        {QStringLiteral("Musteri"), QStringLiteral("Müşteri (SAYIN)")},
        {QStringLiteral("SatirEbat"), QStringLiteral("Ürün / Ebat")},
        {QStringLiteral("YaziIle"), QStringLiteral("Genel toplam (yazıyla)")},
        {QStringLiteral("AraToplam"), QStringLiteral("Ara toplam")},
        {QStringLiteral("IskontoToplam"), QStringLiteral("İskonto toplamı")},
        {QStringLiteral("KdvMatrahi"), QStringLiteral("KDV matrahı")},
        {QStringLiteral("GenelToplam"), QStringLiteral("Genel toplam")},
        {QStringLiteral("ImzaFirma"), QStringLiteral("İmza yerindeki firma adı")},
    };
    return captions.value(ObjectName, ObjectName);
}

// The cells whose text does not fit them, each named once, in print order.
QStringList CutCells(const report::Document &Doc)
{
    QStringList names;
    for (const report::PlacedText *item : Doc.items()) {
        // An item counts when it was shortened with an ellipsis or clipped by its box. One with
        // only blanks is passed over, as the reader loses nothing.
        if (!(item->elided || item->clipped) || item->text.trimmed().isEmpty())
            continue;
        const QString name = CellCaption(item->objectName);
        // The same object can be printed many times: a size column cut in five rows is still one
        // entry in the question to the user.
        if (!names.contains(name))
            names << name;
    }
    return names;
}

} // namespace

// The two parts are joined as they are, with no separator added between them.
QString TfrmZelvaran::TeklifRaporDosyasi()
{
    return DataFolder() + TemplateRelativePath();
}

QString TfrmZelvaran::ResmiTeklifRaporDosyasi()
{
    return DataFolder() + FormalTemplateRelativePath();
}

// Any value other than Resmi leads to the slip, so a third template would need its own branch
// here.
QString TfrmZelvaran::TeklifSablonDosyasi(TTeklifSablonu Sablon)
{
    return Sablon == TTeklifSablonu::Resmi ? ResmiTeklifRaporDosyasi() : TeklifRaporDosyasi();
}

// The regional long time (with seconds) as a customer reads it: Qt's long
// format also names the time zone, which a quotation has no use for.
QString LongTimeText(const QTime &Time, const QLocale &Locale)
{
    // Takes out a standalone run of the letter t, the zone mark in Qt time formats, with the
    // blanks around it. "HH:mm:ss t" becomes "HH:mm:ss " and is then trimmed; the single blank put
    // in its place keeps parts on both sides of a zone apart.
    static const QRegularExpression zone(QStringLiteral("\\s*\\bt+\\b\\s*"));
    QString format = Locale.timeFormat(QLocale::LongFormat);
    format.replace(zone, QStringLiteral(" "));
    return Locale.toString(Time, format.trimmed());
}

// Joins title, short date and long time with " - ". The separators are fixed, so an empty title
// still leaves the first one in front of the date.
QString UnvanSirketZamanMetni(const QString &Unvan, const QDateTime &Zaman, const QLocale &Bolge)
{
    return TrimBlanks(Unvan).toString() + QStringLiteral(" - ") +
           Bolge.toString(Zaman.date(), QLocale::ShortFormat) + QStringLiteral(" - ") +
           LongTimeText(Zaman.time(), Bolge);
}

void SetPdfDosyaSecici(TPdfDosyaSecici Secici)
{
    // An empty one brings the save dialog back.
    pdfDosyaSecici() = Secici ? std::move(Secici) : defaultPdfDosyaSecici();
}

// Needs the toolbar and the actions barTeklifYazdir and barFisDizayn to exist already. It must run
// before any report is prepared, because the three tables that teklifVerileriniDoldur fills are
// created at its end.
void TfrmZelvaran::buildYazdirMenuleri()
{
    // The plain click keeps printing the counter slip; the arrow offers the
    // formal offer, the PDF and the firm's details.
    mnuTeklifYazdir = new QMenu(this);
    mnuTeklifYazdir->setObjectName(QStringLiteral("mnuTeklifYazdir"));
    mnuTeklifYazdir->setAccessibleName(QStringLiteral("Teklif Yazdır"));
    auto *sablonlar = new QActionGroup(this);
    sablonlar->setExclusive(true);
    // Each action belongs to the window and the menu only shows it, which lets the same action be
    // added to the window later for its shortcut.
    auto item = [this](QMenu *Menu, const char *Name, const QString &Caption, int Icon) {
        auto *a = new QAction(Look::BarSvg24().value(Icon), Caption, this);
        a->setObjectName(QLatin1String(Name));
        a->setToolTip(Caption);
        a->setStatusTip(Caption);
        Menu->addAction(a);
        return a;
    };
    barTeklifFisi =
        item(mnuTeklifYazdir, "barTeklifFisi", QStringLiteral("Teklif Fişi (A5)"), iiOnizle);
    barResmiTeklif =
        item(mnuTeklifYazdir, "barResmiTeklif", QStringLiteral("Resmi Teklif (A4)"), iiOnizle);
    for (QAction *a : {barTeklifFisi, barResmiTeklif}) {
        // The radio mark says which one "PDF Kaydet" writes with.
        a->setIcon(QIcon());
        a->setCheckable(true);
        sablonlar->addAction(a);
    }
    // Any stored value other than "slip", an unset one included, selects the formal offer.
    // Checking the action from code emits no triggered signal, so no preview opens while the
    // window is being built.
    FPdfSablonu =
        Settings::QuotePdfTemplate() == u"slip" ? TTeklifSablonu::Fis : TTeklifSablonu::Resmi;
    (FPdfSablonu == TTeklifSablonu::Fis ? barTeklifFisi : barResmiTeklif)->setChecked(true);
    mnuTeklifYazdir->addSeparator();
    barPdfKaydet = item(mnuTeklifYazdir, "barPdfKaydet", pdfCaption(), iiKaydet);
    // Replaces the tip that item() set from the caption, since the caption does not say that no
    // preview opens.
    barPdfKaydet->setToolTip(
        QStringLiteral("Seçili şablonla, önizleme açmadan PDF dosyasına yazar"));
    mnuTeklifYazdir->addSeparator();
    barFirmaBilgileri =
        item(mnuTeklifYazdir, "barFirmaBilgileri", QStringLiteral("Firma Bilgileri…"), iiDuzenle);
    // From the keyboard as well: the slip is F8, the formal offer Shift+F8,
    // its PDF Ctrl+F8.
    for (auto [a, key] : {std::pair{barResmiTeklif, QKeySequence(Qt::SHIFT | Qt::Key_F8)},
                          std::pair{barPdfKaydet, QKeySequence(Qt::CTRL | Qt::Key_F8)}}) {
        a->setShortcut(key);
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        // A shortcut with this context works only while the focus is in a widget the action was
        // added to, or in a child of it. So far these actions sit in a menu alone; adding them to
        // the window makes the keys work throughout it.
        addAction(a);
    }
    // Qt menus do not show tool tips unless told to, so the explanation on "PDF Kaydet" would stay
    // unseen.
    mnuTeklifYazdir->setToolTipsVisible(true);
    barTeklifYazdir->setMenu(mnuTeklifYazdir);

    mnuRaporDizayn = new QMenu(this);
    mnuRaporDizayn->setObjectName(QStringLiteral("mnuRaporDizayn"));
    mnuRaporDizayn->setAccessibleName(QStringLiteral("Rapor Dizayn"));
    barDizaynFis =
        item(mnuRaporDizayn, "barDizaynFis", QStringLiteral("Teklif Fişi (A5)"), iiDizayn);
    barDizaynResmi =
        item(mnuRaporDizayn, "barDizaynResmi", QStringLiteral("Resmi Teklif (A4)"), iiDizayn);
    barFisDizayn->setMenu(mnuRaporDizayn);

    for (QAction *a : {barTeklifYazdir, barFisDizayn}) {
        // The result is null when an action is not on the toolbar or is shown by another kind of
        // widget; the button is then left as it is.
        if (auto *button = qobject_cast<QToolButton *>(bmZelvaran->widgetForAction(a))) {
            // This mode splits the button: a click on its body still fires the action itself, and
            // only the arrow opens the menu.
            button->setPopupMode(QToolButton::MenuButtonPopup);
            // The skin draws no split part of its own: a narrow, flat arrow.
            button->setStyleSheet(QStringLiteral(
                "QToolButton { padding-right: 8px; }"
                "QToolButton::menu-button { width: 11px; border: none; background: transparent; }"
                "QToolButton::menu-button:hover { background-color: #d7e6fa; }"));
        }
    }

    // The choice is kept in the member for this session's PDF and in the settings for the next
    // start. It is stored before the preview opens, so it holds even if the user gives the preview
    // up.
    auto remember = [this](TTeklifSablonu Sablon) {
        FPdfSablonu = Sablon;
        Settings::SetQuotePdfTemplate(Sablon == TTeklifSablonu::Fis ? QStringLiteral("slip")
                                                                    : QStringLiteral("formal"));
    };
    // Connected to triggered and not to toggled: choosing the entry that is already marked changes
    // no check state but must still open a preview.
    connect(barTeklifFisi, &QAction::triggered, this, Guarded([this, remember] {
                remember(TTeklifSablonu::Fis);
                TeklifOnizle(TTeklifSablonu::Fis);
            }));
    connect(barResmiTeklif, &QAction::triggered, this, Guarded([this, remember] {
                remember(TTeklifSablonu::Resmi);
                TeklifOnizle(TTeklifSablonu::Resmi);
            }));
    connect(barPdfKaydet, &QAction::triggered, this, Guarded([this] { barPdfKaydetClick(); }));
    connect(barFirmaBilgileri, &QAction::triggered, this,
            Guarded([this] { barFirmaBilgileriClick(); }));
    connect(barDizaynFis, &QAction::triggered, this,
            Guarded([this] { TeklifDizayn(TTeklifSablonu::Fis); }));
    connect(barDizaynResmi, &QAction::triggered, this,
            Guarded([this] { TeklifDizayn(TTeklifSablonu::Resmi); }));

    // Templates reach these columns by name through the bindings made in TeklifRaporuHazirla.
    // Renaming one breaks every template that uses it, the users' own included.
    vtTeklifSatir = new db::MemTable(this);
    vtTeklifSatir->setObjectName(QStringLiteral("vtTeklifSatir"));
    DefineFields(vtTeklifSatir, {{"SiraNo", db::FieldKind::Integer},
                                 {"Ebat", db::FieldKind::Text},
                                 {"Miktar", db::FieldKind::Double},
                                 {"Birim", db::FieldKind::Text},
                                 {"ListeFiyati", db::FieldKind::Double},
                                 {"IskontoOrani", db::FieldKind::Double},
                                 {"IskontoluFiyat", db::FieldKind::Double},
                                 {"KdvOrani", db::FieldKind::Double},
                                 {"Tutar", db::FieldKind::Double},
                                 {"KdvTutari", db::FieldKind::Double},
                                 {"SatisFiyat", db::FieldKind::Double},
                                 {"NetTutar", db::FieldKind::Double}});
    vtFirma = new db::MemTable(this);
    vtFirma->setObjectName(QStringLiteral("vtFirma"));
    DefineFields(vtFirma, {{"FirmaAdi", db::FieldKind::Text},
                           {"Adres", db::FieldKind::Text},
                           {"VergiDairesi", db::FieldKind::Text},
                           {"VergiNo", db::FieldKind::Text},
                           {"Telefon", db::FieldKind::Text},
                           {"EPosta", db::FieldKind::Text},
                           {"Iletisim", db::FieldKind::Text},
                           {"VergiBilgisi", db::FieldKind::Text}});
    // Holds one row for the whole quotation. Headings such as NotBasligi have columns of their own
    // so that they can be left empty together with the text below them.
    vtTeklifBilgi = new db::MemTable(this);
    vtTeklifBilgi->setObjectName(QStringLiteral("vtTeklifBilgi"));
    DefineFields(vtTeklifBilgi,
                 {{"TeklifNo", db::FieldKind::Text},      {"Revizyon", db::FieldKind::Integer},
                  {"Tarih", db::FieldKind::Date},         {"GecerlilikTarihi", db::FieldKind::Date},
                  {"Musteri", db::FieldKind::Text},       {"NotBasligi", db::FieldKind::Text},
                  {"Not", db::FieldKind::Text},           {"SartlarBasligi", db::FieldKind::Text},
                  {"Sartlar", db::FieldKind::Text},       {"SatirSayisi", db::FieldKind::Integer},
                  {"AraToplam", db::FieldKind::Double},   {"IskontoToplam", db::FieldKind::Double},
                  {"KdvMatrahi", db::FieldKind::Double},  {"KdvBasligi", db::FieldKind::Text},
                  {"KdvToplam", db::FieldKind::Double},   {"KdvSatirlari", db::FieldKind::Text},
                  {"KdvTutarlari", db::FieldKind::Text},  {"KdvNotu", db::FieldKind::Text},
                  {"GenelToplam", db::FieldKind::Double}, {"AltBilgi", db::FieldKind::Text}});
    // The tables are opened once here and stay open; each report only clears their rows and fills
    // them again.
    for (db::MemTable *t : {vtTeklifSatir, vtFirma, vtTeklifBilgi})
        t->open();
}

// Passes the window's own line table by pointer and not a copy of its rows, so a report made from
// it reads the lines as they stand at that moment.
TfrmZelvaran::TTeklifBaskisi TfrmZelvaran::EldekiTeklif() const
{
    return {vtTeklif, QuoteHeader(), txtUnvanSirket->text()};
}

// Fills the line, firm and quotation tables and returns whether the amounts could be computed. On
// false there are no line rows and the sums are unset, but the firm, dates, customer and terms are
// filled; the caller decides if that is enough to print.
bool TfrmZelvaran::teklifVerileriniDoldur(const QDateTime &Zaman, const TTeklifBaskisi &Baski)
{
    // The lines with the amounts the formal offer shows, from the same exact
    // arithmetic as the quotation's total.
    QList<TQuoteLineInput> inputs;
    QStringList sizes;
    const db::DataSet &lines = *Baski.Satirlar;
    // Columns are looked up once, before the loop. A missing one gives -1, which NumberField and
    // the size lookup below accept.
    const int fS = lines.fieldIndex(u"SatisFiyat");
    const int fQ = lines.fieldIndex(u"Miktar");
    const int fN = lines.fieldIndex(u"NetTutar");
    const int fU = lines.fieldIndex(u"BirimFiyat");
    const int fD = lines.fieldIndex(u"Iskonto");
    const int fK = lines.fieldIndex(u"KdvOrani");
    const int fEbat = lines.fieldIndex(u"Ebat");
    // An inactive table counts as one without lines, so its rows are not touched.
    for (int r = 0; lines.isActive() && r < lines.recordCount(); ++r) {
        TQuoteLineInput in;
        in.salesPrice = NumberField(lines, r, fS).value_or(0);
        in.quantity = NumberField(lines, r, fQ).value_or(0);
        in.netAmount = NumberField(lines, r, fN).value_or(0);
        // Unit price, discount and VAT stay optional, so the totals can tell a value that was not
        // given from a real 0. Price, quantity and net amount above fall back to 0 instead.
        in.unitPrice = NumberField(lines, r, fU);
        in.discount = NumberField(lines, r, fD);
        in.vat = NumberField(lines, r, fK);
        inputs << in;
        // One size is added for every input, blank if need be, so that both lists keep the same
        // row numbers.
        sizes << (fEbat >= 0 ? lines.value(r, fEbat).toString() : QString());
    }
    const TOfferTotals totals = ComputeOfferTotals(inputs);

    vtTeklifSatir->clearRows();
    if (totals.ok) {
        // Computed line r, size r and source row r must be the same quotation line. Leaving out or
        // reordering rows in one of them would put a size beside another line's amounts.
        for (int r = 0; r < int(totals.lines.size()); ++r) {
            const TOfferLine &l = totals.lines[std::size_t(r)];
            vtTeklifSatir->append();
            vtTeklifSatir->fieldByName(u"SiraNo").setValue(r + 1);
            vtTeklifSatir->fieldByName(u"Ebat").setValue(sizes.value(r));
            // Quantities come back as whole hundredths: 250 is written as 2.5. The discount rate
            // below is scaled the same way.
            vtTeklifSatir->fieldByName(u"Miktar").setValue(double(l.quantityHundredths) / 100.0);
            vtTeklifSatir->fieldByName(u"Birim").setValue(QStringLiteral("Boy"));
            vtTeklifSatir->fieldByName(u"ListeFiyati").setValue(Money(l.listPriceCents));
            vtTeklifSatir->fieldByName(u"IskontoOrani")
                .setValue(double(l.discountHundredths) / 100.0);
            vtTeklifSatir->fieldByName(u"IskontoluFiyat").setValue(Money(l.priceCents));
            vtTeklifSatir->fieldByName(u"KdvOrani").setValue(double(l.vatPercent));
            vtTeklifSatir->fieldByName(u"Tutar").setValue(Money(l.amountCents));
            vtTeklifSatir->fieldByName(u"KdvTutari").setValue(Money(l.vatCents));
            // The sales price is taken from the source row as entered, while the amounts around it
            // come from the computed cents.
            vtTeklifSatir->fieldByName(u"SatisFiyat")
                .setValue(NumberField(lines, r, fS).value_or(0));
            vtTeklifSatir->fieldByName(u"NetTutar").setValue(Money(l.totalCents));
            vtTeklifSatir->post();
        }
    }

    const QString firmName = Settings::FirmName().trimmed();
    vtFirma->clearRows();
    vtFirma->append();
    vtFirma->fieldByName(u"FirmaAdi").setValue(firmName);
    vtFirma->fieldByName(u"Adres").setValue(Settings::FirmAddress().trimmed());
    vtFirma->fieldByName(u"VergiDairesi").setValue(Settings::FirmTaxOffice().trimmed());
    vtFirma->fieldByName(u"VergiNo").setValue(Settings::FirmTaxNumber().trimmed());
    vtFirma->fieldByName(u"Telefon").setValue(Settings::FirmPhones().trimmed());
    vtFirma->fieldByName(u"EPosta").setValue(Settings::FirmEmail().trimmed());
    // The joined contact and tax lines spare a template from dealing with missing parts: a blank
    // phone leaves neither its label nor a stray dot.
    vtFirma->fieldByName(u"Iletisim")
        .setValue(JoinParts({Labelled(QStringLiteral("Tel"), Settings::FirmPhones()),
                             Labelled(QStringLiteral("E-posta"), Settings::FirmEmail())}));
    vtFirma->fieldByName(u"VergiBilgisi")
        .setValue(JoinParts({Labelled(QStringLiteral("Vergi Dairesi"), Settings::FirmTaxOffice()),
                             Labelled(QStringLiteral("Vergi No"), Settings::FirmTaxNumber())}));
    vtFirma->post();

    const TQuoteHeader &header = Baski.Baslik;
    const QDate today = Zaman.date();
    // Dates missing from the header are filled from the time passed in. With a validity of 15
    // days, a quotation without an end date runs until 15 days after that day.
    const QDate date = header.Date.isValid() ? header.Date : today;
    const QDate validUntil = header.ValidUntil.isValid()
                                 ? header.ValidUntil
                                 : today.addDays(Settings::QuoteValidityDays());
    // A quotation not saved yet has no number to quote; it goes out as a draft.
    QString number = QStringLiteral("Taslak");
    // A stored quotation 120 in revision 2 prints as "120 / Rev. 2"; revision 0 prints the bare
    // number.
    if (header.IsStored()) {
        number = header.Number;
        if (header.Revision > 0)
            number += QStringLiteral(" / Rev. %1").arg(header.Revision);
    }
    const QString note = header.Note.trimmed();
    const QString terms = TermItems(Settings::QuoteTerms());
    QString vatTitle = QStringLiteral("KDV");
    // The rate goes in the title only when the totals give a single one. In "%%1" only "%1" is
    // replaced and the first sign stays, so 20 gives "KDV (%20)", as percentages are written in
    // Turkish.
    if (totals.singleVatPercent)
        vatTitle += QStringLiteral(" (%%1)").arg(QLocale().toString(*totals.singleVatPercent));

    vtTeklifBilgi->clearRows();
    vtTeklifBilgi->append();
    vtTeklifBilgi->fieldByName(u"TeklifNo").setValue(number);
    vtTeklifBilgi->fieldByName(u"Revizyon").setValue(header.Revision);
    vtTeklifBilgi->fieldByName(u"Tarih").setValue(date);
    vtTeklifBilgi->fieldByName(u"GecerlilikTarihi").setValue(validUntil);
    vtTeklifBilgi->fieldByName(u"Musteri").setValue(TrimBlanks(Baski.Unvan).toString());
    vtTeklifBilgi->fieldByName(u"NotBasligi")
        .setValue(note.isEmpty() ? QString() : QStringLiteral("Not"));
    vtTeklifBilgi->fieldByName(u"Not").setValue(note);
    vtTeklifBilgi->fieldByName(u"SartlarBasligi")
        .setValue(terms.isEmpty() ? QString() : QStringLiteral("Teklif Şartları"));
    vtTeklifBilgi->fieldByName(u"Sartlar").setValue(terms);
    // Counts the lines read, not the rows written, so the number is right even when the amounts
    // could not be computed.
    vtTeklifBilgi->fieldByName(u"SatirSayisi").setValue(int(inputs.size()));
    // On failure the sums keep no value at all; a 0 would read as a real total.
    if (totals.ok) {
        vtTeklifBilgi->fieldByName(u"AraToplam").setValue(Money(totals.subtotalCents));
        vtTeklifBilgi->fieldByName(u"IskontoToplam").setValue(Money(totals.discountCents));
        vtTeklifBilgi->fieldByName(u"KdvMatrahi").setValue(Money(totals.taxBaseCents));
        vtTeklifBilgi->fieldByName(u"KdvToplam").setValue(Money(totals.vatCents));
        vtTeklifBilgi->fieldByName(u"GenelToplam").setValue(Money(totals.totalCents));
    }
    vtTeklifBilgi->fieldByName(u"KdvBasligi").setValue(vatTitle);
    // One VAT line per rate; with more than one rate each names its base,
    // so that every line can be checked against the rate.
    const QLocale locale;
    auto moneyText = [&locale](qint64 cents) {
        return locale.toString(CentsToDouble(cents), 'f', 2) + QStringLiteral(" ₺");
    };
    QStringList vatLabels, vatAmounts;
    bool perLine = false;
    if (totals.ok) {
        // With rates of 10 and 20 this gives two lines, each naming its own base. With a single
        // rate the base is left out, as the tax base is already printed as a sum of its own.
        for (const TOfferVatRate &rate : totals.vatRates) {
            QString label = QStringLiteral("KDV (%%1)").arg(locale.toString(rate.percent));
            if (totals.vatRates.size() > 1)
                label += QStringLiteral(" · Matrah ") + moneyText(rate.baseCents);
            // Label and amount are added in pairs, so the two texts have the same number of lines
            // and stand level when printed side by side.
            vatLabels << label;
            vatAmounts << moneyText(rate.vatCents);
            // Once one rate's VAT does not match its base times the rate, the flag stays set and
            // the note about line-by-line calculation is printed.
            perLine = perLine || !rate.matchesRate();
        }
    }
    // Without any rate the VAT row still needs a label. Its amount is zero when the totals were
    // computed, and blank when they were not.
    if (vatLabels.isEmpty()) {
        vatLabels << vatTitle;
        vatAmounts << (totals.ok ? moneyText(0) : QString());
    }
    vtTeklifBilgi->fieldByName(u"KdvSatirlari").setValue(vatLabels.join(u'\n'));
    vtTeklifBilgi->fieldByName(u"KdvTutarlari").setValue(vatAmounts.join(u'\n'));
    vtTeklifBilgi->fieldByName(u"KdvNotu")
        .setValue(perLine ? QStringLiteral("KDV satır bazında hesaplanmıştır.") : QString());
    // Uses the same number text as the heading, revision included, so that every page can be
    // matched to its quotation. A blank firm name drops out with its dot.
    vtTeklifBilgi->fieldByName(u"AltBilgi")
        .setValue(JoinParts({firmName, header.IsStored() ? QStringLiteral("Teklif No ") + number
                                                         : QStringLiteral("Taslak teklif")}));
    vtTeklifBilgi->post();
    return totals.ok;
}

void TfrmZelvaran::TeklifRaporuHazirla(TTeklifSablonu Sablon, const QDateTime &Zaman)
{
    TeklifRaporuHazirla(Sablon, Zaman, EldekiTeklif());
}

// Binds the data, fills the tables, loads the template, then changes the heading and logo in it.
// The order matters: the last two look up objects of the loaded template, so they must follow the
// load. The caller still has to call prepare().
void TfrmZelvaran::TeklifRaporuHazirla(TTeklifSablonu Sablon, const QDateTime &Zaman,
                                       const TTeklifBaskisi &Baski)
{
    dbTeklif->setDataSet(vtTeklif);
    // The lines are bound under dbTeklif's object name but come from the quotation passed in,
    // which need not be the one in the window.
    rpTeklif->bindDataSet(dbTeklif->objectName(), Baski.Satirlar);
    // Values reach the template as data: nothing the user typed is read for
    // [expressions].
    rpTeklif->bindDataSet(QStringLiteral("dbTeklifSatir"), vtTeklifSatir);
    rpTeklif->bindDataSet(QStringLiteral("dbFirma"), vtFirma);
    rpTeklif->bindDataSet(QStringLiteral("dbTeklifBilgi"), vtTeklifBilgi);
    rpTeklif->clear();
    // The slip adds up its own lines; the formal offer prints no sums it
    // could not compute.
    if (!teklifVerileriniDoldur(Zaman, Baski) && Sablon == TTeklifSablonu::Resmi)
        throw EHata(QStringLiteral("Teklifin tutarları hesaplanamadı: bir satırın fiyatı, "
                                   "miktarı veya tutarı geçersiz ya da çok büyük."));
    // Only the formal offer has a built-in copy to fall back on when its file does not load.
    if (!rpTeklif->loadFromFile(TeklifSablonDosyasi(Sablon)) && Sablon == TTeklifSablonu::Resmi)
        rpTeklif->loadFromFile(FormalTemplateResource());
    // A template of the user's own may have dropped this object; it then prints without the line.
    if (report::TextObject *heading = rpTeklif->findObject(QStringLiteral("UnvanSirketZaman"))) {
        heading->setText(LiteralReportText(UnvanSirketZamanMetni(Baski.Unvan, Zaman, QLocale())));
    }
    // The logo goes in as a picture; a file that went missing or does not
    // read prints without it, with no box.
    if (report::TextObject *logo = rpTeklif->findObject(QStringLiteral("FirmaLogo"))) {
        // Filled in only when the template brings no picture of its own, so a logo the user placed
        // in the designer wins over the one in the firm's settings.
        if (logo->isImage() && logo->imageData.isEmpty() && logo->imageFile.isEmpty())
            logo->imageData = PrintableLogo(Settings::FirmLogoFile());
    }
}

void TfrmZelvaran::btnTeklifiYazdirClick()
{
    barTeklifYazdirClick();
}

// Previews the slip without changing which template the PDF uses; only the menu entries store that
// choice.
void TfrmZelvaran::barTeklifYazdirClick()
{
    TeklifOnizle(TTeklifSablonu::Fis);
}

// The question about unsaved prices comes first, so a refusal costs no report work. The pages must
// be laid out by prepare() before the preview can show them.
void TfrmZelvaran::TeklifOnizle(TTeklifSablonu Sablon)
{
    if (!ConfirmUnsavedPriceLines(QStringLiteral("Teklif yazdırılacak.")))
        return;
    TeklifRaporuHazirla(Sablon, QDateTime::currentDateTime());
    rpTeklif->prepare();
    rpTeklif->showPreview(this);
}

// Tries the folder of the last saved PDF, then the documents folder, then the home folder. A
// remembered folder may have been deleted or sit on a drive that is not mounted, so each is tested
// before use.
QString TfrmZelvaran::OnerilenPdfDosyasi() const
{
    QString folder = Settings::QuotePdfFolder();
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = QDir::homePath();
    const TQuoteHeader &header = QuoteHeader();
    return QDir(folder).filePath(
        QuotePdfFileName(header.Number, header.Revision, txtUnvanSirket->text()));
}

// Returns true only after the file has been written. Questions about the content come first, then
// the file name, then checks of the target, and only then is the report built; each refusal on the
// way returns false with nothing written.
bool TfrmZelvaran::barPdfKaydetClick()
{
    // A paper that goes out by mail is checked before it is written.
    auto goOn = [this](const QString &Text) {
        // No is the default button, so pressing Enter without reading does not send a doubtful
        // quotation out.
        return ui::messageBox(this, Text + QStringLiteral(" Yine de PDF olarak kaydedilsin mi?"),
                              pdfCaption(), QMessageBox::Warning,
                              QMessageBox::Yes | QMessageBox::No,
                              QMessageBox::No) == QMessageBox::Yes;
    };
    if ((!vtTeklif->isActive() || vtTeklif->recordCount() == 0) &&
        !goOn(QStringLiteral("Teklifte hiç satır yok.")))
        return false;
    const QDate validUntil = QuoteHeader().ValidUntil;
    // The end date itself still counts as valid: the question appears from the day after. A
    // quotation without an end date is not asked about.
    if (validUntil.isValid() && validUntil < QDate::currentDate() &&
        !goOn(QStringLiteral("Teklifin geçerlilik tarihi (%1) geçmiş.")
                  .arg(validUntil.toString(QStringLiteral("dd.MM.yyyy")))))
        return false;
    if (!ConfirmUnsavedPriceLines(QStringLiteral("Teklif PDF olarak kaydedilecek.")))
        return false;
    QString path = pdfDosyaSecici()(this, OnerilenPdfDosyasi());
    // The user closed the dialog, which is not an error, so no message follows.
    if (path.isEmpty())
        return false;
    // Appends instead of replacing: "teklif.v2" becomes "teklif.v2.pdf", while "TEKLIF.PDF" stays
    // as typed.
    if (QFileInfo(path).suffix().compare(QLatin1String("pdf"), Qt::CaseInsensitive) != 0)
        path += QStringLiteral(".pdf");
    const QFileInfo target(path);
    const QString shown = QDir::toNativeSeparators(target.absoluteFilePath());
    // Always returns false, so a failing step can show its reason and leave in one statement. The
    // detail text is filled only where an exception gave one.
    auto refuse = [this, &shown](const QString &Reason, const QString &Detail = QString()) {
        ui::MessageBoxRequest box;
        box.parent = this;
        box.text = QStringLiteral("Teklif PDF olarak kaydedilemedi:\n%1\n\n%2").arg(shown, Reason);
        box.caption = pdfCaption();
        box.icon = QMessageBox::Warning;
        box.detail = Detail;
        ui::messageBox(box);
        return false;
    };
    // Checked before the report is built, so the user reads the exact reason instead of the
    // general write error further down.
    if (const QString problem = FolderProblem(target.absolutePath()); !problem.isEmpty())
        return refuse(problem);
    if (target.exists() && !target.isFile())
        return refuse(QStringLiteral("Bu adda bir klasör var."));

    // Uses the template last chosen in the print menu, not the slip that a plain click on the
    // print button gives.
    TeklifRaporuHazirla(FPdfSablonu, QDateTime::currentDateTime());
    // Whether a text fits its box is known only after the pages are laid out, so the check for cut
    // cells has to follow prepare().
    const report::Document &doc = rpTeklif->prepare();
    // Nothing leaves cut without the user knowing.
    if (const QStringList cut = CutCells(doc); !cut.isEmpty()) {
        ui::MessageBoxRequest ask;
        ask.parent = this;
        ask.text = QStringLiteral("Şu alanlar kutularına sığmıyor; kısaltılarak (…) basılacak:\n"
                                  "• %1\n\nYine de PDF olarak kaydedilsin mi?")
                       .arg(cut.join(QStringLiteral("\n• ")));
        ask.caption = pdfCaption();
        ask.icon = QMessageBox::Warning;
        ask.buttons = QMessageBox::Yes | QMessageBox::No;
        ask.defaultButton = QMessageBox::No;
        // Closing the box counts as No, since only an explicit Yes goes on.
        if (ui::messageBox(ask) != QMessageBox::Yes)
            return false;
    }
    try {
        // Written whole under a temporary name and then renamed: a failure
        // leaves no half file, and an older file of that name stays as it was.
        rpTeklif->exportPdf(target.absoluteFilePath());
    } catch (const std::exception &e) {
        return refuse(QStringLiteral("Dosya yazılamadı (disk dolu olabilir ya da dosya başka bir "
                                     "programda açık olabilir)."),
                      ErrorText(e));
    }
    // Reached only after a successful write, so a folder that refused the file is not proposed
    // next time.
    Settings::SetQuotePdfFolder(target.absolutePath());
    OtomatikMesajGoster(QStringLiteral("✔  PDF kaydedildi: %1").arg(target.fileName()), 2500);
    return true;
}

void TfrmZelvaran::barFirmaBilgileriClick()
{
    FirmaBilgileriDuzenle(this);
}

void TfrmZelvaran::barFisDizaynClick()
{
    TeklifDizayn(TTeklifSablonu::Fis);
}

// Opens the designer even when the template cannot be loaded, since that is where it is repaired.
// The report is prepared first so that the designer has data bound to it.
void TfrmZelvaran::TeklifDizayn(TTeklifSablonu Sablon)
{
    // A template prints for everyone: changing it takes the edit right.
    if (!CheckEditRight())
        return;
    const QString path = TeklifSablonDosyasi(Sablon);
    // Only the formal offer is seeded from the built-in copy. An existing file is left alone, so
    // the user's changes to it are kept.
    if (Sablon == TTeklifSablonu::Resmi && !QFileInfo::exists(path)) {
        // The designer starts from the built-in formal offer, not a blank page.
        QDir().mkpath(QFileInfo(path).absolutePath());
        // A file copied out of Qt resources arrives read-only. Without the new permissions the
        // designer could not save over it.
        if (QFile::copy(FormalTemplateResource(), path))
            QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                            QFile::ReadOther);
    }
    try {
        // The designer's field list and live preview read the bound data.
        TeklifRaporuHazirla(Sablon, QDateTime::currentDateTime());
    } catch (const std::exception &e) {
        // A template that cannot be read is repaired in the designer: it
        // opens on the default quotation template after the error.
        ShowErrorBox(ErrorText(e));
        // Replaces the model only after the error has been shown, so the user knows why the
        // designer opens on a different page than expected.
        rpTeklif->setModel(report::defaultTemplate());
    }
    // The bindings are there even after a caught error, because TeklifRaporuHazirla makes them
    // before the steps that can throw.
    report::designReport(this, path, rpTeklif->bindings());
}
