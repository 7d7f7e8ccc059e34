/*
 * Guesses what the columns of a supplier's price file mean, lets the user correct the guess and
 * previews the price changes that follow. The controls themselves hold the mapping: Mapping()
 * reads it back from them, and updatePreview hands it with the file and the list to
 * BuildImportPreview and shows the result. Picking another sheet or header row first makes a new
 * guess, which showMapping writes into the controls. FFilling is on during that write, so signals
 * from half-filled controls are ignored. Accepting stores the mapping under the table name and a
 * key of the file's layout, where the constructor looks for it the next time.
 */
#include "work/uTedarikciListesi.h"

#include "common/Look.h"
#include "data/Settings.h"
#include "work/PriceColumns.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The meanings a file column can take, as the column table's combos hold them.
constexpr int MeaningNone = 0;
constexpr int MeaningSize = 1;

// A missing cell gives an empty text, and a number wins over the cell's own text. Numbers take the
// shortest form that reads back as the same value, so 12.5 shows as 12,5 in a Turkish locale; in
// other cells line breaks and runs of spaces shrink to a single space.
QString CellText(const TSheetCell *cell)
{
    if (!cell)
        return QString();
    if (cell->number)
        return QLocale().toString(*cell->number, 'g', QLocale::FloatingPointShortest);
    return cell->text.simplified();
}

// Always two decimals, so 12.5 becomes 12,50 in a Turkish locale and the right-aligned price
// columns of the preview line up.
QString Money(double value)
{
    return QLocale().toString(value, 'f', 2);
}

// The caption becomes the accessible name because the lists have no label of their own, only a tab
// title that changes with the counts.
QListWidget *NamedList(QWidget *parent, const char *name, const QString &caption)
{
    auto *list = new QListWidget(parent);
    list->setObjectName(QLatin1String(name));
    list->setAccessibleName(caption);
    return list;
}

// One function object for the whole program, created with the file dialog in it on the first call.
// It is handed out by reference so that SetTedarikciDosyaSecici can assign a replacement to it.
TTedarikciDosyaSecici &Secici()
{
    static TTedarikciDosyaSecici secici = [](QWidget *parent) {
        return QFileDialog::getOpenFileName(
            parent, QStringLiteral("Tedarikçi Listesi Seç"), QString(),
            QStringLiteral("Fiyat listeleri (*.xlsx *.ods *.csv *.txt);;Tüm dosyalar (*)"));
    };
    return secici;
}

} // namespace

// The replacement stays in force for later calls until another one is set. An empty function is
// accepted too and makes TedarikciDosyasiSec answer with an empty name, which counts as cancelled.
void SetTedarikciDosyaSecici(TTedarikciDosyaSecici Secici_)
{
    Secici() = std::move(Secici_);
}

QString TedarikciDosyasiSec(QWidget *Parent)
{
    return Secici() ? Secici()(Parent) : QString();
}

// File and List are moved into the members, so the body must read FFile and FList and not the
// parameters. The controls are built first, then filled from a kept or guessed mapping, then
// connected, and a single preview closes the sequence.
TfrmTedarikciListesi::TfrmTedarikciListesi(const QString &FileName, TSupplierFile File,
                                           TImportList List, const QString &Table, QWidget *Parent)
    : QDialog(Parent)
    , FFile(std::move(File))
    , FList(std::move(List))
    , FTable(Table)
{
    setObjectName(QStringLiteral("frmTedarikciListesi"));
    setWindowTitle(QStringLiteral("Tedarikçi Listesi İçe Aktar"));
    setAccessibleName(windowTitle());
    setFont(Look::MainFont());

    auto *outer = new QVBoxLayout(this);
    lblDosya = new QLabel(QStringLiteral("Dosya: ") + FileName, this);
    lblDosya->setObjectName(QStringLiteral("lblDosya"));
    lblDosya->setTextInteractionFlags(Qt::TextSelectableByMouse);
    outer->addWidget(lblDosya);

    auto *form = new QFormLayout;
    cbSayfa = new QComboBox(this);
    cbSayfa->setObjectName(QStringLiteral("cbSayfa"));
    // One entry per sheet in file order, because the combo's index is used directly as the index
    // into FFile.sheets. A sheet without a name must therefore still get its entry.
    for (const TSupplierSheet &sheet : FFile.sheets)
        cbSayfa->addItem(sheet.name.isEmpty() ? QStringLiteral("(adsız)") : sheet.name);
    txtBaslikSatiri = new QSpinBox(this);
    txtBaslikSatiri->setObjectName(QStringLiteral("txtBaslikSatiri"));
    txtBaslikSatiri->setMinimum(1);
    cbSayiBicimi = new QComboBox(this);
    cbSayiBicimi->setObjectName(QStringLiteral("cbSayiBicimi"));
    // The number style travels as item data, so reading it back does not depend on the order of
    // the entries. The first entry is also what showMapping falls back to when a style is not in
    // the list.
    cbSayiBicimi->addItem(QStringLiteral("Dosyaya göre"), int(TNumberStyle::Auto));
    cbSayiBicimi->addItem(QStringLiteral("Türkçe (1.234,56)"), int(TNumberStyle::Turkish));
    cbSayiBicimi->addItem(QStringLiteral("İngilizce (1,234.56)"), int(TNumberStyle::English));
    txtEsik = new QDoubleSpinBox(this);
    txtEsik->setObjectName(QStringLiteral("txtEsik"));
    txtEsik->setRange(0, 1000);
    txtEsik->setDecimals(1);
    txtEsik->setSuffix(QStringLiteral(" %"));
    txtEsik->setValue(25);
    auto addRow = [this, form](const QString &caption, QWidget *field) {
        auto *label = new QLabel(caption, this);
        label->setBuddy(field);
        // Screen readers should not get the mnemonic and the colon: "&Başlık satırı:" is announced
        // as "Başlık satırı".
        field->setAccessibleName(QString(caption).remove(u'&').remove(u':'));
        form->addRow(label, field);
    };
    addRow(QStringLiteral("&Sayfa:"), cbSayfa);
    addRow(QStringLiteral("&Başlık satırı:"), txtBaslikSatiri);
    addRow(QStringLiteral("Sayı &biçimi:"), cbSayiBicimi);
    addRow(QStringLiteral("&Uyarı eşiği (±):"), txtEsik);
    outer->addLayout(form);

    auto *columnsLabel = new QLabel(QStringLiteral("Sü&tunlar:"), this);
    grSutunlar = new QTableWidget(this);
    grSutunlar->setObjectName(QStringLiteral("grSutunlar"));
    grSutunlar->setAccessibleName(QStringLiteral("Sütunlar"));
    grSutunlar->setColumnCount(3);
    grSutunlar->setHorizontalHeaderLabels(
        {QStringLiteral("Sütun"), QStringLiteral("Başlık"), QStringLiteral("Anlamı")});
    grSutunlar->horizontalHeader()->setStretchLastSection(true);
    grSutunlar->verticalHeader()->hide();
    grSutunlar->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab leaves the table instead of walking through its cells, so the keyboard can reach the
    // controls after it.
    grSutunlar->setTabKeyNavigation(false);
    columnsLabel->setBuddy(grSutunlar);
    outer->addWidget(columnsLabel);
    outer->addWidget(grSutunlar, 2);

    lblOzet = new QLabel(this);
    lblOzet->setObjectName(QStringLiteral("lblOzet"));
    lblOzet->setWordWrap(true);
    lblOzet->setTextInteractionFlags(Qt::TextSelectableByMouse);
    outer->addWidget(lblOzet);

    tcOnizleme = new QTabWidget(this);
    tcOnizleme->setObjectName(QStringLiteral("tcOnizleme"));
    tcOnizleme->setAccessibleName(QStringLiteral("Önizleme"));
    grDegisiklikler = new QTableWidget(tcOnizleme);
    grDegisiklikler->setObjectName(QStringLiteral("grDegisiklikler"));
    grDegisiklikler->setAccessibleName(QStringLiteral("Değişecek hücreler"));
    grDegisiklikler->setColumnCount(6);
    grDegisiklikler->setHorizontalHeaderLabels(
        {QStringLiteral("Ebat"), QStringLiteral("Kalınlık"), QStringLiteral("Hücre"),
         QStringLiteral("Eski Fiyat"), QStringLiteral("Yeni Fiyat"), QStringLiteral("Değişim")});
    grDegisiklikler->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grDegisiklikler->setSelectionBehavior(QAbstractItemView::SelectRows);
    grDegisiklikler->verticalHeader()->hide();
    grDegisiklikler->setTabKeyNavigation(false);
    grDegisiklikler->horizontalHeader()->setStretchLastSection(true);
    lstEslesmeyenSatirlar =
        NamedList(tcOnizleme, "lstEslesmeyenSatirlar", QStringLiteral("Eşleşmeyen satırlar"));
    lstEslesmeyenSutunlar =
        NamedList(tcOnizleme, "lstEslesmeyenSutunlar", QStringLiteral("Eşleşmeyen sütunlar"));
    lstBahsedilmeyenler =
        NamedList(tcOnizleme, "lstBahsedilmeyenler", QStringLiteral("Dosyada olmayan fiyatlar"));
    // The titles stay empty here because updatePreview writes them with their counts. It addresses
    // the tabs by number, so the order of these four calls must match the indexes 0 to 3 used
    // there.
    tcOnizleme->addTab(grDegisiklikler, QString());
    tcOnizleme->addTab(lstEslesmeyenSatirlar, QString());
    tcOnizleme->addTab(lstEslesmeyenSutunlar, QString());
    tcOnizleme->addTab(lstBahsedilmeyenler, QString());
    outer->addWidget(tcOnizleme, 3);

    auto *buttons = new QDialogButtonBox(this);
    btnUygula = buttons->addButton(QStringLiteral("Uygula"), QDialogButtonBox::AcceptRole);
    btnUygula->setObjectName(QStringLiteral("btnUygula"));
    btnUygula->setAccessibleName(QStringLiteral("Uygula"));
    btnUygula->setDefault(true);
    btnVazgec = buttons->addButton(QStringLiteral("Vazgeç"), QDialogButtonBox::RejectRole);
    btnVazgec->setObjectName(QStringLiteral("btnVazgec"));
    btnVazgec->setAccessibleName(QStringLiteral("Vazgeç"));
    outer->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    // A layout seen before comes back as it was mapped; otherwise the
    // header and the columns are guessed from the first sheet.
    std::optional<TImportMapping> start;
    // Header rows are tried among the first 30 rows of each sheet, and the first hit ends both
    // loops. A kept mapping counts only when it was stored for this same sheet and row; the same
    // headings found elsewhere in the file do not bring it back.
    for (int s = 0; s < FFile.sheets.size() && !start; ++s) {
        const TSupplierSheet &sheet = FFile.sheets[s];
        const int rows = int(std::min<qsizetype>(sheet.rows.size(), 30));
        for (int r = 0; r < rows && !start; ++r) {
            const QString key = LayoutKey(sheet, r);
            if (key.isEmpty())
                continue;
            std::optional<TImportMapping> kept = Settings::SupplierImportMapping(FTable, key);
            if (kept && kept->sheet == s && kept->headerRow == r)
                start = kept;
        }
    }
    if (!start && !FFile.sheets.isEmpty()) {
        const TSupplierSheet &sheet = FFile.sheets.first();
        start =
            SuggestMapping(sheet, 0, GuessHeaderRow(sheet, FList.priceFields), FList.priceFields);
    }
    // Runs before the signals are connected, so filling the controls causes no preview. A file
    // without sheets has no start mapping and leaves the column table empty.
    if (start)
        showMapping(*start);

    connect(cbSayfa, &QComboBox::currentIndexChanged, this, [this] { sheetChosen(); });
    connect(txtBaslikSatiri, &QSpinBox::valueChanged, this, [this] {
        if (FFilling)
            return;
        const int sheet = cbSayfa->currentIndex();
        // The spin box counts rows from 1 and the mapping from 0. The chosen row is respected and
        // only the column meanings are guessed again, which replaces what was picked in the column
        // table; number style and threshold are carried over from the controls.
        TImportMapping guess = SuggestMapping(FFile.sheets[sheet], sheet,
                                              txtBaslikSatiri->value() - 1, FList.priceFields);
        guess.numbers = TNumberStyle(cbSayiBicimi->currentData().toInt());
        guess.threshold = txtEsik->value();
        showMapping(guess);
        updatePreview();
    });
    connect(cbSayiBicimi, &QComboBox::currentIndexChanged, this, [this] { updatePreview(); });
    connect(txtEsik, &QDoubleSpinBox::valueChanged, this, [this] { updatePreview(); });
    // Only an accepted dialog is remembered; cancelling leaves the stored mapping as it was. The
    // key is built from the chosen sheet and header row, the same way the constructor builds it
    // when it searches.
    connect(this, &QDialog::accepted, this, [this] {
        const TImportMapping mapping = Mapping();
        if (mapping.sheet >= 0 && mapping.sheet < FFile.sheets.size()) {
            const QString key = LayoutKey(FFile.sheets[mapping.sheet], mapping.headerRow);
            if (!key.isEmpty())
                Settings::SetSupplierImportMapping(FTable, key, mapping);
        }
    });
    updatePreview();
    resize(820, 640);
}

// Another sheet means another layout, so header row and columns are both guessed afresh. The
// number style and the threshold are the user's choice for the file and survive the change.
void TfrmTedarikciListesi::sheetChosen()
{
    if (FFilling)
        return;
    const int s = cbSayfa->currentIndex();
    if (s < 0 || s >= FFile.sheets.size())
        return;
    const TSupplierSheet &sheet = FFile.sheets[s];
    TImportMapping guess =
        SuggestMapping(sheet, s, GuessHeaderRow(sheet, FList.priceFields), FList.priceFields);
    guess.numbers = TNumberStyle(cbSayiBicimi->currentData().toInt());
    guess.threshold = txtEsik->value();
    showMapping(guess);
    updatePreview();
}

// Mapping.sheet must be a valid index into FFile.sheets. FFilling covers the whole body, and the
// caller is the one who runs updatePreview afterwards.
void TfrmTedarikciListesi::showMapping(const TImportMapping &Mapping)
{
    FFilling = true;
    cbSayfa->setCurrentIndex(Mapping.sheet);
    const TSupplierSheet &sheet = FFile.sheets[Mapping.sheet];
    // The maximum has to come before the value, or the spin box would cut the value to the
    // previous sheet's length: with an old maximum of 10, header row 15 would end up as 10. An
    // empty sheet still allows row 1, the minimum.
    txtBaslikSatiri->setMaximum(std::max<int>(1, int(sheet.rows.size())));
    txtBaslikSatiri->setValue(Mapping.headerRow + 1);
    cbSayiBicimi->setCurrentIndex(std::max(0, cbSayiBicimi->findData(int(Mapping.numbers))));
    txtEsik->setValue(Mapping.threshold);

    const int columns = sheet.columnCount();
    grSutunlar->setRowCount(columns);
    for (int c = 0; c < columns; ++c) {
        const QString name = SheetColumnName(c);
        grSutunlar->setItem(c, 0, new QTableWidgetItem(name));
        grSutunlar->setItem(c, 1, new QTableWidgetItem(CellText(sheet.cell(Mapping.headerRow, c))));
        auto *meaning = new QComboBox(grSutunlar);
        meaning->setObjectName(QStringLiteral("cbAnlam") + name);
        meaning->setAccessibleName(name + QStringLiteral(" sütununun anlamı"));
        meaning->addItem(QStringLiteral("—"), MeaningNone);
        meaning->addItem(QStringLiteral("Ebat"), MeaningSize);
        // The item data tells the kinds of meaning apart: a price column carries its field name as
        // a string, the two fixed entries carry a number. Mapping() depends on this difference.
        for (int f = 0; f < FList.priceFields.size(); ++f)
            meaning->addItem(f < FList.captions.size() ? FList.captions[f]
                                                       : PriceCaption(FList.priceFields[f]),
                             FList.priceFields[f]);
        // Index 0 is "—" and 1 is "Ebat", following the order of the addItem calls above; the
        // second price field would be index 3. A price field overrides the size meaning if the
        // mapping names the column in both, and an unknown field falls back to "—".
        int index = 0;
        if (Mapping.sizeColumns.contains(c))
            index = 1;
        for (const auto &[column, field] : Mapping.priceColumns) {
            if (column == c)
                index = std::max(0, meaning->findData(field));
        }
        meaning->setCurrentIndex(index);
        // Connected after the index is set, so only later choices by the user start a preview.
        connect(meaning, &QComboBox::currentIndexChanged, this, [this] { updatePreview(); });
        grSutunlar->setCellWidget(c, 2, meaning);
    }
    grSutunlar->resizeColumnsToContents();
    FFilling = false;
}

QComboBox *TfrmTedarikciListesi::meaningOf(int Column) const
{
    return qobject_cast<QComboBox *>(grSutunlar->cellWidget(Column, 2));
}

TImportMapping TfrmTedarikciListesi::Mapping() const
{
    TImportMapping mapping;
    mapping.sheet = cbSayfa->currentIndex();
    mapping.headerRow = txtBaslikSatiri->value() - 1;
    mapping.numbers = TNumberStyle(cbSayiBicimi->currentData().toInt());
    mapping.threshold = txtEsik->value();
    for (int c = 0; c < grSutunlar->rowCount(); ++c) {
        const QComboBox *meaning = meaningOf(c);
        if (!meaning)
            continue;
        const QVariant data = meaning->currentData();
        // The type of the data decides: a string is a price field, the number MeaningSize a size
        // column, and "—" leaves the column out of the mapping. More than one column may be a size
        // column.
        if (data.typeId() == QMetaType::QString)
            mapping.priceColumns.append({c, data.toString()});
        else if (data.toInt() == MeaningSize)
            mapping.sizeColumns.append(c);
    }
    return mapping;
}

// Rebuilds the whole preview from the current controls. FPreview is replaced each time, so what
// Preview() returns matches what the dialog shows.
void TfrmTedarikciListesi::updatePreview()
{
    if (FFilling)
        return;
    FPreview = BuildImportPreview(FFile, Mapping(), FList);
    const TImportPreview &p = FPreview;

    grDegisiklikler->setRowCount(int(p.changes.size()));
    const QColor flagged(255, 228, 196);
    for (int i = 0; i < p.changes.size(); ++i) {
        const TImportChange &c = p.changes[i];
        // A change without a percentage is shown as a new price, and a missing old price as a
        // dash. Flagged rows get a warning sign as well as a colour, so the mark does not depend
        // on colour alone.
        const QString change = c.percent
                                   ? QLocale().toString(*c.percent, 'f', 1) + QStringLiteral(" %")
                                   : QStringLiteral("yeni fiyat");
        const QStringList texts = {c.size,
                                   c.caption,
                                   c.cell,
                                   c.oldValue ? Money(*c.oldValue) : QStringLiteral("—"),
                                   Money(c.newValue),
                                   c.flagged ? QStringLiteral("⚠ ") + change : change};
        for (int col = 0; col < texts.size(); ++col) {
            auto *item = new QTableWidgetItem(texts[col]);
            if (col >= 3)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            if (c.flagged)
                item->setBackground(flagged);
            grDegisiklikler->setItem(i, col, item);
        }
    }
    grDegisiklikler->resizeColumnsToContents();
    const auto fill = [](QListWidget *list, const QStringList &items) {
        list->clear();
        list->addItems(items);
    };
    fill(lstEslesmeyenSatirlar, p.unmatchedRows);
    fill(lstEslesmeyenSutunlar, p.unmatchedColumns);
    fill(lstBahsedilmeyenler, p.unmentioned);
    tcOnizleme->setTabText(0, QStringLiteral("Değişecek Hücreler (%1)").arg(p.changes.size()));
    tcOnizleme->setTabText(1,
                           QStringLiteral("Eşleşmeyen Satırlar (%1)").arg(p.unmatchedRows.size()));
    tcOnizleme->setTabText(
        2, QStringLiteral("Eşleşmeyen Sütunlar (%1)").arg(p.unmatchedColumns.size()));
    tcOnizleme->setTabText(
        3, QStringLiteral("Dosyada Olmayan Fiyatlar (%1)").arg(p.unmentioned.size()));

    if (!p.error.isEmpty()) {
        lblOzet->setText(p.error);
        lblOzet->setStyleSheet(QStringLiteral("color: #b00020;"));
    } else {
        lblOzet->setStyleSheet(QString());
        QString text = p.changes.isEmpty()
                           ? QStringLiteral("Değişecek fiyat yok.")
                           : QStringLiteral("%1 hücre değişecek").arg(p.changes.size());
        // With 12 changes, 3 of them flagged, a threshold of 25 and 40 unchanged cells the line
        // reads "12 hücre değişecek, 3 tanesi ±%25 sınırının dışında ya da yeni fiyat (⚠); 40
        // hücre aynı kalacak." Four significant digits cover the threshold's range up to 1000 with
        // one decimal.
        if (p.flagged > 0)
            text += QStringLiteral(", %1 tanesi ±%%2 sınırının dışında ya da yeni fiyat (⚠)")
                        .arg(p.flagged)
                        .arg(QLocale().toString(txtEsik->value(), 'g', 4));
        if (p.unchanged > 0)
            text += QStringLiteral("; %1 hücre aynı kalacak").arg(p.unchanged);
        text += u'.';
        lblOzet->setText(text);
    }
    // With an error or without a single change there is nothing to apply, so the button follows
    // each preview.
    btnUygula->setEnabled(p.error.isEmpty() && !p.changes.isEmpty());
}
