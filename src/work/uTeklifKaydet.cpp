/*
 * Asks for a validity date and a note before a quotation is saved, with its number, customer and
 * lines shown as text that can be selected but not edited. The constructor fills the widgets from
 * its arguments, connects the two inputs to updateDays and updateNoteCount, and calls both once
 * for the starting values. From then on each edit refreshes the day count or the note length, and
 * the latter decides whether Kaydet can be pressed. The caller reads ValidUntil and Note after the
 * dialog is accepted.
 */
#include "work/uTeklifKaydet.h"

#include "common/Look.h"
#include "data/QuoteStore.h"

#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Selectable by mouse and keyboard so that the number or the customer can be copied; wrapped so
// that a long summary grows downwards instead of widening the dialog.
QLabel *valueLabel(const char *name, const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    label->setWordWrap(true);
    return label;
}

// A caption that names its field for the keyboard and a screen reader.
QLabel *caption(const QString &text, QWidget *buddy, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    // Derived from the buddy's name, so edtGecerlilik and txtNot are named before they are passed
    // in.
    label->setObjectName(buddy->objectName() + QStringLiteral("Label"));
    label->setBuddy(buddy);
    // The shortcut mark and the colon would only disturb a screen reader: "&Geçerlilik tarihi:"
    // becomes "Geçerlilik tarihi".
    buddy->setAccessibleName(QString(text).remove(u'&').remove(u':'));
    return label;
}

} // namespace

TfrmTeklifKaydet::TfrmTeklifKaydet(const QString &Caption, const QString &Number,
                                   const QString &Customer, const QString &Summary,
                                   const QDate &ValidUntil, const QString &Note, QWidget *Parent)
    : QDialog(Parent)
{
    setObjectName(QStringLiteral("frmTeklifKaydet"));
    setWindowTitle(Caption);
    setAccessibleName(Caption);
    setFont(Look::MainFont());

    lblNumara = valueLabel("lblNumara", Number, this);
    // A name of blanks only counts as missing and gets the placeholder.
    lblMusteri = valueLabel("lblMusteri",
                            Customer.trimmed().isEmpty() ? QStringLiteral("(ünvan yazılmamış)")
                                                         : Customer.trimmed(),
                            this);
    lblOzet = valueLabel("lblOzet", Summary, this);

    edtGecerlilik = new QDateEdit(this);
    edtGecerlilik->setObjectName(QStringLiteral("edtGecerlilik"));
    edtGecerlilik->setCalendarPopup(true);
    edtGecerlilik->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    // The range is set before the date, so that setDate is held inside it: a quotation reopened
    // with a date already past starts at today, and one beyond five years at the maximum.
    edtGecerlilik->setMinimumDate(QDate::currentDate());
    edtGecerlilik->setMaximumDate(QDate::currentDate().addYears(5));
    edtGecerlilik->setDate(ValidUntil);
    lblGecerlilikGun = new QLabel(this);
    lblGecerlilikGun->setObjectName(QStringLiteral("lblGecerlilikGun"));
    auto *validity = new QHBoxLayout;
    validity->addWidget(edtGecerlilik);
    validity->addWidget(lblGecerlilikGun, 1);

    txtNot = new QPlainTextEdit(this);
    txtNot->setObjectName(QStringLiteral("txtNot"));
    txtNot->setPlainText(Note);
    // Tab leaves the note for the next field instead of typing a tab character, so the buttons can
    // be reached by keyboard.
    txtNot->setTabChangesFocus(true);
    txtNot->setPlaceholderText(QStringLiteral("Teklifin altına yazılacak not (isteğe bağlı)"));
    txtNot->setFixedHeight(90);
    lblNotSayac = new QLabel(this);
    lblNotSayac->setObjectName(QStringLiteral("lblNotSayac"));
    lblNotSayac->setAlignment(Qt::AlignRight);

    auto *form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight);
    // Captions of the read-only values: there is nothing to type into, so they get neither a buddy
    // nor a shortcut letter.
    auto fixed = [this](const char *name, const QString &text) {
        auto *label = new QLabel(text, this);
        label->setObjectName(QLatin1String(name));
        return label;
    };
    form->addRow(fixed("lblNumaraBaslik", QStringLiteral("Numara:")), lblNumara);
    form->addRow(fixed("lblMusteriBaslik", QStringLiteral("Müşteri:")), lblMusteri);
    form->addRow(fixed("lblOzetBaslik", QStringLiteral("Satırlar:")), lblOzet);
    // These three did not go through caption(), which would have named them for a screen reader.
    lblNumara->setAccessibleName(QStringLiteral("Numara"));
    lblMusteri->setAccessibleName(QStringLiteral("Müşteri"));
    lblOzet->setAccessibleName(QStringLiteral("Satırlar"));
    form->addRow(caption(QStringLiteral("&Geçerlilik tarihi:"), edtGecerlilik, this), validity);
    form->addRow(caption(QStringLiteral("&Not:"), txtNot, this), txtNot);
    form->addRow(QString(), lblNotSayac);

    btnlar = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    btnlar->setObjectName(QStringLiteral("btnlar"));
    QPushButton *ok = btnlar->button(QDialogButtonBox::Ok);
    ok->setText(QStringLiteral("&Kaydet"));
    ok->setObjectName(QStringLiteral("btnKaydet"));
    ok->setDefault(true);
    QPushButton *cancel = btnlar->button(QDialogButtonBox::Cancel);
    cancel->setText(QStringLiteral("&Vazgeç"));
    cancel->setObjectName(QStringLiteral("btnVazgec"));

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(btnlar);

    connect(btnlar, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(btnlar, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(edtGecerlilik, &QDateEdit::dateChanged, this, [this] { updateDays(); });
    connect(txtNot, &QPlainTextEdit::textChanged, this, [this] { updateNoteCount(); });
    // The signals were connected after the date and the note were set, so both labels need this
    // first call. It must come after btnlar is created, because updateNoteCount enables or
    // disables its Ok button.
    updateDays();
    updateNoteCount();
    edtGecerlilik->setFocus();
    setMinimumWidth(460);
}

QDate TfrmTeklifKaydet::ValidUntil() const
{
    return edtGecerlilik->date();
}

// Trimmed exactly as in updateNoteCount, so the length checked there is the length handed to the
// caller.
QString TfrmTeklifKaydet::Note() const
{
    return txtNot->toPlainText().trimmed();
}

// Counts from today: a date 30 days ahead shows "(30 gün)", today itself "(bugün)". The minimum
// date set at opening keeps earlier days out.
void TfrmTeklifKaydet::updateDays()
{
    const qint64 days = QDate::currentDate().daysTo(edtGecerlilik->date());
    lblGecerlilikGun->setText(days == 0 ? QStringLiteral("(bugün)")
                                        : QStringLiteral("(%1 gün)").arg(days));
}

// Blanks around the note do not count, and a note of exactly QuoteNoteLength characters is still
// accepted. Typing past the limit is not blocked: a long pasted text stays whole, the counter
// turns red, and the user can shorten it.
void TfrmTeklifKaydet::updateNoteCount()
{
    const qsizetype length = txtNot->toPlainText().trimmed().size();
    const bool tooLong = length > QuoteNoteLength;
    lblNotSayac->setText(QStringLiteral("%1 / %2").arg(length).arg(QuoteNoteLength));
    lblNotSayac->setStyleSheet(tooLong ? QStringLiteral("color: #b00020;") : QString());
    // This is the dialog's only check on the note's length; accept itself does not test it.
    btnlar->button(QDialogButtonBox::Ok)->setEnabled(!tooLong);
}
