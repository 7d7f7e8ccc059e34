// The current tab as a printed price list through its own template, the
// designer on that template, and the lists as an .xlsx workbook.
#include "work/uZelvaran.h"

#include "common/uHata.h"
#include "data/AppFolder.h"
#include "data/DataLocation.h"
#include "data/Settings.h"
#include "db/MemTable.h"
#include "report/Report.h"
#include "report/TemplateFile.h"
#include "ui/GridView.h"
#include "ui/MessageBox.h"
#include "work/PriceColumns.h"
#include "work/PriceListExport.h"
#include "work/PriceListPrint.h"

#include <QAction>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QMenu>
#include <QStandardPaths>
#include <QToolBar>
#include <QToolButton>

namespace {

// Both copies of the template share this path: the user's under DataFolder() and the delivered one
// under AppFolder(). It is appended to the folder as it stands, so both folder strings have to end
// with a separator.
QString templateRelativePath()
{
    return QStringLiteral("RAPORLAR/rpFiyatListesi.fr3");
}

// A tab without a Tanim gives an empty name instead of a null access. The name goes into the
// sheet, the proposed file name and the list of tabs named in the warning about left-out columns.
QString listName(const TTabBilgi &Info)
{
    return Info.Tanim ? Info.Tanim->tabCaption : QString();
}

// Templates kept from before the heading read the firm's details carry
// this line as fixed text; it prints the firm's name now.
const QString &oldFirmLine()
{
    static const QString line = QStringLiteral("............. PROFİL SANAYİ TİCARET");
    return line;
}

// The template as the user has it: his file, else the delivered original,
// else the built-in copy. A file that cannot be read throws.
void loadPriceListTemplate(report::Report &Report)
{
    // The form's report is reused from print to print and its model is fitted to the list printed
    // last, so each load starts from an empty report and not from that fitted layout.
    Report.clear();
    if (!Report.loadFromFile(TfrmZelvaran::FiyatListesiRaporDosyasi()) &&
        !Report.loadFromFile(AppFolder() + templateRelativePath()))
        Report.setModel(PriceListDefaultTemplate());
    // The swap is made on the loaded model only; the file on disk keeps its fixed line. Only a
    // text object that holds nothing but that line, apart from spaces at its ends, is changed, so
    // a longer text that merely contains it stays as the user wrote it.
    for (report::Band &band : Report.model().bands) {
        for (report::TextObject &o : band.objects) {
            if (o.text.trimmed() == oldFirmLine())
                o.text = QStringLiteral("[%1.\"Firma\"]").arg(PriceListHeadingName());
        }
    }
}

// The sheet with the heading's firm line: the firm's name, else the place
// for it the paper always had.
TPriceListSheet printedSheet(const ui::GridView &View, const QString &Name)
{
    // The base sheet has the list as the grid shows it; the firm and contact lines are added here
    // for paper only. The workbook export calls PriceListSheetOf directly and so goes without
    // them.
    TPriceListSheet sheet = PriceListSheetOf(View, Name);
    sheet.firm = Settings::FirmName().trimmed();
    // An unset firm name must not print as a blank heading. Since the loader turns the old fixed
    // line into the Firma field, putting the same line in as its value gives the old paper again.
    if (sheet.firm.isEmpty())
        sheet.firm = oldFirmLine();
    QStringList contact;
    // Empty details drop out together with their label. With no address, phones "123" and e-mail
    // "a@b", the line becomes "Tel: 123  ·  E-posta: a@b", with no separator in front.
    for (const auto &[label, value] :
         {std::pair{QStringLiteral("Adres"), Settings::FirmAddress()},
          std::pair{QStringLiteral("Tel"), Settings::FirmPhones()},
          std::pair{QStringLiteral("E-posta"), Settings::FirmEmail()}}) {
        // simplified() also turns line breaks into single spaces, so an address entered on several
        // lines stays on the one contact line.
        const QString v = value.simplified();
        if (!v.isEmpty())
            contact << label + QStringLiteral(": ") + v;
    }
    sheet.contact = contact.join(QStringLiteral("  ·  "));
    return sheet;
}

// Asks before prices that are not saved go on paper or into a file.
bool confirmUnsavedPrices(TfrmZelvaran &Form, const QString &Question, const QString &Caption)
{
    // Nothing is asked when there is nothing unsaved, and the caller goes straight on.
    if (!Form.HasUnsavedPrices())
        return true;
    // Only an explicit Yes lets the caller continue. No is the default button, so pressing Enter
    // without reading does not put unsaved prices on paper.
    return ui::messageBox(&Form,
                          QStringLiteral("Bu sekmede kaydedilmemiş fiyatlar var. ") + Question,
                          Caption, QMessageBox::Question, QMessageBox::Yes | QMessageBox::No,
                          QMessageBox::No) == QMessageBox::Yes;
}

// The report and its two data sets, made on the first print or design.
void makePriceListReport(TfrmZelvaran &Form)
{
    if (!Form.rpFiyatListesi)
        Form.rpFiyatListesi = std::make_shared<report::Report>();
    // The two tables are made as a pair, so the test on the first one covers both. They are
    // children of the form and live as long as it does, which lets the report stay bound to them
    // between prints.
    if (!Form.vtFiyatListesi) {
        Form.vtFiyatListesi = new db::MemTable(&Form);
        Form.vtFiyatListesi->setObjectName(QStringLiteral("vtFiyatListesi"));
        Form.vtFiyatListesiBaslik = new db::MemTable(&Form);
        Form.vtFiyatListesiBaslik->setObjectName(QStringLiteral("vtFiyatListesiBaslik"));
    }
}

QString proposedXlsxPath(const QString &Name)
{
    // The documents folder may be unset or may not exist on disk; the home folder then takes its
    // place so the dialog opens somewhere real.
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = QDir::homePath();
    QString file =
        Name + u' ' + QDate::currentDate().toString(Qt::ISODate) + QStringLiteral(".xlsx");
    // Tab captions are free text. A slash in one, as in "A/B", would be read as a folder by
    // filePath(), so it becomes "A-B". This runs before the folder is joined on, whose own slashes
    // must stay.
    file.replace(u'/', u'-');
    return QDir(folder).filePath(file);
}

// One list's part of a printed document: its own fitted copy of the
// template and the two tables it reads, which Owner keeps. A list too wide
// for the page even in the smallest print goes in parts, the size columns
// repeated in each.
void appendPriceListSections(const TPriceListSheet &Sheet, QObject *Owner, QStringList *LeftOut,
                             std::vector<report::Section> *Out)
{
    // A report of its own is used only to load the template; the form's rpFiyatListesi is not
    // touched. The loaded model is kept unchanged as the source of every fitting attempt below.
    report::Report r;
    loadPriceListTemplate(r);
    const report::Template loaded = r.model();
    const int slotCount = PriceListSlotCount(loaded);
    QList<TPriceListSheet> parts;
    std::vector<report::Template> fitted;
    // Tries one part, then two, then three, until every part fits the page. Each round splits the
    // whole sheet afresh and fits fresh copies of the template, so nothing of a failed round
    // remains.
    for (int count = 1;; ++count) {
        parts = SplitPriceListSheet(Sheet, count);
        fitted.clear();
        bool fits = true;
        for (const TPriceListSheet &part : parts) {
            fitted.push_back(loaded);
            // The call stands before "&& fits" on purpose. The other way round, the parts after
            // the first failure would be skipped, and their templates would go unfitted into the
            // sections when this turns out to be the last round.
            fits = FitPriceListTemplate(fitted.back(), part, QLocale()) && fits;
        }
        // Fewer parts than asked for means the sheet cannot be divided further. If a list yields
        // at most three parts, the round for four gets three back and the loop ends with those,
        // even if they are still too wide. Without this test such a list would loop forever.
        if (fits || parts.size() < count)
            break;
    }
    for (qsizetype i = 0; i < parts.size(); ++i) {
        // The check is made for each part, because splitting can bring a wide list within the
        // template's slots. A list with several parts over the limit is still named only once.
        if (parts.at(i).captions.size() > slotCount && !LeftOut->contains(Sheet.name))
            *LeftOut << Sheet.name;
        // The section is bound to these tables by pointer, so Owner has to outlive every use of
        // the sections.
        auto *rows = new db::MemTable(Owner);
        auto *heading = new db::MemTable(Owner);
        FillPriceListTables(parts.at(i), slotCount, *rows, *heading);
        report::Section section;
        // parts and fitted were filled in the same round and in the same order, so index i means
        // the same part in both.
        section.t = fitted[std::size_t(i)];
        section.bindings.bind(PriceListRowsName(), rows);
        section.bindings.bind(PriceListHeadingName(), heading);
        Out->push_back(std::move(section));
    }
}

void previewSections(QWidget *Parent, const std::vector<report::Section> &Sections)
{
    const report::Document doc = report::layoutSections(Sections);
    report::showPreview(Parent, Sections, doc);
}

} // namespace

void TfrmZelvaran::buildFiyatListesiMenusu()
{
    mnuFiyatListesiYazdir = new QMenu(this);
    mnuFiyatListesiYazdir->setObjectName(QStringLiteral("mnuFiyatListesiYazdir"));
    mnuFiyatListesiYazdir->setAccessibleName(QStringLiteral("Fiyat Listesi Yazdır"));
    barBuSekmeyiYazdir = mnuFiyatListesiYazdir->addAction(QStringLiteral("Bu Sekme"));
    barBuSekmeyiYazdir->setObjectName(QStringLiteral("barBuSekmeyiYazdir"));
    barTumSekmeleriYazdir = mnuFiyatListesiYazdir->addAction(QStringLiteral("Tüm sekmeler"));
    barTumSekmeleriYazdir->setObjectName(QStringLiteral("barTumSekmeleriYazdir"));
    barTumSekmeleriYazdir->setToolTip(
        QStringLiteral("Her sekmenin listesi kendi başlıklarıyla, tek belgede"));
    // QMenu hides the tooltips of its actions by default; without this the explanation set on the
    // second entry would not appear.
    mnuFiyatListesiYazdir->setToolTipsVisible(true);
    barFiyatListesiYazdir->setMenu(mnuFiyatListesiYazdir);
    // The toolbar makes the button when the action is added to it, so barFiyatListesiYazdir must
    // already be on bmZelvaran. Otherwise there is no widget, and the split button and its style
    // are skipped.
    if (auto *button =
            qobject_cast<QToolButton *>(bmZelvaran->widgetForAction(barFiyatListesiYazdir))) {
        // With this mode the button's face triggers its own action and only the narrow arrow part
        // opens the menu.
        button->setPopupMode(QToolButton::MenuButtonPopup);
        button->setStyleSheet(QStringLiteral(
            "QToolButton { padding-right: 8px; }"
            "QToolButton::menu-button { width: 11px; border: none; background: transparent; }"
            "QToolButton::menu-button:hover { background-color: #d7e6fa; }"));
    }
    connect(barBuSekmeyiYazdir, &QAction::triggered, this,
            Guarded([this] { barFiyatListesiYazdirClick(); }));
    connect(barTumSekmeleriYazdir, &QAction::triggered, this,
            Guarded([this] { barTumSekmeleriYazdirClick(); }));
}

void TfrmZelvaran::barTumSekmeleriYazdirClick()
{
    TTabBilgi Info;
    // postEditor() takes the value of a cell still being edited into the table first; if it is
    // refused, nothing is printed.
    if (!GetActiveTabInfo(Info) || !Info.View || !Info.View->postEditor())
        return;
    if (!confirmUnsavedPrices(*this, QStringLiteral("Kaydedilmemiş fiyatlar yazdırılsın mı?"),
                              QStringLiteral("Fiyat Listesi Yazdır")))
        return;
    // The tables live as long as this print.
    QObject tables;
    // Declared after the tables, so it is destroyed before them and no section is left holding
    // pointers to deleted tables.
    std::vector<report::Section> sections;
    QStringList leftOut;
    for (const TTabBilgi &tab : FTabList) {
        // The tab in front is not reloaded, because that would replace the prices the user has
        // just agreed to print unsaved.
        if (tab.TabSheet != Info.TabSheet)
            reloadTab(tab);
        appendPriceListSections(printedSheet(*tab.View, listName(tab)), &tables, &leftOut,
                                &sections);
    }
    // The lists left short are gathered over all tabs and named in one message before the preview,
    // instead of one message for each tab.
    if (!leftOut.isEmpty()) {
        ui::messageBox(
            this,
            QStringLiteral("Fiyat listesi şablonunda şu listelerin bütün sütunlarına yer "
                           "yok; son sütunları basılmayacak: %1. Şablonu \"Fiyat "
                           "Listesi Dizayn\" ile genişletebilirsiniz.")
                .arg(leftOut.join(QStringLiteral(", "))),
            QStringLiteral("Fiyat Listesi Yazdır"), QMessageBox::Information);
    }
    previewSections(this, sections);
}

// The user's own copy, apart from the delivered original, so a saved design leaves the original as
// it was.
QString TfrmZelvaran::FiyatListesiRaporDosyasi()
{
    return DataFolder() + templateRelativePath();
}

void TfrmZelvaran::barFiyatListesiYazdirClick()
{
    TTabBilgi Info;
    if (!GetActiveTabInfo(Info) || !Info.View || !Info.View->postEditor())
        return;
    if (!confirmUnsavedPrices(*this, QStringLiteral("Kaydedilmemiş fiyatlar yazdırılsın mı?"),
                              QStringLiteral("Fiyat Listesi Yazdır")))
        return;
    const TPriceListSheet sheet = printedSheet(*Info.View, listName(Info));
    makePriceListReport(*this);
    loadPriceListTemplate(*rpFiyatListesi);
    // Counted on the template as loaded, before fitting, and used again below when the tables are
    // filled.
    const int slotCount = PriceListSlotCount(rpFiyatListesi->model());
    const int columns = int(sheet.captions.size());
    // With 10 slots and 12 columns the message says there is room for 10 and that the last 2 will
    // not be printed. It only informs; the print goes on.
    if (columns > slotCount) {
        ui::messageBox(this,
                       QStringLiteral("Fiyat listesi şablonunda %1 sütunluk yer var; listenin son "
                                      "%2 sütunu basılmayacak. Şablonu \"Fiyat Listesi Dizayn\" "
                                      "ile genişletebilirsiniz.")
                           .arg(slotCount)
                           .arg(columns - slotCount),
                       QStringLiteral("Fiyat Listesi Yazdır"), QMessageBox::Information);
    }
    // One page width was not enough even after fitting. The parts route loads the template anew
    // and fits its own copies, so the attempt made on this model does not affect it. Its tables
    // are local and last until this method returns.
    if (!FitPriceListTemplate(rpFiyatListesi->model(), sheet, QLocale())) {
        QObject tables;
        std::vector<report::Section> sections;
        QStringList leftOut;
        appendPriceListSections(sheet, &tables, &leftOut, &sections);
        previewSections(this, sections);
        return;
    }
    // Filled and bound before prepare(), under the same two names the template's fields refer to.
    FillPriceListTables(sheet, slotCount, *vtFiyatListesi, *vtFiyatListesiBaslik);
    rpFiyatListesi->bindDataSet(PriceListRowsName(), vtFiyatListesi);
    rpFiyatListesi->bindDataSet(PriceListHeadingName(), vtFiyatListesiBaslik);
    rpFiyatListesi->prepare();
    rpFiyatListesi->showPreview(this);
}

void TfrmZelvaran::barFiyatListesiDizaynClick()
{
    if (!CheckEditRight())
        return;
    TTabBilgi Info;
    if (!GetActiveTabInfo(Info) || !Info.View || !Info.View->postEditor())
        return;
    makePriceListReport(*this);
    const QString path = FiyatListesiRaporDosyasi();
    // A template that cannot be read throws here. When printing, that exception leaves the click
    // handler, but the designer has to stay usable, as it is where the template gets replaced.
    try {
        loadPriceListTemplate(*rpFiyatListesi);
    } catch (const std::exception &e) {
        // The designer opens on the delivered layout; the unreadable file is
        // kept beside it for whoever wants to mend it by hand.
        const QString kept = path + QStringLiteral(".bozuk-") +
                             QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
        // QFile::rename() does not overwrite, so a copy already kept the same day has to go first.
        QFile::remove(kept);
        const bool moved = QFile::rename(path, kept);
        ShowErrorBox(ErrorText(e) +
                     (moved ? QStringLiteral("\nOkunamayan şablon %1 adıyla saklandı.").arg(kept)
                            : QString()));
        // If the file could not be moved it may still be at path; the exists test below would then
        // pass and the designer would be handed the unreadable file.
        if (!moved)
            return;
        rpFiyatListesi->setModel(PriceListDefaultTemplate());
    }
    // The designer edits the user's own file; it starts as the template printed.
    if (!QFileInfo::exists(path)) {
        // Reached on the first design and also after an unreadable file was moved away. The data
        // folder may have no report folder yet.
        QDir().mkpath(QFileInfo(path).absolutePath());
        report::saveTemplateFile(path, rpFiyatListesi->model());
    }
    // The designer's preview shows the current tab.
    const TPriceListSheet sheet = printedSheet(*Info.View, listName(Info));
    // The slot count does not drop below PriceListDefaultSlots, even when the user's template has
    // been cut down to fewer.
    FillPriceListTables(
        sheet, std::max(PriceListSlotCount(rpFiyatListesi->model()), PriceListDefaultSlots),
        *vtFiyatListesi, *vtFiyatListesiBaslik);
    rpFiyatListesi->bindDataSet(PriceListRowsName(), vtFiyatListesi);
    rpFiyatListesi->bindDataSet(PriceListHeadingName(), vtFiyatListesiBaslik);
    // The designer gets the file's path and the data bindings, not the model loaded above, which
    // is why the file had to be written first.
    report::designReport(this, path, rpFiyatListesi->bindings(), PriceListDefaultTemplate());
}

void TfrmZelvaran::barExcelAktarClick()
{
    TTabBilgi Info;
    if (!GetActiveTabInfo(Info) || !Info.View || !Info.View->postEditor())
        return;
    const QString caption = QStringLiteral("Excel'e Aktar");
    if (!confirmUnsavedPrices(*this, QStringLiteral("Kaydedilmemiş fiyatlar aktarılsın mı?"),
                              caption))
        return;
    ui::MessageBoxRequest ask;
    ask.parent = this;
    ask.text = QStringLiteral("Fiyat listesi bir Excel dosyasına aktarılacak. Yalnız bu sekme mi, "
                              "yoksa her sekme bir sayfada olmak üzere tüm sekmeler mi?");
    ask.caption = caption;
    ask.icon = QMessageBox::Question;
    ask.buttons = QMessageBox::Yes | QMessageBox::YesToAll | QMessageBox::Cancel;
    ask.defaultButton = QMessageBox::Yes;
    ask.buttonTexts = {{QMessageBox::Yes, QStringLiteral("Yalnız bu sekme")},
                       {QMessageBox::YesToAll, QStringLiteral("Tüm sekmeler")},
                       {QMessageBox::Cancel, QStringLiteral("Vazgeç")}};
    const QMessageBox::StandardButton answer = ui::messageBox(ask);
    // Cancel, or any answer other than the two choices, ends the export before a file is asked
    // for.
    if (answer != QMessageBox::Yes && answer != QMessageBox::YesToAll)
        return;
    const bool all = answer == QMessageBox::YesToAll;
    QString path = ChooseXlsxFile(
        this, proposedXlsxPath(all ? QStringLiteral("Fiyat Listeleri")
                                   : listName(Info) + QStringLiteral(" Fiyat Listesi")));
    if (path.isEmpty())
        return;
    // The test ignores case, so "liste.XLSX" stays as it is, while "liste" or "liste.v2" gets the
    // ending added.
    if (!path.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive))
        path += QStringLiteral(".xlsx");

    // The other tabs are reloaded only from here on, after the file is chosen, so backing out of
    // either dialog leaves them untouched.
    QList<TPriceListSheet> sheets;
    if (!all) {
        sheets << PriceListSheetOf(*Info.View, listName(Info));
    } else {
        for (const TTabBilgi &tab : FTabList) {
            // The tab in front as it is shown; the others as the database has them.
            if (tab.TabSheet != Info.TabSheet)
                reloadTab(tab);
            sheets << PriceListSheetOf(*tab.View, listName(tab));
        }
    }
    QString detail;
    const QString error = WritePriceListXlsx(path, sheets, &detail);
    // An empty error text means success. Otherwise the text is the message and detail goes into
    // the box's separate detail field.
    if (!error.isEmpty()) {
        ui::MessageBoxRequest box;
        box.parent = this;
        box.text = error;
        box.caption = caption;
        box.icon = QMessageBox::Critical;
        box.detail = detail;
        ui::messageBox(box);
        return;
    }
    ui::messageBox(this,
                   QStringLiteral("Fiyat listesi Excel dosyasına aktarıldı:\n%1")
                       .arg(QDir::toNativeSeparators(path)),
                   caption, QMessageBox::Information);
}
