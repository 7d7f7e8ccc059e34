// Printing the quotation through the user's template file, and opening the
// report designer on that file.
#include "work/uZelvaran.h"

#include "common/uHata.h"
#include "data/DataLocation.h"
#include "db/DataSource.h"
#include "db/MemTable.h"
#include "report/Report.h"
#include "report/TemplateFile.h"
#include "work/PasteParser.h"

#include <QDateTime>
#include <QLineEdit>
#include <QLocale>
#include <QRegularExpression>

namespace {

// The heading object's text is read for [expressions]: a bracket the user
// typed into the title must print as itself.
QString LiteralReportText(QString text)
{
    text.replace(u'[', QLatin1String("[["));
    text.replace(u']', QLatin1String("]]"));
    return text;
}

} // namespace

QString TfrmZelvaran::TeklifRaporDosyasi()
{
    return DataFolder() + TemplateRelativePath();
}

// The regional long time (with seconds) as a customer reads it: Qt's long
// format also names the time zone, which a quotation has no use for.
QString LongTimeText(const QTime &Time, const QLocale &Locale)
{
    static const QRegularExpression zone(QStringLiteral("\\s*\\bt+\\b\\s*"));
    QString format = Locale.timeFormat(QLocale::LongFormat);
    format.replace(zone, QStringLiteral(" "));
    return Locale.toString(Time, format.trimmed());
}

QString UnvanSirketZamanMetni(const QString &Unvan, const QDateTime &Zaman, const QLocale &Bolge)
{
    return TrimBlanks(Unvan).toString() + QStringLiteral(" - ") +
           Bolge.toString(Zaman.date(), QLocale::ShortFormat) + QStringLiteral(" - ") +
           LongTimeText(Zaman.time(), Bolge);
}

void TfrmZelvaran::btnTeklifiYazdirClick()
{
    barTeklifYazdirClick();
}

void TfrmZelvaran::barTeklifYazdirClick()
{
    dbTeklif->setDataSet(vtTeklif);
    rpTeklif->bindDataSet(dbTeklif->objectName(), dbTeklif->dataSet());
    rpTeklif->clear();
    rpTeklif->loadFromFile(TeklifRaporDosyasi());
    if (report::TextObject *heading = rpTeklif->findObject(QStringLiteral("UnvanSirketZaman"))) {
        heading->setText(LiteralReportText(UnvanSirketZamanMetni(
            txtUnvanSirket->text(), QDateTime::currentDateTime(), QLocale())));
    }
    rpTeklif->prepare();
    rpTeklif->showPreview(this);
}

void TfrmZelvaran::barFisDizaynClick()
{
    dbTeklif->setDataSet(vtTeklif);
    rpTeklif->bindDataSet(dbTeklif->objectName(), dbTeklif->dataSet());
    rpTeklif->clear();
    try {
        rpTeklif->loadFromFile(TeklifRaporDosyasi());
    } catch (const std::exception &e) {
        // A template that cannot be read is repaired in the designer: it
        // opens on the default quotation template after the error.
        ShowErrorBox(ErrorText(e));
        rpTeklif->setModel(report::defaultTemplate());
    }
    report::designReport(this, TeklifRaporDosyasi(), rpTeklif->bindings());
}
